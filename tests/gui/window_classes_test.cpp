// Handles for any widget, windows found among their parent's children by class, the copy-data record
// readable only while it is delivered, and the style words of a window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include "gui/application.h"
#include "gui/window.h"
#include "gui/window_classes.h"

namespace {

// Checks the integer handles that stand for widgets and the calls built on them: lookup of
// children by class, copy-data records and style words. handleOf turns a widget into a number and
// widgetFromHandle turns it back, so the lookups can be compared with the widgets themselves. The
// lookup tests share the ChildLookup fixture, whose parent owns the children. The style tests show
// the top-level window and run the pending events before they read what depends on it being
// visible.
TEST(WindowHandles, AnyWidgetGetsAHandleItKeepsUntilItIsDestroyed) {
  gui::Window parent;
  EXPECT_EQ(gui::handleOf(&parent), parent.handle());
  auto* edit = new QLineEdit(&parent);
  const int h = gui::handleOf(edit);
  EXPECT_NE(h, 0);
  EXPECT_NE(h, parent.handle());
  EXPECT_EQ(gui::handleOf(edit), h);
  EXPECT_EQ(gui::widgetFromHandle(h), edit);
  EXPECT_EQ(gui::widgetFromHandle(parent.handle()), &parent);
  delete edit;
  EXPECT_EQ(gui::widgetFromHandle(h), nullptr);
  EXPECT_EQ(gui::handleOf(nullptr), 0);
}

// A parent with children of several classes: one named with setWindowClass, two by object name
// (as the web host names its view), one without class.
class ChildLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // windowClass answers with the class set here, or with the object name where no class was set;
    // these three lines give the lookup both sources.
    gui::setWindowClass(first, "TBUTTON");
    second->setObjectName("Shell Embedding");
    third->setObjectName("Shell Embedding");
  }
  // The parent must stay the first member: members are built in the order they are declared, and
  // the children below take its address. It also owns them, so the raw pointers need no delete.
  gui::Window parent;
  QWidget* first = new QWidget(&parent);
  QWidget* second = new QWidget(&parent);
  QWidget* third = new QWidget(&parent);
  QWidget* plain = new QWidget(&parent);
  // Hangs under second, not under parent, so a search or list of parent's children must pass it
  // over.
  QWidget* grandChild = new QWidget(second);
};

TEST_F(ChildLookup, FindsTheFirstDirectChildOfAClassWithoutCase) {
  struct Case {
    const char* cls;
    QWidget* expected;
  };
  // Two children answer to "Shell Embedding"; second is expected because it was made before third.
  const Case cases[] = {
      {"Shell Embedding", second},
      {"shell embedding", second},
      {"TButton", first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(gui::widgetFromHandle(gui::findChildWindow(parent.handle(), c.cls)), c.expected);
  }
  // The name now exists in the tree, but one level too deep for a search that starts at parent.
  grandChild->setObjectName("Nested");
  EXPECT_EQ(gui::findChildWindow(parent.handle(), "Nested"), 0);  // children only, not their children
  EXPECT_EQ(gui::findChildWindow(parent.handle(), "Edit"), 0);
  EXPECT_EQ(gui::findChildWindow(parent.handle(), ""), 0);
  EXPECT_EQ(gui::findChildWindow(0, "TBUTTON"), 0);
}

TEST_F(ChildLookup, ListsTheChildrenAllOrOfOneClass) {
  // Four, not five: first, second, third and plain in the order they were made, without
  // grandChild.
  const std::vector<int> all = gui::childWindows(parent.handle());
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(gui::widgetFromHandle(all[0]), first);
  EXPECT_EQ(gui::widgetFromHandle(all[3]), plain);
  const std::vector<int> shells = gui::childWindows(parent.handle(), "SHELL EMBEDDING");
  ASSERT_EQ(shells.size(), 2u);
  EXPECT_EQ(gui::widgetFromHandle(shells[0]), second);
  EXPECT_EQ(gui::widgetFromHandle(shells[1]), third);
  // A number that stands for no window gives an empty list, not an error.
  EXPECT_TRUE(gui::childWindows(123456789).empty());
}

TEST_F(ChildLookup, TheClassGivenWinsOverTheObjectName) {
  // The object name is set first and the class after it, so plain has both and the class must win.
  plain->setObjectName("Plain");
  gui::setWindowClass(plain, "TSAY");
  EXPECT_EQ(gui::windowClass(plain), "TSAY");
  EXPECT_EQ(gui::windowClass(third), "Shell Embedding");
  EXPECT_EQ(gui::windowClass(nullptr), "");
}

// ---- Copy-data records ---------------------------------------------------------------------------

TEST(CopyData, TheRecordIsReadableOnlyWhileItIsDelivered) {
  gui::Window target;
  gui::LParam seenParam = 0;
  std::uintptr_t seenCode = 0;
  std::string seenBytes;
  target.setHandler([&](const gui::Message& m) -> std::optional<gui::LResult> {
    // An empty optional leaves a message to the default handling; the handler answers copy-data
    // alone.
    if (m.id != gui::WM_COPYDATA) return std::nullopt;
    seenParam = m.lParam;
    // The bytes are copied inside the handler, because the record can be read only until the send
    // returns.
    if (const gui::CopyDataStruct* r = gui::liveCopyData(m.lParam)) {
      seenCode = r->dwData;
      seenBytes.assign(static_cast<const char*>(r->lpData), r->cbData);
    }
    return 0;
  });
  // The length is given because the data holds zero bytes: built from the literal alone, the
  // string would end after its first byte.
  gui::sendCopyData(target.handle(), 0, 1003, std::string("\x07\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(seenCode, 1003u);
  EXPECT_EQ(seenBytes.size(), 8u);
  EXPECT_EQ(gui::liveCopyData(seenParam), nullptr);  // the send is over
  EXPECT_EQ(gui::liveCopyData(0), nullptr);
  // Well formed but never sent: a record is known by its delivery, not by what it contains.
  gui::CopyDataStruct madeUp{1003, 0, nullptr};
  EXPECT_EQ(gui::liveCopyData(reinterpret_cast<gui::LParam>(&madeUp)), nullptr);
}

// ---- Style words -------------------------------------------------------------------------------

TEST(WindowStyle, ChildrenAndTopLevelWindowsHaveTheWordsOfWhatTheyAre) {
  gui::Window top;
  auto* child = new QWidget(&top);
  const int hChild = gui::handleOf(child);
  // The parent has not been shown yet, so the child lacks WS_VISIBLE; showing the parent adds it
  // without a call on the child.
  EXPECT_EQ(gui::windowStyle(hChild), gui::WS_CHILD);
  top.show();
  gui::runPendingEvents();
  EXPECT_EQ(gui::windowStyle(hChild), gui::WS_CHILD | gui::WS_VISIBLE);
  // WS_CAPTION is more than one bit, so the masked word is compared with the whole constant; a
  // test for non-zero would accept half a caption.
  EXPECT_EQ(gui::windowStyle(top.handle()) & gui::WS_CAPTION, gui::WS_CAPTION);
  EXPECT_EQ(gui::windowExStyle(top.handle()), gui::WS_EX_APPWINDOW);
  EXPECT_EQ(gui::windowExStyle(hChild), 0u);
  EXPECT_EQ(gui::windowStyle(0), 0u);
  EXPECT_FALSE(gui::setWindowStyle(0, 0));
  top.hide();
}

TEST(WindowStyle, ATopLevelWindowWithoutCaptionLosesItsFrameAndWithoutAppBitLeavesTheTaskBar) {
  gui::Window top;
  top.show();
  gui::runPendingEvents();
  const int h = top.handle();
  // Reads the word, clears the caption bits and writes it back, so the other bits go in as they
  // were.
  ASSERT_TRUE(gui::setWindowStyle(h, gui::windowStyle(h) & ~gui::WS_CAPTION));
  EXPECT_TRUE(top.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(top.isVisible());  // shown again after Qt took the flags
  EXPECT_EQ(gui::windowStyle(h) & gui::WS_CAPTION, 0u);
  ASSERT_TRUE(gui::setWindowExStyle(h, gui::windowExStyle(h) & ~gui::WS_EX_APPWINDOW));
  EXPECT_EQ(top.windowType(), Qt::Tool);
  EXPECT_EQ(gui::windowExStyle(h), 0u);
  ASSERT_TRUE(gui::setWindowExStyle(h, gui::WS_EX_APPWINDOW));
  EXPECT_EQ(top.windowType(), Qt::Window);
  // Half the caption is no caption either.
  ASSERT_TRUE(gui::setWindowStyle(h, gui::WS_CAPTION | gui::WS_SYSMENU));
  EXPECT_FALSE(top.windowFlags() & Qt::FramelessWindowHint);
  // One caption bit stays set here, and the window must still lose its frame: a caption needs both
  // bits.
  ASSERT_TRUE(gui::setWindowStyle(h, (gui::WS_CAPTION & ~0x00400000u) | gui::WS_SYSMENU));
  EXPECT_TRUE(top.windowFlags() & Qt::FramelessWindowHint);
  top.hide();
}

TEST(WindowStyle, AChildKeepsTheWordsItIsGiven) {
  gui::Window top;
  auto* child = new QWidget(&top);
  const int h = gui::handleOf(child);
  // For a child the word is kept and read back whole, and the widget does not turn into a window
  // of its own.
  ASSERT_TRUE(gui::setWindowStyle(h, gui::WS_CHILD | gui::WS_CLIPCHILDREN));
  EXPECT_EQ(gui::windowStyle(h), gui::WS_CHILD | gui::WS_CLIPCHILDREN);
  EXPECT_FALSE(child->isWindow());
}

}  // namespace
