// The command line of upgrade2011 and the installation roots made of its folders.
#include "update/run/arguments.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "fixtures/tables.h"
#include "os/reset.h"

namespace update {

namespace {

TEST(Arguments, KeepPositionsAndFindTheDeleteSwitchAnywhere) {
  const struct {
    const char* id;
    std::vector<std::string> args;
    const char* origin;
    const char* destination;
    const char* productLine;
    bool deleteSwitch, askOrigin, indexOnly;
  } rows[] = {
      {"all three", {"C:\\OLD", "C:\\APP\\EXE", "2"}, "C:\\OLD", "C:\\APP\\EXE", "2", false, false, false},
      {"empty origin", {"", "C:\\APP\\EXE", "2"}, "", "C:\\APP\\EXE", "2", false, true, false},
      {"two quotes", {"\"\"", "C:\\APP\\EXE", "2"}, "\"\"", "C:\\APP\\EXE", "2", false, true, false},
      {"VACIO", {"VACIO", "C:\\APP\\EXE", "2"}, "VACIO", "C:\\APP\\EXE", "2", false, true, true},
      {"/D last", {"C:\\OLD", "C:\\APP", "2", "/D"}, "C:\\OLD", "C:\\APP", "2", true, false, false},
      {"/D keeps its position", {"C:\\OLD", "/D", "2"}, "C:\\OLD", "/D", "2", true, false, false},
      {"/d is not the switch", {"C:\\OLD", "C:\\APP", "/d"}, "C:\\OLD", "C:\\APP", "/d", false, false, false},
      {"no product line", {"C:\\OLD", "C:\\APP"}, "C:\\OLD", "C:\\APP", "", false, false, false},
      {"nothing", {}, "", "", "", false, true, false},
      // Folders typed as host paths (Windows-1252 after the command line's conversion) are taken into
      // the system's form; the switch keeps its text.
      {"host paths", {"/tmp/VIEJA", "/tmp/A\xD1O/EXE/", "2"}, "C:\\tmp\\VIEJA", "C:\\tmp\\A\xD1O\\EXE", "2", false, false, false},
      {"host origin, /D", {"/", "/D", "2"}, "C:\\", "/D", "2", true, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    const Arguments a = parseArguments(row.args);
    EXPECT_EQ(a.origin, row.origin);
    EXPECT_EQ(a.destination, row.destination);
    EXPECT_EQ(a.productLine, row.productLine);
    EXPECT_EQ(a.deleteSwitch, row.deleteSwitch);
    EXPECT_EQ(a.askOrigin, row.askOrigin);
    EXPECT_EQ(a.indexOnly, row.indexOnly);
  }
}

// A destination left out, blank or given as the products give an empty argument names no folder; any
// other text is a folder, even the words that mean "ask" for the origin.
TEST(Arguments, ADestinationThatNamesNoFolder) {
  const struct {
    std::vector<std::string> args;
    bool noDestination;
  } rows[] = {
      {{}, true},
      {{"C:\\OLD"}, true},
      {{"C:\\OLD", ""}, true},
      {{"C:\\OLD", "   "}, true},
      {{"C:\\OLD", "\"\""}, true},
      {{"C:\\OLD", " \"\" "}, true},
      {{"C:\\OLD", "C:\\APP\\EXE", "2"}, false},
      {{"C:\\OLD", "VACIO"}, false},
      {{"C:\\OLD", "\""}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.size() > 1 ? "[" + row.args[1] + "]" : std::to_string(row.args.size()) + " arguments");
    EXPECT_EQ(parseArguments(row.args).noDestination, row.noDestination);
  }
}

TEST(Arguments, OnlyAFinalExeFolderIsCutOff) {
  const struct {
    const char* folder;
    const char* root;
  } rows[] = {
      {"C:\\APP\\EXE", "C:\\APP"},        {"C:\\APP\\exe\\", "C:\\APP"},     {"C:/APP/Exe", "C:/APP"},
      {"D:\\EXEMPLOS\\APP", "D:\\EXEMPLOS\\APP"},                            // only begins with EXE
      {"C:\\APP\\EXE\\DATOS", "C:\\APP\\EXE\\DATOS"},                          // EXE not last
      {"C:\\APP\\EXES", "C:\\APP\\EXES"},  {"C:\\APP", "C:\\APP"},            {"C:\\APP  ", "C:\\APP"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.folder);
    EXPECT_EQ(installationRoot(row.folder), row.root);
  }
}

TEST(Arguments, OneInstallationWhateverItsSpelling) {
  os::resetForTests();
  fixtures::TempFolder temp;
  ASSERT_EQ(::mkdir(temp.file("OLD").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(temp.file("OLD").c_str(), temp.file("Enlace").c_str()), 0);
  const std::string old = temp.file("OLD");
  const struct {
    std::string a, b;
    bool same;
  } rows[] = {
      {"C:\\OLD", "c:\\old", true},
      {"C:\\OLD\\", "C:\\OLD", true},
      {installationRoot("C:\\OLD\\EXE"), installationRoot("C:\\OLD"), true},  // typed apart, one root
      {old, temp.file("old"), true},
      {old, temp.file("Enlace"), true},
      {old, temp.file("NEW"), false},
      {"C:\\OLD", "C:\\NEW", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.a + " vs " + row.b);
    EXPECT_EQ(sameInstallation(row.a, row.b), row.same);
  }
  os::resetForTests();
}

}  // namespace
}  // namespace update
