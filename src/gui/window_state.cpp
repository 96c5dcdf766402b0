// Maximised windows and the focus (contract in window_state.h).
#include "gui/window_state.h"

#include <QWidget>

namespace gui {

void showMaximized(QWidget& widget) { widget.showMaximized(); }

bool hasFocus(const QWidget& widget) { return widget.hasFocus(); }

}  // namespace gui
