// The users table's cipher and the password rules: worked bytes of the cipher, round trips under the
// family key and under a key of the installation, comparisons of passwords and answers, expiry, the
// rules of a new password field by field, and the texts the login shows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/date.h"
#include "users/cipher.h"
#include "users/password_rules.h"

namespace {

using base::makeDate;

class CipherRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { users::setUsersKey(""); }
  void TearDown() override {
    users::setUsersKey("");
    ::unsetenv("ZARNSUITE_USERS_KEY");
  }
};

TEST_F(CipherRulesTest, WorkedBytesOfTheCipher) {
  struct Case {
    std::string text, key, enciphered;
  };
  const Case cases[] = {
      {"A", "p", "\xB1"},
      {"\xF1", "p", "a"},             // the sum wraps past 255
      {"AAA", "ab", "\xA2\xA3\xA2"},  // the key repeats
      {"", "abc", ""},
      {"texto", "", "texto"},         // no key, no change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(users::ENCRYPT(c.text, c.key), c.enciphered) << c.text;
    EXPECT_EQ(users::DECRYPT(c.enciphered, c.key), c.text) << c.text;
  }
}

TEST_F(CipherRulesTest, TheUsersKeyIsTheFamilysUnlessTheInstallationNamesAnother) {
  const std::string family = "pemvotrulgibenhawyxcozqelmñtir";
  EXPECT_EQ(users::usersKey(), family);
  EXPECT_EQ(users::usersKey().size(), 30u);
  const std::string padded = users::padPassword("Secreto1");
  EXPECT_EQ(users::CENCRIPTA200(padded), users::ENCRYPT(padded, family));
  ::setenv("ZARNSUITE_USERS_KEY", "otraclave", 1);
  EXPECT_EQ(users::usersKey(), "otraclave");
  users::setUsersKey("deprueba");
  EXPECT_EQ(users::usersKey(), "deprueba");
}

TEST_F(CipherRulesTest, RoundTripsOfPasswordsAndAnswers) {
  for (const std::string& text : std::initializer_list<std::string>{std::string(20, ' '), users::padPassword("ñandú-99"), std::string(200, 'z'),
                                 std::string("\x00\xFF\x80", 3)}) {
    EXPECT_EQ(users::CDESENCRIPTA200(users::CENCRIPTA200(text)), text);
  }
}

TEST_F(CipherRulesTest, PasswordsCompareExactlyAfterPadding) {
  const std::string stored = users::CENCRIPTA200(users::padPassword("Clave123"));
  struct Case {
    const char* typed;
    bool matches;
  };
  const Case cases[] = {{"Clave123", true}, {"Clave123   ", true}, {"clave123", false}, {"Clave12", false},
                        {" Clave123", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(users::passwordMatches(c.typed, stored), c.matches) << c.typed;
}

TEST_F(CipherRulesTest, AnEmptyPasswordIsBlanksEncipheredOrAFieldNeverWritten) {
  EXPECT_TRUE(users::storedPasswordIsEmpty(users::CENCRIPTA200(std::string(20, ' '))));
  EXPECT_TRUE(users::storedPasswordIsEmpty(std::string(20, ' ')));
  EXPECT_TRUE(users::storedPasswordIsEmpty(""));
  EXPECT_FALSE(users::storedPasswordIsEmpty(users::CENCRIPTA200(users::padPassword("x"))));
}

TEST_F(CipherRulesTest, AnswersCompareTrimmedInCapitalsAndNeverEmpty) {
  const std::string stored = users::CENCRIPTA200(std::string("Mi perro Toby") + std::string(187, ' '));
  struct Case {
    const char* typed;
    bool matches;
  };
  const Case cases[] = {{"mi perro toby", true}, {"  MI PERRO TOBY  ", true}, {"mi perro", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(users::answerMatches(c.typed, stored), c.matches) << c.typed;
  // A supervisor without an answer is not taken over by answering nothing.
  const std::string none = users::CENCRIPTA200(std::string(200, ' '));
  EXPECT_FALSE(users::answerMatches("", none));
  EXPECT_FALSE(users::answerMatches("   ", none));
}

TEST_F(CipherRulesTest, ExpiryAndItsWarning) {
  const base::Date changed = makeDate(2011, 5, 1);
  struct Case {
    base::Date today;
    users::ExpiryKind kind;
  };
  // 30 days of validity, 7 of warning: it expires on 31-05-2011, the warning starts on 24-05-2011.
  const Case cases[] = {{makeDate(2011, 5, 23), users::ExpiryKind::None},
                        {makeDate(2011, 5, 24), users::ExpiryKind::Warning},
                        {makeDate(2011, 5, 30), users::ExpiryKind::Warning},
                        {makeDate(2011, 5, 31), users::ExpiryKind::Expired},
                        {makeDate(2012, 1, 1), users::ExpiryKind::Expired}};
  for (const Case& c : cases) EXPECT_EQ(users::passwordExpiry(changed, 30, 7, c.today), c.kind) << c.today.julian;
  EXPECT_EQ(users::expiryDate(changed, 30), makeDate(2011, 5, 31));
  EXPECT_EQ(users::expiryQuestion(makeDate(2011, 5, 31)),
            "Su contraseña caducará el 31/05/11. ¿desea cambiar ahora su contraseña ?");
}

TEST_F(CipherRulesTest, WrongPasswordTexts) {
  EXPECT_EQ(users::wrongPasswordText(2), "La contraseña es incorrecta, vuélvalo a intentar. Tiene dos oportunidades más.");
  EXPECT_EQ(users::wrongPasswordText(1), "La contraseña es incorrecta, vuélvalo a intentar. Tiene una oportunidad más.");
}

TEST_F(CipherRulesTest, RulesOfANewPasswordFieldByField) {
  using K = users::PasswordFieldKind;
  users::PasswordRuleContext checked;
  checked.storedCiphered = users::CENCRIPTA200(users::padPassword("Anterior1"));
  users::PasswordRuleContext question = checked;
  question.withQuestion = true;
  users::PasswordRuleContext unchecked = checked;
  unchecked.currentChecked = false;

  struct Case {
    const char* what;
    K field;
    users::PasswordEntry entry;
    const users::PasswordRuleContext* context;
    const char* text;  // nullptr: the rule holds
    const char* title;
    bool empties;
  };
  const Case cases[] = {
      {"current right", K::Current, {"Anterior1", "", "", "", ""}, &checked, nullptr, "", false},
      {"current wrong", K::Current, {"anterior1", "", "", "", ""}, &checked,
       "La contraseña anterior no es correcta, verifique los datos", "Información", false},
      {"current not asked", K::Current, {"", "", "", "", ""}, &unchecked, nullptr, "", false},
      {"new empty", K::New, {"", "   ", "", "", ""}, &checked, "La contraseña en el usuario es obligatoria.",
       "Atención", false},
      {"new short", K::New, {"", " abc1234 ", "", "", ""}, &checked,
       "La contraseña debe contener al menos 8 caracteres.", "Información", true},
      {"new of 8", K::New, {"", "abcd1234", "", "", ""}, &checked, nullptr, "", false},
      {"confirmation empty", K::Confirmation, {"", "abcd1234", "", "", ""}, &checked,
       "Los dos valores indicados para la nueva contraseña no coinciden, verifique los datos.", "Información", true},
      {"confirmation same length other text", K::Confirmation, {"", "abcd1234", "abcd1235", "", ""}, &checked,
       "Los dos valores indicados para la nueva contraseña no coinciden, verifique los datos.", "Información", true},
      {"confirmation other case", K::Confirmation, {"", "abcd1234", "ABCD1234", "", ""}, &checked,
       "Los dos valores indicados para la nueva contraseña no coinciden, verifique los datos.", "Información", true},
      {"confirmation equal", K::Confirmation, {"", "abcd1234", "abcd1234", "", ""}, &checked, nullptr, "", false},
      {"question missing", K::Question, {"", "", "", "", "respuesta"}, &question,
       "Debe rellenar la pregunta y la respuesta", "Atención", false},
      {"answer missing", K::Question, {"", "", "", "pregunta", "  "}, &question,
       "Debe rellenar la pregunta y la respuesta", "Atención", false},
      {"no question fields", K::Question, {"", "", "", "", ""}, &checked, nullptr, "", false},
  };
  for (const Case& c : cases) {
    const auto broken = users::checkPasswordField(c.field, c.entry, *c.context);
    if (c.text == nullptr) {
      EXPECT_FALSE(broken) << c.what;
      continue;
    }
    ASSERT_TRUE(broken) << c.what;
    EXPECT_EQ(broken->text, c.text) << c.what;
    EXPECT_EQ(broken->title, c.title) << c.what;
    EXPECT_EQ(broken->emptiesField, c.empties) << c.what;
  }
}

TEST_F(CipherRulesTest, TheWholeEntryStopsAtTheFirstBrokenRule) {
  users::PasswordRuleContext context;
  context.storedCiphered = users::CENCRIPTA200(users::padPassword("Anterior1"));
  const auto broken = users::checkPasswordEntry({"mal", "abc", "abd", "", ""}, context);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->field, users::PasswordFieldKind::Current);
  EXPECT_FALSE(users::checkPasswordEntry({"Anterior1", "Nueva1234", "Nueva1234", "", ""}, context));
}

TEST_F(CipherRulesTest, TheBarAndShopEditionsShowNoEditionLine) {
  struct Case {
    const char* product;
    const char* shown;
  };
  const Case cases[] = {{"Olvarin Bar", ""},
                        {"Olvarin Shop", ""},
                        {"Olvarin Plus", "Edición Profesional"},
                        {"Marrowen Bar", "Edición Profesional"}};
  for (const Case& c : cases) EXPECT_EQ(users::loginEditionLine(c.product, "Edición Profesional"), c.shown) << c.product;
}

}  // namespace
