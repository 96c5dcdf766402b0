// How the long work of an update reports its progress: a meter to set, which a window implements to
// show it. The work runs the same without one (each call of the base class does nothing), so it can be
// run and tested without any window.
#pragma once

#include <string_view>

#include "update/conversion/run_state.h"

namespace update {

// One meter: a text, a total and how far the work is towards it.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void setText(std::string_view /*text*/) {}
  virtual void setTotal(double /*total*/) {}
  virtual void setValue(double /*value*/) {}
  // The work found something to do that is worth showing: a display kept hidden until then shows.
  virtual void show() {}
  // The work the meter counts has ended: a display stands at its end, however far the counted
  // steps reached (a company's steps are counted against a total reckoned before them).
  virtual void complete() {}
};

// The two meters of a run over the companies of an installation: the companies done, and the steps of
// the company under way. While a window shows the run it installs its meters (RunMeters); the
// conversion reports to whatever is installed, and to nothing between runs. A company's steps report
// to their turn's steps meter (CompanyTurn::stepsProgress): the run's, unless the turn was given one of
// its own (a worker's).
Progress& companiesProgress();
Progress& stepsProgress();
// The run's installed steps meter, whatever turn is current.
Progress& runStepsProgress();

// Installs two meters for the time of a run and puts back the ones before it when it ends.
class RunMeters {
 public:
  RunMeters(Progress& companies, Progress& steps);
  ~RunMeters();
  RunMeters(const RunMeters&) = delete;
  RunMeters& operator=(const RunMeters&) = delete;

 private:
  RunState::Meters saved_;
};

}  // namespace update
