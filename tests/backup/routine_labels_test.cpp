// Every routine vaultcopy registers as having no effects is run as a stored text runs it, under the
// effects probe: none may write, erase or rename a file, connect, start a program or show a window.
#include "backup/program/registration.h"

#include <gtest/gtest.h>

#include "fixtures/routine_labels.h"

namespace {

TEST(RoutineLabels, VaultcopysRoutinesWithoutEffectsHaveNone) {
  if (!fixtures::effectsProbeLoaded())
    GTEST_SKIP() << "runs under the effects probe: ctest -R backup_routine_labels";
  for (const fixtures::LabelFinding& f : fixtures::effectsOfRoutinesWithoutEffects(backup::registerVaultcopyProgram))
    ADD_FAILURE() << f.call << ": " << f.effect;
}

// The expression fuzzer's rule with this program's own routines: texts made of them at random, as a
// shared table could hold them, end in an answer or the run-time error and do nothing outside.
TEST(RoutineLabels, StoredTextsOfVaultcopysRoutinesDoNothingOutside) {
  if (!fixtures::effectsProbeLoaded())
    GTEST_SKIP() << "runs under the effects probe: ctest -R backup_routine_labels";
  for (const fixtures::LabelFinding& f : fixtures::effectsOfStoredTextsOfRoutines(backup::registerVaultcopyProgram, 1500, 2026))
    ADD_FAILURE() << f.call << ": " << f.effect;
}

}  // namespace
