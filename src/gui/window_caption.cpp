// The classic caption bar and its buttons (contract in window_caption.h).
#include "gui/window_caption.h"

#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/system_metrics.h"

namespace gui {

void drawCaptionBar(DeviceContext& dc, const Rect& bar, std::string_view title, bool active, int textRight) {
  dc.gradientFill(bar, getSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
                  getSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION), false);
  const Font old = dc.selectFont(Font(LogFont{"Tahoma", pointsToFontHeight(8), 0, true}));
  dc.setBkMode(BkMode::Transparent);
  dc.setTextColor(getSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  Rect text{bar.top, bar.left + 4, bar.bottom, textRight};
  (void)dc.drawText(title, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  (void)dc.selectFont(old);
}

namespace {

// The glyph with its top-left corner at (x, y), in one colour.
void drawGlyph(DeviceContext& dc, CaptionButtonKind kind, int x, int y, Color colour) {
  const Pen old = dc.selectPen(Pen{PenStyle::Solid, 1, colour});
  switch (kind) {
    case CaptionButtonKind::Close:
      // Two strokes two pixels thick, corner to corner of an 8 x 7 cell.
      for (int d = 0; d < 2; ++d) {
        dc.moveTo(x + d, y);
        dc.lineTo(x + d + 7, y + 7);
        dc.moveTo(x + d + 6, y);
        dc.lineTo(x + d - 1, y + 7);
      }
      break;
    case CaptionButtonKind::Minimize:
      // A line six pixels wide and two high at the foot of a 9 x 9 cell.
      dc.fillSolidRect(Rect{y + 7, x, y + 9, x + 6}, colour);
      break;
    case CaptionButtonKind::Maximize:
      // A 9 x 9 frame whose top edge is two pixels thick.
      dc.fillSolidRect(Rect{y, x, y + 2, x + 9}, colour);
      dc.fillSolidRect(Rect{y + 8, x, y + 9, x + 9}, colour);
      dc.fillSolidRect(Rect{y, x, y + 9, x + 1}, colour);
      dc.fillSolidRect(Rect{y, x + 8, y + 9, x + 9}, colour);
      break;
  }
  (void)dc.selectPen(old);
}

}  // namespace

void drawCaptionButton(DeviceContext& dc, const Rect& box, CaptionButtonKind kind, bool pushed, bool enabled) {
  dc.fillSolidRect(box, getSysColor(COLOR_BTNFACE));
  dc.drawEdge(box, pushed ? EDGE_SUNKEN : EDGE_RAISED);
  const int shift = pushed ? 1 : 0;
  const int x = box.left + (kind == CaptionButtonKind::Close ? 4 : 3) + shift;
  const int y = box.top + (kind == CaptionButtonKind::Close ? 3 : 2) + shift;
  if (!enabled) {
    // Etched: a highlight copy one pixel down and right under the grey glyph.
    drawGlyph(dc, kind, x + 1, y + 1, getSysColor(COLOR_BTNHIGHLIGHT));
    drawGlyph(dc, kind, x, y, getSysColor(COLOR_GRAYTEXT));
    return;
  }
  drawGlyph(dc, kind, x, y, getSysColor(COLOR_BTNTEXT));
}

}  // namespace gui
