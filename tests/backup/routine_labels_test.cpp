// Every routine vaultcopy registers as having no effects is run as a stored text runs it, under the
// effects probe: none may write, erase or rename a file, connect, start a program or show a window.
#include "backup/program/registration.h"

#include <gtest/gtest.h>

#include "backup/zip_calls.h"
#include "fixtures/routine_labels.h"
#include "fixtures/tables.h"

namespace {

TEST(RoutineLabels, VaultcopysRoutinesWithoutEffectsHaveNone) {
  if (!fixtures::effectsProbeLoaded())
    GTEST_SKIP() << "runs under the effects probe: ctest -R backup_routine_labels";
  // The archive calls that only read (UNZIPGETITEM, UNZIPFINDITEM) read an archive open by handle:
  // one is made and opened first, so that they are called on it.
  auto openArchive = [](const std::string& watched) -> std::vector<fixtures::RoutineArguments> {
    const std::string note = watched + "/NOTA.TXT", archive = watched + "/NOTAS.ZIP";
    fixtures::writeBytes(note, "nota");
    int writing = 0, reading = 0;
    if (backup::ZIPCREATEFILE(writing, archive) != 0 || backup::ZIPADDFILE(writing, "DBF01/NOTA.TXT", note) != 0 ||
        backup::ZIPCLOSE(writing) != 0 || backup::UNZIPOPENFILE(reading, archive) != 0) {
      ADD_FAILURE() << "the archive could not be made and opened";
      return {};
    }
    const std::string h = std::to_string(reading);
    return {{"UNZIPGETITEM", {h + ", -1", h + ", 0", h + ", 1"}},
            {"UNZIPFINDITEM", {h + ", 'DBF01/NOTA.TXT'", h + ", 'dbf01\\nota.txt'", h + ", 'X'"}}};
  };
  for (const fixtures::LabelFinding& f :
       fixtures::effectsOfRoutinesWithoutEffects(backup::registerVaultcopyProgram, {}, openArchive))
    ADD_FAILURE() << f.call << ": " << f.effect;
  backup::resetZipHandles();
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
