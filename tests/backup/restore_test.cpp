// The restore: a backup made by the copy is restored through the restore page into another
// installation and compared byte for byte; catalogues of other versions, damaged catalogues and
// archives, hostile entry names, the run report.
#include "restore_test_support.h"

namespace backup {
namespace {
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

}  // namespace
}  // namespace backup
