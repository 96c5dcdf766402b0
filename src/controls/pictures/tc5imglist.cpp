// The image strip.
#include "controls/pictures/tc5imglist.h"

#include <cstdlib>

#include "base/text.h"
#include "controls/drawing/draw_helpers.h"
#include "gui/brush.h"
#include "gui/device_context.h"

namespace controls {

namespace {

// The name alone picks the source: "logo.bmp" is read as a file because of its ".", "LOGO" is
// looked up in the resources. An image that is missing or null gives nullopt, so callers test only
// for that.
std::optional<gui::Bitmap> loadImage(std::string_view name, bool icon) {
  std::optional<gui::Bitmap> image;
  const bool isFile = name.find('.') != std::string_view::npos;
  if (isFile) image = gui::loadBitmapFile(name);
  else image = gui::findResourceBitmap(name);
  if (!image || image->isNull()) return std::nullopt;
  if (icon && (image->width() != 32 || image->height() != 32)) {
    // The canvas starts out magenta, the colour that Add keys on for icons, and the image is
    // stretched over the whole of it.
    gui::Bitmap sized(32, 32, TC5ImgList::kTransparent);
    gui::DeviceContext dc(sized);
    dc.stretchBitmap(*image, gui::Rect{0, 0, 32, 32});
    return sized;
  }
  return image;
}

}  // namespace

TC5ImgList TC5ImgList::New(int nWidth, int nHeight) {
  TC5ImgList list;
  list.nWSize = nWidth;
  list.nHSize = nHeight;
  return list;
}

TC5ImgList::AddResult TC5ImgList::Add(std::string_view cName, bool lIcon, bool lSizeFromImage) {
  const std::string key = base::upper(cName);
  // The search ignores case and comes before any loading, so a repeated name costs no second cell
  // and leaves the cell size alone.
  for (std::size_t i = 0; i < aBmps.size(); ++i)
    if (base::upper(aBmps[i].name) == key) return {static_cast<int>(i) + 1, std::nullopt};
  std::optional<gui::Bitmap> image = loadImage(cName, lIcon);
  if (!image) return {};
  if (lSizeFromImage) {
    // This changes the cell size for the whole strip, while Draw finds each cell by nWSize; it
    // therefore belongs with an empty list, as File arranges.
    nWSize = image->width();
    nHSize = image->height();
  } else if (image->width() > nWSize || image->height() > nHSize) {
    return {0, std::move(image)};
  }
  // The entry goes in before the strip is measured, so cells counts the new image. With 16-pixel
  // cells a third image makes a strip 48 wide and lands at x = 32.
  aBmps.push_back({std::string(cName), image->width(), image->height()});
  // The strip grows by one cell: the old cells copied to its left, the new image in the last one.
  const int cells = static_cast<int>(aBmps.size());
  gui::Bitmap strip(nWSize * cells, nHSize, kTransparent);
  {
    gui::DeviceContext dc(strip);
    if (!hBmpMem.isNull()) dc.drawBitmap(hBmpMem, 0, 0);
    // A bitmap's top left pixel names its transparent colour; the pixels left out show the strip's
    // magenta.
    const gui::Color key = image->pixel(0, 0);
    dc.drawTransparentBitmap(*image, nWSize * (cells - 1), 0, lIcon ? kTransparent : key);
  }
  hBmpMem = std::move(strip);
  return {cells, std::nullopt};
}

TC5ImgList::AddResult TC5ImgList::File(std::string_view cName, bool lIcon) {
  // End drops the strip only. The entries must go too, or Add would find an old one of the same
  // name and load nothing.
  End();
  aBmps.clear();
  return Add(cName, lIcon, true);
}

void TC5ImgList::Draw(gui::DeviceContext& dc, int nIndex, int nRow, int nCol, bool lDisabled) const {
  if (nIndex < 1 || nIndex > GetCount() || hBmpMem.isNull()) return;
  const Entry& e = aBmps[static_cast<std::size_t>(nIndex - 1)];
  gui::Bitmap cell(e.width, e.height, kTransparent);
  {
    gui::DeviceContext cellDc(cell);
    // The strip is shifted left so that the wanted cell falls at 0: for index 3 and 16-pixel cells
    // it is drawn at x = -32. The cell bitmap, of the image's own size, cuts off the rest.
    cellDc.drawBitmap(hBmpMem, -nWSize * (nIndex - 1), 0);
  }
  if (lDisabled) {
    (void)DRAWSTATE(dc, gui::Brush(), cell.withColorKey(kTransparent), nCol, nRow, 0, 0, DST_BITMAP | DSS_DISABLED);
  } else {
    dc.drawTransparentBitmap(cell, nCol, nRow, kTransparent);
  }
}

int TC5ImgList::nWidth(int nIndex) const {
  return nIndex >= 1 && nIndex <= GetCount() ? aBmps[static_cast<std::size_t>(nIndex - 1)].width : 0;
}

int TC5ImgList::nHeight(int nIndex) const {
  return nIndex >= 1 && nIndex <= GetCount() ? aBmps[static_cast<std::size_t>(nIndex - 1)].height : 0;
}

void TC5ImgList::End() { hBmpMem = gui::Bitmap(); }

}  // namespace controls
