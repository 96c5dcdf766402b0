// Positions of fields found by name once per table: the update reads and writes the same few fields
// of every record of thousands of documents, and finding a field by its name (trimmed, upper-cased
// and hashed on each call) costs more than reading its value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
  // Names are found by where their text lies and its length (the callers' names are constants).
  // A position was last seen to carry its name while the areas were at `generation`
  // (dbf::workAreaGeneration): no table has been opened or closed since when they still are.
  // The name's own bytes are kept too: a name built in a buffer another name used before lies where
  // that one did.
  struct Known {
    const char* text = nullptr;
    std::size_t size = 0;
    std::array<char, 16> bytes{};
    int pos = 0;
    std::uint64_t generation = 0;
  };
  static constexpr std::size_t kSlots = 64;

  const dbf::Table* table_ = nullptr;
  int fieldCount_ = 0;
  std::array<Known, kSlots> known_{};
};

// The positions of the area with that number, kept for the process (one set per area number).
int fieldPosition(const dbf::WorkArea& area, std::string_view name);

}  // namespace update
