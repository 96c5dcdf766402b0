// Private to the dictionary editors: reading fields of the current row, and the row changes every
// editor makes under record locks (append, rewrite, delete a set of rows).
//
// Every change selects the table, locks the row it writes (LNETRECLOCK / LNETRECADD), writes and
// unlocks. A row whose lock cannot be had stays as it was and the change answers false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "dbf/workarea.h"

namespace dictionary::editors {

// A text field of the current row as stored ("" when it is not a text).
std::string fieldText(dbf::WorkArea& area, std::string_view field);
// The same, trimmed at both ends and in capitals: how codes are compared.
std::string fieldKey(dbf::WorkArea& area, std::string_view field);
double fieldNumber(dbf::WorkArea& area, std::string_view field);
// A code as the editors compare it: trimmed at both ends, in capitals.
std::string codeKey(std::string_view code);
// A text element of a record copy ("" when missing or not a text).
std::string textAt(const base::Value& values, std::size_t i);

// The live rows found from `seekKey` (soft seek) in order nOrder while `matches` holds, as record
// numbers. The table's order and record and the selected area are kept.
std::vector<std::uint32_t> rowsWhile(std::string_view alias, int nOrder, const std::string& seekKey,
                                     const std::function<bool(dbf::WorkArea&)>& matches);
// Whether any live row is found from seekKey in order nOrder while `matches` holds.
bool anyRowWhile(std::string_view alias, int nOrder, const std::string& seekKey,
                 const std::function<bool(dbf::WorkArea&)>& matches);

// Each row locked, deleted and unlocked; false when one of them could not be (it stays).
bool deleteRows(std::string_view alias, const std::vector<std::uint32_t>& rows);
// A new row with the record copy's values, locked while written. The new row is left current.
bool appendRow(std::string_view alias, const base::Value& values);
// The current row rewritten with the record copy's values under its lock.
bool rewriteCurrentRow(std::string_view alias, const base::Value& values);
// The record copies of the given rows, in the given order.
std::vector<base::Value> readRows(std::string_view alias, const std::vector<std::uint32_t>& rows);

// A table of the dictionary's Tablas by name (order 1, trimmed, capitals): whether it exists, and its
// name and description as stored.
bool findTable(std::string_view cTable, std::string* storedName = nullptr, std::string* description = nullptr);

}  // namespace dictionary::editors
