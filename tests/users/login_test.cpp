// The login: unattended runs, the supervisor's first login, wrong passwords down to a disabled user,
// the active mark, the supervisor's control question, expiry and its warning, forced changes that
// need the current password, the rules of the password dialogs, the touch-screen dialogs, and the
// access log of every outcome.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <cerrno>

#include <map>
#include <optional>

#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/syscall.h"
#include "users/access_log.h"
#include "users/cipher.h"
#include "users/login.h"
#include "users/login_state.h"
#include "users/password_rules.h"
#include "users/users_tables.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

class LoginTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    // The date is fixed at 15 June 2011 because the expiry tests count days from it. It is set
    // before the users table is created, so that nothing there depends on the real date.
    clock.emplace(os::LocalDateTime{2011, 6, 15, 10, 0, 0, 0});
    // This leaves a table whose only user is the supervisor, 00, with no password yet. Users added
    // by a test come after it in code order.
    users::QZW_CREAUSUARIOS(true);
  }

  // Adds a user with a password (blank: none) and fields over the defaults of an enabled user.
  void addUser(const std::string& code, const std::string& name, const std::string& password,
               const std::map<std::string, Value>& fields = {}) {
    // A failed ASSERT leaves only this helper and the test goes on, so look at the first failure
    // reported when several appear.
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value(code)));
    ASSERT_TRUE(a->fieldPut("cNombre", Value(name)));
    // The password is padded before it is encrypted, a blank one too. passwordOf undoes both steps
    // when a test reads it back.
    ASSERT_TRUE(a->fieldPut("cClave", Value(users::CENCRIPTA200(users::padPassword(password)))));
    ASSERT_TRUE(a->fieldPut("Grupo", Value("001")));
    ASSERT_TRUE(a->fieldPut("ESTADO", Value("1")));
    // TRY counts the attempts left, not those made. Three is also the value that a successful
    // login puts back.
    ASSERT_TRUE(a->fieldPut("TRY", Value(3)));
    ASSERT_TRUE(a->fieldPut("DFECHA", Value(base::makeDate(2011, 6, 1))));
    // The caller's fields are written last, so they can replace a default set above, such as
    // DFECHA or Grupo.
    for (const auto& [field, value] : fields) ASSERT_TRUE(a->fieldPut(field, value)) << field;
    (void)dbf::closeCurrentArea();
  }
  // Changes fields of a user.
  void setFields(const std::string& code, const std::map<std::string, Value>& fields) {
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    // The loop goes through the whole table and does not stop at the first match. A code that no
    // record has leaves the table as it was.
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
      if (a->fieldGet(a->fieldPos("cCodigo")).textOr("") != code) continue;
      for (const auto& [field, value] : fields) ASSERT_TRUE(a->fieldPut(field, value)) << field;
    }
    (void)dbf::closeCurrentArea();
  }
  // The supervisor with a password and a control question.
  void supervisorWith(const std::string& password, const std::string& question, const std::string& answer) {
    // CHGPASS is cleared so that the login does not demand a new password. The answer is padded to
    // 200 characters before encryption, the form in which the login itself stores it.
    setFields("00", {{"cClave", Value(users::CENCRIPTA200(users::padPassword(password)))},
                     {"CHGPASS", Value(false)},
                     {"PREGUNTA", Value(question)},
                     {"RESPUESTA", Value(users::CENCRIPTA200(base::padR(answer, 200)))}});
  }
  std::string passwordOf(const std::string& code) {
    // The trim removes the padding added before encryption, so blanks around a password cannot be
    // checked with this helper.
    return base::trim(users::CDESENCRIPTA200(user(code)["CCLAVE"].textOr("")));
  }

  // One attempt on the login dialog: user number `index` in code order and a password.
  static void attempt(gui::ModalRun& run, int index, const std::string& password) {
    // Positions start at 1: the supervisor, 00, is 1 and the first user added by a test is 2. The
    // selection comes first because the password is checked against the selected user.
    ASSERT_TRUE(run.select(users::kLoginUsers, index));
    ASSERT_TRUE(run.typeText(users::kLoginPassword, password));
    ASSERT_TRUE(run.press(users::kLoginAccept));
  }
  // Fills the password dialog and accepts it.
  static void newPassword(gui::ModalRun& run, const std::string& password, const std::string& confirmation,
                          const std::string& question = {}, const std::string& answer = {}) {
    ASSERT_TRUE(run.typeText(users::kPasswordNew, password));
    ASSERT_TRUE(run.typeText(users::kPasswordConfirm, confirmation));
    // The question and answer are typed only when the caller gives them and the dialog has the
    // controls, so one helper serves the supervisor's dialog and the ordinary one.
    if (!question.empty() && run.control(users::kPasswordQuestion)) {
      ASSERT_TRUE(run.typeText(users::kPasswordQuestion, question));
    }
    if (!answer.empty() && run.control(users::kPasswordAnswer)) {
      ASSERT_TRUE(run.typeText(users::kPasswordAnswer, answer));
    }
    // The press is not asserted, because some callers pass values that must be refused and then
    // check that the dialog is still open.
    run.press(users::kAccept);
  }

  // The texts of the message boxes seen, in order.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    // The list named seen mixes boxes and dialogs in the order they appeared, so a test that reads
    // seen[1] counts both kinds.
    for (const auto& s : seen)
      if (s.kind == gui::ModalKind::MessageBox) out.push_back(s.text);
    return out;
  }
  // The dialogs from resources seen, as "resource title".
  std::vector<std::string> dialogs() const {
    std::vector<std::string> out;
    // One blank is put between resource and title. The login dialog's title starts with a blank of
    // its own, which is why the expected texts show two after 20041.
    for (const auto& s : seen)
      if (s.kind == gui::ModalKind::Dialog) out.push_back(s.resource + " " + s.title);
    return out;
  }
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    // Each line is the user's code and the reason, in the order of the records, so comparing the
    // whole list also checks the order of logging.
    for (auto& row : rows("IncAcc.dbf")) out.push_back(row["CODIGO"].text() + " " + base::trim(row["MOTIVO"].text()));
    return out;
  }
  // A handler: message boxes press `yes` (first) unless a text maps to another button; dialogs by
  // resource name.
  gui::ScopedModalHandler script(std::map<std::string, std::function<void(gui::ModalRun&)>> dialogsByName,
                                 std::map<std::string, int> boxButtons = {}) {
    // Both maps are captured by copy, because the handler is used after this function has returned
    // and its parameters are gone.
    return answerWith([dialogsByName, boxButtons](gui::ModalRun& run) {
      if (run.kind() == gui::ModalKind::MessageBox) {
        auto it = boxButtons.find(run.text());
        // Button 1 is the default answer. A test that needs the second button maps the exact text
        // of the box to 2.
        run.pressButton(it == boxButtons.end() ? 1 : it->second);
        return;
      }
      // A dialog without an entry gets no input from the script, so a test has to name every
      // dialog it wants answered.
      auto it = dialogsByName.find(run.resourceName());
      if (it != dialogsByName.end()) it->second(run);
    });
  }

  // It is optional so that SetUp can create it after the base fixture is ready. As a member it
  // lasts for the whole test.
  std::optional<os::ManualClock> clock;
};

// ---- Without the dialog ----------------------------------------------------------------------------

TEST_F(LoginTest, UnattendedRunsGoOnAsTheSupervisorWithoutLoggingAnybodyIn) {
  // The handler is there to record: the empty list below proves that no box or dialog appeared at
  // all.
  auto handler = acceptAll();
  EXPECT_TRUE(users::LIDENTIFICA(false));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(frame::CCODUSUARIO(), "00");
  EXPECT_EQ(frame::CCODUSER(), "00");
  EXPECT_EQ(frame::CUSUARIO(), "Inactivo");
  // The supervisor's code is set, but nobody counts as logged in, so there is nothing to log out.
  EXPECT_FALSE(users::LHACERLOGOUT());
  // The fallback is true, so a mark that cannot be read fails the check instead of passing as
  // inactive.
  EXPECT_FALSE(user("00")["LACTIVO"].logicalOr(true));
  EXPECT_FALSE(os::fileExists(path("IncAcc.dbf")));
  EXPECT_EQ(users::QZ_AUSUARIO().array()->size(), 1u);
}

TEST_F(LoginTest, TheVersionRecordIsRemembered) {
  ASSERT_TRUE(fixtures::makeTable(path("Version.dbf"), {{"VERSION", 'C', 10, 0}, {"LMSGACT", 'L', 1, 0}},
                                  {{Value("2011.1"), Value(true)}}));
  EXPECT_TRUE(users::LIDENTIFICA(false, 3, path("Version.dbf")));
  const Value pairs = users::AQZVERSION();
  // The record becomes one pair of name and value for each field, so two fields give two pairs.
  ASSERT_EQ(pairs.array()->size(), 2u);
  EXPECT_EQ((*(*pairs.array())[0].array())[0].text(), "VERSION");
  EXPECT_EQ(base::trim((*(*pairs.array())[0].array())[1].text()), "2011.1");
  EXPECT_EQ(users::CFILEVER(), path("Version.dbf"));
}

TEST_F(LoginTest, AUsersTableThatDoesNotOpenEndsTheLogin) {
  // SetUp has already created the table, so it is erased here to make the opening fail.
  ASSERT_TRUE(dbf::eraseTable(path("Usuarios")));
  auto handler = acceptAll();
  EXPECT_FALSE(users::LIDENTIFICA(true));
  ASSERT_EQ(messages().size(), 1u);  // the opener's message
  // The table is opened before the login dialog is shown, so a failure leaves nothing for the user
  // to answer.
  EXPECT_TRUE(dialogs().empty());
}

// ---- The supervisor's first login -------------------------------------------------------------------

TEST_F(LoginTest, TheSupervisorsFirstLoginDefinesThePasswordAndTheQuestion) {
  // The blank password is accepted only as the way to the dialog that defines one; the login does
  // not finish until that dialog has been accepted.
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 1, ""); }},
                         {"20218", [](gui::ModalRun& run) { newPassword(run, "Jefe2011", "Jefe2011", "Color", "Azul"); }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(dialogs(), (std::vector<std::string>{"20041  Identificación de usuario", "20218 Definir nueva contraseña"}));
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Usuario sin contraseña definida o ésta no es válida. Debe definir una nueva contraseña."});
  // The record is read again after the login, so these checks see what was stored and not what was
  // typed.
  auto u = user("00");
  EXPECT_EQ(passwordOf("00"), "Jefe2011");
  EXPECT_FALSE(u["CHGPASS"].logical());
  EXPECT_EQ(u["TRY"].number(), 3);
  EXPECT_TRUE(u["LACTIVO"].logical());
  EXPECT_EQ(base::trim(u["PREGUNTA"].text()), "Color");
  // The answer is compared with its padding, which shows that all 200 characters were encrypted
  // and not just the word.
  EXPECT_EQ(users::CDESENCRIPTA200(u["RESPUESTA"].text()), base::padR("Azul", 200));
  EXPECT_EQ(frame::CCODUSUARIO(), "00");
  EXPECT_EQ(frame::CUSUARIO(), "Supervisor");
  EXPECT_TRUE(users::LHACERLOGOUT());
  // The supervisor's login writes two entries, with PUESTAENMARCHA before the entry for the
  // access.
  EXPECT_EQ(logged(), (std::vector<std::string>{"00 PUESTAENMARCHA", "00 Acceso correcto."}));
  EXPECT_TRUE(users::ACTIVADAPUESTAENMARCHA());
}

TEST_F(LoginTest, ASupervisorWithoutAQuestionDefinesItAfterTheRightPassword) {
  // The password is valid here and only the control question is blank, so 20219 has to appear
  // without the dialog for a new password.
  supervisorWith("Jefe2011", "", "");
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 1, "Jefe2011"); }},
                         {"20219", [](gui::ModalRun& run) {
                            run.press(users::kAccept);  // empty: refused, the dialog stays
                            ASSERT_TRUE(run.isOpen());
                            ASSERT_TRUE(run.typeText(users::kQuestionEdit, "Ciudad"));
                            ASSERT_TRUE(run.typeText(users::kQuestionAnswer, "Soria"));
                            run.press(users::kAccept);
                          }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(dialogs(), (std::vector<std::string>{"20041  Identificación de usuario", "20219 Definición pregunta control"}));
  EXPECT_EQ(messages(), std::vector<std::string>{"Debe rellenar la pregunta y la respuesta"});
  // The login dialog is seen[0] and the question dialog seen[1]. The box raised from inside the
  // latter is therefore seen[2].
  EXPECT_EQ(seen[2].title, "Atención");
  EXPECT_EQ(base::trim(user("00")["PREGUNTA"].text()), "Ciudad");
  EXPECT_EQ(users::CDESENCRIPTA200(user("00")["RESPUESTA"].text()), base::padR("Soria", 200));
}

TEST_F(LoginTest, CancellingTheQuestionRefusesTheAttempt) {
  supervisorWith("Jefe2011", "", "");
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 1, "Jefe2011"); }},
                         {"20219", [](gui::ModalRun& run) { run.press(users::kCancel); }}});
  // The right password alone is not enough: as long as the supervisor has no control question,
  // refusing to define one ends the login.
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_FALSE(user("00")["LACTIVO"].logical());
  EXPECT_EQ(logged(), std::vector<std::string>{"00 Acceso cancelado por el usuario.."});
}

// ---- Wrong passwords ----------------------------------------------------------------------------------

TEST_F(LoginTest, ThreeWrongPasswordsDisableTheUser) {
  addUser("01", "Ana", "Secreta1");
  {
    // The inner block ends this handler's life before the second login installs its own.
    auto handler = script({{"20041", [](gui::ModalRun& run) {
      // All three attempts are made on one dialog, since a wrong password leaves it open while
      // attempts remain.
      attempt(run, 2, "mala1");
      attempt(run, 2, "mala2");
      attempt(run, 2, "mala3");
    }}});
    EXPECT_FALSE(users::LIDENTIFICA(true));
  }
  // The number passed is the count of attempts left, 2 and then 1. The third failure shows the
  // text for a disabled user instead of a zero.
  EXPECT_EQ(messages(), (std::vector<std::string>{users::wrongPasswordText(2), users::wrongPasswordText(1),
                                                  users::kDisabledText}));
  EXPECT_EQ(seen[1].title, "Acceso denegado");
  // State 2 is the disabled one; addUser sets 1 for an enabled user.
  EXPECT_EQ(user("01")["ESTADO"].text(), "2");
  EXPECT_EQ(user("01")["TRY"].number(), 0);
  // The log counts upwards while TRY counts down, so the number is 4 minus TRY before the attempt:
  // 3, 2, 1 give 1, 2, 3. The last failure adds two more entries, one for the disabling and one
  // for the limit.
  EXPECT_EQ(logged(), (std::vector<std::string>{"01 Acc. incorrecto. Clave errónea, Intento nº 1",
                                                "01 Acc. incorrecto. Clave errónea, Intento nº 2",
                                                "01 Acc. incorrecto. Clave errónea, Intento nº 3",
                                                "01 Acc. incorrecto. Usuario deshabilitado temporalmente",
                                                "01 Acc. incorrecto. Superado nº máximo de intentos."}));
  // The next login refuses at once, even with the right password.
  seen.clear();
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(),
            std::vector<std::string>{"Usuario deshabilitado temporalmente, póngase en contacto con el Supervisor"});
  EXPECT_FALSE(user("01")["LACTIVO"].logical());
}

TEST_F(LoginTest, TheRightPasswordLogsInAndResetsTheAttempts) {
  // UltEmpresa is set only so that the access log can be checked for it at the end of the test.
  addUser("01", "Ana", "Secreta1", {{"UltEmpresa", Value("002")}});
  auto handler = script({{"20041", [](gui::ModalRun& run) {
    attempt(run, 2, "mala1");
    attempt(run, 2, "Secreta1");
  }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(), std::vector<std::string>{users::wrongPasswordText(2)});
  // The wrong attempt had taken the count to 2, so a 3 here shows that it was reset and not merely
  // left alone.
  EXPECT_EQ(user("01")["TRY"].number(), 3);
  EXPECT_TRUE(user("01")["LACTIVO"].logical());
  EXPECT_EQ(frame::CCODUSUARIO(), "01");
  EXPECT_EQ(frame::CCODUSER(), "01");
  EXPECT_EQ(frame::CUSUARIO(), "Ana");
  // The company in the log comes from the user's own UltEmpresa field. The last row is read
  // because the failed attempt was logged before it.
  EXPECT_EQ(rows("IncAcc.dbf").back()["CCODEMP"].text(), "002");
}

// A change of the user's record the table refuses (a full disk) ends the attempt with the message
// that says so: nobody is logged in on a mark, a password or a count of attempts that was not stored.
TEST_F(LoginTest, AUserRecordTheTableRefusesEndsTheAttemptWithItsMessage) {
  // Each case leads the login to a different write on the user's record: the mark, the count or
  // the password.
  struct Case {
    const char* what;
    const char* password;  // typed at the one attempt
    std::map<std::string, Value> fields;
  };
  const Case cases[] = {
      {"the logged-in mark of the right password", "Secreta1", {}},
      {"one attempt less for a wrong one", "mala1", {}},
      {"the new password of a user who must change it", "Secreta1", {{"CHGPASS", Value(true)}}},
  };
  for (const Case& c : cases) {
    seen.clear();
    addUser("01", "Ana", "Secreta1", c.fields);
    // The four fields a login may change are joined into one text, so a single comparison shows
    // that none moved. The password is taken in its stored, encrypted form.
    auto state = [this] {
      auto u = user("01");
      return std::to_string(u["TRY"].numberOr(-1)) + "|" + (u["LACTIVO"].logicalOr(false) ? "T" : "F") + "|" +
             u["CCLAVE"].textOr("") + "|" + (u["CHGPASS"].logicalOr(false) ? "T" : "F");
    };
    const std::string before = state();
    auto handler = script({{"20041", [&c](gui::ModalRun& run) { attempt(run, 2, c.password); }},
                           {users::kPasswordDialog, [](gui::ModalRun& run) { newPassword(run, "Nueva123", "Nueva123"); }}});
    // From here on writes fail with ENOSPC, as on a full disk. This comes after addUser because
    // the test's own writes have to succeed.
    os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
    // The result is kept and checked later, so that normal writing is restored before anything
    // else touches the tables.
    const bool in = users::LIDENTIFICA(true);
    os::resetSyscalls();
    EXPECT_FALSE(in) << c.what;
    const std::vector<std::string> shown = messages();
    // The message is searched for rather than compared as a whole list, because the cases may show
    // other boxes before it.
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "No se han podido guardar los datos del usuario. El acceso no se ha completado."),
              shown.end())
        << c.what;
    EXPECT_NE(frame::CCODUSUARIO(), "01") << c.what;
    EXPECT_EQ(state(), before) << c.what;
    // Code 99 sorts behind 01, so position 2 in the login list is still the user that the next
    // round adds.
    setFields("01", {{"cCodigo", Value("99")}});  // the next case adds its own user 01
  }
}

TEST_F(LoginTest, PasswordsAreCaseSensitive) {
  addUser("01", "Ana", "Secreta1");
  // Only the case of the first letter differs. The handler makes one attempt and returns with the
  // dialog unfinished, which ends the login as refused.
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "secreta1"); }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(), std::vector<std::string>{users::wrongPasswordText(2)});
}

TEST_F(LoginTest, CancellingTheLoginIsLogged) {
  addUser("01", "Ana", "Secreta1");
  auto handler = script({{"20041", [](gui::ModalRun& run) {
    // The user is selected before cancelling because the entry in the log carries the code of the
    // selected user.
    ASSERT_TRUE(run.select(users::kLoginUsers, 2));
    run.press(users::kLoginCancel);
  }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_FALSE(users::LHACERLOGOUT());
  EXPECT_EQ(frame::CUSUARIO(), "Inactivo");
  EXPECT_EQ(logged(), std::vector<std::string>{"01 Acceso cancelado por el usuario.."});
}

TEST_F(LoginTest, TheDialogStartsOnTheLastUserOfThisComputer) {
  addUser("01", "Ana", "Secreta1");
  addUser("02", "Luis", "Secreta2");
  // The preselection comes from the access log, so an entry for 02 is enough and no real login is
  // needed.
  ASSERT_TRUE(users::REGINCACCESO("02", "Luis", "ACCESO"));
  std::string shown;
  auto handler = script({{"20041", [&](gui::ModalRun& run) {
    // Luis is third in code order, so neither the first entry nor the first added user could give
    // this result by chance.
    shown = run.controlText(users::kLoginUsers);
    run.close();
  }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_EQ(shown, "Luis");
}

// ---- The active mark -------------------------------------------------------------------------------------

TEST_F(LoginTest, AUserMarkedActiveIsAskedToBeReleased) {
  addUser("01", "Ana", "Secreta1", {{"lActivo", Value(true)}});
  {
    // The password is right. The second button declines to release the user, and that alone
    // refuses the login.
    auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }}},
                          {{users::kUserActiveQuestion, 2}});
    EXPECT_FALSE(users::LIDENTIFICA(true));
  }
  EXPECT_EQ(messages(), std::vector<std::string>{users::kUserActiveQuestion});
  EXPECT_EQ(seen[1].title, "Atención");
  seen.clear();
  // No answer is mapped this time, so the box gets button 1. The user is released and the mark is
  // then set again for the new session.
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_TRUE(user("01")["LACTIVO"].logical());
}

// ---- The supervisor's control question --------------------------------------------------------------------

TEST_F(LoginTest, TheSupervisorWithoutAttemptsAnswersTheQuestionInsteadOfBeingDisabled) {
  supervisorWith("Jefe2011", "Color", "Azul");
  // With one attempt left, a single wrong password uses up the last one, the point at which an
  // ordinary user is disabled.
  setFields("00", {{"TRY", Value(1)}});
  std::map<int, std::string> prefilled;
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 1, "mala"); }},
                         {"20219", [](gui::ModalRun& run) {
                            // A wrong answer is not final: the dialog stays open and takes another
                            // one.
                            ASSERT_TRUE(run.typeText(users::kQuestionAnswer, "Rojo"));
                            run.press(users::kAccept);
                            ASSERT_TRUE(run.isOpen());
                            // Blanks around the answer and its case are ignored, so this matches
                            // the stored "Azul".
                            ASSERT_TRUE(run.typeText(users::kQuestionAnswer, "  azul "));
                            run.press(users::kAccept);
                          }},
                         {"20218", [&](gui::ModalRun& run) {
                            // The two controls are read before anything is typed, to catch the
                            // values the dialog puts there itself.
                            for (int id : {users::kPasswordQuestion, users::kPasswordAnswer})
                              prefilled[id] = base::trim(run.controlText(id));
                            // No question or answer is passed, so the values already in the dialog
                            // are accepted as they stand.
                            newPassword(run, "Nueva2011", "Nueva2011");
                          }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(dialogs(), (std::vector<std::string>{"20041  Identificación de usuario", "20219 ¿Olvidó su contraseña?",
                                                 "20218 Cambiar contraseña"}));
  EXPECT_EQ(seen[1].controls.at(users::kQuestionShown), "Color");
  EXPECT_EQ(messages(), std::vector<std::string>{"La respuesta no es correcta, vuélvalo a intentar."});
  EXPECT_EQ(prefilled[users::kPasswordQuestion], "Color");
  EXPECT_EQ(prefilled[users::kPasswordAnswer], "Azul");
  EXPECT_EQ(passwordOf("00"), "Nueva2011");
  // The supervisor is still enabled after running out of attempts, unlike the user of
  // ThreeWrongPasswordsDisableTheUser.
  EXPECT_EQ(user("00")["ESTADO"].text(), "1");
  EXPECT_FALSE(user("00")["CHGPASS"].logical());
  EXPECT_EQ(user("00")["TRY"].number(), 3);
  // TRY started at 1, so by the same count of 4 minus TRY this is attempt number 3, although it
  // was the first one made here.
  EXPECT_EQ(logged(), (std::vector<std::string>{"00 Acc. incorrecto. Clave errónea, Intento nº 3",
                                                "00 Acc. incorrecto. Respuesta incorrecta a pregunta de control",
                                                "00 PUESTAENMARCHA", "00 Acceso correcto."}));
}

TEST_F(LoginTest, CancellingTheForgottenPasswordQuestion) {
  supervisorWith("Jefe2011", "Color", "Azul");
  setFields("00", {{"TRY", Value(1)}});
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 1, "mala"); }},
                         {"20219", [](gui::ModalRun& run) { run.press(users::kCancel); }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(), std::vector<std::string>{"Operación cancelada"});
  // Giving up on the question leaves the old password valid and the supervisor enabled, so a later
  // login can still succeed.
  EXPECT_EQ(passwordOf("00"), "Jefe2011");
  EXPECT_EQ(user("00")["ESTADO"].text(), "1");
}

TEST_F(LoginTest, TheForgottenPasswordLinkOfTheDialog) {
  supervisorWith("Jefe2011", "Color", "Azul");
  auto handler = script({{"20041", [](gui::ModalRun& run) {
                            // No password is typed: the link leads straight to the question
                            // without a failed attempt first.
                            ASSERT_TRUE(run.select(users::kLoginUsers, 1));
                            ASSERT_TRUE(run.press(users::kLoginForgotten));
                          }},
                         {"20219", [](gui::ModalRun& run) {
                            // The answer is in capitals, which the comparison ignores here as
                            // well.
                            ASSERT_TRUE(run.typeText(users::kQuestionAnswer, "AZUL"));
                            run.press(users::kAccept);
                          }},
                         {"20218", [](gui::ModalRun& run) { newPassword(run, "Otra20111", "Otra20111"); }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(passwordOf("00"), "Otra20111");
  EXPECT_EQ(frame::CCODUSUARIO(), "00");
}

TEST_F(LoginTest, TheForgottenPasswordLinkIsShownForTheSupervisorOnly) {
  addUser("01", "Ana", "Secreta1");
  std::vector<bool> visible;
  auto handler = script({{"20041", [&](gui::ModalRun& run) {
    // The first reading is taken before any selection, so it tells how the dialog opens. The other
    // two follow a change to Ana and back.
    visible.push_back(run.control(users::kLoginForgotten)->isControlVisible());
    run.select(users::kLoginUsers, 2);
    visible.push_back(run.control(users::kLoginForgotten)->isControlVisible());
    run.select(users::kLoginUsers, 1);
    visible.push_back(run.control(users::kLoginForgotten)->isControlVisible());
    run.close();
  }}});
  (void)users::LIDENTIFICA(true);
  EXPECT_EQ(visible, (std::vector<bool>{true, false, true}));
}

// The product's name in Arial 28 and the forgotten-password control drawn as a link.
TEST_F(LoginTest, TheProductNameIsLargeAndTheForgottenPasswordIsALink) {
  std::string face;
  int height = 0;
  bool link = false;
  auto handler = script({{"20041", [&](gui::ModalRun& run) {
    const gui::LogFont font = run.control(users::kLoginProduct)->controlFont().logFont();
    face = font.face;
    height = font.height;
    // The static_cast does no check: it holds only while the control with this id is a
    // ButtonWidget.
    link = static_cast<gui::ButtonWidget*>(run.control(users::kLoginForgotten))->isLink();
    run.close();
  }}});
  (void)users::LIDENTIFICA(true);
  EXPECT_EQ(face, "Arial");
  // In a LOGFONT a negative height gives the size of the characters themselves, without the
  // leading that a positive one includes.
  EXPECT_EQ(height, -28);
  EXPECT_TRUE(link);
}

// ---- Expiry --------------------------------------------------------------------------------------------

TEST_F(LoginTest, AnExpiredPasswordMustBeChanged) {
  // Set on 1 May and valid for 30 days, the password ran out on 31 May, before the clock's 15
  // June.
  addUser("01", "Ana", "Secreta1",
          {{"CADUCAPAS", Value(true)}, {"DIASVIGEN", Value(30)}, {"PREAVISO", Value(7)},
           {"DFECHA", Value(base::makeDate(2011, 5, 1))}});
  {
    // The password typed is the right one. Cancelling the change still refuses the login, so an
    // expired password gives no access.
    auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }},
                           {"20217", [](gui::ModalRun& run) { run.press(users::kCancel); }}});
    EXPECT_FALSE(users::LIDENTIFICA(true));
  }
  EXPECT_EQ(messages(), std::vector<std::string>{"Ha caducado su contraseña"});
  EXPECT_EQ(dialogs().back(), "20217 Definir nueva contraseña");
  // The expiry and the cancelled change are logged as two separate entries, in that order.
  EXPECT_EQ(logged(), (std::vector<std::string>{"01 Acc. incorrecto. Contraseña caducada",
                                                "01 Acceso cancelado por el usuario.."}));
  seen.clear();
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }},
                         {"20217", [](gui::ModalRun& run) { newPassword(run, "Renovada1", "Renovada1"); }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(passwordOf("01"), "Renovada1");
  // The date of the password becomes the clock's day, so its 30 days start again and now run to 15
  // July.
  EXPECT_EQ(user("01")["DFECHA"].date(), base::makeDate(2011, 6, 15));
}

// Enter from the keyboard, as a person strikes it, in the new-password dialog: a confirmation that
// differs shows its message (answered with Enter too), and once it is mended Enter accepts again.
TEST_F(LoginTest, EnterAcceptsTheNewPasswordAgainAfterAValidationMessage) {
  addUser("01", "Ana", "Secreta1",
          {{"CADUCAPAS", Value(true)}, {"DIASVIGEN", Value(30)}, {"PREAVISO", Value(7)},
           {"DFECHA", Value(base::makeDate(2011, 5, 1))}});
  auto strikeEnter = [](gui::ModalRun& run) {
    QWidget* target = QApplication::focusWidget();
    // Focus may be nowhere or in another window, for instance when a box has just opened. The key
    // then goes to the window of the dialog being run.
    if (target == nullptr || target->window() != &run.window()) target = &run.window();
    // The event is sent rather than posted, so it has been handled by the time the next line asks
    // whether the dialog is open.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    (void)QApplication::sendEvent(target, &press);
  };
  int strikes = 0;
  int boxesLeftOpen = 0;
  // This test does not use script, because its message boxes must be answered with the key and not
  // by pressing a button from code.
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::MessageBox) {
      strikeEnter(run);
      if (run.isOpen()) ++boxesLeftOpen;
      return;
    }
    if (run.resourceName() == "20041") {
      attempt(run, 2, "Secreta1");
      return;
    }
    ASSERT_EQ(run.resourceName(), "20217");
    ASSERT_TRUE(run.typeText(users::kPasswordNew, "Renovada1"));
    // Only the last character differs, so the first Enter must bring up the message and leave the
    // dialog open.
    ASSERT_TRUE(run.typeText(users::kPasswordConfirm, "Renovada2"));
    strikeEnter(run);
    ++strikes;
    ASSERT_TRUE(run.isOpen());
    ASSERT_TRUE(run.typeText(users::kPasswordConfirm, "Renovada1"));
    strikeEnter(run);
    ++strikes;
  });
  EXPECT_TRUE(users::LIDENTIFICA(true));
  // An ASSERT that fails inside the handler leaves only the handler. Two strikes show that it ran
  // through to its last Enter.
  EXPECT_EQ(strikes, 2);
  // This counts boxes that Enter did not close; each of them would have stayed in front of the
  // dialog.
  EXPECT_EQ(boxesLeftOpen, 0);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Ha caducado su contraseña",
                            "Los dos valores indicados para la nueva contraseña no coinciden, verifique los datos."}));
  EXPECT_EQ(passwordOf("01"), "Renovada1");
}

// The login as a person goes through it with the keyboard: the password typed, Tab over the
// dialog's buttons to "Cancelar" and Shift+Tab back to the password, then Enter: "Aceptar" logs in.
TEST_F(LoginTest, EnterAfterATabRoundTripOverTheButtonsLogsIn) {
  addUser("01", "Ana", "Secreta1");
  std::vector<int> route;
  auto handler = script({{"20041", [&route](gui::ModalRun& run) {
    ASSERT_TRUE(run.select(users::kLoginUsers, 2));
    ASSERT_TRUE(run.typeText(users::kLoginPassword, "Secreta1"));
    // The focus is set explicitly so that the round trip starts from the password field whatever
    // typeText leaves focused.
    run.control(users::kLoginPassword)->widget()->setFocus(Qt::OtherFocusReason);
    // Two steps forward and two back: Aceptar, Cancelar, Aceptar and the password again.
    for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier}) {
      // The key goes to whatever has the focus at that moment, as a keyboard's would. Qt takes Tab
      // with Shift as a step backwards.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
      auto* c = dynamic_cast<gui::ControlWidget*>(QApplication::focusWidget());
      // A 0 in the route means that the focus landed on something that is not one of the dialog's
      // controls.
      route.push_back(c != nullptr ? c->id() : 0);
    }
    // The focus is back on the password field here, so Enter has to reach Aceptar as the default
    // button and not as the focused one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(route, (std::vector<int>{users::kLoginAccept, users::kLoginCancel, users::kLoginAccept, users::kLoginPassword}));
  EXPECT_EQ(frame::CCODUSUARIO(), "01");
  EXPECT_EQ(dialogs(), (std::vector<std::string>{"20041  Identificación de usuario"}));
}

TEST_F(LoginTest, TheWarningBeforeExpiryAsksWhetherToChange) {
  // Set on 20 May and valid for 30 days, the password ends on 19 June. That is four days after the
  // clock's date and so within the seven days of warning.
  addUser("01", "Ana", "Secreta1",
          {{"CADUCAPAS", Value(true)}, {"DIASVIGEN", Value(30)}, {"PREAVISO", Value(7)},
           {"DFECHA", Value(base::makeDate(2011, 5, 20))}});
  const std::string question = users::expiryQuestion(base::makeDate(2011, 6, 19));
  // Button 2 declines the change. The password has not expired yet, so the login goes on with the
  // old one.
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }}}, {{question, 2}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(), std::vector<std::string>{"Su contraseña caducará el 19/06/11. ¿desea cambiar ahora su contraseña ?"});
  EXPECT_EQ(passwordOf("01"), "Secreta1");
}

TEST_F(LoginTest, ExpiryIsEnforcedAlsoAfterAFailedAttempt) {
  addUser("01", "Ana", "Secreta1",
          {{"CADUCAPAS", Value(true)}, {"DIASVIGEN", Value(30)}, {"DFECHA", Value(base::makeDate(2011, 5, 1))}});
  auto handler = script({{"20041", [](gui::ModalRun& run) {
                            // The wrong attempt comes first and says nothing about expiry; the
                            // right one on the same dialog must still run into it.
                            attempt(run, 2, "mala");
                            attempt(run, 2, "Secreta1");
                          }},
                         {"20217", [](gui::ModalRun& run) { run.press(users::kCancel); }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(), (std::vector<std::string>{users::wrongPasswordText(2), "Ha caducado su contraseña"}));
}

TEST_F(LoginTest, TheSupervisorsPasswordNeverExpires) {
  supervisorWith("Jefe2011", "Color", "Azul");
  // With these fields an ordinary user's password would have ended in January 2010.
  setFields("00", {{"CADUCAPAS", Value(true)}, {"DIASVIGEN", Value(30)}, {"PREAVISO", Value(7)},
                   {"DFECHA", Value(base::makeDate(2010, 1, 1))}});
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 1, "Jefe2011"); }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_TRUE(messages().empty());
  // The login does more than skip the check: it also clears the supervisor's expiry fields in the
  // table.
  EXPECT_FALSE(user("00")["CADUCAPAS"].logical());
  EXPECT_EQ(user("00")["DIASVIGEN"].number(), 0);
}

// ---- Forced changes ------------------------------------------------------------------------------------

TEST_F(LoginTest, AForcedChangeIsOfferedOnlyToWhoKnowsTheCurrentPassword) {
  addUser("01", "Ana", "Secreta1", {{"CHGPASS", Value(true)}});
  {
    // The script would change the password if the dialog were offered. The checks below show that
    // it never opened after a wrong password.
    auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "adivina1"); }},
                           {"20217", [](gui::ModalRun& run) { newPassword(run, "Robada123", "Robada123"); }}});
    EXPECT_FALSE(users::LIDENTIFICA(true));
  }
  EXPECT_EQ(dialogs(), std::vector<std::string>{"20041  Identificación de usuario"});
  EXPECT_EQ(passwordOf("01"), "Secreta1");
  // The guess counts as any wrong password does, taking TRY from 3 to 2.
  EXPECT_EQ(user("01")["TRY"].number(), 2);
  seen.clear();
  std::string current;
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }},
                         {"20217", [&](gui::ModalRun& run) {
                            current = run.controlText(users::kPasswordCurrent);
                            // The helper leaves the field of the current password alone and the
                            // change is still accepted, whereas a wrong value typed there is
                            // refused in TheCurrentPasswordIsCheckedWhenTheUserChangesIt.
                            newPassword(run, "Cambiada1", "Cambiada1");
                          }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(passwordOf("01"), "Cambiada1");
  EXPECT_FALSE(user("01")["CHGPASS"].logical());
  EXPECT_EQ(user("01")["TRY"].number(), 3);
}

TEST_F(LoginTest, AUserWhosePasswordWasResetByTheUpgradeDefinesANewOne) {
  addUser("01", "Ana", "Secreta1");
  // After this call the stored password no longer counts as defined, so the blank one typed below
  // leads to the dialog for a new password.
  ASSERT_TRUE(users::UPDATEUSUARIOS(true));
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, ""); }},
                         {"20217", [](gui::ModalRun& run) { newPassword(run, "Primera1", "Primera1"); }}});
  EXPECT_TRUE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "Usuario sin contraseña definida o ésta no es válida. Debe definir una nueva contraseña."});
  EXPECT_EQ(passwordOf("01"), "Primera1");
}

// ---- The rules of the password dialogs ---------------------------------------------------------------------

TEST_F(LoginTest, ADifferentConfirmationOfTheSameLengthIsRefusedInBothDialogs) {
  struct Case {
    const char* code;
    int index;
    const char* dialog;
  };
  // Ana has no password, just as the fresh supervisor has none, so a blank attempt takes both of
  // them to their dialog.
  addUser("01", "Ana", "");
  // The ordinary user and the supervisor get different dialogs, and the rule has to hold in each
  // of them.
  const Case cases[] = {{"01", 2, "20217"}, {"00", 1, "20218"}};
  for (const Case& c : cases) {
    seen.clear();
    auto handler = script({{"20041", [&](gui::ModalRun& run) { attempt(run, c.index, ""); }},
                           {c.dialog, [](gui::ModalRun& run) {
                              // Both texts have nine characters and differ only in the last, so
                              // comparing lengths or beginnings would let them pass.
                              newPassword(run, "Nueva1234", "Nueva1235");
                              EXPECT_TRUE(run.isOpen());
                              run.press(users::kCancel);
                            }}});
    EXPECT_FALSE(users::LIDENTIFICA(true)) << c.dialog;
    const auto shown = messages();
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "Los dos valores indicados para la nueva contraseña no coinciden, verifique los datos."),
              shown.end())
        << c.dialog;
    // The password must still be empty in the table, which shows that the refused value was not
    // stored before the cancel.
    EXPECT_TRUE(users::storedPasswordIsEmpty(user(c.code)["CCLAVE"].textOr(""))) << c.dialog;
  }
}

TEST_F(LoginTest, AShortPasswordIsRefusedAndEmptied) {
  addUser("01", "Ana", "");
  std::string afterwards;
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, ""); }},
                         {"20217", [&](gui::ModalRun& run) {
                            // "corta" has five characters where eight are needed. Typing it here
                            // must work; the result of typing the confirmation is ignored, because
                            // the refusal may come in between.
                            ASSERT_TRUE(run.typeText(users::kPasswordNew, "corta"));
                            (void)run.typeText(users::kPasswordConfirm, "corta");
                            afterwards = base::trim(run.controlText(users::kPasswordNew));
                            run.press(users::kCancel);
                          }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Usuario sin contraseña definida o ésta no es válida. Debe definir una nueva contraseña.",
                            "La contraseña debe contener al menos 8 caracteres."}));
  // The refused text is gone from the field, so the user starts again instead of adding to it.
  EXPECT_EQ(afterwards, "");
}

TEST_F(LoginTest, TheCurrentPasswordIsCheckedWhenTheUserChangesIt) {
  addUser("01", "Ana", "Secreta1", {{"CHGPASS", Value(true)}});
  auto handler = script({{"20041", [](gui::ModalRun& run) { attempt(run, 2, "Secreta1"); }},
                         {"20217", [](gui::ModalRun& run) {
                            ASSERT_TRUE(run.typeText(users::kPasswordCurrent, "Otra1234"));
                            // Leaving the field is refused: the focus stays on it.
                            EXPECT_FALSE(run.typeText(users::kPasswordNew, "Cambiada1"));
                            // Accepting is refused as well as leaving the field, so the check
                            // cannot be passed over by going straight to the button.
                            run.press(users::kAccept);
                            EXPECT_TRUE(run.isOpen());
                            run.press(users::kCancel);
                          }}});
  EXPECT_FALSE(users::LIDENTIFICA(true));
  const auto shown = messages();
  // Only the presence of the message is checked, since leaving the field and accepting may each
  // show it.
  EXPECT_NE(std::find(shown.begin(), shown.end(),
                      "La contraseña anterior no es correcta, verifique los datos"), shown.end());
  EXPECT_EQ(passwordOf("01"), "Secreta1");
}

// ---- Touch screens ------------------------------------------------------------------------------------------

TEST_F(LoginTest, TouchScreensGetTheirOwnDialogs) {
  addUser("01", "Ana", "");
  // Only the touch dialogs are scripted, so a login that opened 20041 or 20217 instead would get
  // no input and fail.
  auto handler = script({{"20042", [](gui::ModalRun& run) { attempt(run, 2, ""); }},
                         {"20222", [](gui::ModalRun& run) { newPassword(run, "Tactil123", "Tactil123"); }}});
  // The last argument asks for the touch-screen dialogs; the arguments before it have to be
  // written out to reach it.
  EXPECT_TRUE(users::LIDENTIFICA(true, 3, "version.dbf", false, true));
  EXPECT_TRUE(users::LISTACTIL());
  EXPECT_EQ(dialogs(), (std::vector<std::string>{"20042  Identificación de usuario", "20222 Definir nueva contraseña"}));
}

// ---- Administrators ---------------------------------------------------------------------------------------------

TEST_F(LoginTest, AdministratorsAreTheMembersOfGroup000) {
  addUser("01", "Ana", "Secreta1");
  // Luis is put in group 000 in place of the 001 that addUser gives, and this is the only
  // difference that matters here.
  addUser("02", "Luis", "Secreta2", {{"Grupo", Value("000")}});
  frame::CCODUSUARIO("02");
  // Without a code the question is about the current user, which the line above has set to 02.
  EXPECT_TRUE(users::LISADMIN());
  EXPECT_TRUE(users::LISADMIN("00"));
  EXPECT_FALSE(users::LISADMIN("01"));
  // No user has the code 09, and the answer is no rather than an error.
  EXPECT_FALSE(users::LISADMIN("09"));
}

}  // namespace
