// The message bar of the main window: its prompt, and the message of a bar button while the mouse is
// over the button (a real mouse-move event, as the user's mouse sends it).
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/bars/tmsgbar.h"
#include "controls/kit/looks.h"
#include "controls/mdi/tmdi.h"
#include "controls/pictures/button_atlas.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "shots.h"

namespace {

using namespace controls;

// Our own small pictures for the two buttons: a coloured disc on the mask colour.
void registerMessageBarPictures() {
  const struct {
    const char* name;
    gui::Color colour;
  } pictures[] = {{"MSGBAR_NUEVO", 0x2E8B57}, {"MSGBAR_EDITAR", 0xD2691E}};
  for (const auto& p : pictures) {
    gui::Bitmap bmp(20, 20, gui::kMagenta);
    {
      gui::DeviceContext dc(bmp);
      dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0x202020});
      dc.selectBrush(gui::Brush::solid(p.colour));
      dc.ellipse({2, 2, 18, 18});
    }
    gui::registerResourceBitmap(p.name, bmp);
  }
}

std::shared_ptr<TBtnBmp> messageButton(TBar& bar, const char* picture, const char* message) {
  BtnBmpDef def;
  def.cResName1 = picture;
  def.cMsg = message;
  def.bAction = [] {};
  return TBtnBmp::NewBar(def, bar);
}

}  // namespace

ZS_SCREENSHOTS(msgBar) {
  registerMessageBarPictures();
  auto frame = TMdiFrame::New(640, 300, "Olvarin 2011 - Zarn");
  frame->Activate();
  auto msgBar = TMsgBar::New(*frame, "Generador de informes");
  auto bar = TBar::New(*frame, 25, 27, true);
  auto add = messageButton(*bar, "MSGBAR_NUEVO", "Añadir un cliente");
  auto change = messageButton(*bar, "MSGBAR_EDITAR", "Modificar el cliente");
  frame->widget()->show();
  shots::saveWindow(*frame->widget(), "msgbar-prompt");
  QWidget* over = add->widget();
  const QPointF at(5, 5);
  QMouseEvent move(QEvent::MouseMove, at, over->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(over, &move);
  shots::saveWindow(*frame->widget(), "msgbar-hover");
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(over, &leave);
  frame.reset();
  resetMdi();
  DELBMPBTN();
}
