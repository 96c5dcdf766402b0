// Day numbers and time texts of host times.
#include "os/calendar_p.h"

#include <cstdio>

namespace os::detail {

std::string clockText(int hour, int minute, int second) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

LocalStamp localStamp(std::time_t seconds) {
  std::tm parts{};
  ::localtime_r(&seconds, &parts);
  return {base::makeDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
          clockText(parts.tm_hour, parts.tm_min, parts.tm_sec)};
}

}  // namespace os::detail
