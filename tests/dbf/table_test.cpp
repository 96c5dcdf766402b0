// One open table: field round trips through the file, writes, zap, pack, open errors, damaged files and
// failed writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/date.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tablefiles.h"
#include "fixtures/tables.h"
#include "os/error.h"
#include "os/file.h"
#include "os/syscall.h"

namespace {

using dbf::FieldSpec;
using dbf::OpenOptions;
using dbf::Table;
using fixtures::TempFolder;

// The first flag asks to hold the table alone and the second to open it read-only, so both
// constants open for writing.
constexpr OpenOptions kExclusive{true, false};
constexpr OpenOptions kShared{false, false};

// Reads from the record the table stands on. An open lands on record 1, which is why several tests
// call this without a go() first. The name has to exist in the table, because the index is passed
// on as found.
base::Value read(Table& t, std::string_view name) {
  base::Value v;
  t.fieldValue(t.fieldIndex(name), v);
  return v;
}

class TableTest : public testing::Test {
 protected:
  // Settings and the last open error live outside the fixture object, so each test starts by
  // clearing what an earlier one left there.
  void SetUp() override {
    base::resetSettings();
    dbf::clearOpenError();
  }
  // Runs even when a failed ASSERT ends a test early, so an armed failure or a running call count
  // cannot reach the next test.
  void TearDown() override { os::resetSyscalls(); }
  TempFolder folder;
};

// The same value is written and then expected back. Character fields return padded with blanks to
// their width, so a row's text must fill its field: "0007" for a width of 4.
struct RoundTripRow {
  const char* field;
  base::Value value;
};

// Writes every row into one record, reopens the file, and reads each back.
void expectRoundTrip(const std::string& path, const std::vector<FieldSpec>& fields, const std::vector<RoundTripRow>& rows) {
  // A failed ASSERT returns from this helper alone; the test that called it goes on with its next
  // statement.
  ASSERT_TRUE(dbf::createTable(path, fields)) << dbf::lastOpenError().message;
  {
    // This block ends the exclusive hold before the second open, so the values read below come
    // from the file and not from this object's memory.
    auto t = Table::open(path, kExclusive);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->appendBlank());
    for (const RoundTripRow& row : rows) {
      // An EXPECT, not an ASSERT, so one refused field still lets the remaining rows be tried and
      // named.
      EXPECT_TRUE(t->setFieldValue(t->fieldIndex(row.field), row.value)) << row.field << ": " << t->lastFailure().message;
    }
    // The result of the close is checked because writes still pending may reach the disk here.
    ASSERT_TRUE(t->close());
  }
  auto t = Table::open(path, kShared);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->recordCount(), 1u);
  ASSERT_TRUE(t->go(1));
  for (const RoundTripRow& row : rows) {
    EXPECT_TRUE(base::exactlyEquals(read(*t, row.field), row.value)) << row.field;
  }
  // The streamed text is evaluated when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(t->problems().empty()) << t->problems().front();
}

// Leading blanks, tabs and line ends are skipped and case is ignored, while at the end blanks
// alone are dropped: "clavelarga " is found, "CCODIGO\t" is not. Where two fields share a name the
// lower index wins.
TEST_F(TableTest, FieldIndexFindsTheFirstFieldOfANameWhateverItsCaseAndBlanks) {
  const std::string path = folder.file("NOMBRES.DBF");
  ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 3, 0}, {"CNOMBRE", 'C', 20, 0}, {"NIMPORTE", 'N', 10, 2},
                                         {"CNOMBRE2", 'C', 5, 0}, {"CLAVELARGA", 'C', 1, 0}}));
  // The fourth field renamed to the second one's name, as a damaged or foreign file may have it.
  const std::string bytes = fixtures::readBytes(path);
  // The header takes 32 bytes and each field descriptor 32 more, with the name at its start. The
  // fourth descriptor therefore begins at 32 + 3 * 32 = 128; this check guards the patch below
  // against a change of layout.
  ASSERT_EQ(bytes.substr(32 + 3 * 32, 8), "CNOMBRE2");
  // A NUL over the "2", at byte 135, ends the stored name there, so fields 1 and 3 are now both
  // called CNOMBRE.
  fixtures::patchByte(path, 32 + 3 * 32 + 7, 0);
  auto t = Table::open(path, kExclusive);
  ASSERT_TRUE(t) << dbf::lastOpenError().message;
  struct Row {
    const char* name;
    int expected;
  };
  // After the patch CNOMBRE must give 1, not 3, and CNOMBRE2 must give -1 because no field bears
  // that name any more. Names that are a part of a field's name, or longer than it, are not
  // matches either.
  const Row rows[] = {
      {"CCODIGO", 0},      {"ccodigo", 0},        {"  cCodigo  ", 0}, {"\t\r\nCCODIGO", 0},
      {"CNOMBRE", 1},      {"cnombre", 1},        {"NIMPORTE", 2},    {"CLAVELARGA", 4},
      {"clavelarga ", 4}, {"CCODIGO\t", -1},     {"CCODIG", -1},     {"CCODIGOX", -1},
      {"", -1},            {"   ", -1},           {"CNOMBRE2", -1},   {"CLAVELARGAYMASLARGA", -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(t->fieldIndex(row.name), row.expected) << "[" << row.name << "]";
  }
  // The explicit length of 8 keeps the NUL in the view; built from a plain literal, it would stop
  // before it and find field 0.
  EXPECT_EQ(t->fieldIndex(std::string_view("CCODIGO\0", 8)), -1) << "a NUL is part of the name asked";
}

// Covers the types C, N, F, D, L and M together, then checks the header bytes that this mix of
// fields gives the file.
TEST_F(TableTest, FoxPro2FieldsRoundTrip) {
  std::string everyByte;
  // The counter is an int because a char could not reach 256 and the loop would not end. The
  // character field takes bytes 0x00 to 0xFD and the memo all 256, so a NUL or a 0x1A inside a
  // value must not be taken for its end.
  for (int c = 0; c < 256; ++c) everyByte.push_back(static_cast<char>(c));
  const std::vector<FieldSpec> fields = {{"CBYTES", 'C', 254, 0}, {"CNOMBRE", 'C', 11, 0}, {"NIMPORTE", 'N', 12, 2},
                                         {"FTASA", 'F', 8, 4},    {"DFECHA", 'D', 8, 0},   {"LBAJA", 'L', 1, 0},
                                         {"MNOTAS", 'M', 10, 0}};
  expectRoundTrip(folder.file("fox.dbf"), fields,
                  {{"CBYTES", base::Value(everyByte.substr(0, 254))},
                   {"CNOMBRE", base::Value("Información")},
                   {"NIMPORTE", base::Value(-1234.56)},
                   {"FTASA", base::Value(0.1234)},
                   {"DFECHA", base::Value(base::makeDate(2011, 3, 1))},
                   {"LBAJA", base::Value(true)},
                   {"MNOTAS", base::Value(everyByte + "línea\r\n")}});
  // Reading back through the same library would hide an error made alike in writing and reading,
  // so the raw bytes are checked as well.
  const std::string bytes = fixtures::readBytes(folder.file("fox.dbf"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xF5);  // FoxPro 2 with memo
  EXPECT_EQ(bytes[29], 0x03);                             // Windows-1252
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(TableTest, CharacterFieldsWiderThan255RoundTrip) {
  // Catalogues describe a backup in 350 characters; such a width keeps its high byte in the
  // decimals byte, as Clipper wrote it.
  const std::string text = std::string(300, 'x') + "fin";
  expectRoundTrip(folder.file("ancho.dbf"), {{"DESCRIP", 'C', 350, 0}, {"NNUM", 'N', 3, 0}},
                  {{"DESCRIP", base::Value(text + std::string(47, ' '))}, {"NNUM", base::Value(7.0)}});
  const std::string bytes = fixtures::readBytes(folder.file("ancho.dbf"));
  // 350 is 0x15E: byte 16 of the first descriptor holds the low part, 0x5E, and byte 17, normally
  // the decimals, holds 1.
  EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 16]), 350 & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 17]), 350 >> 8);
}

TEST_F(TableTest, VisualFoxProFieldsRoundTrip) {
  // Unlike the 10-character memo pointer of the FoxPro 2 table, the pointer here is 4 bytes wide.
  // The currency field keeps four decimals, so 12.3456 comes back whole.
  const std::vector<FieldSpec> fields = {{"NENTERO", 'I', 4, 0}, {"NDOBLE", 'B', 8, 2}, {"NMONEDA", 'Y', 8, 0},
                                         {"TMOMENTO", 'T', 8, 0}, {"MNOTAS", 'M', 4, 0}, {"CCODIGO", 'C', 4, 0}};
  expectRoundTrip(folder.file("vfp.dbf"), fields,
                  {{"NENTERO", base::Value(-123456)},
                   {"NDOBLE", base::Value(3.25)},
                   {"NMONEDA", base::Value(12.3456)},
                   {"TMOMENTO", base::Value(base::makeDate(1999, 12, 31))},
                   {"MNOTAS", base::Value("texto")},
                   {"CCODIGO", base::Value("0007")}});
  const std::string bytes = fixtures::readBytes(folder.file("vfp.dbf"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x30);
  // The flag is tested through a mask, because other bits of byte 28 have their own meaning, such
  // as 0x01 for a production index.
  EXPECT_EQ(bytes[28] & 0x02, 0x02);  // memo flag of Visual FoxPro
}

TEST_F(TableTest, NewRecordIsBlankAndCountsAfterReopen) {
  const std::string path = folder.file("blank.dbf");
  // Two empty rows make two records in which no field was given a value.
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 3, 0}, {"N", 'N', 5, 1}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}},
                                  {{}, {}}));
  auto t = Table::open(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->recordCount(), 2u);
  ASSERT_TRUE(t->go(2));
  // One byte for the deleted flag and then the field widths: 18 blanks in all. Such blanks read as
  // 0 for a number and as the empty date for a date.
  EXPECT_EQ(t->recordBytes(), std::string(1 + 3 + 5 + 8 + 1, ' '));
  EXPECT_TRUE(base::exactlyEquals(read(*t, "N"), base::Value(0.0)));
  EXPECT_TRUE(base::exactlyEquals(read(*t, "D"), base::Value(base::Date{})));
  // A move past the end reports failure but still moves: the table then stands on the phantom
  // record, numbered one more than the count, here 3.
  EXPECT_FALSE(t->go(3));
  EXPECT_TRUE(t->isPhantom());
  EXPECT_EQ(t->recNo(), 3u);
}

// In shared mode a change needs the lock of its record first; unlock() then writes the change out
// before others may take the record.
TEST_F(TableTest, SharedWritesNeedTheRecordLock) {
  const std::string path = folder.file("lock.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 3, 0}}, {{base::Value("a")}}));
  auto t = Table::open(path, kShared);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->go(1));
  EXPECT_FALSE(t->setFieldValue(0, base::Value("b")));
  EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::NotLocked);
  EXPECT_EQ(t->lastFailure().message, "lock.dbf: record 1 is not locked");
  ASSERT_TRUE(t->lockRecord(1));
  EXPECT_TRUE(t->setFieldValue(0, base::Value("b")));
  EXPECT_TRUE(t->isRecordChanged());
  // Both texts start with the deleted flag, a blank here, followed by the field padded to its
  // width of 3. The original stays available until the change is stored.
  EXPECT_EQ(t->originalRecordBytes(), " a  ");
  EXPECT_EQ(t->recordBytes(), " b  ");
  ASSERT_TRUE(t->unlock());
  // The unlock stored the record, so the changed bytes are now the original ones and a second
  // holder can read them.
  EXPECT_FALSE(t->isRecordChanged());
  auto other = Table::open(path, kShared);
  ASSERT_TRUE(other);
  EXPECT_TRUE(base::exactlyEquals(read(*other, "C"), base::Value("b  ")));
}

TEST_F(TableTest, DeleteAndRecallMarkTheRecord) {
  const std::string path = folder.file("del.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}, {{base::Value("x")}}));
  {
    auto t = Table::open(path, kExclusive);
    // No go() is needed, as the open already stands on record 1.
    ASSERT_TRUE(t->setDeleted(true));
    ASSERT_TRUE(t->close());
  }
  // Byte 65 is the first of record 1: 32 for the header, 32 for the one field and 1 for the
  // terminator. It holds the deleted flag, '*' or a blank.
  EXPECT_EQ(fixtures::readBytes(path)[65], '*');
  auto t = Table::open(path, kExclusive);
  EXPECT_TRUE(t->isDeleted());
  ASSERT_TRUE(t->setDeleted(false));
  // The commit puts the flag into the file while the table stays open, so the raw read below sees
  // it without a close.
  ASSERT_TRUE(t->commit());
  EXPECT_EQ(fixtures::readBytes(path)[65], ' ');
}

TEST_F(TableTest, WrongTypeIsRefusedAndLeavesTheRecord) {
  const std::string path = folder.file("type.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"N", 'N', 5, 0}}, {{base::Value(7)}}));
  auto t = Table::open(path, kExclusive);
  // Text is refused for a numeric field even when it spells a number; nothing is converted. The
  // refusal comes before the record is touched, so it does not count as changed and still holds 7.
  EXPECT_FALSE(t->setFieldValue(0, base::Value("8")));
  EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::DataType);
  EXPECT_FALSE(t->isRecordChanged());
  EXPECT_TRUE(base::exactlyEquals(read(*t, "N"), base::Value(7.0)));
}

TEST_F(TableTest, MemoRewriteInPlaceAndGrowth) {
  const std::string path = folder.file("memo.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"MNOTAS", 'M', 10, 0}}, {{}}));
  // The memo file shares the table's name with another extension. Its first 512 bytes are the
  // header, which is why the first free block is 8: 8 * 64 = 512.
  const std::string fpt = folder.file("memo.fpt");
  // A new memo file: next free block 8, blocks of 64 bytes.
  EXPECT_EQ(fixtures::readBytes(fpt).substr(0, 8), std::string("\0\0\0\x08\0\0\0\x40", 8));

  auto t = Table::open(path, kExclusive);
  ASSERT_TRUE(t);
  // Decodes the pointer from the current record each time it is called, so it follows every write
  // below; a blank pointer decodes as 0.
  auto block = [&] { return dbf::decodeMemoBlock(t->field(0), t->fieldBytes(0).data()); };

  ASSERT_TRUE(t->setFieldValue(0, base::Value("Hola!")));
  EXPECT_EQ(block(), 8u);
  // The flush brings the memo to the file, which the next line reads apart from the open table.
  ASSERT_TRUE(t->flush());
  std::string bytes = fixtures::readBytes(fpt);
  // Block 8 starts at 512 with two four-byte numbers, high byte first: the kind, 1 for text, and
  // the length, 5. The text follows, 13 bytes altogether.
  EXPECT_EQ(bytes.substr(512, 13), std::string("\0\0\0\x01\0\0\0\x05Hola!", 13));
  // The five characters and their 8-byte head took one block, so the next free one moved from 8 to
  // 9.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x09", 4));

  // 56 bytes still fit the one block (8 + 56 = 64): rewritten in place.
  ASSERT_TRUE(t->setFieldValue(0, base::Value(std::string(56, 'a'))));
  EXPECT_EQ(block(), 8u);
  // 57 do not: the memo moves to the next free block, 9, taking two blocks (8 + 57 > 64).
  ASSERT_TRUE(t->setFieldValue(0, base::Value(std::string(57, 'b'))));
  EXPECT_EQ(block(), 9u);
  // A shorter text goes back into those two blocks.
  ASSERT_TRUE(t->setFieldValue(0, base::Value("corto")));
  EXPECT_EQ(block(), 9u);
  // An empty text frees the pointer.
  ASSERT_TRUE(t->setFieldValue(0, base::Value("")));
  EXPECT_EQ(block(), 0u);
  // In this table the freed pointer is ten blanks, not the digit 0.
  EXPECT_EQ(t->fieldBytes(0), std::string(10, ' '));
  // The length of 5 is given because the data ends in a NUL, which a plain literal would lose.
  ASSERT_TRUE(t->setMemo(0, std::string("\x89PNG\0", 5), dbf::MemoKind::Binary));
  // Blocks 8, 9 and 10 are no longer pointed to, yet the new memo goes to 11, the next free block:
  // abandoned blocks are not taken again.
  EXPECT_EQ(block(), 11u);
  ASSERT_TRUE(t->close());

  bytes = fixtures::readBytes(fpt);
  // Block 11 is now in use, so the next free one is 12, 0x0C.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x0C", 4));
  // The kind is 0 here where the text memo had 1, followed by the same form of length.
  EXPECT_EQ(bytes.substr(11 * 64, 8), std::string("\0\0\0\0\0\0\0\x05", 8));  // binary memo
  auto again = Table::open(path);
  EXPECT_TRUE(base::exactlyEquals(read(*again, "MNOTAS"), base::Value(std::string("\x89PNG\0", 5))));
}

TEST_F(TableTest, ZapEmptiesTableAndMemo) {
  const std::string path = folder.file("zap.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}, {"M", 'M', 10, 0}},
                                  {{base::Value("a"), base::Value("uno")}, {base::Value("b"), base::Value("dos")}}));
  {
    // Shared use refuses the zap. The block ends this hold, without which the exclusive open after
    // it would fail.
    auto shared = Table::open(path, kShared);
    EXPECT_FALSE(shared->zap());
    EXPECT_EQ(shared->lastFailure().kind, dbf::FailureKind::NeedsExclusive);
  }
  auto t = Table::open(path, kExclusive);
  ASSERT_TRUE(t->zap()) << t->lastFailure().message;
  EXPECT_EQ(t->recordCount(), 0u);
  EXPECT_TRUE(t->isPhantom());
  ASSERT_TRUE(t->close());
  const std::string bytes = fixtures::readBytes(path);
  // What remains is the header, two field descriptors, the terminator and the end-of-file byte: 98
  // bytes.
  EXPECT_EQ(bytes.size(), 32u + 64u + 1u + 1u);
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes.back(), '\x1A');
  // The memo file is cut back to its header, so the next memo would start at block 8 again.
  EXPECT_EQ(fixtures::readBytes(folder.file("zap.fpt")).size(), 512u);
}

// A table that holds no records already has what a zap leaves (a conversion empties every table it
// refills, most of them fresh copies of an empty template): nothing is cut or written until the
// table's next writes, and a file another program wrote without the end-of-file byte gets it.
TEST_F(TableTest, ZapOfATableWithoutRecordsCutsNothing) {
  // The second pass removes the end-of-file byte, so that file stops right after its header, at 97
  // bytes.
  for (const bool withEndByte : {true, false}) {
    SCOPED_TRACE(withEndByte ? "ends with its end-of-file byte" : "ends with its header");
    const std::string path = folder.file(withEndByte ? "vacia.dbf" : "sinfin.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}, {"M", 'M', 10, 0}}, {}));
    const std::string written = fixtures::readBytes(path);
    ASSERT_EQ(written.size(), 32u + 64u + 1u + 1u);
    if (!withEndByte) std::filesystem::resize_file(path, written.size() - 1);
    // A fixed day makes the date bytes checked below predictable.
    base::setTodayProvider([] { return base::makeDate(2011, 3, 1); });
    auto t = Table::open(path, kExclusive);
    ASSERT_TRUE(t);
    // Counting starts after the open, so what counts is the work of the zap alone.
    os::countSyscalls();
    ASSERT_TRUE(t->zap()) << t->lastFailure().message;
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Ftruncate), 0);
    // The check for no writes is made just for the complete file; the other one lacks a byte that
    // has to be written at some point.
    if (withEndByte) {
      EXPECT_EQ(os::syscallCount(os::SyscallKind::Pwrite), 0) << "its header goes with the next writes";
    }
    os::resetSyscalls();
    // The close writes the header with its new date, and the missing end byte where there was
    // none, so both files end at the same size.
    ASSERT_TRUE(t->close());
    base::setTodayProvider(nullptr);
    const std::string bytes = fixtures::readBytes(path);
    ASSERT_EQ(bytes.size(), written.size());
    // The year is stored less 1900: 2011 gives 111, 0x6F, followed by month 3 and day 1.
    EXPECT_EQ(bytes.substr(1, 3), std::string("\x6F\x03\x01", 3)) << "the date of the zap";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(fixtures::readBytes(folder.file(withEndByte ? "vacia.fpt" : "sinfin.fpt")).size(), 512u);
  }
}

// A table held alone that fits in one page of the cache is read whole, once, when it is opened: its
// records need no further read. Shared, it is read as asked, for other holders may change it.
TEST_F(TableTest, ASmallTableHeldAloneIsReadOnceWholeAtItsOpen) {
  const std::string path = folder.file("pequena.dbf");
  std::vector<fixtures::Row> rows;
  // Each record takes 1 + 10 + 5 = 16 bytes, so the file holds 97 + 200 * 16 + 1 = 3298.
  for (int i = 1; i <= 200; ++i) rows.push_back({base::Value("R" + std::to_string(i)), base::Value(i)});
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 10, 0}, {"N", 'N', 5, 0}}, rows));
  for (const bool alone : {true, false}) {
    SCOPED_TRACE(alone ? "held alone" : "shared");
    // Counting starts before the open here, because the one read expected of a table held alone
    // happens during it.
    os::countSyscalls();
    auto t = Table::open(path, alone ? kExclusive : kShared);
    ASSERT_TRUE(t);
    for (std::uint32_t r = 1; r <= 200; ++r) {
      ASSERT_TRUE(t->go(r));
      EXPECT_EQ(read(*t, "C").text(), base::padR("R" + std::to_string(r), 10));
      EXPECT_EQ(read(*t, "N").number(), r);
    }
    if (alone) {
      // One read serves the open and all 200 records; a second one would mean that the whole-file
      // read was not used.
      EXPECT_EQ(os::syscallCount(os::SyscallKind::Pread), 1);
    } else {
      EXPECT_GT(os::syscallCount(os::SyscallKind::Pread), 1);
    }
    os::resetSyscalls();
  }
}

TEST_F(TableTest, PackKeepsLiveRecordsAndTheirMemos) {
  const std::string path = folder.file("pack.dbf");
  // A value after those of the fields marks the record deleted, so "b" and "d" go and "a" and "c"
  // stay.
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}, {"M", 'M', 10, 0}},
                                  {{base::Value("a"), base::Value("uno")},
                                   {base::Value("b"), base::Value("dos"), base::Value(true)},
                                   {base::Value("c"), base::Value("tres")},
                                   {base::Value("d"), base::Value("cuatro"), base::Value(true)}}));
  auto t = Table::open(path, kExclusive);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->pack()) << t->lastFailure().message;
  EXPECT_EQ(t->recordCount(), 2u);
  // The third record moves up to fill the gap of the second, and its memo has to come with it.
  ASSERT_TRUE(t->go(2));
  EXPECT_TRUE(base::exactlyEquals(read(*t, "C"), base::Value("c ")));
  EXPECT_TRUE(base::exactlyEquals(read(*t, "M"), base::Value("tres")));
  // The table stays open exclusively: another open is refused.
  EXPECT_FALSE(Table::open(path, kShared));
  EXPECT_EQ(dbf::lastOpenError().code, 32);
  ASSERT_TRUE(t->appendBlank());
  ASSERT_TRUE(t->close());
  // Two live records and the appended one, 13 bytes each, stand between the 97 bytes of header and
  // the end byte. The append after the pack shows that the table still writes to the file now
  // under its name.
  EXPECT_EQ(fixtures::readBytes(path).size(), 32u + 64u + 1u + 3u * 13u + 1u);
}

// The pack puts its result in place by a rename; when that fails, the original must keep its
// bytes, its deleted record and its exclusive hold.
TEST_F(TableTest, PackThatCannotSwapLeavesTheOriginal) {
  const std::string path = folder.file("keep.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}, {{base::Value("a")}, {base::Value("b"), base::Value(true)}}));
  const std::string before = fixtures::readBytes(path);
  auto t = Table::open(path, kExclusive);
  // Armed after the open, so the first rename counted is one made by the pack.
  os::failNthCall(os::SyscallKind::Rename, 1, EIO);
  EXPECT_FALSE(t->pack());
  EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::Io);
  EXPECT_EQ(fixtures::readBytes(path), before);
  // Still open, exclusively, with both records.
  EXPECT_TRUE(t->isOpen());
  EXPECT_EQ(t->recordCount(), 2u);
  EXPECT_FALSE(Table::open(path, kShared));
  ASSERT_TRUE(t->close());
}

// A failed write is reported by the commit and is not forgotten: the same call made again, with no
// new change, completes it.
TEST_F(TableTest, FailedWriteMakesCommitFail) {
  const std::string path = folder.file("fail.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}, {{base::Value("a")}}));
  auto t = Table::open(path, kExclusive);
  ASSERT_TRUE(t->setFieldValue(0, base::Value("b")));
  os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC);
  EXPECT_FALSE(t->commit());
  EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::Io);
  EXPECT_NE(t->lastFailure().message.find("fail.dbf: cannot write the table"), std::string::npos) << t->lastFailure().message;
  // The write is still pending: once the disk answers again, it reaches the file.
  EXPECT_TRUE(t->commit()) << t->lastFailure().message;
  // Byte 65 is the deleted flag of record 1, so 66 is the first character of its field.
  EXPECT_EQ(fixtures::readBytes(path)[66], 'b');
}

// A shared append that fails must undo itself in full: the count in this object, the lock taken
// for the new record, and the header other holders read.
TEST_F(TableTest, SharedAppendThatCannotWriteLeavesNoRecord) {
  const std::string path = folder.file("append.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}, {{base::Value("a")}}));
  const std::string before = fixtures::readBytes(path);
  auto t = Table::open(path, kShared);
  os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 10);
  EXPECT_FALSE(t->appendBlank());
  // Writes work again from here on, so the checks below see what the failed append left and not a
  // further failure.
  os::resetSyscalls();
  EXPECT_EQ(t->recordCount(), 1u);
  EXPECT_TRUE(t->lockedRecords().empty());
  auto other = Table::open(path, kShared);
  EXPECT_EQ(other->recordCount(), 1u);
  // The first eight bytes are the version, the date of the last update and the record count.
  EXPECT_EQ(fixtures::readBytes(path).substr(0, 8), before.substr(0, 8));
}

// Each row is one refused open. The two flags say how the table is held first and how it is then
// asked for; the first flag has no effect in rows that name a missing file or folder.
struct OpenErrorRow {
  const char* what;
  const char* path;  // relative to the test folder; "" = the folder's table
  bool firstExclusive;
  bool secondExclusive;
  // These are the Windows system codes: 2 for a missing file, 3 for a missing folder, 32 for a
  // sharing violation.
  int code;
  dbf::OpenFailureKind kind;
};

TEST_F(TableTest, OpenErrorsGiveTheirCodes) {
  const std::string path = folder.file("open.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}));
  const OpenErrorRow rows[] = {
      {"missing file", "nothere.dbf", false, false, 2, dbf::OpenFailureKind::FileMissing},
      {"missing folder", "nofolder/x.dbf", false, false, 3, dbf::OpenFailureKind::FolderMissing},
      {"exclusive while shared", "", false, true, 32, dbf::OpenFailureKind::SharingViolation},
      {"shared while exclusive", "", true, false, 32, dbf::OpenFailureKind::SharingViolation},
      {"exclusive while exclusive", "", true, true, 32, dbf::OpenFailureKind::SharingViolation},
  };
  for (const OpenErrorRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Declared outside the if so that the first hold lasts through the second open; released
    // earlier, there would be no conflict to report.
    std::unique_ptr<Table> first;
    // A non-empty path is taken inside the test folder; an empty one stands for the table made
    // above.
    const std::string target = *row.path ? folder.file(row.path) : path;
    if (!*row.path) {
      first = Table::open(path, OpenOptions{row.firstExclusive, false});
      ASSERT_TRUE(first);
    }
    EXPECT_FALSE(Table::open(target, OpenOptions{row.secondExclusive, false}));
    EXPECT_EQ(dbf::lastOpenError().code, row.code);
    EXPECT_EQ(dbf::lastOpenError().kind, row.kind);
    EXPECT_EQ(dbf::lastOpenError().path, target);
    EXPECT_FALSE(dbf::lastOpenError().message.empty());
  }
  // A success clears the channel.
  EXPECT_TRUE(Table::open(path, kShared));
  EXPECT_EQ(dbf::lastOpenError().kind, dbf::OpenFailureKind::None);
  EXPECT_EQ(dbf::lastOpenError().code, 0);
}

TEST_F(TableTest, ReadOnlyTableRefusesWrites) {
  const std::string path = folder.file("ro.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}, {{base::Value("a")}}));
  // Held alone but read-only: the refusals come from the second flag, as no lock is lacking.
  auto t = Table::open(path, OpenOptions{true, true});
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->setFieldValue(0, base::Value("b")));
  EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::ReadOnly);
  EXPECT_FALSE(t->appendBlank());
}

// Damage that leaves the records readable opens, with the problems listed. The fixture: header of 97
// bytes, records of 13 (flag, C2, M10 pointer), three records with memos in blocks 8, 9 and 10.
struct DamageRow {
  const char* what;
  std::int64_t offset;   // byte changed, -1 none
  int value;
  std::size_t cut;       // bytes cut from the end
  std::uint32_t records; // records readable
  // A part of the expected text, looked for in each listed problem.
  const char* problem;
};

TEST_F(TableTest, DamagedTablesOpenWithTheirProblems) {
  // Record 2 starts at 97 + 13 = 110; its flag and the two characters of C come first, so the
  // pointer begins at 113. The rows that add 8 change its ninth character: '9' turns block 9 into
  // 99, 'x' makes it unreadable.
  constexpr std::int64_t kRecord2Pointer = 97 + 13 + 3;  // "         9"
  const DamageRow rows[] = {
      {"count too high", 4, 9, 0, 3, "damaged.dbf: the header counts 9 records, the file holds 3"},
      {"end byte missing", -1, 0, 1, 3, "damaged.dbf: no end-of-file byte (0x1A) after the last record"},
      {"end byte wrong", 97 + 3 * 13, 'x', 0, 3, "damaged.dbf: the byte after the last record is 0x78"},
      {"last record cut", -1, 0, 4, 3, "damaged.dbf: the header counts 3 records, the file holds 2 and 10 bytes"},
      {"memo pointer beyond the memo file", kRecord2Pointer + 8, '9', 0, 3,
       "damaged.dbf: record 2, field M: memo pointer 99 is beyond the end of the memo file (11 blocks)"},
      {"memo pointer not a number", kRecord2Pointer + 8, 'x', 0, 3,
       "damaged.dbf: record 2, field M: memo pointer \"        x9\" is not a block number"},
  };
  for (const DamageRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row makes the table anew under the same name, so no damage carries over to the next.
    const std::string path = folder.file("damaged.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}, {"M", 'M', 10, 0}},
                                    {{base::Value("a"), base::Value("uno")},
                                     {base::Value("b"), base::Value("dos")},
                                     {base::Value("c"), base::Value("tres")}}));
    std::string bytes = fixtures::readBytes(path);
    // The offsets in the rows rest on this layout of 137 bytes; if the fixture changes, the test
    // stops here instead of damaging some other byte.
    ASSERT_EQ(bytes.size(), 97u + 3u * 13u + 1u);
    if (row.offset >= 0) bytes[static_cast<std::size_t>(row.offset)] = static_cast<char>(row.value);
    // A cut of 1 removes the end byte alone; a cut of 4 also takes three bytes of the last record,
    // leaving 10 of its 13. That record still counts as readable.
    bytes.resize(bytes.size() - row.cut);
    fixtures::writeBytes(path, bytes);

    auto t = Table::open(path, kShared);
    ASSERT_TRUE(t) << dbf::lastOpenError().message;
    EXPECT_EQ(t->recordCount(), row.records);
    base::Value v;
    for (std::uint32_t r = 1; r <= t->recordCount(); ++r) {
      ASSERT_TRUE(t->go(r));
      t->fieldValue(1, v);  // reads every memo: damage is reported, never thrown
    }
    // The whole list is searched, so other problems may stand beside the expected one; all of them
    // are shown if it is absent.
    bool seen = false;
    std::string all;
    for (const std::string& p : t->problems()) {
      seen = seen || p.find(row.problem) != std::string::npos;
      all += p + "\n";
    }
    EXPECT_TRUE(seen) << all;
  }
}

TEST_F(TableTest, UnreadableTableIsRefusedWithItsReason) {
  const std::string path = folder.file("bad.dbf");
  // Eleven bytes, fewer than the 32 of a header, so the open fails where the tables above opened
  // with problems.
  fixtures::writeBytes(path, "not a table");
  EXPECT_FALSE(Table::open(path));
  EXPECT_EQ(dbf::lastOpenError().kind, dbf::OpenFailureKind::Damaged);
  // The damage is found in the content and not reported by the system, so there is a kind and a
  // message but no system code.
  EXPECT_EQ(dbf::lastOpenError().code, 0);
  EXPECT_EQ(dbf::lastOpenError().message, path + ": the file holds 11 bytes, a table header needs 32");
}

// The current record's state through the moves of its documented transitions (RecordState).
TEST_F(TableTest, RecordStateFollowsItsTransitions) {
  using S = dbf::RecordState;
  const std::string path = folder.file("state.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 4, 0}}, {{base::Value("uno")}}));
  auto t = Table::open(path, kExclusive);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->recordState(), S::Clean);  // the open goes to record 1
  ASSERT_TRUE(t->setFieldValue(0, base::Value("dos")));
  EXPECT_EQ(t->recordState(), S::Changed);
  // Skips the deleted flag to compare the field alone.
  EXPECT_EQ(t->originalRecordBytes().substr(1), "uno ");
  ASSERT_TRUE(t->storeRecord());
  EXPECT_EQ(t->recordState(), S::Clean);
  // A new record has a state of its own before anything is written in it, so storing a blank
  // append can be told from storing a change.
  ASSERT_TRUE(t->appendBlank());
  EXPECT_EQ(t->recordState(), S::Appended);
  ASSERT_TRUE(t->setFieldValue(0, base::Value("tres")));
  EXPECT_EQ(t->recordState(), S::AppendedChanged);
  EXPECT_TRUE(t->isRecordChanged());
  ASSERT_TRUE(t->go(1));  // stores record 2 on the way
  EXPECT_EQ(t->recordState(), S::Clean);
  // There are two records now, so 3 is the phantom; go(2) below shows that it can be left again
  // and that record 2 was stored.
  EXPECT_FALSE(t->go(3));
  EXPECT_EQ(t->recordState(), S::Phantom);
  EXPECT_FALSE(t->setFieldValue(0, base::Value("x")));  // the phantom record is never changed
  EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::NoRecord);
  EXPECT_EQ(t->recordState(), S::Phantom);
  ASSERT_TRUE(t->go(2));
  EXPECT_EQ(read(*t, "C").text(), "tres");
  ASSERT_TRUE(t->zap());
  // With no records left there is none to stand on, so the zap itself ends on the phantom.
  EXPECT_EQ(t->recordState(), S::Phantom);
  EXPECT_TRUE(t->close());
}

TEST_F(TableTest, MissingMemoFileOpensWithAProblem) {
  const std::string path = folder.file("nomemo.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"M", 'M', 10, 0}}, {{base::Value("texto")}}));
  // The record still holds its pointer; just the file it points into is gone.
  ASSERT_TRUE(os::eraseFile(folder.file("nomemo.fpt")));
  auto t = Table::open(path, kExclusive);
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->hasMemoFile());
  // The memo reads as empty text rather than failing, while a write is refused, as it would have
  // nowhere to go.
  EXPECT_TRUE(base::exactlyEquals(read(*t, "M"), base::Value("")));
  EXPECT_FALSE(t->setFieldValue(0, base::Value("x")));
  EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::NoMemoFile);
  ASSERT_FALSE(t->problems().empty());
  EXPECT_NE(t->problems()[0].find("memo file nomemo.fpt cannot be opened"), std::string::npos) << t->problems()[0];
}

// A run of records read at once holds the bytes each record reads alone, deleted flags included;
// a run that goes past the last record, or starts at none, is refused.
TEST_F(TableTest, ARunOfRecordsReadsAsEachRecordAlone) {
  const std::string path = folder.file("Run.dbf");
  std::vector<fixtures::Row> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({base::Value("n" + std::to_string(i)), base::Value(i * 1.5)});
  ASSERT_TRUE(fixtures::makeTable(path, {{"NAME", 'C', 7, 0}, {"AMOUNT", 'N', 9, 2}}, rows));
  auto t = Table::open(path, kShared);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->go(7));
  // The table is shared, so the mark needs the record's lock; it is stored before the run is read.
  ASSERT_TRUE(t->lockRecord(7));
  ASSERT_TRUE(t->setDeleted(true));
  ASSERT_TRUE(t->storeRecord());
  ASSERT_TRUE(t->go(1));
  std::string run;
  // The arguments are the first record and how many: 250 from 5 covers records 5 to 254.
  ASSERT_TRUE(t->readRecordRun(5, 250, run));
  ASSERT_EQ(run.size(), 250u * t->header().recordLength);
  for (std::uint32_t r = 5; r < 255; ++r) {
    std::string one;
    ASSERT_TRUE(t->readRecordBytes(r, one));
    EXPECT_EQ(run.substr((r - 5) * t->header().recordLength, t->header().recordLength), one) << r;
  }
  // Record 7 is the third of the run, two record lengths in, and its first byte is the deleted
  // flag.
  EXPECT_EQ(run[2 * t->header().recordLength], '*');
  EXPECT_EQ(t->recNo(), 1u);  // the current record stays
  // The last record alone is the furthest run allowed; one record more is refused, as is a run of
  // none.
  EXPECT_TRUE(t->readRecordRun(300, 1, run));
  EXPECT_FALSE(t->readRecordRun(300, 2, run));
  EXPECT_FALSE(t->readRecordRun(0, 1, run));
  EXPECT_FALSE(t->readRecordRun(301, 1, run));
  EXPECT_FALSE(t->readRecordRun(1, 0, run));
  // In 32 bits 2 + 0xFFFFFFFF wraps round to 1, so a limit checked on that sum would let the run
  // through.
  EXPECT_FALSE(t->readRecordRun(2, 0xFFFFFFFFu, run));
}

TEST_F(TableTest, ProductionIndexFlag) {
  const std::string path = folder.file("flag.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}));
  {
    auto t = Table::open(path, kShared);
    // The flag belongs to the whole table, so in shared mode it needs the lock of the file.
    EXPECT_FALSE(t->setProductionIndex(true));
    ASSERT_TRUE(t->lockFile());
    ASSERT_TRUE(t->setProductionIndex(true));
    EXPECT_TRUE(t->hasProductionIndex());
  }
  // Read after the block has ended the hold. Byte 28 is the header's flag byte, and 0x01 in it
  // marks the production index.
  EXPECT_EQ(fixtures::readBytes(path)[28], 0x01);
  // Works on the path, with no table open here.
  ASSERT_TRUE(dbf::clearProductionIndexFlag(path));
  EXPECT_EQ(fixtures::readBytes(path)[28], 0x00);
}

TEST_F(TableTest, UpdateDateIsStampedOnWrite) {
  const std::string path = folder.file("date.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"C", 'C', 2, 0}}));
  // Byte 1 is the year less 1900; an old one lets the test tell a new stamp from the date the
  // fixture wrote.
  fixtures::patchByte(path, 1, 90);  // 1990
  base::setTodayProvider([] { return base::makeDate(2011, 3, 1); });
  {
    auto t = Table::open(path, kExclusive);
    EXPECT_EQ(base::yearOf(t->header().lastUpdate), 1990);
    // There is no explicit close: the end of the block releases the table, and the new date must
    // be in the file by then.
    ASSERT_TRUE(t->appendBlank());
  }
  // Put back after the block, so the fixed day still holds while the table is being released.
  base::setTodayProvider(nullptr);
  const std::string bytes = fixtures::readBytes(path);
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x6F\x03\x01", 3));
}

}  // namespace
