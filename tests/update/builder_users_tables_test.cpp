// The users' tables of a destination the installation builder writes: the structures and seed rows
// the login works with, so a login on a built installation logs its access.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date.h"
#include "base/text.h"
#include "dbf/dbfheader.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "frame/startup_settings.h"
#include "os/clock.h"
#include "update_layer_test_support.h"
#include "users/access_log.h"
#include "users/cipher.h"
#include "users/users_tables.h"

namespace {

using base::Value;

class BuilderUsersTablesTest : public update::testing::UpdateTest {
 protected:
  // The structure of a table of the destination's data folder.
  std::vector<dbf::FieldSpec> structureOf(const std::string& table) {
    std::vector<dbf::FieldSpec> fields;
    if (!dbf::useTable(destination() + "\\DBF\\" + table, dbf::UseOptions{"LEIDA"})) return fields;
    dbf::WorkArea* area = dbf::currentArea();
    for (int i = 1; i <= area->fieldCount(); ++i)
      fields.push_back({area->fieldName(i), area->fieldType(i), area->fieldLen(i), area->fieldDec(i)});
    (void)dbf::closeCurrentArea();
    return fields;
  }
  static std::vector<dbf::FieldSpec> upper(std::vector<dbf::FieldSpec> fields) {
    for (dbf::FieldSpec& f : fields) f.name = base::upper(f.name);
    return fields;
  }
};

TEST_F(BuilderUsersTablesTest, TheUsersTablesHaveTheLoginsStructures) {
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  const struct {
    const char* table;
    std::vector<dbf::FieldSpec> fields;
  } cases[] = {
      {"Usuarios", users::usuariosStructure()},
      {"GrpUser", users::grpUserStructure()},
      {"IncAcc", users::incAccStructure()},
  };
  for (const auto& c : cases) EXPECT_EQ(structureOf(c.table), upper(c.fields)) << c.table;
}

TEST_F(BuilderUsersTablesTest, TheSupervisorIsSeededAsTheLoginSeedsIt) {
  os::ManualClock clock(os::LocalDateTime{2011, 6, 15, 9, 30, 5, 0});
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  ASSERT_TRUE(dbf::useTable(destination() + "\\DBF\\Usuarios", dbf::UseOptions{"LEIDA"}));
  dbf::WorkArea* area = dbf::currentArea();
  auto get = [area](const char* name) { return area->fieldGet(area->fieldPos(name)); };
  EXPECT_EQ(get("cCodigo").text(), "00");
  EXPECT_EQ(users::CDESENCRIPTA200(get("cClave").text()), std::string(20, ' '));
  EXPECT_EQ(get("DFECHA").date(), base::makeDate(2011, 6, 15));
  EXPECT_EQ(get("TRY").number(), 3);
  for (const char* flag : {"LVERESCZRN", "LPERESCZRN", "LEXCLIENT", "LZARNRESP", "LZARNSUGE"})
    EXPECT_TRUE(get(flag).logical()) << flag;
  (void)dbf::closeCurrentArea();
}

// A login on the built installation writes its access to the log.
TEST_F(BuilderUsersTablesTest, ALoginOnTheBuiltInstallationIsLogged) {
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  frame::CPATHSTART(destination() + "\\DBF\\");
  ASSERT_TRUE(users::REGINCACCESO("00", "Supervisor", "ACCESO"));
  ASSERT_TRUE(dbf::useTable(destination() + "\\DBF\\IncAcc", dbf::UseOptions{"LEIDA"}));
  dbf::WorkArea* log = dbf::currentArea();
  EXPECT_EQ(log->lastRec(), 2u);  // the first-access marker and the access
  EXPECT_GT(log->orderNumberOf("INC_FECHA"), 0);
  (void)dbf::closeCurrentArea();
}

}  // namespace
