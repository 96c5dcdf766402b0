// The rules of user administration as plain functions of the values they judge: who may open,
// change, delete or free a user, who may grant the administrators' group, the next free user code,
// and the access maps (one character per menu-table record: "2" full, "1" read only, "0" none).
// The windows (users_window.h) and the table writers (user_admin.h) only ask these.
//
// A refusal is an answer with the message and title to show; no answer means allowed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace users {

inline constexpr std::size_t kMapWidth = 255;        // the stored width of an ACCESOS field
inline constexpr std::size_t kMenuSlots = 512;       // the options a menu may have
inline constexpr std::size_t kPolicyLockPosition = 166;  // "2" here: no state or policy changes

// The user who administers: the logged-in one.
struct Administrator {
  std::string code;   // trimmed
  std::string group;  // trimmed
  std::string map;    // his own access map of the product slot
};

// A refused action: the message box to show.
struct Refusal {
  std::string text;
  std::string title;
};

bool isSupervisorCode(std::string_view code);
bool isAdminGroup(std::string_view group);
// The supervisor and the members of the administrators' group.
bool isAdministrator(const Administrator& who);

// The user dialog's modes.
enum class UserDialogMode { Add = 1, Change = 2, View = 3 };

// Only the supervisor changes or views the supervisor.
std::optional<Refusal> mayOpenUser(const Administrator& who, UserDialogMode mode, std::string_view target);

// Whether the state and password-policy fields may be set in the dialog: never on the supervisor,
// never when viewing; administrators when adding and changing; others only when adding, and not at
// all with "2" at position 166 of their own map.
bool mayEditPolicy(const Administrator& who, UserDialogMode mode, std::string_view target);

// A change of group of `target` from `from` to `to`. Only an administrator may put a user into the
// administrators' group, and the last member of that group may not leave it. `adminsBesideTarget`
// counts the other members of the group.
std::optional<Refusal> mayChangeGroup(const Administrator& who, std::string_view target, std::string_view from,
                                      std::string_view to, int adminsBesideTarget);

// Deleting `target` (of group `targetGroup`): not the user who is logged in, not the supervisor, not
// an administrator by somebody who is not one, not the last administrator.
std::optional<Refusal> mayDeleteUser(const Administrator& who, std::string_view target, std::string_view targetGroup,
                                     int adminsBesideTarget);

// Clearing the logged-in mark of `target`: only an administrator, and not his own.
std::optional<Refusal> mayFreeUser(const Administrator& who, std::string_view target);

// Editing the access map of a user or a group.
std::optional<Refusal> mayEditUserMap(std::string_view target);
std::optional<Refusal> mayEditGroupMap(std::string_view group);

// ---- Codes ----------------------------------------------------------------------------------------

// The characters of a code position, in order: "0".."9" then "A".."Z".
inline constexpr std::string_view kCodeDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The code after `code` (the second character advances; after "Z" the first advances and the second
// restarts at "0"); nullopt after "ZZ" or for a code that is not two of those characters.
std::optional<std::string> codeAfter(std::string_view code);

// The code for a new user given the codes in use: the one after the highest, or, when the highest is
// the last code there is, the first code not in use from "01" on. nullopt when none is left.
std::optional<std::string> nextFreeCode(const std::vector<std::string>& used);

// The message when every code is taken.
Refusal codesExhausted();

// ---- Access maps ----------------------------------------------------------------------------------

// A stored map as the menu reads it: trimmed, padded with "0" to 512, blanks read as "0".
std::string expandMap(std::string_view stored);
// The level at a 1-based position ("0" outside).
char mapLevel(std::string_view stored, std::size_t position);
// A map of 255 times `level`.
std::string uniformMap(char level);
// The map with `level` at the 1-based `position`, kept at the stored width. A position past the
// width refuses: the field cannot hold it, and nothing is written past it.
std::optional<std::string> setMapLevel(std::string_view stored, std::size_t position, char level,
                                       Refusal* refusal = nullptr);
Refusal positionOutsideMap(std::size_t position);

}  // namespace users
