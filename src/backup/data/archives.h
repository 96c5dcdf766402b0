// Step 1 of a backup: one zip archive per item of the run list, made by the maker's zip program in
// the temporary folder, and the check that each archive holds every file its patterns listed.
//
// The zip program reports nothing back (its messages never reach us), so an archive that misses a
// file would pass unnoticed; after the program has run, the archive is opened and every file listed
// before the run must be in it with its size. A missing or short entry is a zip error: the archive is
// erased and the run's zip-failed flag is set, so no backup is presented as complete without it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/data/messages.h"

namespace backup {

// What a step shows while it works: the step dialog binds it to its labels (TC_SETSAY: nullopt
// hides the label) and meters; without a dialog nothing is shown.
struct StepDisplay {
  std::function<void(int id, std::optional<std::string> text)> say;
  std::function<void(int id, double value, double total)> meter;
};

// The labels of the step dialog TC_ZIPMAIN, by their control ids.
enum class StepLabel : int {
  Explanation = 90,   // what the step does
  Progress = 91,      // what to do next, or that the step is working
  StateCaption = 92,  // the caption of State ("Empresa :", "Estado")
  State = 93,         // the company or the disk being worked on
  FileCaption = 94,   // the caption of File ("Fichero :")
  File = 95,          // the archive being made or copied
};
inline constexpr int kStepLabelFirst = static_cast<int>(StepLabel::Explanation);
inline constexpr int kStepLabelLast = static_cast<int>(StepLabel::File);
// Its meters.
inline constexpr int kItemsMeter = 150;
inline constexpr int kFilesMeter = 160;

// TC_SETSAY(label, [text]): shows the label with the text, or hides it without one.
void TC_SETSAY(const StepDisplay& display, StepLabel label, std::optional<std::string> text = std::nullopt);
// Hides the labels from `first` to File.
void hideStepLabels(const StepDisplay& display, StepLabel first);

// TC_MAKEZIPFILE(item): makes the archive of the run list's item (0-based) in the temporary folder.
// An item whose patterns match no file gets no archive. True in every case; a failure is said to
// `to` and sets the run's zip-failed flag.
bool TC_MAKEZIPFILE(std::size_t item, Conversation& to, const StepDisplay& display = {});

// TC_COMPRIME(): step 1 over the whole run list. True when every archive was made; otherwise the
// archives it made are erased, "El proceso de copia de seguridad no ha finalizado ..." has been said
// to `to` and the answer is false.
bool TC_COMPRIME(Conversation& to, const StepDisplay& display = {});

// SAVESNAMES(folder): writes SNAMES.DBF (LName C100, SName C12) in a folder that holds "*.f64" or
// "*XADES*.XML" files: one record per file whose long name differs from its listed name (names here
// are never shortened, so it stays empty). Answers folder + "snames.dbf" in any case.
std::string SAVESNAMES(std::string_view folder);

// The files an archive must hold: the entries of each pattern's folder matching it (no folders, no
// hidden files), with their sizes.
struct ListedFile {
  std::string name;
  std::int64_t size = 0;
};
std::vector<ListedFile> listPatternFiles(const std::vector<std::string>& patterns);

// The names of listed files that the archive does not hold with the same size; every listed name
// when the archive cannot be read.
std::vector<std::string> missingFromArchive(std::string_view archive, const std::vector<ListedFile>& files);

// Why a company's files cannot be taken, as the text shown and logged for it; nullopt when its folder
// (companyFolder) can be read. A company is never passed over in silence: a blank code names no
// folder (and a catalogue keeps blank codes for the whole-installation items), a folder may be
// missing, or it may not be readable.
std::optional<std::string> companyFolderFault(int product, std::string_view code, std::string_view name);

// TC_BORRAFILES(1): erases the backup run list's archives from the temporary folder. Other numbers
// belong to the restore, which erases its own copies with eraseTemporaryArchives.
void TC_BORRAFILES(int which);
void eraseTemporaryArchives(const std::vector<std::string>& names);

// Texts.
inline constexpr const char* kZipErrorText = "Se ha producido un error durante la creación del fichero comprimido";
inline constexpr const char* kStepOneFailedText =
    "El proceso de copia de seguridad no ha finalizado con éxito. Compruebe que ningún usuario esta "
    "utilizando el programa y reintente el proceso";

}  // namespace backup
