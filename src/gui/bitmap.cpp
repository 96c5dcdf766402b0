// Bitmaps over QImage; files through FreeImage, named by Windows paths mapped by os/.
#include "gui/bitmap.h"
#include "gui/image_files.h"

#include <FreeImage.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "base/text.h"
#include "os/path.h"

namespace gui {

Bitmap::Bitmap(int width, int height, Color fill)
    : image_(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied) {
  image_.fill(toQColor(fill));
}

Bitmap::Bitmap(QImage image) : image_(std::move(image)) {}

Bitmap Bitmap::transparent(int width, int height) {
  QImage image(std::max(0, width), std::max(0, height), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return Bitmap(std::move(image));
}

Bitmap Bitmap::opaque(int width, int height, Color fill) {
  QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  image.fill(toQColor(fill).rgb());
  return Bitmap(std::move(image));
}

void Bitmap::changePixels(const std::function<Color(int x, int y, Color pixel)>& change) {
  if (image_.isNull()) return;
  if (image_.format() != QImage::Format_RGB32 && image_.format() != QImage::Format_ARGB32)
    image_ = image_.convertToFormat(image_.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < image_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int x = 0; x < image_.width(); ++x) {
      const Color now = change(x, y, rgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
      line[x] = qRgba(redOf(now), greenOf(now), blueOf(now), qAlpha(line[x]));
    }
  }
}

Bitmap Bitmap::opaqueCopy() const {
  if (image_.isNull()) return opaque(1, 1, 0);
  return Bitmap(image_.convertToFormat(QImage::Format_RGB32));
}

Bitmap Bitmap::resized(int width, int height) const {
  return Bitmap(opaqueCopy().image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

Bitmap Bitmap::flippedVertically() const { return Bitmap(image_.mirrored(false, true)); }

Bitmap Bitmap::withConstantAlpha(int alpha) const {
  QImage image = image_.convertToFormat(QImage::Format_ARGB32);
  const int constant = std::clamp(alpha, 0, 255);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * constant / 255);
  }
  return Bitmap(std::move(image));
}

Color Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  return fromQColor(image_.pixelColor(x, y));
}

int Bitmap::alpha(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  return image_.pixelColor(x, y).alpha();
}

Bitmap Bitmap::withColorKey(Color key) const {
  QImage copy = image_.convertToFormat(QImage::Format_ARGB32);
  const QRgb keyRgb = qRgb(redOf(key), greenOf(key), blueOf(key));
  for (int y = 0; y < copy.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < copy.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == (keyRgb & 0x00FFFFFF)) line[x] = 0;
  }
  return Bitmap(std::move(copy));
}

std::optional<Bitmap> loadBitmapFile(std::string_view winPath) {
  std::string host = os::hostPath(winPath);
  if (host.empty()) return std::nullopt;
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(host.c_str(), 0);
  if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(host.c_str());
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return std::nullopt;
  FIBITMAP* dib = FreeImage_Load(format, host.c_str(), 0);
  if (!dib) return std::nullopt;
  FIBITMAP* dib32 = FreeImage_ConvertTo32Bits(dib);
  FreeImage_Unload(dib);
  if (!dib32) return std::nullopt;
  const int w = static_cast<int>(FreeImage_GetWidth(dib32));
  const int h = static_cast<int>(FreeImage_GetHeight(dib32));
  QImage image(w, h, QImage::Format_ARGB32);
  // FreeImage keeps rows bottom-up, pixels as B, G, R, A bytes: QImage's ARGB32 on a little-endian host.
  for (int y = 0; y < h; ++y) {
    const BYTE* src = FreeImage_GetScanLine(dib32, h - 1 - y);
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const BYTE* px = src + 4 * x;
      dst[x] = qRgba(px[FI_RGBA_RED], px[FI_RGBA_GREEN], px[FI_RGBA_BLUE], px[FI_RGBA_ALPHA]);
    }
  }
  FreeImage_Unload(dib32);
  return Bitmap(std::move(image));
}

namespace {

// The bitmap as FreeImage's 24-bit colour, and the format its extension names; nullptr when the
// library cannot make it.
FIBITMAP* freeImageOf(const Bitmap& bitmap, std::string_view extension, FREE_IMAGE_FORMAT& format) {
  const std::string ext = base::lower(extension);
  format = ext == "jpg" ? FIF_JPEG : ext == "png" ? FIF_PNG : ext == "tif" ? FIF_TIFF : FIF_BMP;
  const QImage image = bitmap.image().convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  FIBITMAP* dib = FreeImage_Allocate(w, h, 24, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
  if (!dib) return nullptr;
  // FreeImage keeps rows bottom-up, pixels as B, G, R bytes on a little-endian host.
  for (int y = 0; y < h; ++y) {
    BYTE* dst = FreeImage_GetScanLine(dib, h - 1 - y);
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      dst[3 * x + FI_RGBA_RED] = static_cast<BYTE>(qRed(src[x]));
      dst[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(qGreen(src[x]));
      dst[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(qBlue(src[x]));
    }
  }
  return dib;
}

int saveFlags(FREE_IMAGE_FORMAT format) { return format == FIF_JPEG ? JPEG_QUALITYGOOD : 0; }

}  // namespace

std::optional<std::string> encodeImageFile(const Bitmap& bitmap, std::string_view extension) {
  if (bitmap.isNull()) return std::nullopt;
  FREE_IMAGE_FORMAT format = FIF_BMP;
  FIBITMAP* dib = freeImageOf(bitmap, extension, format);
  if (!dib) return std::nullopt;
  std::optional<std::string> bytes;
  if (FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0)) {
    BYTE* data = nullptr;
    DWORD size = 0;
    if (FreeImage_SaveToMemory(format, dib, memory, saveFlags(format)) && FreeImage_AcquireMemory(memory, &data, &size))
      bytes = std::string(reinterpret_cast<const char*>(data), size);
    FreeImage_CloseMemory(memory);
  }
  FreeImage_Unload(dib);
  return bytes;
}

bool saveBitmapFile(const Bitmap& bitmap, std::string_view winPath) {
  if (bitmap.isNull()) return false;
  std::string host = os::hostPath(winPath);
  if (host.empty()) return false;
  std::string lowerName = base::lower(host);
  const char* format = lowerName.ends_with(".bmp") ? "BMP" : "PNG";
  return bitmap.image().save(QString::fromUtf8(host.c_str()), format);
}

std::optional<std::string> encodeBitmap(const Bitmap& bitmap, std::string_view format) {
  if (bitmap.isNull()) return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  const std::string kind(format);
  if (!buffer.open(QIODevice::WriteOnly) || !bitmap.image().save(&buffer, kind.c_str())) return std::nullopt;
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {
std::map<std::string, Bitmap>& resourceBitmaps() {
  static std::map<std::string, Bitmap> table;
  return table;
}
}  // namespace

void registerResourceBitmap(std::string_view name, Bitmap bitmap) {
  resourceBitmaps()[base::upper(name)] = std::move(bitmap);
}

std::optional<Bitmap> findResourceBitmap(std::string_view name) {
  auto it = resourceBitmaps().find(base::upper(name));
  if (it == resourceBitmaps().end()) return std::nullopt;
  return it->second;
}

void clearResourceBitmaps() { resourceBitmaps().clear(); }

std::optional<std::string> encodeImage(const RawImage& raw, std::string_view format) {
  const int channels = raw.colour ? 3 : 1;
  const std::size_t lineBytes = static_cast<std::size_t>(std::max(0, raw.width)) * static_cast<std::size_t>(channels);
  if (raw.width <= 0 || raw.height <= 0 || raw.pixels.size() < lineBytes * static_cast<std::size_t>(raw.height))
    return std::nullopt;
  QImage image(raw.width, raw.height, raw.colour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
  for (int y = 0; y < raw.height; ++y)
    std::memcpy(image.scanLine(y), raw.pixels.data() + static_cast<std::size_t>(y) * lineBytes, lineBytes);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, std::string(format).c_str())) return std::nullopt;
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace gui
