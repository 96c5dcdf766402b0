// The restore's safety: a killed restore rolled back by the next start, the folders the backup held,
// symbolic links never written through, a restore that would not fit, a folder left mid-switch, the
// small rules of names and folders, and a disk set on a removable medium.
#include "restore_test_support.h"

namespace backup {
namespace {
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

using testing::kFloppy;
using testing::noise;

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
