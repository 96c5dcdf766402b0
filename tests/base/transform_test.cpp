// Transform(): one table per kind of value, with the functions and templates the framework uses.
#include <gtest/gtest.h>

#include "base/date.h"
#include "base/error.h"
#include "base/settings.h"
#include "base/transform.h"

using base::Value;

namespace {

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { base::resetSettings(); }
  void TearDown() override { base::resetSettings(); }
};

struct Row {
  Value value;
  const char* picture;
  const char* expected;
};

void expectRows(std::initializer_list<Row> rows) {
  for (const auto& r : rows) {
    EXPECT_EQ(base::transform(r.value, r.picture), r.expected) << "picture \"" << r.picture << '"';
  }
}

TEST_F(TransformTest, Numbers) {
  expectRows({
      {Value(1234.5), "999,999.99", "  1,234.50"},
      {Value(1234567.891), "999,999,999.99", "  1,234,567.89"},
      {Value(12.5), "999,999.99", "     12.50"},     // a separator without a digit before is blank
      {Value(-1234.5), "999,999.99", " -1,234.50"},
      {Value(-123.4), "999,999.99", "   -123.40"},    // the minus moves up to the digits
      {Value(1234.5), "@E 999,999.99", "  1.234,50"},
      {Value(1234.5), "@E 9,999.99", "1.234,50"},
      {Value(12345), "9,999", "*****"},               // does not fit: asterisks
      {Value(1e7), "999,999.99", "*******.**"},
      {Value(2.675), "9.99", "2.68"},                 // half away on the decimal text
      {Value(7.5), "999", "  8"},
      {Value(-2.5), "99", "-3"},
      {Value(0), "999.99", "  0.00"},
      {Value(-0.001), "99.99", " 0.00"},
      {Value(5), "$$$9", "$$$5"},
      {Value(42), "***,***", "*****42"},
      {Value(0.5), ".99", ".50"},
      {Value(1.5), ".99", ".**"},
      {Value(1234), "99-99", "12-34"},                // other characters are inserted
      {Value(1234), "#####", " 1234"},
      {Value(3.14159), "", "         3.14"},          // no template: Str() with its defaults
      {Value(42), "", "        42"},
      {Value(1234.5), "@E", "      1234,50"},
  });
}

TEST_F(TransformTest, NumberFunctions) {
  expectRows({
      {Value(0), "@Z 9,999", "     "},
      {Value(0), "@Z", "          "},
      {Value(1234), "@Z 9,999", "1,234"},
      {Value(0.001), "@Z 9.99", "0.00"},     // blank only when the value is zero
      {Value(-5), "@( 999", "( 5)"},
      {Value(-123), "@( 999", "(**)"},       // no room for the parenthesis
      {Value(5), "@( 999", "  5"},
      {Value(-5), "@) 999", " (5)"},
      {Value(5), "@C 999", "  5 CR"},
      {Value(-5), "@C 999", " -5"},
      {Value(-5), "@X 999", "  5 DB"},
      {Value(5), "@X 999", "  5"},
      {Value(42), "@B 9999", "42  "},
      {Value(-5), "@(B 999", "(5) "},
      {Value(42), "@L 9999", "0042"},
      {Value(-42), "@L 9999", "-042"},
      {Value(1234.5), "@EZ 999,999.99", "  1.234,50"},
      {Value(123456), "@S3 999999", "123"},
  });
}

TEST_F(TransformTest, Texts) {
  expectRows({
      {Value("12345678Z"), "@R 99.999.999-X", "12.345.678-Z"},
      {Value("abc"), "@!", "ABC"},
      {Value("año"), "@!", "AÑO"},
      {Value("abcdef"), "!!!", "ABC"},        // cut to the template
      {Value("aBc"), "X!X", "aBc"},
      {Value("abc"), "@! XXX", "ABC"},
      {Value("ab"), "XXXX", "ab"},            // the template stops where the text ends
      {Value("ab"), "@R XXXX", "ab  "},       // ... unless @R fills it
      {Value("abcd"), "XX-XX", "ab-d"},       // laid over without @R
      {Value("abcd"), "@R XX-XX", "ab-cd"},   // inserted with @R
      {Value("t"), "Y", "Y"},
      {Value("x"), "Y", "N"},
      {Value("hola"), "@!K", "HOLA"},
      {Value("abc"), "", "abc"},
      {Value("abc"), "@Z", "abc"},
      {Value("hola mundo"), "@S4", "hola"},
      {Value(""), "@R 99-99", "  -  "},
  });
}

TEST_F(TransformTest, Logicals) {
  expectRows({
      {Value(true), "", "T"},
      {Value(false), "", "F"},
      {Value(true), "Y", "Y"},
      {Value(false), "Y", "N"},
      {Value(true), "L", "T"},
      {Value(false), "#", "F"},
      {Value(true), "YL", "Y"},           // only the first character without @R
      {Value(true), "@R Y!", "Y!"},
      {Value(false), "@R L-L", "F- "},
  });
}

TEST_F(TransformTest, Dates) {
  const Value july(base::makeDate(2010, 7, 1));
  const Value empty(base::Date{});
  base::settings().dateFormat = "dd-mm-yy";
  expectRows({
      {july, "", "01-07-10"},
      {july, "@D", "01-07-10"},
      {july, "@E", "01-07-10"},
      {empty, "", "  -  -  "},
  });
  base::settings().dateFormat = "mm/dd/yy";
  expectRows({
      {july, "", "07/01/10"},
      {july, "@E", "01/07/10"},
  });
  base::setCentury(true);
  expectRows({
      {july, "", "07/01/2010"},
      {july, "@E", "01/07/2010"},
  });
}

TEST_F(TransformTest, OtherTypesAreAnArgumentError) {
  EXPECT_THROW(base::transform(Value(), "999"), base::RuntimeError);
  EXPECT_THROW(base::transform(Value::makeArray(), ""), base::RuntimeError);
}

}  // namespace
