// What every file of frame/ that registers routines by name begins with (private to frame/): the
// argument readers, the value types and the one registering call.
//
// Each wrapper reads its arguments as data passes them (missing or nil ones take the routine's
// default) and answers a Value.
#pragma once

#include <string_view>
#include <utility>

#include "base/args.h"
#include "base/registry.h"
#include "base/value.h"

namespace frame::registering {

using base::Args;
using base::Value;

using base::args::arg;
using base::args::changes;
using base::args::given;
using base::args::logical;
using base::args::number;
using base::args::text;

inline void reg(std::string_view name, base::Effects effects, base::Function fn) {
  base::registerFunction(name, effects, std::move(fn));
}

}  // namespace frame::registering
