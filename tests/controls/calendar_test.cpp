// The date picker: day arithmetic across months, years and leap days, the grid's colours, and
// picks driven through the modal seam and the calendar's own menu bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "base/date.h"
#include "base/registry.h"
#include "base/settings.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/calendar.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/menus/tmenu.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/qt_text.h"
#include "gui/reset.h"

namespace {

using base::Date;
using base::makeDate;
using namespace controls;

// Stands in for the clock: SetUp installs it as the source of today's date, so tests can compare a
// pick with this fixed day.
Date fixedToday() { return makeDate(2024, 3, 15); }

// Resets the kit on both sides of each test, so neither settings left by an earlier test nor
// changes made here carry over.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    base::setTodayProvider(&fixedToday);
  }
  void TearDown() override {
    // The provider belongs to the date library, not to the fixture, so it has to be withdrawn here
    // or later tests would still be handed the fixed day.
    base::setTodayProvider(nullptr);
    controls::test_support::resetKit();
  }
};

// One row of the table below. Movements 1 and 2 go a month back and on, 3 and 4 a year back and
// on, 5 and 6 add and subtract `days`, which the first four leave at 0. An empty `expected` means
// the move is refused.
struct MoveCase {
  Date from;
  int movement;
  int days;
  Date expected;
};

// Month and year moves keep the day number and cut it to the last day of the target month: 31
// January 2024 plus a month gives 29 February, while 31 December still gives 31 January.
TEST_F(CalendarTest, MovesCrossMonthsYearsAndLeapDays) {
  const MoveCase cases[] = {
      {makeDate(2024, 1, 31), 2, 0, makeDate(2024, 2, 29)},   // leap year: last day of February
      {makeDate(2023, 1, 31), 2, 0, makeDate(2023, 2, 28)},   // common year
      {makeDate(1900, 1, 31), 2, 0, makeDate(1900, 2, 28)},   // a century is not a leap year ...
      {makeDate(2000, 1, 31), 2, 0, makeDate(2000, 2, 29)},   // ... unless divisible by 400
      {makeDate(2024, 3, 31), 1, 0, makeDate(2024, 2, 29)},
      {makeDate(2024, 12, 31), 2, 0, makeDate(2025, 1, 31)},  // next month from December
      {makeDate(2025, 1, 15), 1, 0, makeDate(2024, 12, 15)},  // previous month from January
      {makeDate(2024, 2, 29), 4, 0, makeDate(2025, 2, 28)},   // a year on from a leap day
      {makeDate(2024, 2, 29), 3, 0, makeDate(2023, 2, 28)},
      {makeDate(2000, 2, 29), 3, 0, makeDate(1999, 2, 28)},
      {makeDate(2024, 12, 31), 5, 1, makeDate(2025, 1, 1)},   // days cross the year
      {makeDate(2025, 1, 1), 6, 1, makeDate(2024, 12, 31)},
      {makeDate(2024, 2, 28), 5, 1, makeDate(2024, 2, 29)},
      {makeDate(2023, 2, 28), 5, 1, makeDate(2023, 3, 1)},
      {makeDate(1900, 2, 28), 5, 1, makeDate(1900, 3, 1)},
      {makeDate(2000, 2, 28), 5, 1, makeDate(2000, 2, 29)},
      {makeDate(2024, 3, 1), 6, 1, makeDate(2024, 2, 29)},
      {makeDate(2024, 1, 1), 5, 366, makeDate(2025, 1, 1)},
      {makeDate(9999, 12, 31), 2, 0, Date{}},                 // out of range: no move
      {makeDate(9999, 12, 31), 5, 1, Date{}},
      {makeDate(2024, 1, 1), 7, 0, Date{}},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the message names
  // the row that broke.
  for (const MoveCase& c : cases)
    EXPECT_EQ(calendarMove(c.from, c.movement, c.days), c.expected)
        << base::dToS(c.from) << " movement " << c.movement << " days " << c.days;
}

// The argument may be any day of the month, as it is first taken back to the 1st. For 10 February
// 2024 that is a Thursday, three days after Monday 29 January.
TEST_F(CalendarTest, TheGridStartsOnTheMondayOnOrBeforeTheFirst) {
  EXPECT_EQ(calendarFirstCell(makeDate(2024, 2, 10)), makeDate(2024, 1, 29));  // 1 Feb 2024 is a Thursday
  EXPECT_EQ(calendarFirstCell(makeDate(2024, 4, 30)), makeDate(2024, 4, 1));   // already a Monday
  // A 1st that falls on a Sunday has the longest lead-in, six days of the previous month.
  EXPECT_EQ(calendarFirstCell(makeDate(2024, 9, 1)), makeDate(2024, 8, 26));   // a Sunday
}

TEST_F(CalendarTest, LongTextOfADate) {
  EXPECT_EQ(DDATETOSTRING(makeDate(2024, 2, 29)), "Jueves, 29 Febrero 2024");
  // The day number is padded with a zero here, whereas the captions of the day buttons are padded
  // with a space.
  EXPECT_EQ(DDATETOSTRING(makeDate(2023, 1, 4)), "Miércoles, 04 Enero 2023");
  EXPECT_EQ(DDATETOSTRING(makeDate(2023, 12, 31)), "Domingo, 31 Diciembre 2023");
  EXPECT_EQ(DDATETOSTRING(Date{}), "");
}

// The second argument is the month on show. Being today or selected outranks lying outside that
// month, so 26 February keeps today's colour in the March grid.
TEST_F(CalendarTest, DaysOfTheNeighbouringMonthsAreGreyUnlessSelectedOrToday) {
  const Date today = makeDate(2024, 2, 26);
  const Date selected = makeDate(2024, 3, 3);
  EXPECT_EQ(calendarDayColour(makeDate(2024, 2, 27), 3, selected, today), kCalendarOtherColour);
  EXPECT_EQ(calendarDayColour(today, 3, selected, today), kCalendarTodayColour);
  // Shares only its day number with today, 26 February, so this holds only if whole dates are
  // compared.
  EXPECT_EQ(calendarDayColour(makeDate(2024, 3, 26), 3, selected, today), kCalendarMonthColour);
  EXPECT_EQ(calendarDayColour(selected, 4, selected, today), kCalendarLabelColour);
}

// The grid as built for a date: captions, the pressed button and its tooltip.
TEST_F(CalendarTest, TheGridShowsTheMonthWithTheSelectionPressed) {
  auto cal = QzCalendar::New(makeDate(2024, 3, 15), "Prueba");
  EXPECT_EQ(cal->aDates[0], makeDate(2024, 2, 26));
  EXPECT_EQ(cal->aDays[0]->GetText(), "26");
  EXPECT_EQ(cal->aDays[4]->GetText(), " 1");
  // The index counts from 0: the grid opens on 26 February, 1 March is cell 4, and the 15th is 14
  // cells further, at 18. It must hold before cell 18 is used below.
  ASSERT_EQ(cal->nPressed, 18);
  auto* pressed = static_cast<QPushButton*>(cal->aDays[18]->widget());
  EXPECT_TRUE(pressed->isDown());
  EXPECT_EQ(gui::fromQString(pressed->toolTip()), "Selección");
  EXPECT_EQ(cal->oSay->GetText(), "Viernes, 15 Marzo 2024");
  // Cell 0 is 26 February, neither selected nor today, so it must have the neighbouring month's
  // colour.
  const QColor grey = static_cast<QPushButton*>(cal->aDays[0]->widget())->palette().color(QPalette::ButtonText);
  EXPECT_EQ(gui::fromQColor(grey), kCalendarOtherColour);
}

// Chooses an item of the calendar's menu bar as a click would: top item, then its sub-item.
bool chooseMenu(gui::ModalRun& run, const std::string& top, const std::string& sub = {}) {
  auto* bar = run.window().findChild<QMenuBar*>();
  if (!bar) return false;
  for (QAction* a : bar->actions()) {
    if (gui::fromQString(a->text()) != top) continue;
    // Items such as "&Hoy" act directly from the bar and have no sub-item. Captions are compared
    // with their ampersands included.
    if (sub.empty()) {
      a->trigger();
      return true;
    }
    if (!a->menu()) return false;
    for (QAction* s : a->menu()->actions())
      if (gui::fromQString(s->text()) == sub) {
        s->trigger();
        return true;
      }
  }
  return false;
}

// The control number of the day button showing `caption` in the month shown. Captions repeat in
// the neighbouring months: an early day's first showing and a late day's last one are the month's.
int dayButton(gui::ModalRun& run, const std::string& caption, bool early) {
  // Stays 0 when no control shows the caption. The search relies on the control numbers coming in
  // grid order.
  int found = 0;
  for (int id : run.controlIds()) {
    if (run.controlText(id) != caption) continue;
    if (early) return id;
    found = id;
  }
  return found;
}

TEST_F(CalendarTest, APickAfterMovingToTheNextMonthFromJanuaryThe31st) {
  std::vector<std::string> labels;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ASSERT_TRUE(chooseMenu(run, "&Sig.", "&Mes"));
    // The long date is recognised by its comma and space. Collecting every match also proves that
    // just one control shows it.
    for (int id : run.controlIds())
      if (run.controlText(id).find(", ") != std::string::npos) labels.push_back(run.controlText(id));
    // The February grid opens on 29 January, so the first "29" is January's and the last one is
    // wanted.
    ASSERT_TRUE(run.press(dayButton(run, "29", false)));
  });
  const base::Value answer = QZ_MSGDATE(base::Value(makeDate(2024, 1, 31)));
  ASSERT_TRUE(answer.isDate());
  EXPECT_EQ(answer.date(), makeDate(2024, 2, 29));
  EXPECT_EQ(labels, std::vector<std::string>{"Jueves, 29 Febrero 2024"});
}

// Each move starts from the date the previous one reached, and "&Aceptar" answers that date
// without a day button being pressed.
TEST_F(CalendarTest, PicksAcrossYearsThroughTheMenu) {
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ASSERT_TRUE(chooseMenu(run, "&Sig.", "&Mes"));  // 31-12-2023 -> 31-01-2024
    ASSERT_TRUE(chooseMenu(run, "An&t.", "&Año"));  // -> 31-01-2023
    ASSERT_TRUE(chooseMenu(run, "&Aceptar"));
  });
  EXPECT_EQ(QZ_MSGDATE(base::Value(makeDate(2023, 12, 31))).date(), makeDate(2023, 1, 31));
}

TEST_F(CalendarTest, AddingDaysAsksHowManyAndCrossesTheLeapDay) {
  std::vector<std::string> asked;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    // The same handler serves both windows: choosing "&Sumar días" opens this prompt while the
    // calendar's own run is still under way, and the title tells them apart.
    if (run.title() == "Días") {
      for (int id : run.controlIds()) asked.push_back(run.controlText(id));
      // The entry field is found by its blank text, empty or all spaces.
      for (int id : run.controlIds())
        if (run.controlText(id).find_first_not_of(' ') == std::string::npos) run.typeText(id, "2");
      // Buttons are listed from 0 but pressed by a number counting from 1.
      for (std::size_t i = 0; i < run.buttons().size(); ++i)
        if (run.buttons()[i] == "&A") run.pressButton(static_cast<int>(i) + 1);
      return;
    }
    ASSERT_TRUE(chooseMenu(run, "+/-", "&Sumar días"));
    ASSERT_TRUE(chooseMenu(run, "&Aceptar"));
  });
  // Two days on from 28 February 2024 pass through the 29th and end on 1 March.
  EXPECT_EQ(QZ_MSGDATE(base::Value(makeDate(2024, 2, 28))).date(), makeDate(2024, 3, 1));
  // Guards the call to front(), which is undefined on an empty vector.
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), "Sumar :");
}

// Closing the prompt must subtract nothing, so accepting afterwards still answers the starting
// date.
TEST_F(CalendarTest, CancelledDaysLeaveTheCalendarWhereItWas) {
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    if (run.title() == "Días") {
      run.close();
      return;
    }
    ASSERT_TRUE(chooseMenu(run, "+/-", "&Restar días"));
    ASSERT_TRUE(chooseMenu(run, "&Aceptar"));
  });
  EXPECT_EQ(QZ_MSGDATE(base::Value(makeDate(2024, 3, 1))).date(), makeDate(2024, 3, 1));
}

TEST_F(CalendarTest, TodayIsChosenFromTheMenu) {
  // Nothing follows "&Hoy" here: that one choice is enough for the answer to be today.
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) { ASSERT_TRUE(chooseMenu(run, "&Hoy")); });
  EXPECT_EQ(QZ_MSGDATE(base::Value(makeDate(2020, 6, 1))).date(), fixedToday());
}

// Closing hands back the argument itself: an empty date stays empty and a nil stays nil, and
// neither turns into today.
TEST_F(CalendarTest, CancellingAnswersTheDateGivenEvenWhenEmpty) {
  std::string title;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    title = run.title();
    run.close();
  });
  EXPECT_TRUE(QZ_MSGDATE(base::Value(Date{})).date().isEmpty());
  EXPECT_EQ(title, "Seleccione una fecha");
  const base::Value nil;
  EXPECT_TRUE(QZ_MSGDATE(nil).isNil());
}

TEST_F(CalendarTest, TheEditFieldReceivesThePickOrTheStartingDate) {
  auto dlg = TDialog::New(0, 0, 100, 100, "Fecha", {}, nullptr, true);
  Date value;
  // The field is bound to `value`, so the checks below read what the picker wrote there and ignore
  // its answer.
  auto get = TGet::New(5, 5, SetGet(value), *dlg, 60, 12, {}, {}, true);
  {
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) { run.close(); });
    QZ_MSGDATE(base::Value(Date{}), "Fecha", get.get());
  }
  // Unlike the answer, the field is filled even on closing: an empty date starts the calendar on
  // today, and that day is stored.
  EXPECT_EQ(value, fixedToday());
  {
    // The caption has a leading space. The May 2024 grid opens on 29 April, so the first " 2" is
    // already 2 May.
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) { run.press(dayButton(run, " 2", true)); });
    QZ_MSGDATE(base::Value(makeDate(2024, 5, 20)), "Fecha", get.get());
  }
  EXPECT_EQ(value, makeDate(2024, 5, 2));
}

TEST_F(CalendarTest, TheRegisteredPickerTakesTheEditFieldAsAnObject) {
  // Must come before the call below, which finds the picker by its name.
  registerControlsFunctions();
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) { ASSERT_TRUE(chooseMenu(run, "&Hoy")); });
  // Only the date and the title are passed, so the pick comes back solely as the call's answer.
  base::Value args[] = {base::Value(makeDate(2024, 1, 1)), base::Value("Seleccione fecha")};
  EXPECT_EQ(base::callFunction("QZ_MSGDATE", args).date(), fixedToday());
}

}  // namespace
