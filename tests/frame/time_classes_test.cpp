// TTime arithmetic and texts, and the stopwatch of the update steps with its log line.
#include <gtest/gtest.h>

#include "base/settings.h"
#include "frame/time_classes.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/path.h"

namespace {

using frame::TTime;
using frame::TTimeElapsed;
using frame::testing::FrameTest;

// Checks arithmetic on times held as seconds, then a stopwatch driven by a manual clock so that
// elapsed times are exact. The stopwatch needs Start before End; an End given a name also appends
// a line to a log in the current directory, so the fixture first moves into its test folder. The
// last test reads the same clock through evaluated expressions.
TEST(TTimeTest, TimesOfDay) {
  EXPECT_EQ(TTime::New(25, 0, 0)->nTime, 3600);
  EXPECT_EQ(TTime::New(0, 0, 3661)->cGetTime(), "01:01:01");
  EXPECT_EQ(TTime::New()->cGetTime(), "00:00:00");
  EXPECT_EQ(TTime::New(23, 59, 59)->cAdd(0, 0, 2), "00:00:01");
  EXPECT_EQ(TTime::New(1, 0, 0)->cSub(0, 30, 0), "00:30:00");
  EXPECT_EQ(TTime::New(0, 10, 0)->cSub(0, 20, 0), "-00:10:00");  // the remainder keeps the sign
  EXPECT_EQ(TTime::New(2, 0, 0)->cSub(*TTime::New(0, 45, 0)), "01:15:00");
  auto t = TTime::New(23, 0, 0);
  // 82800 + 7200 = 90000 seconds, past the 86400 of a day, whereas New(25, 0, 0) above wrapped to
  // 3600.
  t->AddHours(2);  // no wrap
  EXPECT_EQ(t->nTime, 90000);
  EXPECT_EQ(t->cGetTime(), "25:00:00");
  t->AddMinutes(-60);
  t->AddSeconds(5);
  EXPECT_EQ(t->cGetTime(), "24:00:05");
  auto later = TTime::New(10, 5, 0);
  EXPECT_EQ(later->cGetTimeElapsed(TTime::New(9, 0, 0).get()), "01:05:00");
}

class StopwatchTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Gives the "30-06-11" form expected in the log line.
    base::settings().dateFormat = "dd-mm-yy";
    ASSERT_TRUE(os::setCurrentDirectory(folder.path()));
  }
};

TEST_F(StopwatchTest, MeasuresEachStepAndTheWholeRun) {
  os::ManualClock clock({2011, 6, 30, 10, 0, 0, 0});
  auto watch = TTimeElapsed::New();
  watch->Start();
  // The clock advances in milliseconds: 65 seconds here.
  clock.advance(65'000);
  watch->End();
  EXPECT_EQ(watch->cGetTimeElapsed(), "00:01:05");
  EXPECT_EQ(watch->cGetTimeElapsed(), "00:01:05");  // asking again changes nothing
  watch->Start();
  clock.advance(3'600'000);
  watch->End("Clientes");
  EXPECT_EQ(watch->cGetTimeElapsed(), "01:00:00");
  // Both runs added up: 65 + 3600 = 3665 seconds.
  EXPECT_EQ(watch->cGetTimeElapsedAcumulated(), "01:01:05");
  // Comparing the whole file also shows that the unnamed End above wrote no line.
  EXPECT_EQ(fixtures::readBytes(path("Rendimiento.log")),
            "30-06-11 11:01:05: Tabla:Clientes\tHora inicial:10:01:05\tHora final:11:01:05\ttiempo:01:00:00\t"
            "tiempo acumulado:01:01:05\t\r\n");
  watch->End("Proveedo");  // appended
  const std::string log = fixtures::readBytes(path("Rendimiento.log"));
  EXPECT_NE(log.find("\r\n30-06-11 11:01:05: Tabla:Proveedo\t"), std::string::npos);
}

TEST_F(StopwatchTest, AStepOverMidnightCountsTheHoursAfterIt) {
  os::ManualClock clock({2011, 6, 30, 23, 59, 0, 0});
  auto watch = TTimeElapsed::New();
  watch->Start();
  // From 23:59:00 to 00:01:00, where plain subtraction gives 60 - 86340 = -86280; a day's 86400
  // seconds more makes 120.
  clock.advance(120'000);
  watch->End();
  EXPECT_EQ(watch->cGetTimeElapsed(), "00:02:00");
}

TEST_F(StopwatchTest, EndWithoutStartOnlyInforms) {
  auto handler = acceptAll();
  auto watch = TTimeElapsed::New();
  watch->End("Clientes");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Reloj no iniciado");
  EXPECT_EQ(watch->timeAfter(), nullptr);
  EXPECT_FALSE(os::fileExists(path("Rendimiento.log")));
  EXPECT_EQ(watch->cGetTimeElapsed(), "00:00:00");
  watch->Start();
  // Reset discards the start, so the End after it informs a second time.
  watch->Reset();
  watch->End();
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace

namespace {

// Stored texts read the time of day through the process's clock, as they read today's date, so a
// test's clock fixes both.
TEST_F(FrameTest, TimeAndDateInAnExpressionFollowTheClockInUse) {
  os::ManualClock clock({2024, 6, 15, 10, 11, 12});
  EXPECT_EQ(expr::evaluate("TIME()").text(), "10:11:12");
  EXPECT_EQ(expr::evaluate("DTOS(DATE())").text(), "20240615");
  // 61 seconds carry into the minutes: 10:11:12 becomes 10:12:13.
  clock.advance(61'000);
  EXPECT_EQ(expr::evaluate("TIME()").text(), "10:12:13");
}

}  // namespace
