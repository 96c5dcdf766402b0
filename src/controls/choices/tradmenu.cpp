// TRadMenu over a run of radio-button controls.
#include "controls/choices/tradmenu.h"

#include "base/error.h"
#include "controls/kit/tdialog.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"

namespace controls {

// Stacks one button per prompt, nHeight apart: with top at 40 and nHeight 20, the third button
// sits at 80. The group is then attached through its first button, wired, and handed to the
// window. wire() must come after bSetGet and radios_ are filled, because it ends in a Refresh that
// reads both.
std::shared_ptr<TRadMenu> TRadMenu::New(int nRow, int nCol, std::vector<std::string> aItems, SetGet bSetGet,
                                        TWindow& oWnd, int nWidth, int nHeight, Action bChange, bool lPixels) {
  auto r = std::make_shared<TRadMenu>();
  r->bSetGet = std::move(bSetGet);
  r->bChange = std::move(bChange);
  r->aPrompts = std::move(aItems);
  int top = rowToPixels(nRow, lPixels), left = colToPixels(nCol, lPixels);
  for (size_t i = 0; i < r->aPrompts.size(); ++i) {
    // CS_GROUP goes on the first button alone, so the ones after it belong to the same group.
    auto* radio = new gui::RadioWidget(oWnd.widget(), -1, i == 0 ? gui::CS_GROUP : 0u);
    radio->setGeometry(left, top + static_cast<int>(i) * nHeight, nWidth, nHeight);
    radio->setText(r->aPrompts[i]);
    if (gui::DialogWindow* dw = oWnd.dialogWindow()) {
      radio->setId(dw->newControlId());
      dw->addControl(radio);
    }
    // A child widget made after its parent is already on screen stays hidden until it is shown
    // explicitly.
    if (oWnd.widget() && oWnd.widget()->isVisible()) radio->show();
    r->radios_.push_back(radio);
  }
  r->oWnd(&oWnd);
  if (!r->radios_.empty()) r->attach(r->radios_.front(), false);
  r->wire();
  oWnd.AddControl(r);
  return r;
}

std::shared_ptr<TRadMenu> TRadMenu::ReDefine(SetGet bSetGet, TWindow& oDlg, std::vector<int> aIds, Action bChange,
                                             Condition bWhen, Condition bValid) {
  auto r = std::make_shared<TRadMenu>();
  r->oWnd(&oDlg);
  r->bSetGet = std::move(bSetGet);
  r->bChange = std::move(bChange);
  r->bWhen = std::move(bWhen);
  r->bValid = std::move(bValid);
  gui::DialogWindow* dw = oDlg.dialogWindow();
  for (int id : aIds) {
    // An id that is absent, or that belongs to another kind of control, gives null here and throws
    // before the group is added to the dialog.
    auto* radio = dw ? dynamic_cast<gui::RadioWidget*>(dw->control(id)) : nullptr;
    if (!radio)
      throw base::RuntimeError(base::EG_ARG, "GUI", 1, "Control not found in the dialog",
                               "REDEFINE RADIO ID " + std::to_string(id));
    r->radios_.push_back(radio);
    r->aPrompts.push_back(radio->text());
  }
  if (!aIds.empty()) r->nId = aIds.front();
  if (!r->radios_.empty()) r->attach(r->radios_.front(), false);
  r->wire();
  oDlg.AddControl(r);
  return r;
}

void TRadMenu::wire() {
  for (size_t i = 0; i < radios_.size(); ++i) {
    int option = static_cast<int>(i) + 1;
    // The handlers keep a bare `this`, so this object must outlive any click or focus request of
    // its buttons.
    radios_[i]->onClick = [this, option] { clicked(option); };
    radios_[i]->onFocusRequest = [this] {
      TDialog* d = dialog();
      return !d || d->moveFocus(*this);
    };
  }
  Refresh();
}

void TRadMenu::clicked(int option) {
  TDialog* d = dialog();
  // If the dialog refuses the focus move, the variable stays as it was and Refresh puts the check
  // marks back to match it.
  if (d && !d->moveFocus(*this)) {
    Refresh();
    return;
  }
  // The variable is set before bChange runs, so the action sees the new option; the dialog's
  // conditions are evaluated last, after whatever the action changed.
  bSetGet.set(base::Value(option));
  Refresh();
  if (bChange) bChange();
  if (d) d->AEvalWhen();
}

// Reads the buttons, not the bound variable; 0 means that none is checked.
int TRadMenu::nOption() const {
  for (size_t i = 0; i < radios_.size(); ++i)
    if (radios_[i]->isChecked()) return static_cast<int>(i) + 1;
  return 0;
}

// Sets the option from code without running bChange, unlike a click.
void TRadMenu::SetOption(int option) {
  bSetGet.set(base::Value(option));
  Refresh();
}

void TRadMenu::Refresh(bool) {
  // A value that is not a number counts as 0, and 0 or a number past the last button leaves every
  // button unchecked.
  int option = static_cast<int>(bSetGet.get().numberOr(0));
  for (size_t i = 0; i < radios_.size(); ++i) radios_[i]->setChecked(static_cast<int>(i) + 1 == option);
}

void TRadMenu::Enable() {
  for (auto* r : radios_) r->setEnabled(true);
}

void TRadMenu::Disable() {
  for (auto* r : radios_) r->setEnabled(false);
}

void TRadMenu::Initiate() {
  TControl::Initiate();
  // Only the first button is attached as the control's widget, so its font is copied to the whole
  // group.
  if (oFont())
    for (auto* r : radios_) r->setFont(widget() ? widget()->font() : r->font());
  Refresh();
}

}  // namespace controls
