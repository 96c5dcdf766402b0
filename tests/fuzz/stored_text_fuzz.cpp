// libFuzzer target of stored texts with a program's own routines: the text is evaluated as a text
// read from a shared file is (an index key, a filter, a report's expression), with every routine
// upgrade2012 registers, so that the rule of stored texts is exercised over the routines a program
// really has: each text ends in an answer or the run-time error, never in a crash, a hang of the
// stack or another exception, whatever routines, macros, code blocks and Type() it combines.
//
// Input: the expression text (Windows-1252 bytes, as tables store them).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/value.h"
#include "dbf/areahost.h"
#include "expr/expression.h"
#include "fuzz_support.h"
#include "update2012/program/registration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    // No screen here: the window kit takes Qt's offscreen platform, and relative paths of the
    // routines land in the work folder (so the corpus folders are given as absolute paths, as the
    // tests give them).
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (::chdir(fuzz::workFolder().c_str()) != 0) std::abort();
    update2012::registerUpgrade2012Program();
    dbf::startEngine();
    return true;
  }();
  (void)ready;
  const std::string_view text = fuzz::bytesOf(data, size);
  try {
    (void)expr::evaluate(text);
  } catch (const base::RuntimeError&) {
    // Refused, undefined, or a fault of the text: the answer a stored text may get.
  }
  (void)expr::typeOf(text);
  return 0;
}
