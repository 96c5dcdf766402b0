// The X protocol connection that Qt's X11 platform runs on.
#pragma once

struct xcb_connection_t;

namespace gui {

// The application's connection to the X server; nullptr off X11 (offscreen, Wayland) or before the
// application exists.
xcb_connection_t* x11Connection();

}  // namespace gui
