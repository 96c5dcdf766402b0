// The open-error channel (contract in openerror.h).
#include "dbf/openerror.h"

#include "dbf/openerror_p.h"
#include "os/error.h"

namespace dbf {

namespace {
OpenError g_lastOpenError;  // the process's one channel
}  // namespace

const OpenError& lastOpenError() { return g_lastOpenError; }
void clearOpenError() { g_lastOpenError = OpenError{}; }

int openErrorCodeFor(int osCode) {
  switch (osCode) {
    case os::ERROR_LOCK_VIOLATION: return os::ERROR_ACCESS_DENIED;
    default: return osCode;
  }
}

namespace detail {

void setOpenErrorFromOs(std::string_view path, std::string_view what) {
  const os::SystemError& sys = os::lastSystemError();
  OpenError e;
  e.osCode = sys.code != 0 ? sys.code : os::ERROR_GEN_FAILURE;
  e.code = openErrorCodeFor(e.osCode);
  e.sysErrno = sys.sysErrno;
  e.path = std::string(path);
  switch (e.code) {
    case os::ERROR_FILE_NOT_FOUND: e.kind = OpenFailureKind::FileMissing; break;
    case os::ERROR_PATH_NOT_FOUND: e.kind = OpenFailureKind::FolderMissing; break;
    case os::ERROR_TOO_MANY_OPEN_FILES: e.kind = OpenFailureKind::TooManyFiles; break;
    case os::ERROR_ACCESS_DENIED: e.kind = OpenFailureKind::AccessDenied; break;
    case os::ERROR_SHARING_VIOLATION: e.kind = OpenFailureKind::SharingViolation; break;
    default: e.kind = OpenFailureKind::Other; break;
  }
  e.message = std::string(path) + ": " + std::string(what) + ": " + sys.message();
  g_lastOpenError = std::move(e);
}

void setOpenError(OpenFailureKind kind, std::string_view path, std::string message) {
  OpenError e;
  e.kind = kind;
  e.path = std::string(path);
  e.message = std::string(path) + ": " + message;
  g_lastOpenError = std::move(e);
}

}  // namespace detail
}  // namespace dbf
