// The menu bar of a product, read from its menu table (Menu.dbf of the start folder: one record per
// popup, item, separator or popup end) and filtered twice: by the menu manager, which shows only the
// options whose action is in the catalogue, and by the current user's access map, whose character at
// an option's record number is the user's level on it ("2" full, "1" read only, "0" none: disabled).
//
// Each build fills the menu arrays of 512 slots (item, option NAME, level, action text, image); the
// slot of a table option is its record number + 1, the fixed items of the window and help menus take
// the slots after the table's. The rest of the system asks them for an option's level
// (CACCESOMENU), whether an option may run now (LCHKMENU) and marks open options (ticked).
//
// An option the bar does not hold has level "0": callers that trust the level must never open an
// option nobody granted. (The routine once answered "2" there.)
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/menus/tmenu.h"

namespace controls {
class TWindow;
}

namespace users {

// OMENUINIT (lWindowMenu, lHelpMenu, -, cTable, nSlot): empties the arrays, stores the product slot
// and builds the menu (OMAKEMENU). An empty bar when the table or the user's map cannot be read.
std::shared_ptr<controls::TMenu> OMENUINIT(bool lWindowMenu = false, bool lHelpMenu = false,
                                           std::string_view cTable = "Menu", int nSlot = 1);
std::shared_ptr<controls::TMenu> OMAKEMENU(bool lWindowMenu = false, bool lHelpMenu = false,
                                           std::string_view cTable = "Menu");
// RELOADMENU: builds again with a fresh menu manager (the loaded map is kept) and puts the new bar
// on the main window (OWND) in place of the old one.
std::shared_ptr<controls::TMenu> RELOADMENU(bool lWindowMenu = false, bool lHelpMenu = false,
                                            std::string_view cTable = "Menu", int nSlot = 1);

// CACCESOMENU (cName, lFromMenu): the current user's level on an option of the bar. An option the bar
// does not hold answers "2" (where it is opened from decides), "0" once the bar was built for a user
// whose map could not be loaded. The NAME is matched in any case.
std::string CACCESOMENU(std::string_view cName, bool lFromMenu = false);
// CACCESOOPTION (cName, @cAction, @lVisible): the same, with the catalogue's action text and whether
// the option is in the bar.
std::string CACCESOOPTION(std::string_view cName, std::string* cAction = nullptr, bool* lVisible = nullptr);

// LCHKMENU (cName, @nSlot, oWindow): may the option run now.
inline constexpr const char* kOptionNotFoundTitle = " Atención";
bool LCHKMENU(std::string_view cName, int* nSlot = nullptr, controls::TWindow* oWindow = nullptr);
// LFREEMENU(): .F., with a message, while any option is marked open.
bool LFREEMENU();
// CHECKACCESOACCION (cName, @cAction, @lEnabled): whether the catalogue holds the option; with
// lEnabled, the option's level decides (an option the bar lacks: disabled, no action).
bool CHECKACCESOACCION(std::string_view cName, std::string* cAction = nullptr, bool* lEnabled = nullptr);

// Marks an option open (ticked) or closed; false when the bar does not hold it.
bool SETMNUOPEN(std::string_view cName, bool lOpen);

// The arrays.
int NACCESOMENU(std::string_view cName);  // the slot; 0 when none
std::string CGETMNUNAME(int n);
std::string CGETMNUACTION(int n);
std::string CGETMNUIMAGE(int n);
std::string CGETMNUACTIONBYNAME(std::string_view cName);
std::shared_ptr<controls::TMenu> OGETMENU();
std::shared_ptr<controls::TMenuItem> AGETMENU(int n);
std::vector<std::string> AMNUNAMES();
std::vector<std::string> AMNUREADO();
std::vector<std::string> AMNUPPALS();
int NGETCURRENTMNUOPTION();
void NRESETCURRENTMNUOPTION();

// QZ_NACCESO (n): the product slot 1..4 of the access maps (ACCESOS1..ACCESOS4); default 1.
int QZ_NACCESO();
int QZ_NACCESO(int n);
// The map field of the product slot: "ACCESOS" + slot.
std::string accessField();

// DOCADICNAME (cFile): the additional-documentation file, default "Documen.pdf".
std::string DOCADICNAME();
std::string DOCADICNAME(std::string_view cFile);

// RENUMERAACCESOSMENU (oMenu): every item without an accelerator gets "&" + a character of
// "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" (in order, per popup) + ".- " before its prompt.
void RENUMERAACCESOSMENU(controls::TMenu& oMenu);

// The current user's map as loaded (512 characters); "" before the first build.
std::string loadedUserMap();
// Forgets the loaded map, so the next build reads it again (a new login).
void forgetUserMap();

void resetMenuBar();

}  // namespace users

namespace users {

// Whether the menu table cTable of the start folder may be packed. The access maps keep one
// character per record number of the menu table, so a pack that drops deleted records would move
// every later option's level onto another option: while any user or group has a map, a table with
// deleted records is refused with a message. A table without deleted records packs to itself.
bool LPACKMENUALLOWED(std::string_view cTable = "Menu");

}  // namespace users
