// Printing a multi-line field: line places and the printer hook.
#include "controls/edits/notes_print.h"

#include <utility>

namespace controls {

namespace {
// Built on the first call, so a printer can be installed at any point of start-up; until then the
// slot holds an empty function, which callers must test for.
NotesPrinter& printerSlot() {
  static NotesPrinter printer;
  return printer;
}
}  // namespace

NotesLinePlace notesLinePlace(int nLine, int nVertRes) {
  const int step = nVertRes / kNotesLinesPerPage;
  return {nLine / kNotesLinesPerPage, (nLine % kNotesLinesPerPage) * step};
}

std::vector<std::string> notesLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CR is dropped just when LF follows; a lone CR stays in the line.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      continue;
    }
    line += c;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void setNotesPrinter(NotesPrinter printer) { printerSlot() = std::move(printer); }
const NotesPrinter& notesPrinter() { return printerSlot(); }

}  // namespace controls
