// The column designer's tables, relations and expression results (contract in designer_sources.h).
//
// Map: reading dictionary rows; tables and relations; related fields; fields and expression results.
#include "reports/designer/designer_sources.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "dictionary/visibility.h"
#include "reports/definitions/common.h"
#include "reports/definitions/run_definition.h"

namespace reports {

namespace {

using dictionary::SetTable;
using dictionary::TDictQZ;

// Table, field and expression codes are compared through this key, so " clientes" and "CLIENTES"
// count as the same. Both sides of a comparison must go through it, as must codes kept in a set.
std::string sourceKey(std::string_view s) { return base::upper(base::allTrim(s)); }

// =============================================================================================
// Reading dictionary rows
// =============================================================================================

// The live rows of a dictionary table in record order, each with every field by upper-case name;
// only those keep passes. The table's order and record are put back.
template <typename Keep>
std::vector<DesignRow> rowsWhere(SetTable table, Keep keep) {
  // A table that is not open gives an empty list, which callers cannot tell from a table with no
  // matching rows.
  std::vector<DesignRow> out;
  AreaKeeper keeper(TDictQZ::alias(table));
  if (!keeper.isOpen()) return out;
  // Read only after the keeper is in place, since the scan works on whichever area is current at
  // this point.
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(0);
  // The scan finishes before the caller sees a row, so a loop over the result may scan dictionary
  // tables again, even this one. The keep function, however, runs in the middle of the walk and
  // must leave this area's record where it is.
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip(1)) {
    if (area->deleted()) continue;
    DesignRow row;
    for (int i = 1; i <= area->fieldCount(); ++i) row.set(area->fieldName(i), area->fieldGet(i));
    if (keep(row)) out.push_back(std::move(row));
  }
  return out;
}

// Table codes are normalised here so that the path search can compare them directly; the search
// expression and the tag are kept exactly as stored.
RelationStep stepOf(const DesignRow& r) {
  return {r.number("IDREL"), sourceKey(r.text("TABORIGEN")), r.text("EXPBUSCAR"), sourceKey(r.text("TABDESTINO")),
          r.text("INDDESTINO"), r.text("DESCRIPC")};
}

// Scans the whole table and takes the first live row in record order if an id is repeated; nullopt
// when the id has no row.
std::optional<RelationStep> relationById(int nIdRel) {
  const std::vector<DesignRow> rows =
      rowsWhere(SetTable::Relacion, [nIdRel](const DesignRow& r) { return r.number("IDREL") == nIdRel; });
  if (rows.empty()) return std::nullopt;
  return stepOf(rows.front());
}

// Debug mode skips both tests; otherwise the row needs VISIBLE "S" and must also pass its
// PRODUCTOS rule.
bool tableVisible(const DesignRow& t, bool lDebug) {
  if (lDebug) return true;
  return sourceKey(t.text("VISIBLE")) == "S" && dictionary::isRowVisible(t.text("PRODUCTOS"));
}

// Gives 0 for a report without columns, so the first column gets id 1. Gaps are not filled: ids 1,
// 2 and 5 lead to 6. If the column with the highest id is gone, its number is given out again.
int highestId(const ColumnsWork& work) {
  int id = 0;
  for (const DesignRow& c : work.aColumns) id = std::max(id, c.number("IDCOL"));
  return id;
}

// The part of a new column that fields and expression results share.
DesignRow newColumn(const ColumnsWork& work, int nKind, std::string type, int nMaxWidth) {
  // The id also names the column in CAMPO: id 6 gives "Colum6". Recol rows refer to their column
  // by this same IDCOL.
  const int id = highestId(work) + 1;
  DesignRow c;
  c.set("INFORME", base::Value(work.cCode));
  c.set("IDCOL", base::Value(id));
  c.set("TIPOCOL", base::Value(nKind));
  // The maximum width of a number goes through TI_LENCAMPO to get its printed width; other types
  // use it unchanged. ANCHOMAX below keeps the unconverted figure in both cases.
  c.set("ANCHO", base::Value(type == "N" ? TI_LENCAMPO(nMaxWidth) : nMaxWidth));
  c.set("ALINEACION", base::Value(type == "C" ? "I" : "D"));
  c.set("TOTAL", base::Value(false));
  c.set("PICTURE", base::Value(false));
  c.set("CAMPO", base::Value("Colum" + std::to_string(id)));
  // The type is moved away here, so the lines that test it for width and alignment have to come
  // first.
  c.set("TIPO", base::Value(std::move(type)));
  c.set("LINEA", base::Value(1));
  // Worked out while the new column is not yet in the work copy, so the start position depends on
  // the existing columns alone.
  c.set("PINICIAL", base::Value(CALCULAINICIAL(1, work)));
  c.set("ANCHOMAX", base::Value(nMaxWidth));
  c.set("IMPRIMIR", base::Value(true));
  c.set("VISIBLE", base::Value("S"));
  c.set("INIGRUPO", base::Value(false));
  return c;
}

}  // namespace

// =============================================================================================
// Tables and relations
// =============================================================================================

std::vector<DesignTable> designerTables(std::string_view cMaster, bool lDebug) {
  const std::string master = sourceKey(cMaster);
  const std::vector<DesignRow> tables = rowsWhere(SetTable::Tablas, [](const DesignRow&) { return true; });
  // Gives nullopt both for a code with no Tablas row and for a hidden table. The master is exempt
  // from the visibility test, as the report is already built on it.
  auto describe = [&](const std::string& code) -> std::optional<DesignTable> {
    for (const DesignRow& t : tables)
      if (sourceKey(t.text("TABLA")) == code) {
        if (code != master && !tableVisible(t, lDebug)) return std::nullopt;
        return DesignTable{code, t.text("DESCRIPC")};
      }
    return std::nullopt;
  };
  std::vector<DesignTable> out;
  // A master without a Tablas row is still listed, with its code standing in for the description,
  // so the list is never empty.
  out.push_back(describe(master).value_or(DesignTable{master, master}));
  // The set removes repeated destinations and yields them in code order.
  std::set<std::string> reached;
  for (const DesignRow& r : rowsWhere(SetTable::RelTab, [&](const DesignRow& r) {
         return sourceKey(r.text("TABORIGEN")) == master &&
                (lDebug || dictionary::isRowVisible(r.text("PRODUCTOS")));
       }))
    reached.insert(sourceKey(r.text("TABDESTINO")));
  for (const std::string& code : reached) {
    if (code == master) continue;
    if (std::optional<DesignTable> t = describe(code)) out.push_back(*t);
  }
  return out;
}

// Each round takes one relation and restarts from where it ends. Example: from A to C, a RelTab
// row A-C names a relation that ends at B; the next round needs a RelTab row B-C, and if its
// relation ends at C the path is A-B, B-C. Steps are appended as they are chosen, so after None or
// Cancelled aPath may hold a partial path; use it only on Found.
RelationSearchKind findRelationPath(std::string_view cOrigin, std::string_view cDestination,
                                    std::vector<RelationStep>& aPath, const RelationChooser& choose, bool lDebug) {
  const std::string destination = sourceKey(cDestination);
  std::string origin = sourceKey(cOrigin);
  // The starting table counts as passed, so a chain that returns to it stops as well.
  std::set<std::string> passed = {origin};
  for (;;) {
    // One candidate per first relation of the visible ways from here to the destination.
    std::vector<RelationStep> candidates;
    for (const DesignRow& r : rowsWhere(SetTable::RelTab, [&](const DesignRow& r) {
           return sourceKey(r.text("TABORIGEN")) == origin && sourceKey(r.text("TABDESTINO")) == destination &&
                  (lDebug || dictionary::isRowVisible(r.text("PRODUCTOS")));
         })) {
      // Several RelTab rows may share a first relation; it is offered once so that the user is not
      // asked to choose between identical entries.
      const int id = r.number("IDREL");
      if (std::any_of(candidates.begin(), candidates.end(), [id](const RelationStep& s) { return s.nIdRel == id; }))
        continue;
      // A relation that does not start here (a RelTab row left behind by a changed relation) would
      // evaluate its search on the wrong table: it is no way from here.
      if (std::optional<RelationStep> step = relationById(id); step && step->cOrigen == origin)
        candidates.push_back(*step);
    }
    if (candidates.empty()) return RelationSearchKind::None;
    std::size_t chosen = 0;
    if (candidates.size() > 1) {
      // The chooser is asked only when there is a real choice. Without one, several candidates end
      // as Cancelled, as does an answer outside 1 to the number of candidates.
      const int pick = choose ? choose(candidates) : 0;
      if (pick < 1 || pick > static_cast<int>(candidates.size())) return RelationSearchKind::Cancelled;
      chosen = static_cast<std::size_t>(pick - 1);
    }
    const RelationStep& step = candidates[chosen];
    aPath.push_back(step);
    // Tested before the passed tables, so a path whose destination is the starting table itself
    // can still be found.
    if (step.cDestino == destination) return RelationSearchKind::Found;
    // Every further round needs a table not seen before, which is what bounds the loop.
    if (!passed.insert(step.cDestino).second) return RelationSearchKind::None;
    origin = step.cDestino;
  }
}

bool lCheckRelacion(std::string_view cOrigin, std::string_view cDestination, std::vector<RelationStep>& aPath,
                    const RelationChooser& choose, bool lDebug) {
  // Folds None and Cancelled into false; a caller that must tell a missing relation from a user's
  // cancel needs findRelationPath.
  return findRelationPath(cOrigin, cDestination, aPath, choose, lDebug) == RelationSearchKind::Found;
}

bool TI_EXISTERELACION(const ColumnsWork& work, std::string_view cSearch, std::string_view cField,
                       std::string_view cTable) {
  const std::string search = sourceKey(cSearch);
  const std::string field = sourceKey(cField);
  const std::string table = sourceKey(cTable);
  return std::any_of(work.aColumns.begin(), work.aColumns.end(), [&](const DesignRow& c) {
    const int kind = c.number("TIPOCOL");
    // Kinds 2 and 8 are those addRelatedField creates, and the three fields compared are the ones
    // it fills. The same field reached through another first search expression is not a duplicate.
    return (kind == 2 || kind == 8) && sourceKey(c.text("DATOS")) == search && sourceKey(c.text("CAMPOREL")) == field &&
           sourceKey(c.text("CODEXPR")) == table;
  });
}

// =============================================================================================
// Related fields
// =============================================================================================

std::size_t addRelatedField(ColumnsWork& work, const std::vector<RelationStep>& aPath, std::string_view cTable,
                            const DesignRow& field) {
  // A field with coded values becomes text whatever its stored type. This is settled before
  // newColumn, which derives width and alignment from the type: a coded number keeps its maximum
  // width as it is and gets alignment "I".
  const bool coded = field.logical("VALORES");
  std::string type = base::upper(field.text("TIPO"));
  if (type == "F") type = "D";
  if (coded) type = "C";
  // A field with no positive ANCHOMAX falls back to its LONGITUD.
  const int maxWidth = field.number("ANCHOMAX") > 0 ? field.number("ANCHOMAX") : field.number("LONGITUD");
  DesignRow c = newColumn(work, coded ? 8 : 2, type, maxWidth);
  // Kept apart because the column is moved into the work copy before the Recol rows that need its
  // id are built.
  const int id = c.number("IDCOL");
  c.set("TITULO", base::Value(field.text("DESCRIPC")));
  c.set("DATOS", base::Value(aPath.empty() ? std::string() : aPath.front().cExpBuscar));
  // Only the printed decimals are limited: a DECIMAL of 12 gives NUMDECIMAL 9, while DECIMAL
  // itself stays 12.
  c.set("NUMDECIMAL", base::Value(std::clamp(field.number("DECIMAL"), 0, 9)));
  c.set("MASCARA", base::Value(field.text("MASCARA")));
  c.set("LONGITUD", base::Value(field.number("LONGITUD")));
  c.set("DECIMAL", base::Value(field.number("DECIMAL")));
  c.set("CODEXPR", base::Value(sourceKey(cTable)));
  c.set("CAMPOREL", base::Value(field.text("CAMPO")));
  c.set("DIVISA", base::Value(field.text("DIVISA")));
  c.set("FUNCTIT", base::Value(field.text("FUNCTIT")));
  work.aColumns.push_back(std::move(c));
  // Example for a path A-B, B-C and field NOMBRE: DATOS holds the search expression of A-B; row 1
  // seeks in B and then evaluates the expression of B-C; row 2 seeks in C and evaluates NOMBRE. An
  // empty path adds no rows and leaves DATOS empty.
  for (std::size_t i = 0; i < aPath.size(); ++i) {
    DesignRow step;
    step.set("INFORME", base::Value(work.cCode));
    step.set("IDCOL", base::Value(id));
    step.set("ORDEN", base::Value(static_cast<int>(i) + 1));
    step.set("TABBUSCAR", base::Value(aPath[i].cDestino));
    step.set("INDBUSCAR", base::Value(aPath[i].cIndDestino));
    step.set("EXPBUSCAR", base::Value(i + 1 < aPath.size() ? aPath[i + 1].cExpBuscar : field.text("CAMPO")));
    step.set("INFDOC", base::Value("I"));
    step.set("IDCUERPO", base::Value(0));
    work.aRecol.push_back(std::move(step));
  }
  return work.aColumns.size() - 1;
}

// =============================================================================================
// Fields and expression results
// =============================================================================================

std::vector<DesignRow> designerFields(std::string_view cTabla, bool lDebug) {
  const std::string table = sourceKey(cTabla);
  std::vector<DesignRow> out = rowsWhere(SetTable::Campos, [&](const DesignRow& r) {
    if (sourceKey(r.text("TABLA")) != table) return false;
    return lDebug || (sourceKey(r.text("VISIBLE")) == "S" && dictionary::isRowVisible(r.text("PRODUCTOS")));
  });
  // Fields with equal ORDEN stay in record order.
  std::stable_sort(out.begin(), out.end(),
                   [](const DesignRow& x, const DesignRow& y) { return x.number("ORDEN") < y.number("ORDEN"); });
  return out;
}

std::vector<DesignRow> CargaExpresiones(std::string_view cTabla, std::string_view cMaster, const base::Value& xInfMaster,
                                        bool lDebug, std::vector<DesignRow>& aFields, std::vector<std::string>* aRefused) {
  const std::string table = sourceKey(cTabla);
  // Filled for whichever table is asked for, before the master test, so a related table still gets
  // its fields although it has no expression results.
  aFields = designerFields(table, lDebug);
  std::vector<DesignRow> results;
  if (table != sourceKey(cMaster)) return results;
  for (const DesignRow& e : rowsWhere(SetTable::Expresio, [&](const DesignRow& r) {
         if (sourceKey(r.text("TABLA")) != table) return false;
         // A visibility function this program does not have offers nothing, rather than stopping
         // the designer with a run-time error.
         const std::string visibility = dictionary::bareFunctionName(r.text("PRODUCTOS"));
         // Checked ahead of isExpressionOffered so that the missing function is never called;
         // debug mode skips this test.
         if (!lDebug && !visibility.empty() && !base::isFunction(base::upper(visibility))) return false;
         // Only an error that refusedRoutine recognises drops the expression; any other goes on to
         // the caller. Names are appended to aRefused without clearing it, so one routine may
         // appear more than once.
         try {
           return dictionary::isExpressionOffered(r.text("PRODUCTOS"), xInfMaster, lDebug);
         } catch (const base::RuntimeError& e) {
           const std::optional<std::string> refused = refusedRoutine(e);
           if (!refused) throw;
           if (aRefused != nullptr) aRefused->push_back(*refused);
           return false;
         }
       })) {
    const std::string code = sourceKey(e.text("CODIGO"));
    for (DesignRow& r : rowsWhere(SetTable::ExprCol, [&](const DesignRow& r) {
           return sourceKey(r.text("CODIGO")) == code && (lDebug || sourceKey(r.text("VISIBLE")) == "S");
         })) {
      // The code that lists or adds the result can then tell its table from the row alone.
      r.set("TABLA", base::Value(table));
      results.push_back(std::move(r));
    }
  }
  // Compared in upper case; results with equal descriptions keep the order in which they were
  // read.
  std::stable_sort(results.begin(), results.end(), [](const DesignRow& x, const DesignRow& y) {
    return base::upper(x.text("DESCRIPC")) < base::upper(y.text("DESCRIPC"));
  });
  return results;
}

std::optional<DesignRow> expressionRow(std::string_view cCodigo) {
  const std::string code = sourceKey(cCodigo);
  std::vector<DesignRow> rows =
      rowsWhere(SetTable::Expresio, [&](const DesignRow& r) { return sourceKey(r.text("CODIGO")) == code; });
  // If a code is repeated, the first live row in record order is used.
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::optional<std::string> expressionResultProblem(const DesignRow& expression) {
  const std::string name = dictionary::bareFunctionName(expression.text("EXPRESION"));
  // An expression without a routine name is refused too. Ask this before addExpressionResult,
  // which stores the routine's name without testing it.
  if (name.empty() || !base::isFunction(base::upper(name))) return unknownExpressionText(name);
  return std::nullopt;
}

std::size_t addExpressionResult(ColumnsWork& work, const DesignRow& expression, const DesignRow& result) {
  const std::string columnFunction = dictionary::bareFunctionName(expression.text("FUNCOLUMNA"));
  // The group flag wins: an expression with both GRUPO and FUNCOLUMNA becomes kind 9, and its
  // column function is not called.
  const int kind = expression.logical("GRUPO") ? 9 : !columnFunction.empty() ? 6 : 3;
  std::string type = base::upper(result.text("TIPO"));
  if (type == "F") type = "D";
  const int maxWidth = result.number("ANCHOMAX") > 0 ? result.number("ANCHOMAX") : result.number("LONGITUD");
  DesignRow c = newColumn(work, kind, type, maxWidth);
  c.set("TITULO", base::Value(result.text("DESCRIPC")));
  c.set("DATOS", base::Value(dictionary::bareFunctionName(expression.text("EXPRESION"))));
  c.set("NUMDECIMAL", base::Value(std::clamp(result.number("DECIMAL"), 0, 9)));
  c.set("MASCARA", base::Value(result.text("MASCARA")));
  c.set("LONGITUD", base::Value(result.number("LONGITUD")));
  c.set("DECIMAL", base::Value(result.number("DECIMAL")));
  c.set("CODEXPR", base::Value(sourceKey(expression.text("CODIGO"))));
  // Results are numbered from 1, so a blank or zero PARAMETRO is stored as 1.
  c.set("PARAMETRO", base::Value(std::max(result.number("PARAMETRO"), 1)));
  c.set("CAMPOREL", base::Value(result.text("CAMPO")));
  c.set("FUNDATOS", base::Value(dictionary::bareFunctionName(expression.text("FUNDATOS"))));
  c.set("DIVISA", base::Value(result.text("DIVISA")));
  // Replaces the true that newColumn set, for group expressions.
  c.set("IMPRIMIR", base::Value(kind != 9));
  // Only an explicit "N" hides the column; a blank or any other value gives "S".
  c.set("VISIBLE", base::Value(sourceKey(result.text("VISIBLE")) == "N" ? "N" : "S"));
  if (kind == 6) {
    // The column function is a routine of the program, reached by its registered name only; a refusal
    // leaves the work copy as it was.
    std::string description;
    // A column function that is not registered does not stop the addition: the column is added
    // with an empty description, as it is when the answer is neither text nor number.
    if (base::isFunction(base::upper(columnFunction))) {
      base::Value arg(expression.text("DESCRIPC"));
      const base::Value answer = base::callStoredName(base::upper(columnFunction), base::Args(&arg, 1));
      description = answer.isText() ? base::allTrim(answer.text())
                    : answer.isNumber() ? base::allTrim(base::str(answer.number()))
                                        : std::string();
    }
    c.set("DESCRIPC", base::Value(description));
  }
  // The column is added last, after the call that may throw, so a failure there leaves no
  // half-built column behind.
  work.aColumns.push_back(std::move(c));
  return work.aColumns.size() - 1;
}

}  // namespace reports
