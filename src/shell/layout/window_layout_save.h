// Saving a window's layout as it closes: its screen rectangle, whether it was minimised or
// maximised, and the columns, font and text colour of each of its browses, into the user's layout
// tables (see window_layouts.h). Windows of lower layers reach it by its registered name CONFBROWSE,
// and read their saved layout back through LEERCONFBROWSE.
#pragma once

#include <vector>

#include "controls/browse/twbrowse.h"
#include "controls/kit/twindow.h"
#include "shell/layout/window_layouts.h"

namespace shell {

// The layout `oWnd` and its browses have now, as GUARDARDATOS keeps it. The title is the window's
// text; the rectangle is the window's on the screen.
WindowLayout layoutOfWindow(const controls::TWindow& oWnd, const std::vector<const controls::TWBrowse*>& aBrowses);

// Where `client`'s client area starts on the screen; the screen's own origin without a window.
ScreenOrigin screenOriginOf(const controls::TWindow* client);

// CONFBROWSE: saves the layout of `oWnd` and its browses. A window that is no longer on the screen
// is not saved (false).
bool CONFBROWSE(const controls::TWindow& oWnd, const std::vector<const controls::TWBrowse*>& aBrowses);

// Registers CONFBROWSE (window, browse or array of browses) -> logical, and LEERCONFBROWSE (title,
// @aRect or @aColSizes, mode, @aFont, oClient) -> logical.
void registerWindowLayoutSave();

}  // namespace shell
