// The look at a table's files before use: a sound table with its memo passes; each damage of the
// table or of its memo file is named with its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/settings.h"
#include "dbf/table.h"
#include "dbf/tablecheck.h"
#include "dbf/tablefiles.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/file.h"

namespace {

using base::Value;

class TableCheckTest : public testing::Test {
 public:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    // Three records of 1 + 4 + 10 bytes after a header of 32 + 2 * 32 + 1 = 97 bytes.
    ASSERT_TRUE(fixtures::makeTable(table(), {{"cCodigo", 'C', 4, 0}, {"mNotas", 'M', 10, 0}},
                                    {{Value("0001"), Value(std::string(2000, 'a'))},
                                     {Value("0002"), Value(std::string(2000, 'b'))},
                                     {Value("0003"), Value("corta")}}));
  }
  std::string table() const { return folder.file("Notas.dbf"); }
  std::string memo() const { return folder.file("Notas.fpt"); }
  fixtures::TempFolder folder;
};

TEST_F(TableCheckTest, ASoundTableAndItsMemoPass) {
  EXPECT_EQ(dbf::damageOf(table()), std::nullopt);
  EXPECT_EQ(dbf::damageOf(folder.file("Notas")), std::nullopt);
}

TEST_F(TableCheckTest, EachDamageIsNamedWithItsFile) {
  namespace fs = std::filesystem;
  const struct {
    const char* id;
    std::function<void(TableCheckTest&)> damage;
    const char* expected;  // the start of the answer
  } cases[] = {
      {"TableCutTo20Bytes", [](TableCheckTest& t) { fs::resize_file(t.table(), 20); },
       "Notas.dbf: the file holds 20 bytes"},
      {"LastRecordsCut", [](TableCheckTest& t) { fs::resize_file(t.table(), 97 + 15 + 3); },
       "Notas.dbf: the header counts 3 records, the file holds 1"},
      {"HeaderClaimsAMillionRecords", [](TableCheckTest& t) { fixtures::patchByte(t.table(), 6, 0x0F); },
       "Notas.dbf: the header counts 983043 records, the file holds 3"},
      {"FieldOfWidth0", [](TableCheckTest& t) { fixtures::patchByte(t.table(), 32 + 16, 0); }, "Notas.dbf: "},
      {"MemoMissing", [](TableCheckTest& t) { fs::remove(t.memo()); }, "Notas.dbf: its memo file Notas.fpt is missing"},
      {"MemoCut", [](TableCheckTest& t) { fs::resize_file(t.memo(), 1000); }, "Notas.fpt: "},
      {"MemoHeaderCut", [](TableCheckTest& t) { fs::resize_file(t.memo(), 100); }, "Notas.fpt: "},
      {"TableMissing", [](TableCheckTest& t) { fs::remove(t.table()); }, "Notas.dbf: cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    c.damage(*this);
    const std::optional<std::string> damage = dbf::damageOf(table());
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->substr(0, std::string(c.expected).size()), c.expected) << *damage;
  }
}

// A memo whose block header cannot be right: its length runs past the end of the memo file (by a
// little, or by 2 GB), or the record's pointer is past the end or inside the header. The check names
// the record and the field; a read of the memo gives nothing of the bytes found there and lists the
// damage with the table's problems. Memos sit at blocks 8 (2000 bytes), 40 (2000) and 72 ("corta").
TEST_F(TableCheckTest, AMemoThatCannotBeReadAsStoredIsNamedWithItsRecord) {
  constexpr std::int64_t kSecondMemoLength = 40 * 64 + 4;
  constexpr std::int64_t kThirdPointer = 97 + 2 * 15 + 5 + 9;  // the last digit of "        72"
  auto be32 = [](TableCheckTest& t, std::int64_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) fixtures::patchByte(t.memo(), offset + i, static_cast<unsigned char>(value >> (24 - 8 * i)));
  };
  const struct {
    const char* id;
    std::function<void(TableCheckTest&)> damage;
    std::uint32_t record;
    const char* expected;
  } cases[] = {
      {"LengthClaims2GB", [&](TableCheckTest& t) { be32(t, kSecondMemoLength, 0x80000000u); }, 2,
       "Notas.dbf: record 2, field MNOTAS: memo at block 40 claims 2147483648 bytes, the memo file holds 2104 after it"},
      {"LengthRunsPastTheEnd", [&](TableCheckTest& t) { be32(t, kSecondMemoLength, 2105); }, 2,
       "Notas.dbf: record 2, field MNOTAS: memo at block 40 claims 2105 bytes, the memo file holds 2104 after it"},
      {"PointerPastTheEnd", [](TableCheckTest& t) { fixtures::patchByte(t.table(), kThirdPointer - 1, '9'); }, 3,
       "Notas.dbf: record 3, field MNOTAS: memo pointer 92 is beyond the end of the memo file (73 blocks)"},
      {"PointerIntoTheHeader",
       [](TableCheckTest& t) {
         fixtures::patchByte(t.table(), kThirdPointer - 1, ' ');
         fixtures::patchByte(t.table(), kThirdPointer, '3');
       },
       3, "Notas.dbf: record 3, field MNOTAS: memo pointer 3 points into the memo header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    c.damage(*this);
    EXPECT_EQ(dbf::damageOf(table()), std::optional<std::string>(c.expected));

    auto t = dbf::Table::open(table(), dbf::OpenOptions{false, true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->go(c.record));
    Value v;
    t->fieldValue(1, v);
    EXPECT_EQ(v.textOr("?"), "");  // nothing of another memo, of the padding or of the file's end
    ASSERT_FALSE(t->problems().empty());
    EXPECT_EQ(t->problems().back(), c.expected);
  }
}

// A record marked deleted is not read as data: its damaged memo does not make the table damaged.
TEST_F(TableCheckTest, TheMemoOfADeletedRecordIsNotLookedAt) {
  for (int i = 0; i < 4; ++i) fixtures::patchByte(memo(), 40 * 64 + 4 + i, i == 0 ? 0x80 : 0);
  fixtures::patchByte(table(), 97 + 15, '*');
  EXPECT_EQ(dbf::damageOf(table()), std::nullopt);
}

TEST_F(TableCheckTest, CompanionsTakeTheTablesNameAsItStandsOnDisk) {
  ASSERT_TRUE(fixtures::makeTable(folder.file("HistMovi.dbf"), {{"cRef", 'C', 4, 0}}));
  EXPECT_EQ(dbf::companionPath(folder.file("Histmovi"), "cdx"), folder.file("HistMovi.cdx"));
  EXPECT_EQ(dbf::companionPath(folder.file("HISTMOVI.DBF"), "cdx"), folder.file("HistMovi.cdx"));
  // A table not yet on disk keeps the name as written.
  EXPECT_EQ(dbf::companionPath(folder.file("Nueva"), "cdx"), folder.file("Nueva.cdx"));
}

}  // namespace
