// Windows that receive Windows-style messages: a QWidget whose events arrive at one handler as
// numbered messages, with a handle number, window timers and posted messages.
//
// Painting: each paint event sends WM_ERASEBKGND and then WM_PAINT, both with a DeviceContext* in
// wParam (the device context BeginPaint would give). An unhandled WM_ERASEBKGND, or one answered 0,
// fills the window with its background brush. Timers of SetTimer arrive as WM_TIMER with the timer's
// id in wParam. Whatever the handler does not answer (it returns nullopt) gets the default
// processing of DefWindowProc: WM_CLOSE hides the window, WM_SETTEXT / WM_GETTEXT change / read the
// title, everything else answers 0.
//
// Handles are numbers unique in the process, so that the system can pass them as it did HWNDs;
// sendMessage / postMessage / findWindow / sendCopyData work on them. Copy-data reaches windows of
// this process; other processes are the launcher link's business (it carries the same record).
#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gui/brush.h"
#include "gui/messages.h"

namespace gui {

class DeviceContext;

class Window : public QWidget {
 public:
  using Handler = std::function<std::optional<LResult>(const Message&)>;

  explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~Window() override;

  int handle() const { return handle_; }
  // The window procedure of the object above (TWindow:HandleEvent).
  void setHandler(Handler handler) { handler_ = std::move(handler); }

  // SendMessage: the handler's answer, else the default processing.
  LResult send(unsigned id, WParam wParam = 0, LParam lParam = 0);
  // The handler's own answer to a message, without the default processing; nullopt when it did not
  // answer.
  std::optional<LResult> ask(unsigned id, WParam wParam = 0, LParam lParam = 0) { return dispatch(Message{id, wParam, lParam}); }
  // PostMessage: delivered from the event loop (runPendingEvents).
  void post(unsigned id, WParam wParam = 0, LParam lParam = 0);

  // SetTimer / KillTimer: WM_TIMER every `milliseconds` with `id` in wParam; setting an id again
  // restarts it.
  void setWindowTimer(unsigned id, int milliseconds);
  void killWindowTimer(unsigned id);
  bool hasWindowTimer(unsigned id) const { return timers_.count(id) != 0; }

  // The class brush that the default WM_ERASEBKGND paints; the hollow brush paints nothing.
  void setBackground(const Brush& brush);
  const Brush& background() const { return background_; }

  void setTitle(std::string_view title);
  std::string title() const;

  // The device context of a paint or erase message (wParam).
  static DeviceContext* deviceContextOf(const Message& m) { return reinterpret_cast<DeviceContext*>(m.wParam); }

 protected:
  virtual LResult defaultProcessing(const Message& m);
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  // Paints what the Window paints itself after the handler's WM_PAINT (controls override it).
  virtual void paintContents(DeviceContext&) {}
  std::optional<LResult> dispatch(const Message& m);

 private:
  int handle_ = 0;
  Handler handler_;
  Brush background_;
  std::map<unsigned, int> timers_;  // our id -> Qt's timer id
};

Window* windowFromHandle(int handle);
// FindWindow(NULL, title): the first live window whose title equals `title`; 0 when none.
int findWindow(std::string_view title);
// SendMessage / PostMessage by handle: 0 / false when no such window.
LResult sendMessage(int handle, unsigned id, WParam wParam = 0, LParam lParam = 0);
bool postMessage(int handle, unsigned id, WParam wParam = 0, LParam lParam = 0);
// SendMessage(target, WM_COPYDATA, sender, &{code, bytes}): the target's answer, 0 when none.
LResult sendCopyData(int target, int sender, std::uintptr_t code, std::string_view bytes);

}  // namespace gui
