// The browse's row colours and looks.
#include "controls/browse/browse_colours.h"

#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "gui/system_metrics.h"

namespace controls {

namespace {
// Holds the arithmetic of the row pattern, a string of "1" and "2" with one character per row
// position, and picks row, line and focus colours from it and from the line style. The scroll
// functions shift the string by one and keep its length, rowKind reads it, and GetPColor turns the
// kind into a text and pane pair. LoadLook fills the colours from the appearance store or hands
// over to lWClassic.
std::string alternating(int length, char first) {
  std::string s;
  const char second = first == '1' ? '2' : '1';
  for (int i = 0; i < length; ++i) s += i % 2 == 0 ? first : second;
  return s;
}
char opposite(char kind) { return kind == '1' ? '2' : '1'; }
}  // namespace

std::string resetColorPattern() { return alternating(100, '2'); }

// Ten rows give 14 positions; a negative count is taken as 0 and still gives 4.
std::string resizeColorPattern(int nRowCount) { return alternating(std::max(nRowCount, 0) + 4, '1'); }

// "2121" loses its first "2" and gains the opposite of its last "1", giving "1212".
void scrollPatternDown(std::string& cColor) {
  if (cColor.size() <= 1) return;
  const char last = cColor.back();
  cColor.erase(0, 1);
  cColor += opposite(last);
}

// "2121" gets "1" in front and loses its last character, giving "1212". The empty string is left
// alone because front() needs a character.
void scrollPatternUp(std::string& cColor) {
  if (cColor.empty()) return;
  cColor.insert(cColor.begin(), opposite(cColor.front()));
  cColor.pop_back();
}

char rowKind(const std::string& cColor, int nRow) {
  if (nRow < 1 || nRow > static_cast<int>(cColor.size())) return '2';
  return cColor[static_cast<size_t>(nRow - 1)];
}

// Alternating colours take precedence over line style 3, so the button-face rows appear only with
// lAlterClr off, as lWClassic sets it.
BrowseColours::RowColours BrowseColours::GetPColor(int nRow) const {
  if (lAlterClr) {
    const bool first = rowKind(cColor, nRow) == '1';
    return {first ? nClrTRow1 : nClrTRow2, first ? nClrPRow1 : nClrPRow2};
  }
  if (nLineStyle == 3) return {0, gui::getSysColor(gui::COLOR_BTNFACE)};
  return {nxClrText, nXClrPane};
}

gui::Color BrowseColours::nClrLine() const {
  return nLineStyle == 3 ? gui::getSysColor(gui::COLOR_BTNSHADOW) : nxClrLine;
}

// The system colour is read on each call while the field is unset, so it is not frozen into
// nClrBackFocus.
gui::Color BrowseColours::backFocus() const {
  return nClrBackFocus == gui::kNoColor ? gui::getSysColor(gui::COLOR_HIGHLIGHT) : nClrBackFocus;
}

// Neither look touches cColor or nClrBackFocusNoFocused; those keep their current values.
void BrowseColours::LoadLook() {
  if (LCLASSIC()) {
    lWClassic();
    return;
  }
  const BrowseAppearance a = appearance().browseAppearance();
  nLineStyle = a.nLineStyle;
  nXClrPane = a.nClrPane;
  nxClrText = a.nClrText;
  nClrForeHead = a.nClrForeHead;
  nClrBackHead = a.nClrBackHead;
  nClrBackFocus = a.nClrBackFocus;
  nClrForeFocus = a.nClrForeFocus;
  nxClrLine = a.nClrLine;
  nClrTRow1 = a.nClrTRow1;
  nClrPRow1 = a.nClrPRow1;
  nClrTRow2 = a.nClrTRow2;
  nClrPRow2 = a.nClrPRow2;
  lAlterClr = a.lAlterClr;
  nHLine = a.nHLine;
}

// The system colours are copied as they are now, so a later change of them needs another call. The
// row pair colours stay as they were, unread by GetPColor while lAlterClr is false.
void BrowseColours::lWClassic() {
  nLineStyle = 3;
  nClrForeHead = gui::getSysColor(gui::COLOR_BTNTEXT);
  nClrBackHead = gui::getSysColor(gui::COLOR_BTNFACE);
  nClrBackFocus = gui::getSysColor(gui::COLOR_ACTIVECAPTION);
  nClrForeFocus = gui::getSysColor(gui::COLOR_CAPTIONTEXT);
  lAlterClr = false;
  nHLine = 0;
  nXClrPane = gui::getSysColor(gui::COLOR_BTNFACE);
  nxClrText = gui::getSysColor(gui::COLOR_BTNTEXT);
  nxClrLine = 0;
}

}  // namespace controls
