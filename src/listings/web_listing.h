// TQZWebLS: the web destinations of the listing engine (codes 32 and 128). It takes the printer's
// place in the printer loop and records every text and line into the capture list of the paged HTML
// writer (output/html_pages.h), positions in millimetres; at the end the writer makes one page file
// per listing page and the navigator, and the user places the set (SetUbication), which mails it when
// the listing was asked for by mail (code 128).
//
// The page is the virtual A4 device (210 x 297 mm) with the character grid of the printer table's
// default fonts: 10 characters per inch for normal print, 17 compressed, 5 expanded, and 6 lines per
// inch, so a web listing needs no printer. The writer's six fonts (normal, compressed, expanded and
// their bold forms) are its first six font entries, so an item's font number is its kind.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listings/listing_printer.h"
#include "output/html_pages.h"

namespace listings {

class TQZWebLS : public ListingPrinter {
 public:
  // New(title, landscape, mail): the HTML writer's job in the user's HTML work folder (cWorkParent
  // for tests). lMail: the listing was asked for by mail (code 128).
  TQZWebLS(std::string_view title, bool landscape, bool lMail = false, std::string_view cWorkParent = {});
  ~TQZWebLS() override;

  bool Ok() const override { return oQZWeb && oQZWeb->Ok(); }
  int linesPerPage() const override;
  void SetLinFootI(int lines) override { footer_ = lines; }
  int EmpiezaDoc(std::string_view) override { return 0; }
  int EmpiezaPagina() override { return 0; }
  int FinPagina() override { return 0; }
  void FinDoc() override {}
  void AbortDoc() override {}
  void SayPrinter(int line, int column, std::string_view text, bool right, bool centred) override;
  // At a place in millimetres from the page's corner, or in pixels of the measuring device.
  void SayPrinterAt(double line, double column, std::string_view text, bool right, bool centred, bool pixels,
                    bool millimetres) override;
  // The text colour of the next texts, and the one before.
  void PutPrnColor(int text, int) override {
    hOldText_ = nClrText_;
    nClrText_ = text;
  }
  void DelPrnColor() override { nClrText_ = hOldText_; }
  void Linea(int line, int column, int line2, int column2, int colour, int width, int style) override;
  void ActivarFuente(FontKind kind) override { kind_ = kind == FontKind::Device ? FontKind::Normal : kind; }
  FontKind fontKind() const override { return kind_; }
  void SetBold(bool bold) override { bold_ = bold; }
  bool bold() const override { return bold_; }
  // Activate: the pages and the navigator written, then placed where the user says (and mailed when
  // asked). A set that cannot be written is said and erased. End: the writer's job folder goes.
  void Activate() override;
  void End() override;

  // A header model's text at a place in millimetres from the page's corner, `width` millimetres
  // wide, in its own font; align 'I' starts, 'R' ends and 'C' centres it there.
  void headerText(double top, double left, double width, std::string_view text, char align, std::string_view face,
                  int points, bool bold, bool italic);
  // QZDibDraw: an image file at a place in millimetres from the page's corner, of that height and
  // width; the image is copied beside the pages. False when the file cannot be read.
  bool QZDibDraw(double top, double left, std::string_view file, double height, double width);
  // A header model's line (one axis shared) or box between two corners in millimetres.
  void headerLine(double top, double left, double bottom, double right);
  // The height of a grid line in millimetres.
  double lineHeightMm() const;

  // The captured items, each on the engine's page it was drawn on.
  const std::vector<output::CaptureItem>& entries() const;
  // The HTML writer (oQZWeb); nullptr after End.
  output::TQZWeb* web() const { return oQZWeb.get(); }
  bool mailed() const { return lMail_; }
  // Whether the last Activate placed the set.
  bool placed() const { return placed_; }

 private:
  double columnWidthMm() const;
  // The writer's page follows the engine's: the pages up to the engine's page are started.
  void followPage();
  void add(output::CaptureItem item);
  std::unique_ptr<output::TQZWeb> oQZWeb;
  bool landscape_ = false;
  bool lMail_ = false;
  int footer_ = 0;
  FontKind kind_ = FontKind::Normal;
  bool bold_ = false;
  bool placed_ = false;
  int nClrText_ = 0;
  int hOldText_ = 0;
};

// Makes the web destinations available to the engine (codes 32 and 128).
void installWebDestinations();

}  // namespace listings
