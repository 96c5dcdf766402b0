// Pictures of the browses and their companions: the 2011 update's progress dialog with its marks
// as pictures, a browse in each look, a combo box with item bitmaps and a column browse editing a cell.
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/tqzbrowse.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/screenshot.h"
#include "gui/window.h"
#include "update/conversion/run_state.h"
#include "update/run/progress_dialog.h"

#include "shots.h"

namespace {

using namespace controls;
using base::Value;

// A 14 x 14 mark: a filled disc on the magenta mask colour.
gui::Bitmap mark(gui::Color colour) {
  // The disc is 10 pixels wide and starts at 2, which leaves a margin of 2 pixels of mask colour
  // on each side: 2 + 10 + 2 = 14.
  gui::Bitmap b(14, 14, gui::rgb(255, 0, 255));
  QPainter p(&b.image());
  // Smoothed edges would blend the disc with the magenta, and those mixed pixels would no longer
  // match the mask colour exactly.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(gui::toQColor(colour));
  p.drawEllipse(2, 2, 10, 10);
  return b;
}

// Gives four rows of mark, code and name, the first two with the finished mark and the other two
// with the pending one. The marks are registered only where no bitmap of that name exists, so
// repeated calls do no harm and an earlier picture is kept. The progress dialog's part calls it
// just for that registration and drops the rows.
std::shared_ptr<ArraySource> companies() {
  if (!gui::findResourceBitmap("BMPSIACT")) gui::registerResourceBitmap("BMPSIACT", mark(gui::rgb(0, 160, 0)));
  if (!gui::findResourceBitmap("BMPNOACT")) gui::registerResourceBitmap("BMPNOACT", mark(gui::rgb(192, 192, 192)));
  const Value done = descriptorValue(XLOADBITMAP("BMPSIACT"));
  const Value pending = descriptorValue(XLOADBITMAP("BMPNOACT"));
  return ArraySource::fromValue(Value::makeArray({
      Value::makeArray({done, Value("01"), Value("EMPRESA DE DEMOSTRACIÓN, S.L.")}),
      Value::makeArray({done, Value("02"), Value("COMERCIAL ANDALUZA, S.A.")}),
      Value::makeArray({pending, Value("03"), Value("TALLERES PÉREZ")}),
      Value::makeArray({pending, Value("04"), Value("DISTRIBUCIONES DEL NORTE")}),
  }));
}

// Pictures one browse in whatever look is in force, so the caller has to set the look first and
// put it back later. The window is shown and the browse given the focus before the picture is
// saved, so that the selected row 2 appears as in a focused browse. The columns take 20 + 40 + 220
// = 280 of the 300 given to the browse.
void browseInLook(const std::string& name) {
  auto wnd = TWindow::New(0, 0, 170, 330, "Empresas");
  auto b = TWBrowse::New(5, 5, 300, 140, companies(), {"#", "Cod.", "Nombre"}, {20, 40, 220}, *wnd, true);
  b->oFont(TFont::New("Arial", 0, -12));
  b->ReSize();
  b->GoToRow(2);
  wnd->Show();
  b->SetFocus();
  shots::saveWindow(*wnd->widget(), name);
  wnd->End();
}

}  // namespace

ZS_SCREENSHOTS(controlsBrowses) {
  // The 2011 update's progress dialog over a company table, the first two companies converted
  // (their mark a green picture) and the others pending.
  {
    (void)companies();  // the marks as round pictures
    dbf::startEngine();
    char folderTemplate[] = "/tmp/shots-empresa-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (folder == nullptr) return;
    const std::string path = std::string(folder) + "/empresa.dbf";
    const std::vector<dbf::FieldSpec> fields = {{"CODEMP", 'C', 2, 0}, {"CNOMBRE", 'C', 40, 0}};
    dbf::UseOptions options;
    // The alias is given explicitly rather than left to follow from the file name.
    options.alias = "Empresa";
    if (!dbf::createTable(path, std::span<const dbf::FieldSpec>(fields)) || !dbf::useTable(path, options)) return;
    dbf::WorkArea* area = dbf::currentArea();
    const char* names[] = {"EMPRESA DE DEMOSTRACIÓN, S.L.", "COMERCIAL ANDALUZA, S.A.", "TALLERES PÉREZ",
                           "DISTRIBUCIONES DEL NORTE"};
    // The codes run from "01" to "04", two characters each, as CODEMP is two wide. The append
    // comes first in the chain because the two field writes go to the new record.
    for (int i = 0; i < 4; ++i)
      if (!area->append() || !area->fieldPut(1, Value("0" + std::to_string(i + 1))) || !area->fieldPut(2, Value(names[i])))
        return;
    (void)area->commit();
    // This is state shared with the update's run, so it is set just for the dialog and blanked
    // again after it.
    update::runSetUp().currentCompany = "02";
    gui::ScopedModalHandler h(shots::saveAs("dlgins_marks", [](gui::ModalRun& run) { run.close(); }));
    (void)update::runProgressDialog(
        update::ProgressTexts{"Proceso de actualización 2011", "C:\\OLVARIN\\EXE", true, "C:\\OLVARIN2011\\EXE"},
        [](update::ProgressDialog& dialog) {
          // This callback gets the dialog already built. With two companies done, the meter stands
          // at 2 and the browse on row 3, the first one pending.
          dialog.oMeterCompanies->Set(2);
          dialog.oBrw->GoToRow(3);
        });
    update::runSetUp().currentCompany = " ";
    dbf::resetWorkAreas();
    std::filesystem::remove_all(folder);
  }
  // A browse in each look.
  setAppearance(nullptr);
  // Only the answer about the classic look is overridden; everything else stays as Appearance has
  // it.
  struct ClassicLook : Appearance {
    bool classicLook() const override { return true; }
  };
  // The appearance takes over the object, so nothing has to be deleted here; setting a null one
  // afterwards removes it. The three looks are taken in turn from shared settings, and each must
  // be undone before a picture that should not have it.
  setAppearance(std::make_unique<ClassicLook>());
  browseInLook("browse_classic");
  setAppearance(nullptr);
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(true); });
  browseInLook("browse_2007");
  // The black flag is raised while LLOOK07 still answers true, so the third look is the second one
  // with this flag added.
  setBlackLookFlag(true);
  browseInLook("browse_2010");
  setBlackLookFlag(false);
  // LLOOK07 is left registered with the answer false, so that what is drawn next is not in the
  // 2007 look.
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(false); });

  // A combo box with bitmaps.
  {
    auto wnd = TWindow::New(0, 0, 80, 220, "Estados");
    std::string state = "Activo";
    auto combo = TComboBox::New(1, 1, state, {"Activo", "Pendiente", "Activo (copia)"}, 180, 100, *wnd);
    // One bitmap name for each of the three items, in the same order; the first and the third
    // share a mark.
    combo->SetBitmaps({Value("BMPSIACT"), Value("BMPNOACT"), Value("BMPSIACT")});
    wnd->Show();
    shots::saveWindow(*wnd->widget(), "combo_bitmaps");
    // Its dropped list, each item painted by the combo box (the second one selected).
    if (auto* box = dynamic_cast<gui::ComboBoxWidget*>(combo->controlWidget())) {
      // The height the combo box gives for one item sets both the size of the list image and the
      // step between items.
      const int high = combo->FillMeasure();
      QImage list(180, 3 * high, QImage::Format_RGB32);
      list.fill(Qt::white);
      QPainter p(&list);
      // Items count from 1 but are drawn from the top at 0: item 1 goes at 0, item 2 at high and
      // item 3 at twice high, which fills the 3 * high image exactly.
      for (int item = 1; item <= 3; ++item)
        p.drawImage(0, (item - 1) * high, box->drawItemImage(QSize(180, high), item, item == 2, item == 2));
      // The painter has to finish before the image it draws on is saved.
      p.end();
      const std::string file = (shots::folder() / "combo_bitmaps_list.png").string();
      if (list.save(QString::fromStdString(file))) std::printf("%s\n", file.c_str());
    }
    wnd->End();
  }

  // A column browse editing a cell: the browse with the editor drawn where it opens.
  {
    dbf::startEngine();
    char folderTemplate[] = "/tmp/shots-qz-XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (folder == nullptr) return;
    const std::string path = std::string(folder) + "/clientes.dbf";
    const std::vector<dbf::FieldSpec> fields = {{"CCODIGO", 'C', 3, 0}, {"CNOMBRE", 'C', 24, 0}, {"NSALDO", 'N', 10, 2}};
    if (!dbf::createTable(path, std::span<const dbf::FieldSpec>(fields)) || !dbf::useTable(path, {})) return;
    dbf::WorkArea* area = dbf::currentArea();
    const char* names[] = {"Ana Martín", "Benito Ruiz", "Carmen López", "David Sanz"};
    // The balances grow with the row: 125.5, 251, 376.5 and 502, under codes "001" to "004". The
    // first append or write that fails leaves the screenshot.
    for (int i = 0; i < 4; ++i) {
      if (!area->append() || !area->fieldPut(1, Value("00" + std::to_string(i + 1))) || !area->fieldPut(2, Value(names[i])) ||
          !area->fieldPut(3, Value(125.5 * (i + 1))))
        return;
    }
    (void)area->commit();
    auto wnd = TWindow::New(0, 0, 170, 380, "Clientes");
    TCColumn code{"Cód.", "CCODIGO", "", 50};
    TCColumn name{"Nombre", "CNOMBRE", "", 190};
    name.lEdit = true;
    TCColumn balance{"Saldo", "NSALDO", "999,999.99", 100};
    balance.lEdit = true;
    balance.lRight = true;
    auto brw = TQZBrowse::New(5, 5, 350, 140, area->number(), {code, name, balance}, *wnd);
    brw->nFreeze = 1;
    // Row 2 and cell 2 meet on the name Benito Ruiz, which the handler then replaces with a longer
    // one that still fits the 24 characters of CNOMBRE.
    brw->GoToRow(2);
    brw->HiliteCell(2);
    wnd->Show();
    // The window has to be laid out and painted before the editor opens over it, since its
    // position and its picture are both used below.
    gui::runPendingEvents();
    // The handler runs inside EditCell and captures by reference, so the window must outlive that
    // call. The editor is a window of its own, so one grab would not hold both; each is grabbed
    // separately and the editor is painted over the browse.
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      run.typeText(TQZBrowse::kCellGet, "Benito Ruiz Gómez");
      // Lets the typed text reach the screen before the editor is grabbed.
      gui::runPendingEvents();
      QImage picture = gui::grabWindow(*wnd->widget(), false);
      QImage editor = gui::grabWindow(run.window(), false);
      // The editor's corner goes to screen coordinates and back into those of the browse's window.
      // With the window at (100, 100) and the editor at (160, 150), the editor is drawn at (60,
      // 50).
      const QPoint at = wnd->widget()->mapFromGlobal(run.window().mapToGlobal(QPoint(0, 0)));
      QPainter p(&picture);
      p.drawImage(at, editor);
      p.end();
      const std::string file = (shots::folder() / "column_browse_edit.png").string();
      if (picture.save(QString::fromStdString(file))) std::printf("%s\n", file.c_str());
      // Closing comes last, because the editor's window is needed for the grab and the mapping
      // above.
      run.close();
    });
    brw->EditCell();
    wnd->End();
    // Resetting the areas lets go of the table before its folder is removed.
    dbf::resetWorkAreas();
    std::filesystem::remove_all(folder);
  }
}
