// Image files written through the image library (FreeImage), in the formats the system offers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

class Bitmap;

// A bitmap as the bytes of an image file of 24-bit colour in the format its extension names (compared
// in any case): "bmp" BMP, "jpg" JPEG, "png" PNG, "tif" TIFF, any other BMP. The caller writes them
// through os/, which maps the name and replaces a file whole. nullopt when the library fails.
[[nodiscard]] std::optional<std::string> encodeImageFile(const Bitmap& bitmap, std::string_view extension);

// Eight-bit pixels as a scanner hands a page over: rows top-down without padding, each `width`
// samples of one byte (grey) or of three (red, green, blue).
struct RawImage {
  int width = 0;
  int height = 0;
  bool colour = false;
  std::vector<unsigned char> pixels;  // width x height x (colour ? 3 : 1) bytes
};

// The image encoded as a file of that kind ("BMP", "JPG", "PNG"; grey stays grey where the format
// keeps it) by the window kit's own encoders; nullopt when they fail.
[[nodiscard]] std::optional<std::string> encodeImage(const RawImage& image, std::string_view format);

}  // namespace gui
