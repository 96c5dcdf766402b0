// Private to os/: day numbers and "hh:mm:ss" texts of host times, in local time.
#pragma once

#include <ctime>
#include <string>

#include "base/date.h"

namespace os::detail {

// "hh:mm:ss".
std::string clockText(int hour, int minute, int second);

struct LocalStamp {
  base::Date date;   // local calendar day
  std::string time;  // local "hh:mm:ss"
};
LocalStamp localStamp(std::time_t seconds);

}  // namespace os::detail
