// The relative form of a table's folder (contract in relative_folder.h).
#include "dictionary/relative_folder.h"

#include <vector>

#include "base/text.h"
#include "base/value.h"
#include "frame/msgbox.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/winpath.h"

namespace dictionary {

namespace {

// The drive of a path text, in capitals ("C:"); "" without one.
std::string driveOf(std::string_view path) {
  // The length test comes first so that an empty or one-character text is never indexed; "c:\data"
  // gives "C:".
  if (path.size() >= 2 && path[1] == ':') return base::upper(path.substr(0, 2));
  return {};
}

// The components after the drive, without empty ones (repeated separators count as one).
std::vector<std::string> componentsOf(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  // substr(2) needs at least two characters, which holds because relativeFolder calls this only
  // once both texts have shown a drive.
  for (char c : path.substr(2)) {
    if (os::isPathSeparator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last component has no separator after it when the path does not end in one, so it is added
  // here.
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

std::optional<std::string> relativeFolder(std::string_view cFolder, std::string_view cProgramFolder) {
  const std::string folder = base::allTrim(cFolder);
  const std::string program = base::allTrim(cProgramFolder);
  const std::string drive = driveOf(folder);
  // Testing one drive for "" is enough: a program path without a drive then differs from it and is
  // refused too.
  if (drive.empty() || drive != driveOf(program)) return std::nullopt;
  const std::vector<std::string> a = componentsOf(folder);
  const std::vector<std::string> b = componentsOf(program);
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && base::upper(a[common]) == base::upper(b[common])) ++common;
  std::string relative;
  // The whole program path matched: from C:\App, the folder C:\App\Data gives ".\DATA\".
  if (common == b.size()) {
    relative = ".\\";
  } else {
    // From C:\App\Exe to C:\App\Data\X one component is left, so the result is "..\DATA\X\".
    for (std::size_t i = common; i < b.size(); ++i) relative += "..\\";
  }
  for (std::size_t i = common; i < a.size(); ++i) relative += a[i] + "\\";
  return base::upper(relative);
}

std::string TI_CRUTARELATIVA(std::string_view cFolder) {
  const std::string program = os::systemPath(os::runningProgramFolder());
  if (auto relative = relativeFolder(cFolder, program)) return *relative;
  (void)frame::MsgStop(base::Value(kNoRelativeFolderText), base::Value("Atención"));
  // The empty text tells the caller that no folder was found; the table dialog then leaves its
  // folder field unchanged.
  return {};
}

}  // namespace dictionary
