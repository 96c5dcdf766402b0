// The colours dialog (COLORES, menu action "Colores()"): the user's screen colours, the four listing
// fonts with their colours, the user font and the browse look, edited on a copy of the user's row
// and written back on "Aceptar"; and the listing-font routines it uses (SELECTFONT, USETCOLORFONT,
// NSIZE) over the report folder's Fonts table.
//
// Listing fonts are never changed in place: a choice either finds a font of the same face, colour,
// style and size, or appends a new one with the next number, so the fonts other users and listings
// name keep what they were. A cancelled font chooser changes nothing.
#pragma once

#include <optional>
#include <string>

#include "shell/settings/appearance_store.h"

namespace controls {
class TSay;
}

namespace shell {

// One row of the report folder's Fonts table.
struct ListingFont {
  int number = 0;  // NFONT
  std::string face;
  bool bold = false;
  bool italic = false;
  double width = 0;
  double height = 0;  // LOGFONT height: negative is the character height in pixels
  long colour = 0;
};

// The font numbered `number` in the report folder's Fonts; nullopt when it or the table is missing.
std::optional<ListingFont> readListingFont(int number);

// NSIZE: the point size of a logical font height on a screen of `dpi` pixels per inch:
// p = -height * 72 / dpi, plus 0.25 when p has a fraction, as an absolute value.
double NSIZE(double height, int dpi = 96);
// The description of the user font the dialog shows: face, ", ", the whole points, "\n\r", then
// "Negrita " when bold and "Cursiva" when italic.
std::string userFontDescription(const UserFont& font);
// The text a listing font's label shows: the face, ", ", the points in three characters, " Negrita"
// when bold (and the font it replaced was bold), " Cursiva" when italic.
std::string listingFontLabel(const ListingFont& font, bool replacedWasBold);

// SELECTFONT: the number of a listing font (default 1, else font 1). With `choose` the font chooser
// opens on it and the choice is found among the fonts or appended; with `label`, the label shows
// the result in its colour.
int SELECTFONT(int number = 1, controls::TSay* label = nullptr, bool choose = false);
// USETCOLORFONT: replaces `number` by a font of the same face in `colour` (appended when there is
// none); a number with no font stays.
void USETCOLORFONT(int& number, long colour);

// What button 510 ("default colours") puts in the working row: the screen colours, the listing
// fonts (font 1, colour 0 — given back in `fontColours`) and, unless the working look is classic,
// the browse look.
void restoreDefaultColours(ColourRow& row, long fontColours[4]);

// COLORES: the dialog, when the option "Colores" may run and no exclusive option is open; the option
// is ticked while it is open, and the user's appearance is loaded again when it closes. True when
// the user saved.
bool COLORES();
// BRWCOLORES: the dialog itself on a working copy of the user's row; "Aceptar" writes it
// (SAVECOLORS) and answers true.
bool BRWCOLORES(ColourRow& row);

// How a colour button picks a colour: the registered CHOOSECOLOR unless a chooser is set (the
// browse-style dialog's, setColourChooser). nullopt when nothing was chosen.
std::optional<long> pickColour(long current);

void registerColoursDialog();

// The dialog's resource number and its controls.
inline constexpr const char* kColoursDialog = "20010";
enum ColoursControl {
  kColActiveSample = 100,
  kColInactiveSample = 110,
  kColSayLabel = 90,
  kColTitleLabel = 91,
  kColLineLabel = 92,
  kColSubtotalLabel = 93,
  kColTotalLabel = 94,
  kColUserFontLabel = 95,
  kColListingsLabel = 96,
  kColSampleBrowse = 300,
  kColDesktop = 400,
  kColEnabledText = 401,
  kColEnabledBack = 402,
  kColDisabledText = 403,
  kColDisabledBack = 404,
  kColSay = 405,
  kColTitleFont = 406,
  kColLineFont = 407,
  kColSubtotalFont = 408,
  kColTotalFont = 409,
  kColUserFont = 410,
  kColBrowseStyle = 411,
  kColSave = 500,
  kColClose = 501,
  kColDefaults = 510,
  kColDefaultUserFont = 511,
  kColLines = 512,
  kColHelp = 540,
};

}  // namespace shell
