/*
 * Holds the run's one state object, built at first use, behind the functions that read and reset
 * it.
 */
#include "update/run/run_state.h"

namespace update {
namespace {

RunState& state() {
  static RunState s;
  return s;
}

}  // namespace

RunState& runState() { return state(); }

void resetRunState() {
  // Assigned in place, so references from runState() stay valid.
  state() = RunState{};
  resetCarriedSettings();
}

void resetCarriedSettings() { state().carried = CarriedSettings{}; }

bool releaseFlag(std::string_view name) {
  const auto it = state().releaseFlags.find(name);
  return it != state().releaseFlags.end() && it->second;
}

bool LORIGENTPV() { return state().originTpv; }

}  // namespace update
