// The append of a whole record image: the bytes land as given, the indexes take the new record's keys
// (in an exclusive and in a shared table), memo fields start empty whatever the image holds there,
// and an image that is not a record of the table adds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/file.h"

namespace {

using base::Value;

class RecordAppendTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    ASSERT_TRUE(fixtures::makeTable(path(), {{"cNombre", 'C', 8, 0}, {"nNum", 'N', 7, 2}, {"mNota", 'M', 10, 0}},
                                    {{Value("beta"), Value(2), Value("nota de beta")}}));
    auto t = dbf::Table::open(path(), {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
    ASSERT_TRUE(t->createTag("NUM", "nNum"));
    ASSERT_TRUE(t->close());
  }
  void TearDown() override { dbf::resetEngine(); }

  std::string path() const { return folder.file("Notas.dbf"); }

  // A record of the table: flag, cNombre (8), nNum (7), mNota (10, a block number that is not ours).
  static std::string image(char flag, const std::string& name, const std::string& number) {
    std::string bytes(1, flag);
    bytes += name + std::string(8 - name.size(), ' ');
    bytes += std::string(7 - number.size(), ' ') + number;
    bytes += "        12";
    return bytes;
  }

  // Where the seek of key in order tag lands (0 when not found).
  static std::uint32_t seekIn(dbf::WorkArea& a, const char* tag, const Value& key) {
    if (!a.setOrderName(tag) || !a.seek(key, false)) return 0;
    return a.recNo();
  }

  fixtures::TempFolder folder;
};

TEST_F(RecordAppendTest, TheImageIsStoredWithItsKeysInBothShareModes) {
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    dbf::UseOptions options;
    options.exclusive = exclusive;
    ASSERT_TRUE(dbf::useTable(path(), options));
    dbf::WorkArea* a = dbf::currentArea();
    const std::uint32_t before = a->table().recordCount();
    const std::string name = exclusive ? "alfa" : "gamma";
    const std::string number = exclusive ? "-3.50" : "*******";  // a number, and the overflow marker
    ASSERT_TRUE(a->appendRecord(image(' ', name, number))) << a->table().lastFailure().message;
    const std::uint32_t recno = a->recNo();
    EXPECT_EQ(recno, before + 1);
    EXPECT_EQ(a->table().fieldBytes(0), name + std::string(8 - name.size(), ' '));
    // The memo field took nothing from the image: it is empty, and takes a text like any other.
    EXPECT_EQ(a->fieldGet(3).text(), "");
    ASSERT_TRUE(a->fieldPut(3, Value("nota nueva")));
    ASSERT_TRUE(dbf::closeAllAreas());

    ASSERT_TRUE(dbf::useTable(path(), options));
    a = dbf::currentArea();
    EXPECT_EQ(a->table().recordCount(), recno);
    EXPECT_EQ(seekIn(*a, "NOMBRE", Value(base::upper(name))), recno);
    EXPECT_EQ(a->fieldGet(3).text(), "nota nueva");
    if (exclusive) {
      EXPECT_EQ(a->fieldGet(2).number(), -3.5);
      EXPECT_EQ(seekIn(*a, "NUM", Value(-3.5)), recno);
    } else {
      EXPECT_TRUE(a->table().isFieldOverflow(1));
    }
    // The record the table held before keeps its memo.
    EXPECT_EQ(seekIn(*a, "NOMBRE", Value("BETA")), 1u);
    EXPECT_EQ(a->fieldGet(3).text(), "nota de beta");
    ASSERT_TRUE(dbf::closeAllAreas());
  }
}

TEST_F(RecordAppendTest, TheDeletedFlagGoesWithTheImage) {
  ASSERT_TRUE(dbf::useTable(path(), {"", true}));
  dbf::WorkArea* a = dbf::currentArea();
  ASSERT_TRUE(a->appendRecord(image('*', "borrado", "1")));
  EXPECT_TRUE(a->table().isDeleted());
  ASSERT_TRUE(dbf::closeAllAreas());
  auto t = dbf::Table::open(path());
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->go(2));
  EXPECT_TRUE(t->isDeleted());
  (void)t->close();
}

TEST_F(RecordAppendTest, AnImageThatIsNotARecordOfTheTableAddsNothing) {
  ASSERT_TRUE(dbf::useTable(path(), {"", true}));
  dbf::WorkArea* a = dbf::currentArea();
  const std::string good = image(' ', "x", "1");
  for (const std::string& bad : {good.substr(1), good + " ", std::string(), std::string("X") + good.substr(1)}) {
    EXPECT_FALSE(a->appendRecord(bad));
    EXPECT_EQ(a->table().recordCount(), 1u);
  }
  ASSERT_TRUE(dbf::closeAllAreas());

  dbf::UseOptions readOnly;
  readOnly.readOnly = true;
  ASSERT_TRUE(dbf::useTable(path(), readOnly));
  EXPECT_FALSE(dbf::currentArea()->appendRecord(good));
  EXPECT_EQ(dbf::currentArea()->table().recordCount(), 1u);
  ASSERT_TRUE(dbf::closeAllAreas());
}

// Many images at once: a table without tags takes them in runs through the cache, crossing the runs'
// ends; the header counts them once, the last is current, and the bytes read back as given (memo
// fields empty). An image that is not a record stops the append after the records before it.
TEST_F(RecordAppendTest, ManyImagesGoInTogetherAndABadOneStopsThem) {
  const std::string plain = folder.file("Lista.dbf");
  ASSERT_TRUE(fixtures::makeTable(plain, {{"cNombre", 'C', 8, 0}, {"nNum", 'N', 7, 2}, {"mNota", 'M', 10, 0}},
                                  {{Value("beta"), Value(2), Value("nota de beta")}}));
  constexpr std::size_t kMany = 25000;  // more than one run of the cache
  std::vector<std::string> images;
  for (std::size_t i = 0; i < kMany; ++i)
    images.push_back(image(i % 7 == 0 ? '*' : ' ', "n" + std::to_string(i), std::to_string(i % 1000) + ".25"));
  for (const std::size_t badAt : {kMany, std::size_t{15000}, std::size_t{0}}) {
    SCOPED_TRACE(badAt);
    ASSERT_TRUE(fixtures::makeTable(plain, {{"cNombre", 'C', 8, 0}, {"nNum", 'N', 7, 2}, {"mNota", 'M', 10, 0}},
                                    {{Value("beta"), Value(2), Value("nota de beta")}}));
    ASSERT_TRUE(dbf::useTable(plain, {"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    const std::string bad = "X" + images[0].substr(1);
    const bool ok = a->appendRecords(kMany, [&](std::size_t i) { return i == badAt ? bad.data() : images[i].data(); });
    EXPECT_EQ(ok, badAt == kMany);
    const std::size_t added = std::min(badAt, kMany);
    EXPECT_EQ(a->table().recordCount(), 1 + added);
    if (added > 0) {
      EXPECT_EQ(a->recNo(), 1 + added);
      EXPECT_EQ(a->fieldGet(1).text(), "n" + std::to_string(added - 1) + std::string(8 - std::to_string(added - 1).size() - 1, ' '));
    }
    ASSERT_TRUE(dbf::closeAllAreas());

    auto t = dbf::Table::open(plain);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->recordCount(), 1 + added);
    EXPECT_EQ(os::fileSize(plain).value_or(0),
              static_cast<std::int64_t>(t->header().headerLength + (1 + added) * t->header().recordLength + 1));
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{10081}, std::size_t{10082}, std::size_t{14999},
                                kMany - 1}) {
      if (i >= added) continue;
      ASSERT_TRUE(t->go(static_cast<std::uint32_t>(i + 2)));
      EXPECT_EQ(t->isDeleted(), i % 7 == 0);
      EXPECT_EQ(t->fieldBytes(0), images[i].substr(1, 8));
      EXPECT_EQ(t->fieldBytes(1), images[i].substr(9, 7));
      Value memo;
      t->fieldValue(2, memo);
      EXPECT_EQ(memo.text(), "");
    }
    ASSERT_TRUE(t->go(1));
    Value memo;
    t->fieldValue(2, memo);
    EXPECT_EQ(memo.text(), "nota de beta");
    (void)t->close();
  }
}

// A table with tags takes the images one by one, each with its keys.
TEST_F(RecordAppendTest, ManyImagesInATableWithTagsTakeTheirKeys) {
  ASSERT_TRUE(dbf::useTable(path(), {"", true}));
  dbf::WorkArea* a = dbf::currentArea();
  const std::vector<std::string> images = {image(' ', "delta", "4"), image(' ', "alfa", "-1"), image(' ', "omega", "9")};
  ASSERT_TRUE(a->appendRecords(images.size(), [&](std::size_t i) { return images[i].data(); }));
  EXPECT_EQ(a->recNo(), 4u);
  EXPECT_EQ(seekIn(*a, "NOMBRE", Value("ALFA")), 3u);
  EXPECT_EQ(seekIn(*a, "NUM", Value(9)), 4u);
  EXPECT_EQ(seekIn(*a, "NOMBRE", Value("DELTA")), 2u);
  ASSERT_TRUE(dbf::closeAllAreas());
}

}  // namespace
