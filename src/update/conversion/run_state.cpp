// The run's state (see run_state.h).
#include "update/conversion/run_state.h"

#include "update/conversion/company_turn.h"

namespace update {
namespace {

// Holds the run's state and the gathered employees in one object, created at first use, so that a
// single assignment resets both.
struct Run {
  RunState state;
  OriginEmployees employees;
};

Run& run() {
  static Run r;
  return r;
}

}  // namespace

const RunState& runState() { return run().state; }
RunState& runSetUp() { return run().state; }
OriginEmployees& originEmployees() { return run().employees; }

void resetRunState() {
  // Whoever installed the meters still expects them after the reset, so they are set aside before
  // the whole object is replaced.
  const RunState::Meters meters = run().state.meters;
  run() = Run{};
  run().state.meters = meters;
  resetLoneTurn();
}

void resetCarriedSettings() { companyTurn().carried() = CarriedSettings{}; }

bool releaseFlag(std::string_view name) {
  const auto it = runState().releaseFlags.find(name);
  return it != runState().releaseFlags.end() && it->second;
}

bool LORIGENTPV() { return runState().originTpv; }

}  // namespace update
