// The order a work area visits its records in: the natural order of record numbers, or an index tag
// of the table's compound index (IndexOrder, indexorder.h).
//
// An order answers record numbers only; navigation (navigation.cpp) decides what is visible (SET
// DELETED, the filter) and keeps BOF/EOF. 0 means "no such record".
#pragma once

#include <cstdint>
#include <string>

namespace dbf {

class Table;

class RecordOrder {
 public:
  virtual ~RecordOrder() = default;
  // The first and last record of the order.
  virtual std::uint32_t first(Table& table) = 0;
  virtual std::uint32_t last(Table& table) = 0;
  // The record after / before recno in the order (recno is the current record of table, loaded).
  virtual std::uint32_t next(Table& table, std::uint32_t recno) = 0;
  virtual std::uint32_t previous(Table& table, std::uint32_t recno) = 0;
  // The tag name, empty for the natural order.
  virtual std::string name() const { return {}; }
};

// Record numbers 1 .. RecCount().
class NaturalOrder final : public RecordOrder {
 public:
  std::uint32_t first(Table& table) override;
  std::uint32_t last(Table& table) override;
  std::uint32_t next(Table& table, std::uint32_t recno) override;
  std::uint32_t previous(Table& table, std::uint32_t recno) override;
};

}  // namespace dbf
