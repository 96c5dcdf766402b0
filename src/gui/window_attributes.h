// What a window is and shows, for the layers above gui/: its styles (WS_CHILD, WS_VISIBLE,
// WS_DISABLED, WS_TABSTOP, the caption and frame), its text and font (WM_SETTEXT, WM_SETFONT), the
// colours its kit-drawn parts take (WM_CTLCOLOR*), its tracking sizes (WM_GETMINMAXINFO), a push
// button's pushed state (BM_SETSTATE) and its picture (PrintWindow), over the window kit's widgets.
#pragma once

#include <string>
#include <string_view>

#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/geometry.h"
#include "gui/kit_types.h"

namespace gui {

class Font;

// A top-level window: not WS_CHILD (an owned dialog is one too).
bool isTopLevelWindow(const QWidget& widget);
// WS_VISIBLE of the window itself: shown, whether or not the windows that hold it are.
bool hasVisibleStyle(const QWidget& widget);
// IsWindowEnabled: false too while a window that holds it is disabled.
bool isWindowEnabled(const QWidget& widget);

// WM_SETTEXT / WM_GETTEXT of a window that is not a control: its title (Windows-1252).
void setWindowText(QWidget& widget, std::string_view text);
std::string windowText(const QWidget& widget);

// WM_SETFONT of a window that is not a control nor a dialog.
void setWindowFont(QWidget& widget, const Font& font);

// The colours a window's kit-drawn parts take while it is active or inactive (what WM_CTLCOLOR*
// answered): the text of labels, edits and buttons in `text`, the backgrounds of edits, of the window
// and of buttons in `pane`. kNoColor leaves that side as it is; the disabled look is not touched.
void setWindowColors(QWidget& widget, Color text, Color pane);
// A push button's caption colour.
void setButtonTextColor(QWidget& button, Color color);
// BM_SETSTATE: the push button shows pushed in (or out again); nothing for another window.
void setButtonPushed(QWidget& button, bool pushed);


// WM_GETMINMAXINFO's ptMinTrackSize and ptMaxTrackSize: the user sizes the window within them.
void setTrackSizes(QWidget& widget, Size smallest, Size largest);
// The caption and frame of a top-level window go (false) or come back (true); the window is hidden
// until it is shown again, as after SetWindowLong of its style.
void setWindowFramed(QWidget& widget, bool framed);
// WS_TABSTOP: the window takes the keyboard focus by a click and by the Tab key.
void setTakesFocus(QWidget& widget);

// The height a menu bar at the top of the window takes, as the toolkit sizes it; 0 without one.
int menuBarHeight(const QWidget& window);

// GetKeyState(VK_CONTROL): whether Ctrl was held with the input being handled (not whether it is
// held now: see isControlKeyDown).
bool controlKeyState();

// PrintWindow of the client area: the window as it paints, without caption or frame.
Bitmap windowPicture(QWidget& widget);

}  // namespace gui
