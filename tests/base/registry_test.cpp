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

// ---- Names and texts read from files -------------------------------------------------------------

namespace base {
namespace {

// Whoever can write a shared table chooses these names: a name read from one reaches only routines
// without effects, and so does every routine those call by name, however deep.
TEST_F(RegistryTest, ANameReadFromAFileReachesOnlyRoutinesWithoutEffects) {
  int started = 0;
  registerFunction("STARTS", Effects::StartsPrograms, [&started](Args) {
    ++started;
    return Value(true);
  });
  registerFunction("READS", Effects::None, [](Args) { return Value(7.0); });
  // A harmless-looking routine that reaches the other through a hook of its own.
  registerFunction("HOOKED", Effects::None, [](Args) { return callFunction("STARTS"); });
  const struct {
    const char* name;
    bool refused;
  } rows[] = {{"STARTS", true}, {"starts", true}, {"HOOKED", true}, {"READS", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      (void)callStoredName(row.name);
      EXPECT_FALSE(row.refused);
    } catch (const RuntimeError& e) {
      EXPECT_TRUE(row.refused);
      EXPECT_EQ(e.genCode, EG_UNSUPPORTED);
      EXPECT_EQ(e.description, "Routine not allowed in stored data");
      EXPECT_EQ(e.operation, "STARTS");
    }
  }
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(tryCallStoredName("NOSUCHROUTINE").has_value());
  // The same routine chosen by the user from a menu runs; chosen inside a stored text it does not.
  EXPECT_TRUE(callChosenAction(ChosenAction::MenuOption, "STARTS").logical());
  EXPECT_EQ(started, 1);
  registerFunction("CHOOSES", Effects::None, [](Args) { return callChosenAction(ChosenAction::MenuOption, "STARTS"); });
  EXPECT_THROW((void)callStoredName("CHOOSES"), RuntimeError);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(storedTextRunning());
}

TEST_F(RegistryTest, AnAccessorRefusesAChangeOnlyWhileAStoredTextRuns) {
  EXPECT_NO_THROW(refuseChangeFromStoredText("NNIVEL"));
  StoredTextScope stored;
  try {
    refuseChangeFromStoredText("NNIVEL");
    ADD_FAILURE() << "not refused";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.operation, "NNIVEL");
  }
}

// A routine that reaches itself by name, directly or through another, ends in the run-time error at a
// fixed depth instead of exhausting the stack.
TEST_F(RegistryTest, RoutinesThatReachThemselvesEndInTheRunTimeError) {
  int calls = 0;
  registerFunction("ITSELF", Effects::None, [&calls](Args) {
    ++calls;
    return callFunction("ITSELF");
  });
  registerFunction("PING", Effects::None, [](Args) { return *tryCallFunction("PONG", {}); });
  registerFunction("PONG", Effects::None, [](Args) { return callFunction("PING"); });
  for (const char* name : {"ITSELF", "PING"}) {
    SCOPED_TRACE(name);
    try {
      (void)callFunction(name);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.genCode, EG_LIMIT);
      EXPECT_EQ(e.description, "Too many nested calls");
    }
    EXPECT_TRUE(callStack().size() >= kMaxNestedRoutines);  // the copy the error kept, for the report
    clearUnwoundStack();
  }
  EXPECT_EQ(calls, static_cast<int>(kMaxNestedRoutines));
  // The stack is whole again: a routine called now runs.
  registerFunction("AFTER", Effects::None, [](Args) { return Value(1.0); });
  EXPECT_EQ(callFunction("AFTER").number(), 1.0);
}

}  // namespace
}  // namespace base
