// The listing viewer on a small table of customers: a plain listing with its header, records and
// footer, its font dialog, and a listing with one group per screen ("Siguiente" and "Anterior").
#include <stdlib.h>

#include <QAbstractSlider>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/looks.h"
#include "controls/mdi/tmdi.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/startup_settings.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "gui/modal.h"
#include "listings/engine.h"
#include "listings/listing_viewer.h"
#include "shots.h"

namespace {

using base::Value;

// Reads from whichever work area is current, so the customers table must stay selected while a
// viewer draws. The result of fieldGet is dropped, and a wrong name gives back whatever v then
// holds.
Value fieldOf(const char* name) {
  Value v;
  (void)dbf::currentArea()->fieldGet(name, v);
  return v;
}

// Describes the listing to the viewer, which calls back for the header, each record and the
// footer. The callback keeps a reference to total, so the caller's variable must outlive every
// viewer made from this request.
listings::ListingRequest customers(double& total) {
  listings::ListingRequest r;
  r.title = "LISTADO DE CLIENTES";
  // Has to match what the footer event draws: the rule on line and the sum on line + 1.
  r.footerLines = 2;
  r.groupKey = [] { return fieldOf("GRUPO"); };
  r.callback = [&total](int event, int& line, int&) {
    switch (event) {
      case listings::kViewHeader:
        // Starting again at each header makes the footer's sum cover only the records drawn since
        // then, not the whole table.
        total = 0;
        listings::SAYLISTADO(0, 0, Value("LISTADO DE CLIENTES"));
        listings::SAYLISTADO(0, 60, Value("Hoja 1"));
        listings::SAYLISTADO(2, 0, Value("Código  Nombre                          Grupo       Importe"));
        listings::LINLISTADO(3, 0, 3, 65);
        line = 4;
        break;
      case listings::kViewRecord: {
        total += fieldOf("IMPORTE").number();
        listings::SAYLISTADO(-1, 0, fieldOf("CODIGO"));
        listings::SAYLISTADO(-1, 8, fieldOf("NOMBRE"));
        listings::SAYLISTADO(-1, 40, fieldOf("GRUPO"));
        listings::SayOptions o;
        // "@E" swaps point and comma, so the largest amount, 11607.50, is written 11.607,50. It is
        // right-aligned at column 65, where the rules end.
        o.picture = "@E 999,999.99";
        o.right = true;
        listings::SAYLISTADO(-1, 65, fieldOf("IMPORTE"), o);
        break;
      }
      case listings::kViewFooter: {
        listings::LINLISTADO(line, 0, line, 65);
        listings::SayOptions o;
        o.picture = "@E 999,999.99";
        o.right = true;
        listings::SAYLISTADO(line + 1, 40, Value("Suma en pantalla"));
        listings::SAYLISTADO(line + 1, 65, Value(total), o);
        break;
      }
      default:
        break;
    }
  };
  return r;
}

}  // namespace

ZS_SCREENSHOTS(listingViewer) {
  dbf::startEngine();
  char folderTemplate[] = "/tmp/shots-viewer-XXXXXX";
  // mkdtemp fills in the template in place and returns a pointer to it, so folderTemplate must
  // stay untouched until the folder is removed at the end.
  const char* folder = mkdtemp(folderTemplate);
  if (folder == nullptr) return;
  // The user's viewer-font table is made in the start folder: the private one.
  frame::CPATHSTART(std::string(folder) + "/");
  const std::string path = std::string(folder) + "/clientes.dbf";
  const std::vector<dbf::FieldSpec> fields = {
      {"CODIGO", 'C', 4, 0}, {"NOMBRE", 'C', 30, 0}, {"GRUPO", 'C', 2, 0}, {"IMPORTE", 'N', 10, 2}};
  if (!dbf::createTable(path, std::span<const dbf::FieldSpec>(fields)) || !dbf::useTable(path, {})) return;
  dbf::WorkArea* area = dbf::currentArea();
  const char* names[] = {"Ana Martín",     "Benito Ruiz",   "Carmen López", "David Sanz",   "Elena Gómez",
                         "Fernando Prieto", "Gloria Núñez", "Héctor Vidal", "Inés Castaño", "Julián Ortega"};
  const char* groups[] = {"A", "A", "A", "A", "B", "B", "B", "C", "C", "C"};
  for (int i = 0; i < 10; ++i) {
    // Fields are filled by position, counted from 1 in the order of the list above. The first
    // record gets code 0001 and 350.75, the tenth 0010 and 11607.50.
    if (!area->append() || !area->fieldPut(1, Value(base::strZero(i + 1, 4))) || !area->fieldPut(2, Value(names[i])) ||
        !area->fieldPut(3, Value(groups[i])) || !area->fieldPut(4, Value(1250.75 * (i + 1) - 900)))
      return;
  }
  (void)area->commit();
  // Shared by all the viewers below and declared outside their blocks, because their callbacks
  // write to it.
  double total = 0;
  {
    (void)area->goTop();
    // The viewers share one work area, so each block goes back to the first record before making
    // its own.
    listings::TWList* v = listings::WLISTNEW(customers(total));
    v->window()->Move(0, 0, 760, 380);  // the user's viewer font: Courier New at 12 points
    // Moving the window changes its size, so the client area is fitted to it before everything is
    // painted again.
    v->window()->AdjClient();
    v->PintaTodo();
    shots::saveWindow(*v->window()->widget(), "listing_viewer");
    {
      // The viewer's font dialog.
      gui::ScopedModalHandler handler(
          shots::saveAs("listing_viewer_fonts", [](gui::ModalRun& run) { run.press(520); }));
      v->window()->Fuentes();
    }
    (void)v->window()->End();
  }
  {
    // A window narrower and lower than the listing: both scroll bars at work, two records down.
    (void)area->goTop();
    listings::TWList* v = listings::WLISTNEW(customers(total));
    v->window()->Move(0, 0, 520, 300);
    v->window()->AdjClient();
    v->PintaTodo();
    v->window()->VScroll(QAbstractSlider::SliderSingleStepAdd);
    v->window()->VScroll(QAbstractSlider::SliderSingleStepAdd);
    v->window()->HScroll(QAbstractSlider::SliderSingleStepAdd);
    shots::saveWindow(*v->window()->widget(), "listing_viewer_scrolled");
    (void)v->window()->End();
  }
  {
    (void)area->goTop();
    listings::ViewerOptions o;
    // The groups are records 1 to 4, 5 to 7 and 8 to 10. With one group per screen, Siguiente
    // below goes from A to B, and the picture shows 0005 to 0007 with a sum of 19.813,50.
    o.ejectOnGroup = true;
    o.help = [](controls::TWindow&, const std::string&) {};
    listings::TWList* v = listings::WLISTNEW(customers(total), o);
    v->window()->Move(0, 0, 760, 380);  // the user's viewer font: Courier New at 12 points
    v->window()->AdjClient();
    v->PintaTodo();
    v->Siguiente();
    shots::saveWindow(*v->window()->widget(), "listing_viewer_groups");
    (void)v->window()->End();
  }
  for (const bool look2010 : {false, true}) {
    // Inside the main frame: a window of its client area, or in the 2010 look a document window
    // with its button bar; F12 takes it out into a floating frame.
    controls::resetMdi();
    // Registered before the frame is created, so the frame already finds the right look. The flag
    // is captured by value, which keeps the function valid after this pass of the loop.
    base::registerFunction("LLOOK07", base::Effects::None, [look2010](base::Args) { return Value(look2010); });
    auto frame = controls::TMdiFrame::New(1000, 560, "Zarn VaultCopy");
    (void)frame->Activate();
    controls::setBlackLookFlag(look2010);
    (void)area->goTop();
    listings::ViewerOptions o;
    o.modal = false;
    listings::TWList* v = listings::WLISTNEW(customers(total), o);
    shots::saveWindow(*frame->widget(), look2010 ? "listing_viewer_2010" : "listing_viewer_in_frame");
    if (!look2010) {
      // Function key codes are consecutive, so VK_F1 + 11 is F12. The floating picture is taken
      // only if the key did produce a floating frame.
      v->window()->dialogWindow()->send(gui::WM_KEYDOWN, static_cast<gui::WParam>(gui::VK_F1 + 11));
      if (listings::TWindowEx* floating = v->window()->floatingFrame())
        shots::saveWindow(*floating->widget(), "listing_viewer_floating");
    }
    (void)v->window()->End();
    // The viewers live inside the frame, so they are closed before it ends.
    listings::closeAllViewers();
    (void)frame->End();
    frame.reset();
    // The look flag, the registered function and the MDI state are global, so they are put back
    // for the next pass and for later pictures.
    controls::setBlackLookFlag(false);
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(false); });
    controls::resetMdi();
  }
  // Viewers read their records from the area, so none may remain when it is closed.
  listings::closeAllViewers();
  (void)dbf::closeArea(area->number());
  // With an error code, a failed removal is ignored instead of throwing.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
