// The modal seam: handler, event loop, or a logged default answer.
#include "gui/modal.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "base/codepage.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/system_icons.h"

namespace gui {

namespace {

ModalHandler& handlerSlot() {
  static ModalHandler handler;
  return handler;
}

int g_depth = 0;

void centre(DialogWindow& w) {
  QWidget* owner = w.parentWidget() ? w.parentWidget()->window() : nullptr;
  QRect area;
  if (owner && owner->isVisible()) area = owner->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  if (area.isValid()) w.move(area.center() - QPoint(w.width() / 2, w.height() / 2));
}

void logUnanswered(const ModalRun& run, int result) {
  std::string line = "[modal] " + run.title();
  if (!run.text().empty()) line += ": " + run.text();
  else if (!run.resourceName().empty()) line += " (" + run.resourceName() + ")";
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  // A stop or warning box is marked, so a reader of an unattended run's log sees its errors at once.
  const char* mark = run.icon() == IDI_HAND ? " [error]" : run.icon() == IDI_EXCLAMATION ? " [aviso]" : "";
  std::fprintf(stderr, "%s -> %d%s\n", base::ansiToUtf8(line).c_str(), result, mark);
}

}  // namespace

std::string ModalRun::title() const { return window_.title(); }
std::string ModalRun::resourceName() const { return window_.resourceName(); }

std::vector<std::string> ModalRun::buttons() const {
  std::vector<std::string> out;
  for (ControlWidget* b : window_.buttons()) out.push_back(b->text());
  return out;
}

std::vector<int> ModalRun::controlIds() const {
  std::vector<int> ids;
  auto collect = [&ids](const DialogWindow& w, auto& self) -> void {
    for (ControlWidget* c : w.controls()) {
      ids.push_back(c->id());
      if (auto* folder = dynamic_cast<FolderWidget*>(c))
        for (int i = 1; i <= folder->pageCount(); ++i) self(*folder->page(i), self);
    }
  };
  collect(window_, collect);
  return ids;
}

ControlWidget* ModalRun::control(int id) const { return window_.control(id); }

std::string ModalRun::controlText(int id) const {
  ControlWidget* c = control(id);
  return c ? c->text() : std::string();
}

bool ModalRun::typeText(int id, std::string_view text) {
  ControlWidget* c = control(id);
  return isOpen() && c && c->typeText(text);
}

bool ModalRun::pressButton(int number) {
  std::vector<ControlWidget*> b = window_.buttons();
  if (!isOpen() || number < 1 || number > static_cast<int>(b.size())) return false;
  return b[static_cast<size_t>(number - 1)]->press();
}

bool ModalRun::press(int id) {
  ControlWidget* c = control(id);
  return isOpen() && c && c->press();
}

bool ModalRun::select(int id, int index) {
  ControlWidget* c = control(id);
  return isOpen() && c && c->select(index);
}

bool ModalRun::check(int id, bool on) {
  ControlWidget* c = control(id);
  if (!isOpen() || !c || (c->kind() != ControlKind::CheckBox && c->kind() != ControlKind::Radio)) return false;
  if (c->isChecked() == on) return true;
  return c->press() && c->isChecked() == on;
}

void ModalRun::close() {
  if (isOpen()) window_.send(WM_CLOSE);
}

void ModalRun::timeOut() {
  if (isOpen() && info_.timeoutSeconds > 0 && info_.onTimeout) info_.onTimeout();
}

bool ModalRun::isOpen() const { return !window_.isEnded(); }
int ModalRun::result() const { return window_.result(); }

ModalHandler setModalHandler(ModalHandler handler) {
  ModalHandler previous = std::move(handlerSlot());
  handlerSlot() = std::move(handler);
  return previous;
}

bool hasModalHandler() { return static_cast<bool>(handlerSlot()); }

int modalDepth() { return g_depth; }

namespace {

void giveFocusBack(DialogWindow& window, QWidget* ownerWindow, QWidget* ownerFocus) {
  if (ownerWindow == &window || !ownerWindow || !ownerWindow->isVisible()) return;
  QWidget* now = QApplication::focusWidget();
  if (now && now->window() != &window) return;  // something else took the keyboard meanwhile
  ownerWindow->activateWindow();
  if (ownerFocus && ownerFocus->window() == ownerWindow && ownerFocus->isVisible() && ownerFocus->isEnabled())
    ownerFocus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace

int runModal(DialogWindow& window, const ModalInfo& info) {
  ensureApplication();
  // The window and the control that had the keyboard take it back when the run ends, as Windows
  // gives the focus back to a modal dialog's owner.
  QPointer<QWidget> ownerWindow = QApplication::activeWindow();
  QPointer<QWidget> ownerFocus = QApplication::focusWidget();
  window.restart();
  ModalRun run(window, info);
  ++g_depth;
  if (!info.keepPosition) centre(window);
  window.show();
  if (hasDisplay()) window.raise();
  window.activateWindow();
  runPendingEvents();  // the start callback runs here

  if (!window.isEnded()) {
    if (ModalHandler handler = handlerSlot()) {
      handler(run);
      if (!window.isEnded()) window.send(WM_CLOSE);
      if (!window.isEnded()) window.end(0);
    } else if (hasDisplay()) {
      QEventLoop loop;
      QPointer<QEventLoop> loopPtr(&loop);
      auto previousOnEnd = window.onEnd;
      window.onEnd = [&, previousOnEnd](int result) {
        if (previousOnEnd) previousOnEnd(result);
        if (loopPtr) loopPtr->quit();
      };
      QTimer countdown;
      if (info.timeoutSeconds > 0 && info.onTimeout) {
        countdown.setSingleShot(true);
        QObject::connect(&countdown, &QTimer::timeout, [&run] { run.timeOut(); });
        countdown.start(info.timeoutSeconds * 1000);
      }
      if (!window.isEnded()) loop.exec();
      window.onEnd = previousOnEnd;
    } else {
      if (info.timeoutSeconds > 0 && info.onTimeout) info.onTimeout();
      else if (info.defaultButton > 0) run.pressButton(info.defaultButton);
      if (!window.isEnded()) window.send(WM_CLOSE);
      if (!window.isEnded()) window.end(0);
      logUnanswered(run, window.result());
    }
  }
  window.hide();
  --g_depth;
  giveFocusBack(window, ownerWindow, ownerFocus);
  return window.result();
}

}  // namespace gui
