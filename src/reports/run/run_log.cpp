// The report engine's run log (contract in run_log.h).
#include "reports/run/run_log.h"

#include <optional>

#include "base/date.h"
#include "os/clock.h"
#include "os/share.h"
#include "os/winpath.h"
#include "reports/run/report_run.h"

namespace reports {

// Builds one text line with a run's counts and adds it at the end of a log file in the given
// folder. An empty folder name, a failed open or an unknown file size makes the write return
// false.
std::string runLogLine(std::string_view cCode, std::size_t nRead, std::size_t nKept, std::size_t nOverflow) {
  return base::dToC(base::today()) + " " + os::timeText() + ": " + "Informe:" + std::string(cCode) + "\t" +
         "Registros leídos:" + std::to_string(nRead) + "\t" + "Filas del informe:" + std::to_string(nKept) + "\t" +
         "Valores demasiado grandes:" + std::to_string(nOverflow) + "\r\n";
}

bool writeOverflowLog(std::string_view cCode, const ReportRun& oRun, std::string_view cFolder) {
  if (cFolder.empty()) return false;
  const std::string file = os::withFinalSeparator(std::string(cFolder)) + kRunLogFile;
  // OpenAlways creates the log on first use and keeps the lines of an existing one.
  std::optional<os::OpenFile> log =
      os::OpenFile::open(file, os::AccessMode::ReadWrite, os::ShareMode::Shared, os::CreateKind::OpenAlways);
  if (!log) return false;
  const std::optional<std::int64_t> end = log->size();
  // Without a known size nothing is written, as there is no offset that would spare the earlier
  // lines.
  return end && log->writeAt(*end, runLogLine(cCode, oRun.counts().nRead, oRun.counts().nKept, oRun.counts().nOverflow));
}

}  // namespace reports
