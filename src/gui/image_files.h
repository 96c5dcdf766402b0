// Image files written through the image library (FreeImage), in the formats the system offers.
#pragma once

#include <string>
#include <string_view>

namespace gui {

class Bitmap;

// Writes a bitmap as 24-bit colour in the format its extension names (compared in any case): "bmp"
// BMP, "jpg" JPEG, "png" PNG, "tif" TIFF, any other BMP. `hostFile` is a host path (the caller writes
// a temporary and renames it into place). False when the library fails.
[[nodiscard]] bool writeImageFile(const Bitmap& bitmap, const std::string& hostFile, std::string_view extension);

}  // namespace gui
