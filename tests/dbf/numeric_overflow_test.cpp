// The overflow marker of numeric fields: a write fills the field with "*" and nothing beside it, the
// marker reads as 0 and is told from a real 0, it stays in the file, and a table whose index another
// engine wrote takes it like any other change (its index file untouched).
#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/cdx.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"

namespace {

using base::Value;

// An index as another engine writes it: our marks cleared from every header.
std::string foreignIndexImage() {
  auto index = dbf::CdxIndex::createInMemory();
  EXPECT_TRUE(index.ok());
  dbf::TagSpec byName{"NOMBRE", "cNombre", "", dbf::KeyType::Numeric, 8, false, false};
  dbf::VectorKeyStream keys({{"a       ", 1}, {"b       ", 2}, {"c       ", 3}});
  EXPECT_TRUE(index->createTag(byName, keys).ok());
  std::string image = index->image();
  for (std::size_t at = 0; at + 1024 <= image.size(); at += 512)
    if (image.compare(at + 24, 4, "ZSX1") == 0) image.replace(at + 24, 6, std::string(6, '\0'));
  return image;
}

class NumericOverflowTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    ASSERT_TRUE(fixtures::makeTable(path(), {{"cNombre", 'C', 8, 0}, {"nNum", 'N', 5, 1}, {"cCola", 'C', 2, 0}},
                                    {{Value("a"), Value(3), Value("xy")},
                                     {Value("b"), Value(0), Value("zz")},
                                     {Value("c"), Value(2), Value("qq")}}));
    fixtures::writeBytes(folder.file("Cifras.cdx"), foreignIndexImage());
  }
  void TearDown() override { dbf::resetEngine(); }

  std::string path() const { return folder.file("Cifras.dbf"); }
  dbf::WorkArea* use(bool foreign) {
    dbf::UseOptions options{"", true};
    options.foreignIndex = foreign;
    if (!dbf::useTable(path(), options)) return nullptr;
    return dbf::currentArea();
  }

  fixtures::TempFolder folder;
};

TEST_F(NumericOverflowTest, TheMarkerFillsTheFieldReadsAsZeroAndStaysInTheFile) {
  const std::string index = fixtures::readBytes(folder.file("Cifras.cdx"));
  dbf::WorkArea* a = use(true);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->orderCount(), 1);
  ASSERT_TRUE(a->goTo(1));
  const int num = a->fieldPos("nNum") - 1;
  ASSERT_TRUE(a->table().setFieldOverflow(num)) << a->table().lastFailure().message;
  EXPECT_EQ(a->table().fieldBytes(num), "*****");
  EXPECT_TRUE(a->table().isFieldOverflow(num));
  EXPECT_EQ(a->fieldGet(a->fieldPos("nNum")).number(), 0);
  // The fields on each side keep their bytes.
  EXPECT_EQ(a->fieldGet(a->fieldPos("cNombre")).text(), "a       ");
  EXPECT_EQ(a->fieldGet(a->fieldPos("cCola")).text(), "xy");
  // A real 0 is not the marker.
  ASSERT_TRUE(a->goTo(2));
  EXPECT_FALSE(a->table().isFieldOverflow(num));
  // Only numeric fields take it; a text field and a field out of range are refused untouched.
  EXPECT_FALSE(a->table().setFieldOverflow(a->fieldPos("cCola") - 1));
  EXPECT_FALSE(a->table().isFieldOverflow(a->fieldPos("cCola") - 1));
  EXPECT_EQ(a->fieldGet(a->fieldPos("cCola")).text(), "zz");
  EXPECT_FALSE(a->table().setFieldOverflow(9));
  // The other engine's order still walks and seeks as before.
  ASSERT_TRUE(a->setOrderNumber(1));
  EXPECT_TRUE(a->seek(Value("c")));
  EXPECT_EQ(a->recNo(), 3u);
  ASSERT_TRUE(dbf::closeAllAreas());
  EXPECT_EQ(fixtures::readBytes(folder.file("Cifras.cdx")), index);

  auto t = dbf::Table::open(path());
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->go(1));
  EXPECT_TRUE(t->isFieldOverflow(num));
  EXPECT_EQ(t->fieldBytes(num), "*****");
  ASSERT_TRUE(t->go(3));
  EXPECT_FALSE(t->isFieldOverflow(num));
  (void)t->close();
}

}  // namespace
