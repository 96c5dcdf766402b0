// WidgetHandle over the window kit's guarded pointer.
#include "gui/widget_handle.h"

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

}  // namespace gui
