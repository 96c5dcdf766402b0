/*
 * Turns the command line into the run's origin, destination and switches, and reduces folder texts
 * to a form in which two installation roots compare equal whatever their case, outer blanks or
 * final separators.
 */
#include "update2011/arguments.h"

#include "base/text.h"
#include "os/path.h"

namespace update2011 {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string withoutFinalSeparators(std::string_view folder) {
  while (!folder.empty() && isSeparator(folder.back())) folder.remove_suffix(1);
  return std::string(folder);
}

}  // namespace

Arguments parseArguments(const std::vector<std::string>& args) {
  Arguments a;
  if (args.size() > 0) a.origin = args[0];
  if (args.size() > 1) a.destination = args[1];
  if (args.size() > 2) a.productLine = args[2];
  // The switch counts in whatever position it stands, the first three included; the match is
  // exact, so "/d" is not taken.
  for (const std::string& arg : args) {
    if (arg == "/D") a.deleteSwitch = true;
  }
  a.askOrigin = originCountsAsEmpty(a.origin);
  // VACIO sets both flags: askOrigin through originCountsAsEmpty, and indexOnly here.
  a.indexOnly = a.origin == "VACIO";
  return a;
}

bool originCountsAsEmpty(std::string_view origin) {
  return origin.empty() || origin == "\"\"" || origin == "VACIO";
}

std::string installationRoot(std::string_view folder) {
  const std::string trimmed = base::trim(folder);
  const std::string bare = withoutFinalSeparators(trimmed);
  const std::size_t cut = bare.find_last_of("\\/");
  if (cut != std::string::npos && base::upper(std::string_view(bare).substr(cut + 1)) == "EXE") {
    return bare.substr(0, cut);
  }
  return trimmed;
}

bool sameInstallation(std::string_view rootA, std::string_view rootB) {
  const std::string a = base::upper(withoutFinalSeparators(base::allTrim(rootA)));
  const std::string b = base::upper(withoutFinalSeparators(base::allTrim(rootB)));
  return a == b || os::samePlace(rootA, rootB);
}

}  // namespace update2011
