// The quick report of a table (contract in table_report.h).
#include "dictionary/table_report.h"

#include <memory>
#include <vector>

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "controls/browse/table_source.h"
#include "dbf/workarea.h"
#include "dictionary/report_fields.h"
#include "os/clock.h"
#include "output/tdtreport.h"

namespace dictionary {

std::string quickReportTitle(std::string_view cAlias) { return "Report: " + std::string(cAlias); }

// Reads the clock at each call; TI_REPORT calls it once, so all pages carry the starting time.
std::string quickReportHeader() { return "Fecha: " + base::dToC(base::today()) + ", Hora: " + os::timeText(); }

// Page 7 gives "  7" after the label, so the number keeps its width up to 999.
std::string quickReportFooter(int nPage) { return "Página: " + base::str(nPage, 3); }

bool TI_REPORT(std::string_view cAlias) {
  dbf::WorkArea* area = base::allTrim(cAlias).empty() ? dbf::currentArea() : dbf::areaOf(base::allTrim(cAlias));
  if (area == nullptr) return false;
  // The area's own alias, since cAlias may be blank or padded.
  const std::string alias = area->alias();
  // Parallel lists: entry 0 of each belongs to field 1. A numeric field IMPORTE, 10 wide with 2
  // decimals, gets the cell STR(IMPORTE,10,2).
  std::vector<std::string> names, cells;
  for (int i = 1; i <= area->fieldCount(); ++i) {
    names.push_back(FINFO1(alias, i));
    // A number shows with its field's width and decimals, as the kit printed a field's value.
    cells.push_back(area->fieldType(i) == 'N' ? "STR(" + names.back() + "," + std::to_string(area->fieldLen(i)) + "," +
                                                    std::to_string(area->fieldDec(i)) + ")"
                                              : names.back());
  }
  if (names.empty()) return false;

  std::unique_ptr<output::TDTReport> report =
      output::TDTReport::New({quickReportTitle(alias)}, {quickReportHeader()}, {std::string()}, {}, false, true);
  report->bFootLine = [](std::size_t, int nPage) { return quickReportFooter(nPage); };
  for (std::size_t i = 0; i < names.size(); ++i) {
    output::ReportColumn column;
    column.aTitle = {names[i]};
    // The column's place in the source's cells, counted from 1.
    column.nData = static_cast<int>(i + 1);
    // Right alignment keeps the decimal points of a column in line.
    if (area->fieldType(static_cast<int>(i + 1)) == 'N') column.nAlign = output::ReportAlign::Right;
    report->AddColumn(std::move(column));
  }
  // The rows from the first record, each field's value as FINFO2 reads it.
  controls::TableSource source(area->number(), cells);
  (void)area->goTop();
  // The result is held so that the table goes back to its first record whether or not anything was
  // printed.
  const bool printed = report->Activate(source);
  (void)area->goTop();
  return printed;
}

}  // namespace dictionary
