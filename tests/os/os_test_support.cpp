// Helpers of the os/ tests.
#include "os_test_support.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "os/reset.h"

namespace os::testing {

TempFolder::TempFolder() {
  char pattern[] = "/tmp/os_tests.XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr) std::abort();
  path_ = made;
}

TempFolder::~TempFolder() {
  // Entries are unlinked as they are: a file's own mode does not matter for unlinking, and a chmod
  // through a symbolic link a test made would change the file outside the folder it names.
  const auto removeEntry = [](const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_DP) return ::rmdir(path), 0;
    return ::unlink(path), 0;
  };
  // Folders (real ones: FTW_PHYS reports links as FTW_SL) a test made read-only must be writable
  // again to empty them.
  const auto makeWritable = [](const char* path, const struct stat* st, int type, struct FTW*) {
    if (type == FTW_D) ::chmod(path, st->st_mode | 0700);
    return 0;
  };
  ::nftw(path_.c_str(), makeWritable, 16, FTW_PHYS);
  ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempFolder::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

void writeHostFile(const std::string& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool hostExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void makeHostFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) ADD_FAILURE() << "cannot make " << path;
}

std::vector<std::string> hostEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string selfPath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void OsTest::SetUp() {
  os::resetForTests();
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) != nullptr) savedCurrentFolder_ = buffer;
}

void OsTest::TearDown() {
  if (!savedCurrentFolder_.empty() && ::chdir(savedCurrentFolder_.c_str()) != 0) {
    ADD_FAILURE() << "cannot return to " << savedCurrentFolder_;
  }
  os::resetForTests();
}

}  // namespace os::testing
