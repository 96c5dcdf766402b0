// The configuration-path store over a real cnfpaths table: the row key of each mode, storing and
// reading per user and company, the defaults from the current company and user, a row held by
// another program, a store that cannot be reached, and the company-wide delete and copy.
#include <gtest/gtest.h>

#include <cerrno>

#include <memory>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/company_files.h"
#include "frame/config_paths.h"
#include "frame/locks.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/syscall.h"

namespace {

using base::Value;
using frame::kModeClave;
using frame::kModeClaveEmpresaUsuario;
using frame::kModeClaveUsuario;
using frame::kModeEmpresaClave;
using frame::testing::FrameTest;

// These tests store and read configuration paths in a cnfpaths table in the start folder and check
// which row each call reaches. A path is found by mode, company, user and key together, and the
// mode decides whether company and user count. SETCONFIGPATH and CGETCONFIGPATH take them as
// arguments or fall back on the current ones, which the fixture supplies through CCODEMPRESA and
// CCODUSER. The helper rows reads the table directly, past the routines under test, so that extra
// or missing rows show as well. The last tests cover an index routine, the bank link folder and
// the calls by name.
class ConfigPathsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;  // as the start-up leaves it
    frame::CPATHSTART(dir());
    frame::CCODUSER("07");
    // The function reads the member when it is called, so a test switches company by assigning to
    // it, without registering again.
    base::registerFunction("CCODEMPRESA", base::Effects::None, [this](base::Args) { return Value(company); });
  }
  // Every row of the store: MODE + EMPRE + USER + trimmed CLAVE -> trimmed RUTA, deleted rows left out.
  std::vector<std::pair<std::string, std::string>> rows() {
    // The columns lie in the order MODE, USER, EMPRE, CLAVE, RUTA, which is why field 2 is put
    // before field 1. A table that does not open gives an empty list, the same as a store without
    // rows.
    std::vector<std::pair<std::string, std::string>> out;
    auto table = dbf::Table::open(path("cnfpaths.dbf"), dbf::OpenOptions{false, true});
    if (!table) return out;
    // Record numbers start at 1, so the last one equals the count. Deleted records are still part
    // of that count and have to be skipped one by one.
    for (std::uint32_t r = 1; r <= table->recordCount(); ++r) {
      if (!table->go(r) || table->isDeleted()) continue;
      auto field = [&](int i) {
        Value v;
        table->fieldValue(i, v);
        return base::trim(v.textOr(""));
      };
      out.emplace_back(field(0) + "|" + field(2) + "|" + field(1) + "|" + field(3), field(4));
    }
    return out;
  }
  std::string company = "01";
};

// The head is two characters of mode, three of company and two of user. In the last row "1234" is
// cut to "123" and "7" filled to "7 ", which after mode 01 gives "011237 ". A part that the mode
// ignores is left blank and not dropped, so CLAVE starts at the same place in every mode.
TEST_F(ConfigPathsTest, TheRowKeyOfEachMode) {
  struct Case {
    int mode;
    const char* company;
    const char* user;
    const char* head;  // the key before CLAVE
  };
  const Case cases[] = {
      {kModeClaveUsuario, "01", "07", "00   07"},         // the company plays no part
      {kModeClaveEmpresaUsuario, "01", "07", "0100107"},  // company "0"-padded to 3
      {kModeEmpresaClave, "01", "07", "02001  "},         // the user plays no part
      {kModeClave, "01", "07", "03     "},                // neither
      {kModeClaveEmpresaUsuario, "", "", "01000  "},      // an empty company is "000"
      {kModeClaveEmpresaUsuario, "1234", "7", "011237 "},  // cut to 3, padded to 2
  };
  for (const Case& c : cases) {
    const std::string key = frame::configPathRowKey("listar.excell", c.mode, c.company, c.user);
    EXPECT_EQ(key.substr(0, 7), c.head) << c.mode << " " << c.company;
    // The seven characters of the head plus CLAVE at its full width of 150. The key has to match
    // the tag expression in length, as the tag joins the columns with their blanks.
    EXPECT_EQ(key.size(), 7u + 150u);
    EXPECT_EQ(base::trim(key.substr(7)), "listar.excell");
  }
}

TEST_F(ConfigPathsTest, TheStoreIsCreatedWithItsTag) {
  EXPECT_TRUE(frame::LCREATECONFIGPATH());
  ASSERT_TRUE(os::fileExists(path("cnfpaths.dbf")));
  ASSERT_TRUE(os::fileExists(path("cnfpaths.cdx")));
  ASSERT_TRUE(dbf::useTable(path("cnfpaths"), {}));
  dbf::WorkArea* area = dbf::currentArea();
  const auto structure = *area->structure().array();
  // The order of the columns differs from that of the tag, where EMPRE comes before USER.
  const std::vector<std::tuple<std::string, int>> expected{{"MODE", 2}, {"USER", 2}, {"EMPRE", 3}, {"CLAVE", 150},
                                                           {"RUTA", 255}};
  ASSERT_EQ(structure.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*structure[i].array())[0].text(), std::get<0>(expected[i]));
    EXPECT_EQ((*structure[i].array())[2].number(), std::get<1>(expected[i]));
  }
  ASSERT_EQ(area->orders().size(), 1u);
  EXPECT_EQ(area->orders()[0].name, "EMPUSCLA");
  EXPECT_EQ(area->orders()[0].key, "MODE + EMPRE + USER + CLAVE");
  EXPECT_EQ(area->orders()[0].forExpr, "");
  // The table is closed first, so that the index file is not in use when it is erased below.
  dbf::closeCurrentArea();
  // The index alone missing: made again.
  ASSERT_TRUE(os::eraseFile(path("cnfpaths.cdx")));
  // The table header still says that an index belongs to it. The mark is cleared so that the table
  // can be opened without the file that was just erased.
  ASSERT_TRUE(dbf::clearProductionIndexFlag(path("cnfpaths.dbf")));
  EXPECT_TRUE(frame::LCREATECONFIGPATH());
  EXPECT_TRUE(os::fileExists(path("cnfpaths.cdx")));
}

// The user is part of the key in this mode, so the second store must not overwrite the first. A
// user who stored nothing gets an empty text and not the path of somebody else.
TEST_F(ConfigPathsTest, OneKeyStoredByTwoUsersIsTwoRows) {
  frame::SETCONFIGPATH("copias.seguridad.seldestino", "C:\\COPIAS\\A", kModeClaveUsuario, std::nullopt, "01");
  frame::SETCONFIGPATH("copias.seguridad.seldestino", "D:\\B", kModeClaveUsuario, std::nullopt, "02");
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(frame::CGETCONFIGPATH("copias.seguridad.seldestino", kModeClaveUsuario, std::nullopt, "01"), "C:\\COPIAS\\A");
  EXPECT_EQ(frame::CGETCONFIGPATH("copias.seguridad.seldestino", kModeClaveUsuario, std::nullopt, "02"), "D:\\B");
  EXPECT_EQ(frame::CGETCONFIGPATH("copias.seguridad.seldestino", kModeClaveUsuario, std::nullopt, "03"), "");
}

TEST_F(ConfigPathsTest, StoringAgainReplacesTheValueInItsRow) {
  frame::SETCONFIGPATH("preview.saveto.pdf", "C:\\PDF\\UNO");
  frame::SETCONFIGPATH("preview.saveto.pdf", "  C:\\PDF\\DOS  ");
  ASSERT_EQ(rows().size(), 1u);
  // Stored with neither mode, company nor user, the row has mode 00 and the current user 07. The
  // company is blank, because this mode does not use it.
  EXPECT_EQ(rows()[0].first, "00||07|preview.saveto.pdf");
  EXPECT_EQ(frame::CGETCONFIGPATH("preview.saveto.pdf"), "C:\\PDF\\DOS");  // answered trimmed
}

// Each row stores with one pair of company and user and asks with another. A difference matters
// only in a part that the mode puts into the key.
TEST_F(ConfigPathsTest, WhichArgumentsPlayAPartInEachMode) {
  struct Case {
    int mode;
    const char* storedCompany;
    const char* storedUser;
    const char* askedCompany;
    const char* askedUser;
    bool found;
  };
  const Case cases[] = {
      {kModeClaveUsuario, "01", "07", "02", "07", true},         // another company: same row
      {kModeClaveUsuario, "01", "07", "01", "08", false},
      {kModeClave, "01", "07", "02", "08", true},                // neither plays a part
      {kModeEmpresaClave, "01", "07", "01", "08", true},         // another user: same row
      {kModeEmpresaClave, "01", "07", "02", "07", false},
      {kModeClaveEmpresaUsuario, "01", "07", "01", "07", true},  // both play a part
      {kModeClaveEmpresaUsuario, "01", "07", "02", "07", false},
      {kModeClaveEmpresaUsuario, "01", "07", "01", "08", false},
  };
  for (const Case& c : cases) {
    // The position of the case in the array makes the key unique, so rows stored by earlier cases
    // cannot answer for this one. It needs the loop variable to be a reference into the array.
    const std::string key = "clave." + std::to_string(&c - cases);
    frame::SETCONFIGPATH(key, "C:\\X", c.mode, c.storedCompany, c.storedUser);
    EXPECT_EQ(frame::CGETCONFIGPATH(key, c.mode, c.askedCompany, c.askedUser), c.found ? "C:\\X" : "") << key;
    // The same key in another mode is another row.
    EXPECT_EQ(frame::CGETCONFIGPATH(key, (c.mode + 1) % 4, c.storedCompany, c.storedUser), "") << key;
  }
}

TEST_F(ConfigPathsTest, KeysAreComparedAsStored) {
  frame::SETCONFIGPATH("Listar.Excell", "C:\\A");
  EXPECT_EQ(frame::CGETCONFIGPATH("listar.excell"), "");
  EXPECT_EQ(frame::CGETCONFIGPATH("Listar.Excell"), "C:\\A");
}

TEST_F(ConfigPathsTest, TheDefaultsAreTheCurrentCompanyAndUser) {
  frame::SETCONFIGPATH("ruta.Zudev", "C:\\ZUDEV\\01", kModeEmpresaClave);
  company = "02";
  frame::SETCONFIGPATH("ruta.Zudev", "C:\\ZUDEV\\02", kModeEmpresaClave);
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.Zudev", kModeEmpresaClave), "C:\\ZUDEV\\02");
  company = "01";
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.Zudev", kModeEmpresaClave), "C:\\ZUDEV\\01");
  // "2" and "02" both become "002" in the key and so reach the same row.
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.Zudev", kModeEmpresaClave, "2"), "C:\\ZUDEV\\02");
  // By name, the missing arguments take the same defaults.
  std::vector<Value> set{Value("tinforme.ti.seldestino"), Value("C:\\INF")};
  (void)base::callFunction("SETCONFIGPATH", set);
  EXPECT_EQ(frame::CGETCONFIGPATH("tinforme.ti.seldestino", kModeClaveUsuario, std::nullopt, "07"), "C:\\INF");
  // Nil arguments in the middle stand for the default mode and the current company, which lets a
  // caller by name give just the user.
  std::vector<Value> get{Value("tinforme.ti.seldestino"), Value(), Value(), Value("07")};
  EXPECT_EQ(base::callFunction("CGETCONFIGPATH", get).text(), "C:\\INF");
}

TEST_F(ConfigPathsTest, ReadingNeverCreatesTheStore) {
  EXPECT_EQ(frame::CGETCONFIGPATH("listar.excell"), "");
  EXPECT_FALSE(os::fileExists(path("cnfpaths.dbf")));
}

// The store is opened and closed within each call. A caller in the middle of its own table must
// find that table selected afterwards, and no area left open under cnfpaths.
TEST_F(ConfigPathsTest, TheCallersAreaStaysCurrent) {
  ASSERT_TRUE(fixtures::makeTable(path("Clientes.dbf"), {{"CCODCLI", 'C', 6, 0}}, {{Value("C1")}}));
  ASSERT_TRUE(dbf::useTable(path("Clientes"), {}));
  const int area = dbf::currentAreaNumber();
  frame::SETCONFIGPATH("listar.excell", "C:\\XLS");
  EXPECT_EQ(dbf::currentAreaNumber(), area);
  EXPECT_EQ(frame::CGETCONFIGPATH("listar.excell"), "C:\\XLS");
  EXPECT_EQ(dbf::currentAreaNumber(), area);
  EXPECT_EQ(dbf::areaOf("cnfpaths"), nullptr);
}

TEST_F(ConfigPathsTest, ARowHeldElsewhereKeepsItsValue) {
  frame::SETCONFIGPATH("listar.excell", "C:\\OLD");
  // A second opening of the same table plays the other program, and its lock on record 1 covers
  // the single row stored above.
  auto other = dbf::Table::open(path("cnfpaths.dbf"), dbf::OpenOptions{false, false});
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->lockRecord(1));
  os::ManualClock clock;
  auto answer = acceptAll();
  frame::SETCONFIGPATH("listar.excell", "C:\\NEW");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "El registro que se intenta procesar está bloqueado");
  // Closing the other table gives up its lock before the value is read back. The refused store
  // showed one message and left the old path in place.
  other.reset();
  EXPECT_EQ(frame::CGETCONFIGPATH("listar.excell"), "C:\\OLD");
}

// The folder is missing, not just the table. Reading answers an empty text, creating answers
// false, and neither may make the folder.
TEST_F(ConfigPathsTest, AStoreThatCannotBeReachedStoresNothing) {
  frame::CPATHSTART(dir() + "NOEXISTE/");
  auto answer = acceptAll();
  frame::SETCONFIGPATH("listar.excell", "C:\\XLS");
  EXPECT_EQ(frame::CGETCONFIGPATH("listar.excell"), "");
  EXPECT_FALSE(frame::LCREATECONFIGPATH());
  EXPECT_FALSE(os::folderExists(path("NOEXISTE")));
}

TEST_F(ConfigPathsTest, ACompanysRowsAreDeletedAndCopied) {
  frame::SETCONFIGPATH("ruta.enlaceBancario", "C:\\AEB\\01", kModeEmpresaClave, "01");
  frame::SETCONFIGPATH("ruta.Zudev", "C:\\ZUDEV\\01", kModeEmpresaClave, "01");
  frame::SETCONFIGPATH("ruta.enlaceBancario", "C:\\AEB\\02", kModeEmpresaClave, "02");
  // The company given here is ignored by the mode, so the row belongs to no company. Neither the
  // copy nor the deletes below may touch it.
  frame::SETCONFIGPATH("listar.excell", "C:\\XLS", kModeClaveUsuario, "01");  // no company stored

  EXPECT_EQ(frame::DUPCONFIGEMP("01", "03"), 0);
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.enlaceBancario", kModeEmpresaClave, "03"), "C:\\AEB\\01");
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.Zudev", kModeEmpresaClave, "03"), "C:\\ZUDEV\\01");
  // Four rows stored and the two of company 01 copied to 03. The two deletes then take two and two
  // away, which leaves the row of company 02 and the user's own.
  EXPECT_EQ(rows().size(), 6u);

  // The code as the caller holds it, or as the store writes it.
  EXPECT_EQ(frame::DELCONFIGEMP("01"), 0);
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.enlaceBancario", kModeEmpresaClave, "01"), "");
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.Zudev", kModeEmpresaClave, "01"), "");
  // The three characters of the EMPRE column are taken just as "03" would be.
  std::vector<Value> del{Value("003")};
  EXPECT_EQ(base::callFunction("DELCONFIGEMP", del).number(), 0);
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.enlaceBancario", kModeEmpresaClave, "03"), "");
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.enlaceBancario", kModeEmpresaClave, "02"), "C:\\AEB\\02");
  EXPECT_EQ(frame::CGETCONFIGPATH("listar.excell"), "C:\\XLS");
  EXPECT_EQ(rows().size(), 2u);
}

// A row the store does not take (a full disk) is reported: false, or -1 for the routines that
// answer 0, and the store keeps what it held.
TEST_F(ConfigPathsTest, ARowTheStoreRefusesIsReportedAndTheOldValueStays) {
  ASSERT_TRUE(frame::SETCONFIGPATH("preview.saveto.pdf", "C:\\PDF\\UNO"));
  ASSERT_TRUE(frame::SETCONFIGPATH("ruta.enlaceBancario", "C:\\AEB\\01", kModeEmpresaClave, " 1"));
  // Compared in full after each refused call, so that a half-made copy or delete would be noticed
  // and not just a wrong answer.
  const auto before = rows();
  os::ManualClock clock;
  struct Case {
    const char* what;
    std::function<bool()> stored;
  };
  const Case cases[] = {
      {"a row replaced", [] { return frame::SETCONFIGPATH("preview.saveto.pdf", "C:\\PDF\\DOS"); }},
      {"a row added", [] { return frame::SETCONFIGPATH("listar.excell", "C:\\XLS"); }},
      {"a row added by name",
       [] {
         std::vector<Value> args{Value("listar.excell"), Value("C:\\XLS")};
         // An answer that is not a logical counts as stored here and fails the check, so the
         // routine has to answer .F. by name too.
         return base::callFunction("SETCONFIGPATH", args).logicalOr(true);
       }},
      {"a company copied", [] { return frame::DUPCONFIGEMP(" 1", " 3") == 0; }},
      {"a company deleted", [] { return frame::DELCONFIGEMP(" 1") == 0; }},
  };
  for (const Case& c : cases) {
    // Makes the writes fail as on a full disk, from the first one on and often enough that trying
    // again does not help.
    os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
    const bool stored = c.stored();
    // Lifted before the checks, so that the next round sets up its failure afresh and the last
    // copy below can succeed.
    os::resetSyscalls();
    EXPECT_FALSE(stored) << c.what;
    EXPECT_EQ(rows(), before) << c.what;
  }
  EXPECT_EQ(frame::DUPCONFIGEMP(" 1", " 3"), 0);
  EXPECT_EQ(frame::CGETCONFIGPATH("ruta.enlaceBancario", kModeEmpresaClave, " 3"), "C:\\AEB\\01");
}

TEST_F(ConfigPathsTest, AnIndexIsCreatedOnANamedOrTheCurrentAlias) {
  ASSERT_TRUE(fixtures::makeTable(path("Clientes.dbf"), {{"CCODCLI", 'C', 6, 0}},
                                  {{Value("B")}, {Value("A")}, {Value("A")}, {Value("C")}}));
  ASSERT_TRUE(dbf::useTable(path("Clientes"), dbf::UseOptions{"CLI", true}));
  EXPECT_TRUE(frame::CREAINDICE2("CLI", "CCODCLI", "Codigo.cdx"));
  dbf::WorkArea* area = dbf::currentArea();
  ASSERT_EQ(area->orders().size(), 1u);
  EXPECT_EQ(area->orders()[0].name, "CODIGO");
  EXPECT_FALSE(area->orders()[0].unique);
  EXPECT_TRUE(frame::CREAINDICE2("", "CCODCLI", "Unico", true, true));
  ASSERT_EQ(area->orders().size(), 2u);
  EXPECT_TRUE(area->orders()[1].unique);
  EXPECT_FALSE(frame::CREAINDICE2("NOABIERTA", "CCODCLI", "X"));
}

// With a path the routine stores it and answers it; without one it reads. The row is kept under
// mode 02 and company 001 with no user, so another company finds nothing.
TEST_F(ConfigPathsTest, TheBankLinkFolderIsRememberedInTheStore) {
  EXPECT_EQ(frame::CRUTAAEB("C:\\AEB\\01\\"), "C:\\AEB\\01\\");
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].first, "02|001||ruta.enlaceBancario");
  company = "02";
  EXPECT_EQ(frame::CRUTAAEB(), "");
}

TEST_F(ConfigPathsTest, TheModesObjectAndTheRoutinesByName) {
  const Value modes = base::callFunction("MODOBUSQUEDAPATH");
  ASSERT_TRUE(modes.isObject());
  auto m = std::dynamic_pointer_cast<frame::TModoBusquedaPath>(modes.object());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->ClaveUsuario, 0);
  EXPECT_EQ(m->ClaveEmpresaUsuario, 1);
  EXPECT_EQ(m->EmpresaClave, 2);
  EXPECT_EQ(m->Clave, 3);
  // The call by name and the direct call have to give the same object, so the pointers are
  // compared and not just the four numbers.
  EXPECT_EQ(m, frame::MODOBUSQUEDAPATH());  // one shared instance
  for (const char* name : {"LCREATECONFIGPATH", "SETCONFIGPATH", "CGETCONFIGPATH", "DELCONFIGEMP", "DUPCONFIGEMP",
                           "CREAINDICE2", "ISINTHECLOUD", "CQZPGPATH", "CFILE2RELPATH", "MEMOREADEX", "GETFILESBQ",
                           "SABIASQUE"})
    EXPECT_TRUE(base::isFunction(name)) << name;
  EXPECT_EQ(base::callFunction("GETFILESBQ").text(), "");
  EXPECT_EQ(base::callFunction("SABIASQUE").text(), "");
}

}  // namespace
