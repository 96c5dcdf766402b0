// The browse's record count (CalcLen): the engine's key count of the current order, which is quick;
// when that count is not larger than the rows the browse shows, the records that are not deleted
// are counted one by one from the top instead.
//
// The count is taken as the engine takes it after a refresh: a shared table is read again from the
// file first, so records that another process appended since the table was opened are counted too
// (a count from the header this process read at open would leave the newest records out of the
// browse).
#pragma once

#include <cstdint>

namespace dbf {
class WorkArea;
}

namespace controls {

std::uint64_t CalcLen(dbf::WorkArea& area, int nRowCount);

}  // namespace controls
