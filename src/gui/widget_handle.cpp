// WidgetHandle over the window kit's guarded pointer.
#include "gui/widget_handle.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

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

namespace {
// Lives as a child of the watched window, so it ends with it.
class EnterWatch : public QObject {
 public:
  EnterWatch(QWidget& widget, std::function<void()> onEnter) : QObject(&widget), onEnter_(std::move(onEnter)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter && onEnter_) onEnter_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onEnter_;
};

class FocusSizeWatch : public QObject {
 public:
  FocusSizeWatch(QWidget& widget, std::function<void()> onFocus, std::function<void()> onSize)
      : QObject(&widget), onFocus_(std::move(onFocus)), onSize_(std::move(onSize)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && onFocus_) onFocus_();
    else if (event->type() == QEvent::Resize && onSize_) onSize_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onFocus_;
  std::function<void()> onSize_;
};
}  // namespace

void watchMouseEnter(QWidget& widget, std::function<void()> onEnter) {
  widget.installEventFilter(new EnterWatch(widget, std::move(onEnter)));
}

void watchFocusAndSize(QWidget& widget, std::function<void()> onFocus, std::function<void()> onSize) {
  widget.installEventFilter(new FocusSizeWatch(widget, std::move(onFocus), std::move(onSize)));
}

}  // namespace gui
