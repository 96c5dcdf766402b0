// The look at a table's files before use: a sound table with its memo passes; each damage of the
// table or of its memo file is named with its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/settings.h"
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

TEST_F(TableCheckTest, CompanionsTakeTheTablesNameAsItStandsOnDisk) {
  ASSERT_TRUE(fixtures::makeTable(folder.file("HistMovi.dbf"), {{"cRef", 'C', 4, 0}}));
  EXPECT_EQ(dbf::companionPath(folder.file("Histmovi"), "cdx"), folder.file("HistMovi.cdx"));
  EXPECT_EQ(dbf::companionPath(folder.file("HISTMOVI.DBF"), "cdx"), folder.file("HistMovi.cdx"));
  // A table not yet on disk keeps the name as written.
  EXPECT_EQ(dbf::companionPath(folder.file("Nueva"), "cdx"), folder.file("Nueva.cdx"));
}

}  // namespace
