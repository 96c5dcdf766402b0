// The colour a product's name is written in, by the words of the family's product names.
#pragma once

#include <string_view>

#include "gui/color.h"

namespace controls {

// NCLRTEXTPRODUCT(cProduct): the first rule whose word occurs in the upper-case name: DREMTAL red,
// OLVARIN blue, QUISSET yellow, MARROWEN green, NARDIS and PIVEL purple; otherwise the family's
// green RGB(0, 132, 105).
gui::Color NCLRTEXTPRODUCT(std::string_view cProduct);

}  // namespace controls
