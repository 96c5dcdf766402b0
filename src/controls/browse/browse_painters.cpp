// The browse's classic and 2007-look line painters.
#include "controls/browse/browse_painters.h"

#include <algorithm>

#include "controls/browse/browse_bitmaps.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/clauses.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"

namespace controls {

namespace {

using gui::kWhite;
// Paints one line of a browse, heading or data row, in the classic look or the 2007 one.
// wBrwLineEx is the entry and passes the line on to wBrwLineExLFF when the 2007 look is asked for.
// Both get the vertical extent from bandOf and the visible cells from cellsOf, lay down the
// background, let drawCellContent add the picture or text, and draw the borders last so that they
// stay on top. The gradient bitmap and brush at the end supply the selection bar of the black
// look.
constexpr gui::Color kInactiveText = gui::kLightGrey;     // RGB(192, 192, 192)
constexpr gui::Color kHeaderBack07 = 14872561;     // RGB(241, 239, 226)
constexpr gui::Color kHeaderFrame = 10591645;      // RGB(157, 157, 161)
constexpr gui::Color kBlackHeaderFrame = 14013909; // RGB(213, 213, 213)
constexpr gui::Color kBlackSelFrame = 12698049;    // RGB(193, 193, 193)
constexpr gui::Color kBlackSelBottom = 12369084;   // RGB(188, 188, 188)
constexpr gui::Color kBlackHeaderBottom = 16052977;// RGB(241, 242, 244)
constexpr gui::Color kBlackCellLine = 15592941;    // RGB(237, 237, 237)
constexpr gui::Color kCellOutline = 14474460;      // RGB(220, 220, 220)

// The vertical extent of a line.
struct LineBand {
  int top = 0;
  int bottom = 0;
  int height = 0;
};

// With a font height of 15 and nHLine 5 a line is 21 pixels high, so row 2 spans 42 to 63 below
// the heading. With lNoHead it moves up one line, to 21 to 42, and the heading itself gets height
// 0, which makes both painters skip the drawing.
LineBand bandOf(const BrowseLine& line) {
  const int textHeight = line.font ? line.font->height() : gui::Font().height();
  int h = textHeight + 1 + line.nHLine;
  if (line.nRow == 0 && line.lNoHead) h = 0;
  const int k = line.lNoHead ? 1 : 0;
  return {h * (line.nRow - k), h * (line.nRow + 1 - k), h};
}

// The cells of a line from the first visible column: {column index (0-based), left, right}.
struct CellSpan {
  size_t column;
  int left;
  int right;
};

// Widths 50 and 60 in a client width of 200 give cells 0 to 49 and 50 to 200: the last column is
// stretched to the edge. The column index counts from the first column of the browse, not the
// first visible one, so it can index the other per-column arrays directly.
std::vector<CellSpan> cellsOf(const BrowseLine& line) {
  std::vector<CellSpan> cells;
  const size_t count = line.aColSizes.size();
  int previousRight = -1;
  for (size_t c = static_cast<size_t>(std::max(line.nColPos, 1) - 1); c < count; ++c) {
    const int left = previousRight + 1;
    // Columns that would start beyond the client area are dropped, and so are all after them.
    if (left >= line.nClientWidth) break;
    int right = std::min(left + line.aColSizes[c] - 1, line.nClientWidth);
    if (c + 1 == count) right = line.nClientWidth;
    cells.push_back({c, left, right});
    previousRight = right;
  }
  return cells;
}

bool rightAligned(const BrowseLine& line, size_t column) {
  return column < line.aJustify.size() && line.aJustify[column];
}

// The cell's content: a registered picture centred, else the text inset 2 pixels.
void drawCellContent(gui::DeviceContext& dc, const BrowseLine& line, size_t column, gui::Rect cell, unsigned format) {
  const base::Value value = column < line.aValues.size() ? line.aValues[column] : base::Value();
  // A value that is a descriptor never falls through to the text, even when its picture is
  // missing; the cell then stays empty.
  if (auto descriptor = descriptorOf(value)) {
    if (auto bitmap = cellBitmap(*descriptor)) {
      // The max pins a picture larger than the cell to its left edge: 32 pixels in a cell of 20
      // would otherwise start 6 pixels too far left. The next line does the same for the top.
      const int x = std::max(cell.left, cell.left + (cell.width() - bitmap->width()) / 2);
      const int y = std::max(cell.top, cell.top + (cell.height() - bitmap->height()) / 2);
      // This one name is drawn opaque; every other picture takes its top left pixel as the
      // transparent colour.
      if (descriptor->cName == "BMPNOCHK") dc.drawBitmap(*bitmap, x, y);
      else dc.drawTransparentBitmap(*bitmap, x, y, bitmap->pixel(0, 0));
    }
    return;
  }
  gui::Rect text{cell.top, cell.left + 2, cell.bottom, cell.right - 2};
  // Column 0 is the browse's first column, so the tree part is not drawn once the view has
  // scrolled past it.
  if (line.lTree && column == 0 && line.treeCell) line.treeCell(dc, text);
  const bool right = rightAligned(line, column);
  if (right) format |= gui::DT_RIGHT;
  const bool pressed = line.nRow == 0 && line.nPressed == static_cast<int>(column) + 1;
  // A heading's raised edge takes the last two pixels of its cell: a right-aligned heading ends
  // before it, or its last letter is half covered.
  if (line.nRow == 0 && right) text.right -= 2;
  // The one-pixel shift applies when exactly one of the two holds. A pressed left-aligned heading
  // moves down and right, while a right-aligned one rests shifted and moves back when pressed, so
  // both show a movement.
  if ((pressed && !right) || (right && !pressed)) {
    text.left += 1;
    text.right += 1;
    text.top += 1;
    text.bottom += 1;
  }
  dc.drawText(textOfValue(value), text, format);
}

// DT_NOPREFIX makes an ampersand in the data show as itself instead of underlining the next
// letter.
unsigned textFormat(const BrowseLine& line) {
  unsigned format = gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_NOPREFIX;
  if (line.nRow == 0) format |= gui::DT_WORD_ELLIPSIS;
  return format;
}

}  // namespace

// Must stay the same sum as in bandOf, or row positions worked out from it would drift from the
// painted lines.
int browseLineHeight(const gui::Font& font, int nHLine) { return font.height() + 1 + nHLine; }

// The classic look answers -1, while the 2007 look answers the bottom of the line. The line height
// goes out through nAlturaLinea when that is not null, even if nothing is drawn.
int wBrwLineEx(gui::DeviceContext& dc, const BrowseLine& line, bool lLook07, int* nAlturaLinea) {
  if (lLook07) return wBrwLineExLFF(dc, line, nAlturaLinea);
  const unsigned format = textFormat(line);
  const gui::Pen pen{gui::PenStyle::Solid, 1,
                     line.nClrLine == gui::kNoColor ? gui::getSysColor(gui::COLOR_BTNSHADOW) : line.nClrLine};
  dc.setTextColor(line.nClrText);
  dc.setBkColor(line.nClrPane);
  dc.setBkMode(gui::BkMode::Transparent);
  // The previous font is put back at the end, so a return added in between would leave the line's
  // font selected in the caller's context.
  const gui::Font oldFont = dc.selectFont(line.font ? *line.font : gui::Font());
  const LineBand band = bandOf(line);
  if (nAlturaLinea) *nAlturaLinea = band.height;
  const std::vector<CellSpan> cells = cellsOf(line);
  if (band.height > 0) {
    // With an active column only that cell is filled, and none when it is scrolled out of view;
    // otherwise one fill covers the line up to the client width.
    if (line.nColAct > 0) {
      for (const CellSpan& c : cells)
        if (static_cast<int>(c.column) + 1 == line.nColAct)
          dc.fillSolidRect(gui::Rect{band.top, c.left, band.bottom, c.right}, line.nClrPane);
    } else {
      dc.fillSolidRect(gui::Rect{band.top, 0, band.bottom, line.nClientWidth}, line.nClrPane);
    }
    for (const CellSpan& c : cells) {
      const gui::Rect cell{band.top, c.left, band.bottom, c.right};
      // In cell style only the active cell is on the selection's colours; the others keep the
      // browse's text colour, or their text would vanish on the unfilled background.
      if (line.nColAct > 0)
        dc.setTextColor(static_cast<int>(c.column) + 1 == line.nColAct ? line.nClrText : line.nClrTextBrowse);
      drawCellContent(dc, line, c.column, cell, format);
      // Tree lines get no borders, headings included.
      if (line.lTree) continue;
      if (line.nRow == 0) {
        if (line.nPressed == static_cast<int>(c.column) + 1) {
          dc.drawEdge(gui::Rect{band.top, c.left, band.bottom, c.right}, gui::EDGE_SUNKEN);
        } else {
          WNDBOXSP(dc, band.top, c.left, band.bottom - 1, c.right, pen);
          dc.drawEdge(gui::Rect{band.top, c.left, band.bottom - 1, c.right}, gui::EDGE_RAISED);
        }
      } else if (line.nLineStyle == 5) {
        // The hollow brush keeps the rectangle from filling over the content just drawn. The box
        // starts one pixel up and left, on the edge of the neighbouring cells: a cell starting at
        // 50 has its line at 49, where the previous cell ends.
        const gui::Brush old = dc.selectBrush(gui::Brush::hollow());
        const gui::Pen oldPen = dc.selectPen(pen);
        dc.rectangle(gui::Rect{band.top - 1, c.left - 1, band.bottom, c.right + 1});
        dc.selectPen(oldPen);
        dc.selectBrush(old);
      } else if (line.nLineStyle == 4) {
        dc.frameRect(gui::Rect{band.top - 1, c.left - 1, band.bottom, c.right + 1},
                     line.hBrushDotted ? *line.hBrushDotted : CREATEDOTTEDBRUSH());
      }
    }
  }
  // Runs once per line after all cells, also for a line of height 0.
  if (line.bSkipColor) line.bSkipColor();
  dc.selectFont(oldFont);
  return -1;
}

int wBrwLineExLFF(gui::DeviceContext& dc, const BrowseLine& line, int* nAlturaLinea) {
  const unsigned format = textFormat(line);
  const gui::Color lineText = line.lActive ? line.nClrText : kInactiveText;
  dc.setBkMode(gui::BkMode::Transparent);
  const gui::Font oldFont = dc.selectFont(line.font ? *line.font : gui::Font());
  LineBand band = bandOf(line);
  if (nAlturaLinea) *nAlturaLinea = band.height;
  // Raised only after the height was reported, so the caller still gets the plain line height.
  if (line.nRow == 0 && band.height > 0) band.top -= 2;
  const bool header = line.nRow == 0;
  // Selection is told by the pane colour alone: the caller marks a row by passing one of the two
  // focus colours as nClrPane, and an ordinary row with the same colour would be painted as
  // selected.
  const bool selected =
      !header && (line.nClrPane == line.nClrBackFocus || line.nClrPane == line.nClrBackFocusNoFocused);
  // Later assignments win: the block colour or white first, then the selection, then the heading
  // colour.
  gui::Color back = line.lColorBlocks ? line.nClrPane : kWhite;
  if (selected) back = line.lByProduct ? (line.lFocused ? line.nClrTPane2 : line.nClrTPane1) : line.nClrPane;
  if (header) back = kHeaderBack07;
  const bool blackSelected = selected && line.lBlackLook;
  const std::vector<CellSpan> cells = cellsOf(line);
  if (band.height > 0) {
    if (blackSelected) {
      // The white fill clears the whole line, because the rounded bar leaves its corners open and
      // covers just one cell when there is an active column.
      dc.fillSolidRect(gui::Rect{band.top, 0, band.bottom + 1, line.nClientWidth}, kWhite);
      int left = 0, right = line.nClientWidth;
      if (line.nColAct > 0)
        for (const CellSpan& c : cells)
          if (static_cast<int>(c.column) + 1 == line.nColAct) left = c.left, right = c.right;
      // Three pixels of width are enough because the gradient runs downwards and the pattern
      // repeats sideways. The brush object has to live until the old brush is selected again.
      TBrushEx bar = TBrushEx::New(3, band.height, kWhite, kBlackSelBottom, true);
      const gui::Brush oldBrush = dc.selectBrush(bar.hBrush);
      const gui::Pen oldPen = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlackSelFrame});
      // Lines the pattern up with the top of the bar; otherwise the gradient would start at a
      // different height on each row.
      dc.painter().setBrushOrigin(left, band.top + 1);
      dc.roundRect(gui::Rect{band.top + 1, left, band.bottom, right}, 1, 1);
      dc.selectPen(oldPen);
      dc.selectBrush(oldBrush);
    }
    // Fixed headings are placed by adding up the column sizes, not from the cell spans, so the
    // last one is not stretched: sizes 50 and 60 give boxes 0 to 50 and 50 to 110.
    int fixedX = 0;
    for (const CellSpan& c : cells) {
      gui::Color text = lineText;
      if (line.nColAct > 0 && !header) {
        const bool active = static_cast<int>(c.column) + 1 == line.nColAct;
        text = active ? line.nClrForeFocus : line.nClrTextBrowse;
      }
      // Overrides the active cell's focus colour, since the black look's bar is light.
      if (blackSelected) text = line.nClrTextBrowse;
      gui::Color cellBack = back;
      // In cell style the block and selection colours chosen above give way: the active cell gets
      // the focus colour and the others white.
      if (line.nColAct > 0 && !header)
        cellBack = static_cast<int>(c.column) + 1 == line.nColAct ? line.nClrBackFocus : kWhite;
      dc.setTextColor(text);
      // The right side gains 1 because spans end on their last pixel. With a line style other than
      // 0 the top and left pixels are left out of the cell to make room for the border.
      const gui::Rect cell = line.nLineStyle == 0 ? gui::Rect{band.top, c.left, band.bottom, c.right + 1}
                                                  : gui::Rect{band.top + 1, c.left + 1, band.bottom, c.right + 1};
      bool contentDrawn = false;
      if (line.lFixHeader && header) {
        const int width = c.column < line.aColSizes.size() ? line.aColSizes[c.column] : 0;
        gui::Rect box{band.top, fixedX, band.bottom, fixedX + width};
        dc.fillSolidRect(box, cellBack);
        gui::Rect textRect{box.top, box.left + 2, box.bottom, box.right - 2};
        if (c.column < line.aHeaders.size()) dc.drawText(line.aHeaders[c.column], textRect, format);
        BOXEX(dc, box, kHeaderFrame);
        fixedX += width;
        // Stops drawCellContent from drawing a second text over the one taken from aHeaders.
        contentDrawn = true;
      } else if (header && line.lBlackLook) {
        dc.gradientFill(gui::Rect{cell.top - 2, cell.left, cell.bottom + 1, cell.right}, kWhite, kBlackHeaderBottom, true);
        dc.fillSolidRect(gui::Rect{cell.bottom, cell.left, cell.bottom + 1, cell.right}, kBlackHeaderFrame);
      } else if (!blackSelected) {
        dc.fillSolidRect(gui::Rect{cell.top, cell.left, cell.bottom + 1, cell.right}, cellBack);
      }
      if (!contentDrawn) drawCellContent(dc, line, c.column, cell, format);
      // These cases get no cell border; only a heading with line style 0 and no extra height gets
      // a single line along its top.
      if (contentDrawn || line.lTree || line.nLineStyle <= 0) {
        if (line.nLineStyle == 0 && line.nHLine == 0 && header)
          dc.fillSolidRect(gui::Rect{cell.top, cell.left, cell.top + 1, cell.right}, kHeaderFrame);
        continue;
      }
      if (header) {
        BOXEX(dc, gui::Rect{cell.top - 1, cell.left - 1, cell.bottom, cell.right + 1},
              line.lBlackLook ? kBlackHeaderFrame : kHeaderFrame);
      } else if (line.lBlackLook) {
        // Data rows of the black look have just a vertical line at the left of each cell, with no
        // line between rows.
        dc.fillSolidRect(gui::Rect{cell.top - 1, cell.left, cell.bottom + 1, cell.left + 1}, kBlackCellLine);
      } else if (!line.lSpeed) {
        BOXEX(dc, gui::Rect{cell.top - 1, cell.left - 1, cell.bottom, cell.right + 1}, kCellOutline);
      } else {
        const gui::Brush dotted = line.hBrushDotted ? *line.hBrushDotted : CREATEDOTTEDBRUSH();
        // The same origin for every cell keeps the dots of neighbouring borders on one grid.
        SETBRUSHORG(dc, dotted, 0, 0);
        FRAMEDOTEX(dc, cell.top - 1, cell.left - 1, cell.bottom + 1, cell.right + 1, dotted);
      }
    }
  }
  if (line.bSkipColor) line.bSkipColor();
  dc.selectFont(oldFont);
  return band.bottom;
}

// A width or height of 0 or less gives a null bitmap, and a missing second colour gives a plain
// fill. Rectangles here are written top, left, bottom, right, hence height before width.
gui::Bitmap CREABITMAPEX(int width, int height, gui::Color from, gui::Color to, bool vertical) {
  if (width <= 0 || height <= 0) return gui::Bitmap();
  if (to == gui::kNoColor) to = from;
  gui::Bitmap bitmap(width, height, 0);
  gui::DeviceContext dc(bitmap);
  if (vertical) dc.gradientFill(gui::Rect{0, 0, height, width}, from, to, true);
  else HGRADIENTFILL(dc, gui::Rect{0, 0, height + 2, width}, from, to, 60);
  return bitmap;
}

TBrushEx TBrushEx::New(int width, int height, gui::Color from, gui::Color to, bool vertical) {
  TBrushEx brush;
  brush.hBitmap = CREABITMAPEX(width, height, from, to, vertical);
  // A null bitmap leaves the default brush in place, so New can be called with an empty size.
  if (!brush.hBitmap.isNull()) brush.hBrush = gui::Brush::pattern(brush.hBitmap);
  return brush;
}

// The brush goes first because it was made from the bitmap.
void TBrushEx::End() {
  hBrush = gui::Brush();
  hBitmap = gui::Bitmap();
}

}  // namespace controls
