// The wizard, the splitter with its grip, the link label, product line, transparent label and
// line, the image strip, the estimated-count browse and the right-hand panel, each once.
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/value.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/bars/trpanel.h"
#include "controls/browse/twbrowseex.h"
#include "controls/kit/product_colour.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/labels/thline.h"
#include "controls/labels/tproductline.h"
#include "controls/labels/tsaytranspex.h"
#include "controls/labels/turllink.h"
#include "controls/mdi/tsplitterex.h"
#include "controls/pictures/tc5imglist.h"
#include "controls/tabs/twizzardex.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "gui/application.h"
#include "gui/device_context.h"
#include "gui/dialog_template.h"
#include "gui/modal.h"
#include "shots.h"

namespace {

using namespace controls;
using base::Value;

// Draws a magenta square ground, a square of the given colour inset by an eighth and a white one
// inset by a third. Integer division sets the edges: size 32 gives 4 to 28 and 10 to 22, and size
// 16 gives 2 to 14 and 5 to 11.
gui::Bitmap picture(gui::Color colour, int size = 32) {
  gui::Bitmap bmp(size, size, 0xFF00FF);
  gui::DeviceContext dc(bmp);
  dc.fillSolidRect({size / 8, size / 8, size - size / 8, size - size / 8}, colour);
  dc.fillSolidRect({size / 3, size / 3, size - size / 3, size - size / 3}, 0xFFFFFF);
  return bmp;
}

void wizard() {
  auto w = TWizzardEx::New("Configuración del escritorio", 560, 380);
  for (int i = 0; i < 3; ++i) {
    // Each page is created inside the wizard's own oPages and filled with its text before AddPage
    // hands it back to the wizard.
    auto page = w->oPages->NewPage();
    TSay::New(2, 15, TextSource(std::string(i == 0 ? "Pulse Siguiente para empezar." : "Página del asistente.")), *page);
    w->AddPage(page);
  }
  // The handler has to be in place before Activate, which raises the modal window, and it stays in
  // force until the function ends.
  gui::ScopedModalHandler h(shots::saveAs("twizzardex", [](gui::ModalRun& run) { run.pressButton(3); }));
  w->Activate();
}

void splitter() {
  auto wnd = TWindow::New(0, 0, 300, 500, "Escritorio");
  // QWidget::resize takes the width first, while the 300, 500 given to New above are height first;
  // both describe a window 500 wide and 300 high.
  wnd->widget()->resize(500, 300);
  wnd->nClrPane(0xFFFFFF);
  // The pieces have to fill the width between them: the left text is 180 wide, the splitter stands
  // at 180 and is 5 wide, and the right text starts at 185 and is 315 wide, which makes 500.
  auto left = TSay::New(0, 0, TextSource(std::string("Panel izquierdo")), *wnd, {}, {}, false, false, true, true,
                        gui::kNoColor, 0xF6E7D9, 180, 300);
  auto right = TSay::New(0, 185, TextSource(std::string("Ventanas abiertas")), *wnd, {}, {}, false, false, true, true,
                         gui::kNoColor, 0xFFFFFF, 315, 300);
  auto split = TSplitterEx::New(0, 180, true, {left.get()}, true, {right.get()}, true, {}, {}, *wnd, {}, 5, 300);
  // Set before the window is shown, so that the first painting already has the grip.
  split->lPaintGrip = true;
  wnd->Show();
  gui::runPendingEvents();
  shots::saveWindow(*wnd->widget(), "tsplitterex");
  wnd->End();
}

void smallOnes() {
  // An empty result means that the template was accepted; with any other result the function stops
  // before it builds a dialog on it. The ids 101 to 104 are the ones the Redefine calls below
  // attach to, so both lists must change together.
  if (!gui::registerDialogTemplates("DIALOG ZSACERCA 260 130\n"
                                    "  LABEL 101  10  36 240 16 \"\"\n"
                                    "  LABEL 102  10  53 240 2 \"\"\n"
                                    "  LABEL 103  10  58 240 10 \"\"\n"
                                    "  LABEL 104  10  72 120 10 \"\"\n"
                                    "  BUTTON 1  200 110  50 14 \"Aceptar\"\n"
                                    "END\n",
                                    "shots")
           .empty())
    return;
  // The three bitmaps must be registered before strip.Add looks them up by name.
  gui::registerResourceBitmap("ZSIMG1", picture(0x3F8F2A));
  gui::registerResourceBitmap("ZSIMG2", picture(0x2A3FCB));
  gui::registerResourceBitmap("ZSIMG3", picture(0x202060));
  auto dlg = TDialog::Resource("ZSACERCA", nullptr, "Acerca de");
  auto big = TFont::New("Arial", 0, -22, false, true);
  auto small = TFont::New("Arial", 0, -12);
  auto product = TProductLine::Redefine(*dlg, 101, "Marrowen", "Gestión Comercial 2012", big, small,
                                        NCLRTEXTPRODUCT("Marrowen"));
  auto line = THLine::Redefine(*dlg, 102, NCLRTEXTPRODUCT("Marrowen"));
  auto say = TSayTranspEx::Redefine(*dlg, 103, "Versión 12.0.1 - licencia de un puesto", 0x555555, {}, true);
  auto link = TURLLink::ReDefine(104, *dlg, {}, {}, "www.zarn.es");
  TC5ImgList strip = TC5ImgList::New(32, 32);
  for (const char* name : {"ZSIMG1", "ZSIMG2", "ZSIMG3"}) (void)strip.Add(name);
  // The strip is captured by reference, so it has to outlive the painting; it does, because the
  // painting happens while Activate below is still running.
  dlg->bPainted = [&strip](gui::DeviceContext& dc) {
    // Images count from 1. Their places are 20, 60 and 100, so pictures 32 wide stand 8 apart, and
    // only the third is drawn with the last argument true.
    for (int i = 1; i <= strip.GetCount(); ++i) strip.Draw(dc, i, 12, 20 + 40 * (i - 1), i == 3);
  };
  gui::ScopedModalHandler h(shots::saveAs("small_controls", [](gui::ModalRun& run) { run.close(); }));
  dlg->Activate(true);
}

void browse() {
  dbf::startEngine();
  // mkdtemp replaces the six X in this array and returns a pointer into it, so it must be a
  // writable array and must live as long as the folder name is used.
  char folderTemplate[] = "/tmp/shots-wbx-XXXXXX";
  const char* folder = mkdtemp(folderTemplate);
  if (folder == nullptr) return;
  const std::string path = std::string(folder) + "/asientos.dbf";
  const std::vector<dbf::FieldSpec> fields = {{"NASIENTO", 'N', 7, 0}, {"CCONCEPTO", 'C', 30, 0}};
  if (!dbf::createTable(path, std::span<const dbf::FieldSpec>(fields))) return;
  dbf::UseOptions options;
  options.alias = "ASIENTOS";
  if (!dbf::useTable(path, options)) return;
  dbf::WorkArea* area = dbf::currentArea();
  // Fields are addressed by position from 1, in the order of the list above: 1 is NASIENTO and 2
  // is CCONCEPTO. The first failed append or write ends the function without a picture.
  for (int i = 1; i <= 1200; ++i)
    if (!area->append() || !area->fieldPut(1, Value(static_cast<double>(i))) ||
        !area->fieldPut(2, Value("Asiento de prueba " + std::to_string(i))))
      return;
  (void)area->commit();
  auto wnd = TWindow::New(0, 0, 220, 380, "Asientos");
  (void)TWBrowseEx::NewTable(5, 5, 360, 180, area->number(), {"NASIENTO", "CCONCEPTO"}, {"Número", "Concepto"},
                                  {70, 270}, *wnd, true);
  wnd->Show();
  gui::runPendingEvents();
  shots::saveWindow(*wnd->widget(), "twbrowseex");
  // The window goes before the work areas are closed, because its browse was built on the number
  // of one of them.
  wnd->End();
  (void)dbf::closeAllAreas();
}

void panel() {
  // Each pass builds a fresh window and panel, so the folded picture shows the panel as New leaves
  // it and not one that was opened and closed again.
  for (bool open : {true, false}) {
    auto wnd = TWindow::New(0, 0, 360, 520, "Clientes");
    wnd->widget()->resize(520, 360);
    auto p = TRPanel::New(*wnd);
    gui::registerResourceBitmap("ZSPANEL", picture(0x3F8F2A, 16));
    const char* captions[] = {"Añadir", "Modificar", "Imprimir", "Salir"};
    const char* comments[] = {"Un cliente nuevo en la ficha", "", "La lista de clientes", ""};
    // The index pairs captions with comments, so both arrays need four entries; an empty comment
    // stands for a button without one. The second button, "Modificar", gets a condition that is
    // false, to show a button that can't be used.
    for (int i = 0; i < 4; ++i) {
      BtnBmpDef def;
      def.cToolTip = captions[i];
      def.cResName1 = "ZSPANEL";
      if (i == 1) def.bWhen = [] { return false; };
      (void)TBtnBmpRPanel::New(def, *p, comments[i]);
    }
    // Expanding comes after the buttons are added and before Show, so the picture is taken with
    // the panel already open and filled.
    if (open) p->Expand();
    wnd->Show();
    gui::runPendingEvents();
    shots::saveWindow(*wnd->widget(), open ? "trpanel_open" : "trpanel_folded");
    wnd->End();
  }
}

}  // namespace

ZS_SCREENSHOTS(smallControls) {
  wizard();
  splitter();
  smallOnes();
  browse();
  panel();
}
