// The access editors of the users window: the access map of a user or a group over the tree of the
// menu options (MAPUSER) and a user's rights on the listings (USRLISTADOS). They draw the trees of
// access_trees.h and write through user_admin.h and list_access.h.
#pragma once

#include <string_view>

#include "users/user_admin.h"

namespace controls {
class TWindow;
}

namespace users {

inline constexpr const char* kMapDialog = "20045";
inline constexpr const char* kListingsDialog = "20047";

enum class MapOwnerKind { User = 1, Group = 2 };

// MAPUSER (tables, nMode, cMenuTable): the map of the user on whom the users alias stands, or of the
// group on which the groups alias stands. After a group's map changed, its members may take it.
bool MAPUSER(const AdminTables& tables, MapOwnerKind mode, std::string_view cMenuTable = "Menu",
             controls::TWindow* owner = nullptr);

// USRLISTADOS (tables, cTable, cTitle): the listing rights of the user on whom the users alias
// stands, over the table cTable of the start folder (default "Listados").
bool USRLISTADOS(const AdminTables& tables, std::string_view cTable = "Listados", std::string_view cTitle = "Listados",
                 controls::TWindow* owner = nullptr);

inline constexpr const char* kReportsDialog = "20046";

// USRINFORMES (tables): the report levels of the user on whom the users alias stands, over Informes,
// Categor and SubCat of the report folder.
bool USRINFORMES(const AdminTables& tables, controls::TWindow* owner = nullptr);

}  // namespace users
