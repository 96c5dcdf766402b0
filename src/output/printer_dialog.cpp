// The printer dialog (contract in printer_dialog.h).
#include "output/printer_dialog.h"

#include <algorithm>

#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/sound.h"
#include "output/printer.h"

namespace output {

// Shows the list in a modal window and answers the selected name. With no printers it returns
// before any window is made. The lambdas hold references to locals, which works because runModal
// returns before those locals go away.
std::optional<std::string> choosePrinter(std::string_view title, const std::vector<std::string>& printers,
                                         std::string_view current) {
  if (printers.empty()) return std::nullopt;
  gui::ensureApplication();
  gui::DialogWindow window;
  window.setTitle(title);
  window.setClientSize(360, 250);
  int chosen = 0;  // 1-based row of the list
  auto* label = new gui::LabelWidget(&window, kPrinterLabel, gui::CS_NOPREFIX | gui::CS_NOWRAP);
  label->setGeometry(10, 10, 340, 16);
  window.addControl(label);
  auto* list = new gui::ListBoxWidget(&window, kPrinterList, 0);
  list->setGeometry(10, 30, 340, 170);
  list->setItems(printers);
  // Keeps chosen and the label in step. A row outside the list clears the label.
  const auto show = [&, label](int row) {
    chosen = row;
    label->setText(row >= 1 && row <= static_cast<int>(printers.size()) ? printers[row - 1] : std::string());
  };
  list->onChange = show;
  window.addControl(list);
  // With no row selected the window stays open after the beep.
  const auto accept = [&] {
    if (chosen < 1) return gui::messageBeep(gui::MB_OK);
    window.end(gui::IDOK);
  };
  list->onDoubleClick = accept;
  auto* ok = new gui::ButtonWidget(&window, gui::IDOK, gui::CS_DEFAULT);
  ok->setText("Aceptar");
  ok->setGeometry(170, 214, 85, 26);
  ok->onClick = accept;
  window.addControl(ok);
  auto* cancel = new gui::ButtonWidget(&window, gui::IDCANCEL, 0);
  cancel->setText("Cancelar");
  cancel->setGeometry(265, 214, 85, 26);
  cancel->onClick = [&window] { window.end(gui::IDCANCEL); };
  window.addControl(cancel);

  // A current printer not in the list leaves chosen at 0, so accepting beeps until a row is
  // picked. A match at index 2 selects row 3.
  const auto at = std::find(printers.begin(), printers.end(), current);
  if (at != printers.end()) {
    const int row = static_cast<int>(at - printers.begin()) + 1;
    list->select(row);
    show(row);
  }
  gui::ModalInfo info;
  info.kind = gui::ModalKind::Dialog;
  gui::runModal(window, info);
  // Cancelling discards a row already selected.
  if (window.result() != gui::IDOK || chosen < 1) return std::nullopt;
  return printers[chosen - 1];
}

}  // namespace output
