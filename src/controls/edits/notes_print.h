// Printing the text of a multi-line field (TMultiGet::Print): where each line goes on the page, and
// the hook through which the output layer prints. The job is named "Notes"; the lines go in the
// program's font at column 0, each one sixtieth of the page's height below the previous one, 60
// lines to a page.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/font.h"

namespace controls {

inline constexpr const char* kNotesDocument = "Notes";
inline constexpr int kNotesLinesPerPage = 60;

struct NotesLinePlace {
  int nPage = 0;  // from 0
  int nRow = 0;   // device pixels from the top of the printable area
  friend bool operator==(const NotesLinePlace&, const NotesLinePlace&) = default;
};

// The place of line `nLine` (from 0) on a page `nVertRes` pixels high.
NotesLinePlace notesLinePlace(int nLine, int nVertRes);

// The lines of a field's text: split at CR LF (or a lone LF), a trailing line break adds no line.
std::vector<std::string> notesLines(const std::string& text);

enum class NotesPrintResult {
  Printed,
  NoPrinter,  // the job has no device context: nothing was printed
};

// Prints the lines as a job named kNotesDocument in the font given; installed by the output layer.
using NotesPrinter = std::function<NotesPrintResult(const std::vector<std::string>& lines, const gui::Font& font)>;
void setNotesPrinter(NotesPrinter printer);
const NotesPrinter& notesPrinter();

}  // namespace controls
