// The browse's row colours: the pattern of row kinds that keeps each row's colour while the view
// scrolls, the colours of each kind, and the user's look (LoadLook) or the classic one (lWClassic).
//
// The pattern (cColor) holds one character per visible row position, "1" or "2". Scrolling the
// view rotates it (DC down, UC up), so a row takes the same colour wherever it moves on screen; a
// resize starts it again from "1" at the first row, GoTop from "2".
#pragma once

#include <string>

#include "gui/color.h"

namespace controls {

// ResetColor: 100 positions alternating "2", "1", ... (position 1 is "2").
std::string resetColorPattern();
// The pattern after a resize: nRowCount + 4 positions alternating "1", "2", ... (position 1 is "1").
std::string resizeColorPattern(int nRowCount);
// DC: the view scrolled down one row: the first position goes, the opposite of the last comes.
void scrollPatternDown(std::string& cColor);
// UC: the view scrolled up one row: the opposite of the first comes in front, the last goes.
void scrollPatternUp(std::string& cColor);
// The kind of a row position (1-based); a position beyond the pattern is of kind "2".
char rowKind(const std::string& cColor, int nRow);

// The colour data of a browse, with the defaults the constructors set.
struct BrowseColours {
  int nLineStyle = 5;
  int nHLine = 5;                                // extra pixels of every row
  gui::Color nXClrPane = gui::kWhite;               // plain rows
  gui::Color nxClrText = 0;
  gui::Color nxClrLine = 0;                      // cell lines
  gui::Color nClrPRow1 = gui::kWhite, nClrPRow2 = 15396845;
  gui::Color nClrTRow1 = 0, nClrTRow2 = 0;
  bool lAlterClr = true;
  gui::Color nClrBackHead = 13292503, nClrForeHead = 0;
  gui::Color nClrBackFocus = gui::kNoColor;      // the system highlight colour until set
  gui::Color nClrForeFocus = gui::kWhite;
  gui::Color nClrBackFocusNoFocused = gui::kGrey;
  std::string cColor = resetColorPattern();

  struct RowColours {
    gui::Color text;
    gui::Color pane;
  };
  // GetPColor: the colours of the row at position nRow.
  RowColours GetPColor(int nRow) const;
  // nClrLine: the button shadow with line style 3, else nxClrLine.
  gui::Color nClrLine() const;
  // _nClrLine: sets the line colour (what nClrLine answers outside line style 3).
  void _nClrLine(gui::Color colour) { nxClrLine = colour; }
  // The focused-row background: nClrBackFocus, or the system highlight colour when unset.
  gui::Color backFocus() const;

  // LoadLook: the user's values from the appearance store, or the classic ones in the classic look.
  void LoadLook();
  // lWClassic: grey system colours, no alternating rows, no extra row height.
  void lWClassic();
};

}  // namespace controls
