// System metric, file copy, locale separators, folder chooser, opening documents and programs
// (contract in system_calls.h).
#include "frame/system_calls.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <optional>

#include "base/codepage.h"
#include "base/text.h"
#include "gui/common_dialogs.h"
#include "gui/desktop_handler.h"
#include "gui/system_metrics.h"
#include "os/error.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"

namespace frame {

namespace {

// ShellExecute's answers.
constexpr int kShellStarted = 42;       // any value above 32 tells success
constexpr int kFileNotFound = 2;        // SE_ERR_FNF
constexpr int kPathNotFound = 3;        // SE_ERR_PNF
constexpr int kAccessDenied = 5;        // SE_ERR_ACCESSDENIED
constexpr int kNoAssociation = 31;      // SE_ERR_NOASSOC

constexpr const char* kOpener = "xdg-open";

bool isAddress(std::string_view text) {
  const std::string lower = base::lower(text);
  return lower.find("://") != std::string::npos || lower.rfind("mailto:", 0) == 0;
}

bool isProgramName(std::string_view file) {
  const std::string lower = base::lower(base::allTrim(file));
  return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0;
}

int failureOfStart() {
  switch (os::lastError()) {
    case 2: return kFileNotFound;
    case 3: return kPathNotFound;
    case 5: return kAccessDenied;
    default: return kNoAssociation;
  }
}

// The opener starts whether or not a program opens the target (and tells its verdict only when
// that program ends), so the desktop is asked first: without a program it is "no association".
int openWithOpener(const std::string& target) {
  if (!gui::hasDesktopHandler(target)) return kNoAssociation;
  return os::startProgram(kOpener, {target}, false) ? kShellStarted : kNoAssociation;
}

// The user's number locale item (RADIXCHAR, THOUSEP) in Windows-1252; the C locale's when the user's
// locale cannot be loaded.
std::string numberLocaleItem(nl_item item, const char* fallback) {
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  std::string value = fallback;
  if (user) {
    value = ::nl_langinfo_l(item, user);
    ::freelocale(user);
  }
  return base::utf8ToAnsi(value);
}

}  // namespace

int NSYSSIZE(int nIndex) { return gui::getSystemMetrics(nIndex); }

bool QZCOPYFILE(std::string_view cFrom, std::string_view cTo) { return os::copyFile(cFrom, cTo, true); }

void GETLOCALEINFO(int /*nLocale*/, int nType, std::string& cBuffer, int nLen) {
  constexpr int kDecimalSeparator = 14;   // LOCALE_SDECIMAL
  constexpr int kThousandsSeparator = 15; // LOCALE_STHOUSAND
  if (nLen <= 0) return;
  std::string value;
  if (nType == kDecimalSeparator) value = numberLocaleItem(RADIXCHAR, ".");
  if (nType == kThousandsSeparator) value = numberLocaleItem(THOUSEP, "");
  if (value.size() > static_cast<std::size_t>(nLen - 1)) value.resize(static_cast<std::size_t>(nLen - 1));
  value.resize(static_cast<std::size_t>(nLen), '\0');
  cBuffer = value;
}

std::string QZCGETDIR(std::string_view cTitle) { return gui::chooseFolder(cTitle, {}); }

std::vector<std::string> splitParameters(std::string_view cParams) {
  std::vector<std::string> out;
  std::string current;
  bool inQuotes = false;
  bool any = false;
  for (char c : cParams) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (any) out.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out.push_back(current);
  return out;
}

int SHELLEXE16(std::string_view cOperation, std::string_view cFile, std::string_view cParams,
               std::string_view cFolder, int /*nShow*/) {
  const std::string operation = base::lower(base::allTrim(cOperation));
  const std::string file = base::allTrim(cFile);
  if (!operation.empty() && operation != "open" && operation != "explore") return kNoAssociation;
  if (file.empty()) return kFileNotFound;
  if (isAddress(file)) return openWithOpener(file);
  if (isProgramName(file)) {
    const std::optional<os::ProgramRun> run = os::startProgram(file, splitParameters(cParams), false, cFolder);
    return run ? kShellStarted : failureOfStart();
  }
  if (!os::fileExists(file) && !os::folderExists(file)) return kFileNotFound;
  return openWithOpener(os::hostPath(file));
}

int FINDEXECUTABLE(std::string_view cFile, std::string_view cFolder, std::string& cBuffer) {
  cBuffer.clear();
  std::string file = base::allTrim(cFile);
  const std::string folder = base::allTrim(cFolder);
  if (file.find_first_of("\\/:") == std::string::npos && !folder.empty())
    file = os::joinPath(folder, file);
  if (!os::fileExists(file)) return kFileNotFound;
  if (isProgramName(file)) {
    cBuffer = file;
    return kShellStarted;
  }
  // Every document opens with the desktop's opener, when the desktop has a program for it: look for
  // the opener on the PATH, as the start of a program does.
  if (!gui::hasDesktopHandler(os::hostPath(file))) return kNoAssociation;
  const char* path = std::getenv("PATH");
  for (const std::string& dir : base::splitText(path ? path : "", ":")) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + kOpener;
    if (os::fileExists(candidate)) {
      cBuffer = os::systemPath(candidate);
      return kShellStarted;
    }
  }
  return kNoAssociation;
}

}  // namespace frame
