// The paper sources (input trays) a printer of the print service offers, read from the option list
// the service's command-line client gives, and their Windows bin numbers, which the programs use to
// name a bin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

struct InputSlot {
  std::string keyword;  // the service's name of the tray ("Tray1", "Manual")
  std::string label;    // the name shown for it (the option list gives only the keyword)
  bool isDefault = false;
  int bin = 0;          // its Windows number (bin numbers, below)
};

// The trays of the line "InputSlot/label: a *b c" of the printer's option list (lpoptions -l); the
// one marked "*" is the default.
std::vector<InputSlot> inputSlotsFromOptions(std::string_view options);

// The Windows number of a tray: the kinds Windows numbers (1 upper, 2 lower, 3 middle, 4 manual,
// 5 envelope, 6 manual envelope, 7 automatic, 8 tractor, 9 small, 10 large, 11 large capacity,
// 14 cassette, 15 form source) by the tray's keyword; any other tray 256 + its position (from 0)
// among the printer's trays, as a driver numbers its own bins.
int binNumberOf(std::string_view keyword, int position);

// The trays of an installed printer, asked of the print service's client ("lpoptions -p <printer>
// -l"); none when the service or the printer does not answer, or the printer names no trays.
std::vector<InputSlot> printerInputSlots(std::string_view printer);
// The tray of that printer with that Windows number, or nullopt.
std::optional<InputSlot> printerInputSlot(std::string_view printer, int bin);

// The print system's own properties dialog of an installed printer: the desktop's printer
// configuration tool started for it ("configure-printer <printer>" of the KDE desktop, else
// "system-config-printer --configure-printer <printer>"), which keeps the printer's defaults where
// every program finds them. With wait the call returns when the tool has closed. nullopt when a tool
// started, else the message that says why none could.
std::optional<std::string> openPrinterProperties(std::string_view printer, bool wait = false);
inline constexpr const char* kNoPrinterToolText =
    "No hay en el sistema ninguna herramienta de configuración de impresoras (configure-printer o "
    "system-config-printer): las propiedades de la impresora se cambian en el servicio de impresión.";

}  // namespace output
