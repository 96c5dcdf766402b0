// The controls' own message box.
#include "controls/notice_box.h"

#include <string>

#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"

namespace controls {

// Shows a text and one button in a fixed-size modal box, and returns when runModal does.
void noticeBox(std::string_view text, std::string_view title) {
  gui::DialogWindow box;
  box.setTitle(title);
  box.setClientSize(280, 90);
  auto* label = new gui::LabelWidget(&box, -1, gui::CS_NOPREFIX);
  label->setText(text);
  label->setGeometry(10, 10, 260, 30);
  box.addControl(label);
  auto* ok = new gui::ButtonWidget(&box, gui::IDOK, gui::CS_DEFAULT);
  ok->setText("Aceptar");
  // Centred across the 280 wide box: (280 - 80) / 2 = 100.
  ok->setGeometry(100, 52, 80, 26);
  // The lambda refers to the local box, which lives until runModal has returned.
  ok->onClick = [&box] { box.end(gui::IDOK); };
  box.addControl(ok);
  gui::ModalInfo info;
  info.kind = gui::ModalKind::MessageBox;
  info.text = std::string(text);
  info.defaultButton = 1;
  gui::runModal(box, info);
}

}  // namespace controls
