// Bitmaps: pixel images in memory, read from files through FreeImage.
#pragma once

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/color.h"

namespace gui {

class Bitmap {
 public:
  Bitmap() = default;
  // A new bitmap of w x h pixels filled with one colour (CreateCompatibleBitmap gives black).
  Bitmap(int width, int height, Color fill = 0);
  explicit Bitmap(QImage image);
  // A new bitmap with its own alpha channel, every pixel fully transparent (a 32-bit DIB section of
  // zeros): a picture drawn on it keeps the ground it is later drawn on wherever it paints nothing.
  static Bitmap transparent(int width, int height);
  // A new bitmap without alpha, every pixel of one colour (a 24-bit DIB section, as the pictures of
  // the carousel are).
  static Bitmap opaque(int width, int height, Color fill);

  bool isNull() const { return image_.isNull(); }
  int width() const { return image_.width(); }
  int height() const { return image_.height(); }
  Color pixel(int x, int y) const;  // 0 outside the bitmap
  int alpha(int x, int y) const;    // 0 (transparent) to 255 (opaque); 0 outside the bitmap
  // Every pixel becomes what `change` makes of it (its alpha kept), row by row: for pictures
  // computed pixel by pixel, at the speed of the pixels in memory.
  void changePixels(const std::function<Color(int x, int y, Color pixel)>& change);
  bool hasAlpha() const { return image_.hasAlphaChannel(); }

  QImage& image() { return image_; }
  const QImage& image() const { return image_; }

  // A copy in which every pixel of the colour key is transparent (the 3-D transparent bitmaps of
  // the kit take the colour of their top-left pixel as the key).
  Bitmap withColorKey(Color key) const;
  // A copy with straight alpha in which every pixel's alpha is scaled by alpha / 255 (0..255, clamped):
  // what the constant alpha of AlphaBlend makes of the picture.
  Bitmap withConstantAlpha(int alpha) const;
  // A copy without alpha (a null bitmap gives one black pixel).
  Bitmap opaqueCopy() const;
  // The opaque copy stretched to width x height with smoothing (StretchBlt in HALFTONE mode).
  Bitmap resized(int width, int height) const;
  // A copy mirrored top to bottom.
  Bitmap flippedVertically() const;

 private:
  QImage image_;
};

// Reads an image file named by a Windows path (os/ maps it) through FreeImage: BMP, PNG, JPEG, GIF,
// ICO, TIFF ... whatever FreeImage recognises by content or, failing that, by extension. nullopt when
// the file is missing or unreadable.
[[nodiscard]] std::optional<Bitmap> loadBitmapFile(std::string_view winPath);

// Writes a bitmap as PNG (or BMP when the name ends in ".bmp") to a Windows path. False on failure.
[[nodiscard]] bool saveBitmapFile(const Bitmap& bitmap, std::string_view winPath);

// The bitmap encoded as a file of that kind in memory ("BMP", "PNG"); nullopt for a null bitmap or
// when the encoder fails.
[[nodiscard]] std::optional<std::string> encodeBitmap(const Bitmap& bitmap, std::string_view format);

// Bitmaps that programs name as resources ("BMPNOACT"): registered once by name, found in any case.
void registerResourceBitmap(std::string_view name, Bitmap bitmap);
std::optional<Bitmap> findResourceBitmap(std::string_view name);
void clearResourceBitmaps();

}  // namespace gui
