// What the engine's printer loop draws on: the character-grid printer and the web writer both take
// this place (a position is a line and a character column of the current font).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/value.h"

namespace output {
class TPrinter;
}

namespace listings {

enum class FontKind { Device = 0, Normal = 1, Compressed = 2, Expanded = 3 };

class ListingPrinter {
 public:
  virtual ~ListingPrinter() = default;
  virtual bool Ok() const = 0;
  // Lines that fit on a page after the footer lines.
  virtual int linesPerPage() const = 0;
  // Lines reserved by the engine at the foot (SetLinFootI): given back or taken from the page.
  virtual void SetLinFootI(int lines) = 0;
  // Name and port shown while printing; "" for outputs that are not printers.
  virtual std::string description() const { return {}; }
  // Document and pages (results: 0 or above success, negative printer result codes).
  virtual int EmpiezaDoc(std::string_view title) = 0;
  virtual int EmpiezaPagina() = 0;
  virtual int FinPagina() = 0;
  virtual void FinDoc() = 0;
  virtual void AbortDoc() = 0;
  // Landscape and copies; an object whose device cannot change them reports false.
  virtual void SetOrientation(int /*orientation*/, int /*copies*/) {}
  // SayPrinter(line, column, text already formatted, right, centred, compressed, expanded, bold).
  virtual void SayPrinter(int line, int column, std::string_view text, bool right, bool centred) = 0;
  // The same at a place in device pixels or in millimetres (line then column); an output without
  // such places writes it on the grid.
  virtual void SayPrinterAt(double line, double column, std::string_view text, bool right, bool centred,
                            bool /*pixels*/, bool /*millimetres*/) {
    SayPrinter(static_cast<int>(line), static_cast<int>(column), text, right, centred);
  }
  // Colours for the next texts, and back to those before; outputs without colours ignore them.
  virtual void PutPrnColor(int /*text*/, int /*background*/) {}
  virtual void DelPrnColor() {}
  virtual void Linea(int line, int column, int line2, int column2, int colour, int width, int style) = 0;
  virtual void ActivarFuente(FontKind kind) = 0;
  virtual FontKind fontKind() const = 0;
  virtual void SetBold(bool bold) = 0;
  virtual bool bold() const = 0;
  // Whether the current font gives its characters different widths: a columnar line then places each
  // column on its own, since blanks no longer line the columns up.
  virtual bool proportionalFont() const { return false; }
  // The page device a header model draws on, and the height of a line in its pixels; none (0) for
  // outputs that have no such device.
  virtual output::TPrinter* headerDevice() { return nullptr; }
  virtual int lineHeightPixels() const { return 0; }
  // The pages to print, first and last counted from 1 (a range asked in the print dialog); none:
  // every page. Texts and lines of other pages are dropped and no page is started after the last.
  virtual std::optional<std::pair<int, int>> pageRange() const { return std::nullopt; }
  // After the listing: the web writer shows its pages; a printer does nothing.
  virtual void Activate() {}
  virtual void End() = 0;
};

// Makes the printer object of a destination (8, 16, 32, 128) for a title and orientation; nullptr
// when none can be made.
using ListingPrinterFactory =
    std::function<std::unique_ptr<ListingPrinter>(int destination, std::string_view title, bool landscape)>;
void setListingPrinterFactory(int destination, ListingPrinterFactory factory);
std::unique_ptr<ListingPrinter> makeListingPrinter(int destination, std::string_view title, bool landscape);
bool hasListingPrinterFactory(int destination);
void resetListingPrinterFactories();
// The printer object of the listing running now; nullptr when none.
ListingPrinter* currentListingPrinter();

}  // namespace listings
