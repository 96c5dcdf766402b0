// The rules of user administration (contract in access_rules.h).
#include "users/access_rules.h"

#include <algorithm>
#include <set>

#include "base/text.h"
#include "users/users_tables.h"

namespace users {

namespace {

std::string trimmedUpper(std::string_view s) { return base::upper(base::allTrim(s)); }

// Gives the refusals of this group of rules their common title.
Refusal denied(std::string text) { return {std::move(text), "Acceso denegado"}; }

}  // namespace

bool isSupervisorCode(std::string_view code) { return base::allTrim(code) == kSupervisor; }
bool isAdminGroup(std::string_view group) { return base::allTrim(group) == kAdminGroup; }
// Either condition is enough, so the supervisor counts as an administrator whatever group he is
// in.
bool isAdministrator(const Administrator& who) { return isSupervisorCode(who.code) || isAdminGroup(who.group); }

// Adding is exempt because no existing record is being opened.
std::optional<Refusal> mayOpenUser(const Administrator& who, UserDialogMode mode, std::string_view target) {
  if (mode != UserDialogMode::Add && isSupervisorCode(target) && !isSupervisorCode(who.code))
    return Refusal{"Sólo el usuario Supervisor puede modificar o visualizar sus datos.", " Atención"};
  return std::nullopt;
}

bool mayEditPolicy(const Administrator& who, UserDialogMode mode, std::string_view target) {
  // Comes before the administrator test, so not even the supervisor can set these fields on the
  // supervisor's own record.
  if (mode == UserDialogMode::View || isSupervisorCode(target)) return false;
  if (isAdministrator(who)) return true;
  if (mode != UserDialogMode::Add) return false;
  // A map too short to reach the position reads as "0" there, which leaves the fields editable.
  return mapLevel(who.map, kPolicyLockPosition) != '2';
}

std::optional<Refusal> mayChangeGroup(const Administrator& who, std::string_view target, std::string_view from,
                                      std::string_view to, int adminsBesideTarget) {
  (void)target;
  // Only a crossing of the group's boundary is judged; a change that stays inside or outside it
  // passes both tests below.
  const bool wasAdmin = isAdminGroup(from);
  const bool becomesAdmin = isAdminGroup(to);
  if (becomesAdmin && !wasAdmin && !isAdministrator(who))
    return denied("Sólo un administrador puede asignar el grupo Administradores.");
  // The count leaves out the target, so 0 means that nobody would remain in the group.
  if (wasAdmin && !becomesAdmin && adminsBesideTarget <= 0)
    return denied("El usuario es el último del grupo Administradores y no puede salir de él.");
  return std::nullopt;
}

std::optional<Refusal> mayDeleteUser(const Administrator& who, std::string_view target, std::string_view targetGroup,
                                     int adminsBesideTarget) {
  // The order of the tests decides the message: a logged-in supervisor who tries to delete himself
  // is told that the user is active, not that he is the supervisor.
  if (trimmedUpper(target) == trimmedUpper(who.code)) return denied("No se puede eliminar el usuario activo");
  if (isSupervisorCode(target)) return Refusal{"El Supervisor no puede ser eliminado", "Eliminación denegada"};
  if (isAdminGroup(targetGroup)) {
    if (!isAdministrator(who)) return denied("Sólo un administrador puede eliminar a otro administrador.");
    if (adminsBesideTarget <= 0) return denied("No se puede eliminar el último usuario del grupo Administradores.");
  }
  return std::nullopt;
}

std::optional<Refusal> mayFreeUser(const Administrator& who, std::string_view target) {
  if (!isAdministrator(who)) return denied("Sólo un administrador puede liberar a un usuario.");
  // Applies to the supervisor too, since being an administrator gives no exemption for one's own
  // mark.
  if (trimmedUpper(target) == trimmedUpper(who.code)) return denied("Un administrador no puede liberarse a sí mismo.");
  return std::nullopt;
}

// Takes no Administrator because the answer is the same whoever asks.
std::optional<Refusal> mayEditUserMap(std::string_view target) {
  if (isSupervisorCode(target)) return denied("El Supervisor no es configurable");
  return std::nullopt;
}

std::optional<Refusal> mayEditGroupMap(std::string_view group) {
  if (isAdminGroup(group)) return denied("El grupo Administradores no es configurable");
  return std::nullopt;
}

// ---- Codes ----------------------------------------------------------------------------------------

std::optional<std::string> codeAfter(std::string_view code) {
  // Counts like a two-digit number in base 36: "09" gives "0A", "0Z" carries to "10", and "ZZ" has
  // no successor. Lower case is accepted and the result is in upper case.
  const std::string c = base::upper(code);
  if (c.size() != 2) return std::nullopt;
  const std::size_t first = kCodeDigits.find(c[0]);
  const std::size_t second = kCodeDigits.find(c[1]);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  if (second + 1 < kCodeDigits.size()) return std::string{kCodeDigits[first], kCodeDigits[second + 1]};
  if (first + 1 < kCodeDigits.size()) return std::string{kCodeDigits[first + 1], kCodeDigits[0]};
  return std::nullopt;
}

std::optional<std::string> nextFreeCode(const std::vector<std::string>& used) {
  // Codes are trimmed and put in upper case, so differences of case or padding do not make a used
  // code look free.
  std::set<std::string> codes;
  for (const std::string& u : used) codes.insert(trimmedUpper(u));
  std::string highest;
  for (const std::string& c : codes)
    if (c.size() == 2 && kCodeDigits.find(c[0]) != std::string_view::npos &&
        kCodeDigits.find(c[1]) != std::string_view::npos)
      highest = std::max(highest, c);
  // Codes that codeAfter() could not advance were passed over above; with no usable one left,
  // numbering starts at "01".
  if (highest.empty()) return std::string("01");
  // Gaps are not filled while a higher code remains: with "01" and "05" in use the answer is "06".
  if (auto next = codeAfter(highest)) return next;
  // The highest code there is is taken: a code freed by a deleted user is given again (its rights
  // and files went with that user).
  for (std::optional<std::string> c = std::string("01"); c; c = codeAfter(*c))
    if (!codes.count(*c)) return c;
  // Reached only when each code from "01" to "ZZ" is in use; codesExhausted() holds the message
  // for that case.
  return std::nullopt;
}

Refusal codesExhausted() {
  return {"No quedan códigos libres para un nuevo usuario: están ocupados todos los códigos de \"01\" a \"ZZ\".",
          " Atención"};
}

// ---- Access maps ----------------------------------------------------------------------------------

std::string expandMap(std::string_view stored) {
  std::string map = base::allTrim(stored);
  // Cutting first keeps the unsigned subtraction in the append below from wrapping. A stored "21
  // 1" ends as "2101" followed by "0" up to 512 characters.
  if (map.size() > kMenuSlots) map.resize(kMenuSlots);
  for (char& c : map)
    if (c == ' ') c = '0';
  map.append(kMenuSlots - map.size(), '0');
  return map;
}

char mapLevel(std::string_view stored, std::size_t position) {
  // Position 0 has to be stopped here, as subtracting 1 from it would wrap to a huge index.
  if (position < 1 || position > kMenuSlots) return '0';
  return expandMap(stored)[position - 1];
}

std::string uniformMap(char level) { return std::string(kMapWidth, level); }

Refusal positionOutsideMap(std::size_t position) {
  return denied("La opción ocupa la posición " + std::to_string(position) +
                " del menú, y el mapa de accesos sólo guarda " + std::to_string(kMapWidth) +
                " opciones: su acceso no se puede cambiar.");
}

std::optional<std::string> setMapLevel(std::string_view stored, std::size_t position, char level, Refusal* refusal) {
  // Writing stops at the 255 stored characters although mapLevel() answers up to 512; the
  // positions between can be read but not set.
  if (position < 1 || position > kMapWidth) {
    // The caller may pass no refusal and learn of the failure from the empty result alone.
    if (refusal) *refusal = positionOutsideMap(position);
    return std::nullopt;
  }
  // Brings the map to exactly the stored width, so the index below is always inside it. Setting
  // position 4 of "21" to "2" gives "2102" and then "0" up to 255.
  std::string map = base::padR(stored, kMapWidth).substr(0, kMapWidth);
  // Characters the map never set read as "0"; they are written so.
  for (char& c : map)
    if (c == ' ') c = '0';
  map[position - 1] = level;
  return map;
}

}  // namespace users
