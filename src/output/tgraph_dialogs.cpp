// The chart control's own dialogs: the order and visibility of the series, and the grid of values.
#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "controls/browse_source.h"
#include "controls/tbutton.h"
#include "controls/tcheckbox.h"
#include "controls/tdialog.h"
#include "controls/tget.h"
#include "controls/tsay.h"
#include "controls/twbrowse.h"
#include "output/tgraph.h"

namespace output {

namespace {
std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}
}  // namespace

// ---- The data behind the dialogs ----------------------------------------------------------------

void TGraph::applySeriesOrder(const std::vector<std::string>& names, const std::vector<bool>& shown) {
  data.lWorking = true;
  std::vector<ChartSeries> series, seriesFull;
  std::vector<std::vector<double>> values, valuesFull;
  std::vector<bool> taken(data.aSeries.size(), false);
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t s = 0; s < data.aSeries.size(); ++s) {
      if (taken[s] || trimmed(data.aSeries[s].name) != trimmed(names[i])) continue;
      taken[s] = true;
      ChartSeries one = data.aSeries[s];
      one.shown = i < shown.size() ? shown[i] : one.shown;
      series.push_back(one);
      values.push_back(s < data.aData.size() ? data.aData[s] : std::vector<double>{});
      break;
    }
  }
  for (size_t s = 0; s < data.aSeries.size(); ++s) {
    if (taken[s]) continue;
    series.push_back(data.aSeries[s]);
    values.push_back(s < data.aData.size() ? data.aData[s] : std::vector<double>{});
  }
  data.aSeries = series;
  data.aData = values;
  // The full copies follow the same order, so going back to every series keeps it.
  if (aSTemp.size() == series.size()) {
    aSTemp = series;
    aDTemp = values;
  }
  data.lWorking = false;
  Refresh();
}

void TGraph::setValue(int n, int p, double value) {
  if (n < 1 || p < 1 || static_cast<size_t>(n) > data.aData.size()) return;
  auto& row = data.aData[static_cast<size_t>(n - 1)];
  if (static_cast<size_t>(p) > row.size()) row.resize(static_cast<size_t>(p), 0);
  row[static_cast<size_t>(p - 1)] = value;
  if (static_cast<size_t>(n) <= aDTemp.size() && aDTemp.size() == data.aData.size())
    aDTemp[static_cast<size_t>(n - 1)] = row;
  Refresh();
}

std::vector<base::Value> TGraph::GetDataEdit(int n) const {
  std::vector<base::Value> row;
  if (n < 1 || static_cast<size_t>(n) > data.aSeries.size()) return row;
  row.emplace_back(data.aSeries[static_cast<size_t>(n - 1)].name);
  if (static_cast<size_t>(n) <= data.aData.size())
    for (double v : data.aData[static_cast<size_t>(n - 1)]) row.emplace_back(v);
  return row;
}

// ---- Series order and visibility ------------------------------------------------------------------

void TGraph::ShowSeries() {
  std::vector<std::string> names;
  std::vector<bool> shownFlags;
  for (const auto& s : data.aSeries) names.push_back(trimmed(s.name)), shownFlags.push_back(s.shown);
  if (names.empty()) return;
  // Check boxes stand for the check list: one per series, in order; the one last clicked is the
  // selected name that "Subir" and "Bajar" move.
  std::vector<bool> checks = shownFlags;
  size_t selected = 0;
  auto dlg = controls::TDialog::New(317, 412, 505, 732, "Opciones del panel de exploración", {}, this, true);
  controls::TSay::New(6, 10, controls::TextSource("Mostrar los &botones en este orden"), *dlg, {}, {}, false, false,
                      false, true, gui::kNoColor, gui::kNoColor, 200, 14);
  std::vector<std::shared_ptr<controls::TCheckBox>> boxes;
  const int rows = static_cast<int>(names.size());
  for (int i = 0; i < rows; ++i) {
    const size_t at = static_cast<size_t>(i);
    boxes.push_back(controls::TCheckBox::New(
        24 + i * 16, 10, names[at],
        controls::SetGet([&checks, at] { return base::Value(static_cast<bool>(checks[at])); },
                         [&checks, at](const base::Value& v) { checks[at] = v.logicalOr(false); }),
        *dlg, 200, 15, [&selected, at] { selected = at; }, true));
  }
  auto redraw = [&] {
    for (size_t i = 0; i < boxes.size(); ++i) {
      boxes[i]->SetText(names[i]);
      boxes[i]->Refresh();
    }
  };
  auto move = [&](int by) {
    const long to = static_cast<long>(selected) + by;
    if (to < 0 || to >= rows) return;
    std::swap(names[selected], names[static_cast<size_t>(to)]);
    std::vector<bool>::swap(checks[selected], checks[static_cast<size_t>(to)]);
    selected = static_cast<size_t>(to);
    redraw();
  };
  controls::TButton::New(30, 230, "&Subir", *dlg, [&] { move(-1); }, 70, 22, {}, false, true);
  controls::TButton::New(58, 230, "B&ajar", *dlg, [&] { move(1); }, 70, 22, {}, false, true);
  bool accepted = false;
  controls::TButton::New(128, 150, "Aceptar", *dlg,
                         [&accepted, raw = dlg.get()] {
                           accepted = true;
                           raw->End(gui::IDOK);
                         },
                         75, 22, {}, true, true);
  controls::TButton::New(128, 230, "Cancelar", *dlg, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, 75, 22, {}, false,
                         true, true);
  dlg->modalInfo.defaultButton = 1;
  dlg->Activate(true);
  if (accepted) applySeriesOrder(names, checks);
}

// ---- The grid of values ---------------------------------------------------------------------------

namespace {

// The grid's rows: the series name, then its values as the chart's picture shows them.
std::vector<std::vector<std::string>> gridRows(const TGraph& g) {
  std::vector<std::vector<std::string>> rows;
  const int periods = g.nMax();
  for (size_t s = 0; s < g.data.aSeries.size(); ++s) {
    std::vector<std::string> row{g.data.aSeries[s].name};
    for (int p = 0; p < periods; ++p) {
      const auto& values = g.data.aData[s];
      row.push_back(base::str(static_cast<size_t>(p) < values.size() ? values[static_cast<size_t>(p)] : 0, 12, 2));
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

void TGraph::EditValues() {
  if (data.aSeries.empty()) return;
  auto dlg = controls::TDialog::New(317, 412, 605, 832, "Opciones del panel de exploración", {}, this, true);
  std::vector<std::string> headers{""};
  std::vector<int> sizes{90};
  for (int p = 0; p < nMax(); ++p) {
    headers.push_back(static_cast<size_t>(p) < data.aYVals.size() ? data.aYVals[static_cast<size_t>(p)]
                                                                  : std::to_string(p + 1));
    sizes.push_back(60);
  }
  auto source = std::make_shared<controls::ArraySource>(gridRows(*this));
  auto browse = controls::TWBrowse::New(10, 10, 400, 230, source, headers, sizes, *dlg, true);
  // Enter (or a double click) edits the value of the current row: every period of the series, one
  // after the other, each written straight into the chart.
  browse->bLDblClick = [this, source, browse, raw = dlg.get()](int, int, unsigned) {
    const long row = source->currentRow();
    if (row < 1) return;
    for (int p = 1; p <= nMax(); ++p) {
      double value = 0;
      const auto& values = data.aData[static_cast<size_t>(row - 1)];
      if (static_cast<size_t>(p) <= values.size()) value = values[static_cast<size_t>(p - 1)];
      auto cell = controls::TDialog::New(0, 0, 90, 220, cellTitle(row, p), {}, raw, true);
      controls::TGet::New(10, 10, controls::SetGet(value), *cell, 190, 20, "999999999.99", {}, true);
      bool ok = false;
      controls::TButton::New(40, 70, "&Aceptar", *cell,
                             [&ok, c = cell.get()] {
                               ok = true;
                               c->End(gui::IDOK);
                             },
                             75, 22, {}, true, true);
      cell->modalInfo.defaultButton = 1;
      cell->Activate(true);
      if (!ok) break;
      setValue(static_cast<int>(row), p, value);
    }
    source->setRows(gridRows(*this));
    source->goToRow(row);
    browse->Refresh();
  };
  controls::TButton::New(250, 330, "Aceptar", *dlg, [raw = dlg.get()] { raw->End(gui::IDOK); }, 75, 22, {}, true,
                         true);
  dlg->modalInfo.defaultButton = 1;
  dlg->Activate(true);
}

std::string TGraph::cellTitle(long row, int period) const {
  std::string name = static_cast<size_t>(row) <= data.aSeries.size() ? trimmed(data.aSeries[static_cast<size_t>(row - 1)].name) : "";
  std::string label = static_cast<size_t>(period) <= data.aYVals.size() ? trimmed(data.aYVals[static_cast<size_t>(period - 1)])
                                                                        : std::to_string(period);
  return name + " - " + label;
}

}  // namespace output
