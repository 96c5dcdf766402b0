// TBitmap: a picture from the program's resource bitmaps or from a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/tcontrol.h"
#include "gui/bitmap.h"

namespace controls {

class TBitmap : public TControl {
 public:
  std::string className() const override { return "TBITMAP"; }

  std::string cResName;
  std::string cBmpFile;
  bool lStretch = false;
  bool lTransparent = false;

  static std::shared_ptr<TBitmap> New(int nTop, int nLeft, int nWidth, int nHeight, std::string_view cResName,
                                      std::string_view cBmpFile, TWindow& oWnd, bool lStretch = false,
                                      bool lPixels = true);
  static std::shared_ptr<TBitmap> ReDefine(int nId, std::string_view cResName, std::string_view cBmpFile, TWindow& oDlg,
                                           Action bClick = {});

  // Loads the resource bitmap, else the file; false when neither is there (the picture is cleared).
  bool LoadBitmap(std::string_view cResName, std::string_view cBmpFile = {});
  void SetBmp(const gui::Bitmap& bitmap);
  const gui::Bitmap& bitmap() const;
  void Initiate() override;
};

}  // namespace controls
