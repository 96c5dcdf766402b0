// The look at a table's files before use: a sound table with its memo passes; each damage of the
// table or of its memo file is named with its file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "dbf/table.h"
#include "dbf/tablecheck.h"
#include "dbf/tablefiles.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "os/syscall.h"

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

// Memos at the edges of the memo file, and faults in more than one record: the block headers are
// read in the order of the file, yet the answer is the first fault in record order. The memos sit at
// blocks 8, 40 and 72, the last block ("corta": 5 bytes where 56 fit); the file ends with it, at 73
// blocks of 64 bytes (4672 bytes).
TEST_F(TableCheckTest, MemosAtTheEdgesOfTheFileAndSeveralFaultsAreToldInRecordOrder) {
  namespace fs = std::filesystem;
  auto pointer = [](TableCheckTest& t, int record, const char* text) {
    for (int i = 0; i < 10; ++i) fixtures::patchByte(t.table(), 97 + (record - 1) * 15 + 5 + i, static_cast<unsigned char>(text[i]));
  };
  auto length = [](TableCheckTest& t, std::int64_t block, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      fixtures::patchByte(t.memo(), block * 64 + 4 + i, static_cast<unsigned char>(value >> (24 - 8 * i)));
  };
  const struct {
    const char* id;
    std::function<void(TableCheckTest&)> damage;
    std::optional<std::string> expected;
  } cases[] = {
      {"LastMemoFillsItsBlock", [&](TableCheckTest& t) { length(t, 72, 56); }, std::nullopt},
      {"LastMemoRunsOneBytePastTheEnd", [&](TableCheckTest& t) { length(t, 72, 57); },
       "Notas.dbf: record 3, field MNOTAS: memo at block 72 claims 57 bytes, the memo file holds 56 after it"},
      {"FileEndsInsideTheLastBlockHeader", [](TableCheckTest& t) { fs::resize_file(t.memo(), 72 * 64 + 4); },
       "Notas.dbf: record 3, field MNOTAS: memo pointer 72 is beyond the end of the memo file (72 blocks)"},
      {"FileEndsJustAfterTheLastBlockHeader", [](TableCheckTest& t) { fs::resize_file(t.memo(), 72 * 64 + 8); },
       "Notas.dbf: record 3, field MNOTAS: memo at block 72 claims 5 bytes, the memo file holds 0 after it"},
      {"PointerOneBlockPastTheLast", [&](TableCheckTest& t) { pointer(t, 3, "        73"); },
       "Notas.dbf: record 3, field MNOTAS: memo pointer 73 is beyond the end of the memo file (73 blocks)"},
      {"AnEarlierRecordsFaultLiesLaterInTheFile",
       [&](TableCheckTest& t) {
         length(t, 40, 0x80000000u);
         pointer(t, 3, "         3");
       },
       "Notas.dbf: record 2, field MNOTAS: memo at block 40 claims 2147483648 bytes, the memo file holds 2104 after it"},
      {"TheFirstRecordPointsFarPastTheEnd",
       [&](TableCheckTest& t) {
         pointer(t, 1, "      9999");
         pointer(t, 3, "         3");
       },
       "Notas.dbf: record 1, field MNOTAS: memo pointer 9999 is beyond the end of the memo file (73 blocks)"},
      {"TwoRecordsShareADamagedMemo",
       [&](TableCheckTest& t) {
         pointer(t, 3, "        40");
         length(t, 40, 3000);
       },
       "Notas.dbf: record 2, field MNOTAS: memo at block 40 claims 3000 bytes, the memo file holds 2104 after it"},
      {"NotABlockNumberAfterADamagedMemo",
       [&](TableCheckTest& t) {
         length(t, 40, 3000);
         pointer(t, 3, "    7x    ");
       },
       "Notas.dbf: record 2, field MNOTAS: memo at block 40 claims 3000 bytes, the memo file holds 2104 after it"},
      {"NotABlockNumberBeforeADamagedMemo",
       [&](TableCheckTest& t) {
         pointer(t, 1, "    7x    ");
         length(t, 40, 3000);
       },
       "Notas.dbf: record 1, field MNOTAS: memo pointer \"    7x    \" is not a block number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    c.damage(*this);
    EXPECT_EQ(dbf::damageOf(table()), c.expected);
  }
}

// Another program may append memos while the look runs: a memo past the end the open saw is looked
// at once the memo file's size has been asked again, and when it cannot be asked the record says so.
// Record 3 points at block 73, just past the end (the open asks the size of each file: the third
// fstat is the look's own).
std::string g_appendTo;
int g_fstats = 0;
int fstatAfterAnAppend(int fd, struct stat* st) {
  if (++g_fstats == 3) {
    std::string block(64, '\0');
    block[3] = 1;  // a text memo of 5 bytes
    block[7] = 5;
    block.replace(8, 5, "nueva");
    fixtures::writeBytes(g_appendTo, fixtures::readBytes(g_appendTo) + block);
  }
  return os::defaultSyscalls().fstat(fd, st);
}

TEST_F(TableCheckTest, AMemoAppendedWhileLookingIsFoundThere) {
  for (int i = 0; i < 10; ++i) fixtures::patchByte(table(), 97 + 2 * 15 + 5 + i, static_cast<unsigned char>("        73"[i]));
  g_appendTo = memo();
  g_fstats = 0;
  os::syscalls().fstat = fstatAfterAnAppend;
  EXPECT_EQ(dbf::damageOf(table()), std::nullopt);
  os::resetSyscalls();
  EXPECT_EQ(g_fstats, 3);

  SetUp();
  for (int i = 0; i < 10; ++i) fixtures::patchByte(table(), 97 + 2 * 15 + 5 + i, static_cast<unsigned char>("        73"[i]));
  os::failNthCall(os::SyscallKind::Fstat, 3, EIO);
  EXPECT_EQ(dbf::damageOf(table()), "Notas.dbf: record 3, field MNOTAS: " + memo() + ": cannot read the memo file size");
  os::resetSyscalls();
}

// A table whose records and memo file are too big for one read each: 300 records of 1015 bytes
// (a header of 32 + 6 * 32 + 1 = 225 bytes), each with a memo of 3000 bytes that takes 47 blocks,
// the memo of record n at block 8 + 47 * (n - 1), the memo file 14108 blocks long (902912 bytes).
// Records 101 to 200 are deleted, so that the memos looked at lie in two stretches with 300 KB
// between them.
class TableCheckBigTest : public testing::Test {
 public:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    std::vector<fixtures::Row> rows;
    for (int n = 1; n <= 300; ++n) {
      fixtures::Row row = {Value(std::to_string(1000 + n)), Value(std::string(250, 'a')), Value(std::string(250, 'b')),
                           Value(std::string(250, 'c')), Value(std::string(250, 'd')),
                           Value(std::string(3000, static_cast<char>('a' + n % 26)))};
      if (n > 100 && n <= 200) row.push_back(Value(true));
      rows.push_back(std::move(row));
    }
    ASSERT_TRUE(fixtures::makeTable(table(),
                                    {{"cCodigo", 'C', 4, 0},
                                     {"cTexto1", 'C', 250, 0},
                                     {"cTexto2", 'C', 250, 0},
                                     {"cTexto3", 'C', 250, 0},
                                     {"cTexto4", 'C', 250, 0},
                                     {"mNotas", 'M', 10, 0}},
                                    rows));
  }
  std::string table() const { return folder.file("Notas.dbf"); }
  std::string memo() const { return folder.file("Notas.fpt"); }
  static std::int64_t pointerAt(int record) { return 225 + static_cast<std::int64_t>(record - 1) * 1015 + 1005; }
  fixtures::TempFolder folder;
};

TEST_F(TableCheckBigTest, TheFirstFaultInRecordOrderIsToldWhereverItLies) {
  namespace fs = std::filesystem;
  auto length = [](TableCheckBigTest& t, std::int64_t block, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      fixtures::patchByte(t.memo(), block * 64 + 4 + i, static_cast<unsigned char>(value >> (24 - 8 * i)));
  };
  // Records a and b trade memos.
  auto trade = [](TableCheckBigTest& t, int a, int b) {
    const std::string bytes = fixtures::readBytes(t.table());
    for (int i = 0; i < 10; ++i) {
      fixtures::patchByte(t.table(), pointerAt(a) + i, static_cast<unsigned char>(bytes[pointerAt(b) + i]));
      fixtures::patchByte(t.table(), pointerAt(b) + i, static_cast<unsigned char>(bytes[pointerAt(a) + i]));
    }
  };
  const struct {
    const char* id;
    std::function<void(TableCheckBigTest&)> damage;
    std::optional<std::string> expected;
  } cases[] = {
      {"Sound", [](TableCheckBigTest&) {}, std::nullopt},
      {"TheMemosOfDeletedRecordsAreNotLookedAt", [&](TableCheckBigTest& t) { length(t, 8 + 47 * 149, 0x7FFFFFFF); },
       std::nullopt},
      {"InTheSecondBatchOfRecords", [&](TableCheckBigTest& t) { length(t, 8 + 47 * 279, 0x7FFFFFFF); },
       "Notas.dbf: record 280, field MNOTAS: memo at block 13121 claims 2147483647 bytes, the memo file holds 63160 "
       "after it"},
      {"FirstAfterTheDeletedStretch", [&](TableCheckBigTest& t) { length(t, 8 + 47 * 200, 300793); },
       "Notas.dbf: record 201, field MNOTAS: memo at block 9408 claims 300793 bytes, the memo file holds 300792 after "
       "it"},
      {"TheLastMemoOfTheFile", [&](TableCheckBigTest& t) { length(t, 8 + 47 * 299, 3001); },
       "Notas.dbf: record 300, field MNOTAS: memo at block 14061 claims 3001 bytes, the memo file holds 3000 after it"},
      // Record 250 now points at the first memo of the file and record 1 at a later one: record 100's
      // fault comes first in record order, record 250's first in the file.
      {"RecordOrderAgainstTheFilesOrder",
       [&](TableCheckBigTest& t) {
         trade(t, 1, 250);
         length(t, 8, 0x7FFFFFFF);
         length(t, 8 + 47 * 99, 0x7FFFFFFF);
       },
       "Notas.dbf: record 100, field MNOTAS: memo at block 4661 claims 2147483647 bytes, the memo file holds 604600 "
       "after it"},
      {"AMemoFileCutShort", [](TableCheckBigTest& t) { fs::resize_file(t.memo(), 700000); },
       "Notas.fpt: the header's next free block 14108 of 64 bytes lies past the end of the file (700000 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    c.damage(*this);
    EXPECT_EQ(dbf::damageOf(table()), c.expected);
  }
}

// The look reads each file through one open, and of the memo file only its header and the block
// headers the records point at, gathered into reads of up to 256 KB: the table's header, its
// records in two reads, the memo header, and two reads for each stretch of memos.
TEST_F(TableCheckBigTest, TheMemoBlockHeadersAreReadInFewLargeReads) {
  os::countSyscalls();
  EXPECT_EQ(dbf::damageOf(table()), std::nullopt);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), 2);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Fstat), 2);
  EXPECT_LE(os::syscallCount(os::SyscallKind::Pread), 8);
  os::resetSyscalls();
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
