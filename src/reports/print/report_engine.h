// The report printing engine (TQZReport): a report's result table printed page by page on a report
// device (report_device.h): the header model at the top of every page, column titles, one block of
// one or more print lines per record, group headers and footers with subtotals, page totals and grand
// totals. Columns are TQZRCol, groups TQZRGroup.
//
// The engine reads the records of one work area (cAlias) from its current record to its end; cells,
// keys and conditions are blocks over the current record. Positions and sizes are device units.
//
// Sections: columns; groups; the engine; header model and header texts; helpers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "gui/brush.h"
#include "gui/color.h"
#include "gui/font.h"
#include "reports/print/report_device.h"

namespace reports {

class TQZReport;

// A cell's block: the value of a data line for the current record, given the line's extra values.
using CellBlock = std::function<base::Value(const std::vector<base::Value>& aExtra)>;
using TextBlock = std::function<std::string()>;
using Hook = std::function<void()>;
using Condition = std::function<bool()>;

// Alignment codes of columns, header, title and footer lines.
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignCenter = 3;
// "LEFT" 1, "RIGHT" 2, "CENTER"/"CENTERED" 3; another word gives nOther.
int alignmentOf(std::string_view cWord, int nOther);

// =============================================================================================
// Columns
// =============================================================================================

// A column (the window kit's report column TRColumn with the system's additions).
class TQZRCol {
 public:
  // What the column prints; the engine fills in the layout (nCol, nWidth, heights) when it lays out.
  std::vector<TextBlock> aTitle;         // title lines
  std::vector<CellBlock> aData;          // data lines
  std::vector<std::string> aPicture;     // picture of each data line ("" none)
  int nSize = 0;                         // width in pattern characters; 0: the widest title or data
  bool lTotal = false;                   // the column totals
  Condition bTotalExpr;                  // totals only records where this holds (none: all)
  CellBlock bTotalValue;                 // the value added to totals (none: data line 1)
  std::string cTotalPict;                // picture of totals
  int nPad = kAlignLeft;
  bool lShadow = false;
  bool lGrid = false;
  std::vector<std::vector<base::Value>> aValues;  // per data line, the extra values of its block
  std::vector<int> aFonts = {1, 1, 1, 1};        // font positions: data, title, total, subtotal
  bool lAcumulada = false;               // prints a running total
  bool lIniGrupo = true;                 // the running total restarts at each group
  std::string cTipoCol = "C";            // "N" number, "H" hours as minutes, else text
  std::function<int()> bSubTFont;        // subtotal font position (none: aFonts[4])
  int nAnchoCol = 0;                     // start position in characters (0: after the previous column)

  int subtotalFont() const { return bSubTFont ? bSubTFont() : aFonts[3]; }

  // Layout and state.
  int nCol = 0;                          // position, device units
  int nWidth = 0;                        // width, device units
  int nDataHeight = 0;
  int nTitleHeight = 0;
  double nTotal = 0;                     // the report's running total of the column
  bool lTotalOverflow = false;           // nTotal took a value too wide for its field: it prints as asterisks
  std::optional<std::string> uLastValue; // last value printed by a group-key column
  int nOrder = 0;

  // The text a cell shows for a value (hours, picture, rounding), without alignment.
  std::string formatValue(const base::Value& value, const std::string& cPicture, int nDataLine) const;
};

// =============================================================================================
// Groups
// =============================================================================================

class TQZRGroup {
 public:
  TextBlock bGroup;               // key of the current record as text
  std::string cHeader;            // header text
  std::string cFooter = "Total...";
  int nFont = 1;                  // the font position New is given for header and footer
  std::function<int()> bHeadFont; // header font position (none: nFont)
  std::function<int()> bFootFont; // footer font position (none: nFont)
  bool lEject = false;

  std::vector<double> aTotal;     // per column: the group's running total
  std::vector<bool> aOverflow;    // per column: the group's total took a value too wide for its field
  std::string cValue, cOldValue;  // key of the current group, key just read
  int nCounter = 0;
  int nHeaderHeight = 0, nFooterHeight = 0;
  int nOrder = 0;
  bool lNeedStart = false, lHeader = false, lFooter = false;

  std::string key() const { return bGroup ? bGroup() : std::string(); }
  int headFont() const { return bHeadFont ? bHeadFont() : nFont; }
  int footFont() const { return bFootFont ? bFootFont() : nFont; }
  int Evaluate() { return ++nCounter; }
  bool Check() {
    cOldValue = key();
    return cOldValue != cValue;
  }
};

// =============================================================================================
// The engine
// =============================================================================================

// What the caller sets on an engine before Activate: the page's texts, the rules around titles and
// totals, the fonts of each kind of text and the margins of a header model.
struct ReportSettings {
  // Report header, title and footer lines (a missing list is one empty line).
  std::vector<TextBlock> aHeaderLines, aTitleLines, aFooterLines;
  int nHeaderAlign = kAlignLeft, nTitleAlign = kAlignCenter, nFooterAlign = kAlignLeft;
  std::string cPageTotal, cGrandTotal;
  std::string cCharPattern = "B";
  int nTotalLine = 2, nGroupLine = 1, nTitleUpLine = 2, nTitleDnLine = 2;
  gui::Color nShadowClr = gui::kLightGrey;
  bool lPageGroup = true;
  bool lGlobalShadow = false;
  bool lAutoLand = true;
  bool lSeparator = false;
  bool lJoin = false;
  bool lBoxOnTotal = false;
  int nTotalFont = 1, nSubTTFont = 1, nTitleFont = 1, nHeaderFont = 1, nFooterFont = 1, nStdFont = 1;
  double nAltoCabMM = 0, nMgIzMM = 0, nMgDnMM = 0;
};

// The hooks Activate runs, and what the engine shows or asks while it prints.
struct ReportHooks {
  Condition bFor, bWhile;
  Hook bInit, bEnd, bStartPage, bEndPage, bStartGroup, bEndGroup, bStartLine, bEndLine, bChange, bPostEnd,
      bPostPage, bPostGroup;
  // The page number shown while pages are made (oPagina).
  std::function<void(int)> oPagina;
  // The question about a report wider than the page; answering false prints nothing.
  std::function<bool()> bWiderThanPage;
};

class TQZReport {
 public:
  // New: the device is the engine's; fonts are made for the screen and made again for the device.
  TQZReport(std::unique_ptr<ReportDevice> device, std::string_view cAlias, std::vector<gui::LogFont> aFonts = {},
            std::vector<gui::Pen> aPens = {}, bool lSummary = false, std::string_view cDocument = {});
  ~TQZReport();
  TQZReport(const TQZReport&) = delete;
  TQZReport& operator=(const TQZReport&) = delete;

  // The caller's part: set before Activate.
  ReportSettings settings;
  ReportHooks hooks;

  TQZRCol& AddColumn(std::unique_ptr<TQZRCol> column);
  TQZRGroup& AddGroup(std::unique_ptr<TQZRGroup> group);
  const std::vector<std::unique_ptr<TQZRCol>>& columns() const { return aColumns; }
  // Each appends one entry; a caller adds a column's entries in column order, a group's in level order.
  // Per column: its print line (1 first) and whether it is a group-key column; per group level: the
  // print line of each header text and the header text blocks.
  void AddLineCol(int nLine) { aLineCol.push_back(nLine); }
  void AddColGroup(bool lGroupKey) { aColGroup.push_back(lGroupKey); }
  void AddLineGroup(std::vector<int> aLines) { aLineGroup.push_back(std::move(aLines)); }
  void AddHeadGroup(std::vector<TextBlock> aHeads) { aHeadGroup.push_back(std::move(aHeads)); }
  // The output goes to the HTML recorder (its device is the recorder; the preview step places pages).
  bool isHTML() const { return lHTML; }
  // The document's name: as given, else the device's, else "Printing report".
  const std::string& document() const { return cDocument; }

  // Activate: lays out, prints every record and ends the engine (the device too, unless it records
  // pages for the preview). Break (from outside, e.g. a progress dialog) stops the record loop.
  void Activate();
  void Break() { lBreak = true; }

  // ---- State and measures, as the print, the header model and the tests read them ----
  bool isCreated() const { return lCreated; }      // the device and its fonts are there
  bool isStable() const { return lStable; }        // laid out and printed to the end
  int page() const { return nPage; }               // the page being made (the pages made, once ended)
  int row() const { return nRow; }                 // the next row of the page, device units
  int width() const { return nWidth; }             // the report's width, device units
  int pageWidth() const { return nPageWidth; }
  // A header model printed at the top of the page takes nHeight from it and leaves a bottom margin of
  // nBottom (device units): the page's rows start below the header.
  void placeBelowHeader(int nHeight, int nBottom);
  ReportDevice& device() { return *oDevice; }
  std::unique_ptr<ReportDevice> releaseDevice() { return std::move(oDevice); }
  const gui::Font& font(int nPos) const;
  int fontCount() const { return static_cast<int>(aFont.size()); }

  // Layout and printing steps (public for the header model and tests).
  void Stabilize();
  void StartPage();
  void EndPage();
  void StartLine(int nHeight);
  void EndLine(int nHeight);
  void ColTitle();
  void PageTotal();
  void TotalLine(int nKind, int nPosition);
  void Separator(int nRow);
  void StartGroup(std::size_t nLevel);
  void EndGroup(std::size_t nLevel, bool lPageBreak);
  void Shadow(int nHeight);
  void nLineaReg(std::size_t nColumn);
  void End();

 private:
  void Play();
  bool skip();
  bool atEnd() const;
  bool whileHolds() const { return hooks.bWhile ? hooks.bWhile() : !atEnd(); }
  bool forHolds() const { return hooks.bFor ? hooks.bFor() : true; }
  void runHook(const Hook& hook);
  void resetGroup(TQZRGroup& group);
  void stabilizeColumn(TQZRCol& column, int nOrder);
  void stabilizeGroup(TQZRGroup& group, int nLevel);
  // A column's cell, title and total (the column's own SayData, SayTitle and SayTotal: they need the
  // engine's fonts, device and groups, so the engine says them for the column).
  void SayData(TQZRCol& column, std::size_t nIndex, int nDataLine, bool lGroupKey);
  void SayTitle(TQZRCol& column, int nTitleLine);
  void SayTotal(TQZRCol& column);
  void groupTotal(TQZRGroup& group);
  void addTotals(std::size_t nIndex);
  int tallestTitle() const;
  int previousLineStep(std::size_t nColumn) const;
  void drawGrid(int nFrom, int nHeight);
  void sayLines(const std::vector<TextBlock>& lines, int nFirstRow, int nAlign);

  // ---- Columns, groups and their print lines ----
  std::vector<std::unique_ptr<TQZRCol>> aColumns;
  std::vector<std::unique_ptr<TQZRGroup>> aGroups;
  std::vector<int> aLineCol;
  std::vector<bool> aColGroup;
  std::vector<std::vector<int>> aLineGroup;
  std::vector<std::vector<TextBlock>> aHeadGroup;

  // ---- State and measures ----
  bool lCreated = false;
  bool lStable = false;
  bool lFinish = false;
  bool lBreak = false;     // set from outside (Break): the record loop stops
  bool lSummary = false;
  int nPage = 0;
  int nRow = 0;
  int nPageWidth = 0, nPageHeight = 0;
  int nLeftMargin = 0, nRightMargin = 0, nTopMargin = 0, nBottomMargin = 0;
  int nAltoCabecera = 0, nMargenIzdo = 0;
  int nMargin = 0;          // centring margin
  int nWidth = 0;           // report width
  int nSeparator = 0;
  int nStdLineHeight = 0;
  int nTitleRow = 0;
  int nBottomRow = 0;
  bool lFirstRow = true;
  bool lThisShadow = false;
  // The number of pages made and the records counted.
  int nCounter = 0;
  std::unique_ptr<ReportDevice> oDevice;
  bool lHTML = false;      // the device is the HTML recorder
  std::string cDocument;
  std::string cAlias;
  std::vector<gui::Font> aFont;
  std::vector<gui::Pen> aPen;
  gui::Pen oHorzPen;
  bool lNarrow = false;
  bool lTriedLandscape = false;
  bool lTotals = false;
  bool lGroups = false;
  bool lShadowOn = false;
  bool lGridOn = false;
  int nHeaderHeight = 0, nTitleHeight = 0, nFooterHeight = 0;
  std::vector<int> aDataHeight;
  bool inHook_ = false;
  bool ended_ = false;
};

// The window kit's column report and report column. This program has no window kit underneath: the
// engine's classes carry every member of the kit's classes that the engine, the quick report and the
// report run use (the column and group lists, AddColumn, AddGroup, Stabilize, StartPage, EndPage,
// StartLine, EndLine, PageTotal, Separator, End; a column's titles, data blocks, pictures, size, totals,
// alignment, shading and grid), so the kit's names are these same classes.
using TReport = TQZReport;
using TRColumn = TQZRCol;

// =============================================================================================
// Header model and header texts
// =============================================================================================

// One item of a header model (a CabeD row).
struct PrintHeaderItem {
  int nDato = 1;              // 1 text, 2 line or box, 3 image, 4..11 values
  std::string cTexto;
  double nLinea = 0, nColumna = 0, nLinea2 = 0, nColumna2 = 0;  // millimetres
  double nLongMax = 0, nInterlinea = 0;
  std::string cAjuste = "I";
  int nGrosor = 1;
  int nFuente = 1;            // font position in the engine's list
};

// A header model: its items and its height and bottom margin in millimetres.
struct PrintHeaderModel {
  double nPosicion = 0;
  double nPFinal = 0;
  std::vector<PrintHeaderItem> aItems;
};

// The values a header model's items print.
struct PrintHeaderValues {
  std::string cEmpresa, cNombreEmpresa, cFecha, cTitulo, cCondiciones, cUsuario;
};

// The active items of model cCod from the CabeH and CabeD tables open under their aliases (top to
// bottom, then left to right); nullopt when the model is not there.
std::optional<PrintHeaderModel> readPrintHeaderModel(std::string_view cCabeH, std::string_view cCabeD, std::string_view cCod);

// ImprimeCabecera: prints the header model on the engine's current page and sets the header height and
// bottom margin from it. An image that cannot be read leaves its place empty. On a text file, whose
// items stand on the lines their millimetres name, the header reaches at least the line below the
// last item printed, so the body never writes over it.
void ImprimeCabecera(TQZReport& oReport, const PrintHeaderModel& oModel, const PrintHeaderValues& oValues);

// TI_PRNTEXT: a text of a header model at (row, column) millimetres. With a maximum width (mm) the text
// wraps to lines that fit; a word wider than the width is cut at the width.
void TI_PRNTEXT(TQZReport& oReport, std::string_view cText, double nMaxWidth, double nLineSpacing, double nRow,
                double nCol, int nFont, std::string_view cAjuste);

// The lines of a text wrapped at a line length in characters: words kept whole where they fit, a word
// longer than the line cut at the line length, each line trimmed.
std::vector<std::string> wrapText(std::string_view cText, int nLineLength);

// =============================================================================================
// Helpers
// =============================================================================================

// TransHoras(minutes, width): "- " for a negative value, the hours in width - 7, " h, ", the minutes
// in 2 and "'"; a width below 8 gives "". A text is read as a number of minutes.
std::string TransHoras(const base::Value& value, int nWidth);
// MM2PIX1: millimetres to device units {row, column}, each axis with its own offset, never below 0.
gui::Point MM2PIX1(double nRow, double nCol, const ReportDevice& device);
// A value that stands for a number too wide for its field: a text of asterisks only (the overflow
// marker as the result table stores it). Cells, totals and running totals that take one print
// asterisks instead of a number.
bool isOverflowCell(const base::Value& value);
// The number a cell's text stands for when it is added to totals: "." groups thousands and "," is the
// decimal point, as the system shows amounts ("1.234,56" is 1234.56).
double numberOfCell(std::string_view cText);
// TI_NAJUSTE: "I" 0, "D" 1, else 2.
int TI_NAJUSTE(std::string_view cAjuste);
// TI_SETAJUSTE: the device's text alignment for the texts that follow: "I" left, "D" right (the
// column is where the text ends), else centred on the column. Answers the pad code (TI_NAJUSTE).
int TI_SETAJUSTE(ReportDevice& device, std::string_view cAjuste);
// TI_NLENMM: the width of a text in a font on the device, in millimetres.
double TI_NLENMM(const ReportDevice& device, std::string_view cText, const gui::Font& oFont);

}  // namespace reports
