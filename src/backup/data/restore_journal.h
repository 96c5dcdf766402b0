// The journal of a restore's changes to the installation, and what the next start does with the
// journal of a restore that was killed.
//
// A restore unpacks every archive into its private folder in the temporary folder ("~RST" + process
// id + "_" + n) and only then moves the files into place, the files they replace parked in that same
// folder. Before the first of those renames, and again before each unit's, the journal in the private
// folder is written whole: the folders the restore makes, each move (the file's place, where the file
// it replaces is parked, where the new one comes from) and the copies of the company table kept from
// before any record was written. The journal is erased once the run is done; while it exists, the
// run was not.
//
// A restore found killed is rolled back, not finished: what it replaced is all parked in its folder and
// the journal names it, so putting it back needs nothing else; finishing would need the company records
// of the restore's work table and the answers the user gave in a session that is gone, and would
// overwrite data with a restore the user may have stopped on purpose. The installation comes back as it
// was before the restore started, and the restore can be made again.
//
// The journal ("DIARIO.TXT" in the private folder; Windows-1252 text, each line ended by CR LF, fields
// separated by a tab; a path that holds a tab or a line break is never recorded, and nothing moves then):
//   QZRESTAURA 1                               the first line
//   E  place  copy                             a file kept as it was (the company table, its index, its memos)
//   C  folder                                  a folder the run makes, the top one first
//   M  place  parked  from                     a move; parked is empty when the place held no file
// e.g. "M\t..\DBF01\NOTAS.TXT\t.\TMP\~RST4242_1\old0\1\t.\TMP\~RST4242_1\0\NOTAS.TXT". Read back, it is
// outside input: parked and unpacked files must lie in the journal's own folder, and a place may not
// climb out of the installation past its leading "..".
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

class RestoreJournal {
 public:
  // The journal of the run whose private folder this is (no final separator).
  explicit RestoreJournal(std::string folder) : folder_(std::move(folder)) {}

  // A copy of a file (the company table) taken before the run changed it; put back on roll back.
  void keptCopy(const std::string& target, const std::string& copy);
  // A folder the run makes (each missing level, from the top).
  void madeFolder(const std::string& folder);
  // A file moved into place; `parked` is where the file it replaces goes ("" when none), `from` the
  // unpacked file.
  void moved(const std::string& target, const std::string& parked, const std::string& from);

  // Writes the whole journal in one step; false when it could not be written (nothing may move then).
  [[nodiscard]] bool write();
  // The run is done: the journal goes.
  [[nodiscard]] bool erase();

  const std::string& folder() const { return folder_; }

 private:
  void add(std::initializer_list<std::string_view> fields);

  std::string folder_;
  std::vector<std::string> lines_;
  bool unrecordable_ = false;  // a path held a tab or a line break
};

// The name of the journal in a private folder, and of the file a running restore holds there so that
// no start takes its folder for a killed run's.
inline constexpr const char* kRestoreJournalName = "DIARIO.TXT";
inline constexpr const char* kRestoreRunningName = "EN_CURSO";

// Finds the private folders killed restores left in the temporary folder, rolls back what each had
// changed and removes them. The text to tell the user when something was rolled back (or could not
// be), nullopt when nothing had been changed.
std::optional<std::string> rollBackKilledRestores(const std::string& temporaryFolder);

// Texts.
inline constexpr const char* kRolledBackText =
    "La última recuperación de datos no llegó a terminar. Se han devuelto los ficheros de las empresas al "
    "estado en que estaban antes de empezarla; puede repetir la recuperación.";
std::string rollBackFailedText(const std::string& folder);

}  // namespace backup
