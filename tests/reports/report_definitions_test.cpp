// Report definitions: the access list, saving, deleting, duplicating and relating reports, and the
// content of the report tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "base/registry.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/wait_box.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

using Fields = std::vector<std::pair<std::string, Value>>;

// An access list is a run of three-character entries: two for the user code and one for the level.
// In "011022" user 01 has '1' and user 02 has '2'; a user without an entry, or an empty list,
// gives '0'. The case of the code does not matter, as ab finds AB.
TEST(ReportAccess, LevelOfAUserInAList) {
  struct Row {
    const char* list;
    const char* user;
    char level;
  } rows[] = {
      {"011022", "02", '2'}, {"011022", "01", '1'}, {"011022", "03", '0'}, {"", "01", '0'},
      {"011012", "01", '1'},  // the first entry from the left counts
      {"AB2", "ab", '2'},     {"012", "00", '2'},   // the supervisor has full access whatever the list says
  };
  for (const Row& r : rows) EXPECT_EQ(reports::accessLevelIn(r.list, r.user), r.level) << r.list << " " << r.user;
  // The two stored halves are put together without their blanks: "01 2 " gives 012 and " 022"
  // gives 022, so the entries fall back on three-character boundaries.
  EXPECT_EQ(reports::joinAccessList("01 2 ", " 022"), "012022");
}

// A user without an entry is added at the end, so 011 becomes 011052, while an existing entry is
// overwritten where it stands. A second 05 entry at the end would leave the user at '0', since the
// first match from the left counts.
TEST(ReportAccess, SettingALevelReplacesTheUsersEntry) {
  EXPECT_EQ(reports::withAccessLevel("", "05", '2'), "052");
  EXPECT_EQ(reports::withAccessLevel("011", "05", '2'), "011052");
  // A user who already has an entry gets level "2" in its place, so the search from the left finds it.
  const std::string list = reports::withAccessLevel("050011", "05", '2');
  EXPECT_EQ(list, "052011");
  EXPECT_EQ(reports::accessLevelIn(list, "05"), '2');
}

TEST(ReportAccess, SplitIntoTwoHalves) {
  // Each half holds at most 200 characters. Of the 450 here the last 50 reach neither half, so a
  // list has room for 400 characters, or 133 whole entries of three.
  const std::string list(450, 'x');
  const auto halves = reports::splitAccessList(list);
  EXPECT_EQ(halves.first.size(), 200u);
  EXPECT_EQ(halves.second.size(), 200u);
  EXPECT_EQ(reports::splitAccessList("012").second, "");
}

// An unknown key gives None, and 13 (Enter) runs the report like J. The second argument of
// treeActionApplies is the node's level as buildReportTree numbers it: 1 category, 2 subcategory,
// 3 report.
TEST(ReportTreeKeys, KeysAndTheirActions) {
  using K = reports::TreeActionKind;
  struct Row {
    int key;
    K action;
  } rows[] = {{'j', K::Run},    {'J', K::Run},       {13, K::Run},      {'a', K::Add},       {'M', K::Modify},
              {'e', K::Delete}, {'c', K::Columns},   {'d', K::Duplicate}, {'r', K::Relate},  {'b', K::Headers},
              {'t', K::Restore}, {'s', K::Close},    {'x', K::None},    {0, K::None}};
  for (const Row& r : rows) EXPECT_EQ(reports::treeKeyAction(r.key), r.action) << r.key;
  EXPECT_TRUE(reports::treeActionApplies(K::Add, 1));
  EXPECT_TRUE(reports::treeActionApplies(K::Modify, 2));
  EXPECT_FALSE(reports::treeActionApplies(K::Run, 2));
  EXPECT_TRUE(reports::treeActionApplies(K::Run, 3));
  EXPECT_FALSE(reports::treeActionApplies(K::Columns, 1));
}

// The rows are chosen for the rules under test: OCULT and OCU are hidden by PRODUCTOS ".F.", DOCUM
// has another INFDOC, and COMPR has reports only inside subcategories. FAC gives user 01 level '2'
// and ALB level '1', which decides what DelInforme() allows.
class DefinitionsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("OCULT")},
                         {"DESCRIPC", Value("Oculta")},
                         {"INFDOC", Value("I")},
                         {"PRODUCTOS", Value(".F.")}},
                        {{"CATEGORIA", Value("DOCUM")}, {"DESCRIPC", Value("Documentos")}, {"INFDOC", Value("D")}}});
    addRows("SubCat", {{{"SUBCAT", Value("S0001")}, {"DESCRIPC", Value("Facturas")}, {"CATEGORIA", Value("COMPR")}},
                       {{"SUBCAT", Value("S0002")}, {"DESCRIPC", Value("Pedidos")}, {"CATEGORIA", Value("COMPR")}}});
    addRows("Informes", {report("FAC", "VENTA", "", "Facturas", "FAC", "012"),
                         report("ALB", "VENTA", "", "Albaranes", "ALB", "011"),
                         report("OCU", "VENTA", "", "Oculto", "OCU", "012", ".F."),
                         report("CF1", "COMPR", "S0001", "Compras facturas", "CF1", "012"),
                         report("CP1", "COMPR", "S0002", "Compras pedidos", "CP1", "012")});
    addDetails("FAC");
    addDetails("ALB");
    frame::CCODUSER("01");
  }
  static Fields report(const char* code, const char* cat, const char* sub, const char* desc, const char* master,
                       const char* access, const char* productos = "") {
    return {{"INFORME", Value(code)},     {"CATEGORIA", Value(cat)}, {"SUBCAT", Value(sub)},
            {"DESCRIPC", Value(desc)},    {"INFMASTER", Value(master)}, {"ACCESO1", Value(access)},
            {"PRODUCTOS", Value(productos)}, {"TABLAMAST", Value("CLIENTES")}};
  }
  // The counts matter to the tests: two columns, two conditions (one of type A, one of type C) and
  // a single row in each of the other three tables.
  void addDetails(const char* code) {
    addRows("Columnas", {{{"INFORME", Value(code)}, {"IDCOL", Value(1)}, {"TITULO", Value(std::string("T1") + code)}},
                         {{"INFORME", Value(code)}, {"IDCOL", Value(2)}, {"TITULO", Value(std::string("T2") + code)}}});
    addRows("Condicio", {{{"INFORME", Value(code)}, {"INFDOC", Value("I")}, {"TIPO", Value("A")}, {"ORDEN", Value("1")}},
                         {{"INFORME", Value(code)}, {"INFDOC", Value("I")}, {"TIPO", Value("C")}, {"ORDEN", Value("1")}}});
    addRows("Inicial", {{{"INFORME", Value(code)}, {"INFDOC", Value("I")}, {"FUNCION", Value("INI()")}}});
    addRows("CnfColum", {{{"INFORME", Value(code)}, {"IDCOL", Value(1)}}});
    addRows("Recol", {{{"INFORME", Value(code)}, {"INFDOC", Value("I")}, {"IDCOL", Value(1)}}});
  }
  // The codes of the rows of a table that belong to a report.
  std::size_t rowsOf(const std::string& table, const std::string& code) {
    // The match is on the whole code, so FAC does not count the rows of FAC2. The tests call this
    // before opening the set or after dict->End(), and so compare what the tables hold around an
    // operation.
    const auto codes = column(table, "INFORME");
    return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), code));
  }
  // Besides answering whether the code exists, this leaves the Informes area on the report's row.
  // That position is the input of DelInforme(), reportLevel() and readDefinition(), which are
  // given no code.
  bool seekInforme(const std::string& code) {
    dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes));
    (void)a->setOrderNumber(1);
    return a->seek(Value(code), false);
  }
};

TEST_F(DefinitionsTest, TheTreeShowsVisibleCategoriesSubcategoriesAndReports) {
  auto dict = openSet();
  auto answer = acceptAll();
  const auto nodes =
      reports::buildReportTree(alias(SetTable::Informes), alias(SetTable::Categor), alias(SetTable::SubCat));
  // buildReportTree returns with the wait box still open, so closing it is left to the caller.
  EXPECT_TRUE(reports::isWaitBoxOpen());
  reports::TI_CLOSEDLGWAIT();
  std::vector<std::string> lines;
  for (const auto& n : nodes) lines.push_back(std::to_string(n.nLevel) + " " + n.cKey + " " + n.cText);
  // A category whose reports are all inside subcategories shows the category, then its subcategories.
  EXPECT_EQ(lines, (std::vector<std::string>{"1 COMPR Compras", "2 COMPRS0001 Facturas", "3 CF1 Compras facturas",
                                             "2 COMPRS0002 Pedidos", "3 CP1 Compras pedidos", "1 VENTA Ventas",
                                             "3 ALB Albaranes", "3 FAC Facturas"}));
  // nParent is an index into the same vector, counted from 0: CF1 hangs from node 1, the
  // subcategory COMPRS0001, and ALB hangs straight from node 5, the category VENTA, with no level
  // 2 between.
  EXPECT_EQ(nodes[2].nParent, 1);
  EXPECT_EQ(nodes[6].nParent, 5);
  EXPECT_TRUE(seen.empty());
  dict->End();
}

TEST_F(DefinitionsTest, TheApplicationHooksLeaveItemsOutOfTheTree) {
  // Each hook gets the code of the item as its first argument, and false leaves the item out.
  // Refusing subcategory S0002 takes the report CP1 under it as well, so of the eight nodes of the
  // full tree five remain.
  base::registerFunction("TENGOACCESOAINFORME", base::Effects::None, [](base::Args a) { return Value(a[0].text() != "FAC"); });
  base::registerFunction("TENGOACCESOASUBCATEGORIAINFORME", base::Effects::None, [](base::Args a) { return Value(a[0].text() != "S0002"); });
  auto dict = openSet();
  const auto nodes =
      reports::buildReportTree(alias(SetTable::Informes), alias(SetTable::Categor), alias(SetTable::SubCat));
  reports::TI_CLOSEDLGWAIT();
  std::vector<std::string> keys;
  for (const auto& n : nodes) keys.push_back(n.cKey);
  EXPECT_EQ(keys, (std::vector<std::string>{"COMPR", "COMPRS0001", "CF1", "VENTA", "ALB"}));
  dict->End();
}

TEST_F(DefinitionsTest, NoCategoriesSaysSo) {
  auto dict = openSet();
  dbf::WorkArea* cat = dbf::areaOf(alias(SetTable::Categor));
  ASSERT_TRUE(dbf::selectArea(cat->number()));
  for (bool ok = cat->goTop(); ok && !cat->eof(); ok = cat->skip()) {
    ASSERT_TRUE(cat->rLock());
    ASSERT_TRUE(cat->deleteRecord());
  }
  auto answer = acceptAll();
  EXPECT_TRUE(
      reports::buildReportTree(alias(SetTable::Informes), alias(SetTable::Categor), alias(SetTable::SubCat)).empty());
  reports::TI_CLOSEDLGWAIT();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No existen categorías.");
  EXPECT_EQ(seen[0].title, "Atención");
  dict->End();
}

// GuardaInforme checks before it writes, and each refusal here gives a single message. First the
// table and the description are missing; then S0001 is refused because it belongs to COMPR and not
// to VENTA, and cSubCat is emptied in the caller's own definition. The count at the end shows that
// neither attempt left a row.
TEST_F(DefinitionsTest, SavingRequiresTheFirstPage) {
  auto dict = openSet();
  auto answer = acceptAll();
  reports::ReportDefinition def;
  def.cInforme = "NUEVO";
  def.cCategoria = "VENTA";
  EXPECT_FALSE(reports::GuardaInforme(def, false, {}, 1));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Debe rellenar los campos de la primera pestaña");
  EXPECT_EQ(seen[0].title, "Atención");
  seen.clear();
  def.cTablaMast = "CLIENTES";
  def.cDescripc = "Nuevo";
  def.cSubCat = "S0001";  // a subcategory of another category
  EXPECT_FALSE(reports::GuardaInforme(def, false, {}, 1));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Subcategoria no válida");
  EXPECT_TRUE(def.cSubCat.empty());
  dict->End();
  EXPECT_EQ(rowsOf("Informes", "NUEVO"), 0u);
}

TEST_F(DefinitionsTest, AddingAReportGivesItsCreatorFullAccess) {
  auto dict = openSet();
  reports::ReportDefinition def;
  def.cInforme = "nuevo";
  def.cCategoria = "COMPR";
  def.cSubCat = "S0002";
  def.cTablaMast = "clientes";
  def.cDescripc = "Nuevo informe";
  // Font 9 is stored as 3, the last argument given to GuardaInforme, and nFntTot, which is not set
  // here, reads back as 3 too. Codes given in small letters are stored in capitals, so the search
  // below is for NUEVO.
  def.nFntTit = 9;
  EXPECT_TRUE(reports::GuardaInforme(def, false, {}, 3));
  ASSERT_TRUE(seekInforme("NUEVO"));
  EXPECT_EQ(reports::reportLevel(alias(SetTable::Informes)), '2');
  const auto saved = reports::readDefinition(alias(SetTable::Informes));
  EXPECT_EQ(saved.cTablaMast, "CLIENTES");
  EXPECT_EQ(saved.nFntTit, 3);
  EXPECT_EQ(saved.nFntTot, 3);
  EXPECT_EQ(saved.cSubCat, "S0002");
  dict->End();
  const auto masters = column("Informes", "INFMASTER");
  EXPECT_EQ(masters.back(), "NUEVO");
  EXPECT_EQ(column("Informes", "ACCESO1").back(), "012");
}

TEST_F(DefinitionsTest, ModifyingReplacesOnlyTheChangedConditionTypes) {
  auto dict = openSet();
  // The work copies: tables with the structures of Condicio and Inicial.
  frame::VIEWBEGIN();
  std::string workCond, workIni;
  frame::VIEWADDTEMP("WCOND", &workCond, alias(SetTable::Condicio), false, {}, dir());
  frame::VIEWADDTEMP("WINI", &workIni, alias(SetTable::Inicial), false, {}, dir());
  const int view = frame::NOPENVIEW();
  ASSERT_NE(view, 0);
  dbf::WorkArea* wc = dbf::areaOf(workCond);
  ASSERT_TRUE(wc->append());
  ASSERT_TRUE(wc->fieldPut("TIPO", Value("A")));
  ASSERT_TRUE(wc->fieldPut("CAMPO", Value("NUEVA")));
  ASSERT_TRUE(wc->append());
  ASSERT_TRUE(wc->fieldPut("TIPO", Value("C")));
  ASSERT_TRUE(wc->fieldPut("CAMPO", Value("IGNORADA")));
  ASSERT_TRUE(seekInforme("FAC"));
  reports::ReportDefinition def = reports::readDefinition(alias(SetTable::Informes));
  def.cTitulo = "Nuevo título";
  reports::DefinitionWork work;
  work.cCondicioAlias = workCond;
  work.cInicialAlias = workIni;
  // Condicio starts with an A and a C row for FAC and then the same for ALB. With only this flag
  // set, FAC's A row goes and NUEVA is appended after the three that stay, while IGNORADA, a C row
  // of the work copy, is not stored.
  work.alChanged[0] = true;  // only type A changed
  EXPECT_TRUE(reports::GuardaInforme(def, true, work, 1));
  frame::RESTOREVIEW(view);
  dict->End();
  EXPECT_EQ(column("Informes", "TITULO")[0], "Nuevo título");
  EXPECT_EQ(column("Informes", "INFMASTER")[0], "FAC");
  EXPECT_EQ(column("Condicio", "CAMPO"), (std::vector<std::string>{"", "", "", "NUEVA"}));
  EXPECT_EQ(rowsOf("Condicio", "FAC"), 2u);
  // The initial functions are always replaced by the work copy (empty here).
  EXPECT_EQ(rowsOf("Inicial", "FAC"), 0u);
  EXPECT_EQ(rowsOf("Inicial", "ALB"), 1u);
}

TEST_F(DefinitionsTest, DeletingNeedsFullAccessAndTakesTheDetails) {
  auto dict = openSet();
  ASSERT_TRUE(seekInforme("ALB"));  // level "1"
  {
    auto answer = acceptAll();
    EXPECT_FALSE(reports::DelInforme());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "No dispone de acceso para eliminar este informe.");
    EXPECT_EQ(seen[0].title, " Acceso denegado");
  }
  seen.clear();
  ASSERT_TRUE(seekInforme("FAC"));
  {
    // Control 552 confirms the deletion and 553 declines it. For ALB this question does not come
    // up: the level is checked first, and its message is the only dialog.
    auto answer = answerWith([](gui::ModalRun& run) { run.press(552); });
    EXPECT_TRUE(reports::DelInforme());
  }
  dict->End();
  for (const char* table : {"Informes", "Columnas", "Condicio", "Inicial", "CnfColum", "Recol"}) {
    EXPECT_EQ(rowsOf(table, "FAC"), 0u) << table;
    EXPECT_GE(rowsOf(table, "ALB"), 1u) << table;
  }
}

// The deletion is all or nothing: a single row that cannot be locked, in Recol here, keeps the
// rows of the six tables.
TEST_F(DefinitionsTest, ADetailRowInUseElsewhereLeavesTheReportWhole) {
  std::map<std::string, std::size_t> before;
  for (const char* table : {"Informes", "Columnas", "Condicio", "Inicial", "CnfColum", "Recol"})
    before[table] = rowsOf(table, "FAC");
  auto dict = openSet();
  ASSERT_TRUE(seekInforme("FAC"));
  // Another holder (another description of the file, as another program would be) locks the
  // report's last detail row, in the last table the deletion reaches.
  auto other = dbf::Table::open(path("Recol.dbf"), dbf::OpenOptions{false, false});
  ASSERT_NE(other, nullptr);
  std::uint32_t held = 0;
  for (std::uint32_t r = 1; r <= other->recordCount(); ++r) {
    Value v;
    ASSERT_TRUE(other->go(r));
    other->fieldValue(other->fieldIndex("INFORME"), v);
    if (base::allTrim(v.text()) == "FAC") held = r;
  }
  ASSERT_NE(held, 0u);
  ASSERT_TRUE(other->lockRecord(held));
  {
    // Two dialogs come up in turn: the question, which has control 552, and then the message that
    // the report is in use, which lacks it and is closed by its first button.
    auto answer = answerWith([](gui::ModalRun& run) {
      if (run.control(552) != nullptr) run.press(552);
      else run.pressButton(1);
    });
    EXPECT_FALSE(reports::DelInforme());
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, "El informe o alguna de sus líneas está en uso por otro usuario. No se ha eliminado nada.");
  (void)other->close();
  other.reset();
  dict->End();
  for (const auto& [table, count] : before) EXPECT_EQ(rowsOf(table, "FAC"), count) << table;
}

TEST(ReportAccess, AFullListIsRefusedNotCut) {
  std::string full;
  // Each pass adds three characters, and 133 entries make 399, the most that fit in two halves of
  // 200: another would need 402. The codes repeat after 99, so 05 stands in the list twice and the
  // first one counts.
  for (int i = 0; i < 133; ++i) {
    char entry[4];
    std::snprintf(entry, sizeof entry, "%02d1", i % 100);
    full += entry;
  }
  struct Case {
    std::string list;
    const char* user;
    bool isFull;
  } cases[] = {{"", "05", false},
               {full.substr(0, 396), "99", false},  // 132 entries: one more fits
               {full, "A1", true},                  // 133 entries and no room for another
               {full, "05", false}};                // the user's own entry is replaced in place
  for (const Case& c : cases) EXPECT_EQ(reports::accessListFull(c.list, c.user), c.isFull) << c.list.size() << c.user;
  EXPECT_EQ(reports::withAccessLevel(full, "05", '2').size(), full.size());
}

TEST_F(DefinitionsTest, DeletingCanBeDeclined) {
  auto dict = openSet();
  ASSERT_TRUE(seekInforme("FAC"));
  auto answer = answerWith([](gui::ModalRun& run) { run.press(553); });
  EXPECT_FALSE(reports::DelInforme());
  dict->End();
  EXPECT_EQ(rowsOf("Columnas", "FAC"), 2u);
}

TEST_F(DefinitionsTest, DuplicatingCopiesTheRowAndItsDetails) {
  auto dict = openSet();
  reports::DuplicateRequest request{"fac", "fac2", "COMPR", "Copia", "Título copia"};
  // The request holds source, new code, category, description and title, with codes accepted in
  // small letters. The second call finds FAC2 already there and returns false without adding to
  // the rows counted below.
  EXPECT_TRUE(reports::duplicateReport(request, false));
  // A code that exists is refused.
  EXPECT_FALSE(reports::duplicateReport(request, false));
  ASSERT_TRUE(seekInforme("FAC2"));
  const auto copy = reports::readDefinition(alias(SetTable::Informes));
  EXPECT_EQ(copy.cCategoria, "COMPR");
  EXPECT_EQ(copy.cDescripc, "Copia");
  EXPECT_FALSE(copy.lMaestro);
  // The access list is copied: the user's level on the copy is the one on the source.
  EXPECT_EQ(reports::reportLevel(alias(SetTable::Informes)), '2');
  dict->End();
  // The copy keeps the source's master, FAC, instead of becoming its own as a newly added report
  // does.
  EXPECT_EQ(column("Informes", "INFMASTER").back(), "FAC");
  EXPECT_EQ(column("Informes", "ACCESO1").back(), "012");
  for (const char* table : {"Columnas", "Condicio", "Inicial", "CnfColum", "Recol"})
    EXPECT_EQ(rowsOf(table, "FAC2"), rowsOf(table, "FAC")) << table;
  EXPECT_EQ(column("Condicio", "INFDOC").back(), "I");
}

TEST_F(DefinitionsTest, RelatingReportsToAMaster) {
  auto dict = openSet();
  // INFMASTER of FAC already says FAC, yet no master is answered until MAESTRO is set on that row.
  EXPECT_FALSE(reports::masterOfReport("FAC").has_value());
  dbf::WorkArea* inf = dbf::areaOf(alias(SetTable::Informes));
  ASSERT_TRUE(seekInforme("FAC"));
  ASSERT_TRUE(inf->rLock());
  ASSERT_TRUE(inf->fieldPut("MAESTRO", Value(true)));
  ASSERT_TRUE(inf->unlock());
  EXPECT_EQ(reports::masterOfReport("fac").value_or("?"), "FAC");
  // The second argument lists the reports that take FAC as master, FAC among them; CF1, in the
  // third, ends with its own code in INFMASTER.
  EXPECT_TRUE(reports::relateReports("FAC", {"FAC", "ALB"}, {"CF1"}));
  EXPECT_EQ(reports::masterOfReport("ALB").value_or("?"), "FAC");
  dict->End();
  EXPECT_EQ(column("Informes", "INFMASTER"), (std::vector<std::string>{"FAC", "FAC", "OCU", "CF1", "CP1"}));
}

}  // namespace
