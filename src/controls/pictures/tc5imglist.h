// TC5ImgList: a strip of same-sized images in one bitmap, magenta where an image is transparent,
// drawn one cell at a time (masked, or embossed when disabled).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/bitmap.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TC5ImgList {
 public:
  static constexpr gui::Color kTransparent = gui::kMagenta;  // magenta

  struct Entry {
    std::string name;
    int width = 0;
    int height = 0;
  };
  // What Add answers: the image's index (1-based; 0 when it did not load), or, for an image larger
  // than the cell, the image itself, not stored and handed back to the caller.
  struct AddResult {
    int index = 0;
    std::optional<gui::Bitmap> rejected;
  };

  std::vector<Entry> aBmps;
  gui::Bitmap hBmpMem;  // the strip
  int nWSize = 0;       // cell width
  int nHSize = 0;       // cell height

  static TC5ImgList New(int nWidth, int nHeight);

  // An image by name: an icon (32 x 32) or a bitmap, from a file when the name has a ".", else
  // from the resources. An entry of the same name answers its index.
  AddResult Add(std::string_view cName, bool lIcon = false, bool lSizeFromImage = false);
  // Empties the list and adds the one image, the cell taking its size.
  AddResult File(std::string_view cName, bool lIcon = false);
  // Draws entry nIndex (1-based) at (nRow, nCol).
  void Draw(gui::DeviceContext& dc, int nIndex, int nRow, int nCol, bool lDisabled = false) const;
  int GetCount() const { return static_cast<int>(aBmps.size()); }
  int nWidth(int nIndex) const;
  int nHeight(int nIndex) const;
  void End();
};

}  // namespace controls
