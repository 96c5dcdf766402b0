// The call stack the error report lists. The recorder lives at the bottom of the system (base/), so
// the function registry can record every routine called by name; the error handler reads it here.
#pragma once

#include "base/call_stack.h"

namespace services {

using base::CallFrame;
using base::callStack;
using base::clearUnwoundStack;
using base::resetCallStack;
using base::ScopedRoutine;

}  // namespace services
