// The options dialog of the bar of option groups: the user's groups in a check list (ticked = shown),
// moved up and down, put back in the original order, and the bar reloaded in the order accepted.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

class TOutlookBar;

// OpcionesPanel (bar): the dialog over the groups the user may see (AGETMENUACCESOS). "Aceptar"
// reloads the bar (the shell's, or the one given) with the list as its order; the answer is whether
// the bar was reloaded. Cancelling changes nothing and answers false.
bool OpcionesPanel(TOutlookBar* bar = nullptr);

// The list the dialog starts from: each group's caption and shown flag, by order.
std::vector<std::pair<std::string, bool>> optionsPanelList();

// The dialog itself over a list ("&Restablecer" refills it with `original`): the list accepted, or
// nothing when the dialog was cancelled.
std::optional<std::vector<std::pair<std::string, bool>>> editOptionsPanelList(
    const std::vector<std::pair<std::string, bool>>& list, const std::vector<std::pair<std::string, bool>>& original);

}  // namespace shell
