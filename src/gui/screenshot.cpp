// Window pictures with a classic Windows frame drawn around the client area.
#include "gui/screenshot.h"

#include <QPainter>
#include <QWidget>

#include <string>

#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/qt_text.h"
#include "gui/system_metrics.h"

namespace gui {

QImage grabWindow(QWidget& widget, bool frame) {
  QImage client = widget.grab().toImage();
  auto* dialog = dynamic_cast<DialogWindow*>(&widget);
  const bool caption = !dialog || dialog->hasCaption();
  if (!frame || !widget.isWindow()) return client;

  const int border = kDialogFrame;
  const int captionHeight = caption ? kCaptionHeight : 0;
  QImage out(client.width() + 2 * border, client.height() + 2 * border + captionHeight,
             QImage::Format_ARGB32_Premultiplied);
  out.fill(toQColor(getSysColor(COLOR_BTNFACE)));
  {
    DeviceContext dc(&out);
    dc.drawEdge(Rect{0, 0, out.height(), out.width()}, EDGE_RAISED);
    if (caption) {
      Rect bar{border, border, border + captionHeight - 1, out.width() - border};
      dc.gradientFill(bar, getSysColor(COLOR_ACTIVECAPTION), getSysColor(COLOR_GRADIENTACTIVECAPTION), false);
      dc.selectFont(Font(LogFont{"Tahoma", pointsToFontHeight(8), 0, true}));
      dc.setBkMode(BkMode::Transparent);
      dc.setTextColor(getSysColor(COLOR_CAPTIONTEXT));
      Rect text{bar.top, bar.left + 4, bar.bottom, bar.right - 22};
      dc.drawText(fromQString(widget.windowTitle()), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      // The close box: a raised button with a cross.
      Rect box{bar.top + 2, bar.right - 18, bar.top + 16, bar.right - 2};
      dc.fillSolidRect(box, getSysColor(COLOR_BTNFACE));
      dc.drawEdge(box, EDGE_RAISED);
      dc.selectPen(Pen{PenStyle::Solid, 1, 0});
      int cx = box.left + 4, cy = box.top + 3;
      for (int d = 0; d < 2; ++d) {
        dc.moveTo(cx + d, cy);
        dc.lineTo(cx + d + 7, cy + 7);
        dc.moveTo(cx + d + 6, cy);
        dc.lineTo(cx + d - 1, cy + 7);
      }
    }
  }
  QPainter p(&out);
  p.drawImage(QPoint(border, border + captionHeight), client);
  return out;
}

bool saveWindowPicture(QWidget& widget, std::string_view hostPath, bool frame) {
  QImage image = grabWindow(widget, frame);
  return !image.isNull() && image.save(QString::fromUtf8(std::string(hostPath).c_str()), "PNG");
}

}  // namespace gui
