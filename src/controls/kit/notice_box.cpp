// The controls' own message box.
#include "controls/kit/notice_box.h"

#include <string>

#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/sound.h"
#include "gui/system_icons.h"

namespace controls {

namespace {

// The box; with an icon (system_icons.h) the icon stands at the left and the text beside it.
void runBox(std::string_view text, std::string_view title, int icon) {
  gui::DialogWindow box;
  box.setTitle(title);
  box.setClientSize(280, 90);
  // The icon covers 10 to 42, so text beside it starts at 52. The label ends at 270 either way:
  // 218 pixels wide with an icon, 260 without.
  const int textLeft = icon ? 52 : 10;
  if (icon) {
    auto* picture = new gui::BitmapWidget(&box, -1, 0);
    picture->setBitmap(gui::systemIcon(icon));
    picture->setGeometry(10, 10, 32, 32);
    box.addControl(picture);
  }
  auto* label = new gui::LabelWidget(&box, -1, gui::CS_NOPREFIX);
  label->setText(text);
  label->setGeometry(textLeft, 10, 270 - textLeft, 30);
  box.addControl(label);
  auto* ok = new gui::ButtonWidget(&box, gui::IDOK, gui::CS_DEFAULT);
  ok->setText("Aceptar");
  ok->setGeometry(100, 52, 80, 26);
  // Capturing the local box by reference works because the modal run below finishes before the box
  // goes out of scope.
  ok->onClick = [&box] { box.end(gui::IDOK); };
  box.addControl(ok);
  // The modal run gets the text and icon here as well, apart from the widgets that show them; a
  // change to one must be made to the other.
  gui::ModalInfo info;
  info.kind = gui::ModalKind::MessageBox;
  info.text = std::string(text);
  info.icon = icon;
  info.defaultButton = 1;
  gui::runModal(box, info);
}

}  // namespace

void noticeBox(std::string_view text, std::string_view title) { runBox(text, title, 0); }

void stopBox(std::string_view text, std::string_view title) {
  // The sound comes first because runBox returns only once the box has been closed.
  gui::messageBeep(gui::MB_ICONEXCLAMATION);
  runBox(text, title, gui::IDI_HAND);
}

}  // namespace controls
