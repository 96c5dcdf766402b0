// TPrinter2: the character-grid printer of the listing engine. A position (line, column) becomes
// device pixels through the line spacing of the user's printer table and the average character width
// of the current font (the width of the 52 letters A-Z a-z divided by 52). It keeps six fonts: normal,
// compressed and expanded print from the printer's three font sets, and their bold forms. The grid
// keeps at least 10 mm from the sheet's edges: inside a printer's printable area, and so much in
// from the corner of a device whose whole sheet is printable. Places in millimetres or pixels are
// the caller's own and are not moved.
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

#include "base/value.h"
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
inline constexpr const char* kDeviceErrorTitle = " Error de impresora";
inline constexpr const char* kNoMainDeviceText = "No se pudo crear la impresora principal";
inline constexpr const char* kNoSecondaryDeviceText = "No se pudo crear la impresora secundaria";
inline constexpr const char* kFontsErrorText = "Error al crear los tipos de impresora";
inline constexpr const char* kPaperChangeError = "Error en cambio de papel";
inline constexpr const char* kNoPageFileText = "El fichero temporal no pudo ser creado";
inline constexpr const char* kPrinterObjectErrorTitle = "Printer object Error";
inline constexpr const char* kPaperResetError = "Error en reset de papel";
inline constexpr const char* kOrientationError = "Error en cambio de orientación de papel.";

// Text alignments of the grid (the printing system's values): baseline and left, right, centre.
inline constexpr int kAlignLeft = 24;
inline constexpr int kAlignRight = 26;
inline constexpr int kAlignCentre = 30;

// Where a position is given: on the grid (line, column), in device pixels or in millimetres.
enum class GridUnits { Grid, Pixels, Millimetres };

// Device capabilities GETPRNCAPS answers (the printing system's numbers).
inline constexpr int kCapPapers = 2;       // paper numbers
inline constexpr int kCapPaperSize = 3;    // {width, length} in tenths of a millimetre
inline constexpr int kCapBins = 6;         // bin numbers
inline constexpr int kCapBinNames = 12;    // bin names
inline constexpr int kCapPaperNames = 16;  // paper names
// GETPRNCAPS(printer, port, driver, capability, count): what the printer answers to a capability
// query; the virtual device (no printer, or one the system does not know) has A4 paper and one bin.
// An unknown capability answers nothing. `count` gets the number of entries.
std::vector<base::Value> GETPRNCAPS(std::string_view printer, std::string_view port, std::string_view driver,
                                    int capability, int& count);

// The record of a printer with the default font sets (Courier New at 10, 17 and 5 characters per
// inch, 6 lines per inch, 4 footer lines): what a job without a printer table entry uses.
PrinterRecord defaultGridPrinter();

class TPrinter2 : public ListingPrinter {
 public:
  // A job for the printer of a record (its name picks the system's printer; the virtual device when
  // there is none). A recording job keeps its pages until End; another sends each page to the
  // printer as it ends. Every job says why it is not ready: a device that cannot be made (a job
  // straight to paper with no printer) kNoMainDeviceText (kNoSecondaryDeviceText for the secondary
  // role) under kDeviceErrorTitle; a font set without a cell or an average width to measure the grid
  // in, kFontsErrorText titled " Atención" (the bold forms "Atención"), with every font let go.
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

  // Whether a page is started and not yet ended.
  bool pageStarted();
  // The page files recorded so far, in order.
  std::vector<std::string> pageFiles() const;
  // Average character width of a font (1 to 6) in device pixels.
  double averageWidth(int font) const;
  int lineHeight() const { return nAltoLinea; }
  output::TPrinter* job() { return job_.get(); }
  // Recorded pages to the preview (which takes them over); a job of another kind ends.
  void Preview();
  // The folder put back as current when the job ends.
  void SetCurDir(std::string_view folder);
  std::string GetCurDir() const;

  // ---- Writing on the grid, in pixels or in millimetres ----
  // Say(line, column, text, units): on the grid x is the column times the current font's average
  // width and y the line times the line height plus the normal font's ascent (the baseline); the
  // text is placed by the current alignment (SetAlineacion) against that point.
  void Say(double line, double column, std::string_view text, GridUnits units = GridUnits::Grid);
  // Say2: as Say, in the font of a kind for this call only (the current kind comes back after).
  void Say2(double line, double column, std::string_view text, FontKind kind, GridUnits units = GridUnits::Grid);
  // Box(line, column, line2, column2, colour, width, style, units): filled white, a pen of width 2
  // when none is given.
  void Box(double line, double column, double line2, double column2, int colour = 0, int width = 0, int style = 0,
           GridUnits units = GridUnits::Grid);
  // SayBitMap(line, column, picture, width, height, units): a resource or an image file; on the grid
  // its top is raised by 0.85 of a line so it sits on the line's text. False when it cannot be loaded.
  bool SayBitMap(double line, double column, std::string_view picture, int width = 0, int height = 0,
                 GridUnits units = GridUnits::Grid);
  // SayBitmap2: the same at a place in millimetres.
  bool SayBitmap2(double top, double left, std::string_view picture, int width = 0, int height = 0) {
    return SayBitMap(top, left, picture, width, height, GridUnits::Millimetres);
  }
  // InMM2Pix(top, left): millimetres from the printable area's corner to device pixels {x, y}.
  std::pair<int, int> InMM2Pix(double top, double left) const;
  // SetAlineacion(24 left, 26 right, 30 centre); any other value is left alone.
  void SetAlineacion(int align);
  // ModoFondo(opaque): the text background for the next texts; transparent by default.
  void ModoFondo(bool opaque);
  // PutPrnColor(text, background): colours for the next texts (those before kept in hOldText and
  // hOldBack); DelPrnColor puts them back.
  void PutPrnColor(int text, int background) override;
  void DelPrnColor() override;
  void SayPrinterAt(double line, double column, std::string_view text, bool right, bool centred, bool pixels,
                    bool millimetres) override;

  // ---- Fonts ----
  // Comprimida/Normal/Expandida(bold): the kind's font, bold or not.
  void Comprimida(bool bold = false) { selectKind(FontKind::Compressed, bold); }
  void Normal(bool bold = false) { selectKind(FontKind::Normal, bold); }
  void Expandida(bool bold = false) { selectKind(FontKind::Expanded, bold); }
  // PesoNegrita/PesoNormal keep the kind and change the boldness.
  void PesoNegrita() { SetBold(true); }
  void PesoNormal() { SetBold(false); }
  // Caracteristicas: the current font's character cell (nAltoChar, nAnchoChar, nMaxAnchoChar,
  // nExtLeading) and the line height it asks (nWAltoLinea).
  void Caracteristicas();
  // DatosPagina(font): above 6 the line spacing becomes that font's cell height and external
  // leading (kept in nSaltoLinea, the table's in nSavSaltoLinea); else the table's spacing with font 1.
  void DatosPagina(int font);
  // lSetLinPie(lines): the table's footer lines; the difference is given back to or taken from the
  // lines per page.
  void lSetLinPie(int lines);

  // ---- Paper ----
  // CambiarPapel(paper, length, width): nothing when all are 0; paper 256 without a width takes the
  // current paper's width. The page is measured again and font 1 selected. Failure: "Error en
  // cambio de papel" and the object ends. Answers whether the paper changed.
  bool CambiarPapel(int paper, int length = 0, int width = 0);
  // ResetearPapel: back to the printer's paper ("Error en reset de papel" when there is no job).
  bool ResetearPapel();
  // SetOrientation(1 portrait, 2 landscape, copies): "Error en cambio de orientación de papel." for
  // another orientation; an object that is not ready does nothing. SetVertical and SetApaisado keep
  // the copies.
  void SetOrientation(int orientation, int copies) override;
  void SetVertical() { SetOrientation(1, copies_); }
  void SetApaisado() { SetOrientation(2, copies_); }

  // ---- Device capabilities ----
  int nVertRes() const;
  int nHorzRes() const;
  int nVertSize() const;
  int nHorzSize() const;
  int nLogPixelX() const;
  int nLogPixelY() const;

  int nPrinter = 0;       // the role of the printer asked (1 main, 2 secondary)
  int nPage = 0;          // pages started
  std::string cImpresora, cDriver, cPuerto;
  std::vector<std::string> aDevNames;  // printer, driver, port
  gui::Font hFont0;       // the device's own font (kind 0)
  int nWAltoLinea = 0;    // the line height the current font asks, in pixels
  int nAltoChar = 0;      // the current font's cell height
  int nAnchoChar = 0;     // and average and widest character
  int nMaxAnchoChar = 0;
  int nExtLeading = 0;
  int nCursorPos = 0;     // the column after the last text written
  double nSaltoLinea = 0;     // line spacing in millimetres
  double nSavSaltoLinea = 0;  // the table's spacing while a font's own is used
  int nAlign = kAlignLeft;
  int nClrText = 0;
  int nClrBack = 16777215;
  int hOldText = 0;
  int hOldBack = 16777215;
  bool lOpaque = false;
  int nXOffSet = 0;       // the printable area's offsets on the sheet, in pixels
  int nYOffset = 0;
  int nGridLeft = 0;      // where the grid starts inside the printable area, in pixels (gridMargins)
  int nGridTop = 0;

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
  // The number (1 to 6) of the current font.
  int currentFontNumber() const;
  // DatosPagina: line height, lines per page and columns from the spacing and font 1.
  void DatosPagina() { DatosPagina(1); }
  void selectKind(FontKind kind, bool bold);
  // Device pixels {x, y} of a position in the given units (on the grid, the line's baseline).
  std::pair<int, int> toPixels(double line, double column, GridUnits units) const;

  // The four drawing primitives, which a writer that records instead of drawing replaces. Positions
  // in device pixels; the grid position comes along for writers that keep it.
  virtual void QZTextOut(int y, int x, std::string_view text, int align, int gridLine, int gridColumn);
  virtual void QZLine(int y0, int x0, int y1, int x1, int colour, int width, int style);
  virtual void QZRectangle(int y0, int x0, int y1, int x1, int colour, int width, int style);
  virtual bool QZDibDraw(int y, int x, std::string_view picture, int width, int height);

  std::unique_ptr<output::TPrinter> job_;
  PrinterRecord printer_;
  std::vector<gui::Font> acFonts;       // six: normal, compressed, expanded, then bold forms
  std::vector<double> MiAveCharW;       // average width per font
  int copies_ = 1;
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
