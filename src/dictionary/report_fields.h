// What the quick report of a table shows of each field: its name as the column's title (FINFO1) and
// its value on the current record (FINFO2).
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace dictionary {

// FINFO1(): the name of the nth field (1-based) of the table open as cAlias; "" when there is no
// such table or field.
std::string FINFO1(std::string_view cAlias, int n);
// FINFO2(): the value of that field on the table's current record; nil when there is none.
base::Value FINFO2(std::string_view cAlias, int n);

}  // namespace dictionary
