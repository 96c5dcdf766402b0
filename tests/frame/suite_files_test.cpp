// The suite folder told by its outside retriever (missing, answering, silent), the cloud test asked
// once, numbered copies of documents and the whole-file reader.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/text.h"
#include "frame/suite_files.h"
#include "frame_test_support.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "outside_program_support.h"

namespace {

using base::Value;
using frame::testing::FrameTest;
using frame::testing::SteppingClock;
using frame::testing::writeScript;

// Gives each test a program folder, where the retriever script is written, and a Suite folder for
// that script to name. SetUp notes the child processes already there so that TearDown can tell
// which ones the test started.
class SuiteFolderTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(os::makeFolder(path("EXE")));
    ASSERT_TRUE(os::makeFolder(path("Suite")));
    os::setProgramFolder(path("EXE"));
    childrenBefore_ = frame::testing::childProcesses();
  }
  // A retriever left running by a test is ended here, not left holding the runner's output.
  void TearDown() override {
    frame::testing::endChildrenStartedSince(childrenBefore_);
    FrameTest::TearDown();
  }
  // A retriever that counts its runs and writes `answer` (nothing when empty) beside itself.
  void retrieverAnswering(const std::string& answer) {
    // The script finds its own folder through $0, so it does not depend on the directory it is
    // started from. Each start appends one line to runs.txt.
    std::string body = "d=$(dirname \"$0\")\necho run >> \"$d/runs.txt\"\n";
    // The single quotes and printf '%s' keep the backslashes of a Windows path as they are and add
    // no line end. An answer containing a single quote would break the script. With an empty
    // answer no data file is written, which is how a silent retriever is played.
    if (!answer.empty()) body += "printf '%s' '" + answer + "' > \"$d/qzpgpath.dat\"";
    writeScript(path("EXE"), "QZPGPathRetriever", body);
  }
  // Each run adds "run" and a line end, 4 bytes, so a file of 8 bytes means two runs.
  int runs() { return static_cast<int>(fixtures::readBytes(path("EXE/runs.txt")).size() / 4); }
  // The Windows text of the suite folder, as the retriever writes it with a program inside.
  std::string suiteProgram() { return os::systemPath(path("Suite")) + "\\qzpg.exe"; }
  // The expected result: the folder in capitals with a final backslash and without the program
  // name that suiteProgram adds.
  std::string suiteFolderUpper() { return base::upper(os::systemPath(path("Suite"))) + "\\"; }

 private:
  std::set<int> childrenBefore_;
};

TEST_F(SuiteFolderTest, WithoutTheRetrieverThereIsNoSuiteFolderAndNoWait) {
  SteppingClock clock;
  EXPECT_EQ(frame::CQZPGPATH(), "");
  // The absence of the program is noticed at once; entering the waiting loop would already move
  // this clock.
  EXPECT_EQ(clock.elapsedMs(), 0);
  EXPECT_FALSE(frame::ISINTHECLOUD());
}

TEST_F(SuiteFolderTest, TheRetrieversAnswerIsTheFolderInCapitals) {
  SteppingClock clock;
  retrieverAnswering(suiteProgram());
  EXPECT_EQ(frame::CQZPGPATH(), suiteFolderUpper());
  EXPECT_EQ(runs(), 1);
  // The wait ends as soon as the answer is there instead of lasting its full time.
  EXPECT_LT(clock.elapsedMs(), frame::kPathRetrieverWaitMs);
}

TEST_F(SuiteFolderTest, ASilentRetrieverCostsThirtySecondsAndAnswersNothing) {
  SteppingClock clock;
  retrieverAnswering("");
  EXPECT_EQ(frame::CQZPGPATH(), "");
  EXPECT_EQ(runs(), 1);
  // The lower bound shows that the routine waited out the limit, the upper one that it overran by
  // less than a second.
  EXPECT_GE(clock.elapsedMs(), frame::kPathRetrieverWaitMs);
  EXPECT_LT(clock.elapsedMs(), frame::kPathRetrieverWaitMs + 1000);
}

TEST_F(SuiteFolderTest, ARetrieverThatNeverEndsIsNotWaitedForBeyondThirtySeconds) {
  SteppingClock clock;
  // With exec the sleep takes the place of the shell, so there is one process to end in TearDown
  // and no sleep left behind by a dead shell.
  writeScript(path("EXE"), "QZPGPathRetriever", "exec sleep 5");
  EXPECT_EQ(frame::CQZPGPATH(), "");
  EXPECT_LT(clock.elapsedMs(), frame::kPathRetrieverWaitMs + 1000);
}

TEST_F(SuiteFolderTest, TheFolderPartOfTheAnswer) {
  struct Case {
    const char* answer;
    const char* folder;
  };
  // The text is cut after its last backslash and put in capitals, so a final line end goes away
  // with the program name. A drive without a backslash gives its root: "c:qzpg.exe" becomes "C:\".
  // A bare program name holds no folder and gives an empty text.
  const Case cases[] = {
      {"c:\\Zarn\\Suite\\qzpg.exe", "C:\\ZARN\\SUITE\\"},
      {"c:\\Zarn\\Suite\\qzpg.exe\r\n", "C:\\ZARN\\SUITE\\"},
      {"C:\\Zarn\\", "C:\\ZARN\\"},
      {"c:qzpg.exe", "C:\\"},
      {"qzpg.exe", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::suiteFolderOf(c.answer), c.folder) << c.answer;
}

TEST_F(SuiteFolderTest, TheCloudTestReadsUbiquityOnceAndRunsTheRetrieverOnce) {
  struct Case {
    const char* config;  // nullptr: no qzpg.config
    bool hosted;
  };
  // Only the value 1 under [Configuration] counts. A zero, a missing key, the key under another
  // section and a missing file all answer false.
  const Case cases[] = {
      {"[Configuration]\r\nUbiquity=1\r\n", true},
      {"[Configuration]\r\nUbiquity=0\r\n", false},
      {"[Configuration]\r\nOtra=1\r\n", false},
      {"[Otra]\r\nUbiquity=1\r\n", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SteppingClock clock;
    // The answer is remembered between calls, so without this reset every row after the first
    // would get the first row's answer. The run count and the old configuration are erased for the
    // same reason.
    frame::resetSuiteFilesState();
    (void)os::eraseFile(path("EXE/runs.txt"));
    (void)os::eraseFile(path("Suite/qzpg.config"));
    if (c.config) fixtures::writeBytes(path("Suite/qzpg.config"), c.config);
    retrieverAnswering(suiteProgram());
    EXPECT_EQ(frame::ISINTHECLOUD(), c.hosted) << (c.config ? c.config : "none");
    // The second question is answered from memory, even when the file changes meanwhile.
    fixtures::writeBytes(path("Suite/qzpg.config"), "[Configuration]\r\nUbiquity=1\r\n");
    // The file now says 1 in every row, so a row expecting false would fail if it were read again.
    EXPECT_EQ(base::callFunction("ISINTHECLOUD").logical(), c.hosted);
    EXPECT_EQ(runs(), 1);
  }
}

class NumberedCopyTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(os::makeFolder(path("Images")));
    fixtures::writeBytes(path("foto.jpg"), "JPEG");
    fixtures::writeBytes(path("plano.png"), "PNG");
  }
  // There is no final separator here; the tests add "/" or "\" where they want to show that both
  // forms are accepted.
  std::string images() { return dir() + "Images"; }
};

TEST_F(NumberedCopyTest, EachExtensionCountsFromZero) {
  // The number is counted for each pair of prefix and extension. The second jpg becomes 00001
  // because 00000 is taken, and the final "/" does not make it another folder. The png starts
  // again at 0, and so does the prefix EM. An empty second argument gives the prefix FILE.
  EXPECT_EQ(frame::CFILE2RELPATH(path("foto.jpg"), {}, Value(images())), "FILE00000.jpg");
  EXPECT_EQ(frame::CFILE2RELPATH(path("foto.jpg"), {}, Value(images() + "/")), "FILE00001.jpg");
  EXPECT_EQ(frame::CFILE2RELPATH(path("plano.png"), {}, Value(images())), "FILE00000.png");
  EXPECT_EQ(frame::CFILE2RELPATH(path("plano.png"), Value("EM"), Value(images())), "EM00000.png");
  EXPECT_EQ(fixtures::readBytes(path("Images/FILE00001.jpg")), "JPEG");
  EXPECT_EQ(fixtures::readBytes(path("Images/EM00000.png")), "PNG");
}

TEST_F(NumberedCopyTest, TheDocumentFolderIsTheDefault) {
  // No document folder known: nothing is copied (a folder of "" would be the root of the drive).
  EXPECT_EQ(frame::CFILE2RELPATH(path("foto.jpg")), "");
  // Once this function is registered it supplies the target folder when the call names none. The
  // result is the file name alone, not its path.
  base::registerFunction("CPATHGESTDOC", base::Effects::None, [this](base::Args) { return Value(images() + "\\"); });
  std::vector<Value> args{Value(path("foto.jpg"))};
  EXPECT_EQ(base::callFunction("CFILE2RELPATH", args).text(), "FILE00000.jpg");
  EXPECT_TRUE(os::fileExists(path("Images/FILE00000.jpg")));
}

TEST_F(NumberedCopyTest, AFileThatCannotBeCopiedGivesNoName) {
  EXPECT_EQ(frame::CFILE2RELPATH(path("falta.jpg"), {}, Value(images())), "");
  EXPECT_EQ(frame::CFILE2RELPATH(path("foto.jpg"), {}, Value(dir() + "NoExiste")), "");
  // The failed copy of the missing picture aimed at this folder, so it must not have left an empty
  // file that takes up number 0.
  EXPECT_FALSE(os::fileExists(path("Images/FILE00000.jpg")));
}

TEST_F(NumberedCopyTest, NumbersBeyondFiveDigitsGrow) {
  EXPECT_EQ(frame::numberedFileName("FILE", 0, "jpg"), "FILE00000.jpg");
  EXPECT_EQ(frame::numberedFileName("FILE", 99999, "jpg"), "FILE99999.jpg");
  // Five digits are a minimum: smaller numbers are filled with zeros, larger ones are not cut. An
  // empty extension still leaves the dot.
  EXPECT_EQ(frame::numberedFileName("FILE", 100000, "jpg"), "FILE100000.jpg");
  EXPECT_EQ(frame::numberedFileName("EM", 42, ""), "EM00042.");
}

TEST_F(NumberedCopyTest, TheWholeFileIsRead) {
  struct Case {
    const char* what;
    std::string content;  // nullopt-like: "-" for no file
  };
  // The length is given because the text holds a zero byte; built from the literal alone the
  // string would end after "a". The six bytes are a, zero, b, carriage return, line feed and F1.
  const std::string binary("a\0b\r\n\xF1", 6);
  const Case cases[] = {{"text", "C:\\QZ\\SUITE\\"}, {"binary", binary}, {"empty", ""}};
  for (const Case& c : cases) {
    fixtures::writeBytes(path("f.dat"), c.content);
    EXPECT_EQ(frame::MEMOREADEX(path("f.dat")), c.content) << c.what;
  }
  // A missing file reads as an empty text, exactly like an empty file, so the caller cannot tell
  // them apart from the result.
  EXPECT_EQ(frame::MEMOREADEX(path("falta.dat")), "");
  std::vector<Value> args{Value(path("f.dat"))};
  // The last row left f.dat empty, so an empty text is the right answer by name too.
  EXPECT_EQ(base::callFunction("MEMOREADEX", args).text(), "");
}

}  // namespace
