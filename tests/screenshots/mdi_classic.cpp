// Pictures of the classic look's window commands: three document windows tiled side by side with a
// fourth minimised at the foot and the "Ventana" menu open; then the same windows cascaded.
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"

#include "classic_user.h"
#include "shots.h"

namespace {

using namespace controls;

using shots::ClassicUser;

MenuItemDef classicItem(const char* prompt, const char* msg = "") {
  MenuItemDef def;
  def.cPrompt = prompt;
  def.cMsg = msg;
  def.bAction = [](TMenuItem&) {};
  return def;
}

std::shared_ptr<TMenu> windowMenuBar() {
  auto bar = MENUBEGIN();
  MENUADDITEM(classicItem("&Ficheros"));
  MENUBEGIN();
  MENUADDITEM(classicItem("&Clientes"));
  MENUEND();
  MENUADDITEM(classicItem("&Ventana"));
  MENUBEGIN();
  MENUADDITEM(classicItem("Mosaico vertical", "Organizar las ventanas verticalmente"));
  MENUADDITEM(classicItem("Mosaico horizontal", "Organizar las ventanas horizontalmente"));
  MENUADDITEM(classicItem("Cascada", "Organizar las ventanas en cascada"));
  MENUADDITEM(classicItem("Siguiente ventana", "Mostrar la siguiente ventana"));
  MENUADDITEM(classicItem("Ordenar iconos", "Ordenar las ventanas minimizadas"));
  MENUADDITEM(classicItem("Minimizar todas", "Minimizar las ventanas abiertas"));
  MENUADDITEM(classicItem("Cerrar todas", "Cerrar todas las ventanas abiertas"));
  MENUEND();
  MENUEND();
  return bar;
}

// A document window as the kit draws it in the classic look: its own caption, border and boxes.
std::shared_ptr<TMdiChild> document(const char* title) {
  auto child = TMdiChild::New(20, 20, 260, 420, title);
  child->Activate();
  return child;
}

void shoot(bool cascade) {
  resetLooks();
  resetMdi();
  resetMenus();
  setAppearance(std::make_unique<ClassicUser>());
  auto frame = TMdiFrame::New(900, 600, "Olvarin 2011");
  frame->Activate();
  frame->SetMenu(windowMenuBar());
  std::vector<std::shared_ptr<TMdiChild>> children;
  for (const char* title : {"Clientes", "Proveedores", "Artículos", "Agenda"}) children.push_back(document(title));
  children.back()->Iconize();
  if (cascade) {
    (void)frame->Cascade();
    shots::saveWindow(*frame->widget(), "mdi-classic-cascade");
  } else {
    (void)frame->Tile(false);
    // The "Ventana" drop-down, open under its item, inside the frame's picture.
    auto& windows = *frame->oMenu->aItems[1]->oSubMenu;
    auto* drop = static_cast<QMenu*>(windows.menu().widget());
    drop->setParent(frame->widget(), Qt::Widget);
    drop->adjustSize();
    drop->move(60, frame->menuHeight());
    drop->show();
    drop->raise();
    shots::saveWindow(*frame->widget(), "mdi-classic-tiled");
    drop->hide();
    drop->setParent(nullptr, Qt::Popup);
  }
  children.clear();
  frame.reset();
  resetMdi();
  resetLooks();
}

}  // namespace

ZS_SCREENSHOTS(mdiClassic) {
  shoot(false);
  shoot(true);
}
