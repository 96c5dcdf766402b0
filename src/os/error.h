// Windows-style error codes of the operating-system stand-ins, and the last one of each thread.
//
// Every routine of os/ that can fail answers its success as a bool or an optional and, on failure,
// leaves a code here, as GetLastError() and the runtime's FError() did: the caller reads lastError()
// and compares it with the Windows numbers below. A routine that succeeds leaves 0. The errno of the
// failed call, the call and the host path are kept beside the code for error reports.
//
// Mapping of errno (errorCodeFromErrno):
//   ENOENT                 2 file not found (3 path not found when the parent folder is missing too)
//   ENOTDIR                3 path not found (a component of the path is a file)
//   EMFILE ENFILE          4 too many open files
//   EACCES EPERM EROFS     5 access denied; EISDIR 5 as well (a folder opened as a file)
//   ENOMEM                 8 not enough memory
//   EXDEV                 17 not same device
//   EBUSY ETXTBSY         32 sharing violation (and a file another program holds open, see share.h)
//   EAGAIN on a lock      33 lock violation (range locks, see share.h)
//   ENOTSUP EOPNOTSUPP    50 not supported
//   EEXIST                80 file exists (183 already exists from makeFolder and renameFile, as the
//                            Windows calls CreateDirectory and MoveFile answered)
//   EINVAL                87 invalid parameter
//   ENOSPC EDQUOT        112 disk full
//   ENOTEMPTY            145 folder not empty
//   ENAMETOOLONG         206 file name too long
//   ELOOP                1921 cannot be resolved (symbolic link loop)
//   EIO                 1117 I/O device error
//   anything else         31 general failure
#pragma once

#include <string>

namespace os {

// The Windows error numbers the system sees (winerror.h names).
enum WinError : int {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_NOT_SAME_DEVICE = 17,
  ERROR_GEN_FAILURE = 31,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_LOCK_VIOLATION = 33,
  ERROR_NOT_SUPPORTED = 50,
  ERROR_FILE_EXISTS = 80,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_DISK_FULL = 112,
  ERROR_MOD_NOT_FOUND = 126,
  ERROR_PROC_NOT_FOUND = 127,
  ERROR_DIR_NOT_EMPTY = 145,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_DIRECTORY = 267,
  ERROR_IO_DEVICE = 1117,
  ERROR_CANT_RESOLVE_FILENAME = 1921,
};

struct SystemError {
  int code = 0;        // Windows-style code (WinError)
  int sysErrno = 0;    // errno of the failed call; 0 when the refusal was our own decision
  std::string call;    // the call that failed: "open", "rename", "dlopen", "hostPath" ...
  std::string path;    // host path (or library name) involved; may be empty
  std::string detail;  // extra text for the report (dlerror's message ...)

  // One line for an error report: "rename(/data/EMP.DBF): Device or resource busy [errno 16, code 32]".
  std::string message() const;
};

// The code of the last failed routine of this thread, 0 after a success.
int lastError();
const SystemError& lastSystemError();
void clearLastError();

// The Windows code of an errno (table above). ENOENT answers 2; routines that know the parent folder
// is missing too answer 3 themselves.
int errorCodeFromErrno(int err);

}  // namespace os
