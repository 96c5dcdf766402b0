// The users' and groups' access maps carried to the destination's menu table: options are matched by
// their action name, since the menu's records (one character of ACCESOS1 each) moved between releases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace update2011 {

// One record of a menu table, in natural order: its action name trimmed and upper-cased ("" none).
using MenuNames = std::vector<std::string>;

// Who the map is for: the administrators' group gets everything, the supervisor the dashboard set-up.
struct AccessHolder {
  bool administrator = false;  // user of group "000", or the group "000" itself
  bool supervisor = false;     // user "00", or the group "000"
};

// The new ACCESOS1 for the destination's menu, from the holder's old map over the origin's menu.
std::string carriedAccessMap(const std::string& oldMap, const MenuNames& originMenu, const MenuNames& destinationMenu,
                             const AccessHolder& holder);

// ACTUPERMISOS / ACTUPEGRUPOS: the aliases of the open destination users (groups) table, held
// exclusively, the destination's menu, the origin's users (groups) and the origin's menu. The
// destination table is emptied and refilled with the origin's, each with its carried map. False when
// an alias is not open.
bool ACTUPERMISOS(std::string_view users, std::string_view menu, std::string_view originUsers,
                  std::string_view originMenu);
bool ACTUPEGRUPOS(std::string_view groups, std::string_view menu, std::string_view originGroups,
                  std::string_view originMenu);

void registerAccessMigration();

}  // namespace update2011
