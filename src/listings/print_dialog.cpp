// The print dialog of one listing (contract in print_dialog.h).
#include "listings/print_dialog.h"

#include <algorithm>

#include "base/value.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "frame/msgbox.h"

namespace listings {

// A single page such as 2 to 2 is accepted; 0 to 5 and 3 to 2 are refused.
bool acceptPageRange(int first, int last) { return first >= 1 && last >= first; }

std::optional<PrintChoice> askPrintDialog(const std::vector<std::string>& printers, const std::string& proposed) {
  auto dlg = controls::TDialog::Resource(kPrintDialog);
  std::string printer = proposed;
  // A proposed printer that is not in the list gives way to the first one listed. With an empty
  // list it is kept, and becomes the only name in the combo box below.
  if (std::find(printers.begin(), printers.end(), proposed) == printers.end())
    printer = printers.empty() ? proposed : printers.front();
  int option = 1;
  int first = 1;
  int last = 1;
  std::vector<std::string> names = printers;
  if (names.empty()) names.push_back(proposed);
  controls::TComboBox::ReDefine(101, controls::SetGet(printer), names, *dlg);
  // Changing the option evaluates the conditions again, which opens the two page fields for option
  // 2 and closes them for option 1.
  controls::TRadMenu::ReDefine(controls::SetGet(option), *dlg, {201, 202}, [&] { dlg->AEvalWhen(); });
  auto inRange = [&] { return option == 2; };
  controls::TGet::ReDefine(203, controls::SetGet(first), *dlg, "9999", {}, inRange);
  controls::TGet::ReDefine(204, controls::SetGet(last), *dlg, "9999", {}, inRange);
  bool accepted = false;
  controls::TButton::ReDefine(1, [&] {
    // The page numbers are checked only when a range is asked. A refused range returns before
    // accepted is set, so the dialog stays open.
    if (option == 2 && !acceptPageRange(first, last)) {
      frame::MsgStop(base::Value(kBadPageRangeText), base::Value("Imprimir"));
      return;
    }
    accepted = true;
    dlg->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(2, [&] { dlg->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  // Closing the dialog by any way other than the accept button leaves accepted false and drops the
  // choice.
  if (!accepted) return std::nullopt;
  PrintChoice choice;
  choice.printer = printer;
  if (option == 2) choice.range = std::make_pair(first, last);
  return choice;
}

}  // namespace listings
