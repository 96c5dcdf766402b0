// TBrush over gui::Brush.
#include "controls/kit/tbrush.h"

#include "base/text.h"

namespace controls {

// A bitmap pattern wins over the style, and a name that matches no style, the empty default
// included, ends as a solid brush in nRGBColor.
std::shared_ptr<TBrush> TBrush::New(std::string_view cStyle, gui::Color nRGBColor, std::string_view cBmpFile,
                                    std::string_view cBmpRes) {
  auto b = std::make_shared<TBrush>();
  b->cStyle = std::string(cStyle);
  b->nRGBColor = nRGBColor;
  b->cBmpFile = std::string(cBmpFile);
  b->cBmpRes = std::string(cBmpRes);
  // The comparison ignores case and outer blanks, so " null " still gives the hollow brush, while
  // the cStyle field keeps the text as passed.
  std::string style = base::upper(base::allTrim(cStyle));
  std::optional<gui::Bitmap> pattern;
  if (!cBmpFile.empty()) pattern = gui::loadBitmapFile(cBmpFile);
  // The resource is only a second choice, tried when no file was named or the file did not load.
  if (!pattern && !cBmpRes.empty()) pattern = gui::findResourceBitmap(cBmpRes);
  // With neither picture loaded the style decides, so a bad bitmap name falls back to a plain,
  // hatched or hollow brush.
  if (pattern) b->brush_ = gui::Brush::pattern(*pattern);
  else if (style == "NULL" || style == "HOLLOW") b->brush_ = gui::Brush::hollow();
  else if (style == "HORIZONTAL") b->brush_ = gui::Brush::hatched(gui::HatchKind::Horizontal, nRGBColor);
  else if (style == "VERTICAL") b->brush_ = gui::Brush::hatched(gui::HatchKind::Vertical, nRGBColor);
  else if (style == "FDIAGONAL") b->brush_ = gui::Brush::hatched(gui::HatchKind::ForwardDiagonal, nRGBColor);
  else if (style == "BDIAGONAL") b->brush_ = gui::Brush::hatched(gui::HatchKind::BackwardDiagonal, nRGBColor);
  else if (style == "CROSS") b->brush_ = gui::Brush::hatched(gui::HatchKind::Cross, nRGBColor);
  else if (style == "DIAGCROSS") b->brush_ = gui::Brush::hatched(gui::HatchKind::DiagonalCross, nRGBColor);
  else b->brush_ = gui::Brush::solid(nRGBColor);
  return b;
}

}  // namespace controls
