// The printer system's default printer, which stands for the "Device" entry of the Windows profile.
#include <QPrinterInfo>
#include <string>

#include "gui/qt_text.h"

namespace reports {
// Kept apart from common.cpp so that only this file sees the printer system.
std::string defaultPrinterName();
std::string defaultPrinterName() { return gui::fromQString(QPrinterInfo::defaultPrinterName()); }

}  // namespace reports
