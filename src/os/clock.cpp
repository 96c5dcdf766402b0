// The injectable clocks of the process and the ManualClock of tests.
#include "os/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "base/date.h"
#include "os/calendar_p.h"
#include "os/clock_p.h"

namespace os {
namespace {

// Built on first use, so a static initialiser elsewhere that reads the clock finds it ready.
ClockFunctions& clockInUse() {
  static ClockFunctions clock = systemClock();
  return clock;
}

bool& systemClockFlag() {
  static bool inUse = true;
  return inUse;
}

LocalDateTime fromTm(const std::tm& parts, int millisecond) {
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     millisecond};
}

// base::today() while a clock is set here.
base::Date todayOfClockInUse() {
  const LocalDateTime now = localNow();
  return base::makeDate(now.year, now.month, now.day);
}

}  // namespace

namespace detail {
bool systemClockInUse() { return systemClockFlag(); }
}  // namespace detail

ClockFunctions systemClock() {
  ClockFunctions clock;
  clock.ticks = [] {
    using namespace std::chrono;
    return static_cast<std::int64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  clock.now = [] {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    ::localtime_r(&now.tv_sec, &parts);
    return fromTm(parts, static_cast<int>(now.tv_nsec / 1'000'000));
  };
  clock.sleep = [](std::int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return clock;
}

void setClock(ClockFunctions clock) {
  clockInUse() = std::move(clock);
  systemClockFlag() = false;
  base::setTodayProvider(&todayOfClockInUse);
  base::setTimeOfDayProvider(&timeText);
}

void resetClock() {
  clockInUse() = systemClock();
  systemClockFlag() = true;
  base::setTodayProvider(nullptr);
  base::setTimeOfDayProvider(nullptr);
}

std::int64_t ticks() { return clockInUse().ticks(); }

LocalDateTime localNow() { return clockInUse().now(); }

double seconds() {
  const LocalDateTime now = localNow();
  const int hundredths = now.millisecond / 10;
  return now.hour * 3600 + now.minute * 60 + now.second + hundredths / 100.0;
}

std::string timeText() {
  const LocalDateTime now = localNow();
  return detail::clockText(now.hour, now.minute, now.second);
}

void sleepMs(std::int64_t ms) {
  if (ms > 0) clockInUse().sleep(ms);
}

// ---------------------------------------------------------------------------------------------------
// ManualClock
// ---------------------------------------------------------------------------------------------------

ManualClock::ManualClock(LocalDateTime start) {
  set(start);
  ClockFunctions clock;
  clock.ticks = [this] { return ticks_; };
  clock.now = [this] { return now(); };
  clock.sleep = [this](std::int64_t ms) {
    ++sleeps_;
    advance(ms);
  };
  setClock(std::move(clock));
}

ManualClock::~ManualClock() { resetClock(); }

void ManualClock::advance(std::int64_t ms) {
  if (ms <= 0) return;
  ticks_ += ms;
  wallMs_ += ms;
}

void ManualClock::set(LocalDateTime now) {
  // The local time is kept as if it were UTC, so advancing never meets a daylight-saving jump.
  std::tm parts{};
  parts.tm_year = now.year - 1900;
  parts.tm_mon = now.month - 1;
  parts.tm_mday = now.day;
  parts.tm_hour = now.hour;
  parts.tm_min = now.minute;
  parts.tm_sec = now.second;
  wallMs_ = static_cast<std::int64_t>(::timegm(&parts)) * 1000 + now.millisecond;
}

LocalDateTime ManualClock::now() const {
  const std::time_t secondsPart = static_cast<std::time_t>(wallMs_ / 1000);
  std::tm parts{};
  ::gmtime_r(&secondsPart, &parts);
  return fromTm(parts, static_cast<int>(wallMs_ % 1000));
}

}  // namespace os
