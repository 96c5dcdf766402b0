// The favourites bar on the main frame of the 2010 look: made (hidden) when the frame gets its
// button bar, with its two fixed items: the window chooser "Carrusel pantallas" (WndPhoto()) and the
// group "Favoritos Zarn QZ" that mirrors the frame's bar buttons. The window chooser's item is
// enabled exactly while no chooser is open and more than one document window is.
#pragma once

#include <memory>

namespace controls {
class TMdiFrame;
class TWindow;
}  // namespace controls

namespace shell {

class TRbFav;

// CREAFAVORBAR: the frame's favourites bar with its fixed items, hooked to the frame's window
// chooser; nullptr when the window is not a main frame.
std::shared_ptr<TRbFav> CREAFAVORBAR(controls::TWindow& oFrame);

// Makes every main frame's button bar create the favourites bar and mirror its buttons into the
// group (and uninstall with false, for tests).
void installFavouritesBar(bool lOn = true);

}  // namespace shell
