// The user's and the machine's names.
#include "os/identity.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "os/ansi_p.h"

namespace os {

std::string userName() {
  char login[LOGIN_NAME_MAX + 1] = {};
  if (::getlogin_r(login, sizeof login) == 0 && login[0] != '\0') return detail::utf8ToAnsi(login);
  if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_name != nullptr) {
    return detail::utf8ToAnsi(user->pw_name);
  }
  if (const char* env = std::getenv("USER"); env != nullptr) return detail::utf8ToAnsi(env);
  return {};
}

std::string machineName() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  std::string name = host;
  if (const auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  return detail::utf8ToAnsi(name);
}

}  // namespace os
