// The printing the controls ask for and cannot do themselves (the printer sits above them): the
// printed listing of a browse, the text of a multi-line field and the hard copy of a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls/browse/browse_report.h"
#include "controls/edits/notes_print.h"
#include "gui/bitmap.h"

namespace output {

class TPrinter;

// The listing of a browse as a quick report: printed, or recorded for the preview.
bool printBrowseListing(controls::TWBrowse& browse, const controls::BrowseListing& listing);
// The lines of a multi-line field as the job "Notes" on the default printer.
controls::NotesPrintResult printNotes(const std::vector<std::string>& lines, const gui::Font& font);
// The pages of those lines on a printer object whose job is open.
controls::NotesPrintResult printNotesOn(TPrinter& printer, const std::vector<std::string>& lines,
                                        const gui::Font& font);

// A window's hard copy: its picture on one page of a job named cDocument, at the top-left corner of
// the printable area, each picture pixel nScale printer pixels. False when the job has no page.
bool printWindowPicture(const gui::Bitmap& picture, std::string_view cDocument, int nScale);
bool printWindowPictureOn(TPrinter& printer, const gui::Bitmap& picture, int nScale);

// Hands them to the controls (done by registerOutputFunctions).
void installControlPrinting();

}  // namespace output
