// The printer the program's jobs take by default, which stands for the "Device" entry of the Windows
// profile.
#include <string>

#include "output/printer.h"

namespace reports {
// Kept apart from common.cpp: the printer system is asked through the output layer here only.
std::string defaultPrinterName();
std::string defaultPrinterName() { return output::jobDefaultPrinter(); }

}  // namespace reports
