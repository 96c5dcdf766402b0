// TWBrowseGraph: the grid of a chart's values. One row per series: the series name (not editable),
// then one column per period headed by its label. A value cell is edited in place (Enter, a double
// click, or a press on the grid edit the current cell) and the value goes straight into the chart's
// series and its full copy, and the chart repaints.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/browse/tqzbrowse.h"

namespace output {

class TGraph;

class TWBrowseGraph : public controls::TQZBrowse {
 public:
  std::string className() const override { return "TWBROWSEGRAPH"; }

  TGraph* oGraph = nullptr;

  // The grid of oGraph's values at (top, left), width x height pixels in oWnd. The current cell
  // starts on the first value.
  static std::shared_ptr<TWBrowseGraph> New(int nTop, int nLeft, int nWidth, int nHeight, TGraph& oGraph,
                                            controls::TWindow& oWnd);

  // Edit(nCol): edits the value of the current row (series) in column nCol (period nCol - 1) and
  // writes it into the chart. Column 1 and an empty grid do nothing. True when a value was written.
  bool Edit(int nCol);
  // The grid's rows again from the chart's values.
  void Reload();

  // The rows as the grid shows them: the series name, then its values through the picture.
  static std::vector<std::vector<std::string>> rowsOf(const TGraph& oGraph);

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 protected:
  bool keyDown(int nKey, unsigned nFlags) override;

 private:
  std::shared_ptr<controls::ArraySource> rows_;
};

}  // namespace output
