// Record copies, field access and the status pair; time stamps written through a record copy, and
// the newest stamp per company and user in LastUpd.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/date.h"
#include "base/registry.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/folders.h"
#include "frame/locks.h"
#include "frame/netuse.h"
#include "frame/record_copy.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/timestamp.h"
#include "frame/users_state.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/syscall.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

// One field of each type the tests read, with text twice. Tests also reach fields by number,
// counting from 1: CNOMBRE is 2, NSALDO is 3, and 7 is the first number past the end. A field
// added or moved here changes those checks.
const std::vector<dbf::FieldSpec> kClientes = {
    {"CCODIGO", 'C', 4, 0}, {"CNOMBRE", 'C', 10, 0}, {"NSALDO", 'N', 8, 2},
    {"DALTA", 'D', 8, 0},   {"LACTIVO", 'L', 1, 0},  {"MNOTAS", 'M', 10, 0}};
// The last two fields take the user and the time of a stamp. CTIMESTAMP is 19 wide, exactly the
// length of "2011-03-01T23:59:59".
const std::vector<dbf::FieldSpec> kStamped = {
    {"CCODIGO", 'C', 4, 0}, {"CNOMBRE", 'C', 10, 0}, {"CUSRTMSTMP", 'C', 2, 0}, {"CTIMESTAMP", 'C', 19, 0}};

// Elements that are not text become their type letter, so the result keeps one string per field
// and its indexes still match field positions. The value must hold an array, as it is dereferenced
// unchecked.
std::vector<std::string> texts(const Value& copy) {
  std::vector<std::string> out;
  for (const Value& v : *copy.array()) out.push_back(v.isText() ? v.text() : std::string(1, v.typeLetter()));
  return out;
}

class RecordCopyTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The second row gives only three of the six values. It is there mainly as a place to stand
    // that is not the top of the table.
    ASSERT_TRUE(fixtures::makeTable(
        path("Clientes.dbf"), kClientes,
        {{Value("0001"), Value("Ana"), Value(10.5), Value(base::makeDate(2011, 3, 1)), Value(true), Value("nota")},
         {Value("0002"), Value("Blas"), Value(-3)}}));
    // Clientes becomes the current area, on which the record routines work when they get no alias.
    ASSERT_TRUE(frame::LNETUSE(path("Clientes")));
  }
};

TEST_F(RecordCopyTest, ReadsTheRecordInFieldOrder) {
  const Value copy = frame::ACAMPOSLEE();
  // An assertion that stops the test, because the lines below index the array up to 5.
  ASSERT_EQ(copy.array()->size(), 6u);
  const base::Array& v = *copy.array();
  EXPECT_EQ(v[0].text(), "0001");
  // Text comes back padded to the field's width of 10, while the memo further down comes back at
  // its own length.
  EXPECT_EQ(v[1].text(), "Ana       ");
  EXPECT_EQ(v[2].number(), 10.5);
  EXPECT_EQ(v[3].date(), base::makeDate(2011, 3, 1));
  EXPECT_TRUE(v[4].logical());
  EXPECT_EQ(v[5].text(), "nota");
}

TEST_F(RecordCopyTest, BlankCopiesHaveTheEmptyValueOfEachType) {
  // The array is copied here, since the value it belongs to is a temporary that ends with this
  // statement.
  const base::Array v = *frame::ACAMPOSBLANK().array();
  ASSERT_EQ(v.size(), 6u);
  // A blank text has no length at all; it is not the field's width in spaces, unlike a text read
  // from a record.
  EXPECT_EQ(v[0].text(), "");
  EXPECT_EQ(v[1].text(), "");
  EXPECT_EQ(v[2].number(), 0);
  EXPECT_TRUE(v[3].date().isEmpty());
  EXPECT_FALSE(v[4].logical());
  EXPECT_EQ(v[5].text(), "");
}

TEST_F(RecordCopyTest, WritesByPositionAsFarAsBothGo) {
  // The lock has to come first: without it ACAMPOSGRABA answers false and writes nothing.
  ASSERT_TRUE(frame::LNETRECLOCK());
  // A longer copy from a table with more fields: the extra elements are ignored.
  base::Array longer = *frame::ACAMPOSLEE().array();
  // The nine characters of the new name take one space to fill CNOMBRE. The element pushed after
  // it is the seventh, for which the table has no field.
  longer[1] = Value("Ana María");
  longer.push_back(Value("sobra"));
  EXPECT_TRUE(frame::ACAMPOSGRABA(Value::makeArray(longer)));
  EXPECT_EQ(frame::UGETCAMPO("CNOMBRE").text(), "Ana María ");
  // A shorter copy: the fields after it keep their values.
  EXPECT_TRUE(frame::ACAMPOSGRABA(Value::makeArray({Value("0009")})));
  EXPECT_EQ(frame::UGETCAMPO(1).text(), "0009");
  // Field names are matched without regard to case or to blanks around them. The 10.5 is the
  // balance the longer copy carried back unchanged.
  EXPECT_EQ(frame::UGETCAMPO(" nsaldo ").number(), 10.5);
  // A value of another type is refused; the others are written.
  EXPECT_FALSE(frame::ACAMPOSGRABA(Value::makeArray({Value("0010"), Value(5)})));
  // A false answer does not mean an untouched record: "0010" is stored although the number meant
  // for CNOMBRE was refused.
  EXPECT_EQ(frame::UGETCAMPO(1).text(), "0010");
  (void)dbf::currentArea()->unlock();
}

TEST_F(RecordCopyTest, AWriteWithoutTheLockIsRefused) {
  EXPECT_FALSE(frame::ACAMPOSGRABA(Value::makeArray({Value("0099")})));
  EXPECT_EQ(frame::UGETCAMPO(1).text(), "0001");
}

TEST_F(RecordCopyTest, FieldsByNameOrNumber) {
  EXPECT_TRUE(frame::UGETCAMPO("NOEXISTE").isNil());
  // Field numbers run from 1 to 6 here, so 0 and 7 fall just outside either end. They give nil, as
  // an unknown name does.
  EXPECT_TRUE(frame::UGETCAMPO(0).isNil());
  EXPECT_TRUE(frame::UGETCAMPO(7).isNil());
  ASSERT_TRUE(frame::LNETRECLOCK());
  EXPECT_TRUE(frame::UPUTCAMPO("  cnombre ", Value("Eva")));
  EXPECT_TRUE(frame::UPUTCAMPO(3, Value(1)));
  // An unknown field makes the write answer false, even with the record locked.
  EXPECT_FALSE(frame::UPUTCAMPO("NOEXISTE", Value(1)));
  EXPECT_EQ(frame::UGETCAMPO(2).text(), "Eva       ");
  // The name carries the extension but no folder, though the table was opened by a full path
  // without extension.
  EXPECT_EQ(frame::CDBFILENAME(), "Clientes.dbf");
}

TEST_F(RecordCopyTest, TheStatusPairPutsOrderAndRecordBack) {
  // Record 2 is chosen so that the goTop below really moves away. From record 1 the test would
  // pass even if nothing were put back.
  ASSERT_TRUE(dbf::currentArea()->goTo(2));
  const auto status = frame::ASETSTATUS("clientes");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->recno, 2u);
  EXPECT_EQ(status->order, 0);
  ASSERT_TRUE(dbf::currentArea()->goTop());
  EXPECT_TRUE(frame::GETSTATUS("CLIENTES", *status));
  EXPECT_EQ(dbf::currentArea()->recNo(), 2u);
  // An alias that is not open is answered with false by both halves of the pair.
  EXPECT_FALSE(frame::GETSTATUS("CERRADA", *status));
  EXPECT_FALSE(frame::ASETSTATUS("CERRADA"));
  // By name: {record, order}.
  std::vector<Value> args{Value("CLIENTES")};
  // Called through the registry, the status comes as an array with the record first and the order
  // second.
  const Value pair = base::callFunction("ASETSTATUS", args);
  EXPECT_EQ((*pair.array())[0].number(), 2);
  EXPECT_EQ((*pair.array())[1].number(), 0);
}

TEST_F(RecordCopyTest, AFieldCopyByKeyLeavesTheAliasWhereItWas) {
  // Standing on the second record shows whether the search puts the position back.
  ASSERT_TRUE(dbf::currentArea()->goTo(2));
  // Without the key: a blank copy, and the record is still the second.
  const Value none = frame::AGETFIELD(Value("9999"), 1, "CLIENTES");
  EXPECT_EQ(texts(none)[0], "");
  EXPECT_EQ(dbf::currentArea()->recNo(), 2u);
  // The table is closed and opened again with a second argument of true before its tag is built,
  // as makeTracking does for LastUpd.
  dbf::closeCurrentArea();
  ASSERT_TRUE(frame::LNETUSE(path("Clientes"), true));
  dbf::WorkArea* area = dbf::currentArea();
  // The blank-copy half above has already been checked when this skips; only the search through an
  // index is left out.
  if (!area->createTag("CODIGO", "CCODIGO") || area->orderCount() == 0)
    GTEST_SKIP() << "index orders of the engine are not wired in yet";
  // With order 0 and record 2 set beforehand, a search by order 1 has to restore both, and the
  // last two checks can tell if either was left changed.
  ASSERT_TRUE(area->setOrderNumber(0));
  ASSERT_TRUE(area->goTo(2));
  // The alias is left out here, so the search runs in the current area.
  const Value found = frame::AGETFIELD(Value("0001"), 1);
  EXPECT_EQ(texts(found)[1], "Ana       ");
  EXPECT_EQ(area->recNo(), 2u);
  EXPECT_EQ(area->orderNumber(), 0);
}

// ---- Time stamps ---------------------------------------------------------------------------------

TEST(TimeStamps, TextForms) {
  EXPECT_EQ(frame::CTIMESTAMP(base::makeDate(2011, 3, 1), "23:59:59"), "2011-03-01T23:59:59");
  EXPECT_EQ(frame::DDATEFROMTIMESTAMP("2011-03-01T23:59:59"), base::makeDate(2011, 3, 1));
  EXPECT_EQ(frame::CTIMEFROMTIMESTAMP("2011-03-01T23:59:59"), "23:59:59");
  // An empty stamp gives an empty date.
  EXPECT_TRUE(frame::DDATEFROMTIMESTAMP("").isEmpty());
}

TEST(TimeStamps, SecondsAsAClockTime) {
  struct Case {
    double seconds;
    const char* expected;
  };
  // Whole days are dropped: 2 * 86400 + 61 leaves 61 seconds, which is 00:01:01. Fractions are
  // cut, not rounded, so 61.9 gives the same. A negative count becomes midnight and does not wrap
  // back to 23:59:55.
  const Case cases[] = {{0, "00:00:00"},           {59, "00:00:59"},         {3661, "01:01:01"},
                        {86399, "23:59:59"},       {86400, "00:00:00"},      {86400 + 3661, "01:01:01"},
                        {2 * 86400 + 61, "00:01:01"}, {61.9, "00:01:01"},    {-5, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(frame::STOT(c.seconds), c.expected) << c.seconds;
}

class TimeStampTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame::CPATHSTART(dir());
    frame::CCODUSER("05");
    frame::CCODEMP("001");
    // The stamp fields start as "99" and "old", values no test stamps, so a field that was skipped
    // can be told from one that was written.
    ASSERT_TRUE(fixtures::makeTable(path("Clientes.dbf"), kStamped,
                                    {{Value("0001"), Value("Ana"), Value("99"), Value("old")}}));
    ASSERT_TRUE(fixtures::makeTable(path("Plain.dbf"), {{"CCODIGO", 'C', 4, 0}}, {{Value("0001")}}));
  }
  // Makes an empty LastUpd and the LUTables list of tracked table names. Call it before the first
  // write of a test that looks at LastUpd.
  void makeTracking(std::vector<std::string> tracked, bool withIndex = false) {
    ASSERT_TRUE(fixtures::makeTable(path("LastUpd.dbf"),
                                    {{"CEMPRESA", 'C', 5, 0}, {"CUSUARIO", 'C', 2, 0}, {"CTIMESTAMP", 'C', 19, 0}}));
    if (withIndex) {
      ASSERT_TRUE(frame::LNETUSE(path("LastUpd"), true));
      // The key joins a company of 5 characters and a user of 2, so company 001 and user 05 give
      // "001  05".
      ASSERT_TRUE(dbf::currentArea()->createTag("cEmpUsr", "cEmpresa + cUsuario"));
      dbf::closeCurrentArea();
    }
    std::vector<fixtures::Row> rows;
    for (const std::string& t : tracked) rows.push_back({Value(t)});
    ASSERT_TRUE(fixtures::makeTable(path("LUTables.dbf"), {{"CTABLENAME", 'C', 20, 0}}, rows));
  }
  // Writes the first record of a table through a record copy.
  void writeThrough(const std::string& table, bool stamp = true) {
    // The record is written back with the values just read, so only the stamp can change it. The
    // table stays open as the current area, for the test to read its fields and then close it.
    ASSERT_TRUE(frame::LNETUSE(path(table)));
    ASSERT_TRUE(frame::LNETRECLOCK());
    EXPECT_TRUE(frame::ACAMPOSGRABA(frame::ACAMPOSLEE(), stamp));
    (void)dbf::currentArea()->unlock();
  }
  // The LastUpd records as "company|user|stamp".
  std::vector<std::string> lastUpd() {
    std::vector<std::string> rows;
    // Read from the file itself and not through a work area, so the current area stays as the test
    // left it.
    auto t = dbf::Table::open(path("LastUpd.dbf"), dbf::OpenOptions{false, true});
    for (std::uint32_t r = 1; t && r <= t->recordCount(); ++r) {
      if (!t->go(r)) break;
      // Fields count from 0 here and keep their padding, which is why the expected rows show "001
      // " with two blanks.
      rows.push_back(std::string(t->fieldBytes(0)) + "|" + std::string(t->fieldBytes(1)) + "|" +
                     std::string(t->fieldBytes(2)));
    }
    return rows;
  }
};

TEST_F(TimeStampTest, AStampAtTheLastSecondOfTheWorkingDate) {
  // The clock is set to another year than the working date, which shows that the stamp takes its
  // day from DSETDATE and only its time from the clock.
  os::ManualClock clock({2024, 6, 15, 23, 59, 59});
  frame::DSETDATE(base::makeDate(2011, 3, 1));
  EXPECT_EQ(frame::CTIMESTAMP(), "2011-03-01T23:59:59");
  writeThrough("Clientes");
  EXPECT_EQ(frame::UGETCAMPO("CTIMESTAMP").text(), "2011-03-01T23:59:59");
  EXPECT_EQ(frame::UGETCAMPO("CUSRTMSTMP").text(), "05");
}

TEST_F(TimeStampTest, WithoutTheStampTheFieldsKeepTheirValues) {
  writeThrough("Clientes", false);
  EXPECT_EQ(frame::UGETCAMPO("CUSRTMSTMP").text(), "99");
  EXPECT_EQ(frame::UGETCAMPO("CTIMESTAMP").text(), "old                ");
}

TEST_F(TimeStampTest, ATableWithoutTheFieldsIsWrittenAsItIs) {
  // The table is on the list, yet LastUpd stays empty: being tracked is not enough when the record
  // has no stamp fields.
  makeTracking({"PLAIN.DBF"});
  writeThrough("Plain");
  EXPECT_EQ(frame::UGETCAMPO(1).text(), "0001");
  EXPECT_TRUE(lastUpd().empty());
}

// A stamp LastUpd does not take (a full disk) makes the record copy's write a failure: the change
// would otherwise go untracked while the caller is told all went well.
TEST_F(TimeStampTest, AStampLastUpdRefusesIsAFailure) {
  makeTracking({"CLIENTES.DBF"});
  os::ManualClock clock({2011, 3, 1, 9, 0, 0});
  // Opened and locked by hand, because writeThrough expects the write to succeed.
  ASSERT_TRUE(frame::LNETUSE(path("Clientes")));
  ASSERT_TRUE(frame::LNETRECLOCK());
  // Set only after the table is open and locked, so that the failure meets the writes and not the
  // preparation.
  os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
  EXPECT_FALSE(frame::ACAMPOSGRABA(frame::ACAMPOSLEE(), true));
  // The default of true makes the check strict: only a real logical false passes, not a nil or
  // another type.
  EXPECT_FALSE(base::callFunction("GRABATIMESTAMP", {}).logicalOr(true));
  os::resetSyscalls();
  // The area the caller was in is current again even after the failure.
  EXPECT_EQ(dbf::currentArea()->alias(), "CLIENTES");
  (void)dbf::currentArea()->unlock();
  EXPECT_TRUE(lastUpd().empty());
}

// The parameter says whether LastUpd gets its cEmpUsr tag; both runs must give the same rows.
class LastUpdTest : public TimeStampTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LastUpdTest, KeepsTheNewestStampPerCompanyAndUser) {
  // The listed name is in lower case with trailing blanks and must still match the table being
  // written.
  makeTracking({"clientes.dbf  ", "OTRA.DBF"}, GetParam());
  os::ManualClock clock({2011, 3, 1, 9, 0, 0});
  frame::DSETDATE(base::makeDate(2011, 3, 1));
  writeThrough("Clientes");
  ASSERT_EQ(lastUpd(), std::vector<std::string>{"001  |05|2011-03-01T09:00:00"});
  const int current = dbf::currentAreaNumber();
  EXPECT_EQ(dbf::currentArea()->alias(), "CLIENTES");  // the caller's area stays current
  dbf::closeArea(current);

  // Later: the same record takes the newer stamp.
  clock.advance(3600 * 1000);
  // The clock has moved 3600 * 1000 milliseconds, one hour, so the 09:00:00 row is replaced by
  // 10:00:00 and no second row appears.
  writeThrough("Clientes");
  dbf::closeCurrentArea();
  EXPECT_EQ(lastUpd(), std::vector<std::string>{"001  |05|2011-03-01T10:00:00"});

  // An older working date does not go back in LastUpd; the record itself is stamped.
  frame::DSETDATE(base::makeDate(2010, 1, 1));
  writeThrough("Clientes");
  // Year first and fixed width make the order of the texts the order of time:
  // "2010-01-01T10:00:00" sorts before the stored 2011 stamp, so LastUpd keeps what it has.
  EXPECT_EQ(frame::UGETCAMPO("CTIMESTAMP").text(), "2010-01-01T10:00:00");
  dbf::closeCurrentArea();
  EXPECT_EQ(lastUpd(), std::vector<std::string>{"001  |05|2011-03-01T10:00:00"});

  // Another user gets a record of its own.
  frame::DSETDATE(base::makeDate(2011, 3, 2));
  frame::CCODUSER("07");
  writeThrough("Clientes");
  dbf::closeCurrentArea();
  EXPECT_EQ(lastUpd(),
            (std::vector<std::string>{"001  |05|2011-03-01T10:00:00", "001  |07|2011-03-02T10:00:00"}));
  // The names come back trimmed and in upper case, in the order of the list.
  EXPECT_EQ(frame::ALASTUPDTABLES(), (std::vector<std::string>{"CLIENTES.DBF", "OTRA.DBF"}));
}

// LastUpd is found by its tag, and still by its records when the index is gone.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, LastUpdTest, ::testing::Bool());

TEST_F(TimeStampTest, AnUntrackedTableOrAMissingListLeavesLastUpdAlone) {
  makeTracking({"OTRA.DBF"});
  writeThrough("Clientes");
  dbf::closeCurrentArea();
  EXPECT_TRUE(lastUpd().empty());
  ASSERT_TRUE(os::eraseFile(path("LUTables.dbf")));
  // Without this reset, anything kept from the first write could stand in for the list just
  // deleted.
  frame::resetTimestampState();
  writeThrough("Clientes");
  // The record still gets its user when there is no list; only the tracking is left out.
  EXPECT_EQ(frame::UGETCAMPO("CUSRTMSTMP").text(), "05");
  dbf::closeCurrentArea();
  EXPECT_TRUE(lastUpd().empty());
}

}  // namespace
