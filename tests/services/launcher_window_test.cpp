// The launcher link's window-side routines: a message read from the lParam of the WM_COPYDATA being
// delivered (and nothing read from any other number), a child window found by class, and the text
// handed between processes through the shared block with its failure messages.
#include <gtest/gtest.h>

#include <QWidget>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/registry.h"
#include "gui/application.h"
#include "gui/modal.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "os/shared_text.h"
#include "services/launcher_link.h"
#include "services/launcher_shared_text.h"
#include "services_test_support.h"

namespace {

using base::Value;

// The shared block is a named system object that outlives a test, so it is removed on both sides:
// before, so that a block left by an interrupted run cannot be read, and after, so that the next
// test starts without one.
class LauncherWindowTest : public services::testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The tests build windows and widgets, and Qt needs its application object before the first
    // widget.
    gui::ensureApplication();
    (void)os::removeSharedText(services::kSharedBlockName);
  }
  void TearDown() override {
    (void)os::removeSharedText(services::kSharedBlockName);
    ServicesTest::TearDown();
  }
};

std::string littleEndian(std::int32_t value) {
  // Converted to unsigned first, so the shifts work on the bit pattern: -2 gives FE FF FF FF.
  const auto v = static_cast<std::uint32_t>(value);
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 24) & 0xFF)};
}

// What a window's handler read, by the routines' C++ names and by their registered names.
struct Read {
  std::uint32_t code = 0;
  services::LauncherReply reply;
  // Results of the calls through the registry, kept as values so the test can check their type as
  // well as their contents.
  Value byNameCode, byNameInfo;
};

// Sends one WM_COPYDATA to a window of its own and reads it inside the handler, because the
// message can be read just while it is being delivered. The handler fills `read` by reference, and
// sendCopyData must have run it before returning for the result to be complete.
Read deliver(std::uintptr_t code, const std::string& payload) {
  gui::Window window;
  Read read;
  window.setHandler([&](const gui::Message& m) -> std::optional<gui::LResult> {
    // An empty answer means the handler did not deal with the message; the window receives others
    // besides the one under test.
    if (m.id != gui::WM_COPYDATA) return std::nullopt;
    read.code = services::QZGETMSG(m.lParam);
    read.reply = services::MREADINFO(m.lParam);
    // Callers by name pass the lParam as a floating-point number. A double holds whole numbers
    // exactly up to 2^53, which leaves room for a 48-bit address.
    Value lParam(static_cast<double>(m.lParam));
    read.byNameCode = base::callFunction("QZGETMSG", std::span<Value>(&lParam, 1));
    read.byNameInfo = base::callFunction("MREADINFO", std::span<Value>(&lParam, 1));
    return 0;
  });
  gui::sendCopyData(window.handle(), 0, code, payload);
  return read;
}

TEST_F(LauncherWindowTest, AMessageIsReadFromTheLParamOfTheCopyDataBeingDelivered) {
  struct Case {
    const char* name;
    std::uintptr_t code;
    std::string payload;
    services::LauncherReply expected;
  };
  // The code and the payload are read independently. With nine bytes or none the reply is {0, 0},
  // yet the code still comes through.
  const Case cases[] = {
      {"run reply", 1003, littleEndian(77) + littleEndian(-2), {77, -2}},
      {"mail reply", 1001, littleEndian(5) + littleEndian(0), {5, 0}},
      {"wrong size", 1003, littleEndian(77) + littleEndian(1) + "x", {0, 0}},
      {"no payload", 1012, "", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = deliver(c.code, c.payload);
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.reply, c.expected);
    EXPECT_EQ(read.byNameCode.number(), static_cast<double>(c.code));
    // Fatal, since the next lines take elements of the array.
    ASSERT_TRUE(read.byNameInfo.isArray());
    EXPECT_EQ(read.byNameInfo.array()->at(0).number(), c.expected.id);
    EXPECT_EQ(read.byNameInfo.array()->at(1).number(), c.expected.result);
  }
}

// The structure below is well formed, with a valid code and eight readable bytes. It reads as
// nothing purely because no delivery of it is under way, so the routines go by the current
// delivery and not by what the pointer leads to.
TEST_F(LauncherWindowTest, AnyOtherLParamReadsAsNothing) {
  const std::string payload = littleEndian(9) + littleEndian(9);
  gui::CopyDataStruct madeUp{1003, 8, payload.data()};
  const auto lParam = reinterpret_cast<gui::LParam>(&madeUp);
  EXPECT_EQ(services::QZGETMSG(lParam), 0u);
  EXPECT_EQ(services::MREADINFO(lParam), (services::LauncherReply{0, 0}));
  // A number that was never an address gives the same answer, 0, without being followed.
  Value number(12345.0);
  EXPECT_EQ(base::callFunction("QZGETMSG", std::span<Value>(&number, 1)).number(), 0.0);
}

TEST_F(LauncherWindowTest, FindWindowExFindsAChildByClass) {
  gui::Window parent;
  // The parent owns the child and deletes it, so there is no delete here.
  auto* host = new QWidget(&parent);
  // For a plain widget without a class of its own, the object name serves as the window class.
  host->setObjectName("Shell Embedding");
  const int hParent = parent.handle();
  EXPECT_EQ(gui::widgetFromHandle(services::FINDWINDOWEX(hParent, "Shell Embedding")), host);
  EXPECT_EQ(services::FINDWINDOWEX(hParent, "Internet Explorer_Server"), 0);
  // Class names are compared without regard to case.
  Value args[] = {Value(static_cast<double>(hParent)), Value("shell embedding")};
  EXPECT_EQ(base::callFunction("FINDWINDOWEX", args).number(), static_cast<double>(gui::handleOf(host)));
}

// A window must satisfy both conditions: the right caption with another class gives 0, and so does
// the right class with another caption. An empty class stands for any class.
TEST_F(LauncherWindowTest, QzFindWindowFindsATopLevelWindowByClassAndCaption) {
  gui::Window panel;
  panel.setTitle("QZ Rudav or Ozarizu");
  gui::setWindowClass(&panel, "TfrmQZPanelDeGestion");
  EXPECT_EQ(services::QZFINDWINDOW("TfrmQZPanelDeGestion", "QZ Rudav or Ozarizu"), panel.handle());
  EXPECT_EQ(services::QZFINDWINDOW("", "QZ Rudav or Ozarizu"), panel.handle());
  EXPECT_EQ(services::QZFINDWINDOW("TDIALOG", "QZ Rudav or Ozarizu"), 0);
  EXPECT_EQ(services::QZFINDWINDOW("TfrmQZPanelDeGestion", "Otro"), 0);
  Value args[] = {Value("tfrmqzpaneldegestion"), Value("QZ Rudav or Ozarizu")};
  EXPECT_EQ(base::callFunction("QZFINDWINDOW", args).number(), static_cast<double>(panel.handle()));
}

// ---- The shared block ----------------------------------------------------------------------------

TEST_F(LauncherWindowTest, ATextPutInTheSharedBlockIsReadBack) {
  // Fatal, because reading back means nothing if the text was not stored.
  ASSERT_TRUE(services::putTextInSharedBlock("C:\\QZ\\DBF01\\"));
  EXPECT_EQ(services::textOfSharedBlock(), "C:\\QZ\\DBF01\\");
}

TEST_F(LauncherWindowTest, FailuresAreToldWithTheSystemsTexts) {
  std::vector<std::pair<std::string, std::string>> shown;
  // Answers the message boxes while it is in scope, so the test does not wait for a person, and
  // records the title and text of each.
  gui::ScopedModalHandler answer([&](gui::ModalRun& run) { shown.emplace_back(run.title(), run.text()); });
  // Nothing to open.
  EXPECT_EQ(services::textOfSharedBlock(), "");
  // A block that others may open is not written.
  const std::string host = os::sharedTextName(services::kSharedBlockName);
  // O_EXCL makes the call fail if the block already exists, so the permissions tested are those of
  // a block made here.
  const int fd = ::shm_open(host.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // Set separately because the mode given to shm_open is filtered by the process's umask, while
  // fchmod applies it exactly.
  ASSERT_EQ(::fchmod(fd, 0644), 0);
  ::close(fd);
  EXPECT_FALSE(services::putTextInSharedBlock("x"));
  // One box for each of the two failures, in order. The numbers in the texts are the system's
  // errno values: ENOENT for the missing block, EACCES for the one whose permissions are too wide.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, "Atención");
  EXPECT_EQ(shown[0].second, "No he podido abrir el fichero (" + std::to_string(ENOENT) + "). 'Fichero'\n");
  EXPECT_EQ(shown[1].first, "Atención");
  EXPECT_EQ(shown[1].second, "Could not create file mapping object (" + std::to_string(EACCES) + ").\n");
}

}  // namespace
