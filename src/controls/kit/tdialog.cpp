// TDialog: creation from resources or code, activation through the modal seam, End and focus.
#include "controls/kit/tdialog.h"

#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/looks.h"
#include "controls/kit/tbrush.h"
#include "controls/kit/tcontrol.h"
#include "controls/kit/tfont.h"
#include "controls/kit/themes.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/system_metrics.h"

namespace controls {

std::string substitutedResourceName(std::string_view name) {
  if (name.empty()) return std::string(name);
  const std::optional<base::Value> word = base::tryCallFunction("__PRODUCT", {});
  const std::string product = word && word->isText() ? base::upper(base::allTrim(word->text())) : std::string();
  if (product != "MARROWEN" && product != "OLVARIN" && product.rfind("VER_", 0) != 0) return std::string(name);
  const std::optional<base::Value> pairs = base::tryCallFunction("GETDLGNAMES", {});
  if (!pairs || !pairs->isArray()) return std::string(name);
  const std::string asked = base::upper(name);
  for (const base::Value& pair : *pairs->array()) {
    if (!pair.isArray() || pair.array()->size() < 2) continue;
    const base::Value& from = (*pair.array())[0];
    const base::Value& to = (*pair.array())[1];
    if (from.isText() && to.isText() && base::upper(from.text()) == asked) return to.text();
  }
  return std::string(name);
}

gui::Color dialogPaneColour(gui::Color given, bool classic, bool themed, bool ownerIsFolder) {
  if (given != gui::kNoColor) return !themed && ownerIsFolder ? gui::getSysColor(gui::COLOR_BTNFACE) : given;
  if (classic) return gui::kNoColor;
  return themed && ownerIsFolder ? gui::Color{0xFFFFFF} : gui::getSysColor(gui::COLOR_BTNFACE);
}

namespace {
bool themesInUse() { return C5_ISAPPTHEMED() && C5_ISTHEMEACTIVE(); }
}  // namespace

std::shared_ptr<TDialog> TDialog::New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cCaption,
                                      std::string_view cResName, TWindow* oWnd, bool lPixels, gui::Color nClrText,
                                      gui::Color nClrBack, std::shared_ptr<TBrush> oBrush, std::shared_ptr<TFont> oFont) {
  gui::ensureApplication();
  auto d = std::make_shared<TDialog>();
  d->oWnd(oWnd);
  d->lClassic(LCLASSIC());
  d->cOResName = std::string(cResName);
  const std::string resolved = substitutedResourceName(cResName);
  cResName = resolved;
  d->cResName = resolved;
  // A folder (tabs/, above the kit) is known by its class name.
  const bool ownerIsFolder = oWnd != nullptr && oWnd->className() == "TFOLDER";
  d->nClrPane(dialogPaneColour(nClrBack, d->lClassic(), themesInUse(), ownerIsFolder));
  d->nClrText(nClrText == gui::kNoColor && d->nClrPane() != gui::kNoColor ? 0 : nClrText);
  d->oBrush(std::move(oBrush));
  d->oFont(std::move(oFont));
  QWidget* parent = oWnd ? oWnd->widget() : nullptr;
  gui::DialogWindow* window = nullptr;
  if (!cResName.empty()) {
    const gui::DialogTemplate* t = gui::findDialogTemplate(cResName);
    if (!t)
      throw base::RuntimeError(base::EG_CREATE, "GUI", 3, "Dialog resource not found", std::string(cResName));
    window = gui::DialogWindow::fromTemplate(*t, parent);
    d->cCaption(cCaption.empty() ? t->title : std::string(cCaption));
    window->setTitle(d->cCaption());
  } else {
    if (!lPixels) {
      nTop *= kCharCellHeight;
      nBottom *= kCharCellHeight;
      nLeft *= kCharCellWidth;
      nRight *= kCharCellWidth;
    }
    window = new gui::DialogWindow(parent);
    d->cCaption(std::string(cCaption));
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
  // A page added in code (no resource) is an empty child dialog.
  const gui::DialogTemplate* t = cResName.empty() ? nullptr : gui::findDialogTemplate(cResName);
  if (!t && !cResName.empty())
    throw base::RuntimeError(base::EG_CREATE, "GUI", 3, "Dialog resource not found", std::string(cResName));
  auto d = std::make_shared<TDialog>();
  d->oWnd(&oFolder);
  d->cResName = std::string(cResName);
  d->cOResName = d->cResName;
  d->lModal = false;
  d->lClassic(LCLASSIC());
  // Pages ask for white: white under themes, the system face colour without them.
  d->nClrText(oFolder.nClrText() == gui::kNoColor ? 0 : oFolder.nClrText());
  d->nClrPane(dialogPaneColour(0xFFFFFF, d->lClassic(), themesInUse(), true));
  d->attach(t ? gui::DialogWindow::fromTemplate(*t, pageParent, true) : new gui::DialogWindow(pageParent, true), false);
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
  GETFONDO(*this);
  applyLook();
  if (gui::DialogWindow* window = dialogWindow()) {
    if (oFont())
      for (gui::ControlWidget* c : window->controls()) c->setControlFont(oFont()->font());
  }
  for (const auto& c : aControls()) c->Initiate();
  applyLabelColours();
  widen();
  AEvalWhen();
}

void TDialog::widen() {
  gui::DialogWindow* window = dialogWindow();
  if (!window || !lResize16 || cResName.empty() || widened_) return;
  widened_ = true;
  auto scaled = [](int v) { return static_cast<int>(v * kResize16); };
  if (window->isWindow()) window->resize(scaled(window->width()), window->height());
  for (QObject* child : window->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;
    w->setGeometry(scaled(w->x()), w->y(), scaled(w->width()), w->height());
  }
}

void TDialog::applyLabelColours() {
  gui::DialogWindow* window = dialogWindow();
  if (!window) return;
  const gui::Color dialogText = nClrText() == gui::kNoColor ? gui::Color{0} : nClrText();
  for (gui::ControlWidget* c : window->controls()) {
    auto* label = dynamic_cast<gui::LabelWidget*>(c);
    if (!label) continue;
    std::shared_ptr<TControl> object = c->id() >= 0 && c->id() <= 65500 ? control(c->id()) : nullptr;
    const gui::Color text = object && object->nClrText() != gui::kNoColor ? object->nClrText() : dialogText;
    // A label keeps a background of its own only when it asks to (lBackColor); every other one is
    // drawn on the dialog's background.
    if (object && object->lBackColor && !object->lTransparente && object->nClrPane() != gui::kNoColor) continue;
    label->setColors(text, gui::kNoColor);
  }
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
  for (const auto& c : aControls()) {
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
  for (const auto& c : aControls()) {
    if (!c->bWhen) continue;
    if (c->lWhen()) c->Enable();
    else c->Disable();
  }
}

void TDialog::Update() {
  for (const auto& c : aControls())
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

namespace {

bool endsOnEscape(const TWindow* owner) {
  if (owner == nullptr || dynamic_cast<const TDialog*>(owner) != nullptr) return true;
  const std::string name = owner->className();
  return name == "TMDICHILD" || name == "TMDIFRAME";
}

// Esc left to a dialog's owner. A control (a folder holding its pages) leaves its keys to the
// window it lies in, so Esc in a page is Esc in the dialog that holds the folder, which applies the
// rule above as if the key had been pressed in it; a plain window gets the key as it is.
void passEscapeTo(TWindow& owner, unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  TWindow* target = &owner;
  while (dynamic_cast<TControl*>(target) != nullptr && target->oWnd() != nullptr) target = target->oWnd();
  if (dynamic_cast<TControl*>(target) == nullptr) {
    if (gui::DialogWindow* window = dynamic_cast<TDialog*>(target) ? target->dialogWindow() : nullptr) {
      (void)window->send(nMsg, nWParam, nLParam);
      return;
    }
  }
  (void)target->HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace

std::optional<gui::LResult> TDialog::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  // F1 left unanswered by a control reaches the dialog: the help of the control being edited.
  if (nMsg == gui::WM_KEYDOWN && nWParam == gui::VK_F1) {
    if (current_) current_->HelpTopic();
    else HelpTopic();
    return 0;
  }
  if (nMsg == gui::WM_KEYDOWN && nWParam == gui::VK_ESCAPE) {
    if (lValidEsc) return 0;
    // A dialog ends on Esc when it has no owner or its owner is a dialog, a document window or the
    // frame; any other owner gets the key instead.
    if (!endsOnEscape(oWnd())) {
      passEscapeTo(*oWnd(), nMsg, nWParam, nLParam);
      return 0;
    }
  }
  if (nMsg == gui::WM_CLOSE) {
    End(gui::IDCANCEL);
    return 0;
  }
  return TWindow::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
