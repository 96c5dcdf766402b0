// Pictures of the shell's menus and small windows that show only for a moment: the context menus
// of the outlook bar and of the favourites bar, the favourites bar's "Escritorio" popup and its
// foot being edited, the read-only multi-line edit's popup, the right panel's popup, the tab
// strip's prompt editor, the one-value question (MSGGET), the check list's test window (XMAIN) and
// the environment dialog (ENTORNO); and a document window's 2007 top bar overflowing and folded.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <QMenu>
#include <QMetaObject>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/bars/trpanel.h"
#include "controls/choices/tlbxcheck.h"
#include "controls/edits/calendar.h"
#include "controls/edits/tmultigetex.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "controls/tabs/ttabs.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/menu.h"
#include "gui/modal.h"
#include "gui/window.h"
#include "shell/favourites/rbfav.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/outlook_load.h"
#include "shell/navigation/shell_state.h"
#include "shell/settings/environment_dialog.h"
#include "shell/shell_left.h"

#include "shots.h"

namespace {

// Our own pictures: a coloured square on magenta (the mask colour).
void registerMenuPictures() {
  const struct {
    const char* name;
    gui::Color colour;
  } pictures[] = {{"SM_VENTAS", 0x2E8B57}, {"SM_COMPRAS", 0xD2691E}, {"SM_CONTA", 0x2020C0}};
  for (const auto& p : pictures)
    for (int size : {24, 16}) {
      gui::Bitmap bmp(size, size, 0xFF00FF);
      {
        gui::DeviceContext dc(bmp);
        dc.fillSolidRect({2, 2, size - 2, size - 2}, p.colour);
      }
      gui::registerResourceBitmap(std::string(p.name) + (size == 16 ? "_S" : ""), bmp);
    }
}

// A menu's own window, laid out as it pops up.
void saveMenu(controls::TMenu* menu, const std::string& name) {
  if (!menu) {
    std::fprintf(stderr, "%s: no menu\n", name.c_str());
    return;
  }
  controls::applyMenuLook(*menu);
  QWidget* pop = menu->menu().widget();
  if (!pop) return;
  pop->adjustSize();
  (void)shots::saveWindow(*pop, name, false);
}

void saveMenu(gui::Menu* menu, const std::string& name) {
  if (!menu || !menu->widget()) {
    std::fprintf(stderr, "%s: no menu\n", name.c_str());
    return;
  }
  menu->widget()->adjustSize();
  (void)shots::saveWindow(*menu->widget(), name, false);
}

void shootOutlookAndFavouritesMenus() {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  controls::resetLooks();
  controls::resetMdi();
  shell::resetShellState();
  registerMenuPictures();
  auto frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
  frame->Activate();
  (void)shell::CREALEFT("Olvarin 2011", frame.get());
  if (shell::TOutlookBar* bar = shell::OACCESOS()) {
    for (const char* g : {"Ventas", "Compras", "Contabilidad"})
      bar->AddItem(g, "SM_VENTAS", "SM_VENTAS_S", nullptr, nullptr);
    bar->Show();
    bar->ShowItems(1);
    bar->nOption(1);
    std::shared_ptr<controls::TMenu> menu = bar->MenuContextual(false);
    saveMenu(menu.get(), "outlook-bar-menu");
  }

  // The favourites bar: an entry's context menu, the desktop button's popup of the groups and the
  // foot being edited.
  auto window = controls::TWindow::New(0, 0, 160, 900, "Favoritos");
  auto fav = shell::TRbFav::New(0, 0, 900, 103, *window);
  fav->InsertItem(1, "Carrusel pantallas", "SM_CONTA", "")->nItem = 1;
  auto group = fav->InsertItem(2, "Favoritos Zarn QZ", "", "", true);
  group->nItem = 2;
  (void)fav->AddItem("Agenda", "SM_VENTAS", "");
  (void)fav->AddItem("Clientes", "SM_COMPRAS", "");
  fav->cPie = "Mis favoritos";
  fav->GetCoors();
  window->Show();
  const gui::Rect agenda = fav->aItems.back()->aCoors;
  std::shared_ptr<controls::TMenu> itemMenu = fav->RButtonDown(agenda.top + 5, agenda.left + 5, false);
  saveMenu(itemMenu.get(), "favourites-bar-menu");
  // The desktop button lists the option groups of the options table.
  char pattern[] = "/tmp/zs-shellmenus-shots-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  const std::string folder = std::string(made ? made : "/tmp") + "/";
  dbf::startEngine();
  frame::CPATHSTART(folder);
  const std::vector<dbf::FieldSpec> fields = {{"CODOPT", 'C', 10, 0},  {"OPTION", 'C', 30, 0}, {"IMGGREAT", 'C', 20, 0},
                                              {"IMGSMALL", 'C', 20, 0}, {"NHELP", 'N', 5, 0},  {"ACTION", 'C', 60, 0},
                                              {"LVISIBLE", 'L', 1, 0},  {"ORDEN", 'N', 3, 0}};
  if (dbf::createTable(folder + "MenuOpt.dbf", std::span<const dbf::FieldSpec>(fields)) &&
      dbf::useTable(folder + "MenuOpt", dbf::UseOptions{"SHOTOPT", true})) {
    dbf::WorkArea* a = dbf::currentArea();
    int order = 0;
    for (const char* g : {"Ventas", "Compras", "Contabilidad"})
      if (a->append()) {
        (void)a->fieldPut("CODOPT", base::Value(std::string(g).substr(0, 3)));
        (void)a->fieldPut("OPTION", base::Value(g));
        (void)a->fieldPut("IMGSMALL", base::Value("SM_VENTAS_S"));
        (void)a->fieldPut("ACTION", base::Value(".t."));
        (void)a->fieldPut("LVISIBLE", base::Value(true));
        (void)a->fieldPut("ORDEN", base::Value(static_cast<double>(++order)));
      }
    (void)dbf::closeCurrentArea();
  }
  shell::shellState().optionsTable = "MenuOpt";
  std::shared_ptr<controls::TMenu> desk = fav->ShowPopup(false);
  saveMenu(desk.get(), "favourites-escritorio-menu");
  fav->EditPie();
  shots::saveWindow(*window->widget(), "favourites-bar-editpie");

  itemMenu.reset();
  desk.reset();
  fav.reset();
  window.reset();
  shell::resetShellState();
  frame.reset();
  controls::resetMdi();
  controls::resetLooks();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void shootKitMenus() {
  // The read-only multi-line edit's popup, with text selected: Copiar and Seleccionar todo.
  {
    auto window = controls::TWindow::New(0, 0, 200, 320, "Notas");
    base::Value text("Pedido servido el lunes.\r\nFactura pendiente de cobro.");
    auto memo = controls::TMultiGetEx::New(5, 5, controls::SetGet(text), *window, 300, 180, true);
    window->Show();
    if (memo->widget()) QMetaObject::invokeMethod(memo->widget(), "selectAll");
    std::unique_ptr<gui::Menu> popup = memo->PopupMenu();
    saveMenu(popup.get(), "multigetex-menu");
  }
  // The right panel folded, shown as its popup.
  {
    auto owner = controls::TWindow::New(0, 0, 420, 600, "Clientes");
    auto panel = controls::TRPanel::New(*owner);
    for (const char* caption : {"Añadir cliente", "Modificar cliente", "Imprimir fichas"}) {
      controls::BtnBmpDef def;
      def.cResName1 = "SM_VENTAS";
      def.cToolTip = caption;
      (void)controls::TBtnBmpRPanel::New(def, *panel, "Sobre el cliente actual");
    }
    owner->Show();
    panel->Resize();
    panel->ShowInPopup();
    if (panel->oTool) shots::saveWindow(*panel->oTool, "rpanel-popup", false);
    panel->ClosePopup();
  }
  // The tab strip's prompt editor.
  {
    auto window = controls::TWindow::New(0, 0, 100, 400, "Pestañas");
    auto tabs = controls::TTabs::New(5, 5, {"&General", "&Direcciones", "&Otros"}, {}, *window, 1, 300, 20, true);
    gui::ScopedModalHandler handler(shots::saveAs("tabs-edit-prompts", [](gui::ModalRun& run) { run.close(); }));
    (void)tabs->EditPrompts();
  }
  // The one-value question the calendar's menu asks, with its own texts.
  {
    std::string days = "7";
    gui::ScopedModalHandler handler(shots::saveAs("msgget", [](gui::ModalRun& run) { run.close(); }));
    (void)controls::MSGGET("Días", "Sumar :", days);
  }
  // The check list's test window.
  {
    std::shared_ptr<controls::TWindow> test = controls::XMAIN();
    if (test) {
      test->Move(0, 0, 420, 300);
      shots::saveWindow(*test->widget(), "xmain");
      test->End();
    }
  }
}

// A document window's top bar in the 2007 look: too narrow for its buttons (the overflow arrow
// "»" and its menu of the hidden ones), and folded to its 30-pixel strip.
void shootTopBars() {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  controls::resetLooks();
  registerMenuPictures();
  auto child = controls::TWindow::New(0, 0, 300, 240, "Clientes");
  auto bar = controls::TBar::New(*child, 29, 29, false, "LEFT");
  for (const char* caption : {"Añadir", "Modificar", "Eliminar", "Zoom", "Localizar", "Consulta", "Imprimir",
                              "Fuentes", "Etiquetas", "Salir"}) {
    controls::BtnBmpDef def;
    def.cResName1 = "SM_VENTAS";
    def.cToolTip = caption;
    (void)controls::TBtnBmp::NewBar(def, *bar);
  }
  child->Show();
  bar->Refresh();
  shots::saveWindow(*child->widget(), "topbar2007-overflow");
  controls::TBar::setPopupRunner([](controls::TMenu&, controls::TWindow&, int, int) {});
  std::shared_ptr<controls::TMenu> hidden = bar->MenuContextual();
  controls::TBar::setPopupRunner(nullptr);
  saveMenu(hidden.get(), "topbar2007-overflow-menu");
  hidden.reset();
  bar->Fold(true);
  shots::saveWindow(*child->widget(), "topbar2007-folded");
  bar->Fold(false);
  bar.reset();
  child->End();
  child.reset();
  controls::resetLooks();
}

void shootEnvironment() {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  frame::CCODUSER("00");
  gui::ScopedModalHandler handler(shots::saveAs("entorno", [](gui::ModalRun& run) { run.press(553); }));
  (void)shell::ENTORNO();
}

}  // namespace

ZS_SCREENSHOTS(shellMenus) {
  shootOutlookAndFavouritesMenus();
  shootKitMenus();
  shootTopBars();
  shootEnvironment();
}
