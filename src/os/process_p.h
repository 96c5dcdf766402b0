// Private to os/: what the system tells of a child's end, as this layer reports it.
#pragma once

namespace os::detail {

// The exit code of a waitpid status: the child's own, 128 + the signal that ended it, else 255.
int exitCodeOf(int status);

}  // namespace os::detail
