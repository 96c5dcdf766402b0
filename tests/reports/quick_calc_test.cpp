// The report run's quick arithmetic: what it works out on a kept row's numbers, by the expression
// language's rules, and the texts it leaves to the language.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/value.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "reports/run/quick_calc.h"
#include "reports/run/run_rows.h"

namespace {

using reports::QuickCalc;

// A result table as a run makes it: number columns 20 wide, a text column, lTotaliza.
class QuickCalcTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    ASSERT_TRUE(fixtures::makeTable(folder.file("Result.dbf"), {{"Colum1", 'N', 20, 2},
                                                                {"Colum2", 'N', 20, 0},
                                                                {"Colum3", 'N', 20, 2},
                                                                {"Colum4", 'C', 10, 0},
                                                                {"Colum5", 'N', 20, 2},
                                                                {"lTotaliza", 'L', 1, 0}}));
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(folder.file("Result.dbf"), options));
    area = dbf::currentArea();
    rows.emplace(*area);
    row = rows->add();
    ASSERT_TRUE(rows->put(row, 0, base::Value(12.5)));
    ASSERT_TRUE(rows->put(row, 1, base::Value(4)));
    ASSERT_TRUE(rows->put(row, 2, base::Value(0)));
    ASSERT_TRUE(rows->put(row, 3, base::Value("12")));
    // Colum5 stays blank: its bytes are not digits.
  }
  void TearDown() override {
    rows.reset();
    dbf::resetEngine();
  }

  // The field index (from 0) of a number field of the result, -1 for any other name, as the run
  // answers it.
  std::optional<QuickCalc> compile(const std::string& text) {
    return QuickCalc::compile(text, [&](std::string_view name) {
      const int pos = area->fieldPos(name);
      const char type = pos > 0 ? area->fieldType(pos) : ' ';
      return type == 'N' || type == 'F' ? pos - 1 : -1;
    });
  }

  fixtures::TempFolder folder;
  dbf::WorkArea* area = nullptr;
  std::optional<reports::KeptRows> rows;
  std::size_t row = 0;
};

struct QuickCalcCase {
  const char* text;
  bool isInteger;
  double value;
};

std::string repeatedSum(int terms) {
  std::string text = "1";
  for (int i = 1; i < terms; ++i) text += " + 1";
  return text;
}

TEST_F(QuickCalcTest, WorksOutTheLanguagesArithmetic) {
  const QuickCalcCase cases[] = {
      // Precedence: * and / before + and -, left to right.
      {"1 + 2 * 3", true, 7},
      {"2 * 3 + 4 * 5", true, 26},
      {"10 - 4 - 3", true, 3},
      {"24 / 4 / 2", false, 3},
      {"1 - 6 / 4", false, -0.5},
      // Brackets.
      {"(1 + 2) * 3", true, 9},
      {"10 - (4 - 3)", true, 9},
      {"((((5))))", true, 5},
      // A leading minus or plus.
      {"-3 + 5", true, 2},
      {"- - 4", true, 4},
      {"-(2 - 5)", true, 3},
      {"+7", true, 7},
      {"2 * -3", true, -6},
      // A division gives a double, by zero 0.
      {"7 / 2", false, 3.5},
      {"6 / 3", false, 2},
      {"5 / 0", false, 0},
      {"Colum1 / Colum3", false, 0},
      {"Colum1 / (Colum2 - 4)", false, 0},
      // Integers stay integers while they fit 64 bits.
      {"3000000000 * 4", true, 12000000000.0},
      {"9223372036854775807 + 1", false, 9223372036854775808.0},
      // Fields are read as their numbers; constants with decimals are doubles.
      {"Colum1 * 2", false, 25},
      {"Colum2 + 1", false, 5},
      {"  Colum1 - Colum2  ", false, 8.5},
      {"colum1 + COLUM2", false, 16.5},
      {"1.5 + .5", false, 2},
      {"Colum1 * 10 / 4", false, 31.25},
      // The longest text a column holds.
      {"1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + "
       "1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1",
       true, 37},
  };
  for (const QuickCalcCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<QuickCalc> calc = compile(c.text);
    ASSERT_TRUE(calc.has_value());
    QuickCalc::Number out;
    ASSERT_TRUE(calc->eval(*rows, row, out));
    EXPECT_EQ(out.isInteger, c.isInteger);
    EXPECT_DOUBLE_EQ(out.number(), c.value);
  }
}

// A minus zero is 0, so that it is never written as "-0.00".
TEST_F(QuickCalcTest, AMinusZeroIsZero) {
  for (const char* text : {"-Colum3", "-(0.0)", "-(1 / 0)", "-0", "0 * -1"}) {
    SCOPED_TRACE(text);
    const std::optional<QuickCalc> calc = compile(text);
    ASSERT_TRUE(calc.has_value());
    QuickCalc::Number out;
    ASSERT_TRUE(calc->eval(*rows, row, out));
    EXPECT_EQ(out.number(), 0.0);
    EXPECT_FALSE(std::signbit(out.number()));
  }
}

// Anything but number fields, number constants, + - * / and brackets is left to the language.
TEST_F(QuickCalcTest, LeavesEverythingElseToTheLanguage) {
  const std::string longSum = repeatedSum(300);
  const char* const refused[] = {
      "",               // nothing
      "   ",            //
      "2 ** 3",         // a power
      "2 ^ 3",          //
      "A->Colum1",      // an alias
      "Colum1->X",      //
      "Abs( Colum1 )",  // a call
      "Val( Colum4 )",  //
      "Colum4 + 1",     // a text field
      "lTotaliza + 1",  // a logical field
      "Nada + 1",       // a name that is no field
      "12. + 1",        // a point without decimals
      "1 .AND. 2",      // an operator of the language
      ".T.",            //
      "1e3",            // an exponent
      "12abc",          //
      "(1 + 2",         // unbalanced brackets
      "1 + 2)",         //
      "()",             //
      "1 +",            // a missing operand
      "* 2",            //
      "1 2",            // two operands in a row
      "1 % 2",          // other operators
      "1 $ 2",          //
      "1 = 1",          //
      "\"1\" + 1",      // a text constant
      "1,5",            // a comma
      longSum.c_str(),  // a text deeper than the language takes
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(compile(text).has_value());
  }
}

// A field whose bytes are not plain digits is not worked out here; numbers already read from a
// record's bytes are taken instead of the row's.
TEST_F(QuickCalcTest, FieldsAreReadFromTheRowOrFromTheNumbersGiven) {
  const std::optional<QuickCalc> blank = compile("Colum5 + 1");
  ASSERT_TRUE(blank.has_value());
  QuickCalc::Number out;
  EXPECT_FALSE(blank->eval(*rows, row, out));

  const std::optional<QuickCalc> calc = compile("Colum1 + Colum2 * Colum1");
  ASSERT_TRUE(calc.has_value());
  EXPECT_EQ(calc->fields(), (std::vector<int>{0, 1, 0}));
  const double known[] = {100, std::nan(""), std::nan(""), std::nan(""), 7, std::nan("")};
  ASSERT_TRUE(calc->eval(*rows, row, out, known));
  EXPECT_FALSE(out.isInteger);
  EXPECT_DOUBLE_EQ(out.value, 500);  // 100 + 4 * 100

  ASSERT_TRUE(blank->eval(*rows, row, out, known));
  EXPECT_DOUBLE_EQ(out.value, 8);
}

}  // namespace
