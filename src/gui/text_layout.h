// DrawText's line breaking and placement as a routine of its own, apart from any painting, so that
// callers can size a text (DT_CALCRECT) and tests can check the rules with any measure.
//
// The rules are those of the Windows API's DrawText:
//   - Lines break at CR LF, at a lone CR and at a lone LF; with DT_SINGLELINE they do not break, and
//     the break characters are dropped.
//   - DT_WORDBREAK breaks a line between words when the next word would pass the right edge; the
//     blanks at a break are dropped. A word wider than the rectangle stays whole on its own line.
//   - Without DT_NOPREFIX, "&" underlines the character after it and "&&" shows one "&"
//     (DT_HIDEPREFIX: no underline). DT_EXPANDTABS expands tabs to every eighth average character.
//   - DT_LEFT / DT_CENTER / DT_RIGHT place each line; DT_VCENTER and DT_BOTTOM act only with
//     DT_SINGLELINE. Lines are tmHeight apart (plus the external leading with DT_EXTERNALLEADING).
//   - DT_END_ELLIPSIS cuts a line that does not fit and ends it with "...".
//   - DT_CALCRECT: the rectangle's bottom becomes top + the height of the lines; its right becomes
//     left + the widest line (wider or narrower than before).
//   - The height answered is the height of the lines; with DT_VCENTER or DT_BOTTOM (single line), the
//     distance from the rectangle's top to the bottom of the text. An empty text is one empty line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"

namespace gui {

enum DrawTextFlag : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_TABSTOP = 0x80,
  DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_INTERNAL = 0x1000,
  DT_EDITCONTROL = 0x2000,
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000,
  DT_MODIFYSTRING = 0x10000,
  DT_RTLREADING = 0x20000,
  DT_WORD_ELLIPSIS = 0x40000,
  DT_NOFULLWIDTHCHARBREAK = 0x80000,
  DT_HIDEPREFIX = 0x100000,
  DT_PREFIXONLY = 0x200000,
};

// How the layout measures text: a width in pixels of a Windows-1252 text, the line height, and the
// average character width (for tab stops).
struct TextMeasure {
  std::function<int(std::string_view)> width;
  int lineHeight = 0;
  int aveCharWidth = 0;
};

struct TextLine {
  std::string text;     // what is drawn (prefix characters removed)
  int x = 0;            // left of the line
  int y = 0;            // top of the line
  int width = 0;
  int underline = -1;   // index in text of the underlined character, -1 for none
};

struct TextLayout {
  std::vector<TextLine> lines;
  int height = 0;       // DrawText's answer (see above)
  Rect bounds;          // the rectangle DT_CALCRECT gives
};

TextLayout layoutText(std::string_view text, const Rect& rect, unsigned format, const TextMeasure& measure);

}  // namespace gui
