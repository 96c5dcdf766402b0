// The viewer's running subtotals kept per group in a work file of its own (read back at each group,
// gone after the end and after a cancel), the window that waits while a listing runs (registered,
// brought back and cleared however the listing ends) and whether the viewer could make its window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "listings/subtotal_file.h"
#include "listings/viewer_return.h"
#include "listings_test_support.h"
#include "os/path.h"
#include "os/syscall.h"

namespace listings {
namespace {

using testing::ListingsTest;

// One restore event as the callback saw it: the group number that arrived in flag and the running
// value at that moment.
struct Restored {
  int group;
  double value;
  bool operator==(const Restored&) const = default;
};

// Shares a viewer request whose callback records what happens to the running total. Without the
// rejected 0003, group A holds 0001 and 0002 (12.5 and -3), B holds 0004 (1234.56) and C holds
// 0005.
class SubtotalsTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    openClients();
  }
  void TearDown() override {
    // Drops the registered waiting window before the base class takes the rest down, so no test
    // inherits it.
    WL_ISRUNNING(nullptr);
    ListingsTest::TearDown();
  }
  // One group per screen by GRUPO; the callback keeps the running total of IMPORTE in the viewer's
  // subtotals: records painted or passed over add, records that leave the screen take away.
  ListingRequest request() {
    // The lambdas capture the fixture, so a viewer made from this request must not be used after
    // it.
    ListingRequest r;
    r.title = "SALDOS";
    r.accept = [] { return base::trim(field("CODIGO").text()) != "0003"; };
    r.groupKey = [] { return field("GRUPO"); };
    r.end = [this] { ++ends; };
    r.callback = [this](int event, int& line, int& flag) {
      TWList* v = WLIST();
      ASSERT_NE(v, nullptr);
      const double amount = field("IMPORTE").numberOr(0);
      // A viewer that keeps no subtotals has none.
      std::vector<double> none(1);
      // A reference, so that the additions below reach the viewer's own vector; on a copy they
      // would be lost.
      std::vector<double>& running = v->runningSubtotals().empty() ? none : v->runningSubtotals();
      switch (event) {
        case kViewHeader:
          SAYLISTADO(0, 0, base::Value("SALDOS"));
          line = 1;
          break;
        case kViewRecord:
          running.at(0) += amount;
          SAYLISTADO(-1, 0, field("CODIGO"));
          break;
        case kViewPassed:
          running.at(0) += amount;
          break;
        case kViewLeft:
          // The counterpart of the additions: without it a record that scrolled out and in again
          // would count twice.
          running.at(0) -= amount;
          break;
        case kViewGroupTotals:
          // flag is 0 when a further group follows, so the total after the last group is not
          // collected.
          if (flag == 0) totals.push_back(running.at(0));
          break;
        case kViewRestoreSubtotals:
          // For this event flag carries the number of the group, counted from 0.
          restored.push_back({flag, running.at(0)});
          break;
        default:
          break;
      }
    };
    return r;
  }
  // One group per screen with one subtotal that starts at zero; the size of initialSubtotals is
  // what lets the callback use index 0.
  static ViewerOptions keeping() {
    ViewerOptions o;
    o.ejectOnGroup = true;
    o.keepSubtotals = true;
    o.initialSubtotals = {0.0};
    return o;
  }
  // A slot may be empty when the viewer does not offer that button, so both the index and the
  // pointer are checked before the click.
  static void press(TWList& v, std::size_t button) {
    ASSERT_LT(button, v.window()->aBtnSTT.size());
    ASSERT_TRUE(v.window()->aBtnSTT[button]);
    v.window()->aBtnSTT[button]->Click();
  }
  static bool exists(const std::string& winPath) { return std::filesystem::exists(os::hostPath(winPath)); }

  std::vector<Restored> restored;
  std::vector<double> totals;
  int ends = 0;
};

// Goes A, B, C, back to B and then repaints B. At each step the value restored must be the total
// reached before that group, and the running value must be that plus the group's own records.
TEST_F(SubtotalsTest, EachGroupStartsFromTheRunningValuesKeptForIt) {
  TWList* v = WLISTNEW(request(), keeping());
  ASSERT_NE(v, nullptr);
  v->Ajustes(10, 40);
  // Opening and shaping may already have raised restore events; just those of the next paint are
  // wanted.
  restored.clear();
  v->PintaTodo();
  EXPECT_EQ(restored, (std::vector<Restored>{{0, 0.0}}));
  EXPECT_DOUBLE_EQ(v->runningSubtotals()[0], 9.5) << "group A: 12.5 - 3";

  // Path and folder are copied now because the viewer is gone when their absence is checked.
  const std::string file = v->subtotalFile().path();
  const std::string workFolder = v->subtotalFile().folder();
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(exists(file));
  EXPECT_EQ(file.substr(file.size() - 4), ".LST");

  restored.clear();
  // Leaving A first reports its total, 9.5, which then becomes the starting value kept for group
  // 1.
  press(*v, 0);  // Siguiente: group B starts from A's total
  EXPECT_EQ(totals, (std::vector<double>{9.5}));
  EXPECT_EQ(restored, (std::vector<Restored>{{1, 9.5}}));
  EXPECT_DOUBLE_EQ(v->runningSubtotals()[0], 9.5 + 1234.56);

  restored.clear();
  press(*v, 0);  // group C
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].group, 2);
  // C starts from 9.5 + 1234.56 = 1244.06, the running value at the end of B.
  EXPECT_DOUBLE_EQ(restored[0].value, 9.5 + 1234.56);

  // The work file holds each group's starting values, 12 bytes per value.
  SubtotalFile& kept = const_cast<SubtotalFile&>(v->subtotalFile());
  // Three groups seen with one value each: 3 * 1 * 12 = 36 bytes.
  EXPECT_EQ(std::filesystem::file_size(os::hostPath(file)), 3u * 12u);
  ASSERT_TRUE(kept.load(1));
  EXPECT_DOUBLE_EQ((*kept.load(1))[0], 9.5);
  EXPECT_DOUBLE_EQ((*kept.load(2))[0], 9.5 + 1234.56);

  // Back to B: its values are read back, not the ones reached in C.
  restored.clear();
  // The repaint of B adds its record to the 9.5 read back, giving 1244.06 again. Going on from C's
  // value would have counted B twice.
  press(*v, 1);
  EXPECT_EQ(restored, (std::vector<Restored>{{1, 9.5}}));
  EXPECT_DOUBLE_EQ(v->runningSubtotals()[0], 9.5 + 1234.56);

  // A repaint of the same group starts again from its values instead of adding the records twice.
  restored.clear();
  v->Refrescar();
  EXPECT_EQ(restored, (std::vector<Restored>{{1, 9.5}}));
  EXPECT_DOUBLE_EQ(v->runningSubtotals()[0], 9.5 + 1234.56);

  press(*v, 3);  // Cerrar
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(exists(file)) << "the work file goes with the listing";
  EXPECT_FALSE(exists(workFolder));
}

// Each way of closing must delete the work file and its folder and run the end callback once.
TEST_F(SubtotalsTest, TheWorkFileIsGoneHoweverTheViewerCloses) {
  const struct {
    const char* id;
    std::function<void(TWList&)> close;
  } cases[] = {
      {"Esc", [](TWList& v) { v.window()->dialogWindow()->send(gui::WM_KEYDOWN, static_cast<gui::WParam>(gui::VK_ESCAPE)); }},
      {"closed from outside", [](TWList&) { closeAllViewers(); }},
      {"taken out of the list", [](TWList&) { WLISTFIN(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The viewer before this one moved the record pointer; each case has to begin at the first
    // record.
    dbf::currentArea()->goTop();
    ends = 0;
    TWList* v = WLISTNEW(request(), keeping());
    ASSERT_NE(v, nullptr);
    const std::string file = v->subtotalFile().path();
    const std::string folder = v->subtotalFile().folder();
    EXPECT_TRUE(exists(file));
    c.close(*v);
    EXPECT_FALSE(exists(file));
    EXPECT_FALSE(exists(folder));
    EXPECT_EQ(ends, 1);
    // Leaves no viewer behind for the next case, whichever way the last one was closed.
    closeAllViewers();
  }
}

TEST_F(SubtotalsTest, TheWorkFileKeepsNegativeAndFractionalValuesAndKnowsUnwrittenGroups) {
  SubtotalFile f;
  // Three values per group, which fixes how much each save writes.
  ASSERT_TRUE(f.open(dir(), 3));
  EXPECT_FALSE(f.load(0)) << "nothing written yet";
  // Writing group 2 first leaves 0 and 1 as a gap in the file, and load must give an empty result
  // there instead of zeros.
  ASSERT_TRUE(f.save(2, {-1234.56, 0.1, 1e15}));
  EXPECT_FALSE(f.load(0)) << "a group before the last one written is not made up";
  EXPECT_EQ(*f.load(2), (std::vector<double>{-1234.56, 0.1, 1e15}));
  ASSERT_TRUE(f.save(0, {7}));
  EXPECT_EQ(*f.load(0), (std::vector<double>{7, 0, 0})) << "missing values are written as zeros";
  // Kept before close, as the check needs the folder's name afterwards.
  const std::string folder = f.folder();
  EXPECT_TRUE(exists(f.path()));
  f.close();
  EXPECT_FALSE(exists(folder));
  EXPECT_FALSE(f.save(0, {1})) << "a closed work file takes nothing";
}

TEST_F(SubtotalsTest, TwoViewersKeepTheirOwnWorkFiles) {
  TWList* first = WLISTNEW(request(), keeping());
  // The first viewer has moved the pointer of the shared table, so the second is sent back to the
  // top.
  dbf::currentArea()->goTop();
  TWList* second = WLISTNEW(request(), keeping());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->subtotalFile().folder(), second->subtotalFile().folder());
  EXPECT_TRUE(exists(first->subtotalFile().path()));
  EXPECT_TRUE(exists(second->subtotalFile().path()));
}

// ---- The window that waits for a listing ----

TEST_F(SubtotalsTest, TheWaitingWindowComesBackHoweverTheListingEnds) {
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  struct Case {
    const char* id;
    bool empty;       // no record satisfies the conditions
    int failWrite;    // the write call that fails (0: none)
    ListingOutcome outcome;
  };
  const Case cases[] = {
      {"listed", false, 0, ListingOutcome::Listed},
      {"write fails", false, 1, ListingOutcome::Failed},
      {"nothing to list", true, 0, ListingOutcome::Empty},
  };
  // Answers a dialog with button 1, so a case that shows one does not wait for a user.
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TWList* viewer = WLISTNEW(request());
    ASSERT_NE(viewer, nullptr);
    // Shared ownership keeps the window valid for the checks after the listing.
    std::shared_ptr<controls::TWindow> window = viewer->window()->shared_from_this();
    WL_ISRUNNING(window);
    // Hidden and disabled first, so that being visible and enabled at the end proves that the
    // listing brought it back.
    window->Hide();
    window->Disable();
    EXPECT_TRUE(WL_ISRUNNING());
    EXPECT_EQ(WL_DLGLISTADO(), window);

    dbf::currentArea()->goTop();
    LSETDIRECTOAFICHERO(true);
    ListingRequest r;
    r.accept = [&] { return !c.empty; };
    std::vector<bool> during;
    // Lets the write failure be set up once, at the first detail event and not again for later
    // records.
    bool planned = false;
    r.callback = [&](int event, int&, int&) {
      during.push_back(WL_ISRUNNING());
      if (event == kEventDetail) {
        // Set from inside the listing, so that writes made before the first record are not hit.
        if (c.failWrite > 0 && !planned) os::failNthCall(os::SyscallKind::Pwrite, c.failWrite, ENOSPC, 1000);
        planned = true;
        SAYLISTADO(-1, 0, field("CODIGO"));
      }
    };
    EXPECT_EQ(SELLISTAR(r), c.outcome);
    // Takes the planned failure away before the next case writes.
    os::resetSyscalls();
    LSETDIRECTOAFICHERO(false);
    for (bool d : during) EXPECT_TRUE(d);
    // When no record is accepted the callback is not called at all, so there is nothing to observe
    // during the run.
    EXPECT_EQ(during.empty(), c.empty);
    EXPECT_FALSE(WL_ISRUNNING());
    EXPECT_EQ(WL_DLGLISTADO(), nullptr);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->IsEnabled());
    closeAllViewers();
  }
}

// Registering a window does not keep it waiting past its own end: once closed it no longer counts,
// and EVALFINLISTADO has nothing to bring back.
TEST_F(SubtotalsTest, AClosedWindowIsNeitherWaitingNorTouched) {
  TWList* viewer = WLISTNEW(request());
  ASSERT_NE(viewer, nullptr);
  WL_ISRUNNING(viewer->window()->shared_from_this());
  EXPECT_TRUE(WL_ISRUNNING());
  closeAllViewers();
  EXPECT_FALSE(WL_ISRUNNING());
  EXPECT_FALSE(EVALFINLISTADO());
}

TEST_F(SubtotalsTest, ABusyRefusalLeavesTheWaitingWindowWaiting) {
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  TWList* viewer = WLISTNEW(request());
  ASSERT_NE(viewer, nullptr);
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  WL_ISRUNNING(viewer->window()->shared_from_this());
  dbf::currentArea()->goTop();
  LSETDIRECTOAFICHERO(true);
  ListingRequest r;
  bool stillWaiting = true;
  r.callback = [&](int event, int&, int&) {
    if (event != kEventDetail) return;
    // A listing asked for inside another one's detail event is refused as busy. The refusal must
    // not run the step that ends the waiting, which belongs to the outer listing.
    ListingRequest inner;
    inner.callback = [](int, int&, int&) {};
    EXPECT_EQ(SELLISTAR(inner), ListingOutcome::Busy);
    // Gathers the answer over the detail events, so one lapse is enough to fail the check below.
    stillWaiting = stillWaiting && WL_ISRUNNING();
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  LSETDIRECTOAFICHERO(false);
  EXPECT_TRUE(stillWaiting);
  EXPECT_FALSE(WL_ISRUNNING());
}

TEST_F(SubtotalsTest, LwinownTellsWhetherTheViewerHasItsWindow) {
  EXPECT_FALSE(LWINOWN());
  TWList* viewer = WLISTNEW(request());
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(LWINOWN());
  // The same answer must come through the function registered by name.
  EXPECT_TRUE(base::callFunction("LWINOWN", {}).logical());
  closeAllViewers();
  EXPECT_FALSE(LWINOWN());
}

// SACARDEMAIN tells whether it removed something: false for null, without a main frame and for a
// window no longer in the list, true for one that is.
TEST(ViewerWindows, ATakenOutWindowLeavesTheMainWindowsToolWindows) {
  EXPECT_FALSE(SACARDEMAIN(nullptr));
  auto first = controls::TWindow::New(0, 0, 100, 100, "Uno");
  EXPECT_FALSE(SACARDEMAIN(first.get())) << "no main frame";
  auto frame = controls::TMdiFrame::New(400, 300, "Principal");
  // The main window is set from a raw pointer, so it has to be unset before the frame is ended
  // below.
  controls::setMainWindow(frame.get());
  auto second = controls::TWindow::New(0, 0, 100, 100, "Dos");
  frame->aTools = {first, second};
  EXPECT_TRUE(SACARDEMAIN(first.get()));
  ASSERT_EQ(frame->aTools.size(), 1u);
  // The other window moves up to index 0; just the one asked for leaves.
  EXPECT_EQ(frame->aTools[0], second);
  EXPECT_FALSE(SACARDEMAIN(first.get())) << "no longer among them";
  controls::setMainWindow(nullptr);
  // Lets go of the frame's shares of both windows before they are ended one by one.
  frame->aTools.clear();
  (void)first->End();
  (void)second->End();
  (void)frame->End();
}

}  // namespace
}  // namespace listings
