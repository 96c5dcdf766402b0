// Tests of loading outside libraries by their Windows names: the name rule, a missing library or
// routine answering the fallback, and a real call through a stand-in found by the rule.
#include "os/library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <unistd.h>

#include "os/error.h"
#include "os/outside_names.h"
#include "os_test_support.h"

namespace os {
namespace {

class LibraryTest : public testing::OsTest {};

TEST_F(LibraryTest, WindowsNamesMapToSharedLibraryNames) {
  const std::pair<const char*, const char*> rows[] = {
      {"Pelvasto.dll", "libpelvasto.so"},
      {"PELVASTO.DLL", "libpelvasto.so"},
      {"C:\\QZ\\EXE\\QzMail.Dll", "libqzmail.so"},
      {"zip", "libzip.so"},
      {"  Graficos.dll  ", "libgraficos.so"},
  };
  for (const auto& [windowsName, fileName] : rows) EXPECT_EQ(libraryFileName(windowsName), fileName);
}

TEST_F(LibraryTest, AMissingLibraryAnswersTheFallback) {
  setLibraryFolder(temp.path());
  EXPECT_FALSE(Library::load("Pelvasto.dll"));
  EXPECT_EQ(lastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(lastSystemError().path, temp / "libpelvasto.so");
  EXPECT_EQ(callLibrary<int>("Pelvasto.dll", "Version", -7), -7);
  EXPECT_EQ(callLibrary<int>("Pelvasto.dll", "Suma", -1, 2, 3), -1);
}

TEST_F(LibraryTest, CallsARoutineOfTheStandInFoundByTheRule) {
  // Any shared library serves as a stand-in: the C maths library, linked under the mapped name.
  Dl_info info{};
  double (*cosine)(double) = &std::cos;
  if (::dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || info.dli_fname == nullptr) {
    GTEST_SKIP() << "cannot find the maths library";
  }
  ASSERT_EQ(::symlink(info.dli_fname, (temp / "libmatematicas.so").c_str()), 0);
  setLibraryFolder(temp.path());

  EXPECT_DOUBLE_EQ(callLibrary<double>("Matematicas.DLL", "cos", -2.0, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(callLibrary<double>("Matematicas.DLL", "NoExiste", -2.0, 0.0), -2.0);
  EXPECT_EQ(lastError(), ERROR_PROC_NOT_FOUND);

  std::optional<Library> library = Library::load("matematicas.dll");
  ASSERT_TRUE(library);
  EXPECT_EQ(library->hostPath(), temp / "libmatematicas.so");
  auto* square = library->symbol<double(double)>("sqrt");
  ASSERT_NE(square, nullptr);
  EXPECT_DOUBLE_EQ(square(16.0), 4.0);
  Library moved = std::move(*library);
  EXPECT_NE(moved.symbol<double(double)>("sqrt"), nullptr);
}

TEST_F(LibraryTest, TheDefaultFolderIsTheRunningProgramsFolder) {
  EXPECT_EQ(libraryFolder(), runningProgramFolder());
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  ASSERT_GT(n, 0);
  const std::string self(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(runningProgramFolder(), self.substr(0, self.rfind('/')));
}

}  // namespace
}  // namespace os
