// The pictures of the listing windows that the program's resources do not hold, drawn once and
// registered as resource bitmaps under the names the windows ask for: the viewer's bar in the 2010
// look (16 x 16 on a magenta key, the top-left pixel, which the bar leaves out; the second picture of
// a button is its pressed form, one pixel lower and to the right) and the font marks of the printer
// and font pages (TrueType, a printer's own font; on a clear ground).
#pragma once

#include <string_view>
#include <vector>

namespace listings {

inline constexpr const char* kTrueTypePicture = "BMP_TRUETYPE";
inline constexpr const char* kDeviceFontPicture = "BMP_PASOFIJO";

// The names the viewer's bar uses.
const std::vector<std::string_view>& viewerBarPictureNames();

// Registers each picture the resources do not already hold (a picture already there is kept).
void registerListingPictures();

}  // namespace listings
