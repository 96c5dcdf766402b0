// Direct listings: a report whose definition only names the application function that lays the
// listing out. The function fills a line table (the layout of MtrDirec) with ready texts, and
// TDirectList prints them page by page under the report's header model, repeating the current
// group's heading lines at the top of a new page.
//
// The lines are read from the line table by its alias, from its first record to its last: the
// listing never depends on which work area happens to be selected.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/print/header_print.h"
#include "reports/print/report_device.h"
#include "reports/print/report_print.h"

namespace reports {

// The text record of one line-table row.
struct DirectText {
  std::string cText;  // right-trimmed TEXTO
  int nRow = 0;       // FILA: lines to move down before the text
  int nCol = 0;       // COLUMNA: start column in characters
  int nFont = 1;      // TFUENTE: 1 title, 2 line, 3 total, 4 subtotal
  int nPad = 0;       // 0 left, 1 right-aligned at the column, 2 centred on it
  int nSubr = 0;      // 0 no underline on the line, 1 this text underlined, 2 an earlier text was
};

// The pad of an ALINEACION code and the font of a TFUENTE value (anything outside 1 to 4 is 2).
int directPad(std::string_view cAlineacion);
int directFont(int nTFuente);

class TDirectList {
 public:
  std::string cInforme;           // report code
  int nAppEntorno = 0;            // the application's view that holds the line table (0: none)
  std::string cAliasTmp;          // alias of the line table
  std::string cConditions;        // conditions text the header model prints
  std::function<void()> bEnd;     // end hook
  // Where the lines go: recorded pages (the preview), the printer or a text file. Execute makes the
  // recording device when none was set.
  std::unique_ptr<ReportDevice> oDevice;

  // New(): the listing of report cInforme (of the open dictionary set) over line table cAlias.
  static std::unique_ptr<TDirectList> New(std::string_view cInforme, int nView, std::string_view cAlias,
                                          std::string_view cConditions = {});
  ~TDirectList();

  // Execute(): prints every line of the table on the device (recorded pages stay for the preview or
  // a test). On a text file the lines keep their line and character column and the header model,
  // which is drawn in millimetres, is left out. False when the line table is not open or the device
  // has no output.
  bool Execute();
  // The printer job of a printer or preview device; nullptr for a text file.
  output::TPrinter* printer();
  // End(): the application's view restored (when given), the line table closed when still open, the
  // end hook run.
  void End();

 private:
  TDirectList() = default;
  void SayDirect();
  void Print1Line(DirectText t);
  bool PrintGrupos();  // whether heading lines were printed
  void StartPage(bool lFirst = false);
  void EndPage();
  int lineHeight(const DirectText& t) const;

  // Report layout.
  std::vector<int> aFontNumbers_;            // title, line, total, subtotal
  std::vector<dictionary::HeaderItem> header_;
  HeaderValues values_;
  JobFonts fonts_;
  int nPage_ = 0;          // the page being printed, from 1
  int nAnchoCol_ = 0;      // character width
  int nPxRow_ = 0;         // current row, device pixels
  int nPxStartRow_ = 1;    // top of the text area
  int nPxBottom_ = 0;      // bottom row of the text area
  int nMargenIzdo_ = 0;    // left margin
  int nRow_ = 0;           // line counter of the page
  int nLastRow_ = 0;       // previous line counter
  int nGrupo_ = 0;
  int nLastGrupo_ = 0;
  std::vector<DirectText> aStLastGrupo_;  // remembered heading lines of the current group
  DirectText oStTexto_;
  bool lFirstRow_ = true;  // no text printed on this page yet
  bool lFinishing_ = false;
  bool lReprinting_ = false;
};

// The name of a direct listing's print job.
inline constexpr const char* kDirectDocument = "Imprimiendo ...";

// RunDirectInforme(): the report cCode run as a direct listing. Without a view or an alias the
// report's initial function (its first Inicial row, the name up to the first "(") is called with an
// empty environment; it must answer {view, alias[, conditions]}. The destination is asked next
// (chooseDestination, by default the report destination dialog with the report's code, category and
// title); a cancelled choice ends the run (the line table closed, the view restored) with false.
// Recorded pages go to onPages when given, else to the preview. False when no line table was
// obtained, the choice was cancelled or the output could not be written.
bool RunDirectInforme(std::string_view cCode, int nView = 0, std::string_view cAlias = {},
                      std::string_view cConditions = {}, std::function<void(output::TPrinter&)> onPages = {},
                      std::function<ReportDestination()> chooseDestination = {});

}  // namespace reports
