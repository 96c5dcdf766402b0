// The rules of user administration: who may open, change, delete and free users, who may grant the
// administrators' group, the policy lock of position 166, the next free code and the access maps.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "users/access_rules.h"

namespace {

using users::Administrator;
using users::UserDialogMode;

const Administrator kSupervisor{"00", "000", std::string(255, '2')};
// The fields are code, group and access map. This map also holds "2" at position 166, yet the
// table lets this user edit policy: the lock does not bind group 000.
const Administrator kAdmin{"05", "000", std::string(255, '2')};
// Position 166 holds "1" here, which does not lock: this clerk may still set policy when adding a
// user.
const Administrator kClerk{"07", "001", std::string(255, '1')};
// A clerk whose own map holds "2" at position 166: no state or policy changes at all.
const Administrator kLockedClerk{"08", "001", std::string(165, '0') + "2" + std::string(89, '0')};

// ---- Who may do what ------------------------------------------------------------------------------

enum class Action { Open, EditPolicy, ChangeGroup, Delete, Free, UserMap, GroupMap };

// One row type serves all seven actions. Fields that an action does not use stay empty or 0, and
// allowedFor picks the ones it passes on.
struct PermissionCase {
  const char* id;
  Action action;
  Administrator who;
  UserDialogMode mode;
  std::string target;
  std::string from;  // group before (the target's group for Delete)
  std::string to;    // group after
  // How many administrators there are besides the target. With 0 the target is the last one and
  // may neither leave group 000 nor be deleted.
  int adminsBeside;
  bool allowed;
  std::string text;  // the refusal's text when refused
};

// Turns the different answers of the rules into one yes or no. An empty optional means allowed.
// `text` is written only on a refusal, so the caller must pass it in empty.
bool allowedFor(const PermissionCase& c, std::string* text) {
  // An action added to the enum but not to the switch would leave this empty and count as allowed.
  std::optional<users::Refusal> r;
  switch (c.action) {
    case Action::Open: r = users::mayOpenUser(c.who, c.mode, c.target); break;
    // This rule answers with a bool and has no refusal text, so its rows expect an empty text even
    // when refused.
    case Action::EditPolicy: return users::mayEditPolicy(c.who, c.mode, c.target);
    case Action::ChangeGroup: r = users::mayChangeGroup(c.who, c.target, c.from, c.to, c.adminsBeside); break;
    case Action::Delete: r = users::mayDeleteUser(c.who, c.target, c.from, c.adminsBeside); break;
    case Action::Free: r = users::mayFreeUser(c.who, c.target); break;
    // The two map rules look only at the target; `who` plays no part in them.
    case Action::UserMap: r = users::mayEditUserMap(c.target); break;
    case Action::GroupMap: r = users::mayEditGroupMap(c.target); break;
  }
  if (r) *text = r->text;
  return !r;
}

// Targets equal to the acting user matter in both directions. Clerk 07 gets no exception when he
// moves himself into 000, and admin 05 may not delete himself even with three other
// administrators. The code "05 " is still recognised as his own despite the blank.
TEST(AccessRules, PermissionTable) {
  const UserDialogMode add = UserDialogMode::Add, change = UserDialogMode::Change, view = UserDialogMode::View;
  const std::vector<PermissionCase> cases = {
      // Opening the supervisor's record.
      {"supervisor opens himself", Action::Open, kSupervisor, change, "00", "", "", 0, true, ""},
      {"admin may not change the supervisor", Action::Open, kAdmin, change, "00", "", "", 0, false,
       "Sólo el usuario Supervisor puede modificar o visualizar sus datos."},
      {"admin may not view the supervisor", Action::Open, kAdmin, view, "00", "", "", 0, false,
       "Sólo el usuario Supervisor puede modificar o visualizar sus datos."},
      {"clerk opens another clerk", Action::Open, kClerk, change, "09", "", "", 0, true, ""},
      // The state and policy fields.
      {"admin sets policy when adding", Action::EditPolicy, kAdmin, add, "09", "", "", 0, true, ""},
      {"admin sets policy when changing", Action::EditPolicy, kAdmin, change, "09", "", "", 0, true, ""},
      {"nobody sets the supervisor's policy", Action::EditPolicy, kSupervisor, change, "00", "", "", 0, false, ""},
      {"nobody sets policy when viewing", Action::EditPolicy, kAdmin, view, "09", "", "", 0, false, ""},
      {"clerk sets policy only when adding", Action::EditPolicy, kClerk, add, "09", "", "", 0, true, ""},
      {"clerk may not change policy", Action::EditPolicy, kClerk, change, "09", "", "", 0, false, ""},
      {"position 166 locks the clerk out", Action::EditPolicy, kLockedClerk, add, "09", "", "", 0, false, ""},
      // Group inheritance of the administrators' rights.
      {"admin grants 000", Action::ChangeGroup, kAdmin, change, "09", "001", "000", 2, true, ""},
      {"clerk moves himself into 000", Action::ChangeGroup, kClerk, change, "07", "001", "000", 2, false,
       "Sólo un administrador puede asignar el grupo Administradores."},
      {"clerk adds a user of 000", Action::ChangeGroup, kClerk, add, "09", "", "000", 2, false,
       "Sólo un administrador puede asignar el grupo Administradores."},
      {"clerk moves a user between other groups", Action::ChangeGroup, kClerk, change, "09", "001", "002", 2, true, ""},
      {"an admin leaves 000 while others stay", Action::ChangeGroup, kAdmin, change, "05", "000", "001", 1, true, ""},
      {"the last admin may not leave 000", Action::ChangeGroup, kSupervisor, change, "00", "000", "001", 0, false,
       "El usuario es el último del grupo Administradores y no puede salir de él."},
      // Admin-only deletions and the last administrator.
      {"the logged-in user is not deleted", Action::Delete, kAdmin, change, "05", "000", "", 3, false,
       "No se puede eliminar el usuario activo"},
      {"the supervisor is not deleted", Action::Delete, kAdmin, change, "00", "000", "", 3, false,
       "El Supervisor no puede ser eliminado"},
      {"a clerk may not delete an admin", Action::Delete, kClerk, change, "05", "000", "", 3, false,
       "Sólo un administrador puede eliminar a otro administrador."},
      {"an admin deletes an admin", Action::Delete, kAdmin, change, "06", "000", "", 2, true, ""},
      {"the last admin is not deleted", Action::Delete, kAdmin, change, "06", "000", "", 0, false,
       "No se puede eliminar el último usuario del grupo Administradores."},
      {"a clerk deletes a clerk", Action::Delete, kClerk, change, "09", "001", "", 2, true, ""},
      {"code compared trimmed", Action::Delete, kAdmin, change, "05 ", "000", "", 3, false,
       "No se puede eliminar el usuario activo"},
      // Freeing.
      {"admin frees a clerk", Action::Free, kAdmin, change, "07", "", "", 0, true, ""},
      {"admin may not free himself", Action::Free, kAdmin, change, "05", "", "", 0, false,
       "Un administrador no puede liberarse a sí mismo."},
      {"clerk may not free", Action::Free, kClerk, change, "09", "", "", 0, false,
       "Sólo un administrador puede liberar a un usuario."},
      // Maps.
      {"the supervisor's map", Action::UserMap, kAdmin, change, "00", "", "", 0, false, "El Supervisor no es configurable"},
      {"a clerk's map", Action::UserMap, kAdmin, change, "07", "", "", 0, true, ""},
      {"the administrators' map", Action::GroupMap, kAdmin, change, "000", "", "", 0, false,
       "El grupo Administradores no es configurable"},
      {"another group's map", Action::GroupMap, kAdmin, change, "001", "", "", 0, true, ""},
  };
  for (const PermissionCase& c : cases) {
    std::string text;
    EXPECT_EQ(allowedFor(c, &text), c.allowed) << c.id;
    // Compared for allowed rows too, where the text must have stayed empty.
    EXPECT_EQ(text, c.text) << c.id;
  }
}

// ---- Codes ----------------------------------------------------------------------------------------

TEST(AccessRules, CodeAfter) {
  // Codes count like two-digit numbers whose digits run from 0 to 9 and then A to Z. "09" goes to
  // "0A", and "0Z" carries into the first place and gives "10". A small letter is read as its
  // capital, so "0a" gives "0B". "ZZ" has no successor, and neither does a code that is too short
  // or holds another character.
  struct Case {
    const char* code;
    std::optional<std::string> next;
  } cases[] = {{"00", "01"}, {"09", "0A"}, {"0Z", "10"}, {"1Y", "1Z"}, {"9Z", "A0"}, {"YZ", "Z0"},
               {"ZY", "ZZ"}, {"ZZ", std::nullopt}, {"0a", "0B"}, {"0", std::nullopt}, {"0-", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(users::codeAfter(c.code), c.next) << c.code;
}

TEST(AccessRules, NextFreeCode) {
  // The next code follows the highest one in use, so 02 to 04 stay unused when "05" exists and the
  // answer is "06". Only when "ZZ" is taken does the search go back for the first gap: with 00, 01
  // and ZZ in use it gives "02". An empty table starts at "01", because "00" belongs to the
  // supervisor.
  struct Case {
    const char* id;
    std::vector<std::string> used;
    std::optional<std::string> next;
  } cases[] = {
      {"only the supervisor", {"00"}, "01"},
      {"after 0Z", {"00", "0Z"}, "10"},
      {"after 09", {"00", "01", "09"}, "0A"},
      {"gaps below the highest stay", {"00", "05"}, "06"},
      {"an empty table", {}, "01"},
      {"after ZZ the first gap", {"00", "01", "ZZ"}, "02"},
  };
  for (const auto& c : cases) EXPECT_EQ(users::nextFreeCode(c.used), c.next) << c.id;

  // Every code from "00" to "ZZ" in use: none is left, and nothing answers a duplicate.
  std::vector<std::string> all;
  // Pairing each digit with each digit gives the full set of codes, so neither the step after the
  // highest nor the search for a gap can find one.
  for (char a : users::kCodeDigits)
    for (char b : users::kCodeDigits) all.push_back(std::string{a, b});
  EXPECT_EQ(users::nextFreeCode(all), std::nullopt);
  // Only this part of the message is fixed; the words around it may change.
  EXPECT_NE(users::codesExhausted().text.find("No quedan códigos libres"), std::string::npos);
}

// ---- Maps -----------------------------------------------------------------------------------------

TEST(AccessRules, MapLevels) {
  // Four characters and 251 more make the stored width of 255. Positions count from 1, so the
  // blank stands at position 3.
  const std::string map = "21 0" + std::string(251, '2');
  EXPECT_EQ(users::mapLevel(map, 1), '2');
  EXPECT_EQ(users::mapLevel(map, 2), '1');
  EXPECT_EQ(users::mapLevel(map, 3), '0');  // a blank reads "0"
  EXPECT_EQ(users::mapLevel(map, 255), '2');
  // A map of 255 characters reads "0" for positions 256 to 512.
  EXPECT_EQ(users::mapLevel(map, 256), '0');
  EXPECT_EQ(users::mapLevel(map, 512), '0');
  // Position 513 lies beyond even the expanded map and still reads "0" instead of failing.
  EXPECT_EQ(users::mapLevel(map, 513), '0');
  EXPECT_EQ(users::expandMap(map).size(), 512u);
}

// Writing is narrower than reading: positions 256 to 512 can be read as "0" but not set, because
// the stored map holds 255 characters. Position 0 is refused as well, since counting starts at 1.
TEST(AccessRules, SetMapLevelKeepsTheStoredWidth) {
  struct Case {
    std::size_t position;
    bool allowed;
  } cases[] = {{1, true}, {166, true}, {255, true}, {256, false}, {300, false}, {512, false}, {0, false}};
  // The map starts with "2" throughout, so finding exactly one "0" afterwards proves that no other
  // position changed.
  const std::string map = users::uniformMap('2');
  for (const Case& c : cases) {
    users::Refusal refusal;
    const auto changed = users::setMapLevel(map, c.position, '0', &refusal);
    // The assertion stops the test on a mismatch, before the result is used.
    ASSERT_EQ(changed.has_value(), c.allowed) << c.position;
    if (changed) {
      EXPECT_EQ(changed->size(), users::kMapWidth);
      // Position 166, for example, is index 165 of the string.
      EXPECT_EQ((*changed)[c.position - 1], '0');
      EXPECT_EQ(std::count(changed->begin(), changed->end(), '0'), 1);
    } else {
      // The refusal must name the position, so the user can tell which option could not be set.
      EXPECT_NE(refusal.text.find(std::to_string(c.position)), std::string::npos) << refusal.text;
    }
  }
  // A short stored map is filled to the width with "0", never with blanks.
  EXPECT_EQ(*users::setMapLevel("22", 4, '1'), "2201" + std::string(251, '0'));
  // Setting everything to read only writes 255 "1", popups and separators included.
  EXPECT_EQ(users::uniformMap('1'), std::string(255, '1'));
}

}  // namespace
