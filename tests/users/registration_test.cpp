// The users routines called by name and what the frame reaches through them: the login state's
// accessors, the configuration row, the touch mode of the message boxes, the logout of the frame's
// exit after a login, and the rebuild of the users indexes by the frame's reindex.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "frame/exit.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "os/file.h"
#include "users/cipher.h"
#include "users/login.h"
#include "users/login_state.h"
#include "users/password_rules.h"
#include "users/users_tables.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

// The fixture adds nothing to UsersTest but a suite name. The users tables are not made here, so a
// test that needs them calls QZW_CREAUSUARIOS first.
class RegistrationTest : public UsersTest {};

TEST_F(RegistrationTest, TheRoutinesAreCallableByName) {
  for (const char* name :
       {"QZW_CREAUSUARIOS", "UPDATEUSUARIOS", "COMPRUEBAFICHEROUSUARIOS", "COPIAFINUSUARIOS", "LPUEDEVERESCRITORIOZARN",
        "LPUEDEPERSONALIZARESCRITORIOZARN", "LPUEDEEXCLUSIVOCLIENTES", "LPUEDEZARNRESPONDE", "LPUEDEZARNSUGERENCIAS",
        "QZCURDRIVE", "AQZVERSION", "QZ_AUSUARIO", "LCONFIG", "CFILEVER", "LHACERLOGOUT", "SETLHACERLOGOUT", "LISTACTIL",
        "LIDENTIFICA", "FORGOTMYPWD", "DEFPASS", "LPASSWORD", "LISADMIN", "REGINCACCESO", "ALASTLOGINUSER",
        "LCHECKINCACCTABLES", "ACTIVADAPUESTAENMARCHA", "DESACTIVAPUESTAENMARCHA", "CENCRIPTA200", "CDESENCRIPTA200",
        "LANZAACTUALIZACION", "GRPVENTA_MENU_0", "FABRICAMENU"}) {
    EXPECT_TRUE(base::isFunction(name)) << name;
  }
  // LCHECKIN is the beginning of the registered LCHECKINCACCTABLES and must not be found: a name
  // counts only in full.
  EXPECT_FALSE(base::isFunction("LCHECKIN"));
}

TEST_F(RegistrationTest, AccessorsStoreAGivenArgument) {
  EXPECT_FALSE(base::callFunction("LHACERLOGOUT").logical());
  // Called without arguments the setter turns the flag on; a passed false turns it off again.
  std::vector<Value> none;
  (void)base::callFunction("SETLHACERLOGOUT", none);
  EXPECT_TRUE(base::callFunction("LHACERLOGOUT").logical());
  std::vector<Value> off = {Value(false)};
  (void)base::callFunction("SETLHACERLOGOUT", off);
  EXPECT_FALSE(users::LHACERLOGOUT());
  std::vector<Value> on = {Value(true)};
  // LISTACTIL stores the argument and answers it, and the frame's message boxes follow the same
  // setting.
  EXPECT_TRUE(base::callFunction("LISTACTIL", on).logical());
  EXPECT_TRUE(frame::msgBoxTouchScreen());
  std::vector<Value> text = {Value("abc")};
  const Value enciphered = base::callFunction("CENCRIPTA200", text);
  std::vector<Value> back = {enciphered};
  EXPECT_EQ(base::callFunction("CDESENCRIPTA200", back).text(), "abc");
}

TEST_F(RegistrationTest, TheConfigurationRow) {
  frame::CCODUSER("01");
  EXPECT_EQ(users::QZ_AUSUARIO().array()->size(), 1u);
  EXPECT_EQ((*users::QZ_AUSUARIO().array())[0].text(), "01");
  // From a configuration table: the user's record, or blanks with the code.
  ASSERT_TRUE(fixtures::makeTable(path("Config.dbf"), {{"cCodigo", 'C', 2, 0}, {"NCOPIAS", 'N', 2, 0}},
                                  {{Value("00"), Value(5)}, {Value("01"), Value(7)}}));
  ASSERT_TRUE(dbf::useTable(path("Config"), dbf::UseOptions{"CFG", true}));
  ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "cCodigo"));
  // The row has one element per column. Positions given to QZ_AUSUARIO count from 1, so position 2
  // is NCOPIAS, which the array holds at index 1.
  Value row = users::QZ_AUSUARIO(true, 0, {}, "CFG");
  ASSERT_EQ(row.array()->size(), 2u);
  EXPECT_EQ((*row.array())[1].number(), 7);
  // An element changed in place.
  row = users::QZ_AUSUARIO(false, 2, Value(9));
  EXPECT_EQ((*row.array())[1].number(), 9);
  // Element 1 (the code) is never changed this way.
  row = users::QZ_AUSUARIO(false, 1, Value("99"));
  EXPECT_EQ((*row.array())[0].text(), "01");
  frame::CCODUSER("05");
  // Code "05" has no record in the table: the new read leaves the code and a 0 for the numeric
  // column, and the 9 stored above is gone.
  row = users::QZ_AUSUARIO(true, 0, {}, "CFG");
  EXPECT_EQ((*row.array())[0].text(), "05");
  EXPECT_EQ((*row.array())[1].number(), 0);
  (void)dbf::closeCurrentArea();
}

TEST_F(RegistrationTest, LeavingAfterALoginClearsTheUsersMark) {
  users::QZW_CREAUSUARIOS(true);
  // Dialogs are told apart by their resource number and not by the order in which they appear; a
  // message box is answered with its first button.
  auto handler = answerWith([](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::MessageBox) {
      run.pressButton(1);
    } else if (run.resourceName() == "20041") {
      run.typeText(120, "");
      run.press(500);
    } else if (run.resourceName() == "20218") {
      run.typeText(100, "Jefe2011");
      run.typeText(110, "Jefe2011");
      run.typeText(120, "Color");
      run.typeText(130, "Azul");
      run.press(550);
    }
  });
  ASSERT_TRUE(users::LIDENTIFICA(true));
  EXPECT_TRUE(user("00")["LACTIVO"].logical());
  frame::LNETWORK(true);
  // LOGOUT answers true when it has cleared the mark that LIDENTIFICA set; the next test covers
  // the answer false.
  EXPECT_TRUE(frame::LOGOUT());
  EXPECT_FALSE(user("00")["LACTIVO"].logical());
}

TEST_F(RegistrationTest, AnUnattendedRunLeavesAnotherWorkstationsMarkAlone) {
  users::QZW_CREAUSUARIOS(true);
  ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
  // Stands for the mark of another workstation. It is written straight to the record that is
  // current on opening, which the last line reads back as user "00".
  ASSERT_TRUE(dbf::currentArea()->fieldPut("lActivo", Value(true)));
  (void)dbf::closeCurrentArea();
  // No answers are prepared, since this form of the login runs unattended. The mark was there
  // before it, so LOGOUT must answer false and leave it set.
  ASSERT_TRUE(users::LIDENTIFICA(false));
  frame::LNETWORK(true);
  EXPECT_FALSE(frame::LOGOUT());
  EXPECT_TRUE(user("00")["LACTIVO"].logical());
}

TEST_F(RegistrationTest, TheFramesReindexRebuildsTheUsersIndexes) {
  users::QZW_CREAUSUARIOS(true);
  // With this index erased, its return shows that SDEINDEX built it anew, and the single tag
  // checked last shows that it is not an empty file.
  ASSERT_TRUE(os::eraseFile(path("GrpUser.cdx")));
  frame::SDEINDEX();
  EXPECT_TRUE(os::fileExists(path("Usuarios.cdx")));
  EXPECT_TRUE(os::fileExists(path("GrpUser.cdx")));
  EXPECT_TRUE(os::fileExists(path("ColorW.cdx")));
  EXPECT_EQ(tags("GrpUser.dbf").size(), 1u);
}

}  // namespace
