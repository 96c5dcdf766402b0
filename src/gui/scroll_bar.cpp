// Scroll bars of the layers above gui/ (contract in scroll_bar.h).
#include "gui/scroll_bar.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace gui {

static_assert(static_cast<int>(kScrollLineDown) == static_cast<int>(QAbstractSlider::SliderSingleStepAdd));
static_assert(static_cast<int>(kScrollLineUp) == static_cast<int>(QAbstractSlider::SliderSingleStepSub));
static_assert(static_cast<int>(kScrollPageDown) == static_cast<int>(QAbstractSlider::SliderPageStepAdd));
static_assert(static_cast<int>(kScrollPageUp) == static_cast<int>(QAbstractSlider::SliderPageStepSub));
static_assert(static_cast<int>(kScrollTop) == static_cast<int>(QAbstractSlider::SliderToMinimum));
static_assert(static_cast<int>(kScrollBottom) == static_cast<int>(QAbstractSlider::SliderToMaximum));
static_assert(static_cast<int>(kScrollThumb) == static_cast<int>(QAbstractSlider::SliderMove));

namespace {
std::optional<ScrollActionKind> kindOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollActionKind::LineBack;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollActionKind::LineOn;
    case QAbstractSlider::SliderPageStepSub: return ScrollActionKind::PageBack;
    case QAbstractSlider::SliderPageStepAdd: return ScrollActionKind::PageOn;
    case QAbstractSlider::SliderToMinimum: return ScrollActionKind::ToStart;
    case QAbstractSlider::SliderToMaximum: return ScrollActionKind::ToEnd;
    case QAbstractSlider::SliderMove: return ScrollActionKind::ThumbMove;
    default: return std::nullopt;
  }
}

// The style of our scroll bars: the program's own, but for the groove on either side of the thumb,
// drawn a few rows at a time. Qt's raster engine spreads a fill of more than 95 rows with the groove's
// pattern over the threads of its global pool, which then stay alive for half a minute; in a program
// that forks workers (os/worker.h) while it shows a scrolling list, every page it writes after a fork
// would then also cost a stop of the processors those threads ran on. Drawn whole but clipped to one
// band at a time, the groove gets the same pixels, all drawn on this thread.
class BandedGrooveStyle : public QProxyStyle {
 public:
  // A style of the program's own kind (a proxy takes the style it is given as its own to delete).
  explicit BandedGrooveStyle(const QString& kind) : QProxyStyle(kind) {}
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const QRect whole = option->rect;
    if ((element != CE_ScrollBarAddPage && element != CE_ScrollBarSubPage) || whole.height() <= kBandRows) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // The whole groove is drawn each time, clipped to one band: the pixels are those of one draw.
    for (int top = whole.top(); top <= whole.bottom(); top += kBandRows) {
      painter->save();
      painter->setClipRect(QRect(whole.left(), top, whole.width(), kBandRows), Qt::IntersectClip);
      QProxyStyle::drawControl(element, option, painter, widget);
      painter->restore();
    }
  }

 private:
  static constexpr int kBandRows = 16;
};

QStyle* bandedGrooveStyle() {
  static QStyle* style = new BandedGrooveStyle(QApplication::style()->name());  // kept for the program's life, as its scroll bars
  return style;
}

}  // namespace

ScrollAction scrollActionNumber(ScrollActionKind kind) {
  switch (kind) {
    case ScrollActionKind::LineBack: return kScrollLineUp;
    case ScrollActionKind::LineOn: return kScrollLineDown;
    case ScrollActionKind::PageBack: return kScrollPageUp;
    case ScrollActionKind::PageOn: return kScrollPageDown;
    case ScrollActionKind::ToStart: return kScrollTop;
    case ScrollActionKind::ToEnd: return kScrollBottom;
    case ScrollActionKind::ThumbMove: break;
  }
  return kScrollThumb;
}

QScrollBar* newScrollBar(QWidget* parent, bool lVertical, std::function<void(ScrollActionKind, int nThumb)> onAction) {
  auto* bar = new QScrollBar(lVertical ? Qt::Vertical : Qt::Horizontal, parent);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->setStyle(bandedGrooveStyle());
  bar->setRange(0, 0);
  bar->hide();
  // Qt has moved the thumb for the action when it tells of it, and takes the thumb's place as the
  // bar's value afterwards: the thumb goes back first, so only the owner's setScrollThumb moves it.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, onAction = std::move(onAction)](int action) {
    const std::optional<ScrollActionKind> kind = kindOf(action);
    const int asked = bar->sliderPosition();
    bar->setSliderPosition(bar->value());
    if (kind && onAction) onAction(*kind, asked);
  });
  return bar;
}

void setScrollRange(QScrollBar* bar, int nMin, int nMax) {
  if (!bar) return;
  const QSignalBlocker quiet(bar);
  bar->setRange(nMin, nMax);
}

void setScrollSteps(QScrollBar* bar, int nPage, int nLine) {
  if (!bar) return;
  const QSignalBlocker quiet(bar);
  bar->setPageStep(nPage);
  bar->setSingleStep(nLine);
}

void setScrollThumb(QScrollBar* bar, int nPos) {
  if (!bar) return;
  const QSignalBlocker quiet(bar);
  bar->setSliderPosition(std::clamp(nPos, bar->minimum(), std::max(bar->minimum(), bar->maximum())));
  bar->setValue(bar->sliderPosition());
}

void placeScrollBar(QScrollBar* bar, int nLeft, int nTop, int nWidth, int nHeight) {
  if (bar) bar->setGeometry(nLeft, nTop, std::max(0, nWidth), std::max(0, nHeight));
}

void showScrollBar(QScrollBar* bar, bool lShow) {
  if (bar) bar->setHidden(!lShow);
}

void enableScrollBar(QScrollBar* bar, bool lEnable) {
  if (bar) bar->setEnabled(lEnable);
}

int scrollThumb(const QScrollBar* bar) { return bar ? bar->sliderPosition() : 0; }
int scrollMin(const QScrollBar* bar) { return bar ? bar->minimum() : 0; }
int scrollMax(const QScrollBar* bar) { return bar ? bar->maximum() : 0; }
bool isScrollBarShown(const QScrollBar* bar) { return bar && !bar->isHidden(); }
int scrollBarWidth(const QScrollBar* bar) { return bar ? bar->width() : 0; }
int scrollBarThickness(const QScrollBar* bar) {
  if (!bar) return 0;
  return bar->orientation() == Qt::Horizontal ? bar->sizeHint().height() : bar->sizeHint().width();
}

int scrollPage(const QScrollBar* bar) { return bar ? bar->pageStep() : 0; }

void destroyScrollBar(QScrollBar* bar) { delete bar; }

}  // namespace gui
