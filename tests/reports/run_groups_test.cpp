// The parts of a report run that prepare its groups, its sort and the requests of its initial
// functions, each checked on its own from a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "base/value.h"
#include "reports/print/report_engine.h"
#include "reports/run/report_run.h"

namespace {

using base::Value;
using reports::GroupHeaderLine;
using reports::ReportRun;
using reports::RunColumn;
using reports::RunCondition;

// The names follow the id: col(2, "N") gives cCampo "Colum2", cCampoRel "F2" and nParametro 2, all
// under cCodExpr "VENTAS". Group keys below name a column by "Colum2", while the initial answers
// name it by the pair "VENTAS" and "F2".
RunColumn col(int id, const char* type, int kind = 1, const char* datos = "") {
  RunColumn c;
  c.nIdCol = id;
  c.nTipoCol = kind;
  c.cTipo = type;
  c.cCampo = "Colum" + std::to_string(id);
  c.cCampoRel = "F" + std::to_string(id);
  c.cCodExpr = "VENTAS";
  c.cDatos = datos;
  c.nParametro = id;
  return c;
}

// One static list, so the addresses the sort test takes (&c[1]) stay valid. Column 4 differs from
// the rest: it has kind 9 and its text comes from the expression in cDatos.
const std::vector<RunColumn>& columns() {
  static const std::vector<RunColumn> c = {col(1, "C"), col(2, "N"), col(3, "D"), col(4, "C", 9, "GRUPOTXT()"),
                                           col(5, "N")};
  return c;
}

// cImprime lists the header columns and cValor their line digits, paired by position. An empty pie
// leaves the footer to the default text handed to InsGrupos.
RunCondition group(const char* key, const char* imprime = "", const char* lines = "", const char* tit = "",
                   const char* pie = "") {
  RunCondition g;
  g.cCampo = key;
  g.cImprime = imprime;
  g.cValor = lines;
  g.cTextoTit = tit;
  g.cTextoPie = pie;
  return g;
}

TEST(RunGroups, KeysAreCumulativeAndHeaderColumnsGoToTheirLines) {
  struct Case {
    const char* id;
    std::vector<RunCondition> groups;
    bool complete;
    std::vector<std::string> keys;
    std::vector<std::string> titles;
    std::vector<std::string> footers;
    std::vector<std::vector<std::pair<int, std::string>>> header;  // per level: line, expression
    // The key columns of the levels in one flat list, so two levels on Colum1 and on Colum3 +
    // Colum2 give three entries.
    std::vector<std::string> colGrupo;
    // In the order cImprime lists them, not in the order of their lines.
    std::vector<std::string> colImprG;
    // One entry per level: the first header column listed, even if it prints on a later line, or
    // an empty text when the level lists none.
    std::vector<std::string> primera;
  };
  const std::vector<Case> cases = {
      {"one text key", {group("Colum1", "", "", "Cliente")}, true, {"Upper( Colum1 ) "}, {"Cliente "}, {"Total"},
       {{}}, {"Colum1"}, {}, {""}},
      {"two levels are cumulative",
       {group("Colum1"), group("Colum3 + Colum2", "", "", "", "Suma")},
       true,
       {"Upper( Colum1 ) ", "Upper( Colum1 )  + DToS( Colum3 ) + Str( Colum2 )"},
       {"", ""},
       {"Total", "Suma"},
       {{}, {}},
       {"Colum1", "Colum3", "Colum2"},
       {},
       {"", ""}},
      {"a key naming no column leaves the level without key",
       {group("Colum1 + Colum77")}, false, {""}, {""}, {"Total"}, {{}}, {}, {}, {""}},
      {"header columns on their lines, a group expression called with the key",
       {group("Colum1", "Colum2 + Colum4 + Colum3", "2 + 1 + 2")},
       true,
       {"Upper( Colum1 ) "},
       {""},
       {"Total"},
       {{{1, "GRUPOTXT(cGrupo)"}, {2, "Str( Colum2 ) + ' ' + DToC( Colum3 )"}}},
       {"Colum1"},
       {"Colum2", "Colum4", "Colum3"},
       {"Colum2"}},
      {"a header column without its line digit goes to line 1",
       {group("Colum1", "Colum1 + Colum5", "3")},
       true,
       {"Upper( Colum1 ) "},
       {""},
       {"Total"},
       {{{1, "Str( Colum5 )"}, {3, "AllTrim( Colum1)"}}},
       {"Colum1"},
       {"Colum1", "Colum5"},
       {"Colum1"}},
  };
  for (const Case& c : cases) {
    // InsGrupos writes into the run, so a new one per case keeps the levels of one case out of the
    // next.
    ReportRun run;
    EXPECT_EQ(reports::InsGrupos(run, c.groups, columns(), "Total"), c.complete) << c.id;
    EXPECT_EQ(run.groups().acEjectFor, c.keys) << c.id;
    EXPECT_EQ(run.groups().acTituloGrupo, c.titles) << c.id;
    EXPECT_EQ(run.groups().acPieGrupo, c.footers) << c.id;
    // Must hold before the loop, which indexes both lists by level.
    ASSERT_EQ(run.groups().aLineaGrupo.size(), c.header.size()) << c.id;
    for (std::size_t level = 0; level < c.header.size(); ++level) {
      std::vector<std::pair<int, std::string>> got;
      for (const GroupHeaderLine& h : run.groups().aLineaGrupo[level]) got.emplace_back(h.nLinea, h.cExpr);
      EXPECT_EQ(got, c.header[level]) << c.id << " level " << level;
    }
    EXPECT_EQ(run.groups().aColGrupo, c.colGrupo) << c.id;
    EXPECT_EQ(run.groups().aColImprG, c.colImprG) << c.id;
    EXPECT_EQ(run.groups().aPrimera, c.primera) << c.id;
    run.End();
  }
}

// The last level's key already contains the earlier ones, so it alone leads the expression; the
// sort columns follow in the order given, here Colum2 before Colum1.
TEST(RunGroups, TheSortExpressionFollowsTheGroupKeyWithTheSortColumns) {
  ReportRun run;
  (void)reports::InsGrupos(run, {group("Colum1"), group("Colum3")}, columns());
  const std::vector<RunColumn>& c = columns();
  EXPECT_EQ(reports::sortExpression(run, {&c[1], &c[0]}),
            "Upper( Colum1 )  + DToS( Colum3 ) + Str( Colum2) + Upper(Colum1)");
  // No groups were put in this run, so the expression starts with the first sort column and has no
  // leading plus sign.
  ReportRun plain;
  EXPECT_EQ(reports::sortExpression(plain, {&c[2]}), "DToS( Colum3)");
  EXPECT_EQ(reports::sortExpression(plain, {}), "");
}

// In nEnlace 1 means no link, 2 and, 3 or. Only a last row still at 1 is changed, to 2; an or
// already chosen stays, and the added row ends the list with 1.
TEST(RunGroups, AnAddedConditionLinksThePreviousLastOneWithAnd) {
  struct Case {
    const char* id;
    std::vector<int> before;  // links of the rows already there
    std::vector<int> after;
  };
  const std::vector<Case> cases = {
      {"first row", {}, {1}},
      {"after a row without link", {1}, {2, 1}},
      {"after an or", {3}, {3, 1}},
      {"after an and", {2, 1}, {2, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<RunCondition> rows;
    // These rows are pushed directly, so their links are exactly those of the case before
    // InsCondicion acts.
    for (int link : c.before) {
      RunCondition r;
      r.nEnlace = link;
      rows.push_back(r);
    }
    RunCondition added;
    added.nEnlace = 1;
    reports::InsCondicion(rows, added);
    std::vector<int> links;
    for (const RunCondition& r : rows) links.push_back(r.nEnlace);
    EXPECT_EQ(links, c.after) << c.id;
    // The order letter comes from the position: with two rows before it, the added one is "C".
    EXPECT_EQ(rows.back().cOrden, std::string(1, static_cast<char>('A' + c.before.size()))) << c.id;
  }
}

Value arr(std::initializer_list<Value> v) { return Value::makeArray(v); }

TEST(RunInitialAnswers, EachElementAsksWhatItSays) {
  // 1 false stops the run.
  {
    ReportRun run;
    reports::InitialRequests req;
    EXPECT_FALSE(reports::EvalInicial(arr({Value(false)}), columns(), run, req));
  }
  // An empty answer or one that is not an array changes nothing.
  {
    ReportRun run;
    reports::InitialRequests req;
    EXPECT_TRUE(reports::EvalInicial(Value(), columns(), run, req));
    EXPECT_TRUE(reports::EvalInicial(arr({}), columns(), run, req));
    EXPECT_TRUE(req.aExtra.empty());
    EXPECT_TRUE(run.inputs().aDatosIni.isNil());
  }
  // Every element at once: conditions (one a range list), sort and starting range, expression
  // parameters, the currency choice, the conditions text, grouped and the first page.
  ReportRun run;
  reports::InitialRequests req;
  // Elements are read by position. A condition finds its column by table and field, so "VENTAS"
  // with "F1" is Colum1, while "OTRA" matches nothing.
  const Value answer =
      arr({Value(true),
           arr({arr({Value("VENTAS"), Value("F1"), Value("C01")}),
                arr({Value("VENTAS"), Value("F2"), arr({Value(1), Value(2)})}),
                arr({Value("OTRA"), Value("F1"), Value("X")})}),
           arr({arr({Value("VENTAS"), Value("F5"), Value("B")}),
                arr({Value("F1"), Value("C01"), Value(""), Value("C"), Value(2)})}),
           arr({arr({Value("expr1"), arr({Value(7)})}), arr({Value("EXPR2"), Value("uno")}), arr({Value(3), Value(4)})}),
           Value(),
           Value(true),
           Value("Sólo el cliente C01"),
           Value(true),
           Value(5)});
  EXPECT_TRUE(reports::EvalInicial(answer, columns(), run, req));
  ASSERT_EQ(req.aExtra.size(), 2u);  // the item naming no column is ignored
  EXPECT_EQ(req.aExtra[0].cColumna, "Colum1");
  // The first condition was linked with and when the second one was added.
  EXPECT_EQ(req.aExtra[0].nEnlace, 2);
  // A list of values makes the condition type "A"; the list itself is kept in aRangos, with its
  // column's name at the same index in aNomRangos.
  EXPECT_EQ(req.aExtra[1].cFldTipo, "A");
  EXPECT_EQ(req.aExtra[1].cOrden, "B");
  EXPECT_EQ(run.inputs().aNomRangos, (std::vector<std::string>{"Colum2"}));
  ASSERT_EQ(run.inputs().aRangos.size(), 1u);
  EXPECT_EQ(run.inputs().aRangos[0].array()->size(), 2u);
  EXPECT_EQ(req.aExtraSorts, (std::vector<std::string>{"Colum5"}));
  EXPECT_TRUE(req.lReplaceSort);
  // Checked first because the next line dereferences the array.
  ASSERT_TRUE(run.inputs().aDatosIni.isArray());
  const base::Array& range = *run.inputs().aDatosIni.array();
  EXPECT_EQ(range[0].text(), "F1");
  EXPECT_EQ(range[1].text(), "C01");
  EXPECT_EQ(range[2].text(), "C01");  // an empty upper value is the lower one
  EXPECT_EQ(range[4].number(), 2);
  // Three items give two entries: {3, 4} has no text as its name. Names are stored in upper case
  // ("expr1" is found as "EXPR1"), and a single value such as "uno" is wrapped in an array of one.
  ASSERT_EQ(run.inputs().aValParams.size(), 2u);
  EXPECT_EQ((*run.inputs().aValParams.at("EXPR1").array())[0].number(), 7);
  EXPECT_EQ((*run.inputs().aValParams.at("EXPR2").array())[0].text(), "uno");
  // An optional keeps "no choice made" apart from a choice of false.
  EXPECT_EQ(req.lEuros, std::optional<bool>(true));
  EXPECT_EQ(run.printSettings().cCondLis, "Sólo el cliente C01");
  EXPECT_TRUE(run.printSettings().lAgrupado);
  EXPECT_EQ(run.printSettings().nPage, 5);
  EXPECT_TRUE(req.cDataAlias.empty());
}

// Nothing is converted: "si" does not turn grouping on and "7" does not set the page. A wrong type
// does not stop the run either, since the first element is true.
TEST(RunInitialAnswers, ElementsOfAnotherTypeAreIgnored) {
  ReportRun run;
  reports::InitialRequests req;
  EXPECT_TRUE(reports::EvalInicial(
      arr({Value(true), Value("x"), Value(1), Value(2), Value(3), Value("no"), Value(4), Value("si"), Value("7")}),
      columns(), run, req));
  EXPECT_TRUE(req.aExtra.empty());
  EXPECT_FALSE(req.lEuros.has_value());
  EXPECT_FALSE(run.printSettings().lAgrupado);
  EXPECT_EQ(run.printSettings().nPage, 0);
  EXPECT_TRUE(run.printSettings().cCondLis.empty());
}

// The window kit's report and column are the engine's own classes.
static_assert(std::is_same_v<reports::TReport, reports::TQZReport>);
// is_same_v also rejects a derived class, so both names must stay aliases; otherwise this test
// does not compile.
static_assert(std::is_same_v<reports::TRColumn, reports::TQZRCol>);

}  // namespace
