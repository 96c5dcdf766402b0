// The pictures of a report run's progress dialog (contract in run_progress_pictures.h).
#include "reports/print/run_progress_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "gui/bitmap.h"

namespace reports {

namespace {

// A green tick on a transparent square.
QImage doneMark() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 140, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath tick;
  tick.moveTo(3, 8.5);
  tick.lineTo(6.5, 12);
  tick.lineTo(13, 4);
  p.drawPath(tick);
  return image;
}

// A blue disc with a white "i".
QImage informationSign() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 60, 140), 1.5));
  p.setBrush(QColor(50, 110, 200));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(14, 7, 4, 4));
  p.drawRoundedRect(QRectF(14, 13, 4, 12), 1, 1);
  return image;
}

}  // namespace

void registerRunProgressPictures() {
  if (!gui::findResourceBitmap(kStepDoneBitmap)) gui::registerResourceBitmap(kStepDoneBitmap, gui::Bitmap(doneMark()));
  if (!gui::findResourceBitmap(kInformationBitmap))
    gui::registerResourceBitmap(kInformationBitmap, gui::Bitmap(informationSign()));
}

}  // namespace reports
