// The window chooser of the 2010 look (WNDPHOTO, the favourites bar's "WndPhoto()"): every open
// document window as a picture in a carousel (tcoverflow.h) inside a window titled "Seleccione una
// ventana"; choosing a cover brings that window to the front, Esc goes back to the window that was
// current before.
//
// The chooser never hides a document window or loses one: it only covers them, and however it
// ends (a cover chosen, Esc, the window closed, nothing to choose from) the favourites bar's item
// is enabled again as the open windows allow, the tab strip is shown again, and the window brought
// to the front is one that is still open: the chosen one, else the one current before, else the
// last one opened. A cover whose window closed meanwhile brings forward the one current before.
#pragma once

#include <memory>

namespace controls {
class TMdiFrame;
class TMdiChild;
}  // namespace controls

namespace shell {

class TCoverFlow;

// WNDPHOTO (main window, default the frame GETWNDFRAME answers): opens the chooser; false when
// there is no frame or no document window to choose from (nothing is opened then).
bool WNDPHOTO(controls::TMdiFrame* frame = nullptr);

// The open chooser's window and carousel; nullptr while none is open.
controls::TMdiChild* chooserWindow();
TCoverFlow* chooserCarousel();

// Ends the open chooser bringing the window of cover n forward (0: the window current before).
void closeChooser(int nCover);

// WNDPHOTO and LHAYCOVERFLOW by name.
void registerWindowChooserFunctions();

}  // namespace shell
