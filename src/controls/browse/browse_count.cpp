// The browse's record count.
#include "controls/browse/browse_count.h"

#include "dbf/table.h"
#include "dbf/workarea.h"

namespace controls {

std::uint64_t CalcLen(dbf::WorkArea& area, int nRowCount) {
  if (!area.table().isExclusive()) (void)area.table().refresh();
  const double keys = area.keyCount();
  if (keys > nRowCount) return static_cast<std::uint64_t>(keys);
  // A small table: walk it, leaving the record pointer where it was.
  const std::uint32_t keep = area.recNo();
  std::uint64_t count = 0;
  for (bool ok = area.goTop(); ok && !area.eof(); ok = area.skip(1))
    if (!area.deleted()) ++count;
  (void)area.goTo(keep);
  return count;
}

}  // namespace controls
