// Painting a plan's days: the grid of twelve months by 31 days, the cell under the pointer, the
// rectangle of months and days between two Shift-clicks and the blink of its first corner, and the
// grid picture drawn from a plan's values.
//
// PlanPainter holds the rules and changes the plan's values; the dialog hands it the clicks and the
// blink timer's ticks and draws what it answers (planGridPicture).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/geometry.h"
#include "services/planning.h"

namespace services {

// A day of the grid: month 1..12 (row), day 1..31 (column).
struct PlanCell {
  int nMonth = 0;
  int nDay = 0;
  friend bool operator==(const PlanCell&, const PlanCell&) = default;
};

// Where the grid lies in the dialog (pixels of the dialog's client area) and its cells' size.
struct GridGeometry {
  int nTop = 0;
  int nLeft = 0;
  int nWidth = 0;   // 31 columns of nWidth / 31 pixels
  int nHeight = 0;  // 12 rows of nHeight / 12 pixels
  int colWidth() const { return nWidth / kPlanDays; }
  int rowHeight() const { return nHeight / 12; }
  // The cell under a point of the dialog; nullopt unless the point is strictly inside the grid and
  // within its 12 x 31 cells.
  std::optional<PlanCell> cellAt(int nRow, int nCol) const;
  // The inside of a cell (one pixel inside its lines), in the grid picture's pixels.
  gui::Rect cellRect(PlanCell cell) const;
};

class PlanPainter {
 public:
  PlanPainter(PlanValues& values, GridGeometry geometry) : values_(values), geometry_(geometry) {}

  // The current concept: its key (a blank when it has none) and colour.
  void setConcept(const PlanConcept& oConcept) { concept_ = oConcept; }
  const PlanConcept& currentConcept() const { return concept_; }
  void setGeometry(GridGeometry geometry) { geometry_ = geometry; }
  const GridGeometry& geometry() const { return geometry_; }

  // LPINCHAR(): a click of the left button at a point of the dialog with its key flags. Shift-click
  // (MK_LBUTTON | MK_SHIFT) the first time: the cell is shown in the concept's colour, not stored,
  // and blinks; the second time: every day of the rectangle of months and days between the two
  // corners is painted and stored. Any other click while a cell blinks ends the blink and shows the
  // cell as it was; otherwise it paints and stores the cell under the pointer.
  void LPINCHAR(int nRow, int nCol, unsigned nFlags);
  // MARCARUNO(): paints the cell under the pointer with the current concept when the day exists in
  // the plan's year and the concept has a key; with lStore the day's key becomes the concept's.
  // Answers whether the cell was painted.
  bool MARCARUNO(int nRow, int nCol, bool lStore);
  // PARPADEA(): one tick of the blink timer: the blinking cell alternates.
  void PARPADEA();
  // RESETPARPADEO(): ends the blink; the cell shows its stored key again.
  void RESETPARPADEO();

  bool isBlinking() const { return blink_.has_value(); }
  std::optional<PlanCell> blinkingCell() const { return blink_; }
  // The colour the blinking cell shows now: the concept's when on; white when off, or black when the
  // concept's colour is white.
  gui::Color blinkColour() const;

  // The window's answers: start or stop the 750 ms blink timer, and repaint a cell.
  std::function<void(bool lOn)> onBlinkTimer;
  std::function<void(PlanCell cell)> onCellChanged;

 private:
  bool paintCell(PlanCell cell, bool lStore);
  void changed(PlanCell cell) {
    if (onCellChanged) onCellChanged(cell);
  }

  PlanValues& values_;
  GridGeometry geometry_;
  PlanConcept concept_;
  std::optional<PlanCell> blink_;  // the first corner of a range, blinking
  bool blinkOn_ = true;            // the blinking cell shows the concept's colour
};

// The blink timer's period.
inline constexpr int kPlanBlinkMs = 750;
// The grid picture's background.
inline constexpr gui::Color kPlanGridBackground = gui::kLightGrey;

// LPINTAR0(): the grid picture of a plan, (width + 1) x (height + 1) pixels: the background, the top
// and left edges and a line below each month and right of each day, and every day of the plan's year
// that has a key filled with its concept's colour and its weekday letter. A blinking cell, when
// given, shows `blinkColour` instead.
gui::Bitmap planGridPicture(const GridGeometry& geometry, const PlanValues& values,
                            const std::vector<PlanConcept>& concepts,
                            std::optional<PlanCell> blinkCell = std::nullopt, gui::Color blinkColour = 0);

// The colour of a key among the concepts; nullopt when no concept has it.
std::optional<gui::Color> conceptColour(const std::vector<PlanConcept>& concepts, char cKey);

}  // namespace services
