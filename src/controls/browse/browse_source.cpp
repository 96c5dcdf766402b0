// The array data source of browses.
#include "controls/browse/browse_source.h"

#include "controls/browse/browse_bitmaps.h"
#include "controls/kit/clauses.h"

namespace controls {

// Holds rows in memory and reads them through one current row, numbered from 1, with 0 for no
// rows. Every load passes through setRows, which resets that row. fromValue fills two parallel
// tables, the texts in rows_ and the original values in values_; cellText reads the first, while
// cellValue prefers the second and falls back on the text.
std::string browseCellText(const base::Value& value) {
  if (auto descriptor = descriptorOf(value)) return descriptor->cName;
  return textOfValue(value);
}

ArraySource::ArraySource(std::vector<std::vector<std::string>> rows) { setRows(std::move(rows)); }

std::shared_ptr<ArraySource> ArraySource::fromValue(const base::Value& array) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::vector<base::Value>> values;
  if (array.isArray() && array.array()) {
    for (const base::Value& row : *array.array()) {
      std::vector<std::string> cells;
      std::vector<base::Value> cellValues;
      // A bitmap descriptor that is itself an array must stay one cell; without the descriptorOf
      // test its elements would be spread over columns.
      if (row.isArray() && row.array() && !descriptorOf(row)) {
        for (const base::Value& cell : *row.array()) {
          cells.push_back(browseCellText(cell));
          cellValues.push_back(cell);
        }
      } else {
        cells.push_back(browseCellText(row));
        cellValues.push_back(row);
      }
      rows.push_back(std::move(cells));
      values.push_back(std::move(cellValues));
    }
  }
  auto source = std::make_shared<ArraySource>(std::move(rows));
  // Set after construction, because the constructor's setRows clears values_.
  source->values_ = std::move(values);
  return source;
}

void ArraySource::setRows(std::vector<std::vector<std::string>> rows) {
  rows_ = std::move(rows);
  values_.clear();
  current_ = rows_.empty() ? 0 : 1;
}

bool ArraySource::goToRow(long row) {
  if (row < 1 || row > rowCount()) return false;
  current_ = row;
  return true;
}

int ArraySource::columnCount() const {
  size_t widest = 0;
  // Rows may differ in length: rows of 2 and 3 cells give 3 columns, and cellText answers "" for
  // the third cell of the shorter one.
  for (const auto& r : rows_) widest = std::max(widest, r.size());
  return static_cast<int>(widest);
}

std::string ArraySource::cellText(int column) const {
  if (current_ < 1 || column < 1) return {};
  const auto& row = rows_[static_cast<size_t>(current_ - 1)];
  return column <= static_cast<int>(row.size()) ? row[static_cast<size_t>(column - 1)] : std::string();
}

}  // namespace controls

namespace controls {

base::Value ArraySource::cellValue(int column) const {
  if (current_ < 1 || column < 1) return base::Value(std::string());
  // After setRows alone values_ is empty, so the text answers instead.
  if (static_cast<size_t>(current_) <= values_.size()) {
    const auto& row = values_[static_cast<size_t>(current_ - 1)];
    if (column <= static_cast<int>(row.size())) return row[static_cast<size_t>(column - 1)];
  }
  return base::Value(cellText(column));
}

}  // namespace controls
