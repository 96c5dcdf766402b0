// Pictures of file types (contract in file_icons.h).
#include "gui/file_icons.h"

#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>

#include <string>

#include "gui/qt_text.h"

namespace gui {

namespace {

QColor qcolor(Color c) { return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)); }

QImage drawnSheet(int size, Color band) {
  QImage img(size, size, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  const int m = size / 8;              // side margin
  const int fold = size / 4;           // the folded corner
  const int l = m, t = 0, r = size - m - 1, b = size - 1;
  QPolygon sheet;
  sheet << QPoint(l, t) << QPoint(r - fold, t) << QPoint(r, t + fold) << QPoint(r, b) << QPoint(l, b);
  p.setPen(QColor(96, 96, 96));
  p.setBrush(Qt::white);
  p.drawPolygon(sheet);
  QPolygon corner;
  corner << QPoint(r - fold, t) << QPoint(r - fold, t + fold) << QPoint(r, t + fold);
  p.setBrush(QColor(208, 208, 208));
  p.drawPolygon(corner);
  // The band of the kind across the lower part of the sheet.
  p.fillRect(QRect(l + 1, b - size / 3, r - l - 1, size / 3 - 1), qcolor(band));
  return img;
}

}  // namespace

Color fileKindColor(std::string_view mimeType) {
  const std::string t(mimeType);
  auto starts = [&](const char* p) { return t.rfind(p, 0) == 0; };
  if (t == "inode/directory") return 0x3CB4E6;                       // folder: amber
  if (starts("text/")) return 0xC87832;                              // blue
  if (starts("image/")) return 0x3CA03C;                             // green
  if (starts("audio/")) return 0x2080F0;                             // orange
  if (starts("video/")) return 0xA03C8C;                             // purple
  if (t == "application/pdf") return 0x2828C8;                       // red
  if (t.find("executable") != std::string::npos || t == "application/x-shellscript") return 0x505050;
  if (t.find("document") != std::string::npos || t.find("spreadsheet") != std::string::npos ||
      t.find("msword") != std::string::npos || t.find("ms-excel") != std::string::npos)
    return 0x8C5A1E;                                                  // office documents: dark blue
  return 0xA0A0A0;                                                    // anything else: grey
}

Bitmap fileTypeIcon(std::string_view fileName, bool small) {
  const int size = small ? 16 : 32;
  const QMimeDatabase db;
  const QMimeType type = db.mimeTypeForFile(toQString(fileName), QMimeDatabase::MatchExtension);
  for (const QString& name : {type.iconName(), type.genericIconName()}) {
    if (name.isEmpty() || !QIcon::hasThemeIcon(name)) continue;
    const QIcon icon = QIcon::fromTheme(name);
    const QPixmap pm = icon.pixmap(size, size);
    if (pm.isNull()) continue;
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    if (img.width() != size || img.height() != size) img = img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Bitmap(img);
  }
  return Bitmap(drawnSheet(size, fileKindColor(type.name().toStdString())));
}

}  // namespace gui
