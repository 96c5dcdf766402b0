// A browse over a work area: one row per visible record in the area's current order, one cell per
// column expression evaluated on that record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/browse/browse_source.h"

namespace expr {
class Expression;
}

namespace controls {

class TableSource : public BrowseSource {
 public:
  // Columns are expressions of the table language ("cCodigo", "Upper(cNombre)"), evaluated with the
  // area selected. A column that does not compile or fails shows an empty cell.
  TableSource(int areaNumber, const std::vector<std::string>& columns);
  ~TableSource() override;

  long rowCount() const override;
  long currentRow() const override;
  bool goToRow(long row) override;
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  std::string cellText(int column) const override;
  base::Value cellValue(int column) const override;

  // Reads the rows again (after appends, deletes, a change of order or filter).
  void refresh();
  int areaNumber() const { return area_; }

 private:
  void ensureRows() const;

  int area_;
  std::vector<std::shared_ptr<expr::Expression>> columns_;
  mutable std::vector<std::uint32_t> recnos_;  // record number of each row, in order
  mutable bool loaded_ = false;
  mutable long current_ = 0;
};

}  // namespace controls
