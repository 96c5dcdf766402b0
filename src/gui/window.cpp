// Qt events turned into Windows messages, the handle table and window timers.
#include "gui/window.h"

#include <QCoreApplication>
#include <QPointer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <vector>

#include "gui/application.h"
#include "gui/device_context.h"
#include "gui/key_menu.h"
#include "gui/key_stroke.h"
#include "gui/qt_text.h"
#include "gui/system_metrics.h"
#include "gui/window_classes.h"

namespace gui {

namespace {

std::map<int, Window*>& handleTable() {
  static std::map<int, Window*> table;
  return table;
}

int g_nextHandle = 0x10010;

// Handles given to widgets that are not Windows, and the property each keeps its handle in.
std::map<int, QPointer<QWidget>>& widgetHandleTable() {
  static std::map<int, QPointer<QWidget>> table;
  return table;
}
constexpr const char* kHandleProperty = "zsWindowHandle";

// The copy-data records being delivered now, innermost last.
std::vector<const CopyDataStruct*>& liveRecords() {
  static std::vector<const CopyDataStruct*> records;
  return records;
}

// A message posted to a window, delivered by the event loop.
class PostedMessage : public QEvent {
 public:
  static QEvent::Type type() {
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
  }
  explicit PostedMessage(Message m) : QEvent(type()), message(m) {}
  Message message;
};

WParam mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WParam k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

LParam mousePoint(const QPointF& p) {
  return makeLParam(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

}  // namespace

// The application must exist before the first widget: ensureApplication runs ahead of QWidget's
// constructor through the comma operator.
Window::Window(QWidget* parent, Qt::WindowFlags flags) : QWidget((ensureApplication(), parent), flags) {
  handle_ = g_nextHandle;
  g_nextHandle += 2;
  handleTable()[handle_] = this;
  background_ = Brush::system(COLOR_BTNFACE);
  watchKeyMenu();
}

Window::~Window() { handleTable().erase(handle_); }

std::optional<LResult> Window::dispatch(const Message& m) {
  if (!handler_) return std::nullopt;
  Handler keep = handler_;  // the handler may replace itself while it runs
  return keep(m);
}

LResult Window::send(unsigned id, WParam wParam, LParam lParam) {
  Message m{id, wParam, lParam};
  if (auto answer = dispatch(m)) return *answer;
  return defaultProcessing(m);
}

void Window::post(unsigned id, WParam wParam, LParam lParam) {
  QCoreApplication::postEvent(this, new PostedMessage(Message{id, wParam, lParam}));
}

LResult Window::defaultProcessing(const Message& m) {
  switch (m.id) {
    case WM_ERASEBKGND: {
      if (auto* dc = deviceContextOf(m); dc && !background_.isHollow()) {
        dc->fillRect(Rect{0, 0, height(), width()}, background_);
        return 1;
      }
      return 0;
    }
    case WM_CLOSE:
      hide();
      return 0;
    case WM_SETTEXT:
      if (m.lParam) setTitle(reinterpret_cast<const char*>(m.lParam));
      return 1;
    default:
      return 0;
  }
}

void Window::setWindowTimer(unsigned id, int milliseconds) {
  killWindowTimer(id);
  timers_[id] = startTimer(std::max(milliseconds, 0));
}

void Window::killWindowTimer(unsigned id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  killTimer(it->second);
  timers_.erase(it);
}

void Window::setBackground(const Brush& brush) {
  background_ = brush;
  update();
}

void Window::setTitle(std::string_view title) { setWindowTitle(toQString(title)); }

std::string Window::title() const { return fromQString(windowTitle()); }

bool Window::event(QEvent* e) {
  if (e->type() == PostedMessage::type()) {
    send(static_cast<PostedMessage*>(e)->message.id, static_cast<PostedMessage*>(e)->message.wParam,
         static_cast<PostedMessage*>(e)->message.lParam);
    return true;
  }
  if (e->type() == QEvent::Leave) send(WM_MOUSELEAVE);
  return QWidget::event(e);
}

void Window::paintEvent(QPaintEvent*) {
  DeviceContext dc(this);
  auto dcParam = reinterpret_cast<WParam>(&dc);
  Message erase{WM_ERASEBKGND, dcParam, 0};
  std::optional<LResult> erased = dispatch(erase);
  if (!erased || *erased == 0) defaultProcessing(erase);
  dispatch(Message{WM_PAINT, dcParam, 0});
  paintContents(dc);
}

void Window::timerEvent(QTimerEvent* e) {
  for (const auto& [id, qtId] : timers_) {
    if (qtId == e->timerId()) {
      send(WM_TIMER, id, 0);
      return;
    }
  }
  QWidget::timerEvent(e);
}

void Window::resizeEvent(QResizeEvent* e) {
  send(WM_SIZE, 0, makeLParam(width(), height()));
  QWidget::resizeEvent(e);
}

void Window::moveEvent(QMoveEvent* e) {
  send(WM_MOVE, 0, makeLParam(x(), y()));
  QWidget::moveEvent(e);
}

void Window::closeEvent(QCloseEvent* e) {
  // The handler decides; unanswered, the default processing closes the window its own way.
  e->ignore();
  Message close{WM_CLOSE, 0, 0};
  if (!dispatch(close)) defaultProcessing(close);
}

void Window::keyPressEvent(QKeyEvent* e) {
  int vk = virtualKeyOf(e->key());
  // A key pressed with Alt held is a system key first (bit 29 of lParam: the context code); a window
  // that does not take it sees it as an ordinary key press.
  if (vk && (e->modifiers() & Qt::AltModifier) && dispatch(Message{WM_SYSKEYDOWN, static_cast<WParam>(vk), LParam{1} << 29}))
    return;
  // Alt + a letter not taken as a system key is the keyboard menu, never a character.
  if (const char letter = keyMenuLetterOf(*e)) {
    (void)offerKeyMenu(this, letter);
    return;
  }
  Message down{WM_KEYDOWN, static_cast<WParam>(vk), isKeyRepeat(*e) ? kKeyWasDown : 0};
  bool handled = vk && (dispatch(down).has_value() || defaultProcessing(down) != 0);
  if (!handled && !e->text().isEmpty()) {
    std::string ch = fromQString(e->text());
    if (ch.size() == 1)
      handled = dispatch(Message{WM_CHAR, static_cast<unsigned char>(ch[0]), 0}).has_value();
  }
  if (!handled) QWidget::keyPressEvent(e);
}

void Window::keyReleaseEvent(QKeyEvent* e) {
  int vk = virtualKeyOf(e->key());
  if (!vk || !dispatch(Message{WM_KEYUP, static_cast<WParam>(vk), 0})) QWidget::keyReleaseEvent(e);
}

void Window::mousePressEvent(QMouseEvent* e) {
  unsigned id = e->button() == Qt::RightButton ? WM_RBUTTONDOWN
                : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  if (!dispatch(Message{id, mouseKeys(e->buttons(), e->modifiers()), mousePoint(e->position())}))
    QWidget::mousePressEvent(e);
}

void Window::mouseReleaseEvent(QMouseEvent* e) {
  unsigned id = e->button() == Qt::RightButton ? WM_RBUTTONUP
                : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
  if (!dispatch(Message{id, mouseKeys(e->buttons(), e->modifiers()), mousePoint(e->position())}))
    QWidget::mouseReleaseEvent(e);
}

void Window::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!dispatch(Message{WM_LBUTTONDBLCLK, mouseKeys(e->buttons(), e->modifiers()), mousePoint(e->position())}))
    QWidget::mouseDoubleClickEvent(e);
}

void Window::mouseMoveEvent(QMouseEvent* e) {
  if (!dispatch(Message{WM_MOUSEMOVE, mouseKeys(e->buttons(), e->modifiers()), mousePoint(e->position())}))
    QWidget::mouseMoveEvent(e);
}

void Window::wheelEvent(QWheelEvent* e) {
  auto delta = static_cast<std::int16_t>(e->angleDelta().y());
  WParam w = (static_cast<WParam>(static_cast<std::uint16_t>(delta)) << 16) |
             mouseKeys(e->buttons(), e->modifiers());
  if (!dispatch(Message{WM_MOUSEWHEEL, w, mousePoint(e->position())})) QWidget::wheelEvent(e);
}

void Window::focusInEvent(QFocusEvent* e) {
  dispatch(Message{WM_SETFOCUS, 0, 0});
  QWidget::focusInEvent(e);
}

void Window::focusOutEvent(QFocusEvent* e) {
  dispatch(Message{WM_KILLFOCUS, 0, 0});
  QWidget::focusOutEvent(e);
}

Window* windowFromHandle(int handle) {
  auto it = handleTable().find(handle);
  return it == handleTable().end() ? nullptr : it->second;
}

int handleOf(QWidget* widget) {
  if (widget == nullptr) return 0;
  if (auto* window = dynamic_cast<Window*>(widget)) return window->handle();
  const QVariant kept = widget->property(kHandleProperty);
  if (kept.isValid()) return kept.toInt();
  const int handle = g_nextHandle;
  g_nextHandle += 2;
  widget->setProperty(kHandleProperty, handle);
  widgetHandleTable()[handle] = widget;
  QObject::connect(widget, &QObject::destroyed, [handle] { widgetHandleTable().erase(handle); });
  return handle;
}

QWidget* widgetFromHandle(int handle) {
  if (Window* window = windowFromHandle(handle)) return window;
  auto it = widgetHandleTable().find(handle);
  return it == widgetHandleTable().end() ? nullptr : it->second.data();
}

int findWindow(std::string_view title) {
  const QString wanted = toQString(title);
  for (const auto& [handle, window] : handleTable())
    if (window->isWindow() && window->windowTitle() == wanted) return handle;
  return 0;
}

LResult sendMessage(int handle, unsigned id, WParam wParam, LParam lParam) {
  Window* w = windowFromHandle(handle);
  return w ? w->send(id, wParam, lParam) : 0;
}

bool postMessage(int handle, unsigned id, WParam wParam, LParam lParam) {
  Window* w = windowFromHandle(handle);
  if (!w) return false;
  w->post(id, wParam, lParam);
  return true;
}

LResult sendCopyData(int target, int sender, std::uintptr_t code, std::string_view bytes) {
  CopyDataStruct cds{code, static_cast<std::uint32_t>(bytes.size()), bytes.data()};
  // The record stops being live when the send ends, also when a run-time error leaves it.
  struct Live {
    explicit Live(const CopyDataStruct* r) { liveRecords().push_back(r); }
    ~Live() { liveRecords().pop_back(); }
  } live(&cds);
  return sendMessage(target, WM_COPYDATA, static_cast<WParam>(sender), reinterpret_cast<LParam>(&cds));
}

const CopyDataStruct* liveCopyData(LParam lParam) {
  for (const CopyDataStruct* record : liveRecords())
    if (reinterpret_cast<LParam>(record) == lParam) return record;
  return nullptr;
}

}  // namespace gui
