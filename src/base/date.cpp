// Dates: Julian day numbers to and from calendar dates, their text forms, arithmetic and today's date.
//
// Sections:
//   1. Calendar: Fliegel and Van Flandern's conversion between Julian day numbers and Gregorian dates.
//   2. Text forms: DToS/SToD, DToC/CToD under the date format, CDoW/CMonth.
//   3. Arithmetic.
//   4. Today.
#include "base/date.h"

#include <cstdio>

#include <ctime>

#include "base/settings.h"

namespace base {

// ---------------------------------------------------------------------------------------------
// 1. Calendar
// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::int32_t kFirstDay = 1721426;  // 01-01-0001
constexpr std::int32_t kLastDay = 5373484;   // 31-12-9999

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Fliegel, H. F. and Van Flandern, T. C., "A Machine Algorithm for Processing Calendar Dates" (1968),
// in its proleptic Gregorian form. Integer division truncates; every operand is positive for the
// years 1..9999 we accept.
std::int32_t julianOf(int y, int m, int d) {
  const int a = (14 - m) / 12;
  const int y2 = y + 4800 - a;
  const int m2 = m + 12 * a - 3;
  return d + (153 * m2 + 2) / 5 + 365 * y2 + y2 / 4 - y2 / 100 + y2 / 400 - 32045;
}

Ymd ymdOf(std::int32_t j) {
  const int a = j + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  Ymd r;
  r.day = e - (153 * m + 2) / 5 + 1;
  r.month = m + 3 - 12 * (m / 10);
  r.year = 100 * b + d - 4800 + m / 10;
  return r;
}

Date dateOrEmpty(std::int64_t julian) {
  if (julian < kFirstDay || julian > kLastDay) return Date{};
  return Date{static_cast<std::int32_t>(julian)};
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

Date makeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return Date{};
  if (day < 1 || day > daysInMonth(year, month)) return Date{};
  return Date{julianOf(year, month, day)};
}

int yearOf(Date d) { return d.isEmpty() ? 0 : ymdOf(d.julian).year; }
int monthOf(Date d) { return d.isEmpty() ? 0 : ymdOf(d.julian).month; }
int dayOf(Date d) { return d.isEmpty() ? 0 : ymdOf(d.julian).day; }

// Julian day 0 was a Monday, so (julian + 1) % 7 counts from Sunday.
int dow(Date d) { return d.isEmpty() ? 0 : (d.julian + 1) % 7 + 1; }

// ---------------------------------------------------------------------------------------------
// 2. Text forms
// ---------------------------------------------------------------------------------------------

namespace {

void appendDigits(std::string& out, int value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<std::size_t>(width));
}

char partLetter(char c) {
  switch (c) {
    case 'd': case 'D': return 'd';
    case 'm': case 'M': return 'm';
    case 'y': case 'Y': return 'y';
    default: return 0;
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string dToS(Date d) {
  if (d.isEmpty()) return std::string(8, ' ');
  const Ymd p = ymdOf(d.julian);
  std::string s;
  s.reserve(8);
  appendDigits(s, p.year, 4);
  appendDigits(s, p.month, 2);
  appendDigits(s, p.day, 2);
  return s;
}

Date sToD(std::string_view text) {
  if (text.size() < 8) return Date{};
  int v[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  std::size_t pos = 0;
  for (int part = 0; part < 3; ++part) {
    for (int i = 0; i < widths[part]; ++i, ++pos) {
      if (!isDigit(text[pos])) return Date{};
      v[part] = v[part] * 10 + (text[pos] - '0');
    }
  }
  return makeDate(v[0], v[1], v[2]);
}

std::string dToC(Date d) { return dToC(d, settings().dateFormat); }

std::string dToC(Date d, std::string_view format) {
  const Ymd p = d.isEmpty() ? Ymd{} : ymdOf(d.julian);
  std::string s;
  s.reserve(format.size() + 2);
  for (std::size_t i = 0; i < format.size();) {
    const char letter = partLetter(format[i]);
    if (!letter) {
      s += format[i++];
      continue;
    }
    std::size_t run = 0;
    while (i + run < format.size() && partLetter(format[i + run]) == letter) ++run;
    i += run;
    int width = 2;
    int value = letter == 'd' ? p.day : (letter == 'm' ? p.month : p.year % 100);
    if (letter == 'y' && (run >= 4 || settings().century)) {
      width = 4;
      value = p.year;
    }
    if (d.isEmpty())
      s.append(static_cast<std::size_t>(width), ' ');
    else
      appendDigits(s, value, width);
  }
  return s;
}

Date cToD(std::string_view text) { return cToD(text, settings().dateFormat); }

Date cToD(std::string_view text, std::string_view format) {
  // The order of the parts, as the format names them first.
  char order[3];
  int parts = 0;
  for (char c : format) {
    const char letter = partLetter(c);
    if (!letter) continue;
    bool seen = false;
    for (int k = 0; k < parts; ++k) seen = seen || order[k] == letter;
    if (!seen && parts < 3) order[parts++] = letter;
  }
  if (parts != 3) return Date{};

  int day = 0, month = 0, year = 0, yearDigits = 0;
  std::size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    while (pos < text.size() && !isDigit(text[pos])) ++pos;
    const int maxDigits = order[k] == 'y' ? 4 : 2;
    int value = 0, digits = 0;
    while (pos < text.size() && isDigit(text[pos]) && digits < maxDigits) {
      value = value * 10 + (text[pos++] - '0');
      ++digits;
    }
    if (digits == 0) return Date{};
    if (order[k] == 'd') day = value;
    if (order[k] == 'm') month = value;
    if (order[k] == 'y') {
      year = value;
      yearDigits = digits;
    }
  }
  if (yearDigits <= 2) {
    // SET EPOCH: the hundred years that start at the epoch.
    const int epoch = settings().epoch;
    year += epoch / 100 * 100;
    if (year < epoch) year += 100;
  }
  return makeDate(year, month, day);
}

std::string cDoW(Date d) {
  static const char* const kNames[] = {"Domingo", "Lunes",   "Martes", "Miércoles",
                                       "Jueves",  "Viernes", "Sábado"};
  return d.isEmpty() ? std::string() : std::string(kNames[dow(d) - 1]);
}

std::string cMonth(Date d) {
  static const char* const kNames[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                       "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  return d.isEmpty() ? std::string() : std::string(kNames[monthOf(d) - 1]);
}

// ---------------------------------------------------------------------------------------------
// 3. Arithmetic
// ---------------------------------------------------------------------------------------------

Date addDays(Date d, int days) {
  if (d.isEmpty()) return d;
  return dateOrEmpty(static_cast<std::int64_t>(d.julian) + days);
}

int daysBetween(Date a, Date b) { return b.julian - a.julian; }

Date endOfMonth(Date d) {
  if (d.isEmpty()) return d;
  const Ymd p = ymdOf(d.julian);
  return makeDate(p.year, p.month, daysInMonth(p.year, p.month));
}

Date addMonths(Date d, int months) {
  if (d.isEmpty()) return d;
  const Ymd p = ymdOf(d.julian);
  const long long index = static_cast<long long>(p.year) * 12 + (p.month - 1) + months;
  if (index < 12 || index > 9999LL * 12 + 11) return Date{};
  const int year = static_cast<int>(index / 12);
  const int month = static_cast<int>(index % 12) + 1;
  const int last = daysInMonth(year, month);
  return makeDate(year, month, p.day < last ? p.day : last);
}

// ---------------------------------------------------------------------------------------------
// 4. Today
// ---------------------------------------------------------------------------------------------

namespace {
TodayProvider& todayProvider() {
  static TodayProvider provider = nullptr;
  return provider;
}

TimeOfDayProvider& timeOfDayProvider() {
  static TimeOfDayProvider provider = nullptr;
  return provider;
}

// The system's local time now, when no provider answers.
std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}
}  // namespace

void setTodayProvider(TodayProvider provider) { todayProvider() = provider; }

Date today() {
  if (TodayProvider provider = todayProvider()) return provider();
  const std::tm local = localNow();
  return makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void setTimeOfDayProvider(TimeOfDayProvider provider) { timeOfDayProvider() = provider; }

std::string timeOfDay() {
  if (TimeOfDayProvider provider = timeOfDayProvider()) return provider();
  const std::tm local = localNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace base
