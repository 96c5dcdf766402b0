// The backup and restore dialog: access, other users, the unattended run and the interactive copy.
#include "services/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <set>
#include "backup/copy_dialog.h"

#include "backup/archives.h"
#include "backup/data/backup_run.h"
#include "backup/disk_copy.h"
#include "backup/program.h"
#include "backup/zip_in_process.h"
#include "backup_test_support.h"
#include "frame/startup_settings.h"
#include "gui/common_dialogs.h"
#include "gui/dialog_window.h"
#include "os/clock.h"
#include "os/path.h"
#include "os/syscall.h"
#include "services/registration.h"

namespace backup {
namespace {

using frame::testing::shown;
using testing::BackupTest;
using testing::field;

// Adds to the three-company installation of BackupTest a way to prepare the users table before a
// run and a way to read back the catalogue that the run wrote.
class CopiasegTest : public BackupTest {
 protected:
  // Writes one field of one user. A record number past the end is reached by appending records
  // first, so a test can set up user 2 without knowing how many the table holds. An ASSERT that
  // fails here leaves only this helper, not the test that called it.
  void setUserField(std::uint32_t recno, const char* field, const base::Value& value) {
    ASSERT_TRUE(dbf::useTable(root + "/DBF/Usuarios", dbf::UseOptions{"U", true}));
    dbf::WorkArea* u = dbf::areaOf("U");
    while (u->lastRec() < recno) ASSERT_TRUE(u->append());
    ASSERT_TRUE(u->goTo(recno));
    ASSERT_TRUE(u->fieldPut(field, value));
    // The area is closed so that the code under test opens the table itself and finds the new
    // value there.
    dbf::closeArea(u->number());
  }
  // One catalogue record as the tests compare it. The texts come without trailing blanks, so the
  // company "3 " shows up as "3" while " 2" keeps its leading blank.
  struct Record {
    int type;
    std::string code;
    std::string name;
    bool full;
    std::string mark;
  };
  // Reads the records in table order, which the tests rely on when they index the result. Code and
  // name are taken by position (13 and 14), the rest by field name. A field without a number gives
  // type -1, which matches no item type used here.
  std::vector<Record> catalogue(const std::string& path) {
    std::vector<Record> out;
    EXPECT_TRUE(dbf::useTable(path, dbf::UseOptions{"CAT", false, true}));
    dbf::WorkArea* a = dbf::areaOf("CAT");
    // ASSERT macros need a function that returns void, so a catalogue that did not open is
    // reported by the EXPECT above and ends here with an empty list.
    if (a == nullptr) return out;
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
      out.push_back({static_cast<int>(field(*a, "TIPODAT").numberOr(-1)), base::rTrim(a->fieldGet(13).textOr("")),
                     base::rTrim(a->fieldGet(14).textOr("")), field(*a, "COMPLETA").logicalOr(false),
                     base::rTrim(field(*a, "TCVERSION").textOr(""))});
    }
    dbf::closeArea(a->number());
    return out;
  }
};

TEST_F(CopiasegTest, AUserWithoutAccessIsTurnedAway) {
  startFrame(false);
  // accessMap fills the map with '2' and puts the given level in its last place, the one for the
  // backup option. Only that option is refused to the user.
  setUserField(1, "ACCESOS1", base::Value(testing::accessMap('1')));
  auto handler = acceptAll();
  EXPECT_EQ(CACCESO(), "1");
  EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown(noAccessText("Supervisor")));
  EXPECT_EQ(seen[0].title, "Atención");
  // The refusal leaves the level as it was: asking again gives the same answer.
  EXPECT_EQ(CACCESO(), "1");
  (void)frame::CCODUSUARIO("99");
  EXPECT_EQ(CACCESO(), "0");  // no such user
}

TEST_F(CopiasegTest, AnotherActiveUserStopsTheBackup) {
  startFrame(false);
  // A second user needs both a code of its own and the active mark. CACCESO then answers "2",
  // which COPIASEG turns into a different message from the one for missing access.
  setUserField(2, "CCODIGO", base::Value("01"));
  setUserField(2, "LACTIVO", base::Value(true));
  auto handler = acceptAll();
  EXPECT_EQ(CACCESO(), "2");
  EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown("Opción cancelada.\n\rExisten otros usuarios conectados."));
}

TEST_F(CopiasegTest, AnUnattendedRunCopiesEverythingToTheNextFreeFolder) {
  startFrame(true);
  // The folder name is made of the version "2012 R01", the revision 7 written as 07, and a running
  // number. With .1 already there, the run has to take .2 and leave the older folder alone.
  ASSERT_TRUE(os::makeFolders(exe + "/Copia/2012 R0107.1"));
  auto handler = acceptAll();
  EXPECT_TRUE(COPIASEG(kInvoicing, "Copias de seguridad "));
  const std::string dest = exe + "/Copia/2012 R0107.2";
  ASSERT_TRUE(os::folderExists(dest));
  const std::vector<Record> cat = catalogue(dest + "/QZF.CAT");
  // Company 01 has images and documents only when marked: a full copy marks every company.
  std::vector<int> types;
  for (const Record& r : cat) types.push_back(r.type);
  // Company 01 gives 0, 5, 6, 8, 7, as companyItemTypes orders them for invoicing with images; the
  // other two have only their tables and give one 0 each. The whole-installation items 1 and 2
  // close the list, so there are 5 + 1 + 1 + 2 = 9 records.
  EXPECT_EQ(types, (std::vector<int>{0, 5, 6, 8, 7, 0, 0, 1, 2}));
  ASSERT_EQ(cat.size(), 9u);
  EXPECT_EQ(cat[0].code, "01");
  EXPECT_EQ(cat[0].name, "EMPRESA UNO");
  EXPECT_FALSE(cat[0].full);
  // Each company under its own code, blanks and all.
  EXPECT_EQ(cat[5].code, " 2");
  EXPECT_EQ(cat[5].name, "EMPRESA DOS");
  // The stored code is "3 "; catalogue() has cut the trailing blank.
  EXPECT_EQ(cat[6].code, "3");
  EXPECT_EQ(cat[6].name, "EMPRESA TRES");
  EXPECT_EQ(cat[7].name, "Ficheros maestros");
  EXPECT_TRUE(cat[7].full);
  EXPECT_EQ(cat[8].name, "Generador de informes");
  EXPECT_EQ(ASPLIT(cat[0].mark, "&")[0], "OLVARIN");
  EXPECT_EQ(ASPLIT(cat[0].mark, "&")[2], "2012 R01");
  // One archive for each of the nine catalogue records. The blanks of the codes are written as "0"
  // in the names: " 2" gives 02 and "3 " gives 30.
  for (const char* name : {"QZ_F_01.DAT", "QZ_F_01A.DAT", "QZ_F_01C.DAT", "QZ_F_01D.DAT", "QZ_F0164.DAT",
                           "QZ_F_02.DAT", "QZ_F_30.DAT", "QZ_FRAIZ.DAT", "QZ_FINF.DAT"})
    EXPECT_TRUE(os::fileExists(dest + "/" + name)) << name;
  // No whole-installation images item: the installation has no ..\DBF\BMP.
  EXPECT_FALSE(os::fileExists(dest + "/QZ_F_A.DAT"));
  // The work tables are gone, but the restore's items table stays until the next run.
  EXPECT_FALSE(os::fileExists(root + "/DBF/Catal00.dbf"));
  EXPECT_FALSE(os::fileExists(root + "/DBF/TCEmpr00.dbf"));
  EXPECT_FALSE(os::fileExists(root + "/DBF/TREmpr00.dbf"));
  EXPECT_TRUE(os::fileExists(root + "/DBF/TRTele00.dbf"));
  const std::string& log = backupRun().log;
  EXPECT_NE(log.find("Producto... : Olvarin\r\n"), std::string::npos);
  EXPECT_NE(log.find("Tipo de copia..... : Completa\r\n"), std::string::npos);
  // The log prints the codes with their blanks: three blanks of indent, then the two characters of
  // the code, so " 2" appears after four blanks and "3 " has two blanks before the dash.
  EXPECT_NE(log.find("   01 - EMPRESA UNO\r\n    2 - EMPRESA DOS\r\n   3  - EMPRESA TRES\r\n   Ficheros maestros\r\n"
                     "   Generador de Informes\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(backupRun().companies, 3);
  // Level 1 stands for success here; the tests below expect 2 without companies, 3 for a failed
  // copy and 4 when the destination cannot be made.
  EXPECT_EQ(NERRORLEVEL(), 1);
}

// Each company is taken from the folder the data update made for it, every blank of its code written as
// "0". A company whose code is blank, or whose folder is missing, is named in a message and in the
// run log and gets no archive and no catalogue record; the other companies are still copied, and the
// run is a failure (error level 3).
TEST_F(CopiasegTest, EachCompanyIsTakenFromTheFolderOfItsCodeOrTheRunFailsNamingIt) {
  struct Case {
    const char* code;
    const char* folder;   // the company's folder as the installation has it; "" none
    bool folderIsFile;    // a file stands where the folder should be
    const char* archive;  // "" none
    const char* fault;    // "" the company is copied; else the text that names it
  };
  const std::vector<Case> cases = {
      {"01", "DBF01", false, "QZ_F_01.DAT", ""},
      {" 2", "DBF02", false, "QZ_F_02.DAT", ""},
      {"2 ", "DBF20", false, "QZ_F_20.DAT", ""},
      {"A ", "DBFA0", false, "QZ_F_A0.DAT", ""},
      {"  ", "DBF00", false, "", "La empresa EMPRESA PRUEBA no se ha copiado: su código está en blanco."},
      {" 3", "", false, "", "La empresa  3 - EMPRESA PRUEBA no se ha copiado: no se encuentra su carpeta ..\\DBF03."},
      {" 4", "DBF04", true, "", "La empresa  4 - EMPRESA PRUEBA no se ha copiado: no se encuentra su carpeta ..\\DBF04."},
  };
  // The frame is started once for the whole table. The cases still work on different installations
  // because enterInstallation changes the current folder and the data folder is relative to it.
  startFrame(true);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.code + "]");
    const std::string id = std::to_string(++n);
    // Each case has an installation and a destination of its own, so an archive left by one case
    // cannot satisfy the checks of another. Company 09 is sound in every case and shows that a
    // fault in its neighbour does not stop it.
    enterInstallation(folder.path() + "/I" + id, {{"09", "EMPRESA NUEVE", "B9"}, {c.code, "EMPRESA PRUEBA", "B7"}});
    writeCompany("09", false);
    // With a file of that name in place, a mere check that the name exists would pass. The run
    // must notice that it is not a folder.
    if (*c.folder != '\0' && c.folderIsFile) testing::writeFile(root + "/" + c.folder, "no es una carpeta");
    if (*c.folder != '\0' && !c.folderIsFile) writeCompany(c.code, false, c.folder);
    const std::string dest = folder.path() + "/D" + id;
    setCommandLineFolder(dest);
    // The log, the error level and the list of boxes seen outlive a run, so they are put back
    // before each case. Without this, level 3 or an ERROR line from one case could be taken for
    // the result of the next.
    resetBackupRun();
    (void)NERRORLEVEL(1);
    seen.clear();
    const bool copied = *c.fault == '\0';
    {
      auto handler = acceptAll();
      EXPECT_EQ(COPIASEG(kInvoicing, "Copias de seguridad "), copied);
    }
    EXPECT_EQ(NERRORLEVEL(), copied ? 1 : 3);

    // The other company is copied in every case.
    EXPECT_TRUE(missingFromArchive(dest + "/QZ_F_09.DAT", listPatternFiles({root + "/DBF09/*.*"})).empty());
    // A company left out is not counted: with only 09 logged, the catalogue is named after that
    // one company, QZF09.CAT. With both copied it is plain QZF.CAT.
    const std::vector<Record> cat = catalogue(dest + (copied ? "/QZF.CAT" : "/QZF09.CAT"));
    std::set<std::string> codes;
    // Only the records of company data count here, since the whole-installation items belong to no
    // company.
    for (const Record& r : cat)
      if (r.type == kCompanyData) codes.insert(r.code);
    const std::string& log = backupRun().log;
    if (copied) {
      // The archive holds the files of the company's folder.
      const std::string archive = dest + "/" + c.archive;
      ASSERT_TRUE(os::fileExists(archive));
      const std::vector<ListedFile> files = listPatternFiles({root + "/" + c.folder + "/*.*"});
      // writeCompany without extras makes exactly two files, Clientes.dbf and NOTAS.TXT. The count
      // guards the next check, which an empty list would pass without proving anything.
      EXPECT_EQ(files.size(), 2u);
      EXPECT_TRUE(missingFromArchive(archive, files).empty());
      EXPECT_EQ(codes, (std::set<std::string>{"09", base::rTrim(c.code)}));
      EXPECT_NE(log.find("   " + base::rTrim(std::string(c.code) + " - EMPRESA PRUEBA") + "\r\n"), std::string::npos);
      for (const auto& s : seen) EXPECT_EQ(s.text.find("no incluye todas las empresas"), std::string::npos) << s.text;
    } else {
      EXPECT_EQ(codes, (std::set<std::string>{"09"}));
      EXPECT_NE(log.find(std::string("   ERROR: ") + c.fault + "\r\n"), std::string::npos) << log;
      // An unattended run shows no box: its report says it.
      for (const auto& s : seen) EXPECT_NE(s.kind, gui::ModalKind::MessageBox) << s.text;
      // The run report says it too.
      EXPECT_NE(fixtures::readBytes(dest + "/_INFORME.TXT").find(std::string("   ERROR: ") + c.fault),
                std::string::npos);
      // The names an archive would have had if the company had been packed despite the fault: 00
      // for the blank code, 03 and 04 for the missing folders, and QZ_F_ for a blank code with its
      // blanks dropped.
      for (const char* name : {"QZ_F_00.DAT", "QZ_F_03.DAT", "QZ_F_04.DAT", "QZ_F_.DAT"})
        EXPECT_FALSE(os::fileExists(dest + "/" + name)) << name;
    }
  }
}

// The folder whose disk the table below fills, and the file it cannot read.
std::string gFullFolder;
// Tells whether an open descriptor points into `folder`, by reading the link that /proc keeps for
// it. readlink does not end the text with a zero, so its length is taken from n; a failed call
// gives -1 and counts as no match. The folder must not be empty, because an empty text is found in
// any path.
bool writesInto(int fd, const std::string& folder) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  return n > 0 && std::string(target, static_cast<std::size_t>(n)).find(folder) != std::string::npos;
}
// Plays a full disk for one folder only. Writes elsewhere go on to the real call, so the work
// tables, the temporary archives and the report are still written.
ssize_t fullPwrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (writesInto(fd, gFullFolder)) {
    errno = ENOSPC;
    return -1;
  }
  return os::defaultSyscalls().pwrite(fd, buffer, size, offset);
}
// The same fault for the other way of moving data, the kernel's range copy. With only one of the
// two replaced, a copy could reach the "full" folder by the other route.
ssize_t fullCopyRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) {
  if (writesInto(to, gFullFolder)) {
    errno = ENOSPC;
    return -1;
  }
  return os::defaultSyscalls().copyRange(from, fromOffset, to, toOffset, size);
}
int unreadableOpen(const char* path, int flags, mode_t mode) {
  const std::string_view p(path);
  // The suffix is 16 characters long. The size is tested first because for a shorter path the
  // subtraction would wrap round and substr would throw.
  if (p.size() >= 16 && p.substr(p.size() - 16) == "/DBF01/NOTAS.TXT") {
    errno = EACCES;
    return -1;
  }
  return os::defaultSyscalls().open(path, flags, mode);
}

// What a backup says, by how it ended and whether anyone watches: the boxes and the step dialog's
// first label, the run report and the run's result (the program's exit code) always agree, and an
// unattended run shows no box at all.
TEST_F(CopiasegTest, TheScreenTheReportAndTheResultAgree) {
  enum class Fault { None, FullDestination, MissingFolder, UnreadableFile };
  const std::string success = "Proceso finalizado con éxito";
  const std::string failed = "Se ha producido algún error durante la copia de seguridad. Proceso no completado";
  const std::string copyError =
      "Se ha producido un error durante la copia de datos al directorio seleccionado. Compruebe que tiene permisos "
      "de escritura en ese directorio y espacio disponible suficiente";
  // The cause the disk gave, after the copy's own text; {carpeta}: the destination as the run names it.
  const auto noRoom = [](const std::string& archive) {
    return " No hay espacio suficiente en el disco para escribir el fichero " + archive +
           ". Libere espacio en el disco del directorio : {carpeta}";
  };
  const std::string missing = "La empresa  2 - EMPRESA DOS no se ha copiado: no se encuentra su carpeta ..\\DBF02.";
  const std::string zipError = "Se ha producido un error durante la creación del fichero comprimido";
  const std::string stepOne = "El proceso de copia de seguridad no ha finalizado con éxito. Compruebe que ningún "
                              "usuario esta utilizando el programa y reintente el proceso";
  // One way for a run to end. `ok` is the result expected from COPIASEG, and it also decides the
  // error level and whether the report may hold the success text. The report may hold more lines
  // than those given.
  struct Case {
    const char* id;
    Fault fault;
    bool unattended;
    bool ok;
    std::vector<std::string> reportLines;  // lines the report holds
    std::string lastBox;                   // the last box an interactive run shows
  };
  // Each kind of ending comes twice, unattended and interactive. A full disk or a missing folder
  // lets the run reach its closing failure text, while a file that cannot be read stops it in the
  // first step, with the cancelled line in the report.
  const std::vector<Case> cases = {
      {"success, unattended", Fault::None, true, true, {success}, ""},
      {"success", Fault::None, false, true, {success}, success},
      {"full disk, unattended", Fault::FullDestination, true, false,
       {"ERROR: QZ_F_01.DAT: " + copyError + noRoom("QZ_F_01.DAT"), "ERROR: QZ_F_02.DAT: " + copyError + noRoom("QZ_F_02.DAT"),
        "ERROR: " + failed},
       ""},
      {"full disk", Fault::FullDestination, false, false,
       {"ERROR: QZ_F_01.DAT: " + copyError + noRoom("QZ_F_01.DAT"), "ERROR: " + failed}, failed},
      {"missing folder, unattended", Fault::MissingFolder, true, false, {"   ERROR: " + missing, "ERROR: " + failed},
       ""},
      {"missing folder", Fault::MissingFolder, false, false, {"   ERROR: " + missing, "ERROR: " + failed}, failed},
      {"unreadable file, unattended", Fault::UnreadableFile, true, false,
       {"ERROR: QZ_F_01.DAT: " + zipError, "ERROR: " + stepOne, "Proceso Cancelado."}, ""},
      {"unreadable file", Fault::UnreadableFile, false, false,
       {"ERROR: QZ_F_01.DAT: " + zipError, "ERROR: " + stepOne, "Proceso Cancelado."}, stepOne},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = std::to_string(++n);
    enterInstallation(folder.path() + "/T" + id, {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}});
    writeCompany("01", false);
    // The missing folder is simply never made: the company stays in the table, but nothing is
    // written for it.
    if (c.fault != Fault::MissingFolder) writeCompany(" 2", false);
    // The replaced system calls exist only in this process. The zip program chosen in SetUp runs
    // as a process of its own and would read the file without meeting them.
    useInProcessZip();
    startFrame(c.unattended);
    const std::string dest = folder.path() + "/DESTINO" + id;
    ASSERT_TRUE(os::makeFolders(dest));
    setCommandLineFolder(dest);
    resetBackupRun();
    (void)NERRORLEVEL(1);
    seen.clear();
    // Set before the calls are replaced, since they compare against it. The slashes at both ends
    // limit the match to files inside this case's destination.
    gFullFolder = "/DESTINO" + id + "/";
    if (c.fault == Fault::FullDestination) {
      os::syscalls().pwrite = fullPwrite;
      os::syscalls().copyRange = fullCopyRange;
    }
    if (c.fault == Fault::UnreadableFile) os::syscalls().open = unreadableOpen;
    std::string firstStepLabel;
    bool result = false;
    {
      // One handler answers every dialog. Pressing the destination button opens the folder
      // chooser, which comes back into this same handler, and the press returns only when the
      // chooser has closed.
      auto handler = answerWith([&](gui::ModalRun& run) {
        if (run.resourceName() == kMainDialog) {
          ASSERT_TRUE(run.press(kDestinationButton));
          ASSERT_TRUE(run.check(kFullCopy, true));
          ASSERT_TRUE(run.press(kAccept));
        } else if (run.title() == "Seleccione directorio") {
          ASSERT_TRUE(run.typeText(gui::kPathEdit, dest));
          ASSERT_TRUE(run.press(gui::IDOK));
        } else if (run.resourceName() == kStepDialog) {
          ASSERT_TRUE(run.press(kAccept));
          // The first press runs the packing step, and a step that fails may close the dialog.
          // There is then no label to read and no second step to accept.
          if (!run.isOpen()) return;
          firstStepLabel = run.controlText(90);
          ASSERT_TRUE(run.press(kAccept));
        } else {
          run.pressButton(1);
        }
      });
      result = COPIASEG(kInvoicing, "Copias de seguridad ");
    }
    // The real calls come back before the report is read and before the next case is built,
    // because that case writes a DBF01/NOTAS.TXT of its own.
    os::resetSyscalls();
    EXPECT_EQ(result, c.ok) << c.id;
    // The report is read from the program's folder, not from the destination, which accepts no
    // writes in the full-disk cases.
    const std::string report = fixtures::readBytes(exe + "/_INFORME.TXT");
    // The folder typed on the command line, or chosen in the folder dialog (as the system writes it).
    const std::string named = (c.unattended ? dest : os::systemPath(dest)) + "\\";
    // Taken by value because the placeholder is replaced in it; "{carpeta}" is the 9 characters
    // that the replacement removes.
    for (std::string line : c.reportLines) {
      if (const std::size_t at = line.find("{carpeta}"); at != std::string::npos) line.replace(at, 9, named);
      // The line ends on both sides ask for a whole line of the report. A text that is only part
      // of a longer line, or has a different indent, does not count.
      EXPECT_NE(report.find("\r\n" + line + "\r\n"), std::string::npos) << c.id << ": " << line << "\n" << report;
    }
    // Checked in both directions: the success text must be there after a good run and must be
    // absent after a failed one.
    EXPECT_EQ(report.find(success) != std::string::npos, c.ok) << c.id;
    std::vector<std::string> boxes;
    for (const auto& s : seen)
      if (s.kind == gui::ModalKind::MessageBox) boxes.push_back(s.text);
    if (c.unattended) {
      EXPECT_TRUE(boxes.empty()) << c.id << ": " << (boxes.empty() ? "" : boxes.front());
      // The error level is checked only for unattended runs; the interactive ones are judged by
      // their boxes.
      EXPECT_EQ(NERRORLEVEL(), c.ok ? 1 : 3) << c.id;
    } else {
      ASSERT_FALSE(boxes.empty()) << c.id;
      EXPECT_EQ(boxes.back(), shown(c.lastBox)) << c.id;
      if (!c.ok) {
        // Looking at the last box alone would miss a success message shown earlier in a run that
        // failed.
        for (const std::string& box : boxes) EXPECT_NE(box, success) << c.id;
      }
      // A first step that had to leave a company out does not say it ended well.
      if (c.fault == Fault::MissingFolder) {
        EXPECT_EQ(firstStepLabel.find("con éxito"), std::string::npos) << c.id << ": " << firstStepLabel;
        EXPECT_NE(firstStepLabel.find("no incluye todas las empresas"), std::string::npos) << c.id;
      }
    }
  }
}

TEST_F(CopiasegTest, AnUnattendedRunWithoutCompaniesSetsLevelTwo) {
  // Writes the company table again with its fields but no records. It must happen before the frame
  // starts and the run reads it.
  ASSERT_TRUE(fixtures::makeTable(root + "/DBF/Empresa.dbf", {{"CodEmp", 'C', 2, 0}, {"cNombre", 'C', 40, 0}}));
  startFrame(true);
  setCommandLineFolder(folder.path() + "/DEST");
  auto handler = acceptAll();
  EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  EXPECT_EQ(NERRORLEVEL(), 2);
  // The run gives up before it makes the destination, so no empty folder is left behind.
  EXPECT_FALSE(os::folderExists(folder.path() + "/DEST"));
}

TEST_F(CopiasegTest, AnInteractiveCopyOfTheWholeInstallation) {
  startFrame(false);
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  std::vector<std::string> stepLabels;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == kMainDialog) {
      EXPECT_EQ(run.title(), "Copias de seguridad Olvarin");
      // Accept stays disabled until a destination has been chosen; the same check is repeated
      // after the chooser closes.
      EXPECT_FALSE(run.control(kAccept)->isControlEnabled());
      ASSERT_TRUE(run.press(kDestinationButton));
      EXPECT_EQ(run.controlText(kDestinationLabel), os::systemPath(dest) + "\\");
      EXPECT_TRUE(run.control(kAccept)->isControlEnabled());
      ASSERT_TRUE(run.check(kFullCopy, true));
      // A full copy takes every company, so the button that selects single ones is disabled while
      // it is ticked.
      EXPECT_FALSE(run.control(kSelect)->isControlEnabled());
      ASSERT_TRUE(run.press(kAccept));
    } else if (run.title() == "Seleccione directorio") {
      ASSERT_TRUE(run.typeText(gui::kPathEdit, dest));
      ASSERT_TRUE(run.press(gui::IDOK));
    } else if (run.resourceName() == kStepDialog) {
      EXPECT_EQ(run.controlText(92), "Empresa :");
      ASSERT_TRUE(run.press(kAccept));
      // The text is read between the two presses: after the first step the same button has become
      // "&Finalizar", and the second press uses it to finish.
      stepLabels.push_back(run.controlText(kAccept));
      ASSERT_TRUE(run.press(kAccept));
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(COPIASEG(kInvoicing, "Copias de seguridad "));
  EXPECT_EQ(stepLabels, (std::vector<std::string>{"&Finalizar"}));
  std::vector<std::string> boxes;
  for (const auto& s : seen)
    if (s.kind == gui::ModalKind::MessageBox) boxes.push_back(s.text);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Proceso finalizado con éxito");
  EXPECT_EQ(catalogue(dest + "/QZF.CAT").size(), 9u);
  // The folder is remembered without the closing backslash that the dialog's label shows.
  EXPECT_EQ(frame::CGETCONFIGPATH("copias.seguridad.seldestino"), os::systemPath(dest));
}

// "Ayuda" and F1 (a real key struck on the control with the focus) while the help file is missing:
// each says which file is missing.
TEST_F(CopiasegTest, HelpWithoutTheHelpFileSaysWhichFileIsMissing) {
  startFrame(false);
  services::registerHelpFunctions();
  services::SETHELPFILE("COPIAS.CHM");
  (void)MAKEHELPC();
  // Time moves only when the test advances it, so the two seconds between the two requests for
  // help cost no waiting.
  os::ManualClock clock;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == kMainDialog) {
      ASSERT_TRUE(run.press(kHelpButton));
      clock.advance(2000);
      QWidget* focused = QApplication::focusWidget();
      // The key goes to the control with the focus if that belongs to this dialog, and otherwise
      // to the dialog's window. A control left focused in another window would not bring the key
      // here.
      QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      (void)QApplication::sendEvent(focused && focused->window() == &run.window() ? focused : &run.window(), &f1);
      run.close();
    } else {
      run.pressButton(1);
    }
  });
  (void)COPIASEG(kInvoicing, "Copias de seguridad ");
  std::vector<std::string> missing;
  for (const auto& s : seen)
    if (s.kind == gui::ModalKind::MessageBox && s.text.rfind("No se encuentra ", 0) == 0) missing.push_back(s.text);
  // One message for the button and one for F1. With a single one, one of the two ways would have
  // failed silently.
  ASSERT_EQ(missing.size(), 2u);
  for (const std::string& text : missing) EXPECT_EQ(text.substr(text.size() - 11), "\\COPIAS.CHM");
}

// A key struck as a person strikes it, on the control with the focus.
void strike(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // Some control must have the focus, because keyClick needs a widget to send to. The tests
  // therefore focus the comment field before the first key.
  QTest::keyClick(QApplication::focusWidget(), key, mods);
}

// Gives 0 when nothing has the focus or when the focused widget is not one of the dialog's own
// controls, so a route with a stray stop shows it as 0.
int focusedId() {
  auto* c = dynamic_cast<gui::ControlWidget*>(QApplication::focusWidget());
  return c != nullptr ? c->id() : 0;
}

// The pages by keyboard: Alt + the hot letter of "&Recuperar" and "&Copiar", Ctrl+Tab and
// Ctrl+Shift+Tab, from the comment field; the page chosen takes the focus.
TEST_F(CopiasegTest, TheKeyboardTurnsThePages) {
  startFrame(false);
  std::vector<int> pages;
  bool focusInPage = true;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != kMainDialog) {
      run.pressButton(1);
      return;
    }
    auto* folder = run.control(kFolder);
    // Pages are numbered from 1: the copy page is 1 and the restore page 2, the same numbers that
    // selection() gives.
    auto* copyPage = static_cast<gui::FolderWidget*>(folder)->page(1);
    auto* restorePage = static_cast<gui::FolderWidget*>(folder)->page(2);
    // The focus starts in a field inside the page, so the keys have to reach the folder from there
    // and not from the dialog itself.
    run.control(kComment)->widget()->setFocus(Qt::OtherFocusReason);
    const struct {
      Qt::Key key;
      Qt::KeyboardModifiers mods;
    } keys[] = {{Qt::Key_R, Qt::AltModifier},      {Qt::Key_C, Qt::AltModifier},
                {Qt::Key_Tab, Qt::ControlModifier}, {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_R, Qt::AltModifier},      {Qt::Key_Tab, Qt::ControlModifier}};
    // Each key is struck from where the last one left the focus. The last Ctrl+Tab starts on page
    // 2, the final one, and must go round to page 1.
    for (const auto& k : keys) {
      strike(k.key, k.mods);
      pages.push_back(folder->selection());
      gui::DialogWindow* shown = folder->selection() == 1 ? copyPage : restorePage;
      // Gathers the check over all the keys: once the focus has been outside the page shown, the
      // result stays false.
      focusInPage = focusInPage && shown->isAncestorOf(QApplication::focusWidget());
    }
    run.close();
  });
  (void)COPIASEG(kInvoicing, "Copias de seguridad ");
  EXPECT_EQ(pages, (std::vector<int>{2, 1, 2, 1, 2, 1}));
  EXPECT_TRUE(focusInPage);
}

// Escape in "Comentario" ends the dialog as "Cancelar" does: the run ends, cancelled, and the page
// is not left hidden in a dialog still open.
TEST_F(CopiasegTest, EscapeInAFieldOfThePageEndsTheDialog) {
  startFrame(false);
  bool openAfterEscape = true;
  bool pageShown = false;
  int mainRuns = 0;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != kMainDialog) {
      run.pressButton(1);
      return;
    }
    ++mainRuns;
    run.control(kComment)->widget()->setFocus(Qt::OtherFocusReason);
    strike(Qt::Key_Escape);
    openAfterEscape = run.isOpen();
    // isVisibleTo asks whether the page itself was hidden, apart from its window. The window may
    // already be closed here, and a plain isVisible would then be false in any case.
    pageShown = static_cast<gui::FolderWidget*>(run.control(kFolder))->page(1)->isVisibleTo(&run.window());
  });
  EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  // A single run of the main dialog shows that Escape was not followed by the dialog opening
  // again.
  EXPECT_EQ(mainRuns, 1);
  EXPECT_FALSE(openAfterEscape);
  EXPECT_TRUE(pageShown);
  EXPECT_TRUE(backupRun().log.empty());
}

// Enter in "Comentario" after Tab has gone over the page's buttons and Shift+Tab has come back:
// "Aceptar" copies, as it does without the round trip.
TEST_F(CopiasegTest, EnterAfterATabRoundTripAcceptsTheCopy) {
  startFrame(false);
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  std::vector<int> route;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == kMainDialog) {
      ASSERT_TRUE(run.press(kDestinationButton));
      ASSERT_TRUE(run.check(kFullCopy, true));
      // The folder chooser has gone: the dialog is the active window again.
      run.window().activateWindow();
      // The activation is handled only when events are processed. Without this, the focus set on
      // the next line might not hold.
      QCoreApplication::processEvents();
      run.control(kComment)->widget()->setFocus(Qt::OtherFocusReason);
      // Three steps forward and three back: destination, accept, cancel, then accept, destination
      // and the comment field again. Focus passes over Cancel, so Return proves that the button it
      // triggers has gone back to Accept.
      for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                         Qt::ShiftModifier, Qt::ShiftModifier}) {
        strike(Qt::Key_Tab, mods);
        route.push_back(focusedId());
      }
      strike(Qt::Key_Return);
    } else if (run.title() == "Seleccione directorio") {
      ASSERT_TRUE(run.typeText(gui::kPathEdit, dest));
      ASSERT_TRUE(run.press(gui::IDOK));
    } else if (run.resourceName() == kStepDialog) {
      ASSERT_TRUE(run.press(kAccept));
      ASSERT_TRUE(run.press(kAccept));
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(COPIASEG(kInvoicing, "Copias de seguridad "));
  EXPECT_EQ(route, (std::vector<int>{kDestinationButton, kAccept, kCancel, kAccept, kDestinationButton, kComment}));
  // Nine records, as in the plain full copy: the round trip changed nothing in what was copied.
  EXPECT_EQ(catalogue(dest + "/QZF.CAT").size(), 9u);
}

TEST_F(CopiasegTest, CancellingTheStepsEndsTheRunAsCancelled) {
  startFrame(false);
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == kMainDialog) {
      ASSERT_TRUE(run.press(kDestinationButton));
      // Every company is marked, but the full copy is not ticked, so the log must call the copy
      // partial.
      ASSERT_TRUE(run.press(kSelectAll));
      ASSERT_TRUE(run.press(kAccept));
    } else if (run.title() == "Seleccione directorio") {
      ASSERT_TRUE(run.typeText(gui::kPathEdit, dest));
      ASSERT_TRUE(run.press(gui::IDOK));
    } else if (run.resourceName() == kStepDialog) {
      ASSERT_TRUE(run.press(kAccept));
      // The cancel comes between the steps: the first has finished, and the second, which would
      // write to the destination, is not started.
      ASSERT_TRUE(run.press(kCancel));
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  EXPECT_NE(backupRun().log.find("Tipo de copia..... : Parcial"), std::string::npos);
  EXPECT_NE(backupRun().log.find("\r\nProceso Cancelado.\r\n\r\nProceso Cancelado.\r\n"), std::string::npos);
  // A cancelled run leaves no catalogue in the destination and no archive of company 01 in the
  // program's TMP folder.
  EXPECT_FALSE(os::fileExists(dest + "/QZF.CAT"));
  EXPECT_FALSE(os::fileExists(exe + "/TMP/QZ_F_01.DAT"));
}

}  // namespace
}  // namespace backup

namespace backup {
namespace {

using testing::BackupTest;
using testing::field;

// The companies work table of the open dialog: lCopiar of every company.
std::vector<bool> selection() {
  std::vector<bool> marks;
  for (int n = 1; n < 256; ++n) {
    dbf::WorkArea* a = dbf::areaAt(n);
    if (a == nullptr || a->alias().rfind("TCEMPR", 0) != 0) continue;
    // The dialog is still showing this table, so the record it stands on is noted here and
    // restored after the loop.
    const std::uint32_t here = a->recNo();
    for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) marks.push_back(field(*a, "LCOPIAR").logicalOr(false));
    (void)a->goTo(here);
  }
  return marks;
}

TEST_F(BackupTest, TickingAndUntickingTheFullCopy) {
  startFrame(false);
  std::vector<std::vector<bool>> marks;
  std::vector<bool> enabled;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != kMainDialog) return run.close();
    // Starts from no company marked, so that the marks seen after ticking can come only from the
    // full copy.
    ASSERT_TRUE(run.press(kSelectNone));
    marks.push_back(selection());
    ASSERT_TRUE(run.check(kFullCopy, true));
    marks.push_back(selection());
    enabled.push_back(run.control(kSelectAll)->isControlEnabled());
    ASSERT_TRUE(run.check(kFullCopy, false));
    marks.push_back(selection());
    enabled.push_back(run.control(kSelectAll)->isControlEnabled());
    ASSERT_TRUE(run.press(kCancel));
  });
  EXPECT_FALSE(COPIASEG(kInvoicing, "Copias de seguridad "));
  // Ticking marks all three companies; unticking leaves them marked and does not bring back the
  // empty selection from before. Only the buttons change back.
  EXPECT_EQ(marks, (std::vector<std::vector<bool>>{{false, false, false}, {true, true, true}, {true, true, true}}));
  EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
  EXPECT_TRUE(backupRun().log.empty());  // nothing ran: nothing to report
}

TEST_F(BackupTest, TheLogoutClearsOnlyTheMarkOfADialogLogin) {
  startFrame(false);
  // Opens and closes the table on each call, so the answer is what the table holds now and not a
  // value kept in an area left open.
  auto active = [&] {
    EXPECT_TRUE(dbf::useTable(root + "/DBF/Usuarios", dbf::UseOptions{"U", false, true}));
    const bool on = field(*dbf::areaOf("U"), "LACTIVO").logicalOr(false);
    dbf::closeArea(dbf::areaOf("U")->number());
    return on;
  };
  ASSERT_TRUE(dbf::useTable(root + "/DBF/Usuarios", dbf::UseOptions{"U", true}));
  ASSERT_TRUE(dbf::areaOf("U")->fieldPut("LACTIVO", base::Value(true)));
  dbf::closeArea(dbf::areaOf("U")->number());
  // LOGOUT answers true both times, whether or not it had a mark to clear, so only the table shows
  // the difference.
  EXPECT_TRUE(LOGOUT());
  EXPECT_TRUE(active());  // an unattended run logged nobody in
  setLoggedInByDialog(true);
  EXPECT_TRUE(LOGOUT());
  EXPECT_FALSE(active());
}

TEST_F(BackupTest, WithoutTheLoginAnInteractiveRunFails) {
  // The users layer is not registered here: nobody can be let in.
  auto handler = acceptAll();
  EXPECT_EQ(vaultcopyMain({"res.txt"}), kExitFailed);
  // The argument names a file in the program's folder, where the run leaves its result as text for
  // whoever started it.
  EXPECT_EQ(fixtures::readBytes(exe + "/res.txt"), "-1");
  // The failure comes only at the login: the product, the data path and the help topics have
  // already been set up by then.
  EXPECT_EQ(productNumber(), kInvoicing);
  EXPECT_EQ(frame::CPATHSTART(), "..\\DBF\\");
  EXPECT_EQ(services::helpTopics().size(), 4u);
  EXPECT_EQ(services::GETURLFROMTOPIC(base::Value(999000112.0)), "copiaseguridadrecuperar");
  EXPECT_EQ(services::GETURLFROMTOPIC(base::Value(999000113.0)), "identificacion");
  // After the login, a window without a topic of its own asks for the program's page.
  EXPECT_EQ(services::GETHELPTOPIC().numberOr(0), 999000110.0);
  EXPECT_EQ(services::GETHELPFILE(), "COPIAS.CHM");
}

}  // namespace
}  // namespace backup

namespace backup {
namespace {

using testing::BackupTest;

TEST_F(BackupTest, AFullCopyWithACompanyLeftOutAsksAndNoMakesItPartial) {
  startFrame(false);
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  std::vector<std::string> questions;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == kMainDialog) {
      ASSERT_TRUE(run.press(kDestinationButton));
      ASSERT_TRUE(run.check(kFullCopy, true));
      // The full copy stays ticked while two of the three companies are unselected. That
      // contradiction is what makes Accept ask.
      for (int row : {2, 3}) {
        ASSERT_TRUE(run.select(kBrowse, row));
        ASSERT_TRUE(run.press(kBrowse));  // a double click unselects the second and third companies
      }
      ASSERT_TRUE(run.press(kAccept));
    } else if (run.title() == "Seleccione directorio") {
      ASSERT_TRUE(run.typeText(gui::kPathEdit, dest));
      ASSERT_TRUE(run.press(gui::IDOK));
    } else if (run.resourceName() == kStepDialog) {
      ASSERT_TRUE(run.press(kAccept));
      ASSERT_TRUE(run.press(kAccept));
    } else if (run.text() == frame::testing::shown(kPartialQuestion)) {
      questions.push_back(run.text());
      // The second button is No: the run goes on with the companies still marked, as a partial
      // copy, and the question is not asked again.
      run.pressButton(2);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(COPIASEG(kInvoicing, "Copias de seguridad "));
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_NE(backupRun().log.find("Tipo de copia..... : Parcial"), std::string::npos);
  // Company 01 alone, and no whole-installation item: the catalogue takes its name.
  EXPECT_TRUE(os::fileExists(dest + "/QZF01.CAT"));
  EXPECT_TRUE(os::fileExists(dest + "/QZ_F_01.DAT"));
  EXPECT_FALSE(os::fileExists(dest + "/QZ_F_02.DAT"));
  EXPECT_FALSE(os::fileExists(dest + "/QZ_F_30.DAT"));
  // The master files belong to a full copy only, so the answer No removes their archive along with
  // the other companies.
  EXPECT_FALSE(os::fileExists(dest + "/QZ_FRAIZ.DAT"));
}

}  // namespace
}  // namespace backup

namespace backup {
namespace {

using testing::BackupTest;

TEST_F(BackupTest, ChoosingTheDestination) {
  startFrame(true);
  VersionRecord version;
  // An unattended destination that cannot be made: level 4.
  testing::writeFile(folder.path() + "/FICHERO", "x");
  // FICHERO is a plain file, so no folder can be made below it, whatever the rights of the user
  // running the test.
  setCommandLineFolder(folder.path() + "/FICHERO/COPIA");
  std::string destination;
  EXPECT_FALSE(TC_CSELDESTINO(destination, nullptr, &version));
  EXPECT_EQ(NERRORLEVEL(), 4);
  // One that is made.
  setCommandLineFolder(folder.path() + "/NUEVA/COPIA");
  EXPECT_TRUE(TC_CSELDESTINO(destination, nullptr, &version));
  // The folders on the way are made too, and the destination comes back with a closing backslash
  // so that a file name can be added directly.
  EXPECT_EQ(destination, folder.path() + "/NUEVA/COPIA\\");
  EXPECT_TRUE(os::folderExists(folder.path() + "/NUEVA/COPIA"));
  // Interactive and cancelled: the first floppy drive, when nothing was chosen before.
  setUnattended(false);
  auto handler = answerWith([](gui::ModalRun& run) { run.close(); });
  destination.clear();
  EXPECT_FALSE(TC_CSELDESTINO(destination));
  EXPECT_EQ(destination, "A:\\");
  destination = "C:\\ANTES\\";
  EXPECT_FALSE(TC_CSELDESTINO(destination));
  // Cancelling returns false but keeps an earlier choice; the floppy drive is filled in only when
  // the destination was empty.
  EXPECT_EQ(destination, "C:\\ANTES\\");
}

}  // namespace
}  // namespace backup
