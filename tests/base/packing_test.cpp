// Tests of values and run-time errors packed into bytes and back.
#include "base/packing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace base {
namespace {

// Compares by content, recursing into arrays, so a rebuilt array matches its source although it is
// a separate object. The kinds must agree first, since the accessors chosen by a's kind are then
// used on b as well.
bool same(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::Text: return a.text() == b.text();
    case ValueKind::Number:
      // The integer and double forms count as different even when equal in amount: makeInteger(2)
      // does not match Value(2.0), so packing has to keep the form too.
      if (a.isInteger() != b.isInteger()) return false;
      if (a.isInteger()) return a.integer() == b.integer();
      // NaN compares unequal to itself, so two NaNs are matched by test rather than by ==.
      return std::isnan(a.number()) ? std::isnan(b.number()) : a.number() == b.number();
    case ValueKind::Date: return a.date() == b.date();
    case ValueKind::Logical: return a.logical() == b.logical();
    case ValueKind::Array: {
      if (a.array()->size() != b.array()->size()) return false;
      for (std::size_t i = 0; i < a.array()->size(); ++i) {
        if (!same((*a.array())[i], (*b.array())[i])) return false;
      }
      return true;
    }
    // A kind without a case here matches on its kind alone.
    default: return true;
  }
}

TEST(PackingTest, ValuesComeBackAsTheyWent) {
  const Value values[] = {
      Value(),
      Value(""),
      Value(std::string("línea 1\r\nlínea 2\0con nulo", 25)),
      Value(0.1),
      Value(-1234567.125),
      Value(std::numeric_limits<double>::quiet_NaN()),
      Value::makeInteger(9007199254740993LL),  // not a double's: kept exact
      Value::makeInteger(-1),
      Value(Date{2451545}),
      Value(Date{}),
      Value(true),
      Value(false),
      Value::makeArray({Value("&Sí"), Value("&No"), Value::makeArray({Value(2), Value()})}),
      Value::makeArray(),
  };
  // The values are packed back to back and read in the same order. A value that consumed a byte
  // too many or too few would upset the next read, the closing text or the atEnd check.
  Packer out;
  for (const Value& v : values) out.value(v);
  out.text("fin");
  Unpacker in(out.bytes());
  for (const Value& expected : values) {
    Value got;
    ASSERT_TRUE(in.value(got));
    EXPECT_TRUE(same(got, expected));
  }
  std::string end;
  ASSERT_TRUE(in.text(end));
  EXPECT_EQ(end, "fin");
  EXPECT_TRUE(in.atEnd());
}

TEST(PackingTest, ARunTimeErrorComesBackWhole) {
  RuntimeError error(EG_WRITE, "DBFCDX", 1006, "Write error", "Clientes.dbf: no space left", {Value("a"), Value(3)});
  error.osCode = 28;
  error.fileName = "C:\\ZS\\DBF02\\Clientes.dbf";
  Packer out;
  out.error(error);
  Unpacker in(out.bytes());
  RuntimeError got;
  ASSERT_TRUE(in.error(got));
  EXPECT_EQ(got.genCode, EG_WRITE);
  EXPECT_EQ(got.subSystem, "DBFCDX");
  EXPECT_EQ(got.subCode, 1006);
  EXPECT_EQ(got.osCode, 28);
  EXPECT_EQ(got.description, "Write error");
  EXPECT_EQ(got.operation, "Clientes.dbf: no space left");
  ASSERT_EQ(got.args.size(), 2u);
  // The second argument reads correctly only if the first consumed exactly its own bytes.
  EXPECT_EQ(got.args[1].number(), 3);
  EXPECT_EQ(got.fileName, "C:\\ZS\\DBF02\\Clientes.dbf");
  EXPECT_TRUE(in.atEnd());
}

// Bytes cut short or made up are refused, never read past their end; once a read fails, every later
// read fails too.
TEST(PackingTest, BytesThatAreNotAMessageAreRefused) {
  Packer out;
  out.value(Value::makeArray({Value("uno"), Value(2)})).text("dos");
  const std::string& whole = out.bytes();
  // Tries each proper prefix, from no bytes to one short of the whole. A cut inside the final text
  // may still let the array through, so only both reads succeeding together counts as failure.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    Unpacker in(std::string_view(whole).substr(0, size));
    Value v;
    std::string s;
    EXPECT_FALSE(in.value(v) && in.text(s)) << size;
  }
  Packer huge;
  huge.integer(1).integer(std::numeric_limits<std::int64_t>::max());  // a text claiming more than there is
  Unpacker in(huge.bytes());
  Value v;
  EXPECT_FALSE(in.value(v));
  std::int64_t n = 0;
  EXPECT_FALSE(in.integer(n));
  Packer deep;
  // Each pair opens an array of one element, which is the next pair, giving 100 levels.
  for (int i = 0; i < 100; ++i) deep.integer(6).integer(1);  // arrays nested past any message of ours
  deep.integer(0);
  Unpacker nested(deep.bytes());
  EXPECT_FALSE(nested.value(v));
}

}  // namespace
}  // namespace base
