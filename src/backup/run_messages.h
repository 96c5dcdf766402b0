// What a backup run says about a failure, said so that the screen, the run report and the exit code
// tell the same story: a person sees the box, and the run log (which becomes "_INFORME.TXT") gets a
// line "ERROR: " + the text (its line breaks made blanks), prefixed by what it concerns when given.
// An unattended run shows no box at all: its log says it, each text once.
#pragma once

#include <string>
#include <string_view>

namespace backup {

enum class FailureBox { Stop, Alert };

// The failure: a box (interactive runs) with the title "Atención", and the log line. `about` (an
// archive name, for instance) goes before the text in the log line only.
void sayFailure(std::string_view text, std::string_view about = {}, FailureBox box = FailureBox::Stop);

// A notice that is no failure (what the start did with a killed run's leftovers): a box with the
// title "Atención" in an interactive run, a log line otherwise.
void sayNotice(std::string_view text);

// The log line of a text: its line breaks made blanks.
std::string logLineOf(std::string_view text);

}  // namespace backup
