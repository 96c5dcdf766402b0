// The product table, the folders and the run state of the backup program (contract in product.h).
#include "backup/data/product.h"

#include <cstdlib>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "frame/folders.h"
#include "frame/productinfo.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"
#include "os/share.h"

namespace backup {

namespace {

// The run state starts from these initializers, and resetProductState returns to them by assigning
// a fresh RunState, so a new field needs its start value here.
struct RunState {
  int product = kAccounting;
  bool unattended = false;
  std::string folder;  // "/OUT="
  int errorLevel = 1;
};

RunState& state() {
  static RunState s;
  return s;
}

}  // namespace

char productLetter(int product) {
  static constexpr char kLetters[] = "CFNMTPEAO";
  // The bound 9 is the number of letters in kLetters and must grow with it; product 3 takes index
  // 2, 'N'.
  return product >= 1 && product <= 9 ? kLetters[product - 1] : ' ';
}

std::string productWord(int product) {
  switch (product) {
    case kAccounting: return "DREMTAL";
    case kInvoicing: return "OLVARIN";
    case kPayroll: return "QUISSET";
    default: return "";
  }
}

std::string productDisplayName(int product) {
  const std::string word = productWord(product);
  // The empty word is returned before substr(1), which would throw on it. "DREMTAL" becomes "D" +
  // "remtal".
  return word.empty() ? word : word.substr(0, 1) + base::lower(word.substr(1));
}

std::vector<std::string> productPrograms(int product) {
  const std::string word = productWord(product);
  if (word.empty()) return {};
  return {word + ".EXE", word + "W.EXE"};
}

// Either program file of a product is enough. The order decides when several products share the
// folder: accounting wins here, whereas CPRODUCTOENDIR tries invoicing first.
int detectProduct() {
  for (int product : {kAccounting, kInvoicing, kPayroll}) {
    for (const std::string& program : productPrograms(product))
      if (os::fileExists(".\\" + program)) return product;
  }
  return kAccounting;
}

int companyNameField(int product) { return product == kPayroll ? 3 : 2; }

std::string chooseDataFolder() {
  for (const char* folder : {"..\\EMP\\", "..\\DBF\\"})
    if (os::fileExists(std::string(folder) + "VERSION.DBF")) return folder;
  return ".\\EMP\\";
}

std::string reportFolderFor(std::string_view dataFolder) {
  // The comparison is by exact text, final separator included, so pass the folder as
  // chooseDataFolder returns it: ".\EMP" without its last backslash would get "..\INF\".
  return dataFolder == ".\\EMP\\" ? ".\\INF\\" : "..\\INF\\";
}

std::string companyFolder(int product, std::string_view code) {
  const std::string folderCode = frame::companyFolderCode(code);
  switch (product) {
    case kAccounting: return ".\\EMP" + folderCode;
    case kPayroll: return "..\\EMP" + folderCode;
    default: return "..\\DBF" + folderCode;
  }
}

std::string productReportFolder(int product) { return product == kAccounting ? ".\\INF" : "..\\INF"; }

std::string temporaryFolder(int product) {
  if (product != kAccounting && os::folderExists("..\\TMP")) return "..\\TMP";
  return ".\\TMP";
}

int productNumber() { return state().product; }

void setProductNumber(int product) {
  state().product = product;
  // The number is stored before the hook runs, so a hook that asks productNumber() gets the new
  // one. The hook's outcome is ignored.
  base::Value arg(static_cast<double>(product));
  (void)base::tryCallFunction("__PRODUCT", base::Args(&arg, 1));
}

bool LCOMANDLINE() { return state().unattended; }
void setUnattended(bool unattended) { state().unattended = unattended; }
std::string CGETDIRECTORIO() { return state().folder; }
void setCommandLineFolder(std::string_view folder) { state().folder = std::string(folder); }
int NERRORLEVEL() { return state().errorLevel; }
// The answer is the level just set, not the one it replaces.
int NERRORLEVEL(int level) {
  state().errorLevel = level;
  return level;
}

void resetProductState() { state() = RunState{}; }

std::vector<std::string> ASPLIT(std::string_view text, std::string_view separator) {
  // An empty separator would match at position 0 and the loop below would never advance. This way
  // out leaves the text untrimmed.
  if (separator.empty() || text.find(separator) == std::string_view::npos) return {std::string(text)};
  std::vector<std::string> pieces;
  std::string_view rest = text;
  // A blank remainder ends the loop, so "a&b&" gives two pieces, while "a&&b" gives "a", "" and
  // "b": an empty middle piece keeps later ones at their positions, which splitMark in the restore
  // counts on.
  while (!base::allTrim(rest).empty()) {
    const std::size_t at = rest.find(separator);
    if (at == std::string_view::npos) {
      pieces.push_back(base::allTrim(rest));
      break;
    }
    pieces.push_back(base::allTrim(rest.substr(0, at)));
    rest = rest.substr(at + separator.size());
  }
  return pieces;
}

std::string CPRODUCTOENDIR() {
  const std::string folder = os::systemPath(os::runningProgramFolder());
  for (int product : {kInvoicing, kAccounting, kPayroll}) {
    for (const std::string& program : productPrograms(product)) {
      const std::string path = folder + "\\" + program;
      if (os::fileExists(path)) return path;
    }
  }
  return "";
}

std::string CGETRELEASE(std::optional<std::string> file) {
  // Only an absent argument means the installed program; an empty path given by the caller answers
  // "".
  const std::string path = file ? *file : CPRODUCTOENDIR();
  if (path.empty()) return "";
  std::optional<os::OpenFile> f = os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!f) return "";
  const std::optional<std::int64_t> size = f->size();
  if (!size) return "";
  std::string data(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> read = f->readAt(0, data.data(), data.size());
  if (!read) return "";
  // A short read drops the unread tail, so the marker is sought only in bytes that came from the
  // file.
  data.resize(*read);
  static constexpr std::string_view kMarker = "_RELEASE_";
  const std::size_t at = data.find(kMarker);
  if (at == std::string::npos) return "";
  // A marker at the very end of the file gives fewer than two characters, possibly none.
  return data.substr(at + kMarker.size(), 2);
}

// Zero and negative numbers are refused before the system is asked, because POSIX process calls
// can take them for process groups.
bool ISRUNNING(int pid) { return pid > 0 && os::isProcessRunning(pid); }

std::string releaseNumber() {
  const std::string marker = frame::GETLRELEASEINFO();
  // The digits are taken at positions 9 and 10, hence the minimum length of 11; a shorter marker
  // counts as release 1. Passing through a number drops a leading zero, so "01" becomes "1".
  const std::string digits = marker.size() >= 11 ? marker.substr(9, 2) : std::string("1");
  return std::to_string(static_cast<long>(base::val(digits)));
}

}  // namespace backup
