// The date picker on a fixed day, its selection pressed and the neighbouring months' days greyed.
#include "base/date.h"
#include "controls/edits/calendar.h"
#include "gui/modal.h"
#include "shots.h"

namespace {
base::Date shotToday() { return base::makeDate(2024, 2, 26); }
}  // namespace

ZS_SCREENSHOTS(calendar) {
  base::setTodayProvider(&shotToday);
  {
    gui::ScopedModalHandler h(shots::saveAs("qz_msgdate", [](gui::ModalRun& run) { run.close(); }));
    controls::QZ_MSGDATE(base::Value(base::makeDate(2024, 3, 15)));
  }
  base::setTodayProvider(nullptr);
}
