// TBitmap: a picture from the program's resource bitmaps or from a file. Every picture a bitmap
// control shows comes from the process-wide cache (bitmap_cache.h): a control holds at most one
// use at a time, released when it loads another picture or ends.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "controls/kit/tcontrol.h"
#include "gui/bitmap.h"

namespace controls {

class TBitmap : public TControl {
 public:
  std::string className() const override { return "TBITMAP"; }

  std::string cResName;
  std::string cBmpFile;
  bool lStretch = false;
  bool lTransparent = false;
  int hBitmap = 0;  // the cache handle of the picture shown, 0 for none

  ~TBitmap() override;

  static std::shared_ptr<TBitmap> New(int nTop, int nLeft, int nWidth, int nHeight, std::string_view cResName,
                                      std::string_view cBmpFile, TWindow& oWnd, bool lStretch = false,
                                      bool lPixels = true);
  // With lTransparent the picture is drawn masked; a dialog background picture (L1 ... L22) also
  // repaints the dialog's background under it first (lFondo).
  static std::shared_ptr<TBitmap> ReDefine(int nId, std::string_view cResName, std::string_view cBmpFile, TWindow& oDlg,
                                           Action bClick = {}, bool lTransparent = false);

  // LoadImage: the resource name when given, else the file when it exists, through the cache; the
  // previous picture's use is released first. False (and the names kept) when neither was used.
  bool LoadImage(std::optional<std::string> cResName = std::nullopt, std::optional<std::string> cBmpFile = std::nullopt);
  // Releases the picture's use of the cache.
  void Destroy();

  // Loads the resource bitmap, else the file; false when neither is there (the picture is cleared).
  bool LoadBitmap(std::string_view cResName, std::string_view cBmpFile = {});
  void SetBmp(const gui::Bitmap& bitmap);
  const gui::Bitmap& bitmap() const;
  void Initiate() override;
  // Paint: a control that shows no picture but names a file tries the file again first, so a
  // picture whose file appears later is shown at the next paint.
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

}  // namespace controls
