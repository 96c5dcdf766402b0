// The buttons' small drawing helpers (contract in button_drawing.h).
#include "controls/drawing/button_drawing.h"

#include <algorithm>

#include "controls/kit/tfont.h"
#include "gui/device_context.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"

namespace controls {

// Draws the text in one pass, or in two when disabled, between a save and a restore of the
// context. An empty text returns before anything is touched.
bool DRAWSTATESTRING(gui::DeviceContext& dc, const gui::Brush&, std::string_view text, int x, int y, int width,
                     int height, unsigned flags) {
  if (text.empty()) return false;
  const unsigned format = gui::DT_SINGLELINE | gui::DT_LEFT | gui::DT_TOP | ((flags & DST_PREFIXTEXT) ? 0u : gui::DT_NOPREFIX);
  // Each missing dimension is measured on its own, so a caller can fix the width and leave the
  // height to the font.
  if (width <= 0 || height <= 0) {
    const gui::Size extent = dc.textExtent(text);
    if (width <= 0) width = extent.width;
    if (height <= 0) height = extent.height;
  }
  dc.save();
  // The clip is one pixel larger each way to leave room for the highlight copy, which is drawn one
  // pixel down and right.
  dc.intersectClipRect({y, x, y + height + 1, x + width + 1});
  dc.setBkMode(gui::BkMode::Transparent);
  auto drawAt = [&](int dx, gui::Color colour) {
    dc.setTextColor(colour);
    gui::Rect r{y + dx, x + dx, y + dx + height, x + dx + width};
    (void)dc.drawText(text, r, format);
  };
  if (flags & DSS_DISABLED_TEXT) {
    // The highlight goes first so that the shadow copy covers it where they overlap.
    drawAt(1, gui::getSysColor(gui::COLOR_BTNHIGHLIGHT));
    drawAt(0, gui::getSysColor(gui::COLOR_BTNSHADOW));
  } else {
    drawAt(0, dc.textColor());
  }
  dc.restore();
  return true;
}

void WINDOWBOXIN(gui::DeviceContext& dc, const gui::Rect& r) {
  const gui::Pen shadow{gui::PenStyle::Solid, 1, gui::getSysColor(gui::COLOR_BTNSHADOW)};
  const gui::Pen light{gui::PenStyle::Solid, 1, gui::getSysColor(gui::COLOR_BTNHIGHLIGHT)};
  const gui::Pen old = dc.selectPen(shadow);
  // GDI lines leave out their end point, which decides the corners. For a 20 x 10 rectangle at the
  // origin, the shadow stops at column 18 of the top row, and the highlight starts at column 19
  // and runs back through column 0 of the bottom row.
  const gui::Point keep = dc.moveTo(r.left, r.bottom - 1);
  dc.lineTo(r.left, r.top);
  dc.lineTo(r.right - 1, r.top);
  dc.selectPen(light);
  dc.moveTo(r.right - 1, r.top);
  dc.lineTo(r.right - 1, r.bottom - 1);
  dc.lineTo(r.left - 1, r.bottom - 1);
  dc.selectPen(old);
  dc.moveTo(keep.x, keep.y);
}

std::shared_ptr<TFont> CREATEFONTAS(const TFont* font, bool lBold, bool lItalic, bool lUnderline, int nDelta) {
  if (!font) return nullptr;
  // Starting from the source's LOGFONT keeps the fields that are not set below.
  gui::LogFont lf = font->font().logFont();
  lf.face = font->cFaceName.empty() ? lf.face : font->cFaceName;
  // With nHeight -12 and nDelta 2 the result is -10, a smaller font.
  lf.height = font->nHeight + nDelta;
  lf.width = font->font().metrics().aveCharWidth;
  // Bold can only be added: without lBold the source's own weight stays. Italic and underline are
  // replaced, so an italic source becomes upright unless lItalic is set.
  lf.bold = lBold || font->lBold;
  lf.weight = lBold ? 700 : font->nWeight;
  lf.italic = lItalic;
  lf.underline = lUnderline;
  lf.strikeOut = false;
  return TFont::FromLogFont(lf);
}

}  // namespace controls
