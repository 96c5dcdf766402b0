// The wait box of the report engine (contract in wait_box.h).
#include "reports/definitions/wait_box.h"

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"

namespace reports {

namespace {

// Keeps one process-wide wait box in a function-local static, so opening, closing and the state
// queries work on the same dialog and text. Opening computes the size, builds and paints the
// dialog, and stores it last; an empty dialog pointer means that no box is open.
struct WaitBox {
  std::shared_ptr<controls::TDialog> dialog;
  std::string text;
};

WaitBox& box() {
  static WaitBox b;
  return b;
}

}  // namespace

WaitBoxLayout waitBoxLayout(std::string_view cText, std::string_view cTitle) {
  WaitBoxLayout layout;
  layout.cText = std::string(cText);
  layout.cTitle = std::string(cTitle);
  layout.lFramed = !cTitle.empty();
  layout.nRows = layout.lFramed ? 4 : 3;
  // The four extra columns are the margin around the longer string: a 20-character text under a
  // 10-character title gives 24 columns.
  layout.nCols = static_cast<int>(std::max(cText.size(), layout.lFramed ? cTitle.size() : 0)) + 4;
  return layout;
}

void TI_OPENDLGWAIT(std::string_view cText, std::string_view cTitle) {
  // The old box must be ended while the static still holds it, since line by line below its
  // pointer is overwritten.
  if (box().dialog) TI_CLOSEDLGWAIT();
  const WaitBoxLayout layout = waitBoxLayout(cText, cTitle);
  auto dlg = controls::TDialog::New(0, 0, layout.nRows, layout.nCols, layout.cTitle);
  controls::TSay::New(1, 0, controls::TextSource(layout.cText), *dlg, {}, {}, true, false, false, false,
                      gui::kNoColor, gui::kNoColor, layout.nCols * controls::kCharCellWidth,
                      controls::kCharCellHeight);
  dlg->Activate(true, true);
  dlg->Refresh();
  box().dialog = dlg;
  box().text = layout.cText;
}

void TI_CLOSEDLGWAIT() {
  // The focus goes back to the main window, which the three programs do not have (hook OWND nil).
  if (box().dialog) (void)box().dialog->End(gui::IDOK);
  box().dialog.reset();
  box().text.clear();
}

bool isWaitBoxOpen() { return static_cast<bool>(box().dialog); }
std::string waitBoxText() { return box().text; }

void resetWaitBox() {
  // Drops the dialog without calling End, unlike TI_CLOSEDLGWAIT.
  box().dialog.reset();
  box().text.clear();
}

}  // namespace reports
