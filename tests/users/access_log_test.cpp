// The access log: the reason and flag of every event, the table made when missing, one first-access
// marker per user and only for a successful access, the user's last company, and the last login of
// this computer.
#include <gtest/gtest.h>

#include <cerrno>

#include <optional>

#include "base/registry.h"
#include "dbf/tablefiles.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "os/clock.h"
#include "os/identity.h"
#include "os/syscall.h"
#include "users/access_log.h"
#include "users/users_tables.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

class AccessLogTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    // After the fixture's reset, which puts the system clock back.
    clock.emplace(os::LocalDateTime{2011, 6, 15, 9, 30, 5, 0});
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value("01")));
    ASSERT_TRUE(a->fieldPut("cNombre", Value("Ana")));
    ASSERT_TRUE(a->fieldPut("UltEmpresa", Value("003")));
    (void)dbf::closeCurrentArea();
  }
  std::vector<std::string> motives() {
    std::vector<std::string> out;
    for (auto& row : rows("IncAcc.dbf")) out.push_back(base::trim(row["MOTIVO"].text()));
    return out;
  }
  std::optional<os::ManualClock> clock;
};

TEST_F(AccessLogTest, ReasonsAndFlagsOfTheEvents) {
  struct Case {
    const char* key;
    std::optional<int> attempt;
    const char* motivo;
    int flag;
  };
  const Case cases[] = {
      {"ACCESO", std::nullopt, "Acceso correcto.", 1},
      {"INTENTOS", 2, "Acc. incorrecto. Clave errónea, Intento nº 2", 2},
      {"INTENTOS", std::nullopt, "Acc. incorrecto. Superado nº máximo de intentos.", 2},
      {"CANCEL", std::nullopt, "Acceso cancelado por el usuario..", 3},
      {"DISABLE", 0, "Acc. incorrecto. Usuario deshabilitado temporalmente", 2},
      {"INCORRECTA", std::nullopt, "Acc. incorrecto. Respuesta incorrecta a pregunta de control", 2},
      {"CADUCA", std::nullopt, "Acc. incorrecto. Contraseña caducada", 2},
  };
  for (const Case& c : cases) {
    const auto reason = users::logReason(c.key, c.attempt);
    ASSERT_TRUE(reason) << c.key;
    EXPECT_EQ(reason->motivo, c.motivo) << c.key;
    EXPECT_EQ(reason->flag, c.flag) << c.key;
  }
  EXPECT_FALSE(users::logReason("OTRA", std::nullopt));
  EXPECT_FALSE(users::REGINCACCESO("01", "Ana", "OTRA"));
}

TEST_F(AccessLogTest, TheLogIsMadeWithItsTagsAndTheEventWritten) {
  ASSERT_TRUE(users::REGINCACCESO("01", "Ana", "INTENTOS", 1));
  EXPECT_EQ(tags("IncAcc.dbf"), (std::vector<std::string>{"INC_FECHA|DToS( FECHA )|.NOT. DELETED()",
                                                          "INC_CODIGO|CODIGO|.NOT. DELETED()"}));
  auto all = rows("IncAcc.dbf");
  ASSERT_EQ(all.size(), 1u);
  auto r = all[0];
  EXPECT_EQ(r["CODIGO"].text(), "01");
  EXPECT_EQ(base::trim(r["NOMBRE"].text()), "Ana");
  EXPECT_EQ(base::trim(r["USERNAME"].text()), os::userName());
  EXPECT_EQ(base::trim(r["MACHNAME"].text()), os::machineName());
  EXPECT_EQ(r["HORA"].text(), "09:30:05");
  EXPECT_EQ(r["FECHA"].date(), base::makeDate(2011, 6, 15));
  EXPECT_EQ(r["FLAG"].number(), 2);
  EXPECT_EQ(r["CCODEMP"].text(), "003");
  EXPECT_EQ(dbf::areaOf("IncAcc1"), nullptr);  // the view is closed
}

TEST_F(AccessLogTest, TheFirstAccessMarkerIsWrittenOncePerUserAndOnlyOnSuccess) {
  ASSERT_TRUE(users::REGINCACCESO("01", "Ana", "CANCEL"));
  ASSERT_TRUE(users::REGINCACCESO("01", "Ana", "INTENTOS", 1));
  EXPECT_FALSE(users::ACTIVADAPUESTAENMARCHA());
  ASSERT_TRUE(users::REGINCACCESO("01", "Ana", "ACCESO"));
  EXPECT_TRUE(users::ACTIVADAPUESTAENMARCHA());
  users::DESACTIVAPUESTAENMARCHA();
  ASSERT_TRUE(users::REGINCACCESO("01", "Ana", "ACCESO"));
  EXPECT_FALSE(users::ACTIVADAPUESTAENMARCHA());
  ASSERT_TRUE(users::REGINCACCESO("00", "Supervisor", "ACCESO"));
  EXPECT_TRUE(users::ACTIVADAPUESTAENMARCHA());
  EXPECT_EQ(motives(), (std::vector<std::string>{"Acceso cancelado por el usuario..",
                                                 "Acc. incorrecto. Clave errónea, Intento nº 1", "PUESTAENMARCHA",
                                                 "Acceso correcto.", "Acceso correcto.", "PUESTAENMARCHA",
                                                 "Acceso correcto."}));
  const auto all = rows("IncAcc.dbf");
  EXPECT_EQ(all[2].at("FLAG").number(), 4);
  EXPECT_EQ(all[5].at("CCODEMP").text(), "   ");  // the supervisor has no last company: one blank
}

TEST_F(AccessLogTest, TheLastLoginOfThisComputer) {
  EXPECT_EQ(users::ALASTLOGINUSER().code, "00");
  EXPECT_EQ(users::ALASTLOGINUSER().name, "Supervisor");
  ASSERT_TRUE(users::REGINCACCESO("01", "Ana", "ACCESO"));
  ASSERT_TRUE(users::REGINCACCESO("00", "Supervisor", "CANCEL"));
  EXPECT_EQ(users::ALASTLOGINUSER().code, "01");
  EXPECT_EQ(users::ALASTLOGINUSER().name, "Ana");
  // A newer access from another computer does not count here.
  ASSERT_TRUE(dbf::useTable(path("IncAcc"), dbf::UseOptions{"", true}));
  dbf::WorkArea* a = dbf::currentArea();
  ASSERT_TRUE(a->append());
  ASSERT_TRUE(a->fieldPut("CODIGO", Value("02")));
  ASSERT_TRUE(a->fieldPut("NOMBRE", Value("Luis")));
  ASSERT_TRUE(a->fieldPut("MACHNAME", Value("OTRO-PUESTO")));
  ASSERT_TRUE(a->fieldPut("FLAG", Value(1)));
  (void)dbf::closeCurrentArea();
  EXPECT_EQ(users::ALASTLOGINUSER().code, "01");
}

// An event the log does not take (a full disk) is no event logged: REGINCACCESO answers false and
// a first-access marker that was not written raises no start-up flag.
TEST_F(AccessLogTest, AnEventTheLogRefusesIsNotReportedAsLogged) {
  ASSERT_TRUE(users::LCHECKINCACCTABLES());
  struct Case {
    const char* key;
    std::optional<int> attempt;
  };
  const Case cases[] = {{"ACCESO", std::nullopt}, {"INTENTOS", 2}, {"CANCEL", std::nullopt}};
  for (const Case& c : cases) {
    os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
    const bool logged = users::REGINCACCESO("01", "Ana", c.key, c.attempt);
    os::resetSyscalls();
    EXPECT_FALSE(logged) << c.key;
    EXPECT_FALSE(users::ACTIVADAPUESTAENMARCHA()) << c.key;
    EXPECT_TRUE(motives().empty()) << c.key;
  }
}

// A log of another structure (the three fields an older tool wrote) is rebuilt in the log's
// structure with its tags; the records stay, with the values of the fields both structures have.
TEST_F(AccessLogTest, ALogOfAnotherStructureIsRebuiltKeepingItsRecords) {
  const std::vector<dbf::FieldSpec> shortLog = {{"CODIGO", 'C', 2, 0}, {"FECHA", 'D', 8, 0}, {"cHora", 'C', 8, 0}};
  ASSERT_TRUE(fixtures::makeTable(path("IncAcc.dbf"), shortLog,
                                  {{Value("01"), Value(base::makeDate(2010, 3, 1)), Value("10:00:00")},
                                   {Value("00"), Value(base::makeDate(2010, 3, 2)), Value("11:00:00")}}));
  ASSERT_TRUE(users::LCHECKINCACCTABLES());
  ASSERT_TRUE(dbf::useTable(path("IncAcc"), dbf::UseOptions{"LOG"}));
  dbf::WorkArea* log = dbf::currentArea();
  std::vector<dbf::FieldSpec> fields;
  for (int i = 1; i <= log->fieldCount(); ++i)
    fields.push_back({log->fieldName(i), log->fieldType(i), log->fieldLen(i), log->fieldDec(i)});
  (void)dbf::closeCurrentArea();
  EXPECT_EQ(fields, users::incAccStructure());
  EXPECT_EQ(tags("IncAcc.dbf"), (std::vector<std::string>{"INC_FECHA|DToS( FECHA )|.NOT. DELETED()",
                                                          "INC_CODIGO|CODIGO|.NOT. DELETED()"}));
  auto all = rows("IncAcc.dbf");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["CODIGO"].text(), "01");
  EXPECT_EQ(all[0]["FECHA"].date(), base::makeDate(2010, 3, 1));
  EXPECT_EQ(all[1]["CODIGO"].text(), "00");
  EXPECT_EQ(base::trim(all[1]["HORA"].text()), "");
  EXPECT_TRUE(os::fileExists(path("incacc1.bak")));
  // The repaired log takes the events.
  ASSERT_TRUE(users::REGINCACCESO("01", "Ana", "CANCEL"));
  EXPECT_EQ(motives(), (std::vector<std::string>{"", "", "Acceso cancelado por el usuario.."}));
}

// An event that cannot be logged is reported, never dropped: a line for the error log.
TEST_F(AccessLogTest, AnEventThatCannotBeLoggedIsReported) {
  std::vector<std::string> noted;
  base::registerFunction("ANOTAERRORLOG", base::Effects::None, [&noted](base::Args a) {
    noted.push_back(a[0].text());
    return Value(true);
  });
  // Another process holds the log alone.
  ASSERT_TRUE(users::LCHECKINCACCTABLES());
  ASSERT_TRUE(dbf::useTable(path("IncAcc"), dbf::UseOptions{"OTRO", true}));
  const int holder = dbf::currentAreaNumber();
  EXPECT_FALSE(users::REGINCACCESO("01", "Ana", "ACCESO"));
  (void)dbf::closeArea(holder);
  // A log of another structure that cannot be rebuilt (held by another process).
  const std::vector<dbf::FieldSpec> shortLog = {{"cUsuario", 'C', 2, 0}, {"dFecha", 'D', 8, 0}, {"cHora", 'C', 8, 0}};
  ASSERT_TRUE(dbf::eraseTable(path("IncAcc")));
  ASSERT_TRUE(fixtures::makeTable(path("IncAcc.dbf"), shortLog));
  ASSERT_TRUE(dbf::useTable(path("IncAcc"), dbf::UseOptions{"OTRO", false}));
  EXPECT_FALSE(users::REGINCACCESO("00", "Supervisor", "INTENTOS", 2));
  (void)dbf::closeCurrentArea();
  EXPECT_EQ(noted, (std::vector<std::string>{
                       "No se ha podido registrar en IncAcc.dbf el acceso del usuario 01 (ACCESO).",
                       "No se ha podido registrar en IncAcc.dbf el acceso del usuario 00 (INTENTOS)."}));
}

}  // namespace
