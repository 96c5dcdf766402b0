// Raw-data resources and their temporary files.
#include "controls/kit/resource_file.h"

#include <cstdlib>
#include <map>

#include "os/file.h"
#include "os/private_folder.h"
#include "os/save_file.h"
#include "os/winpath.h"

namespace controls {

namespace {

std::map<int, std::string>& rawResources() {
  static std::map<int, std::string> resources;
  return resources;
}

struct TempState {
  std::string folder;  // Windows path of the private folder, "" until made
  int next = 0;        // the number of the last temporary file made
};

TempState& tempState() {
  static TempState state;
  return state;
}

// The run's private folder, made on first use.
const std::string& ensurePrivateFolder() {
  TempState& s = tempState();
  if (s.folder.empty() || !os::folderExists(s.folder)) {
    s.folder.clear();
    if (auto folder = os::makePrivateFolder(systemTempFolder(), "zsres")) s.folder = *folder;
  }
  return s.folder;
}

}  // namespace

void registerRawResource(int nId, std::string cBytes) { rawResources()[nId] = std::move(cBytes); }
void clearRawResources() { rawResources().clear(); }

std::optional<std::string> GETRCDATAEX(int nId) {
  auto it = rawResources().find(nId);
  if (it == rawResources().end()) return std::nullopt;
  return it->second;
}

std::string systemTempFolder() {
  for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      std::string folder = os::withoutFinalSeparators(value);
      if (!folder.empty() && os::folderExists(folder)) return folder;
    }
  }
  return "/tmp";
}

std::string GETTEMPFILENAME() {
  const std::string& folder = ensurePrivateFolder();
  if (folder.empty()) return {};
  // Names are new within the private folder; an existing one (never expected) is passed over.
  for (int tries = 0; tries < 1000; ++tries) {
    const std::string name = os::joinPath(folder, "zs" + std::to_string(++tempState().next) + ".tmp");
    if (os::fileExists(name)) continue;
    if (!os::writeFileAtomically(name, {})) return {};
    return name;
  }
  return {};
}

std::string CEXTRACTFILETMP(int nId, std::string_view cExt) {
  const std::optional<std::string> bytes = GETRCDATAEX(nId);
  if (!bytes) return {};
  std::string name = GETTEMPFILENAME();
  if (name.empty()) return {};
  if (!os::writeFileAtomically(name, *bytes)) {
    (void)os::eraseFile(name);
    return {};
  }
  if (!cExt.empty()) {
    // The name without its ".tmp", with the extension asked for.
    std::string renamed = name.substr(0, name.size() - 4) + "." + std::string(cExt);
    if (!os::renameFile(name, renamed)) {
      (void)os::eraseFile(name);
      return {};
    }
    name = std::move(renamed);
  }
  return name;
}

std::string privateTempFolder() { return tempState().folder; }

void removePrivateTempFolder() {
  TempState& s = tempState();
  if (!s.folder.empty()) (void)os::removeTree(s.folder);
  s = TempState{};
}

}  // namespace controls
