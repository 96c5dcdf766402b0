// The steps of a walk in a tag's order inside a leaf, inline for the work area that walks (the one
// step taken at almost every record of a walk; contract in indexorder.h).
#pragma once

#include "dbf/indexorder.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"

namespace dbf {

// stamp_ is the table's change stamp only after a move of a bound cursor (attempt) that nothing
// followed: the cursor is there, its tag has an order, and no other check of them is needed here.
inline std::uint32_t IndexOrder::nextInLeaf(const Table& table, std::uint32_t recno) {
  if (stamp_ != table.changeStamp() || generation_ != index_.generation() || scoped_) return 0;
  const std::uint32_t r = cursor_->walkStep(recno, true);
  if (r != 0 && table.walkReadsRecords()) askAhead(table, *cursor_, 1);  // a call only for a walk that reads
  return r;
}

inline std::uint32_t IndexOrder::previousInLeaf(const Table& table, std::uint32_t recno) {
  if (stamp_ != table.changeStamp() || generation_ != index_.generation() || scoped_) return 0;
  const std::uint32_t r = cursor_->walkStep(recno, false);
  if (r != 0 && table.walkReadsRecords()) askAhead(table, *cursor_, -1);
  return r;
}

}  // namespace dbf
