// The printing the controls ask for and cannot do themselves (the printer sits above them): the
// printed listing of a browse and the text of a multi-line field.
#pragma once

#include <string>
#include <vector>

#include "controls/browse_report.h"
#include "controls/notes_print.h"

namespace output {

class TPrinter;

// The listing of a browse as a quick report: printed, or recorded for the preview.
bool printBrowseListing(controls::TWBrowse& browse, const controls::BrowseListing& listing);
// The lines of a multi-line field as the job "Notes" on the default printer.
controls::NotesPrintResult printNotes(const std::vector<std::string>& lines, const gui::Font& font);
// The pages of those lines on a printer object whose job is open.
controls::NotesPrintResult printNotesOn(TPrinter& printer, const std::vector<std::string>& lines,
                                        const gui::Font& font);

// Hands both to the controls (done by registerOutputFunctions).
void installControlPrinting();

}  // namespace output
