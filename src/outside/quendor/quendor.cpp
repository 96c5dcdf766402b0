// The newer-style open, save and folder dialogs: the kit's common dialogs of the program that loads
// us, so they run through its modal seam. Each call writes the chosen name into the caller's
// 500-byte buffer, empty when cancelled, and answers 1 when a name was chosen, else 0.
#include <cstring>
#include <string>

#include "gui/common_dialogs.h"

namespace {

constexpr std::size_t kOutputSize = 500;

// A name that does not fit the buffer is answered as nothing chosen: a cut path would name another
// file.
int answer(const std::string& chosen, char* out) {
  if (out == nullptr) return 0;
  const bool fits = !chosen.empty() && chosen.size() < kOutputSize;
  const std::string& text = fits ? chosen : std::string();
  std::memcpy(out, text.c_str(), text.size() + 1);
  return fits ? 1 : 0;
}

std::string textOf(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

#define QUENDOR_EXPORT extern "C" __attribute__((visibility("default")))

QUENDOR_EXPORT int QZOpenFileName(const char* title, const char* initialFolder, const char*, const char* filter,
                                  int filterIndex, char* out) {
  return answer(gui::chooseOpenFile(textOf(title), textOf(filter), textOf(initialFolder), filterIndex), out);
}

QUENDOR_EXPORT int QZSaveFileName(const char* title, const char* initialFolder, const char* defaultName,
                                  const char* filter, int filterIndex, char* out) {
  return answer(gui::chooseSaveFile(textOf(title), textOf(filter), textOf(initialFolder), textOf(defaultName),
                                    filterIndex),
                out);
}

QUENDOR_EXPORT int OpenAFolder(const char* title, const char* initialFolder, char* out) {
  return answer(gui::chooseFolder(textOf(title), textOf(initialFolder)), out);
}
