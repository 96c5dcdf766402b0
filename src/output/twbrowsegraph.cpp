// The grid of a chart's values, edited in place.
#include "output/twbrowsegraph.h"

#include <algorithm>

#include "base/number.h"
#include "controls/browse/browse_source.h"
#include "gui/control_widgets.h"
#include "gui/messages.h"
#include "output/tgraph.h"

namespace output {

namespace {
// Shows a chart's numbers as a grid of texts and sends each edit back to the chart. The chart
// holds the real values: rowsOf turns them into rows, Edit writes one through setValue, and Reload
// then builds all rows again. The columns are fixed in New from the number of periods at that
// time, and Reload replaces only rows. oGraph is a plain pointer, so the chart must outlive the
// grid.
constexpr const char* kValuePicture = "999999999.99";
constexpr int kHeadingPadding = 8;  // the cell's margins on both sides of the heading
}  // namespace

// A series shorter than the longest is filled up with zeros, so every row has the same number of
// cells. aData must have an entry for each series.
std::vector<std::vector<std::string>> TWBrowseGraph::rowsOf(const TGraph& g) {
  std::vector<std::vector<std::string>> rows;
  const int periods = g.nMax();
  for (size_t s = 0; s < g.data.aSeries.size(); ++s) {
    std::vector<std::string> row{g.data.aSeries[s].name};
    const std::vector<double>& values = g.data.aData[s];
    for (int p = 0; p < periods; ++p)
      row.push_back(base::str(static_cast<size_t>(p) < values.size() ? values[static_cast<size_t>(p)] : 0, 12, 2));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::shared_ptr<TWBrowseGraph> TWBrowseGraph::New(int top, int left, int width, int height, TGraph& g,
                                                  controls::TWindow& owner) {
  auto b = std::make_shared<TWBrowseGraph>();
  b->oGraph = &g;
  controls::TCColumn name("", "", {}, 90);
  b->aColumns.push_back(name);
  for (int p = 0; p < g.nMax(); ++p) {
    // Periods without a label are headed by their number: with three labels and five periods, the
    // last two read "4" and "5".
    const std::string heading = static_cast<size_t>(p) < g.data.aYVals.size() ? g.data.aYVals[static_cast<size_t>(p)]
                                                                              : std::to_string(p + 1);
    controls::TCColumn value(heading, "", kValuePicture, 60);
    value.lEdit = true;
    value.lRight = true;
    b->aColumns.push_back(value);
  }
  for (const controls::TCColumn& c : b->aColumns) {
    b->aHeaders.push_back(c.cHeading);
    b->aColSizes.push_back(c.nWidth);
    b->aJustify.push_back(c.lRight);
  }
  // rows_ and oSource share one source, so rows set through rows_ in Reload are those the grid
  // reads.
  b->rows_ = std::make_shared<controls::ArraySource>(rowsOf(g));
  b->oSource = b->rows_;
  auto* control = new gui::CustomControl(owner.widget(), gui::ControlKind::Browse, -1, 0);
  control->setGeometry(left, top, width, height);
  b->placeNew(owner, control);
  b->wire();
  // A value column is as wide as its heading in the grid's font ("Septiembre"), never narrower
  // than its values.
  for (size_t c = 1; c < b->aColumns.size(); ++c) {
    const int wanted = std::max(60, b->browseFont().textWidth(b->aColumns[c].cHeading) + kHeadingPadding);
    b->aColumns[c].nWidth = wanted;
    b->aColSizes[c] = wanted;
  }
  // A press on the grid (as Enter) edits the current cell.
  TWBrowseGraph* self = b.get();
  control->onPress = [self] { (void)self->Edit(self->nCell); };
  owner.AddControl(b);
  if (b->rows_->rowCount() > 0) b->rows_->goToRow(1);
  // Without periods there is only the name column, so the current cell falls back to column 1.
  b->HiliteCell(b->aColumns.size() > 1 ? 2 : 1);
  return b;
}

bool TWBrowseGraph::Edit(int nCol) {
  if (!oGraph || nCol <= 1 || nCol > static_cast<int>(aColumns.size()) || nLen() == 0) return false;
  const long row = nAt();
  // The row is checked against the chart's own data, since it indexes aData below.
  if (row < 1 || static_cast<size_t>(row) > oGraph->data.aData.size()) return false;
  const std::vector<double>& values = oGraph->data.aData[static_cast<size_t>(row - 1)];
  // Column 4 is index 2 in the series, but period 3 for setValue, which is given nCol - 1.
  const size_t period = static_cast<size_t>(nCol - 2);
  base::Value value(period < values.size() ? values[period] : 0.0);
  // When the cell edit returns false, the chart is left untouched.
  if (!lEditCol(nCol, value)) return false;
  oGraph->setValue(static_cast<int>(row), nCol - 1, value.numberOr(0));
  Reload();
  return true;
}

void TWBrowseGraph::Reload() {
  if (!oGraph) return;
  // The position is read before the rows are replaced and set again afterwards, so the user stays
  // on the edited series.
  const long row = nAt();
  rows_->setRows(rowsOf(*oGraph));
  if (row >= 1) rows_->goToRow(row);
  Refresh();
}

// Enter is taken here even when Edit refuses the cell, so the base grid never sees it.
bool TWBrowseGraph::keyDown(int nKey, unsigned nFlags) {
  if (nKey == gui::VK_RETURN) {
    (void)Edit(nCell);
    return true;
  }
  return TQZBrowse::keyDown(nKey, nFlags);
}

std::optional<gui::LResult> TWBrowseGraph::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == gui::WM_LBUTTONDBLCLK) {
    (void)Edit(nCell);
    return 0;
  }
  return TQZBrowse::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace output
