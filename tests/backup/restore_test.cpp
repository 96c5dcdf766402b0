// The restore: a backup made by the copy is restored through the restore page into another
// installation and compared byte for byte; catalogues of other versions, damaged catalogues and
// archives, hostile entry names and a floppy set.
#include "backup/restore.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "backup/copy_dialog.h"
#include "backup/data/destination_set.h"
#include "backup/data/removable_drive.h"
#include "backup/data/restore_journal.h"
#include "backup/disk_copy.h"
#include "backup/program.h"
#include "backup/restore_page.h"
#include "backup/run_report.h"
#include "backup/zip_in_process.h"
#include "backup_test_support.h"
#include "dbf/table.h"
#include "frame/startup_settings.h"
#include "gui/common_dialogs.h"
#include "gui/dialog_window.h"
#include "os/directory.h"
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

// The tables and files of an installation's data and report folders, the per-user work tables of the
// backup dialog and the remembered folders (which choosing a catalogue writes) aside: what a refused or
// empty restore must leave exactly as it was.
std::map<std::string, std::string> installationFiles(const std::string& root) {
  std::map<std::string, std::string> files;
  for (auto& [name, bytes] : filesBelow(root)) {
    const std::string base = base::upper(fs::path(name).filename().string());
    bool workTable = name.rfind("EXE/", 0) == 0;
    for (const char* prefix : {"CATAL", "TCEMPR", "TREMPR", "TRTELE", "QZDAT", "CNFPATHS"})
      workTable = workTable || base.rfind(prefix, 0) == 0;
    if (!workTable) files[name] = std::move(bytes);
  }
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
    ASSERT_TRUE(COPIASEG(kInvoicing, "Copias de seguridad "));
    catalogue = dest + "/QZF.CAT";
    ASSERT_TRUE(os::fileExists(catalogue));
    seen.clear();
    setUnattended(false);
    resetBackupRun();
  }

  // A second installation, made current: the data folder "..\DBF\" is now its own.
  void enterSecond(const std::string& name, const std::string& version = "2012 R01", const std::string& compatible = "A1",
                   std::vector<fixtures::CompanyPlan> companies = {{"09", "EMPRESA NUEVE", "B9"}}) {
    enterSecondWithVersion(name, testing::versionTable(version, compatible), std::move(companies));
  }

  // The same with the version table given.
  void enterSecondWithVersion(const std::string& name, const fixtures::TablePlan& version,
                              std::vector<fixtures::CompanyPlan> companies = {{"09", "EMPRESA NUEVE", "B9"}}) {
    second = folder.path() + "/" + name;
    fixtures::DestinationPlan plan;
    plan.companies = std::move(companies);
    plan.extraTables = {version};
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

  // Changes one catalogue record (by archive type and code, blanks and all) through the table engine.
  void editCatalogue(int type, const std::string& code, const char* name, const base::Value& value) {
    ASSERT_TRUE(dbf::useTable(catalogue, dbf::UseOptions{"CATED", true}));
    dbf::WorkArea* a = dbf::areaOf("CATED");
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
      if (field(*a, "TIPODAT").numberOr(-1) == type && base::rTrim(a->fieldGet(13).textOr("")) == base::rTrim(code)) {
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
  EXPECT_EQ(texts[1], "Proceso finalizado con éxito");
  for (const char* sub : {"DBF01", "DBF02", "DBF30", "INF"}) {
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

// The archives are unpacked by helper threads while this thread shows them, writes the commands run in
// list order and moves each unit into place; a unit stops at its first damaged archive in list order,
// however the helpers' work interleaves.
TEST_F(RestoreTest, ArchivesAreUnpackedSideBySideAndTheFirstFailureInOrderIsNamed) {
  backUp();
  struct Case {
    const char* id;
    std::vector<std::tuple<std::string, int, std::string>> damaged;  // archive, type, code: truncated before
    bool restored;
  };
  const std::vector<Case> cases = {
      {"all whole", {}, true},
      {"two damaged", {{"QZ_F_01A.DAT", kImages, "01"}, {"QZ_F_02.DAT", kCompanyData, " 2"}}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (const auto& [name, type, code] : c.damaged) {
      const std::string whole = fixtures::readBytes(dest + "/" + name);
      testing::writeFile(dest + "/" + name, whole.substr(0, whole.size() / 2));
      editCatalogue(type, code, "BYTES", base::Value(static_cast<double>(whole.size() / 2)));
    }
    enterSecond("P" + std::to_string(++n));
    std::mutex mutex;
    std::set<std::thread::id> unpackers;
    std::vector<std::string> unpacked;
    frame::setZipRunner([&](std::string_view, const std::vector<std::string>& args) {
      if (!args.empty() && args[0] == "-U") {
        std::lock_guard lock(mutex);
        unpackers.insert(std::this_thread::get_id());
        unpacked.push_back(args[1]);
      }
      (void)os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip", args, true);
    });
    EXPECT_EQ(restoreThroughPage(catalogue), c.restored) << c.id;
    EXPECT_EQ(unpackers.count(std::this_thread::get_id()), 0u) << c.id;
    const std::vector<std::string> texts = boxes();
    ASSERT_FALSE(texts.empty()) << c.id;
    if (c.restored) {
      EXPECT_EQ(texts.back(), "Proceso finalizado con éxito") << c.id;
      EXPECT_EQ(filesBelow(second + "/DBF02"), filesBelow(root + "/DBF02")) << c.id;
      // Every archive unpacked is in newfiles.txt, in the order of the list.
      const std::string commands = fixtures::readBytes(second + "/EXE/newfiles.txt");
      std::size_t at = 0;
      for (const RestoreEntry& entry : restoreRun().entries) {
        const std::size_t found = commands.find(entry.archive + " ", at);
        EXPECT_NE(found, std::string::npos) << c.id << " " << entry.archive;
        if (found != std::string::npos) at = found;
      }
      EXPECT_EQ(unpacked.size(), restoreRun().entries.size()) << c.id;
    } else {
      // A full restore is one unit: the first damaged archive in list order is named, nothing moved.
      EXPECT_EQ(texts.back(),
                shown(restoreErrorText({std::string("QZ_F_01A.DAT: ") + "no es un fichero comprimido válido"})))
          << c.id;
      EXPECT_FALSE(os::folderExists(second + "/DBF02")) << c.id;
    }
    EXPECT_TRUE(filesBelow(second + "/EXE/TMP").empty()) << c.id;
  }
}

// Companies "01" and " 2" live in DBF01 and DBF02. Both are backed up, and each restored alone into
// another installation comes back byte for byte into the folder of its code and under its own code
// (" 2", never "2" nor DBF2); so does " 2" from a catalogue whose archives bear the names of older
// backups (the code without its blanks).
TEST_F(RestoreTest, CompaniesWithBlanksInTheirCodesComeBackByteForByte) {
  enterInstallation(folder.path() + "/INSTB", {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}});
  writeCompany("01", true);
  writeCompany(" 2", true);
  backUp();
  for (const char* name : {"QZ_F_01.DAT", "QZ_F_02.DAT", "QZ_F_02A.DAT", "QZ_F_02C.DAT", "QZ_F_02D.DAT", "QZ_F0264.DAT"})
    EXPECT_TRUE(os::fileExists(dest + "/" + name)) << name;

  // The row of a company on the restore page: its place among the catalogue's records of types 0 to 2.
  const auto rowOf = [&](const std::string& code) {
    int row = 0, at = 0;
    EXPECT_TRUE(dbf::useTable(catalogue, dbf::UseOptions{"CATROW", false, true}));
    dbf::WorkArea* a = dbf::areaOf("CATROW");
    for ((void)a->goTop(); a != nullptr && !a->eof(); (void)a->skip(1)) {
      if (a->deleted() || field(*a, "TIPODAT").numberOr(-1) > kReportDefinitions) continue;
      ++at;
      if (field(*a, "TIPODAT").numberOr(-1) == kCompanyData && a->fieldGet(13).textOr("") == code) row = at;
    }
    if (a != nullptr) dbf::closeArea(a->number());
    return row;
  };
  struct Case {
    const char* code;
    const char* folder;
    bool olderNames;  // the archives renamed as older backups named them
  };
  const std::vector<Case> cases = {{"01", "DBF01", false}, {" 2", "DBF02", false}, {" 2", "DBF02", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.code + "]" + (c.olderNames ? " older names" : ""));
    if (c.olderNames) {
      for (const auto& [now, older] : std::vector<std::pair<const char*, const char*>>{
               {"QZ_F_02.DAT", "QZ_F_2.DAT"}, {"QZ_F_02A.DAT", "QZ_F_2A.DAT"}, {"QZ_F_02C.DAT", "QZ_F_2C.DAT"},
               {"QZ_F_02D.DAT", "QZ_F_2D.DAT"}, {"QZ_F0264.DAT", "QZ_F264.DAT"}})
        fs::rename(dest + "/" + now, dest + "/" + older);
    }
    const int row = rowOf(c.code);
    ASSERT_GT(row, 0);
    enterSecond("R" + std::to_string(++n));
    EXPECT_TRUE(restoreThroughPage(catalogue, [row](gui::DialogWindow& page) {
      ASSERT_TRUE(page.control(kSelectNone)->press());
      ASSERT_TRUE(page.control(kBrowse)->select(row));
      ASSERT_TRUE(page.control(kSelect)->press());
    }));
    EXPECT_EQ(boxes().back(), "Proceso finalizado con éxito");
    const auto original = filesBelow(root + "/" + c.folder);
    ASSERT_EQ(original.size(), 6u);  // tables, notes, logo, photo, contract, invoice
    EXPECT_EQ(withoutNamesTable(filesBelow(second + "/" + c.folder)), original);
    // Nothing went to a folder named by the code without its blanks, nor to the other company's.
    for (const char* other : {"DBF2", "DBF01", "DBF02"}) {
      if (std::string(other) != c.folder) {
        EXPECT_FALSE(os::folderExists(second + "/" + other)) << other;
      }
    }
    // The company joins the company table under its own code.
    ASSERT_TRUE(dbf::useTable(second + "/DBF/Empresa", dbf::UseOptions{"E", false, true}));
    dbf::WorkArea* e = dbf::areaOf("E");
    std::vector<std::string> codes;
    for ((void)e->goTop(); !e->eof(); (void)e->skip(1)) codes.push_back(e->fieldGet(1).textOr(""));
    dbf::closeArea(e->number());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), std::string(c.code)), 1) << codes.size();
    seen.clear();
  }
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

// The step dialog's meters when the restore says it is done: both at their end, for a partial
// restore (one company of three) as for a full one.
TEST_F(RestoreTest, TheMetersStandAtTheirEndWhenTheRestoreIsDone) {
  backUp();
  for (const bool partial : {true, false}) {
    SCOPED_TRACE(partial ? "partial" : "full");
    enterSecond(partial ? "INST2" : "INST3");
    std::vector<std::string> atTheEnd;
    auto meters = [&](gui::ModalRun& run) {
      if (run.text() != "Proceso finalizado con éxito") return false;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* step = dynamic_cast<gui::DialogWindow*>(top);
        if (step == nullptr || step->resourceName() != kStepDialog || !step->isVisible()) continue;
        for (int id : {150, 160}) {
          auto* meter = dynamic_cast<gui::MeterWidget*>(step->control(id));
          atTheEnd.push_back(meter == nullptr ? "?" : std::to_string(static_cast<int>(meter->value())) + "/" +
                                                          std::to_string(static_cast<int>(meter->total())));
        }
      }
      run.pressButton(1);
      return true;
    };
    auto onPage = [partial](gui::DialogWindow& page) {
      if (!partial) return;
      ASSERT_TRUE(page.control(kSelectNone)->press());
      ASSERT_TRUE(page.control(kBrowse)->select(2));
      ASSERT_TRUE(page.control(kSelect)->press());
    };
    EXPECT_TRUE(restoreThroughPage(catalogue, onPage, meters));
    EXPECT_EQ(atTheEnd, (std::vector<std::string>{"1/1", "1/1"}));
  }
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
  EXPECT_EQ(base::rTrim(codes[1]), " 2EMPRESA DOS");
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
  editCatalogue(0, " 2", "CODEMP", base::Value(".."));
  enterSecond("INST2");
  EXPECT_FALSE(restoreThroughPage(catalogue));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], shown("Se ha producido un error durante la lectura del catálogo.\n\rCompruebe que el fichero "
                              "que contiene el catálogo es accesible"));
}

TEST_F(RestoreTest, AHostileOrTruncatedArchiveRestoresNothingOfItsUnit) {
  backUp();
  struct Case {
    const char* id;
    std::string archive;  // new bytes of QZ_F_01.DAT
    std::string stopped;  // the line of the error that names what stopped it
  };
  const std::string whole = fixtures::readBytes(dest + "/QZ_F_01.DAT");
  const std::string outside = std::string("QZ_F_01.DAT: ") + kEntryOutsideText;
  const std::vector<Case> cases = {
      {"entry with ..", storedZip({{"Clientes.dbf", "x"}, {"../../FUERA.TXT", "fuera"}}), outside + " (../../FUERA.TXT)"},
      {"absolute entry", storedZip({{"/tmp/FUERA.TXT", "fuera"}}), outside + " (/tmp/FUERA.TXT)"},
      {"drive entry", storedZip({{"C:FUERA.TXT", "fuera"}}), outside + " (C:FUERA.TXT)"},
      {"truncated archive", whole.substr(0, whole.size() / 2), std::string("QZ_F_01.DAT: ") + kNotAnArchiveText},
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
    EXPECT_EQ(texts.back(), shown(restoreErrorText({c.stopped}))) << c.id;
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
  editCatalogue(0, " 2", "BYTES", base::Value(12.0));
  enterSecond("INST2");
  EXPECT_FALSE(restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
    ASSERT_TRUE(page.control(kSelectNone)->press());
    ASSERT_TRUE(page.control(kBrowse)->select(2));
    ASSERT_TRUE(page.control(kSelect)->press());
  }));
  const std::vector<std::string> texts = boxes();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "El tamaño del fichero a recuperar no coincide");
  EXPECT_EQ(seen[seen.size() - 2].title, "Proceso cancelado");
  EXPECT_EQ(texts[1],
            shown(restoreErrorText({std::string("QZ_F_02.DAT: ") + "no se ha podido copiar desde el origen"})));
  EXPECT_FALSE(os::folderExists(second + "/DBF02"));
}

TEST_F(RestoreTest, AnArchiveSpreadOverTwoDisksIsAskedForDiskByDisk) {
  backUp();
  // A floppy set by hand: company " 2"'s archive cut over disks 2 and 3, the rest on disk 1.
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
  editCatalogue(0, " 2", "DISCOST", base::Value(2.0));
  editCatalogue(0, " 2", "DISCOEND", base::Value(3.0));
  enterSecond("INST2");
  // The removable medium the drive stands for, changed by its setting as the disks are asked for.
  const auto useMedium = [](const std::string& disk) {
    ASSERT_TRUE(frame::SETCONFIGPATH("copias.seguridad.unidadextraible", disk, frame::kModeClave));
  };
  useMedium(disk1);
  frame::SETCONFIGPATH(kCatalogueKey, "A:\\");
  std::vector<std::string> prompts;
  EXPECT_TRUE(restoreThroughPage("A:\\QZF.CAT", {}, [&](gui::ModalRun& run) {
    if (run.text().rfind("Introduzca el disco", 0) != 0) return false;
    prompts.push_back(run.text());
    useMedium(run.text().back() == '2' ? disk2 : run.text().back() == '3' ? disk3 : disk1);
    run.pressButton(1);
    return true;
  }));
  // The items after company " 2" begin on disk 1 again.
  EXPECT_EQ(prompts, (std::vector<std::string>{"Introduzca el disco número 2", "Introduzca el disco nº 3",
                                               "Introduzca el disco número 1"}));
  EXPECT_EQ(filesBelow(second + "/DBF02"), filesBelow(root + "/DBF02"));
  EXPECT_EQ(filesBelow(second + "/DBF30"), filesBelow(root + "/DBF30"));
  EXPECT_EQ(withoutNamesTable(filesBelow(second + "/DBF01")), filesBelow(root + "/DBF01"));
}

// ---- What a full restore brings back -------------------------------------------------------------------

// The bytes of a file named by its Windows text (folders matched in any case, as the system opens
// them); "<no está>" when there is no such file.
std::string bytesOf(const std::string& winPath) {
  return os::fileExists(winPath) ? fixtures::readBytes(os::hostPath(winPath)) : std::string("<no está>");
}

// Every file that the patterns of a full invoicing copy of companies "01", " 2" and "3 " cover, by its Windows
// text in capitals, the per-user work tables of the dialog aside.
std::map<std::string, std::string> coveredFiles() {
  std::vector<std::string> patterns;
  for (const char* code : {"01", " 2", "3 "}) {
    for (int type : companyItemTypes(kInvoicing, true, true)) {
      for (const std::string& p : itemPatterns(kInvoicing, type, code, "..\\DBF\\")) patterns.push_back(p);
    }
  }
  for (int type : {kMasterFiles, kReportDefinitions, kImages})
    for (const std::string& p : itemPatterns(kInvoicing, type, "", "..\\DBF\\")) patterns.push_back(p);
  std::map<std::string, std::string> files;
  for (const std::string& pattern : patterns) {
    const std::string folderText = pattern.substr(0, pattern.find_last_of('\\') + 1);
    for (const os::DirectoryEntry& e : os::directory(pattern)) {
      const std::string name = base::upper(e.name);
      // The electronic-invoice archive carries its names table, which comes back beside the invoices.
      bool workTable = false;
      for (const char* prefix : {"CATAL", "TCEMPR", "TREMPR", "TRTELE", "QZDAT", "SNAMES"})
        workTable = workTable || name.rfind(prefix, 0) == 0;
      if (!workTable) files[base::upper(folderText + e.name)] = bytesOf(folderText + e.name);
    }
  }
  return files;
}

// A table with a memo field and, when asked, an index tag.
void writeMemoTable(const std::string& path, const std::string& memo, bool indexed) {
  ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 6, 0}, {"MNOTAS", 'M', 10, 0}},
                                  {{base::Value("000001"), base::Value(memo)}, {base::Value("000002"), base::Value(memo + " (2)")}}));
  if (!indexed) return;
  ASSERT_TRUE(dbf::useTable(path, dbf::UseOptions{"MEMOTAB", true}));
  dbf::WorkArea* a = dbf::areaOf("MEMOTAB");
  EXPECT_TRUE(a->createTag("CODIGO", "CCODIGO"));
  dbf::closeArea(a->number());
}

TEST_F(RestoreTest, EveryFileThePatternsCoverComesBackAfterDamage) {
  // The kinds of files a company and the installation hold; each is damaged after the backup in its
  // own way, and a full restore through the page must bring back the bytes the backup saw.
  enum class Damage { Change, Erase, LoseFolder };
  struct Row {
    const char* kind;
    std::vector<std::string> files;  // Windows texts from the program folder
    Damage damage;
  };
  // Company " 2"'s folder on disk is "Dbf02", with a "Files" folder: names in mixed case.
  fs::rename(root + "/DBF02", root + "/Dbf02");
  writeMemoTable(root + "/DBF01/Notas.dbf", "memo de la empresa uno", true);
  // Report definitions kept with a memo and an index.
  ASSERT_TRUE(dbf::eraseTable(root + "/INF/Informes"));
  writeMemoTable(root + "/INF/Informes.dbf", std::string(700, 'd') + " definición del informe", true);
  testing::writeFile(root + "/DBF/LEEME.TXT", "léame de la instalación");
  testing::writeFile(root + "/DBF01/F64/FAC0001_XADES.XML", "<firma/>");
  writeMemoTable(root + "/DBF01/F64/Registro.dbf", "registro de envíos", false);
  ASSERT_TRUE(os::makeFolders(root + "/DBF/BMP"));
  testing::writeFile(root + "/DBF/BMP/fondo.bmp", std::string(2000, 'f'));
  ASSERT_TRUE(os::makeFolders(root + "/Dbf02/Files"));
  testing::writeFile(root + "/Dbf02/Files/Acta.Pdf", "acta");
  const std::vector<Row> rows = {
      {"a table with memo and index", {"..\\DBF01\\Notas.dbf", "..\\DBF01\\Notas.fpt", "..\\DBF01\\Notas.cdx"}, Damage::Change},
      {"the report definitions with their memo",
       {"..\\INF\\Informes.dbf", "..\\INF\\Informes.fpt", "..\\INF\\Informes.cdx"},
       Damage::Erase},
      {"text files", {"..\\DBF01\\NOTAS.TXT", "..\\DBF\\LEEME.TXT"}, Damage::Change},
      {"electronic invoices",
       {"..\\DBF01\\F64\\FAC0001.F64", "..\\DBF01\\F64\\FAC0001_XADES.XML", "..\\DBF01\\F64\\Registro.dbf",
        "..\\DBF01\\F64\\Registro.fpt"},
       Damage::Erase},
      {"nested folders", {"..\\DBF\\BMP\\fondo.bmp", "..\\DBF01\\IMAGES\\foto.jpg", "..\\DBF01\\BMP\\logo.bmp"}, Damage::Change},
      {"a company folder in mixed case, lost",
       {"..\\Dbf02\\Clientes.dbf", "..\\Dbf02\\NOTAS.TXT", "..\\Dbf02\\Files\\Acta.Pdf"}, Damage::LoseFolder},
  };

  backUp();
  const std::map<std::string, std::string> before = coveredFiles();
  for (const Row& row : rows) {
    for (const std::string& file : row.files) {
      // Every file of a row is one the patterns cover, with the bytes it had.
      const auto it = before.find(base::upper(file));
      ASSERT_NE(it, before.end()) << row.kind << ": " << file;
      EXPECT_NE(it->second, "<no está>") << row.kind << ": " << file;
    }
  }
  for (const Row& row : rows) {
    for (const std::string& file : row.files) {
      if (row.damage == Damage::Change) testing::writeFile(os::hostPath(file), "dañado después de la copia");
      if (row.damage == Damage::Erase) {
        ASSERT_TRUE(os::eraseFile(file)) << file;
      }
    }
    if (row.damage == Damage::LoseFolder) fs::remove_all(root + "/Dbf02");
  }

  // The same installation, restored through the page by its supervisor.
  EXPECT_EQ(CACCESO(), "2");
  frame::SETCONFIGPATH(kCatalogueKey, os::systemPath(dest));
  EXPECT_TRUE(restoreThroughPage(catalogue));
  const std::vector<std::string> texts = boxes();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], shown(fullRestoreQuestion()));
  EXPECT_EQ(texts[1], "Proceso finalizado con éxito");
  for (const Row& row : rows) {
    for (const std::string& file : row.files)
      EXPECT_EQ(bytesOf(file), before.at(base::upper(file))) << row.kind << ": " << file;
  }
  EXPECT_EQ(coveredFiles(), before);
  EXPECT_TRUE(filesBelow(exe + "/TMP").empty());
}

// ---- Catalogues the installation's version cannot accept ----------------------------------------------

// The version table a destination of the old builder had: no version date second, no version text
// third, no compatibility mark eighth.
fixtures::TablePlan versionTableWithoutTheFields(const std::string& version) {
  return {"Version.Dbf", {{"VERSION", 'C', 20, 0}, {"CPATHACT", 'C', 100, 0}, {"LMSGACT", 'L', 1, 0}}, {{base::Value(version)}}};
}

TEST_F(RestoreTest, AnInstallationWhoseVersionDiffersOrCannotBeReadRefusesTheCatalogue) {
  backUp();  // a catalogue of version "2012 R01", mark "A1"
  fixtures::TablePlan noRecord = testing::versionTable();
  noRecord.rows.clear();
  const struct {
    const char* id;
    fixtures::TablePlan version;
  } cases[] = {
      {"a later version", testing::versionTable("2012 R05")},
      {"an earlier version", testing::versionTable("2011 R01")},
      {"a version table without the fields the check reads", versionTableWithoutTheFields("2012 R01")},
      {"a blank version", testing::versionTable("")},
      {"a version table without its record", noRecord},
  };
  int n = 0;
  for (const auto& c : cases) {
    enterSecondWithVersion("W" + std::to_string(++n), c.version);
    const std::map<std::string, std::string> before = installationFiles(second);
    seen.clear();
    EXPECT_FALSE(restoreThroughPage(catalogue)) << c.id;
    const std::vector<std::string> texts = boxes();
    ASSERT_EQ(texts.size(), 1u) << c.id;
    EXPECT_EQ(texts[0].rfind(shown("La copia que desea recuperar está realizada con una versión de Olvarin distinta"), 0), 0u)
        << c.id << ": " << texts[0];
    EXPECT_NE(texts[0].find("Versión de la copia .....: 2012 R01 de 01-03-12"), std::string::npos) << c.id;
    EXPECT_EQ(seen.back().title, " Proceso cancelado") << c.id;
    EXPECT_EQ(installationFiles(second), before) << c.id;
  }
}

TEST_F(RestoreTest, ACatalogueOfAnInstallationWithoutVersionFieldsIsRefusedByAnother) {
  // Both installations lack the fields: blanks compared with blanks prove nothing.
  ASSERT_TRUE(fixtures::writeTable(root + "/DBF", versionTableWithoutTheFields("2011 R01")));
  backUp();
  enterSecondWithVersion("OLD", versionTableWithoutTheFields("2012 R05"));
  const std::map<std::string, std::string> before = installationFiles(second);
  EXPECT_FALSE(restoreThroughPage(catalogue));
  const std::vector<std::string> texts = boxes();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(shown("La copia que desea recuperar está realizada con una versión de Olvarin distinta"), 0), 0u);
  EXPECT_EQ(installationFiles(second), before);
  EXPECT_FALSE(os::folderExists(second + "/DBF01"));
}

// ---- Smaller rules of the run ----------------------------------------------------------------------------

TEST_F(RestoreTest, ARestoreWithNothingSelectedSaysSoAndChangesNothing) {
  backUp();
  enterSecond("INST2");
  const std::map<std::string, std::string> before = installationFiles(second);
  EXPECT_FALSE(restoreThroughPage(catalogue, [](gui::DialogWindow& page) { ASSERT_TRUE(page.control(kSelectNone)->press()); }));
  ASSERT_EQ(
      boxes(),
      (std::vector<std::string>{shown("No ha seleccionado ninguna empresa para recuperar.\n\rProceso cancelado")}));
  EXPECT_EQ(seen.back().title, "Atención");
  EXPECT_EQ(installationFiles(second), before);
}

TEST_F(RestoreTest, TheOverwriteQuestionIsAskedOnlyForACompanyWhoseArchiveArrived) {
  backUp();
  ASSERT_TRUE(os::eraseFile(dest + "/QZ_F_01.DAT"));
  enterSecond("INST2", "2012 R01", "A1", {{"01", "EMPRESA VIEJA", "B0"}});
  ASSERT_TRUE(os::makeFolders(second + "/DBF01"));
  testing::writeFile(second + "/DBF01/NOTAS.TXT", "notas que se quedan");
  std::vector<std::string> questions;
  EXPECT_FALSE(restoreThroughPage(
      catalogue,
      [](gui::DialogWindow& page) {
        ASSERT_TRUE(page.control(kSelectNone)->press());
        ASSERT_TRUE(page.control(kBrowse)->select(1));
        ASSERT_TRUE(page.control(kSelect)->press());
      },
      [&](gui::ModalRun& run) {
        if (run.text() == shown(overwriteQuestion("01"))) {
          questions.push_back(run.text());
          run.pressButton(1);
          return true;
        }
        if (run.text() == shown(missingArchiveText(1))) {
          run.pressButton(2);  // "No": give this company up
          return true;
        }
        return false;
      }));
  EXPECT_TRUE(questions.empty());
  // The error names the archive that stopped the company.
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(),
            shown(restoreErrorText({std::string("QZ_F_01.DAT: ") + "no se ha podido copiar desde el origen"})));
  EXPECT_EQ(filesBelow(second + "/DBF01"), (std::map<std::string, std::string>{{"NOTAS.TXT", "notas que se quedan"}}));
}

TEST_F(RestoreTest, OriginSaysSoWhenTheFileDialogComponentIsMissing) {
  backUp();
  enterSecond("INST2");
  frame::SETCONFIGPATH(kCatalogueKey, "");  // no folder remembered: the component's dialog is needed
  const struct {
    const char* id;
    std::string libraries;  // where the components are looked for
    bool present;
  } cases[] = {{"missing", folder.path(), false}, {"beside the program", ZS_BIN_DIR, true}};
  for (const auto& c : cases) {
    os::setLibraryFolder(c.libraries);
    seen.clear();
    const bool restored = restoreThroughPage(catalogue);
    if (c.present) {
      // The component's own dialog chose the catalogue, and the restore ran.
      EXPECT_TRUE(restored) << c.id;
      EXPECT_EQ(boxes().back(), "Proceso finalizado con éxito") << c.id;
    } else {
      EXPECT_FALSE(restored) << c.id;
      ASSERT_EQ(boxes(), (std::vector<std::string>{shown(fileDialogMissingText())})) << c.id;
      EXPECT_EQ(seen.back().title, "Atención") << c.id;
      EXPECT_EQ(base::rTrim(pageLabels[94]), "") << c.id;
    }
  }
  os::setLibraryFolder("");
}

TEST_F(BackupTest, ACompanyTableHeldByAnotherProgramIsSaidBeforeTheDialogEnds) {
  startFrame(false);
  // Another holder of Empresa: an exclusive open through another descriptor.
  std::unique_ptr<dbf::Table> holder = dbf::Table::open(root + "/DBF/Empresa.dbf", dbf::OpenOptions{true, false});
  ASSERT_NE(holder, nullptr);
  auto handler = acceptAll();
  EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  ASSERT_EQ(seen.size(), 1u);
  // The open-error message of the view that opens the company and version tables.
  EXPECT_EQ(seen[0].text, shown("Error en la apertura de ficheros.\n\rRevise los procesos abiertos"));
  EXPECT_EQ(seen[0].title, "Acceso denegado");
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
  EXPECT_EQ(seen[0].text, "Cancelado el proceso de envio de ficheros");
  EXPECT_EQ(seen[0].title, "Atención");
}

// ---- A killed restore, empty folders, room on the disk, forged sizes --------------------------------

// Companies 01 and " 2" of the backup restored over the second installation's own.
void selectTwoCompanies(gui::DialogWindow& page) {
  ASSERT_TRUE(page.control(kSelectNone)->press());
  for (int row : {1, 2}) {
    ASSERT_TRUE(page.control(kBrowse)->select(row));
    ASSERT_TRUE(page.control(kSelect)->press());
  }
}

// The second installation put back to the files it had (its program folder aside).
void putBack(const std::string& root, const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : installationFiles(root))
    if (!files.count(name)) fs::remove(root + "/" + name);
  for (const char* sub : {"DBF01", "DBF02"})
    for (const char* item : {"BMP", "IMAGES", "FILES", "F64"}) {
      std::error_code ignored;
      fs::remove(root + "/" + sub + "/" + item, ignored);  // only when empty
    }
  for (const auto& [name, bytes] : files) testing::writeFile(root + "/" + name, bytes);
}

// The restore is killed at its renames and links; the next start rolls back what it had changed, so
// the installation is as before or as the backup, never between. Every naming from the journal's first
// writing on (the moves) is a kill point; before it (the work tables, the copies, the unpacking, which
// change nothing of the installation) every third one is.
TEST_F(RestoreTest, AKilledRestoreIsRolledBackByTheNextStart) {
  backUp();
  enterSecond("INSTK", "2012 R01", "A1", {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}});
  ASSERT_TRUE(os::makeFolders(second + "/DBF01"));
  ASSERT_TRUE(os::makeFolders(second + "/DBF02"));
  testing::writeFile(second + "/DBF01/NOTAS.TXT", "notas de antes");
  testing::writeFile(second + "/DBF01/VIEJO.TXT", "se queda");
  ASSERT_TRUE(fixtures::makeTable(second + "/DBF01/Notas.dbf", {{"CCODIGO", 'C', 6, 0}, {"MNOTA", 'M', 10, 0}},
                                  {{base::Value("000001"), base::Value(std::string(2000, 'a'))}}));
  testing::writeFile(second + "/DBF02/NOTAS.TXT", "notas de antes");
  const std::map<std::string, std::string> before = installationFiles(second);
  // The zip program's work done in the process, as vaultcopy does it: no program started per archive.
  useInProcessZip();
  const auto restoreTwo = [this] { (void)restoreThroughPage(catalogue, selectTwoCompanies); };

  const testing::KilledRun whole = testing::runKilledAtNaming(0, restoreTwo, kRestoreJournalName);
  ASSERT_FALSE(whole.killed);
  ASSERT_GT(whole.markAt, 0);
  const std::map<std::string, std::string> after = installationFiles(second);
  ASSERT_NE(after, before);
  EXPECT_EQ(after.at("DBF01/NOTAS.TXT"), fixtures::readBytes(root + "/DBF01/NOTAS.TXT"));
  EXPECT_EQ(after.at("DBF01/VIEJO.TXT"), "se queda");

  const std::string temp = second + "/EXE/TMP";
  int asBefore = 0, asAfter = 0;
  bool toldUnattended = false;
  for (int n = 1; n <= whole.namings; ++n) {
    if (n < whole.markAt && n % 3 != 0) continue;
    const std::string when = "killed at rename or link " + std::to_string(n);
    putBack(second, before);
    const testing::KilledRun run = testing::runKilledAtNaming(n, restoreTwo);
    ASSERT_TRUE(run.killed) << when;
    const bool moving = fs::exists(temp) && [&] {
      for (const auto& e : fs::directory_iterator(temp))
        if (fs::exists(e.path() / kRestoreJournalName)) return true;
      return false;
    }();
    seen.clear();
    if (moving && !toldUnattended) {
      // The next start is an unattended backup: it says what it did in its run report, not in a box.
      toldUnattended = true;
      setUnattended(true);
      setCommandLineFolder(folder.path() + "/DEST_K");
      auto handler = acceptAll();
      (void)COPIASEG(kInvoicing, "Copias de seguridad ");
      EXPECT_NE(backupRun().log.find(kRolledBackText), std::string::npos) << when;
      EXPECT_TRUE(boxes().empty()) << when;
      setUnattended(false);
      resetBackupRun();
    } else {
      const std::optional<std::string> said = rollBackKilledRestores(temporaryFolder(kInvoicing));
      EXPECT_EQ(said.has_value(), moving) << when;
      if (said) {
        EXPECT_EQ(*said, kRolledBackText) << when;
      }
    }
    const std::map<std::string, std::string> now = installationFiles(second);
    if (now == before) {
      ++asBefore;
    } else {
      ++asAfter;
      EXPECT_EQ(now, after) << when;
    }
    for (const auto& e : fs::directory_iterator(temp))
      EXPECT_NE(e.path().filename().string().rfind("~RST", 0), 0u) << when << " left " << e.path();
  }
  // The run names nothing after its journal goes: a kill anywhere before leaves the installation as it
  // was before, once the next start has rolled it back.
  EXPECT_GT(asBefore, 0);
  EXPECT_EQ(asAfter, 0);
  EXPECT_TRUE(toldUnattended);
}

// A restore killed at its first rename leaves the temporary of the work table it was writing beside
// it in the data folder; the next start erases it, and only it: a user's file of a like name stays,
// and the installation is as it was before the restore.
TEST_F(RestoreTest, TheNextStartErasesTheTemporaryAKilledRestoreLeftBesideItsWorkTable) {
  backUp();
  enterSecond("INSTW", "2012 R01", "A1", {{"01", "EMPRESA UNO", "B1"}});
  useInProcessZip();
  const auto restoreOne = [this] { (void)restoreThroughPage(catalogue); };
  // An earlier run left the work tables that no run erases: the killed one writes over them.
  restoreOne();
  seen.clear();
  const std::string data = second + "/DBF";
  const auto leftovers = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().rfind(".~", 0) == 0) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_TRUE(leftovers().empty());
  // The first rename of a run is the one that puts its items' work table in place (the others are
  // made afresh, without a temporary name).
  const testing::KilledRun whole = testing::runKilledAtNaming(0, restoreOne, "TRTele00");
  ASSERT_GT(whole.markAt, 0);
  const std::vector<std::string> users = {".~NOTAS.DBF.a1b2c3", ".~TRTele00.dbf.a1b2c", ".~TRTele00.dbf.a1b2cg",
                                          ".~TRTele00.bak.a1b2c3", ".~TRTele01.dbf.a1b2c3"};
  for (const std::string& name : users) testing::writeFile(data + "/" + name, "del usuario");
  const std::map<std::string, std::string> before = installationFiles(second);
  const std::string items = fixtures::readBytes(data + "/TRTele00.dbf");
  ASSERT_FALSE(items.empty());

  ASSERT_TRUE(testing::runKilledAtNaming(whole.markAt, restoreOne).killed);
  EXPECT_EQ(fixtures::readBytes(data + "/TRTele00.dbf"), items);
  std::vector<std::string> left = leftovers();
  std::erase_if(left, [&](const std::string& name) { return std::find(users.begin(), users.end(), name) != users.end(); });
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind(".~TRTele00.dbf.", 0), 0u) << left[0];

  auto handler = answerWith([](gui::ModalRun& run) { run.close(); });
  (void)COPIASEG(kInvoicing, kDialogTitle);
  std::vector<std::string> expected = users;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(leftovers(), expected);
  EXPECT_EQ(installationFiles(second), before);
}

// An interactive start tells the user in a box that it rolled a killed restore back.
TEST_F(RestoreTest, AnInteractiveStartSaysItRolledAKilledRestoreBack) {
  backUp();
  enterSecond("INSTI", "2012 R01", "A1", {{"01", "EMPRESA UNO", "B1"}});
  ASSERT_TRUE(os::makeFolders(second + "/DBF01"));
  testing::writeFile(second + "/DBF01/NOTAS.TXT", "notas de antes");
  const std::map<std::string, std::string> before = installationFiles(second);
  const auto restoreOne = [this] {
    (void)restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
      ASSERT_TRUE(page.control(kSelectNone)->press());
      ASSERT_TRUE(page.control(kBrowse)->select(1));
      ASSERT_TRUE(page.control(kSelect)->press());
    });
  };
  const testing::KilledRun whole = testing::runKilledAtNaming(0, restoreOne, kRestoreJournalName);
  ASSERT_GT(whole.markAt, 0);
  putBack(second, before);
  // Killed after its first move.
  ASSERT_TRUE(testing::runKilledAtNaming(whole.markAt + 2, restoreOne).killed);
  EXPECT_NE(installationFiles(second), before);
  seen.clear();
  auto handler = answerWith([](gui::ModalRun& run) { run.close(); });
  (void)COPIASEG(kInvoicing, kDialogTitle);
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().front(), shown(kRolledBackText));
  EXPECT_EQ(installationFiles(second), before);
}

// A restore makes the folders its archives bring, no other: an item folder the backup held no file of
// (an empty one, or none) is not made, for a new company or one already there. A full restore, which
// replaces every company, leaves no folder of a company the restored company table does not list; a
// partial one removes no company's folder.
TEST_F(RestoreTest, ARestoreLeavesTheFoldersTheBackupHeld) {
  enterInstallation(folder.path() + "/INSTE", {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}});
  writeCompany("01", true);
  writeCompany(" 2", false);
  // Empty folders: no archive carries them.
  for (const char* sub : {"FILES", "IMAGES"}) ASSERT_TRUE(os::makeFolders(root + "/DBF02/" + sub));
  backUp();
  const std::vector<fixtures::CompanyPlan> nine = {{"09", "EMPRESA NUEVE", "B9"}};
  const std::vector<fixtures::CompanyPlan> nineAndTwo = {{"09", "EMPRESA NUEVE", "B9"}, {" 2", "EMPRESA DOS", "B2"}};
  struct Case {
    const char* id;
    std::vector<fixtures::CompanyPlan> companies;  // of the installation restored into
    std::vector<std::string> folders;              // its company folders, each holding VIEJO.TXT
    std::vector<int> rows;                         // the page's rows selected (01, " 2"); none: everything
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"a new company without item files", nine, {"DBF09"}, {2},
       {"DBF02", "DBF09/VIEJO.TXT"}, {"DBF02/FILES", "DBF02/IMAGES", "DBF02/BMP", "DBF02/F64"}},
      {"a company already there without them", nineAndTwo, {"DBF02"}, {2},
       {"DBF02/VIEJO.TXT"}, {"DBF02/FILES", "DBF02/IMAGES", "DBF02/BMP", "DBF02/F64"}},
      {"a company whose backup held them", nine, {}, {1},
       {"DBF01/BMP/logo.bmp", "DBF01/IMAGES/foto.jpg", "DBF01/FILES/contrato.pdf", "DBF01/F64/FAC0001.F64"}, {"DBF02"}},
      {"the whole backup over another company", nine, {"DBF09"}, {},
       {"DBF01/FILES/contrato.pdf", "DBF02/NOTAS.TXT"}, {"DBF09", "DBF02/FILES", "DBF02/IMAGES"}},
      {"the whole backup over the same company", nineAndTwo, {"DBF02", "DBF09"}, {},
       {"DBF02/VIEJO.TXT", "DBF02/NOTAS.TXT"}, {"DBF09", "DBF02/FILES"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    enterSecond("R" + std::to_string(++n), "2012 R01", "A1", c.companies);
    for (const std::string& f : c.folders) {
      ASSERT_TRUE(os::makeFolders(second + "/" + f));
      testing::writeFile(second + "/" + f + "/VIEJO.TXT", "se queda");
    }
    seen.clear();
    EXPECT_TRUE(restoreThroughPage(catalogue, [&](gui::DialogWindow& page) {
      if (c.rows.empty()) return;
      ASSERT_TRUE(page.control(kSelectNone)->press());
      for (int row : c.rows) {
        ASSERT_TRUE(page.control(kBrowse)->select(row));
        ASSERT_TRUE(page.control(kSelect)->press());
      }
    }));
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), "Proceso finalizado con éxito");
    for (const std::string& p : c.present) EXPECT_TRUE(fs::exists(second + "/" + p)) << p;
    for (const std::string& a : c.absent) EXPECT_FALSE(fs::exists(second + "/" + a)) << a;
  }
}

// The first "Origen ..." opens at the top of the computer, where its drives are, as "My Computer" did.
TEST_F(RestoreTest, TheFirstOriginDialogOpensAtTheTopOfTheComputer) {
  backUp();
  enterSecond("INST2");
  frame::SETCONFIGPATH(kCatalogueKey, "");
  os::setLibraryFolder(ZS_BIN_DIR);
  std::string start;
  {
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == kMainDialog) {
        ASSERT_TRUE(run.select(kFolder, 2));
        auto* folderWidget = dynamic_cast<gui::FolderWidget*>(run.control(kFolder));
        ASSERT_NE(folderWidget, nullptr);
        ASSERT_TRUE(folderWidget->page(2)->control(kOriginButton)->press());
        run.close();
      } else if (run.title() == kCatalogueTitle) {
        start = run.controlText(gui::kFolderLabel);
        run.close();
      } else {
        run.pressButton(1);
      }
    });
    (void)COPIASEG(kInvoicing, kDialogTitle);
  }
  os::setLibraryFolder("");
  EXPECT_EQ(start, "C:\\");
}

// A place of the installation the restore would write (a company folder, a file of a company, a
// folder on the way, the data folder, the temporary folder) replaced by a symbolic link: the run ends
// as a failure naming the link before anything moves, and neither what the link points to nor the
// installation changes. Without a link the same restore comes back whole.
TEST_F(RestoreTest, ARestoreNeverWritesThroughASymbolicLink) {
  backUp();
  struct Case {
    const char* id;
    std::function<void(const std::string& second, const std::string& outside)> plant;
    int row;            // the company selected on the page (0: every row, a full restore)
    std::string link;   // as the message names it ("" without a link)
  };
  const auto link = [](const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
  };
  const std::vector<Case> cases = {
      {"no link", [](const std::string&, const std::string&) {}, 2, ""},
      {"the company folder",
       [&](const std::string& second, const std::string& outside) { link(outside, second + "/DBF02"); }, 2,
       "..\\DBF02"},
      {"a file of the company",
       [&](const std::string& second, const std::string& outside) {
         ASSERT_TRUE(os::makeFolders(second + "/DBF02"));
         testing::writeFile(second + "/DBF02/Clientes.dbf", "clientes de antes");
         link(outside + "/NOTAS.TXT", second + "/DBF02/NOTAS.TXT");
       },
       2, "..\\DBF02\\NOTAS.TXT"},
      {"a folder of the company",
       [&](const std::string& second, const std::string& outside) {
         ASSERT_TRUE(os::makeFolders(second + "/DBF01"));
         testing::writeFile(second + "/DBF01/NOTAS.TXT", "notas de antes");
         link(outside, second + "/DBF01/BMP");
       },
       1, "..\\DBF01\\BMP"},
      {"the data folder",
       [&](const std::string& second, const std::string& outside) {
         fs::remove_all(outside);
         fs::rename(second + "/DBF", outside);
         link(outside, second + "/DBF");
       },
       0, "..\\DBF"},
      {"the temporary folder",
       [&](const std::string& second, const std::string& outside) {
         fs::remove_all(second + "/EXE/TMP");
         link(outside, second + "/EXE/TMP");
       },
       2, "..\\EXE\\TMP"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    enterSecond("L" + std::to_string(++n), "2012 R01", "A1",
                {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}});
    const std::string outside = folder.path() + "/FUERA" + std::to_string(n);
    ASSERT_TRUE(os::makeFolders(outside));
    testing::writeFile(outside + "/NOTAS.TXT", "fuera de la instalación");
    testing::writeFile(outside + "/logo.bmp", "imagen de fuera");
    c.plant(second, outside);
    // The dialog keeps its work tables in the data folder, link or not: they are not the data.
    const std::map<std::string, std::string> outsideBefore = installationFiles(outside);
    const std::map<std::string, std::string> before = installationFiles(second);
    seen.clear();
    const bool restored = restoreThroughPage(catalogue, [&c](gui::DialogWindow& page) {
      ASSERT_TRUE(page.control(c.row == 0 ? kSelectAll : kSelectNone)->press());
      if (c.row == 0) return;
      ASSERT_TRUE(page.control(kBrowse)->select(c.row));
      ASSERT_TRUE(page.control(kSelect)->press());
    });
    const std::vector<std::string> texts = boxes();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(installationFiles(outside), outsideBefore);
    if (c.link.empty()) {
      EXPECT_TRUE(restored);
      EXPECT_EQ(texts.back(), "Proceso finalizado con éxito");
      EXPECT_EQ(filesBelow(second + "/DBF02"), filesBelow(root + "/DBF02"));
      continue;
    }
    EXPECT_FALSE(restored);
    EXPECT_EQ(texts.back(), shown("Se ha producido un error durante la recuperación de datos\n\r" + c.link +
                                  " es un enlace simbólico: la recuperación no escribe a través de enlaces"));
    EXPECT_EQ(installationFiles(second), before);
    EXPECT_FALSE(restoreRun().restoredAll);
  }
}

// Where a link planted in the middle of a restore replaces a company's folder, and whether the next
// rename plants it (armed once the archives are unpacked).
std::string gPlantAt, gPlantTarget;
std::atomic<bool> gPlantArmed{false};
void plantLink() {
  if (gPlantAt.empty()) return;
  fs::rename(gPlantAt, gPlantAt + ".real");
  fs::create_directory_symlink(gPlantTarget, gPlantAt);
  gPlantAt.clear();
}
int plantingRenameat(int fromDir, const char* from, int toDir, const char* to) {
  if (gPlantArmed) plantLink();
  return os::defaultSyscalls().renameat(fromDir, from, toDir, to);
}
int plantingRename(const char* from, const char* to) {
  if (gPlantArmed) plantLink();
  return os::defaultSyscalls().rename(from, to);
}

// A company folder replaced by a link after the restore looked (while its archives were unpacked, or
// at the first rename after that look): the moves still never reach where the link points, and the
// run fails.
TEST_F(RestoreTest, ALinkPlantedDuringTheRestoreIsNeverFollowed) {
  backUp();
  struct Case {
    const char* id;
    bool whileUnpacking;  // else at the first rename of the moves' journal or of the moves
  };
  const std::vector<Case> cases = {{"while unpacking", true}, {"at the first rename", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    enterSecond("M" + std::to_string(++n), "2012 R01", "A1",
                {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}});
    const std::string outside = folder.path() + "/FUERAM" + std::to_string(n);
    ASSERT_TRUE(os::makeFolders(outside));
    testing::writeFile(outside + "/NOTAS.TXT", "fuera de la instalación");
    ASSERT_TRUE(os::makeFolders(second + "/DBF02"));
    testing::writeFile(second + "/DBF02/NOTAS.TXT", "notas de antes");
    const std::map<std::string, std::string> outsideBefore = filesBelow(outside);
    gPlantAt = second + "/DBF02";
    gPlantTarget = outside;
    gPlantArmed = false;
    const bool whileUnpacking = c.whileUnpacking;
    frame::setZipRunner([whileUnpacking](std::string_view, const std::vector<std::string>& args) {
      runRealZip(args);
      if (args.empty() || args[0] != "-U") return;
      if (whileUnpacking) {
        plantLink();
      } else {
        gPlantArmed = true;
      }
    });
    os::syscalls().renameat = plantingRenameat;
    os::syscalls().rename = plantingRename;
    seen.clear();
    const bool restored = restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
      ASSERT_TRUE(page.control(kSelectNone)->press());
      ASSERT_TRUE(page.control(kBrowse)->select(2));
      ASSERT_TRUE(page.control(kSelect)->press());
    });
    os::resetSyscalls();
    useRealZip();
    EXPECT_TRUE(gPlantAt.empty());  // the link was planted
    EXPECT_FALSE(restored);
    EXPECT_FALSE(restoreRun().restoredAll);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().rfind(shown("Se ha producido un error durante la recuperación de datos\n\r"), 0), 0u)
        << boxes().back();
    if (c.whileUnpacking) {
      EXPECT_EQ(boxes().back(), shown("Se ha producido un error durante la recuperación de datos\n\r..\\DBF02 es un "
                                      "enlace simbólico: la recuperación no escribe a través de enlaces"));
      EXPECT_EQ(filesBelow(second + "/DBF02.real"),
                (std::map<std::string, std::string>{{"NOTAS.TXT", "notas de antes"}}));
    }
    EXPECT_EQ(filesBelow(outside), outsideBefore);
  }
}

// What the archives hold, unpacked, must fit on the disk before anything is unpacked; an entry that
// holds more than it declares is stopped as it is unpacked. Either way the company stays as it was.
TEST_F(RestoreTest, ARestoreThatWouldNotFitOrAnEntryLargerThanItSaysChangesNothing) {
  backUp();
  // Company 01's archive forged: Clientes.dbf declares 1,000 bytes and unpacks to a megabyte.
  const std::string big = folder.path() + "/BIG";
  ASSERT_TRUE(os::makeFolders(big));
  testing::writeFile(big + "/Clientes.dbf", std::string(1 << 20, '\0'));
  frame::setZipRunner([](std::string_view, const std::vector<std::string>& args) { (void)runZipInProcess(args, {}); });
  (void)frame::ZIPFILES_(big + "/QZ_F_01.DAT", big + "/Clientes.dbf");
  useRealZip();
  std::string forged = fixtures::readBytes(big + "/QZ_F_01.DAT");
  ASSERT_GT(forged.size(), 100u);
  ASSERT_LT(forged.size(), 100'000u);
  const auto setSize = [&forged](std::uint32_t signature, std::size_t at) {
    const std::string sig = {static_cast<char>(signature & 0xFF), static_cast<char>((signature >> 8) & 0xFF),
                             static_cast<char>((signature >> 16) & 0xFF), static_cast<char>(signature >> 24)};
    const std::size_t where = forged.find(sig);
    ASSERT_NE(where, std::string::npos);
    const std::string size = {static_cast<char>(0xE8), static_cast<char>(0x03), 0, 0};  // 1,000
    forged.replace(where + at, 4, size);
  };
  setSize(0x04034b50u, 22);  // the local header's uncompressed size
  setSize(0x02014b50u, 24);  // the central directory's
  const std::string whole = fixtures::readBytes(dest + "/QZ_F_01.DAT");
  struct Case {
    const char* id;
    std::string archive;
    std::optional<std::int64_t> free;  // the disk's free bytes, as the probe tells them
    std::string stopped;
  };
  const std::vector<Case> cases = {
      {"no room", whole, 1000, ""},
      {"larger than declared", forged, std::nullopt,
       std::string("QZ_F_01.DAT: ") + kCannotUnpackText + " Clientes.dbf"},
  };
  int n = 0;
  for (const Case& c : cases) {
    testing::writeFile(dest + "/QZ_F_01.DAT", c.archive);
    editCatalogue(0, "01", "BYTES", base::Value(static_cast<double>(c.archive.size())));
    enterSecond("S" + std::to_string(++n), "2012 R01", "A1", {{"01", "EMPRESA UNO", "B1"}});
    ASSERT_TRUE(os::makeFolders(second + "/DBF01"));
    testing::writeFile(second + "/DBF01/NOTAS.TXT", "antes");
    const std::optional<std::int64_t> free = c.free;
    setFreeSpaceProbe([free](std::string_view) { return free; });
    seen.clear();
    EXPECT_FALSE(restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
      ASSERT_TRUE(page.control(kSelectNone)->press());
      ASSERT_TRUE(page.control(kBrowse)->select(1));
      ASSERT_TRUE(page.control(kSelect)->press());
    })) << c.id;
    setFreeSpaceProbe({});
    const std::vector<std::string> texts = boxes();
    ASSERT_FALSE(texts.empty()) << c.id;
    if (c.stopped.empty()) {
      // Every archive of the company counts: its data, images, documents, files and invoices.
      std::int64_t needed = 0;
      for (const char* name : {"QZ_F_01.DAT", "QZ_F_01A.DAT", "QZ_F_01C.DAT", "QZ_F_01D.DAT", "QZ_F0164.DAT"})
        for (const ArchiveEntry& e : *readArchiveEntries(dest + "/" + name)) needed += e.size;
      EXPECT_EQ(texts.back(), shown(restoreErrorText({noRoomToRestoreText(needed, 1000)}))) << c.id;
      EXPECT_NE(texts.back().find("No hay espacio suficiente en el disco para recuperar los datos"), std::string::npos);
    } else {
      EXPECT_EQ(texts.back(), shown(restoreErrorText({c.stopped}))) << c.id;
    }
    EXPECT_EQ(filesBelow(second + "/DBF01"), (std::map<std::string, std::string>{{"NOTAS.TXT", "antes"}})) << c.id;
    EXPECT_TRUE(filesBelow(second + "/EXE/TMP").empty()) << c.id;
  }
}

// A backup killed while it switched the folder to its new set: the restore choosing the folder's
// catalogue finishes the switch first, so the catalogue describes the archives beside it and the
// company comes back as the new backup has it.
TEST_F(RestoreTest, ChoosingTheCatalogueOfAFolderLeftMidSwitchFinishesTheSwitch) {
  backUp();
  testing::writeFile(root + "/DBF01/NOTAS.TXT", std::string(5000, 'n'));
  const auto backUpAgain = [this] {
    setUnattended(true);
    resetBackupRun();
    auto handler = acceptAll();
    (void)COPIASEG(kInvoicing, "Copias de seguridad ");
  };
  const std::string earlier = fixtures::readBytes(dest + "/QZ_F_01.DAT");
  const testing::KilledRun whole = testing::runKilledAtNaming(0, backUpAgain, ".~QZF.CAMBIO");
  ASSERT_GT(whole.markAt, 0);
  const std::string renewed = fixtures::readBytes(dest + "/QZ_F_01.DAT");
  ASSERT_NE(renewed, earlier);
  // The earlier set again, then a run killed at the first file it puts in place after its journal.
  testing::writeFile(dest + "/QZ_F_01.DAT", earlier);
  ASSERT_TRUE(testing::runKilledAtNaming(whole.markAt + 1, backUpAgain).killed);
  ASSERT_TRUE(os::fileExists(switchJournal(os::systemPath(dest) + "\\", kInvoicing)));
  setUnattended(false);
  enterSecond("INSTW", "2012 R01", "A1", {{"09", "EMPRESA NUEVE", "B9"}});
  seen.clear();
  EXPECT_TRUE(restoreThroughPage(catalogue, [](gui::DialogWindow& page) {
    ASSERT_TRUE(page.control(kSelectNone)->press());
    ASSERT_TRUE(page.control(kBrowse)->select(1));
    ASSERT_TRUE(page.control(kSelect)->press());
  }));
  EXPECT_EQ(fixtures::readBytes(second + "/DBF01/NOTAS.TXT"), std::string(5000, 'n'));
  EXPECT_FALSE(os::fileExists(switchJournal(os::systemPath(dest) + "\\", kInvoicing)));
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


// ---- The disk set on a removable medium ----------------------------------------------------------------

constexpr std::int64_t kFloppy = 1'457'664;

// Incompressible bytes, the same every time.
std::string noise(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// The number of the disk a prompt asks for; 0 for any other text.
int diskAskedFor(const std::string& text) {
  for (const std::string prompt : {"Introduzca el disco número ", "Introduzca el disco nº "})
    if (text.rfind(prompt, 0) == 0) return std::stoi(text.substr(prompt.size()));
  return 0;
}

// A removable medium of a floppy's size, mounted where the desktop mounts a user's media, whose disk
// the test changes when asked for another: the disk in the drive is the medium's folder, the others
// wait beside it.
class DiskSetTest : public RestoreTest {
 protected:
  void SetUp() override {
    RestoreTest::SetUp();
    medium = folder.path() + "/media/ana/STICK";
    ASSERT_TRUE(os::makeFolders(medium));
    testing::writeFile(folder.path() + "/mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + medium + " vfat rw 0 0\n");
    setRemovableMediaSource(
        [this] { return RemovableMediaPlaces{folder.path() + "/mounts", {folder.path() + "/media/ana"}}; });
    setFreeSpaceProbe([this](std::string_view drive) -> std::optional<std::int64_t> {
      if (drive != "A:") return std::nullopt;
      std::int64_t used = 0;
      for (const auto& [name, bytes] : filesBelow(medium)) used += static_cast<std::int64_t>(bytes.size());
      return kFloppy - used;
    });
  }
  // Takes the disk in the drive out and puts disk n in (a new, empty one the first time).
  void insertDisk(int n) {
    if (n == inDrive) return;
    fs::rename(medium, waiting(inDrive));
    if (fs::exists(waiting(n)))
      fs::rename(waiting(n), medium);
    else
      fs::create_directories(medium);
    inDrive = n;
  }
  std::string waiting(int n) const { return folder.path() + "/DISCO" + std::to_string(n); }

  std::string medium;
  int inDrive = 1;
};

// A full backup larger than a disk, through the copy page to the disk drive (no folder chosen), spread
// over two disks of the medium, then restored from them through the restore page into another
// installation: the same bytes.
TEST_F(DiskSetTest, ABackupOverTwoDisksOfARemovableMediumComesBackByteForByte) {
  testing::writeFile(root + "/DBF01/BMP/logo.bmp", noise(2'000'000));
  startFrame(false);
  std::string label;
  std::vector<std::string> prompts;
  // A question asked over and over is answered "No" in the end, so the run ends and the test says so.
  int questions = 0;
  {
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == kMainDialog) {
        ASSERT_TRUE(run.press(kDestinationButton));
        label = run.controlText(kDestinationLabel);
        ASSERT_TRUE(run.check(kFullCopy, true));
        ASSERT_TRUE(run.press(kAccept));
      } else if (run.title() == "Seleccione directorio") {
        run.close();
      } else if (run.resourceName() == kStepDialog) {
        ASSERT_TRUE(run.press(kAccept));
        ASSERT_TRUE(run.press(kAccept));
      } else if (++questions > 100 && run.buttons().size() == 2) {
        run.pressButton(2);
      } else {
        if (const int disk = diskAskedFor(run.text())) {
          prompts.push_back(run.text());
          insertDisk(disk);
        }
        run.pressButton(1);
      }
    });
    EXPECT_TRUE(COPIASEG(kInvoicing, kDialogTitle));
  }
  EXPECT_EQ(label, "A:\\ (unidad extraíble " + medium + ")");
  EXPECT_EQ(prompts, (std::vector<std::string>{"Introduzca el disco nº 1", "Introduzca el disco número 2",
                                               "Introduzca el disco número 1"}));
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "Proceso finalizado con éxito");
  // Disk 1 holds the catalogue and the first part of the large archive, disk 2 the rest.
  EXPECT_TRUE(fs::exists(medium + "/QZF.CAT"));
  EXPECT_TRUE(fs::exists(medium + "/QZ_F_01A.DAT"));
  EXPECT_TRUE(fs::exists(waiting(2) + "/QZ_F_01A.DAT"));
  EXPECT_TRUE(fs::exists(waiting(2) + "/QZ_FRAIZ.DAT"));

  enterSecond("INST2");
  frame::SETCONFIGPATH(kCatalogueKey, os::systemPath(medium));
  seen.clear();
  prompts.clear();
  questions = 0;
  EXPECT_TRUE(restoreThroughPage(medium + "/QZF.CAT", {}, [&](gui::ModalRun& run) {
    if (++questions > 100 && run.buttons().size() == 2) {
      run.pressButton(2);
      return true;
    }
    const int disk = diskAskedFor(run.text());
    if (disk == 0) return false;
    prompts.push_back(run.text());
    insertDisk(disk);
    run.pressButton(1);
    return true;
  }));
  EXPECT_EQ(base::rTrim(pageLabels[94]), "A:\\QZF.CAT");
  EXPECT_EQ(prompts, (std::vector<std::string>{"Introduzca el disco nº 2"}));
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "Proceso finalizado con éxito");
  for (const char* sub : {"DBF01", "DBF02", "DBF30", "INF"}) {
    const auto original = filesBelow(root + "/" + sub);
    ASSERT_FALSE(original.empty()) << sub;
    auto restored = filesBelow(second + "/" + sub);
    if (std::string(sub) == "DBF01") restored = withoutNamesTable(restored);
    EXPECT_EQ(restored, original) << sub;
  }
  EXPECT_EQ(fixtures::readBytes(second + "/DBF/Empresa.dbf"), fixtures::readBytes(root + "/DBF/Empresa.dbf"));
}

const char* const kNoMediumText =
    "No hay ninguna unidad extraíble disponible para la copia en disquetes.\n\rConecte una memoria USB o una "
    "tarjeta de memoria y repita el proceso, o indique la carpeta de la unidad con la clave "
    "\"copias.seguridad.unidadextraible\" de la configuración de rutas.";

// Without a removable medium the disk drive is shown as such, and "Aceptar" says so before anything
// starts: no question, no disk asked for, and the page stays for another destination.
TEST_F(BackupTest, WithoutARemovableMediumTheDiskSetSaysSoBeforeItStarts) {
  startFrame(false);
  std::string label;
  bool pageStayed = false;
  {
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == kMainDialog) {
        ASSERT_TRUE(run.press(kDestinationButton));
        label = run.controlText(kDestinationLabel);
        ASSERT_TRUE(run.press(kAccept));
        pageStayed = run.control(kAccept)->isControlEnabled();
        run.close();
      } else if (run.title() == "Seleccione directorio") {
        run.close();
      } else {
        run.pressButton(1);
      }
    });
    EXPECT_FALSE(COPIASEG(kInvoicing, kDialogTitle));
  }
  EXPECT_EQ(label, "A:\\ (no hay ninguna unidad extraíble)");
  EXPECT_TRUE(pageStayed);
  std::vector<std::string> boxes;
  for (const auto& s : seen) {
    EXPECT_NE(s.resource, kStepDialog);
    if (s.kind == gui::ModalKind::MessageBox) boxes.push_back(s.text);
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{shown(kNoMediumText)}));
  EXPECT_TRUE(backupRun().log.empty());
}

// Unattended, "/OUT=A:\" without a medium says the same and fails, with nothing made.
TEST_F(BackupTest, AnUnattendedCopyToTheDiskDriveWithoutAMediumSaysSoAndFails) {
  startFrame(true);
  setCommandLineFolder("A:\\");
  {
    auto handler = acceptAll();
    EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown(kNoMediumText));
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(NERRORLEVEL(), 4);
  EXPECT_FALSE(os::fileExists(exe + "/TMP/QZ_F_01.DAT"));
}

// The program itself, started unattended with "/OUT=A:\", gets past its check of the folder given (a
// drive is no folder) and ends with the same message and a failed result.
TEST_F(BackupTest, TheProgramGivenTheDiskDriveWithoutAMediumSaysSoAndFails) {
  seen.clear();
  {
    auto handler = acceptAll();
    EXPECT_EQ(vaultcopyMain({"res.txt", "/SILENCE", "/OUT=A:\\"}), -1);
  }
  std::vector<std::string> texts;
  for (const auto& s : seen) texts.push_back(s.text);
  EXPECT_EQ(texts, (std::vector<std::string>{shown(kNoMediumText)}));
  EXPECT_EQ(fixtures::readBytes(exe + "/res.txt"), "-1");
}

}  // namespace
}  // namespace backup
