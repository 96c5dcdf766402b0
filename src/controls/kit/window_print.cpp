// Where a window's hard copy is printed (contract in window_print.h).
#include "controls/kit/window_print.h"

#include <utility>

namespace controls {

namespace {
WindowPrinter& installed() {
  static WindowPrinter printer;
  return printer;
}
}  // namespace

void setWindowPrinter(WindowPrinter printer) { installed() = std::move(printer); }
const WindowPrinter& windowPrinter() { return installed(); }

}  // namespace controls
