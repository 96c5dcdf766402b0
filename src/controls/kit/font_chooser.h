// CHOOSEFONT: the font chooser of every font choice of the system, a kit dialog over the fonts Qt
// knows, run through the modal seam; it answers the chosen font as the kit's 15-element font array.
//
// Controls of the dialog, by number:
//   kFontFace      101  combo box: the face names of the installed fonts
//   kFontSize      102  edit: the character height in pixels
//   kFontBold      103  check box "Negrita"
//   kFontItalic    104  check box "Cursiva"
//   kFontUnderline 105  check box "Subrayado"
//   kFontStrikeOut 106  check box "Tachado"
//   kFontColour    107  combo box "Color": the sixteen colours of the font dialog (with effects)
//   IDOK             1  "Aceptar" (default button)
//   IDCANCEL         2  "Cancelar"
#pragma once

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/value.h"
#include "gui/color.h"

namespace controls {

inline constexpr int kFontFace = 101;
inline constexpr int kFontSize = 102;
inline constexpr int kFontBold = 103;
inline constexpr int kFontItalic = 104;
inline constexpr int kFontUnderline = 105;
inline constexpr int kFontStrikeOut = 106;
inline constexpr int kFontColour = 107;

// The colours the chooser offers with effects, in the font dialog's order.
struct FontColour {
  const char* cName;
  gui::Color nColour;
};
const std::vector<FontColour>& fontColours();

// The font array: {height, width, escapement, orientation, weight, italic, underline, strike-out,
// character set, output precision, clipping precision, quality, pitch and family, face name,
// confirmed}. Height is the LOGFONT height (negative: the character height in pixels).
//
// CHOOSEFONTH: starts from `initial` when it is an array (a weight of 0 counts as 400). After the
// dialog, when the user confirmed or an initial font was given, the array holds the dialog's font;
// otherwise zeros, false and an empty face name. Element 15 tells whether the user confirmed. When
// confirmed and `colour` is given, it receives the chosen colour. The colour is offered only with
// effects (the kit's callers that pass all five arguments); without them it stays as given. A
// starting colour that is not one of the sixteen is offered as "Personalizado".
base::Value CHOOSEFONTH(const base::Value& initial, gui::Color* colour = nullptr, bool lEffects = false);
// CHOOSEFONT(font array, colour): CHOOSEFONTH of the same arguments.
base::Value CHOOSEFONT(const base::Value& initial, gui::Color* colour = nullptr);

// CHOOSEFONTH as routines call it by name: (font array, colour by reference, printer device
// context, flags, fifth argument). The font array comes in one of two forms:
//  - the kit's 15 elements (above), answered as CHOOSEFONTH answers them;
//  - the short form {face, height, width, bold, italic} of the report and chart font choices,
//    answered in the same form followed by the confirmation: {face, height, width, bold, italic,
//    confirmed}. A cancelled choice answers the given font unchanged; the height keeps the sign
//    it came with.
// The colour is offered with five or more arguments (effects), and for the short form whenever a
// colour is passed: its callers choose a font together with its colour. When the choice is
// confirmed and a colour was passed, the second argument receives the chosen colour.
base::Value chooseFontByName(base::Args a);

}  // namespace controls
