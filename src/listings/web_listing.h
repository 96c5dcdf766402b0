// TQZWebLS: the web destinations of the listing engine (codes 32 and 128). It takes the printer's
// place in the printer loop and records every text and line as one entry of its capture table
// (positions in millimetres); at the end the pages become one HTML file that opens in the browser.
//
// The page is the virtual A4 device (210 x 297 mm) with the character grid of the printer table's
// default fonts: 10 characters per inch for normal print, 17 compressed, 5 expanded, and 6 lines per
// inch, so a web listing needs no printer. Every text is escaped for HTML.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listings/listing_printer.h"

namespace listings {

// One entry of the capture table.
struct WebEntry {
  int kind = 1;          // 1 text, 3 line, 4 box
  int page = 0;
  std::string text;      // trimmed text of a kind-1 entry
  int row = 0;           // grid line and column of a text
  int column = 0;
  double top = 0;        // millimetres
  double left = 0;
  double bottom = 0;
  double right = 0;
  char align = 'I';      // 'I' left, 'R' right, 'C' centre
  int font = 1;          // 1 normal, 2 compressed, 3 expanded; 4 to 6 their bold forms
  std::string style;     // a header model's own font (CSS); "" for the grid's fonts
};

// Text escaped for HTML (& < > " ').
std::string htmlEscape(std::string_view text);

class TQZWebLS : public ListingPrinter {
 public:
  TQZWebLS(std::string_view title, bool landscape);

  bool Ok() const override { return true; }
  int linesPerPage() const override;
  void SetLinFootI(int lines) override { footer_ = lines; }
  int EmpiezaDoc(std::string_view) override { return 0; }
  int EmpiezaPagina() override { return 0; }
  int FinPagina() override { return 0; }
  void FinDoc() override {}
  void AbortDoc() override {}
  void SayPrinter(int line, int column, std::string_view text, bool right, bool centred) override;
  void Linea(int line, int column, int line2, int column2, int colour, int width, int style) override;
  void ActivarFuente(FontKind kind) override { kind_ = kind == FontKind::Device ? FontKind::Normal : kind; }
  FontKind fontKind() const override { return kind_; }
  void SetBold(bool bold) override { bold_ = bold; }
  bool bold() const override { return bold_; }
  // Activate: the pages written as one HTML file and opened; End: the capture table is emptied.
  void Activate() override;
  void End() override { entries_.clear(); }

  // A header model's text at a place in millimetres from the page's corner, `width` millimetres
  // wide, in its own font (CSS declarations); align 'I' starts, 'R' ends and 'C' centres it there.
  void headerText(double top, double left, double width, std::string_view text, char align, std::string_view style);
  // A header model's line (one axis shared) or box between two corners in millimetres.
  void headerLine(double top, double left, double bottom, double right);
  // The height of a grid line in millimetres.
  double lineHeightMm() const;

  // The page the entries go to (the engine's page).
  const std::vector<WebEntry>& entries() const { return entries_; }
  // The HTML of the captured pages.
  std::string html() const;
  // The file the last Activate wrote ("" when it could not be written).
  const std::string& fileName() const { return file_; }

 private:
  double columnWidthMm() const;
  std::string title_;
  bool landscape_ = false;
  int footer_ = 0;
  FontKind kind_ = FontKind::Normal;
  bool bold_ = false;
  std::vector<WebEntry> entries_;
  std::string file_;
};

// Makes the web destinations available to the engine (codes 32 and 128).
void installWebDestinations();

}  // namespace listings
