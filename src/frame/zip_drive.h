// The drive of the maker's command-line zip program, the folder picker and the small file routines
// of the backup program (file times, read-only mark, the part of a path after its drive).
//
// The zip program "Zarn.Zip.exe" is found by name in the program folder. It takes its switches as
// separate arguments, each path one argument whatever characters it holds:
//   pack    -C  -F<archive>  <files>   [-P]     files: a name or a wildcard pattern
//   unpack  -U  -F<archive>  <folder>  [-P]
// (the Windows command line wrote them as -C -F"archive" "files" -P"password"). -P asks for a
// password-protected archive; the password itself goes to the program's standard input, never into
// its arguments, which every user of the machine can read in the process list. Its result is not
// read: the callers look for the archive or the unpacked files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace frame {

inline constexpr std::string_view kZipProgram = "Zarn.Zip.exe";

// The arguments of a pack (files trimmed) and of an unpack (folder as given); an empty password
// adds nothing, any other adds -P (the password goes on the standard input, unchanged).
std::vector<std::string> zipArguments(std::string_view cZip, std::string_view cFiles, std::string_view cPassword);
std::vector<std::string> unzipArguments(std::string_view cZip, std::string_view cDest, std::string_view cPassword);

// How the zip program is run: by name, hidden, waiting for it to end, with input (the password,
// empty when there is none) on its standard input. Tests put a recorder in its place; an empty
// function puts the real run back. A runner that takes no input may be given too: it sees the
// arguments only.
using ZipRunner =
    std::function<void(std::string_view program, const std::vector<std::string>& args, std::string_view input)>;
void setZipRunner(ZipRunner runner);
template <class F>
  requires(std::is_invocable_v<F&, std::string_view, const std::vector<std::string>&> &&
           !std::is_invocable_v<F&, std::string_view, const std::vector<std::string>&, std::string_view>)
void setZipRunner(F runner) {
  setZipRunner(ZipRunner([runner = std::move(runner)](std::string_view program, const std::vector<std::string>& args,
                                                       std::string_view) mutable { runner(program, args); }));
}

// _ZIPFILES(cZip, cFiles, cPassword) -> 0: packs what cFiles names into the archive cZip.
int ZIPFILES_(std::string_view cZip, std::string_view cFiles, std::string_view cPassword = {});
// The same for several file patterns in one run of the program: each file is read once and the
// archive written once, a pattern's files after those of the patterns before it.
int ZIPFILES_(std::string_view cZip, const std::vector<std::string>& aFiles, std::string_view cPassword = {});
// _UNZIPFILES(cZip, cDest, cPassword) -> 0: unpacks the archive cZip into the folder cDest.
int UNZIPFILES_(std::string_view cZip, std::string_view cDest, std::string_view cPassword = {});

// CFILENOPATHEX(cPath): the part after the first ":"; cPath itself when it has none.
std::string CFILENOPATHEX(std::string_view cPath);

// CGETFOLDER(cTitle, cStart = ".\"): the folder chooser, starting in cStart when it is an existing
// folder and otherwise at the root of the drives; the chosen folder, "" when cancelled.
std::string CGETFOLDER(std::string_view cTitle = {}, std::string_view cStart = ".\\");

// The message of a file whose times cannot be set; the file name is the box's title.
inline constexpr const char* kFileTimeText = "No se pudo ajustar la fecha y la hora de";

// SETCURFILETIME(cFile): the file's access and modification times become now (the host keeps no
// creation time that can be set). A file that cannot be opened for reading and writing shows
// kFileTimeText titled with the file name. Nothing without a file name.
void SETCURFILETIME(std::string_view cFile);

// The file's times from a date "dd/mm/yyyy" and a time "hh:mm:ss", local time; an empty part is taken
// from the clock. The same message as SETCURFILETIME when the file cannot be opened, or when a text
// names no day or time (nothing is changed then). True when the times were set.
bool setFileTimeFrom(std::string_view cFile, std::string_view cDate, std::string_view cTime);

// The seconds since 1970-01-01 UTC of a local date "dd/mm/yyyy" and time "hh:mm:ss"; nullopt when
// either names no real day or time.
std::optional<long long> localTextsToUnixSeconds(std::string_view cDate, std::string_view cTime);

// CHECKATTRIBUTES(cFile): a read-only file loses its read-only mark (its attributes become
// "archive" only); any other file is left as it is.
void CHECKATTRIBUTES(std::string_view cFile);

// Whether a path names an existing folder (the folder picker's test).
bool isExistingFolder(std::string_view cPath);

}  // namespace frame
