// A small program that fails on purpose under the error handler, as a program's main function
// would: "runtime" raises a run-time error inside a recorded routine, "terminate" lets an exception
// escape where nothing catches it (std::terminate), "byname" raises one three routine calls deep
// where every routine was called by name (by the program, through the registry, and from an
// expression), none of them recording itself, "ok" ends normally with exit code 0.
#include <string>

#include "base/error.h"
#include "base/registry.h"
#include "expr/expression.h"
#include "services/call_stack.h"
#include "services/error_handler.h"

namespace {

void CALCULA() {
  ZS_ROUTINE("CALCULA");
  base::throwArgumentError(1081, "+", {base::Value("A"), base::Value(5.0)});
}

void raiseCorruption() { throw base::RuntimeError(base::EG_CORRUPTION, "DBFCDX", 1012, "Corruption detected"); }

// The error leaves a routine that promised not to throw: std::terminate, not the main function's
// handler, receives it.
void escapeWithoutHandler() noexcept {
  ZS_ROUTINE("ESCAPA");
  void (*volatile raise)() = &raiseCorruption;
  raise();
}

// The routines of "byname": nothing in them records a frame; the calls by name do.
void registerByName() {
  expr::registerExprFunctions();
  base::registerFunction("ACUMULA", base::Effects::None, [](base::Args) -> base::Value {
    base::throwArgumentError(1081, "+", {base::Value("A"), base::Value(5.0)});
  });
  base::registerFunction("RECORRE", base::Effects::None, [](base::Args) { return expr::evaluate("1 + Acumula()"); });
  base::registerFunction("PROCESA", base::Effects::None, [](base::Args) { return base::callFunction("Recorre"); });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "runtime";
  return services::runGuarded([&] {
    ZS_ROUTINE("MAIN");
    if (mode == "runtime") CALCULA();
    if (mode == "terminate") escapeWithoutHandler();
    if (mode == "byname") {
      registerByName();
      (void)base::tryCallFunction("PROCESA", {});
    }
    return 0;
  });
}
