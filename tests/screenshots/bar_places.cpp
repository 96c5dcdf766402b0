// Pictures of a classic button bar's right-button menu of places, open over the bar, and of the
// same bar after it moved to the window's left edge.
#include <QMenu>

#include <memory>
#include <string>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"

#include "shots.h"

namespace {

using namespace controls;

// A small square picture of our own on magenta (the mask colour).
void registerPicture(const char* name, gui::Color colour) {
  gui::Bitmap bmp(20, 20, 0xFF00FF);
  {
    gui::DeviceContext dc(bmp);
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0x202020});
    dc.selectBrush(gui::Brush::solid(colour));
    dc.rectangle({3, 3, 17, 17});
  }
  gui::registerResourceBitmap(name, bmp);
}

}  // namespace

ZS_SCREENSHOTS(bar_places) {
  resetLooks();
  resetMenus();
  registerPicture("PLACES_NUEVO", 0x2E8B57);
  registerPicture("PLACES_BORRAR", 0x2020C0);
  registerPicture("PLACES_SALIR", 0x8B0000);

  auto owner = TWindow::New(0, 0, 300, 420, "Clientes");
  owner->SetColor(0, 0xFFFFFF);
  owner->Activate();
  auto bar = TBar::NewAt(0, 0, owner->nWidth(), 35, 29, 29, *owner, true, "TOP", 1);
  for (const char* res : {"PLACES_NUEVO", "PLACES_BORRAR", "PLACES_SALIR"}) {
    BtnBmpDef def;
    def.cResName1 = res;
    def.cToolTip = res + 7;
    TBtnBmp::NewBar(def, *bar);
  }

  // The menu the right button opens, kept here instead of popping up.
  TBar::setPopupRunner([](TMenu&, TWindow&, int, int) {});
  std::shared_ptr<TMenu> places = bar->RButtonDown(12, 60);
  TBar::setPopupRunner(nullptr);
  if (places) {
    applyMenuLook(*places);
    auto* pop = static_cast<QMenu*>(places->menu().widget());
    pop->setParent(owner->widget(), Qt::Widget);
    pop->adjustSize();
    pop->move(60, 20);
    pop->show();
    pop->raise();
    shots::saveWindow(*owner->widget(), "bar-places-menu");
    pop->hide();
    pop->setParent(nullptr, Qt::Popup);
  }
  bar->GoLeft();
  shots::saveWindow(*owner->widget(), "bar-places-left");

  places.reset();
  bar.reset();
  owner.reset();
  resetMenus();
}
