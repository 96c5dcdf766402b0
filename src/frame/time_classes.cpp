// Time of day and the stopwatch of the update steps (contract in time_classes.h).
#include "frame/time_classes.h"

#include <cmath>
#include <optional>

#include "base/date.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "frame/msgbox.h"
#include "os/clock.h"
#include "os/share.h"

namespace frame {

namespace {

constexpr double kDay = 86400;

double secondsOf(std::string_view hhmmss) {
  return base::val(base::subStr(hhmmss, 1, 2)) * 3600 + base::val(base::subStr(hhmmss, 4, 2)) * 60 +
         base::val(base::subStr(hhmmss, 7, 2));
}

TTimePtr now() {
  auto t = TTime::New();
  t->System();
  return t;
}

// The time from `from` to `to`; a step that went over midnight counts the hours after it.
std::string elapsed(const TTimePtr& from, const TTimePtr& to) {
  if (!from || !to) return "00:00:00";
  TTime span;
  span.nTime = std::fmod(to->nTime - from->nTime, kDay);
  if (span.nTime < 0) span.nTime += kDay;
  return span.cGetTime();
}

}  // namespace

// =============================================================================================
// TTime
// =============================================================================================

std::shared_ptr<TTime> TTime::New(double nHours, double nMinutes, double nSeconds) {
  auto t = std::make_shared<TTime>();
  t->nTime = std::fmod(nHours * 3600 + nMinutes * 60 + nSeconds, kDay);
  return t;
}

void TTime::System() { nTime = secondsOf(os::timeText()); }

void TTime::AddHours(double n) { nTime += n * 3600; }
void TTime::AddMinutes(double n) { nTime += n * 60; }
void TTime::AddSeconds(double n) { nTime += n; }

std::string TTime::cAdd(double nHours, double nMinutes, double nSeconds) {
  nTime = std::fmod(nTime + nHours * 3600 + nMinutes * 60 + nSeconds, kDay);
  return cGetTime();
}

std::string TTime::cSub(double nHours, double nMinutes, double nSeconds) {
  nTime = std::fmod(nTime - (nHours * 3600 + nMinutes * 60 + nSeconds), kDay);
  return cGetTime();
}

std::string TTime::cSub(const TTime& oOther) {
  nTime = std::fmod(nTime - oOther.nTime, kDay);
  return cGetTime();
}

std::string TTime::cGetTime() const {
  const double size = std::fabs(nTime);
  const double hours = std::floor(size / 3600);
  const double minutes = std::floor(std::fmod(size, 3600) / 60);
  const double seconds = std::floor(std::fmod(size, 60));
  return std::string(nTime < 0 ? "-" : "") + base::strZero(hours, 2) + ":" + base::strZero(minutes, 2) + ":" +
         base::strZero(seconds, 2);
}

std::string TTime::cGetTimeElapsed(const TTime* oFrom) {
  if (oFrom) nTime -= oFrom->nTime;
  return cGetTime();
}

void TTime::SysChange() {
  base::Value args[] = {base::Value(nTime)};
  (void)base::tryCallFunction("SYSTIME", args);
}

// =============================================================================================
// TTimeElapsed
// =============================================================================================

std::shared_ptr<TTimeElapsed> TTimeElapsed::New() { return std::make_shared<TTimeElapsed>(); }

void TTimeElapsed::Start() {
  oTimeBefore = now();
  if (!oTimeStart) oTimeStart = now();
}

void TTimeElapsed::End(std::string_view cTable) {
  if (!oTimeBefore) {
    MsgInfo(base::Value("Reloj no iniciado"));
    return;
  }
  oTimeAfter = now();
  oTimeAfterAcumulated = now();
  if (!cTable.empty()) (void)WriteLog(cTable);
}

// The answers are computed on copies: asking twice gives the same time.
std::string TTimeElapsed::cGetTimeElapsed() const { return elapsed(oTimeBefore, oTimeAfter); }
std::string TTimeElapsed::cGetTimeElapsedAcumulated() const { return elapsed(oTimeStart, oTimeAfterAcumulated); }

bool TTimeElapsed::WriteLog(std::string_view cTable) {
  const auto time = [](const TTimePtr& t) { return t ? t->cGetTime() : std::string("00:00:00"); };
  const std::string line = base::dToC(base::today()) + " " + os::timeText() + ": " + "Tabla:" + std::string(cTable) +
                           "\t" + "Hora inicial:" + time(oTimeBefore) + "\t" + "Hora final:" + time(oTimeAfter) +
                           "\t" + "tiempo:" + cGetTimeElapsed() + "\t" + "tiempo acumulado:" +
                           cGetTimeElapsedAcumulated() + "\t" + "\r\n";
  std::optional<os::OpenFile> log = os::OpenFile::open(kPerformanceLog, os::AccessMode::ReadWrite,
                                                       os::ShareMode::Shared, os::CreateKind::OpenAlways);
  if (!log) return false;
  const std::optional<std::int64_t> end = log->size();
  return end && log->writeAt(*end, line);
}

void TTimeElapsed::Reset() {
  oTimeBefore.reset();
  oTimeAfter.reset();
  oTimeAfterAcumulated.reset();
  oTimeStart.reset();
}

}  // namespace frame
