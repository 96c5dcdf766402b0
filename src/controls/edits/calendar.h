// The date picker: a small modal calendar of one month in which a date is picked with one click,
// with a menu that moves the month or the year, jumps to today or adds or subtracts days.
//
//   QZ_MSGDATE(date, title, edit)  the picker itself (modal, through the modal seam)
//   MOVECALENDAR(cal, movement)    moves it: 1 previous month, 2 next month, 3 previous year,
//                                  4 next year, 5 add days, 6 subtract days (asked with MSGGET)
//   DDATETOSTRING(date)            "Lunes, 01 Enero 2024"
//   MSGGET(title, prompt, value)   a tiny dialog asking for one value
//
// Month and year moves keep the day when the target month has it, else take its last day
// (31 January + 1 month = 28 or 29 February); day moves count real days across months, years and
// leap days. A move that would leave years 1 to 9999 leaves the calendar where it was.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/value.h"
#include "gui/color.h"

namespace controls {

class TButton;
class TDialog;
class TGet;
class TMenu;
class TSay;

inline constexpr gui::Color kCalendarLabelColour = 16711680;  // blue: the date label, the selected day
inline constexpr gui::Color kCalendarTodayColour = 255;       // red: weekday heads, today
inline constexpr gui::Color kCalendarOtherColour = gui::kGrey;   // grey: days of the neighbouring months
inline constexpr gui::Color kCalendarMonthColour = 0;         // black: days of the month shown

// The 42 days the grid shows for the month of `date`: from the Monday on or before its first day.
base::Date calendarFirstCell(base::Date date);
// The colour of a day of the grid: black in the month shown; outside it blue when it is the
// selected date, red when it is today, else grey.
gui::Color calendarDayColour(base::Date day, int monthShown, base::Date selected, base::Date today);
// The date a movement leads to from `from` (movements 1 to 4; 5 and 6 add or subtract `days`).
// The empty date when the result falls outside years 1 to 9999 or the movement is unknown.
base::Date calendarMove(base::Date from, int movement, int days = 0);

std::string DDATETOSTRING(base::Date date);

// One open calendar: its dialog, the date label, the grid of day buttons and the menu.
struct QzCalendar {
  std::shared_ptr<TDialog> oDlg;
  std::shared_ptr<TSay> oSay;
  std::array<std::shared_ptr<TButton>, 42> aDays;
  std::array<base::Date, 42> aDates{};
  std::shared_ptr<TMenu> oMenu;
  int nPressed = -1;        // index of the pressed day button, -1 none
  base::Date dStart;        // the date the calendar opened on
  base::Date dDate;         // the calendar's current date
  base::Date dChosen;       // the date to answer
  bool lPicked = false;     // a day was picked (or Hoy / Aceptar chosen)

  // Builds the dialog (not shown) for `start` with the title.
  static std::shared_ptr<QzCalendar> New(base::Date start, std::string_view cTitle);
  // Takes a day's date and closes the dialog as accepted.
  void Pick(base::Date date);
  // Fills the grid for `selected` (its month shown, its button pressed).
  void Fill(base::Date selected);
};

// Moves the calendar; the callback receives the new date. Answers false when nothing moved (days
// not given, or a date outside the calendar's range).
bool MOVECALENDAR(QzCalendar& cal, int nMovement, const std::function<void(base::Date)>& bChange = {});
void BUILDMENU(QzCalendar& cal, const std::function<void(base::Date)>& bChange = {});
bool MSGGET(std::string_view cTitle, std::string_view cPrompt, std::string& cValue);

// The picker: answers the chosen date, else `date` as given. An edit field receives the chosen date
// (or the starting date when nothing was picked) and repaints.
base::Value QZ_MSGDATE(const base::Value& date, std::string_view cTitle = {}, TGet* oGet = nullptr);

}  // namespace controls
