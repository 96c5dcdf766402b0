// Reading the arguments of routines called by name (private to frame/): a missing or nil optional
// argument gives the routine's default.
#pragma once

#include <string>
#include <string_view>

#include "base/registry.h"
#include "base/value.h"

namespace frame::args {

inline const base::Value& arg(base::Args a, std::size_t i) {
  static const base::Value nil;
  return i < a.size() ? a[i] : nil;
}
inline bool given(base::Args a, std::size_t i) { return i < a.size() && !a[i].isNil(); }
inline std::string text(base::Args a, std::size_t i, std::string_view fallback = {}) {
  return arg(a, i).textOr(fallback);
}
inline double number(base::Args a, std::size_t i, double fallback = 0) { return arg(a, i).numberOr(fallback); }
inline bool logical(base::Args a, std::size_t i, bool fallback = false) { return arg(a, i).logicalOr(fallback); }

}  // namespace frame::args
