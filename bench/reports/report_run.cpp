// A grouped report run over one million sales: the run reads every record, keeps those its filter
// passes, computes a calculated column and sorts the kept rows by customer into its result table.
// Beside it, a plain scan of the same table with the same filter, the floor the run is measured
// against (the aim: the run within twice the scan).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "base/value.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "os/file.h"
#include "reports/registration.h"
#include "reports/run/report_run.h"

namespace {

constexpr int kRecords = 1'000'000;
using base::Value;
using Row = std::vector<std::pair<std::string, Value>>;

// The run's folder (with a final separator), removed by main once the benchmarks ran (an exit handler
// would run after the file layer's per-thread state is gone).
const std::string& folder() {
  static const std::string* path = [] {
    // mkdtemp rewrites the X characters in place and needs them at the very end, so the separator
    // is added only afterwards.
    auto* made = new std::string("/tmp/repbench.XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) std::abort();
    *made += "/";
    return made;
  }();
  return *path;
}

// Appends one record per row and puts its values by field name; fields a row does not name are
// left as append() made them. Any failure aborts, since timings over half-filled tables would mean
// nothing.
void addRows(const std::string& table, const std::vector<Row>& rows) {
  dbf::UseOptions options;
  options.exclusive = true;
  if (!dbf::useTable(folder() + table + ".dbf", options)) std::abort();
  dbf::WorkArea* a = dbf::currentArea();
  for (const Row& row : rows) {
    if (!a->append()) std::abort();
    for (const auto& [name, value] : row)
      if (!a->fieldPut(name, value)) std::abort();
  }
  if (!dbf::closeArea(a->number())) std::abort();
}

// One record of Columnas. A column of kind 1 takes its value from a table field, one of kind 4
// from the expression in datos. CAMPO is derived from the id, so id 2 becomes "Colum2", the name
// that the third column's "Colum2 * 2" and the Condicio rows refer to.
Row column(int id, int kind, const char* title, const char* type, int width, int decimals, const char* field,
           const char* datos) {
  return {{"INFORME", Value("VEN")},    {"IDCOL", Value(id)},          {"TIPOCOL", Value(kind)},
          {"TITULO", Value(title)},     {"TIPO", Value(type)},         {"ANCHOMAX", Value(width)},
          {"DECIMAL", Value(decimals)}, {"CAMPOREL", Value(field)},    {"CODEXPR", Value("VENTAS")},
          {"DATOS", Value(datos)},      {"CAMPO", Value("Colum" + std::to_string(id))},
          {"IMPRIMIR", Value(true)}};
}

// The installation: the dictionary tables, one million sales of 500 customers, and the report.
void prepare() {
  // Both benchmarks call prepare(), but the static's initializer runs once, so whichever is
  // selected first pays for the set-up, outside its timed loop.
  static const bool done = [] {
    base::resetSettings();
    expr::registerExprFunctions();
    frame::registerFrameFunctions();
    dbf::startEngine();
    dictionary::registerDictionaryFunctions();
    reports::registerReportsFunctions();
    frame::NHANDLERS(2000);
    frame::CCODUSER("01");
    // The tables must exist before DICTREINDEX goes through the folder; their rows are added only
    // after it.
    for (const dictionary::DictionaryTable& t : dictionary::dictionaryTables())
      if (!dbf::createTable(folder() + t.name + ".dbf", t.fields)) std::abort();
    if (!dictionary::DICTREINDEX(folder(), true)) std::abort();
    if (!dbf::createTable(folder() + "Ventas.dbf",
                          std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0}, {"IMPORTE", 'N', 10, 2}, {"NOTAS", 'C', 40, 0}}))
      std::abort();
    {
      dbf::UseOptions options;
      options.exclusive = true;
      if (!dbf::useTable(folder() + "Ventas.dbf", options)) std::abort();
      dbf::WorkArea* a = dbf::currentArea();
      // The fixed seed makes the same million records in every run, so kept counts and times stay
      // comparable. The unsigned product wraps modulo 2^32, which is well defined.
      unsigned seed = 12345;
      for (int i = 0; i < kRecords; ++i) {
        seed = seed * 1103515245u + 12345u;
        char code[8];
        // The first seed, 3554416254, gives (seed >> 8) % 500 = 438 and so "C438". The codes run
        // from C000 to C499: four characters, which fit both the buffer and the five-character
        // field.
        std::snprintf(code, sizeof code, "C%03u", (seed >> 8) % 500);
        // Amounts run from -500.00 to 1499.99, so about three quarters pass a filter of above
        // zero. The first seed gives 151015, less 50000 is 101015, stored as 1010.15. The cast to
        // int must come before the subtraction: in unsigned arithmetic a remainder below 50000
        // would wrap to a huge positive amount.
        const double amount = static_cast<double>(static_cast<int>((seed >> 4) % 200000) - 50000) / 100.0;
        if (!a->append() || !a->fieldPut(1, Value(code)) || !a->fieldPut(2, Value(amount))) std::abort();
      }
      // Ends the exclusive use, as the plain scan opens this same table again without asking for
      // exclusivity.
      if (!dbf::closeArea(a->number())) std::abort();
    }
    // Ties the name VENTAS, which the report and its columns use, to the file Ventas in the run's
    // folder.
    addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(folder())}}});
    addRows("Informes", {{{"INFORME", Value("VEN")}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("VEN")},
                          {"ACCESO1", Value("012")}, {"TITULO", Value("Ventas")}}});
    addRows("Columnas", {column(1, 1, "Cliente", "C", 5, 0, "CLIENTE", ""), column(2, 1, "Importe", "N", 10, 2, "IMPORTE", ""),
                         column(3, 4, "Doble", "N", 12, 2, "", "Colum2 * 2")});
    // Grouped by customer, sorted by amount within, amounts above zero kept.
    addRows("Condicio", {{{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("B")}, {"ORDEN", Value("A")},
                          {"ENLACE", Value(1)}, {"CAMPO", Value("Colum1")}, {"COLUMNA", Value("Colum1")},
                          {"OPERADOR", Value(1)}, {"FLDTIPO", Value("C")}},
                         {{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("A")}, {"ORDEN", Value("A")},
                          {"ENLACE", Value(1)}, {"CAMPO", Value("Colum2")}, {"COLUMNA", Value("Colum2")},
                          {"OPERADOR", Value(1)}, {"FLDTIPO", Value("N")}},
                         {{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("C")}, {"ORDEN", Value("A")},
                          {"ENLACE", Value(1)}, {"CAMPO", Value("IMPORTE")}, {"COLUMNA", Value("Colum2")},
                          {"OPERADOR", Value(5)}, {"VALOR", Value("0")}, {"FLDTIPO", Value("N")}}});
    return true;
  }();
  (void)done;
}

// Preparing the data and activating the dictionary stay outside the timed loop; each iteration
// times a whole run, from RunInforme to End().
void BM_GroupedReportRun(benchmark::State& state) {
  prepare();
  auto dict = dictionary::TDictQZ::New(folder());
  dictionary::dictionaryClassData().lShowWindow = false;
  if (!dict->Activate()) {
    state.SkipWithError("the dictionary set did not open");
    return;
  }
  std::size_t kept = 0;
  for (auto _ : state) {
    reports::RunOptions options;
    options.cTempPath = dictionary::dictionaryClassData().cTempPath;
    auto run = reports::RunInforme("VEN", options);
    // Leaves the loop rather than the function, so that dict->End() below is still reached.
    if (run->status() != reports::RunStatusKind::Done) {
      state.SkipWithError("the run failed");
      break;
    }
    kept = run->counts().nKept;
    run->End();
  }
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["records"] = kRecords;
  dict->End();
}
BENCHMARK(BM_GroupedReportRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The filter is compiled once, outside the timing, while opening and closing the table count in
// each iteration. Its condition matches the report's own, so the kept counters of both benchmarks
// can be compared.
void BM_PlainScanWithTheSameFilter(benchmark::State& state) {
  prepare();
  auto filter = expr::Expression::compile("IMPORTE > 0");
  std::size_t kept = 0;
  for (auto _ : state) {
    dbf::UseOptions options;
    if (!dbf::useTable(folder() + "Ventas.dbf", options)) {
      state.SkipWithError("the table did not open");
      break;
    }
    dbf::WorkArea* a = dbf::currentArea();
    // Reset for each pass, so the counter holds the rows of one scan and not the sum of three.
    kept = 0;
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
      Value v;
      // A record whose filter cannot be evaluated counts as not kept.
      if (filter->tryEval(expr::defaultHost(), v) && v.logicalOr(false)) ++kept;
    }
    (void)dbf::closeArea(a->number());
  }
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_PlainScanWithTheSameFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The order matters: the benchmarks finish, then the tables are closed, then their folder is
// removed. Unrecognized arguments return before anything has called folder(), so nothing is left
// to remove. If no benchmark was selected, folder() makes the directory here just for it to be
// removed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)dbf::closeAllAreas();
  (void)os::removeTree(folder());
  return 0;
}
