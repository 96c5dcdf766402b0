// Fonts as the system asks for them (a Windows face, a LOGFONT height, bold, italic, underline,
// escapement), mapped to the metric-compatible faces installed here.
//
// Face mapping (hostFaceName): Arial -> Liberation Sans, Courier New -> Liberation Mono, Times New
// Roman -> Liberation Serif, Tahoma -> Tahoma (Wine's), MS Sans Serif / MS Shell Dlg -> MS Sans Serif
// (Wine's bitmap face, which has only its 8-point size, so it is taken for character heights of 10
// to 12 pixels and Liberation Sans otherwise, or when the face is missing), MS Shell Dlg 2 -> Tahoma.
// Any other face is asked for as written.
//
// Heights follow LOGFONT: a negative height is the character height in pixels (the em size), a
// positive one the cell height (ascent + descent), 0 the default (-11). Text metrics follow GDI's
// TEXTMETRIC: ascent and descent come from the face's Windows metrics (OS/2 usWinAscent and
// usWinDescent), so a line is as tall as Windows made it (Tahoma 8 points: 13 pixels). Kerning is off,
// as GDI drew text, and hinting full, so advances are whole pixels and widths add up (except for
// Wine's Tahoma Bold, whose letters full hinting spaces unevenly: it keeps the platform's hinting).
#pragma once

#include <QFont>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "gui/kit_types.h"

namespace gui {

// A font as the system asks for it: the fields of GDI's LOGFONT that it sets.
struct LogFont {
  std::string face;        // Windows face name (Windows-1252)
  int height = 0;          // LOGFONT lfHeight (see above)
  int width = 0;           // lfWidth: average character width in pixels; 0 = the face's own
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  int escapement = 0;      // tenths of a degree, counter-clockwise
  int weight = 0;          // lfWeight 100..900; 0 = 700 when bold, else 400
  friend bool operator==(const LogFont&, const LogFont&) = default;
};

// GDI's TEXTMETRIC, the fields the system reads.
struct TextMetrics {
  int height = 0;           // tmHeight = ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;  // height - em size
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

// A font object: cheap to copy, immutable, shared.
class Font {
 public:
  Font();  // the default GUI font (system_metrics.h)
  explicit Font(const LogFont& lf);

  const LogFont& logFont() const;
  const QFont& qfont() const;
  const TextMetrics& metrics() const;
  int height() const { return metrics().height; }
  // GetTextExtentPoint32: the width of a Windows-1252 text in pixels.
  int textWidth(std::string_view text) const;
  // The dialog base units of this font as Windows computes them (GdiGetCharDimensions): x = (width
  // of "A".."Z" "a".."z" / 26 + 1) / 2, y = tmHeight. A dialog unit is x / 4 by y / 8 pixels.
  Size dialogBaseUnits() const;

  friend bool operator==(const Font& a, const Font& b) { return a.d_ == b.d_; }

  struct Data;

 private:
  std::shared_ptr<const Data> d_;
};

// The installed family that stands for a Windows face at a given em size in pixels.
QString hostFaceName(std::string_view windowsFace, int emPixels);

// What a font is on this machine: the installed family it matched, whether all its letters are one
// width, and whether it is an outline face that scales smoothly (a TrueType face for the system).
struct FontMatch {
  std::string family;  // Windows-1252
  bool fixedPitch = false;
  bool scalable = false;
};
FontMatch matchedFont(const Font& font);
// True when the family that stands for a Windows face is installed.
bool isFaceInstalled(std::string_view windowsFace);
// The font faces installed on the system (EnumFontFamilies), by their own names.
std::vector<std::string> installedFontFaces();

// The window draws its text letter by letter from now on, each character its own glyph: no ligature
// (Tahoma would show "TM" of "HTML" as one "™") nor other shaping of the font it has.
void drawLettersUnshaped(QWidget& widget);

// Dialog units to pixels through a font's base units (MapDialogRect): x * baseX / 4 and
// y * baseY / 8, rounded as MulDiv rounds.
Rect dialogUnitsToPixels(const Rect& dialogUnits, const Font& font);

}  // namespace gui
