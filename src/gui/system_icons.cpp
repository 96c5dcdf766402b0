// The stock message-box icons, painted in the manner of the classic Windows ones.
#include "gui/system_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/application.h"

namespace gui {

namespace {

QFont glyphFont(int pixels) {
  QFont f(QStringLiteral("Liberation Serif"));
  f.setPixelSize(pixels);
  f.setBold(true);
  return f;
}

void drawBalloon(QPainter& p) {
  QPainterPath balloon;
  balloon.addEllipse(QRectF(1.5, 1.5, 28, 24));
  QPainterPath tail;
  tail.moveTo(8, 20);
  tail.lineTo(6, 30.5);
  tail.lineTo(16, 24);
  tail.closeSubpath();
  balloon = balloon.united(tail);
  p.setPen(QPen(QColor(0, 0, 0), 1));
  p.setBrush(QColor(255, 255, 255));
  p.drawPath(balloon);
}

}  // namespace

Bitmap systemIcon(int iconId) {
  ensureApplication();
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  switch (iconId) {
    case IDI_HAND: {
      p.setPen(QPen(QColor(128, 0, 0), 1));
      p.setBrush(QColor(255, 0, 0));
      p.drawEllipse(QRectF(1.5, 1.5, 28, 28));
      p.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::SquareCap));
      p.drawLine(QPointF(10, 10), QPointF(21, 21));
      p.drawLine(QPointF(21, 10), QPointF(10, 21));
      break;
    }
    case IDI_QUESTION:
    case IDI_ASTERISK: {
      drawBalloon(p);
      p.setPen(QColor(0, 0, 255));
      p.setFont(glyphFont(iconId == IDI_QUESTION ? 22 : 20));
      p.drawText(QRectF(1.5, 1.5, 28, 24), Qt::AlignCenter,
                 iconId == IDI_QUESTION ? QStringLiteral("?") : QStringLiteral("i"));
      break;
    }
    case IDI_EXCLAMATION: {
      QPainterPath triangle;
      triangle.moveTo(16, 1.5);
      triangle.lineTo(30.5, 29.5);
      triangle.lineTo(1.5, 29.5);
      triangle.closeSubpath();
      p.setPen(QPen(QColor(0, 0, 0), 1));
      p.setBrush(QColor(255, 255, 0));
      p.drawPath(triangle);
      p.setPen(QColor(0, 0, 0));
      p.setFont(glyphFont(20));
      p.drawText(QRectF(1.5, 8, 29, 22), Qt::AlignCenter, QStringLiteral("!"));
      break;
    }
    case IDI_APPLICATION: {
      p.setPen(QPen(QColor(0, 0, 0), 1));
      p.setBrush(QColor(255, 255, 255));
      p.drawRect(QRectF(2.5, 4.5, 27, 23));
      p.fillRect(QRectF(3, 5, 26, 4), QColor(10, 36, 106));
      break;
    }
    default:
      return Bitmap();
  }
  p.end();
  return Bitmap(std::move(image));
}

}  // namespace gui
