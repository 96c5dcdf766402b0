// Texts read from files call only routines registered without effects: directly, through a macro,
// through a code block they make (evaluated then or later), inside Type(); an action the user chose
// calls any routine. A routine that only reads when called without a value refuses the change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/registry.h"
#include "base/settings.h"
#include "expr/expression.h"
#include "fixtures/record_host.h"

using base::Value;

namespace {

class StoredTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    base::resetRegistry();
    expr::registerExprFunctions();
    base::registerFunction("RUNIT", base::Effects::StartsPrograms, [this](base::Args) {
      ++started;
      return Value(true);
    });
    base::registerFunction("ERASEIT", base::Effects::TouchesFiles, [this](base::Args) {
      ++started;
      return Value(true);
    });
    base::registerFunction("PURE", base::Effects::None, [](base::Args a) { return a.empty() ? Value("p") : a[0]; });
    base::registerFunction("FOLDER", base::Effects::None, [this](base::Args a) {
      if (!a.empty() && a[0].isText()) {
        base::refuseChangeFromStoredText("FOLDER");
        folder = a[0].text();
      }
      return Value(folder);
    });
    host.addArea("EMPRESA", {{"CODEMP", 'C', Value("01")}});
    host.setVariable("cCmd", Value("RUNIT()"));
    host.setVariable("cPure", Value("PURE('m')"));
  }

  // The run-time error a stored evaluation of text ends in; genCode 0 when it answered.
  base::RuntimeError storedFault(const std::string& text) {
    auto e = expr::Expression::compile(text);
    EXPECT_NE(e, nullptr) << text;
    base::RuntimeError fault;
    Value out;
    if (e && e->tryEval(host, out, &fault)) return base::RuntimeError();
    return fault;
  }

  fixtures::RecordHost host;
  int started = 0;
  std::string folder = "C:\\ZARN\\";
};

TEST_F(StoredTextTest, ARoutineWithEffectsIsRefusedNamingItAndNeverRuns) {
  struct Case {
    const char* text;
    const char* routine;  // the routine the refusal names
  };
  const Case cases[] = {
      {"IIF(RUNIT(), CODEMP, CODEMP)", "RUNIT"},
      {"CODEMP + IIF(ERASEIT(), 'a', 'b')", "ERASEIT"},
      {"&cCmd", "RUNIT"},
      {"EVAL({|| RUNIT()})", "RUNIT"},
      {"EVAL(&('{|| ERASEIT()}'))", "ERASEIT"},
      {"FOLDER('/tmp/elsewhere')", "FOLDER"},
  };
  for (const Case& c : cases) {
    const base::RuntimeError fault = storedFault(c.text);
    EXPECT_EQ(fault.genCode, base::EG_UNSUPPORTED) << c.text;
    EXPECT_EQ(fault.operation, c.routine) << c.text;
    EXPECT_EQ(fault.description, "Routine not allowed in stored data") << c.text;
  }
  EXPECT_EQ(started, 0);
  EXPECT_EQ(folder, "C:\\ZARN\\");
}

TEST_F(StoredTextTest, RoutinesWithoutEffectsAndAccessorsReadAsBefore) {
  const std::pair<const char*, Value> cases[] = {
      {"UPPER(PURE('a')) + CODEMP", Value("A01")},
      {"&cPure", Value("m")},
      {"EVAL({|x| PURE(x)}, 'b')", Value("b")},
      {"FOLDER()", Value("C:\\ZARN\\")},
  };
  for (const auto& [text, expected] : cases) {
    const base::RuntimeError fault = storedFault(text);
    EXPECT_EQ(fault.genCode, 0) << text << ": " << fault.what();
    auto e = expr::Expression::compile(text);
    EXPECT_TRUE(base::equals(e->eval(host), expected)) << text;
  }
}

TEST_F(StoredTextTest, AnActionCallsAnyRoutineButNotFromTheStoredTextItEvaluates) {
  EXPECT_TRUE(expr::evaluate("RUNIT()", host, expr::Trust::Action).logical());
  EXPECT_EQ(expr::evaluate("FOLDER('D:\\')", host, expr::Trust::Action).text(), "D:\\");
  EXPECT_EQ(started, 1);
  // A stored text evaluated from inside an action stays restricted, and so does what it nests.
  base::registerFunction("STOREDTEXT", base::Effects::None, [this](base::Args) {
    return expr::evaluate("RUNIT()", host);
  });
  EXPECT_THROW((void)expr::evaluate("STOREDTEXT()", host, expr::Trust::Action), base::RuntimeError);
  base::registerFunction("ACTIONINSIDE", base::Effects::None, [this](base::Args) {
    return expr::evaluate("RUNIT()", host, expr::Trust::Action);
  });
  EXPECT_THROW((void)expr::evaluate("ACTIONINSIDE()", host), base::RuntimeError);
  EXPECT_EQ(started, 1);
}

TEST_F(StoredTextTest, ABlockMadeByAStoredTextStaysRestrictedWhereverItRuns) {
  const Value block = expr::evaluate("{|| RUNIT()}", host);
  ASSERT_TRUE(block.isBlock());
  EXPECT_THROW((void)block.block()->eval({}), base::RuntimeError);
  EXPECT_EQ(started, 0);
  const base::BlockPtr own = expr::compileBlock("{|| RUNIT()}", nullptr, expr::Trust::Action);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->eval({}).logical());
  EXPECT_EQ(started, 1);
}

TEST_F(StoredTextTest, TypeNeverRunsARoutineWithEffects) {
  EXPECT_EQ(expr::typeOf("RUNIT()", host), "UI");
  EXPECT_EQ(expr::typeOf("&cCmd", host), "UI");
  EXPECT_EQ(started, 0);
}

TEST_F(StoredTextTest, TheRoutinesATextCallsAreKnownBeforeItRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {"IIF(RUNIT(), CODEMP, CODEMP)", "RUNIT"},
      {"{|| PURE(ERASEIT())}", "ERASEIT"},
      {"upper(runit())", "RUNIT"},
      {"UPPER(PURE(CODEMP))", ""},
      {"&cCmd", ""},  // known only when it runs, and refused then
      {"NOSUCH(CODEMP)", ""},
  };
  for (const auto& [text, routine] : cases) {
    auto e = expr::Expression::compile(text);
    ASSERT_NE(e, nullptr) << text;
    EXPECT_EQ(e->routineWithEffects(), routine) << text;
  }
}

}  // namespace
