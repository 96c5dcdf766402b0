// The help button of the users windows (contract in admin_help.h).
#include "users/admin_help.h"

#include "base/registry.h"

namespace users {

// The help service lives in a layer above this one: it is reached by its registered name.
void showAdminHelp() { (void)base::tryCallFunction("HELPTOPIC", {}); }

}  // namespace users
