// Dates of the runtime: day numbers with an empty value, their text forms and their parts.
//
// A date is its Julian day number, as the xBase runtime kept it; 0 is the empty date, which sorts
// before every real date and prints as blanks. Text forms follow the process settings (settings.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

struct Date {
  std::int32_t julian = 0;  // Julian day number; 0 = the empty date

  bool isEmpty() const { return julian == 0; }
  friend auto operator<=>(const Date&, const Date&) = default;
};

// ---------------------------------------------------------------------------------------------
// Day numbers and parts. Dates are proleptic Gregorian, years 1 to 9999; the day number is the
// astronomers' Julian day number (1 January 2000 is 2451545), computed with the Fliegel and Van
// Flandern conversion. Every routine answers the empty date (or 0, or "") for an empty date.
// ---------------------------------------------------------------------------------------------

bool isLeapYear(int year);
int daysInMonth(int year, int month);  // 0 for a month outside 1..12

// The date of a year, month and day; the empty date when they name no day (31-02, month 13, year 0).
Date makeDate(int year, int month, int day);

int yearOf(Date d);   // Year()
int monthOf(Date d);  // Month()
int dayOf(Date d);    // Day()
int dow(Date d);      // DoW(): 1 = Sunday ... 7 = Saturday, 0 for the empty date

// ---------------------------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------------------------

// DToS(): "yyyymmdd", eight blanks for the empty date. The sortable form index keys use.
std::string dToS(Date d);
// SToD(): a date from "yyyymmdd"; blanks or anything that is not a valid date give the empty date.
Date sToD(std::string_view text);

// DToC(): the date under settings().dateFormat: "dd", "mm" and "yy"/"yyyy" (either case) stand for
// the parts, every other character is copied. A "yy" year prints four digits when settings().century
// is on. The empty date prints the format with its letters as blanks ("  -  -  ").
std::string dToC(Date d);
// The same under an explicit format instead of the setting (century still widens a "yy" year).
std::string dToC(Date d, std::string_view format);
// CToD(): reads a date typed under settings().dateFormat. The parts are the runs of digits in the
// order the format gives them (day and month take at most two digits, the year at most four), so
// "1-7-10" and "010710" read as "01-07-10". A year of one or two digits falls in the hundred years
// that start at settings().epoch (epoch 1920: 10 -> 2010, 25 -> 1925); three or four digits are the
// year as written. Blanks, missing parts and dates that do not exist give the empty date.
Date cToD(std::string_view text);
Date cToD(std::string_view text, std::string_view format);

// CDoW() and CMonth() in Spanish: "Lunes" ... "Domingo", "Enero" ... "Diciembre"; "" when empty.
std::string cDoW(Date d);
std::string cMonth(Date d);

// ---------------------------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------------------------

// d + days; the empty date stays empty, and a result outside years 1..9999 is the empty date.
Date addDays(Date d, int days);
// b - a in days, as the xBase subtraction of two dates gives it: an empty date counts as day 0 there,
// so callers check for empty dates first.
int daysBetween(Date a, Date b);
// The last day of the month of d.
Date endOfMonth(Date d);
// AddMonth(): the same day `months` months later (earlier when negative), moved back to the last day
// of a shorter month: 31-01-2024 + 1 = 29-02-2024, 31-03-2023 - 1 = 28-02-2023.
Date addMonths(Date d, int months);

// ---------------------------------------------------------------------------------------------
// Today
// ---------------------------------------------------------------------------------------------

// Date(): the current date from the clock of the process. Tests install a provider that answers a
// fixed date; nullptr brings back the system clock (local time).
using TodayProvider = Date (*)();
void setTodayProvider(TodayProvider provider);
Date today();

// Time(): the time of day "hh:mm:ss" from the same clock; os/clock.h installs its provider together
// with today's, so a test's clock fixes both.
using TimeOfDayProvider = std::string (*)();
void setTimeOfDayProvider(TimeOfDayProvider provider);
std::string timeOfDay();

}  // namespace base
