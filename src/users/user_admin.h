// User and group administration over the users tables open in the users window's view: the next
// code, saving a user from the dialog's values, deleting and freeing users, groups and their
// propagation to members, and access-map changes. The rules come from access_rules.h; each refusal
// shows its message and leaves the tables as they were.
//
// No clear password ever leaves the table: the dialog shows a fixed mask, and a password is written
// only when it was typed anew (UserValues::passwordEdited).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "users/access_rules.h"

namespace users {

// The aliases of the users window's view.
struct AdminTables {
  std::string users;    // Usuarios, order 1
  std::string groups;   // GrpUser
  std::string colours;  // ColorW ("" when not open)
  std::string config;   // Config ("" without LCONFIG())
};

// The administrator: the logged-in user as the users table holds him.
Administrator currentAdministrator(std::string_view usersAlias);

// CNEWCODIGO (cAlias): the code for a new user; nullopt, with the message, when none is left.
std::optional<std::string> CNEWCODIGO(std::string_view cAlias);

// The masked text the dialog shows in place of a stored password.
inline constexpr const char* kPasswordMask = "********";

// What the user dialog edits.
struct UserValues {
  std::string code;
  std::string name;
  std::string password;        // typed; used only when passwordEdited
  bool passwordEdited = false;
  bool hasPassword = false;    // a password is stored (or was typed)
  std::string group;
  std::string groupDescription;
  bool enabled = true;         // ESTADO "1" / "2"
  bool forceChange = true;     // CHGPASS
  bool expires = false;        // CADUCAPAS
  int days = 0;                // DIASVIGEN
  int warning = 0;             // PREAVISO
  std::string question;        // PREGUNTA
  std::string answer;          // typed; used only when answerEdited
  bool answerEdited = false;
  bool flags[5] = {true, true, true, true, true};  // LVERESCZRN LPERESCZRN LEXCLIENT LZARNRESP LZARNSUGE
};

// The values of a new user (mode 1) or of the user on whom the alias stands; never the password or
// the answer in clear.
UserValues newUserValues(std::string_view code);
UserValues readUserValues(std::string_view usersAlias);

// A group's expiry, days and warning and its maps, read from the groups alias; nullopt when the group
// does not exist.
struct GroupValues {
  std::string code;
  std::string description;
  std::string maps[4];
  bool expires = false;
  int days = 0;
  int warning = 0;
};
std::optional<GroupValues> readGroup(std::string_view groupsAlias, std::string_view code);

// SAVUSER (tables, nMode, values, who): adds (1) or changes (2) the user. A change of group is
// judged by the group rules first; then, on a change, "Se ha cambiado la asignación de grupo ..."
// decides whether the user keeps his own map and policy. False, with the message, when refused.
bool SAVUSER(const AdminTables& tables, UserDialogMode mode, const UserValues& values, const Administrator& who);

// DELUSER (tables, who): deletes the user on whom the users alias stands, after the rules and the
// confirmation, with every right and file that was his: listing and report rights first (refused,
// with nothing deleted, when their tables cannot be had), then printer, window and browse-layout
// tables, map tables, the colour row and the configuration row.
bool DELUSER(const AdminTables& tables, const Administrator& who);

// GETFREE (usersAlias, who): clears the logged-in mark of the user on whom the alias stands.
bool GETFREE(std::string_view usersAlias, const Administrator& who);

// ---- Groups ---------------------------------------------------------------------------------------

// LINSMODGRP's save: a new group (maps of 255 "0") or a changed one; after a change, asks whether the
// members take its maps, expiry, days and warning.
bool saveGroup(const AdminTables& tables, bool adding, const GroupValues& values);
// The group's rules of its dialog; a refusal message when broken.
std::optional<Refusal> checkGroupValues(std::string_view groupsAlias, bool adding, const GroupValues& values);
// Deletes the group on which the groups alias stands (not "000", not with members), after asking.
bool deleteGroup(const AdminTables& tables);
// Copies the group's maps (all four or only the product slot's), and with lPolicy its expiry, days
// and warning, into each of its members.
bool copyGroupToMembers(const AdminTables& tables, std::string_view group, bool allMaps, bool lPolicy);

// ---- Access maps ------------------------------------------------------------------------------------

// The map of the product slot of the row on which `alias` stands (users or groups).
std::string rowMap(std::string_view alias);
// Sets one option's level (its menu record number) or every option's level in that map; false,
// with the message, when the position cannot be held by the field.
bool setRowMapLevel(std::string_view alias, std::size_t position, char level);
bool setRowMapAll(std::string_view alias, char level);

// The count of members of the administrators' group other than `code`.
int adminsBeside(std::string_view usersAlias, std::string_view code);

// DELMAPAS (cUser): erases the user's map tables.
void DELMAPAS(std::string_view cUser);

}  // namespace users
