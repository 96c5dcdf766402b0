// Scanning one page through SANE, the scanner access of the desktop: TTwain keeps the session, the
// chosen source and the owner window, and acquires a page into a BMP, JPEG or PNG file.
//
// A session is sane_init .. sane_exit; the source is a SANE device name. With one device it is taken
// as the user's choice; with several the user picks one in dialog SCANSOURCE (combo box 101, buttons 1
// and 2). The page is read whole, then written to its file atomically through os/.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace controls {
class TWindow;
}

namespace services {

// The file formats of an acquisition.
enum class ScanFormat { Bmp = 0, Jpeg = 1, Png = 2 };

class TTwain : public base::Object {
 public:
  std::string className() const override { return "TTWAIN"; }

  bool pTwain = false;                 // a session of the scanning library is open
  bool lSelSource = false;             // a source was chosen
  controls::TWindow* m_hWnd = nullptr; // the owner window of the dialogs
  std::string cSource;                 // the chosen device's name

  // New(): opens a session for the owner window.
  static std::shared_ptr<TTwain> New(controls::TWindow* oWnd = nullptr);
  ~TTwain() override;
  // Lets the user choose the scanner; a second call first ends the session and opens a new one.
  bool SelectSrc();
  void Release();
  // Scans one page of the chosen source into cFile; false (no file written) on any failure.
  bool Acquire(std::string_view cFile, int nFormat);
  bool AcquireBMP(std::string_view cFile) { return Acquire(cFile, static_cast<int>(ScanFormat::Bmp)); }
  bool AcquireJPG(std::string_view cFile) { return Acquire(cFile, static_cast<int>(ScanFormat::Jpeg)); }
  bool AcquirePNG(std::string_view cFile) { return Acquire(cFile, static_cast<int>(ScanFormat::Png)); }

  // The devices the session sees.
  std::vector<std::string> devices() const;
};

}  // namespace services
