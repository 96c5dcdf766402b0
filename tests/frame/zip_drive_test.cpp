// The zip program's command lines (passwords and paths each one argument, whatever they hold), the
// part of a path after its drive, file times from the clock and from texts, the read-only mark and
// the folder picker's start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>

#include "base/registry.h"
#include "frame/zip_drive.h"
#include "frame_test_support.h"
#include "gui/common_dialogs.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/share.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

using Args = std::vector<std::string>;

// Checks the zip commands, file times, the read-only mark and the folder picker, by direct calls
// and in places by name through base::callFunction. SetUp installs a runner that records program,
// arguments and input instead of starting a process, so the three vectors grow by one element per
// run. Tests that need the real program lookup put an empty runner in its place. Message boxes and
// dialogs are answered by handlers the tests install, and what was shown is then read from seen.
class ZipDriveTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame::setZipRunner([this](std::string_view program, const Args& args, std::string_view input) {
      // The program name and the input arrive as views, so copies are stored: the test reads them
      // after the call has ended.
      programs.emplace_back(program);
      runs.push_back(args);
      inputs.emplace_back(input);
    });
  }
  void TearDown() override {
    // The runner captured this fixture's address. Left installed, a later zip call would write
    // into vectors that no longer exist.
    frame::setZipRunner({});
    FrameTest::TearDown();
  }
  std::vector<std::string> programs;
  std::vector<Args> runs;
  std::vector<std::string> inputs;  // what each run got on its standard input
};

// Several patterns go to one run, trimmed and in their order, the password switch after them.
TEST_F(ZipDriveTest, SeveralPatternsPackInOneRun) {
  EXPECT_EQ(frame::ZIPFILES_("A.DAT", Args{" ..\\DBF02\\*.DBF ", "..\\DBF02\\*.TXT"}, "clave"), 0);
  // ASSERT, not EXPECT: with nothing recorded, runs[0] below would read past the end of the
  // vector.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (Args{"-C", "-FA.DAT", "..\\DBF02\\*.DBF", "..\\DBF02\\*.TXT", "-P"}));
  EXPECT_EQ(inputs[0], "clave");
}

TEST_F(ZipDriveTest, PackAndUnpackArguments) {
  struct Case {
    const char* what;
    bool pack;
    const char* zip;
    const char* second;
    const char* password;
    Args expected;
  };
  const Case cases[] = {
      {"pack, no password", true, "C:\\COPIA\\EMP01.DAT", "  ..\\DBF01\\*.*  ", "",
       {"-C", "-FC:\\COPIA\\EMP01.DAT", "..\\DBF01\\*.*"}},
      {"pack, password", true, "A.DAT", "X.DBF", "clave", {"-C", "-FA.DAT", "X.DBF", "-P"}},
      {"password with quotes and blanks", true, "A.DAT", "X.DBF", "a\" -U \"b ", {"-C", "-FA.DAT", "X.DBF", "-P"}},
      {"unpack, folder not trimmed", false, "C:\\COPIA\\EMP01.DAT", "..\\DBF01\\ ", "",
       {"-U", "-FC:\\COPIA\\EMP01.DAT", "..\\DBF01\\ "}},
      {"unpack, password", false, "B.DAT", "C:\\TMP", "ñandú", {"-U", "-FB.DAT", "C:\\TMP", "-P"}},
      {"a file list that looks like a switch stays in its place", true, "A.DAT", "-U", "",
       {"-C", "-FA.DAT", "-U"}},
  };
  for (const Case& c : cases) {
    // Only runs is emptied, so runs[0] is this case's run while inputs and programs keep growing.
    // That is why the password is read from inputs.back().
    runs.clear();
    const int answer = c.pack ? frame::ZIPFILES_(c.zip, c.second, c.password)
                              : frame::UNZIPFILES_(c.zip, c.second, c.password);
    EXPECT_EQ(answer, 0) << c.what;
    ASSERT_EQ(runs.size(), 1u) << c.what;
    EXPECT_EQ(runs[0], c.expected) << c.what;
    // The password travels on the standard input, whole, and in no argument.
    EXPECT_EQ(inputs.back(), c.password) << c.what;
    // Searching for an empty string finds it at position 0 of any argument, so without this guard
    // the cases with no password would fail.
    if (*c.password != '\0') {
      for (const std::string& arg : runs[0]) EXPECT_EQ(arg.find(c.password), std::string::npos) << c.what;
    }
  }
  EXPECT_EQ(programs.front(), "Zarn.Zip.exe");
}

// The pack call passes two values and leaves out the password, which must give the same arguments
// as an empty one: no -P. The unpack call passes all three.
TEST_F(ZipDriveTest, ByNameTheMissingPasswordIsEmpty) {
  std::vector<Value> pack{Value("A.DAT"), Value("*.DBF")};
  EXPECT_EQ(base::callFunction("_ZIPFILES", pack).number(), 0);
  std::vector<Value> unpack{Value("A.DAT"), Value("C:\\D"), Value("pw")};
  EXPECT_EQ(base::callFunction("_UNZIPFILES", unpack).number(), 0);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (Args{"-C", "-FA.DAT", "*.DBF"}));
  EXPECT_EQ(runs[1], (Args{"-U", "-FA.DAT", "C:\\D", "-P"}));
  EXPECT_EQ(inputs[1], "pw");
}

TEST_F(ZipDriveTest, AMissingZipProgramIsNotReported) {
  // With no runner set, the call looks for the program in the program folder, which the next line
  // points at a folder where this test puts none.
  frame::setZipRunner({});
  os::setProgramFolder(dir());
  auto handler = acceptAll();
  // The answer is 0 even though nothing ran, so a caller cannot learn from it whether an archive
  // was made.
  EXPECT_EQ(frame::ZIPFILES_(path("a.zip"), path("*.txt"), ""), 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(os::fileExists(path("a.zip")));
}

// Through the zip program itself, built beside the programs (bin/ next to the tests' folder): a
// password with quotes and blanks goes through whole, and the wrong one unpacks nothing.
TEST_F(ZipDriveTest, PackAndUnpackThroughTheZipProgram) {
  const std::string bin = os::runningProgramFolder() + "/../bin";
  if (!os::fileExists(bin + "/Zarn.Zip")) GTEST_SKIP() << "the zip program is not built";
  frame::setZipRunner({});
  os::setProgramFolder(bin);
  ASSERT_TRUE(os::makeFolder(path("DBF01")));
  fixtures::writeBytes(path("DBF01/Clientes.dbf"), "clientes");
  fixtures::writeBytes(path("DBF01/Clientes.cdx"), "indice");
  const std::string password = "a\" -U \"b ";
  EXPECT_EQ(frame::ZIPFILES_(path("EMP01.DAT"), "  " + path("DBF01") + "/*.*  ", password), 0);
  ASSERT_TRUE(os::fileExists(path("EMP01.DAT")));
  // A wrong password also answers 0, so only the absence of the file below shows that nothing was
  // unpacked.
  EXPECT_EQ(frame::UNZIPFILES_(path("EMP01.DAT"), path("MAL"), "otra"), 0);
  EXPECT_FALSE(os::fileExists(path("MAL/Clientes.dbf")));
  EXPECT_EQ(frame::UNZIPFILES_(path("EMP01.DAT"), path("OUT"), password), 0);
  // The file lands directly in OUT: entries carry bare file names, without the DBF01 folder they
  // were packed from.
  EXPECT_EQ(fixtures::readBytes(path("OUT/Clientes.dbf")), "clientes");
  EXPECT_EQ(fixtures::readBytes(path("OUT/Clientes.cdx")), "indice");
}

// Everything up to and including the first colon is dropped, and a path without a colon comes back
// whole. So "A:" gives an empty text, and "C:\\X:Y" keeps its second colon.
TEST_F(ZipDriveTest, ThePathAfterTheDrive) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\QZ\\DBF01\\Clientes.dbf", "\\QZ\\DBF01\\Clientes.dbf"},
      {"A:", ""},
      {"..\\DBF01\\", "..\\DBF01\\"},
      {"", ""},
      {"C:\\X:Y", "\\X:Y"},  // only the first colon counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame::CFILENOPATHEX(c.path), c.expected) << c.path;
    std::vector<Value> args{Value(c.path)};
    EXPECT_EQ(base::callFunction("CFILENOPATHEX", args).text(), c.expected) << c.path;
  }
}

// Seconds since 1970 of a local time, as the routines compute them.
long long localSeconds(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so February 2010 is stored as 110 and 1.
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime work out whether summer time applies on that date; 0 would put
  // summer dates an hour off in zones that have it.
  tm.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&tm));
}

// Answers -1 when stat fails, which equals none of the times expected here, so a missing file
// fails the comparison.
long long modified(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : -1;
}

TEST_F(ZipDriveTest, TheFileTimesBecomeNow) {
  // The clock is fixed, so "now" can be compared to the exact second.
  os::ManualClock clock(os::LocalDateTime{2011, 3, 14, 9, 26, 53});
  fixtures::writeBytes(path("a.dat"), "x");
  frame::SETCURFILETIME(path("a.dat"));
  EXPECT_EQ(modified(path("a.dat")), localSeconds(2011, 3, 14, 9, 26, 53));
  // No argument: nothing at all.
  auto handler = acceptAll();
  (void)base::callFunction("SETCURFILETIME");
  EXPECT_TRUE(seen.empty());
}

TEST_F(ZipDriveTest, AFileThatCannotBeOpenedShowsWhichOne) {
  auto handler = acceptAll();
  frame::SETCURFILETIME(path("falta.dat"));
  fixtures::writeBytes(path("solo.dat"), "x");
  ASSERT_TRUE(os::setReadOnly(path("solo.dat"), true));
  if (::geteuid() != 0) frame::SETCURFILETIME(path("solo.dat"));  // root writes read-only files anyway
  ASSERT_FALSE(seen.empty());
  // There are one or two messages depending on the user running the test, so each is checked
  // without fixing their number.
  for (const auto& s : seen) EXPECT_EQ(s.text, "No se pudo ajustar la fecha y la hora de");
  EXPECT_EQ(seen[0].title, path("falta.dat"));
}

// Dates read day/month/year: "01/02/2010" is 1 February. An empty date or time is filled from the
// clock, while impossible days or hours, missing leading zeros and trailing characters are
// refused.
TEST_F(ZipDriveTest, FileTimesFromTexts) {
  os::ManualClock clock(os::LocalDateTime{2011, 3, 14, 9, 26, 53});
  struct Case {
    const char* date;
    const char* time;
    long long expected;  // -1: refused
  };
  const Case cases[] = {
      {"01/02/2010", "13:45:10", localSeconds(2010, 2, 1, 13, 45, 10)},
      {"01/02/2010", "", localSeconds(2010, 2, 1, 9, 26, 53)},   // the time from the clock
      {"", "13:45:10", localSeconds(2011, 3, 14, 13, 45, 10)},   // the day from the clock
      {"31/02/2010", "10:00:00", -1},
      {"01/02/2010", "25:00:00", -1},
      {"1/2/2010", "10:00:00", -1},
      {"01/02/2010x", "10:00:00", -1},
  };
  for (const Case& c : cases) {
    const std::optional<long long> got = frame::localTextsToUnixSeconds(c.date, c.time);
    EXPECT_EQ(got.value_or(-1), c.expected) << c.date << " " << c.time;
  }
  fixtures::writeBytes(path("b.dat"), "x");
  EXPECT_TRUE(frame::setFileTimeFrom(path("b.dat"), "01/02/2010", "13:45:10"));
  EXPECT_EQ(modified(path("b.dat")), localSeconds(2010, 2, 1, 13, 45, 10));
  auto handler = acceptAll();
  EXPECT_FALSE(frame::setFileTimeFrom(path("b.dat"), "31/02/2010", ""));
  // A refused date must leave the time set by the earlier successful call.
  EXPECT_EQ(modified(path("b.dat")), localSeconds(2010, 2, 1, 13, 45, 10));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No se pudo ajustar la fecha y la hora de");
}

// A writable file ends with the archive attribute too, and the call on the missing falta.dat only
// has to return.
TEST_F(ZipDriveTest, AReadOnlyFileBecomesArchiveOnly) {
  fixtures::writeBytes(path("r.dat"), "x");
  fixtures::writeBytes(path("w.dat"), "x");
  ASSERT_TRUE(os::setReadOnly(path("r.dat"), true));
  frame::CHECKATTRIBUTES(path("r.dat"));
  frame::CHECKATTRIBUTES(path("w.dat"));
  frame::CHECKATTRIBUTES(path("falta.dat"));
  EXPECT_EQ(os::fileAttributes(path("r.dat")), os::kAttributeArchive);
  EXPECT_EQ(os::fileAttributes(path("w.dat")), os::kAttributeArchive);
}

TEST_F(ZipDriveTest, TheFolderPickerStartsInAnExistingFolderElseAtTheDrives) {
  ASSERT_TRUE(os::makeFolder(path("Copias")));
  EXPECT_TRUE(frame::isExistingFolder(path("Copias")));
  EXPECT_FALSE(frame::isExistingFolder(path("NoExiste")));
  fixtures::writeBytes(path("f.dat"), "x");
  EXPECT_FALSE(frame::isExistingFolder(path("f.dat")));
  EXPECT_FALSE(frame::isExistingFolder(""));

  std::vector<std::string> shownFolders;
  // The answer runs while the dialog is open, so the folder label has to be read before the button
  // press ends it.
  auto handler = answerWith([&](gui::ModalRun& run) {
    shownFolders.push_back(run.controlText(gui::kFolderLabel));
    run.pressButton(1);  // "Aceptar": the folder shown
  });
  const std::string chosen = frame::CGETFOLDER("Seleccione directorio", path("Copias"));
  EXPECT_FALSE(chosen.empty());
  EXPECT_TRUE(os::samePlace(chosen, path("Copias")));
  EXPECT_EQ(seen.at(0).title, "Seleccione directorio");
  (void)frame::CGETFOLDER("Seleccione directorio", path("NoExiste"));
  ASSERT_EQ(shownFolders.size(), 2u);
  EXPECT_TRUE(os::samePlace(shownFolders[1], "C:\\"));
  // Cancelled: nothing chosen.
  auto cancel = answerWith([](gui::ModalRun& run) { run.close(); });
  // This handler is installed while the first still exists, and it is the one that answers.
  // Closing the dialog gives an empty text, which is how callers recognise a cancel.
  EXPECT_EQ(frame::CGETFOLDER("x", path("Copias")), "");
}

}  // namespace
