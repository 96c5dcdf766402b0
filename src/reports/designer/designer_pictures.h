// The pictures of the column designer's "I." column and of the header models' "A." column: a column
// or an item that prints ("Activo") and one that does not ("NoActivo"), 16 by 16 on white (the
// browse takes the corner colour as transparent).
// The products carried them as bitmaps; these are of this project's own drawing, so no row shows
// a clipped name instead of its picture.
#pragma once

#include <string_view>

#include "gui/bitmap.h"

namespace reports {

inline constexpr const char* kColumnPrintedPicture = "Activo";
inline constexpr const char* kColumnNotPrintedPicture = "NoActivo";

// The picture of one of those names (a null bitmap for another).
gui::Bitmap columnPrintPicture(std::string_view name);
// Registers each of them that is not registered yet.
void registerColumnPrintPictures();

}  // namespace reports
