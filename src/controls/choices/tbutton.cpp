// TButton over the push-button control.
#include "controls/choices/tbutton.h"

#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "gui/control_widgets.h"

namespace controls {

std::shared_ptr<TButton> TButton::New(int nRow, int nCol, std::string_view cCaption, TWindow& oWnd, Action bAction,
                                      int nWidth, int nHeight, std::shared_ptr<TFont> oFont, bool lDefault,
                                      bool lPixels, bool lCancel) {
  auto b = std::make_shared<TButton>();
  b->bAction = std::move(bAction);
  b->lCancel = lCancel;
  b->lDefault = lDefault;
  b->oFont(std::move(oFont));
  auto* button = new gui::ButtonWidget(oWnd.widget(), -1, lDefault ? gui::CS_DEFAULT : 0u);
  button->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  button->setText(cCaption);
  b->cCaption(std::string(cCaption));
  b->placeNew(oWnd, button);
  b->wire();
  b->applyLook();
  oWnd.AddControl(b);
  return b;
}

std::shared_ptr<TButton> TButton::ReDefine(int nId, Action bAction, TWindow& oDlg, Condition bWhen, Condition bValid,
                                           std::string_view cPrompt, bool lCancel) {
  auto b = std::make_shared<TButton>();
  b->bindResource(oDlg, nId, {gui::ControlKind::Button}, "BUTTON");
  b->bAction = std::move(bAction);
  b->bWhen = std::move(bWhen);
  b->bValid = std::move(bValid);
  b->lCancel = lCancel;
  if (!cPrompt.empty()) b->SetText(cPrompt);
  b->lDefault = (b->controlWidget()->controlStyle() & gui::CS_DEFAULT) != 0;
  b->wire();
  oDlg.AddControl(b);
  return b;
}

void TButton::wire() {
  auto* button = static_cast<gui::ButtonWidget*>(controlWidget());
  button->onClick = [this] { Click(); };
}

void TButton::SetLink(gui::Color nClr) {
  if (auto* button = dynamic_cast<gui::ButtonWidget*>(controlWidget())) button->setLink(nClr);
}

void TButton::Click() {
  TDialog* d = dialog();
  if (!lCancel && d && !d->moveFocus(*this)) return;
  if (bAction) bAction();
  else if (d) d->Command(nId);
}

}  // namespace controls
