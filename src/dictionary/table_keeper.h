// A table's order and record, and the selected work area, put back when the keeper goes away: every
// routine of the dictionary that moves over a table it was given by alias works inside one.
#pragma once

#include <string>
#include <string_view>

#include "dbf/workarea.h"
#include "frame/record_copy.h"

namespace dictionary {

class TableKeeper {
 public:
  explicit TableKeeper(std::string_view cAlias) : previous_(dbf::currentAreaNumber()) {
    if (cAlias.empty()) return;
    area_ = dbf::areaOf(cAlias);
    if (area_ == nullptr || !dbf::selectArea(area_->number())) {
      area_ = nullptr;
      return;
    }
    alias_ = area_->alias();
    status_.recno = area_->recNo();
    status_.order = area_->orderNumber();
  }
  ~TableKeeper() {
    if (area_ != nullptr) (void)frame::GETSTATUS(alias_, status_);
    (void)dbf::selectArea(previous_);
  }
  TableKeeper(const TableKeeper&) = delete;
  TableKeeper& operator=(const TableKeeper&) = delete;
  // The table, now selected; nullptr when it is not open.
  dbf::WorkArea* area() const { return area_; }

 private:
  int previous_ = 0;
  dbf::WorkArea* area_ = nullptr;
  std::string alias_;
  frame::TableStatus status_;
};

}  // namespace dictionary
