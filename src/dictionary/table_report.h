// The quick report of a table (TI_REPORT): every field of the table in a column, titled with the
// field's name, one line per record, previewed on screen through the system's quick report.
#pragma once

#include <string>
#include <string_view>

namespace dictionary {

// The report's texts: the title "Report: " + alias, the header "Fecha: " + the date + ", Hora: " +
// the time (both read when the report starts), the footer "Página: " + the page number in 3
// characters.
std::string quickReportTitle(std::string_view cAlias);
std::string quickReportHeader();
std::string quickReportFooter(int nPage);

// TI_REPORT(): the quick report of the table open as cAlias (the selected table when none is
// given), from its first record in its order, previewed on screen; one column per field in field
// order, titled FINFO1 and showing FINFO2. Afterwards the table is on its first record. False when
// there is no such table or nothing was printed.
bool TI_REPORT(std::string_view cAlias = {});

}  // namespace dictionary
