// The process settings record and its reset.
#include "base/settings.h"

namespace base {

namespace {
Settings& instance() {
  static Settings s;
  return s;
}
}  // namespace

Settings& settings() { return instance(); }

void resetSettings() { instance() = Settings{}; }

void setCentury(bool on) {
  Settings& s = instance();
  s.century = on;
  std::string& f = s.dateFormat;
  auto pos = f.find("yyyy");
  if (on) {
    if (pos == std::string::npos && (pos = f.find("yy")) != std::string::npos) f.insert(pos, "yy");
  } else if (pos != std::string::npos) {
    f.erase(pos, 2);
  }
}

}  // namespace base
