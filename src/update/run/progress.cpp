// The meters of the run under way (see progress.h).
#include "update/run/progress.h"

namespace update {
namespace {

Progress g_silent;  // reports go nowhere while no run installs its meters
Progress* g_companies = &g_silent;
Progress* g_steps = &g_silent;

}  // namespace

Progress& companiesProgress() { return *g_companies; }
Progress& stepsProgress() { return *g_steps; }

RunMeters::RunMeters(Progress& companies, Progress& steps) : savedCompanies_(g_companies), savedSteps_(g_steps) {
  g_companies = &companies;
  g_steps = &steps;
}

RunMeters::~RunMeters() {
  g_companies = savedCompanies_;
  g_steps = savedSteps_;
}

}  // namespace update
