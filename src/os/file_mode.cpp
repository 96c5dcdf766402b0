// The host's permission bits of a file (contract in file_mode.h).
#include "os/file_mode.h"

#include <sys/stat.h>

#include <string>

#include "os/path.h"

namespace os {

bool hasExecuteBit(std::string_view winPath) {
  const std::string host = hostPath(winPath);
  struct stat st {};
  if (host.empty() || ::stat(host.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}  // namespace os
