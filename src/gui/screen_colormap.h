// Top-level windows on an X display take the screen's default colormap.
//
// Qt's X11 platform creates a colormap of its own for the windows it makes, even when they use the
// screen's default visual. The server shows such windows correctly, but the X screen dump (xwd)
// reads windows of a colormap other than the screen's default apart from the rest and leaves a
// window that lies wholly inside another of ours black: a message box opened during a run, centred
// on the progress dialog, came out as a black rectangle under its title bar in every screen picture.
// With the screen's default colormap (same visual, so the screen itself does not change) the dump
// shows what the screen shows.
#pragma once

class QWidget;

namespace gui {

// Watches the application for new native top-level windows and gives each one that uses the
// screen's default visual the screen's default colormap. Installed once by ensureApplication; does
// nothing on platforms other than X11 (offscreen, Wayland).
void installScreenColormapWatch();

// For one native top-level window on X11: gives it the screen's default colormap when its visual is
// the screen's default one. True when the window uses the default colormap afterwards; false off X11,
// for windows of another visual (a translucent window) and when the server cannot be asked.
bool useScreenColormap(QWidget& window);

}  // namespace gui
