// The password rules of the login (contract in password_rules.h).
#include "users/password_rules.h"

#include "base/text.h"
#include "users/cipher.h"

namespace users {

// Judges passwords, secret answers and expiry dates purely from the values passed in and words the
// login's messages; it touches no table and keeps no state. Stored passwords and answers arrive
// enciphered and are deciphered just for the comparison. The entry check runs the field check over
// the dialog's fields, which in turn uses the same padding and comparison as the login.
std::string padPassword(std::string_view typed) { return base::padR(typed, kPasswordWidth); }

// Padding both sides makes trailing blanks irrelevant: "abc" equals a stored "abc" followed by 17
// blanks. Leading blanks still count.
bool passwordMatches(std::string_view typed, std::string_view storedCiphered) {
  return padPassword(typed) == padPassword(CDESENCRIPTA200(storedCiphered));
}

bool storedPasswordIsEmpty(std::string_view storedCiphered) {
  // A field never written (all blanks, as tables converted by older tools leave it) holds no password
  // either: deciphered it would read as a password nobody can type.
  return base::trim(storedCiphered).empty() || base::trim(CDESENCRIPTA200(storedCiphered)).empty();
}

bool answerMatches(std::string_view typed, std::string_view storedCiphered) {
  const std::string given = base::upper(base::allTrim(typed));
  const std::string stored = base::upper(base::allTrim(CDESENCRIPTA200(storedCiphered)));
  return !given.empty() && given.size() == stored.size() && given == stored;
}

base::Date expiryDate(base::Date changed, int days) { return base::addDays(changed, days); }

// Expired is tested first because such a day also passes the warning test. Changed on 1 March with
// 30 days and 5 of warning, a password warns from 26 March and is expired from 31 March on, that
// day included.
ExpiryKind passwordExpiry(base::Date changed, int days, int warning, base::Date today) {
  if (today >= expiryDate(changed, days)) return ExpiryKind::Expired;
  if (today >= base::addDays(changed, days - warning)) return ExpiryKind::Warning;
  return ExpiryKind::None;
}

std::string wrongPasswordText(int attemptsLeft) {
  return std::string("La contraseña es incorrecta, vuélvalo a intentar. Tiene ") +
         (attemptsLeft >= 2 ? "dos oportunidades" : "una oportunidad") + " más.";
}

std::string expiryQuestion(base::Date expires) {
  return "Su contraseña caducará el " + base::dToC(expires, "dd/mm/yy") + ". ¿desea cambiar ahora su contraseña ?";
}

std::optional<RuleBreak> checkPasswordField(PasswordFieldKind field, const PasswordEntry& entry,
                                            const PasswordRuleContext& context) {
  switch (field) {
    case PasswordFieldKind::Current:
      if (context.currentChecked && !passwordMatches(entry.current, context.storedCiphered))
        return RuleBreak{kWrongCurrentPasswordText, "Información", false, field};
      return std::nullopt;
    case PasswordFieldKind::New:
      if (base::trim(entry.newPassword).empty()) return RuleBreak{kPasswordRequiredText, "Atención", false, field};
      // The length is taken without outer blanks, so seven characters and a trailing blank are
      // still too short.
      if (static_cast<int>(base::allTrim(entry.newPassword).size()) < kMinimumPasswordLength)
        return RuleBreak{kPasswordTooShortText, "Información", true, field};
      return std::nullopt;
    case PasswordFieldKind::Confirmation:
      // Both values are cut to the stored width before comparing, so a difference after the 20th
      // character does not count.
      if (base::trim(entry.confirmation).empty() || padPassword(entry.confirmation) != padPassword(entry.newPassword))
        return RuleBreak{kConfirmationDiffersText, "Información", true, field};
      return std::nullopt;
    case PasswordFieldKind::Question:
      if (context.withQuestion && (base::trim(entry.question).empty() || base::trim(entry.answer).empty()))
        return RuleBreak{kQuestionRequiredText, "Atención", false, field};
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<RuleBreak> checkPasswordEntry(const PasswordEntry& entry, const PasswordRuleContext& context) {
  // The order decides which message shows: an empty new password is reported before its
  // confirmation is looked at.
  for (PasswordFieldKind field : {PasswordFieldKind::Current, PasswordFieldKind::New, PasswordFieldKind::Confirmation,
                                  PasswordFieldKind::Question}) {
    if (auto broken = checkPasswordField(field, entry, context)) return broken;
  }
  return std::nullopt;
}

std::string loginEditionLine(std::string_view productName, std::string_view editionLine) {
  const std::string name = base::upper(productName);
  if (name.find("OLVARIN") != std::string::npos &&
      (name.find("BAR") != std::string::npos || name.find("SHOP") != std::string::npos))
    return "";
  return std::string(editionLine);
}

}  // namespace users
