/*
 * Publishes the output layer's routines in the base registry under fixed names, so that callers
 * can reach them with a list of values. Small lambdas stand between the two sides: they read the
 * arguments by position, call the routine and hand its result back as a Value. Routines called
 * only for their action answer a default Value. The same function also sets up the charts, the
 * preview window and control printing, so one call to it prepares the whole set.
 */
#include "output/registration.h"

#include "base/registry.h"
#include "output/control_printing.h"
#include "output/pdf.h"
#include "output/preview_window.h"
#include "output/printer.h"
#include "output/tgraph.h"

namespace output {

namespace {

// A missing argument and one that is not text both give an empty string, so the lambdas can read
// positions without checking the count.
std::string textArg(base::Args a, size_t i) {
  return i < a.size() && a[i].isText() ? a[i].text() : std::string();
}

}  // namespace

void registerOutputFunctions() {
  using base::Args;
  using base::Value;
  registerChartFunctions();
  // Recorded jobs sent to the preview open its window.
  installPreviewWindow();
  // The browses' listings and the multi-line fields' notes print through the printer object.
  installControlPrinting();
  base::registerFunction("FLAGFILE", base::Effects::TouchesFiles, [](Args) { return Value(FLAGFILE()); });
  base::registerFunction("QZFLAGC", base::Effects::None, [](Args) {
    QZFLAGC();
    return Value();
  });
  base::registerFunction("CURDIRS", base::Effects::None, [](Args) { return Value(CURDIRS()); });
  base::registerFunction("CALCULANOMBREFILE", base::Effects::TouchesFiles,
                         [](Args a) { return Value(CALCULANOMBREFILE(textArg(a, 0), textArg(a, 1))); });
  base::registerFunction("AGETPRINTERS", base::Effects::Connects | base::Effects::TouchesFiles, [](Args) {
    // The names are copied one by one into an array value; without printers the answer is an empty
    // array, not a default Value.
    Value list = Value::makeArray();
    for (const std::string& name : AGETPRINTERS()) list.array()->push_back(Value(name));
    return list;
  });
  base::registerFunction("SETPRINTDEFAULT", base::Effects::ChangesSettings, [](Args a) { return Value(SETPRINTDEFAULT(textArg(a, 0))); });
  base::registerFunction("SETUSER", base::Effects::ChangesSettings, [](Args a) {
    SETUSER(textArg(a, 0));
    return Value();
  });
  base::registerFunction("PRINTSTACK", base::Effects::TouchesFiles, [](Args) {
    PRINTSTACK();
    return Value();
  });
  base::registerFunction("EMFTOPDF", base::Effects::TouchesFiles, [](Args a) { return Value(EMFTOPDF(textArg(a, 0), textArg(a, 1))); });
  base::registerFunction("SPLITDEST", base::Effects::None, [](Args a) {
    // A separator left out, empty or not text becomes a semicolon.
    const std::string separator = textArg(a, 1);
    return SPLITDEST(textArg(a, 0), separator.empty() ? ";" : separator);
  });
  base::registerFunction("_PAGEBEGIN", base::Effects::ShowsWindows, [](Args) {
    _PAGEBEGIN();
    return Value();
  });
  base::registerFunction("_PAGEEND", base::Effects::ShowsWindows, [](Args) {
    _PAGEEND();
    return Value();
  });
  base::registerFunction("_PRINTEND", base::Effects::ShowsWindows, [](Args) {
    _PRINTEND();
    return Value();
  });
}

}  // namespace output
