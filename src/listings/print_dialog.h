// The print dialog of one listing (destination 16): the printer of the system it goes to and the
// pages printed, all or a range. The printer object made from the choice drops the texts and lines
// of the other pages and starts no page after the last.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace listings {

inline constexpr const char* kPrintDialog = "LISTPRINT";
inline constexpr const char* kBadPageRangeText =
    "Las páginas a imprimir no son válidas: la primera debe ser 1 o mayor y no pasar de la última.";

struct PrintChoice {
  std::string printer;                        // the system's name of the printer
  std::optional<std::pair<int, int>> range;   // first and last page, from 1; none: every page
};

// Whether a range may be printed: the first page 1 or above and not past the last.
bool acceptPageRange(int first, int last);

// The dialog: the printers given (the proposed one chosen when it is among them), every page or a
// range. A range that acceptPageRange refuses is said and asked again. nullopt when cancelled.
std::optional<PrintChoice> askPrintDialog(const std::vector<std::string>& printers, const std::string& proposed);

}  // namespace listings
