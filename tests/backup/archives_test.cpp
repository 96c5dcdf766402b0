// Step 1 of a backup: the archives the zip program makes, and the check that they hold every file.
#include "backup/archives.h"

#include <atomic>

#include "backup/data/backup_run.h"
#include "backup_test_support.h"
#include "dbf/tablefiles.h"
#include "frame/startup_settings.h"
#include "os/directory.h"
#include "os/share.h"

#include <zip.h>

#include <mutex>
#include <set>
#include <thread>

namespace backup {
namespace {

using frame::testing::shown;
using testing::BackupTest;

class ArchivesTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    startFrame();
  }
  void addItem(const std::string& code, int type, const std::string& name = "EMPRESA UNO") {
    backupRun().items.push_back({"", 0, code, name, false, type, false});
  }
  // Unpacks an archive with the zip program into a new folder; its host path.
  std::string unpack(const std::string& archive) {
    const std::string out = folder.path() + "/OUT" + std::to_string(++unpacked_);
    EXPECT_TRUE(os::makeFolders(out));
    EXPECT_TRUE(os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip", {"-U", "-F" + archive, out}, true));
    return out;
  }
  int unpacked_ = 0;

  // The arguments of a pack without the patterns that end as `pattern` does.
  static std::vector<std::string> withoutPatterns(const std::vector<std::string>& args, const std::string& pattern) {
    std::vector<std::string> kept;
    for (const std::string& arg : args) {
      if (arg.size() < pattern.size() || arg.compare(arg.size() - pattern.size(), pattern.size(), pattern) != 0)
        kept.push_back(arg);
    }
    return kept;
  }
};

TEST_F(ArchivesTest, EachItemBecomesAnArchiveWithItsFiles) {
  addItem("01", kCompanyData);
  addItem("01", kImages);
  addItem("01", kElectronicInvoices);
  addItem("", kMasterFiles, "Ficheros maestros");
  auto handler = acceptAll();
  ASSERT_TRUE(TC_COMPRIME());
  EXPECT_TRUE(seen.empty());
  const BackupRun& run = backupRun();
  EXPECT_EQ(run.items[0].archive, "QZ_F_01.DAT");
  EXPECT_EQ(run.items[1].archive, "QZ_F_01A.DAT");
  EXPECT_EQ(run.items[2].archive, "QZ_F0164.DAT");
  EXPECT_EQ(run.items[3].archive, "QZ_FRAIZ.DAT");
  for (const RunItem& item : run.items) {
    EXPECT_TRUE(item.made) << item.archive;
    EXPECT_EQ(item.size, os::fileSize(".\\TMP\\" + item.archive).value_or(-1)) << item.archive;
  }
  const std::string company = unpack(exe + "/TMP/QZ_F_01.DAT");
  EXPECT_EQ(fixtures::readBytes(company + "/NOTAS.TXT"), "notas de la empresa 01");
  EXPECT_EQ(fixtures::readBytes(company + "/Clientes.dbf"), fixtures::readBytes(root + "/DBF01/Clientes.dbf"));
  EXPECT_FALSE(os::fileExists(company + "/logo.bmp"));
  const std::string images = unpack(exe + "/TMP/QZ_F_01A.DAT");
  EXPECT_EQ(fixtures::readBytes(images + "/logo.bmp"), std::string(3000, 'b'));
  // The electronic invoices carry their names table, which is not left behind.
  const std::string invoices = unpack(exe + "/TMP/QZ_F0164.DAT");
  EXPECT_TRUE(os::fileExists(invoices + "/FAC0001.F64"));
  EXPECT_TRUE(os::fileExists(invoices + "/SNAMES.DBF"));
  EXPECT_FALSE(os::fileExists(root + "/DBF01/F64/SNAMES.DBF"));
  const std::string master = unpack(exe + "/TMP/QZ_FRAIZ.DAT");
  EXPECT_TRUE(os::fileExists(master + "/Empresa.dbf"));
  EXPECT_TRUE(os::fileExists(master + "/Usuarios.dbf"));
  // The command lines of the last archive, and an empty zip log.
  EXPECT_EQ(fixtures::readBytes(exe + "/newfiles.txt"),
            "zarn.zip.exe -C -F.\\TMP\\QZ_FRAIZ.DAT ..\\DBF\\*.DBF\r\n"
            "zarn.zip.exe -C -F.\\TMP\\QZ_FRAIZ.DAT ..\\DBF\\*.FPT\r\n"
            "zarn.zip.exe -C -F.\\TMP\\QZ_FRAIZ.DAT ..\\DBF\\*.cdx\r\n"
            "zarn.zip.exe -C -F.\\TMP\\QZ_FRAIZ.DAT ..\\DBF\\*.TXT\r\n");
  EXPECT_EQ(fixtures::readBytes(exe + "/Zip.Log"), "");
}

// The archives are packed by helper threads, each by one run of the zip program over all its
// patterns, while this thread shows every item and checks the archives in the order of the run list:
// the messages of failed items come in that order, and only the archives that hold every file are
// made.
TEST_F(ArchivesTest, ItemsPackedSideBySideAreShownAndCheckedInOrder) {
  setUnattended(false);  // a person watches: the failures come as boxes
  std::mutex mutex;
  std::set<std::thread::id> packers;
  std::vector<std::vector<std::string>> runs;
  frame::setZipRunner([&](std::string_view, const std::vector<std::string>& args) {
    {
      std::lock_guard lock(mutex);
      packers.insert(std::this_thread::get_id());
      runs.push_back(args);
    }
    // Company " 2" (in DBF02) loses its text file; company 01 keeps everything.
    if (args.size() >= 2 && args[1].find("QZ_F_02.DAT") != std::string::npos)
      return runRealZip(withoutPatterns(args, "*.TXT"));
    runRealZip(args);
  });
  addItem("01", kCompanyData);
  addItem(" 2", kCompanyData, "EMPRESA DOS");
  addItem("01", kImages);
  addItem(" 2", kImagesFolder, "EMPRESA DOS");  // nothing to pack
  addItem("01", kAttachedFiles);
  std::vector<std::pair<int, std::string>> said;
  double lastItems = -1;
  StepDisplay display;
  display.say = [&](int id, std::optional<std::string> text) {
    if (text && (id == 93 || id == 95)) said.emplace_back(id, *text);
  };
  display.meter = [&](int id, double value, double) {
    if (id == kItemsMeter) lastItems = value;
  };
  auto handler = acceptAll();
  EXPECT_FALSE(TC_COMPRIME(display));
  EXPECT_TRUE(packers.count(std::this_thread::get_id()) == 0) << "packed by helper threads";
  EXPECT_EQ(runs.size(), 4u) << "one run of the zip program per archive with files";
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, shown("Se ha producido un error durante la creación del fichero comprimido"));
  EXPECT_EQ(seen[1].text, shown("El proceso de copia de seguridad no ha finalizado con éxito. Compruebe que ningún "
                                "usuario esta utilizando el programa y reintente el proceso"));
  const BackupRun& run = backupRun();
  EXPECT_TRUE(run.items[0].made);
  EXPECT_FALSE(run.items[1].made);
  EXPECT_TRUE(run.items[2].made);
  EXPECT_FALSE(run.items[3].made);
  EXPECT_TRUE(run.items[4].made);
  EXPECT_EQ(lastItems, 5.0);
  // The company names in run-list order, each followed by its patterns when it has files.
  std::vector<std::string> names;
  for (const auto& [id, text] : said) {
    if (id == 93) names.push_back(text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"EMPRESA UNO", "EMPRESA DOS", "EMPRESA UNO", "EMPRESA DOS", "EMPRESA UNO"}));
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0].first, 93);
  EXPECT_EQ(said[1].first, 95);
  EXPECT_NE(said[1].second.find("DBF01"), std::string::npos);
  EXPECT_NE(said[1].second.find("*.DBF"), std::string::npos);
  // The failed step leaves no archive behind, not even those that were whole.
  for (const char* name : {"QZ_F_01.DAT", "QZ_F_02.DAT", "QZ_F_01A.DAT", "QZ_F_01D.DAT"})
    EXPECT_FALSE(os::fileExists(std::string(".\\TMP\\") + name)) << name;
}

// With every file packed, each of many items gets its own whole archive.
TEST_F(ArchivesTest, ManyItemsPackedSideBySideEachHoldTheirFiles) {
  for (const char* code : {"03", "04", "05", "06", "07", "08"}) {
    const std::string dir = root + "/DBF" + code;
    ASSERT_TRUE(os::makeFolders(dir));
    testing::writeFile(dir + "/NOTAS.TXT", std::string("notas ") + code);
    testing::writeFile(dir + "/DATOS.DBF", std::string(5000, code[1]));
    addItem(code, kCompanyData, std::string("EMPRESA ") + code);
  }
  auto handler = acceptAll();
  ASSERT_TRUE(TC_COMPRIME());
  EXPECT_TRUE(seen.empty());
  for (const RunItem& item : backupRun().items) {
    ASSERT_TRUE(item.made) << item.code;
    const std::string out = unpack(exe + "/TMP/" + item.archive);
    EXPECT_EQ(fixtures::readBytes(out + "/NOTAS.TXT"), "notas " + item.code);
    EXPECT_EQ(fixtures::readBytes(out + "/DATOS.DBF"), std::string(5000, item.code[1]));
  }
}

// An archive's entries in their order: name and bytes.
std::vector<std::pair<std::string, std::string>> entriesOf(const std::string& hostArchive) {
  std::vector<std::pair<std::string, std::string>> entries;
  int error = 0;
  zip_t* zip = zip_open(hostArchive.c_str(), ZIP_RDONLY, &error);
  if (zip == nullptr) {
    ADD_FAILURE() << "cannot open " << hostArchive;
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    EXPECT_EQ(zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st), 0);
    std::string bytes(st.size, '\0');
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    EXPECT_NE(file, nullptr) << st.name;
    if (file != nullptr) {
      EXPECT_EQ(zip_fread(file, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size())) << st.name;
      zip_fclose(file);
    }
    entries.emplace_back(st.name, std::move(bytes));
  }
  zip_discard(zip);
  return entries;
}

// Every archive of a run over the builder's installation, each made by one run of the zip program,
// holds the entries, in the same order and with the same bytes, that the run per pattern made: the
// tables with their memo and index files, the texts, and the folders of images, invoices and files.
TEST_F(ArchivesTest, OneRunPerArchiveHoldsWhatARunPerPatternMade) {
  for (const std::string& code : {std::string("01"), std::string(" 2"), std::string("3 ")}) {
    const std::string dir = root + "/" + companyFolderName(code);
    ASSERT_TRUE(fixtures::makeTable(dir + "/Notas.dbf", {{"CCODIGO", 'C', 6, 0}, {"MNOTAS", 'M', 10, 0}},
                                    {{base::Value("000001"), base::Value("nota larga de " + code + std::string(900, 'n'))},
                                     {base::Value("000002"), base::Value("otra nota " + code)}}));
    ASSERT_TRUE(dbf::useTable(dir + "/Notas.dbf", dbf::UseOptions{"NOTAS", true}));
    EXPECT_TRUE(dbf::areaOf("NOTAS")->createTag("CODIGO", "CCODIGO"));
    dbf::closeArea(dbf::areaOf("NOTAS")->number());
    ASSERT_TRUE(os::fileExists(dir + "/Notas.fpt"));
    addItem(code, kCompanyData, "EMPRESA " + code);
  }
  for (int type : {kImages, kImagesFolder, kElectronicInvoices, kAttachedFiles}) addItem("01", type);
  addItem("", kMasterFiles, "Ficheros maestros");
  addItem("", kReportDefinitions, "Generador de informes");
  // The packers run the zip program from several threads at once.
  std::atomic<std::size_t> runs{0};
  frame::setZipRunner([&](std::string_view, const std::vector<std::string>& args) {
    ++runs;
    runRealZip(args);
  });
  auto handler = acceptAll();
  ASSERT_TRUE(TC_COMPRIME());
  EXPECT_TRUE(seen.empty());

  std::size_t made = 0;
  for (const RunItem& item : backupRun().items) {
    if (!item.made) continue;
    ++made;
    SCOPED_TRACE(item.archive);
    // The same archive as a run per pattern made it, the electronic invoices with their names table.
    const std::string old = folder.path() + "/OLD_" + item.archive;
    const std::string invoices = root + "/DBF01/F64/";
    if (item.type == kElectronicInvoices) (void)SAVESNAMES(invoices);
    for (const std::string& pattern : itemPatterns(productNumber(), item.type, item.code, frame::CPATHSTART())) {
      if (!os::directory(pattern).empty()) runRealZip({"-C", "-F" + old, pattern});
    }
    if (item.type == kElectronicInvoices) (void)dbf::eraseTable(invoices + "snames.dbf");
    const auto before = entriesOf(old);
    const auto now = entriesOf(exe + "/TMP/" + item.archive);
    EXPECT_FALSE(now.empty());
    std::vector<std::string> namesBefore, namesNow;
    for (const auto& entry : before) namesBefore.push_back(entry.first);
    for (const auto& entry : now) namesNow.push_back(entry.first);
    ASSERT_EQ(namesNow, namesBefore);
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(now[i].second == before[i].second) << now[i].first;
  }
  EXPECT_EQ(made, 9u);
  EXPECT_EQ(runs.load(), made) << "one run of the zip program per archive";
}

TEST_F(ArchivesTest, AnItemWithoutFilesGetsNoArchive) {
  addItem(" 2", kImagesFolder, "EMPRESA DOS");
  auto handler = acceptAll();
  ASSERT_TRUE(TC_COMPRIME());
  EXPECT_FALSE(backupRun().items[0].made);
  EXPECT_EQ(backupRun().items[0].archive, "");
  EXPECT_FALSE(os::fileExists(".\\TMP\\QZ_F_02C.DAT"));
}

TEST_F(ArchivesTest, AZipProgramThatMissesAFileFailsTheStep) {
  setUnattended(false);  // a person watches: the failures come as boxes
  // A zip program that says nothing and leaves the text files out.
  frame::setZipRunner(
      [](std::string_view, const std::vector<std::string>& args) { runRealZip(withoutPatterns(args, "*.TXT")); });
  addItem("01", kImages);
  addItem("01", kCompanyData);
  auto handler = acceptAll();
  EXPECT_FALSE(TC_COMPRIME());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, shown("Se ha producido un error durante la creación del fichero comprimido"));
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[1].text, shown("El proceso de copia de seguridad no ha finalizado con éxito. Compruebe que ningún "
                                "usuario esta utilizando el programa y reintente el proceso"));
  EXPECT_TRUE(backupRun().zipFailed);
  EXPECT_TRUE(backupRun().items[0].made);
  EXPECT_FALSE(backupRun().items[1].made);
  EXPECT_FALSE(os::fileExists(".\\TMP\\QZ_F_01.DAT"));  // never presented as complete
  EXPECT_NE(fixtures::readBytes(exe + "/Zip.Log").find("NOTAS.TXT"), std::string::npos);
  // The archives the failed step did make are not left behind either.
  EXPECT_FALSE(os::fileExists(".\\TMP\\QZ_F_01A.DAT"));
}

// A file the zip program cannot read (another program holds it for itself) is listed but cannot be
// packed: the run of the zip program writes no archive, the step fails with its messages, and no
// archive of the step is left to be taken for a backup.
TEST_F(ArchivesTest, AFileTheZipProgramCannotReadFailsTheStep) {
  setUnattended(false);  // a person watches: the failures come as boxes
  addItem("01", kImages);
  addItem("3 ", kCompanyData, "EMPRESA TRES");
  std::optional<os::OpenFile> held =
      os::OpenFile::open(root + "/DBF30/NOTAS.TXT", os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
  ASSERT_TRUE(held.has_value());
  auto handler = acceptAll();
  EXPECT_FALSE(TC_COMPRIME());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, shown("Se ha producido un error durante la creación del fichero comprimido"));
  EXPECT_EQ(seen[1].text, shown("El proceso de copia de seguridad no ha finalizado con éxito. Compruebe que ningún "
                                "usuario esta utilizando el programa y reintente el proceso"));
  EXPECT_TRUE(backupRun().zipFailed);
  EXPECT_FALSE(backupRun().items[1].made);
  EXPECT_NE(fixtures::readBytes(exe + "/Zip.Log").find("NOTAS.TXT"), std::string::npos);
  for (const char* name : {"QZ_F_01A.DAT", "QZ_F_30.DAT"})
    EXPECT_FALSE(os::fileExists(std::string(".\\TMP\\") + name)) << name;
}

TEST_F(ArchivesTest, ALeftoverArchiveLendsNothing) {
  ASSERT_TRUE(os::makeFolders(exe + "/TMP"));
  ASSERT_TRUE(os::makeFolders(folder.path() + "/OLD"));
  testing::writeFile(folder.path() + "/OLD/VIEJO.TXT", "viejo");
  ASSERT_TRUE(os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip",
                               {"-C", "-F" + exe + "/TMP/QZ_F_01.DAT", folder.path() + "/OLD/*.TXT"}, true));
  addItem("01", kCompanyData);
  auto handler = acceptAll();
  ASSERT_TRUE(TC_COMPRIME());
  const std::string out = unpack(exe + "/TMP/QZ_F_01.DAT");
  EXPECT_FALSE(os::fileExists(out + "/VIEJO.TXT"));
  EXPECT_TRUE(os::fileExists(out + "/NOTAS.TXT"));
}

TEST_F(ArchivesTest, ErasesTheTemporaryArchives) {
  addItem("01", kCompanyData);
  auto handler = acceptAll();
  ASSERT_TRUE(TC_COMPRIME());
  ASSERT_TRUE(os::fileExists(".\\TMP\\QZ_F_01.DAT"));
  TC_BORRAFILES(1);
  EXPECT_FALSE(os::fileExists(".\\TMP\\QZ_F_01.DAT"));
}

TEST_F(ArchivesTest, NamesTableOfElectronicInvoices) {
  EXPECT_EQ(SAVESNAMES("..\\DBF02\\"), "..\\DBF02\\snames.dbf");
  EXPECT_FALSE(os::fileExists("..\\DBF02\\snames.dbf"));
  EXPECT_EQ(SAVESNAMES("..\\DBF01\\F64\\"), "..\\DBF01\\F64\\snames.dbf");
  ASSERT_TRUE(os::fileExists("..\\DBF01\\F64\\snames.dbf"));
  ASSERT_TRUE(dbf::useTable("..\\DBF01\\F64\\snames", dbf::UseOptions{"S", false, true}));
  EXPECT_EQ(dbf::areaOf("S")->fieldCount(), 2);
  EXPECT_EQ(dbf::areaOf("S")->lastRec(), 0u);
  dbf::closeArea(dbf::areaOf("S")->number());
}

}  // namespace
}  // namespace backup
