// Locks with retries against an injected clock: how many attempts and how much time each routine
// takes before it gives up, waiting until free, the record the caller meant when an event handler
// moves the pointer, the append of a locked record, the question dialog, and a contender in another
// process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/process.h"

namespace {

using base::Value;
using frame::testing::FrameTest;
using frame::testing::shown;

class LocksTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(fixtures::makeTable(path("Articulo.dbf"), {{"CREF", 'C', 6, 0}},
                                    {{Value("A")}, {Value("B")}, {Value("C")}}));
    ASSERT_TRUE(frame::LNETUSE(path("Articulo")));
    area = dbf::currentArea();
    other = dbf::Table::open(path("Articulo.dbf"), dbf::OpenOptions{false, false});
    ASSERT_TRUE(other);
  }
  void TearDown() override {
    other.reset();
    FrameTest::TearDown();
  }
  // Counts the pending-event runs (one per retry of LNETRECLOCK) and runs `onEvents` each time.
  void countEvents(std::function<void(int)> onEvents = {}) {
    os::setPendingEventsHook([this, onEvents] {
      ++events;
      if (onEvents) onEvents(events);
    });
  }
  dbf::WorkArea* area = nullptr;
  std::unique_ptr<dbf::Table> other;  // the contender, as another program holds the table
  int events = 0;
};

TEST_F(LocksTest, AFreeRecordIsLockedAtOnce) {
  os::ManualClock clock;
  countEvents();
  ASSERT_TRUE(area->goTo(2));
  EXPECT_TRUE(frame::LNETRECLOCK());
  EXPECT_EQ(events, 0);
  EXPECT_EQ(clock.sleeps(), 0);
  EXPECT_FALSE(other->lockRecord(2));
}

TEST_F(LocksTest, RecordLockRetriesEveryHalfSecondForTheSecondsGiven) {
  struct Case {
    double seconds;
    int attempts;
    std::int64_t waitedMs;
  };
  const Case cases[] = {{1, 3, 1000}, {0.5, 2, 500}, {2, 5, 2000}, {-1, 1, 0}};
  ASSERT_TRUE(other->lockRecord(2));
  for (const Case& c : cases) {
    os::ManualClock clock;
    events = 0;
    seen.clear();
    countEvents();
    auto h = acceptAll();
    ASSERT_TRUE(area->goTo(2));
    const auto start = clock.ticks();
    EXPECT_FALSE(frame::LNETRECLOCK(c.seconds)) << c.seconds;
    // One event run after each attempt but the first.
    EXPECT_EQ(events + 1, c.attempts) << c.seconds;
    EXPECT_EQ(clock.ticks() - start, c.waitedMs) << c.seconds;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Acceso denegado");
    EXPECT_EQ(seen[0].text, "El registro que se intenta procesar está bloqueado");
  }
}

TEST_F(LocksTest, ZeroSecondsWaitsUntilTheRecordIsFree) {
  ASSERT_TRUE(other->lockRecord(1));
  os::ManualClock clock;
  countEvents([this](int n) {
    if (n == 20) {
      ASSERT_TRUE(other->unlock());
    }
  });
  ASSERT_TRUE(area->goTo(1));
  EXPECT_TRUE(frame::LNETRECLOCK(0));
  EXPECT_EQ(events, 20);  // the attempt after the 20th run succeeded
  EXPECT_EQ(clock.ticks() - 1'000'000, 20 * 500);
}

TEST_F(LocksTest, TheRecordLockedIsTheOneCurrentWhenTheCallBegan) {
  ASSERT_TRUE(other->lockRecord(2));
  ASSERT_TRUE(fixtures::makeTable(path("Otra.dbf"), {{"X", 'C', 1, 0}}, {{Value("x")}}));
  dbf::WorkArea* mine = area;
  ASSERT_TRUE(mine->goTo(2));
  const int myArea = mine->number();
  ASSERT_TRUE(frame::LNETUSE(path("Otra")));
  ASSERT_TRUE(dbf::selectArea(myArea));
  os::ManualClock clock;
  // An event handler moves the pointer and selects another area, then the contender lets go.
  countEvents([&](int n) {
    if (n == 1) {
      ASSERT_TRUE(mine->goTo(3));
      ASSERT_TRUE(dbf::selectAlias("OTRA"));
      ASSERT_TRUE(other->unlock());
    }
  });
  EXPECT_TRUE(frame::LNETRECLOCK(1));
  EXPECT_EQ(dbf::currentAreaNumber(), myArea);
  EXPECT_EQ(mine->recNo(), 2u);
  EXPECT_FALSE(other->lockRecord(2));  // ours
  EXPECT_TRUE(other->lockRecord(3));   // not taken by mistake
}

TEST_F(LocksTest, FileLockRetriesWithoutRunningEvents) {
  ASSERT_TRUE(other->lockRecord(3));
  os::ManualClock clock;
  countEvents();
  auto h = acceptAll();
  EXPECT_FALSE(frame::FILLOCK(1));
  EXPECT_EQ(events, 0);
  EXPECT_EQ(clock.sleeps(), 2);
  EXPECT_EQ(clock.ticks() - 1'000'000, 1000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Acceso denegado");
  EXPECT_EQ(seen[0].text, "El fichero que se intenta procesar está bloqueado");
}

TEST_F(LocksTest, FileLockWithZeroWaitsUntilFree) {
  ASSERT_TRUE(other->lockRecord(3));
  int sleeps = 0;
  std::int64_t now = 0;
  os::setClock(os::ClockFunctions{[&] { return now; }, [] { return os::LocalDateTime{}; },
                                  [&](std::int64_t ms) {
                                    now += ms;
                                    if (++sleeps == 7) {
                                      ASSERT_TRUE(other->unlock());
                                    }
                                  }});
  EXPECT_TRUE(frame::FILLOCK(0));
  EXPECT_EQ(sleeps, 7);
  EXPECT_FALSE(other->lockRecord(1));
  os::resetClock();
}

TEST_F(LocksTest, AnAppendThatCannotLockLeavesNoRecordAndMarksTheNetworkError) {
  ASSERT_TRUE(other->lockFile());
  os::ManualClock clock;
  auto h = acceptAll();
  EXPECT_FALSE(frame::LNETRECADD());
  EXPECT_TRUE(frame::NETERR());
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(clock.ticks() - 1'000'000, 1000);
  EXPECT_EQ(area->lastRec(), 3u);
  ASSERT_TRUE(other->unlock());
  EXPECT_TRUE(frame::LNETRECADD());
  EXPECT_FALSE(frame::NETERR());
  EXPECT_EQ(area->lastRec(), 4u);
  EXPECT_EQ(area->recNo(), 4u);
  EXPECT_FALSE(other->lockRecord(4));  // the new record is ours
}

TEST_F(LocksTest, TheQuestionDialogRetriesUntilTheUserGivesUp) {
  ASSERT_TRUE(other->lockRecord(1));
  ASSERT_TRUE(area->goTo(1));
  auto h = answerWith([this](gui::ModalRun& run) { run.press(seen.size() < 2 ? 555 : 556); });
  EXPECT_FALSE(frame::LNETQSTLOCK({"Albarán 12", "bloqueado por otro puesto"}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].resource, "20048");
  EXPECT_EQ(seen[0].controls[100], "Albarán 12");
  EXPECT_EQ(seen[0].controls[110], "bloqueado por otro puesto");
  EXPECT_EQ(seen[0].controls[120], "");
}

TEST_F(LocksTest, TheQuestionDialogLocksOnceTheRecordIsFree) {
  ASSERT_TRUE(other->lockRecord(1));
  ASSERT_TRUE(area->goTo(1));
  auto h = answerWith([this](gui::ModalRun& run) {
    ASSERT_TRUE(other->unlock());
    run.press(555);
  });
  EXPECT_TRUE(frame::LNETQSTLOCK({"uno", "dos", "tres", "cuatro"}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].controls[120], "tres");
  EXPECT_FALSE(other->lockRecord(1));
}

TEST_F(LocksTest, AFreeRecordNeedsNoQuestion) {
  auto h = acceptAll();
  EXPECT_TRUE(frame::LNETQSTLOCK());
  EXPECT_TRUE(seen.empty());
}

// ---- A contender in another process --------------------------------------------------------------

// A child that opens the table, locks a record, says so, and lets go when told.
class ChildHolder {
 public:
  ChildHolder(const std::string& table, std::uint32_t recno) {
    if (::pipe(toChild_) != 0 || ::pipe(fromChild_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(fromChild_[0]);
      auto t = dbf::Table::open(table, dbf::OpenOptions{false, false});
      char ok = t && t->lockRecord(recno) ? 'L' : 'E';
      (void)!::write(fromChild_[1], &ok, 1);
      char cmd = 0;
      (void)!::read(toChild_[0], &cmd, 1);
      ok = t->unlock() ? 'U' : 'E';
      (void)!::write(fromChild_[1], &ok, 1);
      (void)!::read(toChild_[0], &cmd, 1);
      ::_exit(0);
    }
    ::close(toChild_[0]);
    ::close(fromChild_[1]);
  }
  ~ChildHolder() {
    char c = 'q';
    (void)!::write(toChild_[1], &c, 1);
    ::close(toChild_[1]);
    ::close(fromChild_[0]);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  char answer() {
    char c = 0;
    (void)!::read(fromChild_[0], &c, 1);
    return c;
  }
  void release() {
    char c = 'u';
    (void)!::write(toChild_[1], &c, 1);
  }

 private:
  int pid_ = -1;
  int toChild_[2] = {-1, -1};
  int fromChild_[2] = {-1, -1};
};

TEST_F(LocksTest, ARecordHeldByAnotherProcessIsWaitedFor) {
  ChildHolder child(path("Articulo.dbf"), 2);
  ASSERT_EQ(child.answer(), 'L');
  ASSERT_TRUE(area->goTo(2));
  os::ManualClock clock;
  {
    auto h = acceptAll();
    EXPECT_FALSE(frame::LNETRECLOCK());
    EXPECT_EQ(seen.size(), 1u);
  }
  countEvents([&](int n) {
    if (n == 3) {
      child.release();
      ASSERT_EQ(child.answer(), 'U');
    }
  });
  events = 0;
  EXPECT_TRUE(frame::LNETRECLOCK(0));
  EXPECT_EQ(events, 3);
}

}  // namespace
