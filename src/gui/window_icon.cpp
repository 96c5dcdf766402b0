// A window's icon (contract in window_icon.h).
#include "gui/window_icon.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace gui {

void setWindowIcon(QWidget& widget, const Bitmap& icon) {
  if (icon.isNull()) return;
  widget.setWindowIcon(QIcon(QPixmap::fromImage(icon.image())));
}

}  // namespace gui
