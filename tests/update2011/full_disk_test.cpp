// A destination whose disk is full: upgrade2011 names the disk space and the folder, as every program
// names a write the disk refused, and ends as failed without its success mark.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "os/syscall.h"
#include "services/error_handler.h"
#include "whole_update_test_support.h"

namespace update2011 {

using namespace update2011::testing;
namespace {

// Whether fd is a file of the destination's first company (its folder, or a file made there without
// a name yet).
bool inTheCompanyFolder(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t size = ::readlink(link, target, sizeof target - 1);
  return size > 0 && std::string_view(target, static_cast<std::size_t>(size)).find("/DESTINO/DBF01/") != std::string_view::npos;
}

// The disk of the destination's company folder has no room left: every write there fails with ENOSPC.
ssize_t pwriteOnAFullDisk(int fd, const void* buffer, size_t size, off_t offset) {
  if (inTheCompanyFolder(fd)) {
    errno = ENOSPC;
    return -1;
  }
  return ::pwrite(fd, buffer, size, offset);
}
ssize_t copyRangeOnAFullDisk(int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) {
  if (inTheCompanyFolder(to)) {
    errno = ENOSPC;
    return -1;
  }
  return os::defaultSyscalls().copyRange(from, fromOffset, to, toOffset, size);
}

TEST_F(OriginSafetyTest, AFullDestinationDiskIsNamedWithItsFolder) {
  ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  os::syscalls().pwrite = pwriteOnAFullDisk;
  os::syscalls().copyRange = copyRangeOnAFullDisk;
  int exitCode = 0;
  {
    auto handler = acceptAll();
    exitCode = services::runGuarded([&] { return run(); });
  }
  os::resetSyscalls();
  EXPECT_NE(exitCode, kExitDone);
  EXPECT_FALSE(converted());
  EXPECT_EQ(allTexts().find("Actualización Completada"), std::string::npos) << allTexts();
  EXPECT_EQ(allTexts().find("No se ha encontrado"), std::string::npos) << allTexts();
  const auto said = std::find_if(seen.begin(), seen.end(), [](const frame::testing::SeenRun& s) {
    return s.text.starts_with("No hay espacio suficiente en el disco para escribir el fichero ");
  });
  ASSERT_NE(said, seen.end()) << allTexts();
  EXPECT_EQ(said->title, "Atención");
  EXPECT_NE(said->text.find("Libere espacio en el disco del directorio :\r\n"), std::string::npos) << said->text;
  EXPECT_NE(said->text.find("\\DESTINO\\DBF01\\"), std::string::npos) << said->text;
}

}  // namespace
}  // namespace update2011
