// The framework's file and folder dialogs: the kit's or the maker's newer-style ones.
#include "services/file_dialogs.h"

#include <array>

#include "base/text.h"
#include "gui/common_dialogs.h"
#include "os/file.h"
#include "os/library.h"

namespace services {

namespace {

constexpr std::string_view kDialogLibrary = "Quendor.dll";
constexpr int kOutputSize = 500;  // the buffer the component writes the chosen name into

int g_major = 6;
int g_minor = 1;

// The start folder as both dialogs get it: the My Computer folder when it does not exist.
std::string startFolderOf(std::string_view cInitDir) {
  const std::string dir = base::allTrim(cInitDir);
  return !dir.empty() && os::folderExists(dir) ? dir : std::string(kMyComputerFolder);
}

bool useKit(const std::string& startFolder) {
  return usesKitDialog(g_major, g_minor, startFolder != kMyComputerFolder);
}

template <class F, class... Args>
std::string callDialogExport(std::string_view name, Args... args) {
  const std::optional<os::Library> library = os::Library::load(kDialogLibrary);
  if (!library) return {};
  auto* routine = library->symbol<F>(name);
  if (routine == nullptr) return {};
  std::array<char, kOutputSize> out{};
  routine(args..., out.data());
  out.back() = '\0';
  return std::string(out.data());
}

}  // namespace

std::string fileDialogMask(std::string_view cMask) {
  std::string mask = base::allTrim(cMask);
  if (mask.empty()) mask = "*.*";
  if (mask.starts_with("*.")) mask = "Ficheros ( " + mask + " ) | " + mask;
  return mask;
}

bool usesKitDialog(int windowsMajor, int windowsMinor, bool startFolderExists) {
  return (windowsMajor <= 5 && windowsMinor <= 2) || startFolderExists;
}

void setWindowsVersionForTests(int major, int minor) {
  g_major = major == 0 && minor == 0 ? 6 : major;
  g_minor = major == 0 && minor == 0 ? 1 : minor;
}

std::string CGETFILEEX(std::string_view cMask, std::string_view cTitle, int nFilterIndex, std::string_view cInitDir,
                       bool lSave, std::string_view cDefaultName) {
  const std::string mask = fileDialogMask(cMask);
  const std::string start = startFolderOf(cInitDir);
  if (useKit(start)) {
    // The start folder passed is the My Computer value only on an old Windows; the kit's dialog
    // then opens where it opens for a folder that does not exist.
    return lSave ? gui::chooseSaveFile(cTitle, mask, start, cDefaultName, nFilterIndex)
                 : gui::chooseOpenFile(cTitle, mask, start, nFilterIndex);
  }
  const std::string title(cTitle), name(cDefaultName);
  using Export = int(const char*, const char*, const char*, const char*, int, char*);
  return callDialogExport<Export>(lSave ? "QZSaveFileName" : "QZOpenFileName", title.c_str(), start.c_str(),
                                  name.c_str(), mask.c_str(), nFilterIndex);
}

std::string CGETFOLDEREX(std::string_view cTitle, std::string_view cInitDir) {
  const std::string start = startFolderOf(cInitDir);
  if (useKit(start)) return gui::chooseFolder(cTitle, start);
  const std::string title(cTitle);
  return callDialogExport<int(const char*, const char*, char*)>("OpenAFolder", title.c_str(), start.c_str());
}

}  // namespace services
