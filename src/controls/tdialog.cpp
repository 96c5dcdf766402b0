// TDialog: creation from resources or code, activation through the modal seam, End and focus.
#include "controls/tdialog.h"

#include "base/error.h"
#include "controls/tbrush.h"
#include "controls/tcontrol.h"
#include "controls/tfont.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/system_metrics.h"

namespace controls {

std::shared_ptr<TDialog> TDialog::New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cCaption,
                                      std::string_view cResName, TWindow* oWnd, bool lPixels, gui::Color nClrText,
                                      gui::Color nClrBack, std::shared_ptr<TBrush> oBrush, std::shared_ptr<TFont> oFont) {
  gui::ensureApplication();
  auto d = std::make_shared<TDialog>();
  d->oWnd = oWnd;
  d->cResName = std::string(cResName);
  d->nClrText = nClrText;
  d->nClrPane = nClrBack;
  d->oBrush = std::move(oBrush);
  d->oFont = std::move(oFont);
  QWidget* parent = oWnd ? oWnd->widget() : nullptr;
  gui::DialogWindow* window = nullptr;
  if (!cResName.empty()) {
    const gui::DialogTemplate* t = gui::findDialogTemplate(cResName);
    if (!t)
      throw base::RuntimeError(base::EG_CREATE, "GUI", 3, "Dialog resource not found", std::string(cResName));
    window = gui::DialogWindow::fromTemplate(*t, parent);
    d->cCaption = cCaption.empty() ? t->title : std::string(cCaption);
    window->setTitle(d->cCaption);
  } else {
    if (!lPixels) {
      nTop *= kCharCellHeight;
      nBottom *= kCharCellHeight;
      nLeft *= kCharCellWidth;
      nRight *= kCharCellWidth;
    }
    window = new gui::DialogWindow(parent);
    d->cCaption = std::string(cCaption);
    window->setTitle(cCaption);
    window->resize(std::max(0, nRight - nLeft - 2 * gui::kDialogFrame),
                   std::max(0, nBottom - nTop - gui::kCaptionHeight - 2 * gui::kDialogFrame));
    window->move(nLeft, nTop);
  }
  d->attach(window, true);
  d->wireStockButtons();
  return d;
}

std::shared_ptr<TDialog> TDialog::Resource(std::string_view cResName, TWindow* oWnd, std::string_view cCaption) {
  return New(0, 0, 0, 0, cCaption, cResName, oWnd);
}

std::shared_ptr<TDialog> TDialog::Page(std::string_view cResName, TWindow& oFolder, QWidget* pageParent) {
  gui::ensureApplication();
  const gui::DialogTemplate* t = gui::findDialogTemplate(cResName);
  if (!t) throw base::RuntimeError(base::EG_CREATE, "GUI", 3, "Dialog resource not found", std::string(cResName));
  auto d = std::make_shared<TDialog>();
  d->oWnd = &oFolder;
  d->cResName = std::string(cResName);
  d->lModal = false;
  d->attach(gui::DialogWindow::fromTemplate(*t, pageParent, true), false);
  d->wireStockButtons();
  return d;
}

void TDialog::wireStockButtons() {
  gui::DialogWindow* window = dialogWindow();
  if (!window) return;
  for (gui::ControlWidget* c : window->buttons()) {
    int id = c->id();
    static_cast<gui::ButtonWidget*>(c)->onClick = [this, id] { Command(id); };
  }
}

void TDialog::Command(int nId) {
  if (nId == gui::IDOK) End(gui::IDOK);
  else if (nId == gui::IDCANCEL) End(gui::IDCANCEL);
}

void TDialog::Initiate() {
  applyLook();
  if (gui::DialogWindow* window = dialogWindow()) {
    if (oFont)
      for (gui::ControlWidget* c : window->controls()) c->setControlFont(oFont->font());
  }
  for (const auto& c : aControls) c->Initiate();
  AEvalWhen();
}

int TDialog::Activate(bool lCentered, bool lNoWait) {
  gui::DialogWindow* window = dialogWindow();
  if (!window) return 0;
  lModal = !lNoWait;
  ended_ = false;
  nResult = 0;
  current_ = nullptr;
  Initiate();
  window->restart();
  window->onStart = bStart;
  // The focus starts on the first control that takes it.
  for (const auto& c : aControls) {
    QWidget* w = c->widget();
    if (w && w->isEnabled() && !w->isHidden() && w->focusPolicy() != Qt::NoFocus) {
      current_ = c.get();
      w->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
  if (bInit) bInit();
  if (ended_) return nResult;
  if (!lModal) {
    if (lCentered) TWindow::Activate(true, true);
    else window->show();
    gui::runPendingEvents();
    return 0;
  }
  gui::runModal(*window, modalInfo);
  ended_ = true;
  return nResult;
}

bool TDialog::End(int result) {
  if (ended_) return true;
  if (!lValid()) return false;
  ended_ = true;
  nResult = result;
  if (gui::DialogWindow* window = dialogWindow()) window->end(result);
  return true;
}

void TDialog::AEvalWhen() {
  for (const auto& c : aControls) {
    if (!c->bWhen) continue;
    if (c->lWhen()) c->Enable();
    else c->Disable();
  }
}

void TDialog::Update() {
  for (const auto& c : aControls)
    if (c->lUpdate) c->Refresh();
}

bool TDialog::moveFocus(TControl& next, bool refocus) {
  if (current_ == &next) return true;
  if (next.skipsValidation()) return true;
  if (current_ && !current_->lValid()) {
    if (refocus) current_->SetFocus();
    return false;
  }
  current_ = &next;
  AEvalWhen();
  return true;
}

std::optional<gui::LResult> TDialog::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == gui::WM_KEYDOWN && nWParam == gui::VK_ESCAPE && lValidEsc) return 0;
  if (nMsg == gui::WM_CLOSE) {
    End(gui::IDCANCEL);
    return 0;
  }
  return TWindow::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
