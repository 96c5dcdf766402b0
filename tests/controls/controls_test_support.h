// Helpers of the controls' tests over tables.
#pragma once

#include "base/registry.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "gui/reset.h"

namespace controls::testing {

// A clean window kit, settings and registry with the expression routines, and a started table engine
// with no work area open: what a browse over a table needs before its fixture writes the table.
inline void resetForTableTests() {
  gui::resetForTests();
  base::resetSettings();
  base::resetRegistry();
  expr::registerExprFunctions();
  dbf::resetWorkAreas();
  dbf::startEngine();
}

}  // namespace controls::testing
