/*
 * Lets the user reorder, tick and untick the bar's option groups in a dialog. The rows of
 * AGETMENUACCESOS are cut down to {caption, shown} pairs, whose place in the list stands for the
 * order, and fill a check list that the buttons then work on. Only an accepted list leaves the
 * dialog; OpcionesPanel hands it to LOADACCESOS, which stores it and reloads the bar.
 */
#include "shell/navigation/outlook_options.h"

#include <memory>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tlbxcheck.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/tabs/twizzardex.h"
#include "gui/modal.h"
#include "shell/navigation/outlook_load.h"

namespace shell {

namespace {

constexpr int kItemHeight = 17;

std::vector<std::pair<std::string, bool>> listOf(const std::vector<MenuAccess>& rows) {
  std::vector<std::pair<std::string, bool>> out;
  out.reserve(rows.size());
  for (const MenuAccess& a : rows) out.emplace_back(base::allTrim(a.caption), a.visible);
  return out;
}

// Del takes no index and works on the selected row, so row 1 is selected again before each
// deletion: three old rows take three passes. Rows count from 1, and an empty list skips the final
// Select.
void fill(controls::TLbxCheck& lbx, const std::vector<std::pair<std::string, bool>>& list) {
  while (lbx.Len() > 0) {
    lbx.Select(1);
    lbx.Del();
  }
  for (const auto& [caption, shown] : list) lbx.AddItem(caption, shown);
  if (lbx.Len() > 0) lbx.Select(1);
}

}  // namespace

std::vector<std::pair<std::string, bool>> optionsPanelList() { return listOf(AGETMENUACCESOS()); }

std::optional<std::vector<std::pair<std::string, bool>>> editOptionsPanelList(
    const std::vector<std::pair<std::string, bool>>& list, const std::vector<std::pair<std::string, bool>>& original) {
  auto dlg = controls::TDialog::New(317, 412, 505, 732, "Opciones del panel de exploración", {}, nullptr, true);
  controls::TSay::New(6, 6, controls::TextSource("Mostrar los &botones en este orden"), *dlg, {}, {}, false, false,
                      false, true, gui::kNoColor, gui::kNoColor, 200, 14);
  auto lbx = controls::TLbxCheck::New(22, 10, 210, 106, dlg.get(), kItemHeight);
  controls::TLbxCheck* check = lbx.get();
  std::vector<std::shared_ptr<controls::TButton>> buttons;
  buttons.push_back(
      controls::TButton::New(23, 234, "&Subir", *dlg, [check] { check->SwapUp(); }, 74, 18, {}, false, true));
  buttons.push_back(
      controls::TButton::New(47, 234, "B&ajar", *dlg, [check] { check->SwapDown(); }, 74, 18, {}, false, true));
  buttons.push_back(controls::TButton::New(78, 234, "&Restablecer", *dlg, [check, &original] { fill(*check, original); },
                                           74, 18, {}, false, true));
  // Stays nullopt unless "Aceptar" runs, so cancelling and accepting an empty list remain distinct
  // answers.
  std::optional<std::vector<std::pair<std::string, bool>>> accepted;
  buttons.push_back(controls::TButton::New(124, 150, "Aceptar", *dlg,
                                           [&accepted, check, raw = dlg.get()] {
                                             // The rows are read from the control before End
                                             // closes the dialog.
                                             accepted = check->aSaveInfo();
                                             raw->End(gui::IDOK);
                                           },
                                           74, 18, {}, false, true));
  buttons.push_back(controls::TButton::New(124, 234, "Cancelar", *dlg, [raw = dlg.get()] { raw->End(gui::IDCANCEL); },
                                           74, 18, {}, false, true, true));
  // The list is filled once the dialog's windows exist.
  dlg->bInit = [check, &list, buttons] {
    fill(*check, list);
    for (const auto& b : buttons) controls::BTNFLAT(*b);
  };
  // The handlers above hold references to accepted, list and original, so this call must not
  // return before the dialog has closed.
  dlg->Activate(true);
  return accepted;
}

bool OpcionesPanel(TOutlookBar* bar) {
  const auto accepted = editOptionsPanelList(optionsPanelList(), listOf(GETORIGINALORDEN()));
  // The && keeps accepted from being dereferenced after a cancel.
  return accepted && LOADACCESOS({}, {}, &*accepted, bar);
}

}  // namespace shell
