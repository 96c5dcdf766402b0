// Owner-only files (contract in private_file.h).
#include "os/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/registry.h"
#include "os/save_file.h"

namespace os {

namespace {

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".".
std::string hostFolderOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : hostPath.substr(0, slash));
}

bool makeOwnerFolders(const std::string& folder) {
  // Starts at 1 so a leading '/' makes no empty prefix: "/a/b" tries "/a", then "/a/b".
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && folder[i] != '/') continue;
    const std::string partial = folder.substr(0, i);
    // A prefix that exists passes whatever it is, its mode unchanged; the stat below refuses a
    // final one that is no folder.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string privateSettingsFolder() { return hostFolderOf(registryFile()); }

std::optional<std::string> readPrivateFile(const std::string& hostPath) {
  // A symbolic link as the last component fails to open, so the mode change below cannot reach its
  // target.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Changes the open file itself, whatever its name means by now: 0644 becomes 0600.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) (void)::fchmod(fd, st.st_mode & 0700);
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // An empty file answers an empty text, not nullopt.
  return out;
}

bool writePrivateFile(const std::string& hostPath, std::string_view contents) {
  if (!makeOwnerFolders(hostFolderOf(hostPath))) return false;
  std::optional<SaveFile> file = SaveFile::openHost(hostPath);
  if (!file) return false;
  file->setMode(0600);
  // A failed write skips the commit.
  return file->write(contents) && file->commit();
}

}  // namespace os
