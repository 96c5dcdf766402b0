// The steps of a walk in a tag's order inside a leaf, inline for the work area that walks (the one
// step taken at almost every record of a walk; contract in indexorder.h).
#pragma once

#include "dbf/indexorder.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"

namespace dbf {

inline std::uint32_t IndexOrder::nextInLeaf(const Table& table, std::uint32_t recno) {
  if (!cursor_ || order_ == 0 || generation_ != index_.generation() || stamp_ != table.changeStamp() || top_ ||
      bottom_)
    return 0;
  CdxCursor& c = *cursor_;
  if (!c.isPositioned() || c.recno() != recno || !c.nextInLeaf() || c.recno() == recno) return 0;
  if (table.walkReadsRecords()) askAhead(table, c, 1);  // a call only for a walk that reads
  return c.recno();
}

inline std::uint32_t IndexOrder::previousInLeaf(const Table& table, std::uint32_t recno) {
  if (!cursor_ || order_ == 0 || generation_ != index_.generation() || stamp_ != table.changeStamp() || top_ ||
      bottom_)
    return 0;
  CdxCursor& c = *cursor_;
  if (!c.isPositioned() || c.recno() != recno || !c.prevInLeaf() || c.recno() == recno) return 0;
  if (table.walkReadsRecords()) askAhead(table, c, -1);
  return c.recno();
}

}  // namespace dbf
