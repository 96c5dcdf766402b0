// Walks that must end, keys that must fit, and the end of the process with tables open: a walk in
// index order while another holder changes a key under its record lock, walks over tables whose
// header a fault damaged, a tag whose key the format cannot hold, and std::exit with work areas open;
// and what a walk reads: records only when something asks for them, keys from the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/error.h"
#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/syscall.h"

namespace {

using base::Value;

class WalkTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
  }
  void TearDown() override { dbf::resetEngine(); }

  std::string path() const { return folder.file("Clientes.dbf"); }

  // Records enough (27 bytes each) for a table past the size below which tables are not mapped.
  static constexpr int kMappedCount = 12000;
  // Records enough that the table is not read whole when it is opened (a table held alone that fits
  // in one page of the cache is), yet read rather than mapped: the records after the first few come
  // from the file when asked for.
  static constexpr int kPastOnePage = 3000;
  void sharedRecordsOfOneMoment(int count);
  void recordsCutAway(int count);

  // count records named "NOMBRE0001" ... with a tag on Upper(cNombre).
  void makeNamed(int count) {
    std::vector<fixtures::Row> rows;
    for (int i = 1; i <= count; ++i) {
      char name[24];  // room for any int, so the compiler sees no truncation
      std::snprintf(name, sizeof name, "NOMBRE%04d", i);
      rows.push_back({Value(name), Value(i)});
    }
    ASSERT_TRUE(fixtures::makeTable(path(), {{"cNombre", 'C', 20, 0}, {"nNum", 'N', 6, 0}}, rows));
    auto t = dbf::Table::open(path(), {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
    ASSERT_TRUE(t->close());
  }

  // Skips from where the area stands to EOF; the number of steps, stopping at limit.
  static long stepsToEof(dbf::WorkArea& a, long limit) {
    long steps = 0;
    while (!a.eof() && steps <= limit) {
      (void)a.skip();
      ++steps;
    }
    return steps;
  }

  fixtures::TempFolder folder;
};

// The reader holds the table's page from before the change and reads the leaf after it: the record
// stands under its new key in the index and under its old one in the page the reader has.
TEST_F(WalkTest, AWalkEndsWhileAnotherHolderMovesAKeyAhead) {
  constexpr int kCount = 5000;
  makeNamed(kCount);
  ASSERT_TRUE(dbf::useTable(path(), {"LECTOR"}));
  dbf::WorkArea* reader = dbf::currentArea();
  ASSERT_TRUE(reader->setOrderName("NOMBRE"));
  ASSERT_TRUE(reader->goTop());
  for (int i = 1; i < 2500; ++i) ASSERT_TRUE(reader->skip());

  auto writer = dbf::Table::open(path());
  ASSERT_TRUE(writer);
  for (std::uint32_t recno : {10u, 4990u}) {
    ASSERT_TRUE(writer->go(recno));
    ASSERT_TRUE(writer->lockRecord(recno));
    ASSERT_TRUE(writer->setFieldValue(0, Value("ZZZ RENOMBRADO " + std::to_string(recno))));
    ASSERT_TRUE(writer->unlock());
  }

  long steps = 0;
  while (!reader->eof() && steps <= kCount) {
    (void)reader->skip();
    ++steps;
  }
  EXPECT_TRUE(reader->eof());
  EXPECT_LE(steps, kCount - 2500 + 2);
  ASSERT_TRUE(writer->close());
}

TEST_F(WalkTest, AWalkEndsWhenAKeyGoesBackUnderTheReader) {
  constexpr int kCount = 600;
  makeNamed(kCount);
  ASSERT_TRUE(dbf::useTable(path(), {"LECTOR"}));
  dbf::WorkArea* reader = dbf::currentArea();
  ASSERT_TRUE(reader->setOrderName("NOMBRE"));
  ASSERT_TRUE(reader->goTop());
  for (int i = 1; i < 300; ++i) ASSERT_TRUE(reader->skip());
  const std::uint32_t at = reader->recNo();

  // The record the reader stands on moves to the front, and one ahead of it too.
  auto writer = dbf::Table::open(path());
  ASSERT_TRUE(writer);
  for (std::uint32_t recno : {at, at + 5}) {
    ASSERT_TRUE(writer->go(recno));
    ASSERT_TRUE(writer->lockRecord(recno));
    ASSERT_TRUE(writer->setFieldValue(0, Value("AAA " + std::to_string(recno))));
    ASSERT_TRUE(writer->unlock());
  }
  const long steps = stepsToEof(*reader, kCount);
  EXPECT_TRUE(reader->eof());
  EXPECT_LE(steps, kCount);
  ASSERT_TRUE(writer->close());
}

struct Damage {
  const char* id;
  std::int64_t offset;
  unsigned char low;
  unsigned char high;
};

class DamagedHeaderTest : public WalkTest, public testing::WithParamInterface<Damage> {};

// Either the open refuses the table with its reason, or every walk, natural or in index order,
// reaches EOF within the records it has.
TEST_P(DamagedHeaderTest, OpensWithAReasonOrWalksToTheEnd) {
  // Large enough that a header length of 0xFFFF still leaves records (misaligned) to read.
  constexpr int kCount = 3000;
  makeNamed(kCount);
  fixtures::patchByte(path(), GetParam().offset, GetParam().low);
  fixtures::patchByte(path(), GetParam().offset + 1, GetParam().high);
  for (bool exclusive : {false, true}) {
    if (!dbf::useTable(path(), {"", exclusive})) {
      EXPECT_FALSE(dbf::lastOpenError().message.empty());
      continue;
    }
    dbf::WorkArea* a = dbf::currentArea();
    const long records = static_cast<long>(a->lastRec());
    for (const char* order : {"", "NOMBRE"}) {
      (void)a->setOrderName(order);
      (void)a->goTop();
      EXPECT_LE(stepsToEof(*a, records + 2), records + 1) << order;
      EXPECT_TRUE(a->eof()) << order;
      (void)a->goBottom();
      long back = 0;
      while (!a->bof() && back <= records + 2) {
        (void)a->skip(-1);
        ++back;
      }
      EXPECT_LE(back, records + 1) << order;
    }
    (void)dbf::closeAllAreas();
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, DamagedHeaderTest,
                         testing::Values(Damage{"HeaderLength", 8, 0xFF, 0xFF},
                                         Damage{"RecordLength", 10, 0xFF, 0xFF},
                                         // the width of the first field (nNum follows at 32 + 32 + 16)
                                         Damage{"FieldWidthZero", 32 + 16, 0, 0}),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.id); });

// ---------------------------------------------------------------------------------------------

TEST_F(WalkTest, AKeyLongerThanTheFormatHoldsIsRefused) {
  ASSERT_TRUE(fixtures::makeTable(path(), {{"cLargo", 'C', 250, 0}, {"cCorto", 'C', 10, 0}},
                                  {{Value(std::string(250, 'x')), Value("a")}}));
  auto t = dbf::Table::open(path(), {true});
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->createTag("CORTO", "cCorto"));
  for (const char* expression : {"cLargo", "cCorto + Replicate('y', 235)"}) {
    EXPECT_FALSE(t->createTag("LARGO", expression)) << expression;
    EXPECT_EQ(t->lastFailure().kind, dbf::FailureKind::Index);
    EXPECT_NE(t->lastFailure().message.find("at most 240"), std::string::npos) << t->lastFailure().message;
    EXPECT_EQ(t->index().tagCount(), 1);
  }
  // 240 bytes exactly still fit.
  EXPECT_TRUE(t->createTag("LARGO", "Left(cLargo, 240)")) << t->lastFailure().message;
  EXPECT_EQ(t->index().tagCount(), 2);
  ASSERT_TRUE(t->close());
}

// ---------------------------------------------------------------------------------------------

// A program that ends through std::exit (as the error handler does) with tables open: the areas are
// closed while what their close uses is still there, so the pending record and its keys are written
// (under AddressSanitizer this is also the run that must report nothing).
TEST_F(WalkTest, ExitWithTablesOpenClosesThem) {
  makeNamed(20);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!dbf::useTable(path(), {"", true})) std::_Exit(2);
    dbf::WorkArea* a = dbf::currentArea();
    if (!a->append() || !a->fieldPut("cNombre", Value("ULTIMO"))) std::_Exit(3);
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  auto t = dbf::Table::open(path(), {true});
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->problems().empty()) << t->problems().front();
  EXPECT_EQ(t->recordCount(), 21u);
  ASSERT_TRUE(t->go(21));
  Value name;
  t->fieldValue(0, name);
  EXPECT_EQ(name.text().substr(0, 6), "ULTIMO");
  EXPECT_TRUE(t->index().cdx().check().ok());
  ASSERT_TRUE(t->close());
}

// A walk with nothing to look at (no SET DELETED, no filter) leaves each record unread until a field
// is asked for; SET DELETED and a filter read every record the walk lands on, as they must.
TEST_F(WalkTest, AWalkReadsARecordOnlyWhenSomethingAsksForIt) {
  makeNamed(20);
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    ASSERT_TRUE(a.setOrderNumber(order));
    ASSERT_TRUE(a.goTop());
    ASSERT_TRUE(a.skip(3));
    EXPECT_EQ(a.recNo(), 4u);
    EXPECT_FALSE(a.table().isRecordRead());
    EXPECT_EQ(a.fieldGet(1).text(), "NOMBRE0004          ");
    EXPECT_TRUE(a.table().isRecordRead());

    base::settings().deleted = true;
    ASSERT_TRUE(a.skip());
    EXPECT_TRUE(a.table().isRecordRead());
    base::settings().deleted = false;
    a.setFilter(expr::Expression::compile("nNum > 7"));
    ASSERT_TRUE(a.goTop());
    EXPECT_EQ(a.recNo(), 8u);
    EXPECT_TRUE(a.table().isRecordRead());
    a.setFilter(nullptr);
  }
}

// A walk under SET DELETED looks at the deleted flag of each record it lands on and reads no more of
// it: it passes over the deleted records in either order and direction, a field asked for then is
// that record's own, and a record whose flag cannot be read ends the walk at EOF, as a record that
// could not be read always did, instead of raising a run-time error.
TEST_F(WalkTest, AWalkUnderSetDeletedLooksAtTheDeletedFlag) {
  makeNamed(kPastOnePage);
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  std::vector<std::uint32_t> expected;
  for (std::uint32_t r = 1; r <= kPastOnePage; ++r) {
    if (r % 3 != 0) {
      expected.push_back(r);
      continue;
    }
    ASSERT_TRUE(a.goTo(r));
    ASSERT_TRUE(a.deleteRecord());
  }
  base::settings().deleted = true;
  for (int order : {0, 1}) {
    SCOPED_TRACE(order);
    ASSERT_TRUE(a.setOrderNumber(order));
    std::vector<std::uint32_t> forwards;
    for (bool on = a.goTop(); on; on = a.skip()) {
      EXPECT_TRUE(a.table().isRecordRead());
      forwards.push_back(a.recNo());
      EXPECT_EQ(a.fieldGet(2).number(), a.recNo());
    }
    EXPECT_EQ(forwards, expected);
    std::vector<std::uint32_t> backwards;
    for (bool on = a.goBottom(); on; on = a.skip(-1)) {
      backwards.push_back(a.recNo());
      EXPECT_FALSE(a.deleted());
    }
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);
  }

  // Opened again, so that no page of the deletions holds the record after the last one wholly in the
  // cache's first page (a table held alone this small is read a page of 64 KB at a time).
  ASSERT_TRUE(dbf::closeAllAreas());
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& b = *dbf::currentArea();
  const dbf::TableHeader& h = b.table().header();
  const auto last = static_cast<std::uint32_t>((64 * 1024 - h.headerLength) / h.recordLength);
  ASSERT_LT(last, static_cast<std::uint32_t>(kPastOnePage));
  ASSERT_TRUE(b.goTo(last));
  os::failNthCall(os::SyscallKind::Pread, 1, EIO, 1000);
  bool moved = true;
  EXPECT_NO_THROW(moved = b.skip());
  EXPECT_FALSE(moved);
  EXPECT_TRUE(b.eof());
  os::resetSyscalls();
  ASSERT_TRUE(b.goTo(last));
  ASSERT_TRUE(b.skip());
  EXPECT_EQ(b.recNo(), (last + 1) % 3 == 0 ? last + 2 : last + 1);
  base::settings().deleted = false;
}

// A walk that shows a field reads only that field's bytes of each record. What it reads then is
// the record's own: the deleted flag and a second field read after it, the whole image, and a
// write of another field (stored with every other byte of the record as the file had it), never
// bytes left in the buffer by the record before.
TEST_F(WalkTest, AFieldReadDuringAWalkReadsThatRecordsBytesWhicheverComeNext) {
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= 60; ++i) {
    char code[16];
    char name[16];
    std::snprintf(code, sizeof code, "C%03d", i);
    std::snprintf(name, sizeof name, "N%03d", 61 - i);  // the tag visits the records backwards
    rows.push_back({Value(code), Value(name), Value(i * 7), Value(i % 5 == 0)});
  }
  ASSERT_TRUE(fixtures::makeTable(path(), {{"cCodigo", 'C', 10, 0}, {"cNombre", 'C', 30, 0}, {"nNum", 'N', 6, 0}}, rows));
  {
    auto t = dbf::Table::open(path(), {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("NOMBRE", "cNombre"));
    ASSERT_TRUE(t->close());
  }
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.setOrderName("NOMBRE"));
  // Each way of asking, by the record's number modulo 4: one field; the flag then a field; a field
  // then the whole image; a field then a write of another.
  std::string stored;
  int visited = 0;
  ASSERT_TRUE(a.goTop());
  for (; !a.eof(); (void)a.skip()) {
    const std::uint32_t r = a.recNo();
    ++visited;
    ASSERT_FALSE(a.table().isRecordRead());
    char name[16];
    std::snprintf(name, sizeof name, "N%03u", 61 - r);
    switch (r % 4) {
      case 0:
        EXPECT_EQ(base::rTrim(a.fieldGet(2).text()), name);
        break;
      case 1:
        EXPECT_EQ(a.table().isDeleted(), r % 5 == 0) << r;
        EXPECT_EQ(a.fieldGet(3).number(), r * 7.0) << r;
        EXPECT_EQ(base::rTrim(a.fieldGet(1).text()), "C" + std::string(r < 10 ? "00" : "0") + std::to_string(r));
        break;
      case 2:
        EXPECT_EQ(a.fieldGet(3).number(), r * 7.0) << r;
        ASSERT_TRUE(a.table().readRecordBytes(r, stored));
        EXPECT_EQ(a.table().recordBytes(), stored) << r;
        break;
      case 3:
        EXPECT_EQ(base::rTrim(a.fieldGet(2).text()), name);
        ASSERT_TRUE(a.fieldPut(3, Value(r * 1000)));
        break;
    }
  }
  EXPECT_EQ(visited, 60);
  ASSERT_TRUE(dbf::closeAllAreas());

  auto t = dbf::Table::open(path(), {true});
  ASSERT_TRUE(t);
  for (std::uint32_t r = 1; r <= 60; ++r) {
    ASSERT_TRUE(t->go(r));
    Value code, name, number;
    t->fieldValue(0, code);
    t->fieldValue(1, name);
    t->fieldValue(2, number);
    char expectCode[16];
    char expectName[16];
    std::snprintf(expectCode, sizeof expectCode, "C%03u", r);
    std::snprintf(expectName, sizeof expectName, "N%03u", 61 - r);
    EXPECT_EQ(base::rTrim(code.text()), expectCode);
    EXPECT_EQ(base::rTrim(name.text()), expectName);
    EXPECT_EQ(number.number(), r % 4 == 3 ? r * 1000.0 : r * 7.0) << r;
    EXPECT_EQ(t->isDeleted(), r % 5 == 0) << r;
  }
}

// In a shared table a record that another workstation may change while we look at it is read
// whole when its first field is asked for: a field asked for after that workstation changed the
// record is of the same moment as the first, not of the new record. Under our own lock nobody
// else changes it, and a later walk over it sees the change. So for a table small enough to be
// read from the file as for one read from a view of it.
TEST_F(WalkTest, ASharedRecordsFieldsAreAllOfOneMoment) {
  for (const int count : {40, kMappedCount}) {
    SCOPED_TRACE(std::to_string(count) + " records");
    sharedRecordsOfOneMoment(count);
    if (HasFatalFailure()) return;
    dbf::resetEngine();
  }
}

void WalkTest::sharedRecordsOfOneMoment(int count) {
  makeNamed(count);
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"LECTOR"}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.goTop());
  for (int i = 1; i < 20; ++i) {  // a walk that shows nNum only
    EXPECT_EQ(a.fieldGet(2).number(), i);
    ASSERT_TRUE(a.skip());
  }
  ASSERT_EQ(a.recNo(), 20u);
  ASSERT_FALSE(a.table().isRecordRead());
  EXPECT_EQ(a.fieldGet(2).number(), 20);

  auto writer = dbf::Table::open(path());
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->go(20));
  ASSERT_TRUE(writer->lockRecord(20));
  ASSERT_TRUE(writer->setFieldValue(0, Value("CAMBIADO")));
  ASSERT_TRUE(writer->setFieldValue(1, Value(999)));
  ASSERT_TRUE(writer->unlock());

  EXPECT_EQ(a.fieldGet(1).text(), "NOMBRE0020          ");  // the record as it was with its nNum
  EXPECT_EQ(a.fieldGet(2).number(), 20);
  ASSERT_TRUE(a.skip(-1));
  ASSERT_TRUE(a.skip(1));
  ASSERT_EQ(a.recNo(), 20u);
  EXPECT_EQ(a.fieldGet(2).number(), 999);  // the next visit sees the change
  EXPECT_EQ(a.fieldGet(1).text(), "CAMBIADO            ");
  ASSERT_TRUE(writer->close());

  // Under our file lock the fields are read one by one, and are still each record's own.
  ASSERT_TRUE(a.fLock());
  ASSERT_TRUE(a.setOrderName("NOMBRE"));
  ASSERT_TRUE(a.goTop());
  int visited = 0;
  for (; !a.eof(); (void)a.skip()) {
    const std::uint32_t r = a.recNo();
    ++visited;
    EXPECT_EQ(a.fieldGet(2).number(), r == 20 ? 999 : r) << r;
    char name[24];
    std::snprintf(name, sizeof name, "NOMBRE%04u", r);
    EXPECT_EQ(base::rTrim(a.fieldGet(1).text()), r == 20 ? "CAMBIADO" : name) << r;
  }
  EXPECT_EQ(visited, count);
  ASSERT_TRUE(a.unlock());
}

// The last record cut short by the end of the file reads, field by field during a walk, what the
// file still holds and blanks for the rest, and the table says it was cut, as a whole read does.
TEST_F(WalkTest, AFieldOfARecordCutShortReadsBlankAndSaysSo) {
  makeNamed(30);
  std::string bytes = fixtures::readBytes(path());
  bytes.resize(bytes.size() - 2);  // the end-of-file byte and the last byte of nNum
  fixtures::writeBytes(path(), bytes);
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.goTop());
  ASSERT_TRUE(a.skip(29));
  ASSERT_EQ(a.recNo(), 30u);
  ASSERT_FALSE(a.table().isRecordRead());
  EXPECT_EQ(a.fieldGet(1).text(), "NOMBRE0030          ");  // all of it in the file
  const std::string_view number = a.table().fieldBytes(1);
  EXPECT_EQ(number, "    3 ");  // "    30" lost its last byte
  const auto& problems = a.table().problems();
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                          [](const std::string& p) { return p.find("record 30 is cut short") != std::string::npos; }));
}

// A record left unread that then cannot be read is a read error for whoever asks for its fields,
// never a blank record; once the disk answers, the same record reads whole.
TEST_F(WalkTest, ARecordThatCannotBeReadWhenAskedForIsAReadError) {
  // Record 2900 lies in another page of the cache (64 KB, read whole for a table held alone this
  // small) than the first records the open and the first key read.
  makeNamed(kPastOnePage);
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.setOrderNumber(1));
  ASSERT_TRUE(a.goTop());
  ASSERT_TRUE(a.skip(2899));
  ASSERT_EQ(a.recNo(), 2900u);
  ASSERT_GT(a.table().header().headerLength + 2899 * a.table().header().recordLength, 64 * 1024);
  ASSERT_FALSE(a.table().isRecordRead());

  os::failNthCall(os::SyscallKind::Pread, 1, EIO, 1000);
  try {
    (void)a.fieldGet(1);
    ADD_FAILURE() << "a record that cannot be read gave a value";
  } catch (const base::RuntimeError& e) {
    EXPECT_EQ(e.genCode, base::EG_READ);
    EXPECT_EQ(e.fileName, path());
  }
  EXPECT_THROW((void)a.deleted(), base::RuntimeError);
  EXPECT_FALSE(a.table().loadRecord());
  EXPECT_EQ(a.table().lastFailure().kind, dbf::FailureKind::Io);
  EXPECT_FALSE(a.fieldPut(1, Value("X")));  // a write needs the record it changes
  EXPECT_EQ(a.recNo(), 2900u);

  os::resetSyscalls();
  EXPECT_EQ(a.fieldGet(1).text(), "NOMBRE2900          ");
  EXPECT_EQ(a.fieldGet(2).number(), 2900);
}

// An exclusive table reads its records from the file, or from a view of it when it is large. A
// program that ignores our locks and cuts the file under it makes the records cut away a read
// error, as a failed read is, never zeros, and never ends the process; the records still there
// read as before.
TEST_F(WalkTest, RecordsCutAwayByAnotherProgramAreAReadErrorNotACrash) {
  for (const int count : {kPastOnePage, kMappedCount}) {
    SCOPED_TRACE(std::to_string(count) + " records");
    recordsCutAway(count);
    if (HasFatalFailure()) return;
    dbf::resetEngine();
  }
}

void WalkTest::recordsCutAway(int count) {
  makeNamed(count);
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.goTop());
  ASSERT_EQ(a.fieldGet(1).text(), "NOMBRE0001          ");
  ASSERT_TRUE(a.setOrderNumber(1));
  ASSERT_TRUE(a.goTop());
  // A record in a page the first record's read did not bring (a table held alone this small is read
  // a page of 64 KB at a time, a larger one mapped).
  ASSERT_TRUE(a.skip(2899));
  ASSERT_GT(a.table().header().headerLength + (a.recNo() - 1) * a.table().header().recordLength, 64 * 1024);
  ASSERT_FALSE(a.table().isRecordRead());

  const std::int64_t keep = a.table().header().headerLength + 10 * a.table().header().recordLength;
  ASSERT_EQ(::truncate(path().c_str(), keep), 0);  // the other program
  try {
    (void)a.fieldGet(1);
    ADD_FAILURE() << "a record cut away gave a value";
  } catch (const base::RuntimeError& e) {
    EXPECT_EQ(e.genCode, base::EG_READ);
  }
  EXPECT_FALSE(a.table().loadRecord());
  EXPECT_EQ(a.table().lastFailure().kind, dbf::FailureKind::Io);
  ASSERT_TRUE(a.goTo(5));
  EXPECT_EQ(a.fieldGet(1).text(), "NOMBRE0005          ");
}

// The key of the record a walk stands on comes from where the index has it: walking the order
// evaluates no key, while a record moved by goTo (or changed) is keyed from its own bytes.
TEST_F(WalkTest, AWalkInKeyOrderTakesTheKeysFromTheIndex) {
  static int calls = 0;
  base::registerFunction("KEYCOUNTED", base::Effects::None, [](base::Args args) {
    ++calls;
    return args.empty() ? Value() : args[0];
  });
  makeNamed(50);
  {
    auto t = dbf::Table::open(path(), {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("CONTADO", "KeyCounted(Upper(cNombre))"));
    ASSERT_TRUE(t->close());
  }
  ASSERT_TRUE(dbf::useTable(path(), dbf::UseOptions{"CLIENTES", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.setOrderName("CONTADO"));
  calls = 0;
  std::vector<std::uint32_t> seen;
  for (bool on = a.goTop(); on && !a.eof(); on = a.skip()) seen.push_back(a.recNo());
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(calls, 0);
  for (bool on = a.goBottom(); on && !a.bof(); on = a.skip(-1)) {
  }
  EXPECT_EQ(calls, 0);

  ASSERT_TRUE(a.goTo(10));  // nothing says where the index has record 10: its key is evaluated
  ASSERT_TRUE(a.skip());
  EXPECT_EQ(a.recNo(), 11u);
  EXPECT_EQ(calls, 1);

  ASSERT_TRUE(a.fieldPut(1, Value("NOMBRE0040Z")));  // a change moves the record: keyed again
  ASSERT_TRUE(a.skip());
  EXPECT_EQ(a.recNo(), 41u);
  EXPECT_GT(calls, 1);
}

}  // namespace
