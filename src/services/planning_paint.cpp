// Painting a plan's days (contract in planning_paint.h).
#include "services/planning_paint.h"

#include <algorithm>

#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/messages.h"
#include "gui/text_layout.h"

namespace services {

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

std::optional<PlanCell> GridGeometry::cellAt(int nRow, int nCol) const {
  // Integer division makes a cell 0 pixels wide when the grid is under 31 pixels wide, or 0 high
  // when it is under 12 high; leaving here keeps the divisions below from dividing by zero.
  if (colWidth() <= 0 || rowHeight() <= 0) return std::nullopt;
  if (nCol <= nLeft || nCol >= nLeft + nWidth || nRow <= nTop || nRow >= nTop + nHeight) return std::nullopt;
  // With nWidth 640 a column is 20 pixels: a point 45 right of nLeft gives 45 / 20 + 1 = day 3,
  // and one at 625 gives 32, which the next check turns away.
  const PlanCell cell{(nRow - nTop) / rowHeight() + 1, (nCol - nLeft) / colWidth() + 1};
  // The grid's width and height need not be whole multiples of the cells: the rest holds no day.
  if (cell.nMonth > 12 || cell.nDay > kPlanDays) return std::nullopt;
  return cell;
}

// The result is relative to the picture, so nTop and nLeft play no part, unlike in cellAt. With
// cells 20 wide and 15 high, month 2 day 3 gives {16, 41, 30, 60}.
gui::Rect GridGeometry::cellRect(PlanCell cell) const {
  const int top = (cell.nMonth - 1) * rowHeight();
  const int left = (cell.nDay - 1) * colWidth();
  return {top + 1, left + 1, top + rowHeight(), left + colWidth()};
}

// ---------------------------------------------------------------------------------------------
// The painter
// ---------------------------------------------------------------------------------------------

bool PlanPainter::paintCell(PlanCell cell, bool lStore) {
  if (DFECHA(cell.nDay, cell.nMonth, values_.cAnio).isEmpty()) return false;
  if (concept_.cClave == ' ' || concept_.cClave == '\0') return false;
  // The key is stored before changed() runs, so a callback that redraws from the values finds the
  // new one.
  if (lStore) values_.setKey(cell.nMonth, cell.nDay, concept_.cClave);
  changed(cell);
  return true;
}

bool PlanPainter::MARCARUNO(int nRow, int nCol, bool lStore) {
  const std::optional<PlanCell> cell = geometry_.cellAt(nRow, nCol);
  return cell && paintCell(*cell, lStore);
}

void PlanPainter::LPINCHAR(int nRow, int nCol, unsigned nFlags) {
  // The flags must match exactly: Shift with Ctrl held as well counts as a plain click.
  const bool shiftClick = nFlags == (gui::MK_LBUTTON | gui::MK_SHIFT);
  if (shiftClick && !blink_) {
    const std::optional<PlanCell> cell = geometry_.cellAt(nRow, nCol);
    if (!cell || !paintCell(*cell, false)) return;
    blink_ = *cell;
    blinkOn_ = true;
    if (onBlinkTimer) onBlinkTimer(true);
    return;
  }
  if (shiftClick) {
    const std::optional<PlanCell> corner = geometry_.cellAt(nRow, nCol);
    // Copied first, because RESETPARPADEO empties blink_. The blink ends even when the second
    // click misses the grid, and then nothing is stored.
    const PlanCell first = *blink_;
    RESETPARPADEO();
    if (!corner) return;
    // std::minmax answers references into first and *corner, so both must stay alive through the
    // loops. It also lets the corners be clicked in either order.
    const auto [monthFrom, monthTo] = std::minmax(first.nMonth, corner->nMonth);
    const auto [dayFrom, dayTo] = std::minmax(first.nDay, corner->nDay);
    // paintCell skips days that do not exist: corners 30 January and 28 March 2023 span 3 x 3
    // cells, but 29 and 30 February are left out, so 7 are stored.
    for (int m = monthFrom; m <= monthTo; ++m)
      for (int d = dayFrom; d <= dayTo; ++d) (void)paintCell({m, d}, true);
    return;
  }
  // This click only cancels the blink; it takes another one to paint.
  if (blink_) {
    RESETPARPADEO();
    return;
  }
  (void)MARCARUNO(nRow, nCol, true);
}

void PlanPainter::PARPADEA() {
  if (!blink_) return;
  blinkOn_ = !blinkOn_;
  changed(*blink_);
}

void PlanPainter::RESETPARPADEO() {
  if (!blink_) return;
  // blink_ is cleared before changed() is called, so a repaint that asks for blinkingCell() gets
  // none and falls back to the stored key.
  const PlanCell cell = *blink_;
  blink_.reset();
  blinkOn_ = true;
  if (onBlinkTimer) onBlinkTimer(false);
  changed(cell);
}

gui::Color PlanPainter::blinkColour() const {
  if (blinkOn_) return concept_.nColor;
  return concept_.nColor == 0xFFFFFF ? 0 : 0xFFFFFF;
}

// ---------------------------------------------------------------------------------------------
// The grid picture
// ---------------------------------------------------------------------------------------------

std::optional<gui::Color> conceptColour(const std::vector<PlanConcept>& concepts, char cKey) {
  // With duplicate keys the first concept in the list wins.
  for (const PlanConcept& c : concepts)
    if (c.cClave == cKey) return c.nColor;
  return std::nullopt;
}

namespace {

// The weekday letter's font: small enough for the narrowest cells.
gui::Font letterFont() {
  gui::LogFont lf;
  lf.face = "Arial";
  lf.width = 5;
  lf.height = -11;
  lf.bold = true;
  return gui::Font(lf);
}

void drawCell(gui::DeviceContext& dc, const GridGeometry& geometry, const PlanValues& values, PlanCell cell,
              gui::Color colour) {
  gui::Rect r = geometry.cellRect(cell);
  dc.fillSolidRect(r, colour);
  const std::string letter = CDEVLETRA(cell.nDay, cell.nMonth, values.cAnio);
  // A letter that stays readable on dark concepts.
  const int luma = static_cast<int>((colour & 0xFF) * 3 + ((colour >> 8) & 0xFF) * 6 + ((colour >> 16) & 0xFF)) / 10;
  // The weights are 3 for red, 6 for green and 1 for blue, over 10: pure red gives 76 and a white
  // letter, pure green 153 and a black one.
  dc.setTextColor(luma < 100 ? 0xFFFFFF : 0);
  dc.drawText(letter, r, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_NOPREFIX);
}

}  // namespace

gui::Bitmap planGridPicture(const GridGeometry& geometry, const PlanValues& values,
                            const std::vector<PlanConcept>& concepts, std::optional<PlanCell> blinkCell,
                            gui::Color blinkColour) {
  // The extra pixel holds the closing line, and the minimum of 1 keeps an empty geometry from
  // asking for a bitmap without size.
  gui::Bitmap picture(std::max(1, geometry.nWidth + 1), std::max(1, geometry.nHeight + 1), kPlanGridBackground);
  if (geometry.colWidth() <= 0 || geometry.rowHeight() <= 0) return picture;
  gui::DeviceContext dc(picture);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0});
  dc.moveTo(0, 0);
  dc.lineTo(geometry.nWidth + 1, 0);
  dc.moveTo(0, 0);
  dc.lineTo(0, geometry.nHeight + 1);
  for (int m = 1; m <= 12; ++m) {
    dc.moveTo(0, m * geometry.rowHeight());
    dc.lineTo(kPlanDays * geometry.colWidth() + 1, m * geometry.rowHeight());
  }
  for (int d = 1; d <= kPlanDays; ++d) {
    dc.moveTo(d * geometry.colWidth(), 0);
    dc.lineTo(d * geometry.colWidth(), 12 * geometry.rowHeight() + 1);
  }
  dc.selectFont(letterFont());
  dc.setBkMode(gui::BkMode::Transparent);
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= kPlanDays; ++d) {
      const PlanCell cell{m, d};
      // A key may be stored on a day the year lacks, since CREACAL leaves those as they were; it
      // is not drawn.
      if (DFECHA(d, m, values.cAnio).isEmpty()) continue;
      // Tested before the stored key, so a blinking day that has no key yet still shows.
      if (blinkCell && *blinkCell == cell) {
        drawCell(dc, geometry, values, cell, blinkColour);
        continue;
      }
      const char key = values.key(m, d);
      if (key == ' ') continue;
      if (const std::optional<gui::Color> colour = conceptColour(concepts, key))
        drawCell(dc, geometry, values, cell, *colour);
    }
  }
  return picture;
}

}  // namespace services
