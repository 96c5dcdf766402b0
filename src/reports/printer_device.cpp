// The printer system's default printer, which stands for the "Device" entry of the Windows profile.
#include <string>

#include "gui/session.h"

namespace reports {
// Kept apart from common.cpp: the printer system is asked through gui/ here only.
std::string defaultPrinterName();
std::string defaultPrinterName() { return gui::defaultPrinterName(); }

}  // namespace reports
