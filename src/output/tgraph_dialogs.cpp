// The chart control's own dialogs: the order and visibility of the series, and the grid of values.
#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "output/tgraph.h"
#include "output/twbrowsegraph.h"

namespace output {

namespace {
// Only spaces are cut, not tabs or line ends; a text of nothing but spaces gives "".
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
  // Marks the series already placed, so that equal names are used up one by one: with two series
  // called "A", the names {"A", "A"} take the first and then the second, and neither is lost or
  // doubled.
  std::vector<bool> taken(data.aSeries.size(), false);
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t s = 0; s < data.aSeries.size(); ++s) {
      if (taken[s] || trimmed(data.aSeries[s].name) != trimmed(names[i])) continue;
      taken[s] = true;
      ChartSeries one = data.aSeries[s];
      // When `shown` is shorter than `names`, the series past its end keep the flag they had.
      one.shown = i < shown.size() ? shown[i] : one.shown;
      series.push_back(one);
      // A series without values still gets an empty list, because series and values are paired by
      // position and a gap would shift all that follow.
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
  // Lowered before Refresh, so the chart is repainted only once the new lists are in place.
  data.lWorking = false;
  Refresh();
}

void TGraph::setValue(int n, int p, double value) {
  if (n < 1 || p < 1 || static_cast<size_t>(n) > data.aData.size()) return;
  auto& row = data.aData[static_cast<size_t>(n - 1)];
  // A period past the end lengthens the series with zeros: period 3 set to 9 in {5} gives {5, 0,
  // 9}.
  if (static_cast<size_t>(p) > row.size()) row.resize(static_cast<size_t>(p), 0);
  row[static_cast<size_t>(p - 1)] = value;
  if (static_cast<size_t>(n) <= aDTemp.size() && aDTemp.size() == data.aData.size())
    aDTemp[static_cast<size_t>(n - 1)] = row;
  Refresh();
}

// The name comes first, so the value of period p stands at index p of the row: "Norte" with {3, 4}
// gives {"Norte", 3, 4}, the values as numbers. A number out of range gives an empty row.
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
  // The dialog works on these local lists, and the chart is untouched until "Aceptar". Trimming
  // the names here does no harm, as applySeriesOrder compares them trimmed.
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
    // The boxes never move: box `at` shows whatever name and check now stand at that position. The
    // callbacks refer to locals of this method, which works because Activate(true) returns only
    // when the dialog has ended. `at` itself is captured by value, since it changes with every
    // turn of the loop.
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
    // Signed, so that moving up from the first position gives -1 and is refused instead of
    // wrapping round to a huge index.
    const long to = static_cast<long>(selected) + by;
    if (to < 0 || to >= rows) return;
    std::swap(names[selected], names[static_cast<size_t>(to)]);
    // The elements of a vector<bool> are proxies for single bits, which std::swap is not sure to
    // accept; the vector's own static swap exchanges them.
    std::vector<bool>::swap(checks[selected], checks[static_cast<size_t>(to)]);
    // The selection follows the name, so pressing again moves it further: in A, B, C with C
    // selected, "Subir" gives A, C, B and selects position 1, and a second press gives C, A, B.
    selected = static_cast<size_t>(to);
    redraw();
  };
  controls::TButton::New(30, 230, "&Subir", *dlg, [&] { move(-1); }, 70, 22, {}, false, true);
  controls::TButton::New(58, 230, "B&ajar", *dlg, [&] { move(1); }, 70, 22, {}, false, true);
  bool accepted = false;
  // The callback holds a plain pointer, because a shared one kept by the dialog's own button could
  // keep the dialog alive for ever.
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
  // Ending the dialog in any way but "Aceptar" leaves `accepted` false and drops the changes.
  if (accepted) applySeriesOrder(names, checks);
}

// ---- The grid of values ---------------------------------------------------------------------------

void TGraph::EditValues() {
  if (data.aSeries.empty()) return;
  auto dlg = controls::TDialog::New(317, 412, 605, 832, "Opciones del panel de exploración", {}, this, true);
  // The grid is given the chart itself, so nothing is copied back when the dialog ends, and there
  // is no button to cancel.
  auto grid = TWBrowseGraph::New(10, 10, 396, 210, *this, *dlg);
  controls::TButton::New(228, 330, "Aceptar", *dlg, [raw = dlg.get()] { raw->End(gui::IDOK); }, 75, 22, {}, true,
                         true);
  dlg->modalInfo.defaultButton = 1;
  // Set before Activate, which runs the dialog to its end, so that the grid has the focus at the
  // start.
  dlg->bInit = [raw = grid.get()] { raw->SetFocus(); };
  dlg->Activate(true);
}

}  // namespace output
