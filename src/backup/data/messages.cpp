// What the backup's logic says (contract in messages.h).
#include "backup/data/messages.h"

#include "backup/data/backup_run.h"
#include "backup/data/product.h"
#include "base/text.h"

namespace backup {

void Transcript::tell(const Message& message) {
  said_.push_back(message);
  to_.tell(message);
}

bool Transcript::ask(const Message& question) {
  said_.push_back(question);
  return to_.ask(question);
}

Message stopMessage(std::string_view text) { return {MessageKind::Stop, std::string(text)}; }
Message alertMessage(std::string_view text) { return {MessageKind::Alert, std::string(text)}; }
Message infoMessage(std::string_view text) { return {MessageKind::Info, std::string(text)}; }
Message question(std::string_view text) { return {MessageKind::YesNo, std::string(text)}; }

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

void sayFailure(Conversation& to, std::string_view text, std::string_view about, FailureBox box) {
  const std::string line = "ERROR: " + (about.empty() ? std::string() : std::string(about) + ": ") + logLineOf(text);
  BackupRun& run = backupRun();
  // An unattended run says a text once however many items it concerns; a person sees each message, as
  // each item's failure is told when it happens.
  const bool repeated = run.log.find(line + "\r\n") != std::string::npos;
  if (!repeated) TC_ADDLOG(line);
  if (LCOMANDLINE()) return;
  to.tell(box == FailureBox::Alert ? alertMessage(text) : stopMessage(text));
}

void sayNotice(Conversation& to, std::string_view text) {
  if (LCOMANDLINE()) {
    TC_ADDLOG(logLineOf(text));
    return;
  }
  to.tell(infoMessage(text));
}

}  // namespace backup
