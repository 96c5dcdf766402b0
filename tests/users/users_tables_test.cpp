// The users tables: creation with their seed rows and tags, a missing groups table that no longer
// costs the users, indexes rebuilt after a pack, the configuration table from the product's fields,
// the colours table and its writer, the backup copy both ways, the upgrade of old tables and the
// readers of the service rights.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "os/file.h"
#include "os/syscall.h"
#include "users/cipher.h"
#include "users/login_state.h"
#include "users/password_rules.h"
#include "users/users_tables.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

// Runs the users-table routines on real files in the test's folder and checks what reached the
// disk. A test arranges its tables with makeUsers or a first creation run, may then erase a file,
// mark a record deleted or make writes fail, and calls the routine under test. Results are read
// back mostly through rows, user and tags, so they come from the stored files and not from an area
// the routine left open. Work areas opened for the arrangement are closed before the routine runs.
// The tests share the current user code and the fixed date, which SetUp puts back to 15 June 2011.
class UsersTablesTest : public UsersTest {
 protected:
  bool exists(const std::string& name) { return os::fileExists(path(name)); }
  // A users table of the current structure with the given {code, name, group} users.
  void makeUsers(const std::vector<std::array<const char*, 3>>& people) {
    // Cells are filled by position, so this helper depends on the field order of
    // usuariosStructure(): position 10 has to stay the group. Inserting a field before it would
    // silently put the group in another column.
    std::vector<fixtures::Row> table;
    for (const auto& p : people) {
      fixtures::Row row(users::usuariosStructure().size());
      row[0] = Value(p[0]);
      row[1] = Value(p[1]);
      row[10] = Value(p[2]);
      row[12] = Value("1");
      table.push_back(row);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which would then go on
    // without its table.
    ASSERT_TRUE(fixtures::makeTable(path("Usuarios.dbf"), users::usuariosStructure(), table));
  }
};

// Written in the NAME|key|condition form that tags() builds, and compared as a whole vector, so
// the order of the tags counts as well as their text.
const std::vector<std::string> kUserTags = {"CODIGO|cCodigo|.NOT. DELETED()", "NOMBRE|UPPER( cNombre )|.NOT. DELETED()",
                                            "GRUPO|UPPER( Grupo )|.NOT. DELETED()"};

TEST_F(UsersTablesTest, StartingWithNothingGivesTheSupervisorInTheAdministrators) {
  users::QZW_CREAUSUARIOS(true);
  const auto all = rows("Usuarios.dbf");
  ASSERT_EQ(all.size(), 1u);
  auto u = all[0];
  EXPECT_EQ(u["CCODIGO"].text(), "00");
  // The name comes back padded to the field's 25 characters: 10 for the word and 15 blanks. Code
  // that compares names has to trim or pad first.
  EXPECT_EQ(u["CNOMBRE"].text(), "Supervisor" + std::string(15, ' '));
  // The seed password is 20 blanks run through the cipher, not an empty field, so it must be
  // decrypted before it is compared.
  EXPECT_EQ(users::CDESENCRIPTA200(u["CCLAVE"].text()), std::string(20, ' '));
  EXPECT_FALSE(u["LACTIVO"].logical());
  for (const char* map : {"ACCESOS1", "ACCESOS2", "ACCESOS3", "ACCESOS4"}) EXPECT_EQ(u[map].text(), std::string(255, '2'));
  EXPECT_TRUE(u["LLOGO"].logical());
  EXPECT_EQ(u["GRUPO"].text(), "000");
  EXPECT_EQ(u["ESTADO"].text(), "1");
  EXPECT_TRUE(u["CHGPASS"].logical());
  EXPECT_FALSE(u["CADUCAPAS"].logical());
  EXPECT_EQ(u["DIASVIGEN"].number(), 0);
  // The stamp comes from the date provider that SetUp installs, which is why a literal date can be
  // expected here.
  EXPECT_EQ(u["DFECHA"].date(), base::makeDate(2011, 6, 15));
  EXPECT_EQ(u["TRY"].number(), 3);
  EXPECT_FALSE(u["NOCOPIAS"].logical());
  EXPECT_FALSE(u["LOOK2010"].logical());
  for (const char* flag : {"LVERESCZRN", "LPERESCZRN", "LEXCLIENT", "LZARNRESP", "LZARNSUGE"}) EXPECT_TRUE(u[flag].logical());

  const auto groups = rows("GrpUser.dbf");
  ASSERT_EQ(groups.size(), 1u);
  auto g = groups[0];
  EXPECT_EQ(g["CODIGO"].text(), "000");
  EXPECT_EQ(base::trim(g["DESCRIPC"].text()), "Administradores");
  EXPECT_EQ(g["ACCESOS4"].text(), std::string(255, '2'));
  EXPECT_FALSE(g["CADUCAPAS"].logical());
  EXPECT_EQ(g["DIASVIGEN"].number(), 30);
  EXPECT_EQ(g["PREAVISO"].number(), 7);

  EXPECT_EQ(tags("Usuarios.dbf"), kUserTags);
  EXPECT_EQ(tags("GrpUser.dbf"), std::vector<std::string>{"CODIGO|UPPER( Codigo )|.NOT. DELETED()"});
  EXPECT_EQ(tags("ColorW.dbf"), std::vector<std::string>{"CODIGO|cCodigo|.NOT. DELETED()"});
  EXPECT_TRUE(rows("ColorW.dbf").empty());
  // No QZ_ACONFIG function is registered by this test, so there is no product field list,
  // Config.dbf is not made and LCONFIG() stays false.
  EXPECT_FALSE(exists("Config.dbf"));
  EXPECT_FALSE(users::LCONFIG());
}

// A new table whose first row the disk refuses is no table made: it is erased again, so the next
// start creates it with its seed instead of finding users without a supervisor.
TEST_F(UsersTablesTest, ANewTableWhoseSeedIsRefusedIsErasedAgain) {
  struct Case {
    const char* what;
    const char* table;
    std::vector<dbf::FieldSpec> structure;
  };
  // The users come first because that case starts from an empty folder, where their table must be
  // the first one written. The groups case needs the other tables in place already, so that
  // GrpUser is the one being created.
  const Case cases[] = {
      {"the users", "Usuarios", users::usuariosStructure()},
      {"the groups", "GrpUser", users::grpUserStructure()},
  };
  for (const Case& c : cases) {
    // The writes of a bare table of that structure: the ones after them are the seed's.
    fixtures::TempFolder scratch;
    // The number of writes is measured instead of written down, so the test still hits the seed
    // row if the table writer changes how many writes a bare table takes.
    os::countSyscalls();
    ASSERT_TRUE(dbf::createTable(scratch.file("Bare.dbf"), c.structure));
    const int bare = os::syscallCount(os::SyscallKind::Pwrite);
    os::resetSyscalls();
    if (std::string(c.table) == "GrpUser") {
      // Makes the tables before GrpUser alone is erased, so the groups case does not rely on what
      // the users case left behind.
      ASSERT_TRUE(users::QZW_CREAUSUARIOS(true));
    }
    (void)os::eraseFile(path(std::string(c.table) + ".dbf"));
    // Lets the table itself be written and refuses the next write. If a bare table took 3 writes,
    // the fourth would be the first to get ENOSPC, and that one belongs to the seed row. Any extra
    // write made before the table under test would shift this point.
    os::failNthCall(os::SyscallKind::Pwrite, bare + 1, ENOSPC, 100000);
    const bool made = users::QZW_CREAUSUARIOS(true);
    // The failures have to be lifted before the second creation run below, which must be able to
    // write.
    os::resetSyscalls();
    EXPECT_FALSE(made) << c.what;
    EXPECT_FALSE(exists(std::string(c.table) + ".dbf")) << c.what;
    // Had the half-made table stayed on disk, this run would have found it and skipped the seed.
    // One row therefore shows that the table was created anew.
    ASSERT_TRUE(users::QZW_CREAUSUARIOS(true)) << c.what;
    EXPECT_EQ(rows(std::string(c.table) + ".dbf").size(), 1u) << c.what;
  }
}

// The black look a user chose and the table refused is no look kept.
TEST_F(UsersTablesTest, ALookTheTableRefusesIsNotKept) {
  makeUsers({{"01", "Ana", "001"}});
  frame::CCODUSUARIO("01");
  ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
  // The creation routine is not run here, so the Codigo tag is added by hand to the table made
  // above.
  ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "cCodigo"));
  (void)dbf::closeCurrentArea();
  // Fails from the very first write, so no part of the changed record can reach the table.
  os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
  EXPECT_FALSE(users::storeLook2010(true));
  os::resetSyscalls();
  EXPECT_FALSE(users::readLook2010());
  // The same call succeeds once writes work again, so a refused attempt must not leave anything
  // behind that blocks the next one.
  EXPECT_TRUE(users::storeLook2010(true));
  EXPECT_TRUE(users::readLook2010());
}

TEST_F(UsersTablesTest, WithoutCreatingNothingIsMade) {
  // With false the routine makes no users or groups table, though it still rebuilds the index of a
  // users table it finds, as the pack test relies on.
  users::QZW_CREAUSUARIOS(false);
  EXPECT_FALSE(exists("Usuarios.dbf"));
  EXPECT_FALSE(exists("GrpUser.dbf"));
}

TEST_F(UsersTablesTest, AMissingGroupsTableNoLongerCostsTheUsers) {
  makeUsers({{"00", "Supervisor", "000"}, {"01", "Ana", "001"}});
  users::QZW_CREAUSUARIOS(true);
  const auto all = rows("Usuarios.dbf");
  // Two rows prove that the users were kept, since a freshly created table would hold the
  // supervisor alone.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(user("01")["CNOMBRE"].textOr(""), "Ana" + std::string(22, ' '));
  ASSERT_EQ(rows("GrpUser.dbf").size(), 1u);
  EXPECT_EQ(tags("Usuarios.dbf"), kUserTags);
}

TEST_F(UsersTablesTest, AMissingUsersTableIsCreatedAndTheGroupsKept) {
  ASSERT_TRUE(fixtures::makeTable(path("GrpUser.dbf"), users::grpUserStructure(),
                                  {{Value("000"), Value("Administradores")}, {Value("001"), Value("Ventas")}}));
  users::QZW_CREAUSUARIOS(true);
  // Both groups survive. A newly seeded groups table would have just the row 000.
  EXPECT_EQ(rows("GrpUser.dbf").size(), 2u);
  ASSERT_EQ(rows("Usuarios.dbf").size(), 1u);
  EXPECT_EQ(user("00")["GRUPO"].textOr(""), "000");
}

TEST_F(UsersTablesTest, ADeletedIndexIsRebuiltAfterAPack) {
  makeUsers({{"00", "Supervisor", "000"}, {"01", "Ana", "001"}, {"02", "Luis", "001"}});
  users::QZW_CREAUSUARIOS(true);
  // One user deleted, then the index lost.
  {
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    // Record 2 is Ana, as makeUsers writes its rows in the given order. Deleting only marks the
    // record, so the file still holds three until it is packed.
    ASSERT_TRUE(dbf::currentArea()->goTo(2));
    ASSERT_TRUE(dbf::currentArea()->deleteRecord());
    (void)dbf::closeCurrentArea();
  }
  ASSERT_TRUE(os::eraseFile(path("Usuarios.cdx")));
  // Creation is off, so a rebuilt index can only come from the upkeep of tables that already
  // exist.
  users::QZW_CREAUSUARIOS(false);
  EXPECT_EQ(tags("Usuarios.dbf"), kUserTags);
  auto table = dbf::Table::open(path("Usuarios.dbf"), dbf::OpenOptions{false, true});
  ASSERT_TRUE(table);
  // The record count is used because rows() skips deleted records and would give 2 with or without
  // the pack. Here 3 records less the deleted one leave 2 in the file itself.
  EXPECT_EQ(table->recordCount(), 2u);  // packed
}

TEST_F(UsersTablesTest, ReindexingErasesAndRebuildsTheIndexes) {
  users::QZW_CREAUSUARIOS(true);
  const auto before = os::fileSize(path("Usuarios.cdx"));
  ASSERT_TRUE(before);
  // The second argument asks for the rebuild even though no index is missing. Each table must come
  // out with its full set of tags, neither lost nor doubled.
  users::QZW_CREAUSUARIOS(false, true);
  EXPECT_EQ(tags("Usuarios.dbf"), kUserTags);
  EXPECT_EQ(tags("GrpUser.dbf").size(), 1u);
  EXPECT_EQ(tags("ColorW.dbf").size(), 1u);
}

TEST_F(UsersTablesTest, TheConfigurationTableFollowsTheProductsFields) {
  makeUsers({{"00", "Supervisor", "000"}, {"01", "Ana", "001"}});
  // Each inner array is one field as name, type, length and decimals. The user code is not among
  // them, yet the table has a CCODIGO column, so the routine adds it itself.
  base::registerFunction("QZ_ACONFIG", base::Effects::None, [](base::Args) {
    return Value::makeArray({Value::makeArray({Value("LAVISOS"), Value("L"), Value(1), Value(0)}),
                             Value::makeArray({Value("NCOPIAS"), Value("N"), Value(2), Value(0)})});
  });
  users::QZW_CREAUSUARIOS(true);
  EXPECT_TRUE(users::LCONFIG());
  const auto config = rows("Config.dbf");
  ASSERT_EQ(config.size(), 2u);
  EXPECT_EQ(config[0].at("CCODIGO").text(), "00");
  EXPECT_EQ(config[1].at("CCODIGO").text(), "01");
  EXPECT_EQ(config[0].count("LAVISOS"), 1u);
  EXPECT_EQ(tags("Config.dbf"), std::vector<std::string>{"CODIGO|cCodigo|.NOT. DELETED()"});
  // A second run does not add the users again.
  users::QZW_CREAUSUARIOS(true);
  // Still one row per user. Adding them blindly on each run would have given four.
  EXPECT_EQ(rows("Config.dbf").size(), 2u);
}

TEST_F(UsersTablesTest, TheColourWriterGetsEveryUserOfANewColoursTable) {
  makeUsers({{"00", "Supervisor", "000"}, {"01", "Ana", "001"}});
  ASSERT_TRUE(fixtures::makeTable(path("Fonts.dbf"), {{"CFACENAME", 'C', 32, 0}}));
  // Points the report path at the folder where Fonts.dbf was just made. The writer below expects
  // that table to be open under the alias it is handed.
  frame::CPATHINFORME(dir());
  std::vector<std::string> written;
  users::setColourRowWriter([&](const std::string& code, const std::string& colorAlias, const std::string& fontsAlias) {
    written.push_back(code);
    // Both aliases are checked inside the callback because the areas only have to be open while
    // the writer runs.
    EXPECT_NE(dbf::areaOf(colorAlias), nullptr);
    EXPECT_NE(dbf::areaOf(fontsAlias), nullptr);
  });
  users::QZW_CREAUSUARIOS(true);
  EXPECT_EQ(written, (std::vector<std::string>{"00", "01"}));
  written.clear();
  // The writer is called for the users only when ColorW is created, so colours stored later are
  // not overwritten at each start.
  users::QZW_CREAUSUARIOS(true);  // not new any more
  EXPECT_TRUE(written.empty());
}

TEST_F(UsersTablesTest, TheBackupCopyIsMadeAndComesBack) {
  users::QZW_CREAUSUARIOS(true);
  // With the users table present and no copy yet, the call saves the table as .seg and its index
  // as .sgx.
  users::COMPRUEBAFICHEROUSUARIOS();
  EXPECT_TRUE(exists("Usuarios.seg"));
  EXPECT_TRUE(exists("Usuarios.sgx"));
  ASSERT_TRUE(dbf::eraseTable(path("Usuarios")));
  // The same call now works the other way: the table is gone and the copy exists, so table and
  // index are restored from it.
  users::COMPRUEBAFICHEROUSUARIOS();
  EXPECT_TRUE(exists("Usuarios.dbf"));
  EXPECT_TRUE(exists("Usuarios.cdx"));
  EXPECT_EQ(user("00")["GRUPO"].textOr(""), "000");
  EXPECT_EQ(tags("Usuarios.dbf"), kUserTags);
}

TEST_F(UsersTablesTest, TheBackupCopyIsRefreshedOnlyOnRequest) {
  makeUsers({{"00", "Supervisor", "000"}});
  users::COMPRUEBAFICHEROUSUARIOS();
  const std::string first = fixtures::readBytes(path("Usuarios.seg"));
  makeUsers({{"00", "Supervisor", "000"}, {"01", "Ana", "001"}});
  users::COMPRUEBAFICHEROUSUARIOS();
  // An existing copy is left alone even though the table has gained a user since. Only
  // COPIAFINUSUARIOS replaces it.
  EXPECT_EQ(fixtures::readBytes(path("Usuarios.seg")), first);
  users::COPIAFINUSUARIOS();
  EXPECT_EQ(fixtures::readBytes(path("Usuarios.seg")), fixtures::readBytes(path("Usuarios.dbf")));
}

TEST_F(UsersTablesTest, ATableOfTheCurrentStructureIsUpgradedOnlyWhenForced) {
  users::QZW_CREAUSUARIOS(true);
  EXPECT_FALSE(users::UPDATEUSUARIOS());
  EXPECT_FALSE(exists("user1.bak"));
  EXPECT_TRUE(users::UPDATEUSUARIOS(true));
  EXPECT_TRUE(exists("user1.bak"));
  EXPECT_TRUE(users::UPDATEUSUARIOS(true));
  // The second forced upgrade takes the next number for its backup instead of reusing user1.bak.
  EXPECT_TRUE(exists("user2.bak"));
}

TEST_F(UsersTablesTest, AnOldTableIsUpgradedAndEveryPasswordReset) {
  // An older structure: the same fields without the control question and the suggestions flag.
  std::vector<dbf::FieldSpec> old;
  // Filtering the current structure keeps the remaining fields in their order. The three dropped
  // ones come after the group, so position 10 is the group here just as in makeUsers.
  for (const auto& f : users::usuariosStructure())
    if (f.name != "PREGUNTA" && f.name != "RESPUESTA" && f.name != "LZARNSUGE") old.push_back(f);
  fixtures::Row ana(old.size());
  ana[0] = Value("01");
  ana[1] = Value("Ana");
  // A real encrypted password is stored so that the blank one expected later proves a reset and
  // not a field that was empty all along.
  ana[2] = Value(users::CENCRIPTA200(users::padPassword("Secreta1")));
  ana[3] = Value(true);
  ana[4] = Value(std::string(255, '1'));
  ana[9] = Value("001");
  ana[10] = Value("002");
  // One cell longer than the structure, since the fixture takes the extra last cell as the
  // record's deleted mark.
  fixtures::Row gone(old.size() + 1);
  gone[0] = Value("02");
  gone[1] = Value("Borrado");
  gone[old.size()] = Value(true);  // deleted: packed away
  ASSERT_TRUE(fixtures::makeTable(path("Usuarios.dbf"), old, {ana, gone}));
  // Moves today away from the SetUp date, so that DFECHA shows the day of the upgrade.
  users::testing::g_today = base::makeDate(2012, 2, 1);

  ASSERT_TRUE(users::UPDATEUSUARIOS());
  EXPECT_TRUE(exists("user1.bak"));
  const auto all = rows("Usuarios.dbf");
  ASSERT_EQ(all.size(), 1u);
  auto u = all[0];
  EXPECT_EQ(u["CCODIGO"].text(), "01");
  EXPECT_TRUE(u["LACTIVO"].logical());
  EXPECT_EQ(u["ACCESOS1"].text(), std::string(255, '1'));
  EXPECT_EQ(u["ULTEMPRESA"].text(), "001");
  EXPECT_EQ(u["GRUPO"].text(), "002");
  EXPECT_EQ(users::CDESENCRIPTA200(u["CCLAVE"].text()), std::string(20, ' '));
  EXPECT_EQ(u["ESTADO"].text(), "1");
  EXPECT_TRUE(u["CHGPASS"].logical());
  // Upgraded users differ from the seeded supervisor, whose row has CADUCAPAS false, DIASVIGEN 0
  // and TRY 3. Here they are true, 30 and 0.
  EXPECT_TRUE(u["CADUCAPAS"].logical());
  EXPECT_EQ(u["DIASVIGEN"].number(), 30);
  EXPECT_EQ(u["PREAVISO"].number(), 7);
  EXPECT_EQ(u["PREGUNTA"].text(), std::string(200, ' '));
  EXPECT_EQ(u["DFECHA"].date(), base::makeDate(2012, 2, 1));
  EXPECT_EQ(u["TRY"].number(), 0);
  // The old table had no such field, so the upgrade must supply true itself.
  EXPECT_TRUE(u["LZARNSUGE"].logical());
  EXPECT_EQ(tags("Usuarios.dbf"), kUserTags);
  EXPECT_FALSE(exists("tmpuser.dbf"));
  // The old table is kept whole.
  auto bak = dbf::Table::open(path("user1.bak"), dbf::OpenOptions{false, true});
  ASSERT_TRUE(bak);
  // The backup still lacks the three newer fields, so it is the table as it was and not a copy of
  // the upgraded one.
  EXPECT_EQ(bak->fieldCount(), static_cast<int>(old.size()));
  // A seek through the new index finds the user.
  ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{}));
  ASSERT_TRUE(dbf::currentArea()->setOrderName("Codigo"));
  EXPECT_TRUE(dbf::currentArea()->seek(Value("01"), false));
  (void)dbf::closeCurrentArea();
}

TEST_F(UsersTablesTest, AnOldTableWithoutACopiedFieldIsLeftAsItWas) {
  // Fields the upgrade copies, such as the access maps and the group, are absent. It must then
  // give up before touching anything, which the byte comparison checks.
  std::vector<dbf::FieldSpec> old = {{"CCODIGO", 'C', 2, 0}, {"CNOMBRE", 'C', 25, 0}, {"CCLAVE", 'C', 20, 0}};
  ASSERT_TRUE(fixtures::makeTable(path("Usuarios.dbf"), old, {{Value("01"), Value("Ana")}}));
  const std::string before = fixtures::readBytes(path("Usuarios.dbf"));
  EXPECT_FALSE(users::UPDATEUSUARIOS());
  EXPECT_EQ(fixtures::readBytes(path("Usuarios.dbf")), before);
  EXPECT_FALSE(exists("user1.bak"));
}

TEST_F(UsersTablesTest, AnUpgradeOfATableThatDoesNotOpenDoesNothing) {
  // The folder holds no users table, and even a forced upgrade answers false.
  EXPECT_FALSE(users::UPDATEUSUARIOS(true));
  EXPECT_TRUE(seen.empty());
}

TEST_F(UsersTablesTest, ReadersOfTheServiceRights) {
  users::QZW_CREAUSUARIOS(true);
  {
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value("01")));
    // All five flags are cleared and then one is set, so a reader that looked at the wrong column
    // would give itself away.
    for (const char* flag : {"LVERESCZRN", "LPERESCZRN", "LEXCLIENT", "LZARNRESP", "LZARNSUGE"})
      ASSERT_TRUE(a->fieldPut(flag, Value(false)));
    ASSERT_TRUE(a->fieldPut("LEXCLIENT", Value(true)));
    (void)dbf::closeCurrentArea();
  }
  frame::CCODUSUARIO("00");
  EXPECT_TRUE(users::LPUEDEVERESCRITORIOZARN());
  EXPECT_TRUE(users::LPUEDEZARNSUGERENCIAS());
  frame::CCODUSUARIO("01");
  EXPECT_FALSE(users::LPUEDEVERESCRITORIOZARN());
  EXPECT_FALSE(users::LPUEDEPERSONALIZARESCRITORIOZARN());
  EXPECT_TRUE(users::LPUEDEEXCLUSIVOCLIENTES());
  EXPECT_FALSE(users::LPUEDEZARNRESPONDE());
  // A code passed as argument wins over the current user, who is 01 at this point and lacks the
  // right.
  EXPECT_TRUE(users::LPUEDEZARNRESPONDE("00"));
  EXPECT_FALSE(users::LPUEDEZARNRESPONDE("07"));  // no such user
  EXPECT_EQ(dbf::areaOf("_Usuarios"), nullptr);  // closed again
  ASSERT_TRUE(dbf::eraseTable(path("Usuarios")));
  // Without the table the reader answers false, even for the supervisor who had the right a moment
  // ago.
  EXPECT_FALSE(users::LPUEDEVERESCRITORIOZARN("00"));
  EXPECT_TRUE(seen.empty());
}

TEST_F(UsersTablesTest, TheBlackLookIsKeptForTheCurrentUserOnly) {
  users::QZW_CREAUSUARIOS(true);
  {
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value("01")));
    ASSERT_TRUE(a->fieldPut("LOOK2010", Value(false)));
    (void)dbf::closeCurrentArea();
  }
  auto look = [&](const char* code) {
    for (auto& u : rows("Usuarios.dbf"))
      if (base::allTrim(u["CCODIGO"].text()) == code) return u["LOOK2010"].logical();
    // ADD_FAILURE is used because the ASSERT macros cannot return from a lambda that gives a bool.
    ADD_FAILURE() << "no user " << code;
    return false;
  };
  frame::CCODUSUARIO("01");
  users::storeLook2010(true);
  EXPECT_TRUE(look("01"));
  EXPECT_FALSE(look("00"));
  users::storeLook2010(false);
  EXPECT_FALSE(look("01"));
  // Both users are checked afterwards, because a failed search must not write to whichever record
  // happens to be current.
  frame::CCODUSUARIO("07");  // no such user: nothing is written
  users::storeLook2010(true);
  EXPECT_FALSE(look("01"));
  EXPECT_FALSE(look("00"));
  EXPECT_EQ(dbf::areaOf("_Usuarios"), nullptr);  // closed again
  EXPECT_TRUE(seen.empty());
}

TEST_F(UsersTablesTest, WithoutTheUsersTableTheLookIsNeitherReadNorKeptAndNothingIsSaid) {
  frame::CCODUSUARIO("01");
  auto answer = acceptAll();
  users::storeLook2010(true);  // a window closing in a folder without Usuarios
  EXPECT_FALSE(users::readLook2010());
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(dbf::areaOf("_Usuarios"), nullptr);
}

TEST_F(UsersTablesTest, TheDriveOfTheCurrentFolder) {
  const std::string drive = users::QZCURDRIVE();
  // Fatal, since the next line reads the first character. The result is the bare letter with no
  // colon.
  ASSERT_EQ(drive.size(), 1u);
  EXPECT_TRUE(drive[0] >= 'A' && drive[0] <= 'Z');
}

}  // namespace
