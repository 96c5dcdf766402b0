// TTime, a time of day in seconds since midnight, and TTimeElapsed, the stopwatch of the update steps
// that logs each measured table to "Rendimiento.log".
//
// Now is the clock of os/ (os::timeText), so tests fix it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace frame {

class TTime : public base::Object {
 public:
  std::string className() const override { return "TTIME"; }

  double nTime = 0;  // seconds since midnight

  // New(): hours x 3600 + minutes x 60 + seconds, modulo 86400 (25:00:00 is 01:00:00).
  static std::shared_ptr<TTime> New(double nHours = 0, double nMinutes = 0, double nSeconds = 0);
  // System(): now, from the clock's "hh:mm:ss".
  void System();
  // Add n hours, minutes or seconds, without wrapping at midnight.
  void AddHours(double n);
  void AddMinutes(double n);
  void AddSeconds(double n);
  // cAdd(): adds that time modulo 86400 and answers cGetTime().
  std::string cAdd(double nHours = 0, double nMinutes = 0, double nSeconds = 0);
  // cSub(): subtracts that time (or another TTime's) modulo 86400, keeping the sign of a negative
  // difference as the xBase modulo did, and answers cGetTime().
  std::string cSub(double nHours = 0, double nMinutes = 0, double nSeconds = 0);
  std::string cSub(const TTime& oOther);
  // cGetTime(): "hh:mm:ss" with two digits each (hours beyond 99 take what they need); a negative time
  // shows as "-" and the time of its size.
  std::string cGetTime() const;
  // cGetTimeElapsed(): subtracts oFrom's time when given (no modulo) and answers cGetTime().
  std::string cGetTimeElapsed(const TTime* oFrom = nullptr);
  // SysChange(): setting the system's clock is not something the kit did either: it only tells so.
  void SysChange();
};
using TTimePtr = std::shared_ptr<TTime>;

class TTimeElapsed : public base::Object {
 public:
  std::string className() const override { return "TTIMEELAPSED"; }

  static std::shared_ptr<TTimeElapsed> New();
  // Start(): the measurement begins now; the accumulated one too, the first time.
  void Start();
  // End(): the measurement ends now (and the accumulated one); with cTable the line is logged.
  // Without a Start, only MsgInfo "Reloj no iniciado".
  void End(std::string_view cTable = {});
  // The time from Start to End, and from the first Start to the last End, "hh:mm:ss". A measurement
  // that runs over midnight counts the hours after it; asking again gives the same answer. "00:00:00"
  // while there is no measurement.
  std::string cGetTimeElapsed() const;
  std::string cGetTimeElapsedAcumulated() const;
  // WriteLog(): one line appended to "Rendimiento.log" in the current folder: the date, a blank, the
  // time, ": ", then "Tabla:" + cTable, "Hora inicial:", "Hora final:", "tiempo:", "tiempo
  // acumulado:" with their times, each followed by a tab; CR LF. False when the file cannot be written.
  bool WriteLog(std::string_view cTable);
  // Reset(): no measurement at all.
  void Reset();

  const TTime* timeBefore() const { return oTimeBefore.get(); }
  const TTime* timeAfter() const { return oTimeAfter.get(); }

 protected:
  TTimePtr oTimeBefore;
  TTimePtr oTimeAfter;
  TTimePtr oTimeAfterAcumulated;
  TTimePtr oTimeStart;
};
using TTimeElapsedPtr = std::shared_ptr<TTimeElapsed>;

// The log file of the stopwatch.
inline constexpr const char* kPerformanceLog = "Rendimiento.log";

}  // namespace frame
