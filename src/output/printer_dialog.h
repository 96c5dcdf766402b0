// The printer dialog: the system's printers in a list to choose the one a job prints on. It stands
// for the window kit's print and printer set-up dialogs; the choice is this program's only (the
// system's default printer is never changed).
//
// Controls, by number:
//   kPrinterList  101  list box: the printers, the current one selected
//   kPrinterLabel 102  label: the printer selected
//   IDOK            1  "Aceptar": answers the printer selected (a beep when none is)
//   IDCANCEL        2  "Cancelar": answers nothing
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

inline constexpr int kPrinterList = 101;
inline constexpr int kPrinterLabel = 102;
inline constexpr const char* kPrintDialogTitle = "Imprimir";
inline constexpr const char* kPrinterSetupTitle = "Configurar impresora";

// The printer chosen among `printers`, `current` selected first; nullopt when cancelled or when there
// is no printer to choose.
std::optional<std::string> choosePrinter(std::string_view title, const std::vector<std::string>& printers,
                                         std::string_view current);

// The printer set-up of the program: chooses the printer its jobs take when they name none
// (SETPRINTDEFAULT). Answers the printer chosen; nullopt when cancelled or without printers.
std::optional<std::string> printerSetup();

}  // namespace output
