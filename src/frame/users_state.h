// The current user of the process: the code and name that per-user files, time stamps and the access
// log take. The login sets them; until the login step starts they are unset.
//
// Unset codes and names read as "" here (nil for data). startLoginState() is where the login step
// starts: the codes become "00" unless already set, and the name "Inactivo".
#pragma once

#include <string>
#include <string_view>

namespace frame {

// The current user's code.
std::string CCODUSUARIO();
std::string CCODUSUARIO(std::string_view code);
// The current user's code as per-user file names take it (the same code, kept apart as the system
// keeps it apart).
std::string CCODUSER();
std::string CCODUSER(std::string_view code);
// The current user's name.
std::string CUSUARIO();
// The login sets the name with the code.
void setCurrentUserName(std::string_view name);

// True once a code was set (by the login or a caller).
bool isUserSet();

// The login step starts: CCODUSUARIO and CCODUSER "00" when not yet set, CUSUARIO "Inactivo".
void startLoginState();

// Everything unset again (tests).
void resetUsersState();

}  // namespace frame
