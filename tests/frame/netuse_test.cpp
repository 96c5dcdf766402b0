// LNETUSE: one attempt, the order of a table with an index, and the message of every open-error code
// through the message-box seam, exactly as the user reads it.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/netuse.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/syscall.h"

namespace {

using base::Value;
using frame::testing::FrameTest;
using frame::testing::shown;

class NetUseTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(fixtures::makeTable(path("CLIENTES.dbf"), {{"CCODIGO", 'C', 4, 0}, {"CNOMBRE", 'C', 20, 0}},
                                    {{Value("0001"), Value("Ana")}, {Value("0002"), Value("Blas")}}));
  }
  // Opens the table as another program would hold it.
  std::unique_ptr<dbf::Table> holdTable(bool exclusive) {
    return dbf::Table::open(path("CLIENTES.dbf"), dbf::OpenOptions{exclusive, false});
  }
};

TEST_F(NetUseTest, OpensSharedInANewAreaUnderTheFileName) {
  ASSERT_TRUE(frame::LNETUSE(path("CLIENTES")));
  dbf::WorkArea* area = dbf::currentArea();
  ASSERT_TRUE(area);
  EXPECT_EQ(area->alias(), "CLIENTES");
  EXPECT_FALSE(area->table().isExclusive());
  ASSERT_TRUE(frame::LNETUSE(path("CLIENTES"), false, 1, "Otro"));
  EXPECT_EQ(dbf::currentArea()->alias(), "OTRO");
  EXPECT_NE(dbf::currentAreaNumber(), area->number());
  // In the current area: the table there is replaced.
  dbf::closeArea(area->number());
  ASSERT_TRUE(frame::LNETUSE(path("CLIENTES"), true, 1, "Tercero", {}, false));
  EXPECT_EQ(dbf::areaOf("OTRO"), nullptr);
  EXPECT_TRUE(dbf::currentArea()->table().isExclusive());
}

TEST_F(NetUseTest, SelectsTheOrderWhenTheTableHasItsIndex) {
  ASSERT_TRUE(frame::LNETUSE(path("CLIENTES"), true));
  dbf::WorkArea* area = dbf::currentArea();
  if (!area->createTag("CODIGO", "CCODIGO") || !area->createTag("NOMBRE", "CNOMBRE") || area->orderCount() == 0)
    GTEST_SKIP() << "index orders of the engine are not wired in yet";
  dbf::closeCurrentArea();
  ASSERT_TRUE(frame::LNETUSE(path("CLIENTES"), false, 1, {}, true, 2));
  EXPECT_EQ(dbf::currentArea()->orderNumber(), 2);
}

TEST_F(NetUseTest, ANegativeWaitTriesNothing) {
  auto h = acceptAll();
  EXPECT_FALSE(frame::LNETUSE(path("NADA"), false, -1));
  EXPECT_TRUE(seen.empty());
}

TEST_F(NetUseTest, AMissingTableIsReportedOnceAfterOneAttemptWhateverTheWait) {
  for (double seconds : {1.0, 0.0, 5.0}) {
    seen.clear();
    auto h = acceptAll();
    EXPECT_FALSE(frame::LNETUSE(path("articulo"), false, seconds));
    ASSERT_EQ(seen.size(), 1u) << seconds;
    EXPECT_EQ(seen[0].kind, gui::ModalKind::MessageBox);
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_EQ(seen[0].text, shown("No se ha encontrado el fichero que se intentaba abrir :Articulo.dbf.\n\r"
                                  "Compruebe que este fichero exista en el directorio :\n\r" +
                                  dir()));
    EXPECT_EQ(frame::NERRORCODE(), 0);
    EXPECT_TRUE(frame::NETERR());
  }
}

TEST_F(NetUseTest, AMissingFolderNamesTheFolder) {
  auto h = acceptAll();
  EXPECT_FALSE(frame::LNETUSE(path("DBF99/Clientes")));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, shown("El directorio :" + dir() + "DBF99/ no existe o no es accesible.\n\r"
                                "Compruebe los directorios de la aplicación"));
}

TEST_F(NetUseTest, TooManyOpenFiles) {
  auto h = acceptAll();
  os::failNthCall(os::SyscallKind::Open, 1, EMFILE, 4);
  EXPECT_FALSE(frame::LNETUSE(path("CLIENTES")));
  os::resetSyscalls();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, shown("Ha superado el máximo número de ficheros abiertos.\n\rDebe cerrar algún proceso "
                                "activo\n\r o reconfigurar el parámetro FILES del CONFIG.SYS"));
}

// Another holder's hold asks for exclusive access; the file's permissions (access denied by the
// system: a read-only file, a file system mounted read-only) are named as such, for an open that
// writes and for one that only reads.
TEST_F(NetUseTest, SharingViolationAsksForExclusiveAccessAndPermissionsAreNamed) {
  const std::string expected =
      shown("Es necesario tener acceso exclusivo al fichero Clientes.dbf. Revise los procesos abiertos");
  const std::string folder = path("");
  const struct {
    int err;
    bool forReading;
    std::string text;
  } refusals[] = {
      {EACCES, false,
       shown("No se puede modificar el fichero Clientes.dbf: es de sólo lectura o no tiene permiso de escritura.\n\r"
             "Compruebe los permisos del fichero en el directorio :\n\r" + folder)},
      {EROFS, false,
       shown("No se puede modificar el fichero Clientes.dbf: el disco del directorio es de sólo lectura.\n\r"
             "Compruebe el disco del directorio :\n\r" + folder)},
      {EACCES, true,
       shown("No tiene permiso para leer el fichero Clientes.dbf.\n\rCompruebe los permisos del fichero en el "
             "directorio :\n\r" + folder)},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(std::to_string(r.err) + (r.forReading ? " reading" : " writing"));
    seen.clear();
    auto h = acceptAll();
    os::failNthCall(os::SyscallKind::Open, 1, r.err, 4);
    EXPECT_FALSE(r.forReading ? frame::openOwnForReading(path("CLIENTES")) : frame::LNETUSE(path("CLIENTES")));
    os::resetSyscalls();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Acceso denegado");
    EXPECT_EQ(seen[0].text, r.text);
  }
  seen.clear();
  {
    // Sharing violation (32): another holder has it exclusively.
    auto other = holdTable(true);
    ASSERT_TRUE(other);
    auto h = acceptAll();
    EXPECT_FALSE(frame::LNETUSE(path("CLIENTES")));
  }
  {
    // Sharing violation: an exclusive open while another holder shares it.
    auto other = holdTable(false);
    auto h = acceptAll();
    EXPECT_FALSE(frame::LNETUSE(path("CLIENTES"), true));
  }
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& s : seen) {
    EXPECT_EQ(s.title, "Acceso denegado");
    EXPECT_EQ(s.text, expected);
  }
  EXPECT_EQ(frame::NERRORCODE(), 0);
}

// An open the disk refuses for want of space (as an open that must write its marks meets a full
// disk) names the disk space, not a missing file nor another program.
TEST_F(NetUseTest, AnOpenThatMeetsAFullDiskSaysSo) {
  for (const int err : {ENOSPC, EDQUOT}) {
    SCOPED_TRACE(err);
    seen.clear();
    auto h = acceptAll();
    os::failNthCall(os::SyscallKind::Open, 1, err, 4);
    EXPECT_FALSE(frame::LNETUSE(path("CLIENTES"), true));
    os::resetSyscalls();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_EQ(seen[0].text, shown("No hay espacio suficiente en el disco para escribir el fichero Clientes.dbf.\n\r"
                                  "Libere espacio en el disco del directorio :\n\r" + path("")));
  }
}

// A table another program holds is waited for in half-second steps on the clock of os/, and found free
// once let go; one still held after the time given is not.
TEST_F(NetUseTest, AHeldTableIsWaitedForInHalfSecondSteps) {
  os::ManualClock clock;
  {
    auto other = holdTable(false);
    ASSERT_TRUE(other);
    const auto before = clock.ticks();
    EXPECT_FALSE(frame::waitForTable(path("CLIENTES"), 2));
    EXPECT_EQ(clock.ticks() - before, 2000);
    EXPECT_EQ(clock.sleeps(), 4);
  }
  const auto before = clock.ticks();
  EXPECT_TRUE(frame::waitForTable(path("CLIENTES.dbf"), 2));
  EXPECT_EQ(clock.ticks(), before);
  // Not there: nothing to wait for, the open says why.
  EXPECT_TRUE(frame::waitForTable(path("NOESTA"), 2));
  EXPECT_EQ(clock.ticks(), before);
}

TEST_F(NetUseTest, AnotherFailureWaitsOneSecondWithoutAMessage) {
  fixtures::writeBytes(path("ROTA.dbf"), "not a table at all");
  os::ManualClock clock;
  const auto before = clock.ticks();
  auto h = acceptAll();
  EXPECT_FALSE(frame::LNETUSE(path("ROTA")));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(clock.ticks() - before, 1000);
  EXPECT_EQ(frame::NERRORCODE(), 0);
}

TEST_F(NetUseTest, AnAliasInUseIsAnotherFailure) {
  ASSERT_TRUE(frame::LNETUSE(path("CLIENTES"), false, 1, "C1"));
  os::ManualClock clock;
  auto h = acceptAll();
  EXPECT_FALSE(frame::LNETUSE(path("CLIENTES"), false, 1, "C1"));
  EXPECT_TRUE(seen.empty());
}

TEST(OpenPaths, PiecesOfWindowsAndHostPaths) {
  EXPECT_EQ(frame::folderOf("..\\DBF01\\Clientes"), "..\\DBF01\\");
  EXPECT_EQ(frame::folderOf("C:Clientes"), "C:");
  EXPECT_EQ(frame::folderOf("Clientes"), "");
  EXPECT_EQ(frame::fileNameOf("/tmp/x/Clientes.dbf"), "Clientes.dbf");
  EXPECT_EQ(frame::withoutExtension("..\\DBF01\\Clientes.dbf"), "..\\DBF01\\Clientes");
  EXPECT_EQ(frame::withoutExtension("..\\DBF.01\\Clientes"), "..\\DBF.01\\Clientes");
}

// Table names are split as os/ splits paths, with two rules of their own: a drive-relative name has
// the drive as its folder, and a name that is all extension keeps it.
TEST(OpenPaths, DriveRelativeNamesAndBareExtensions) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* withoutExtension;
  };
  const Case cases[] = {
      {"C:Clientes.dbf", "C:", "Clientes.dbf", "C:Clientes"},
      {"C:\\QZ\\Clientes.dbf", "C:\\QZ\\", "Clientes.dbf", "C:\\QZ\\Clientes"},
      {"..\\DBF01\\.dbf", "..\\DBF01\\", ".dbf", "..\\DBF01\\.dbf"},
      {"C:.dbf", "C:", ".dbf", "C:.dbf"},
      {"A:", "A:", "", "A:"},
      {"Clientes.dbf", "", "Clientes.dbf", "Clientes"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame::folderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(frame::fileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(frame::withoutExtension(c.path), c.withoutExtension) << c.path;
  }
}

TEST(OpenPaths, TheIndexFileOfATable) {
  EXPECT_EQ(frame::indexFileOf("..\\DBF01\\Clientes.dbf"), "..\\DBF01\\Clientes.cdx");
}

}  // namespace
