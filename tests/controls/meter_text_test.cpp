// The text a meter shows, by a table.
#include <gtest/gtest.h>

#include "controls/labels/tmeter.h"

namespace {

// One row of the table: the first four fields are the arguments of meterText in order, and shown
// is the exact text expected back.
struct MeterCase {
  double actual, total;
  const char* text;
  bool percentage;
  const char* shown;
};

class MeterTable : public ::testing::TestWithParam<MeterCase> {};

TEST_P(MeterTable, Text) {
  const MeterCase& c = GetParam();
  EXPECT_EQ(controls::meterText(c.actual, c.total, c.text, c.percentage), c.shown);
}

// The percentage is cut, not rounded: 2 of 3 is 66.67 and shows 66%. It is held between 0 and 100,
// so 5 of 4 gives 100%, and a zero total gives 0%. Without the percentage, the text stands alone.
INSTANTIATE_TEST_SUITE_P(Meters, MeterTable,
                         ::testing::Values(MeterCase{0, 100, "", true, "0%"},
                                           MeterCase{1, 3, "", true, "33%"},
                                           MeterCase{2, 3, "", true, "66%"},
                                           MeterCase{5, 4, "", true, "100%"},
                                           MeterCase{-1, 4, "", true, "0%"},
                                           MeterCase{3, 0, "", true, "0%"},
                                           MeterCase{1, 2, "ACTUALIZANDO EMPRESAS", true, "ACTUALIZANDO EMPRESAS 50%"},
                                           MeterCase{1, 2, "01 - EMPRESA", false, "01 - EMPRESA"},
                                           MeterCase{1, 2, "", false, ""}));

}  // namespace
