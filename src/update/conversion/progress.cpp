// The meters of the run under way (see progress.h).
#include "update/conversion/progress.h"

#include "update/conversion/company_turn.h"
#include "update/conversion/run_state.h"

namespace update {

Progress& companiesProgress() {
  static Progress silent;  // reports go nowhere while no run installs its meters
  Progress* installed = runState().meters.companies;
  return installed != nullptr ? *installed : silent;
}

Progress& stepsProgress() { return companyTurn().stepsProgress(); }

Progress& runStepsProgress() {
  static Progress silent;
  Progress* installed = runState().meters.steps;
  return installed != nullptr ? *installed : silent;
}

RunMeters::RunMeters(Progress& companies, Progress& steps) : saved_(runState().meters) {
  runSetUp().meters = {&companies, &steps};
}

RunMeters::~RunMeters() { runSetUp().meters = saved_; }

}  // namespace update
