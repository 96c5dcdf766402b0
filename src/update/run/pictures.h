// The pictures of the update's progress dialog, drawn by the program itself: the full-size
// background picture of DLGINS (bitmap 19996), the window icon "UPGRADE2011" and the marks of the
// companies converted and pending. Both are of this
// project's own making, in the product's green (RGB 0, 132, 105) on white.
#pragma once

#include "gui/bitmap.h"

namespace update {

inline constexpr const char* kBackgroundPicture = "19996";
inline constexpr const char* kWindowIcon = "UPGRADE2011";
inline constexpr int kBackgroundPictureId = 300;  // the picture's control in DLGINS

// The background at width x height pixels: white, a band over the top sixth fading from a tint of the
// product's green to white with a round up-arrow at its right end, a green rule under the band and
// a faint tint along the foot.
gui::Bitmap backgroundPicture(int width, int height);
// The window icon, 32 x 32: a green rounded square holding a white round up-arrow.
gui::Bitmap windowIcon();
// The background at DLGINS's size (480 x 300 dialog units of 8-point "MS Shell Dlg").
gui::Bitmap dialogBackgroundPicture();

// The marks of the first column of the companies' browse, 14 x 14 on the mask colour (magenta: the
// browse draws a cell's picture transparent in the colour of its top left pixel): a green disc with a
// white tick for a company converted, a grey ring on a pale fill for one still to convert.
inline constexpr const char* kConvertedMark = "BMPSIACT";
inline constexpr const char* kPendingMark = "BMPNOACT";
gui::Bitmap convertedMark();
gui::Bitmap pendingMark();

// Registers the background and the icon under their resource names (once).
void registerPictures();

}  // namespace update
