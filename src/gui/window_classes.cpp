// Window classes, child lookup and style words (contract in window_classes.h).
#include "gui/window_classes.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include "gui/qt_text.h"
#include "gui/window.h"

namespace gui {

namespace {

// Keeps a window's class and style words as dynamic properties on the QWidget itself, and answers
// lookups by class, title or handle from them. A style setter stores its word first; applyWords
// then reads both words back and turns them into Qt window flags. A word that was never set is
// worked out from the widget's present type and flags. On a child widget the words are kept but
// change nothing.
constexpr const char* kClassProperty = "zsWindowClass";
constexpr const char* kStyleProperty = "zsWindowStyle";
constexpr const char* kExStyleProperty = "zsWindowExStyle";

bool sameClass(const QWidget* widget, const QString& wanted) {
  return toQString(windowClass(widget)).compare(wanted, Qt::CaseInsensitive) == 0;
}

// The words a window that was never given any has, read from what it is.
std::uint32_t naturalStyle(const QWidget& w) {
  if (!w.isWindow()) return WS_CHILD;
  const Qt::WindowType type = w.windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || (w.windowFlags() & Qt::FramelessWindowHint)) return WS_POPUP;
  return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
}

std::uint32_t naturalExStyle(const QWidget& w) {
  if (!w.isWindow()) return 0;
  const Qt::WindowType type = w.windowType();
  return type == Qt::Window || type == Qt::Dialog ? WS_EX_APPWINDOW : 0;
}

std::uint32_t keptWord(const QWidget& w, const char* property, std::uint32_t natural) {
  const QVariant kept = w.property(property);
  // Validity, not the value, tells whether a word was set, so a stored 0 stays 0 and does not fall
  // back to the natural word.
  return kept.isValid() ? kept.toUInt() : natural;
}

// A top-level window takes the frame and the task-bar entry its words ask for. Qt hides a window whose
// flags change, so one that was showing is shown again.
void applyWords(QWidget& w) {
  if (!w.isWindow()) return;
  // The natural words mirror the present flags, so setting one word of an ordinary framed window
  // leaves what the other controls as it is.
  const std::uint32_t style = keptWord(w, kStyleProperty, naturalStyle(w));
  const std::uint32_t exStyle = keptWord(w, kExStyleProperty, naturalExStyle(w));
  Qt::WindowFlags flags = w.windowFlags();
  // WS_CAPTION is two bits, 0x00800000 and 0x00400000, and both must be set. A style with only
  // 0x00800000 gives a nonzero result that differs from WS_CAPTION, so the window becomes
  // frameless.
  flags.setFlag(Qt::FramelessWindowHint, (style & WS_CAPTION) != WS_CAPTION);
  const Qt::WindowType type = w.windowType();
  // Only Window and Tool are swapped for each other; dialogs and popups keep their type. The type
  // is a number inside the flags, so the old one is cleared first: Tool (0xb) OR Window (0x1)
  // would still be 0xb.
  if (type == Qt::Window && !(exStyle & WS_EX_APPWINDOW)) flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
  if (type == Qt::Tool && (exStyle & WS_EX_APPWINDOW)) flags = (flags & ~Qt::WindowType_Mask) | Qt::Window;
  if (flags == w.windowFlags()) return;
  // Must be read before setWindowFlags, which hides the window.
  const bool wasShowing = w.isVisible();
  w.setWindowFlags(flags);
  if (wasShowing) w.show();
}

}  // namespace

void setWindowClass(QWidget* widget, std::string_view className) {
  if (widget) widget->setProperty(kClassProperty, toQString(className));
}

std::string windowClass(const QWidget* widget) {
  if (!widget) return "";
  const QVariant named = widget->property(kClassProperty);
  // A class set to an empty string still counts as set, so the object name is not consulted.
  if (named.isValid()) return fromQString(named.toString());
  return fromQString(widget->objectName());
}

std::vector<int> childWindows(int hWnd, std::string_view cClass) {
  std::vector<int> handles;
  QWidget* parent = widgetFromHandle(hWnd);
  if (!parent) return handles;
  const QString wanted = toQString(cClass);
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // children() also holds objects that are not widgets, such as layouts and timers.
    if (!widget) continue;
    if (!wanted.isEmpty() && !sameClass(widget, wanted)) continue;
    handles.push_back(handleOf(widget));
  }
  return handles;
}

int findChildWindow(int hParent, std::string_view cClass) {
  // childWindows takes an empty class as a match for every child, so without this check the first
  // child would be returned.
  if (cClass.empty()) return 0;
  const std::vector<int> found = childWindows(hParent, cClass);
  return found.empty() ? 0 : found.front();
}

int findTopLevelWindow(std::string_view cClass, std::string_view cTitle) {
  const QString wantedClass = toQString(cClass);
  const QString wantedTitle = toQString(cTitle);
  // Hidden windows are searched too, and Qt promises no order, so which of several matches is
  // returned is not fixed. Titles compare with case, classes without.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!wantedClass.isEmpty() && !sameClass(w, wantedClass)) continue;
    if (!wantedTitle.isEmpty() && w->windowTitle() != wantedTitle) continue;
    return handleOf(w);
  }
  return 0;
}

std::uint32_t windowStyle(int hWnd) {
  QWidget* w = widgetFromHandle(hWnd);
  if (!w) return 0;
  // The visible bit is the window's state, whatever was set.
  std::uint32_t style = keptWord(*w, kStyleProperty, naturalStyle(*w)) & ~WS_VISIBLE;
  if (w->isVisible()) style |= WS_VISIBLE;
  return style;
}

std::uint32_t windowExStyle(int hWnd) {
  QWidget* w = widgetFromHandle(hWnd);
  return w ? keptWord(*w, kExStyleProperty, naturalExStyle(*w)) : 0;
}

bool setWindowStyle(int hWnd, std::uint32_t style) {
  QWidget* w = widgetFromHandle(hWnd);
  if (!w) return false;
  // WS_VISIBLE in the word neither shows nor hides the window, and windowStyle replaces that bit
  // with the real state.
  w->setProperty(kStyleProperty, static_cast<unsigned>(style));
  applyWords(*w);
  return true;
}

bool setWindowExStyle(int hWnd, std::uint32_t exStyle) {
  QWidget* w = widgetFromHandle(hWnd);
  if (!w) return false;
  w->setProperty(kExStyleProperty, static_cast<unsigned>(exStyle));
  applyWords(*w);
  return true;
}

}  // namespace gui

namespace gui {

void setWindowName(QWidget* widget, std::string_view name) {
  // A class given with setWindowClass still wins, whichever of the two is called first.
  if (widget) widget->setObjectName(toQString(name));
}

}  // namespace gui
