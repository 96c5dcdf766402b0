// Pictures of the main frame in each look: its menu bar with a drop-down open, its button bar and
// two document windows with their own bars.
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "controls/mdi/ttabex.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/button_atlas.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/tab_strip.h"

#include "classic_user.h"
#include "shots.h"

namespace {

using namespace controls;

using shots::ClassicUser;

// Small pictures of our own for the buttons: a coloured disc on magenta (the mask colour).
void registerFramePictures() {
  const struct {
    const char* name;
    gui::Color colour;
  } pictures[] = {{"MDI_NUEVO", 0x2E8B57}, {"MDI_EDITAR", 0xD2691E}, {"MDI_BORRAR", 0x2020C0},
                  {"MDI_IMPRIMIR", 0x606060}, {"MDI_SALIR", 0x8B0000}, {"MDI_CLIENTES", 0xB06010}};
  for (const auto& p : pictures) {
    shots::registerDiscPicture(p.name, p.colour, 24);
    shots::registerDiscPicture(std::string(p.name) + "16", p.colour, 16);
  }
}

MenuItemDef item(const char* prompt, bool active = true) {
  MenuItemDef def;
  def.cPrompt = prompt;
  def.lActive = active;
  def.bAction = [](TMenuItem&) {};
  return def;
}

std::shared_ptr<TMenu> mainMenu() {
  auto bar = MENUBEGIN();
  MENUADDITEM(item("&Ficheros"));
  MENUBEGIN();
  MENUADDITEM(item("&Clientes"));
  MENUADDITEM(item("&Proveedores"));
  MENUADDITEM(item("&Artículos"));
  MENUADDITEM();
  MENUADDITEM(item("Copia de seguridad", false));
  MENUADDITEM(item("Salir ALT-X"));
  MENUEND();
  MENUADDITEM(item("&Listados"));
  MENUBEGIN();
  MENUADDITEM(item("&Ventas"));
  MENUEND();
  MENUADDITEM(item("&Ventana"));
  MENUBEGIN();
  MENUADDITEM(item("&Mosaico"));
  MENUEND();
  MENUEND();
  return bar;
}

BtnBmpDef button(const char* res, const char* tip, bool group = false) {
  BtnBmpDef def;
  def.cResName1 = res;
  def.cToolTip = tip;
  def.lGroup = group;
  def.bAction = [] {};
  def.lBorder = false;  // flat until the mouse is over it
  return def;
}

void shootFrame(const char* name, bool black, bool classic) {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  resetLooks();
  resetMdi();
  resetMenus();
  DELBMPBTN();
  if (classic) setAppearance(std::make_unique<ClassicUser>());
  setBlackLookReader([black] { return std::optional<bool>(black); });
  registerFramePictures();

  auto frame = TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
  frame->Activate();
  frame->SetMenu(mainMenu());
  auto mainBar = TBar::New(*frame, 25, 27, true);
  for (const char* res : {"MDI_CLIENTES16", "MDI_NUEVO16", "MDI_IMPRIMIR16", "MDI_SALIR16"})
    TBtnBmp::NewBar(button(res, res + 4), *mainBar);
  frame->ReSize();

  std::vector<std::shared_ptr<TMdiChild>> children;
  std::vector<std::shared_ptr<TBar>> bars;
  int n = 0;
  for (const char* title : {"1Clientes", "Proveedores"}) {
    // Where the classic look leaves them; the other looks lay them out themselves.
    auto child = TMdiChild::New(10 + 60 * n, 180 + 40 * n, 420 + 60 * n, 780 + 40 * n, title);
    child->Activate();
    auto bar = TBar::New(*child, 29, 29, false, "TOP");
    TBtnBmp::NewBar(button("MDI_NUEVO", "Añadir"), *bar);
    TBtnBmp::NewBar(button("MDI_EDITAR", "Modificar"), *bar);
    TBtnBmp::NewBar(button("MDI_BORRAR", "Eliminar"), *bar);
    TBtnBmp::NewBar(button("MDI_IMPRIMIR", "Imprimir", true), *bar);
    TBtnBmp::NewBar(button("MDI_SALIR", "Salir", true), *bar);
    bar->aBotones[1]->lMOver = true;  // the mouse over "Modificar"
    if (bar->lSuperior) bar->ResizeLFF2();
    else bar->BtnAdjust();
    children.push_back(child);
    bars.push_back(bar);
    ++n;
  }
  if (!classic) {
    frame->lMosaico = true;
    frame->lMosaicoHorizontal = false;
    frame->ReSize(true);
    for (auto& bar : bars) bar->ResizeLFF2();
  }

  // The "Ficheros" drop-down, open under its item: shown inside the frame's picture.
  auto& files = *frame->oMenu->aItems[0]->oSubMenu;
  auto* drop = static_cast<QMenu*>(files.menu().widget());
  drop->setParent(frame->widget(), Qt::Widget);
  drop->adjustSize();
  drop->move(2, frame->menuHeight());
  drop->show();
  drop->raise();
  shots::saveWindow(*frame->widget(), std::string("mdi-frame-") + name);
  drop->hide();
  drop->setParent(nullptr, Qt::Popup);

  bars.clear();
  children.clear();
  frame.reset();
  setBlackLookReader(nullptr);
  resetMdi();
  resetLooks();
  DELBMPBTN();
}

// The tab strip with more windows than fit (its scrolling arrows and close boxes) and its context
// menu open over it.
void shootTabs() {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  resetLooks();
  resetMdi();
  resetMenus();
  setBlackLookReader([] { return std::optional<bool>(false); });

  auto frame = TMdiFrame::New(800, 500, "Olvarin 2011 - Zarn");
  frame->Activate();
  std::vector<std::shared_ptr<TMdiChild>> children;
  for (const char* title : {"1Clientes", "Proveedores", "Facturas emitidas", "Facturas recibidas",
                            "Albaranes de venta", "Asientos contables", "Plan de cuentas", "Libro mayor"}) {
    auto child = TMdiChild::New(0, 0, 100, 100, title);
    child->Activate();
    children.push_back(child);
  }
  frame->ReSize();

  auto menu = tabsContextMenu(*frame);
  applyMenuLook(*menu);
  auto* pop = static_cast<QMenu*>(menu->menu().widget());
  auto* strip = static_cast<QWidget*>(frame->oTabs->widget());
  pop->setParent(frame->widget(), Qt::Widget);
  pop->adjustSize();
  const QPoint at = strip->mapTo(frame->widget(), QPoint(60, 0));
  pop->move(at.x(), at.y() - pop->height());
  pop->show();
  pop->raise();
  shots::saveWindow(*frame->widget(), "mdi-tabs-2007");
  pop->hide();
  pop->setParent(nullptr, Qt::Popup);
  // A window whose browse shows its disabled snapshot greys its tab; another keeps no close box.
  frame->oTabs->DisableItem("Proveedores");
  frame->oTabs->HideBtn("clientes");
  frame->oTabs->Select("Clientes");  // the strip scrolled back to its first tabs
  {
    // The mouse over the third tab: its frame and close box.
    TTabEx& strip = *frame->oTabs->strip();
    (void)strip.render();
    const gui::Rect r = strip.aItems[2]->aRect;
    strip.MouseMove(r.top + 5, r.left + 5);
  }
  shots::saveWindow(*frame->widget(), "mdi-tabs-greyed");
  {
    // One click on the right arrow: the first tab scrolled out, the left arrow shown.
    TTabEx& strip = *frame->oTabs->strip();
    strip.MouseLeave();
    (void)strip.render();
    if (!strip.aBtnRight.isEmpty()) strip.LButtonDown(strip.aBtnRight.top + 2, strip.aBtnRight.left + 2);
  }
  shots::saveWindow(*frame->widget(), "mdi-tabs-scrolled");

  menu.reset();
  children.clear();
  frame.reset();
  setBlackLookReader(nullptr);
  resetMdi();
  resetLooks();
}

}  // namespace

ZS_SCREENSHOTS(mdi) {
  shootTabs();
  shootFrame("2007", false, false);
  shootFrame("2010", true, false);
  shootFrame("classic", false, true);
}
