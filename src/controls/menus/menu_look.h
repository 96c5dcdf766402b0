// How the system draws its menus: every item measured and painted by its own painter, in the 2007
// look (white drop-downs with a gradient icon column) and the black look (a dark bar with glossy
// hot buttons); without the 2007 look items keep the kit's size.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/menus/tmenu.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/geometry.h"

namespace controls {

class TControl;
class TWindow;

// GETFONTMENU: the menu font.
gui::Font menuFont();

// The owner-draw actions and states of an item.
enum MenuDrawAction { kDrawEntire = 1, kDrawSelect = 2, kDrawFocus = 4 };
enum MenuDrawState : unsigned { kStateSelected = 1, kStateGrayed = 2, kStateChecked = 8, kStateFocus = 16, kStateHot = 64 };

// The width the window's measure handler proposes: the prompt's width without "&" + 20, + 20 more
// for an item whose action is a callback.
int menuCallerWidth(const TMenuItem& item);
// MENUMEASUREITEM: the item's size in the current look.
gui::Size MENUMEASUREITEM(const TMenu& menu, const TMenuItem& item, int callerWidth);
// MENUDRAWITEMBLACK: paints the item into `rect` of the device context. Answers true, except for
// the focus-changed action.
bool MENUDRAWITEMBLACK(gui::DeviceContext& dc, const TMenu& menu, const TMenuItem& item, int action, unsigned state,
                       const gui::Rect& rect);
// The label and the shortcut text of a prompt ("Salir ALT-X": "Salir ", "ALT-X").
std::pair<std::string, std::string> splitShortcut(std::string_view prompt);
// An item painted alone into a bitmap of that size (the screenshots and tests).
gui::Bitmap renderMenuItem(const TMenu& menu, const TMenuItem& item, int width, unsigned state);

// Installs the system's painter on the menu and its sub-menus (the 2007 look), with the colours of
// the look: the black look's bar is 3487029 with white text, else white with black text.
void applyMenuLook(TMenu& menu);

// ---- The menu bar's colour ----
// SETCOLORMENUBAR: the menu's background brush: a pattern of the bitmap file when one is named and
// loads (its top-left colour taken as the window colour, the 3-D greys as the system's), else the
// colour; the sub-menus take it too with lSubmenus; the bar is redrawn. Answers true.
bool SETCOLORMENUBAR(TWindow* oWnd, TMenu& oMenu, gui::Color nColor, bool lSubmenus = false,
                     std::string_view cBmpFile = {});
// RESETMENUMETRICS: every item of the menu, and of its sub-menus, is measured again.
void RESETMENUMETRICS(TMenu& oMenu);
// A bitmap file as the menu's pattern loads it: transparent (the top-left pixel's colour becomes
// the window colour) with the 3-D greys mapped to the system's; nullopt when it does not load.
std::optional<gui::Bitmap> loadMenuPattern(std::string_view cBmpFile);

// SHOWCONTEXTMENU: shows a menu made elsewhere as a context menu at the row and column of the window,
// the same way. Answers the menu.
std::shared_ptr<TMenu> SHOWCONTEXTMENU(std::shared_ptr<TMenu> menu, int nRow, int nCol, TWindow* oWnd);
// Where context menus are shown (tests answer them themselves); the default pops the menu up.
void setContextMenuRunner(std::function<void(TMenu&, TWindow*, int nRow, int nCol)> runner);

}  // namespace controls
