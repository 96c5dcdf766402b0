// The message of a file that could not be written, by its cause: each failure provoked through the
// table of system calls, and the box read through the modal seam exactly as the user reads it.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "frame/write_failure.h"
#include "frame_test_support.h"
#include "os/error.h"
#include "os/file.h"
#include "os/syscall.h"

namespace {

using frame::testing::FrameTest;
using frame::testing::shown;

class WriteFailureTest : public FrameTest {
 protected:
  void TearDown() override {
    os::resetSyscalls();
    FrameTest::TearDown();
  }
};

TEST_F(WriteFailureTest, EachCauseIsNamedWithTheFileAndItsFolder) {
  fixtures::writeBytes(path("plantilla.dbf"), std::string(4096, 'x'));
  const std::string folder = dir();
  struct Case {
    const char* id;
    std::optional<os::SyscallKind> failing;  // the call made to fail; none: the system's own failure
    int err;
    const char* target;  // relative to the test's folder
    const char* title;
    std::string text;
  };
  const Case cases[] = {
      {"full disk", os::SyscallKind::Pwrite, ENOSPC, "Divisas.dbf", "Atención",
       "No hay espacio suficiente en el disco para escribir el fichero Divisas.dbf.\n\r"
       "Libere espacio en el disco del directorio :\n\r" + folder},
      {"quota spent", os::SyscallKind::Pwrite, EDQUOT, "Divisas.dbf", "Atención",
       "No hay espacio suficiente en el disco para escribir el fichero Divisas.dbf.\n\r"
       "Libere espacio en el disco del directorio :\n\r" + folder},
      {"no permission", os::SyscallKind::Open, EACCES, "Divisas.dbf", "Acceso denegado",
       "No se puede modificar el fichero Divisas.dbf: es de sólo lectura o no tiene permiso de escritura.\n\r"
       "Compruebe los permisos del fichero en el directorio :\n\r" + folder},
      {"read-only file system", os::SyscallKind::Open, EROFS, "Divisas.dbf", "Acceso denegado",
       "No se puede modificar el fichero Divisas.dbf: el disco del directorio es de sólo lectura.\n\r"
       "Compruebe el disco del directorio :\n\r" + folder},
      // A file whose folder is there is never said to be missing.
      {"not found, the folder there", os::SyscallKind::Open, ENOENT, "Divisas.dbf", "Atención",
       "No se ha podido escribir el fichero Divisas.dbf (error 2).\n\r"
       "Compruebe el disco del directorio :\n\r" + folder},
      {"the folder missing", std::nullopt, ENOENT, "NOESTA/Divisas.dbf", "Atención",
       "El directorio :" + folder + "NOESTA/ no existe o no es accesible.\n\r"
       "Compruebe los directorios de la aplicación"},
      {"another failure", os::SyscallKind::Pwrite, EIO, "Divisas.dbf", "Atención",
       "No se ha podido escribir el fichero Divisas.dbf (error 5).\n\r"
       "Compruebe el disco del directorio :\n\r" + folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    seen.clear();
    if (c.failing) os::failNthCall(*c.failing, 1, c.err, 1000);
    const bool copied = os::copyFile(path("plantilla.dbf"), path(c.target), true);
    const os::SystemError failure = os::lastSystemError();
    os::resetSyscalls();
    ASSERT_FALSE(copied);
    EXPECT_EQ(failure.sysErrno, c.err) << failure.message();
    {
      auto h = acceptAll();
      frame::showWriteFailure(frame::writeFailureErrno(failure), path(c.target));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, c.title);
    EXPECT_EQ(seen[0].text, shown(c.text));
  }
}

// A failure known only by its Windows-style code (the table engine keeps no errno) stands for the
// errno of that code.
TEST(WriteFailureCauses, TheCodeOfAFailureStandsForItsCause) {
  const struct {
    int code;
    int sysErrno;
    int expected;
  } rows[] = {
      {os::ERROR_DISK_FULL, 0, ENOSPC},       {os::ERROR_ACCESS_DENIED, 0, EACCES},
      {os::ERROR_FILE_NOT_FOUND, 0, ENOENT},  {os::ERROR_PATH_NOT_FOUND, 0, ENOENT},
      {os::ERROR_GEN_FAILURE, 0, 0},          {os::ERROR_ACCESS_DENIED, EROFS, EROFS},
      {os::ERROR_DISK_FULL, EDQUOT, EDQUOT},
  };
  for (const auto& r : rows) {
    os::SystemError failure;
    failure.code = r.code;
    failure.sysErrno = r.sysErrno;
    EXPECT_EQ(frame::writeFailureErrno(failure), r.expected) << r.code << " " << r.sysErrno;
  }
  EXPECT_TRUE(frame::isDiskRefusal(ENOSPC));
  EXPECT_TRUE(frame::isDiskRefusal(EROFS));
  EXPECT_TRUE(frame::isDiskRefusal(EPERM));
  EXPECT_FALSE(frame::isDiskRefusal(ENOENT));
  EXPECT_FALSE(frame::isDiskRefusal(EIO));
  EXPECT_FALSE(frame::isDiskRefusal(0));
}

}  // namespace
