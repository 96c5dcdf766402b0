// The program vaultcopy from its command line, unattended, over a builder-made installation: the
// catalogue it leaves and archives that unpack to the very bytes of the installation.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "backup/program.h"
#include "backup_test_support.h"
#include "base/date.h"
#include "base/text.h"

namespace backup {
namespace {

using testing::BackupTest;
using testing::field;

// The files the build says vaultcopy needs beside it (bin/vaultcopy.files), one per line.
std::vector<std::string> filesBesideTheProgram() {
  std::vector<std::string> names;
  const std::string list = fixtures::readBytes(std::string(ZS_BIN_DIR) + "/vaultcopy.files");
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find('\n', start);
    const std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) names.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

class VaultcopyProgramTest : public BackupTest {
 protected:
  // Installs the program and the files it needs beside it in the installation's program folder, as
  // the build lists them, and runs it, from that folder unless another is given; its exit code.
  int run(const std::vector<std::string>& args, const std::string& startedIn = {}) {
    for (const std::string& name : filesBesideTheProgram()) {
      const std::string target = exe + "/" + name;
      if (::access(target.c_str(), F_OK) != 0) {
        // A hard link: the program runs from the installation's folder as its own file, without
        // copying hundreds of megabytes per test; a copy only where the two folders are on two disks.
        const std::string built = std::string(ZS_BIN_DIR) + "/" + name;
        if (::link(built.c_str(), target.c_str()) != 0) {
          fixtures::writeBytes(target, fixtures::readBytes(built));
          ::chmod(target.c_str(), 0755);
        }
      }
    }
    const std::optional<os::ProgramRun> r =
        os::startProgram(exe + "/vaultcopy", args, true, startedIn.empty() ? exe : startedIn);
    return r && r->exitCode ? *r->exitCode : -1000;
  }
};

// A host folder as the program shows it once it came in on its command line: on drive C:, which maps
// the host root, with the Windows separator ("/tmp/x" is "C:\tmp\x").
std::string systemText(std::string hostPath) {
  for (char& c : hostPath) {
    if (c == '/') c = '\\';
  }
  return "C:" + hostPath;
}

TEST(VaultcopyFilesTest, TheBuildListsEveryComponentTheProgramLoadsOrRuns) {
  const std::vector<std::string> names = filesBesideTheProgram();
  // The zip program, the file dialogs of "Origen ...", the mail of the run report, the help file of
  // "Ayuda" and F1, and the program.
  for (const std::string& needed : {std::string("vaultcopy"), os::programFileName("Zarn.Zip.exe"),
                                    os::libraryFileName("Quendor.dll"), os::libraryFileName("Pelvasto.dll"),
                                    std::string("COPIAS.CHM")}) {
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
  }
  for (const std::string& name : names)
    EXPECT_EQ(::access((std::string(ZS_BIN_DIR) + "/" + name).c_str(), F_OK), 0) << name << " is not in bin/";
}

TEST_F(VaultcopyProgramTest, AnUnattendedBackupUnpacksToTheSameBytes) {
  const std::string dest = folder.path() + "/COPIAS";
  EXPECT_EQ(run({"resultado.txt", "/SILENCE", "/OUT=" + dest}), 1);
  EXPECT_EQ(fixtures::readBytes(exe + "/resultado.txt"), "1");
  ASSERT_TRUE(dbf::useTable(dest + "/QZF.CAT", dbf::UseOptions{"CAT", false, true}));
  dbf::WorkArea* cat = dbf::areaOf("CAT");
  struct Item {
    int type;
    std::string code;
    double bytes;
  };
  std::vector<Item> items;
  int deleted = 0;
  for ((void)cat->goTop(); !cat->eof(); (void)cat->skip(1)) {
    // Items whose patterns matched nothing keep no record that counts.
    if (cat->deleted()) {
      ++deleted;
      continue;
    }
    items.push_back({static_cast<int>(field(*cat, "TIPODAT").numberOr(-1)), base::rTrim(cat->fieldGet(13).textOr("")),
                     field(*cat, "BYTES").numberOr(-1)});
  }
  dbf::closeArea(cat->number());
  ASSERT_EQ(items.size(), 9u);
  // The images, folders, files and invoices of companies " 2" and "3 ", and the installation's images.
  EXPECT_EQ(deleted, 9);

  struct Expected {
    const char* archive;
    std::string folder;  // the installation folder its files come from
    std::vector<std::string> files;
  };
  const std::vector<Expected> expected = {
      {"QZ_F_01.DAT", root + "/DBF01", {"Clientes.dbf", "NOTAS.TXT"}},
      {"QZ_F_01A.DAT", root + "/DBF01/BMP", {"logo.bmp"}},
      {"QZ_F_01C.DAT", root + "/DBF01/IMAGES", {"foto.jpg"}},
      {"QZ_F_01D.DAT", root + "/DBF01/FILES", {"contrato.pdf"}},
      {"QZ_F0164.DAT", root + "/DBF01/F64", {"FAC0001.F64"}},
      {"QZ_F_02.DAT", root + "/DBF02", {"Clientes.dbf", "NOTAS.TXT"}},
      {"QZ_F_30.DAT", root + "/DBF30", {"Clientes.dbf", "NOTAS.TXT"}},
      {"QZ_FRAIZ.DAT", root + "/DBF", {"Empresa.dbf", "Usuarios.dbf", "Version.Dbf", "Menu.dbf"}},
      {"QZ_FINF.DAT", root + "/INF", {"Informes.dbf"}},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.archive);
    const std::string archive = dest + "/" + e.archive;
    ASSERT_TRUE(os::fileExists(archive));
    EXPECT_EQ(items[i].bytes, static_cast<double>(os::fileSize(archive).value_or(0)));
    const std::string out = folder.path() + "/OUT" + std::to_string(i);
    ASSERT_TRUE(os::makeFolders(out));
    ASSERT_TRUE(os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip", {"-U", "-F" + archive, out}, true));
    for (const std::string& file : e.files)
      EXPECT_EQ(fixtures::readBytes(out + "/" + file), fixtures::readBytes(e.folder + "/" + file)) << file;
  }
  EXPECT_EQ(items[0].code, "01");
  EXPECT_EQ(items[5].code, " 2");
  EXPECT_EQ(items[6].code, "3");
  // Nothing of the run is left behind in the program or data folders.
  EXPECT_FALSE(os::fileExists(exe + "/TMP/QZ_F_01.DAT"));
  EXPECT_FALSE(os::fileExists(root + "/DBF/Catal00.dbf"));
  EXPECT_FALSE(os::fileExists(root + "/DBF01/F64/snames.dbf"));
  // The users' colour table the run made holds the default row of the installation's one user.
  ASSERT_TRUE(dbf::useTable(root + "/DBF/ColorW.dbf", dbf::UseOptions{"COLORES", false, true}));
  dbf::WorkArea* colours = dbf::areaOf("COLORES");
  std::vector<std::string> codes;
  for ((void)colours->goTop(); !colours->eof(); (void)colours->skip(1)) {
    codes.push_back(base::allTrim(field(*colours, "cCodigo").textOr("")));
    EXPECT_EQ(field(*colours, "nClrPRow2").numberOr(0), 15396845);
  }
  dbf::closeArea(colours->number());
  EXPECT_EQ(codes, std::vector<std::string>{"00"});
}

// The catalogue's version mark and the default folder of an unattended run come from the
// installation's version table: its product, its version date and text, and its revision.
TEST_F(VaultcopyProgramTest, TheCatalogueCarriesTheVersionOfTheInstallation) {
  EXPECT_EQ(run({"resultado.txt", "/SILENCE"}), 1);
  // The installation's version record (PRODUCTO, the date, the version text, ..., the revision).
  const std::vector<base::Value> version = testing::versionTable().rows.at(0);
  const std::string versionText = version[2].text(), revision = version[8].text();
  const std::string dest = exe + "/Copia/" + versionText + base::padL(revision, 2, '0') + ".1";
  ASSERT_TRUE(os::folderExists(dest)) << dest;
  ASSERT_TRUE(dbf::useTable(dest + "/QZF.CAT", dbf::UseOptions{"CAT", false, true}));
  dbf::WorkArea* cat = dbf::areaOf("CAT");
  (void)cat->goTop();
  ASSERT_FALSE(cat->eof());
  const std::string mark = field(*cat, "TCVersion").textOr("?");
  const std::string product = base::allTrim(field(*cat, "PRODUCTO").textOr("?"));
  const std::string catalogueVersion = base::allTrim(field(*cat, "VERSION").textOr("?"));
  dbf::closeArea(cat->number());
  // Product word & version date & version text in the width of its field & release & 0 &
  std::vector<std::string> parts;
  for (std::size_t start = 0, end; (end = mark.find('&', start)) != std::string::npos; start = end + 1) {
    parts.push_back(mark.substr(start, end - start));
  }
  ASSERT_EQ(parts.size(), 5u) << mark;
  EXPECT_FALSE(parts[0].empty()) << mark;
  // The date as the program writes dates: day, month and year of two digits.
  std::string digits;
  for (char c : parts[1]) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const base::Date date = version[1].date();
  EXPECT_EQ(digits, base::padL(std::to_string(base::dayOf(date)), 2, '0') + base::padL(std::to_string(base::monthOf(date)), 2, '0') +
                        base::padL(std::to_string(base::yearOf(date) % 100), 2, '0'))
      << mark;
  EXPECT_EQ(parts[2], base::padR(versionText, 20)) << mark;
  EXPECT_EQ(parts[4], "0") << mark;
  EXPECT_EQ(product, version[0].text());
  EXPECT_EQ(catalogueVersion, versionText);
}

// Companies "01", " 2" and "3 " live in DBF01, DBF02 and DBF30: the program archives each, with the
// bytes of its own folder, keeps its code in the catalogue and ends with success.
TEST_F(VaultcopyProgramTest, ACompanyWhoseCodeHoldsABlankIsArchivedFromItsFolder) {
  const std::string dest = folder.path() + "/COPIAS";
  EXPECT_EQ(run({"resultado.txt", "/SILENCE", "/OUT=" + dest}), 1);
  EXPECT_EQ(fixtures::readBytes(exe + "/resultado.txt"), "1");
  for (const auto& [archive, company] : std::vector<std::pair<std::string, std::string>>{
           {"QZ_F_01.DAT", "DBF01"}, {"QZ_F_02.DAT", "DBF02"}, {"QZ_F_30.DAT", "DBF30"}}) {
    SCOPED_TRACE(archive);
    const std::string out = folder.path() + "/OUT" + company;
    ASSERT_TRUE(os::makeFolders(out));
    ASSERT_TRUE(os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip", {"-U", "-F" + dest + "/" + archive, out}, true))
        << os::lastSystemError().message();
    for (const char* file : {"Clientes.dbf", "NOTAS.TXT"})
      EXPECT_EQ(fixtures::readBytes(out + "/" + file), fixtures::readBytes(root + "/" + company + "/" + file)) << file;
  }
  ASSERT_TRUE(dbf::useTable(dest + "/QZF.CAT", dbf::UseOptions{"CAT", false, true}));
  dbf::WorkArea* cat = dbf::areaOf("CAT");
  std::vector<std::string> codes;
  for ((void)cat->goTop(); !cat->eof(); (void)cat->skip(1))
    if (!cat->deleted() && field(*cat, "TIPODAT").numberOr(-1) == 0) codes.push_back(cat->fieldGet(13).textOr(""));
  dbf::closeArea(cat->number());
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{" 2", "01", "3 "}));
}

// The program works on the installation it stands in, whatever folder it is started from: the
// product, the data folder and the companies are found beside it, and a relative result file is
// written there.
TEST_F(VaultcopyProgramTest, StartedFromAnyFolderItBacksUpItsOwnInstallation) {
  const struct {
    const char* id;
    std::string startedIn;
  } rows[] = {{"its own folder", exe}, {"the folder above", folder.path()}, {"a company folder", root + "/DBF01"}};
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    const std::string dest = folder.path() + "/COPIAS" + std::to_string(++n);
    ASSERT_TRUE(os::eraseFile(exe + "/resultado.txt") || !os::fileExists(exe + "/resultado.txt"));
    EXPECT_EQ(run({"resultado.txt", "/SILENCE", "/OUT=" + dest}, row.startedIn), 1);
    EXPECT_EQ(fixtures::readBytes(exe + "/resultado.txt"), "1");
    for (const char* archive : {"QZF.CAT", "QZ_F_01.DAT", "QZ_F_02.DAT", "QZ_F_30.DAT", "QZ_FRAIZ.DAT"})
      EXPECT_TRUE(os::fileExists(dest + "/" + archive)) << archive;
  }
}

// A company whose folder is missing is not passed over: the others are archived, but the run fails,
// says so in its result file and exit code, and its report names the company.
TEST_F(VaultcopyProgramTest, ACompanyWithoutItsFolderFailsTheRunAndTheReportNamesIt) {
  enterInstallation(folder.path() + "/INSTB",
                    {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}, {" 3", "EMPRESA TRES", "B3"}});
  writeCompany("01", false);
  writeCompany(" 2", false);
  const std::string dest = folder.path() + "/COPIAS";
  EXPECT_EQ(run({"resultado.txt", "/SILENCE", "/OUT=" + dest}), 255);
  EXPECT_EQ(fixtures::readBytes(exe + "/resultado.txt"), "-1");
  EXPECT_TRUE(os::fileExists(dest + "/QZ_F_01.DAT"));
  EXPECT_TRUE(os::fileExists(dest + "/QZ_F_02.DAT"));
  EXPECT_TRUE(os::fileExists(dest + "/QZF.CAT"));
  const std::string line = "   ERROR: La empresa  3 - EMPRESA TRES no se ha copiado: no se encuentra su carpeta ..\\DBF03.\r\n";
  EXPECT_NE(fixtures::readBytes(dest + "/_INFORME.TXT").find(line), std::string::npos);
  EXPECT_NE(fixtures::readBytes(exe + "/_INFORME.TXT").find(line), std::string::npos);
  // The report ends as the exit code does: with the failure, never with a success.
  const std::string report = fixtures::readBytes(exe + "/_INFORME.TXT");
  EXPECT_EQ(report.find("Proceso finalizado con éxito"), std::string::npos);
  const std::string failed =
      "ERROR: Se ha producido algún error durante la copia de seguridad. Proceso no completado\r\n";
  ASSERT_GE(report.size(), failed.size());
  EXPECT_EQ(report.substr(report.size() - failed.size()), failed);
}

// The destination of an unattended run shows in the report in the system's form, as a folder chosen
// in the dialog does, whether it was given as a host path or as a Windows path.
TEST_F(VaultcopyProgramTest, TheReportShowsTheDestinationInOneFormHoweverItWasGiven) {
  const struct {
    const char* id;
    std::string given;
    std::string host;
  } rows[] = {
      {"host path", folder.path() + "/COPIAS", folder.path() + "/COPIAS"},
      {"Windows path", systemText(folder.path() + "/OTRAS"), folder.path() + "/OTRAS"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(run({"resultado.txt", "/SILENCE", "/OUT=" + row.given}), 1);
    const std::string report = fixtures::readBytes(row.host + "/_INFORME.TXT");
    EXPECT_NE(report.find("Destino.... : " + systemText(row.host) + "\\\r\n"), std::string::npos);
    EXPECT_EQ(report.find(row.host), std::string::npos) << "a host path in the report";
  }
}

TEST_F(VaultcopyProgramTest, AStarterThatDoesNotEndStopsTheRun) {
  // An id of 0 names no process that could be seen to end: the alert, and nothing is copied.
  EXPECT_EQ(run({"/PROC=0", "/SILENCE"}), 0);
  EXPECT_FALSE(os::folderExists(exe + "/Copia"));
}

TEST_F(VaultcopyProgramTest, AFailedLoginOrCopyAnswersMinusOne) {
  // No company table can be opened: the run fails and says so in its result file.
  ASSERT_TRUE(os::eraseFile(root + "/DBF/Empresa.dbf"));
  EXPECT_EQ(run({"res.txt", "/SILENCE", "/OUT=" + folder.path() + "/C"}), 255);
  EXPECT_EQ(fixtures::readBytes(exe + "/res.txt"), "-1");
}

// An unattended run whose destination folder the system cannot name ends at once, saying so, and
// fails as any run that copied nothing.
TEST_F(VaultcopyProgramTest, ADestinationTheSystemCannotNameIsRefusedWithItsMessage) {
  std::string deep = folder.path();
  for (int i = 0; i < 17; ++i) deep += "\\" + std::string(250, 'p');
  const std::string rows[] = {folder.path() + "\\" + std::string(256, 'a'), folder.path() + "\\" + std::string(300, 'a'), deep};
  for (const std::string& destination : rows) {
    SCOPED_TRACE(destination.size());
    seen.clear();
    auto handler = acceptAll();
    EXPECT_EQ(vaultcopyMain({"res.txt", "/SILENCE", "/OUT=" + destination}), -1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_EQ(seen[0].text, frame::testing::shown("El directorio :" + systemText(destination) +
                                                  "\\ no existe o no es accesible.\n\rCompruebe los directorios de la aplicación"));
    EXPECT_EQ(fixtures::readBytes(exe + "/res.txt"), "-1");
    ASSERT_TRUE(os::eraseFile(exe + "/res.txt"));
  }
}

}  // namespace
}  // namespace backup
