// The report definitions, access maps and printer tables carried to the destination: factory reports
// re-installed from the pristine copy, obsolete conditions, categories, product lists, widened
// columns, access maps matched by action name, and the printer tables rebuilt.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "fixtures/tables.h"
#include "frame/printer_table.h"
#include "os/file.h"
#include "os/syscall.h"
#include "update2011/access_migration.h"
#include "update2011/printer_migration.h"
#include "update2011/report_migration.h"
#include "update_test_support.h"
#include "users/users_tables.h"

namespace update2011 {

using namespace update;
namespace {

using base::Value;
using Fields = std::vector<std::pair<std::string, Value>>;

// The tests write small report, user or printer tables with writeTable or reportTables, call the
// routine by its C++ name or through the registry, and read single fields back with column().
// Every helper closes the table it opened, so the routine under test opens its files itself.
class MigrationTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    useRoots();
    // The routines take the report folder in the product's own form, with backslashes and a final
    // one, because file names are appended to it directly. reportFile below gives the same folder
    // in the host's form.
    inf = destination() + "\\INF\\";
  }

  // A table with the fields, its rows given by field name, and its tags (order 1 first).
  void writeTable(const std::string& file, const std::vector<dbf::FieldSpec>& fields, const std::vector<Fields>& rows,
                  const std::vector<std::pair<std::string, std::string>>& tags = {}) {
    // The table is first created empty and then filled through a work area, so that a row can name
    // only the fields it cares about; the rest stay blank.
    ASSERT_TRUE(fixtures::makeTable(file, fields));
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(file, options));
    dbf::WorkArea* area = dbf::currentArea();
    for (const Fields& row : rows) {
      // A failed ASSERT leaves this helper but not the test that called it, which then goes on
      // with a table only partly written.
      ASSERT_TRUE(area->append());
      for (const auto& [name, value] : row) ASSERT_TRUE(area->fieldPut(name, value)) << name;
    }
    // The tags are built after the rows are in, in the order given, which fixes their order
    // numbers. Deleted records are kept out of the index, so a seek does not land on them.
    for (const auto& [name, key] : tags) ASSERT_TRUE(area->createTag(name, key, ".NOT. DELETED()"));
    // The table was opened exclusively and has to be closed before the code under test can open
    // it.
    ASSERT_TRUE(dbf::closeCurrentArea());
  }

  // Finds the structure by name, ignoring case. The search result is dereferenced without a check,
  // so the name must be one that the dictionary has.
  static const dictionary::DictionaryTable& dictionaryTable(std::string_view name) {
    const auto& tables = dictionary::dictionaryTables();
    return *std::find_if(tables.begin(), tables.end(),
                         [&](const auto& t) { return base::upper(t.name) == base::upper(name); });
  }

  // A working report table (or its pristine copy under another name) with the dictionary's structure.
  void reportTable(std::string_view table, const std::vector<Fields>& rows, std::string_view fileName = {}) {
    // The structure and tags always come from the table name, even when the file is written under
    // another one. This is how a pristine DInfo file gets the same fields as the working table it
    // belongs to.
    const auto& t = dictionaryTable(table);
    std::vector<std::pair<std::string, std::string>> tags;
    for (const auto& tag : t.tags) tags.emplace_back(tag.name, tag.key);
    writeTable(reportFile(fileName.empty() ? table : fileName), t.fields, rows, tags);
  }

  // The sixteen report tables, empty unless given rows.
  void reportTables(std::map<std::string, std::vector<Fields>> rows) {
    // The map is taken by value because its operator[] adds an empty list for each name not given.
    // A test therefore lists only the tables it has rows for, but a misspelt name is silently
    // ignored and leaves that table empty.
    ASSERT_TRUE(os::makeFolders(destination() + "/INF"));
    for (int i = 0; i < 8; ++i) {
      const std::string working = kWorkingReportTables[i];
      // The pristine copies are numbered from 1 in the order of the working tables, so index 0
      // goes with DInfo1. The rows in the tests rely on this pairing: DInfo3 holds the factory
      // rows of COLUMNAS, and DInfo7 and DInfo8 those of CATEGOR and SUBCAT.
      const std::string pristine = "DInfo" + std::to_string(i + 1);
      reportTable(working, rows[working]);
      reportTable(working, rows[pristine], pristine);
    }
  }

  std::string reportFile(std::string_view table) const { return destination() + "/INF/" + std::string(table) + ".dbf"; }

  // Field values of the visible records, trimmed, in natural order.
  std::vector<std::string> column(const std::string& file, const std::string& field) {
    // A table that does not open adds a failure besides returning the empty list. Without it, a
    // test that expects an empty column would pass for the wrong reason.
    std::vector<std::string> out;
    dbf::UseOptions options;
    options.readOnly = true;
    if (!dbf::useTable(file, options)) {
      ADD_FAILURE() << file;
      return out;
    }
    dbf::WorkArea* area = dbf::currentArea();
    // No tag is selected, so the records come in the order they have in the file. Several tests
    // depend on this to tell a record replaced in its place from one deleted and appended again.
    for (area->goTop(); !area->eof(); area->skip()) {
      if (area->deleted()) continue;
      const Value v = area->fieldGet(area->fieldPos(field));
      // Every value is turned into text for comparison. Numbers lose their decimals, so this
      // helper cannot tell 3.5 from 3; a value that is neither text, number nor logical comes back
      // as an empty text.
      out.push_back(v.isText() ? base::allTrim(v.text()) : v.isNumber() ? std::to_string(static_cast<int>(v.number()))
                                                          : v.isLogical() ? (v.logical() ? ".T." : ".F.")
                                                                          : "");
    }
    (void)dbf::closeCurrentArea();
    return out;
  }

  // A report without a master given is its own master, as a factory report is; only a user's copy
  // names another code.
  static Fields report(const char* code, const char* description, const char* master = nullptr) {
    return {{"INFORME", Value(code)}, {"DESCRIPC", Value(description)}, {"INFMASTER", Value(master ? master : code)}};
  }
  static Fields columnRow(const char* code, int id, const char* title) {
    return {{"INFORME", Value(code)}, {"IDCOL", Value(id)}, {"TITULO", Value(title)}};
  }
  // Adds the report code and the kind "I" in front of the given fields. The fields are written in
  // order, so one of the same name in the list would win over these two.
  static Fields withKind(const char* code, Fields more = {}) {
    more.insert(more.begin(), {{"INFORME", Value(code)}, {"INFDOC", Value("I")}});
    return more;
  }

  std::string inf;
};

using Strings = std::vector<std::string>;

// ---- Re-installing factory reports ------------------------------------------------------------------

TEST_F(MigrationTest, AReportPresentIsReplacedWholeAndTheUsersOthersStay) {
  // FAC exists in both sets, MIO only in the user's tables and NUEVO only in the pristine ones.
  // The user's tables hold more rows for FAC than the factory does, so rows overwritten one by one
  // would leave some of the old ones behind.
  reportTables({
      {"INFORMES", {report("FAC", "Facturas cambiadas"), report("MIO", "Mío")}},
      {"COLUMNAS", {columnRow("FAC", 1, "Mía"), columnRow("FAC", 2, "Mía 2"), columnRow("MIO", 1, "Propia")}},
      {"CONDICIO", {withKind("FAC", {{"TIPO", Value("C")}, {"TABLA", Value("VIEJA")}}), withKind("MIO")}},
      {"INICIAL", {withKind("FAC", {{"FUNCION", Value("VIEJA()")}})}},
      {"CNFCOLUM", {{{"INFORME", Value("FAC")}, {"IDCOL", Value(9)}}}},
      {"RECOL", {withKind("FAC", {{"IDCOL", Value(9)}})}},
      {"DInfo1", {report("FAC", "Facturas"), report("NUEVO", "Nuevo")}},
      {"DInfo2", {withKind("FAC", {{"TIPO", Value("C")}, {"TABLA", Value("FABRICA")}})}},
      {"DInfo3", {columnRow("FAC", 1, "Fábrica"), columnRow("NUEVO", 1, "Fábrica nuevo")}},
      {"DInfo4", {withKind("FAC", {{"IDCOL", Value(1)}})}},
      {"DInfo5", {{{"INFORME", Value("FAC")}, {"IDCOL", Value(1)}}}},
      {"DInfo6", {withKind("FAC", {{"FUNCION", Value("INICIO()")}})}},
  });
  // "fac " must be found as FAC despite its small letters and trailing blank. FALTA is in no table
  // and is passed over without turning the answer to false.
  EXPECT_TRUE(RECUPERAINF({"fac ", "FALTA", "NUEVO"}, inf));
  // The report's own record keeps its place: Facturas is still first, ahead of Mío, and the new
  // report is appended.
  EXPECT_EQ(column(reportFile("INFORMES"), "DESCRIPC"), (Strings{"Facturas", "Mío", "Nuevo"}));
  // The detail rows are deleted and then appended: the two columns of FAC are gone, the user's
  // Propia comes first and the factory's follow it.
  EXPECT_EQ(column(reportFile("COLUMNAS"), "TITULO"), (Strings{"Propia", "Fábrica", "Fábrica nuevo"}));
  // The first entry is the condition of MIO, which was written without a table name and must
  // survive.
  EXPECT_EQ(column(reportFile("CONDICIO"), "TABLA"), (Strings{"", "FABRICA"}));
  EXPECT_EQ(column(reportFile("INICIAL"), "FUNCION"), (Strings{"INICIO()"}));
  EXPECT_EQ(column(reportFile("CNFCOLUM"), "IDCOL"), (Strings{"1"}));
  EXPECT_EQ(column(reportFile("RECOL"), "IDCOL"), (Strings{"1"}));
}

// A row the user's report tables do not take (a full disk) stops the run with the run-time error
// naming the table: a factory report re-installed in part is never taken for done.
TEST_F(MigrationTest, ARowTheReportTablesRefuseStopsTheRunNamingTheTable) {
  // Both ways of writing are tried: replacing a report the user already has and adding one they do
  // not have.
  const struct {
    const char* what;
    std::vector<std::string> codes;
  } cases[] = {{"a report present", {"FAC"}}, {"a new report", {"NUEVO"}}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(destination() + "/INF");  // the marks the refused writes left too
    reportTables({
        {"INFORMES", {report("FAC", "Facturas cambiadas")}},
        {"COLUMNAS", {columnRow("FAC", 1, "Mía")}},
        {"DInfo1", {report("FAC", "Facturas"), report("NUEVO", "Nuevo")}},
        {"DInfo3", {columnRow("FAC", 1, "Fábrica"), columnRow("NUEVO", 1, "Fábrica nuevo")}},
    });
    // The failure is armed only after reportTables has written its rows; armed earlier, it would
    // strike the preparation and not the routine under test.
    os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
    try {
      (void)RECUPERAINF(c.codes, inf);
      // Reached only if no error was raised, which means that refused rows were reported as
      // written.
      ADD_FAILURE() << c.what << ": the refused rows were taken for written";
    } catch (const base::RuntimeError& e) {
      EXPECT_EQ(e.genCode, base::EG_WRITE) << c.what;
      EXPECT_EQ(e.description, "Write error") << c.what;
      // rfind with position 0 tests whether the text begins with the table's name, so the rest of
      // the message is left free.
      EXPECT_EQ(base::upper(e.operation).rfind("INFORMES.DBF: ", 0), 0u) << c.what << ": " << e.operation;
    }
    // This stands outside the try block so that it runs whether or not an error came. If writes
    // went on failing, the next pass could not write its tables.
    os::resetSyscalls();
  }
}

TEST_F(MigrationTest, AMissingFactoryReportIsNeverTakenForOneWhoseCodeItBegins) {
  // Seeking "LSTPAGOS" as a bare prefix would land on "LSTPAGOS2" and install it a second time.
  reportTables({{"DInfo1", {report("LSTPAGOS2", "Pagos 2")}}, {"DInfo3", {columnRow("LSTPAGOS2", 1, "Pago")}}});
  // The answer is still true: a code that the factory tables do not have is skipped, not treated
  // as an error.
  EXPECT_TRUE(RECUPERAINF({"LSTPAGOS"}, inf));
  EXPECT_TRUE(column(reportFile("INFORMES"), "INFORME").empty());
  EXPECT_TRUE(column(reportFile("COLUMNAS"), "INFORME").empty());
}

TEST_F(MigrationTest, WithoutThePristineTablesNothingChanges) {
  reportTables({{"INFORMES", {report("FAC", "Mía")}}, {"DInfo1", {report("FAC", "Facturas")}}});
  // DInfo8 belongs to the subcategories and has no rows for FAC. Its absence still refuses the
  // whole call, so the set of pristine tables is checked before the user's report is touched.
  ASSERT_TRUE(os::eraseFile(reportFile("DInfo8")));
  auto quiet = acceptAll();
  EXPECT_FALSE(RECUPERAINF({"FAC"}, inf));
  EXPECT_EQ(column(reportFile("INFORMES"), "DESCRIPC"), (Strings{"Mía"}));
}

TEST_F(MigrationTest, RestoresThroughTheRegistryIntoTheDestinationsReportFolder) {
  reportTables({{"DInfo1", {report("LSTPLCOBC", "Cobros")}}});
  // Called by its registered name, with the list of codes as the only argument. The folder is left
  // out, and the routine then takes the INF folder of the destination set by SetUp.
  Value args[] = {Value::makeArray({Value("LSTPLCOBC"), Value("LSTPLCOBP")})};
  // logicalOr(false) makes an answer that is not a logical count as a failure.
  EXPECT_TRUE(base::callFunction("RECUPERAINF", args).logicalOr(false));
  // LSTPLCOBP was asked for too but is not in the pristine table, so only the first code arrives.
  EXPECT_EQ(column(reportFile("INFORMES"), "INFORME"), (Strings{"LSTPLCOBC"}));
}

// ---- Conditions, categories, products --------------------------------------------------------------

TEST_F(MigrationTest, ObsoleteConditionsGoOnlyWhereEverythingMatches) {
  auto condition = [](const char* report, const char* type, const char* table, const char* fieldType, const char* order) {
    return withKind(report, {{"TIPO", Value(type)}, {"TABLA", Value(table)}, {"FLDTIPO", Value(fieldType)},
                             {"ORDEN", Value(order)}});
  };
  // Each row that must stay differs from the rule in a single point: field type, table, condition
  // type or report. ORDEN serves as a label for telling the rows apart afterwards.
  reportTables({{"CONDICIO",
                 {condition("ESTPARTC", "C", "LRECTIC", "L", "1"), condition("ESTPARTC", "C", "LRECTIC", "C", "2"),
                  condition("ESTPARTC", "C", "OTRA", "L", "3"), condition("ESTPARTC", "F", "LRECTIC", "L", "1"),
                  condition("ESTPARTC", "C", "LRECTIC", "L", "4"), condition("ESTPARTP", "C", "LRECTIC", "L", "1")}}});
  // The rule gives report, table, field type and condition type in that order, and the report may
  // be in small letters. The first row and the one labelled 4 match in full and go; the two 1s
  // left are the row of type F and the one of ESTPARTP.
  EXPECT_TRUE(DELCONDICIOINF({{"estpartc", "LRECTIC", "L", "C"}}, inf));
  EXPECT_EQ(column(reportFile("CONDICIO"), "ORDEN"), (Strings{"2", "3", "1", "1"}));
}

TEST_F(MigrationTest, MissingCategoriesAndSubcategoriesComeBackUnderAnExistingCategory) {
  auto category = [](const char* code, const char* description) {
    return Fields{{"CATEGORIA", Value(code)}, {"DESCRIPC", Value(description)}, {"INFDOC", Value("I")}};
  };
  auto sub = [](const char* code, const char* cat) {
    return Fields{{"SUBCAT", Value(code)}, {"CATEGORIA", Value(cat)}, {"DESCRIPC", Value(code)}};
  };
  // The user has renamed VENTA and moved ASLIQ under it, while the factory keeps ASLIQ under
  // INF_A. Neither change may be undone.
  reportTables({{"CATEGOR", {category("VENTA", "Mis ventas")}},
                {"SUBCAT", {sub("ASLIQ", "VENTA")}},
                {"DInfo7", {category("VENTA", "Ventas"), category("INF_A", "Asientos")}},
                {"DInfo8", {sub("ASFAC", "INF_A"), sub("ASLIQ", "INF_A"), sub("ASHUE", "NADA")}}});
  // The number beside each code tells its table: 1 for a category, 2 for a subcategory. INF_A
  // stands before ASFAC because a subcategory is added only if its category exists by then; ASHUE
  // belongs to NADA, which does not exist, and is left out. NOHAY is in no factory table and is
  // skipped.
  EXPECT_TRUE(RECUPERACATSUBCAT({{"VENTA", 1}, {"INF_A", 1}, {"ASFAC", 2}, {"ASLIQ", 2}, {"ASHUE", 2}, {"NOHAY", 1}}, inf));
  EXPECT_EQ(column(reportFile("CATEGOR"), "DESCRIPC"), (Strings{"Mis ventas", "Asientos"}));
  EXPECT_EQ(column(reportFile("SUBCAT"), "SUBCAT"), (Strings{"ASLIQ", "ASFAC"}));
  EXPECT_EQ(column(reportFile("SUBCAT"), "CATEGORIA"), (Strings{"VENTA", "INF_A"}));
}

TEST_F(MigrationTest, ProductListsComeFromTheReportOrItsMasterElseEmpty) {
  auto withProducts = [](Fields f, const char* products) {
    f.push_back({"PRODUCTOS", Value(products)});
    return f;
  };
  // Each row starts with products "X" or none, so an old value that was left alone would show.
  // COPIA is not in the factory table but names FAC as its master, and MIA names VENTA.
  reportTables({{"INFORMES", {withProducts(report("FAC", "F"), "X"), withProducts(report("COPIA", "C", "FAC"), "X"),
                              withProducts(report("MIO", "M"), "X")}},
                {"DInfo1", {withProducts(report("FAC", "F"), "PE")}},
                {"CATEGOR", {{{"CATEGORIA", Value("MIA")}, {"MAESTRA", Value("VENTA")}}}},
                {"DInfo7", {{{"CATEGORIA", Value("VENTA")}, {"PRODUCTOS", Value("P")}}}},
                {"SUBCAT", {{{"SUBCAT", Value("ASFAC")}, {"PRODUCTOS", Value("X")}}}},
                {"DInfo8", {{{"SUBCAT", Value("ASFAC")}, {"PRODUCTOS", Value("E")}}}}});
  EXPECT_TRUE(RECUPERAINF_PRODUCTO(inf));
  // FAC finds its own factory record and takes PE, COPIA takes the same through its master, and
  // MIO, which is its own master and unknown to the factory, is emptied instead of keeping its X.
  EXPECT_EQ(column(reportFile("INFORMES"), "PRODUCTOS"), (Strings{"PE", "PE", ""}));
  EXPECT_EQ(column(reportFile("CATEGOR"), "PRODUCTOS"), (Strings{"P"}));
  EXPECT_EQ(column(reportFile("SUBCAT"), "PRODUCTOS"), (Strings{"E"}));
}

// ---- Widened columns --------------------------------------------------------------------------------

TEST(ColumnIncrease, ByDataExpressionAndParameterOrRelatedField) {
  // A column's facts are its data source, expression, related field, parameter and length. The
  // invoice cases show that the increase fills up to 15: a length of 10 gives 5, 14 gives 1, and
  // 15 or 20 give 0. The parameter must fit too, as 2 gives 0 for the same invoice column.
  // Trailing blanks are ignored, but the case of the letters counts: "nnumalb" is not widened
  // where "NNUMALB" is.
  const struct {
    ColumnFacts column;
    int expected;
  } cases[] = {
      {{"d_FacturaT", "NUMFACTURA", "", 1, 10}, 5},
      {{"d_FacturaT ", "NUMFACTURA ", "", 3, 14}, 1},
      {{"d_FacturaT", "NUMFACTURA", "", 2, 10}, 0},
      {{"d_FacturaT", "NUMFACTURA", "", 1, 15}, 0},
      {{"d_FacturaT", "NUMFACTURA", "", 1, 20}, 0},
      {{"d_FacRec", "DATOSRECTI", "", 2, 12}, 3},
      {{"d_FacRec", "DATOSRECTI", "", 3, 12}, 0},
      {{"d_Recibo", "NUMRECIBO", "", 1, 10}, 4},
      {{"d_Recibo", "NUMRECIBO", "", 0, 10}, 0},
      {{"Matriz", "RECIBOS", "CMATRIZ", 0, 8}, 4},
      {{"Matriz", "RECIBOS", "COTRO", 0, 8}, 0},
      {{"Número de Recibo", "MTRRECIA", "CNUMREC", 0, 10}, 4},
      {{"NNUMALB", "MTRLST1", "NNUMALB", 0, 9}, 2},
      {{"nnumalb", "MTRLST1", "NNUMALB", 0, 9}, 0},
      {{"", "", "", 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column.datos + "/" + std::to_string(c.column.parametro) + "/" + std::to_string(c.column.longitud));
    EXPECT_EQ(columnIncrease(c.column), c.expected);
  }
}

TEST_F(MigrationTest, AWidenedReceiptColumnPushesTheLaterColumnsOfItsLineRight) {
  // Length, width and maximum width start out equal and the parameter is 1, so the three sizes
  // must still agree after the change.
  auto col = [](const char* report, int id, int line, int start, const char* datos, const char* expr, int length) {
    return Fields{{"INFORME", Value(report)}, {"IDCOL", Value(id)},     {"LINEA", Value(line)},
                  {"PINICIAL", Value(start)}, {"DATOS", Value(datos)}, {"CODEXPR", Value(expr)},
                  {"PARAMETRO", Value(1)},   {"LONGITUD", Value(length)}, {"ANCHO", Value(length)},
                  {"ANCHOMAX", Value(length)}};
  };
  reportTables({{"COLUMNAS",
                 {col("REC", 3, 1, 40, "CLIENTE", "", 20), col("REC", 1, 1, 1, "FECHA", "", 8),
                  col("REC", 2, 1, 10, "d_Recibo", "NUMRECIBO", 10), col("REC", 4, 2, 12, "OTRA", "", 5),
                  col("OTRO", 1, 1, 30, "X", "", 5), col("REC", 5, 1, 70, "d_FacturaT", "NUMFACTURA", 12)}}});
  // The order of the two calls matters: this one widens the columns and remembers by how much, and
  // ACTUALIZARPOSICIONES then moves their neighbours from what was remembered.
  ASSERT_TRUE(base::tryCallFunction("ACTUALIZARCOLUMNA", {}).has_value());
  ASSERT_TRUE(base::tryCallFunction("ACTUALIZARPOSICIONES", {}).has_value());
  // The receipt grows by 4, from 10 to 14, and the invoice by 3, from 12 to 15; nothing else
  // changes its size.
  EXPECT_EQ(column(reportFile("COLUMNAS"), "LONGITUD"), (Strings{"20", "8", "14", "5", "5", "15"}));
  EXPECT_EQ(column(reportFile("COLUMNAS"), "ANCHO"), (Strings{"20", "8", "14", "5", "5", "15"}));
  EXPECT_EQ(column(reportFile("COLUMNAS"), "ANCHOMAX"), (Strings{"20", "8", "14", "5", "5", "15"}));
  // The customer after the receipt moves by 4; the invoice after both by 4, its own growth moves none.
  EXPECT_EQ(column(reportFile("COLUMNAS"), "PINICIAL"), (Strings{"44", "1", "10", "12", "30", "74"}));
  // Run again, nothing is remembered and nothing grows.
  ASSERT_TRUE(base::tryCallFunction("ACTUALIZARPOSICIONES", {}).has_value());
  EXPECT_EQ(column(reportFile("COLUMNAS"), "PINICIAL"), (Strings{"44", "1", "10", "12", "30", "74"}));
}

// ---- Access maps ------------------------------------------------------------------------------------

TEST(CarriedAccessMap, MatchesOptionsByNameAndGivesTheAdministratorsEverything) {
  // The release flags belong to the run and not to the test, so flags set by an earlier test are
  // cleared first.
  resetRunState();
  // Character i of a map belongs to entry i of its menu. FACCLI stands here twice, with 2 and then
  // 0 in the first case's map; the expected 2 shows that the first one counts.
  const MenuNames oldMenu = {"", "CLIENTES", "", "PROVEE", "FACCLI", "FACCLI"};
  // The three dashboard entries follow rules of their own, and NUEVA and the unnamed entries have
  // no match in the old menu.
  const MenuNames newMenu = {"", "PROVEE", "NUEVA", "CLIENTES", "", "GODASHBOARD", "RELOADDSH", "CONFIGDSH", "FACCLI"};
  const struct {
    const char* name;
    std::string oldMap;
    AccessHolder holder;
    bool release2010;
    std::string expected;
  } cases[] = {
      {"ordinary user", "01012021", {false, false}, false, "010102202"},
      {"ordinary user, origin of 2010", "01012021", {false, false}, true, "010100002"},
      {"administrators' group: all but the dashboard set-up", "00000000", {true, false}, false, "222222202"},
      {"supervisor of another group", "01012021", {false, true}, false, "010102222"},
      {"all-full old map", "02022220", {false, false}, false, "222222202"},
      {"a map shorter than the old menu", "0101", {false, false}, false, "010102200"},
  };
  // Traced for the first case: PROVEE takes the 1 of old place 4 and CLIENTES the 1 of old place
  // 2, while NUEVA and the blanks get 0. The first two dashboard entries get 2, the set-up entry 0
  // and FACCLI 2, which gives "010102202". With an origin of 2010 the dashboard entries find no
  // match and give 0. In the all-full case, only the named entries of the old menu have to be 2
  // for the whole new map to be opened.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runSetUp().releaseFlags["LVER2010"] = c.release2010;
    EXPECT_EQ(carriedAccessMap(c.oldMap, oldMenu, newMenu, c.holder), c.expected);
  }
  // Leaves no release flag behind for the tests that run after this one.
  resetRunState();
}

TEST(CarriedAccessMap, AnOptionMovedFromFifthToNinthKeepsItsCharacter) {
  resetRunState();
  runSetUp().releaseFlags["LVER2010"] = true;
  const MenuNames oldMenu = {"A", "B", "C", "D", "FACCLI"};
  const MenuNames newMenu = {"N1", "N2", "A", "B", "C", "D", "N3", "N4", "FACCLI"};
  // The four options before FACCLI are full and it alone has 1, so a map copied by position would
  // put the 1 in fifth place. The literal is split to make the ninth character stand out.
  EXPECT_EQ(carriedAccessMap("22221", oldMenu, newMenu, {}), "00222200" "1");
  resetRunState();
}

// The supervisor has group 000 and Ana 001, so one run covers both the map that is opened whole
// and the one carried option by option. The options also change places: CLIENTES goes from first
// to third and FACCLI from second to first.
TEST_F(MigrationTest, UsersAreRefilledWithCarriedMapsAndTheirOwnFields) {
  const std::vector<dbf::FieldSpec> menu = {{"NAME", 'C', 20, 0}};
  const std::vector<dbf::FieldSpec> oldUsers = {{"CCODIGO", 'C', 2, 0},   {"CNOMBRE", 'C', 30, 0},  {"ACCESOS1", 'C', 255, 0},
                                                {"ACCESOS2", 'C', 255, 0}, {"ACCESOS3", 'C', 255, 0}, {"ACCESOS4", 'C', 255, 0},
                                                {"CCLAVE", 'C', 20, 0},    {"LACTIVO", 'L', 1, 0},   {"LLOGO", 'L', 1, 0},
                                                {"ULTEMPRESA", 'C', 2, 0}, {"GRUPO", 'C', 3, 0}};
  writeTable(path("MenuOri.dbf"), menu, {{{"NAME", Value("CLIENTES")}}, {{"NAME", Value("FACCLI")}}});
  writeTable(path("MenuDes.dbf"), menu, {{{"NAME", Value("FACCLI")}}, {{"NAME", Value("NUEVA")}}, {{"NAME", Value("CLIENTES")}}});
  writeTable(path("UsuOri.dbf"), oldUsers,
             {{{"CCODIGO", Value("00")}, {"CNOMBRE", Value("SUPERVISOR")}, {"ACCESOS1", Value("22")}, {"GRUPO", Value("000")},
               {"ACCESOS2", Value("0")}, {"LACTIVO", Value(true)}, {"CCLAVE", Value("XYZ")}},
              {{"CCODIGO", Value("01")}, {"CNOMBRE", Value("ANA")}, {"ACCESOS1", Value("10")}, {"GRUPO", Value("001")}}});
  // User 99 stands for what the destination's table held before and must be gone afterwards, since
  // the table is emptied and refilled.
  writeTable(path("UsuDes.dbf"), users::usuariosStructure(), {{{"CCODIGO", Value("99")}}});
  runSetUp().releaseFlags["LVER2010"] = true;
  runSetUp().releaseFlags["LVER2011"] = false;
  runSetUp().releaseFlags["LVER2012"] = true;
  {
    dbf::UseOptions exclusive;
    // The destination's users are opened exclusively because the routine empties that table; the
    // three it only reads are opened shared.
    exclusive.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("UsuDes.dbf"), exclusive));
    for (const char* t : {"MenuDes", "UsuOri", "MenuOri"}) ASSERT_TRUE(dbf::useTable(path(std::string(t) + ".dbf")));
    // The routine receives the aliases of areas that are already open, in the order destination
    // users, destination menu, origin users, origin menu.
    Value args[] = {Value("USUDES"), Value("MENUDES"), Value("USUORI"), Value("MENUORI")};
    EXPECT_TRUE(base::callFunction("ACTUPERMISOS", args).logicalOr(false));
    (void)dbf::closeAllAreas();
  }
  const std::string file = path("UsuDes.dbf");
  EXPECT_EQ(column(file, "CCODIGO"), (Strings{"00", "01"}));
  EXPECT_EQ(column(file, "CNOMBRE"), (Strings{"SUPERVISOR", "ANA"}));
  // Ana's "10" means CLIENTES 1 and FACCLI 0. In the new order FACCLI, NUEVA, CLIENTES, this
  // becomes "001", with 0 for the option that is new. The supervisor gets 2 in all three places.
  EXPECT_EQ(column(file, "ACCESOS1"), (Strings{"222", "001"}));
  // The second map is not carried over: it is filled with 2 for its whole width of 255, even for
  // the supervisor, whose old value was "0".
  EXPECT_EQ(column(file, "ACCESOS2"), (Strings{std::string(255, '2'), std::string(255, '2')}));
  // The key is copied exactly as stored, and a user without one stays without one.
  EXPECT_EQ(column(file, "CCLAVE"), (Strings{"XYZ", ""}));
  EXPECT_EQ(column(file, "LACTIVO"), (Strings{".T.", ".F."}));
  EXPECT_EQ(column(file, "GRUPO"), (Strings{"000", "001"}));
  EXPECT_EQ(column(file, "LZARNRESP"), (Strings{".T.", ".T."}));   // the origin lacks 2011
  EXPECT_EQ(column(file, "LZARNSUGE"), (Strings{".F.", ".F."}));   // copied: the origin has 2012
}

// Groups follow the same rule as users. Group 000 is opened whole, "00" becoming "22", while the 1
// for A and 2 for B of VENTAS change places with the menu and give "21".
TEST_F(MigrationTest, GroupsAreRefilledWithTheirCodeDescriptionAndCarriedMap) {
  const std::vector<dbf::FieldSpec> menu = {{"NAME", 'C', 20, 0}};
  writeTable(path("MenuOri.dbf"), menu, {{{"NAME", Value("A")}}, {{"NAME", Value("B")}}});
  writeTable(path("MenuDes.dbf"), menu, {{{"NAME", Value("B")}}, {{"NAME", Value("A")}}});
  const Fields admins = {{"CODIGO", Value("000")}, {"DESCRIPC", Value("ADMIN")}, {"ACCESOS1", Value("00")}};
  const Fields sales = {{"CODIGO", Value("001")}, {"DESCRIPC", Value("VENTAS")}, {"ACCESOS1", Value("12")},
                        {"DIASVIGEN", Value(30)}};
  writeTable(path("GrpOri.dbf"), users::grpUserStructure(), {admins, sales});
  writeTable(path("GrpDes.dbf"), users::grpUserStructure(), {});
  runSetUp().releaseFlags["LVER2010"] = true;
  {
    dbf::UseOptions exclusive;
    exclusive.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("GrpDes.dbf"), exclusive));
    for (const char* t : {"MenuDes", "GrpOri", "MenuOri"}) ASSERT_TRUE(dbf::useTable(path(std::string(t) + ".dbf")));
    EXPECT_TRUE(ACTUPEGRUPOS("GRPDES", "MENUDES", "GRPORI", "MENUORI"));
    // An alias that is not open makes the routine answer false. The expectations below still hold
    // after this second call, so it must not have emptied the groups already written.
    EXPECT_FALSE(ACTUPEGRUPOS("GRPDES", "MENUDES", "GRPORI", "NOABIERTO"));
    (void)dbf::closeAllAreas();
  }
  EXPECT_EQ(column(path("GrpDes.dbf"), "DESCRIPC"), (Strings{"ADMIN", "VENTAS"}));
  EXPECT_EQ(column(path("GrpDes.dbf"), "ACCESOS1"), (Strings{"22", "21"}));
  EXPECT_EQ(column(path("GrpDes.dbf"), "DIASVIGEN"), (Strings{"0", "30"}));
}

// ---- Printer tables ---------------------------------------------------------------------------------

TEST_F(MigrationTest, APrinterTableIsRebuiltWithTheListingsStructureByFieldName) {
  EXPECT_EQ(frame::printerTableStructure().size(), 44u);
  // Indexes count from 0, so this is the 42nd field. Checking a few places pins the order as well
  // as the number of fields.
  EXPECT_EQ(frame::printerTableStructure()[41], (dbf::FieldSpec{"NSALTOLMM", 'N', 5, 1}));
  EXPECT_EQ(frame::printerTableStructure()[17].name, "CFACENAME2");
  // The old table has its first two fields in another order and one field, VIEJO, that the new
  // structure lacks. Copying by position would put the description into the name.
  writeTable(path("GESPRN01.DBF"),
             {{"CDESCRI", 'C', 40, 0}, {"CNOMBRE", 'C', 30, 0}, {"NHEIGHT1", 'N', 6, 0}, {"VIEJO", 'C', 5, 0}},
             {{{"CNOMBRE", Value("LASER")}, {"CDESCRI", Value("Oficina")}, {"NHEIGHT1", Value(-12)}, {"VIEJO", Value("x")}},
              {{"CNOMBRE", Value("MATRIZ")}}});
  ASSERT_TRUE(os::makeFolders(path("DBF")));
  // The folder ends in a backslash because the file name is appended to it as it stands.
  Value args[] = {Value(path("GESPRN01.DBF")), Value(path("DBF") + "\\")};
  EXPECT_TRUE(base::callFunction("ACTUALIZAPRINTER", args).logicalOr(false));
  const std::string rebuilt = path("DBF/GESPRN01.DBF");
  EXPECT_EQ(column(rebuilt, "CNOMBRE"), (Strings{"LASER", "MATRIZ"}));
  EXPECT_EQ(column(rebuilt, "CDESCRI"), (Strings{"Oficina", ""}));
  // The height keeps its minus sign, and the second printer, which was written without one, gives
  // 0.
  EXPECT_EQ(column(rebuilt, "NHEIGHT1"), (Strings{"-12", "0"}));
  dbf::UseOptions options;
  options.readOnly = true;
  ASSERT_TRUE(dbf::useTable(rebuilt, options));
  EXPECT_EQ(dbf::currentArea()->fieldCount(), 44);
  // A position of 0 means that the table has no such field, so the old column was dropped.
  EXPECT_EQ(dbf::currentArea()->fieldPos("VIEJO"), 0);
  (void)dbf::closeCurrentArea();
}

TEST_F(MigrationTest, AWindowFontTableIsCopiedUnchanged) {
  // The content is deliberately not a table: the call can succeed only if the file is copied byte
  // for byte without being opened as one.
  fixtures::writeBytes(path("GESVEN01.DBF"), "no es una tabla");
  ASSERT_TRUE(os::makeFolders(path("DBF")));
  EXPECT_TRUE(ACTUALIZAPRINTER(path("GESVEN01.DBF"), false, path("DBF") + "\\"));
  EXPECT_EQ(fixtures::readBytes(path("DBF/GESVEN01.DBF")), "no es una tabla");
}

// ---- The run after all companies -----------------------------------------------------------------

TEST_F(MigrationTest, TheReportsToRestoreFollowTheOriginsFilesAndReleases) {
  const std::string dbf = origin() + "/DBF";
  ASSERT_TRUE(os::makeFolders(dbf));
  // Only the presence of a file matters to this test, so a single byte is enough and none of them
  // has to be a readable table.
  auto touch = [&](const char* name) { fixtures::writeBytes(dbf + "/" + name, "x"); };
  auto has = [](const Strings& list, const char* code) { return std::find(list.begin(), list.end(), code) != list.end(); };

  // With no files and no release flags, the origin counts as the oldest and gets the longest list.
  Strings list = reportsToRestore(origin());
  // These three reports head the list in every case, as the last expectation of this test shows.
  EXPECT_EQ(Strings(list.begin(), list.begin() + 3), (Strings{"LSTCONSU4", "CIERRE", "ARQUEO"}));
  EXPECT_TRUE(has(list, "GRPCOMP") && has(list, "LSTPAGOS") && has(list, "LSTINVEN3") && has(list, "LSTEDOCUM") &&
              has(list, "ASEEMPLE") && has(list, "ASEDIAFRCI"));
  // The sum keeps the groups of reports visible: the three constant ones and six more groups, 47
  // in all. Whoever adds a report to a group has to raise that group's number.
  EXPECT_EQ(list.size(), 3u + 6 + 3 + 8 + 2 + 14 + 11);

  touch("Version.Dbf");  // a bare version table does not count
  touch("Config.Dbf");
  touch("Grp_Comp.Dbf");
  // Grp_Comp.Dbf alone does not take GRPCOMP off the list; that happens below, once VerTpvE.Dbf is
  // there as well.
  EXPECT_TRUE(has(reportsToRestore(origin()), "GRPCOMP"));
  touch("VerTpvE.Dbf");
  list = reportsToRestore(origin());
  EXPECT_FALSE(has(list, "GRPCOMP"));
  EXPECT_TRUE(has(list, "LSTPAGOS"));
  touch("Inven.Dbf");
  // The file Inven.Dbf is what takes LSTPAGOS off the list; until it appeared, the report had to
  // be restored.
  EXPECT_FALSE(has(reportsToRestore(origin()), "LSTPAGOS"));

  // With these four flags set as well, each conditional group drops out and the constant three
  // remain.
  for (const char* flag : {"LVER2006", "LVER2006PORTALES", "LVER2009", "LVER2010"}) runSetUp().releaseFlags[flag] = true;
  EXPECT_EQ(reportsToRestore(origin()), (Strings{"LSTCONSU4", "CIERRE", "ARQUEO"}));
}

TEST_F(MigrationTest, AfterAllCompaniesFactoryReportsConditionsAndCategoriesAreRestored) {
  // Each table holds one case for a different part of the run: a changed report to replace, an
  // obsolete condition to delete, and a category with its subcategory to bring back. Most codes on
  // the built-in lists have no pristine row here and must be passed over quietly.
  reportTables({{"INFORMES", {report("CIERRE", "Mío")}},
                {"DInfo1", {report("CIERRE", "Cierre")}},
                {"CONDICIO", {withKind("LSTFACFRP", {{"TIPO", Value("C")}, {"TABLA", Value("LRECTIP")}, {"FLDTIPO", Value("L")}})}},
                {"DInfo7", {{{"CATEGORIA", Value("INF_A")}}}},
                {"DInfo8", {{{"SUBCAT", Value("ASREC")}, {"CATEGORIA", Value("INF_A")}}}}});
  Value args[] = {Value(destination()), Value(origin())};
  // The destination comes first and the origin second: the origin's files decide which reports are
  // restored, and only the destination's tables are changed.
  ASSERT_TRUE(base::tryCallFunction("ACTUALIZARINFORMES", args).has_value());
  EXPECT_EQ(column(reportFile("INFORMES"), "DESCRIPC"), (Strings{"Cierre"}));
  EXPECT_TRUE(column(reportFile("CONDICIO"), "INFORME").empty());
  EXPECT_EQ(column(reportFile("CATEGOR"), "CATEGORIA"), (Strings{"INF_A"}));
  // ASREC needs INF_A to exist, and the working tables start without it, so this also shows that
  // the category is restored before its subcategory.
  EXPECT_EQ(column(reportFile("SUBCAT"), "SUBCAT"), (Strings{"ASREC"}));
}

}  // namespace
}  // namespace update2011
