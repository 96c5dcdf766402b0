// Printing a finished report run: the destination the user chose (oStDestino), the device it asks for,
// and the report engine configured from the report's definition over the run's result table
// (ReportInforme).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/definitions/report_destination.h"
#include "reports/print/report_device.h"
#include "reports/print/report_engine.h"
#include "reports/run/report_run.h"

namespace controls {
class TWindow;
}

namespace output {
class TPrinter;
class TQZWeb;
}

namespace reports {

class ReportRun;
class TRunProgress;
struct ColumnsWork;

inline constexpr const char* kNoPreviewText = "La vista previa de informes todavía no está disponible.";

// What BuildColumna() needs of a printed column.
struct BuildColumnData {
  std::string cAlias;     // the result table
  int nPos = 0;           // the column's field (from 1)
  int nWidth = 0;         // printed width
  int nTotaliza = 0;      // the field lTotaliza (0: none)
  bool lAgrupado = false; // only rows with lTotaliza true count in totals
};
// BuildColumna(): the value a column prints for the current row of the result table: the field's
// value; a value stored as the overflow marker as "*" (the engine prints the column's asterisks); a
// text longer than the width without its leading blanks, cut to the width. With lTotal, the value
// added to totals: 0 for a row of a grouped run whose lTotaliza is false.
base::Value BuildColumna(const BuildColumnData& oCol, bool lTotal);

// What a destination's device prints for: a report run, whose HTML output is the HTML recorder, or a
// direct listing, which has no HTML output of its own (it previews instead) and prints in draft mode
// when its destination asks for it.
enum class DeviceUse { Report, DirectListing };

// The one factory of report devices, for a destination: the text-file device when the file
// destination names a file, the HTML recorder for a report's HTML output, the printer recording
// pages for the preview when the destination previews (and for a direct listing's HTML output), the
// printer with the copies asked otherwise. nullptr when no printer job can be made. A device may lack
// a context (a file that cannot be created); the engine then prints nothing.
std::unique_ptr<ReportDevice> deviceForDestination(const ReportDestination& oDest, std::string_view cDocument,
                                                   DeviceUse use = DeviceUse::Report);

// What printing a report left: the recorded job for the preview (screen output), the pages made.
struct PrintedReport {
  bool lOk = false;                             // the engine was created and printed
  int nPages = 0;
  std::unique_ptr<output::TPrinter> oPrinter;   // screen output: the recorded pages, for the preview
  std::unique_ptr<output::TQZWeb> oWeb;         // HTML output: the pages written, to be placed
  PrintedReport();
  ~PrintedReport();
  PrintedReport(PrintedReport&&) noexcept;
  PrintedReport& operator=(PrintedReport&&) noexcept;
};

// ReportInforme: the engine over the run's result table with the report's fonts, page-total and
// grand-total texts, header model, margin, groups and printed columns (in print order: line, then
// start position), on the device of the destination. The run's scratch tables stay for the caller.
// With the run's progress dialog, the engine takes its button while it prints (TRunProgress::attach).
// With oWork the columns and their fonts are the column designer's work copy instead of the report's
// stored rows (the design preview prints what the user has not saved yet).
PrintedReport ReportInforme(ReportRun& oRun, std::string_view cCode, const ReportDestination& oDest,
                            const PrintHeaderValues& oValues, std::unique_ptr<ReportDevice> oDevice = nullptr,
                            TRunProgress* oProgress = nullptr, const ColumnsWork* oWork = nullptr);

// The values a run's header model prints: the company's code and name (the application's CCODEMPRESA
// and CNOMEMPRESA; the open company's code when it gives none), the working date, the report's title,
// the conditions text of the run (the caller's or an initial function's, else the first and last sort
// keys: cDesde + " " + cHasta) and the user's name.
PrintHeaderValues runHeaderValues(const ReportRun& oRun, std::string_view cTitulo);

// Recorded pages of a screen destination go to the preview window, which ends the job; where the
// program has no preview window it says so and the job ends. oDlg, when given, is the dialog the
// report was run from: the report's preview is modal and hides it while it is open.
void showRecordedPages(PrintedReport& printed, controls::TWindow* oDlg = nullptr);

// RunGenInforme's printing path: the report runs into its result table, asking where it goes
// (TI_SELDESTINO, with the report's code, category and title) before it reads, with the progress
// dialog from then on until the pages are made; the engine prints it;
// then the preview takes recorded pages over and HTML pages are placed (SetUbication). The run's tables are
// released at the end whatever happened. Whether anything was printed. oDlg: the dialog the report
// was run from (the report tree or list), handed to the preview. oCaller holds what the caller gives the
// run (the view to reuse, parameters, alternative data alias, conditions text, currency choice).
bool RunAndPrintInforme(std::string_view cCode, const std::string& cTempPath, controls::TWindow* oDlg = nullptr,
                        RunOptions oCaller = {});

}  // namespace reports
