// Filling the left panel's vertical menu from the menu-actions table (LOADVMENU): the rows of one
// option group, in table order, filtered by the user's access map through the menu bar's levels
// (CACCESOOPTION): group headings, items, separator lines and spacers.
//
// Reading the rows (readVMenuEntries) is apart from making the entries (vmenuItems), so what a user
// sees can be checked without a window.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class TVItem;
class TVMenu;

inline constexpr const char* kDefaultActionsTable = "MenuAct";

struct VMenuEntry {
  enum class Kind { Heading, Item, Separator, Spacer };
  Kind kind = Kind::Item;
  std::string caption;   // ITEM, trimmed
  std::string image;     // IMAGEN, trimmed
  std::string action;    // the call text a click runs (".t." when the row has none)
  std::string name;      // NAME, else ACCESO: the option whose level decides
  char level = '2';      // the user's level on it: '2' full, '1' read only, '0' none
  // NAME without ACCESO: the level is asked again at every click, and read only is enough.
  bool asksAtClick = false;
  bool alwaysDisabled = false;  // INHABILITA
};

// The rows of the group `cGroup` (compared trimmed) that the user may see. The table is the start
// folder's `cTable`, or "MenuAct" when that one does not exist; a table that cannot be opened gives
// no rows. The work area selected before is selected again.
std::vector<VMenuEntry> readVMenuEntries(std::string_view cGroup, std::string_view cTable);

// Whether a click may run the entry's action now.
bool entryEnabled(const VMenuEntry& entry);

// The menu's entries for those rows: headings on the colour set's group colour, separators of one
// pixel in its separator colour, spacers of five; items run their action by name when enabled.
std::vector<std::shared_ptr<TVItem>> vmenuItems(const std::vector<VMenuEntry>& entries);

// LOADVMENU (group code, actions table name): fills the vertical menu (OVMENU, or the one given)
// and remembers the table's name.
void LOADVMENU(std::string_view cGroup, std::string_view cTable, TVMenu* menu = nullptr);

}  // namespace shell
