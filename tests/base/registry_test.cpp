// The function registry: names in any case, replacement by a later registration, unknown names.
#include <gtest/gtest.h>

#include "base/call_stack.h"
#include "base/error.h"
#include "base/registry.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::resetRegistry();
    base::resetCallStack();
  }
  void TearDown() override {
    base::resetRegistry();
    base::resetCallStack();
  }
};

TEST_F(RegistryTest, NamesAreCaseInsensitive) {
  base::registerFunction("Doble", base::Effects::None, [](base::Args a) { return base::Value(a[0].number() * 2); });
  base::Value args[] = {base::Value(21)};
  EXPECT_EQ(base::callFunction("DOBLE", args).number(), 42);
  EXPECT_EQ(base::callFunction("doble", args).number(), 42);
  EXPECT_TRUE(base::isFunction("dOBLE"));
}

TEST_F(RegistryTest, ALaterRegistrationReplacesTheFrameworkRoutine) {
  base::registerFunction("APPNAME", base::Effects::None, [](base::Args) { return base::Value("framework"); });
  base::registerFunction("AppName", base::Effects::None, [](base::Args) { return base::Value("program"); });
  EXPECT_EQ(base::callFunction("APPNAME").text(), "program");
}

TEST_F(RegistryTest, ArgumentsArePassedByReference) {
  base::registerFunction("SETREF", base::Effects::None, [](base::Args a) {
    a[0] = base::Value("changed");
    return base::Value(true);
  });
  base::Value args[] = {base::Value("orig")};
  base::callFunction("SETREF", args);
  EXPECT_EQ(args[0].text(), "changed");
}

TEST_F(RegistryTest, UnknownNameIsADefinedFailure) {
  EXPECT_FALSE(base::tryCallFunction("NOEXISTE", {}).has_value());
  EXPECT_EQ(base::findFunction("NOEXISTE"), nullptr);
  try {
    base::callFunction("NoExiste");
    FAIL();
  } catch (const base::RuntimeError& e) {
    EXPECT_EQ(e.genCode, base::EG_NOFUNC);
    EXPECT_EQ(e.operation, "NOEXISTE");
  }
}

// A routine called by name is on the call stack while it runs, so an error report can tell the
// sequence of routines that led to an error; the stack as the error found it survives the unwinding.
TEST_F(RegistryTest, RoutinesCalledByNameAreOnTheCallStack) {
  std::vector<std::string> seenInside;
  base::registerFunction("INTERIOR", base::Effects::None, [&](base::Args) {
    for (const base::CallFrame& f : base::callStack()) seenInside.push_back(f.routine);
    throw base::RuntimeError(base::EG_BOUND, "BASE", 1132, "Bound error");
    return base::Value();
  });
  base::registerFunction("Exterior", base::Effects::None, [](base::Args) { return base::callFunction("interior"); });
  {
    ZS_ROUTINE("PRINCIPAL");
    EXPECT_THROW(base::tryCallFunction("exterior", {}), base::RuntimeError);
  }
  EXPECT_EQ(seenInside, (std::vector<std::string>{"INTERIOR", "EXTERIOR", "PRINCIPAL"}));
  const std::vector<base::CallFrame> unwound = base::callStack();
  ASSERT_EQ(unwound.size(), 3u);
  EXPECT_EQ(unwound[0].routine, "INTERIOR");
  EXPECT_EQ(unwound[1].routine, "EXTERIOR");
  EXPECT_EQ(unwound[2].routine, "PRINCIPAL");
  EXPECT_EQ(unwound[0].line, 0);  // entered by name: no source line

  // The next routine entered once the error was handled starts a fresh stack; a call that returns
  // leaves nothing behind.
  base::registerFunction("NADA", base::Effects::None, [](base::Args) { return base::Value(); });
  (void)base::callFunction("NADA");
  EXPECT_TRUE(base::callStack().empty());
  // An unknown name records no frame.
  EXPECT_FALSE(base::tryCallFunction("NOEXISTE", {}).has_value());
  EXPECT_TRUE(base::callStack().empty());
}

}  // namespace
