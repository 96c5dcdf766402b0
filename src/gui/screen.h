// The screen the windows are shown on: its size answers SM_CXSCREEN and SM_CYSCREEN, places
// windows without owner and chooses between the small-screen and wide-screen layouts.
//
// It is the platform's primary screen, read when asked, so a change of resolution while running is
// followed. A size can be set in its place (for layouts drawn for a given screen); followers are told
// of every change, real or set.
#pragma once

#include <functional>

#include "gui/geometry.h"

class QObject;

namespace gui {

// The screen's area in pixels (top, left, bottom, right). 1024 x 768 at 0, 0 while there is no
// screen (no application yet).
Rect screenRect();
// The screen's area less the desktop's own bars (task bar, panels).
Rect screenWorkArea();
// The number of screens of the desktop (at least 1).
int screenCount();

// A size in place of the real screen's (width, height); 0, 0 gives the real screen back. Followers
// are told when the answer changes.
void setScreenSize(int width, int height);

// `changed` runs after every change of the screen's size or of the primary screen, as long as
// `context` lives.
void followScreen(QObject* context, std::function<void()> changed);

}  // namespace gui
