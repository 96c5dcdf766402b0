// The in-place row editor over the second row of a browse of coded values, with its headers.
#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "gui/modal.h"
#include "shell/edit_line.h"
#include "shots.h"

ZS_SCREENSHOTS(shell_edit_line) {
  auto host = controls::TWindow::New(0, 0, 300, 500, "Valores del campo", nullptr, true);
  auto source = std::make_shared<controls::ArraySource>(
      std::vector<std::vector<std::string>>{{"C", "Contado"}, {"T", "Transferencia"}, {"R", "Recibo"}});
  auto browse = controls::TWBrowse::New(10, 10, 300, 200, source, {"Valor", "Resulta"}, {60, 150}, *host, true);
  host->Activate(false, true);
  // Moves from the first row to the second, "T", the row that the values below repeat.
  browse->GoDown();
  std::vector<base::Value> values{base::Value("T"), base::Value("Transferencia       ")};
  // Holds values by reference, since each edit control reads and writes its element in place;
  // values must outlive the editor. The caller sets the size of gets, which must not exceed the
  // two values.
  auto builder = [&values](controls::TDialog& dlg, std::vector<std::shared_ptr<controls::TControl>>& gets,
                           const std::shared_ptr<controls::TFont>&) {
    for (std::size_t i = 0; i < gets.size(); ++i)
      gets[i] = controls::TGet::New(0, 0, controls::SetGet(values[i]), dlg, 10, 10, {}, {}, true);
  };
  // Installed before the call because LEDITLINE is modal: the handler saves the picture, then
  // closes the editor so that the call returns.
  gui::ScopedModalHandler h(shots::saveAs("shell-edit-line", [](gui::ModalRun& run) { run.close(); }));
  (void)shell::LEDITLINE(*browse, values, builder, {}, {}, {}, {}, {"Valor", "Resulta"});
  browse.reset();
  host->End();
}
