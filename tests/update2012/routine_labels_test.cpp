// Every routine upgrade2012 registers as having no effects is run as a stored text runs it, under the
// effects probe: none may write, erase or rename a file, connect, start a program or show a window.
#include "update2012/program/registration.h"

#include <gtest/gtest.h>

#include "fixtures/routine_labels.h"

namespace {

TEST(RoutineLabels, Upgrade2012sRoutinesWithoutEffectsHaveNone) {
  if (!fixtures::effectsProbeLoaded())
    GTEST_SKIP() << "runs under the effects probe: ctest -R update2012_routine_labels";
  for (const fixtures::LabelFinding& f : fixtures::effectsOfRoutinesWithoutEffects(update2012::registerUpgrade2012Program))
    ADD_FAILURE() << f.call << ": " << f.effect;
}

// The expression fuzzer's rule with this program's own routines: texts made of them at random, as a
// shared table could hold them, end in an answer or the run-time error and do nothing outside.
TEST(RoutineLabels, StoredTextsOfUpgrade2012sRoutinesDoNothingOutside) {
  if (!fixtures::effectsProbeLoaded())
    GTEST_SKIP() << "runs under the effects probe: ctest -R update2012_routine_labels";
  for (const fixtures::LabelFinding& f : fixtures::effectsOfStoredTextsOfRoutines(update2012::registerUpgrade2012Program, 1500, 2026))
    ADD_FAILURE() << f.call << ": " << f.effect;
}

}  // namespace
