// The current user's code and name (contract in users_state.h).
#include "frame/users_state.h"

#include <optional>

namespace frame {

namespace {

std::optional<std::string> g_codUsuario;  // CCODUSUARIO
std::optional<std::string> g_codUser;     // CCODUSER
std::optional<std::string> g_usuario;     // CUSUARIO

}  // namespace

std::string CCODUSUARIO() { return g_codUsuario.value_or(""); }
std::string CCODUSUARIO(std::string_view code) {
  g_codUsuario = std::string(code);
  return *g_codUsuario;
}

std::string CCODUSER() { return g_codUser.value_or(""); }
std::string CCODUSER(std::string_view code) {
  g_codUser = std::string(code);
  return *g_codUser;
}

std::string CUSUARIO() { return g_usuario.value_or(""); }
void setCurrentUserName(std::string_view name) { g_usuario = std::string(name); }

bool isUserSet() { return g_codUser.has_value() || g_codUsuario.has_value(); }

void startLoginState() {
  if (!g_codUsuario) g_codUsuario = "00";
  if (!g_codUser) g_codUser = "00";
  g_usuario = "Inactivo";
}

void resetUsersState() {
  g_codUsuario.reset();
  g_codUser.reset();
  g_usuario.reset();
}

}  // namespace frame
