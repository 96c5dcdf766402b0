/*
 * Makes a uniquely named folder under the parent's host path, then answers the new name joined to
 * the parent's Windows text as the caller gave it.
 */
#include "os/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "os/error_p.h"
#include "os/path.h"
#include "os/winpath.h"

namespace os {

std::optional<std::string> makePrivateFolder(std::string_view winParent, std::string_view prefix) {
  const std::string parent = hostPath(winParent);
  if (parent.empty()) return std::nullopt;
  std::string pattern = parent + (parent == "/" ? "" : "/") + std::string(prefix) + "XXXXXX";
  // mkdtemp writes the chosen name over the six X's, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) {
    detail::failErrno(errno, "mkdtemp", pattern);
    return std::nullopt;
  }
  detail::succeed();
  const std::string made(buffer.data());
  return joinPath(winParent, made.substr(made.rfind('/') + 1));
}

}  // namespace os
