// The column designer beyond the master table, driven through its dialogs on a generated report
// folder: fields of related tables reached through one or two relations (with the choice among
// several first relations, its cancel and the refusal of a column that already exists), results of
// stored expressions, and then the report run with its result table compared value by value.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "dictionary/relations.h"
#include "dictionary/tdictqz.h"
#include "frame/users_state.h"
#include "reports/definitions/condition_dialogs.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/designer_columns_dialog.h"
#include "reports/designer/designer_sources.h"
#include "reports/run/report_run.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

using Fields = std::vector<std::pair<std::string, Value>>;

// Fixture that builds a small dictionary on disk: three data tables, their field and index rows,
// one report with a single column, stored expressions and three relations. A test then opens
// either the dictionary set or a TInforme, works on it, closes it, and reads the tables back with
// rowsOf to see what was saved.
class DesignerSourcesTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    frame::CCODUSER("00");
    // Sales name a customer and a collector, both customers; a customer is in a zone.
    ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                  {"COBRADOR", 'C', 5, 0},
                                                                                  {"IMPORTE", 'N', 10, 2}}));
    ASSERT_TRUE(dbf::createTable(path("Clientes.dbf"), std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 5, 0},
                                                                                    {"NOMBRE", 'C', 30, 0},
                                                                                    {"ZONA", 'C', 3, 0}}));
    ASSERT_TRUE(dbf::createTable(path("Zonas.dbf"),
                                 std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 3, 0}, {"NOMBRE", 'C', 20, 0}}));
    // The amounts and codes are picked for later comparisons: 50 is above the limit of 10 for
    // "Alto", -5 and 7.5 are below it, and C09 has no row in Clientes, so lookups through that
    // sale must come back empty.
    addRows("Ventas", {sale("C01", "C02", 50), sale("C02", "C01", -5), sale("C09", "C01", 7.5)});
    addRows("Clientes", {{{"CODIGO", Value("C01")}, {"NOMBRE", Value("Alfa")}, {"ZONA", Value("Z1")}},
                         {{"CODIGO", Value("C02")}, {"NOMBRE", Value("Beta")}, {"ZONA", Value("Z2")}}});
    addRows("Zonas", {{{"CODIGO", Value("Z1")}, {"NOMBRE", Value("Norte")}},
                      {{"CODIGO", Value("Z2")}, {"NOMBRE", Value("Sur")}}});
    // Relations land on these two tables, so each needs a CODIGO tag to be searched by. The key
    // must agree with the EXPRESION stored for that tag in Indices below. Ventas gets no tag
    // because no relation arrives at it.
    for (const char* table : {"Clientes.dbf", "Zonas.dbf"}) {
      dbf::UseOptions o;
      o.exclusive = true;
      ASSERT_TRUE(dbf::useTable(path(table), o));
      ASSERT_TRUE(dbf::currentArea()->createTag("CODIGO", "Upper( CODIGO )"));
      ASSERT_TRUE(dbf::closeCurrentArea());
    }
    // OCULTA is registered as not visible and no relation leads to it, so it must stay out of the
    // tables the designer offers.
    addRows("Tablas", {table("VENTAS", "Ventas", "S"), table("CLIENTES", "Clientes", "S"), table("ZONAS", "Zonas", "S"),
                       table("OCULTA", "Oculta", "N")});
    addRows("Indices", {{{"TABLA", Value("CLIENTES")}, {"ORDEN", Value(1)}, {"TAG", Value("CODIGO")},
                         {"EXPRESION", Value("Upper( Codigo )")}},
                        {{"TABLA", Value("ZONAS")}, {"ORDEN", Value(1)}, {"TAG", Value("CODIGO")},
                         {"EXPRESION", Value("Upper( Codigo )")}}});
    // The order here decides the positions the tests select in the dialogs: field 2 of CLIENTES
    // and field 2 of ZONAS are both NOMBRE. COBRADOR exists in the file and serves a relation but
    // has no row here, so the sales list two fields, not three.
    addRows("Campos", {field("VENTAS", 1, "CLIENTE", "C", 5, "Cliente"), field("VENTAS", 2, "IMPORTE", "N", 10, "Importe"),
                       field("CLIENTES", 1, "CODIGO", "C", 5, "Código"),
                       field("CLIENTES", 2, "NOMBRE", "C", 30, "Nombre del cliente"),
                       field("CLIENTES", 3, "ZONA", "C", 3, "Zona"), field("ZONAS", 1, "CODIGO", "C", 3, "Código"),
                       field("ZONAS", 2, "NOMBRE", "C", 20, "Nombre de la zona")});
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
    addRows("Informes", {{{"INFORME", Value("VEN")}, {"DESGLOSE", Value(true)}, {"CATEGORIA", Value("VENTA")}, {"TABLAMAST", Value("VENTAS")},
                          {"DESCRIPC", Value("Ventas")}, {"INFMASTER", Value("VEN")}, {"ACCESO1", Value("002")},
                          {"TITULO", Value("Ventas")}, {"LINEASR", Value(1)}}});
    // The report starts with one column, CLIENTE, placed at position 1 with width 5. Columns added
    // by the tests are numbered from 2 and placed after it, so changing these values shifts the
    // positions expected later.
    addRows("Columnas", {{{"INFORME", Value("VEN")}, {"IDCOL", Value(1)}, {"TIPOCOL", Value(1)},
                          {"TITULO", Value("Cliente")}, {"TIPO", Value("C")}, {"ANCHOMAX", Value(5)},
                          {"LONGITUD", Value(5)}, {"CAMPOREL", Value("CLIENTE")}, {"CODEXPR", Value("VENTAS")},
                          {"CAMPO", Value("Colum1")}, {"IMPRIMIR", Value(true)}, {"VISIBLE", Value("S")},
                          {"LINEA", Value(1)}, {"PINICIAL", Value(1)}, {"ANCHO", Value(5)}}});
    // Stored expressions of the sales: one offered with two visible results and a hidden one, one
    // whose visibility function refuses this report, one whose routine the program lacks.
    Fields margin = expression("MARGEN", "Margen", "PruebaMargen", "");
    // MARGEN is the one expression given a data function; the others leave FUNDATOS out, which is
    // why a single entry in dataAsked is enough to account for a run.
    margin.emplace_back("FUNDATOS", Value("PruebaDatos"));
    addRows("Expresio", {margin,
                         expression("OCULTA", "Oculta", "PruebaMargen", "PruebaNoOfrecer"),
                         expression("AJENA", "Ajena", "PruebaMargen", "FuncionDeOtroPrograma"),
                         expression("PERDIDA", "Perdida", "NoExiste", "")});
    addRows("ExprCol", {result("MARGEN", 1, "N", 10, 2, "Margen bruto", "MBRUTO", "S"),
                        result("MARGEN", 2, "C", 5, 0, "Nivel", "NIVEL", "S"),
                        result("MARGEN", 3, "C", 5, 0, "Interno", "INTERNO", "N"),
                        result("OCULTA", 1, "C", 5, 0, "No ofrecido", "NOOFR", "S"),
                        result("AJENA", 1, "C", 5, 0, "De otro programa", "AJENO", "S"),
                        result("PERDIDA", 1, "C", 5, 0, "Sin rutina", "SINRUT", "S")});
    // The margin is the amount divided by the expression's parameter, which its data function gives.
    base::registerFunction("PRUEBAMARGEN", base::Effects::None, [](base::Args a) {
      // The first argument is taken as the alias of the table being read. An unknown area gives an
      // amount of 0 instead of a failure.
      dbf::WorkArea* area = a.size() > 0 && a[0].isText() ? dbf::areaOf(a[0].text()) : nullptr;
      const double amount = area ? area->fieldGet(area->fieldPos("IMPORTE")).numberOr(0) : 0;
      // The divisor is the first element of the array in the fourth argument, and 1 when that
      // argument is missing, not an array or empty, so the routine can also be evaluated without
      // data. The array returned holds the results in the order of PARAMETRO: 1 is the margin, 2
      // the level.
      const double divisor = a.size() > 3 && a[3].isArray() && !a[3].array()->empty() ? (*a[3].array())[0].numberOr(1) : 1;
      return Value::makeArray({Value(amount / divisor), Value(amount > 10 ? "Alto" : "Bajo")});
    });
    // Each call leaves its first argument in dataAsked, so a test sees both how often the function
    // ran and what it was given. It returns a plain 10, while the margin routine reads its
    // parameter out of an array.
    base::registerFunction("PRUEBADATOS", base::Effects::None, [this](base::Args a) {
      dataAsked.push_back(a.empty() ? std::string() : a[0].textOr({}));
      return Value(10);
    });
    // Serves as the visibility function of OCULTA: answering false must keep that expression's
    // results off the list.
    base::registerFunction("PRUEBANOOFRECER", base::Effects::None, [](base::Args) { return Value(false); });
    // The relations, saved with their chains as the dictionary saves them: sales to customers by
    // the customer (1), customers to zones (2), sales to customers by the collector (3).
    auto dict = openSet();
    // The order of saving matters, because the relations are identified by number: the test that
    // removes customers to zones looks for IDREL 2. Saving them in another order would make it
    // delete a different relation.
    for (const auto& [origin, search, destination, description] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"VENTAS", "CLIENTE", "CLIENTES", "Cliente de la venta"},
             {"CLIENTES", "ZONA", "ZONAS", "Zona del cliente"},
             {"VENTAS", "COBRADOR", "CLIENTES", "Cobrador de la venta"}})
      ASSERT_TRUE(dictionary::TI_GUARDARELACION(
          alias(SetTable::Relacion), alias(SetTable::RelTab),
          Value::makeArray({Value(origin), Value(search), Value(destination), Value("CODIGO"), Value(description),
                            Value(0), Value(false), Value("")}),
          false, true));
    dict->End();
  }

  static Fields sale(const char* cliente, const char* cobrador, double importe) {
    return {{"CLIENTE", Value(cliente)}, {"COBRADOR", Value(cobrador)}, {"IMPORTE", Value(importe)}};
  }
  // Not static like its neighbours, because RUTA takes the folder of the running test from dir().
  // The file name doubles as the description.
  Fields table(const char* code, const char* file, const char* visible) {
    return {{"TABLA", Value(code)}, {"FICHERO", Value(file)}, {"RUTA", Value(dir())}, {"DESCRIPC", Value(file)},
            {"VISIBLE", Value(visible)}};
  }
  // The display width equals the stored width, and the decimals follow from the type: 2 for "N", 0
  // for anything else.
  static Fields field(const char* table, int order, const char* name, const char* type, int width, const char* desc) {
    return {{"TABLA", Value(table)},  {"ORDEN", Value(order)},   {"CAMPO", Value(name)},   {"TIPO", Value(type)},
            {"LONGITUD", Value(width)}, {"DESCRIPC", Value(desc)}, {"VISIBLE", Value("S")}, {"ANCHOMAX", Value(width)},
            {"DECIMAL", Value(std::string(type) == "N" ? 2 : 0)}};
  }
  // The expression belongs to VENTAS whatever its code. The last argument goes to PRODUCTOS, the
  // name of the function that decides whether the expression is offered; an empty text means no
  // such function.
  static Fields expression(const char* code, const char* desc, const char* function, const char* products) {
    return {{"CODIGO", Value(code)},       {"DESCRIPC", Value(desc)},       {"TABLA", Value("VENTAS")},
            {"EXPRESION", Value(function)}, {"PRODUCTOS", Value(products)}};
  }
  // One visible or hidden result of an expression. The number n is its place in the array the
  // routine returns, counted from 1, and ties the row to that element.
  static Fields result(const char* code, int n, const char* type, int width, int decimals, const char* desc,
                       const char* name, const char* visible) {
    return {{"CODIGO", Value(code)},     {"PARAMETRO", Value(n)},    {"TIPO", Value(type)},
            {"LONGITUD", Value(width)},  {"DECIMAL", Value(decimals)}, {"DESCRIPC", Value(desc)},
            {"CAMPO", Value(name)},      {"ANCHOMAX", Value(width)}, {"VISIBLE", Value(visible)}};
  }

  // The accepting handler lives only while the set opens, and seen is emptied afterwards, so that
  // messages from opening do not mix with those of the test. Tests install their own handler after
  // this call.
  void openReports() {
    auto quiet = acceptAll();
    inf = reports::TInforme::New(dir());
    ASSERT_TRUE(inf->OpenSet());
    seen.clear();
  }
  // Must come before the tables are read back or the report is run, so that they are seen as the
  // designer left them. Calling it with nothing open does no harm.
  void closeReports() {
    if (inf) inf->End();
    inf.reset();
  }

  // Runs the report: the rows of the result table, the given fields joined with "|".
  std::vector<std::string> runAndRead(const std::vector<std::string>& fields) {
    // Opens a dictionary set of its own and runs VEN from the saved columns, so the tests call it
    // after closeReports. Texts are trimmed and numbers are written with two decimals, so 5 reads
    // as "5.00" in the expected rows.
    std::vector<std::string> out;
    auto quiet = acceptAll();
    auto dict = openSet();
    reports::RunOptions options;
    options.cTempPath = dictionary::dictionaryClassData().cTempPath;
    auto run = reports::RunInforme("VEN", options);
    EXPECT_EQ(run->status(), reports::RunStatusKind::Done);
    // EXPECT_EQ records the failure but goes on, so this return is what keeps an unfinished run
    // from being walked through its result table.
    if (run->status() != reports::RunStatusKind::Done) return out;
    dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
    // The loop ends when a move fails as well as at the end of the file, so an empty result gives
    // no rows.
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
      std::string row;
      for (const std::string& f : fields) {
        const Value v = a->fieldGet(a->fieldPos(f));
        row += (row.empty() ? "" : "|") +
               (v.isText() ? base::allTrim(v.text()) : base::allTrim(base::str(v.number(), 20, 2)));
      }
      out.push_back(row);
    }
    run->End();
    return out;
  }

  // Reads the table column by column and turns the columns into rows joined with "|". The number
  // of rows comes from the first field, so the columns must be equally long; without fields the
  // answer is empty.
  std::vector<std::string> rowsOf(const std::string& table, const std::vector<std::string>& fields) {
    std::vector<std::vector<std::string>> cols;
    for (const std::string& f : fields) cols.push_back(column(table, f));
    std::vector<std::string> out;
    for (std::size_t r = 0; !cols.empty() && r < cols[0].size(); ++r) {
      std::string row;
      for (std::size_t c = 0; c < cols.size(); ++c) row += (c ? "|" : "") + cols[c][r];
      out.push_back(row);
    }
    return out;
  }

  std::shared_ptr<reports::TInforme> inf;
  // Filled by PRUEBADATOS, which holds a pointer to this fixture.
  std::vector<std::string> dataAsked;  // the descriptions the data function was given
};

// Checks which tables are offered and how a path is chosen and returned. OCULTA must be missing
// from the list, and the extra way added below must not count as a choice.
TEST_F(DesignerSourcesTest, TheTablesOfferedAreTheMasterAndTheVisibleTablesItsRelationsReach) {
  // A way whose first relation starts at another table (left behind by a changed relation) is no way.
  addRows("RelTab", {{{"TABORIGEN", Value("VENTAS")}, {"TABDESTINO", Value("ZONAS")}, {"IDREL", Value(2)},
                      {"IDDIRECTA", Value(0)}}});
  auto dict = openSet();
  std::vector<std::string> codes;
  for (const reports::DesignTable& t : reports::designerTables("VENTAS", false)) codes.push_back(t.cTabla);
  EXPECT_EQ(codes, (std::vector<std::string>{"VENTAS", "CLIENTES", "ZONAS"}));
  // The chained relations the dictionary derived: two first relations lead to each of them.
  std::vector<reports::RelationStep> path;
  // Keeps how many first relations the chooser was shown. The ways through CLIENTE and COBRADOR
  // make 2; the added way begins with relation 2, which starts at CLIENTES, and would make it 3 if
  // it were accepted.
  int offered = 0;
  EXPECT_TRUE(reports::lCheckRelacion("VENTAS", "ZONAS", path, [&](const std::vector<reports::RelationStep>& c) {
    offered = static_cast<int>(c.size());
    // Choices count from 1, so this picks the relation by CLIENTE, as path[0] confirms below.
    return 1;
  }));
  EXPECT_EQ(offered, 2);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].cExpBuscar, "CLIENTE");
  EXPECT_EQ(path[1].cExpBuscar, "ZONA");
  path.clear();
  // Relations are followed from origin to destination only. Nothing starts at ZONAS, so the search
  // fails without leaving steps in the path, and the empty chooser is enough.
  EXPECT_FALSE(reports::lCheckRelacion("ZONAS", "VENTAS", path, {}));
  EXPECT_TRUE(path.empty());
  dict->End();
}

// Takes the related fields all the way: chosen in the dialogs, saved in Columnas and Recol, and
// looked up by the run. The handler answers the designer, the question about the relation and
// plain messages, telling them apart by resource name.
TEST_F(DesignerSourcesTest, RelatedFieldsAddedInTheDesignerReachTheRun) {
  openReports();
  std::vector<std::string> messages;
  // One answer per press of Add, in order: customer, customer again (refused as a duplicate),
  // collector, cancel, and customer for the zone. Adding or moving a press means changing this
  // list too.
  std::vector<int> choices = {1, 1, 2, 0, 1};  // the relation chosen at each question, 0 cancels
  std::size_t asked = 0;
  auto answer = answerWith([&](gui::ModalRun& run) {
    const std::string res = run.resourceName();
    if (res == reports::kColumnsDialog) {
      EXPECT_TRUE(run.select(reports::kColumnsTables, 2));  // Clientes
      EXPECT_TRUE(run.select(reports::kColumnsFields, 2));  // its name
      EXPECT_TRUE(run.press(reports::kColumnsAdd));         // through the customer
      EXPECT_TRUE(run.press(reports::kColumnsAdd));         // again through the customer: refused
      EXPECT_TRUE(run.press(reports::kColumnsAdd));         // through the collector
      EXPECT_TRUE(run.press(reports::kColumnsAdd));         // the choice cancelled: nothing
      EXPECT_TRUE(run.select(reports::kColumnsTables, 3));  // Zonas
      EXPECT_TRUE(run.select(reports::kColumnsFields, 2));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));         // customer, then its zone
      // Button 400 accepts a dialog and 401 cancels it, here and in the other tests; Columnas
      // returns true or false accordingly.
      run.press(400);
    } else if (res == reports::kSelectRelationDialog) {
      EXPECT_EQ(run.title(), " Seleccione campo de la relación");
      // The assertion leaves the handler when there are more questions than prepared answers, so
      // the vector is never read past its end.
      ASSERT_LT(asked, choices.size());
      const int choice = choices[asked++];
      if (choice == 0) {
        run.press(401);
        return;
      }
      EXPECT_TRUE(run.select(reports::kSelectRelationCombo, choice));
      run.press(400);
    } else {
      messages.push_back(run.text());
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::Columnas("VEN"));
  closeReports();
  // Five presses of Add gave five questions. The step from customers to zones has a single
  // relation and asks nothing, so the last press still counts once.
  EXPECT_EQ(asked, 5u);
  // The cancelled choice adds no message of its own; the one text comes from the repeated customer
  // name.
  EXPECT_EQ(messages, (std::vector<std::string>{"Columna ya existente"}));
  // DATOS keeps the field of the sale where the path begins, which is what tells columns 2 and 3
  // apart. Each column starts one place after the previous one ends: 1 + 5 + 1 = 7, then 7 + 30 +
  // 1 = 38, then 38 + 30 + 1 = 69.
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "TIPOCOL", "TITULO", "CAMPO", "DATOS", "CODEXPR", "CAMPOREL", "PINICIAL"}),
            (std::vector<std::string>{"1|1|Cliente|Colum1||VENTAS|CLIENTE|1",
                                      "2|2|Nombre del cliente|Colum2|CLIENTE|CLIENTES|NOMBRE|7",
                                      "3|2|Nombre del cliente|Colum3|COBRADOR|CLIENTES|NOMBRE|38",
                                      "4|2|Nombre de la zona|Colum4|CLIENTE|ZONAS|NOMBRE|69"}));
  // One row per step of the path, and none for column 1, a field of the master table. EXPBUSCAR is
  // what the step reads from the row it finds: on the last step the field shown, on an earlier one
  // the key for the next step. Column 4 thus reads ZONA from the customer and with it NOMBRE from
  // the zone.
  EXPECT_EQ(rowsOf("Recol", {"IDCOL", "ORDEN", "TABBUSCAR", "INDBUSCAR", "EXPBUSCAR", "INFDOC", "IDCUERPO"}),
            (std::vector<std::string>{"2|1|CLIENTES|CODIGO|NOMBRE|I|0", "3|1|CLIENTES|CODIGO|NOMBRE|I|0",
                                      "4|1|CLIENTES|CODIGO|ZONA|I|0", "4|2|ZONAS|CODIGO|NOMBRE|I|0"}));
  // The customer, the customer's name, the collector's name and the customer's zone; a customer that
  // is not there gives empty texts.
  EXPECT_EQ(runAndRead({"Colum1", "Colum2", "Colum3", "Colum4"}),
            (std::vector<std::string>{"C01|Alfa|Beta|Norte", "C02|Beta|Alfa|Sur", "C09||Alfa|"}));
}

// The tables offered come from the derived chains, while adding a field walks the relations
// themselves. The test makes the two disagree and expects the refusal at the moment of adding.
TEST_F(DesignerSourcesTest, AFieldOfATableNoRelationReachesIsRefused) {
  // The relation from customers to zones is gone while the chains derived from it are still there:
  // the zones are offered, but no path of relations leads to them.
  {
    auto dict = openSet();
    dbf::WorkArea* rel = dbf::areaOf(alias(SetTable::Relacion));
    ASSERT_NE(rel, nullptr);
    for (bool ok = rel->goTop(); ok && !rel->eof(); ok = rel->skip(1))
      if (rel->fieldGet(rel->fieldPos("IDREL")).numberOr(0) == 2) {
        ASSERT_TRUE(rel->rLock(rel->recNo(), true));
        ASSERT_TRUE(rel->deleteRecord());
      }
    (void)rel->unlock();
    ASSERT_TRUE(rel->commit());
    std::vector<reports::RelationStep> path;
    EXPECT_EQ(reports::findRelationPath("VENTAS", "ZONAS", path, [](const auto&) { return 1; }, false),
              reports::RelationSearchKind::None);
    // The set is closed before openReports opens another one, so the designer works from the
    // tables with the deletion already committed.
    dict->End();
  }
  openReports();
  std::vector<std::string> messages;
  auto answer = answerWith([&](gui::ModalRun& run) {
    const std::string res = run.resourceName();
    if (res == reports::kColumnsDialog) {
      EXPECT_TRUE(run.select(reports::kColumnsTables, 3));  // Zonas
      EXPECT_TRUE(run.select(reports::kColumnsFields, 2));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      run.press(400);
    } else if (res == reports::kSelectRelationDialog) {
      // Should a first relation be asked for, whichever is preselected is accepted; the test is
      // about the message that follows.
      run.press(400);
    } else {
      messages.push_back(run.text());
      run.pressButton(1);
    }
  });
  // The refusal of one column does not spoil the session: the dialog is still accepted, with
  // nothing new to save.
  EXPECT_TRUE(reports::Columnas("VEN"));
  closeReports();
  EXPECT_EQ(
      messages,
      (std::vector<std::string>{
          "No es posible añadir esta columna.No hay relación establecida entre la tabla maestra y la tabla actual"}));
  EXPECT_EQ(column("Columnas", "IDCOL"), std::vector<std::string>{"1"});
  EXPECT_TRUE(column("Recol", "IDCOL").empty());
}

// Follows the expression results through three stages: the list offered, the columns saved and the
// values of the run.
TEST_F(DesignerSourcesTest, ExpressionResultsAreOfferedAddedAndRunByTheirRoutine) {
  {
    auto dict = openSet();
    std::vector<reports::DesignRow> fields;
    const std::vector<reports::DesignRow> results =
        reports::CargaExpresiones("VENTAS", "VENTAS", Value("VEN"), false, fields);
    std::vector<std::string> offered;
    for (const reports::DesignRow& r : results) offered.push_back(r.text("DESCRIPC") + "@" + r.text("TABLA"));
    // By description; the hidden result, the expression refused for this report and the one whose
    // visibility function belongs to another program are left out.
    EXPECT_EQ(offered, (std::vector<std::string>{"Margen bruto@VENTAS", "Nivel@VENTAS", "Sin rutina@VENTAS"}));
    // The sales have two fields described in Campos, CLIENTE and IMPORTE.
    EXPECT_EQ(fields.size(), 2u);
    // Another table's list has its fields and no expressions.
    EXPECT_TRUE(reports::CargaExpresiones("CLIENTES", "VENTAS", Value("VEN"), false, fields).empty());
    // Three and not five: the list passed in is replaced on each call, not added to.
    EXPECT_EQ(fields.size(), 3u);
    dict->End();
  }
  openReports();
  std::vector<std::string> messages;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kColumnsDialog) {
      // Positions follow the order by description checked above: 1 is Margen bruto, 2 Nivel, 3 Sin
      // rutina. Adding Nivel first makes it column 2, so the column order differs from the order
      // of the results in the expression.
      EXPECT_TRUE(run.select(reports::kColumnsExpressions, 2));  // Nivel
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      EXPECT_TRUE(run.select(reports::kColumnsExpressions, 1));  // Margen bruto
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      EXPECT_TRUE(run.select(reports::kColumnsExpressions, 3));  // its routine is not in the program
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      run.press(400);
    } else {
      messages.push_back(run.text());
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::Columnas("VEN"));
  closeReports();
  EXPECT_EQ(messages, (std::vector<std::string>{reports::unknownExpressionText("NoExiste")}));
  // PARAMETRO keeps which result of the routine the column shows, 2 for Nivel and 1 for Margen
  // bruto, whatever the order of adding. The text is aligned "I" and the number "D". The
  // expression without a routine leaves no row.
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "TIPOCOL", "TITULO", "TIPO", "DATOS", "CODEXPR", "PARAMETRO", "CAMPOREL",
                                "ANCHO", "ALINEACION", "IMPRIMIR"}),
            (std::vector<std::string>{"1|1|Cliente|C||VENTAS|0|CLIENTE|5||T", "2|3|Nivel|C|PruebaMargen|MARGEN|2|NIVEL|5|I|T",
                                      "3|3|Margen bruto|N|PruebaMargen|MARGEN|1|MBRUTO|16|D|T"}));
  EXPECT_EQ(column("Columnas", "FUNDATOS"), (std::vector<std::string>{"", "PruebaDatos", "PruebaDatos"}));
  // With the data function's 10 as divisor, 50 gives 5.00, -5 gives -0.50 and 7.5 gives 0.75. The
  // level goes by the amount and not by the margin: only 50 is above 10.
  EXPECT_EQ(runAndRead({"Colum1", "Colum2", "Colum3"}),
            (std::vector<std::string>{"C01|Alto|5.00", "C02|Bajo|-0.50", "C09|Bajo|0.75"}));
  // The data function ran once for the run, given the expression's description.
  EXPECT_EQ(dataAsked, (std::vector<std::string>{"Margen"}));
}

// A routine named in an expression's row runs as a stored text. The designer, opened and given the
// first expression result and accepted: a visibility function or a column function that starts a
// program is refused, said once naming it, and starts nothing (the expression is not offered, the
// column not added); one that only computes does its part.
struct StoredRoutineCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores, as GoogleTest requires.
  const char* name;
  const char* field;  // of the expression: PRODUCTOS or FUNCOLUMNA
  // Written as it would be stored, with or without parentheses and in mixed case; the refusal
  // names the function in capitals without them.
  const char* routine;
  // The full list expected, so a refusal said twice fails the case as surely as one left out.
  std::vector<std::string> messages;
  std::vector<std::string> columns;  // IDCOL|TIPOCOL|TITULO|DESCRIPC afterwards
};

// Adds to the dictionary of the base fixture the routines the cases name. The base SetUp goes
// first, since it builds the tables and the margin routine that the added expression also uses.
class DesignerStoredRoutine : public DesignerSourcesTest, public ::testing::WithParamInterface<StoredRoutineCase> {
 protected:
  void SetUp() override {
    DesignerSourcesTest::SetUp();
    // Registered with the effect StartsPrograms, unlike the two functions after it. Its body just
    // counts, so a call that slipped through would show in started without launching anything.
    base::registerFunction("WAITRUNEX", base::Effects::StartsPrograms, [this](base::Args) {
      ++started;
      return Value(true);
    });
    base::registerFunction("PRUEBAVISIBLE", base::Effects::None, [](base::Args) { return Value(true); });
    // Puts its argument into the text it returns, so the saved description shows that the column
    // function was given the expression's description.
    base::registerFunction("PRUEBATITULO", base::Effects::None, [](base::Args a) {
      return Value("Título de " + a[0].textOr({}));
    });
  }
  int started = 0;
};

TEST_P(DesignerStoredRoutine, StartsNothingAndSaysWhichRoutineWasRefused) {
  const StoredRoutineCase& c = GetParam();
  // "Alarma" sorts first among the results.
  Fields alarm = expression("ALARMA", "touch hecho.txt", "PruebaMargen", "");
  // expression() already includes PRODUCTOS, so that field is overwritten in place. FUNCOLUMNA is
  // not among its fields and is appended below; the condition there keeps PRODUCTOS from appearing
  // twice in the row.
  for (auto& [name, value] : alarm)
    if (name == c.field) value = Value(c.routine);
  if (std::string(c.field) != "PRODUCTOS") alarm.emplace_back(c.field, Value(c.routine));
  addRows("Expresio", {alarm});
  addRows("ExprCol", {result("ALARMA", 1, "N", 10, 2, "Alarma", "ALARMA", "S")});
  openReports();
  std::vector<std::string> messages;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kColumnsDialog) {
      // The selection moves to the second result and back before adding. The cases expect one
      // message at most, so walking the list must not repeat a refusal.
      EXPECT_TRUE(run.select(reports::kColumnsExpressions, 2));
      EXPECT_TRUE(run.select(reports::kColumnsExpressions, 1));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      run.press(400);
    } else {
      messages.push_back(run.text());
      run.pressButton(1);
    }
  });
  (void)reports::Columnas("VEN");
  closeReports();
  EXPECT_EQ(started, 0);
  EXPECT_EQ(messages, c.messages);
  // The table is compared whole, so a column added by mistake shows up as well as a missing one.
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "TIPOCOL", "TITULO", "DESCRIPC"}), c.columns);
}

// With the visibility function refused, Alarma is not offered and the first result is Margen
// bruto, so that is the column added. When the function computes, Alarma is added as type 3. A
// refused column function adds nothing, while one that computes gives a column of type 6 with the
// returned text in DESCRIPC.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignerStoredRoutine,
    ::testing::Values(
        StoredRoutineCase{"visibilityStartingAProgram", "PRODUCTOS", "WaitRunEx",
                          {"No se permite ejecutar la función WAITRUNEX desde un informe."},
                          {"1|1|Cliente|", "2|3|Margen bruto|"}},
        StoredRoutineCase{"visibilityThatComputes", "PRODUCTOS", "PruebaVisible", {}, {"1|1|Cliente|", "2|3|Alarma|"}},
        StoredRoutineCase{"columnFunctionStartingAProgram", "FUNCOLUMNA", "WaitRunEx()",
                          {"No se permite ejecutar la función WAITRUNEX desde un informe."},
                          {"1|1|Cliente|"}},
        StoredRoutineCase{"columnFunctionThatComputes", "FUNCOLUMNA", "PruebaTitulo()", {},
                          {"1|1|Cliente|", "2|6|Alarma|Título de touch hecho.txt"}}),
    [](const ::testing::TestParamInfo<StoredRoutineCase>& info) { return std::string(info.param.name); });

// Opening the designer and cancelling it: the visibility function that starts a program never ran,
// the refusal was said once, and the report is as it was.
TEST_F(DesignerSourcesTest, CancellingTheDesignerAfterAVisibilityFunctionWasRefused) {
  int started = 0;
  base::registerFunction("WAITRUNEX", base::Effects::StartsPrograms, [&started](base::Args) {
    ++started;
    return Value(true);
  });
  addRows("Expresio", {expression("ALARMA", "touch hecho.txt", "PruebaMargen", "WAITRUNEX")});
  addRows("ExprCol", {result("ALARMA", 1, "N", 10, 2, "Alarma", "ALARMA", "S")});
  // Taken before the designer opens, to be compared with the table after the cancel.
  const std::vector<std::string> before = rowsOf("Columnas", {"IDCOL", "TITULO"});
  openReports();
  std::vector<std::string> messages;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kColumnsDialog) {
      // Going to Clientes and back shows the sales' expressions a second time. The single message
      // expected below means the refusal is not said again on the return.
      EXPECT_TRUE(run.select(reports::kColumnsTables, 2));
      EXPECT_TRUE(run.select(reports::kColumnsTables, 1));
      run.press(401);
    } else {
      messages.push_back(run.text());
      run.pressButton(1);
    }
  });
  EXPECT_FALSE(reports::Columnas("VEN"));
  closeReports();
  EXPECT_EQ(started, 0);
  EXPECT_EQ(messages, std::vector<std::string>{"No se permite ejecutar la función WAITRUNEX desde un informe."});
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "TITULO"}), before);
}

// Both kinds of addition are pending when the dialog is cancelled: a related field, which would
// also write steps to Recol, and an expression result. Neither table may keep a trace of them.
TEST_F(DesignerSourcesTest, CancellingTheDesignerAfterAddingRelatedFieldsLeavesTheTablesAsTheyWere) {
  const std::vector<std::string> before = rowsOf("Columnas", {"IDCOL", "TITULO"});
  openReports();
  auto answer = answerWith([&](gui::ModalRun& run) {
    const std::string res = run.resourceName();
    if (res == reports::kColumnsDialog) {
      EXPECT_TRUE(run.select(reports::kColumnsTables, 3));
      EXPECT_TRUE(run.select(reports::kColumnsFields, 2));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      // Back to the sales first, because the expressions belong to that table and the list of
      // another table has none.
      EXPECT_TRUE(run.select(reports::kColumnsTables, 1));
      EXPECT_TRUE(run.select(reports::kColumnsExpressions, 2));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      run.press(401);
    } else if (res == reports::kSelectRelationDialog) {
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_FALSE(reports::Columnas("VEN"));
  closeReports();
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "TITULO"}), before);
  EXPECT_TRUE(column("Recol", "IDCOL").empty());
}

}  // namespace

namespace {

// Calls AddColumna directly on the work copy, without the designer's dialog. A call passes either
// a field or an expression result and null for the other; the answer is the index of the new
// column in aColumns, or nothing when refused.
TEST_F(DesignerSourcesTest, AddColumnaTakesMasterAndRelatedFieldsAndExpressionResultsAndRefusesWhatItMust) {
  auto dict = openSet();
  reports::ColumnsWork work = reports::loadColumnsWork("VEN");
  ASSERT_EQ(work.aColumns.size(), 1u);
  std::vector<reports::DesignRow> fields;
  const std::vector<reports::DesignRow> results =
      reports::CargaExpresiones("VENTAS", "VENTAS", Value("VEN"), false, fields);
  ASSERT_FALSE(results.empty());
  std::vector<reports::DesignRow> customers;
  (void)reports::CargaExpresiones("CLIENTES", "VENTAS", Value("VEN"), false, customers);
  ASSERT_EQ(customers.size(), 3u);
  std::vector<std::string> messages;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kSelectRelationDialog) {
      // Accepts the preselected relation both times, so the second attempt has the same path and
      // the same field and counts as a duplicate.
      run.press(400);  // the first of the two relations to the customers
      return;
    }
    messages.push_back(run.text());
    run.pressButton(1);
  });
  // A field of the master table.
  const auto amount = reports::AddColumna(work, "VENTAS", "VENTAS", &fields[1], nullptr);
  ASSERT_TRUE(amount.has_value());
  EXPECT_EQ(work.aColumns[*amount].number("TIPOCOL"), 1);
  // The field of the result table is named after the column number, and the report already had
  // column 1.
  EXPECT_EQ(work.aColumns[*amount].text("CAMPO"), "Colum2");
  // A field of another table through a relation, once only.
  const auto name = reports::AddColumna(work, "VENTAS", "CLIENTES", &customers[1], nullptr);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(work.aColumns[*name].number("TIPOCOL"), 2);
  EXPECT_FALSE(reports::AddColumna(work, "VENTAS", "CLIENTES", &customers[1], nullptr).has_value());
  // An expression result.
  const auto margin = reports::AddColumna(work, "VENTAS", "VENTAS", nullptr, &results[0]);
  ASSERT_TRUE(margin.has_value());
  EXPECT_EQ(work.aColumns[*margin].number("TIPOCOL"), 3);
  // In debug mode a field not selectable for reports is refused.
  work.lDebug = true;
  // A copy of CLIENTE, which the report already shows as column 1. The message expected is still
  // the one about selectable fields, not the one about duplicates.
  reports::DesignRow hidden = fields[0];
  hidden.set("VISIBLE", Value("N"));
  EXPECT_FALSE(reports::AddColumna(work, "VENTAS", "VENTAS", &hidden, nullptr).has_value());
  EXPECT_EQ(messages, (std::vector<std::string>{"Columna ya existente",
                                                "No puede añadir este campo como columna de su informe"}));
  // The original column plus the three accepted; the two refused calls left nothing behind.
  EXPECT_EQ(work.aColumns.size(), 4u);
  dict->End();
}

// No index means a new calculated column, an index means editing that one. Just the first call
// explains itself with a message; the second returns false silently, as the single expected text
// shows.
TEST_F(DesignerSourcesTest, CalcColumnaIsRefusedWithoutColumnsToCalculateWith) {
  auto dict = openSet();
  reports::ColumnsWork work = reports::loadColumnsWork("VEN");  // only a text column
  std::vector<std::string> messages;
  auto answer = answerWith([&](gui::ModalRun& run) {
    messages.push_back(run.text());
    run.pressButton(1);
  });
  EXPECT_FALSE(reports::CalcColumna(work, std::nullopt, 4, 1));
  EXPECT_FALSE(reports::CalcColumna(work, std::size_t{0}, 0, 2));  // not a calculated column: nothing to edit
  EXPECT_EQ(messages, (std::vector<std::string>{"Sólo se pueden añadir columnas calculadas si el informe contiene "
                                                "columnas con datos numéricos o columnas de expresiones"}));
  dict->End();
}

// Each expression is checked twice, with the message and without it, and both must give the same
// result. The table used is Columnas, so INFORME and TITULO are real fields of it.
TEST_F(DesignerSourcesTest, AnExpressionIsCheckedOnATableAndEachPartBetweenSlashesCounts) {
  auto dict = openSet();
  struct Case {
    const char* id;
    const char* expr;
    bool correct;
  };
  // A wholly blank expression is correct, but a blank part after a slash is not: once there are
  // slashes, every part has to stand as an expression by itself.
  const std::vector<Case> cases = {
      {"empty", "  ", true},
      {"fields of the table", "INFORME + TITULO", true},
      {"a name the table does not have", "INFORME + NOHAY", false},
      {"parts between slashes", "INFORME / TITULO", true},
      {"one part wrong", "INFORME / NOHAY", false},
      {"an empty part", "INFORME / ", false},
      {"a routine that is not registered", "NoRegistrada( INFORME )", false},
  };
  for (const Case& c : cases) {
    auto quiet = acceptAll();
    // seen collects the messages answered by the accepting handler, so it is emptied before each
    // call to count that call's alone.
    seen.clear();
    EXPECT_EQ(reports::TI_LCHECKEXPRESION(alias(SetTable::Columnas), c.expr, true), c.correct) << c.id;
    // An assertion rather than an expectation, because the lines below read seen[0].
    ASSERT_EQ(seen.size(), 1u) << c.id;
    EXPECT_EQ(seen[0].text, c.correct ? "Expresión correcta" : "Expresión incorrecta") << c.id;
    EXPECT_EQ(seen[0].title, c.correct ? "Información" : "Atención") << c.id;
    seen.clear();
    EXPECT_EQ(reports::TI_LCHECKEXPRESION(alias(SetTable::Columnas), c.expr, false), c.correct) << c.id;
    EXPECT_TRUE(seen.empty()) << c.id;
  }
  dict->End();
}

// Copies the rows of one report out of the dictionary, changes them and writes them back. The row
// of OTRO is there to show that neither direction touches another report.
TEST_F(DesignerSourcesTest, WorkCopiesOfADictionaryTableGoBackOverTheirRows) {
  addRows("Columnas", {{{"INFORME", Value("OTRO")}, {"IDCOL", Value(1)}, {"TITULO", Value("Ajena")}}});
  auto dict = openSet();
  const std::string columnas = alias(SetTable::Columnas);
  // The key is given in lower case and still finds the rows stored as "VEN".
  std::vector<reports::DesignRow> work = reports::TI_MASTERTOTEMP(columnas, "INFORME", Value("ven"));
  ASSERT_EQ(work.size(), 1u);
  EXPECT_EQ(work[0].text("TITULO"), "Cliente");
  // The second field and value narrow the selection further; this report has no column 2 yet, so
  // the copy is empty.
  EXPECT_TRUE(reports::TI_MASTERTOTEMP(columnas, "INFORME", Value("VEN"), "IDCOL", Value(2)).empty());
  work[0].set("TITULO", Value("Cliente nuevo"));
  // A copy of the first row that differs in IDCOL alone, so it already carries the report's code.
  // Writing back two rows where one was read checks that the surplus row is added.
  reports::DesignRow second = work[0];
  second.set("IDCOL", Value(2));
  work.push_back(second);
  ASSERT_TRUE(reports::TI_TEMPTOMASTER(columnas, work, "INFORME", Value("VEN")));
  dict->End();
  EXPECT_EQ(rowsOf("Columnas", {"INFORME", "IDCOL", "TITULO"}),
            (std::vector<std::string>{"OTRO|1|Ajena", "VEN|1|Cliente nuevo", "VEN|2|Cliente nuevo"}));
}

// The row of OTRA has the same field name and lies between the two wanted ones, so matching by
// field alone, or stopping at the first mismatch, would be caught.
TEST_F(DesignerSourcesTest, TheCodedValuesOfAFieldAndTheDeleteOfAnInitialFunction) {
  addRows("CampoRes", {{{"TABLA", Value("VENTAS")}, {"CAMPO", Value("ESTADO")}, {"VALOR", Value("P")},
                        {"RESULTA", Value("Pendiente")}},
                       {{"TABLA", Value("OTRA")}, {"CAMPO", Value("ESTADO")}, {"VALOR", Value("X")},
                        {"RESULTA", Value("Ajeno")}},
                       {{"TABLA", Value("VENTAS")}, {"CAMPO", Value("ESTADO")}, {"VALOR", Value("C")},
                        {"RESULTA", Value("Cobrado")}}});
  auto dict = openSet();
  // The texts come in the order of the rows, not sorted: "Pendiente" stays before "Cobrado".
  EXPECT_EQ(reports::ARESULTA(alias(SetTable::CampoRes), "VENTAS", "ESTADO"),
            (std::vector<std::string>{"Pendiente", "Cobrado"}));
  EXPECT_TRUE(reports::ARESULTA(alias(SetTable::CampoRes), "VENTAS", "IMPORTE").empty());
  // DelInicial works on this list in memory, with indexes counted from 0.
  std::vector<reports::InitialRow> rows = {{1, "PRIMERA", ""}, {2, "SEGUNDA", ""}};
  {
    // The second button declines the question: the call returns false and both rows stay.
    auto no = answerWith([](gui::ModalRun& run) { run.pressButton(2); });
    EXPECT_FALSE(reports::DelInicial(rows, 0));
  }
  EXPECT_EQ(rows.size(), 2u);
  {
    auto yes = acceptAll();
    EXPECT_TRUE(reports::DelInicial(rows, 0));
    // One row is left by now, so index 5 is out of range and must be answered with false, leaving
    // the list alone.
    EXPECT_FALSE(reports::DelInicial(rows, 5));
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cFuncion, "SEGUNDA");
  dict->End();
}

}  // namespace
