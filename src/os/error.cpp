// The last error of the thread and the errno → Windows code table (documented in error.h).
#include "os/error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "os/error_p.h"
#include "os/io_p.h"

namespace os {
namespace {

thread_local SystemError tLastError;
// True while tLastError holds anything: a success after a success (every read of a walk) leaves the
// clear error as it is instead of building and assigning a new one.
thread_local bool tErrorLeft = false;

void clearError() {
  if (!tErrorLeft) return;
  // Emptied in place, so that the next failure (a probe for a file that is not there) reuses the room.
  tLastError.code = 0;
  tLastError.sysErrno = 0;
  tLastError.call.clear();
  tLastError.path.clear();
  tLastError.detail.clear();
  tErrorLeft = false;
}

}  // namespace

std::string SystemError::message() const {
  std::string text = call.empty() ? std::string("os") : call;
  if (!path.empty()) text += "(" + path + ")";
  text += ": ";
  if (!detail.empty()) {
    text += detail;
  } else if (sysErrno != 0) {
    text += std::strerror(sysErrno);
  } else {
    text += "refused";
  }
  text += " [errno " + std::to_string(sysErrno) + ", code " + std::to_string(code) + "]";
  return text;
}

int lastError() { return tLastError.code; }

const SystemError& lastSystemError() { return tLastError; }

void clearLastError() { clearError(); }

int errorCodeFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;  // EOPNOTSUPP is the same number on Linux
    case EEXIST: return ERROR_FILE_EXISTS;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EIO: return ERROR_IO_DEVICE;
    default: return ERROR_GEN_FAILURE;
  }
}

namespace detail {

bool fail(int code, int sysErrno, std::string_view call, std::string_view path,
          std::string_view detail) {
  tErrorLeft = true;
  tLastError.code = code;
  tLastError.sysErrno = sysErrno;
  // Assigned in place: a probe for a file that is not there fails often, and the texts keep their room.
  tLastError.call.assign(call);
  tLastError.path.assign(path);
  tLastError.detail.assign(detail);
  return false;
}

bool failErrno(int err, std::string_view call, const std::string& hostPath) {
  int code = errorCodeFromErrno(err);
  if (err == ENOENT && !hostPath.empty() && !isFolder(parentFolder(hostPath))) {
    code = ERROR_PATH_NOT_FOUND;
  }
  return fail(code, err, call, hostPath);
}

void succeed() { clearError(); }

}  // namespace detail
}  // namespace os
