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

}  // namespace
