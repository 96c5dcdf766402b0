// The per-user state of the current login: the version record, the configuration row and whether
// the configuration table exists, the aliases of the login's view, the version file, whether a user
// is logged in (so leaving must log out) and the touch-screen mode.
//
// The current user's code and name are the frame's (frame/users_state.h): the login sets them.
// Get/set accessors store a given argument first and answer the value.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace users {

// AQZVERSION(): {{field name, value}, ...} of the version table's first record; an empty array
// until a login read one.
base::Value AQZVERSION();
void setAQZVERSION(base::Value pairs);

// QZ_AUSUARIO (lLoad, nElement, xValue, cAlias): the current user's configuration row.
//   nElement above 1 and inside the row: element nElement := xValue;
//   otherwise lLoad: read again from cAlias (default the login's configuration alias) as the record
//   of CCODUSER() in its order 1, or blank values with the code in element 1 when there is none
//   (an alias that is not open gives {CCODUSER()});
//   otherwise, while no row is held: {CCODUSER()}.
// Answers the row.
base::Value QZ_AUSUARIO(bool lLoad = false, int nElement = 0, const base::Value& xValue = {},
                        std::string_view cAlias = {});

// LCONFIG(): the configuration table Config.dbf exists.
bool LCONFIG();
bool LCONFIG(bool exists);

// CFILEVER(): the version file of the login.
std::string CFILEVER();
void setCFILEVER(std::string_view file);

// LHACERLOGOUT(): a user is logged in, so leaving clears the logged-in mark (unset reads .F.).
bool LHACERLOGOUT();
// SETLHACERLOGOUT (lValue): default .T.
void SETLHACERLOGOUT(bool lValue = true);

// LISTACTIL(): touch-screen mode (unset reads .F.).
bool LISTACTIL();
bool LISTACTIL(bool on);

// The aliases of the login's view: Usuarios and, with LCONFIG(), Config ("" when not open).
std::string loginUsersAlias();
std::string loginConfigAlias();
void setLoginAliases(std::string_view usersAlias, std::string_view configAlias);

// The login step starts (LIDENTIFICA): the frame's codes "00" unless already set and the name
// "Inactivo"; version record and version file empty; configuration row {"00"}; LCONFIG .F.; no
// aliases; LHACERLOGOUT .F.; touch mode lTouch.
void startLoginStep(bool lTouch);

// Everything unset again (tests).
void resetLoginState();

}  // namespace users
