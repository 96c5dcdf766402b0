// Tests of TExStruct: declarations and defaults, the type checks and their errors, messages by name,
// nesting through the declaration stack, and the product information layouts.
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/registry.h"
#include "frame/productinfo.h"
#include "frame/texstruct.h"

namespace {

using base::Value;
using frame::TExStruct;

// Exercises TExStruct directly through AddMember, get and set, and then through the STRUC
// routines, which work on declaration state shared by the whole process. The fixture resets that
// state before and after each test, so a record left open by a failed test cannot collect members
// declared by the next one. Expected failures go through raised, which turns a thrown RuntimeError
// into a value whose fields can be compared.
class TExStructTest : public ::testing::Test {
 protected:
  void SetUp() override { frame::resetStructState(); }
  void TearDown() override { frame::resetStructState(); }
};

// An array of names, as AddMember takes several at once.
Value namesOf(std::initializer_list<const char*> names) {
  base::Array items;
  for (const char* n : names) items.emplace_back(n);
  return Value::makeArray(std::move(items));
}

// The run-time error a call raises; a default error (no subsystem) when it raises none.
template <typename F>
base::RuntimeError raised(F&& call) {
  try {
    call();
  } catch (const base::RuntimeError& e) {
    // Returned by value, as the caught error ends with the handler. Exceptions of other types pass
    // through and fail the test.
    return e;
  }
  return {};
}

TEST_F(TExStructTest, AMemberWithoutInitialValueStartsWithItsTypesEmptyValue) {
  struct Row {
    const char* type;
    char letter;      // type letter of the initial value, 'U' for nil
    int length;       // the length asked for
    int kept;         // the length stored
  };
  // The length asked for is kept except where the type fixes it: a logical always gets 1 (asked 5
  // or 0) and a date 8 (asked 3). Types may be a letter or a word in either case, while "O" and
  // the empty type start as nil.
  const Row rows[] = {
      {"L", 'L', 5, 1},   {"LOGICAL", 'L', 0, 1}, {"N", 'N', 4, 4}, {"number", 'N', 0, 0}, {"D", 'D', 3, 8},
      {"C", 'C', 5, 5},   {"B", 'B', 0, 0},       {"A", 'A', 0, 0}, {"O", 'U', 0, 0},      {"", 'U', 7, 7},
  };
  for (const Row& r : rows) {
    TExStruct s;
    s.AddMember("x", r.type, Value(), r.length);
    ASSERT_EQ(s.members().size(), 1u) << r.type;
    EXPECT_EQ(s.members()[0].value.typeLetter(), r.letter) << r.type;
    EXPECT_EQ(s.members()[0].length, r.kept) << r.type;
    // The type is stored as it was written, so "number" is not reduced to "N".
    EXPECT_EQ(s.members()[0].type, r.type);
  }
  TExStruct s;
  s.AddMember("cName", "C", Value(), 5);
  // A nil initial value with length 5 becomes five spaces, not an empty text.
  EXPECT_EQ(s.get("cName").text(), "     ");
  s.AddMember("nCount", "N");
  EXPECT_EQ(s.get("nCount").number(), 0);
}

TEST_F(TExStructTest, NamesAreReadInAnyCaseAndCutTo32Characters) {
  TExStruct s;
  s.AddMember("nRelease", "N", Value(7));
  EXPECT_EQ(s.get("nRelease").number(), 7);
  EXPECT_EQ(s.get("NRELEASE").number(), 7);
  EXPECT_EQ(s.MemberList(), "NRELEASE\r\n");
  const std::string longName(40, 'a');
  s.AddMember(longName, "C");
  EXPECT_EQ(s.members()[1].name, std::string(32, 'A'));
  // The lookup takes the uncut 40-character name as well, so callers need not shorten it
  // themselves.
  EXPECT_TRUE(s.hasMember(longName));
  EXPECT_EQ(s.MemberList(), "NRELEASE\r\n" + std::string(32, 'A') + "\r\n");
}

TEST_F(TExStructTest, ATextIsPaddedOrCutToTheMembersLength) {
  TExStruct s;
  s.AddMember("cCode", "C", Value(""), 5);
  // Without a length there is nothing to pad or cut to, so texts are kept whole.
  s.AddMember("cFree", "C");
  s.set("cCode", Value("ab"));
  EXPECT_EQ(s.get("cCode").text(), "ab   ");
  s.set("cCode", Value("abcdefg"));
  EXPECT_EQ(s.get("cCode").text(), "abcde");
  s.set("cFree", Value("as long as it is"));
  EXPECT_EQ(s.get("cFree").text(), "as long as it is");
}

TEST_F(TExStructTest, AValueOfTheWrongTypeIsADataTypeError) {
  TExStruct s;
  s.AddMember("cCode", "C", Value("x"), 5);
  // The description names the member and its declared type; the operation shows the rejected value
  // followed by its own type letter.
  const base::RuntimeError e = raised([&] { s.set("cCode", Value(3)); });
  EXPECT_EQ(e.subSystem, "TSTRUC");
  EXPECT_EQ(e.genCode, base::EG_DATATYPE);
  EXPECT_EQ(e.description, "Data type error CCODE (C)");
  EXPECT_EQ(e.operation, "3 (N)");
  EXPECT_EQ(s.get("cCode").text(), "x    ");  // unchanged

  // With lGenError off the same bad assignment is dropped silently: nothing is thrown and the old
  // value stays.
  s.lGenError = false;
  s.set("cCode", Value(3));
  EXPECT_EQ(s.get("cCode").text(), "x    ");
}

TEST_F(TExStructTest, AnUntypedMemberTakesAnyValue) {
  TExStruct s;
  s.AddMember("xAny");
  s.set("xAny", Value(3));
  EXPECT_EQ(s.get("xAny").number(), 3);
  s.set("xAny", Value("text"));
  EXPECT_EQ(s.get("xAny").text(), "text");
}

TEST_F(TExStructTest, AMessageNoMemberAnswersIsTheRuntimesUndefinedMessageError) {
  auto s = std::make_shared<TExStruct>();
  s->AddMember("nRelease", "N");
  const base::RuntimeError read = raised([&] { s->get("nMissing"); });
  EXPECT_EQ(read.subSystem, "BASE");
  EXPECT_EQ(read.subCode, 1004);
  EXPECT_EQ(read.operation, "NMISSING");
  ASSERT_EQ(read.args.size(), 1u);
  EXPECT_EQ(read.args[0].object()->className(), "TEXSTRUCT");
  // A failed write differs from a failed read in its subCode, 1005 instead of 1004, and in the
  // underscore put before the name.
  const base::RuntimeError write = raised([&] { s->set("nMissing", Value(1)); });
  EXPECT_EQ(write.subCode, 1005);
  EXPECT_EQ(write.operation, "_NMISSING");

  // With errors off, an unknown name reads as nil, and writing to it does not create a member.
  s->lGenError = false;
  EXPECT_TRUE(s->get("nMissing").isNil());
  s->set("nMissing", Value(1));
  EXPECT_EQ(s->members().size(), 1u);
}

TEST_F(TExStructTest, AnAssignmentMatchesTheFirst31CharactersOfAName) {
  TExStruct s;
  const std::string name(32, 'B');
  s.AddMember(name, "N");
  // The name given here is one character shorter than the member's 32, yet the value reaches it;
  // the read then uses the full name.
  s.set(std::string(31, 'b'), Value(5));
  EXPECT_EQ(s.get(name).number(), 5);
}

TEST_F(TExStructTest, TwoNamesDeclaredTogetherShareTheGivenArray) {
  TExStruct s;
  s.AddMember(namesOf({"aOne", "aTwo"}), "A", Value::makeArray());
  const Value one = s.get("aOne"), two = s.get("aTwo");
  ASSERT_TRUE(one.isArray() && two.isArray());
  const Value item(1);
  // The item is pushed through the first member only. Seeing it through the second proves that
  // both hold one array and not a copy each.
  one.array()->push_back(item);
  EXPECT_EQ(two.array()->size(), 1u);
}

TEST_F(TExStructTest, RecordsNestThroughTheDeclarationStack) {
  frame::TExStructPtr outer = frame::STRUCBEGIN("stOuter");  // nothing encloses it: no member anywhere
  frame::STRUCMEMBER("nLevel", "N", Value(1));
  // Opened while stOuter is still open, so this record also becomes a member of stOuter, between
  // nLevel and lAfter.
  frame::TExStructPtr inner = frame::STRUCBEGIN("stInner");
  frame::STRUCMEMBER(namesOf({"cA", "cB"}), "C", Value(), 2);
  // Closes only the inner record. The next STRUCMEMBER therefore lands in stOuter again, which the
  // member lists below confirm.
  frame::STRUCEND();
  frame::STRUCMEMBER("lAfter", "L");
  frame::STRUCEND();
  frame::STRUCMEMBER("nIgnored", "N");  // nothing is being declared any more

  EXPECT_EQ(outer->MemberList(), "NLEVEL\r\nSTINNER\r\nLAFTER\r\n");
  EXPECT_EQ(outer->members()[1].type, "OBJECT");
  const Value held = outer->get("stInner");
  ASSERT_TRUE(held.isObject());
  EXPECT_EQ(held.object(), inner);
  EXPECT_EQ(inner->MemberList(), "CA\r\nCB\r\n");
  // Set through inner and read back through outer, which works because both reach the same object.
  // The declared length 2 pads "x" to "x ".
  inner->set("cA", Value("x"));
  EXPECT_EQ(std::static_pointer_cast<TExStruct>(outer->get("stInner").object())->get("cA").text(), "x ");
  // Another record stored into the nested member must be a record too.
  EXPECT_EQ(raised([&] { outer->set("stInner", Value(1)); }).subSystem, "TSTRUC");
}

TEST_F(TExStructTest, TheDeclarationRoutinesAreCalledByName) {
  // Must come before the calls below, which find the routines by name in the registry.
  frame::registerStructFunctions();
  Value outer = base::callFunction("STRUCBEGIN");
  std::vector<Value> args = {Value("nCount"), Value("N"), Value(3)};
  base::callFunction("STRUCMEMBER", args);
  base::callFunction("STRUCEND");
  EXPECT_EQ(std::static_pointer_cast<TExStruct>(outer.object())->get("nCount").number(), 3);
  EXPECT_EQ(base::callFunction("TEXSTRUCT").object()->className(), "TEXSTRUCT");
}

TEST_F(TExStructTest, TheProductLayoutsCarryTheirMembers) {
  struct Row {
    const char* layout;
    bool producto, release;
  };
  // The flags tell the layouts apart: the first has only the release group, the second has both
  // that group and nProducto, the third only nProducto.
  for (const Row& r : {Row{frame::kProdInfoAlfa, false, true}, Row{frame::kProdInfoNume, true, true},
                       Row{frame::kProdInfo2012, true, false}}) {
    frame::TExStructPtr s = frame::declareProductInfoLayout(r.layout);
    // Stops the test here on null, as the lines below dereference the record.
    ASSERT_NE(s, nullptr) << r.layout;
    EXPECT_EQ(s->hasMember("nProducto"), r.producto) << r.layout;
    for (const char* m : {"nTipoProducto", "nLineaProducto", "nAnno", "nRelease"})
      EXPECT_EQ(s->hasMember(m), r.release) << r.layout << " " << m;
    for (const char* m : {"nExecMode", "nProcessID", "cProductUniqueID", "cFullExePath", "cMainExePath"})
      EXPECT_TRUE(s->hasMember(m)) << r.layout << " " << m;
    EXPECT_EQ(s->get("cProductUniqueID").text(), std::string(32, ' '));
  }
  // An unknown layout name gives null and not an empty record.
  EXPECT_EQ(frame::declareProductInfoLayout("stOther"), nullptr);
}

}  // namespace
