// The report definitions after the copy of the origin's (contract in report_migration.h).
//
//   1. The view of the pristine and working tables
//   2. Re-installing factory reports, obsolete conditions, categories, product lists
//   3. Columns whose numbers grew
//   4. The run after all companies
//   5. Registration
#include "update2011/report_migration.h"

#include <array>
#include <map>

#include "base/args.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/record_copy.h"
#include "frame/views.h"
#include "os/process.h"
#include "reports/definitions/report_definitions.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"
#include "update2011/access_migration.h"
#include "update2011/conversion_support_p.h"
#include "update2011/printer_migration.h"
#include "update2011/release_flags.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;

using base::Value;
using support::HeldTable;

namespace {

// =====================================================================================================
// 1. The view of the pristine and working tables
// =====================================================================================================

enum ReportTable { kInformes = 0, kCondicio, kColumnas, kRecol, kCnfColum, kInicial, kCategor, kSubCat };

constexpr const char* kPristine[] = {"DInfo1", "DInfo2", "DInfo3", "DInfo4", "DInfo5", "DInfo6", "DInfo7", "DInfo8"};

// The pristine tables and the working ones they restore, opened exclusively as one view and closed
// with it. A view that does not open is not reported: the routine simply does nothing.
class ReportView {
 public:
  ReportView(const std::string& folder, std::initializer_list<ReportTable> tables) {
    frame::VIEWBEGIN(true);
    for (ReportTable t : tables) {
      (void)frame::VIEWADD(kPristine[t], &pristine_[t], {kPristine[t]}, "EXCLUSIVE", false, false, folder);
      (void)frame::VIEWADD(kWorkingReportTables[t], &working_[t], {kWorkingReportTables[t]}, "EXCLUSIVE", false, false,
                           folder);
    }
    id_ = frame::NOPENVIEW();
  }
  ~ReportView() {
    if (id_ != 0) (void)frame::RESTOREVIEW(id_);
  }
  ReportView(const ReportView&) = delete;
  ReportView& operator=(const ReportView&) = delete;

  bool isOpen() const { return id_ != 0; }
  dbf::WorkArea& pristine(ReportTable t) const { return *dbf::areaOf(pristine_[t]); }
  dbf::WorkArea& working(ReportTable t) const { return *dbf::areaOf(working_[t]); }
  const std::string& workingAlias(ReportTable t) const { return working_[t]; }

 private:
  int id_ = 0;
  std::array<std::string, 8> pristine_;
  std::array<std::string, 8> working_;
};

dbf::WorkArea& select(dbf::WorkArea& area) {
  (void)dbf::selectArea(area.number());
  return area;
}

std::string upperTrim(std::string_view s) { return base::upper(base::allTrim(s)); }

bool sameCode(dbf::WorkArea& area, std::string_view name, std::string_view code) {
  return frame::TI_COMPARE(support::field(area, name), Value(std::string(code)));
}

// The rows of Condicio, Recol and Inicial carry the kind "I" after the code in their key.
bool keyedWithKind(ReportTable t) { return t == kCondicio || t == kRecol || t == kInicial; }

// Seeks a report in order 1 of a report table. The code is padded to its width, so that "LSTPAGOS"
// never lands on "LSTPAGOS2" when the first is missing.
bool seekReport(dbf::WorkArea& area, ReportTable t, const std::string& code) {
  (void)area.setOrderNumber(1);
  const std::string key = keyedWithKind(t) ? reports::reportDocKey(code) : base::padR(upperTrim(code), 10);
  return area.seek(Value(key), false) && sameCode(area, "INFORME", code);
}

// The record copies of a report's rows in a table.
std::vector<Value> rowsOfReport(dbf::WorkArea& area, ReportTable t, const std::string& code) {
  std::vector<Value> rows;
  if (!seekReport(area, t, code)) return rows;
  for (; !area.eof(); area.skip()) {
    if (!sameCode(area, "INFORME", code)) break;
    if (keyedWithKind(t) && support::text(area, "INFDOC") != "I") break;
    rows.push_back(frame::recordCopy(area));
  }
  return rows;
}

// Appends record copies to a table, each a record of its own. A row the table does not take is the
// run's run-time error naming the table (update::storedOrFailed): a report re-installed without
// some of its rows would be taken for whole.
void appendCopies(dbf::WorkArea& area, const std::vector<Value>& rows) {
  select(area);
  for (const Value& row : rows) {
    update::storedOrFailed(frame::LNETRECADD(), area);
    update::storedOrFailed(frame::ACAMPOSGRABA(row, false), area);
    update::storedOrFailed(area.commit(), area);
    update::storedOrFailed(area.unlock(), area);
  }
}

// The first record whose field holds the code, walked in natural order; false when none.
bool locate(dbf::WorkArea& area, std::string_view name, std::string_view code) {
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    if (sameCode(area, name, code)) return true;
  }
  return false;
}

// Code -> PRODUCTOS of a pristine table, the first row of each code.
std::map<std::string, Value> productsBy(dbf::WorkArea& area, std::string_view name) {
  std::map<std::string, Value> out;
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    out.emplace(upperTrim(support::text(area, name)), support::field(area, "PRODUCTOS"));
  }
  return out;
}

// Every record gets the products of its first key found in the map, else an empty list.
void refreshProducts(dbf::WorkArea& area, const std::map<std::string, Value>& products,
                     std::initializer_list<const char*> keys) {
  select(area);
  (void)area.setOrderNumber(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    Value chosen("");
    for (const char* key : keys) {
      if (auto it = products.find(upperTrim(support::text(area, key))); it != products.end()) {
        chosen = it->second;
        break;
      }
    }
    if (!frame::LNETRECLOCK()) continue;
    (void)support::put(area, "PRODUCTOS", chosen);
    update::storedOrFailed(area.unlock(), area);
  }
}

std::string runReportsFolder() { return runState().destinationFolder + "\\INF\\"; }

// The columns ACTUALIZARCOLUMNA widened during this run, until ACTUALIZARPOSICIONES moves the
// columns after them.
std::vector<WidenedColumn>& pendingWidened() {
  static std::vector<WidenedColumn> columns;
  return columns;
}

}  // namespace

// =====================================================================================================
// 2. Re-installing factory reports, obsolete conditions, categories, product lists
// =====================================================================================================

bool RECUPERAINF(const std::vector<std::string>& codes, const std::string& reportsFolder) {
  ReportView view(reportsFolder, {kInformes, kCondicio, kColumnas, kRecol, kCnfColum, kInicial, kCategor, kSubCat});
  if (!view.isOpen()) return false;
  // Order in which the details are re-installed.
  static constexpr ReportTable kDetails[] = {kColumnas, kCondicio, kInicial, kCnfColum, kRecol};
  for (const std::string& code : codes) {
    dbf::WorkArea& factory = view.pristine(kInformes);
    if (!seekReport(factory, kInformes, code)) continue;
    const Value row = frame::recordCopy(factory);
    std::vector<std::vector<Value>> details;
    for (ReportTable t : kDetails) details.push_back(rowsOfReport(view.pristine(t), t, code));

    dbf::WorkArea& live = select(view.working(kInformes));
    const bool exists = seekReport(live, kInformes, code);
    // The report's row is held before its details go, so that a row another user holds leaves the
    // user's report whole. A row the table refuses for any other reason (a full disk) is a write
    // refused, and the run stops there.
    if (exists ? !frame::LNETRECLOCK() : !frame::LNETRECADD()) {
      if (live.table().lastFailure().kind != dbf::FailureKind::LockConflict) update::storedOrFailed(false, live);
      continue;
    }
    if (exists) {
      const bool deleted = reports::deleteReportDetails(code, {view.workingAlias(kColumnas), view.workingAlias(kCondicio),
                                                               view.workingAlias(kInicial), view.workingAlias(kCnfColum),
                                                               view.workingAlias(kRecol)});
      select(live);
      update::storedOrFailed(deleted, live);
    }
    update::storedOrFailed(frame::ACAMPOSGRABA(row, false), live);
    update::storedOrFailed(live.commit(), live);
    update::storedOrFailed(live.unlock(), live);
    for (std::size_t i = 0; i < std::size(kDetails); ++i) appendCopies(view.working(kDetails[i]), details[i]);
  }
  return true;
}

bool DELCONDICIOINF(const std::vector<ConditionRemoval>& removals, const std::string& reportsFolder) {
  HeldTable condicio = HeldTable::destination(reportsFolder + "Condicio", "Condicio");
  if (!condicio.isOpen()) return false;
  dbf::WorkArea& area = condicio.area();
  (void)area.setOrderNumber(1);  // Upper( Informe ) + InfDoc + Tipo + Orden
  for (const ConditionRemoval& r : removals) {
    // Collected first: a deleted row leaves the order while it is walked.
    std::vector<std::uint32_t> doomed;
    const std::string key = base::padR(upperTrim(r.report), 10) + "I" + r.conditionType;
    for (bool ok = area.seek(Value(key), false); ok && !area.eof(); ok = area.skip()) {
      if (!sameCode(area, "INFORME", r.report) || support::text(area, "INFDOC") != "I" ||
          support::text(area, "TIPO") != r.conditionType)
        break;
      if (base::allTrim(support::text(area, "TABLA")) == r.table && support::text(area, "FLDTIPO") == r.fieldType)
        doomed.push_back(area.recNo());
    }
    for (std::uint32_t recno : doomed) {
      if (area.goTo(recno)) update::storedOrFailed(area.deleteRecord(), area);
    }
  }
  return true;
}

bool RECUPERACATSUBCAT(const std::vector<CategoryRestore>& entries, const std::string& reportsFolder) {
  ReportView view(reportsFolder, {kCategor, kSubCat});
  if (!view.isOpen()) return false;
  dbf::WorkArea& categories = view.working(kCategor);
  dbf::WorkArea& subcategories = view.working(kSubCat);
  for (const CategoryRestore& e : entries) {
    if (e.kind == 1) {
      if (locate(categories, "CATEGORIA", e.code) || !locate(view.pristine(kCategor), "CATEGORIA", e.code)) continue;
      appendCopies(categories, {frame::recordCopy(view.pristine(kCategor))});
    } else if (e.kind == 2) {
      dbf::WorkArea& factory = view.pristine(kSubCat);
      if (locate(subcategories, "SUBCAT", e.code) || !locate(factory, "SUBCAT", e.code)) continue;
      const Value row = frame::recordCopy(factory);
      // A subcategory hangs from its category: without it the tree would never show it.
      if (!locate(categories, "CATEGORIA", support::text(factory, "CATEGORIA"))) continue;
      appendCopies(subcategories, {row});
    }
  }
  return true;
}

bool RECUPERAINF_PRODUCTO(const std::string& reportsFolder) {
  ReportView view(reportsFolder, {kInformes, kCategor, kSubCat});
  if (!view.isOpen()) return false;
  refreshProducts(view.working(kInformes), productsBy(view.pristine(kInformes), "INFORME"), {"INFORME", "INFMASTER"});
  refreshProducts(view.working(kCategor), productsBy(view.pristine(kCategor), "CATEGORIA"), {"CATEGORIA", "MAESTRA"});
  refreshProducts(view.working(kSubCat), productsBy(view.pristine(kSubCat), "SUBCAT"), {"SUBCAT"});
  return true;
}

// =====================================================================================================
// 3. Columns whose numbers grew
// =====================================================================================================

int columnIncrease(const ColumnFacts& c) {
  struct Rule {
    const char* datos;
    const char* codexpr;
    const char* camporel;  // nullptr: the rule tests the parameter
    int parameters[2];     // the parameters the rule accepts (0: none more)
    int width;             // what the column must hold
  };
  static constexpr Rule kRules[] = {
      {"d_FacturaT", "NUMFACTURA", nullptr, {1, 3}, 15},      //
      {"d_FacRec", "DATOSRECTI", nullptr, {1, 2}, 15},        //
      {"d_Recibo", "NUMRECIBO", nullptr, {1, 0}, 14},         //
      {"Matriz", "RECIBOS", "CMATRIZ", {0, 0}, 12},           //
      {"Número de Recibo", "MTRRECIA", "CNUMREC", {0, 0}, 14},  //
      {"NNUMALB", "MTRLST1", "NNUMALB", {0, 0}, 11},          //
  };
  const std::string datos = base::allTrim(c.datos);
  const std::string codexpr = base::allTrim(c.codexpr);
  for (const Rule& r : kRules) {
    if (datos != r.datos || codexpr != r.codexpr) continue;
    const bool applies = r.camporel != nullptr
                             ? base::allTrim(c.camporel) == r.camporel
                             : (c.parametro == r.parameters[0] || (r.parameters[1] != 0 && c.parametro == r.parameters[1]));
    if (!applies) continue;
    return c.longitud < r.width ? r.width - c.longitud : 0;
  }
  return 0;
}

std::vector<WidenedColumn> ACTUALIZARCOLUMNA(const std::string& reportsFolder) {
  std::vector<WidenedColumn> widened;
  HeldTable columns = HeldTable::destination(reportsFolder + "Columnas", "Columnas");
  if (!columns.isOpen()) return widened;
  dbf::WorkArea& area = columns.area();
  (void)area.setOrderNumber(4);  // Upper( Informe ) + Str( Linea, 3 ) + Str( PInicial, 3 )
  for (area.goTop(); !area.eof(); area.skip()) {
    const ColumnFacts facts{support::text(area, "DATOS"), support::text(area, "CODEXPR"),
                            support::text(area, "CAMPOREL"), static_cast<int>(support::number(area, "PARAMETRO")),
                            static_cast<int>(support::number(area, "LONGITUD"))};
    const int d = columnIncrease(facts);
    if (d <= 0) continue;
    for (const char* name : {"ANCHO", "LONGITUD", "ANCHOMAX"})
      (void)support::put(area, name, Value(support::number(area, name) + d));
    widened.push_back({area.recNo(), d});
  }
  return widened;
}

void ACTUALIZARPOSICIONES(const std::string& reportsFolder, const std::vector<WidenedColumn>& widened) {
  if (widened.empty()) return;
  HeldTable columns = HeldTable::destination(reportsFolder + "Columnas", "Columnas");
  if (!columns.isOpen()) return;
  dbf::WorkArea& area = columns.area();
  const int order = area.orderNumber();
  const std::uint32_t recno = area.recNo();
  (void)area.setOrderNumber(4);
  for (const WidenedColumn& w : widened) {
    if (!area.goTo(w.recno)) continue;
    const std::string report = upperTrim(support::text(area, "INFORME"));
    const double line = support::number(area, "LINEA");
    // Collected first: moving a column changes its place in the order being walked.
    std::vector<std::uint32_t> later;
    for (area.skip(); !area.eof(); area.skip()) {
      if (upperTrim(support::text(area, "INFORME")) != report || support::number(area, "LINEA") != line) break;
      later.push_back(area.recNo());
    }
    for (std::uint32_t r : later) {
      if (area.goTo(r)) (void)support::put(area, "PINICIAL", Value(support::number(area, "PINICIAL") + w.increase));
    }
  }
  (void)area.setOrderNumber(order);
  (void)area.goTo(recno);
}

// =====================================================================================================
// 4. The run after all companies
// =====================================================================================================

namespace {

// The origin is a release of one of the product lines whose version table comes with Config and
// the companion table (Grp_Comp or Inven); a bare Version.Dbf does not count here.
bool productReleaseWith(const std::string& dbf, const char* companion) {
  auto has = [&](const char* name) { return support::hasTable(dbf, name); };
  const bool settings = has("Config.Dbf") && has(companion);
  return ((has("VersionP.Dbf") || has("VerTpvP.Dbf")) && settings) ||
         ((has("VersionE.Dbf") || has("VerTpvE.Dbf")) && settings) || has("VersionB.Dbf");
}

}  // namespace

std::vector<std::string> reportsToRestore(const std::string& originRoot) {
  const std::string dbf = originRoot + "\\DBF\\";
  std::vector<std::string> out = {"LSTCONSU4", "CIERRE", "ARQUEO"};
  auto add = [&](std::initializer_list<const char*> codes) { out.insert(out.end(), codes.begin(), codes.end()); };
  if (!productReleaseWith(dbf, "Grp_Comp.Dbf")) add({"ESTPRODII", "ESTPRODII2", "GRPCOMP", "LSTALBCL3", "LSTALBCL4", "LSTPEDCL2"});
  if (!productReleaseWith(dbf, "Inven.Dbf")) add({"LSTDOCUM", "LSTPAGOS", "LSTPAGOS2"});
  if (!releaseFlag("LVER2006"))
    add({"LSTDIARFRC", "LSTFACFRP", "LSTDIARRCL", "LSTDIARRPR", "LSTDIAFRC2", "LSTFAFRP2", "LSTINVEN3", "LSTINVEN32"});
  if (!releaseFlag("LVER2006PORTALES")) add({"LSTEDOCUM", "LSTEDOCUM1"});
  if (!releaseFlag("LVER2009"))
    add({"ASEDIARFRC", "ASEFACFRP", "ASEINVEN", "ASEINVEN12", "ASEINVEN3", "ASEINVEN32", "ASEINVEN2", "ASEINVEN21",
         "ASERECIB", "ASERECIBP", "ASEREMESA", "ASELIQUIDT", "ASEEMPLE2", "ASEEMPLE"});
  if (!releaseFlag("LVER2010"))
    add({"ASEDIAFRCD", "ASEDIAFRPD", "LSTDIARFI", "LSTDIARF1I", "LSTDIAFRCI", "LSTDIFRC2I", "LSTDIAFRCD", "LSTDIAFRPD",
         "LSTDIARFCD", "LSTDIARFPD", "ASEDIAFRCI"});
  return out;
}

void ACTUALIZARINFORMES(const std::string& destinationRoot, const std::string& originRoot) {
  update::companiesProgress().setText("ACTUALIZANDO GENERADOR INFORMES");
  update::stepsProgress().setText("");
  os::runPendingEvents();
  const std::string folder = destinationRoot + "\\INF\\";

  std::vector<ConditionRemoval> conditions;
  if (!releaseFlag("LVER2006")) {
    for (const char* report : {"ESTPARTC", "LSTDIARFRC", "LSTDIAFRC2"}) conditions.push_back({report, "LRECTIC", "L", "C"});
    for (const char* report : {"ESTPARTP", "LSTFACFRP", "LSTFAFRP2"}) conditions.push_back({report, "LRECTIP", "L", "C"});
  }
  std::vector<CategoryRestore> categories;
  if (!releaseFlag("LVER2009")) {
    categories.push_back({"INF_A", 1});
    for (const char* sub : {"ASFAC", "ASINV", "ASREC", "ASLIQ", "ASPRO"}) categories.push_back({sub, 2});
  }
  (void)RECUPERAINF(reportsToRestore(originRoot), folder);
  (void)DELCONDICIOINF(conditions, folder);
  (void)RECUPERACATSUBCAT(categories, folder);
  if (!releaseFlag("LVER2012")) (void)RECUPERAINF_PRODUCTO(folder);
}

// =====================================================================================================
// 5. Registration
// =====================================================================================================

namespace {

using base::args::arg;
using base::args::text;

std::vector<Value> itemsOf(const Value& list) {
  if (!list.isArray()) return {};
  return std::vector<Value>(list.array()->begin(), list.array()->end());
}

std::string itemText(const Value& entry, std::size_t i) {
  const std::vector<Value> items = itemsOf(entry);
  return i < items.size() ? items[i].textOr({}) : std::string();
}

}  // namespace

void registerMigrationFunctions() {
  pendingWidened().clear();
  base::registerFunction("RECUPERAINF", base::Effects::WritesTables, [](base::Args a) {
    std::vector<std::string> codes;
    for (const Value& v : itemsOf(arg(a, 0))) codes.push_back(v.textOr({}));
    return Value(RECUPERAINF(codes, runReportsFolder()));
  });
  base::registerFunction("DELCONDICIOINF", base::Effects::WritesTables, [](base::Args a) {
    std::vector<ConditionRemoval> removals;
    for (const Value& e : itemsOf(arg(a, 0)))
      removals.push_back({itemText(e, 0), itemText(e, 1), itemText(e, 2), itemText(e, 3)});
    return Value(DELCONDICIOINF(removals, runReportsFolder()));
  });
  base::registerFunction("RECUPERACATSUBCAT", base::Effects::WritesTables, [](base::Args a) {
    std::vector<CategoryRestore> entries;
    for (const Value& e : itemsOf(arg(a, 0))) {
      const std::vector<Value> items = itemsOf(e);
      entries.push_back({itemText(e, 0), items.size() > 1 ? static_cast<int>(items[1].numberOr(0)) : 0});
    }
    return Value(RECUPERACATSUBCAT(entries, runReportsFolder()));
  });
  base::registerFunction("RECUPERAINF_PRODUCTO", base::Effects::WritesTables,
                         [](base::Args) { return Value(RECUPERAINF_PRODUCTO(runReportsFolder())); });
  base::registerFunction("ACTUALIZARCOLUMNA", base::Effects::WritesTables, [](base::Args) {
    pendingWidened() = ACTUALIZARCOLUMNA(runReportsFolder());
    return Value(true);
  });
  base::registerFunction("ACTUALIZARPOSICIONES", base::Effects::WritesTables, [](base::Args) {
    const std::vector<WidenedColumn> widened = std::move(pendingWidened());
    pendingWidened().clear();
    ACTUALIZARPOSICIONES(runReportsFolder(), widened);
    return Value(true);
  });
  base::registerFunction("ACTUALIZARINFORMES", base::Effects::WritesTables, [](base::Args a) {
    ACTUALIZARINFORMES(text(a, 0), text(a, 1));
    return Value();
  });
  registerAccessMigration();
  registerPrinterMigration();
}

}  // namespace update2011
