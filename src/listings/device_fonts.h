// The device routines of the font classes: the text metrics of a font on a device (GETTM), the size
// of a text (GETDIMTEXT), the logical-font record of a font (GETLFFONT) and the device's default font
// (GETDEFFONT).
//
// A device here is its resolution: fonts are made in device pixels, and the resolution turns points
// and twips into those pixels. The screen has 96 pixels to the logical inch, the virtual printer 600.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "gui/font.h"

namespace gui {
class DeviceContext;
}

namespace listings {

// The resolution of the device a font is made for, in pixels to the logical inch.
struct FontDevice {
  int dpiX = 96;
  int dpiY = 96;
};
FontDevice screenFontDevice();
// The printer the grid printer draws on (the virtual device while the system's printers are not opened).
FontDevice printerFontDevice();

// The pitch-and-family flags a device reports for a font (TEXTMETRIC's tmPitchAndFamily): bit 1 set
// for a variable pitch (the flag is named "fixed pitch" but means the opposite), bit 2 an outline
// font, bit 4 TrueType, bit 8 a device font (none here: the print system keeps no fonts of its own);
// the high nibble the family (0x10 roman, 0x20 swiss, 0x30 modern for the fixed-pitch faces).
int fontPitchAndFamily(const gui::Font& font);

// Whether the device knows the face: installed as it is named or through the faces that stand for
// the system's Windows faces.
bool faceKnown(std::string_view face);

// GETTM: the 21 values of the text metrics of a font on a device: height, ascent, descent, internal
// leading, external leading, average width, maximum width, weight, italic, underlined, struck out
// (1 when set), first, last, default and break character codes, pitch and family, character set,
// overhang, digitised aspect x and y, face name. Answers zeros and an empty face when there is no
// font to read.
std::vector<base::Value> GETTM(const gui::Font& font, const FontDevice& device = FontDevice{});
// The font selected in a device context.
std::vector<base::Value> GETTM(const gui::DeviceContext* dc, const FontDevice& device = FontDevice{});
// Positions in the GETTM list (0-based).
inline constexpr std::size_t kTmHeight = 0, kTmAscent = 1, kTmInternalLeading = 3, kTmExternalLeading = 4,
                             kTmAveCharWidth = 5, kTmWeight = 7, kTmPitchAndFamily = 15, kTmFaceName = 20;

// GETDIMTEXT: {width, height} of a text in the font selected in the device context, in device units.
std::vector<base::Value> GETDIMTEXT(const gui::DeviceContext& dc, std::string_view text);

// GETLFFONT: the logical-font record of a font, 14 values: height, width, escapement, orientation,
// weight, italic, underline, strike-out, character set, output precision, clip precision, quality,
// pitch and family, face name (heights and widths in the device pixels the font was made in).
std::vector<base::Value> GETLFFONT(const gui::Font& font);
// A logical-font record (as GETLFFONT lists it) as a font; a short or malformed list gives the
// default font.
gui::LogFont logFontOfRecord(const std::vector<base::Value>& record);

// GETDEFFONT: the device's default font. The print system keeps no printer-resident fonts, so a
// device's default is the fixed-pitch "Courier New" at 12 points on it (the face printers
// defaulted to).
gui::Font GETDEFFONT(const FontDevice& device = FontDevice{});

}  // namespace listings
