// TPrinter2: the character-grid printer of the listing engine. A position (line, column) becomes
// device pixels through the line spacing of the user's printer table and the average character width
// of the current font (the width of the 52 letters A-Z a-z divided by 52). It keeps six fonts: normal,
// compressed and expanded print from the printer's three font sets, and their bold forms.
//
// Pages are recorded (the output layer's page files); a job of the mailing kind (TEmailPDF2) turns
// each document's pages into a PDF that is mailed. Without a printer the job draws on the virtual
// A4 device, which is how the mailing works on a machine with no printer at all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/font.h"
#include "listings/listing_printer.h"
#include "listings/printer_table.h"

namespace output {
class TPrinter;
class TEmailPDF;
}

namespace listings {

inline constexpr const char* kPrinterErrorTitle = "Error de Impresora";
inline constexpr const char* kPrinterRoleText = "La impresora solicitada debe ser la principal o la secundaria";
inline constexpr const char* kNoMainPrinterText = "No se pudo seleccionar la impresora principal.";
inline constexpr const char* kNoSecondaryPrinterText = "No se pudo seleccionar la impresora secundaria.";

// The record of a printer with the default font sets (Courier New at 10, 17 and 5 characters per
// inch, 6 lines per inch, 4 footer lines): what a job without a printer table entry uses.
PrinterRecord defaultGridPrinter();

class TPrinter2 : public ListingPrinter {
 public:
  // A job for the printer of a record (its name picks the system's printer; the virtual device when
  // there is none). A recording job keeps its pages until End; another sends each page to the
  // printer as it ends.
  static std::unique_ptr<TPrinter2> New(const PrinterRecord& printer, std::string_view document = "Listado ",
                                        bool record = false);
  // A job for the printer with a role of the user's table (1 main, 2 secondary), or for the printer
  // chosen in the print dialog (with its pages) when asked; pages recorded, or turned into a PDF file
  // at the end. A role other than 1 and 2, a role no printer has or a cancelled dialog give an object
  // that is not ready (the first two said under "Error de Impresora"). A recording job makes the
  // printer the engine's destination when it has none or the screen.
  static std::unique_ptr<TPrinter2> NewForRole(int role, bool askDialog = false, bool record = false,
                                               bool toPdf = false, std::string_view pdfFile = {},
                                               std::string_view document = "Listado ");
  ~TPrinter2() override;

  bool Ok() const override;
  int linesPerPage() const override { return nLineasPagina - nLineasFootI; }
  void SetLinFootI(int lines) override;
  std::string description() const override;
  int EmpiezaDoc(std::string_view title) override;
  int EmpiezaPagina() override;
  int FinPagina() override;
  void FinDoc() override {}
  void AbortDoc() override;
  void SayPrinter(int line, int column, std::string_view text, bool right, bool centred) override;
  void Linea(int line, int column, int line2, int column2, int colour, int width, int style) override;
  void ActivarFuente(FontKind kind) override;
  FontKind fontKind() const override { return nTipoFont; }
  void SetBold(bool bold) override;
  bool bold() const override { return lBold; }
  bool proportionalFont() const override;
  std::optional<std::pair<int, int>> pageRange() const override { return aPages; }
  void End() override;
  output::TPrinter* headerDevice() override { return job_.get(); }
  int lineHeightPixels() const override { return nAltoLinea; }

  // The page files recorded so far, in order.
  std::vector<std::string> pageFiles() const;
  // Average character width of a font (1 to 6) in device pixels.
  double averageWidth(int font) const;
  int lineHeight() const { return nAltoLinea; }
  output::TPrinter* job() { return job_.get(); }
  // Recorded pages to the preview (which takes them over); a job of another kind ends.
  void Preview();

  int nPrinter = 0;       // the role of the printer asked (1 main, 2 secondary)
  int nPage = 0;          // pages started

  int nLineasPagina = 0;  // lines per page after the table's footer lines
  int nLineasPie = 0;     // footer lines of the table
  int nLineasFootI = 0;   // footer lines reserved by the engine
  int nColumnas = 0;
  int nAltoLinea = 0;     // line height in pixels
  FontKind nTipoFont = FontKind::Normal;
  bool lBold = false;
  std::optional<std::pair<int, int>> aPages;  // the pages asked in the print dialog; none: all

 protected:
  TPrinter2() = default;
  void setUp(std::unique_ptr<output::TPrinter> job, const PrinterRecord& printer);
  const gui::Font& currentFont() const;
  // DatosPagina: line height, lines per page and columns from the spacing and font 1.
  void DatosPagina();

  std::unique_ptr<output::TPrinter> job_;
  PrinterRecord printer_;
  std::vector<gui::Font> acFonts;       // six: normal, compressed, expanded, then bold forms
  std::vector<double> MiAveCharW;       // average width per font
};

// TEmailPDF2: a recording, PDF-bound character-grid printer whose documents become mailed PDFs.
class TEmailPDF2 : public TPrinter2 {
 public:
  static std::unique_ptr<TEmailPDF2> New(std::string_view document = "Listado ");
  // NewDocumento(subject, body, recipients, name): the next pages go to a new document.
  void NewDocumento(std::string_view subject, std::string_view body, std::string_view recipients,
                    std::string_view name);
  // Activate: each document's PDF, then its mail.
  void Activate() override;
  output::TEmailPDF& mailer();
  // The PDF files of the documents.
  std::vector<std::string> pdfFiles();
};

// Makes the main printer of the user's table a destination of the engine (code 8), and the print
// dialog (code 16): the main printer's fonts on the printer chosen there, with the pages asked. Only a
// program that holds a printer object installs them: vaultcopy does not, so it never offers a printer.
void installPrinterDestinations();

// _EMAILPDF2BEGIN / _EMAILPDF2END: the current mailing job.
TEmailPDF2* _EMAILPDF2BEGIN(std::string_view document = "Listado ");
void _EMAILPDF2END();

}  // namespace listings
