// Windows that receive numbered messages: paint and erase, timers, posted and sent messages,
// copy-data, registered messages.
#include <gtest/gtest.h>

#include <vector>

#include "gui/application.h"
#include "gui/device_context.h"
#include "gui/screen_colormap.h"
#include "gui/window.h"

namespace {

using gui::Message;

// Follows numbered messages into a window's handler: sent ones are answered before the call
// returns, posted ones and timers wait for the event loop, and painting delivers the erase before
// the paint. Handlers are lambdas that record what they saw in locals of the test, and an empty
// optional leaves a message to its default. Registered numbers, lookup by title and the key
// translation are checked without a handler.
TEST(RegisteredMessages, NumbersFromC000SameNameSameNumberInAnyCase) {
  unsigned a = gui::registerWindowMessage("ZS_TEST_MESSAGE_A");
  unsigned b = gui::registerWindowMessage("ZS_TEST_MESSAGE_B");
  EXPECT_GE(a, 0xC000u);
  EXPECT_NE(a, b);
  // The same name in other letters gives the same number, so two parties that spell it differently
  // still meet.
  EXPECT_EQ(gui::registerWindowMessage("zs_test_message_a"), a);
  // 0 lies below the registered range, so a caller can tell it from a real message number.
  EXPECT_EQ(gui::registerWindowMessage(""), 0u);
}

// The colormap of X11 is left alone on other platforms: a shown window off X11 is not touched (the
// test on a real X server, tests/xdisplay, covers X11 itself).
TEST(Window, ScreenColormapIsAnX11MatterOnly) {
  gui::Window w;
  w.resize(50, 20);
  w.show();
  gui::runPendingEvents();
  EXPECT_FALSE(gui::useScreenColormap(w));
  w.hide();
}

TEST(Window, SentMessagesReachTheHandlerAndUnansweredOnesGetTheDefault) {
  gui::Window w;
  std::vector<unsigned> seen;
  w.setHandler([&](const Message& m) -> std::optional<gui::LResult> {
    seen.push_back(m.id);
    // Both parameters go into the answer, so 40 and 2 coming back as 42 show that each arrived and
    // that the result travelled back.
    if (m.id == gui::WM_USER + 1) return static_cast<gui::LResult>(m.wParam + m.lParam);
    return std::nullopt;
  });
  EXPECT_EQ(w.send(gui::WM_USER + 1, 40, 2), 42);
  EXPECT_EQ(w.send(gui::WM_USER + 2), 0);
  EXPECT_EQ(gui::sendMessage(w.handle(), gui::WM_USER + 1, 1, 1), 2);
  EXPECT_EQ(gui::sendMessage(12345, gui::WM_USER + 1, 1, 1), 0);  // no such window
  // Three entries for four sends: the one to the unknown handle reached no handler.
  EXPECT_EQ(seen, (std::vector<unsigned>{gui::WM_USER + 1, gui::WM_USER + 2, gui::WM_USER + 1}));
}

TEST(Window, PostedMessagesArriveFromTheEventLoop) {
  gui::Window w;
  int got = 0;
  w.setHandler([&](const Message& m) -> std::optional<gui::LResult> {
    if (m.id == gui::WM_APP) got = static_cast<int>(m.lParam);
    return std::nullopt;
  });
  EXPECT_TRUE(gui::postMessage(w.handle(), gui::WM_APP, 0, 7));
  // Posting only queues the message; the handler runs once the events are processed.
  EXPECT_EQ(got, 0);
  gui::runPendingEvents();
  EXPECT_EQ(got, 7);
}

TEST(Window, TimersSendWmTimerWithTheirId) {
  gui::Window w;
  std::vector<gui::WParam> ids;
  w.setHandler([&](const Message& m) -> std::optional<gui::LResult> {
    if (m.id == gui::WM_TIMER) {
      ids.push_back(m.wParam);
      // The timer is stopped from within its own message, so ids ends with a single entry although
      // the timer would repeat.
      w.killWindowTimer(static_cast<unsigned>(m.wParam));
    }
    return std::nullopt;
  });
  w.setWindowTimer(77, 1);
  EXPECT_TRUE(w.hasWindowTimer(77));
  // The 2000 is an upper limit; the wait is over as soon as the first timer message has been
  // recorded.
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return !ids.empty(); }, 2000));
  EXPECT_EQ(ids, std::vector<gui::WParam>{77});
  EXPECT_FALSE(w.hasWindowTimer(77));
}

TEST(Window, CopyDataCarriesTheSenderTheCodeAndTheBytes) {
  gui::Window target, sender;
  std::string payload;
  gui::WParam from = 0;
  std::uintptr_t code = 0;
  target.setHandler([&](const Message& m) -> std::optional<gui::LResult> {
    if (m.id != gui::WM_COPYDATA) return std::nullopt;
    auto* cds = reinterpret_cast<const gui::CopyDataStruct*>(m.lParam);
    // Pointer and length are used together because the payload has a zero in the middle, and the
    // bytes are copied while the send is still going on.
    payload.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    code = cds->dwData;
    from = m.wParam;
    return 1;
  });
  // The view holds eight bytes: six letters, the zero and the x. The 1 that the handler returns
  // comes back as the result of the send.
  EXPECT_EQ(gui::sendCopyData(target.handle(), sender.handle(), 1012, std::string_view("cierre\0x", 8)), 1);
  EXPECT_EQ(code, 1012u);
  EXPECT_EQ(from, static_cast<gui::WParam>(sender.handle()));
  EXPECT_EQ(payload, std::string("cierre\0x", 8));
}

TEST(Window, FindWindowByTitle) {
  gui::Window w;
  w.setTitle("Ventana de prueba Ñ");
  EXPECT_EQ(gui::findWindow("Ventana de prueba Ñ"), w.handle());
  EXPECT_EQ(gui::findWindow("otra"), 0);
}

TEST(Window, PaintErasesWithTheBackgroundThenSendsWmPaint) {
  gui::Window w;
  w.resize(40, 30);
  w.setBackground(gui::Brush::solid(gui::rgb(0, 128, 0)));
  std::vector<unsigned> order;
  w.setHandler([&](const Message& m) -> std::optional<gui::LResult> {
    // The erase is recorded but not answered, so the default still fills the window with the
    // background brush.
    if (m.id == gui::WM_ERASEBKGND) order.push_back(m.id);
    if (m.id == gui::WM_PAINT) {
      order.push_back(m.id);
      gui::Window::deviceContextOf(m)->fillSolidRect(gui::Rect{0, 0, 10, 10}, gui::rgb(255, 0, 0));
      return 0;
    }
    return std::nullopt;
  });
  // grab paints the window into an image without showing it, which delivers both messages before
  // the call returns.
  QImage image = w.grab().toImage();
  EXPECT_EQ(order, (std::vector<unsigned>{gui::WM_ERASEBKGND, gui::WM_PAINT}));
  EXPECT_EQ(gui::fromQColor(image.pixelColor(5, 5)), gui::rgb(255, 0, 0));
  // The handler filled rows and columns 0 to 9, so (5, 5) is red and (20, 20) keeps the green of
  // the erase.
  EXPECT_EQ(gui::fromQColor(image.pixelColor(20, 20)), gui::rgb(0, 128, 0));
}

TEST(Window, KeysArriveAsVirtualKeys) {
  EXPECT_EQ(gui::virtualKeyOf(Qt::Key_Escape), gui::VK_ESCAPE);
  EXPECT_EQ(gui::virtualKeyOf(Qt::Key_A), 'A');
  // Function keys follow one another, so F2 is one above F1.
  EXPECT_EQ(gui::virtualKeyOf(Qt::Key_F2), gui::VK_F1 + 1);
}

}  // namespace
