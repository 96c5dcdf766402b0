// The pictures of the preview's bar buttons (contract in preview_pictures.h).
#include "output/preview_pictures.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPainterPath>
#include <QPolygon>

#include <functional>

#include "gui/bitmap.h"

namespace output {

namespace {

// Draws small pictures with QPainter and files them by name as resource bitmaps, and paints a
// magnifier cursor in the same manner. registerPreviewPictures walks a table of names and drawing
// functions; for a name that is not found yet, picture makes a magenta 16 x 16 image, lets the
// function paint on it and returns it for registration. The entries share the shapes in sheet,
// arrow and magnifier. Registration has to come before a button asks for one of the names.
constexpr int kSize = 16;
const QColor kInk(40, 70, 140);

// A sheet of paper at (x, y) of w x h with a dark edge.
void sheet(QPainter& p, int x, int y, int w, int h) {
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  // A one-pixel pen makes drawRect cover one column and one row more than its size, hence the - 1:
  // a sheet at x 1 and 7 wide fills columns 1 to 7, so its neighbour can start at column 8.
  p.drawRect(x, y, w - 1, h - 1);
  p.setPen(QColor(150, 150, 150));
  for (int row = y + 3; row < y + h - 2; row += 2) p.drawLine(x + 2, row, x + w - 3, row);
}

// An arrow head pointing left (dir -1) or right (dir 1) with its tip at column x.
void arrow(QPainter& p, int x, int dir) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // The flat side lies six columns behind the tip: tip 12 with dir 1 puts it at column 6, tip 4
  // with dir -1 at column 10.
  p.drawPolygon(QPolygon({QPoint(x, 8), QPoint(x - 6 * dir, 2), QPoint(x - 6 * dir, 14)}));
}

void magnifier(QPainter& p, bool plus) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(QColor(120, 80, 40), 3));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(kInk, 1.5));
  p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
  if (plus) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

QImage picture(const std::function<void(QPainter&)>& draw) {
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  // The bar's painters take the top-left pixel's colour as transparent.
  image.fill(QColor(255, 0, 255));
  QPainter p(&image);
  draw(p);
  return image;
}

}  // namespace

void registerPreviewPictures() {
  struct Entry {
    const char* name;
    std::function<void(QPainter&)> draw;
  };
  const Entry entries[] = {
      {"Top", [](QPainter& p) { p.fillRect(2, 2, 2, 12, kInk), arrow(p, 5, -1), arrow(p, 11, -1); }},
      {"Previous", [](QPainter& p) { arrow(p, 4, -1); }},
      {"Next", [](QPainter& p) { arrow(p, 12, 1); }},
      {"Bottom", [](QPainter& p) { arrow(p, 5, 1), arrow(p, 11, 1), p.fillRect(12, 2, 2, 12, kInk); }},
      {"Zoom", [](QPainter& p) { magnifier(p, true); }},
      {"Unzoom", [](QPainter& p) { magnifier(p, false); }},
      {"Two_Pages", [](QPainter& p) { sheet(p, 1, 2, 7, 12), sheet(p, 8, 2, 7, 12); }},
      {"One_Page", [](QPainter& p) { sheet(p, 4, 1, 9, 14); }},
      {"Printer",
       [](QPainter& p) {
         sheet(p, 4, 1, 8, 6);
         p.setPen(QColor(60, 60, 60));
         p.setBrush(QColor(190, 190, 190));
         p.drawRect(1, 6, 13, 6);
         p.setBrush(Qt::white);
         p.drawRect(4, 11, 7, 4);
         p.fillRect(11, 8, 2, 1, QColor(40, 160, 40));
       }},
      {"PDF",
       [](QPainter& p) {
         sheet(p, 2, 0, 12, 16);
         // The band fills rows 7 to 12 and sticks out one column on each side of the sheet; the
         // white strokes keep to rows 8 to 11, so red stays visible above and below them.
         p.fillRect(1, 7, 14, 6, QColor(200, 30, 30));
         p.setPen(Qt::white);
         p.drawLine(3, 8, 3, 11), p.drawLine(4, 8, 5, 8), p.drawLine(4, 10, 5, 10), p.drawPoint(5, 9);
         p.drawLine(7, 8, 7, 11), p.drawLine(8, 8, 8, 8), p.drawLine(8, 11, 8, 11), p.drawLine(9, 9, 9, 10);
         p.drawLine(11, 8, 11, 11), p.drawLine(12, 8, 13, 8), p.drawLine(12, 10, 12, 10);
       }},
      {"Exit",
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(190, 30, 30), 2.5));
         p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
         p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
       }},
  };
  for (const Entry& e : entries)
    if (!gui::findResourceBitmap(e.name)) gui::registerResourceBitmap(e.name, gui::Bitmap(picture(e.draw)));
}

QCursor lupaCursor() {
  // Drawn at twice the bar picture's size, on a transparent ground, with a white rim so the lens shows
  // on black print as well as on white paper.
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Wide white goes down first and the narrower colour on top; what is left over is the rim, here
  // (7 - 4) / 2 = 1.5 on each side of the handle.
  p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(19, 19), QPointF(29, 29));
  p.setPen(QPen(QColor(120, 80, 40), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(19, 19), QPointF(29, 29));
  p.setPen(QPen(Qt::white, 5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12, 12), 9, 9);
  p.setPen(QPen(QColor(40, 40, 40), 2.5));
  // Alpha 150 of 255 tints the lens but lets the page show through.
  p.setBrush(QColor(220, 235, 255, 150));
  p.drawEllipse(QPointF(12, 12), 9, 9);
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(8, 12), QPointF(16, 12));
  p.drawLine(QPointF(12, 8), QPointF(12, 16));
  // Painting must be finished before the image is converted below.
  p.end();
  return QCursor(QPixmap::fromImage(image), 12, 12);
}

}  // namespace output
