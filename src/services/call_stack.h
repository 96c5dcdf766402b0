// The call stack of the system's routines as the error report lists it: each routine that wants to
// appear records itself for its lifetime with a scoped frame (name and source line).
//
//   void LCLAVES(...) {
//     ZS_ROUTINE("LCLAVES");          // pushes {"LCLAVES", this line}; popped at the closing brace
//     ...
//   }
//
// A run-time error unwinds the stack before the handler at the main function sees it, so the frame
// that first unwinds under an exception keeps a copy of the whole stack as it stood (the innermost
// routine first). callStack() answers that copy while an error travels; a frame entered later,
// once the error was caught and the program went on, drops it. Only names and lines are kept: local
// variables are not recorded, so no value (a password typed, a key) can reach a report this way.
// One thread, as the whole system.
#pragma once

#include <string>
#include <vector>

namespace services {

struct CallFrame {
  std::string routine;  // the routine's name as the system knows it ("LCLAVES", "TDIALOG:ACTIVATE")
  int line = 0;         // source line where the frame was entered (or last marked)
};

class ScopedRoutine {
 public:
  ScopedRoutine(const char* routine, int line);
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
#define ZS_ROUTINE(name) ::services::ScopedRoutine ZS_ROUTINE_CAT(zsRoutine_, __LINE__)(name, __LINE__)

// The stack, innermost routine first: the copy kept by an unwinding error when there is one, else
// the frames live now.
std::vector<CallFrame> callStack();

// Forgets the live frames' copy of an error (the handler took it) and, for tests, every frame.
void clearUnwoundStack();
void resetCallStack();

}  // namespace services
