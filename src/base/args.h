// Reading the arguments of routines called by name: a missing or nil optional argument gives the
// routine's default. Every layer that registers routines reads its arguments with these.
#pragma once

#include <string>
#include <string_view>

#include "base/registry.h"
#include "base/value.h"

namespace base::args {

inline const Value& arg(Args a, std::size_t i) {
  static const Value nil;
  return i < a.size() ? a[i] : nil;
}
inline bool given(Args a, std::size_t i) { return i < a.size() && !a[i].isNil(); }
inline std::string text(Args a, std::size_t i, std::string_view fallback = {}) { return arg(a, i).textOr(fallback); }
inline double number(Args a, std::size_t i, double fallback = 0) { return arg(a, i).numberOr(fallback); }
inline bool logical(Args a, std::size_t i, bool fallback = false) { return arg(a, i).logicalOr(fallback); }
// A whole number (counts, levels, options), the number's integer part.
inline int whole(Args a, std::size_t i, int fallback = 0) {
  return static_cast<int>(number(a, i, static_cast<double>(fallback)));
}

// An accessor registered without effects that changes what it names when a call gives it a value:
// `changing` says whether this call asks for the change. While a stored text runs the change is
// refused (refuseChangeFromStoredText) before anything moves; a read answers as ever. Answers
// `changing`, so a wrapper reads  changes("NAME", given(a, 0)) ? SET(...) : GET().
inline bool changes(std::string_view routine, bool changing) {
  if (changing) refuseChangeFromStoredText(routine);
  return changing;
}

}  // namespace base::args
