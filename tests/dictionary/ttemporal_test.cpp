// Scratch tables: free names passed over while another process holds a table open, sets of tables
// opened as one view, their tags, and their erasure.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "dbf/table.h"
#include "dbf/workarea.h"
#include "dictionary/ttemporal.h"
#include "dictionary_test_support.h"
#include "frame/users_state.h"
#include "os/file.h"

namespace {

using base::Value;
using dictionary::TI_CTNAME;
using dictionary::TTEmporal;
using dictionary::testing::DictionaryTest;

// Each field is an array of name, type, width and decimals. Create takes this value as it is for
// one table, or several of them inside an outer array for a set.
Value structure() {
  return Value::makeArray({Value::makeArray({Value("CODIGO"), Value("C"), Value(6.0), Value(0.0)}),
                       Value::makeArray({Value("NOMBRE"), Value("C"), Value(20.0), Value(0.0)})});
}

// A child process that opens a table and holds it until the object ends.
class HolderProcess {
 public:
  // The parent's read at the end blocks until the child has tried to open the table and sent O or
  // E, so holds() is settled once the constructor returns. If a pipe cannot be made, no child
  // starts and holds() stays false.
  explicit HolderProcess(const std::string& table) {
    if (::pipe(toChild_) != 0 || ::pipe(fromChild_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(fromChild_[0]);
      // The handle lives in this scope while the child blocks on its read, which is what keeps the
      // table open until the parent writes or closes its end.
      auto t = dbf::Table::open(table, dbf::OpenOptions{false, false});
      char ok = t ? 'O' : 'E';
      (void)!::write(fromChild_[1], &ok, 1);
      char cmd = 0;
      (void)!::read(toChild_[0], &cmd, 1);
      ::_exit(0);
    }
    ::close(toChild_[0]);
    ::close(fromChild_[1]);
    (void)!::read(fromChild_[0], &answer_, 1);
  }
  // Waiting for the child to finish matters: only then is its hold on the table surely gone, and a
  // test may ask for the same name right after.
  ~HolderProcess() {
    char c = 'q';
    (void)!::write(toChild_[1], &c, 1);
    ::close(toChild_[1]);
    ::close(fromChild_[0]);
    int status = 0;
    // With a pid of -1 waitpid would wait for any child of the test process, hence the guard.
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  bool holds() const { return answer_ == 'O'; }

 private:
  int pid_ = -1;
  int toChild_[2] = {-1, -1};
  int fromChild_[2] = {-1, -1};
  char answer_ = 0;
};

class ScratchTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // Fixes the user code, which becomes part of the names, so that the tests can expect exact
    // ones.
    frame::CCODUSER("00");
  }
};

TEST_F(ScratchTest, NamesCarryTheUserTheChartMarkTheSuffixAndACounter) {
  // The parts are Tmp, the user, G for a chart, the suffix and the counter. Tmp0010 is thus user
  // 00, suffix 1, counter 0.
  EXPECT_EQ(TI_CTNAME(dir()), "Tmp000");
  EXPECT_EQ(TI_CTNAME(dir(), true), "Tmp00G0");
  EXPECT_EQ(TI_CTNAME(dir(), false, "1"), "Tmp0010");
  // The trailing blanks of the user code must not reach the name: user 07 with suffix 2 gives
  // Tmp0720.
  frame::CCODUSER("07  ");
  EXPECT_EQ(TI_CTNAME(dir(), false, "2"), "Tmp0720");
}

TEST_F(ScratchTest, ALeftoverTableIsErasedAndItsNameReused) {
  ASSERT_TRUE(dbf::createTable(dir() + "Tmp0010.dbf", structure()));
  ASSERT_TRUE(os::makeFolders(dir()));
  // Asking for a name also erases: a leftover that nobody holds is deleted and its counter reused,
  // instead of moving on to 1.
  EXPECT_EQ(TI_CTNAME(dir(), false, "1"), "Tmp0010");
  EXPECT_FALSE(os::fileExists(dir() + "Tmp0010.dbf"));
}

TEST_F(ScratchTest, ATableAnotherProcessHoldsOpenIsPassedOverAndKept) {
  ASSERT_TRUE(dbf::createTable(dir() + "Tmp0010.dbf", structure()));
  {
    HolderProcess other(dir() + "Tmp0010.dbf");
    ASSERT_TRUE(other.holds());
    // Counter 0 is held, so the name moves on to counter 1.
    EXPECT_EQ(TI_CTNAME(dir(), false, "1"), "Tmp0011");
    EXPECT_TRUE(os::fileExists(dir() + "Tmp0010.dbf"));  // never erased under the other process
    auto t = dbf::Table::open(dir() + "Tmp0010.dbf", dbf::OpenOptions{false, false});
    EXPECT_NE(t, nullptr);
  }
  EXPECT_EQ(TI_CTNAME(dir(), false, "1"), "Tmp0010");  // free again once let go
}

TEST_F(ScratchTest, TwoSetsOfOneUserTakeTheNextCounter) {
  // The tables of one set differ by suffix, 1 and 2, and each has its own counter, here 0.
  auto first = TTEmporal::Create(Value::makeArray({structure(), structure()}), dir(), 2);
  ASSERT_TRUE(first->lExito);
  EXPECT_EQ(first->acFiles, (std::vector<std::string>{"Tmp0010", "Tmp0020"}));
  // Suffix 1 with counter 0 is still open in the first set, so this one gets Tmp0011.
  auto second = TTEmporal::Create(structure(), dir());
  ASSERT_TRUE(second->lExito);
  EXPECT_EQ(second->acFiles, (std::vector<std::string>{"Tmp0011"}));
  EXPECT_NE(first->nEntorno, second->nEntorno);
  ASSERT_EQ(first->acAlias.size(), 2u);
  dbf::WorkArea* area = dbf::areaOf(first->acAlias[0]);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->fieldCount(), 2);
  second->End();
  first->End();
  EXPECT_FALSE(os::fileExists(dir() + "Tmp0010.dbf"));
  EXPECT_FALSE(os::fileExists(dir() + "Tmp0011.dbf"));
  EXPECT_TRUE(first->acAlias.empty());
  EXPECT_EQ(first->nEntorno, 0);
}

TEST_F(ScratchTest, AStructureIsCopiedFromAnOpenTableByItsAlias) {
  auto source = TTEmporal::Create(structure(), dir());
  ASSERT_TRUE(source->lExito);
  // A text in place of the array is taken as the alias of an open table, so source must stay open
  // until the copy is made.
  auto copy = TTEmporal::Create(Value(source->acAlias[0]), dir());
  ASSERT_TRUE(copy->lExito);
  EXPECT_EQ(dbf::areaOf(copy->acAlias[0])->fieldName(2), "NOMBRE");
  copy->End();
  source->End();
}

TEST_F(ScratchTest, EndWithoutEraseKeepsTheFilesUntilTheNameIsTakenAgain) {
  auto set = TTEmporal::Create(structure(), dir());
  ASSERT_TRUE(set->lExito);
  ASSERT_TRUE(set->CreateIndex(set->acAlias[0], {{"Codigo", "Codigo  "}}));
  set->End(false);
  EXPECT_TRUE(os::fileExists(dir() + "Tmp0010.dbf"));
  EXPECT_TRUE(os::fileExists(dir() + "Tmp0010.cdx"));
  // The name is free again, and taking it removes the index along with the table.
  EXPECT_EQ(TI_CTNAME(dir(), false, "1"), "Tmp0010");
  EXPECT_FALSE(os::fileExists(dir() + "Tmp0010.dbf"));
  EXPECT_FALSE(os::fileExists(dir() + "Tmp0010.cdx"));
}

TEST_F(ScratchTest, TagsAreMadeForLiveRecordsAndTheFirstIsSelected) {
  auto set = TTEmporal::Create(structure(), dir());
  ASSERT_TRUE(set->lExito);
  dbf::WorkArea* area = dbf::areaOf(set->acAlias[0]);
  // Appended out of key order, so that the tag's order can be told from the record order.
  for (const char* code : {"B", "A", "C"}) {
    ASSERT_TRUE(area->append());
    ASSERT_TRUE(area->fieldPut("CODIGO", Value(code)));
  }
  // The last appended record is still the current one, so this deletes C.
  ASSERT_TRUE(area->deleteRecord());  // "C"
  ASSERT_TRUE(set->CreateIndex(set->acAlias[0], {{"Codigo", "CODIGO"}, {"Nombre", "NOMBRE"}}));
  EXPECT_EQ(area->orderNumber(), 1);
  ASSERT_EQ(area->orders().size(), 2u);
  EXPECT_EQ(area->orders()[0].forExpr, ".NOT. DELETED()");
  EXPECT_EQ(area->keyCount(), 2);
  // CreateIndex leaves the area on the first key of the first tag: A, padded to the 6 characters
  // of CODIGO, although B was appended first.
  EXPECT_EQ(area->fieldGet(1).text(), "A     ");
  set->End();
}

}  // namespace
