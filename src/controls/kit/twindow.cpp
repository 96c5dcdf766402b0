// TWindow: data, look and the window procedure.
#include "controls/kit/twindow.h"

#include <algorithm>

#include "base/registry.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/tbrush.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tcontrol.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tmsgbar.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/kit/window_print.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/screen.h"
#include "gui/system_metrics.h"
#include "gui/window_classes.h"
#include "gui/window_rects.h"
#include "gui/window_attributes.h"
#include "gui/window_tree.h"

namespace controls {

// Ties a kit object to one toolkit widget: attach takes the widget and routes its messages to
// HandleEvent, applyLook carries font, brush and colours over to it, and Activate and End open and
// close it, sharing ended_. Many methods test widget_ first, because the object can exist without
// a widget and then works on its stored data alone. Destruction begins with the tooltip watcher,
// which holds a plain pointer to this window; after that an owned widget is deleted, while one
// that is not owned only loses its handler.
TWindow::~TWindow() {
  forgetToolTip(*this);
  // A frame drawn around the window goes with it (and takes the window along).
  if (outer_ && ownsWidget_) delete outer_.data();
  // Tested only after the frame is deleted, because that can already have taken the widget along.
  if (!widget_) return;
  if (ownsWidget_) {
    delete widget_.data();
  } else if (auto* window = dynamic_cast<gui::Window*>(widget_.data())) {
    window->setHandler(nullptr);  // the window may outlive this object
  }
}

// Takes the outer edges, in character cells unless lPixels, and creates the window without showing
// it; Activate does that.
std::shared_ptr<TWindow> TWindow::New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cTitle,
                                      TWindow* oWnd, bool lPixels) {
  auto w = std::make_shared<TWindow>();
  if (!lPixels) {
    nTop *= kCharCellHeight;
    nBottom *= kCharCellHeight;
    nLeft *= kCharCellWidth;
    nRight *= kCharCellWidth;
  }
  w->oWnd(oWnd);
  w->cCaption(std::string(cTitle));
  auto* window = new gui::DialogWindow(oWnd ? oWnd->widget() : nullptr);
  window->setTitle(cTitle);
  // The given size includes frame and caption, so they are taken off to get the inner size. A
  // rectangle smaller than its frame gives 0, not a negative size.
  const int width = std::max(0, nRight - nLeft - 2 * gui::kDialogFrame);
  const int height = std::max(0, nBottom - nTop - gui::kCaptionHeight - 2 * gui::kDialogFrame);
  gui::setWindowPos(*window, {nTop, nLeft, nTop + height, nLeft + width});
  w->attach(window, true);
  return w;
}

// Comes before anything that needs the widget. With owned set, the destructor deletes the widget;
// otherwise somebody else must.
void TWindow::attach(QWidget* widget, bool owned) {
  widget_ = widget;
  ownsWidget_ = owned;
  // The window's class is the object's, as the window kit registered one per class; a window that
  // was given a class of its own (the web host's) keeps it.
  if (widget && gui::windowClass(widget).empty()) gui::setWindowClass(widget, className());
  if (auto* window = dynamic_cast<gui::Window*>(widget)) {
    TWindow* self = this;
    // The handler keeps a plain pointer to this object, which is why the destructor must clear it
    // on a widget that lives on.
    window->setHandler([self](const gui::Message& m) { return self->HandleEvent(m.id, m.wParam, m.lParam); });
  }
  watchToolTip(*this);
}

gui::DialogWindow* TWindow::dialogWindow() const { return dynamic_cast<gui::DialogWindow*>(widget_.data()); }

int TWindow::hWnd() const {
  auto* window = dynamic_cast<gui::Window*>(widget_.data());
  return window ? window->handle() : 0;
}

namespace {
// The three hooks below are function-local statics, built on first use, so they can be set at any
// point of the program's start. Each stays empty until its setter runs, and the callers test for
// that.
LauncherRouter& launcherRouter() {
  static LauncherRouter router;
  return router;
}
std::function<void(bool)>& blackLookStore() {
  static std::function<void(bool)> store;
  return store;
}
std::function<void(const base::Value&)>& objectInspector() {
  static std::function<void(const base::Value&)> inspector;
  return inspector;
}
// The activating flag is set for the whole of Activate, whichever way it leaves.
struct ActivatingScope {
  ActivatingScope() : was(isActivating()) { setActivating(true); }
  // Puts back the former value instead of false, so an Activate nested in another one (from bInit,
  // say) does not clear the outer one's flag.
  ~ActivatingScope() { setActivating(was); }
  bool was;
};
}  // namespace

void setLauncherRouter(LauncherRouter router) { launcherRouter() = std::move(router); }
void setBlackLookStore(std::function<void(bool)> store) { blackLookStore() = std::move(store); }
void setObjectInspector(std::function<void(const base::Value&)> inspector) { objectInspector() = std::move(inspector); }

// Applies the look, runs bInit, then shows the window. It does not wait for the window to end, and
// answers 0 in every case.
int TWindow::Activate(bool lCentered, bool) {
  if (!widget_) return 0;
  ActivatingScope activating;
  applyLook();
  // Cleared so that a window ended before can be activated and ended again.
  ended_ = false;
  if (bInit) bInit();
  if (auto* dw = dialogWindow()) {
    dw->restart();
    dw->onStart = bStart;
  }
  if (lCentered && gui::isTopLevelWindow(*widget_.data())) {
    // Centres over the owner, or on the screen without one. With an owner at left 100 and 800
    // wide, a window 300 wide goes to 100 + (800 - 300) / 2 = 350.
    const QWidget* owner = oWnd() ? oWnd()->widget() : nullptr;
    const gui::Rect area = owner ? gui::windowRect(*owner) : gui::screenRect();
    const gui::Rect own = gui::childRect(*widget_.data());
    gui::setWindowPosition(*widget_.data(), {area.left + (area.width() - own.width()) / 2,
                                             area.top + (area.height() - own.height()) / 2});
  }
  gui::showWindow(*widget_.data(), true);
  if (outer_) gui::showWindow(*outer_.data(), true);
  gui::runPendingEvents();
  return 0;
}

// Answers whether the window is ended. A false lValid keeps it open; a second call answers true
// without asking lValid again.
bool TWindow::End(int nResult) {
  if (ended_) return true;
  if (!lValid()) return false;
  // Set before the dialog is told to end, so an End called again during that step returns at once.
  ended_ = true;
  if (auto* dw = dialogWindow()) dw->end(nResult);
  else if (QWidget* placed = placedWidget()) gui::showWindow(*placed, false);
  return true;
}

void TWindow::Refresh(bool) {
  if (widget_) gui::invalidateWindow(*widget_.data());
}

void TWindow::Show() {
  if (QWidget* placed = placedWidget()) gui::showWindow(*placed, true);
}

void TWindow::Hide() {
  if (QWidget* placed = placedWidget()) gui::showWindow(*placed, false);
}

void TWindow::Enable() {
  if (widget_) gui::enableWindow(*widget_.data(), true);
}

void TWindow::Disable() {
  if (widget_) gui::enableWindow(*widget_.data(), false);
}

// The caption is stored even without a widget, and GetText then answers from it.
void TWindow::SetText(std::string_view cText) {
  cCaption(std::string(cText));
  if (!widget_) return;
  if (auto* c = dynamic_cast<gui::ControlWidget*>(widget_.data())) c->setText(cText);
  else gui::setWindowText(*widget_.data(), cText);
}

std::string TWindow::GetText() const {
  if (!widget_) return cCaption();
  if (auto* c = dynamic_cast<gui::ControlWidget*>(widget_.data())) return c->text();
  return gui::windowText(*widget_.data());
}

void TWindow::SetFocus() {
  if (widget_) gui::setFocus(*widget_.data());
}

void TWindow::SetColor(gui::Color text, gui::Color pane) {
  nClrText(text);
  nClrPane(pane);
  applyLook();
}

void TWindow::SetFont(std::shared_ptr<TFont> font) {
  oFont(std::move(font));
  applyLook();
}

// Pushes the stored data to the widget and can be repeated after any change; without a font, the
// widget's present font stays.
void TWindow::applyLook() {
  if (!widget_) return;
  if (oFont()) {
    const gui::Font& f = oFont()->font();
    if (auto* dw = dialogWindow()) dw->setDialogFont(f);
    else if (auto* c = dynamic_cast<gui::ControlWidget*>(widget_.data())) c->setControlFont(f);
    else gui::setWindowFont(*widget_.data(), f);
  }
  // A painted control takes both colours itself, so the window brush and colours below are not for
  // it.
  if (auto* painted = dynamic_cast<gui::PaintedControl*>(widget_.data())) {
    painted->setColors(nClrText(), nClrPane());
    return;
  }
  if (auto* window = dynamic_cast<gui::Window*>(widget_.data())) {
    // The brush goes before the pane colour; with neither, the window's background is left as it
    // was.
    if (oBrush()) window->setBackground(oBrush()->brush());
    else if (nClrPane() != gui::kNoColor) window->setBackground(gui::Brush::solid(nClrPane()));
  }
  const bool paintsItself = dynamic_cast<gui::Window*>(widget_.data()) != nullptr;
  // A window that paints itself has its pane from its brush above.
  gui::setWindowColors(*widget_.data(), nClrText(), paintsItself ? gui::kNoColor : nClrPane());
}

// A negative width or height keeps the present one: Move(10, 20, -1, 50) changes the position and
// the height only. Zero counts as a real size.
void TWindow::Move(int nTopPx, int nLeftPx, int nWidthPx, int nHeightPx) {
  QWidget* placed = placedWidget();
  if (!placed) return;
  const gui::Rect now = gui::childRect(*placed);
  const int w = nWidthPx < 0 ? now.width() : nWidthPx;
  const int h = nHeightPx < 0 ? now.height() : nHeightPx;
  gui::setWindowPos(*placed, {nTopPx, nLeftPx, nTopPx + h, nLeftPx + w});
}

namespace {
// Without a widget the rectangle is empty, so the position and size methods below need no test of
// their own.
gui::Rect placedRect(const QWidget* placed) { return placed ? gui::childRect(*placed) : gui::Rect{}; }
}  // namespace

int TWindow::nTop() const { return placedRect(placedWidget()).top; }
int TWindow::nLeft() const { return placedRect(placedWidget()).left; }
int TWindow::nWidth() const { return placedRect(placedWidget()).width(); }
int TWindow::nHeight() const { return placedRect(placedWidget()).height(); }
bool TWindow::IsVisible() const { return placedWidget() && gui::hasVisibleStyle(*placedWidget()); }
bool TWindow::IsEnabled() const { return widget_ && gui::isWindowEnabled(*widget_.data()); }

// The nearest bar wins: the window's own first, then those of its owners going up.
TMsgBar* TWindow::msgBar() const {
  for (const TWindow* w = this; w; w = w->oWnd())
    if (w->oMsgBar()) return w->oMsgBar().get();
  return nullptr;
}

TMsgBar* TWindow::SetMsg(std::string_view cText) {
  TMsgBar* bar = msgBar();
  if (bar) bar->SetMsg(cText);
  return bar;
}

bool TWindow::lValid() { return bValid ? bValid() : true; }

// ---- The looks ----

bool TWindow::SetBlackLook(bool lOn, bool lForce) {
  // Asking for the look already in force does nothing unless lForce. A false answer therefore
  // means either no change or the look switched off.
  if (LBLACKLOOK() == lOn && !lForce) return false;
  switchBlackLook(lOn);
  // A users table that cannot be opened or a locked record leaves the choice in memory only.
  if (blackLookStore()) blackLookStore()(lOn);
  return lOn;
}

void TWindow::switchBlackLook(bool lOn) {
  setBlackLookFlag(lOn);
  if (lOn) {
    appearance().activateColor(kBlackLookColour);
    menuBarLook(MenuBarLook{kBlackLookColour, kBlackLookColour, 0xFFFFFF, 32});
  } else {
    appearance().activateColor(kProductColourBase);
    menuBarLook(MenuBarLook{0xFFFFFF, 0xFFFFFF, 0, 0});
  }
  Refresh();
}

bool TWindow::HardCopy(int nScale) {
  // Needs a printer hook as well as a widget; without either the answer is false and nothing is
  // drawn.
  if (!widget_ || !windowPrinter()) return false;
  const gui::Bitmap picture = gui::windowPicture(*widget_.data());
  // A scale below 1 is raised to 1, so HardCopy(0) prints like HardCopy(1).
  return windowPrinter()(picture, cCaption(), std::max(nScale, 1));
}

bool TWindow::Print() { return HardCopy(); }

void TWindow::ShowToolTip() { (void)controls::ShowToolTip(*this); }

void TWindow::SetMenuBarInfo(gui::Color nColor, int nHeight) {
  menuBarLook_.barColour = nColor;
  // Zero or a negative height keeps the present one, so the colour can be changed alone.
  if (nHeight > 0) menuBarLook_.height = nHeight;
  Refresh();
}

std::vector<std::pair<std::string, base::Value>> TWindow::inspectData() const {
  // A colour that was not set is listed as an empty value, not as the number behind kNoColor.
  auto colour = [](gui::Color c) { return c == gui::kNoColor ? base::Value() : base::Value(static_cast<double>(c)); };
  return {{"cCaption", base::Value(cCaption_)},  {"nClrText", colour(nClrText_)},
          {"nClrPane", colour(nClrPane_)},       {"cToolTip", base::Value(cToolTip_)},
          {"cMsg", base::Value(cMsg_)},          {"cMsgInfo", base::Value(cMsgInfo_)},
          {"lClassic", base::Value(lClassic_)},  {"lFondo", base::Value(lFondo_)},
          {"nTop", base::Value(nTop())},         {"nLeft", base::Value(nLeft())},
          {"nWidth", base::Value(nWidth())},     {"nHeight", base::Value(nHeight())},
          {"hWnd", base::Value(hWnd())},         {"nControls", base::Value(static_cast<int>(aControls_.size()))}};
}

// The base window takes no letter; a control that does overrides this and answers true, which ends
// the search in HandleEvent.
bool TWindow::SysCommand(int, char) { return false; }

// An answer with a value means the message is dealt with; nullopt leaves it to the default
// handling. Overrides should pass on what they don't handle, or closing, help and the callbacks
// stop working.
std::optional<gui::LResult> TWindow::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_PAINT:
      if (bPainted) {
        if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) bPainted(*dc);
        return 0;
      }
      return std::nullopt;
    case gui::WM_CLOSE:
      // End may be refused by lValid; the message still counts as handled, so the window stays
      // open.
      End(gui::IDCANCEL);
      return 0;
    case gui::WM_LBUTTONDOWN:
      if (!bLClicked) return std::nullopt;
      // The click callbacks get the row (y) first, then the column (x), then the key flags.
      bLClicked(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam), static_cast<unsigned>(nWParam));
      return 0;
    case gui::WM_RBUTTONDOWN:
      if (!bRClicked) return std::nullopt;
      bRClicked(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam), static_cast<unsigned>(nWParam));
      return 0;
    case gui::WM_LBUTTONDBLCLK:
      if (!bLDblClick) return std::nullopt;
      bLDblClick(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam), static_cast<unsigned>(nWParam));
      return 0;
    case gui::WM_COPYDATA: {
      const auto* cds = reinterpret_cast<const gui::CopyDataStruct*>(nLParam);
      if (cds != nullptr && launcherRouter()) {
        // A null lpData gives an empty text whatever cbData says. The view only borrows the
        // sender's memory, so a router that needs the text later must copy it.
        const std::string_view payload(static_cast<const char*>(cds->lpData), cds->lpData ? cds->cbData : 0);
        launcherRouter()(cds->dwData, payload);
      }
      return 0;
    }
    case gui::WM_NOTIFY:
      if (!bNotify()) return std::nullopt;
      return bNotify()(static_cast<int>(nWParam), nLParam);
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF102 becomes
    // 0xF100. The first control that answers true ends the search.
    case gui::WM_SYSCOMMAND:
      // Alt + a letter (the keyboard menu) goes to the window's controls: a tab strip takes the
      // letter of one of its tabs.
      for (const auto& control : aControls())
        if (control && control.get() != this &&
            control->SysCommand(static_cast<int>(nWParam & 0xFFF0), static_cast<char>(nLParam)))
          return 0;
      return std::nullopt;
    case gui::WM_MBUTTONDOWN:
      // The object inspector, a developer's aid: only with Ctrl held.
      if (!(nWParam & gui::MK_CONTROL)) return std::nullopt;
      // The shared pointer keeps the window alive while the inspector runs; an object not held by
      // one is skipped.
      if (std::shared_ptr<TWindow> self = weak_from_this().lock(); self && objectInspector())
        objectInspector()(base::Value(base::ObjectPtr(self)));
      return 0;
    case gui::WM_KEYDOWN:
      // F1 opens the help only when no bKeyDown is set; otherwise bKeyDown receives F1 like other
      // keys.
      if (!bKeyDown && nWParam == gui::VK_F1) {
        HelpTopic();
        return 0;
      }
      if (!bKeyDown) return std::nullopt;
      bKeyDown(static_cast<int>(nWParam), 0);
      return 0;
    case gui::WM_CHAR:
      // Unanswered, the key event goes on to the parent window, the owner of a control.
      if (bKeyChar && bKeyChar(static_cast<int>(nWParam))) return 0;
      return std::nullopt;
    case gui::WM_SIZE:
      // The message bar is adjusted before bResized runs, so the callback finds it already in
      // place.
      if (oMsgBar()) oMsgBar()->Adjust();
      if (bResized) bResized(gui::loWord(nLParam), gui::hiWord(nLParam));
      return std::nullopt;
    case gui::WM_SETFOCUS:
      if (bGotFocus) bGotFocus();
      return std::nullopt;
    case gui::WM_KILLFOCUS:
      if (bLostFocus) bLostFocus();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The nearest window with a help id, going up through the owners, gives the topic; when none has
// one, the function is called without an argument.
void TWindow::HelpTopic() {
  for (const TWindow* w = this; w != nullptr; w = w->oWnd()) {
    if (w->nHelpId() == 0) continue;
    base::Value topic[] = {base::Value(w->nHelpId())};
    (void)base::tryCallFunction("HELPTOPIC", base::Args(topic, 1));
    return;
  }
  (void)base::tryCallFunction("HELPTOPIC", {});
}

std::shared_ptr<TControl> TWindow::control(int nId) const {
  // With the same id used twice, the control earlier in the list is found.
  for (const auto& c : aControls())
    if (c->nId == nId) return c;
  return nullptr;
}

void TWindow::AddControl(std::shared_ptr<TControl> oControl) {
  if (oControl) aControls_.push_back(std::move(oControl));
}

void TWindow::removeControl(const TControl* oControl) {
  // Compares addresses, so an unknown control changes nothing. Dropping the entry destroys the
  // control if the list held its last reference.
  std::erase_if(aControls_, [oControl](const std::shared_ptr<TControl>& c) { return c.get() == oControl; });
}

void TWindow::insertControl(std::size_t nPos, std::shared_ptr<TControl> oControl) {
  // A position past the end is cut to the size: 9 in a list of 3 appends.
  aControls_.insert(aControls_.begin() + static_cast<std::ptrdiff_t>(std::min(nPos, aControls_.size())),
                    std::move(oControl));
}

}  // namespace controls
