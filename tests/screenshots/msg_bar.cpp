// The message bar of the main window: its prompt, and the message of a bar button while the mouse is
// over the button (a real mouse-move event, as the user's mouse sends it).
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/kit/tmsgbar.h"
#include "controls/mdi/tmdi.h"
#include "controls/pictures/button_atlas.h"
#include "shots.h"

namespace {

using namespace controls;

std::shared_ptr<TBtnBmp> messageButton(TBar& bar, const char* picture, const char* message) {
  BtnBmpDef def;
  def.cResName1 = picture;
  def.cMsg = message;
  def.bAction = [] {};
  return TBtnBmp::NewBar(def, bar);
}

}  // namespace

ZS_SCREENSHOTS(msgBar) {
  // Our own pictures for the two buttons.
  shots::registerDiscPicture("MSGBAR_NUEVO", 0x2E8B57, 20);
  shots::registerDiscPicture("MSGBAR_EDITAR", 0xD2691E, 20);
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
