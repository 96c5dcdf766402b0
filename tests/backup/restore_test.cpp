// The restore: a backup made by the copy is restored through the restore page into another
// installation and compared byte for byte; catalogues of other versions, damaged catalogues and
// archives, hostile entry names and a floppy set.
#include "backup/restore.h"

#include <filesystem>

#include "backup/copy_dialog.h"
#include "backup/disk_copy.h"
#include "backup/program.h"
#include "backup/restore_page.h"
#include "backup/run_report.h"
#include "backup_test_support.h"
#include "frame/startup_settings.h"
#include "gui/common_dialogs.h"
#include "gui/dialog_window.h"
#include "os/library.h"
#include "os/path.h"

namespace backup {
namespace {

using frame::testing::shown;
using testing::BackupTest;
using testing::field;
namespace fs = std::filesystem;

// ---- A stored zip archive written by hand, for entries the zip program never makes ----------------

std::uint32_t crc32Of(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  for (const auto& [name, data] : entries) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = crc32Of(data);
    const auto size = static_cast<std::uint32_t>(data.size());
    put32(out, 0x04034b50u);
    put16(out, 20); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0x21);
    put32(out, crc); put32(out, size); put32(out, size);
    put16(out, static_cast<std::uint32_t>(name.size())); put16(out, 0);
    out += name + data;
    put32(central, 0x02014b50u);
    put16(central, 20); put16(central, 20); put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0x21);
    put32(central, crc); put32(central, size); put32(central, size);
    put16(central, static_cast<std::uint32_t>(name.size()));
    put16(central, 0); put16(central, 0); put16(central, 0); put16(central, 0);
    put32(central, 0); put32(central, offset);
    central += name;
  }
  const auto at = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50u);
  put16(out, 0); put16(out, 0);
  put16(out, static_cast<std::uint32_t>(entries.size())); put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size())); put32(out, at);
  put16(out, 0);
  return out;
}

// Every file below a folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = fixtures::readBytes(e.path().string());
  return files;
}

// The electronic-invoice archive carries the names table the copy wrote for it; the restore brings
// it back beside the invoices.
std::map<std::string, std::string> withoutNamesTable(std::map<std::string, std::string> files) {
  EXPECT_EQ(files.erase("F64/SNAMES.DBF"), 1u);
  return files;
}

class RestoreTest : public BackupTest {
 protected:
  // A full unattended backup of the first installation into DEST.
  void backUp() {
    startFrame(true);
    dest = folder.path() + "/DEST";
    setCommandLineFolder(dest);
    auto handler = acceptAll();
    ASSERT_TRUE(COPIASEG(kInvoicing, kDialogTitle));
    catalogue = dest + "/QZF.CAT";
    ASSERT_TRUE(os::fileExists(catalogue));
    seen.clear();
    setUnattended(false);
    resetBackupRun();
  }

  // A second installation, made current: the data folder "..\DBF\" is now its own.
  void enterSecond(const std::string& name, const std::string& version = "2012 R01", const std::string& compatible = "A1",
                   std::vector<fixtures::CompanyPlan> companies = {{"09", "EMPRESA NUEVE", "B9"}}) {
    second = folder.path() + "/" + name;
    fixtures::DestinationPlan plan;
    plan.companies = std::move(companies);
    plan.extraTables = {testing::versionTable(version, compatible), testing::menuTable()};
    ASSERT_TRUE(fixtures::buildDestination(second, plan));
    os::setProgramFolder(second + "/EXE");
    ASSERT_EQ(::chdir((second + "/EXE").c_str()), 0);
    frame::SETCONFIGPATH(kCatalogueKey, os::systemPath(dest));
  }

  // Opens the dialog, chooses the catalogue on the restore page, lets `onPage` act on the page and
  // presses "Aceptar" when it is enabled. Message boxes go to `box` (true when it answered) or get
  // their first button; the step dialog gets "Aceptar" twice.
  bool restoreThroughPage(const std::string& cat, std::function<void(gui::DialogWindow&)> onPage = {},
                          std::function<bool(gui::ModalRun&)> box = {}) {
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == kMainDialog) {
        ASSERT_TRUE(run.select(kFolder, 2));
        auto* folderWidget = dynamic_cast<gui::FolderWidget*>(run.control(kFolder));
        ASSERT_NE(folderWidget, nullptr);
        gui::DialogWindow& page = *folderWidget->page(2);
        pageEnabledBefore = page.control(kAccept)->isControlEnabled();
        ASSERT_TRUE(page.control(kOriginButton)->press());
        for (int id = 90; id <= 94; ++id) pageLabels[id] = page.control(id)->text();
        if (onPage) onPage(page);
        if (page.control(kAccept)->isControlEnabled()) {
          ASSERT_TRUE(page.control(kAccept)->press());
        } else {
          run.close();
        }
      } else if (run.title() == kCatalogueTitle) {
        ASSERT_TRUE(run.typeText(gui::kPathEdit, os::systemPath(cat)));
        ASSERT_TRUE(run.press(gui::IDOK));
      } else if (run.resourceName() == kStepDialog) {
        EXPECT_EQ(run.title(), " Recuperando datos...");
        ASSERT_TRUE(run.press(kAccept));
        EXPECT_EQ(run.controlText(kAccept), "&Finalizar");
        ASSERT_TRUE(run.press(kAccept));
      } else if (!box || !box(run)) {
        run.pressButton(1);
      }
    });
    return COPIASEG(kInvoicing, kDialogTitle);
  }

  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& s : seen) {
      if (s.kind == gui::ModalKind::MessageBox) texts.push_back(s.text);
    }
    return texts;
  }

  // Changes one catalogue record (by archive type and code) through the table engine.
  void editCatalogue(int type, const std::string& code, const char* name, const base::Value& value) {
    ASSERT_TRUE(dbf::useTable(catalogue, dbf::UseOptions{"CATED", true}));
    dbf::WorkArea* a = dbf::areaOf("CATED");
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
      if (field(*a, "TIPODAT").numberOr(-1) == type && base::allTrim(a->fieldGet(13).textOr("")) == code) {
        ASSERT_TRUE(a->fieldPut(name, value));
      }
    }
    dbf::closeArea(a->number());
  }

  std::string dest, catalogue, second;
  bool pageEnabledBefore = true;
  std::map<int, std::string> pageLabels;
};

TEST_F(RestoreTest, AFullBackupRestoredIntoAnotherInstallationIsTheSameByteForByte) {
  backUp();
  enterSecond("INST2");
  EXPECT_TRUE(restoreThroughPage(catalogue));
  EXPECT_FALSE(pageEnabledBefore);
  EXPECT_EQ(pageLabels[90], "Usuario Supervisor");
  EXPECT_EQ(base::rTrim(pageLabels[94]), os::systemPath(catalogue));
  const std::vector<std::string> texts = boxes();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], shown(fullRestoreQuestion()));
  EXPECT_EQ(texts[1], kSuccessText);
  for (const char* sub : {"DBF01", "DBF02", "INF"}) {
    const auto original = filesBelow(root + "/" + sub);
    ASSERT_FALSE(original.empty()) << sub;
    auto restored = filesBelow(second + "/" + sub);
    if (std::string(sub) == "DBF01") restored = withoutNamesTable(restored);
    EXPECT_EQ(restored, original) << sub;
  }
  EXPECT_EQ(fixtures::readBytes(second + "/DBF/Empresa.dbf"), fixtures::readBytes(root + "/DBF/Empresa.dbf"));
  // The copies and the private unpacking folder are gone.
  EXPECT_TRUE(filesBelow(second + "/EXE/TMP").empty());
  EXPECT_TRUE(backupRun().log.empty());  // a restore writes no report
  EXPECT_FALSE(os::fileExists(second + "/EXE/_INFORME.TXT"));
}

TEST_F(RestoreTest, APartialRestoreAsksBeforeOverwritingAndNoKeepsTheCompanyData) {
  backUp();
  enterSecond("INST2", "2012 R01", "A1", {{"01", "EMPRESA VIEJA", "B0"}});
  ASSERT_TRUE(os::makeFolders(second + "/DBF01"));
  testing::writeFile(second + "/DBF01/NOTAS.TXT", "notas que se quedan");
  std::vector<std::string> questions;
  EXPECT_TRUE(restoreThroughPage(
      catalogue,
      [](gui::DialogWindow& page) {
        ASSERT_TRUE(page.control(kSelectNone)->press());
        ASSERT_TRUE(page.control(kBrowse)->select(1));
        ASSERT_TRUE(page.control(kSelect)->press());
      },
      [&](gui::ModalRun& run) {
        if (run.text() != shown(overwriteQuestion("01"))) return false;
        questions.push_back(run.text());
        run.pressButton(2);
        return true;
      }));
  EXPECT_EQ(questions.size(), 1u);
  // The company's data stay; its images, documents and files arrive.
  EXPECT_EQ(fixtures::readBytes(second + "/DBF01/NOTAS.TXT"), "notas que se quedan");
  EXPECT_FALSE(os::fileExists(second + "/DBF01/Clientes.dbf"));
  EXPECT_EQ(filesBelow(second + "/DBF01/BMP"), filesBelow(root + "/DBF01/BMP"));
  EXPECT_EQ(filesBelow(second + "/DBF01/FILES"), filesBelow(root + "/DBF01/FILES"));
  EXPECT_FALSE(os::folderExists(second + "/DBF02"));
}

TEST_F(RestoreTest, APartialRestoreAddsAMissingCompany) {
  backUp();
  enterSecond("INST2");
  EXPECT_TRUE(restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
    ASSERT_TRUE(page.control(kSelectNone)->press());
    ASSERT_TRUE(page.control(kBrowse)->select(2));
    ASSERT_TRUE(page.control(kSelect)->press());
  }));
  EXPECT_EQ(filesBelow(second + "/DBF02"), filesBelow(root + "/DBF02"));
  ASSERT_TRUE(dbf::useTable(second + "/DBF/Empresa", dbf::UseOptions{"E", false, true}));
  std::vector<std::string> codes;
  dbf::WorkArea* e = dbf::areaOf("E");
  for ((void)e->goTop(); !e->eof(); (void)e->skip(1)) codes.push_back(e->fieldGet(1).textOr("") + e->fieldGet(2).textOr(""));
  dbf::closeArea(e->number());
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(base::rTrim(codes[1]), "02EMPRESA DOS");
}

TEST_F(RestoreTest, CataloguesOfAnotherVersionOrDamagedAreRefused) {
  backUp();
  const std::string plain = folder.path() + "/plain.txt";
  testing::writeFile(plain, "x");
  const std::string garbage = dest + "/QZFROTO.CAT";
  testing::writeFile(garbage, "esto no es una tabla");
  const VersionRecord same;
  struct Case {
    const char* id;
    std::string version, compatible, file, title;
    bool otherVersion;
    std::string text;
  } cases[] = {
      {"other version", "2012 R02", "A1", catalogue, " Proceso cancelado", true, ""},
      {"a version the copy's begins with", "2012 R0", "A1", catalogue, " Proceso cancelado", true, ""},
      {"other compatibility mark", "2012 R01", "B7", catalogue, " Proceso cancelado", true, ""},
      {"not a catalogue", "2012 R01", "A1", plain, "Atención", false, kUnknownCatalogueText},
      {"unreadable catalogue", "2012 R01", "A1", garbage, "Atención", false, kCatalogueReadText},
  };
  int n = 0;
  for (const Case& c : cases) {
    enterSecond("V" + std::to_string(++n), c.version, c.compatible);
    seen.clear();
    EXPECT_FALSE(restoreThroughPage(c.file)) << c.id;
    const std::vector<std::string> texts = boxes();
    ASSERT_EQ(texts.size(), 1u) << c.id;
    if (c.otherVersion) {
      EXPECT_NE(texts[0].find("Versión actual .............: " + c.version + " de 01-03-12"), std::string::npos) << c.id;
      EXPECT_NE(texts[0].find("Versión de la copia .....: 2012 R01 de 01-03-12"), std::string::npos) << c.id;
      EXPECT_NE(texts[0].find("Release de la copia ...: 1"), std::string::npos) << c.id;
    } else {
      EXPECT_EQ(texts[0], shown(c.text)) << c.id;
    }
    for (const auto& s : seen) {
      if (s.kind == gui::ModalKind::MessageBox) {
        EXPECT_EQ(s.title, c.title) << c.id;
      }
    }
    EXPECT_EQ(base::rTrim(pageLabels[94]), "") << c.id;
    EXPECT_FALSE(os::folderExists(second + "/DBF01")) << c.id;
  }
}

TEST_F(RestoreTest, ACatalogueWhoseCodeLeadsOutOfTheInstallationIsRefused) {
  backUp();
  editCatalogue(0, "02", "CODEMP", base::Value(".."));
  enterSecond("INST2");
  EXPECT_FALSE(restoreThroughPage(catalogue));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], shown(kCatalogueReadText));
}

TEST_F(RestoreTest, AHostileOrTruncatedArchiveRestoresNothingOfItsUnit) {
  backUp();
  struct Case {
    const char* id;
    std::string archive;  // new bytes of QZ_F_01.DAT
  };
  const std::string whole = fixtures::readBytes(dest + "/QZ_F_01.DAT");
  const std::vector<Case> cases = {
      {"entry with ..", storedZip({{"Clientes.dbf", "x"}, {"../../FUERA.TXT", "fuera"}})},
      {"absolute entry", storedZip({{"/tmp/FUERA.TXT", "fuera"}})},
      {"drive entry", storedZip({{"C:FUERA.TXT", "fuera"}})},
      {"truncated archive", whole.substr(0, whole.size() / 2)},
  };
  int n = 0;
  for (const Case& c : cases) {
    testing::writeFile(dest + "/QZ_F_01.DAT", c.archive);
    editCatalogue(0, "01", "BYTES", base::Value(static_cast<double>(c.archive.size())));
    enterSecond("H" + std::to_string(++n), "2012 R01", "A1", {{"01", "EMPRESA UNO", "B1"}});
    ASSERT_TRUE(os::makeFolders(second + "/DBF01"));
    testing::writeFile(second + "/DBF01/NOTAS.TXT", "antes");
    seen.clear();
    // Company 01 alone: the run must not present it as restored.
    EXPECT_FALSE(restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
      ASSERT_TRUE(page.control(kSelectNone)->press());
      ASSERT_TRUE(page.control(kBrowse)->select(1));
      ASSERT_TRUE(page.control(kSelect)->press());
    })) << c.id;
    const std::vector<std::string> texts = boxes();
    ASSERT_FALSE(texts.empty()) << c.id;
    EXPECT_EQ(texts.back(), kRestoreErrorText) << c.id;
    // Nothing of the company changed, not even its images, and nothing was written outside.
    EXPECT_EQ(filesBelow(second + "/DBF01"), (std::map<std::string, std::string>{{"NOTAS.TXT", "antes"}})) << c.id;
    EXPECT_FALSE(fs::exists(second + "/FUERA.TXT")) << c.id;
    EXPECT_FALSE(fs::exists(folder.path() + "/FUERA.TXT")) << c.id;
    EXPECT_FALSE(fs::exists("/tmp/FUERA.TXT")) << c.id;
    EXPECT_TRUE(filesBelow(second + "/EXE/TMP").empty()) << c.id;
  }
}

TEST_F(RestoreTest, AnArchiveOfAnotherSizeIsNotCopied) {
  backUp();
  editCatalogue(0, "02", "BYTES", base::Value(12.0));
  enterSecond("INST2");
  EXPECT_FALSE(restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
    ASSERT_TRUE(page.control(kSelectNone)->press());
    ASSERT_TRUE(page.control(kBrowse)->select(2));
    ASSERT_TRUE(page.control(kSelect)->press());
  }));
  const std::vector<std::string> texts = boxes();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], kSizeMismatchText);
  EXPECT_EQ(seen[seen.size() - 2].title, "Proceso cancelado");
  EXPECT_EQ(texts[1], kRestoreErrorText);
  EXPECT_FALSE(os::folderExists(second + "/DBF02"));
}

TEST_F(RestoreTest, AnArchiveSpreadOverTwoDisksIsAskedForDiskByDisk) {
  backUp();
  // A floppy set by hand: company 02's archive cut over disks 2 and 3, the rest on disk 1.
  const std::string disk1 = folder.path() + "/DISK1", disk2 = folder.path() + "/DISK2", disk3 = folder.path() + "/DISK3";
  for (const auto& d : {disk1, disk2, disk3}) ASSERT_TRUE(os::makeFolders(d));
  for (const auto& [name, bytes] : filesBelow(dest)) {
    if (name == "QZ_F_02.DAT") {
      testing::writeFile(disk2 + "/" + name, bytes.substr(0, bytes.size() / 2));
      testing::writeFile(disk3 + "/" + name, bytes.substr(bytes.size() / 2));
    } else {
      testing::writeFile(disk1 + "/" + name, bytes);
    }
  }
  catalogue = disk1 + "/QZF.CAT";
  editCatalogue(0, "02", "DISCOST", base::Value(2.0));
  editCatalogue(0, "02", "DISCOEND", base::Value(3.0));
  os::setDrive('A', disk1);
  enterSecond("INST2");
  frame::SETCONFIGPATH(kCatalogueKey, "A:\\");
  std::vector<std::string> prompts;
  EXPECT_TRUE(restoreThroughPage("A:\\QZF.CAT", {}, [&](gui::ModalRun& run) {
    if (run.text().rfind("Introduzca el disco", 0) != 0) return false;
    prompts.push_back(run.text());
    os::setDrive('A', run.text().back() == '2' ? disk2 : run.text().back() == '3' ? disk3 : disk1);
    run.pressButton(1);
    return true;
  }));
  // The items after company 02 begin on disk 1 again.
  EXPECT_EQ(prompts, (std::vector<std::string>{"Introduzca el disco número 2", "Introduzca el disco nº 3",
                                               "Introduzca el disco número 1"}));
  EXPECT_EQ(filesBelow(second + "/DBF02"), filesBelow(root + "/DBF02"));
  EXPECT_EQ(withoutNamesTable(filesBelow(second + "/DBF01")), filesBelow(root + "/DBF01"));
}

// ---- The run report --------------------------------------------------------------------------------------

TEST_F(BackupTest, TheRunReportIsWrittenCopiedAndShown) {
  startFrame(false);
  os::setLibraryFolder(folder.path());  // no mail component here
  const std::string dest = folder.path() + "/DEST";
  ASSERT_TRUE(os::makeFolders(dest));
  const struct {
    bool result;
    bool mailShown;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    resetBackupRun();
    seen.clear();
    EXPECT_TRUE(TC_WRITELOG(os::systemPath(dest) + "\\", c.result));  // an empty log: nothing at all
    EXPECT_TRUE(seen.empty());
    TC_ADDLOG("Tipo de copia..... : Completa   ");
    TC_ADDLOG("Proceso Cancelado.");
    bool mailVisible = !c.mailShown;
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == kReportDialog) {
        mailVisible = run.control(kReportMail)->isControlVisible();
        ASSERT_TRUE(run.press(c.mailShown ? kReportMail : kReportClose));
      } else {
        run.pressButton(1);
      }
    });
    EXPECT_TRUE(TC_WRITELOG(os::systemPath(dest) + "\\", c.result));
    const std::string text = reportText("Tipo de copia..... : Completa\r\nProceso Cancelado.\r\n");
    EXPECT_EQ(text.substr(0, 3), "\r\n ");
    EXPECT_NE(text.find("´_INFORME.TXT´ de acuerdo con la Ley Orgánica 15/1999, de 13 de Diciembre, de Protección"),
              std::string::npos);
    EXPECT_EQ(fixtures::readBytes(exe + "/_INFORME.TXT"), text);
    EXPECT_EQ(fixtures::readBytes(dest + "/_INFORME.TXT"), text);
    EXPECT_EQ(mailVisible, c.mailShown);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].title, "Informe sobre la copia de seguridad");
    EXPECT_EQ(seen[0].controls[kReportEdit], text);
    // Mailing with the mail component missing answers its failure and shows nothing more.
    EXPECT_EQ(seen.size(), 1u);
  }
}

TEST_F(BackupTest, MailingWithoutFilesSaysItWasCancelled) {
  auto handler = acceptAll();
  ENVIARMAIL("", "", "");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, kMailCancelledText);
  EXPECT_EQ(seen[0].title, "Atención");
}

TEST(RunReportRulesTest, ZipErrorTexts) {
  EXPECT_EQ(ZIPGETERROR(0), "");
  EXPECT_EQ(ZIPGETERROR(1), "No se puede crear/abrir el fichero");
  EXPECT_EQ(ZIPGETERROR(18), "Password incorrecta");
  EXPECT_EQ(ZIPGETERROR(19), "");
}

// ---- Small rules --------------------------------------------------------------------------------------

TEST(RestoreRulesTest, EntryNamesThatLeaveTheFolder) {
  const struct {
    const char* name;
    bool inside;
  } cases[] = {{"Clientes.dbf", true}, {"SUB/x.txt", true}, {"../x", false}, {"a/../../x", false}, {"..\\x", false},
               {"/etc/passwd", false}, {"\\x", false}, {"C:x", false}, {"C:\\x", false}, {"", false}, {"./x", false}};
  for (const auto& c : cases) EXPECT_EQ(staysInsideFolder(c.name), c.inside) << c.name;
}

TEST(RestoreRulesTest, CompanyCodesThatNameAFolder) {
  const struct {
    const char* code;
    bool safe;
  } cases[] = {{"01", true}, {" 1", true}, {"AB", true}, {"Ñ1", true}, {"..", false}, {"\\", false}, {"/", false},
               {"C:", false}, {"0.", false}};
  for (const auto& c : cases) EXPECT_EQ(isSafeCompanyCode(c.code), c.safe) << c.code;
}

TEST(RestoreRulesTest, ExtractionFolders) {
  const struct {
    int product;
    std::string code;
    int type;
    const char* folder;
  } cases[] = {
      {kInvoicing, "", kMasterFiles, "..\\DBF"},          {kInvoicing, "", kReportDefinitions, "..\\INF"},
      {kAccounting, "", kReportDefinitions, ".\\INF"},     {kInvoicing, "", kImages, "..\\DBF\\BMP"},
      {kInvoicing, "01", kCompanyData, "..\\DBF01"},       {kAccounting, "01", kFilingSignatures, ".\\EMP01\\TELEMA\\FIRMA"},
      {kAccounting, "01", kFilingProcesses, ".\\EMP01\\TELEMA\\PROCESO"}, {kInvoicing, "01", kImages, "..\\DBF01\\BMP"},
      {kPayroll, "01", kImagesFolder, "..\\EMP01\\IMAGES"}, {kInvoicing, "01", kElectronicInvoices, "..\\DBF01\\F64"},
      {kInvoicing, "01", kAttachedFiles, "..\\DBF01\\FILES"},
  };
  for (const auto& c : cases) {
    RestoreEntry e;
    e.code = c.code;
    e.type = c.type;
    EXPECT_EQ(extractionFolder(c.product, "..\\DBF\\", e), c.folder) << c.product << " " << c.type;
  }
}

}  // namespace
}  // namespace backup
