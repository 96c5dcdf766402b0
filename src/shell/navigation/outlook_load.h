// Filling the outlook bar from the product's menu-options table and keeping each user's order and
// visibility of the groups in the user's own copy ("MenOpt" + user code), made from the product's
// table the first time.
//
// Which groups a user sees: a group whose action runs an option of the menu bar is shown only when
// the user's access map grants that option something (level not "0"); a group whose action is no
// option of the bar (".t.", "AccionVisibleSinAcceso()", a routine of its own) is shown to everyone,
// as a row without option name is in the vertical menu.
//
// Safety of the stored rows: the user's copy is built complete under a temporary name and renamed
// into place, so a failed copy never leaves a half table that later loads would trust; order and
// visibility are written row by row under row locks. Captions and group codes are passed to the
// routines as values: nothing read from a table is pasted into expression text, except the group's
// action itself, which is what the product wrote to be run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

class TOutlookBar;


// One row of the options table as the bar uses it.
struct MenuOptionRow {
  std::string codOpt;     // CODOPT, trimmed
  std::string caption;    // OPTION, as stored
  std::string imgGreat;   // IMGGREAT, trimmed
  std::string imgSmall;   // IMGSMALL, trimmed
  std::string action;     // ACTION, trimmed; ".t." when empty
  bool visible = true;    // LVISIBLE
  int order = 0;          // ORDEN
};

// {caption, shown, small image, order}, as AGETMENUACCESOS and GETORIGINALORDEN answer.
struct MenuAccess {
  std::string caption;
  bool visible = true;
  std::string imgSmall;
  int order = 0;
};

// The start folder's per-user copy of the options table, without extension.
std::string userOptionsTable();

// Whether the current user may see a group with that action.
bool groupAllowed(std::string_view action);

// Makes the user's copy from the product's table when it does not exist yet. False, with the
// message the user sees, when the product's table is missing or the copy cannot be made.
bool ensureUserOptions(std::string_view cOptionsTable);

// Every row of a table, in table order; nullopt when it cannot be opened.
std::optional<std::vector<MenuOptionRow>> readOptionRows(std::string_view tablePath);

// LOADACCESOS (options table, menu-actions table, order list): fills the bar (OACCESOS, or the one
// given). With an order list, each {caption, shown} of it first gets its position and flag in the
// user's copy. False outside the 2007 look, without left panel (unless a bar is given) or when the
// tables cannot be read; the bar is then left as it was.
bool LOADACCESOS(std::string_view cOptionsTable = {}, std::string_view cActionsTable = {},
                 const std::vector<std::pair<std::string, bool>>* aOrder = nullptr, TOutlookBar* bar = nullptr);

// HIDESHOWACCESO (caption, shown): sets the flag of the first row of that caption in the user's copy
// and reloads the bar. False when nothing was written.
bool HIDESHOWACCESO(std::string_view cCaption, bool lVisible, TOutlookBar* bar = nullptr);

// AGETMENUACCESOS: the rows the user may see, by order. GETORIGINALORDEN: every row of the user's
// copy as shown, in table order. Empty when the table cannot be read.
std::vector<MenuAccess> AGETMENUACCESOS(std::string_view cTable = {});
std::vector<MenuAccess> GETORIGINALORDEN();

// OACCESOS: the shell's bar (the left panel's foot), nullptr without one.
TOutlookBar* OACCESOS();
// OACCESOSOPTION (caption): selects that group on the shell's bar.
bool OACCESOSOPTION(std::string_view cCaption);

// Moves the entry at `index` (0-based) of an order list one place up or down; false at the ends.
bool moveOrderEntry(std::vector<std::pair<std::string, bool>>& list, std::size_t index, bool up);

void registerOutlookFunctions();

}  // namespace shell
