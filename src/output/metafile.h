// The page files of the printer object seen as the system's metafile routines: a page is recorded on
// a metafile context made for a file, closed into a page handle, read back from its file and played
// on any device context.
//
// A metafile context records against a reference printer (its page size and resolution); closing it
// writes the page file (page_file.h) and answers the handle of the recorded page. A handle is shared
// by whoever holds it and freed with the last holder: deleting it never erases the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gui/device_context.h"
#include "output/page_file.h"

namespace gui {
class Window;
}

namespace output {

struct PrinterDevice;

// A recorded page in memory (the metafile handle, hMeta).
using MetaFile = std::shared_ptr<const PageData>;

// The context of a page being recorded into its file (the metafile context).
class MetaFileDC {
 public:
  MetaFileDC(const PrinterDevice& reference, std::string file, std::string description);
  ~MetaFileDC();
  MetaFileDC(const MetaFileDC&) = delete;
  MetaFileDC& operator=(const MetaFileDC&) = delete;

  gui::DeviceContext& dc() { return *dc_; }
  const std::string& file() const { return file_; }
  // The page drawn so far (ends nothing).
  const PageData& page() const { return recorder_->page(); }
  // Ends the drawing and answers the whole page; the context is not usable afterwards.
  const PageData& finish();

 private:
  std::unique_ptr<PageRecorder> recorder_;
  std::unique_ptr<gui::DeviceContext> dc_;
  std::string file_;
};

// CREATEENHMETAFILE(hRefDC, cFile, cDescription): a context recording a page of the reference
// printer's size into cFile. The file is made at once, so that a name that cannot be written is known
// before anything is drawn: then a message "Error (n) creating enhanced metafile" with the system's
// error number, titled with the file name, and nullptr.
std::unique_ptr<MetaFileDC> CREATEENHMETAFILE(const PrinterDevice& hRefDC, std::string_view cFile,
                                              std::string_view cDescription);
// CLOSEENHMETAFILE(hDC): ends the recording, writes the page file and answers the page's handle;
// nullptr when there is no context or the file could not be written (the file is then not there).
MetaFile CLOSEENHMETAFILE(std::unique_ptr<MetaFileDC> hDC);
// DELETEENHMETAFILE(hMeta): frees the handle (the file stays). A null handle is refused with the
// message "Error (6) deleting enhanced metafile" and the system's description, and false.
bool DELETEENHMETAFILE(MetaFile& hMeta);
// GETENHMETAFILE(cFile): the handle of a page file; nullptr when it is missing or not a page file.
MetaFile GETENHMETAFILE(std::string_view cFile);
// PLAYENHMETAFILE(hDC, hMeta, hWnd, lPrinter): plays the page stretched over the whole device of hDC
// (a printer's printable area) when lPrinter, else over the client area of hWnd. False without a
// page, or without a window when one is needed.
bool PLAYENHMETAFILE(gui::DeviceContext& hDC, const MetaFile& hMeta, const gui::Window* hWnd, bool lPrinter);
// PLAYEMF(hDC, hMeta): plays the page at its own size from the context's origin.
bool PLAYEMF(gui::DeviceContext& hDC, const MetaFile& hMeta);
// DELETEEMF(hMeta): frees the handle.
void DELETEEMF(MetaFile& hMeta);

}  // namespace output
