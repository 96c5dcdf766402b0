/*
 * Checks the path helpers on plain strings, with both '\\' and '/' taken as separators wherever
 * they are mixed. Tables drive the splitting and the dot test, while separators and joins are
 * checked one by one. No file is touched, so the paths need not exist.
 */
#include "os/winpath.h"

#include <gtest/gtest.h>

namespace {

struct Split {
  const char* path;
  const char* folder;
  const char* file;
  // Without its dot; empty when the last component has none.
  const char* extension;
  const char* bare;
};

TEST(WinPathTest, SplitsTheLastComponent) {
  // In each row folder and file together give back the path. Only the last dot splits: "x.tar.gz"
  // has extension "gz" and keeps "x.tar".
  const Split cases[] = {
      {"C:\\QZ\\DBF01\\Clientes.dbf", "C:\\QZ\\DBF01\\", "Clientes.dbf", "dbf", "C:\\QZ\\DBF01\\Clientes"},
      {"Clientes.dbf", "", "Clientes.dbf", "dbf", "Clientes"},
      {"/tmp/a.b/Clientes", "/tmp/a.b/", "Clientes", "", "/tmp/a.b/Clientes"},
      {"..\\DBF01\\", "..\\DBF01\\", "", "", "..\\DBF01\\"},
      {"C:\\QZ/mixed\\x.tar.gz", "C:\\QZ/mixed\\", "x.tar.gz", "gz", "C:\\QZ/mixed\\x.tar"},
      {"", "", "", "", ""},
  };
  for (const Split& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(os::folderOf(c.path), c.folder);
    EXPECT_EQ(os::fileNameOf(c.path), c.file);
    EXPECT_EQ(os::extensionOf(c.path), c.extension);
    EXPECT_EQ(os::withoutExtension(c.path), c.bare);
  }
}

// A final dot with nothing after it counts, so "Informe." is true, while the dot in the folder
// "A.B" does not.
TEST(WinPathTest, AnExtensionDotCountsOnlyInTheLastComponent) {
  const struct {
    const char* path;
    bool dot;
  } cases[] = {
      {"C:\\QZ\\Informe.xls", true}, {"C:\\QZ\\Informe.", true}, {"C:\\A.B\\Informe", false},
      {"/tmp/a.b/Informe", false},   {"Informe", false},         {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(os::hasExtensionDot(c.path), c.dot);
  }
}

TEST(WinPathTest, FinalSeparatorsAndJoins) {
  EXPECT_EQ(os::withFinalSeparator("C:\\QZ"), "C:\\QZ\\");
  EXPECT_EQ(os::withFinalSeparator("C:\\QZ\\"), "C:\\QZ\\");
  EXPECT_EQ(os::withFinalSeparator("/tmp/"), "/tmp/");
  EXPECT_EQ(os::withFinalSeparator("A:"), "A:\\");
  // An empty path stays empty rather than turning into a root.
  EXPECT_EQ(os::withFinalSeparator(""), "");
  // The whole run of trailing separators goes, even when mixed.
  EXPECT_EQ(os::withoutFinalSeparators("C:\\QZ\\\\/"), "C:\\QZ");
  EXPECT_EQ(os::withoutFinalSeparators("\\"), "");
  EXPECT_EQ(os::joinPath("C:\\QZ", "EXE"), "C:\\QZ\\EXE");
  EXPECT_EQ(os::joinPath("C:\\QZ\\", "EXE"), "C:\\QZ\\EXE");
  EXPECT_EQ(os::joinPath("", "EXE"), "EXE");
}

}  // namespace
