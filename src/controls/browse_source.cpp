// The array data source of browses.
#include "controls/browse_source.h"

#include "controls/clauses.h"

namespace controls {

ArraySource::ArraySource(std::vector<std::vector<std::string>> rows) { setRows(std::move(rows)); }

std::shared_ptr<ArraySource> ArraySource::fromValue(const base::Value& array) {
  std::vector<std::vector<std::string>> rows;
  if (array.isArray() && array.array()) {
    for (const base::Value& row : *array.array()) {
      std::vector<std::string> cells;
      if (row.isArray() && row.array())
        for (const base::Value& cell : *row.array()) cells.push_back(textOfValue(cell));
      else
        cells.push_back(textOfValue(row));
      rows.push_back(std::move(cells));
    }
  }
  return std::make_shared<ArraySource>(std::move(rows));
}

void ArraySource::setRows(std::vector<std::vector<std::string>> rows) {
  rows_ = std::move(rows);
  current_ = rows_.empty() ? 0 : 1;
}

bool ArraySource::goToRow(long row) {
  if (row < 1 || row > rowCount()) return false;
  current_ = row;
  return true;
}

int ArraySource::columnCount() const {
  size_t widest = 0;
  for (const auto& r : rows_) widest = std::max(widest, r.size());
  return static_cast<int>(widest);
}

std::string ArraySource::cellText(int column) const {
  if (current_ < 1 || column < 1) return {};
  const auto& row = rows_[static_cast<size_t>(current_ - 1)];
  return column <= static_cast<int>(row.size()) ? row[static_cast<size_t>(column - 1)] : std::string();
}

}  // namespace controls
