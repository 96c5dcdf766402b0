// Visual themes drawn by Qt's style: the parts of the window system's theme classes that Qt's style
// can draw (tab items and the tab pane, push buttons, header items), and nothing for the others.
//
// A class that the style cannot draw opens as 0, the answer of a machine without visual styles, so
// its callers fall back to their own plain drawing. setThemesAvailable(false) stands for such a
// machine as a whole.
#pragma once

#include <optional>
#include <string_view>

#include "gui/color.h"
#include "gui/geometry.h"

class QWidget;

namespace gui {

class DeviceContext;

// The parts and states drawn (the window system's numbers).
enum ThemePart : int { TABP_TABITEM = 1, TABP_PANE = 9, BP_PUSHBUTTON = 1, HP_HEADERITEM = 1 };
enum ThemeState : int { TIS_NORMAL = 1, TIS_HOT = 2, TIS_SELECTED = 3, TIS_DISABLED = 4, TIS_FOCUSED = 5 };

// Whether themes are in use and active: Qt always has a style, unless set off.
bool themesActive();
void setThemesAvailable(bool available);

// OpenThemeData: a handle for the first class of a ";"-separated list that the style draws ("TAB",
// "BUTTON", "HEADER"); 0 for the others, or when themes are off.
int openTheme(QWidget* window, std::string_view classList);
// CloseThemeData: 0 when the handle was open, 1 (an error) otherwise.
int closeTheme(int theme);
// DrawThemeBackground of a part in a state; false for an unknown handle or part.
bool drawThemeBackground(int theme, DeviceContext& dc, int part, int state, const Rect& rect);
// DrawThemeText: the text in the part's text colour for that state, with DrawText's flags.
bool drawThemeText(int theme, DeviceContext& dc, int part, int state, std::string_view text, unsigned flags,
                   const Rect& rect);
// GetThemeColor: from the style's palette, the text colour (property 3803 and the type id 204
// callers pass), fill colour (3802), border colour (3801), the 3-D edges (3804 light, 3805
// highlight, 3806 shadow, 3807 dark shadow, 3808 fill) and the shadow colour (3815); nothing for
// other properties (gradient, glow and hint colours have no counterpart in the style).
std::optional<Color> themeColor(int theme, int part, int state, int property);

}  // namespace gui
