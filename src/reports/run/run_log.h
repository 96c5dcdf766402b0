// The run log of the report engine: one line per run that had to store values too large for their
// columns, so that whoever reads a report with asterisks in it can find which run left them and how
// many there were.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reports {

class ReportRun;

inline constexpr const char* kRunLogFile = "Informes.log";

// The line: date, time, report code, records read, rows kept and values stored as the overflow
// marker, tab separated, ending in CR LF.
std::string runLogLine(std::string_view cCode, std::size_t nRead, std::size_t nKept, std::size_t nOverflow);

// Appends the run's line to kRunLogFile in cFolder (a folder with or without its final separator).
// False when the log could not be written; the run goes on either way.
bool writeOverflowLog(std::string_view cCode, const ReportRun& oRun, std::string_view cFolder);

}  // namespace reports
