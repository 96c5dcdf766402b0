// Recorded pages: the drawing calls of one printed page kept in order in a page file of ours, so that a
// page drawn once can be shown on the screen, printed, written to a PDF or rendered to an image later.
//
// A page is drawn through an ordinary QPainter (and so through gui::DeviceContext) on the paint device
// of a PageRecorder, which has the printer's page size and resolution. The recorder keeps each state
// change (pen, brush, font, transform, clip, background, hints) and each drawing call (rectangles,
// lines, ellipses, paths, polygons, points, images, text) as it arrives. Nothing is rasterised: replaying
// the page on a device of another resolution draws the same shapes and the same text at that
// resolution.
//
// Page file: "ZSPAGE" + a version byte, then a QDataStream (Qt 6.0 format, big-endian) holding the page
// size in pixels, the resolution in dots per inch, the description (the document name) and the calls.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/geometry.h"

class QPaintDevice;
class QPainter;
class QRectF;

namespace output {

// The recorded content of one page.
struct PageData {
  gui::Size pixels;        // page size in device pixels
  int dpiX = 600, dpiY = 600;
  std::string description; // the document name (Windows-1252)
  std::string calls;       // the recorded calls, bytes (the format is private to page_file.cpp)
};

// Records what is painted on its paint device. Paint once (one QPainter from begin to end).
class PageRecorder {
 public:
  PageRecorder(gui::Size pixels, int dpiX, int dpiY, std::string description);
  ~PageRecorder();
  PageRecorder(const PageRecorder&) = delete;
  PageRecorder& operator=(const PageRecorder&) = delete;

  // The device a painter draws the page on.
  QPaintDevice* device();
  // The page drawn so far.
  const PageData& page() const;

 private:
  class Device;
  std::unique_ptr<Device> device_;
};

// Writes a page file (to a temporary beside it, renamed over it when complete). False (os error left)
// on failure.
[[nodiscard]] bool writePageFile(std::string_view winPath, const PageData& page);
// Reads a page file; nullopt when missing, not a page file, or damaged.
[[nodiscard]] std::optional<PageData> readPageFile(std::string_view winPath);

// Plays a page on a painter at its own size: one page pixel is one unit of the painter's current
// coordinates. The painter's state is saved and restored around the replay.
void playPage(QPainter& painter, const PageData& page);
// Plays a page stretched over a rectangle of the painter's coordinates.
void playPage(QPainter& painter, const PageData& page, const QRectF& target);

// The calls of a page as text, one line per call, with coordinates in page pixels and texts in
// double quotes (UTF-8): what the page dump tool prints and what tests compare.
std::string dumpPage(const PageData& page);

}  // namespace output
