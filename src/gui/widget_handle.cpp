// WidgetHandle over the window kit's guarded pointer.
#include "gui/widget_handle.h"

#include <QPointer>
#include <QWidget>

#include "gui/window_watch_p.h"

namespace gui {

struct WidgetHandle::Guard {
  QPointer<QWidget> widget;
};

WidgetHandle::WidgetHandle() : guard_(std::make_unique<Guard>()) {}
WidgetHandle::WidgetHandle(QWidget* widget) : guard_(std::make_unique<Guard>(Guard{widget})) {}
WidgetHandle::~WidgetHandle() = default;
WidgetHandle::WidgetHandle(const WidgetHandle& other) : guard_(std::make_unique<Guard>(*other.guard_)) {}

WidgetHandle& WidgetHandle::operator=(const WidgetHandle& other) {
  guard_->widget = other.guard_->widget;
  return *this;
}

WidgetHandle& WidgetHandle::operator=(QWidget* widget) {
  guard_->widget = widget;
  return *this;
}

QWidget* WidgetHandle::data() const { return guard_->widget.data(); }

// The filters live as children of the watched window, so they end with it.
void watchMouseEnter(QWidget& widget, std::function<void()> onEnter) {
  new WindowWatchFilter(widget, [onEnter = std::move(onEnter)](QEvent& e) {
    if (e.type() == QEvent::Enter && onEnter) onEnter();
  });
}

void watchFocusAndSize(QWidget& widget, std::function<void()> onFocus, std::function<void()> onSize) {
  new WindowWatchFilter(widget, [onFocus = std::move(onFocus), onSize = std::move(onSize)](QEvent& e) {
    if (e.type() == QEvent::FocusIn && onFocus) onFocus();
    else if (e.type() == QEvent::Resize && onSize) onSize();
  });
}

}  // namespace gui
