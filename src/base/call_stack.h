// The call stack of the system's routines as the error report lists it (innermost first).
//
// Frames are recorded where a routine is entered by name: the function registry records one for
// every routine that data or a program calls through it (base/registry.h), the expression language
// one for every registered routine an expression calls, and a program's main module one for each of
// its main steps. A routine of our own that wants to appear as well records itself with a scoped
// frame (name and source line):
//
//   void LCLAVES(...) {
//     ZS_ROUTINE("LCLAVES");          // pushes {"LCLAVES", this line}; popped at the closing brace
//     ...
//   }
//
// A frame costs a push and a pop on one vector. A run-time error unwinds the stack before the handler
// at the main function sees it, so the frame that first unwinds under an exception keeps a copy of
// the whole stack as it stood (the innermost routine first). callStack() answers that copy while an
// error travels; a frame entered later, once the error was caught and the program went on, drops it.
// Frames nest at most base::kMaxNestedRoutines deep (base/registry.h): one more is the run-time
// error, so that no routine reaching itself by name can exhaust the stack. Only names and lines are kept: arguments and local variables are not recorded, so no value (a
// password typed, a key) can reach a report this way. One thread, as the whole system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

struct CallFrame {
  std::string routine;  // the routine's name as the system knows it ("LCLAVES", "TDIALOG:ACTIVATE")
  int line = 0;         // source line where the frame was entered (or last marked); 0 for a routine
                        // entered by name, whose line the caller does not know
};

class ScopedRoutine {
 public:
  ScopedRoutine(std::string routine, int line);
  ~ScopedRoutine();
  ScopedRoutine(const ScopedRoutine&) = delete;
  ScopedRoutine& operator=(const ScopedRoutine&) = delete;

  // Moves the recorded line on (before a step worth telling apart).
  void mark(int line);

 private:
  std::size_t depth_;    // index of this frame in the stack
  int uncaught_;         // std::uncaught_exceptions() on entry
};

#define ZS_ROUTINE_CAT2(a, b) a##b
#define ZS_ROUTINE_CAT(a, b) ZS_ROUTINE_CAT2(a, b)
#define ZS_ROUTINE(name) ::base::ScopedRoutine ZS_ROUTINE_CAT(zsRoutine_, __LINE__)(name, __LINE__)

// The stack, innermost routine first: the copy kept by an unwinding error when there is one, else
// the frames live now.
std::vector<CallFrame> callStack();

// An error raised again here after it was raised elsewhere (in a worker of the program) carries the
// stack where it was raised: these frames, innermost first, are the copy callStack() answers while it
// travels.
void keepUnwoundStack(std::vector<CallFrame> frames);

// Forgets the live frames' copy of an error (the handler took it) and, for tests, every frame.
void clearUnwoundStack();
void resetCallStack();

}  // namespace base
