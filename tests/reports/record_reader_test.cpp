// The reading of a report run's records: the live records of the master in their order, those the
// filter keeps, the walk stopped by an end condition or bounded by a starting range, and the master
// left where the walk ends; the same records whether the table is read in runs of records or record
// by record.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "reports/run/live_columns.h"
#include "reports/run/record_reader.h"
#include "reports/run/report_run.h"
#include "reports/run/run_rows.h"

namespace {

using base::Value;

// A condition on one of the two columns: "Colum1" (the code, a text) or "Colum2" (the amount).
reports::RunCondition condition(const char* cColumna, int nOperador, const char* cValor, int nEnlace = 1) {
  reports::RunCondition c;
  c.cOrden = "A";
  c.cColumna = cColumna;
  c.cFldTipo = std::string(cColumna) == "Colum1" ? "C" : "N";
  c.nOperador = nOperador;
  c.cValor = cValor;
  c.nEnlace = nEnlace;
  return c;
}

constexpr int kEqual = 2;
constexpr int kGreater = 5;
constexpr int kOr = 3;

struct ReadCase {
  const char* name;
  std::vector<reports::RunCondition> filters;
  std::vector<reports::RunCondition> ends;
  std::optional<std::pair<const char*, const char*>> range;  // the starting range over the code's tag
  bool lReference;  // record by record, as the general path reads
  std::vector<std::string> kept;  // the codes of the rows kept, in order
  std::size_t nRead;
  std::optional<std::uint32_t> endRecord;  // where the master is left (nullopt: at the end of the table)
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RecordReaderTest : public testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    // Record 3 is deleted: no walk reads it.
    ASSERT_TRUE(fixtures::makeTable(folder.file("Master.dbf"), {{"CODIGO", 'C', 4, 0}, {"IMPORTE", 'N', 8, 2}},
                                    {{Value("A1"), Value(50)},
                                     {Value("B2"), Value(150)},
                                     {Value("X9"), Value(999), Value(true)},
                                     {Value("C3"), Value(75)},
                                     {Value("D4"), Value(300)}}));
    ASSERT_TRUE(fixtures::makeTable(folder.file("Result.dbf"),
                                    {{"Colum1", 'C', 4, 0}, {"Colum2", 'N', 20, 2}, {"lTotaliza", 'L', 1, 0}}));
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(folder.file("Master.dbf"), options));
    master = dbf::currentArea();
    ASSERT_TRUE(master->createTag("CODIGO", "CODIGO"));
    ASSERT_TRUE(master->setOrderNumber(0));
    ASSERT_TRUE(dbf::useTable(folder.file("Result.dbf"), options));
    result = dbf::currentArea();

    columns.resize(2);
    columns[0].nIdCol = 1;
    columns[0].cCampo = "Colum1";
    columns[0].cTipo = "C";
    columns[0].cCampoRel = "CODIGO";
    columns[0].nAnchoMax = 4;
    columns[1].nIdCol = 2;
    columns[1].cCampo = "Colum2";
    columns[1].cTipo = "N";
    columns[1].cCampoRel = "IMPORTE";
    columns[1].nDecimal = 2;
    columns[1].nAnchoMax = 20;
    live.resize(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      live[i].column = &columns[i];
      reports::placeColumn(live[i], *result, *master);
    }
  }
  void TearDown() override { dbf::resetEngine(); }

  // The codes of the kept rows.
  static std::vector<std::string> codes(const reports::KeptRows& kept) {
    std::vector<std::string> out;
    for (std::size_t row = 0; row < kept.size(); ++row) out.push_back(base::allTrim(kept.get(row, 0).textOr({})));
    return out;
  }

  fixtures::TempFolder folder;
  dbf::WorkArea* master = nullptr;
  dbf::WorkArea* result = nullptr;
  std::vector<reports::RunColumn> columns;
  std::vector<reports::LiveColumn> live;
  reports::RunOptions options;
  reports::InitialRequests requests;
  std::vector<reports::RunCondition> none;
  std::map<std::string, std::string> aliases;
};

TEST_P(RecordReaderTest, ReadsTheRecordsItShould) {
  const ReadCase& c = GetParam();
  options.lReference = c.lReference;
  reports::ReportRun run;
  if (c.range)
    run.setStartingRange(Value::makeArray(
        {Value("CODIGO"), Value(c.range->first), Value(c.range->second), Value("C"), Value(1)}));
  reports::RecordReader reader(
      run, reports::ReadingSource{options, columns, live, none, none, c.filters, c.ends, requests, aliases, "PRU",
                                  *master, *result, 1});
  ASSERT_TRUE(reader.readAll());
  EXPECT_EQ(codes(reader.kept()), c.kept);
  EXPECT_EQ(run.counts().nRead, c.nRead);
  EXPECT_EQ(run.counts().nKept, c.kept.size());
  if (c.endRecord) {
    EXPECT_FALSE(master->eof());
    EXPECT_EQ(master->recNo(), *c.endRecord);
  } else {
    EXPECT_TRUE(master->eof());
  }
  // The amounts come along with their codes.
  for (std::size_t row = 0; row < reader.kept().size(); ++row) {
    if (codes(reader.kept())[row] == "B2") {
      EXPECT_DOUBLE_EQ(reader.kept().get(row, 1).numberOr(0), 150);
    }
  }
}

const std::vector<ReadCase> kReadCases = {
    {"EveryLiveRecordInOrder", {}, {}, std::nullopt, false, {"A1", "B2", "C3", "D4"}, 4, std::nullopt},
    {"EveryLiveRecordOneByOne", {}, {}, std::nullopt, true, {"A1", "B2", "C3", "D4"}, 4, std::nullopt},
    {"FilterOnAmounts", {condition("Colum2", kGreater, "100")}, {}, std::nullopt, false, {"B2", "D4"}, 4, std::nullopt},
    {"FilterOnAmountsOneByOne", {condition("Colum2", kGreater, "100")}, {}, std::nullopt, true, {"B2", "D4"}, 4,
     std::nullopt},
    {"FilterOnCodes", {condition("Colum1", kEqual, "C3")}, {}, std::nullopt, false, {"C3"}, 4, std::nullopt},
    {"FilterEitherCode",
     {condition("Colum1", kEqual, "A1", kOr), condition("Colum1", kEqual, "D4")},
     {},
     std::nullopt,
     false,
     {"A1", "D4"},
     4,
     std::nullopt},
    // The end condition stops the walk on the record it held for, which is read but not kept.
    {"EndCondition", {}, {condition("Colum1", kEqual, "C3")}, std::nullopt, false, {"A1", "B2"}, 3, 4u},
    {"EndConditionOneByOne", {}, {condition("Colum1", kEqual, "C3")}, std::nullopt, true, {"A1", "B2"}, 3, 4u},
    {"EndNeverHolds", {}, {condition("Colum1", kEqual, "ZZ")}, std::nullopt, false, {"A1", "B2", "C3", "D4"}, 4,
     std::nullopt},
    // A starting range reads its tag from the from-value and stops on the first key past the to-value.
    {"StartingRange", {}, {}, std::make_pair("B2", "C3"), false, {"B2", "C3"}, 2, 5u},
    {"StartingRangeToTheEnd", {}, {}, std::make_pair("C", "Z"), false, {"C3", "D4"}, 2, std::nullopt},
    {"StartingRangeFiltered", {condition("Colum2", kGreater, "100")}, {}, std::make_pair("A", "C9"), false, {"B2"}, 3,
     5u},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordReaderTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A progress that answers false cancels the reading: the run ends cancelled.
TEST_F(RecordReaderTest, ACancelledProgressEndsTheRun) {
  std::size_t asked = 0;
  options.progress = [&](std::size_t nDone, std::size_t nTotal) {
    ++asked;
    EXPECT_EQ(nTotal, 5u);
    return nDone < 2;
  };
  reports::ReportRun run;
  reports::RecordReader reader(
      run, reports::ReadingSource{options, columns, live, none, none, none, none, requests, aliases, "PRU", *master,
                                  *result, 1});
  EXPECT_FALSE(reader.readAll());
  EXPECT_EQ(run.status(), reports::RunStatusKind::Cancelled);
  EXPECT_EQ(asked, 2u);
  EXPECT_EQ(codes(reader.kept()), std::vector<std::string>{"A1"});
}

}  // namespace
