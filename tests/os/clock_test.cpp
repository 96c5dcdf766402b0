// Tests of the clocks: Seconds() and Time() of a fixed time, sleeping that advances a test clock,
// base::today() following the clock set here, and the names of the user and the machine.
#include "os/clock.h"

#include <gtest/gtest.h>

#include "base/date.h"
#include "os/identity.h"
#include "os_test_support.h"

namespace os {
namespace {

class ClockTest : public testing::OsTest {};

TEST_F(ClockTest, SecondsAndTimeOfAFixedTime) {
  ManualClock clock({2024, 3, 15, 10, 0, 0, 257});
  EXPECT_DOUBLE_EQ(seconds(), 36000.25);
  EXPECT_EQ(timeText(), "10:00:00");
  EXPECT_EQ(base::today(), base::makeDate(2024, 3, 15));

  const std::int64_t before = ticks();
  sleepMs(1500);
  EXPECT_EQ(ticks() - before, 1500);
  EXPECT_EQ(timeText(), "10:00:01");
  EXPECT_DOUBLE_EQ(seconds(), 36001.75);
  EXPECT_EQ(clock.sleeps(), 1);
  sleepMs(0);
  EXPECT_EQ(clock.sleeps(), 1) << "sleeping no time does not reach the clock";
}

TEST_F(ClockTest, AdvancingPastMidnightTurnsTheDay) {
  ManualClock clock({2024, 2, 28, 23, 59, 59, 990});
  clock.advance(20);
  EXPECT_EQ(base::today(), base::makeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(seconds(), 0.01);
  EXPECT_EQ(timeText(), "00:00:00");
  clock.set({2023, 12, 31, 23, 59, 59, 0});
  clock.advance(1000);
  EXPECT_EQ(base::today(), base::makeDate(2024, 1, 1));
}

TEST_F(ClockTest, TheSystemClockComesBack) {
  {
    ManualClock clock({1999, 1, 1});
    EXPECT_EQ(base::today(), base::makeDate(1999, 1, 1));
  }
  EXPECT_NE(base::today(), base::makeDate(1999, 1, 1));
  const double now = seconds();
  EXPECT_GE(now, 0.0);
  EXPECT_LT(now, 86400.0);
  const std::int64_t first = ticks();
  EXPECT_GE(ticks(), first);
  EXPECT_EQ(timeText().size(), 8u);
}

TEST(Identity, UserAndMachineNames) {
  EXPECT_FALSE(userName().empty());
  const std::string machine = machineName();
  EXPECT_FALSE(machine.empty());
  EXPECT_EQ(machine.find('.'), std::string::npos);
}

}  // namespace
}  // namespace os
