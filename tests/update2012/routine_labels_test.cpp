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

}  // namespace
