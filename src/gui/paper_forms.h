// The paper forms of the printers the printing system knows, for the layers above gui/: what
// DeviceCapabilities (DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES), GetForm and a printer's default
// settings gave the system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

struct PaperForm {
  std::string name;     // as the printing system shows it ("A4"; Windows-1252)
  std::string key;      // its short standard name ("A4", "Letter")
  int windowsId = 0;    // the DMPAPER_ number (9 for A4); 0 for a form Windows does not number
  double widthMm = 0;   // portrait width and height in millimetres
  double heightMm = 0;
};

// True when the printing system has a printer of that name; an empty name is none.
bool isPrinterKnown(std::string_view printer);
// The forms the printer offers, in the printing system's order; none for an unknown printer.
std::vector<PaperForm> printerForms(std::string_view printer);
// The form the printer's default settings select; nullopt for an unknown printer or one that
// selects none.
std::optional<PaperForm> printerDefaultForm(std::string_view printer);
// A4, the form of a device without forms of its own (the virtual device that makes the PDFs).
PaperForm paperFormA4();

}  // namespace gui
