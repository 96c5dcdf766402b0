// Window pictures with a classic Windows frame drawn around the client area.
#include "gui/screenshot.h"

#include <QPainter>
#include <QWidget>

#include <string>

#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/qt_text.h"
#include "gui/system_metrics.h"
#include "gui/window_caption.h"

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
      drawCaptionBar(dc, bar, fromQString(widget.windowTitle()), true, bar.right - 22);
      drawCaptionButton(dc, Rect{bar.top + 2, bar.right - 18, bar.top + 16, bar.right - 2}, CaptionButtonKind::Close);
    }
  }
  QPainter p(&out);
  p.drawImage(QPoint(border, border + captionHeight), client);
  return out;
}

void printWindow(QWidget& widget, DeviceContext& dc, bool frame) { dc.painter().drawImage(0, 0, grabWindow(widget, frame)); }

bool saveWindowPicture(QWidget& widget, std::string_view hostPath, bool frame) {
  QImage image = grabWindow(widget, frame);
  return !image.isNull() && image.save(QString::fromUtf8(std::string(hostPath).c_str()), "PNG");
}

}  // namespace gui
