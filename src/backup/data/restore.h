// The restore: a catalogue made by a backup is chosen and checked, its items are listed for
// selection, the selected archives are copied from the catalogue's folder (or a floppy set) into the
// temporary folder with read-back and a size check, then unpacked into the folders they came from,
// and the companies are added to or updated in the company table.
//
// A restore overwrites the customer's data, so it is all or nothing per unit:
//   (1) A unit is one company (all its selected items) in a partial restore, one whole-installation
//       item on its own, or everything in a full restore.
//   (2) Every archive of a unit is checked before anything of it is unpacked: it must open as a zip
//       archive and each entry name must stay inside its folder (no "..", no absolute name, no drive).
//   (3) Every archive of a unit is unpacked into a private folder inside the temporary folder and
//       each entry must be there with its size; only then are the files moved into place, the files
//       they replace kept aside, and put back when any move of the unit fails.
//   (4) A unit whose archive was not copied, checked or unpacked is not restored at all; a company
//       record is written only for a company whose data were moved into place.
//   (5) The run answers success only when every unit was restored; otherwise it says so, naming for
//       each unit the archive or the file that stopped it. A run with nothing selected says that.
//   (6) Before the first file is moved, a journal names every move and every folder made, and the
//       company table is kept as it was; a killed run is rolled back by the next start
//       (restore_journal.h), so the installation is as before or as the backup, never between.
//   (7) What the archives declare must fit on the disk before anything is unpacked, and no entry may
//       unpack to more than it declares: otherwise nothing of the companies changes.
//   (8) A restore makes only the folders its archives bring: an item folder (images, invoices, files)
//       the backup held no archive of is not made. A full restore replaces every company, as its
//       warning says: once it is done, the folder of a company the restored company table no longer
//       lists is removed (never through a symbolic link), so no stale data waits for a company that
//       may later take its code.
//   (9) No place the run writes may be a symbolic link, nor any folder between the installation's
//       folder and it: the company folders, each file put in place and each folder made, the company
//       table, the temporary folder and the archives copied into it. They are looked at before
//       anything is unpacked, a link ends the run before anything of the companies changes, and each
//       unit looks again just before its moves, which are made without following a link.
// The catalogue itself is outside input: its records must name known item types, disks in order,
// a size and company codes that cannot lead out of the installation, and every record must carry
// the installation's product, version and compatibility mark; an installation whose version table
// cannot tell its version (fields missing, no record, a blank version) accepts no catalogue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/data/archives.h"
#include "backup/data/backup_run.h"
#include "backup/data/messages.h"
#include "backup/data/session.h"

namespace backup {

// ---- Restore list ---------------------------------------------------------------------------------

struct RestoreEntry {
  std::string archive;       // TC_ZIPNAME of the record's company code and type (the older name when
                             // only that one is at the origin)
  std::int64_t bytes = 0;    // Bytes: the archive's size
  int firstDisk = 1;         // DiscoSt
  int lastDisk = 1;          // DiscoEnd
  bool selected = false;     // lCopiar
  std::string destination;   // Destino, as the backup wrote it
  bool copied = true;        // step 1 brought the archive into the temporary folder
  std::string code;          // company code as stored, trailing blanks included ("" for whole-installation items)
  std::string name;          // company name or item title
  int type = 0;              // item type
};

struct RestoreRun {
  std::vector<RestoreEntry> entries;  // in catalogue order, each company's items after its record
  bool full = false;                  // the master-files item is selected
  int currentDisk = 1;                // the disk in the drive
  std::string origin;                 // the catalogue's folder, with its final separator
  bool restoredAll = false;           // every unit of the last step 2 reached its place
};

RestoreRun& restoreRun();
void resetRestoreRun();

// Whether an entry takes part in the run: every entry of a full restore, else the selected ones.
bool isRestored(const RestoreRun& run, const RestoreEntry& entry);

// The folder an item unpacks into (no final separator): the data folder for type 1, the report
// folder for type 2, "..\DBF\BMP" for the whole-installation images, else the company's folder and
// the item's subfolder.
std::string extractionFolder(int product, const std::string& dataFolder, const RestoreEntry& entry);

// ---- Catalogue ------------------------------------------------------------------------------------

// A company code that may name a folder: letters, digits and blanks only (blanks are written as "0").
bool isSafeCompanyCode(std::string_view code);

// TC_CSELORIGEN without the dialog: copies the catalogue `file` to the data folder as QZDAT.DBF,
// checks it and loads it into the session's TREmpr and TRTele work tables; `origin` becomes its
// folder when accepted and "" when refused (both tables emptied again, and the refusal told to `to`).
Outcome loadCatalogue(CopySession& session, std::string_view file, std::string& origin, Conversation& to);

// ---- The run ----------------------------------------------------------------------------------------

// Builds the restore list from the session's work tables (step 1 of the run); the run's origin is
// the given folder.
void buildRestoreList(CopySession& session, std::string_view origin);

// TC_RECZIPS(entry): copies one archive from the origin into the temporary folder, with read-back
// of every block and the size check. True when it arrived whole. The disks of a floppy set are asked
// of `to`, and what stopped the copy is told to it.
bool TC_RECZIPS(RestoreEntry& entry, Conversation& to, const StepDisplay& display = {});

// TC_RECUPERAZIPS: step 1 over the restore list.
void TC_RECUPERAZIPS(Conversation& to, const StepDisplay& display = {});

// TC_UNZIPEMPRESAS: step 2 (checks, unpacking, moves, company records). Done when every unit was
// restored. Whether to overwrite each company the company table already has is asked of `to` (in the
// order of the list, before anything is unpacked); the last message says how the run ended.
Outcome TC_UNZIPEMPRESAS(CopySession& session, Conversation& to, const StepDisplay& display = {});

// TC_LCOPIAEMPRESA(company alias, restore alias, code): adds or updates the company's record from
// its first type 0 record of the restore table. False when the record cannot be locked, added or
// stored.
bool TC_LCOPIAEMPRESA(std::string_view companyAlias, std::string_view restoreAlias, std::string_view code);

// The temporary copies of the restore list (TC_BORRAFILES(2)).
void eraseRestoreCopies();

// After buildRestoreList: done when some entry takes part in the run; otherwise not, with the
// message that says nothing was selected (kNothingToRestoreText).
Outcome anythingToRestore();

// ---- Entry names of archives ----------------------------------------------------------------------

// An entry name that stays inside the folder it is unpacked into.
bool staysInsideFolder(std::string_view name);

struct ArchiveEntry {
  std::string name;          // as stored
  std::int64_t size = 0;     // uncompressed size
  bool folder = false;       // a folder entry (name ends with a separator)
};
// The archive's entries; nullopt when it cannot be read as a zip archive.
std::optional<std::vector<ArchiveEntry>> readArchiveEntries(std::string_view archive);

// ---- Restore page ----------------------------------------------------------------------------------

// The master-files rule of the page: toggling the master-files record on selects every record;
// toggling any other sets the master-files record exactly when every record before it is selected.
void toggleRestoreSelection(std::string_view alias);

// Texts.
inline constexpr const char* kUnknownCatalogueText = "Catálogo no reconocido";
inline constexpr const char* kCatalogueReadText =
    "Se ha producido un error durante la lectura del catálogo.\n\rCompruebe que el fichero que contiene el "
    "catálogo es accesible";
inline constexpr const char* kRestoreErrorText = "Se ha producido un error durante la recuperación de datos";
inline constexpr const char* kSizeMismatchText = "El tamaño del fichero a recuperar no coincide";
inline constexpr const char* kExclusiveCompaniesText =
    "Es necesario tener acceso exclusivo al fichero de empresas. Proceso cancelado";
inline constexpr const char* kCreateErrorText =
    "Se ha producido un error de creación de archivo. Asegúrese de disponer de espacio suficiente en la unidad "
    "actual.";
inline constexpr const char* kOpenPartErrorText =
    "Se ha producido un error de apertura de fichero.Asegúrese de que el disco introducido en la unidad es el "
    "correcto.";

std::string olderCatalogueText(int product);
std::string otherVersionText(int product, const VersionRecord& installation, const std::string& version,
                             const std::string& versionDate, const std::string& release);
std::string fullRestoreQuestion();
std::string missingArchiveText(int disk);
std::string missingPartText(int disk);
std::string overwriteQuestion(std::string_view code);
// The error of step 2: kRestoreErrorText, then one line per unit that was not restored, naming the
// archive or the file that stopped it ("QZ_F_01.DAT: no se ha podido copiar desde el origen").
std::string restoreErrorText(const std::vector<std::string>& failures);
// The pieces of those lines.
inline constexpr const char* kNotCopiedText = "no se ha podido copiar desde el origen";
inline constexpr const char* kNotAnArchiveText = "no es un fichero comprimido válido";
inline constexpr const char* kEntryOutsideText = "contiene un fichero fuera de su carpeta";
inline constexpr const char* kCannotUnpackText = "no se ha podido descomprimir";
inline constexpr const char* kCannotReplaceText = "No se ha podido reemplazar el fichero";
inline constexpr const char* kCompanyRecordText = "no se ha podido escribir su registro en la tabla de empresas";
// The line of a company whose files came back but whose record could not be written.
std::string companyRecordFault(std::string_view code);
// The line of a run whose archives, unpacked, would not fit on the disk: the bytes they need and
// the bytes free.
std::string noRoomToRestoreText(std::int64_t needed, std::int64_t free);
// The line of a run that would have written through a symbolic link (a company folder, a file, a
// folder on the way), naming it.
std::string linkInTheWayText(std::string_view link);
// A restore run with nothing selected.
inline constexpr const char* kNothingToRestoreText =
    "No ha seleccionado ninguna empresa para recuperar.\n\rProceso cancelado";

}  // namespace backup
