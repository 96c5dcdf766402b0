// Enter held down on an editable cell of the column browse, on a real X server: the key is pressed
// through the server's test extension (XTEST) and left down, so the server itself repeats it, as a
// keyboard does; then it is let go and the mouse clicks another row.
//
//   xdisplay_browse_probe <folder>
//
// The table is made in <folder>. The held key must open one editor and write nothing (its repeats
// neither accept the editor nor open the next one), and after the click no editor window may be left
// mapped on the screen, while the clicked row is the current one.
//
// The steps run from a timer, because an open editor runs an event loop of its own (the modal
// seam's) that the steps must run inside. Exit code: 0 as described, 1 not, 2 wrong call or not on X,
// 3 the server never repeated the key (its auto-repeat is off).
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "base/value.h"
#include "controls/browse/tqzbrowse.h"
#include "controls/kit/twindow.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "gui/application.h"

namespace {

constexpr int kTickMs = 20;
constexpr int kRepeatsWanted = 8;     // repeats of the held key before it is let go
constexpr int kGiveUpTicks = 250;     // five seconds for any one step
constexpr int kSettleTicks = 10;      // left for the events of a step to arrive

xcb_connection_t* connection() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The keycode the server gives a keysym (XK_Return is 0xff0d); 0 when none.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  xcb_keycode_t found = 0;
  for (int k = 0; k < count && !found; ++k)
    for (int i = 0; i < reply->keysyms_per_keycode; ++i)
      if (syms[k * reply->keysyms_per_keycode + i] == keysym) {
        found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        break;
      }
  std::free(reply);
  return found;
}

// XTEST FakeInput (minor request 2): the server handles the event as if a device made it.
//   OFFSET SIZE MEANING
//   0      1    major opcode (filled in by xcb)   1  1  minor opcode 2   2  2  length 9 (words)
//   4      1    event type (2 key press, 3 key release, 4 button press, 5 button release, 6 motion)
//   5      1    detail: keycode or button; for motion 0 (absolute)
//   8      4    time (0: now)                     12 4  root window (motion)
//   24     2    root x (motion)                   26 2  root y (motion)
//   35     1    device id (0: the core devices)
xcb_extension_t xtestExtension = {"XTEST", 0};

void fakeInput(xcb_connection_t* c, std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) {
  std::uint8_t request[36] = {};
  request[4] = type;
  request[5] = detail;
  const std::uint32_t root = rootWindow(c);
  std::memcpy(request + 12, &root, 4);
  const auto rx = static_cast<std::int16_t>(x), ry = static_cast<std::int16_t>(y);
  std::memcpy(request + 24, &rx, 2);
  std::memcpy(request + 26, &ry, 2);
  iovec parts[3] = {};
  parts[2].iov_base = request;
  parts[2].iov_len = sizeof request;
  xcb_protocol_request_t how = {1, &xtestExtension, 2, 1};
  (void)xcb_send_request(c, 0, parts + 2, &how);
  xcb_flush(c);
}

bool hasXtest(xcb_connection_t* c) {
  xcb_query_extension_reply_t* reply =
      xcb_query_extension_reply(c, xcb_query_extension(c, 5, "XTEST"), nullptr);
  const bool present = reply && reply->present;
  std::free(reply);
  return present;
}

// Whether the X server shows a window (mapped and viewable).
bool isViewable(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return viewable;
}

// Counts the presses of Enter the program receives, wherever they go: with the key held down since
// the first, every one after it is the server's repeat, however it is flagged.
class PressCounter : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(e);
      // One press reaches each widget it propagates through: counted once, by its server time.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->timestamp() != last_) {
        last_ = key->timestamp();
        ++presses;
      }
    }
    return QObject::eventFilter(watched, e);
  }
  int repeats() const { return presses > 0 ? presses - 1 : 0; }

 private:
  quint64 last_ = 0;
};

[[noreturn]] void finish(int code, const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
  std::fflush(stderr);
  // Straight out: an editor left open still runs its event loop below this one.
  ::_exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xdisplay_browse_probe <folder>\n");
    return 2;
  }
  gui::ensureApplication();
  xcb_connection_t* x = connection();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x) {
    std::fprintf(stderr, "not on an X display (%s)\n", qPrintable(QGuiApplication::platformName()));
    return 2;
  }
  if (!hasXtest(x)) {
    std::fprintf(stderr, "the X server has no XTEST extension\n");
    return 2;
  }
  const xcb_keycode_t enter = keycodeOf(x, 0xff0d);
  if (!enter) {
    std::fprintf(stderr, "no keycode for Return\n");
    return 2;
  }
  expr::registerExprFunctions();
  dbf::startEngine();
  const std::string table = std::string(argv[1]) + "/clientes.dbf";
  if (!dbf::createTable(table, std::vector<dbf::FieldSpec>{{"CCODIGO", 'C', 3, 0}, {"CNOMBRE", 'C', 20, 0}}) ||
      !dbf::useTable(table, {}))
    finish(2, "FAILED: the table could not be made");
  dbf::WorkArea* area = dbf::currentArea();
  for (const char* name : {"Ana", "Benito", "Carmen"}) {
    if (!area->append() || !area->fieldPut("CNOMBRE", base::Value(name)) || !area->commit() || !area->unlock())
      finish(2, "FAILED: the table could not be filled");
  }
  (void)area->goTop();

  auto wnd = controls::TWindow::New(0, 0, 400, 300, "Clientes");
  controls::TCColumn code{"Cód.", "CCODIGO", "", 40};
  controls::TCColumn name{"Nombre", "CNOMBRE", "", 160};
  name.lEdit = true;
  int opened = 0, written = 0;
  name.bPrevEdit = [&] { ++opened; };
  name.bPostEdit = [&](const base::Value&) { ++written; };
  auto brw = controls::TQZBrowse::New(10, 10, 260, 150, dbf::currentAreaNumber(), {code, name}, *wnd);
  QWidget* browse = brw->widget();
  QWidget* top = wnd->widget()->window();
  top->move(40, 40);
  top->show();
  top->activateWindow();
  browse->setFocus(Qt::OtherFocusReason);
  brw->GoToRow(1);
  brw->HiliteCell(2);

  PressCounter counter;
  qApp->installEventFilter(&counter);
  // Where the third row's name is, on the screen (a header row above the first row).
  const int rowHeight = brw->nHRow();
  int step = 0, ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    switch (step) {
      case 0:  // the browse shown, with the keyboard
        if (QApplication::focusWidget() == browse && isViewable(x, static_cast<xcb_window_t>(top->winId()))) {
          fakeInput(x, 2, enter);
          step = 1, ticks = 0;
        } else if (ticks > kGiveUpTicks) {
          finish(1, "FAILED: the browse never had the keyboard");
        }
        break;
      case 1:  // Enter held until the server has repeated it
        if (counter.repeats() >= kRepeatsWanted) {
          fakeInput(x, 3, enter);
          step = 2, ticks = 0;
        } else if (ticks > kGiveUpTicks) {
          fakeInput(x, 3, enter);
          finish(3, "SKIPPED: the X server did not repeat the held key");
        }
        break;
      case 2:  // let go; then a click on the third row
        if (ticks > kSettleTicks) {
          const QPoint at = browse->mapToGlobal(QPoint(controls::TWBrowse::kEdge + 60,
                                                       controls::TWBrowse::kEdge + 3 * rowHeight + rowHeight / 2));
          fakeInput(x, 6, 0, at.x(), at.y());
          fakeInput(x, 4, 1);
          fakeInput(x, 5, 1);
          step = 3, ticks = 0;
        }
        break;
      case 3: {  // the click arrived: what is on the screen now
        if (brw->nAt() != 3 && ticks <= kGiveUpTicks) break;
        if (ticks < kSettleTicks) break;
        int editors = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w != top && w->testAttribute(Qt::WA_WState_Created) && isViewable(x, static_cast<xcb_window_t>(w->winId())))
            ++editors;
        std::printf("Enter repeated %d times: %d edit(s) opened, %d written; after the click on row 3 the "
                    "current row is %ld and %d editor window(s) are on the screen\n",
                    counter.repeats(), opened, written, brw->nAt(), editors);
        if (opened != 1 || written != 0 || editors != 0 || brw->nAt() != 3)
          finish(1, "FAILED: a held Enter must open one editor and write nothing, and the click must end it");
        finish(0, "PASSED: a held Enter opened one editor, wrote nothing, and the click on another row ended it");
      }
    }
  });
  timer.start(kTickMs);
  return QApplication::exec();
}
