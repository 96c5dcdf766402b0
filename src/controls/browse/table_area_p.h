// Work on a work area by number for the browses' table sources: the area is selected for the work and
// the previous selection comes back afterwards.
#pragma once

#include "dbf/workarea.h"

namespace controls::detail {

// Runs fn with the area selected (fn gets nullptr when it cannot be) and restores the selection.
template <class F>
auto withArea(int area, F&& fn) {
  const int previous = dbf::currentAreaNumber();
  const bool selected = dbf::selectArea(area);
  struct Restore {
    int previous;
    bool active;
    ~Restore() {
      if (active) (void)dbf::selectArea(previous);
    }
  } restore{previous, selected};
  return fn(selected ? dbf::areaAt(area) : nullptr);
}

}  // namespace controls::detail
