#include "update/run/arguments.h"

#include "base/text.h"
#include "os/path.h"
#include "os/winpath.h"

namespace update {
Arguments parseArguments(const std::vector<std::string>& args) {
  Arguments a;
  // The folders are taken into the system's form once: a host path typed in a shell would otherwise
  // be shown beside a chosen "C:\..." origin, and joined with "\" into texts of both forms.
  // The switch keeps its text in whatever position it stands.
  const auto folder = [](const std::string& arg) { return arg == "/D" ? arg : os::typedPath(arg); };
  if (args.size() > 0) a.origin = folder(args[0]);
  if (args.size() > 1) a.destination = folder(args[1]);
  if (args.size() > 2) a.productLine = args[2];
  for (const std::string& arg : args) {
    if (arg == "/D") a.deleteSwitch = true;
  }
  a.askOrigin = originCountsAsEmpty(a.origin);
  a.indexOnly = a.origin == "VACIO";
  a.noDestination = destinationCountsAsEmpty(a.destination);
  return a;
}

bool originCountsAsEmpty(std::string_view origin) {
  return origin.empty() || origin == "\"\"" || origin == "VACIO";
}

bool destinationCountsAsEmpty(std::string_view destination) {
  const std::string trimmed = base::allTrim(destination);
  return trimmed.empty() || trimmed == "\"\"";
}

std::string installationRoot(std::string_view folder) {
  const std::string trimmed = base::trim(folder);
  const std::string bare = os::withoutFinalSeparators(trimmed);
  const std::string parent = os::folderOf(bare);
  if (!parent.empty() && base::upper(os::fileNameOf(bare)) == "EXE") return parent.substr(0, parent.size() - 1);
  return trimmed;
}

bool sameInstallation(std::string_view rootA, std::string_view rootB) {
  const std::string a = base::upper(os::withoutFinalSeparators(base::allTrim(rootA)));
  const std::string b = base::upper(os::withoutFinalSeparators(base::allTrim(rootB)));
  return a == b || os::samePlace(rootA, rootB);
}

}  // namespace update
