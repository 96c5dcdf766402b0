// Value: type letters, Empty(), shared arrays and the xBase comparison rules.
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/settings.h"
#include "base/value.h"

using base::Value;

namespace {

class ValueTest : public ::testing::Test {
 protected:
  void SetUp() override { base::resetSettings(); }
  void TearDown() override { base::resetSettings(); }
};

TEST_F(ValueTest, TypeLetters) {
  struct Row {
    Value value;
    char letter;
  } rows[] = {
      {Value(), 'U'},
      {Value("abc"), 'C'},
      {Value(1.5), 'N'},
      {Value(base::Date{2455379}), 'D'},
      {Value(true), 'L'},
      {Value::makeArray(), 'A'},
  };
  for (const auto& r : rows) EXPECT_EQ(r.value.typeLetter(), r.letter);
}

TEST_F(ValueTest, TheIntegerFormIsANumber) {
  const Value big = Value::makeInteger(123456789012345678);
  EXPECT_TRUE(big.isNumber());
  EXPECT_TRUE(big.isInteger());
  EXPECT_EQ(big.kind(), base::ValueKind::Number);
  EXPECT_EQ(big.typeLetter(), 'N');
  EXPECT_EQ(big.integer(), 123456789012345678);
  EXPECT_EQ(big.number(), 123456789012345678.0);
  EXPECT_FALSE(Value(1.5).isInteger());
  EXPECT_THROW((void)Value(1.5).integer(), base::RuntimeError);
  EXPECT_TRUE(base::isEmpty(Value::makeInteger(0)));
  EXPECT_EQ(Value::makeInteger(7).numberOr(1), 7);
  // Two integers compare exactly (as doubles these two would be equal); mixed forms as doubles.
  const Value next = Value::makeInteger(123456789012345679);
  EXPECT_FALSE(base::equals(big, next));
  EXPECT_LT(base::compare(big, next), 0);
  EXPECT_TRUE(base::exactlyEquals(Value::makeInteger(2), Value(2.0)));
  EXPECT_TRUE(base::equals(Value(2.0), Value::makeInteger(2)));
  EXPECT_GT(base::compare(Value(2.5), Value::makeInteger(2)), 0);
}

TEST_F(ValueTest, EmptyFollowsXBase) {
  EXPECT_TRUE(base::isEmpty(Value()));
  EXPECT_TRUE(base::isEmpty(Value("  \t\r\n")));
  EXPECT_FALSE(base::isEmpty(Value(" x ")));
  EXPECT_TRUE(base::isEmpty(Value(0)));
  EXPECT_FALSE(base::isEmpty(Value(-0.01)));
  EXPECT_TRUE(base::isEmpty(Value(base::Date{})));
  EXPECT_TRUE(base::isEmpty(Value(false)));
  EXPECT_TRUE(base::isEmpty(Value::makeArray()));
  EXPECT_FALSE(base::isEmpty(Value::makeArray({Value()})));
}

TEST_F(ValueTest, ArraysAreSharedByReference) {
  Value a = Value::makeArray({Value(1), Value(2)});
  Value b = a;
  (*b.array())[0] = Value("x");
  EXPECT_EQ((*a.array())[0].text(), "x");
  EXPECT_TRUE(base::exactlyEquals(a, b));
  EXPECT_FALSE(base::exactlyEquals(a, Value::makeArray({Value("x"), Value(2)})));
}

TEST_F(ValueTest, TextComparisonRules) {
  struct Row {
    const char* left;
    const char* right;
    bool exact;
    int expected;
  } rows[] = {
      // SET EXACT OFF: the right operand decides how far the comparison runs.
      {"abc", "ab", false, 0},
      {"ab", "abc", false, -1},
      {"abc", "", false, 0},
      {"", "abc", false, -1},
      {"", "", false, 0},
      {"abc", "abd", false, -1},
      {"abc ", "abc", false, 0},
      // SET EXACT ON: only trailing blanks are forgiven.
      {"abc", "ab", true, 1},
      {"abc  ", "abc", true, 0},
      {"abc", "abc   ", true, 0},
      {"abc", "", true, 1},
      {"", "   ", true, 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(base::compareText(r.left, r.right, r.exact), r.expected)
        << '"' << r.left << "\" vs \"" << r.right << "\" exact=" << r.exact;
}

TEST_F(ValueTest, EqualsHonoursSetExactButDoubleEqualsDoesNot) {
  EXPECT_TRUE(base::equals(Value("ABCDEF"), Value("ABC")));
  EXPECT_FALSE(base::equals(Value("ABC"), Value("ABCDEF")));
  EXPECT_FALSE(base::exactlyEquals(Value("ABCDEF"), Value("ABC")));
  EXPECT_FALSE(base::exactlyEquals(Value("ABC "), Value("ABC")));
  base::settings().exact = true;
  EXPECT_FALSE(base::equals(Value("ABCDEF"), Value("ABC")));
  EXPECT_TRUE(base::equals(Value("ABC  "), Value("ABC")));
}

TEST_F(ValueTest, NilEqualsOnlyNil) {
  EXPECT_TRUE(base::equals(Value(), Value()));
  EXPECT_FALSE(base::equals(Value(), Value(0)));
  EXPECT_FALSE(base::exactlyEquals(Value("a"), Value()));
}

TEST_F(ValueTest, OrderOfEachType) {
  EXPECT_LT(base::compare(Value(1), Value(2)), 0);
  EXPECT_GT(base::compare(Value(base::Date{10}), Value(base::Date{})), 0);
  EXPECT_LT(base::compare(Value(false), Value(true)), 0);
  EXPECT_EQ(base::compare(Value(2.5), Value(2.5)), 0);
}

TEST_F(ValueTest, MixedTypesAreArgumentErrors) {
  try {
    (void)base::compare(Value(1), Value("1"), ">=");
    FAIL() << "expected an argument error";
  } catch (const base::RuntimeError& e) {
    EXPECT_EQ(e.genCode, base::EG_ARG);
    EXPECT_EQ(e.subCode, 1076);
    EXPECT_EQ(e.operation, ">=");
    ASSERT_EQ(e.args.size(), 2u);
  }
  EXPECT_THROW((void)base::equals(Value(1), Value("1")), base::RuntimeError);
  EXPECT_THROW((void)Value(1).text(), base::RuntimeError);
}

TEST_F(ValueTest, LenientReadsForOptionalArguments) {
  EXPECT_EQ(Value().numberOr(10), 10);
  EXPECT_EQ(Value("x").numberOr(10), 10);
  EXPECT_EQ(Value(3).numberOr(10), 3);
  EXPECT_EQ(Value().textOr("def"), "def");
  EXPECT_TRUE(Value().logicalOr(true));
}

}  // namespace
