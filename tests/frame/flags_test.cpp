// The flag lists of the common table Bandera: read in order 1 on first use, bitmaps found by resource
// number, the caller's area put back, and a missing table read again on the next use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "base/registry.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/company_settings.h"
#include "frame/flags.h"
#include "frame_test_support.h"
#include "gui/bitmap.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

class FlagsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame::resetCompanySettings();
    // The programs run from EXE; the common tables are in ..\DBF.
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "EXE"));
    ASSERT_TRUE(std::filesystem::create_directory(dir() + "DBF"));
    ASSERT_EQ(::chdir((dir() + "EXE").c_str()), 0);
  }
  void TearDown() override {
    frame::resetCompanySettings();
    FrameTest::TearDown();
  }
  // Bandera in natural order Spain, Portugal, a name no resource has; its first tag orders by country.
  void makeBandera() {
    ASSERT_TRUE(fixtures::makeTable(path("DBF/Bandera.dbf"), {{"NOMBRE", 'C', 12, 0}, {"CPAIS", 'C', 3, 0}},
                                    {{Value("BAN_ESPA  "), Value("ESP")},
                                     {Value("  BAN_PORT"), Value("POR")},
                                     {Value("BAN_NADA"), Value("AAA")}}));
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("DBF/Bandera.dbf"), options));
    ASSERT_TRUE(dbf::currentArea()->createTag("PAIS", "CPAIS"));
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
};

TEST_F(FlagsTest, ListsFollowTheFirstOrderOfTheTable) {
  makeBandera();
  gui::registerResourceBitmap("30004", gui::Bitmap(16, 11, 0x0000FF));  // only Spain's flag is carried
  dbf::UseOptions options;
  options.alias = "Otra";
  ASSERT_TRUE(dbf::useTable(path("DBF/Bandera.dbf"), options));
  const int selected = dbf::currentAreaNumber();

  EXPECT_EQ(frame::ANBANDERAS(), (std::vector<std::string>{"AAA", "ESP", "POR"}));
  EXPECT_EQ(frame::ARBANDERAS(), (std::vector<int>{0, 30004, 30001}));
  const std::vector<gui::Bitmap>& bitmaps = frame::ABBANDERAS();
  ASSERT_EQ(bitmaps.size(), 3u);
  EXPECT_TRUE(bitmaps[0].isNull());
  EXPECT_EQ(bitmaps[1].width(), 16);
  EXPECT_TRUE(bitmaps[2].isNull());
  EXPECT_EQ(dbf::currentAreaNumber(), selected);

  const Value byName = base::callFunction("ABBANDERAS");
  ASSERT_TRUE(byName.isArray());
  ASSERT_EQ(byName.array()->size(), 3u);
  EXPECT_EQ((*byName.array())[1].object()->className(), "BITMAP");
  EXPECT_EQ((*base::callFunction("ARBANDERAS").array())[2].number(), 30001);
  EXPECT_EQ((*base::callFunction("ANBANDERAS").array())[0].text(), "AAA");
}

TEST_F(FlagsTest, AMissingTableGivesEmptyListsAndIsReadAgainLater) {
  EXPECT_TRUE(frame::ANBANDERAS().empty());
  EXPECT_FALSE(base::callFunction("CARGABANDERAS").logicalOr(true));
  makeBandera();
  EXPECT_EQ(frame::ARBANDERAS().size(), 3u);
}

TEST_F(FlagsTest, ListsAreReadOnceUntilReloaded) {
  makeBandera();
  EXPECT_EQ(frame::ANBANDERAS().size(), 3u);
  ASSERT_TRUE(std::filesystem::remove(path("DBF/Bandera.dbf")));
  EXPECT_EQ(frame::ANBANDERAS().size(), 3u);  // first use only
  EXPECT_FALSE(frame::CARGABANDERAS());       // asked again: the table is gone
  EXPECT_TRUE(frame::ANBANDERAS().empty());
}

}  // namespace
