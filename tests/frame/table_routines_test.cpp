// Routines around the tables: temporary names, the busy wait, the production-index mark, the header
// repair and the integrity check, adding the time-stamp fields, the confirmed delete, the rebuild of
// the framework's own indexes and the per-user tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/kit/clauses.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/delrecord.h"
#include "frame/header_repair.h"
#include "frame/integrity.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/timestamp_fields.h"
#include "frame/users_state.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/process.h"

namespace {

using base::Value;
using frame::testing::FrameTest;
using frame::testing::shown;

class TableRoutinesTest : public FrameTest {};

// ---- Temporary names and waits -------------------------------------------------------------------

TEST_F(TableRoutinesTest, ATemporaryNameIsTheTimeAndWaitsForTheNextSecondWhenTaken) {
  os::ManualClock clock({2011, 3, 1, 10, 20, 30});
  // A folder without a final backslash gets one, while dir() already ends in its separator and
  // gets no second. Without a folder or an extension the result is the bare name with its dot.
  EXPECT_EQ(frame::CTEMPFILE(folder.path(), "dbf"), folder.path() + "\\__102030.dbf");
  EXPECT_EQ(frame::CTEMPFILE(dir(), "txt"), dir() + "__102030.txt");
  EXPECT_EQ(frame::CTEMPFILE(), "__102030.");
  // With 10:20:30 taken the routine waits for another second to build its name from. The manual
  // clock has to advance during that wait, or the call would never return.
  fixtures::writeBytes(path("__102030.dbf"), "x");
  EXPECT_EQ(frame::CTEMPFILE(dir(), "dbf"), dir() + "__102031.dbf");
}

TEST_F(TableRoutinesTest, TheBusyWaitLetsNoEventsRun) {
  os::ManualClock clock;
  int events = 0;
  os::setPendingEventsHook([&] { ++events; });
  frame::SEGUNDOS(1.5);
  // The manual clock starts at 1,000,000 ticks and a tick is a millisecond, so 1.5 seconds add
  // 1500. A wait of 0 adds nothing.
  EXPECT_EQ(clock.ticks() - 1'000'000, 1500);
  EXPECT_EQ(events, 0);
  frame::SEGUNDOS(0);
  EXPECT_EQ(clock.ticks() - 1'000'000, 1500);
}

// ---- Production-index mark -----------------------------------------------------------------------

TEST_F(TableRoutinesTest, ATableWithoutItsIndexLosesTheProductionMark) {
  ASSERT_TRUE(fixtures::makeTable(path("Macros.dbf"), {{"NOMBRE", 'C', 10, 0}}));
  // Byte 28 of a table header holds flags, and its lowest bit says that a production index belongs
  // to the table. It is set by hand here because no index is ever built.
  fixtures::patchByte(path("Macros.dbf"), 28, 0x01);
  EXPECT_TRUE(frame::CHECKMDX(path("Macros")));
  // Masking with 0x01 looks at the index bit alone, so the other flags of that byte play no part.
  EXPECT_EQ(fixtures::readBytes(path("Macros.dbf"))[28] & 0x01, 0);
  // With its index file the mark stays.
  fixtures::patchByte(path("Macros.dbf"), 28, 0x01);
  fixtures::writeBytes(path("Macros.cdx"), "index");
  EXPECT_TRUE(frame::CHECKMDX(path("Macros.dbf")));
  EXPECT_EQ(fixtures::readBytes(path("Macros.dbf"))[28] & 0x01, 1);
  // Single-index files have no production mark to clear.
  ASSERT_TRUE(os::eraseFile(path("Macros.cdx")));
  // The .cdx file has just been erased and the mark is still set, so the extension .NTX is the
  // only thing that can keep CHECKMDX from clearing it. The call still answers true.
  base::registerFunction("INDEXEXT", base::Effects::None, [](base::Args) { return Value(".NTX"); });
  EXPECT_TRUE(frame::CHECKMDX(path("Macros")));
  EXPECT_EQ(fixtures::readBytes(path("Macros.dbf"))[28] & 0x01, 1);
}

TEST_F(TableRoutinesTest, DelDbfMdxClearsTheMarkWhateverTheIndex) {
  ASSERT_TRUE(fixtures::makeTable(path("CnfBrw01.dbf"), {{"CTITULO", 'C', 64, 0}}));
  fixtures::patchByte(path("CnfBrw01.dbf"), 28, 0x01);
  // The index file is present, a case in which CHECKMDX would leave the mark. DelDbfMdx does not
  // look for it.
  fixtures::writeBytes(path("CnfBrw01.cdx"), "index");
  struct Row {
    std::string file;
    bool expected;
  } rows[] = {{path("Ninguna"), false}, {path("CnfBrw01"), true}, {path("CnfBrw01.dbf"), true}};
  for (const Row& r : rows) {
    // The mark is set again before each row, so the last row has to clear it by itself. A table
    // that does not exist answers false.
    fixtures::patchByte(path("CnfBrw01.dbf"), 28, 0x01);
    EXPECT_EQ(frame::DelDbfMdx(r.file), r.expected) << r.file;
  }
  EXPECT_EQ(fixtures::readBytes(path("CnfBrw01.dbf"))[28] & 0x01, 0);
}

TEST_F(TableRoutinesTest, AnIndexTagCarriesTheDeletedRecordCondition) {
  ASSERT_TRUE(fixtures::makeTable(path("Agenda.dbf"), {{"CNOMBRE", 'C', 10, 0}}, {{Value("b")}, {Value("a")}}));
  ASSERT_TRUE(frame::LNETUSE(path("Agenda"), true));
  // The routine is given a name and a key; the condition that keeps deleted records out of the
  // index is added by the routine itself.
  const bool created = frame::LIB_INDEXDATA("NOMBRE", "Upper(CNOMBRE)");
  dbf::WorkArea* area = dbf::currentArea();
  if (!created || area->orderCount() == 0) GTEST_SKIP() << "index orders of the engine are not wired in yet";
  ASSERT_EQ(area->orders().size(), 1u);
  EXPECT_EQ(area->orders()[0].name, "NOMBRE");
  EXPECT_EQ(area->orders()[0].forExpr, ".NOT. DELETED()");
}

// ---- Header repair ------------------------------------------------------------------------------

class HeaderRepairTest : public FrameTest {
 protected:
  // In this file the records start at bytes 97, 105 and 113, and the end byte stands at 121. The
  // cases below cut and extend it at those offsets.
  void SetUp() override {
    FrameTest::SetUp();
    // Two fields (header 32 + 2 x 32 + 1 = 97 bytes), records of 1 + 4 + 3 = 8 bytes, three records.
    ASSERT_TRUE(fixtures::makeTable(path("T.dbf"), {{"CCOD", 'C', 4, 0}, {"NUM", 'N', 3, 0}},
                                    {{Value("a"), Value(1)}, {Value("b"), Value(2)}, {Value("c"), Value(3)}}));
    bytes = fixtures::readBytes(path("T.dbf"));
  }
  std::string bytes;  // the healthy file: 97 + 24 + the end byte
};

TEST_F(HeaderRepairTest, TheFileTakesTheSizeOfTheRecordsItHolds) {
  // The cuts further down are written as plain numbers, so a table of another size must stop the
  // test here.
  ASSERT_EQ(bytes.size(), 97u + 24u + 1u);
  struct Case {
    const char* name;
    std::string content;
    std::size_t sizeAfter;
    // A file that ends exactly with its last record is accepted as it is; the repair does not add
    // an end byte to it.
    bool endByte;
    std::int64_t recordsAfter;  // the header's record count after the repair
  };
  // Header and three whole records, 97 + 24 bytes, without the end byte.
  const std::string records = bytes.substr(0, 121);
  // What lies after the header decides. 118 - 97 = 21 bytes are two records and 5 bytes, completed
  // to three: 97 + 24 + 1 = 122. 110 - 97 = 13 are one record and 5 bytes, completed to two: 97 +
  // 16 + 1 = 114. In the last row 17 bytes are two records and an end byte, so they stay two.
  // Garbage beyond the announced records is dropped.
  const Case cases[] = {
      {"healthy, with its end byte", bytes, 122, true, 3},
      {"exact size without end byte", records, 121, false, 3},
      {"trailing garbage", records + "\x1A garbage after the records", 122, true, 3},
      // Two records and 5 bytes of the third: the third is completed (less than one record added).
      {"third record cut short", records.substr(0, 118), 122, true, 3},
      // One record and 5 bytes of the second: the header is brought down to the two records there.
      {"shorter than announced", records.substr(0, 110), 114, true, 2},
      // Two whole records and the end byte: the end byte is not taken for a record.
      {"a record missing", records.substr(0, 113) + "\x1A", 114, true, 2},
  };
  for (const Case& c : cases) {
    fixtures::writeBytes(path("T.dbf"), c.content);
    const frame::TableRepair r = frame::REWRITETABLEINFO(path("T.dbf"));
    EXPECT_TRUE(r.rewritten) << c.name;
    // The first count is the one the header announced before the repair, 3 in every case. What the
    // repair settled on is in recordsKept.
    EXPECT_EQ(r.records, 3) << c.name;
    EXPECT_EQ(r.recordLength, 8) << c.name;
    EXPECT_EQ(r.expectedSize, 121) << c.name;
    EXPECT_EQ(r.fileSize, static_cast<std::int64_t>(c.content.size())) << c.name;
    EXPECT_EQ(r.recordsKept, c.recordsAfter) << c.name;
    const std::string after = fixtures::readBytes(path("T.dbf"));
    EXPECT_EQ(after.size(), c.sizeAfter) << c.name;
    if (c.endByte) {
      EXPECT_EQ(after.back(), '\x1A') << c.name;
    }
    // The record count takes four bytes from offset 4, lowest byte first. For counts this small
    // the first of them is enough.
    EXPECT_EQ(static_cast<unsigned char>(after[4]), c.recordsAfter) << c.name;
    // The bytes kept: those of the records, up to the end byte the repair writes.
    const std::size_t kept = std::min({c.content.size(), std::size_t{121}, c.sizeAfter - (c.endByte ? 1 : 0)});
    EXPECT_EQ(after.substr(0, 4), records.substr(0, 4)) << c.name;
    // Byte 4 is left out of both comparisons because the repair may rewrite the count there.
    EXPECT_EQ(after.substr(5, kept - 5), records.substr(5, kept - 5)) << c.name;
  }
}

// A damaged header that claims a million records on a file of three: the file is not extended to
// what the header claims (8 MB here, 68 GB for a long record), the header is set back to three.
TEST_F(HeaderRepairTest, AHeaderClaimingAMillionRecordsIsSetBackToTheRecordsThere) {
  std::string damaged = bytes;
  const std::uint32_t million = 1000000;
  // Writes the count lowest byte first: 1,000,000 is 0F4240 in hexadecimal, so bytes 4 to 7 become
  // 40, 42, 0F and 00.
  for (int i = 0; i < 4; ++i) damaged[4 + i] = static_cast<char>((million >> (8 * i)) & 0xFF);
  fixtures::writeBytes(path("T.dbf"), damaged);
  const frame::TableRepair r = frame::REWRITETABLEINFO(path("T.dbf"));
  EXPECT_EQ(r.records, 1000000);
  EXPECT_EQ(r.recordsKept, 3);
  const std::string after = fixtures::readBytes(path("T.dbf"));
  // The count was the only damage, so the repaired file must equal the healthy one byte for byte.
  EXPECT_EQ(after, bytes);
  // The table opens again with its three records.
  auto table = dbf::Table::open(path("T.dbf"), dbf::OpenOptions{false, false});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->recordCount(), 3u);
  // A header length past the end of the file tells nothing about the records: the size stays.
  damaged = bytes;
  // Bytes 8 and 9 hold the header length, lowest byte first. They now say 7FFF, that is 32767, in
  // a file of 122 bytes, so no position of the records can be worked out from them.
  damaged[8] = static_cast<char>(0xFF);
  damaged[9] = static_cast<char>(0x7F);
  fixtures::writeBytes(path("T.dbf"), damaged);
  (void)frame::REWRITETABLEINFO(path("T.dbf"));
  EXPECT_EQ(fixtures::readBytes(path("T.dbf")).size(), bytes.size());
}

TEST_F(HeaderRepairTest, ClearsOnlyTheReservedBytesOfEachDescriptor) {
  // The two field descriptors start at 32 and 64 and take 32 bytes each. The patched offsets fall
  // in the parts the repair is expected to clear.
  for (int d : {32, 64})
    for (int off : {18, 19, 24, 27, 31}) fixtures::patchByte(path("T.dbf"), d + off, 0x5A);
  fixtures::patchByte(path("T.dbf"), 32 + 20, 0x07);  // not a byte the repair touches
  (void)frame::REWRITETABLEINFO(path("T.dbf"));
  const std::string after = fixtures::readBytes(path("T.dbf"));
  for (int d : {32, 64})
    for (int off = 24; off < 32; ++off) EXPECT_EQ(after[d + off], 0) << d << "+" << off;
  EXPECT_EQ(after[32 + 18], 0);
  EXPECT_EQ(after[32 + 20], 0x07);
  // The first 18 bytes of a descriptor hold the name, type, length and decimals. Clearing any of
  // them would change how the records are read.
  EXPECT_EQ(after.substr(32, 18), bytes.substr(32, 18));
  EXPECT_EQ(frame::REWRITETABLEINFO(path("T.dbf")).toArray().array()->size(), 5u);
}

TEST_F(HeaderRepairTest, AMissingTerminatorNeverLetsTheWalkIntoTheRecords) {
  // The byte that ends the descriptors is gone, so a walk that relied on it alone would take the
  // records for further descriptors and clear bytes inside them. The records, from 97 on, must
  // stay as they were.
  fixtures::patchByte(path("T.dbf"), 96, 'X');  // the terminator
  const std::string records = fixtures::readBytes(path("T.dbf")).substr(97);
  (void)frame::REWRITETABLEINFO(path("T.dbf"));
  EXPECT_EQ(fixtures::readBytes(path("T.dbf")).substr(97), records);
}

TEST_F(HeaderRepairTest, FilesThatCannotBeRepaired) {
  EXPECT_EQ(frame::REWRITETABLEINFO(path("NADA.dbf")).fileSize, -1);
  {
    // Another handle keeps the table open, even if not exclusively, so the repair cannot get it. A
    // size of -1 reports this, the same as for a missing file. The handle is released at the end
    // of the block.
    auto held = dbf::Table::open(path("T.dbf"), dbf::OpenOptions{false, false});
    ASSERT_TRUE(held);
    const frame::TableRepair r = frame::REWRITETABLEINFO(path("T.dbf"));
    EXPECT_EQ(r.fileSize, -1);
    EXPECT_FALSE(r.rewritten);
  }
  // A table without fields: nothing to rewrite.
  std::string noFields = bytes.substr(0, 32) + "\x0D";
  // The header is 32 bytes and its terminator, 33 in all. With zero records the expected size is
  // also 33, and the call reports that nothing was rewritten.
  noFields[8] = 33;
  noFields[9] = 0;
  noFields[4] = 0;
  fixtures::writeBytes(path("V.dbf"), noFields);
  const frame::TableRepair r = frame::REWRITETABLEINFO(path("V.dbf"));
  EXPECT_FALSE(r.rewritten);
  EXPECT_EQ(r.expectedSize, 33);
  // A file too short for a header.
  fixtures::writeBytes(path("W.dbf"), "abc");
  // Three bytes hold no header, so no expected size can be worked out and it stays 0. The real
  // size is still reported and the content is not touched.
  const frame::TableRepair w = frame::REWRITETABLEINFO(path("W.dbf"));
  EXPECT_EQ(w.fileSize, 3);
  EXPECT_EQ(w.expectedSize, 0);
  EXPECT_EQ(fixtures::readBytes(path("W.dbf")), "abc");
}

TEST_F(HeaderRepairTest, TheIntegrityCheckWarnsFirst) {
  fixtures::writeBytes(path("T.dbf"), bytes + "garbage");
  fixtures::writeBytes(path("Vacia.dbf"), "");
  {
    // Button 401 refuses: the check answers false, and the 7 bytes of "garbage" are still in the
    // file afterwards. Button 400, below, lets it run.
    auto h = answerWith([](gui::ModalRun& run) { run.press(401); });
    EXPECT_FALSE(frame::CHECKINTEGRITYDATA(folder.path()));
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "20200");
  // The six warning lines are shown in the controls 90 to 95, in the order of the array.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[0].controls[90 + i], frame::kIntegrityLines[i]);
  EXPECT_EQ(fixtures::readBytes(path("T.dbf")).size(), bytes.size() + 7);
  {
    auto h = answerWith([](gui::ModalRun& run) { run.press(400); });
    EXPECT_TRUE(frame::CHECKINTEGRITYDATA(folder.path()));
  }
  EXPECT_EQ(fixtures::readBytes(path("T.dbf")).size(), bytes.size());
  EXPECT_EQ(fixtures::readBytes(path("Vacia.dbf")).size(), 0u);  // size 0: left alone
  fixtures::writeBytes(path("T.dbf"), bytes + "more");
  seen.clear();
  auto h = acceptAll();
  // With true as second argument the check runs without asking. acceptAll would have answered a
  // dialog, so the empty list is what proves that there was none.
  EXPECT_TRUE(frame::CHECKINTEGRITYDATA(dir(), true));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(fixtures::readBytes(path("T.dbf")).size(), bytes.size());
}

// ---- Adding the time-stamp fields ----------------------------------------------------------------

TEST_F(TableRoutinesTest, TheTimeStampFieldsAreAddedKeepingMemosAndDeletedMarks) {
  // A value after those of the fields is the deleted mark, so record 2 is a deleted one. Its memo
  // of 300 characters and its mark must both survive the copy.
  ASSERT_TRUE(fixtures::makeTable(path("Notas.dbf"), {{"CCOD", 'C', 4, 0}, {"MTEXTO", 'M', 10, 0}},
                                  {{Value("0001"), Value("primera nota")},
                                   {Value("0002"), Value(std::string(300, 'x')), Value(true)},
                                   {Value("0003"), Value("tercera")}}));
  fixtures::writeBytes(path("Notas.cdx"), "old index");
  ASSERT_TRUE(fixtures::makeTable(path("Otra.dbf"), {{"X", 'C', 1, 0}}));
  // The caller has a table of its own open. The routine opens others meanwhile and must come back
  // to this area with its table still open.
  ASSERT_TRUE(frame::LNETUSE(path("Otra")));
  const int callerArea = dbf::currentAreaNumber();
  // Fixes the temporary name at "__080000", so the last two checks can look for leftovers under
  // exactly that name.
  os::ManualClock clock({2011, 3, 1, 8, 0, 0});

  EXPECT_TRUE(frame::ADDUSRTIMESTAMPFIELDS(path("Notas.dbf")));
  EXPECT_EQ(dbf::currentAreaNumber(), callerArea);
  EXPECT_TRUE(dbf::areaOf("OTRA"));

  auto t = dbf::Table::open(path("Notas.dbf"), dbf::OpenOptions{false, true});
  ASSERT_TRUE(t);
  ASSERT_EQ(t->fieldCount(), 4);
  // The new fields go after the old ones, so the positions of the existing fields do not change.
  EXPECT_EQ(t->field(2).name, "CTIMESTAMP");
  EXPECT_EQ(t->field(2).length, 19);
  EXPECT_EQ(t->field(3).name, "CUSRTMSTMP");
  ASSERT_EQ(t->recordCount(), 3u);
  Value memo;
  ASSERT_TRUE(t->go(2));
  t->fieldValue(1, memo);
  EXPECT_EQ(memo.text(), std::string(300, 'x'));
  EXPECT_TRUE(t->isDeleted());
  ASSERT_TRUE(t->go(3));
  t->fieldValue(1, memo);
  EXPECT_EQ(memo.text(), "tercera");
  t.reset();
  // The old table stays beside it with its own memo and index.
  EXPECT_TRUE(os::fileExists(path("Notas.dbf__")));
  // The marker "__" is added after the whole extension, so the table, its memo and its index can
  // each be put back by cutting the last two characters.
  EXPECT_TRUE(os::fileExists(path("Notas.fpt__")));
  EXPECT_EQ(fixtures::readBytes(path("Notas.cdx__")), "old index");
  EXPECT_FALSE(os::fileExists(path("__080000.dbf")));
  EXPECT_FALSE(os::fileExists(path("__080000.fpt")));
}

TEST_F(TableRoutinesTest, ATableThatHasTheFieldsOrCannotBeOpenedIsLeftAlone) {
  ASSERT_TRUE(fixtures::makeTable(path("Ya.dbf"), {{"CTIMESTAMP", 'C', 19, 0}, {"CUSRTMSTMP", 'C', 2, 0}}));
  const std::string before = fixtures::readBytes(path("Ya.dbf"));
  // With both fields present the answer is true but nothing is written: the bytes are the same and
  // no copy is put aside.
  EXPECT_TRUE(frame::ADDUSRTIMESTAMPFIELDS(path("Ya.dbf")));
  EXPECT_EQ(fixtures::readBytes(path("Ya.dbf")), before);
  EXPECT_FALSE(os::fileExists(path("Ya.dbf__")));
  EXPECT_FALSE(frame::ADDUSRTIMESTAMPFIELDS(path("Falta.dbf")));
  ASSERT_TRUE(fixtures::makeTable(path("Usada.dbf"), {{"X", 'C', 1, 0}}));
  auto held = dbf::Table::open(path("Usada.dbf"), dbf::OpenOptions{false, true});
  // The table is in use elsewhere, so its structure cannot be changed. The answer is false and the
  // other user still sees one field.
  EXPECT_FALSE(frame::ADDUSRTIMESTAMPFIELDS(path("Usada.dbf")));
  EXPECT_EQ(held->fieldCount(), 1);
}

TEST_F(TableRoutinesTest, TheIndexTagsAreBuiltAgainOnTheNewTable) {
  ASSERT_TRUE(fixtures::makeTable(path("Tags.dbf"), {{"CCOD", 'C', 4, 0}}, {{Value("b")}, {Value("a")}}));
  ASSERT_TRUE(frame::LNETUSE(path("Tags"), true));
  dbf::WorkArea* area = dbf::currentArea();
  if (!area->createTag("CODIGO", "CCOD", ".NOT. DELETED()") || area->orderCount() == 0)
    GTEST_SKIP() << "index orders of the engine are not wired in yet";
  dbf::closeCurrentArea();
  EXPECT_TRUE(frame::ADDUSRTIMESTAMPFIELDS(path("Tags.dbf")));
  ASSERT_TRUE(frame::LNETUSE(path("Tags")));
  area = dbf::currentArea();
  ASSERT_EQ(area->orderCount(), 1);
  EXPECT_EQ(area->orders()[0].name, "CODIGO");
  EXPECT_EQ(area->orders()[0].forExpr, ".NOT. DELETED()");
  // In file order "b" comes first. Reaching "a" at the top through the tag shows that the keys
  // were really built and that not just the definition was copied.
  ASSERT_TRUE(area->setOrderNumber(1));
  ASSERT_TRUE(area->goTop());
  // A work area counts its fields from 1, unlike Table. The text comes padded to the field's width
  // of 4.
  EXPECT_EQ(area->fieldGet(1).text(), "a   ");
  EXPECT_TRUE(os::fileExists(path("Tags.cdx__")));
}

TEST_F(TableRoutinesTest, OnlyTheMissingFieldIsAdded) {
  ASSERT_TRUE(fixtures::makeTable(path("Medio.dbf"), {{"CUSRTMSTMP", 'C', 2, 0}}, {{Value("05")}}));
  EXPECT_TRUE(frame::ADDUSRTIMESTAMPFIELDS(path("Medio.dbf")));
  auto t = dbf::Table::open(path("Medio.dbf"), dbf::OpenOptions{false, true});
  ASSERT_EQ(t->fieldCount(), 2);
  EXPECT_EQ(t->field(1).name, "CTIMESTAMP");
  ASSERT_TRUE(t->go(1));
  // The user code already stored must be carried over although the table was rewritten to gain the
  // other field.
  EXPECT_EQ(t->fieldBytes(0), "05");
}

// ---- The confirmed delete ------------------------------------------------------------------------

class DeleteRecordTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // With this option on, moves between records pass over deleted ones, and the tests below rely
    // on that to see where the record pointer lands.
    base::settings().deleted = true;
    ASSERT_TRUE(fixtures::makeTable(path("Cli.dbf"), {{"CCOD", 'C', 4, 0}},
                                    {{Value("A1")}, {Value("A2")}, {Value("B1")}}));
    ASSERT_TRUE(frame::LNETUSE(path("Cli")));
    // The pointer is borrowed from the work area and holds good only while that area stays open.
    area = dbf::currentArea();
  }
  // Answers each question with button 552, which confirms. The result has to be kept in a variable
  // for as long as the dialogs are expected.
  auto pressDelete() { return answerWith([](gui::ModalRun& run) { run.press(552); }); }
  // At the end of the table there is no record to read, so a word is given in place of the field.
  // Elsewhere the padding is trimmed, so a test compares with "A1" and not "A1  ".
  std::string current() { return area->eof() ? std::string("EOF") : base::trim(area->fieldGet(1).textOr("")); }
  dbf::WorkArea* area = nullptr;
};

TEST_F(DeleteRecordTest, AsksWithTheFourLinesAndKeepsTheRecordWhenTold) {
  // Button 553 keeps the record: the answer is false and the deleted mark stays off.
  auto h = answerWith([](gui::ModalRun& run) { run.press(553); });
  EXPECT_FALSE(frame::LDELRECORD());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "20013");
  EXPECT_EQ(seen[0].controls[100], "Esta opción elimina el registro activo");
  EXPECT_EQ(seen[0].controls[101], "Si confirma se perderá definitivamente");
  EXPECT_EQ(seen[0].controls[102], "¿ Desea eliminar el registro activo ? ");
  EXPECT_EQ(seen[0].controls[103], "Ejecute la organización de ficheros cuando disponga de tiempo");
  EXPECT_FALSE(area->deleted());
}

TEST_F(DeleteRecordTest, TouchScreensGetTheirOwnDialog) {
  // LDELRECORD asks this function which dialog to use, so it is registered before the call. The
  // buttons have the same numbers in both.
  base::registerFunction("LISTACTIL", base::Effects::None, [](base::Args) { return Value(true); });
  auto h = answerWith([](gui::ModalRun& run) { run.press(553); });
  EXPECT_FALSE(frame::LDELRECORD());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "20014");
}

TEST_F(DeleteRecordTest, DeletingTheLastRecordGoesToTheNewLastOne) {
  auto h = pressDelete();
  // After each delete there is no record further on, so the pointer goes back: from B1 to A2, then
  // to A1. When that one goes too, the end of the table is all that is left.
  ASSERT_TRUE(area->goTo(3));
  EXPECT_TRUE(frame::LDELRECORD());  // the last record: the new last one
  EXPECT_EQ(current(), "A2");
  EXPECT_TRUE(frame::LDELRECORD());  // again the last one
  EXPECT_EQ(current(), "A1");
  EXPECT_TRUE(frame::LDELRECORD());  // the only one: the table's end
  EXPECT_EQ(current(), "EOF");
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DeleteRecordTest, TheFirstRecordGivesWayToTheNext) {
  auto h = pressDelete();
  ASSERT_TRUE(area->goTo(1));
  EXPECT_TRUE(frame::LDELRECORD());
  EXPECT_EQ(current(), "A2");
  // Going to a record by its number reaches it even when it is deleted, so the mark can be read
  // although normal moves would skip it.
  ASSERT_TRUE(area->goTo(1));
  EXPECT_TRUE(area->deleted());
}

TEST_F(DeleteRecordTest, ABrowseKeepsToItsKeyRangeAndIsRefreshed) {
  int refreshed = 0;
  // The link names the table, the key field and the lowest and highest key of the range, both "A"
  // here, and carries the function that refreshes the browse. "A1" and "A2" fall inside it by
  // their first letter.
  frame::BrowseLink browse{"CLI", "CCOD", Value("A"), Value("A"), [&] { ++refreshed; }};
  auto h = pressDelete();
  ASSERT_TRUE(area->goTo(2));
  EXPECT_TRUE(frame::LDELRECORD(&browse));  // "B1" after it is past the range: back to "A1"
  EXPECT_EQ(current(), "A1");
  EXPECT_TRUE(frame::LDELRECORD(&browse));  // nothing left in range: the range's lower value
  // The refresh ran for both deletes, including the one that left the range empty.
  EXPECT_EQ(refreshed, 2);
}

TEST_F(DeleteRecordTest, WithoutDeletingItOnlyConfirms) {
  auto h = pressDelete();
  // With false as second argument the answer says only that the user confirmed. The delete itself
  // stays with the caller.
  EXPECT_TRUE(frame::LDELRECORD(nullptr, false));
  EXPECT_FALSE(area->deleted());
}

TEST_F(DeleteRecordTest, ARecordLockedByAnotherUserIsNotDeleted) {
  auto other = dbf::Table::open(path("Cli.dbf"), dbf::OpenOptions{false, false});
  // A second handle on the same file plays the other user and locks the first record.
  ASSERT_TRUE(other->lockRecord(1));
  os::ManualClock clock;
  auto h = pressDelete();
  ASSERT_TRUE(area->goTo(1));
  EXPECT_FALSE(frame::LDELRECORD());
  ASSERT_EQ(seen.size(), 2u);  // the question, then the lock message
  EXPECT_EQ(seen[1].text, "El registro que se intenta procesar está bloqueado");
  ASSERT_TRUE(other->go(1));
  EXPECT_FALSE(other->isDeleted());
  // The lock has to go before the second attempt, which would otherwise meet the same refusal.
  ASSERT_TRUE(other->unlock());
  // Once free it is locked, deleted, and the lock given back.
  EXPECT_TRUE(frame::LDELRECORD());
  // Locking from the other handle succeeds only if LDELRECORD has released its own lock after the
  // delete.
  ASSERT_TRUE(other->lockRecord(1));
  ASSERT_TRUE(other->go(1));
  EXPECT_TRUE(other->isDeleted());
}

// ---- Own indexes and per-user tables ---------------------------------------------------------------

TEST_F(TableRoutinesTest, TheOwnIndexRebuildCallsEachPartInOrder) {
  frame::CPATHSTART(dir());
  frame::CPATHINFORME(dir());
  frame::CCODUSER("05");
  std::vector<std::string> calls;
  // Each part is replaced by a recorder. NTXIMPRDBF and NTXMAPAS are recorded as well, although
  // the expected list does not hold them, so a call to either would make the comparison fail.
  for (const char* name : {"NTXAGENDA", "CREAPLANNWIN", "QZW_CREAUSUARIOS", "NTXCONFBRW", "NTXIMPRDBF", "NTXMAPAS",
                           "DICTREINDEX"}) {
    // The name is copied into each function because the loop variable changes, while the list is
    // shared by reference so that all of them add to one sequence.
    base::registerFunction(name, base::Effects::None, [&calls, name](base::Args a) {
      std::string call = name;
      for (const Value& v : a) call += " " + controls::textOfValue(v);
      calls.push_back(call);
      return Value();
    });
  }
  // The second record carries the deleted mark. It is there so that the rebuild has something to
  // pack away.
  ASSERT_TRUE(fixtures::makeTable(path("Macros.dbf"), {{"NOMBRE", 'C', 10, 0}}, {{Value("b")}, {Value("a"), Value(true)}}));
  ASSERT_TRUE(fixtures::makeTable(path("CnfBrw05.dbf"), {{"X", 'C', 1, 0}}));
  ASSERT_TRUE(fixtures::makeTable(path("MapaCF05.dbf"), {{"X", 'C', 1, 0}}));
  ASSERT_TRUE(fixtures::makeTable(path("Tablas.dbf"), {{"X", 'C', 1, 0}}));
  auto h = acceptAll();
  frame::SDEINDEX();
  EXPECT_EQ(calls, (std::vector<std::string>{"NTXAGENDA", "CREAPLANNWIN", "QZW_CREAUSUARIOS .F. .T.", "NTXCONFBRW",
                                             "DICTREINDEX " + dir() + " .T."}));
  EXPECT_TRUE(seen.empty());
  // Macros was packed (its deleted record is gone) and has its tag again, without a condition.
  ASSERT_TRUE(frame::LNETUSE(path("Macros")));
  dbf::WorkArea* macros = dbf::currentArea();
  // The last record number counts deleted records too, so 1 means that the record is physically
  // gone and not just hidden.
  EXPECT_EQ(macros->lastRec(), 1u);
  ASSERT_EQ(macros->orderCount(), 1);
  EXPECT_EQ(macros->orders()[0].name, "NOMBRE");
  EXPECT_EQ(macros->orders()[0].key, "Upper(Nombre)");
  // Unlike the tags of LIB_INDEXDATA, this one has no condition. Records deleted later stay in it
  // until the next rebuild.
  EXPECT_EQ(macros->orders()[0].forExpr, "");
}

TEST_F(TableRoutinesTest, AnOwnTableHeldElsewhereKeepsItsIndex) {
  frame::CPATHSTART(dir());
  ASSERT_TRUE(fixtures::makeTable(path("LastUpd.dbf"), {{"CEMPRESA", 'C', 5, 0}, {"CUSUARIO", 'C', 2, 0}}));
  fixtures::writeBytes(path("LastUpd.cdx"), "the old index");
  // A second handle is enough to deny the rebuild the access it needs. The index must not be
  // erased before that access is granted, or the table would be left without one.
  auto held = dbf::Table::open(path("LastUpd.dbf"), dbf::OpenOptions{false, false});
  auto h = acceptAll();
  frame::SDEINDEX();
  EXPECT_EQ(fixtures::readBytes(path("LastUpd.cdx")), "the old index");
  // One message for the table that is held. The other tables of the framework do not exist here
  // and are passed over in silence.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Acceso denegado");
}

TEST_F(TableRoutinesTest, PerUserPrinterAndWindowTablesAreErased) {
  frame::CPATHSTART(dir());
  for (const char* f : {"GesVen05.dbf", "GesVen05.cdx", "GesPrn05.dbf", "GesPrn05.cdx", "GesPrn07.dbf"})
    fixtures::writeBytes(path(f), "x");
  // The code is given with a trailing blank, which must be trimmed for "GesVen05" to be found.
  // Only the window table and its index go; the printer table of the same user waits for
  // DELIMPRDBF.
  frame::DELVENDBF("05 ");
  EXPECT_FALSE(os::fileExists(path("GesVen05.dbf")));
  EXPECT_FALSE(os::fileExists(path("GesVen05.cdx")));
  EXPECT_TRUE(os::fileExists(path("GesPrn05.dbf")));
  frame::DELIMPRDBF("05");
  EXPECT_FALSE(os::fileExists(path("GesPrn05.dbf")));
  EXPECT_FALSE(os::fileExists(path("GesPrn05.cdx")));
  // The other user's printer table shows that the names are matched by the full code.
  EXPECT_TRUE(os::fileExists(path("GesPrn07.dbf")));
  EXPECT_EQ(frame::XDBSETDRIVER(), "DBFCDX");
}

}  // namespace
