// Dates: day numbers, validity, text forms under the date format and epoch, names, arithmetic, today.
#include <gtest/gtest.h>

#include <string>

#include "base/date.h"
#include "base/settings.h"

using base::Date;
using base::makeDate;

namespace {

class DateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    base::setTodayProvider(nullptr);
  }
  void TearDown() override {
    base::resetSettings();
    base::setTodayProvider(nullptr);
  }
};

std::string ymdText(Date d) {
  return std::to_string(base::yearOf(d)) + "-" + std::to_string(base::monthOf(d)) + "-" +
         std::to_string(base::dayOf(d));
}

TEST_F(DateTest, JulianDayNumbers) {
  struct Row {
    int y, m, d;
    std::int32_t julian;
  } rows[] = {
      {2000, 1, 1, 2451545}, {1970, 1, 1, 2440588}, {1858, 11, 17, 2400001},
      {1, 1, 1, 1721426},    {9999, 12, 31, 5373484}, {2010, 7, 1, 2455379},
  };
  for (const auto& r : rows) {
    const Date d = makeDate(r.y, r.m, r.d);
    EXPECT_EQ(d.julian, r.julian) << r.y << "-" << r.m << "-" << r.d;
    EXPECT_EQ(base::yearOf(d), r.y);
    EXPECT_EQ(base::monthOf(d), r.m);
    EXPECT_EQ(base::dayOf(d), r.d);
  }
}

// Every day of years 1..9999 reads back as itself and follows the day before it.
TEST_F(DateTest, EveryDayRoundTrips) {
  Date previous = makeDate(1, 1, 1);
  for (std::int32_t j = previous.julian + 1; j <= 5373484; ++j) {
    const Date d{j};
    const int y = base::yearOf(d), m = base::monthOf(d), day = base::dayOf(d);
    ASSERT_EQ(makeDate(y, m, day).julian, j);
    const bool nextDay = y == base::yearOf(previous) && m == base::monthOf(previous) &&
                         day == base::dayOf(previous) + 1;
    const bool nextMonth = day == 1 && base::dayOf(previous) == base::daysInMonth(base::yearOf(previous),
                                                                                  base::monthOf(previous));
    ASSERT_TRUE(nextDay || nextMonth) << ymdText(d);
    previous = d;
  }
}

TEST_F(DateTest, InvalidDatesAreEmpty) {
  struct Row {
    int y, m, d;
    bool valid;
  } rows[] = {
      {2000, 2, 29, true},  {1900, 2, 29, false}, {2024, 2, 29, true}, {2023, 2, 29, false},
      {2010, 2, 31, false}, {2024, 4, 31, false}, {2024, 1, 0, false}, {2023, 13, 1, false},
      {2023, 0, 1, false},  {0, 1, 1, false},     {10000, 1, 1, false}, {2024, 12, 31, true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(makeDate(r.y, r.m, r.d).isEmpty(), !r.valid) << r.y << "-" << r.m << "-" << r.d;
  }
  const Date empty;
  EXPECT_EQ(base::yearOf(empty), 0);
  EXPECT_EQ(base::monthOf(empty), 0);
  EXPECT_EQ(base::dayOf(empty), 0);
  EXPECT_EQ(base::dow(empty), 0);
}

TEST_F(DateTest, DayOfWeekAndNames) {
  struct Row {
    Date date;
    int dow;
    const char* dayName;
    const char* monthName;
  } rows[] = {
      {makeDate(2024, 1, 7), 1, "Domingo", "Enero"},
      {makeDate(2024, 1, 8), 2, "Lunes", "Enero"},
      {makeDate(2024, 1, 9), 3, "Martes", "Enero"},
      {makeDate(2024, 1, 10), 4, "Miércoles", "Enero"},
      {makeDate(2024, 2, 1), 5, "Jueves", "Febrero"},
      {makeDate(2024, 3, 1), 6, "Viernes", "Marzo"},
      {makeDate(2000, 1, 1), 7, "Sábado", "Enero"},
      {makeDate(2023, 12, 31), 1, "Domingo", "Diciembre"},
      {makeDate(2023, 9, 1), 6, "Viernes", "Septiembre"},
      {Date{}, 0, "", ""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(base::dow(r.date), r.dow) << ymdText(r.date);
    EXPECT_EQ(base::cDoW(r.date), r.dayName);
    EXPECT_EQ(base::cMonth(r.date), r.monthName);
  }
  EXPECT_EQ(base::cDoW(makeDate(2024, 1, 10)), "Mi\xE9rcoles");  // one Windows-1252 byte for é
}

TEST_F(DateTest, DToSAndSToD) {
  EXPECT_EQ(base::dToS(makeDate(2010, 7, 1)), "20100701");
  EXPECT_EQ(base::dToS(makeDate(987, 12, 3)), "09871203");
  EXPECT_EQ(base::dToS(Date{}), "        ");
  struct Row {
    const char* text;
    Date expected;
  } rows[] = {
      {"20100701", makeDate(2010, 7, 1)},
      {"20000229", makeDate(2000, 2, 29)},
      {"19000229", Date{}},
      {"20100231", Date{}},
      {"        ", Date{}},
      {"", Date{}},
      {"2010070", Date{}},
      {"2010O701", Date{}},
  };
  for (const auto& r : rows) EXPECT_EQ(base::sToD(r.text), r.expected) << '"' << r.text << '"';
}

TEST_F(DateTest, DToCFollowsTheFormat) {
  const Date july = makeDate(2010, 7, 1);
  struct Row {
    const char* format;
    bool century;
    Date date;
    const char* expected;
  } rows[] = {
      {"dd-mm-yy", false, july, "01-07-10"},
      {"dd-mm-yyyy", false, july, "01-07-2010"},
      {"dd-mm-yy", true, july, "01-07-2010"},
      {"mm/dd/yy", false, july, "07/01/10"},
      {"DD/MM/YYYY", false, july, "01/07/2010"},
      {"yyyy.mm.dd", false, july, "2010.07.01"},
      {"dd-mm-yy", false, makeDate(1999, 12, 31), "31-12-99"},
      {"dd-mm-yy", false, Date{}, "  -  -  "},
      {"dd/mm/yyyy", false, Date{}, "  /  /    "},
      {"dd-mm-yy", true, Date{}, "  -  -    "},
  };
  for (const auto& r : rows) {
    base::settings().dateFormat = r.format;
    base::settings().century = r.century;
    EXPECT_EQ(base::dToC(r.date), r.expected) << r.format;
  }
}

TEST_F(DateTest, CToDUnderFormatAndEpoch) {
  struct Row {
    const char* format;
    int epoch;
    const char* text;
    Date expected;
  } rows[] = {
      {"dd-mm-yy", 1920, "01-07-10", makeDate(2010, 7, 1)},
      {"dd-mm-yy", 1920, "01-07-25", makeDate(1925, 7, 1)},
      {"dd-mm-yy", 1920, "01-07-19", makeDate(2019, 7, 1)},
      {"dd-mm-yy", 1920, "01-07-20", makeDate(1920, 7, 1)},
      {"dd-mm-yy", 1950, "01-07-10", makeDate(2010, 7, 1)},
      {"dd-mm-yy", 1950, "01-07-50", makeDate(1950, 7, 1)},
      {"dd-mm-yy", 1950, "01-07-49", makeDate(2049, 7, 1)},
      {"dd-mm-yy", 1900, "01-07-10", makeDate(1910, 7, 1)},
      {"dd-mm-yy", 1920, "1-7-10", makeDate(2010, 7, 1)},
      {"dd-mm-yy", 1920, "010710", makeDate(2010, 7, 1)},
      {"dd-mm-yy", 1920, "01-07-2010", makeDate(2010, 7, 1)},  // four digits are the year
      {"dd-mm-yyyy", 1920, "29-02-2000", makeDate(2000, 2, 29)},
      {"dd-mm-yyyy", 1920, "29-02-1900", Date{}},
      {"dd/mm/yyyy", 1920, "01/07/0010", makeDate(10, 7, 1)},
      {"mm/dd/yy", 1920, "07/01/10", makeDate(2010, 7, 1)},
      {"yyyy.mm.dd", 1920, "2010.07.01", makeDate(2010, 7, 1)},
      {"dd-mm-yy", 1920, "31-02-10", Date{}},
      {"dd-mm-yy", 1920, "  -  -  ", Date{}},
      {"dd-mm-yy", 1920, "", Date{}},
      {"dd-mm-yy", 1920, "01-07", Date{}},
      {"dd-mm-yy", 1920, "ab-cd-ef", Date{}},
      {"dd-mm-yy", 1920, "00-07-10", Date{}},
  };
  for (const auto& r : rows) {
    base::settings().dateFormat = r.format;
    base::settings().epoch = r.epoch;
    EXPECT_EQ(base::cToD(r.text), r.expected) << r.format << " epoch " << r.epoch << " '" << r.text << "'";
  }
}

// Every day of the epoch's hundred years survives DToC and CToD with two-digit years, and every day
// of the four-digit range with the century on.
TEST_F(DateTest, DToCAndCToDRoundTrip) {
  base::settings().dateFormat = "dd-mm-yy";
  base::settings().epoch = 1920;
  for (std::int32_t j = makeDate(1920, 1, 1).julian; j <= makeDate(2019, 12, 31).julian; ++j) {
    ASSERT_EQ(base::cToD(base::dToC(Date{j})).julian, j) << base::dToC(Date{j});
  }
  base::setCentury(true);
  for (std::int32_t j = makeDate(1, 1, 1).julian; j <= makeDate(9999, 12, 31).julian; j += 97) {
    ASSERT_EQ(base::cToD(base::dToC(Date{j})).julian, j) << base::dToC(Date{j});
  }
}

TEST_F(DateTest, Arithmetic) {
  EXPECT_EQ(base::addDays(makeDate(2024, 2, 28), 1), makeDate(2024, 2, 29));
  EXPECT_EQ(base::addDays(makeDate(2023, 2, 28), 1), makeDate(2023, 3, 1));
  EXPECT_EQ(base::addDays(makeDate(2023, 12, 31), 1), makeDate(2024, 1, 1));
  EXPECT_EQ(base::addDays(makeDate(2024, 1, 1), -1), makeDate(2023, 12, 31));
  EXPECT_EQ(base::addDays(Date{}, 5), Date{});
  EXPECT_EQ(base::addDays(makeDate(9999, 12, 31), 1), Date{});
  EXPECT_EQ(base::daysBetween(makeDate(2024, 1, 1), makeDate(2024, 3, 1)), 60);
  EXPECT_EQ(base::daysBetween(makeDate(2024, 3, 1), makeDate(2024, 1, 1)), -60);

  EXPECT_EQ(base::endOfMonth(makeDate(2024, 2, 10)), makeDate(2024, 2, 29));
  EXPECT_EQ(base::endOfMonth(makeDate(2023, 2, 10)), makeDate(2023, 2, 28));
  EXPECT_EQ(base::endOfMonth(makeDate(2023, 12, 5)), makeDate(2023, 12, 31));
  EXPECT_EQ(base::endOfMonth(Date{}), Date{});
}

TEST_F(DateTest, AddMonths) {
  struct Row {
    Date from;
    int months;
    Date expected;
  } rows[] = {
      {makeDate(2024, 1, 31), 1, makeDate(2024, 2, 29)},
      {makeDate(2023, 1, 31), 1, makeDate(2023, 2, 28)},
      {makeDate(2023, 3, 31), -1, makeDate(2023, 2, 28)},
      {makeDate(2023, 11, 15), 3, makeDate(2024, 2, 15)},
      {makeDate(2024, 2, 29), 12, makeDate(2025, 2, 28)},
      {makeDate(2024, 5, 31), -15, makeDate(2023, 2, 28)},
      {makeDate(2024, 1, 15), 0, makeDate(2024, 1, 15)},
      {makeDate(2024, 1, 15), -24, makeDate(2022, 1, 15)},
      {makeDate(9999, 12, 1), 1, Date{}},
      {Date{}, 1, Date{}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(base::addMonths(r.from, r.months), r.expected) << ymdText(r.from) << " + " << r.months;
  }
}

Date fixedToday() { return makeDate(2011, 5, 17); }

TEST_F(DateTest, TodayComesFromTheProvider) {
  base::setTodayProvider(&fixedToday);
  EXPECT_EQ(base::today(), makeDate(2011, 5, 17));
  base::setTodayProvider(nullptr);
  const Date now = base::today();
  EXPECT_FALSE(now.isEmpty());
  EXPECT_GE(base::yearOf(now), 2024);
}

}  // namespace
