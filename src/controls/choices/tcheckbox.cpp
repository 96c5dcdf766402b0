// TCheckBox over the check-box control.
#include "controls/choices/tcheckbox.h"

#include "controls/kit/tdialog.h"
#include "gui/control_widgets.h"

namespace controls {

namespace {
gui::CheckBoxWidget* boxOf(const TCheckBox& c) { return dynamic_cast<gui::CheckBoxWidget*>(c.widget()); }
}  // namespace

std::shared_ptr<TCheckBox> TCheckBox::New(int nRow, int nCol, std::string_view cCaption, SetGet bSetGet, TWindow& oWnd,
                                          int nWidth, int nHeight, Action bChange, bool lPixels) {
  auto c = std::make_shared<TCheckBox>();
  c->bSetGet = std::move(bSetGet);
  c->bChange = std::move(bChange);
  auto* box = new gui::CheckBoxWidget(oWnd.widget(), -1, 0);
  box->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  box->setText(cCaption);
  c->cCaption(std::string(cCaption));
  c->placeNew(oWnd, box);
  c->wire();
  oWnd.AddControl(c);
  return c;
}

std::shared_ptr<TCheckBox> TCheckBox::ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, Action bChange, Condition bWhen,
                                               Condition bValid) {
  auto c = std::make_shared<TCheckBox>();
  c->bindResource(oDlg, nId, {gui::ControlKind::CheckBox}, "CHECKBOX");
  c->bSetGet = std::move(bSetGet);
  c->bChange = std::move(bChange);
  c->bWhen = std::move(bWhen);
  c->bValid = std::move(bValid);
  c->wire();
  oDlg.AddControl(c);
  return c;
}

void TCheckBox::wire() {
  boxOf(*this)->onClick = [this] { Click(); };
  Refresh();
}

bool TCheckBox::lChecked() const {
  auto* box = boxOf(*this);
  return box && box->isChecked();
}

void TCheckBox::SetCheck(bool lOn) {
  bSetGet.set(base::Value(lOn));
  Refresh();
}

void TCheckBox::Click() {
  TDialog* d = dialog();
  if (d && !d->moveFocus(*this)) {
    Refresh();  // the click did not happen
    return;
  }
  bSetGet.set(base::Value(lChecked()));
  if (bChange) bChange();
  if (d) d->AEvalWhen();
}

void TCheckBox::Refresh(bool) {
  if (auto* box = boxOf(*this)) box->setChecked(bSetGet.get().logicalOr(false));
}

}  // namespace controls
