// What a backup run says about a failure (contract in run_messages.h).
#include "backup/run_messages.h"

#include "backup/backup_run.h"
#include "backup/product.h"
#include "base/text.h"
#include "base/value.h"
#include "frame/msgbox.h"

namespace backup {

std::string logLineOf(std::string_view text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      // "\n\r" and "\r\n" are one break.
      if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c) ++i;
      if (!line.empty() && line.back() != ' ') line += ' ';
      continue;
    }
    line += c;
  }
  return base::allTrim(line);
}

void sayFailure(std::string_view text, std::string_view about, FailureBox box) {
  const std::string line = "ERROR: " + (about.empty() ? std::string() : std::string(about) + ": ") + logLineOf(text);
  BackupRun& run = backupRun();
  // An unattended run says a text once however many items it concerns; a person sees each box, as
  // each item's failure is shown when it happens.
  const bool repeated = run.log.find(line + "\r\n") != std::string::npos;
  if (!repeated) TC_ADDLOG(line);
  if (LCOMANDLINE()) return;
  if (box == FailureBox::Alert)
    (void)frame::MsgAlert(base::Value(std::string(text)), base::Value("Atención"));
  else
    (void)frame::MsgStop(base::Value(std::string(text)), base::Value("Atención"));
}

void sayNotice(std::string_view text) {
  if (LCOMANDLINE()) {
    TC_ADDLOG(logLineOf(text));
    return;
  }
  (void)frame::MsgInfo(base::Value(std::string(text)), base::Value("Atención"));
}

}  // namespace backup
