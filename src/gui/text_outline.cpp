// Text outlines (contract in text_outline.h).
//
// The outline is taken from the letters as they are drawn: the text is drawn once more on a
// transparent picture and every pixel it inks joins the region. Glyph outlines of the font engine
// would do the same on a screen with outline fonts, but not every engine gives them.
#include "gui/text_outline.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>

#include "gui/qt_text.h"
#include "gui/text_layout.h"

namespace gui {

Region textOutline(const Font& font, std::string_view text, const Rect& rect, unsigned format) {
  const Font f = font;
  const TextMeasure measure{[f](std::string_view s) { return f.textWidth(s); }, f.height(), f.metrics().aveCharWidth};
  const TextLayout layout = layoutText(text, rect, format & ~static_cast<unsigned>(DT_CALCRECT), measure);
  // The picture covers every line; what DrawText clips away is no part of the outline.
  int top = rect.top, left = rect.left, bottom = rect.bottom, right = rect.right;
  if (format & DT_NOCLIP)
    for (const TextLine& line : layout.lines) {
      top = std::min(top, line.y);
      left = std::min(left, line.x);
      bottom = std::max(bottom, line.y + font.height());
      right = std::max(right, line.x + line.width);
    }
  if (right <= left || bottom <= top) return Region();
  QImage ink(right - left, bottom - top, QImage::Format_ARGB32);
  ink.fill(Qt::transparent);
  {
    QPainter p(&ink);
    p.setFont(font.qfont());
    p.setPen(Qt::black);
    const int ascent = font.metrics().ascent;
    for (const TextLine& line : layout.lines)
      if (!line.text.empty()) p.drawText(QPoint(line.x - left, line.y - top + ascent), toQString(line.text));
  }
  QRegion region;
  for (int y = 0; y < ink.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
    int x = 0;
    while (x < ink.width()) {
      while (x < ink.width() && qAlpha(row[x]) == 0) ++x;
      const int start = x;
      while (x < ink.width() && qAlpha(row[x]) != 0) ++x;
      if (x > start) region += QRect(left + start, top + y, x - start, 1);
    }
  }
  return Region(region);
}

}  // namespace gui
