// Positions of fields found by name once per table: the update reads and writes the same few fields
// of every record of thousands of documents, and finding a field by its name (trimmed, upper-cased
// and hashed on each call) costs more than reading its value.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace dbf {
class Table;
class WorkArea;
}  // namespace dbf

namespace update {

// The positions of the fields asked for in the table an area holds, each found by name the first
// time it is asked for. They belong to that table: another table in the area, or the same file opened
// again with its fields renamed or moved, has its names found again. A position is only taken from
// here while the field there still carries the name asked for.
class FieldPositions {
 public:
  // The 1-based position of the field `name` (any case, blanks around it ignored) in the area's
  // table, as WorkArea::fieldPos answers it; 0 when the table has no such field.
  int of(const dbf::WorkArea& area, std::string_view name);

 private:
  // Names are told apart by where their text lies and its length: the callers' names are constants.
  struct Known {
    const char* text = nullptr;
    std::size_t size = 0;
    int pos = 0;
  };
  static constexpr std::size_t kSlots = 64;

  const dbf::Table* table_ = nullptr;
  int fieldCount_ = 0;
  std::array<Known, kSlots> known_{};
};

// The positions of the area with that number, kept for the process (one set per area number).
int fieldPosition(const dbf::WorkArea& area, std::string_view name);

}  // namespace update
