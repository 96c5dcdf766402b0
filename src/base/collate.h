// The "ESWIN" collation: the one order of character index keys and sorted texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace base {

// The collation weight of one Windows-1252 byte.
std::uint16_t collateWeight(unsigned char c);

// Compares by collation weights only: texts whose bytes differ only in characters of equal weight
// compare equal. Index seeks use this so that the keys matching a prefix are contiguous.
// Answers -1, 0 or 1, as does collateCompare.
int collateCompareWeights(std::string_view a, std::string_view b);

// Total order: weights first, then the bytes themselves to break ties. -1, 0 or 1; 0 only for
// identical texts.
int collateCompare(std::string_view a, std::string_view b);

}  // namespace base
