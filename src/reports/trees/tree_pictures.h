// The pictures of the report, listings and charts trees: a closed folder, an open folder and a
// report sheet, 16 by 13 on white (the trees take white as transparent). The products carried them
// as bitmaps; these are of this project's own drawing, so no node is without its picture.
#pragma once

#include <span>
#include <string_view>

#include "gui/bitmap.h"

namespace reports {

inline constexpr const char* kTreeClosedPicture = "TRI_CERRADO";
inline constexpr const char* kTreeOpenPicture = "TRI_ABIERTO";
inline constexpr const char* kTreeReportPicture = "TRI_INFORME";

// The picture of one of those names (a null bitmap for another).
gui::Bitmap reportTreePicture(std::string_view name);
// Registers each of them that is not registered yet.
void registerReportTreePictures();

}  // namespace reports
