// upgrade2012 from its command line over a builder-made installation.
#include "update2012/program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "os/file.h"
#include "os/path.h"
#include "update/company_run.h"
#include "update/run_state.h"

namespace update2012 {
namespace {

using base::Value;

class Upgrade2012Test : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    registerUpdate2012Functions();
    root = path("INST");
    fixtures::DestinationPlan plan;
    // Blanks of a code are written as 0 in its folder: " 2" would live in DBF02, "3 " lives in DBF30.
    plan.companies = {{"01", "CON CARPETA", ""}, {" 2", "SIN CARPETA", ""}, {"3 ", "CON CARPETA", ""}};
    ASSERT_TRUE(fixtures::buildDestination(root, plan));
    ASSERT_TRUE(os::makeFolders(root + "/DBF01"));
    ASSERT_TRUE(os::makeFolders(root + "/DBF30"));
    ASSERT_TRUE(dbf::useTable(root + "/DBF/Version", dbf::UseOptions{"V", true}));
    ASSERT_TRUE(dbf::areaOf("V")->fieldPut("CPATHACT", Value("C:\\ANTIGUA\\")));
    dbf::closeArea(dbf::areaOf("V")->number());
  }
  std::string recordedOrigin() {
    EXPECT_TRUE(dbf::useTable(root + "/DBF/Version", dbf::UseOptions{"V", false, true}));
    dbf::WorkArea* v = dbf::areaOf("V");
    const std::string origin = base::allTrim(v->fieldGet(v->fieldPos("CPATHACT")).textOr(""));
    dbf::closeArea(dbf::areaOf("V")->number());
    return origin;
  }
  std::string root;
};

TEST_F(Upgrade2012Test, UpdatesTheCompaniesAndDropsThoseWithoutAFolder) {
  for (const char* v : {"/V", ""}) {
    SCOPED_TRACE(v);
    seen.clear();
    auto handler = acceptAll();
    EXPECT_EQ(upgrade2012Main({root + "\\EXE", v}), kExitDone);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().text, "Actualización Completada");
    EXPECT_EQ(recordedOrigin(), "C:\\ANTIGUA\\");
    ASSERT_TRUE(dbf::useTable(root + "/DBF/Empresa", dbf::UseOptions{"E", false, true}));
    dbf::WorkArea* e = dbf::areaOf("E");
    ASSERT_TRUE(e->goTo(1));
    EXPECT_FALSE(e->deleted());
    ASSERT_TRUE(e->goTo(2));
    EXPECT_TRUE(e->deleted());  // marked, not packed
    ASSERT_TRUE(e->goTo(3));
    EXPECT_FALSE(e->deleted());
    dbf::closeArea(e->number());
  }
}

TEST_F(Upgrade2012Test, WithoutAnInstallationNothingIsDone) {
  auto handler = acceptAll();
  EXPECT_EQ(upgrade2012Main({}), kExitRefused);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text,
            frame::testing::shown(
                "Es necesario indicar el directorio de programa de la instalación a actualizar.\n\rProceso cancelado"));
}

// The installation builder's command line writes a destination as the product delivers it: each
// company in its folder, which upgrade2012 updates in place and keeps in Empresa.
class BuiltInstallationTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    registerUpdate2012Functions();
    root = path("INST");
  }
  // Empresa's records: the code of each and whether it is marked deleted.
  std::vector<std::pair<std::string, bool>> companies() {
    std::vector<std::pair<std::string, bool>> all;
    EXPECT_TRUE(dbf::useTable(root + "/DBF/Empresa", dbf::UseOptions{"E", false, true}));
    dbf::WorkArea* e = dbf::areaOf("E");
    if (e == nullptr) return all;
    for (std::uint32_t r = 1; r <= e->lastRec(); ++r) {
      EXPECT_TRUE(e->goTo(r));
      Value code;
      EXPECT_TRUE(e->fieldGet("CodEmp", code));
      all.emplace_back(code.textOr("?"), e->deleted());
    }
    dbf::closeArea(e->number());
    return all;
  }
  std::string root;
};

TEST_F(BuiltInstallationTest, TheBuildersDestinationKeepsEveryCompany) {
  const std::string program = std::string(ZS_BIN_DIR) + "/mkinstall";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(program.c_str(), program.c_str(), "destination", root.c_str(), "--companies", "3", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const char* folder : {"DBF01", "DBF02", "DBF30"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(os::fileExists(root + "/" + folder + "/Clientes.dbf"));
    EXPECT_TRUE(os::fileExists(root + "/" + folder + "/PedProT.dbf"));
    EXPECT_FALSE(os::fileExists(root + "/" + folder + "/Empresa.dbf"));  // a common table stays in DBF alone
  }
  auto handler = acceptAll();
  EXPECT_EQ(upgrade2012Main({root + "\\EXE"}), kExitDone);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, "Actualización Completada");
  const std::vector<std::pair<std::string, bool>> expected = {{"01", false}, {" 2", false}, {"3 ", false}};
  EXPECT_EQ(companies(), expected);
}

// A run that would remove every company of an installation (none has its folder) is refused with a
// message, and nothing of the installation changes.
TEST_F(BuiltInstallationTest, AnInstallationWithoutAnyCompanyFolderIsLeftAlone) {
  fixtures::DestinationPlan plan;
  plan.companyFolders = false;
  ASSERT_TRUE(fixtures::buildDestination(root, plan));
  const std::string before = fixtures::readBytes(os::hostPath(root + "/DBF/Empresa.dbf"));
  auto handler = acceptAll();
  EXPECT_EQ(upgrade2012Main({root + "\\EXE"}), kExitRefused);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, frame::testing::shown("Ninguna empresa de la instalación tiene su carpeta de datos (DBF seguido "
                                                "del código de la empresa) en " + root +
                                                ".\n\rLa actualización las daría de baja todas.\n\rCompruebe la "
                                                "instalación.\n\rProceso cancelado"));
  EXPECT_EQ(fixtures::readBytes(os::hostPath(root + "/DBF/Empresa.dbf")), before);
  for (const auto& [code, deleted] : companies()) EXPECT_FALSE(deleted) << code;
  // One company with its folder is enough for the run: the others are removed as before.
  ASSERT_TRUE(os::makeFolders(root + "/DBF30"));
  seen.clear();
  EXPECT_EQ(upgrade2012Main({root + "\\EXE"}), kExitDone);
  const std::vector<std::pair<std::string, bool>> expected = {{"01", true}, {" 2", true}, {"3 ", false}};
  EXPECT_EQ(companies(), expected);
}

}  // namespace
}  // namespace update2012
