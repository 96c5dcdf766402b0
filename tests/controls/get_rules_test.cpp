// The edit fields' rules without windows: pasted numbers, date and number scrolling, the
// multi-line field's context menu.
#include <gtest/gtest.h>

#include "controls/edits/get_rules.h"

namespace {

using namespace controls;

// The result is still text, with a point for the decimals: in "1.234,56" the point is dropped and
// the comma becomes a point.
TEST(GetRulesTest, APastedNumberIsReadWhicheverSeparatorIsDecimal) {
  struct Case {
    const char* pasted;
    const char* read;
  } cases[] = {
      {"1.234,56", "1234.56"}, {"1,234.56", "1234.56"}, {"12,5", "12.5"},   {"12.5", "12.5"},
      // Without the other separator a dot stays a decimal point and a comma becomes one.
      {"1.234.567", "1.234.567"}, {"1,234,567", "1.234.567"}, {"-3,25", "-3.25"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pastedNumberText(c.pasted), c.read) << c.pasted;
}

// A month or year step keeps the day where it can and otherwise falls back to the month's last
// day: 31 January 2012 goes to 29 February, and 29 February 2012 plus a year to 28 February 2013.
// A day step rolls into the next month instead.
TEST(GetRulesTest, ScrollingADatePart) {
  using base::makeDate;
  struct Case {
    base::Date from;
    char part;
    int step;
    base::Date to;
  } cases[] = {
      {makeDate(2012, 1, 31), 'm', 1, makeDate(2012, 2, 29)},
      {makeDate(2013, 1, 31), 'm', 1, makeDate(2013, 2, 28)},
      {makeDate(2012, 2, 29), 'y', 1, makeDate(2013, 2, 28)},
      {makeDate(2012, 12, 15), 'm', 1, makeDate(2013, 1, 15)},
      {makeDate(2012, 1, 15), 'm', -1, makeDate(2011, 12, 15)},
      {makeDate(2012, 2, 29), 'd', 1, makeDate(2012, 3, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(scrollDate(c.from, c.part, c.step), c.to);
  EXPECT_EQ(LASTDAY(makeDate(2012, 2, 3)), makeDate(2012, 2, 29));
  EXPECT_EQ(datePartAt("dd-mm-yy", 0), 'd');
  EXPECT_EQ(datePartAt("dd-mm-yy", 2), 'd');  // a separator: the part before it
  EXPECT_EQ(datePartAt("dd-mm-yy", 4), 'm');
  EXPECT_EQ(datePartAt("dd-mm-yyyy", 9), 'y');
}

// At position 2, before the decimals, the step is a whole unit. Past them it is ten to the minus
// max(1, position - 5 - 1), so position 8 gives two decimals and 0.01. With -1 as second argument
// the step stays whole.
TEST(GetRulesTest, ScrollingANumberByTheDecimalUnderTheCaret) {
  EXPECT_DOUBLE_EQ(scrollNumberAmount(2, 5, 1), 1);
  EXPECT_DOUBLE_EQ(scrollNumberAmount(7, 5, 1), 0.1);   // max(1, 7 - 5 - 1) = 1
  EXPECT_DOUBLE_EQ(scrollNumberAmount(8, 5, -1), -0.01);
  EXPECT_DOUBLE_EQ(scrollNumberAmount(3, -1, -1), -1);
}

TEST(GetRulesTest, TheMultiLineContextMenuFollowsTheFieldsState) {
  const auto menu = multiGetMenu(false, true, true, true);
  // The checks below index up to 7, so a shorter menu has to end the test here.
  ASSERT_EQ(menu.size(), 8u);
  EXPECT_EQ(menu[0].cPrompt, "&Deshacer");
  EXPECT_FALSE(menu[0].lEnabled);
  EXPECT_EQ(menu[2].cPrompt, "Cor&tar");
  EXPECT_FALSE(menu[2].lEnabled);  // read-only
  EXPECT_TRUE(menu[3].lEnabled);   // copy needs only a selection
  EXPECT_FALSE(menu[4].lEnabled);
  EXPECT_FALSE(menu[5].lEnabled);
  EXPECT_EQ(menu[7].cPrompt, "Seleccionar to&do");
  EXPECT_TRUE(menu[7].lEnabled);
  // The first and third flags are the ones that differ from the call above, and they turn undo,
  // cut and the two entries after copy back on.
  const auto editable = multiGetMenu(true, true, false, true);
  for (size_t i : {0u, 2u, 3u, 4u, 5u}) EXPECT_TRUE(editable[i].lEnabled) << i;
}

}  // namespace
