// Private to os/: leaving the last error from the routines of this folder.
#pragma once

#include <string>
#include <string_view>

namespace os::detail {

// Leaves code (with errno, call and path for the report); answers false so a routine can
// `return fail(...)`.
bool fail(int code, int sysErrno, std::string_view call, std::string_view path,
          std::string_view detail = {});

// Leaves the code of err. ENOENT answers 3 instead of 2 when the folder that should hold hostPath
// is missing as well (a missing parent is "path not found", a missing file "file not found").
bool failErrno(int err, std::string_view call, const std::string& hostPath);

// The routine succeeded: code 0.
void succeed();

}  // namespace os::detail
