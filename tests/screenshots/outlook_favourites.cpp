// Pictures of the bar of option groups at the foot of the 2007 shell's left panel (three large
// buttons, the current one and one under the mouse, two groups as icons beside "»"), and of the
// favourites list window with its links in columns.
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/modal.h"
#include "os/save_file.h"
#include "shell/favourites/favourites_list.h"
#include "shell/favourites/favourites_store.h"
#include "shell/favourites/rbfav.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/outlook_load.h"
#include "shell/navigation/outlook_options.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "shell/navigation/vmenu_load.h"
#include "shell/shell_left.h"

#include "shots.h"

namespace {

// Pictures of our own: a coloured square on magenta (the mask colour), large and small.
void registerPictures() {
  // Resource name and fill colour of each picture; the capital names here are the large size, and
  // the loop below adds "_S" for the small one.
  const struct {
    const char* name;
    gui::Color colour;
  } pictures[] = {{"OB_VENTAS", 0x2E8B57}, {"OB_COMPRAS", 0xD2691E}, {"OB_ALMACEN", 0xB06010},
                  {"OB_CONTA", 0x2020C0},  {"OB_INICIO", 0x8B008B}};
  for (const auto& p : pictures) {
    for (int size : {24, 16}) {
      // The magenta ground is the mask colour, so the two-pixel margin left around the square is
      // meant to drop out when the picture is drawn.
      gui::Bitmap bmp(size, size, 0xFF00FF);
      {
        gui::DeviceContext dc(bmp);
        dc.fillSolidRect({2, 2, size - 2, size - 2}, p.colour);
        // A white square in the middle third, by integer division: at 24 pixels it runs from 8 to
        // 16, at 16 pixels from 5 to 11.
        dc.fillSolidRect({size / 3, size / 3, size - size / 3, size - size / 3}, 0xFFFFFF);
      }
      // Registered by name because the bars and menus below ask for their pictures by name:
      // "OB_VENTAS" is the 24 pixel one, "OB_VENTAS_S" the 16 pixel one.
      gui::registerResourceBitmap(std::string(p.name) + (size == 16 ? "_S" : ""), bmp);
    }
  }
}

// Builds a main frame, has CREALEFT put the shell's left panel in it, then fills the panel through
// the shell's accessors (OACCESOS, OVMENU, OPANELLEFT). Looks, windows and shell state are shared
// by the whole program, so they are reset before the frame is made and again at the end.
void shootOutlookBar() {
  // main empties the registry after each group, so this group has to register its own answer to
  // LLOOK07.
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  controls::resetLooks();
  controls::resetMdi();
  shell::resetShellState();
  registerPictures();

  auto frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
  frame->Activate();
  (void)shell::CREALEFT("Olvarin 2011", frame.get());
  shell::TOutlookBar* bar = shell::OACCESOS();
  if (!bar) return;
  using K = shell::VMenuEntry::Kind;
  // Sets just the kind and caption; the other fields of the entry keep their defaults.
  auto entry = [](K kind, const char* caption) {
    shell::VMenuEntry e;
    e.kind = kind;
    e.caption = caption;
    return e;
  };
  const struct {
    const char* caption;
    const char* picture;
  } groups[] = {{"Ventas", "OB_VENTAS"}, {"Compras", "OB_COMPRAS"}, {"Almacén", "OB_ALMACEN"},
                {"Contabilidad", "OB_CONTA"}, {"Inicio", "OB_INICIO"}};
  // The small picture's name is derived from the large one, "OB_COMPRAS" giving "OB_COMPRAS_S", so
  // both must have been registered by registerPictures.
  for (const auto& g : groups) bar->AddItem(g.caption, g.picture, std::string(g.picture) + "_S", nullptr, nullptr);
  bar->Show();
  bar->ShowItems(3);
  bar->nOption(1);
  // Set by hand, as no real mouse event reaches the bar in this picture.
  bar->nOver = 3;
  shell::OVMENU()->SetItems(shell::vmenuItems({entry(K::Heading, "Ventas"), entry(K::Item, "Clientes"),
                                               entry(K::Item, "Pedidos de clientes"), entry(K::Item, "Albaranes"),
                                               entry(K::Item, "Facturas de clientes")}));
  if (shell::TVMenu* title = shell::OLEFTTITLE()) title->SetText("Ventas");
  shell::OPANELLEFT()->layoutChildren();
  auto child = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  child->Activate();
  frame->ReSize(true);
  shots::saveWindow(*frame->widget(), "outlook-bar");
  {
    const std::vector<std::pair<std::string, bool>> list = {
        {"Ventas", true}, {"Compras", true}, {"Almacén", false}, {"Contabilidad", true}, {"Inicio", true}};
    // The handler has to be in place before the modal list opens: it saves the picture and then
    // presses button 5 to end the dialog. The enclosing block removes it before the teardown.
    gui::ScopedModalHandler handler(shots::saveAs("outlook-options", [](gui::ModalRun& run) { run.pressButton(5); }));
    (void)shell::editOptionsPanelList(list, list);
  }

  // The shell's state is reset while the frame still exists, since the left panel was built on
  // that frame.
  child.reset();
  shell::resetShellState();
  frame.reset();
  controls::resetMdi();
  controls::resetLooks();
}

void shootFavouritesList() {
  // mkdtemp writes the folder's final name over the X's, so this must be a writable array and not
  // a pointer to a literal.
  char pattern[] = "/tmp/zs-favourites-shots-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  const std::string folder = std::string(made ? made : "/tmp") + "/";
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  dbf::startEngine();
  base::settings().deleted = true;
  // This start folder stays in force after the function returns: shootFavouritesBar, which runs
  // next, writes its files there. main puts the previous path back once the group ends.
  frame::CPATHSTART(folder);
  frame::CCODUSER("01");
  std::vector<shell::FavEntry> entries;
  for (const char* text : {"Clientes", "Proveedores", "Artículos", "Facturas de clientes", "Pedidos de proveedores",
                           "Albaranes", "Agenda", "Estadísticas de ventas", "Cobros pendientes", "Copias de seguridad",
                           "Usuarios", "Informes"})
    entries.push_back({text, "", "", shell::favouriteStampNow()});
  (void)shell::saveFavouritesList(entries);
  auto window = shell::FAVORITOS();
  window->Move(0, 0, 560, 190);
  if (!window->aControls().empty()) window->aControls().front()->Move(0, 0, window->nWidth(), window->nHeight());
  if (auto* list = dynamic_cast<shell::TFavoritos*>(window->aControls().front().get())) {
    // Layout and a first render come before hitBox is read below; the rendered result itself is
    // not used.
    list->GetCoors();
    (void)list->render();
    // One pixel inside the corner of the second entry's box (index 1), so the point falls within
    // the entry and not on its edge.
    list->nRow = list->aItems[1].hitBox.top + 1;  // the mouse over "Proveedores"
    list->nCol = list->aItems[1].hitBox.left + 1;
  }
  window->Show();
  shots::saveWindow(*window->widget(), "favourites-list");
  window.reset();
}

void shootFavouritesBar() {
  registerPictures();
  auto window = controls::TWindow::New(0, 0, 160, 900, "Favoritos");
  auto bar = shell::TRbFav::New(0, 0, 900, 103, *window);
  bar->InsertItem(1, "Carrusel pantallas", "OB_INICIO", "")->nItem = 1;
  // The last argument marks this entry as a group; the five small pictures below are added to it
  // and not to the bar.
  auto group = bar->InsertItem(2, "Favoritos Zarn QZ", "", "", true);
  group->nItem = 2;
  for (const char* picture : {"OB_VENTAS_S", "OB_COMPRAS_S", "OB_ALMACEN_S", "OB_CONTA_S", "OB_INICIO_S"})
    group->AddItem("", picture);
  (void)os::writeFileAtomically(frame::CPATHSTART() + "Informe trimestral.pdf", "%PDF");
  (void)bar->AddFile(frame::CPATHSTART() + "Informe trimestral.pdf");
  (void)bar->AddFile(frame::CPATHSTART() + "Borrado.txt");  // a file that is gone: greyed
  (void)bar->AddItem("Agenda", "OB_VENTAS", "");
  bar->cPie = "Mis favoritos";
  for (const char* text : {"Clientes", "Pedidos", "Albaranes"}) bar->AddItem(text, "OB_COMPRAS_S", "")->lHorizontal = true;
  bar->GetCoors();
  // Index 4 counts the bar's own entries from zero: carousel, group, the PDF, the missing file,
  // then "Agenda". An entry inserted before it would move the hover to another one.
  const gui::Rect over = bar->aItems[4]->aCoors;
  // MouseMove takes the row first and the column second, hence top before left.
  bar->MouseMove(over.top + 10, over.left + 10);  // the mouse over "Agenda"
  window->Show();
  shots::saveWindow(*window->widget(), "favourites-bar");
  bar.reset();
  window.reset();
}

// A vertical menu with what the left panel does not use: a rounded title with its open/close
// button, entries with a popup menu (their arrow), and the background picture of a second
// background with its watermark.
void shootVerticalMenuParts() {
  registerPictures();
  auto window = controls::TWindow::New(0, 0, 260, 320, "Menú vertical");
  shell::TVMenuDef def;
  def.nTop = 8;
  def.nLeft = 8;
  def.nWidth = 220;
  def.nHeight = 280;
  def.cHoverStyle = "SOLID";
  def.nClrPOver = 0xF0D8B0;
  def.nClrPane2 = 0xE8B080;
  auto menu = shell::TVMenu::New(def, *window);
  shell::TVTitleDef title;
  title.cText = "Tareas";
  title.nClrPane2 = 0xC08040;
  title.lVGrad = true;
  title.lRounded = true;
  title.nRadius = 4;
  title.lOpenClose = true;
  menu->SetTitle(title);
  gui::Bitmap mark(40, 40, 0xFF00FF);
  {
    // Kept in its own block so that the device context is gone before the bitmap is registered.
    gui::DeviceContext dc(mark);
    dc.fillSolidRect({8, 8, 32, 32}, 0xE0B890);
  }
  gui::registerResourceBitmap("SHOT_MARCA", mark);
  (void)menu->WaterMark("SHOT_MARCA");
  std::vector<std::shared_ptr<shell::TVItem>> items;
  for (const char* caption : {"Clientes", "Facturas", "Informes", "Agenda", "Pedidos", "Albaranes", "Cobros", "Pagos",
                              "Almacén", "Estadísticas"}) {
    shell::TVItemDef d;
    d.cCaption = caption;
    d.cImage = "OB_VENTAS_S";
    d.nLString = 20;
    d.nLeftImg = 16;
    // The caption is wrapped in a std::string so that the texts are compared, not the pointers.
    if (std::string(caption) == "Informes") d.oPopup = controls::TMenu::New(true);
    items.push_back(shell::TVItem::New(d));
  }
  menu->SetItems(std::move(items));
  menu->MakeFondo();
  // The items were moved into the menu above, so the second one is reached through menu->items().
  menu->MouseMove(menu->items()[1]->nTop() + 4, 40);  // the mouse over "Facturas"
  window->Show();
  shots::saveWindow(*window->widget(), "vertical-menu-parts");
  menu.reset();
  window.reset();
}

}  // namespace

// The order matters for the middle two: the favourites bar uses the start folder that the
// favourites list has set.
ZS_SCREENSHOTS(outlookFavourites) {
  shootOutlookBar();
  shootFavouritesList();
  shootFavouritesBar();
  shootVerticalMenuParts();
}
