// What a browse shows: rows of cells read from a data source one current row at a time, as the
// kit's browses read the current record of a table. Arrays are a source now; tables come with the
// table engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/value.h"

namespace controls {

// The text a cell value shows: a bitmap descriptor's name, else the value's text.
std::string browseCellText(const base::Value& value);

class BrowseSource {
 public:
  virtual ~BrowseSource() = default;
  virtual long rowCount() const = 0;
  // The current row, 1-based; 0 when there are no rows.
  virtual long currentRow() const = 0;
  // Makes `row` current; false (and nothing changes) when there is no such row.
  virtual bool goToRow(long row) = 0;
  virtual int columnCount() const = 0;
  // The text of a cell of the current row (1-based column); "" outside the row.
  virtual std::string cellText(int column) const = 0;
  // The value of a cell of the current row: a bitmap descriptor (browse_bitmaps.h) draws as its
  // picture. By default the cell's text.
  virtual base::Value cellValue(int column) const { return base::Value(cellText(column)); }
};

// Rows of texts in memory.
class ArraySource : public BrowseSource {
 public:
  explicit ArraySource(std::vector<std::vector<std::string>> rows = {});
  // An xBase array of rows, each an array of values (their texts are shown); a row that is not an
  // array is one cell.
  static std::shared_ptr<ArraySource> fromValue(const base::Value& array);

  void setRows(std::vector<std::vector<std::string>> rows);
  const std::vector<std::vector<std::string>>& rows() const { return rows_; }

  long rowCount() const override { return static_cast<long>(rows_.size()); }
  long currentRow() const override { return current_; }
  bool goToRow(long row) override;
  int columnCount() const override;
  std::string cellText(int column) const override;
  base::Value cellValue(int column) const override;

 private:
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::vector<base::Value>> values_;  // the values behind the texts, when built from values
  long current_ = 0;
};

}  // namespace controls
