// The picture of one page viewer (contract in page_view.h).
#include "output/page_view.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "output/page_file.h"

namespace output {

QImage paintPageView(const PageData* page, const PageViewLook& look) {
  const int w = std::max(look.size.width, 1), h = std::max(look.size.height, 1);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(gui::toQColor(look.background));
  if (!page || page->pixels.width <= 0 || page->pixels.height <= 0) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (!look.zoomed) {
    const QRect sheet(0, 0, std::max(w - kPageShadow, 1), std::max(h - kPageShadow, 1));
    painter.fillRect(sheet.translated(kPageShadow, kPageShadow), gui::toQColor(kPageShadowColour));
    painter.fillRect(sheet, Qt::white);
    playPage(painter, *page, QRectF(sheet));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    return image;
  }
  // Zoomed: the page keeps its proportions at factor x the viewer's width; the origin is in page
  // pixels, so a move of the origin is the same part of the page at every factor.
  const double scale = static_cast<double>(w) * std::max(look.factor, 1) / page->pixels.width;
  image.fill(Qt::white);
  painter.translate(-look.origin.x * scale, -look.origin.y * scale);
  playPage(painter, *page, QRectF(0, 0, page->pixels.width * scale, page->pixels.height * scale));
  return image;
}

}  // namespace output
