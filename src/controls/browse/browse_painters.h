// The browse's two line painters: the classic one (wBrwLineEx) and the one of the 2007 look
// (wBrwLineExLFF). Each paints one row of a browse (row 0 is the header) into a device context
// whose origin is the browse's client area, cell by cell from the first visible column.
//
// A cell value that is a bitmap descriptor (browse_bitmaps.h) is drawn as the registered picture,
// centred; any other value as its text.
#pragma once

#include <functional>
#include <vector>

#include "base/value.h"
#include "gui/brush.h"
#include "gui/color.h"
#include "gui/device_context.h"
#include "gui/font.h"

namespace controls {

// What one painter call needs: the kit's painter arguments and the browse data it reads.
struct BrowseLine {
  int nRow = 0;                          // 0 = the header row
  std::vector<base::Value> aValues;      // one per column
  std::vector<int> aColSizes;            // pixels
  int nColPos = 1;                       // first visible column (1-based)
  gui::Color nClrText = 0;
  gui::Color nClrPane = gui::kWhite;
  const gui::Font* font = nullptr;
  bool lTree = false;
  std::vector<bool> aJustify;            // right-aligned columns
  int nPressed = 0;                      // the pressed header column, 0 for none
  int nLineStyle = 5;
  int nColAct = 0;                       // the active column in cell style, 0 outside it
  bool lFocused = false;
  int nHLine = 5;
  gui::Color nClrLine = gui::kNoColor;   // none: the system button shadow
  std::function<void()> bSkipColor;      // runs after the line

  // The browse's own data the painters read.
  bool lNoHead = false;
  bool lColorBlocks = false;
  bool lFixHeader = false;
  bool lActive = true;                   // the control is enabled
  bool lBlackLook = false;               // the 2010 look
  bool lSpeed = true;                    // animated painting: dotted frames
  gui::Color nClrBackFocus = 0;
  gui::Color nClrBackFocusNoFocused = gui::kGrey;
  gui::Color nClrForeFocus = gui::kWhite;
  gui::Color nClrTextBrowse = 0;         // the browse's text colour (cell style, black look)
  bool lByProduct = false;               // the shell's colours are the product's tints
  gui::Color nClrTPane1 = gui::kGrey, nClrTPane2 = gui::kGrey;
  std::vector<std::string> aHeaders;     // for the fixed header boxes
  const gui::Brush* hBrushDotted = nullptr;  // the browse's dotted brush (a new one when none)
  int nClientWidth = 0;                  // the window width cells are clipped to
  // Draws the first cell of a tree row (its indent and picture) and narrows the text rectangle.
  std::function<void(gui::DeviceContext&, gui::Rect&)> treeCell;
};

// The height of a row: the font's text height + 1 + nHLine.
int browseLineHeight(const gui::Font& font, int nHLine);

// Paints the line; answers nothing useful (the classic painter returns no bottom): -1. Hands the
// call to wBrwLineExLFF when the 2007 look is on (lLook07). nAlturaLinea receives the line height.
int wBrwLineEx(gui::DeviceContext& dc, const BrowseLine& line, bool lLook07, int* nAlturaLinea = nullptr);
// Paints the line in the 2007 look; answers the line's bottom pixel row.
int wBrwLineExLFF(gui::DeviceContext& dc, const BrowseLine& line, int* nAlturaLinea = nullptr);

// TBrushEx / CREABITMAPEX: a bitmap of width x height filled with a gradient from `from` to `to`
// (vertical: top to bottom; else 60 horizontal steps, two pixels deeper).
gui::Bitmap CREABITMAPEX(int width, int height, gui::Color from, gui::Color to = gui::kNoColor, bool vertical = true);

// TBrushEx: a pattern brush of such a gradient bitmap (the black look's selected-row bar). With no
// bitmap made (an empty size) the brush is the hollow one.
class TBrushEx {
 public:
  gui::Brush hBrush;    // the pattern brush
  gui::Bitmap hBitmap;  // its gradient bitmap

  static TBrushEx New(int width, int height, gui::Color from, gui::Color to = gui::kNoColor, bool vertical = true);
  // Lets brush and bitmap go.
  void End();
};

}  // namespace controls
