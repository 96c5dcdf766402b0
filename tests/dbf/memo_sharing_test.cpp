// The memo file of a shared table: a seek that reads no memo asks nothing of the memo file, and a
// memo the other holder wrote after our seek (in place, or appended past the end of the file we knew)
// is read as the other wrote it. Run against both kinds of other holder, as the sharing tests are.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/contender.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/syscall.h"

namespace {

using base::Value;
using dbf::Table;

// Steps of the other holder: m  memo of record recno becomes text (padded to a length that
// needs more blocks than the old one when text starts with '+', so it is appended); a  a new record
// named text whose memo is text.
bool memoStep(Table& t, char op, std::uint32_t recno, const std::string& text) {
  switch (op) {
    case 'm': {
      std::string memo = text;
      if (!memo.empty() && memo.front() == '+') memo.append(300, '.');
      return t.lockRecord(recno) && t.go(recno) && t.setMemo(2, memo) && t.unlock();
    }
    case 'a':
      return t.appendBlank() && t.setFieldValue(0, Value(text)) && t.setMemo(2, "notas de " + text) && t.unlock();
    default:
      return false;
  }
}

// The inode of the memo file, and how many fstat calls were made on it since counting started.
ino_t gMemoInode = 0;
int gMemoFstats = 0;

int countingFstat(int fd, struct stat* st) {
  const int got = os::defaultSyscalls().fstat(fd, st);
  if (got == 0 && st->st_ino == gMemoInode) ++gMemoFstats;
  return got;
}

using dbftest::ContenderKind;

class MemoSharingTest : public testing::TestWithParam<ContenderKind> {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    path_ = folder_.file("Socios.dbf");
    ASSERT_TRUE(fixtures::makeTable(path_, {{"cNombre", 'C', 10, 0}, {"nNum", 'N', 5, 0}, {"mNotas", 'M', 10, 0}},
                                    {{Value("ANA"), Value(1), Value("notas de ANA")},
                                     {Value("CARLOS"), Value(2), Value("notas de CARLOS")},
                                     {Value("EVA"), Value(3), Value("")},
                                     {Value("GIL"), Value(4), Value("notas de GIL")}}));
    {
      std::unique_ptr<Table> t = Table::open(path_, dbf::OpenOptions{true, false});
      ASSERT_TRUE(t);
      ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
      ASSERT_TRUE(t->close());
    }
    ASSERT_TRUE(dbf::useTable(path_, dbf::UseOptions{"SOCIOS", false})) << dbf::lastOpenError().message;
    area_ = dbf::currentArea();
    ASSERT_TRUE(area_->setOrderNumber(1));
    other_ = dbftest::makeContender(GetParam(), path_, memoStep);
    ASSERT_TRUE(other_->ready());
  }
  void TearDown() override {
    os::resetSyscalls();
    other_.reset();
    dbf::resetEngine();
  }

  std::string notes() {
    Value v;
    EXPECT_TRUE(area_->fieldGet(3, v));
    return v.text();
  }

  fixtures::TempFolder folder_;
  std::string path_;
  dbf::WorkArea* area_ = nullptr;
  std::unique_ptr<dbftest::Contender> other_;
};

TEST_P(MemoSharingTest, SeeksThatReadNoMemoAskNothingOfTheMemoFile) {
  struct stat memo {};
  ASSERT_EQ(::stat(folder_.file("Socios.fpt").c_str(), &memo), 0);
  gMemoInode = memo.st_ino;
  gMemoFstats = 0;
  os::syscalls().fstat = countingFstat;

  static const char* names[] = {"ANA", "CARLOS", "EVA", "GIL"};
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(area_->seek(Value(names[i % 4])));
  EXPECT_EQ(gMemoFstats, 0);

  // A memo read after them that lies inside the size known is read as the file holds it, without
  // asking for the size (one past it asks: AMemoTheOtherWroteAfterOurSeekIsReadAsWritten).
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  EXPECT_EQ(notes(), "notas de CARLOS");
  EXPECT_EQ(gMemoFstats, 0);
  EXPECT_EQ(notes(), "notas de CARLOS");
  EXPECT_EQ(gMemoFstats, 0);
}

TEST_P(MemoSharingTest, AMemoTheOtherWroteAfterOurSeekIsReadAsWritten) {
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  EXPECT_EQ(notes(), "notas de CARLOS");

  // Rewritten in its own block.
  ASSERT_TRUE(other_->run('m', 2, "otra nota"));
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  EXPECT_EQ(notes(), "otra nota");

  // Longer than its blocks: appended past the end of the memo file as we last saw it.
  ASSERT_TRUE(other_->run('m', 2, "+larga"));
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  EXPECT_EQ(notes(), "+larga" + std::string(300, '.'));

  // A record that had no memo gets one, and a new record with its memo, both at the end.
  ASSERT_TRUE(other_->run('m', 3, "+de EVA"));
  ASSERT_TRUE(other_->run('a', 0, "BEA"));
  ASSERT_TRUE(area_->seek(Value("EVA")));
  EXPECT_EQ(notes(), "+de EVA" + std::string(300, '.'));
  ASSERT_TRUE(area_->seek(Value("BEA")));
  EXPECT_EQ(area_->recNo(), 5u);
  EXPECT_EQ(notes(), "notas de BEA");
}

INSTANTIATE_TEST_SUITE_P(Contenders, MemoSharingTest,
                         testing::Values(ContenderKind::OtherProcess, ContenderKind::SameProcess),
                         [](const testing::TestParamInfo<ContenderKind>& info) {
                           return info.param == ContenderKind::OtherProcess ? "OtherProcess" : "SameProcess";
                         });

}  // namespace
