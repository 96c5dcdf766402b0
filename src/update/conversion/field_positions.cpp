// Positions of fields found by name once per table (see field_positions.h).
#include "update/conversion/field_positions.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dbf/table.h"
#include "dbf/workarea.h"

namespace update {

namespace {

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The field at pos carries the name asked for: the same letters in any case. A name with blanks
// around it, or with a letter beyond ASCII, is not taken as carried (it is found by name each time).
bool carries(const dbf::Table& table, int pos, std::string_view name) {
  if (pos < 1 || pos > table.fieldCount()) return false;
  const std::string& field = table.field(pos - 1).name;
  if (field.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (static_cast<unsigned char>(name[i]) >= 0x80 || asciiUpper(field[i]) != asciiUpper(name[i])) return false;
  }
  return true;
}

std::size_t slotOf(const char* text, std::size_t size, std::size_t slots) {
  const auto bits = reinterpret_cast<std::uintptr_t>(text) ^ (size << 48);
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 40) & (slots - 1);
}

}  // namespace

int FieldPositions::of(const dbf::WorkArea& area, std::string_view name) {
  const dbf::Table& table = area.table();
  if (&table != table_ || table.fieldCount() != fieldCount_) {
    table_ = &table;
    fieldCount_ = table.fieldCount();
    known_.fill(Known{});
  }
  Known& known = known_[slotOf(name.data(), name.size(), kSlots)];
  const std::uint64_t generation = dbf::workAreaGeneration();
  if (known.text == name.data() && known.size == name.size() &&
      std::memcmp(known.bytes.data(), name.data(), name.size()) == 0) {
    if (known.generation == generation) return known.pos;
    if (carries(table, known.pos, name)) {
      known.generation = generation;
      return known.pos;
    }
  }
  const int pos = area.fieldPos(name);
  if (name.size() <= known.bytes.size() && carries(table, pos, name)) {
    known = Known{name.data(), name.size(), {}, pos, generation};
    std::memcpy(known.bytes.data(), name.data(), name.size());
  }
  return pos;
}

int fieldPosition(const dbf::WorkArea& area, std::string_view name) {
  // Areas are taken lowest free first: the update's stay within the first few dozen. One selected
  // beyond those has its names found each time.
  constexpr int kKeptAreas = 256;
  static std::vector<std::unique_ptr<FieldPositions>> byArea(kKeptAreas);
  if (area.number() < 0 || area.number() >= kKeptAreas) return area.fieldPos(name);
  std::unique_ptr<FieldPositions>& positions = byArea[static_cast<std::size_t>(area.number())];
  if (!positions) positions = std::make_unique<FieldPositions>();
  return positions->of(area, name);
}

}  // namespace update
