// The clocks of the process: ticks, the time of day of Seconds() and Time(), sleeping.
//
// Every reading of time and every sleep of the system goes through here, so a test installs a
// ManualClock, fixes "now" and advances time without waiting. Today's date is base::today()
// (base/date.h): while a clock is set here, base::today() reads its day.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace os {

struct LocalDateTime {
  int year = 2000;
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..59
  int millisecond = 0;  // 0..999
};

struct ClockFunctions {
  std::function<std::int64_t()> ticks;           // monotonic milliseconds from an arbitrary start
  std::function<LocalDateTime()> now;            // local wall-clock time
  std::function<void(std::int64_t ms)> sleep;    // waits ms milliseconds (a test clock advances)
};

// The system's clocks.
ClockFunctions systemClock();
void setClock(ClockFunctions clock);
void resetClock();

std::int64_t ticks();
LocalDateTime localNow();
// Seconds(): seconds since midnight with hundredths (36000.25 at 10:00:00.25).
double seconds();
// Time(): "hh:mm:ss".
std::string timeText();
// Sleeps through the clock; 0 or less returns at once.
void sleepMs(std::int64_t ms);

// A clock for tests, installed while it lives: now and ticks stand still until advance() or a
// sleepMs() moves them (sleepMs advances instead of waiting). Not copyable; the previous clock is not
// restored on destruction, the system clock is.
class ManualClock {
 public:
  explicit ManualClock(LocalDateTime start = {});
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  void advance(std::int64_t ms);
  void set(LocalDateTime now);
  std::int64_t ticks() const { return ticks_; }
  LocalDateTime now() const;
  int sleeps() const { return sleeps_; }  // sleepMs calls seen

 private:
  std::int64_t ticks_ = 1'000'000;  // monotonic milliseconds
  std::int64_t wallMs_ = 0;         // local time as milliseconds since 1970-01-01 00:00 (no zone)
  int sleeps_ = 0;
};

}  // namespace os
