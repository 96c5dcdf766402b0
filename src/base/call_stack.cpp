// The recorder of the routines' call stack.
#include "base/call_stack.h"

#include <exception>
#include <utility>

#include "base/error.h"
#include "base/registry.h"

namespace base {

namespace {

std::vector<CallFrame> g_frames;     // live frames, outermost first
std::vector<CallFrame> g_unwound;    // the stack as an unwinding error found it, innermost first
bool g_haveUnwound = false;

std::vector<CallFrame> innermostFirst() { return {g_frames.rbegin(), g_frames.rend()}; }

}  // namespace

ScopedRoutine::ScopedRoutine(std::string routine, int line)
    : depth_(g_frames.size()), uncaught_(std::uncaught_exceptions()) {
  // Refused before it is recorded: the destructor of a frame that never started does not run.
  if (depth_ >= kMaxNestedRoutines)
    throw RuntimeError(EG_LIMIT, "BASE", 1010, "Too many nested calls", std::move(routine));
  // A routine entered with no error in flight means the last one was caught and the program went
  // on: its copy no longer tells where anything stands.
  if (uncaught_ == 0) {
    g_haveUnwound = false;
    g_unwound.clear();
  }
  g_frames.push_back({std::move(routine), line});
}

ScopedRoutine::~ScopedRoutine() {
  if (std::uncaught_exceptions() > uncaught_ && !g_haveUnwound) {
    g_unwound = innermostFirst();
    g_haveUnwound = true;
  }
  if (g_frames.size() > depth_) g_frames.resize(depth_);
}

void ScopedRoutine::mark(int line) {
  if (depth_ < g_frames.size()) g_frames[depth_].line = line;
}

std::vector<CallFrame> callStack() { return g_haveUnwound ? g_unwound : innermostFirst(); }

void keepUnwoundStack(std::vector<CallFrame> frames) {
  g_unwound = std::move(frames);
  g_haveUnwound = true;
}

void clearUnwoundStack() {
  g_haveUnwound = false;
  g_unwound.clear();
}

void resetCallStack() {
  g_frames.clear();
  clearUnwoundStack();
}

}  // namespace base
