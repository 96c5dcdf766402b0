// TFont2: the font object of the listing engine, which turns the values of the printer and window-font
// tables (or the user's choice, or another font, or a face and size) into a font on a device, and can
// fit a font to a number of characters per inch.
//
// Fitting to characters per inch (New with nCharsPerInch): the font's measure is 1440 divided by its
// average width in twips. A face whose name carries its pitch ("... 10CPI", "... PITCH 10") is
// swapped for the face of the target pitch (FontName); any other face is stepped a point at a time,
// down while too wide and up while too narrow (FontAncho), until its average width is the target's
// in whole pixels of the device (a device draws no finer: 17 on 600 dots to the inch is 35). A fit
// that cannot be reached (the face of that pitch unknown, the measure stuck for more than five steps,
// or the target passed in the other direction) keeps the last font made and is noted for ERRORFONTS.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/value.h"
#include "gui/font.h"
#include "listings/device_fonts.h"

namespace gui {
class DeviceContext;
}

namespace listings {

class TFont2 {
 public:
  // What New takes, in its order of preference: a font set (1 to 3) of the printer with a role (1
  // main, 2 secondary; 0 none) of the user's printer table; the system's font chooser when asked; a
  // font given; the face name with the point size (or the height in device pixels when no size).
  struct Params {
    int nPrinter = 0;
    int nFontSet = 1;
    bool lAskUser = false;
    std::optional<gui::Font> oSource;
    std::string cFaceName = "Courier New";
    int nWidth = 0;
    int nHeight = 0;  // device pixels (LOGFONT: negative, the character height)
    int nWeight = 400;
    bool lItalic = false;
    bool lUnderline = false;
    bool lStrikeOut = false;
    int nOutPrecision = 0;
    int nPitchAndFamily = 0;
    int nCharSet = 0;
    int nEscapement = 0;
    int nOrientation = 0;
    int nClipPrecision = 0;
    int nQuality = 0;
    double nCharsPerInch = 0;  // fit to this pitch when above 0
    int nPointSize = 0;
  };

  // New: the font on the device; `chosen` (when given) tells whether the user chose it in the chooser.
  static TFont2 New(const Params& params, const FontDevice& device = FontDevice{}, bool* chosen = nullptr);
  // Redefine: the same from a logical-font record (GETLFFONT's 14 values).
  void Redefine(const std::vector<base::Value>& record, const FontDevice& device = FontDevice{});
  // Release: the font is given up (hFont empty); Activate selects it into a device context,
  // keeping the font it replaces, which DeActivate puts back.
  void Release();
  void Activate(gui::DeviceContext& dc);
  void DeActivate(gui::DeviceContext& dc);
  // SetWeight: the same font again with another weight.
  void SetWeight(int weight);
  // FontName: the face of the target pitch for a face that names its pitch; false (and noted) when
  // the device knows no such face.
  bool FontName(double charsPerInch);
  // FontAncho: the point size stepped to the target; false (and noted) when it cannot be reached.
  bool FontAncho(double charsPerInch);
  void End() { Release(); }

  // The measure of the font: characters per inch of its average width (0 with no font).
  double charsPerInch() const;
  // The character height in twips (cell height less internal leading, negative), as the printer
  // table keeps it.
  int heightTwips() const;

  std::string cFaceName;
  std::optional<gui::Font> hFont;
  std::optional<gui::Font> hFontOld;
  bool lItalic = false;
  bool lUnderline = false;
  bool lStrikeOut = false;
  int nHeight = 0;
  int nWidth = 0;
  int nEscapement = 0;
  int nOrientation = 0;
  int nWeight = 400;
  int nCharSet = 0;
  int nOutPrecision = 0;
  int nClipPrecision = 0;
  int nQuality = 0;
  int nPitchAndFamily = 0;
  int nPointSize = 0;
  std::vector<base::Value> aTextMet;  // GETTM of the font on its device
  int nCount = 0;                     // selections not yet undone

 private:
  // Makes hFont from the data and reads its metrics.
  void create();
  FontDevice device_;
};

// ERRORFONTS: true once after a font could not be fitted to its characters per inch.
bool ERRORFONTS();
// Notes a failed fit (what TFont2 does; tests may too).
void noteFontFitFailure();

}  // namespace listings
