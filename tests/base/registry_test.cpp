// The function registry: names in any case, replacement by a later registration, unknown names.
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/registry.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { base::resetRegistry(); }
  void TearDown() override { base::resetRegistry(); }
};

TEST_F(RegistryTest, NamesAreCaseInsensitive) {
  base::registerFunction("Doble", [](base::Args a) { return base::Value(a[0].number() * 2); });
  base::Value args[] = {base::Value(21)};
  EXPECT_EQ(base::callFunction("DOBLE", args).number(), 42);
  EXPECT_EQ(base::callFunction("doble", args).number(), 42);
  EXPECT_TRUE(base::isFunction("dOBLE"));
}

TEST_F(RegistryTest, ALaterRegistrationReplacesTheFrameworkRoutine) {
  base::registerFunction("APPNAME", [](base::Args) { return base::Value("framework"); });
  base::registerFunction("AppName", [](base::Args) { return base::Value("program"); });
  EXPECT_EQ(base::callFunction("APPNAME").text(), "program");
}

TEST_F(RegistryTest, ArgumentsArePassedByReference) {
  base::registerFunction("SETREF", [](base::Args a) {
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

}  // namespace
