// TControl: binding by number, placement in code, focus and validation hooks.
#include "controls/kit/tcontrol.h"

#include "base/error.h"
#include "controls/kit/tdialog.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/qt_text.h"
#include "gui/window_tree.h"

namespace controls {

// Ties a control object to its widget, either one already in the owner's dialog window or one just
// made in code, and puts the enclosing dialog in charge of focus. Both ways set the owner first,
// attach the widget and then install the focus hook, which needs the widget in place. After that,
// a focus request goes to the dialog's moveFocus, which can refuse it when the current control's
// valid clause fails.
bool TControl::lValid() { return bValid ? bValid() : true; }

TDialog* TControl::dialog() const {
  // The search starts at the owner and stops at the nearest dialog, so a control on a folder page
  // gets the page, not the dialog around the folder.
  for (TWindow* w = oWnd(); w; w = w->oWnd())
    if (auto* d = dynamic_cast<TDialog*>(w)) return d;
  return nullptr;
}

gui::ControlWidget* TControl::controlWidget() const { return dynamic_cast<gui::ControlWidget*>(widget_.data()); }

void TControl::Initiate() {
  applyLook();
  if (widget_) widget_->setToolTip(gui::toQString(cToolTip()));
}

void TControl::bindResource(TWindow& owner, int id, std::initializer_list<gui::ControlKind> kinds, std::string_view what) {
  oWnd(&owner);
  nId = id;
  gui::DialogWindow* window = owner.dialogWindow();
  gui::ControlWidget* found = window ? window->control(id) : nullptr;
  if (!found)
    throw base::RuntimeError(base::EG_ARG, "GUI", 1, "Control not found in the dialog",
                             "REDEFINE " + std::string(what) + " ID " + std::to_string(id));
  bool kindOk = false;
  for (gui::ControlKind k : kinds) kindOk = kindOk || found->kind() == k;
  if (!kindOk)
    throw base::RuntimeError(base::EG_ARG, "GUI", 2,
                             "Control " + std::to_string(id) + " is a " + std::string(gui::controlKindName(found->kind())),
                             "REDEFINE " + std::string(what) + " ID " + std::to_string(id));
  attach(found->widget(), false);
  cCaption(found->text());
  installFocusHooks();
}

void TControl::placeNew(TWindow& owner, gui::ControlWidget* widget) {
  oWnd(&owner);
  if (gui::DialogWindow* window = owner.dialogWindow()) {
    if (widget->id() < 0) widget->setId(window->newControlId());
    window->addControl(widget);
  }
  // Read only after the numbering above, since a widget that came with a negative id may just have
  // received its number.
  nId = widget->id();
  attach(widget->widget(), false);
  installFocusHooks();
  // A control made after its window is on screen shows at once.
  if (owner.widget() && owner.widget()->isVisible()) widget->widget()->show();
}

void TControl::installFocusHooks() {
  gui::ControlWidget* w = controlWidget();
  if (!w) return;
  w->onFocusRequest = [this] {
    TDialog* d = dialog();
    return !d || d->moveFocus(*this);
  };
}

void TControl::gotFocus() {
  TDialog* d = dialog();
  // When the focus hook has already approved the move, this control is the current one, and
  // returning here keeps the valid clause from running twice.
  if (!d || d->current() == this) return;
  if (!d->moveFocus(*this, false)) {
    // The control that had the focus refused to let it go: give it back once this event is over.
    gui::setFocusLater(d->current() ? d->current()->widget() : nullptr);
  }
}

}  // namespace controls
