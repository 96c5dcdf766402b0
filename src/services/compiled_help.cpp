// Pages read from inside a compiled help file (contract in compiled_help.h).
#include "services/compiled_help.h"

#include <chm_lib.h>

#include <map>
#include <optional>

#include "base/codepage.h"
#include "base/text.h"
#include "controls/kit/resource_file.h"
#include "os/file.h"
#include "os/private_folder.h"
#include "os/save_file.h"

namespace services {

namespace {

// A help file is a few megabytes; a listing that claims more is not unpacked past these.
constexpr LONGINT64 kMaxFileBytes = 64LL << 20;
constexpr LONGINT64 kMaxTotalBytes = 256LL << 20;

struct CompiledHelpState {
  std::map<std::string, std::string> unpacked;  // help file's host path -> its private folder
};
CompiledHelpState& state() {
  static CompiledHelpState s;
  return s;
}

// An open help file, closed on every path.
class HelpFile {
 public:
  explicit HelpFile(const std::string& hostPath) : h_(chm_open(hostPath.c_str())) {}
  ~HelpFile() {
    if (h_) chm_close(h_);
  }
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;
  chmFile* get() const { return h_; }

 private:
  chmFile* h_;
};

struct Listing {
  std::vector<chmUnitInfo> units;  // the plain files, in the container's order
};

int listUnit(chmFile*, chmUnitInfo* ui, void* context) {
  static_cast<Listing*>(context)->units.push_back(*ui);
  return CHM_ENUMERATOR_CONTINUE;
}

std::vector<chmUnitInfo> plainFiles(chmFile* h) {
  Listing listing;
  (void)chm_enumerate(h, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, listUnit, &listing);
  return listing.units;
}

// The folder holding the help file's unpacked files ("" when it could not be unpacked).
std::string unpack(const std::string& hostPath) {
  if (auto it = state().unpacked.find(hostPath); it != state().unpacked.end() && os::folderExists(it->second))
    return it->second;
  HelpFile file(hostPath);
  if (!file.get()) return {};
  const std::optional<std::string> folder = os::makePrivateFolder(controls::systemTempFolder(), "zshelp");
  if (!folder) return {};
  LONGINT64 total = 0;
  for (chmUnitInfo& ui : plainFiles(file.get())) {
    const std::string name = ui.path;
    if (!isSafeHelpName(name) || static_cast<LONGINT64>(ui.length) > kMaxFileBytes) continue;
    total += static_cast<LONGINT64>(ui.length);
    if (total > kMaxTotalBytes) break;
    std::string bytes(static_cast<std::size_t>(ui.length), '\0');
    if (!bytes.empty() &&
        chm_retrieve_object(file.get(), &ui, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(ui.length)) != static_cast<LONGINT64>(ui.length))
      continue;  // a damaged entry is left out; the others still show
    std::string target = *folder;
    std::string relative = base::utf8ToAnsi(name.substr(1));
    for (char& c : relative)
      if (c == '/') c = '\\';
    target += "\\" + relative;
    if (const std::size_t slash = target.rfind('\\'); slash != std::string::npos && slash > folder->size())
      if (!os::makeFolders(target.substr(0, slash))) continue;
    (void)os::writeFileAtomically(target, bytes);
  }
  state().unpacked[hostPath] = *folder;
  return *folder;
}

}  // namespace

bool isSafeHelpName(std::string_view name) {
  if (name.size() < 2 || name[0] != '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos) return false;
  std::size_t from = 1;
  while (from <= name.size()) {
    std::size_t to = name.find('/', from);
    if (to == std::string_view::npos) to = name.size();
    const std::string_view part = name.substr(from, to - from);
    if (part.empty() || part == "." || part == "..") return false;
    from = to + 1;
  }
  return true;
}

std::vector<std::string> compiledHelpNames(std::string_view helpPath) {
  std::vector<std::string> names;
  const std::optional<std::string> host = os::existingFileHostPath(helpPath);
  if (!host) return names;
  HelpFile file(*host);
  if (!file.get()) return names;
  for (const chmUnitInfo& ui : plainFiles(file.get())) names.emplace_back(ui.path);
  return names;
}

std::string compiledHelpPage(std::string_view helpPath, std::string_view page) {
  const std::string name = base::allTrim(page);
  // A topic names a page of the help file, never a way out of its folder.
  if (name.empty() || name.find("..") != std::string::npos) return {};
  const std::optional<std::string> host = os::existingFileHostPath(helpPath);
  if (!host) return {};
  const std::string folder = unpack(*host);
  if (folder.empty()) return {};
  const std::string candidate = folder + "\\html\\" + name + ".htm";
  return os::fileExists(candidate) ? candidate : std::string();
}

void resetCompiledHelp() {
  for (const auto& [help, folder] : state().unpacked) (void)os::removeTree(folder);
  state() = CompiledHelpState{};
}

}  // namespace services
