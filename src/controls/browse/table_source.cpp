// The rows of a work area for a browse.
#include "controls/browse/table_source.h"

#include "controls/browse/table_area_p.h"
#include "controls/kit/clauses.h"
#include "dbf/workarea.h"
#include "expr/expression.h"

namespace controls {

using detail::withArea;

// Lists the record numbers of a work area once, then evaluates the compiled column expressions on
// the record of the current row. The reads and moves go through ensureRows, which walks the area
// on first use; the list then stands until refresh. goToRow and cellValue leave the area on the
// row's record, since withArea restores only which area is selected.
TableSource::TableSource(int areaNumber, const std::vector<std::string>& columns) : area_(areaNumber) {
  for (const std::string& text : columns) columns_.push_back(expr::Expression::compile(text));
}

TableSource::~TableSource() = default;

void TableSource::refresh() {
  loaded_ = false;
  ensureRows();
}

void TableSource::ensureRows() const {
  if (loaded_) return;
  // Set before the walk, so an area that cannot be selected counts as an empty list and is not
  // tried again until refresh.
  loaded_ = true;
  recnos_.clear();
  withArea(area_, [this](dbf::WorkArea* area) {
    if (!area) return 0;
    const std::uint32_t keep = area->recNo();
    for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip(1)) recnos_.push_back(area->recNo());
    // The browse leaves the record pointer where the program had it.
    if (keep != 0) (void)area->goTo(keep);
    return 0;
  });
  // The row number is kept, not the record: row 5 becomes 3 when 3 records remain, and 0 when none
  // do.
  if (current_ > static_cast<long>(recnos_.size())) current_ = static_cast<long>(recnos_.size());
  if (current_ == 0 && !recnos_.empty()) current_ = 1;
}

long TableSource::rowCount() const {
  ensureRows();
  return static_cast<long>(recnos_.size());
}

long TableSource::currentRow() const {
  ensureRows();
  return current_;
}

bool TableSource::goToRow(long row) {
  ensureRows();
  if (row < 1 || row > static_cast<long>(recnos_.size())) return false;
  const std::uint32_t recno = recnos_[static_cast<std::size_t>(row - 1)];
  const bool moved = withArea(area_, [recno](dbf::WorkArea* area) { return area && area->goTo(recno); });
  if (moved) current_ = row;
  return moved;
}

std::string TableSource::cellText(int column) const { return browseCellText(cellValue(column)); }

base::Value TableSource::cellValue(int column) const {
  ensureRows();
  if (column < 1 || column > columnCount() || current_ < 1) return base::Value(std::string());
  const auto& e = columns_[static_cast<std::size_t>(column - 1)];
  // A null expression keeps its place in columns_, so the columns after it keep their numbers.
  if (!e) return base::Value(std::string());
  const std::uint32_t recno = recnos_[static_cast<std::size_t>(current_ - 1)];
  return withArea(area_, [&](dbf::WorkArea* area) -> base::Value {
    // The area's record pointer may have moved since goToRow, so it is brought back to the row's
    // record before evaluating.
    if (!area || (area->recNo() != recno && !area->goTo(recno))) return base::Value(std::string());
    base::Value v;
    if (!e->tryEval(expr::defaultHost(), v)) return base::Value(std::string());
    return v;
  });
}

}  // namespace controls
