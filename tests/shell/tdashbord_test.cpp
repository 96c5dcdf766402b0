// The dashboard inside the main window: the 2007 look's main frame starts the stand-in dashboard
// program with its exact arguments and adopts the window the program announces; a platform that
// cannot adopt another program's window, or a missing program, gives "No se encontró Zarn
// TorviqueForm" and no window; GODASHBOARD brings the dashboard forward or starts it again; a change
// of company restarts it with the new company.
#include <gtest/gtest.h>

#include <QWidget>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "frame/frame_test_support.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/application.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/process.h"
#include "shell/dashboard/dashboard_link.h"
#include "shell/dashboard/dashboard_services.h"
#include "shell/dashboard/tdashbord.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/registration.h"
#include "shell/shell_left.h"

namespace {

using base::Value;

// Reads a running program's arguments from Linux's /proc, where each argument ends with a zero
// byte: "torvique", zero, "/c=02", zero gives two parts. An empty argument is kept as an empty
// string. A process that cannot be read gives an empty list, so callers check the size before
// indexing.
std::vector<std::string> commandLineOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> parts;
  std::string current;
  for (char c : bytes) {
    if (c == '\0') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return parts;
}

class TDashbordTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    gui::ensureApplication();
    controls::resetLooks();
    controls::resetMdi();
    controls::setBlackLookStore(nullptr);  // the users layer's store, left by tests before
    shell::resetDashboardLink();
    // The dashboard program is looked for in this folder. The test of a missing program points it
    // elsewhere before it makes the frame.
    os::setProgramFolder(ZS_BIN_DIR);
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(true); });
    frame::answerHook("__PRODUCT", Value("DREMTAL"));
    frame::CPATHSTART("C:\\QZ\\DBF\\");
    frame::CCODUSER("ANA");
    // The function reads the member at each call, so a test changes the company by assigning to
    // company, without registering anything again.
    base::registerFunction("CCODEMPRESA", base::Effects::None, [this](base::Args) { return Value(company); });
    shell::registerShellFunctions();
    // Offscreen no window of another program can be adopted: the tests take the announced window
    // into a plain widget, remembering its id.
    shell::setDashboardAdopter([this](std::uint64_t id, QWidget* parent) -> QWidget* {
      adopted.push_back(id);
      return new QWidget(parent);
    });
  }
  void TearDown() override {
    // The dashboard link is reset first, while the frame is still there, and the document windows
    // are released before the frame that holds them.
    shell::resetDashboardLink();
    kids.clear();
    frame.reset();
    controls::resetMdi();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  void makeFrame(bool dashboardOn = true) {
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
    // The switch has to be set between New and Activate, because activating the frame is what
    // starts the dashboard. When makeFrame returns, the start has already succeeded or failed.
    frame->lDashBoard(dashboardOn);
    frame->Activate();
  }
  // Gives 0 when there is no dashboard control. The id comes from the current link, so it changes
  // after a restart and a test must keep the old one if it needs it.
  int dashboardPid() {
    shell::TDashbord* d = shell::ODASHBOARD();
    return d ? d->link().processId() : 0;
  }
  std::string company = "01";
  std::vector<std::uint64_t> adopted;
  std::shared_ptr<controls::TMdiFrame> frame;
  std::vector<std::shared_ptr<controls::TMdiChild>> kids;
};

// Follows a choice in the outlook bar at the left panel's foot to the dashboard's page, through
// the bChange that CREALEFT sets on the bar.
TEST_F(TDashbordTest, ChoosingAnOptionGroupShowsItsPageInTheAdoptedDashboard) {
  auto handler = acceptAll();
  makeFrame();
  ASSERT_NE(frame->oDashBoard, nullptr);
  ASSERT_TRUE(shell::CREALEFT("Olvarin", frame.get()));
  auto* groups = dynamic_cast<shell::TOutlookBar*>(shell::OPANELLEFT()->oBottom());
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(groups->bChange);
  frame->oTabs->AddTab("Clientes");
  // The new tab has taken the selection from the desktop tab. Without this check the last
  // expectation could hold without bChange doing anything.
  ASSERT_FALSE(frame->oTabs->lSelDash());
  groups->bChange("Compras");
  EXPECT_TRUE(frame->oTabs->lSelDash()) << "the group's page went to the dashboard";
  // This test builds the shell's left panel, which the fixture's TearDown does not reset, so the
  // shell state is cleared here while the frame still exists.
  shell::resetShellState();
}

// Follows one dashboard through its whole life: start, adoption, arguments, place in the frame,
// page change and end.
TEST_F(TDashbordTest, TheMainFrameStartsTheDashboardAndAdoptsTheWindowItAnnounces) {
  auto handler = acceptAll();
  makeFrame();
  // The message is built just when the check fails, so seen[0] is not read from an empty list.
  ASSERT_TRUE(seen.empty()) << seen[0].text;
  shell::TDashbord* dashboard = shell::ODASHBOARD();
  ASSERT_NE(dashboard, nullptr);
  EXPECT_TRUE(dashboard->isAdopted());
  ASSERT_EQ(adopted.size(), 1u);
  EXPECT_NE(adopted[0], 0u);
  // The same id has to pass from the program's announcement through the adopter to the control.
  EXPECT_EQ(dashboard->hWndDsh, adopted[0]);
  EXPECT_EQ(frame->oDashBoard, dashboard);
  EXPECT_TRUE(frame->oTabs && frame->oTabs->hasDesktop()) << "the desktop tab shows while it is adopted";
  EXPECT_FALSE(shell::LLOADINGDSH()) << "loading only while DASHBOARD runs";

  // The program was started with the exact switches, "/h=" the MDI client's handle.
  const int pid = dashboardPid();
  ASSERT_GT(pid, 0);
  std::vector<std::string> argv = commandLineOf(pid);
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(argv[0], std::string(ZS_BIN_DIR) + "/torvique");
  // The program's own path is taken off so that the rest can be compared with dashboardArguments.
  // This ties the switches to that function and to the client's handle; their spelling is checked
  // in the test of the company change.
  argv.erase(argv.begin());
  EXPECT_EQ(argv, shell::dashboardArguments("", frame->oWndClient->hWnd()));

  // The control sits over the client area above the tab strip, as the frame lays it out.
  const controls::Placement p = frame->lastLayout().dashboard;
  EXPECT_EQ(dashboard->nWidth(), p.width);
  EXPECT_EQ(dashboard->nHeight(), p.height);
  EXPECT_TRUE(shell::RELOADDSH(std::string("Compras")));
  EXPECT_TRUE(frame->oTabs->lSelDash()) << "the group's page makes the desktop tab current";

  // Ending the frame's dashboard lets the program go: it ends with its link.
  shell::resetDashboard();
  EXPECT_EQ(frame->oDashBoard, nullptr);
  // The program ends some time after the reset, so its end is waited for with events running. The
  // process id was kept from before, as there is no control left to ask for it.
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return !os::isProcessRunning(pid); }, 5000));
}

// With the switch off, activating the frame leaves both pointers to the dashboard null and the
// adopter is not called.
TEST_F(TDashbordTest, WithoutTheDashboardSwitchOrOutsideTheShellNothingStarts) {
  makeFrame(false);
  EXPECT_EQ(shell::ODASHBOARD(), nullptr);
  EXPECT_EQ(frame->oDashBoard, nullptr);
  EXPECT_TRUE(adopted.empty());
}

TEST_F(TDashbordTest, APlatformThatCannotAdoptTheWindowSaysItWasNotFound) {
  // This replaces the fixture's adopter and must come before makeFrame, which already tries the
  // adoption.
  shell::setDashboardAdopter(nullptr);  // the platform's own: offscreen it cannot
  auto handler = acceptAll();
  makeFrame();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No se encontró Zarn TorviqueForm");
  shell::TDashbord* dashboard = shell::ODASHBOARD();
  // Here the two pointers differ: ODASHBOARD still gives the control, while the frame's oDashBoard
  // is null. Code that needs a working dashboard must ask isAdopted and not just test the control
  // for null.
  ASSERT_NE(dashboard, nullptr) << "the control stays, without a window";
  EXPECT_FALSE(dashboard->isAdopted());
  EXPECT_EQ(dashboard->hWndDsh, 0u);
  EXPECT_EQ(frame->oDashBoard, nullptr);
  EXPECT_FALSE(frame->oTabs && frame->oTabs->hasDesktop());
  EXPECT_FALSE(shell::ZARNRESPONDE()) << "no link for the help menu's services";
}

TEST_F(TDashbordTest, AMissingProgramSaysItWasNotFoundAtOnce) {
  // A folder without the program replaces the one set in SetUp.
  os::setProgramFolder(folder.path());
  auto handler = acceptAll();
  makeFrame();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No se encontró Zarn TorviqueForm");
  // The message is the same as for a failed adoption. The empty list tells the two apart: here no
  // window was ever handed to the adopter.
  EXPECT_TRUE(adopted.empty());
  EXPECT_EQ(frame->oDashBoard, nullptr);
}

// Checks the switch between documents and dashboard in both directions: focusing a document hides
// the dashboard, and GODASHBOARD hides the document without closing it.
TEST_F(TDashbordTest, GoDashboardHidesTheDocumentWindowsAndShowsTheDashboard) {
  auto handler = acceptAll();
  makeFrame();
  ASSERT_NE(frame->oDashBoard, nullptr);
  auto child = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  child->Activate();
  kids.push_back(child);
  child->SetFocus();
  EXPECT_TRUE(frame->oDashBoard->widget()->isHidden()) << "a document window in front hides it";

  EXPECT_TRUE(base::callFunction("GODASHBOARD").logicalOr(false));
  EXPECT_TRUE(child->widget()->isHidden());
  EXPECT_FALSE(frame->oDashBoard->widget()->isHidden());
  EXPECT_EQ(adopted.size(), 1u) << "the window still there is not started again";
  EXPECT_TRUE(seen.empty());
}

TEST_F(TDashbordTest, GoDashboardDoesNothingWhileADialogRuns) {
  makeFrame();
  ASSERT_NE(frame->oDashBoard, nullptr);
  auto child = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  child->Activate();
  kids.push_back(child);
  // Starts as true so that the false expected below can come just from the call made inside the
  // dialog.
  bool answered = true;
  // The call is made while the message box is running, and then the button is pressed so that
  // MsgInfo can return. Without that press the test would stay in the dialog.
  auto handler = answerWith([&](gui::ModalRun& run) {
    answered = shell::GODASHBOARD();
    run.pressButton(1);
  });
  frame::MsgInfo(Value("Un aviso"));
  EXPECT_FALSE(answered);
  EXPECT_FALSE(child->widget()->isHidden());
}

TEST_F(TDashbordTest, GoDashboardStartsItAgainWhenItsWindowHasGone) {
  auto handler = acceptAll();
  makeFrame();
  const int first = dashboardPid();
  ASSERT_GT(first, 0);
  // The program is ended from outside, so the shell has to find out by itself that the window has
  // gone.
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  // The loss is noticed while events run. Without this wait GODASHBOARD could still find the old
  // window adopted and would not start a new one.
  ASSERT_TRUE(gui::runPendingEventsUntil([&] { return !shell::ODASHBOARD()->isAdopted(); }, 5000));
  EXPECT_TRUE(shell::GODASHBOARD());
  // Two adoptions and a different process id show a real restart, not the old window brought
  // forward.
  EXPECT_EQ(adopted.size(), 2u);
  EXPECT_NE(dashboardPid(), first);
  EXPECT_TRUE(shell::ODASHBOARD()->isAdopted());
  EXPECT_EQ(frame->oDashBoard, shell::ODASHBOARD());
  EXPECT_TRUE(seen.empty());
}

TEST_F(TDashbordTest, AChangeOfCompanyRestartsTheDashboardWithTheNewCompany) {
  auto handler = acceptAll();
  makeFrame();
  const int first = dashboardPid();
  company = "02";
  // The new data folder travels as the call's argument, while the new company code is read through
  // CCODEMPRESA. Both must reach the new program's command line.
  std::vector<Value> folderArg{Value("C:\\QZ\\DBF02\\")};
  EXPECT_TRUE(base::callFunction("CAMBIAREMPRESADASHBOARD", folderArg).logicalOr(false));
  const int second = dashboardPid();
  ASSERT_GT(second, 0);
  EXPECT_NE(second, first);
  const std::vector<std::string> argv = commandLineOf(second);
  // Position 0 is the program itself, so positions 3 and 4 are the third and fourth switches. The
  // size is checked first because a process that cannot be read gives an empty list.
  ASSERT_GT(argv.size(), 4u);
  EXPECT_EQ(argv[3], "/c=02");
  EXPECT_EQ(argv[4], "/d=C:\\QZ\\DBF02\\");
  EXPECT_EQ(frame->oDashBoard, shell::ODASHBOARD());
  // The first program is told to end by the loss of its link, so it may still be running when the
  // second one is already up.
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return !os::isProcessRunning(first); }, 5000))
      << "the first program ends with its link";
}

}  // namespace

namespace {

// WAITRUNEX needs no main window or dashboard, so this fixture just registers the shell's
// functions on top of the common one.
class WaitRunTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    shell::registerShellFunctions();
  }
};

// An empty or blank line and a program that cannot be found give false. In the line that works,
// the quotes keep "uno dos.txt" as one argument, so touch gets four names and makes four files. A
// shell would have split the line at the semicolon and the bar and replaced $(id).
TEST_F(WaitRunTest, ACommandLineStartsItsProgramWithAnArgumentVectorNeverThroughAShell) {
  EXPECT_FALSE(shell::WAITRUNEX(""));
  EXPECT_FALSE(shell::WAITRUNEX("   "));
  EXPECT_FALSE(shell::WAITRUNEX("programa_que_no_existe.exe /x"));
  // Each piece a shell would act on arrives as a plain argument: the files are made with those names.
  std::vector<Value> line{Value("touch \"" + path("uno dos.txt") + "\" " + path("$(id).txt") + " " + path("a;b") +
                                " " + path("c|d"))};
  EXPECT_TRUE(base::callFunction("WAITRUNEX", line).logicalOr(false));
  // The files are waited for instead of checked at once, so the test does not depend on touch
  // having finished when the call returns.
  ASSERT_TRUE(gui::runPendingEventsUntil(
      [&] {
        for (const char* name : {"uno dos.txt", "$(id).txt", "a;b", "c|d"})
          if (!os::fileExists(path(name))) return false;
        return true;
      },
      5000));
}

// The style bits of a window taken out: the extended style's by QUITARESTILO2, the style's by
// QUITARESTILOEX; a top-level window without caption loses its frame, without the application-window
// bit it leaves the task bar.
TEST_F(TDashbordTest, StyleBitsAreTakenOutOfAWindow) {
  gui::Window top;
  top.show();
  gui::runPendingEvents();
  const int h = top.handle();
  // Handles and bits travel as doubles, since the functions are called by name with Values. The
  // bit 262144 is WS_EX_APPWINDOW in the extended style and WS_THICKFRAME in the style, so the
  // same number has a different effect in the two calls.
  std::vector<Value> ex{Value(static_cast<double>(h)), Value(12582912.0 + 8388608.0 + 262144.0)};
  EXPECT_TRUE(base::callFunction("QUITARESTILO2", ex).logicalOr(false));
  EXPECT_EQ(gui::windowExStyle(h) & gui::WS_EX_APPWINDOW, 0u);
  EXPECT_EQ(top.windowType(), Qt::Tool);
  EXPECT_FALSE(top.windowFlags() & Qt::FramelessWindowHint);  // the style still has its caption
  std::vector<Value> style{Value(static_cast<double>(h)), Value(262144.0 + 12582912.0)};
  EXPECT_TRUE(base::callFunction("QUITARESTILOEX", style).logicalOr(false));
  EXPECT_EQ(gui::windowStyle(h) & (gui::WS_CAPTION | gui::WS_THICKFRAME), 0u);
  // Bits that were not asked for stay: the system menu bit is still set after the caption and the
  // sizing frame have gone.
  EXPECT_EQ(gui::windowStyle(h) & gui::WS_SYSMENU, gui::WS_SYSMENU);
  EXPECT_TRUE(top.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(top.isVisible());
  // A zero handle and a handle that belongs to no window are refused with false.
  EXPECT_FALSE(shell::QUITARESTILO2(0, 1));
  EXPECT_FALSE(shell::QUITARESTILOEX(h + 1000000, 1));
  top.hide();
}

}  // namespace

namespace {

// The outlook bar starts the dashboard by itself, even when the frame started none. The test's own
// bChange records the captions, to show that the choice is still reported as well.
TEST_F(TDashbordTest, ChoosingAGroupStartsTheDashboardAgainWhenItsWindowHasGone) {
  auto handler = acceptAll();
  makeFrame(false);  // the frame started none
  ASSERT_EQ(shell::ODASHBOARD(), nullptr);
  auto host = controls::TWindow::New(0, 0, 400, 600, "Pruebas");
  auto bar = shell::TOutlookBar::New(0, 0, 163, 200, *host);
  std::vector<std::string> told;
  bar->bChange = [&](const std::string& caption) { told.push_back(caption); };
  bar->AddItem("Ventas", "", "", nullptr, nullptr);
  bar->AddItem("Compras", "", "", nullptr, nullptr);
  // Groups count from 1, so 2 is "Compras", the second one added.
  bar->chooseGroup(2);
  EXPECT_EQ(told, std::vector<std::string>{"Compras"});
  ASSERT_NE(shell::ODASHBOARD(), nullptr);
  EXPECT_TRUE(shell::ODASHBOARD()->isAdopted());
  EXPECT_EQ(adopted.size(), 1u);
  // The second choice is reported like the first, but the adoption count stays at 1 because the
  // dashboard is still there.
  bar->chooseGroup(1);  // still there: not started again
  EXPECT_EQ(adopted.size(), 1u);
  EXPECT_EQ(told.size(), 2u);
  // The bar is released before the window it sits in.
  bar.reset();
  host.reset();
}

}  // namespace
