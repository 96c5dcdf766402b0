// Tests that start with the engine as a fresh program has it: default settings, the expression
// language's functions, no table open, the system's own calls; and leave it so for the next test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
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

// A table opened alone, as a company's conversion opens its tables; nullptr when it cannot be.
inline std::unique_ptr<dbf::Table> openAlone(const std::string& path) {
  dbf::OpenOptions options;
  options.exclusive = true;
  return dbf::Table::open(path, options);
}

class FreshEngineTest : public testing::Test {
 protected:
  void SetUp() override { startFreshEngine(); }
  void TearDown() override { endFreshEngine(); }
};

}  // namespace dbftest
