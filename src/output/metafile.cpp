// The metafile routines over recorded pages.
#include "output/metafile.h"

#include <QPainter>

#include "frame/msgbox.h"
#include "gui/window.h"
#include "os/error.h"
#include "os/file.h"
#include "os/save_file.h"
#include "output/printer.h"

namespace output {

namespace {
// Windows' number for a handle that is not one.
constexpr int kInvalidHandle = 6;
}  // namespace

// The order of the members matters: recorder_ is declared before dc_, so the device exists when
// the context is made on it and is still there when dc_ is destroyed.
MetaFileDC::MetaFileDC(const PrinterDevice& reference, std::string file, std::string description)
    : recorder_(std::make_unique<PageRecorder>(reference.pixels, reference.dpiX, reference.dpiY, std::move(description))),
      dc_(std::make_unique<gui::DeviceContext>(recorder_->device())),
      file_(std::move(file)) {}

MetaFileDC::~MetaFileDC() = default;

const PageData& MetaFileDC::finish() {
  dc_.reset();  // ends the painter: every call is in the page now
  return recorder_->page();
}

std::unique_ptr<MetaFileDC> CREATEENHMETAFILE(const PrinterDevice& hRefDC, std::string_view cFile,
                                              std::string_view cDescription) {
  // An empty file is enough to try the name. If the recording is never closed, GETENHMETAFILE
  // answers nullptr for that file, because readPageFile refuses one without a header.
  if (!os::writeFileAtomically(cFile, "")) {
    frame::MsgStop("Error (" + std::to_string(os::lastError()) + ") creating enhanced metafile", std::string(cFile));
    return nullptr;
  }
  return std::make_unique<MetaFileDC>(hRefDC, std::string(cFile), std::string(cDescription));
}

MetaFile CLOSEENHMETAFILE(std::unique_ptr<MetaFileDC> hDC) {
  if (!hDC) return nullptr;
  // The page is copied because finish() answers a reference into the context, which is destroyed
  // with hDC; the handle must outlive it.
  auto page = std::make_shared<const PageData>(hDC->finish());
  // A failed write would leave the file that CREATEENHMETAFILE made, so it is erased.
  if (!writePageFile(hDC->file(), *page)) {
    (void)os::eraseFile(hDC->file());
    return nullptr;
  }
  return page;
}

// The caller's own variable is reset, so a second call with it is refused. Other holders of the
// page keep it.
bool DELETEENHMETAFILE(MetaFile& hMeta) {
  if (!hMeta) {
    frame::MsgStop(std::string("Error (") + std::to_string(kInvalidHandle) +
                   ") deleting enhanced metafile\n\nThe handle is invalid.");
    return false;
  }
  hMeta.reset();
  return true;
}

MetaFile GETENHMETAFILE(std::string_view cFile) {
  std::optional<PageData> page = readPageFile(cFile);
  if (!page) return nullptr;
  return std::make_shared<const PageData>(std::move(*page));
}

// With lPrinter the area is the whole device of the painter, in its pixels, and hWnd may be null.
bool PLAYENHMETAFILE(gui::DeviceContext& hDC, const MetaFile& hMeta, const gui::Window* hWnd, bool lPrinter) {
  if (!hMeta) return false;
  QPainter& painter = hDC.painter();
  QRectF area;
  if (lPrinter) {
    const QPaintDevice* device = painter.device();
    if (!device) return false;
    area = QRectF(0, 0, device->width(), device->height());
  } else {
    if (!hWnd) return false;
    area = QRectF(hWnd->rect());
  }
  playPage(painter, *hMeta, area);
  return true;
}

bool PLAYEMF(gui::DeviceContext& hDC, const MetaFile& hMeta) {
  if (!hMeta) return false;
  playPage(hDC.painter(), *hMeta);
  return true;
}

void DELETEEMF(MetaFile& hMeta) { hMeta.reset(); }

}  // namespace output
