// Step 2 of a backup: the archives and the catalogue to a folder or to a set of floppy disks.
#include "backup/disk_copy.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "backup/data/backup_run.h"
#include "backup/data/removable_drive.h"
#include "backup_test_support.h"
#include "dbf/tablefiles.h"
#include "os/path.h"
#include "os/syscall.h"

namespace backup {
namespace {

using frame::testing::shown;
using testing::BackupTest;
using testing::field;
using testing::kFloppy;
using testing::noise;
using testing::writeFile;

std::int64_t bytesIn(const std::string& host) {
  std::int64_t total = 0;
  if (DIR* d = ::opendir(host.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") total += os::fileSize(host + "/" + name).value_or(0);
    }
    ::closedir(d);
  }
  return total;
}

// The removable medium the disk drives stand for, given by its setting: a folder of the test.
void useMedium(const std::string& host) {
  ASSERT_TRUE(frame::SETCONFIGPATH("copias.seguridad.unidadextraible", host, frame::kModeClave));
}

class DiskCopyTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    startFrame(false);
  }
  // A run of the given items, archives made, and its catalogue work table with one record per item.
  void prepare(const std::vector<std::pair<std::string, int>>& items) {
    for (const auto& [code, type] : items) backupRun().items.push_back({"", 0, code, "EMPRESA", false, type, false});
    backupRun().companies = 1;
    {
      auto handler = acceptAll();
      ASSERT_TRUE(TC_COMPRIME());
    }
    seen.clear();
    const std::vector<dbf::FieldSpec> fields =
        catalogueStructure({{"CodEmp", 'C', 2, 0}, {"cNombre", 'C', 40, 0}}, {{"VERSION", 'C', 20, 0}});
    std::vector<fixtures::Row> rows;
    for (const auto& [code, type] : items) {
      fixtures::Row row(fields.size());
      row[0] = row[1] = row[2] = base::Value(1.0);
      row[10] = base::Value(static_cast<double>(type));
      row[12] = base::Value(code);
      rows.push_back(row);
    }
    ASSERT_TRUE(fixtures::makeTable(root + "/DBF/Catal00.dbf", fields, rows));
  }
  struct Record {
    bool deleted;
    int type;
    double bytes, discos, first, last;
  };
  std::vector<Record> catalogue(const std::string& path) {
    std::vector<Record> out;
    EXPECT_TRUE(dbf::useTable(path, dbf::UseOptions{"CAT", false, true}));
    dbf::WorkArea* a = dbf::areaOf("CAT");
    if (a == nullptr) return out;
    for (std::uint32_t r = 1; r <= a->lastRec(); ++r) {
      (void)a->goTo(r);
      out.push_back({a->deleted(), static_cast<int>(field(*a, "TIPODAT").numberOr(-1)),
                     field(*a, "BYTES").numberOr(-1), field(*a, "DISCOS").numberOr(-1),
                     field(*a, "DISCOST").numberOr(-1), field(*a, "DISCOEND").numberOr(-1)});
    }
    dbf::closeArea(a->number());
    return out;
  }
};

TEST(DiskCopy, DisksNeededAndFloppyDestinations) {
  EXPECT_EQ(disksNeeded(1'399'999), 1);
  EXPECT_EQ(disksNeeded(1'400'000), 2);
  EXPECT_EQ(disksNeeded(2'800'000), 3);
  struct Row {
    const char* destination;
    bool floppy;
  } rows[] = {{"A:\\", true}, {"b:\\COPIA\\", true}, {"C:\\COPIA\\", false}, {"Archivos\\", false},
              {"Backups", false}, {"", false}};
  for (const Row& r : rows) EXPECT_EQ(isFloppyDestination(r.destination), r.floppy) << r.destination;
}

TEST_F(DiskCopyTest, ToAFolder) {
  prepare({{"01", kCompanyData}, {"01", kImagesFolder}, {"01", kAttachedFiles}, {" 2", kImagesFolder}});
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  auto handler = acceptAll();
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", dest + "/");
  EXPECT_FALSE(copied.failed());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text.rfind(shown("El programa está preparado para copiar los datos al directorio destino "
                                     "seleccionado. Necesitará "), 0), 0u);
  EXPECT_EQ(seen[1].text, "Proceso finalizado con éxito");
  for (const char* name : {"QZ_F_01.DAT", "QZ_F_01C.DAT", "QZ_F_01D.DAT", "QZF01.CAT"})
    EXPECT_TRUE(os::fileExists(dest + "/" + name)) << name;
  EXPECT_FALSE(os::fileExists(dest + "/QZ_F_02C.DAT"));
  EXPECT_FALSE(os::fileExists(exe + "/TMP/QZ_F_01.DAT"));       // temporary archives erased
  EXPECT_FALSE(os::fileExists(root + "/DBF/Catal00.dbf"));      // and the work table
  const std::vector<Record> cat = catalogue(dest + "/QZF01.CAT");
  ASSERT_EQ(cat.size(), 4u);
  EXPECT_FALSE(cat[0].deleted);
  EXPECT_EQ(cat[0].bytes, static_cast<double>(os::fileSize(dest + "/QZ_F_01.DAT").value_or(0)));
  EXPECT_TRUE(cat[3].deleted);  // the item without files
  EXPECT_EQ(backupRun().mailFiles.size(), 4u);
}

// Whether a descriptor is the temporary folder's QZ_F_01.DAT.
bool readsFirstArchive(int fd) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  const std::string name = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
  return name.size() >= 16 && name.compare(name.size() - 16, 16, "/TMP/QZ_F_01.DAT") == 0;
}

TEST_F(DiskCopyTest, AFailedArchiveIsReportedAndLeftOutOfTheCatalogue) {
  prepare({{"01", kCompanyData}, {"01", kImagesFolder}});
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  // An older backup's archive of the same name is there already (but no catalogue: no earlier set).
  writeFile(dest + "/QZ_F_01.DAT", "copia antigua");
  // The first archive cannot be read from the temporary folder.
  os::syscalls().copyRange = [](int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) -> ssize_t {
    if (readsFirstArchive(from)) {
      errno = EIO;
      return -1;
    }
    return os::defaultSyscalls().copyRange(from, fromOffset, to, toOffset, size);
  };
  os::syscalls().pread = [](int fd, void* buffer, size_t size, off_t offset) -> ssize_t {
    if (readsFirstArchive(fd)) {
      errno = EIO;
      return -1;
    }
    return os::defaultSyscalls().pread(fd, buffer, size, offset);
  };
  auto handler = acceptAll();
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", dest + "\\");
  os::resetSyscalls();
  EXPECT_TRUE(copied.failed());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].text,
            shown("Se ha producido un error durante la copia de datos\n\ral directorio seleccionado. Compruebe que "
                  "tiene permisos\n\rde escritura en ese directorio y espacio disponible suficiente"));
  EXPECT_EQ(seen[2].text, shown("Se ha producido algún error durante la copia de seguridad. Proceso no completado"));
  EXPECT_EQ(fixtures::readBytes(dest + "/QZ_F_01.DAT"), "copia antigua");
  EXPECT_TRUE(os::fileExists(dest + "/QZ_F_01C.DAT"));  // the next archive was still copied
  const std::vector<Record> cat = catalogue(dest + "/QZF01.CAT");
  ASSERT_EQ(cat.size(), 2u);
  EXPECT_TRUE(cat[0].deleted);  // never pointing at the old archive
  EXPECT_FALSE(cat[1].deleted);
}

// Whether a descriptor is a file of the backup's destination folder.
bool inTheDestination(int fd) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  return n > 0 && std::string_view(target, static_cast<std::size_t>(n)).find("/DESTINO/") != std::string_view::npos;
}

// A destination folder on a full disk: the copy's failure says that the disk has no room, naming the
// archive and the folder, as every program says it.
TEST_F(DiskCopyTest, AFullDestinationDiskIsNamed) {
  prepare({{"01", kCompanyData}});
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  os::syscalls().copyRange = [](int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) -> ssize_t {
    if (inTheDestination(to)) {
      errno = ENOSPC;
      return -1;
    }
    return os::defaultSyscalls().copyRange(from, fromOffset, to, toOffset, size);
  };
  os::syscalls().pwrite = [](int fd, const void* buffer, size_t size, off_t offset) -> ssize_t {
    if (inTheDestination(fd)) {
      errno = ENOSPC;
      return -1;
    }
    return os::defaultSyscalls().pwrite(fd, buffer, size, offset);
  };
  auto handler = acceptAll();
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", dest + "\\");
  os::resetSyscalls();
  EXPECT_TRUE(copied.failed());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].title, "Atención");
  EXPECT_EQ(seen[1].text,
            shown("Se ha producido un error durante la copia de datos\n\ral directorio seleccionado. Compruebe que "
                  "tiene permisos\n\rde escritura en ese directorio y espacio disponible suficiente\n\r"
                  "No hay espacio suficiente en el disco para escribir el fichero QZ_F_01.DAT.\n\r"
                  "Libere espacio en el disco del directorio :\n\r" + dest + "\\"));
  EXPECT_EQ(seen[2].text, shown("Se ha producido algún error durante la copia de seguridad. Proceso no completado"));
  EXPECT_NE(backupRun().log.find("No hay espacio suficiente en el disco"), std::string::npos) << backupRun().log;
}

// A write to the catalogue work table fails as a full disk fails it; the other files are written.
ssize_t catalogueRefused(int fd, const void* buffer, size_t size, off_t offset) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  const std::string name = n > 0 ? base::upper(std::string(target, static_cast<std::size_t>(n))) : std::string();
  if (name.size() >= 11 && name.compare(name.size() - 11, 11, "CATAL00.DBF") == 0) {
    errno = ENOSPC;
    return -1;
  }
  return os::defaultSyscalls().pwrite(fd, buffer, size, offset);
}

// The catalogue's sizes and disks are what the restore checks every archive against: a catalogue
// whose completion the disk refused is not copied, and the run is a failure, never a success.
TEST_F(DiskCopyTest, ACatalogueThatCannotBeCompletedIsNotCopiedAndTheRunFails) {
  prepare({{"01", kCompanyData}, {"01", kImagesFolder}});
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  os::syscalls().pwrite = catalogueRefused;
  auto handler = acceptAll();
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", dest + "\\");
  os::resetSyscalls();
  EXPECT_TRUE(copied.failed());
  EXPECT_FALSE(os::fileExists(dest + "/QZF01.CAT"));
  std::vector<std::string> texts;
  for (const auto& s : seen) texts.push_back(s.text);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], shown("Se ha producido un error durante el proceso de copia de datos. Proceso cancelado"));
  EXPECT_EQ(texts.back(), shown("Se ha producido algún error durante la copia de seguridad. Proceso no completado"));
}

TEST_F(DiskCopyTest, DecliningTheFolderCopyWritesNoCatalogue) {
  prepare({{"01", kCompanyData}});
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(run.buttons().size() == 2 ? 2 : 1); });
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", dest + "\\");
  EXPECT_TRUE(copied.failed());
  EXPECT_FALSE(os::fileExists(dest + "/QZF01.CAT"));
  EXPECT_FALSE(os::fileExists(exe + "/TMP/QZ_F_01.DAT"));
  EXPECT_NE(backupRun().log.find("Proceso Cancelado."), std::string::npos);
}

TEST_F(DiskCopyTest, AnArchiveLargerThanADiskSpreadsOverTwo) {
  writeFile(root + "/DBF01/BMP/logo.bmp", noise(2'000'000));
  prepare({{"01", kCompanyData}, {"01", kImages}});
  const std::string disks[] = {folder.path() + "/DISCO1", folder.path() + "/DISCO2"};
  for (const std::string& d : disks) ASSERT_TRUE(os::makeFolders(d));
  writeFile(disks[0] + "/ANTIGUO.TXT", "x");
  writeFile(disks[1] + "/ANTIGUO.TXT", "x");
  useMedium(disks[0]);
  setFreeSpaceProbe([](std::string_view) { return kFloppy - bytesIn(*os::driveFolder('A')); });
  const std::int64_t archiveSize = backupRun().items[1].size;
  int questions = 0;
  auto handler = answerWith([&](gui::ModalRun& run) {
    // A question asked over and over is answered "No" in the end, so the run ends and the test says so.
    if (++questions > 100 && run.buttons().size() == 2) {
      run.pressButton(2);
      return;
    }
    if (run.text() == "Introduzca el disco número 2") useMedium(disks[1]);
    if (run.text() == "Introduzca el disco número 1" || run.text() == "Introduzca el disco nº 1") useMedium(disks[0]);
    run.pressButton(1);
  });
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", "A:\\");
  EXPECT_FALSE(copied.failed());
  std::vector<std::string> texts;
  for (const auto& s : seen) texts.push_back(s.text);
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[0], shown(floppyQuestion(2)));
  EXPECT_EQ(texts[1], "Introduzca el disco nº 1");
  EXPECT_EQ(texts[2], shown("El espacio disponible en el disco no es suficiente.\n\r¿ Desea eliminar el contenido del "
                            "disquette ? \n\r( Pulse no, para cambiar de disco )"));
  EXPECT_EQ(texts[3], "Introduzca el disco número 2");
  EXPECT_EQ(texts[4], "Introduzca el disco número 1");
  EXPECT_EQ(texts.back(), "Proceso finalizado con éxito");
  // Each disk was emptied before use; the parts bear the archive's name.
  EXPECT_FALSE(os::fileExists(disks[0] + "/ANTIGUO.TXT"));
  EXPECT_FALSE(os::fileExists(disks[1] + "/ANTIGUO.TXT"));
  const std::string part1 = fixtures::readBytes(disks[0] + "/QZ_F_01A.DAT");
  const std::string part2 = fixtures::readBytes(disks[1] + "/QZ_F_01A.DAT");
  EXPECT_EQ(static_cast<std::int64_t>(part1.size() + part2.size()), archiveSize);
  EXPECT_TRUE(os::fileExists(disks[0] + "/QZ_F_01.DAT"));
  EXPECT_TRUE(os::fileExists(disks[0] + "/QZF01.CAT"));
  // The joined parts are the archive: it unpacks to the same picture.
  writeFile(folder.path() + "/joined.zip", part1 + part2);
  ASSERT_TRUE(os::makeFolders(folder.path() + "/OUT"));
  ASSERT_TRUE(os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip",
                               {"-U", "-F" + folder.path() + "/joined.zip", folder.path() + "/OUT"}, true));
  EXPECT_EQ(fixtures::readBytes(folder.path() + "/OUT/logo.bmp"), noise(2'000'000));
  const std::vector<Record> cat = catalogue(disks[0] + "/QZF01.CAT");
  ASSERT_EQ(cat.size(), 2u);
  EXPECT_EQ(cat[0].first, 1);
  EXPECT_EQ(cat[0].last, 1);
  EXPECT_EQ(cat[1].first, 1);
  EXPECT_EQ(cat[1].last, 2);
  EXPECT_EQ(cat[0].discos, 2);
  EXPECT_EQ(cat[1].bytes, static_cast<double>(archiveSize));
  EXPECT_EQ(backupRun().mailFiles, (std::vector<std::string>{"A:\\QZF01.CAT"}));
}

TEST_F(DiskCopyTest, ARefusedFirstDiskWritesNothing) {
  prepare({{"01", kCompanyData}});
  useMedium(folder.path() + "/NO_EXISTE");
  setFreeSpaceProbe([](std::string_view) { return kFloppy; });
  auto handler = answerWith([](gui::ModalRun& run) {
    // "Sí" to the first question, "No" to the retry of the refused disk.
    run.pressButton(run.text() == shown(kDiskRefusedText) ? 2 : 1);
  });
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", "A:\\");
  EXPECT_TRUE(copied.failed());
  EXPECT_EQ(seen.back().text,
            shown("Se ha producido algún error durante la copia de seguridad. Proceso no completado"));
  EXPECT_FALSE(os::folderExists(folder.path() + "/NO_EXISTE"));
}

TEST_F(DiskCopyTest, DiskRoutines) {
  const std::string disk = folder.path() + "/DISCO";
  ASSERT_TRUE(os::makeFolders(disk + "/SUB/MAS"));
  writeFile(disk + "/a.txt", "a");
  writeFile(disk + "/.oculto", "h");
  writeFile(disk + "/SUB/MAS/b.txt", "b");
  ASSERT_TRUE(os::setReadOnly(disk + "/a.txt", true));
  os::setDrive('B', disk);
  EXPECT_TRUE(TC_LCREACONTROL("B:", 3));
  EXPECT_TRUE(os::fileExists(disk + "/DISCO3.~~~"));
  TC_BORRADISCO("B:\\");
  EXPECT_EQ(bytesIn(disk), 0);
  EXPECT_FALSE(os::folderExists(disk + "/SUB"));
  EXPECT_FALSE(os::fileExists(disk + "/.oculto"));
  EXPECT_FALSE(TC_LCREACONTROL("B:\\NO\\", 1));
  writeFile(disk + "/x", "12345");
  EXPECT_EQ(LZCOPYFILEEX(disk + "/x", disk + "/y"), 5);
  EXPECT_EQ(LZCOPYFILEEX(disk + "/no", disk + "/z"), -1);
  EXPECT_EQ(DIRECTORYSHORTNAME(""), "");
}

}  // namespace
}  // namespace backup

namespace backup {
namespace {

TEST_F(DiskCopyTest, AnUnattendedCopyWithErrorsAsksNothingAndSetsLevelThree) {
  prepare({{"01", kCompanyData}});
  setUnattended(true);
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  // The archive is a new name in the folder: it gets its name by a link once written whole.
  os::failNthCall(os::SyscallKind::Linkat, 1, ENOSPC);
  auto handler = acceptAll();
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", dest + "\\");
  os::resetSyscalls();
  EXPECT_TRUE(copied.failed());
  EXPECT_EQ(NERRORLEVEL(), 3);
  // No box: the run log (the report) says it, and that the disk has no room.
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(backupRun().log.find("ERROR: QZ_F_01.DAT: Se ha producido un error durante la copia de datos al "
                                 "directorio seleccionado. Compruebe que tiene permisos de escritura en ese directorio "
                                 "y espacio disponible suficiente No hay espacio suficiente en el disco para escribir "
                                 "el fichero QZ_F_01.DAT. Libere espacio en el disco del directorio : " + dest + "\\\r\n"),
            std::string::npos)
      << backupRun().log;
  EXPECT_NE(backupRun().log.find("ERROR: Se ha producido algún error durante la copia de seguridad. Proceso no "
                                 "completado\r\n"),
            std::string::npos);
  EXPECT_FALSE(os::fileExists(dest + "/QZF01.CAT"));  // nothing reached the folder: no catalogue
}

}  // namespace
}  // namespace backup

namespace backup {
namespace {

// The road to disks on a machine where no removable medium stands for the drive: it says so before
// it starts, asks for no disk and fails, its report saying why.
TEST_F(DiskCopyTest, ADiskDriveWithoutAMediumSaysSoAndAsksForNoDisk) {
  prepare({{"01", kCompanyData}});
  int questions = 0;
  auto handler = answerWith([&](gui::ModalRun& run) {
    // A question asked over and over is answered "No" in the end, so the run ends and the test says so.
    run.pressButton(++questions > 100 && run.buttons().size() == 2 ? 2 : 1);
  });
  const CopyOutcome copied = TC_COPYZIPS("..\\DBF\\Catal00", "A:\\");
  EXPECT_TRUE(copied.failed());
  std::vector<std::string> texts;
  for (const auto& s : seen) texts.push_back(s.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       shown("No hay ninguna unidad extraíble disponible para la copia en disquetes.\n\rConecte una "
                             "memoria USB o una tarjeta de memoria y repita el proceso, o indique la carpeta de la "
                             "unidad con la clave \"copias.seguridad.unidadextraible\" de la configuración de rutas."),
                       shown("Se ha producido algún error durante la copia de seguridad. Proceso no completado")}));
  EXPECT_NE(backupRun().log.find("ERROR: No hay ninguna unidad extraíble disponible para la copia en disquetes. "
                                 "Conecte una memoria USB"),
            std::string::npos)
      << backupRun().log;
}

// A medium smaller than the set: its room is measured once more after the person emptied it ("Sí") or
// changed it ("No"), and a second refusal ends the run as a failure whose report says what the set
// needs, where the question used to come back for ever. A medium that holds the set once emptied is
// written.
TEST_F(DiskCopyTest, AMediumTooSmallForTheSetEndsTheRunAfterOneQuestion) {
  const std::string medium = folder.path() + "/TARJETA";
  const std::string noRoom = shown("El espacio disponible en el disco no es suficiente.\n\r¿ Desea eliminar el contenido "
                                   "del disquette ? \n\r( Pulse no, para cambiar de disco )");
  struct Case {
    const char* id;
    bool unattended;
    int answer;              // the button pressed on the question about room
    std::int64_t capacity;   // bytes of the medium
    std::int64_t old;        // bytes already on it
    bool fits;
  };
  const Case cases[] = {
      {"emptied and still too small", false, 1, 12'000, 0, false},
      {"changed for another too small", false, 2, 12'000, 0, false},
      {"unattended", true, 1, 12'000, 0, false},
      {"emptied, then the set fits", false, 1, kFloppy, 1'450'000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    resetBackupRun();
    setUnattended(false);
    prepare({{"01", kCompanyData}});
    ASSERT_TRUE(os::makeFolders(medium));
    TC_BORRADISCO(medium);
    if (c.old > 0) writeFile(medium + "/ANTIGUO.DAT", std::string(static_cast<std::size_t>(c.old), 'x'));
    useMedium(medium);
    // A question asked over and over gets room in the end, so the run ends and the test says so.
    int asked = 0;
    setFreeSpaceProbe([&](std::string_view) { return asked > 20 ? kFloppy : c.capacity - bytesIn(medium); });
    // Room asked for on disk 1: the set and twice the catalogue work table, and the margin.
    const std::int64_t reserve = 2 * os::fileSize(root + "/DBF/Catal00.dbf").value_or(0) + 10'000;
    const std::int64_t needed = backupRun().items[0].size + 2 * reserve + 5'000;
    setUnattended(c.unattended);
    seen.clear();
    CopyOutcome copied;
    {
      int questions = 0;
      auto handler = answerWith([&](gui::ModalRun& run) {
        if (run.text() == noRoom) ++asked;
        run.pressButton(run.text() == noRoom ? c.answer : ++questions > 100 && run.buttons().size() == 2 ? 2 : 1);
      });
      copied = TC_COPYZIPS("..\\DBF\\Catal00", "A:\\");
    }
    std::vector<std::string> texts;
    for (const auto& s : seen) texts.push_back(s.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), noRoom), 1);
    if (c.fits) {
      EXPECT_FALSE(copied.failed());
      EXPECT_EQ(texts.back(), "Proceso finalizado con éxito");
      EXPECT_TRUE(os::fileExists(medium + "/QZF01.CAT"));
      continue;
    }
    EXPECT_TRUE(copied.failed());
    EXPECT_FALSE(os::fileExists(medium + "/QZF01.CAT"));
    const std::string why = "El disco no tiene espacio suficiente para la copia de seguridad: necesita " +
                            std::to_string(needed / 1024) + " Kb. y dispone de " +
                            std::to_string((c.capacity - bytesIn(medium)) / 1024) + " Kb. Proceso cancelado";
    EXPECT_NE(backupRun().log.find("ERROR: " + why + "\r\nERROR: Se ha producido algún error durante la copia de "
                                   "seguridad. Proceso no completado\r\n"),
              std::string::npos)
        << backupRun().log;
    if (c.unattended) {
      EXPECT_EQ(NERRORLEVEL(), 3);
      EXPECT_EQ(texts.back(), noRoom);
    } else {
      ASSERT_GE(texts.size(), 2u);
      EXPECT_EQ(texts[texts.size() - 2], why);
      EXPECT_EQ(texts.back(), shown("Se ha producido algún error durante la copia de seguridad. Proceso no completado"));
    }
  }
  setUnattended(false);
}

}  // namespace
}  // namespace backup
