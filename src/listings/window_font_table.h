// The user's viewer-font table GesVen<user> (in the start folder; "00" when no user is set): one
// record with the font of the listing viewer, as a LOGFONT keeps it, the height in twips (negative:
// the character height). A new table holds "Courier New" at 12 points.
#pragma once

#include <string>

#include "gui/font.h"

namespace listings {

// "GesVen" + user code (trimmed, "00" when none) in CPATHSTART(), without extension.
std::string windowFontTableName();

// CREAVENDBF(): creates the table (replacing it) with its one record of "Courier New" at 12 points.
[[nodiscard]] bool CREAVENDBF();

// The viewer's font in twips: the table's record (the table made when missing); "Courier New" at 12
// points when it cannot be read.
struct WindowFont {
  std::string cFaceName = "Courier New";
  int nHeight = -240;  // twips
  int nWeight = 400;
  bool lItalic = false;
  int nPitchFtm = 0;  // pitch and family as reported (bit 1: variable pitch)
};
WindowFont readWindowFont();
// Writes the record in place under an exclusive open; false, with the table untouched, when it is
// open elsewhere or cannot be written.
[[nodiscard]] bool writeWindowFont(const WindowFont& font);

// The font on the screen (96 pixels a logical inch) and back.
gui::LogFont screenLogFont(const WindowFont& font);
WindowFont windowFontOf(const gui::LogFont& font);

}  // namespace listings
