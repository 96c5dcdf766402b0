// Index orders of a shared table with another holder changing it: appends, key changes, deletes and
// a new tag of the other are in our orders after our next lock, a record we stand on keeps its
// place, and two writers taking turns keep the index whole. Run twice, as the lock tests are: the
// other holder in another process (forked, driven through pipes) and in this process through a
// second open of the table.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/collate.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/contender.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"

namespace {

using base::Value;
using dbf::Table;
using Recnos = std::vector<std::uint32_t>;

// One step of the other holder, each under the lock it needs:
//   a  append a record named text          w  name record recno text
//   d  delete record recno                 t  create tag text on Upper(cCodigo) (file lock)
//   c  code of record recno text (a field no tag of the tests' orders holds)
bool perform(Table& t, char op, std::uint32_t recno, const std::string& text) {
  switch (op) {
    case 'a':
      return t.appendBlank() && t.setFieldValue(0, Value(text)) && t.setFieldValue(1, Value(text.substr(0, 2))) &&
             t.unlock();
    case 'w':
      return t.lockRecord(recno) && t.go(recno) && t.setFieldValue(0, Value(text)) && t.unlock();
    case 'd':
      return t.lockRecord(recno) && t.go(recno) && t.setDeleted(true) && t.unlock();
    case 'c':
      return t.lockRecord(recno) && t.go(recno) && t.setFieldValue(1, Value(text)) && t.unlock();
    case 't':
      return t.lockFile() && t.createTag(text, "Upper(cCodigo)") && t.unlock();
    default:
      return false;
  }
}

using dbftest::ContenderKind;

class OrderSharingTest : public testing::TestWithParam<ContenderKind> {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    path_ = folder_.file("Socios.dbf");
    ASSERT_TRUE(fixtures::makeTable(path_, {{"cNombre", 'C', 10, 0}, {"cCodigo", 'C', 2, 0}},
                                    {{Value("ANA"), Value("k1")},
                                     {Value("CARLOS"), Value("k2")},
                                     {Value("EVA"), Value("k3")},
                                     {Value("GIL"), Value("k4")}}));
    {
      std::unique_ptr<Table> t = Table::open(path_, dbf::OpenOptions{true, false});
      ASSERT_TRUE(t);
      ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)", ".NOT. DELETED()"));
      ASSERT_TRUE(t->close());
    }
    ASSERT_TRUE(dbf::useTable(path_, dbf::UseOptions{"SOCIOS", false})) << dbf::lastOpenError().message;
    area_ = dbf::currentArea();
    ASSERT_TRUE(area_->setOrderNumber(1));
    other_ = dbftest::makeContender(GetParam(), path_, perform,
                                    [](Table& t) { return t.index().tagCount() > 0; });
    ASSERT_TRUE(other_->ready());
  }
  void TearDown() override {
    other_.reset();
    dbf::resetEngine();
  }

  Recnos walk() {
    Recnos r;
    for (bool on = area_->goTop(); on && !area_->eof(); on = area_->skip()) r.push_back(area_->recNo());
    return r;
  }
  std::string name() {
    Value v;
    EXPECT_TRUE(area_->fieldGet(1, v));
    return v.text();
  }

  fixtures::TempFolder folder_;
  std::string path_;
  dbf::WorkArea* area_ = nullptr;
  std::unique_ptr<dbftest::Contender> other_;
};

TEST_P(OrderSharingTest, ChangesOfTheOtherAreInTheOrderAfterOurLock) {
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  ASSERT_EQ(area_->recNo(), 2u);
  ASSERT_TRUE(other_->run('a', 0, "BEA"));    // 5, before us
  ASSERT_TRUE(other_->run('a', 0, "DIEGO"));  // 6, right after us
  ASSERT_TRUE(other_->run('w', 3, "ZOE"));    // EVA moves to the end
  ASSERT_TRUE(other_->run('d', 4, ""));       // GIL leaves the tag

  // Our lock reads the index again; the skip starts from our record's own key.
  ASSERT_TRUE(area_->rLock());
  ASSERT_TRUE(area_->skip());
  EXPECT_EQ(area_->recNo(), 6u);
  ASSERT_TRUE(area_->skip());
  EXPECT_EQ(area_->recNo(), 3u);
  EXPECT_FALSE(area_->skip());
  EXPECT_TRUE(area_->eof());
  ASSERT_TRUE(area_->unlock());

  EXPECT_EQ(walk(), (Recnos{1, 5, 2, 6, 3}));
  EXPECT_EQ(area_->keyCount(), 5);
  EXPECT_TRUE(area_->seek(Value("ZOE")));
  EXPECT_EQ(area_->recNo(), 3u);
  EXPECT_FALSE(area_->seek(Value("GIL")));
}

TEST_P(OrderSharingTest, ARecordWhoseKeyTheOtherChangedIsFoundWhereItNowStands) {
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  ASSERT_TRUE(other_->run('w', 2, "FRAN"));  // ANA EVA FRAN GIL
  ASSERT_TRUE(area_->rLock());
  EXPECT_EQ(name(), "FRAN      ");
  ASSERT_TRUE(area_->skip());
  EXPECT_EQ(area_->recNo(), 4u);
  ASSERT_TRUE(area_->skip(-2));
  EXPECT_EQ(area_->recNo(), 3u);
  ASSERT_TRUE(area_->unlock());
}

// A seek takes no lock, yet each one sees what the other finished before it: a field changed where
// the index did not change, a key moved, a record appended past our count, a record deleted out of
// the tag.
TEST_P(OrderSharingTest, EachSeekSeesWhatTheOtherChangedBeforeIt) {
  auto code = [&] {
    Value v;
    EXPECT_TRUE(area_->fieldGet(2, v));
    return v.text();
  };
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  ASSERT_EQ(area_->recNo(), 2u);
  EXPECT_EQ(code(), "k2");

  ASSERT_TRUE(other_->run('c', 2, "zz"));
  ASSERT_TRUE(area_->seek(Value("CARLOS")));
  EXPECT_EQ(area_->recNo(), 2u);
  EXPECT_EQ(code(), "zz");

  ASSERT_TRUE(other_->run('w', 2, "ANDRES"));
  EXPECT_FALSE(area_->seek(Value("CARLOS")));
  ASSERT_TRUE(area_->seek(Value("ANDRES")));
  EXPECT_EQ(area_->recNo(), 2u);
  EXPECT_EQ(name(), "ANDRES    ");

  ASSERT_TRUE(other_->run('a', 0, "BEA"));
  ASSERT_TRUE(area_->seek(Value("BEA")));
  EXPECT_EQ(area_->recNo(), 5u);
  EXPECT_EQ(code(), "BE");

  ASSERT_TRUE(other_->run('d', 3, ""));
  EXPECT_FALSE(area_->seek(Value("EVA")));
  ASSERT_TRUE(area_->seek(Value("GIL")));
  EXPECT_EQ(area_->recNo(), 4u);
  ASSERT_TRUE(area_->skip(-1));
  EXPECT_EQ(area_->recNo(), 5u);  // ANDRES BEA GIL: EVA is out of the tag
}

TEST_P(OrderSharingTest, WritersTakingTurnsKeepTheIndexWhole) {
  static const char* names[] = {"LUIS", "ÁNGEL", "NURIA", "ÑOÑO", "OLGA", "BEA", "MARÍA", "IÑAKI"};
  for (int i = 0; i < 24; ++i) {
    const std::string text = names[i % 8];
    if (i % 2 == 0) {
      ASSERT_TRUE(other_->run(i % 3 == 0 ? 'a' : 'w', 1 + (i * 7) % 4, text));
    } else {
      ASSERT_TRUE(area_->append()) << area_->table().lastFailure().message;
      ASSERT_TRUE(area_->fieldPut(1, Value(text)));
      ASSERT_TRUE(area_->goTo(1 + (i * 5) % 4));
      ASSERT_TRUE(area_->rLock());
      ASSERT_TRUE(area_->fieldPut(1, Value(text + "X")));
      ASSERT_TRUE(area_->unlock());
    }
  }
  // Every record is in the tag once, in key order.
  const Recnos got = walk();
  Recnos all(area_->lastRec());
  for (std::uint32_t r = 1; r <= all.size(); ++r) all[r - 1] = r;
  Recnos sorted = got;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, all);
  std::string previous;
  for (std::uint32_t r : got) {
    ASSERT_TRUE(area_->goTo(r));
    const std::string now = name();
    EXPECT_LE(base::collateCompare(base::upper(previous), base::upper(now)), 0) << previous << " before " << now;
    previous = now;
  }
  ASSERT_TRUE(area_->fLock());
  const dbf::CdxStatus checked = area_->table().index().cdx().check();
  EXPECT_TRUE(checked.ok()) << checked.error().message;
  ASSERT_TRUE(area_->unlock());
}

TEST_P(OrderSharingTest, ATagTheOtherCreatesIsAnOrderAfterOurLock) {
  ASSERT_TRUE(other_->run('t', 0, "CODIGO"));
  ASSERT_TRUE(area_->rLock());
  ASSERT_TRUE(area_->unlock());
  ASSERT_EQ(area_->orderCount(), 2);
  EXPECT_EQ(area_->orderNumber(), 1);  // still NOMBRE
  ASSERT_TRUE(area_->setOrderName("codigo"));
  EXPECT_TRUE(area_->seek(Value("K3")));
  EXPECT_EQ(area_->recNo(), 3u);
  // Our appends reach the other's tag too.
  ASSERT_TRUE(area_->append());
  ASSERT_TRUE(area_->fieldPut(2, Value("k0")));
  ASSERT_TRUE(area_->unlock());
  EXPECT_EQ(walk(), (Recnos{5, 1, 2, 3, 4}));
}

// Two processes appending and renaming at the same time, not in turns: the index lock keeps their
// page writes apart, and each builds on what the other wrote.
TEST(OrderConcurrencyTest, WritersAtTheSameTimeKeepTheIndexWhole) {
  base::resetSettings();
  expr::registerExprFunctions();
  dbf::resetEngine();
  fixtures::TempFolder folder;
  const std::string path = folder.file("Socios.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"cNombre", 'C', 10, 0}, {"cCodigo", 'C', 2, 0}}));
  {
    std::unique_ptr<Table> t = Table::open(path, dbf::OpenOptions{true, false});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
    ASSERT_TRUE(t->createTag("CODIGO", "cCodigo", {}, false, true));
    ASSERT_TRUE(t->close());
  }
  constexpr int kEach = 150;
  // Appends (retried while the other holds the append lock) and renames of a record of its own.
  auto work = [&](const char* prefix) {
    std::unique_ptr<Table> t = Table::open(path, dbf::OpenOptions{false, false});
    if (!t) return false;
    for (int i = 0; i < kEach; ++i) {
      int tries = 0;
      while (!t->appendBlank()) {
        if (t->lastFailure().kind != dbf::FailureKind::LockConflict || ++tries > 1000000) return false;
      }
      const std::string text = prefix + std::to_string((i * 37) % 101);
      if (!t->setFieldValue(0, Value(text)) || !t->setFieldValue(1, Value(text.substr(0, 2))) || !t->unlock())
        return false;
      if (i % 5 == 4) {
        const std::uint32_t mine = t->recNo();
        if (!t->lockRecord(mine) || !t->go(mine) || !t->setFieldValue(0, Value(text + "R")) || !t->unlock())
          return false;
      }
    }
    return t->close();
  };
  const pid_t child = ::fork();
  if (child == 0) ::_exit(work("HIJO") ? 0 : 1);
  const bool mine = work("PADRE");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(mine);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::unique_ptr<Table> t = Table::open(path, dbf::OpenOptions{true, false});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->recordCount(), 2u * kEach);
  const dbf::CdxStatus checked = t->index().cdx().check();
  EXPECT_TRUE(checked.ok()) << checked.error().message;
  for (int order = 1; order <= 2; ++order) {
    auto count = t->index().cdx().cursor(order)->keyCount();
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, 2u * kEach) << "order " << order;
  }
  dbf::resetEngine();
}

INSTANTIATE_TEST_SUITE_P(Contenders, OrderSharingTest,
                         testing::Values(ContenderKind::OtherProcess, ContenderKind::SameProcess),
                         [](const testing::TestParamInfo<ContenderKind>& info) {
                           return info.param == ContenderKind::OtherProcess ? "OtherProcess" : "SameProcess";
                         });

}  // namespace
