// How a company's turn ends, as one value: whether the walk goes on, the writes to what the companies
// share that the walk makes at the company's end, the fields found missing and the syncs noted, or
// the run-time error its steps ended in. A worker sends it to the program over its channel; one pair
// of routines packs it and unpacks it.
//
// The channel between a worker and the program carries messages whose first field is a WorkerWord.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/call_stack.h"
#include "base/error.h"
#include "update/conversion/shared_writes.h"  // with base::Packer and base::Unpacker

namespace update {

// What a message on a worker's channel is.
enum class WorkerWord : char {
  StepsMeter = 'S',          // a change of the steps meter (worker to program)
  RecalculationMeter = 'R',  // a change of the recalculation's meter (worker to program)
  Alert = 'A',               // a message box to show; the worker waits for the Answer
  Answer = 'a',              // the button pressed in that box (program to worker)
  Ended = 'D',               // the company's outcome, its steps ended
  Failed = 'E',              // the company's outcome, its steps ended in a run-time error
  Waits = 'W',               // before an Ended: the worker then waits for another company
  Next = 'N',                // the company the waiting worker converts next (program to worker)
};

// Starts a message of that kind.
void packWord(base::Packer& out, WorkerWord word);
// The kind of a message; nullopt when its first field is none of ours.
[[nodiscard]] std::optional<WorkerWord> unpackWord(base::Unpacker& in);

struct CompanyOutcome {
  bool goOn = true;     // false: the walk ends with this company
  SharedWrites writes;  // made at the company's end, before its error when it has one
  std::vector<std::string> missingFields;  // noted by this company, in order
  std::set<std::string> syncFiles, syncFolders;  // the syncs it noted and did not make
  std::optional<base::RuntimeError> error;       // the run-time error its steps ended in
  std::vector<base::CallFrame> stack;            // the routines that error was raised in
};

// The whole message of a company's end (Ended or Failed, then its fields).
std::string packOutcome(const CompanyOutcome& outcome);
// The outcome packOutcome packed; nullopt when the bytes are not one whole such message (cut short,
// trailing bytes, a kind or a count that is not ours).
[[nodiscard]] std::optional<CompanyOutcome> unpackOutcome(std::string_view message);

}  // namespace update
