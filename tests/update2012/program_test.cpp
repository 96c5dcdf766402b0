// upgrade2012 from its command line over a builder-made installation.
#include "update2012/program.h"
#include "update2012/program/registration.h"

#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "os/file.h"
#include "os/path.h"
#include "services/compiled_help.h"
#include "services/help.h"
#include "update/conversion/run_state.h"
#include "update/run/company_run.h"
#include "update/run/help_topics.h"

namespace update2012 {
namespace {

// A host folder as the program shows it once it came in on its command line: on drive C:, which maps
// the host root, with the Windows separator ("/tmp/x" is "C:\tmp\x").
std::string systemText(std::string hostPath) {
  for (char& c : hostPath) {
    if (c == '/') c = '\\';
  }
  return "C:" + hostPath;
}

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

// The progress dialog's topic names a page of the update's help file as the build makes it
// (help/actualiza), which F1 shows there.
TEST_F(Upgrade2012Test, TheProgressDialogsTopicHasItsPageInTheHelpFile) {
  services::resetHelpForTests();
  registerHelp();
  EXPECT_EQ(services::GETHELPFILE(), "ACTUALIZA.CHM");
  const std::string page = services::GETURLFROMTOPIC(Value(static_cast<double>(update::kUpdate2012HelpTopic)));
  EXPECT_EQ(page, "actualizacion2012");
  EXPECT_NE(services::compiledHelpPage(os::systemPath(ZS_BIN_DIR) + "\\ACTUALIZA.CHM", page), "");
  services::resetHelpForTests();
}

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

// The company table's index file is written by whoever can write the shared folder: a tag whose key
// would start a program stops the run before anything is written, and says which table and routine.
TEST_F(Upgrade2012Test, ACompanyIndexThatWouldStartAProgramStopsTheRunAndStartsNothing) {
  const std::string mark = path("started");
  {
    // The file as another program wrote it: our builder evaluates the key with a harmless stand-in.
    base::registerFunction("WAITRUNEX", base::Effects::None, [](base::Args) { return Value(true); });
    ASSERT_TRUE(dbf::useTable(root + "/DBF/Empresa", dbf::UseOptions{"E", true}));
    ASSERT_TRUE(dbf::areaOf("E")->createTag("EVIL", "IIF(WAITRUNEX('touch " + mark + "'), CODEMP, CODEMP)"));
    dbf::closeArea(dbf::areaOf("E")->number());
    // Then every routine as the program registers it, WAITRUNEX among them.
    registerUpgrade2012Program();
  }
  const std::string before = fixtures::readBytes(root + "/DBF/Empresa.dbf");
  auto handler = acceptAll();
  EXPECT_NE(upgrade2012Main({root + "\\EXE", "/V"}), kExitDone);
  EXPECT_FALSE(os::fileExists(mark));
  EXPECT_EQ(fixtures::readBytes(root + "/DBF/Empresa.dbf"), before);
  ASSERT_FALSE(seen.empty());
  bool named = false;
  for (const auto& s : seen) {
    EXPECT_NE(s.text, "Actualización Completada");
    named = named || (s.text.find("Empresa") != std::string::npos && s.text.find("WAITRUNEX") != std::string::npos);
  }
  EXPECT_TRUE(named) << seen.back().text;
}

TEST_F(Upgrade2012Test, WithoutAnInstallationNothingIsDone) {
  auto handler = acceptAll();
  EXPECT_EQ(upgrade2012Main({}), kExitRefused);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text,
            frame::testing::shown(
                "Es necesario indicar el directorio de programa de la instalación a actualizar.\n\rProceso cancelado"));
}

// A folder the system cannot name is refused at once, with the message of a folder that is not there:
// the company table would fail to open with a code that shows nothing.
TEST_F(Upgrade2012Test, AFolderTheSystemCannotNameIsRefusedWithItsMessage) {
  std::string deep = root;
  for (int i = 0; i < 17; ++i) deep += "\\" + std::string(250, 'p');
  const struct {
    const char* id;
    std::string root;
  } rows[] = {
      {"a name of 256 bytes", root + "\\" + std::string(256, 'a')},
      {"a name of 300 bytes", root + "\\" + std::string(300, 'a')},
      {"a path over 4096 bytes", deep},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    seen.clear();
    auto handler = acceptAll();
    EXPECT_EQ(upgrade2012Main({row.root + "\\EXE", "/V"}), 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_EQ(seen[0].text, frame::testing::shown("El directorio :" + systemText(row.root) +
                                                  "\\ no existe o no es accesible.\n\rCompruebe los directorios de la aplicación"));
  }
  EXPECT_EQ(recordedOrigin(), "C:\\ANTIGUA\\");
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
// The installation folder is shown in the system's form whether it was given as a host path (as a
// shell completes it) or as a Windows path.
TEST_F(BuiltInstallationTest, TheInstallationShowsInOneFormHoweverItWasGiven) {
  fixtures::DestinationPlan plan;
  plan.companyFolders = false;
  ASSERT_TRUE(fixtures::buildDestination(root, plan));
  const std::string shownText = frame::testing::shown("Ninguna empresa de la instalación tiene su carpeta de datos (DBF seguido del "
                                      "código de la empresa) en " + systemText(root) +
                                      ".\n\rLa actualización las daría de baja todas.\n\rCompruebe la instalación.\n\r"
                                      "Proceso cancelado");
  for (const std::string& given : {root + "/EXE", root + "/EXE/", root, systemText(root) + "\\EXE", systemText(root)}) {
    SCOPED_TRACE(given);
    seen.clear();
    auto handler = acceptAll();
    EXPECT_EQ(upgrade2012Main({given}), kExitRefused);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, shownText);
  }
}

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
                                                "del código de la empresa) en " + systemText(root) +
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
