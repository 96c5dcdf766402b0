// The mount table and the folders of removable media (contract in mounts.h).
#include "os/mounts.h"

#include <pwd.h>
#include <unistd.h>

#include "os/io_p.h"

namespace os {

namespace {

// A field of the table with its octal escapes ("\040") undone.
std::string unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> mountPoints(std::string_view mountTableHostPath) {
  std::vector<std::string> points;
  const std::optional<std::string> table = detail::readHostFile(std::string(mountTableHostPath));
  if (!table) return points;
  std::size_t start = 0;
  while (start < table->size()) {
    std::size_t end = table->find('\n', start);
    if (end == std::string::npos) end = table->size();
    const std::string_view line(table->data() + start, end - start);
    start = end + 1;
    // The second field: after the device and the blanks that follow it.
    const std::size_t deviceEnd = line.find_first_of(" \t");
    if (deviceEnd == std::string_view::npos) continue;
    const std::size_t pointStart = line.find_first_not_of(" \t", deviceEnd);
    if (pointStart == std::string_view::npos) continue;
    const std::size_t pointEnd = line.find_first_of(" \t", pointStart);
    const std::string point =
        unescaped(line.substr(pointStart, pointEnd == std::string_view::npos ? std::string_view::npos : pointEnd - pointStart));
    if (!point.empty() && point.front() == '/') points.push_back(point);
  }
  return points;
}

std::vector<std::string> removableMediaRoots() {
  std::vector<std::string> roots;
  if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_name != nullptr && *user->pw_name) {
    roots.push_back(std::string("/media/") + user->pw_name);
    roots.push_back(std::string("/run/media/") + user->pw_name);
  }
  roots.push_back("/media");
  return roots;
}

}  // namespace os
