// Who and where the program runs: the user's and the machine's names, as the system read them from
// GetUserName and GetComputerName.
#pragma once

#include <string>

namespace os {

// The login name (getlogin, else the password entry of the effective user, else $USER), as
// Windows-1252 text; empty when none can be found.
std::string userName();

// The host name up to its first dot (gethostname), as Windows-1252 text. The case is the host's:
// Windows answered NetBIOS names in capitals, and the system compares the names it stored itself.
std::string machineName();

}  // namespace os
