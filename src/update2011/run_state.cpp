/*
 * Keeps one process-wide run record, created on first use and handed out by reference, so a reset
 * changes what earlier callers of runState see through that reference.
 */
#include "update2011/run_state.h"

namespace update2011 {
namespace {

RunState& state() {
  static RunState s;
  return s;
}

}  // namespace

RunState& runState() { return state(); }

void resetRunState() {
  state() = RunState{};
  // Comes after the assignment, which overwrites the carried settings too.
  resetCarriedSettings();
}

void resetCarriedSettings() {
  using base::Value;
  state().carried = {Value(1.0), Value(false), Value(false), Value(false), Value(std::string()),
                     Value(false), Value(0.0),  Value(true),  Value(0.0)};
}

bool releaseFlag(std::string_view name) {
  // A lookup with find adds no entry, so an unknown flag simply reads as false.
  const auto it = state().releaseFlags.find(name);
  return it != state().releaseFlags.end() && it->second;
}

bool LORIGENTPV() { return state().originTpv; }

}  // namespace update2011
