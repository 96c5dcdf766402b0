// User and group administration over the users tables: new codes, saving users with the group
// rules, passwords written only when typed, deleting users with their rights and files, freeing,
// groups and their members, and access-map changes kept inside the stored width.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/font_chooser.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "os/file.h"
#include "users/access_editors.h"
#include "users/access_trees.h"
#include "users/cipher.h"
#include "users/list_access.h"
#include "users/password_rules.h"
#include "users/user_admin.h"
#include "users/users_tables.h"
#include "users/users_window.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

// Runs the user administration code against real tables in a scratch directory and checks the rows
// it leaves behind. SetUp fills the tables; a test then opens them with openTables, places USR on
// a row with goToUser, picks the acting user with as and calls the function under test. Results
// are read back after closeTables, since the tables are held exclusively while open. Modal boxes
// are answered by a scoped handler, so nothing waits for a person. The dialog, access-map and
// report fixtures further down derive from this one and add their own tables or helpers.
class UserAdminTest : public UsersTest {
 protected:
  // The base fixture must run first, because dir() and path() are used straight after it. User 00
  // and group 000 are not added here, yet tests go to both, so they have to exist before addGroup
  // runs. The three users give the tests an administrator (05, in group 000) and two members of
  // group 001.
  void SetUp() override {
    UsersTest::SetUp();
    frame::CPATHINFORME(dir());
    users::QZW_CREAUSUARIOS(true);
    addGroup("001", "Oficina", std::string(255, '1'));
    addUser("05", "ADMIN", "000", "clave0505");
    addUser("07", "CLERK", "001", "clave0707");
    addUser("09", "OTHER", "001", "clave0909");
  }
  // Closes the tables a test left open, for example after an early ASSERT return, before the base
  // fixture tears down. After a normal closeTables this second call does nothing.
  void TearDown() override {
    closeTables();
    UsersTest::TearDown();
  }
  // Appends a group with the same map in its four slots and a policy of 60 days with 5 days'
  // warning. The table is closed again so that openTables can later take it exclusively; call this
  // before openTables. An ASSERT that fails here ends the helper, not the test that called it.
  void addGroup(const std::string& code, const std::string& name, const std::string& map) {
    ASSERT_TRUE(dbf::useTable(path("GrpUser"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("CODIGO", Value(code)));
    ASSERT_TRUE(a->fieldPut("DESCRIPC", Value(name)));
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(a->fieldPut("ACCESOS" + std::to_string(i), Value(map)));
    ASSERT_TRUE(a->fieldPut("CADUCAPAS", Value(true)));
    ASSERT_TRUE(a->fieldPut("DIASVIGEN", Value(60)));
    ASSERT_TRUE(a->fieldPut("PREAVISO", Value(5)));
    (void)dbf::closeCurrentArea();
  }
  // Appends a user whose maps are full of '2', while groups are given '1' or '0', so a test can
  // tell from one character whether a map came from the user or from the group. DIASVIGEN is left
  // unset for the same reason: a 60 found later was copied from a group.
  void addUser(const std::string& code, const std::string& name, const std::string& group, const std::string& password) {
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value(code)));
    ASSERT_TRUE(a->fieldPut("cNombre", Value(name)));
    // The password is padded before it is encrypted, so readers decrypt the field and then trim it
    // to get the typed text back.
    ASSERT_TRUE(a->fieldPut("cClave", Value(users::CENCRIPTA200(users::padPassword(password)))));
    ASSERT_TRUE(a->fieldPut("Grupo", Value(group)));
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(a->fieldPut("Accesos" + std::to_string(i), Value(std::string(255, '2'))));
    ASSERT_TRUE(a->fieldPut("ESTADO", Value("1")));
    (void)dbf::closeCurrentArea();
  }
  // The users window's tables, opened exclusively.
  users::AdminTables openTables() {
    // EXPECT is used here because the function returns a value, and gtest's ASSERT macros only
    // compile in functions returning void. ColorW is opened last, so code that works on the
    // current area has to select USR first.
    EXPECT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"USR", true}));
    EXPECT_TRUE(dbf::currentArea()->setOrderNumber(1));
    EXPECT_TRUE(dbf::useTable(path("GrpUser"), dbf::UseOptions{"GRP", true}));
    EXPECT_TRUE(dbf::useTable(path("ColorW"), dbf::UseOptions{"CLR", true}));
    opened = true;
    return {"USR", "GRP", "CLR", ""};
  }
  // The flag makes a second call harmless, which matters because tests close the tables themselves
  // and TearDown closes them again. An alias that is no longer open yields area number 0 and is
  // skipped.
  void closeTables() {
    if (!opened) return;
    for (const char* alias : {"USR", "GRP", "CLR"})
      if (int n = dbf::areaNumberOf(alias)) (void)dbf::closeArea(n);
    opened = false;
  }
  // Walks USR from the top and leaves the record pointer on the match, because the functions under
  // test act on the current row. Codes are trimmed before comparing. If the loop reaches the end,
  // the failure is recorded but the calling test carries on.
  void goToUser(const std::string& code) {
    dbf::WorkArea* a = dbf::areaOf("USR");
    ASSERT_TRUE(a);
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1))
      if (base::trim(a->fieldGet(a->fieldPos("cCodigo")).textOr("")) == code) return;
    FAIL() << "no user " << code;
  }
  // Makes the given code the active user and looks up his standing in USR, so the tables must
  // already be open. Several tests call this after goToUser, so they depend on the lookup leaving
  // USR on the row chosen there.
  users::Administrator as(const std::string& code) {
    frame::CCODUSER(code);
    return users::currentAdministrator("USR");
  }
  bool opened = false;
};

// Answers every box and records its text; the delete confirmation (20013) is confirmed, every
// question answered with `yes`.
struct Answers {
  bool yes = false;
  std::vector<std::string> texts;
  gui::ModalHandler handler() {
    return [this](gui::ModalRun& run) {
      texts.push_back(run.text());
      // The delete confirmation is matched by resource name before the button count is looked at,
      // so it is confirmed whatever `yes` says. For other questions button 1 is yes and button 2
      // is no.
      if (run.resourceName() == "20013") (void)run.press(552);
      else if (run.buttons().size() > 1) (void)run.pressButton(yes ? 1 : 2);
    };
  }
};

TEST_F(UserAdminTest, NewCodesFollowTheHighest) {
  openTables();
  // The highest code in the table is 09, and the digit after 9 is A, so the next code is 0A. The
  // gaps at 01 to 04, 06 and 08 are not filled while a higher code is still free.
  EXPECT_EQ(users::CNEWCODIGO("USR"), "0A");
}

TEST_F(UserAdminTest, ExhaustedCodesAreRefused) {
  for (char a : users::kCodeDigits)
    for (char b : users::kCodeDigits) {
      const std::string code{a, b};
      // These four are already in the table; adding them again would create duplicates.
      if (code == "00" || code == "05" || code == "07" || code == "09") continue;
      // Leaves first digits 0, 1 and Z. With 00 to 1Z and Z0 to ZZ taken, nothing can follow the
      // highest code, and the first free one counting up from 01 is 20.
      if (a > '1' && a < 'Z') continue;  // keeps the table small: the highest and the gaps matter
      addUser(code, "U", "001", "x");
    }
  openTables();
  // "ZZ" is taken: the first gap from "01" is proposed, never "ZZ" again.
  EXPECT_EQ(users::CNEWCODIGO("USR"), "20");
}

TEST_F(UserAdminTest, AddingUsesTheGroupsMaps) {
  const users::AdminTables t = openTables();
  const users::Administrator admin = as("05");
  users::UserValues v = users::newUserValues("0A");
  v.name = "NUEVO";
  v.password = "secreto1";
  // The flag is what marks the password as typed; filling in the text alone is not how the dialog
  // reports a new password. The test that renames user 07 leaves it unset and keeps the old one.
  v.passwordEdited = true;
  v.group = "001";
  ASSERT_TRUE(users::SAVUSER(t, users::UserDialogMode::Add, v, admin));
  closeTables();
  auto row = user("0A");
  ASSERT_FALSE(row.empty());
  // The values passed in carry no map, so 255 times '1' can only have come from group 001. The
  // fallback of -1 for TRY makes a missing value fail instead of passing as 3.
  EXPECT_EQ(row["ACCESOS1"].textOr(""), std::string(255, '1'));
  EXPECT_EQ(base::trim(users::CDESENCRIPTA200(row["CCLAVE"].textOr(""))), "secreto1");
  EXPECT_EQ(row["TRY"].numberOr(-1), 3);
}

TEST_F(UserAdminTest, AddingAUserWritesHisColourRowThroughTheWriter) {
  std::vector<std::pair<std::string, std::string>> written;
  // The writer replaces the real writing of the colour row with a record of the call, so the test
  // checks that one call was made with the new code and the alias of the colour table, not what
  // ends up in ColorW.
  users::setColourRowWriter([&](const std::string& code, const std::string& colorAlias, const std::string&) {
    written.emplace_back(code, colorAlias);
  });
  const users::AdminTables t = openTables();
  users::UserValues v = users::newUserValues("0B");
  v.name = "NUEVA";
  v.password = "secreto2";
  v.passwordEdited = true;
  v.group = "001";
  ASSERT_TRUE(users::SAVUSER(t, users::UserDialogMode::Add, v, as("05")));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].first, "0B");
  EXPECT_EQ(written[0].second, "CLR");
  // The installed lambda refers to the local vector, so it must be taken out before that vector
  // goes out of scope; otherwise a later test that adds a user would write through a dangling
  // reference.
  users::setColourRowWriter(nullptr);
}

TEST_F(UserAdminTest, APasswordIsWrittenOnlyWhenTyped) {
  const users::AdminTables t = openTables();
  goToUser("07");
  users::UserValues v = users::readUserValues("USR");
  EXPECT_TRUE(v.password.empty());  // never read in clear
  EXPECT_TRUE(v.hasPassword);
  v.name = "CLERK RENAMED";
  // passwordEdited stays false here, so the empty password in v must not reach the row. The name
  // changes in the same save, which proves that the row was written and the password alone was
  // left out.
  ASSERT_TRUE(users::SAVUSER(t, users::UserDialogMode::Change, v, as("05")));
  closeTables();
  EXPECT_EQ(base::trim(users::CDESENCRIPTA200(user("07")["CCLAVE"].textOr(""))), "clave0707");
  EXPECT_EQ(base::trim(user("07")["CNOMBRE"].textOr("")), "CLERK RENAMED");
}

// The clerk edits his own row, and the refusal comes from SAVUSER itself, not from a disabled
// control. The stored group is read back as well, because returning false after a partial write
// would be just as wrong.
TEST_F(UserAdminTest, AClerkCannotMoveHimselfIntoTheAdministrators) {
  const users::AdminTables t = openTables();
  const users::Administrator clerk = as("07");
  goToUser("07");
  users::UserValues v = users::readUserValues("USR");
  v.group = "000";
  Answers answers;
  gui::ScopedModalHandler h(answers.handler());
  EXPECT_FALSE(users::SAVUSER(t, users::UserDialogMode::Change, v, clerk));
  closeTables();
  EXPECT_EQ(base::trim(user("07")["GRUPO"].textOr("")), "001");
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Sólo un administrador puede asignar el grupo Administradores.");
}

// Group 002 has maps of '0' and the user has maps of '2'. Answering no to keeping the present
// rights replaces ACCESOS1 with the group's map, while ACCESOS2 still holds the user's own. The
// policy follows the group too: the user was created without DIASVIGEN and ends with the group's
// 60.
TEST_F(UserAdminTest, AChangedGroupReplacesOnlyTheProductSlotsMap) {
  addGroup("002", "Almacén", std::string(255, '0'));
  const users::AdminTables t = openTables();
  const users::Administrator admin = as("05");
  goToUser("09");
  users::UserValues v = users::readUserValues("USR");
  v.group = "002";
  Answers answers;  // "no": the user takes the group's map
  gui::ScopedModalHandler h(answers.handler());
  ASSERT_TRUE(users::SAVUSER(t, users::UserDialogMode::Change, v, admin));
  closeTables();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0], "Se ha cambiado la asignación de grupo para este usuario. ¿Desea conservar sus permisos y "
                              "configuración actuales?");
  auto row = user("09");
  EXPECT_EQ(row["ACCESOS1"].textOr(""), std::string(255, '0'));
  EXPECT_EQ(row["ACCESOS2"].textOr(""), std::string(255, '2'));
  EXPECT_EQ(base::trim(row["GRUPO"].textOr("")), "002");
  EXPECT_EQ(row["DIASVIGEN"].numberOr(0), 60);
}

TEST_F(UserAdminTest, DeletingTakesTheUsersRightsAndFiles) {
  // Listing rights are a run of two-character user codes: 070509 is 07, 05 and 09, and deleting 07
  // leaves 0509.
  ASSERT_TRUE(fixtures::makeTable(path("Listados.dbf"), {{"CODIGO", 'C', 5, 0}, {"ACCESOS", 'C', 20, 0}},
                                  {{Value("L1"), Value("070509")}}));
  // Report rights are a run of three-character entries, the user code followed by a level: 072052
  // gives level 2 to 07 and to 05. Removal has to take the whole entry; dropping just the
  // two-character code would leave a stray 2 and shift the entries behind it.
  ASSERT_TRUE(fixtures::makeTable(path("Informes.dbf"),
                                  {{"INFORME", 'C', 10, 0}, {"ACCESO1", 'C', 200, 0}, {"ACCESO2", 'C', 200, 0}},
                                  {{Value("R1"), Value("072052"), Value("")}}));
  ASSERT_TRUE(fixtures::makeTable(path("MapaCF07.dbf"), {{"COD", 'C', 5, 0}}));
  ASSERT_TRUE(fixtures::makeTable(path("GesPrn07.dbf"), {{"COD", 'C', 5, 0}}));
  const users::AdminTables t = openTables();
  goToUser("07");
  Answers answers;
  gui::ScopedModalHandler h(answers.handler());
  ASSERT_TRUE(users::DELUSER(t, as("05")));
  closeTables();
  EXPECT_TRUE(user("07").empty());
  EXPECT_EQ(base::trim(rows("Listados.dbf")[0]["ACCESOS"].textOr("")), "0509");
  EXPECT_EQ(base::trim(rows("Informes.dbf")[0]["ACCESO1"].textOr("")), "052");
  EXPECT_FALSE(os::fileExists(path("MapaCF07.dbf")));
  EXPECT_FALSE(os::fileExists(path("GesPrn07.dbf")));

  // A new user who gets the same code inherits nothing.
  users::setEditedReportUser("07");
  ASSERT_TRUE(dbf::useTable(path("Informes"), dbf::UseOptions{"INF", true}));
  EXPECT_EQ(users::CACCESOINFORME("INF", "", true), "0");
  (void)dbf::closeCurrentArea();
}

TEST_F(UserAdminTest, DeletionRefusals) {
  // Each case pairs an acting user with a target and the text expected, and id names the case in a
  // failure. The supervisor case uses an administrator as actor, so the refusal cannot be put down
  // to the actor lacking rights.
  struct Case {
    const char* id;
    const char* actor;
    const char* target;
    const char* text;
  } cases[] = {
      {"the active user", "05", "05", "No se puede eliminar el usuario activo"},
      {"the supervisor", "05", "00", "El Supervisor no puede ser eliminado"},
      {"an admin by a clerk", "07", "05", "Sólo un administrador puede eliminar a otro administrador."},
  };
  const users::AdminTables t = openTables();
  for (const Case& c : cases) {
    const users::Administrator who = as(c.actor);
    goToUser(c.target);
    // Answers and its handler are made afresh in the loop, so the count of one box applies to a
    // single case.
    Answers answers;
    gui::ScopedModalHandler h(answers.handler());
    EXPECT_FALSE(users::DELUSER(t, who)) << c.id;
    ASSERT_EQ(answers.texts.size(), 1u) << c.id;
    EXPECT_EQ(answers.texts[0], c.text) << c.id;
  }
  closeTables();
  EXPECT_FALSE(user("05").empty());
  EXPECT_FALSE(user("00").empty());
}

TEST_F(UserAdminTest, FreeingIsForAdministrators) {
  const users::AdminTables t = openTables();
  goToUser("09");
  // fieldPut goes to the current area, and openTables leaves ColorW as the last table opened.
  // goToUser moves the record in USR without selecting that area.
  ASSERT_TRUE(dbf::selectAlias("USR"));
  ASSERT_TRUE(dbf::currentArea()->fieldPut("lActivo", Value(true)));
  Answers answers;
  gui::ScopedModalHandler h(answers.handler());
  // The refused call comes first, while the flag is still set. Both calls act on the row of 09,
  // which goToUser chose. The fallback of true in the final check makes a missing LACTIVO value
  // fail.
  EXPECT_FALSE(users::GETFREE("USR", as("07")));
  EXPECT_TRUE(users::GETFREE("USR", as("05")));
  (void)t;
  closeTables();
  EXPECT_FALSE(user("09")["LACTIVO"].logicalOr(true));
}

TEST_F(UserAdminTest, MapChangesStayInsideTheField) {
  openTables();
  goToUser("07");
  Answers answers;
  gui::ScopedModalHandler h(answers.handler());
  // Positions count from 1, so position 10 is index 9 of the stored string. The field holds 255
  // levels, so 300 is refused with a box that names it, and the size check shows the map was not
  // lengthened.
  EXPECT_TRUE(users::setRowMapLevel("USR", 10, '1'));
  EXPECT_FALSE(users::setRowMapLevel("USR", 300, '1'));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("300"), std::string::npos);
  closeTables();
  const std::string map = user("07")["ACCESOS1"].textOr("");
  EXPECT_EQ(map.size(), 255u);
  EXPECT_EQ(map[9], '1');
}

TEST_F(UserAdminTest, GroupsAndTheirMembers) {
  const users::AdminTables t = openTables();
  Answers answers;
  answers.yes = true;
  gui::ScopedModalHandler h(answers.handler());
  // The group rules.
  users::GroupValues g{"01", "Corto", {}, false, 0, 0};
  ASSERT_TRUE(users::checkGroupValues("GRP", true, g));
  g.code = "001";
  EXPECT_EQ(users::checkGroupValues("GRP", true, g)->text, "Grupo ya existe");
  // The warning must be smaller than the validity period. With both at 10 the check objects;
  // lowering the warning to 3 lets the same group be saved.
  g = {"003", "Nuevo", {}, true, 10, 10};
  EXPECT_EQ(users::checkGroupValues("GRP", true, g)->text, "El valor introducido debe ser menor al periodo de validez.");
  g.warning = 3;
  ASSERT_TRUE(users::saveGroup(t, true, g));
  // A change reaches the members when asked.
  users::GroupValues office = *users::readGroup("GRP", "001");
  office.days = 90;
  // With yes answered, the change reaches the members beyond the edited field: 07 gets the 90 days
  // and also the group's '1' in ACCESOS3, where he had '2'. A user who moves to another group, by
  // contrast, keeps his maps in the other slots.
  ASSERT_TRUE(users::saveGroup(t, false, office));
  // Deleting: not the administrators, not a group with members.
  dbf::WorkArea* grp = dbf::areaOf("GRP");
  // deleteGroup takes no code and works on the row GRP stands on, so the loop stops with break to
  // leave the pointer on the wanted group.
  for ((void)grp->goTop(); !grp->eof(); (void)grp->skip(1))
    if (base::trim(grp->fieldGet(grp->fieldPos("CODIGO")).textOr("")) == "000") break;
  EXPECT_FALSE(users::deleteGroup(t));
  for ((void)grp->goTop(); !grp->eof(); (void)grp->skip(1))
    if (base::trim(grp->fieldGet(grp->fieldPos("CODIGO")).textOr("")) == "001") break;
  EXPECT_FALSE(users::deleteGroup(t));
  closeTables();
  EXPECT_EQ(user("07")["DIASVIGEN"].numberOr(0), 90);
  EXPECT_EQ(user("07")["ACCESOS3"].textOr(""), std::string(255, '1'));
  bool newGroup = false;
  for (auto& row : rows("GrpUser.dbf"))
    if (row["CODIGO"].textOr("") == "003") {
      newGroup = true;
      // The group was saved with no maps given, and a new group without maps is stored as '0' in
      // every position, that is, with no access to anything.
      EXPECT_EQ(row["ACCESOS1"].textOr(""), std::string(255, '0'));
    }
  EXPECT_TRUE(newGroup);
  EXPECT_NE(std::find(answers.texts.begin(), answers.texts.end(), "El grupo Administradores no puede eliminarse"),
            answers.texts.end());
}


// ---- The user dialog ------------------------------------------------------------------------------

struct DialogSeen {
  std::string title;
  std::string password;
  std::string name;
  bool policyEnabled = true;
  bool saveEnabled = true;
};

// Drives LINSMODUSER through its real dialog. In these tests control 100 is the code, 110 the
// name, 120 the password, 160 one of the policy controls and 550 the save button.
class UserDialogTest : public UserAdminTest {
 protected:
  // Runs the dialog; `answer` fills it and the run's first view is kept.
  bool runDialog(users::UserDialogMode mode, const std::string& actor, const std::string& target,
                 std::function<void(gui::ModalRun&)> answer, DialogSeen* seen, std::vector<std::string>* boxes = nullptr) {
    const users::AdminTables t = openTables();
    frame::CCODUSER(actor);
    if (!target.empty()) goToUser(target);
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      // The same handler also receives boxes raised while the dialog is open, such as a refusal
      // after pressing save. They are recorded apart and, where there is a choice, answered with
      // no, so that `answer` runs just for the dialog itself.
      if (run.resourceName() != users::kUserDialog) {
        if (boxes) boxes->push_back(run.text());
        if (run.buttons().size() > 1) (void)run.pressButton(2);
        return;
      }
      // Taken before `answer` runs, so it holds the opening state even when the test goes on to
      // retype the name or the password.
      if (seen) {
        seen->title = run.title();
        seen->password = base::trim(run.controlText(120));
        seen->name = base::trim(run.controlText(110));
        seen->policyEnabled = run.control(160)->isControlEnabled();
        seen->saveEnabled = run.control(550)->isControlEnabled();
      }
      if (answer) answer(run);
    });
    const bool saved = users::LINSMODUSER(t, mode, nullptr);
    closeTables();
    return saved;
  }
  std::string passwordOf(const std::string& code) {
    return base::trim(users::CDESENCRIPTA200(user(code)["CCLAVE"].textOr("")));
  }
};

// The mask sits in the password control, so saving untouched must not take it for a new password.
// Decrypting the stored field after the save gives the old text, while the changed name shows that
// the save took place.
TEST_F(UserDialogTest, AStoredPasswordIsNeverShown) {
  DialogSeen seen;
  ASSERT_TRUE(runDialog(users::UserDialogMode::Change, "05", "07", [](gui::ModalRun& run) {
    ASSERT_TRUE(run.typeText(110, "CLERK NUEVO"));
    ASSERT_TRUE(run.press(550));
  }, &seen));
  EXPECT_EQ(seen.title, " Modificar usuario");
  EXPECT_EQ(seen.password, users::kPasswordMask);
  EXPECT_EQ(seen.name, "CLERK");
  // Saved without touching the password: it is the one stored before.
  EXPECT_EQ(passwordOf("07"), "clave0707");
  EXPECT_EQ(base::trim(user("07")["CNOMBRE"].textOr("")), "CLERK NUEVO");
}

TEST_F(UserDialogTest, ViewingShowsTheMaskAndSavesNothing) {
  DialogSeen seen;
  // The empty function means nothing is typed or pressed; the run ends when the handler returns,
  // and the dialog reports that nothing was saved.
  EXPECT_FALSE(runDialog(users::UserDialogMode::View, "07", "09", {}, &seen));
  EXPECT_EQ(seen.title, " Visualizar usuario");
  EXPECT_EQ(seen.password, users::kPasswordMask);
  EXPECT_FALSE(seen.saveEnabled);
  EXPECT_FALSE(seen.policyEnabled);
}

TEST_F(UserDialogTest, APasswordTypedOverTheMaskIsTheNewOne) {
  ASSERT_TRUE(runDialog(users::UserDialogMode::Change, "05", "07", [](gui::ModalRun& run) {
    ASSERT_TRUE(run.typeText(120, "otraclave9"));
    ASSERT_TRUE(run.press(550));
  }, nullptr));
  EXPECT_EQ(passwordOf("07"), "otraclave9");
}

// The clerk may still save changes to another clerk, but not the password policy. The disabled
// policy control differs from the default in DialogSeen, so it also proves that the dialog opened
// and its state was read.
TEST_F(UserDialogTest, AClerkChangesNoPolicy) {
  DialogSeen seen;
  (void)runDialog(users::UserDialogMode::Change, "07", "09", [](gui::ModalRun& run) { run.close(); }, &seen);
  EXPECT_FALSE(seen.policyEnabled);
  EXPECT_TRUE(seen.saveEnabled);
}

// Here even an administrator is turned away from user 00, and merely for viewing. The refusal is
// the one box raised.
TEST_F(UserDialogTest, OnlyTheSupervisorOpensTheSupervisor) {
  std::vector<std::string> boxes;
  EXPECT_FALSE(runDialog(users::UserDialogMode::View, "05", "00", {}, nullptr, &boxes));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Sólo el usuario Supervisor puede modificar o visualizar sus datos.");
}

TEST_F(UserDialogTest, ANewUserGetsTheNextCodeAndNeedsAPassword) {
  std::vector<std::string> boxes;
  DialogSeen seen;
  ASSERT_TRUE(runDialog(users::UserDialogMode::Add, "05", "", [](gui::ModalRun& run) {
    EXPECT_EQ(run.controlText(100), "0A");
    ASSERT_TRUE(run.typeText(110, "NUEVO"));
    // The refusal leaves the dialog open with the name still in place, so the same run can type a
    // password and save on the second press.
    ASSERT_TRUE(run.press(550));  // no password yet: refused
    ASSERT_TRUE(run.typeText(120, "clavenueva"));
    ASSERT_TRUE(run.press(550));
  }, &seen, &boxes));
  EXPECT_EQ(seen.title, " Añadir usuario");
  EXPECT_TRUE(seen.password.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Es necesario definir una contraseña válida para el usuario");
  EXPECT_EQ(passwordOf("0A"), "clavenueva");
}

}  // namespace

// ---- The access editors -----------------------------------------------------------------------------

namespace {

// Adds a small menu table for the map editor. A menu record's number is its position in the access
// map, so the order of these four rows matters: Empresa is record 3 and owns the third character.
class AccessEditorTest : public UserAdminTest {
 protected:
  void SetUp() override {
    UserAdminTest::SetUp();
    const std::vector<dbf::FieldSpec> fields = {
        {"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"ACTION", 'C', 60, 0}};
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), fields,
                                    {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value("")},
                                     {Value("Usuarios"), Value("&Usuarios"), Value(1), Value("Usuarios()")},
                                     {Value("Empresa"), Value("&Empresas"), Value(1), Value("Empresa()")},
                                     {Value("SistemaFin"), Value(""), Value(3), Value("")}}));
  }
};

TEST_F(AccessEditorTest, OneOptionAndAllOptionsOfAUsersMap) {
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  goToUser("07");
  std::string header;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    if (run.resourceName() != users::kMapDialog) return;
    header = run.controlText(101);
    // The order matters: the button for the whole map comes first and the single option after it,
    // or the '0' would be overwritten. The user starts with 255 times '2', becomes 255 times '1',
    // and position 3 then turns to '0', giving 110 and 252 more '1'. The whole field is set, well
    // past the four menu records. In this dialog 520 accepts, whereas in the report dialog 520
    // leaves without saving.
    ASSERT_TRUE(run.press(135));    // every option read only
    ASSERT_TRUE(run.select(100, 3));  // "Empresas", record 3
    ASSERT_TRUE(run.press(120));    // no access
    ASSERT_TRUE(run.press(520));
  });
  EXPECT_TRUE(users::MAPUSER(t, users::MapOwnerKind::User));
  closeTables();
  EXPECT_EQ(header, "CLERK");
  EXPECT_EQ(user("07")["ACCESOS1"].textOr(""), "110" + std::string(252, '1'));
}

TEST_F(AccessEditorTest, TheSupervisorAndTheAdministratorsAreNotConfigurable) {
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  std::vector<std::string> boxes;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { boxes.push_back(run.text()); });
  goToUser("00");
  EXPECT_FALSE(users::MAPUSER(t, users::MapOwnerKind::User));
  dbf::WorkArea* grp = dbf::areaOf("GRP");
  // The first row suffices because the administrators' group 000 stands at the top of the table.
  // The handler records any modal that appears, so an editor that opened after all would break the
  // comparison of the two texts.
  ASSERT_TRUE(grp->goTop());
  EXPECT_FALSE(users::MAPUSER(t, users::MapOwnerKind::Group));
  EXPECT_EQ(boxes, (std::vector<std::string>{"El Supervisor no es configurable", "El grupo Administradores no es configurable"}));
}

TEST_F(AccessEditorTest, AGroupsMapReachesItsMembersWhenAsked) {
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  dbf::WorkArea* grp = dbf::areaOf("GRP");
  for ((void)grp->goTop(); !grp->eof(); (void)grp->skip(1))
    if (base::trim(grp->fieldGet(grp->fieldPos("CODIGO")).textOr("")) == "001") break;
  std::vector<std::string> boxes;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    if (run.resourceName() == users::kMapDialog) {
      ASSERT_TRUE(run.press(140));  // nothing on every option
      ASSERT_TRUE(run.press(520));
      return;
    }
    // The question comes after the map dialog has been accepted, and it alone lands in boxes.
    // Answering no here would leave the members' maps as they were.
    boxes.push_back(run.text());
    (void)run.pressButton(1);  // yes
  });
  EXPECT_TRUE(users::MAPUSER(t, users::MapOwnerKind::Group));
  closeTables();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Ha cambiado el mapa de accesos de un grupo de usuarios.\r\n¿ Desea reflejar estos cambios en el mapa "
                      "de accesos de los usuarios pertenecientes a este grupo ?");
  EXPECT_EQ(user("07")["ACCESOS1"].textOr(""), std::string(255, '0'));
  EXPECT_EQ(user("07")["ACCESOS2"].textOr(""), std::string(255, '2'));  // the other product slots stay
  EXPECT_EQ(user("05")["ACCESOS1"].textOr(""), std::string(255, '2'));  // not a member
}

TEST_F(AccessEditorTest, ListingRightsAreGrantedAndSaved) {
  ASSERT_TRUE(fixtures::makeTable(path("Listados.dbf"),
                                  {{"CODIGO", 'C', 5, 0}, {"NIVEL1", 'C', 20, 0}, {"NIVEL2", 'C', 20, 0},
                                   {"TITULO", 'C', 30, 0}, {"VISIBLE", 'C', 20, 0}, {"ACCESOS", 'C', 20, 0}},
                                  {{Value("L1"), Value("Ventas"), Value(""), Value("Clientes"), Value(""), Value("05")},
                                   {Value("L2"), Value("Ventas"), Value(""), Value("Facturas"), Value(""), Value("0705")}}));
  // The tags are built on the finished rows, then the table is closed so that it is not held open
  // when the listings editor runs.
  ASSERT_TRUE(dbf::useTable(path("Listados"), dbf::UseOptions{"", true}));
  ASSERT_TRUE(dbf::currentArea()->createTag("Niveles", "Nivel1 + Nivel2 + Codigo"));
  ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "Codigo"));
  (void)dbf::closeCurrentArea();
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  goToUser("07");
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    if (run.resourceName() != users::kListingsDialog) return;
    // Node 1 is the heading Ventas, so the listings are nodes 2 and 3. Granting appends the code,
    // turning 05 into 0507, and denying takes it out wherever it stands, turning 0705 into 05.
    ASSERT_TRUE(run.select(100, 2));  // "Clientes" under "Ventas"
    ASSERT_TRUE(run.press(402));      // grant it
    ASSERT_TRUE(run.select(100, 3));  // "Facturas"
    ASSERT_TRUE(run.press(403));      // deny it
    ASSERT_TRUE(run.press(510));
  });
  EXPECT_TRUE(users::USRLISTADOS(t));
  closeTables();
  auto listings = rows("Listados.dbf");
  EXPECT_EQ(base::trim(listings[0]["ACCESOS"].textOr("")), "0507");
  EXPECT_EQ(base::trim(listings[1]["ACCESOS"].textOr("")), "05");
}

}  // namespace

namespace {

class ReportEditorTest : public AccessEditorTest {
 protected:
  void SetUp() override {
    AccessEditorTest::SetUp();
    makeIndexed("Informes",
                {{"INFORME", 'C', 10, 0}, {"CATEGORIA", 'C', 5, 0}, {"SUBCAT", 'C', 5, 0}, {"DESCRIPC", 'C', 30, 0},
                 {"INFMASTER", 'C', 10, 0}, {"PRODUCTOS", 'C', 20, 0}, {"ACCESO1", 'C', 200, 0}, {"ACCESO2", 'C', 200, 0}},
                {{Value("R1"), Value("VEN"), Value(""), Value("Ventas del mes"), Value(""), Value(""), Value("072"), Value("")},
                 {Value("R2"), Value("VEN"), Value("CLI"), Value("Clientes"), Value(""), Value(".F."), Value(""), Value("")},
                 {Value("R3"), Value("COM"), Value(""), Value("Compras"), Value(""), Value(""), Value("091"), Value("")}},
                {{"Informe", "Upper( Informe )"}, {"Categoria", "Upper( Categoria )"}, {"Descrip", "Upper( Descripc )"},
                 {"InfMaster", "Upper( InfMaster )"}, {"SubCat", "Upper( Categoria + SubCat + Descripc )"}});
    makeIndexed("Categor",
                {{"CATEGORIA", 'C', 5, 0}, {"DESCRIPC", 'C', 30, 0}, {"INFDOC", 'C', 1, 0}, {"PRODUCTOS", 'C', 20, 0}},
                {{Value("VEN"), Value("Ventas"), Value("I"), Value("")},
                 {Value("COM"), Value("Compras"), Value("I"), Value("")},
                 {Value("DOC"), Value("Documentos"), Value("D"), Value("")}},
                {{"Categoria", "Upper( Categoria )"}, {"Descrip", "Upper( Descripc )"}, {"InfDoc", "InfDoc + Upper( Categoria )"}});
    makeIndexed("SubCat",
                {{"CATEGORIA", 'C', 5, 0}, {"SUBCAT", 'C', 5, 0}, {"DESCRIPC", 'C', 30, 0}, {"PRODUCTOS", 'C', 20, 0}},
                {{Value("VEN"), Value("CLI"), Value("Por clientes"), Value("")}},
                {{"SubCat", "Upper( SubCat )"}, {"Categoria", "Upper( Categoria + SubCat )"}});
  }
  // Creates a table, builds its tags and closes it again, leaving it free for the editor or the
  // test to open. Tests that need other rows erase the table first and call this again with the
  // same tags.
  void makeIndexed(const std::string& name, const std::vector<dbf::FieldSpec>& fields, const std::vector<fixtures::Row>& rows,
                   const std::vector<std::pair<std::string, std::string>>& tags) {
    ASSERT_TRUE(fixtures::makeTable(path(name + ".dbf"), fields, rows));
    ASSERT_TRUE(dbf::useTable(path(name), dbf::UseOptions{"", true}));
    for (const auto& [tag, key] : tags) ASSERT_TRUE(dbf::currentArea()->createTag(tag, key));
    (void)dbf::closeCurrentArea();
  }
};

TEST_F(ReportEditorTest, TheTreeAndTheGroupButtons) {
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  goToUser("07");
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    if (run.resourceName() != users::kReportsDialog) return;
    // Compras, its report, Ventas, its report, its subcategory and the ".F." report listed there too.
    ASSERT_TRUE(run.select(100, 4));  // "Ventas del mes", a report without subcategory
    ASSERT_TRUE(run.press(405));      // its group: every report of Ventas, the subcategory's included
    ASSERT_TRUE(run.select(100, 2));  // "Compras" report
    ASSERT_TRUE(run.press(406));      // full access
    ASSERT_TRUE(run.press(510));
  });
  EXPECT_TRUE(users::USRINFORMES(t));
  closeTables();
  auto reports = rows("Informes.dbf");
  // Every report has an entry of the edited user now, denied ones included.
  EXPECT_EQ(base::trim(reports[0]["ACCESO1"].textOr("")), "070");
  EXPECT_EQ(base::trim(reports[1]["ACCESO1"].textOr("")), "070");
  // The entry of 09 stays in front, and 072 is appended for the edited user.
  EXPECT_EQ(base::trim(reports[2]["ACCESO1"].textOr("")), "091072");
}

// "Every report" reaches the reports the tree shows: not one the application's hook keeps out of this
// program's trees, nor one whose PRODUCTOS is false, with or without a subcategory.
TEST_F(ReportEditorTest, EveryReportIsEveryReportTheTreeShows) {
  // The base SetUp has already made this table, so it is removed before being built with other
  // rows.
  ASSERT_TRUE(dbf::eraseTable(path("Informes")));
  auto report = [](const char* code, const char* category, const char* subcat, const char* title, const char* productos,
                   const char* acceso) {
    return fixtures::Row{Value(code), Value(category), Value(subcat), Value(title), Value(""), Value(productos), Value(acceso), Value("")};
  };
  makeIndexed("Informes",
              {{"INFORME", 'C', 10, 0}, {"CATEGORIA", 'C', 5, 0}, {"SUBCAT", 'C', 5, 0}, {"DESCRIPC", 'C', 30, 0},
               {"INFMASTER", 'C', 10, 0}, {"PRODUCTOS", 'C', 20, 0}, {"ACCESO1", 'C', 200, 0}, {"ACCESO2", 'C', 200, 0}},
              {report("R1", "VEN", "", "Ventas del mes", "", ""), report("R2", "VEN", "CLI", "Clientes", ".F.", ""),
               report("R3", "COM", "", "Compras", "", "091"), report("R4", "VEN", "", "Oculto por el programa", "", ""),
               report("R5", "COM", "", "De otro producto", "1 = 2", ""),
               report("R6", "VEN", "CLI", "Clientes de otro producto", "1 = 2", "071")},
              {{"Informe", "Upper( Informe )"}, {"Categoria", "Upper( Categoria )"}, {"Descrip", "Upper( Descripc )"},
               {"InfMaster", "Upper( InfMaster )"}, {"SubCat", "Upper( Categoria + SubCat + Descripc )"}});
  // Stands in for the application's hook and refuses R4 alone. The code is trimmed before
  // comparing because it may arrive padded to the width of its field.
  base::registerFunction("TENGOACCESOAINFORME", base::Effects::None, [](base::Args args) {
    return Value(!(args.size() > 0 && args[0].isText() && base::allTrim(args[0].text()) == "R4"));
  });
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  goToUser("07");
  bool seen = false;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    if (run.resourceName() != users::kReportsDialog) return;
    seen = true;
    ASSERT_TRUE(run.press(400));  // every report: full access
    ASSERT_TRUE(run.press(510));
  });
  EXPECT_TRUE(users::USRINFORMES(t));
  EXPECT_TRUE(seen);
  closeTables();
  std::vector<std::string> acceso;
  for (auto& row : rows("Informes.dbf")) acceso.push_back(base::trim(row["ACCESO1"].textOr("")));
  // The three reports in the tree get level 2, R2 among them, since a literal .F. is still listed
  // while a false expression such as 1 = 2 is not. R4 and R5 are hidden and had no entry, so they
  // are stored as denied, 070. R6 is hidden too, but its earlier 071 is kept, not raised to 2 or
  // reset to 0.
  EXPECT_EQ(acceso, (std::vector<std::string>{"072", "072", "091072", "070", "070", "071"}));
}

TEST_F(ReportEditorTest, TheTreeListsTheReportsOfEachCategory) {
  for (const char* name : {"Informes", "Categor", "SubCat"}) ASSERT_TRUE(dbf::useTable(path(name), dbf::UseOptions{"", true}));
  // The edited user must be set before the working list is built, because the levels in it, and so
  // the bitmaps of the nodes, are his.
  users::setEditedReportUser("07");
  const auto entries = users::reportWorkingList("INFORMES");
  const auto nodes = users::TI_OGETMENUTREE("INFORMES", "CATEGOR", "SUBCAT", entries);
  for (const char* name : {"INFORMES", "CATEGOR", "SUBCAT"}) (void)dbf::closeArea(dbf::areaNumberOf(name));
  std::vector<std::string> shown;
  for (const auto& n : nodes) shown.push_back(std::to_string(n.depth) + " " + n.text + " " + n.code + " " + n.bitmap);
  // Compras, then Ventas with its report and its subcategory; the ".F." report is listed here too.
  EXPECT_EQ(shown, (std::vector<std::string>{"1 Compras COM TI_Cerrado", "2 Compras R3 BmpDisable", "1 Ventas VEN TI_Cerrado",
                                             "2 Ventas del mes R1 BmpEnable", "2 Por clientes VEN  CLI TI_Cerrado",
                                             "3 Clientes R2 BmpDisable"}));
}

// The report editor's help button and F1 on its tree ask the help service for the kit's current
// topic; its font button changes the tree's font.
TEST_F(ReportEditorTest, TheHelpAndFontButtons) {
  std::vector<base::Value> helpCalls;
  base::registerFunction("HELPTOPIC", base::Effects::None, [&helpCalls](base::Args args) {
    helpCalls.push_back(args.empty() ? base::Value() : args[0]);
    return base::Value();
  });
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  goToUser("07");
  int before = 0, after = 0;
  bool seen = false, chooserSeen = false;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    // Pressing the font button opens the chooser inside that press, so this handler is entered a
    // second time before the outer call goes on. That is why the height read after the press
    // already reflects the choice. The typed size 19 arrives as height -19, the sign that in a
    // Windows logical font means character height, and the check on `before` proves that it
    // changed.
    if (run.title() == "Fuente") {
      chooserSeen = true;
      EXPECT_TRUE(run.typeText(controls::kFontSize, "19"));
      EXPECT_TRUE(run.pressButton(1));
      return;
    }
    if (run.resourceName() != users::kReportsDialog) return;
    seen = true;
    EXPECT_TRUE(run.press(540));
    before = run.control(100)->controlFont().logFont().height;
    EXPECT_TRUE(run.press(710));
    after = run.control(100)->controlFont().logFont().height;
    EXPECT_TRUE(run.press(520));
  });
  (void)users::USRINFORMES(t);  // closed without saving
  EXPECT_TRUE(seen);
  ASSERT_EQ(helpCalls.size(), 1u);
  // No topic has been set in this test, so the service is asked with nil. A call without arguments
  // would be recorded as nil as well.
  EXPECT_TRUE(helpCalls[0].isNil());
  EXPECT_TRUE(chooserSeen);
  EXPECT_NE(before, -19);
  EXPECT_EQ(after, -19);
}

TEST_F(ReportEditorTest, NoCategoriesNoDialog) {
  // The category table is rebuilt without rows but with its tags, so what is tested is an empty
  // table and not a missing one.
  ASSERT_TRUE(dbf::eraseTable(path("Categor")));
  makeIndexed("Categor", {{"CATEGORIA", 'C', 5, 0}, {"DESCRIPC", 'C', 30, 0}, {"INFDOC", 'C', 1, 0}}, {},
              {{"Categoria", "Upper( Categoria )"}, {"Descrip", "Upper( Descripc )"}, {"InfDoc", "InfDoc + Upper( Categoria )"}});
  const users::AdminTables t = openTables();
  frame::CCODUSER("05");
  goToUser("07");
  std::vector<std::string> boxes;
  // Records a dialog by its resource name and a plain box by its text. If the report dialog opened
  // despite the empty table, its name would join the list and the comparison would fail.
  gui::ScopedModalHandler h([&](gui::ModalRun& run) { boxes.push_back(run.resourceName().empty() ? run.text() : run.resourceName()); });
  EXPECT_FALSE(users::USRINFORMES(t));
  EXPECT_EQ(boxes, (std::vector<std::string>{"No existen categorías."}));
}

}  // namespace
