// Helpers of the controls' tests: a clean window kit, and the table engine for the browses' tests.
#pragma once

#include "base/registry.h"
#include "base/settings.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/tree_builder.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/bitmap_cache.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "gui/reset.h"
#include "os/reset.h"

namespace controls::test_support {

// The window kit as a process starts with it: no main frame or menus, the default looks and
// appearance, no registered cell bitmaps, cached pictures or tree builder, the shell's default
// colours, default settings, an empty function registry and the default drive table. Every controls test starts and ends
// with it, so no test sees what another left behind.
inline void resetKit() {
  resetMdi();
  resetMenus();
  setAppearance(nullptr);
  resetLooks();
  resetShellColours();
  resetBrowseBitmaps();
  resetBitmapCache();
  resetTreeBuilder();
  base::resetRegistry();
  base::resetSettings();
  os::resetForTests();
  gui::resetForTests();
}

// A clean window kit, settings and registry with the expression routines, and a started table engine
// with no work area open: what a browse over a table needs before its fixture writes the table.
inline void resetForTableTests() {
  resetKit();
  expr::registerExprFunctions();
  dbf::resetWorkAreas();
  dbf::startEngine();
}

}  // namespace controls::test_support
