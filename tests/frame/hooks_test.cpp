// Tests of the application hooks: the framework's defaults, a program's answer in place of a default
// (registered before or after the framework), and nil answers. The answer tables of the programs are
// tested beside each program.
#include "base/registry.h"
#include "controls/kit/clauses.h"
#include "frame/frame_test_support.h"
#include "frame/hooks.h"
#include "frame/views.h"

namespace {

using base::Value;

class HooksTest : public frame::testing::FrameTest {};

Value call(const char* name, std::vector<Value> args = {}) { return frame::callHook(name, args); }

TEST_F(HooksTest, EveryHookAProgramDoesNotSupplyAnswersTheFrameworksDefault) {
  EXPECT_TRUE(call("OWND").isNil());
  EXPECT_EQ(call("INDEXEXT").text(), ".cdx");
  EXPECT_EQ(call("__PRODUCT").text(), "");
  EXPECT_EQ(call("__NPRODUCT").number(), 0);
  EXPECT_FALSE(call("LLOOK07").logical());
  EXPECT_TRUE(call("WL_AWLIST").array()->empty());
  EXPECT_TRUE(call("QZ_ACONFIG").isNil());
  EXPECT_TRUE(call("AINDEXCHAIN").isNil());
  EXPECT_FALSE(call("_INIDEBUG").logical());
  EXPECT_TRUE(call("GETDLGNAMES").array()->empty());
  for (const char* name : {"TENGOACCESOALISTADO", "TENGOACCESOAINFORME", "TENGOACCESOACATEGORIAGRAFICO"})
    EXPECT_TRUE(call(name, {Value("001")}).logical()) << name;
  EXPECT_TRUE(call("TI_COMPARE", {Value("abc  "), Value("ABC")}).logical());
  // Hooks only the full products carry: nothing answers, and the call answers nil.
  for (const char* name : frame::kFullProductHooks) EXPECT_TRUE(call(name).isNil()) << name;
  EXPECT_TRUE(frame::AINDEXCHAIN().empty());
  EXPECT_FALSE(frame::INIDEBUG_());
}

TEST_F(HooksTest, AProgramsAnswerWinsWhetherRegisteredBeforeOrAfterTheFramework) {
  // After: the framework registered its defaults in SetUp.
  base::registerFunction("APPMAINEXENAME", base::Effects::None, [](base::Args) { return Value("Mine.exe"); });
  EXPECT_EQ(frame::APPMAINEXENAME(), "Mine.exe");
  // Before: a fresh registry where the program answers first, then the framework registers.
  base::resetRegistry();
  base::registerFunction("INDEXEXT", base::Effects::None, [](base::Args) { return Value(".CDX"); });
  frame::registerFrameFunctions();
  EXPECT_EQ(frame::INDEXEXT(), ".CDX");
  EXPECT_EQ(frame::APPMAINEXENAME(), "");
}

TEST_F(HooksTest, AnAnswerOfAnotherTypeFallsBackToTheDefault) {
  base::registerFunction("INDEXEXT", base::Effects::None, [](base::Args) { return Value(); });
  base::registerFunction("_INIDEBUG", base::Effects::None, [](base::Args) { return Value("yes"); });
  base::registerFunction("AINDEXCHAIN", base::Effects::None, [](base::Args) { return Value(3); });
  EXPECT_EQ(frame::INDEXEXT(), ".cdx");
  EXPECT_FALSE(frame::INIDEBUG_());
  EXPECT_TRUE(frame::AINDEXCHAIN().empty());
  base::registerFunction("QZ_ACONFIG", base::Effects::None, [](base::Args) { return Value("lPriority"); });
  EXPECT_TRUE(frame::QZ_ACONFIG().empty());
  base::registerFunction("QZ_ACONFIG", base::Effects::None, [](base::Args) {
    base::Array good, bad;
    for (Value v : {Value("nLevel"), Value("N"), Value(3), Value(0)}) good.push_back(v);
    for (Value v : {Value("cBad"), Value("C")}) bad.push_back(v);
    base::Array rows;
    rows.push_back(Value::makeArray(std::move(bad)));
    rows.push_back(Value::makeArray(std::move(good)));
    return Value::makeArray(std::move(rows));
  });
  ASSERT_EQ(frame::QZ_ACONFIG().size(), 1u);
  EXPECT_EQ(frame::QZ_ACONFIG()[0].name, "nLevel");
}

TEST_F(HooksTest, KeysCompareTrimmedAndUpperCasedAcrossTypes) {
  struct Row {
    Value a, b;
    bool equal;
  };
  const Row rows[] = {
      {Value("abc  "), Value("ABC"), true}, {Value(" 5"), Value(5), true},  {Value(5), Value("5"), true},
      {Value(5), Value("6"), false},        {Value("ab"), Value("abc"), false}, {Value(true), Value(true), true},
      {Value(true), Value(false), false},   {Value("x"), Value(), false},
  };
  for (const Row& r : rows) EXPECT_EQ(frame::TI_COMPARE(r.a, r.b), r.equal) << controls::textOfValue(r.a);
}

}  // namespace
