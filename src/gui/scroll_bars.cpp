// Scroll-bar controls (contract in scroll_bars.h) over the window kit's scroll bars.
#include "gui/scroll_bars.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace gui {

static_assert(static_cast<int>(kScrollLineDown) == static_cast<int>(QAbstractSlider::SliderSingleStepAdd));
static_assert(static_cast<int>(kScrollLineUp) == static_cast<int>(QAbstractSlider::SliderSingleStepSub));
static_assert(static_cast<int>(kScrollPageDown) == static_cast<int>(QAbstractSlider::SliderPageStepAdd));
static_assert(static_cast<int>(kScrollPageUp) == static_cast<int>(QAbstractSlider::SliderPageStepSub));
static_assert(static_cast<int>(kScrollTop) == static_cast<int>(QAbstractSlider::SliderToMinimum));
static_assert(static_cast<int>(kScrollBottom) == static_cast<int>(QAbstractSlider::SliderToMaximum));
static_assert(static_cast<int>(kScrollThumb) == static_cast<int>(QAbstractSlider::SliderMove));

QScrollBar* createScrollBar(QWidget& parent, bool vertical, std::function<void(int action, int position)> onAction) {
  auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, &parent);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->show();
  // The bar's own slot context is its parent, so no action arrives once the parent is gone.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, &parent,
                   [bar, onAction = std::move(onAction)](int action) { onAction(action, bar->sliderPosition()); });
  return bar;
}

void setScrollInfo(QScrollBar& bar, const ScrollInfo& info) {
  const QSignalBlocker quiet(&bar);
  bar.setRange(info.minimum, info.maximum);
  bar.setPageStep(info.page);
  bar.setValue(info.position);
  bar.setEnabled(info.enabled);
}

void placeScrollBar(QScrollBar& bar, const Rect& rect) { bar.setGeometry(toQRect(rect)); }

}  // namespace gui
