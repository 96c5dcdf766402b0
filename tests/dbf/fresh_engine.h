// Tests that start with the engine as a fresh program has it: default settings, the expression
// language's functions, no table open, the system's own calls; and leave it so for the next test.
#pragma once

#include <gtest/gtest.h>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "expr/expression.h"
#include "os/syscall.h"

namespace dbftest {

inline void startFreshEngine() {
  base::resetSettings();
  expr::registerExprFunctions();
  dbf::resetEngine();
  os::resetSyscalls();
}

inline void endFreshEngine() {
  os::resetSyscalls();
  dbf::resetEngine();
}

class FreshEngineTest : public testing::Test {
 protected:
  void SetUp() override { startFreshEngine(); }
  void TearDown() override { endFreshEngine(); }
};

}  // namespace dbftest
