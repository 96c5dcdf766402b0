// The fonts of reports: the chooser over the Fonts table with its sample text, the size in points of
// a stored height, the samples of a list of fonts and a number's place in a list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace controls {
class TSay;
}

namespace reports {

// A font as the Fonts table stores it.
struct ReportFont {
  std::string cFaceName;  // face, as stored (padded to 25 in the table)
  bool lBold = false;
  bool lItalic = false;
  double nWidth = 0;      // logical width
  double nHeight = 0;     // logical height (negative: character height)
  long nColor = 0;        // colour as a Windows RGB number
};

// The font dialog with colour of the window kit: given the font to start from, the font chosen, or
// nullopt when cancelled. The default asks the routine "CHOOSEFONTH" of the function registry
// ({face, height, width, bold, italic}, colour) and is cancelled when no program supplies it.
using FontChooser = std::function<std::optional<ReportFont>(const ReportFont&)>;
void setFontChooser(FontChooser chooser);

// TI_SELECFONT(): the font nFont of cAlias (Fonts, order 1); a number not in the table reads as 1; no
// font 1 either: "Arial" of width 5 and height 14, colour 0, counted as new. With lChoose the font
// dialog starts from it, and the font counts as new unless a row with the same face, colour, bold,
// italic and absolute width and height exists (order 2), whose number is taken. A new font is
// appended with the number after the highest one (1 in an empty table). The say shows the sample
// (fontSample) in the font's colour. Answers the font number. A new font the table did not take
// (the append or a write refused) shows MsgStop kFontNotStoredText titled "Atención" and answers nFont
// as given, the say unchanged.
inline constexpr const char* kFontNotStoredText = "No se ha podido guardar la fuente elegida en la tabla de fuentes.";
int TI_SELECFONT(std::string_view cAlias, int nFont = 0, controls::TSay* oSay = nullptr, bool lChoose = false);

// The sample text of a font: face (trimmed) + ", " + the size in points (3 positions, no decimals) +
// " " + "Negrita" (bold, else "") + " " + "Cursiva" (italic, else "").
std::string fontSample(const ReportFont& font);

// TI_NSIZE(): n = -height x 72 / the screen's pixels per inch; an n with a fractional part gets 0.25
// added; the absolute value.
double TI_NSIZE(double nHeight);

// TI_SHOWCOLORS(): for the font numbers at positions nFrom..nTo (1-based) of aFonts, the says from
// position nFirstSay on show the sample of each font (a number not in the table reads as 1; with no
// font 1 at all: "Arial", size "9", colour 0). Nothing is added to the table.
void TI_SHOWCOLORS(std::string_view cAlias, const std::vector<int>& aFonts, const std::vector<controls::TSay*>& aSays,
                   int nFirstSay, int nFrom, int nTo);

// TI_NPOSFONT(): the 1-based position of nFont in aFonts, 0 when absent.
int TI_NPOSFONT(int nFont, const std::vector<int>& aFonts);

// The row of font nFont in cAlias, or nullopt; the table's order and record are put back.
std::optional<ReportFont> findFont(std::string_view cAlias, int nFont);

}  // namespace reports
