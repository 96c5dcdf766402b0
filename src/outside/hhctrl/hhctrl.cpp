// HtmlHelpA of the HTML Help library as the programs call it. The compiled help file opens in the
// desktop's viewer for help files (xdg-open, started with an argument vector); the viewers of this
// platform take the file, not a page inside it, so a topic, the index and the search page all show the
// help file from its start. Answers 1 when the viewer started, 0 otherwise.
//
// The file text is "<help file>" or "<help file>::<page inside it>", a Windows path.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/file.h"
#include "os/path.h"
#include "os/process.h"

#define HHCTRL_EXPORT extern "C" __attribute__((visibility("default")))

HHCTRL_EXPORT std::intptr_t HtmlHelpA(std::intptr_t, const char* file, unsigned, std::intptr_t) {
  if (file == nullptr) return 0;
  std::string_view text = file;
  if (const std::size_t inside = text.find("::"); inside != std::string_view::npos) text = text.substr(0, inside);
  if (text.empty() || !os::fileExists(text)) return 0;
  const std::string host = os::hostPath(text);
  const std::optional<os::ProgramRun> run = os::startProgram("xdg-open", {host}, false);
  return run ? 1 : 0;
}
