// Small value helpers the layout and option code uses to read loosely typed values: a number or a
// logical out of anything, and the tolerant comparison of a stored value with a typed one.
#pragma once

#include "base/value.h"

namespace shell {

// NVALTON: the value when it is a number, else 0.
double NVALTON(const base::Value& v);
// LVALTOL: the value when it is a logical, else false.
bool LVALTOL(const base::Value& v);
// LCOMPARE: a text against anything compares the other side's text form, both trimmed and in any
// case; a number against anything compares the number the other side's text form reads as; any
// other pair is equal only when both are of one kind and equal (never an argument error).
bool LCOMPARE(const base::Value& a, const base::Value& b);

// Registers NVALTON, LVALTOL and LCOMPARE by name.
void registerValueHelpers();

}  // namespace shell
