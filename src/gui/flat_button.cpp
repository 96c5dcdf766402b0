// Flat picture buttons (contract in flat_button.h).
#include "gui/flat_button.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "gui/bitmap.h"

namespace gui {

void makeFlatPictureButton(QWidget* button, const Bitmap* picture, int width, int height) {
  auto* push = dynamic_cast<QPushButton*>(button);
  if (!push) return;
  push->setFlat(true);
  push->setFocusPolicy(Qt::NoFocus);
  if (picture) push->setIcon(QIcon(QPixmap::fromImage(picture->image())));
  push->setIconSize(QSize(width, height));
}

}  // namespace gui
