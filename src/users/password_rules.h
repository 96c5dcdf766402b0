// The password rules of the login, as plain functions of the values they judge: how passwords and
// answers are compared, when a password expires, the rules of a new password and the texts the login
// shows for each outcome. The dialogs (login.h) only show what these answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"

namespace users {

inline constexpr int kPasswordWidth = 20;  // a password is kept padded with blanks to this width
inline constexpr int kAnswerWidth = 200;   // the control question and its answer
inline constexpr int kMinimumPasswordLength = 8;

// A typed password filled with blanks to 20 characters (cut to 20 when longer).
std::string padPassword(std::string_view typed);
// Whether a typed password equals the stored (enciphered) one: exactly, case counts, both padded.
bool passwordMatches(std::string_view typed, std::string_view storedCiphered);
// Whether the stored (enciphered) password is blank.
bool storedPasswordIsEmpty(std::string_view storedCiphered);
// Whether a typed answer equals the stored (enciphered) one: both trimmed and in capitals, of equal
// trimmed length. An empty answer never matches: a supervisor who never defined the question cannot
// be taken over by answering nothing.
bool answerMatches(std::string_view typed, std::string_view storedCiphered);

// The expiry of a password changed on `changed`, valid for `days` with `warning` days of notice.
enum class ExpiryKind { None, Warning, Expired };
ExpiryKind passwordExpiry(base::Date changed, int days, int warning, base::Date today);
// The day it expires: changed + days.
base::Date expiryDate(base::Date changed, int days);

// ---- Texts ----------------------------------------------------------------------------------------

inline constexpr const char* kNoPasswordText =
    "Usuario sin contraseña definida o ésta no es válida. Debe definir una nueva contraseña.";
inline constexpr const char* kPasswordRequiredText = "La contraseña en el usuario es obligatoria.";
inline constexpr const char* kPasswordTooShortText = "La contraseña debe contener al menos 8 caracteres.";
inline constexpr const char* kConfirmationDiffersText =
    "Los dos valores indicados para la nueva contraseña no coinciden, verifique los datos.";
inline constexpr const char* kWrongCurrentPasswordText = "La contraseña anterior no es correcta, verifique los datos";
inline constexpr const char* kQuestionRequiredText = "Debe rellenar la pregunta y la respuesta";
inline constexpr const char* kWrongAnswerText = "La respuesta no es correcta, vuélvalo a intentar.";
inline constexpr const char* kDisabledText =
    "Usuario deshabilitado temporalmente, póngase en contacto con el Supervisor";
inline constexpr const char* kExpiredText = "Ha caducado su contraseña";
inline constexpr const char* kCancelledText = "Operación cancelada";
inline constexpr const char* kUserActiveQuestion = "El usuario está activo. ¿Desea liberarlo?";

// "La contraseña es incorrecta, vuélvalo a intentar. Tiene dos oportunidades más." (2 left) or
// "... una oportunidad más." (1 left).
std::string wrongPasswordText(int attemptsLeft);
// "Su contraseña caducará el " + dd/mm/yy + ". ¿desea cambiar ahora su contraseña ?"
std::string expiryQuestion(base::Date expires);

// ---- The rules of a new password (DEFPASS) --------------------------------------------------------

// What the password dialog holds.
struct PasswordEntry {
  std::string current;       // field 90
  std::string newPassword;   // field 100
  std::string confirmation;  // field 110
  std::string question;      // field 120 (with question fields)
  std::string answer;        // field 130
};

// What the rules know beyond the fields.
struct PasswordRuleContext {
  std::string storedCiphered;     // the user's cClave
  bool withQuestion = false;      // the dialog has the question fields
  bool currentChecked = true;     // the current password must equal the stored one
};

enum class PasswordFieldKind { Current, New, Confirmation, Question };

// A broken rule: the message, its title and whether the field is emptied.
struct RuleBreak {
  std::string text;
  std::string title;
  bool emptiesField = false;
  PasswordFieldKind field = PasswordFieldKind::Current;
};

// The rule of one field, as it is left (Question stands for the question and the answer together).
std::optional<RuleBreak> checkPasswordField(PasswordFieldKind field, const PasswordEntry& entry,
                                            const PasswordRuleContext& context);
// Every rule in field order; the first broken one.
std::optional<RuleBreak> checkPasswordEntry(const PasswordEntry& entry, const PasswordRuleContext& context);

// ---- The login's product lines -----------------------------------------------------------------------

// The edition line the login shows under the product name: none for the bar and shop editions of the
// invoicing product (its name holds "OLVARIN" and "BAR" or "SHOP").
std::string loginEditionLine(std::string_view productName, std::string_view editionLine);

}  // namespace users
