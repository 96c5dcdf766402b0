// A routine of the system that an expression calls by name is on the call stack while it runs.
#include <gtest/gtest.h>

#include "base/call_stack.h"
#include "base/error.h"
#include "base/registry.h"
#include "expr/expression.h"

namespace {

TEST(CallFramesTest, ARoutineAnExpressionCallsIsOnTheCallStack) {
  base::resetRegistry();
  base::resetCallStack();
  expr::registerExprFunctions();
  std::vector<std::string> seen;
  base::registerFunction("FALLA", base::Effects::None, [&](base::Args) {
    for (const base::CallFrame& f : base::callStack()) seen.push_back(f.routine);
    throw base::RuntimeError(base::EG_ARG, "BASE", 1081, "Argument error");
    return base::Value();
  });
  // A library routine of the language (SUBSTR) records nothing; the system's routine does.
  EXPECT_THROW(expr::evaluate("SubStr('abc', 1, 1) + falla()"), base::RuntimeError);
  EXPECT_EQ(seen, std::vector<std::string>{"FALLA"});
  const std::vector<base::CallFrame> unwound = base::callStack();
  ASSERT_EQ(unwound.size(), 1u);
  EXPECT_EQ(unwound[0].routine, "FALLA");
  base::resetCallStack();
  base::resetRegistry();
}

}  // namespace
