// The cloud test, the suite folder, numbered copies and the whole-file reader (contract in
// suite_files.h).
#include "frame/suite_files.h"

#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "frame/netuse.h"
#include "os/clock.h"
#include "os/error.h"
#include "os/file.h"
#include "os/ini.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"
#include "os/share.h"
#include "os/winpath.h"

namespace frame {

namespace {

// -1 not yet asked, else 0 or 1.
int g_cloud = -1;

constexpr std::int64_t kPollMs = 100;

}  // namespace

bool ISINTHECLOUD() {
  if (g_cloud < 0) {
    g_cloud = 0;
    const std::string config = CQZPGPATH() + std::string(kSuiteConfigFile);
    if (os::fileExists(config) && os::iniRead(config, "Configuration", "Ubiquity", "0") == "1") g_cloud = 1;
  }
  return g_cloud == 1;
}

std::string suiteFolderOf(std::string_view answer) {
  // The table-name split: a drive-relative program ("C:QZPG.EXE") has its drive as the folder.
  return os::withFinalSeparator(folderOf(base::upper(answer)));
}

std::string CQZPGPATH() {
  const std::int64_t start = os::ticks();
  const std::string programFolder = os::withFinalSeparator(os::systemPath(os::runningProgramFolder()));
  const std::optional<std::string> retriever = os::findProgram(kPathRetriever);
  if (!retriever) return {};
  const std::string answer = programFolder + std::string(kPathRetrieverAnswer);
  if (std::optional<os::ProgramRun> run = os::startProgram(kPathRetriever, {}, false)) {
    // The wait for the program is part of the whole wait: a retriever that hangs costs no more.
    (void)os::waitForProcess(run->pid, std::max<std::int64_t>(0, kPathRetrieverWaitMs - (os::ticks() - start)));
  }
  while (!os::fileExists(answer) && os::ticks() - start < kPathRetrieverWaitMs) {
    os::runPendingEvents();
    os::sleepMs(kPollMs);
  }
  if (!os::fileExists(answer)) return {};
  return suiteFolderOf(MEMOREADEX(answer));
}

std::string numberedFileName(std::string_view prefix, std::int64_t n, std::string_view extension) {
  std::string digits = std::to_string(n);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return std::string(prefix) + digits + "." + std::string(extension);
}

std::string CFILE2RELPATH(std::string_view cFile, const base::Value& cPrefix, const base::Value& cFolder) {
  const std::string prefix = cPrefix.isText() ? cPrefix.text() : std::string("FILE");
  std::string folder;
  if (cFolder.isText()) {
    folder = cFolder.text();
  } else if (std::optional<base::Value> v = base::tryCallFunction("CPATHGESTDOC", {})) {
    folder = v->textOr("");
  }
  if (base::allTrim(folder).empty()) return {};
  folder = os::withFinalSeparator(folder);
  const std::string extension = os::extensionOf(cFile);
  for (std::int64_t n = 0;; ++n) {
    const std::string name = numberedFileName(prefix, n, extension);
    if (os::fileExists(folder + name)) continue;
    // The copy never replaces: a name taken meanwhile by someone else moves on to the next number.
    if (os::copyFile(cFile, folder + name, false)) return name;
    if (os::lastError() != 80 && os::lastError() != 183) return {};
  }
}

std::string MEMOREADEX(std::string_view cFile) {
  std::optional<os::OpenFile> file = os::OpenFile::open(cFile, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return {};
  const std::optional<std::int64_t> size = file->size();
  if (!size || *size <= 0) return {};
  std::string data(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> read = file->readAt(0, data.data(), data.size());
  if (!read) return {};
  data.resize(*read);
  return data;
}

std::string GETFILESBQ() { return {}; }
std::string SABIASQUE() { return {}; }

void resetSuiteFilesState() { g_cloud = -1; }

}  // namespace frame
