// The report run (contract in report_run.h).
//
// Sections: the report's tables as the run reads them; conditions; the run; opening the data; the
// run's phases (the report, its definition, the tables, the initial functions, the currency, the
// source, the columns, the result). The definition's own rows are read in run_definition.cpp, the
// records in record_reader.cpp.
#include "reports/run/report_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "base/collate.h"
#include "base/error.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "expr/expression.h"
#include "frame/folders.h"
#include "frame/startup_settings.h"
#include "frame/views.h"
#include "reports/definitions/common.h"
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/designer_columns.h"
#include "reports/run/live_columns.h"
#include "reports/run/quick_calc.h"
#include "reports/run/record_reader.h"
#include "reports/run/run_currency.h"
#include "reports/run/run_environment.h"
#include "reports/run/run_log.h"
#include "reports/run/run_rows.h"

namespace reports {

using dictionary::SetTable;
using dictionary::TDictQZ;

namespace {

// =============================================================================================
// The report's tables as the run reads them
// =============================================================================================

std::string runFieldText(const base::Value& v) { return v.isText() ? v.text() : std::string(); }
int intOf(const base::Value& v) { return v.isNumber() ? static_cast<int>(v.number()) : 0; }

std::string trimmedUpper(std::string_view s) { return base::upper(base::allTrim(s)); }

// The Tablas row of a table: file, folder, exact-folder flag; nullopt when none.
struct TableRow {
  std::string cFichero;
  std::string cRuta;
  bool lExacta = false;
  bool lTemporal = false;  // a table the initial functions fill for each run, through a copy of its own
};
std::optional<TableRow> tableRow(std::string_view cTabla) {
  std::optional<TableRow> row;
  const std::string wanted = trimmedUpper(cTabla);
  forEachLiveRow(TDictQZ::alias(SetTable::Tablas), [&](dbf::WorkArea& a) {
    if (row || trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("TABLA")))) != wanted) return;
    row = TableRow{base::allTrim(runFieldText(a.fieldGet(a.fieldPos("FICHERO")))),
                   base::allTrim(runFieldText(a.fieldGet(a.fieldPos("RUTA")))),
                   a.fieldGet(a.fieldPos("EXACTA")).logicalOr(false),
                   a.fieldGet(a.fieldPos("TEMPORAL")).logicalOr(false)};
  });
  return row;
}

// The description of a stored expression ("" when it is not there).
std::string expressionDescription(std::string_view cCodigo) {
  std::string out;
  const std::string wanted = trimmedUpper(cCodigo);
  forEachLiveRow(TDictQZ::alias(SetTable::Expresio), [&](dbf::WorkArea& a) {
    if (out.empty() && trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("CODIGO")))) == wanted)
      out = base::allTrim(runFieldText(a.fieldGet(a.fieldPos("DESCRIPC"))));
  });
  return out;
}

int indexCount(std::string_view cTabla) {
  int n = 0;
  const std::string wanted = trimmedUpper(cTabla);
  forEachLiveRow(TDictQZ::alias(SetTable::Indices), [&](dbf::WorkArea& a) {
    if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("TABLA")))) == wanted) ++n;
  });
  return n;
}

// The key expressions of a table's tags, in their order.
std::vector<std::string> indexKeys(std::string_view cTabla) {
  std::vector<std::pair<int, std::string>> keys;
  const std::string wanted = trimmedUpper(cTabla);
  forEachLiveRow(TDictQZ::alias(SetTable::Indices), [&](dbf::WorkArea& a) {
    if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("TABLA")))) == wanted)
      keys.emplace_back(intOf(a.fieldGet(a.fieldPos("ORDEN"))), base::allTrim(runFieldText(a.fieldGet(a.fieldPos("EXPRESION")))));
  });
  std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (const auto& [orden, key] : keys)
    if (!key.empty()) out.push_back(key);
  return out;
}

std::map<int, std::vector<ChainStep>> readChains(std::string_view cCode) {
  std::map<int, std::vector<ChainStep>> chains;
  const std::string code = trimmedUpper(cCode);
  forEachLiveRow(TDictQZ::alias(SetTable::Recol), [&](dbf::WorkArea& a) {
    if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("INFORME")))) != code) return;
    if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("INFDOC")))) != "I") return;
    if (intOf(a.fieldGet(a.fieldPos("IDCUERPO"))) != 0) return;
    chains[intOf(a.fieldGet(a.fieldPos("IDCOL")))].push_back(
        {base::allTrim(runFieldText(a.fieldGet(a.fieldPos("TABBUSCAR")))),
         base::allTrim(runFieldText(a.fieldGet(a.fieldPos("INDBUSCAR")))),
         base::allTrim(runFieldText(a.fieldGet(a.fieldPos("EXPBUSCAR")))), intOf(a.fieldGet(a.fieldPos("ORDEN")))});
  });
  for (auto& [id, steps] : chains)
    std::stable_sort(steps.begin(), steps.end(), [](const ChainStep& x, const ChainStep& y) { return x.nOrden < y.nOrden; });
  return chains;
}

// The coded values of a table's field: VALOR -> RESULTA, in their order.
std::vector<std::pair<std::string, std::string>> codedValues(std::string_view cTabla, std::string_view cCampo) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::string table = trimmedUpper(cTabla);
  const std::string field = trimmedUpper(cCampo);
  forEachLiveRow(TDictQZ::alias(SetTable::CampoRes), [&](dbf::WorkArea& a) {
    if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("TABLA")))) != table) return;
    if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("CAMPO")))) != field) return;
    out.emplace_back(base::allTrim(runFieldText(a.fieldGet(a.fieldPos("VALOR")))),
                     base::allTrim(runFieldText(a.fieldGet(a.fieldPos("RESULTA")))));
  });
  return out;
}

}  // namespace

// =============================================================================================
// Conditions
// =============================================================================================

namespace {

// Texts as a condition compares them: trimmed, double quotes as single quotes.
std::string conditionText(std::string s) {
  s = base::allTrim(s);
  std::replace(s.begin(), s.end(), '"', '\'');
  return s;
}

}  // namespace

bool conditionHolds(const RunCondition& cond, const base::Value& value, const std::vector<std::string>& aCoded) {
  const int op = cond.nOperador < 1 || cond.nOperador > 10 ? 1 : cond.nOperador;
  if (op == 8 || op == 9) {
    const bool empty = base::isEmpty(value);
    return op == 8 ? empty : !empty;
  }
  if (cond.cFldTipo == kRangeFieldType) {
    const std::string wanted = conditionText(valueText(value));
    return std::any_of(cond.aRango.begin(), cond.aRango.end(),
                       [&](const base::Value& v) { return conditionText(valueText(v)) == wanted; });
  }
  // Both sides as comparable keys: texts padded to the same length, or numbers.
  std::string left;
  std::string right;
  std::optional<int> numeric;  // <0, 0, >0 when compared as numbers
  const std::string& type = cond.cFldTipo;
  if (type == "N" || type == "H") {
    const double a = base::roundHalfAway(value.isNumber() ? value.number() : base::val(valueText(value)), 6);
    // The stored value is read once per row, not once per record.
    if (!cond.nValorLeido || cond.cValorLeido != cond.cValor) {
      cond.nValorLeido = base::roundHalfAway(base::val(base::allTrim(cond.cValor)), 6);
      cond.cValorLeido = cond.cValor;
    }
    const double b = *cond.nValorLeido;
    numeric = a < b ? -1 : (a > b ? 1 : 0);
  } else if (type == "L") {
    const bool a = value.isLogical() ? value.logical() : base::upper(valueText(value)) == ".T.";
    left = a ? "2" : "1";
    right = base::upper(base::allTrim(cond.cValor)) == ".T." ? "2" : "1";
  } else if (type == "D") {
    left = value.isDate() ? base::dToS(value.date()) : std::string();
    right = base::dToS(base::cToD(base::allTrim(cond.cValor)));
  } else if (type == "V") {
    left = conditionText(valueText(value));
    const std::string stored = base::allTrim(cond.cValor);
    const int pos = static_cast<int>(base::val(stored));
    right = pos >= 1 && pos <= static_cast<int>(aCoded.size()) ? base::upper(conditionText(aCoded[pos - 1])) : stored;
    left = base::upper(left);
  } else {
    left = conditionText(valueText(value));
    right = conditionText(cond.cValor);
  }
  if (!numeric) {
    if (isLogicalText(left) || isLogicalText(right)) {
      left = base::upper(left);
      right = base::upper(right);
    }
    // "que contenga" looks for the stored text as written: padded to the value's length it could
    // only ever be found when it is the whole value, so the test would be "igual a" in disguise.
    if (op == 10) return left.find(right) != std::string::npos;
    const std::size_t n = std::max(left.size(), right.size());
    left.resize(n, ' ');
    right.resize(n, ' ');
    numeric = left < right ? -1 : (left > right ? 1 : 0);
  } else if (op == 10) {
    return false;
  }
  switch (op) {
    case 3: return *numeric != 0;
    case 4: return *numeric < 0;
    case 5: return *numeric > 0;
    case 6: return *numeric <= 0;
    case 7: return *numeric >= 0;
    default: return *numeric == 0;
  }
}

namespace {

// The rows [begin, end) read from the left; with lBrackets a row opening "(" takes the rows up to the
// one closing ")" as one term (brackets do not nest), whose link is the closing row's.
bool evaluateRows(const std::vector<RunCondition>& aRows, std::size_t begin, std::size_t end, char cTipo,
                  bool lBrackets, const std::function<std::optional<base::Value>(const RunCondition&)>& valueOf) {
  bool result = false;
  int link = 0;  // the link of the term before
  for (std::size_t i = begin; i < end;) {
    if (i > begin && link == 2 && !result) return false;
    std::size_t last = i;
    bool holds = false;
    if (lBrackets && aRows[i].cParent == "(") {
      while (last + 1 < end && aRows[last].cParent != ")") ++last;
      holds = evaluateRows(aRows, i, last + 1, cTipo, false, valueOf);
    } else {
      const std::optional<base::Value> value = valueOf(aRows[i]);
      if (!value && cTipo == kConditionEnd) return false;
      holds = value && conditionHolds(aRows[i], *value);
    }
    if (i == begin)
      result = holds;
    else if (link == 2)
      result = result && holds;
    else
      result = result || holds;
    link = aRows[last].nEnlace;
    i = last + 1;
  }
  return result;
}

}  // namespace

bool CheckCondicion(const std::vector<RunCondition>& aRows, char cTipo,
                    const std::function<std::optional<base::Value>(const RunCondition&)>& valueOf) {
  if (aRows.empty()) return cTipo != kConditionEnd;
  return evaluateRows(aRows, 0, aRows.size(), cTipo, true, valueOf);
}

std::vector<RunCondition> initialConditions(const base::Value& aItems, const std::vector<RunColumn>& aColumns,
                                            std::size_t nFirst) {
  static const std::vector<std::string> operators = {"", "==", "<>", "<", ">", "<=", ">=", "Empty(", ".not. Empty(", "$"};
  std::vector<RunCondition> out;
  if (!aItems.isArray()) return out;
  auto letter = [&] { return std::string(1, static_cast<char>('A' + std::min<std::size_t>(nFirst + out.size(), 25))); };
  for (const base::Value& itemValue : *aItems.array()) {
    if (!itemValue.isArray()) continue;
    const base::Array& item = *itemValue.array();
    auto at = [&](std::size_t i) { return i < item.size() ? item[i] : base::Value(); };
    const std::string code = trimmedUpper(at(0).textOr({}));
    std::string field = at(1).isText() ? base::allTrim(at(1).text()) : std::string();
    std::string function;
    if (const std::size_t open = field.find('('); open != std::string::npos && field.back() == ')') {
      function = base::upper(base::allTrim(field.substr(0, open)));
      field = base::allTrim(field.substr(open + 1, field.size() - open - 2));
    }
    const int parametro = at(1).isNumber() ? static_cast<int>(at(1).number()) : 1;
    const bool byParam = at(1).isNumber() || field.empty();
    const RunColumn* column = nullptr;
    for (const RunColumn& c : aColumns)
      if (trimmedUpper(c.cCodExpr) == code &&
          (byParam ? std::max(c.nParametro, 1) == parametro : trimmedUpper(c.cCampoRel) == base::upper(field))) {
        column = &c;
        break;
      }
    if (column == nullptr) continue;
    const bool hasUpper = !at(3).isNil();
    const std::string op = at(4).isText() ? base::allTrim(at(4).text()) : std::string();
    int nOperador = hasUpper ? 7 : 2;
    bool outside = false;
    if (base::upper(op) == ".NOT.") {
      nOperador = 9;
    } else if (base::upper(op) == "EMPTY") {
      nOperador = 8;
    } else if (op == "<>" && hasUpper) {
      nOperador = 4;
      outside = true;
    } else if (!op.empty()) {
      for (std::size_t i = 1; i < operators.size(); ++i)
        if (base::upper(operators[i]) == base::upper(op)) nOperador = static_cast<int>(i) + 1;
    }
    const int link = at(5).isText() && trimmedUpper(at(5).text()) != "AND" ? 3 : 2;
    RunCondition c;
    c.cCampo = column->cCampoRel;
    c.cColumna = column->cCampo;
    c.cFldTipo = column->cTipo.empty() ? "C" : column->cTipo;
    c.cFuncion = function;
    if (at(6).isText()) c.cParent = base::allTrim(at(6).text());
    c.nOperador = nOperador;
    if (at(2).isArray()) {
      c.cFldTipo = kRangeFieldType;
      c.aRango = *at(2).array();
    } else {
      c.cValor = valueText(at(2));
    }
    c.cOrden = letter();
    if (hasUpper) {
      // The pair is one term: "outside" is an "or" that must not mix with the links around it, so it
      // is bracketed unless the item brackets it itself.
      const std::string parent = c.cParent;
      c.nEnlace = outside ? 3 : 2;
      c.cParent = parent == "(" || (outside && parent.empty()) ? "(" : "";
      out.push_back(c);
      RunCondition second = c;
      second.cParent = parent == ")" || (outside && parent.empty()) ? ")" : "";
      second.nOperador = op.empty() ? 6 : 5;
      second.cValor = valueText(at(3));
      second.cFldTipo = column->cTipo.empty() ? "C" : column->cTipo;
      second.aRango.clear();
      second.nEnlace = link;
      second.cOrden = letter();
      out.push_back(second);
    } else {
      c.nEnlace = link;
      out.push_back(c);
    }
  }
  return out;
}

void InsCondicion(std::vector<RunCondition>& aRows, RunCondition row) {
  // Letters stop at "Z": the rows are evaluated in their order in the list, never by letter.
  row.cOrden = std::string(1, static_cast<char>('A' + std::min<std::size_t>(aRows.size(), 25)));
  if (!aRows.empty() && aRows.back().nEnlace < 2) aRows.back().nEnlace = 2;
  aRows.push_back(std::move(row));
}

// =============================================================================================
// The run
// =============================================================================================

ReportRun::~ReportRun() { End(); }

void ReportRun::CloseInforme() {
  if (nMasterEntorno_ != 0) {
    (void)frame::RESTOREVIEW(nMasterEntorno_);
    nMasterEntorno_ = 0;
  }
  if (nVistaInicial_ != 0) {
    (void)frame::RESTOREVIEW(nVistaInicial_);
    nVistaInicial_ = 0;
  }
}

void ReportRun::End() {
  if (oTemp_) {
    oTemp_->End(true);
    oTemp_.reset();
  }
  CloseInforme();
}

std::string ReportRun::mask(std::string_view cField) const {
  const auto found = print_.aMascaras.find(base::upper(cField));
  return found == print_.aMascaras.end() ? std::string() : found->second;
}

bool ReportRun::adoptScratch(std::shared_ptr<dictionary::TTEmporal> temp, std::size_t nResult) {
  if (oTemp_) oTemp_->End(true);
  oTemp_ = std::move(temp);
  if (!oTemp_ || !oTemp_->lExito || oTemp_->acAlias.size() <= nResult) {
    // Tables half made are erased all the same.
    if (oTemp_) oTemp_->End(true);
    oTemp_.reset();
    return false;
  }
  cMasterAlias_ = oTemp_->acAlias[nResult];
  return true;
}

void ReportRun::useTemporalResult(std::string alias, std::size_t nRows) {
  print_.lTemporal = true;
  cMasterAlias_ = std::move(alias);
  counts_.nRead = nRows;
  counts_.nKept = nRows;
}

void ReportRun::setMessage(std::string text, std::string title) {
  cMessage_ = std::move(text);
  cMessageTitle_ = std::move(title);
}

void ReportRun::setMask(std::string_view cField, std::string mask) { print_.aMascaras[base::upper(cField)] = std::move(mask); }

void ReportRun::setKeyRange(std::string cDesde, std::string cHasta) {
  order_.cDesde = std::move(cDesde);
  order_.cHasta = std::move(cHasta);
}

void ReportRun::addRange(std::string cField, base::Value aValues) {
  inputs_.aNomRangos.push_back(std::move(cField));
  inputs_.aRangos.push_back(std::move(aValues));
}

void ReportRun::useExpression(const std::string& cCode) {
  std::vector<std::string>& used = inputs_.aExpresiones;
  if (std::find(used.begin(), used.end(), cCode) == used.end()) used.push_back(cCode);
}

void ReportRun::finish(RunStatusKind status) {
  if (status == RunStatusKind::Cancelled || status == RunStatusKind::Stopped) End();
  status_ = status;
}

namespace {

// The message a run ends with, kept for its caller to show.
void stop(ReportRun& run, std::string text, const char* title = kRunTitle) {
  run.setMessage(std::move(text), title);
}

// A routine the columns or the extra conditions name and call on every record is refused before the
// destination is asked and anything is read, as its first call would be.
void refuseEffects(const std::string& cName) {
  const base::Routine* routine = base::findRoutine(cName);
  if (routine != nullptr && routine->effects != base::Effects::None) base::throwRefusedCall(cName);
}

// The key text of a column for a group or sort expression.
std::string keyPart(const RunColumn& c, bool lGroup) {
  if (c.cTipo == "C") return lGroup ? "Upper( " + c.cCampo + " ) " : "Upper(" + c.cCampo + ")";
  if (c.cTipo == "D") return lGroup ? "DToS( " + c.cCampo + " )" : "DToS( " + c.cCampo + ")";
  return lGroup ? "Str( " + c.cCampo + " )" : "Str( " + c.cCampo + ")";
}

const RunColumn* columnNamed(const std::vector<RunColumn>& aColumns, std::string_view name) {
  for (const RunColumn& c : aColumns)
    if (base::upper(c.cCampo) == base::upper(name)) return &c;
  return nullptr;
}

// A compiled expression of the definition, or nullptr with the run's message.
std::shared_ptr<expr::Expression> compileStored(const std::string& text, const RunColumn& c, ReportRun& run) {
  expr::CompileError error;
  auto compiled = expr::Expression::compile(text, &error);
  if (!compiled) {
    stop(run, "La expresión de la columna " + c.cTitulo + " no es válida: " + text);
  }
  return compiled;
}

// The data tables of a run: the master first, then each table a lookup chain names.
struct DataTables {
  int nView = 0;
  std::map<std::string, std::string> aliases;  // upper table name -> alias
  std::string masterAlias;
  std::string copyAlias;  // a temporary master: its copy for this run ("_" + master), erased with the view
};

std::optional<DataTables> OpenInforme(const std::string& cMaster, const std::map<int, std::vector<ChainStep>>& chains,
                                      const std::vector<std::string>& aExpressionTables, const std::string& cTempPath,
                                      int nReuseView) {
  std::vector<std::string> tables = {cMaster};
  auto listed = [&](const std::string& name) {
    return std::any_of(tables.begin(), tables.end(), [&](const std::string& t) { return trimmedUpper(t) == trimmedUpper(name); });
  };
  std::vector<TableRow> rows;
  {
    std::optional<TableRow> row = tableRow(cMaster);
    if (!row || row->cFichero.empty()) return std::nullopt;
    rows.push_back(*row);
  }
  // The tables of the expressions' environments: one the dictionary does not describe is left out
  // (its routine is handed no alias for it).
  for (const std::string& t : aExpressionTables) {
    if (t.empty() || listed(t)) continue;
    std::optional<TableRow> row = tableRow(t);
    if (!row || row->cFichero.empty()) continue;
    tables.push_back(t);
    rows.push_back(*row);
  }
  for (const auto& [id, steps] : chains)
    for (const ChainStep& s : steps) {
      if (listed(s.cTabla)) continue;
      std::optional<TableRow> row = tableRow(s.cTabla);
      if (!row || row->cFichero.empty()) return std::nullopt;
      tables.push_back(s.cTabla);
      rows.push_back(*row);
    }
  (void)frame::VIEWBEGIN(true);
  for (const TableRow& row : rows) {
    // Only a table marked exact keeps a folder of its own (the branch office's when one is set); the
    // others are the current company's, whatever folder they were imported from.
    std::string folder;
    if (row.lExacta) folder = !frame::CPATHDBFDELEGACION().empty() ? frame::CPATHDBFDELEGACION() : row.cRuta;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    (void)frame::VIEWADD(row.cFichero, nullptr, {}, {}, false, false, folder);
  }
  // A temporary master gets a copy of its structure and tags, private to this run and erased when
  // the view closes: the initial functions fill it, the run reads or prints it, and the table
  // itself is never written.
  const bool temporal = rows.front().lTemporal;
  if (temporal) {
    const std::string folder = frame::CPATHTMP().empty() ? cTempPath : frame::CPATHTMP();
    (void)frame::VIEWADDTEMP("QZT", nullptr, "1", false, indexKeys(cMaster), folder);
  }
  std::vector<std::string> aliases;
  DataTables out;
  out.nView = frame::NOPENVIEW(&aliases, nReuseView);
  if (out.nView == 0 || aliases.size() != tables.size() + (temporal ? 1 : 0)) {
    if (out.nView != 0) (void)frame::RESTOREVIEW(out.nView);
    return std::nullopt;
  }
  if (temporal) {
    out.copyAlias = aliases.back();
    out.aliases["_" + trimmedUpper(cMaster)] = out.copyAlias;
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    dbf::WorkArea* area = dbf::areaOf(aliases[i]);
    if (area == nullptr || ((i > 0 || !temporal) && area->orderCount() < indexCount(tables[i]))) {
      (void)frame::RESTOREVIEW(out.nView);
      return std::nullopt;
    }
    if (area->orderCount() > 0) (void)area->setOrderNumber(1);
    out.aliases[trimmedUpper(tables[i])] = aliases[i];
  }
  out.masterAlias = aliases[0];
  return out;
}

}  // namespace

bool EvalInicial(const base::Value& aAnswer, const std::vector<RunColumn>& aColumns, ReportRun& run,
                 InitialRequests& requests) {
  if (!aAnswer.isArray() || aAnswer.array()->empty()) return true;
  const base::Array& r = *aAnswer.array();
  if (r[0].isLogical() && !r[0].logical()) return false;
  if (r.size() > 1 && r[1].isArray())
    for (RunCondition& c : initialConditions(r[1], aColumns, requests.aExtra.size())) {
      if (c.cFldTipo == kRangeFieldType) {
        run.addRange(c.cColumna, base::Value::makeArray(base::Array(c.aRango)));
      }
      InsCondicion(requests.aExtra, std::move(c));
    }
  if (r.size() > 2 && r[2].isArray())
    for (const base::Value& sortItem : *r[2].array()) {
      if (!sortItem.isArray()) continue;
      const base::Array& it = *sortItem.array();
      if (it.size() >= 4 && it[3].isText() && trimmedUpper(it[3].text()) == "C") {
        // The starting range: {field, from, to, "C"[, tag number]}; to = from when empty.
        run.setStartingRange(base::Value::makeArray(
            {base::Value(it[0].textOr({})), it[1], base::isEmpty(it[2]) ? it[1] : it[2], base::Value("C"),
             base::Value(it.size() > 4 && it[4].isNumber() ? static_cast<int>(it[4].number()) : 0)}));
        continue;
      }
      const std::string itemCode = trimmedUpper(it.empty() ? std::string() : it[0].textOr({}));
      const std::string itemField = trimmedUpper(it.size() > 1 ? it[1].textOr({}) : std::string());
      for (const RunColumn& c : aColumns)
        if (trimmedUpper(c.cCodExpr) == itemCode && trimmedUpper(c.cCampoRel) == itemField) {
          requests.aExtraSorts.push_back(c.cCampo);
          if (it.size() > 2 && it[2].isText() && trimmedUpper(it[2].text()) == "B") requests.lReplaceSort = true;
          break;
        }
    }
  if (r.size() > 3 && r[3].isArray())
    for (const base::Value& pair : *r[3].array()) {
      if (!pair.isArray() || pair.array()->size() < 2 || !(*pair.array())[0].isText()) continue;
      const base::Value& params = (*pair.array())[1];
      run.setExpressionParams(trimmedUpper((*pair.array())[0].text()),
                              params.isArray() ? params : base::Value::makeArray({params}));
    }
  if (r.size() > 4 && r[4].isArray() && r[4].array()->size() >= 2) {
    const base::Array& source = *r[4].array();
    if (source[0].isText() && dbf::areaOf(base::allTrim(source[0].text())) != nullptr)
      requests.cDataAlias = base::allTrim(source[0].text());
    if (source[1].isNumber()) run.adoptInitialView(static_cast<int>(source[1].number()));
  }
  if (r.size() > 5 && r[5].isLogical()) requests.lEuros = r[5].logical();
  if (r.size() > 6 && r[6].isText()) run.setConditionsText(r[6].text());
  if (r.size() > 7 && r[7].isLogical()) run.setGrouped(r[7].logical());
  if (r.size() > 8 && r[8].isNumber()) run.setFirstPage(static_cast<int>(r[8].number()));
  return true;
}

bool InsGrupos(ReportRun& run, const std::vector<RunCondition>& aGroups, const std::vector<RunColumn>& aColumns,
               std::string_view cPieDefecto) {
  RunGroups out;
  auto addOnce = [](std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  };
  bool complete = true;
  std::string cumulative;
  for (const RunCondition& g : aGroups) {
    std::string key;
    std::vector<std::string> names;
    for (const std::string& name : splitNames(g.cCampo)) {
      const RunColumn* c = columnNamed(aColumns, name);
      if (c == nullptr) {
        key.clear();
        names.clear();
        break;
      }
      names.push_back(c->cCampo);
      key += (key.empty() ? "" : " + ") + keyPart(*c, true);
    }
    if (key.empty()) complete = false;
    for (const std::string& name : names) addOnce(out.aColGrupo, name);
    if (!key.empty()) cumulative += (cumulative.empty() ? "" : " + ") + key;
    out.acEjectFor.push_back(key.empty() ? std::string() : cumulative);
    out.acTituloGrupo.push_back(g.cTextoTit.empty() ? std::string() : g.cTextoTit + " ");
    out.acPieGrupo.push_back(g.cTextoPie.empty() ? std::string(cPieDefecto) : g.cTextoPie);
    // The header columns, each on its print line (one digit each in VALOR, 1 when missing).
    const std::vector<int> lines = INSLINEAS(g.cValor);
    std::map<int, GroupHeaderLine> byLine;
    std::string first;
    std::size_t n = 0;
    for (const std::string& name : splitNames(g.cImprime)) {
      const std::size_t at = n++;
      const RunColumn* c = columnNamed(aColumns, name);
      if (c == nullptr) continue;
      const int line = at < lines.size() && lines[at] > 0 ? lines[at] : 1;
      std::string part;
      if (c->nTipoCol == kColumnGroupExpression) {
        std::string function = base::allTrim(c->cDatos);
        if (const std::size_t paren = function.find('('); paren != std::string::npos)
          function = base::allTrim(function.substr(0, paren));
        part = function + "(cGrupo)";
      } else if (c->cTipo == "C") {
        part = "AllTrim( " + c->cCampo + ")";
      } else if (c->cTipo == "D") {
        part = "DToC( " + c->cCampo + " )";
      } else {
        part = "Str( " + c->cCampo + " )";
      }
      GroupHeaderLine& h = byLine[line];
      h.nLinea = line;
      h.cExpr += (h.cExpr.empty() ? "" : " + ' ' + ") + part;
      h.aColumnas.push_back(c->cCampo);
      addOnce(out.aColImprG, c->cCampo);
      if (first.empty()) first = c->cCampo;
    }
    std::vector<GroupHeaderLine> header;
    for (auto& [line, h] : byLine) header.push_back(std::move(h));
    out.aLineaGrupo.push_back(std::move(header));
    out.aPrimera.push_back(first);
  }
  run.setGroups(std::move(out));
  return complete;
}

std::string sortExpression(const ReportRun& run, const std::vector<const RunColumn*>& aSortColumns) {
  std::string out;
  for (auto it = run.groups().acEjectFor.rbegin(); it != run.groups().acEjectFor.rend(); ++it)
    if (!it->empty()) {
      out = *it;
      break;
    }
  for (const RunColumn* c : aSortColumns)
    if (c != nullptr) out += (out.empty() ? "" : " + ") + keyPart(*c, false);
  return out;
}

std::vector<std::size_t> OrderInforme(ReportRun& run, const KeptRows& kept, dbf::WorkArea& result,
                                      const std::vector<RunColumn>& aColumns, const std::vector<RunCondition>& aGroups,
                                      const std::vector<RunCondition>& aSorts, const InitialRequests& requests) {
  // The cumulative key of each level, then the sort columns.
  std::vector<const RunColumn*> keyColumns;
  bool sortable = InsGrupos(run, aGroups, aColumns);
  for (const RunCondition& g : aGroups)
    for (const std::string& name : splitNames(g.cCampo))
      if (const RunColumn* c = columnNamed(aColumns, name)) keyColumns.push_back(c);
  const std::size_t groupKeys = keyColumns.size();
  std::vector<std::string> sortNames = requests.aExtraSorts;
  if (!requests.lReplaceSort)
    for (const RunCondition& s : aSorts) sortNames.push_back(s.cCampo);
  for (const std::string& name : sortNames) {
    const RunColumn* c = columnNamed(aColumns, name);
    if (c == nullptr) {
      sortable = false;
      continue;
    }
    keyColumns.push_back(c);
  }
  run.setOrderText(sortExpression(
      run, std::vector<const RunColumn*>(keyColumns.begin() + static_cast<std::ptrdiff_t>(groupKeys), keyColumns.end())));
  std::vector<std::size_t> order;
  if (!sortable || keyColumns.empty() || kept.size() < 2) return order;
  // Sorted by the values themselves, so negative numbers come before positive ones (a key built
  // with Str() would put -5 after -10), and a value stored as the overflow marker after every
  // number; only row numbers move.
  std::vector<int> positions;
  for (const RunColumn* c : keyColumns) positions.push_back(result.fieldPos(c->cCampo) - 1);
  order = kept.sortedOrder(positions);
  run.markSorted();
  if (run.order().cDesde.empty()) {
    // The first key of the first and last rows; a value too wide for its column shows as stored.
    auto keyText = [&](std::size_t row) {
      const int first = positions[0];
      if (kept.isOverflow(row, first)) return std::string(static_cast<std::size_t>(kept.field(first).length), '*');
      return valueText(kept.get(row, first));
    };
    run.setKeyRange(keyText(order.front()), keyText(order.back()));
  }
  return order;
}

void splitRunParams(const base::Value& aPairs, RunOptions& options) {
  if (!aPairs.isArray()) return;
  for (const base::Value& pair : *aPairs.array()) {
    if (!pair.isArray() || pair.array()->empty()) continue;
    const base::Array& p = *pair.array();
    const base::Value value = p.size() > 1 ? p[1] : base::Value();
    if (p[0].isText()) {
      if (!base::allTrim(p[0].text()).empty()) options.aExprParams[trimmedUpper(p[0].text())] = value;
    } else if (p[0].isNumber() && p[0].number() >= 1) {
      const std::size_t at = static_cast<std::size_t>(p[0].number()) - 1;
      if (options.aParams.size() <= at) options.aParams.resize(at + 1);
      options.aParams[at] = value;
    }
  }
}

// =============================================================================================
// The run's phases
// =============================================================================================

namespace {

// What the phases of one run share: the definition, the tables open for it and what its initial
// functions asked for.
struct RunContext {
  RunContext(ReportRun* r, const RunOptions& o, std::string c) : run(r), options(o), code(std::move(c)) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  ReportRun* run;
  const RunOptions& options;
  std::string code;          // the report, trimmed and in upper case
  std::string cMaster;  // its master table
  std::string cInforme;  // its INFMASTER, else its code
  std::vector<RunColumn> columns;
  std::string condicio;  // alias of the conditions table
  std::vector<RunCondition> sorts;
  std::vector<RunCondition> groups;
  std::vector<RunCondition> filters;
  std::vector<RunCondition> ends;
  std::vector<LiveColumn> live;  // per column, pointing into columns
  std::map<int, std::vector<ChainStep>> chains;
  std::optional<DataTables> data;
  std::string callerAlias;  // the caller's alias to read the data from
  dbf::WorkArea* result = nullptr;
  dbf::WorkArea* master = nullptr;  // the table the data are read from
  InitialRequests requests;
  bool hasInitials = false;
  double rate = 1;  // pesetas per euro when amounts in pesetas are shown in euros, else 1
  bool direct = false;  // the temporal table is printed itself, without reading
  std::string temporalAlias;
};

// The report's row and the user's level on it.
bool readReport(RunContext& ctx) {
  ReportRun* const run = ctx.run;
  const std::string& code = ctx.code;
  std::string& cMaster = ctx.cMaster;
  std::string& cInforme = ctx.cInforme;
  cInforme = code;
  {
    AreaKeeper keep(TDictQZ::alias(SetTable::Informes));
    if (!keep.isOpen()) return false;
    dbf::WorkArea* a = dbf::currentArea();
    (void)a->setOrderNumber(0);
    bool found = false;
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1))
      if (!a->deleted() && trimmedUpper(runFieldText(a->fieldGet(a->fieldPos("INFORME")))) == code) {
        found = true;
        break;
      }
    if (!found) {
      stop(*run, kNoReportText);
      return false;
    }
    if (reportLevel(TDictQZ::alias(SetTable::Informes)) == '0') {
      stop(*run, kRunDeniedText, kRunDeniedTitle);
      return false;
    }
    cMaster = base::allTrim(runFieldText(a->fieldGet(a->fieldPos("TABLAMAST"))));
    run->setPrintsDetail(a->fieldGet(a->fieldPos("DESGLOSE")).logicalOr(false));
    const std::string master = base::allTrim(runFieldText(a->fieldGet(a->fieldPos("INFMASTER"))));
    if (!master.empty()) cInforme = master;
  }
  return true;
}

// The result structure, the conditions, and the calculated columns compiled.
bool readDefinition(RunContext& ctx) {
  ReportRun* const run = ctx.run;
  const std::string& code = ctx.code;
  std::vector<RunColumn>& columns = ctx.columns;
  std::string& condicio = ctx.condicio;
  columns = readRunColumns(TDictQZ::alias(SetTable::Columnas), code);
  if (columns.empty()) {
    stop(*run, kNoColumnsText);
    return false;
  }
  condicio = TDictQZ::alias(SetTable::Condicio);
  ctx.sorts = readRunConditions(condicio, code, kConditionSort);
  ctx.groups = readRunConditions(condicio, code, kConditionGroup);
  ctx.filters = readRunConditions(condicio, code, kConditionFilter);
  ctx.ends = readRunConditions(condicio, code, kConditionEnd);

  // Calculated columns are checked before anything is opened: a name that is not a column of the
  // report would otherwise fail on every row.
  std::vector<LiveColumn>& live = ctx.live;
  live.resize(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const RunColumn& c = columns[i];
    live[i].column = &c;
    if (!isCalculation(c.nTipoCol)) continue;
    std::string unknown;
    // Text columns hold numbers as the expressions wrote them, in Spanish format, through their masks.
    std::map<std::string, std::string> masks;
    for (const RunColumn& other : columns)
      if (!other.cMascara.empty()) masks[base::upper(other.cCampo)] = other.cMascara;
    const std::optional<std::string> rewritten = TI_EXPTON(c.cDatos, columns, &unknown, true, masks);
    if (!rewritten) {
      const std::string message = "La columna " + c.cTitulo + " usa la columna " + unknown + ", que no existe en este informe.";
      stop(*run, message);
      return false;
    }
    live[i].calc = compileStored(*rewritten, c, *run);
    if (!live[i].calc) return false;
    live[i].cCalcText = *rewritten;
  }
  return true;
}

// The data tables and the scratch tables.
bool openTables(RunContext& ctx) {
  ReportRun* const run = ctx.run;
  const RunOptions& options = ctx.options;
  const std::vector<RunColumn>& columns = ctx.columns;
  const std::string& code = ctx.code;
  const std::string& cMaster = ctx.cMaster;
  const std::string& condicio = ctx.condicio;
  std::map<int, std::vector<ChainStep>>& chains = ctx.chains;
  chains = readChains(code);
  std::vector<std::string> expressionCodes;
  for (const RunColumn& c : columns)
    if (callsExpression(c.nTipoCol) || c.nTipoCol == kColumnGroupExpression) expressionCodes.push_back(c.cCodExpr);
  const std::vector<std::string> expressionTableList = TI_TABLASEXP(expressionCodes, {cMaster});
  std::optional<DataTables>& data = ctx.data;
  data =
      OpenInforme(cMaster, chains, expressionTableList, options.cTempPath, options.nReuseView);
  if (!data) {
    stop(*run, kOpenFailedText);
    return false;
  }
  run->setDataView(data->nView);
  // The caller's alias must name an open table: reading the master instead would print other data
  // than the caller asked for.
  ctx.callerAlias = base::allTrim(options.cDataAlias);
  const std::string& callerAlias = ctx.callerAlias;
  if (!callerAlias.empty() && dbf::areaOf(callerAlias) == nullptr) {
    run->End();
    stop(*run, kOpenFailedText);
    return false;
  }

  // The scratch tables: extra conditions, the result, the breakdown.
  base::Value conditionStructure;
  if (dbf::WorkArea* a = dbf::areaOf(condicio)) {
    base::Array fields = *a->structure().array();
    fields.push_back(base::Value::makeArray({base::Value("cParent1"), base::Value("C"), base::Value(1), base::Value(0)}));
    fields.push_back(base::Value::makeArray({base::Value("cFuncion"), base::Value("C"), base::Value(50), base::Value(0)}));
    conditionStructure = base::Value::makeArray(std::move(fields));
  }
  const base::Value resultStructure = CREATINFORME(columns);
  if (!run->adoptScratch(dictionary::TTEmporal::Create(
                             base::Value::makeArray({conditionStructure, resultStructure, resultStructure}),
                             options.cTempPath, 3),
                         1)) {
    run->End();
    stop(*run, kScratchFailedText);
    return false;
  }
  ctx.result = dbf::areaOf(run->masterAlias());
  ctx.master = dbf::areaOf(data->masterAlias);
  return true;
}

// Initial functions, called by name through the registry; they may add conditions.
bool callInitials(RunContext& ctx) {
  ReportRun* const run = ctx.run;
  const RunOptions& options = ctx.options;
  const std::vector<RunColumn>& columns = ctx.columns;
  const std::string& code = ctx.code;
  const std::string& cInforme = ctx.cInforme;
  const std::optional<DataTables>& data = ctx.data;
  const std::string& callerAlias = ctx.callerAlias;
  InitialRequests& requests = ctx.requests;
  bool& hasInitials = ctx.hasInitials;
  run->setConditionsText(options.cConditionsText);
  for (const auto& [exprCode, params] : options.aExprParams)
    run->setExpressionParams(trimmedUpper(exprCode), params.isArray() ? params : base::Value::makeArray({params}));
  // The currency choice starts unset at every run: the caller's, else an initial function's.
  requests.lEuros = options.lEuros;
  {
    struct Initial {
      int nOrden;
      std::string cName;
    };
    std::vector<Initial> initials;
    forEachLiveRow(TDictQZ::alias(SetTable::Inicial), [&](dbf::WorkArea& a) {
      if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("INFORME")))) != code) return;
      if (trimmedUpper(runFieldText(a.fieldGet(a.fieldPos("INFDOC")))) != "I") return;
      std::string name = base::allTrim(runFieldText(a.fieldGet(a.fieldPos("FUNCION"))));
      if (const std::size_t paren = name.find('('); paren != std::string::npos) name = base::allTrim(name.substr(0, paren));
      initials.push_back({intOf(a.fieldGet(a.fieldPos("ORDEN"))), base::upper(name)});
    });
    std::stable_sort(initials.begin(), initials.end(), [](const Initial& x, const Initial& y) { return x.nOrden < y.nOrden; });
    hasInitials = !initials.empty();
    for (std::size_t i = 0; i < initials.size(); ++i) {
      if (!base::isFunction(initials[i].cName)) {
        run->End();
        const std::string message = "La función inicial " + initials[i].cName + " no existe.";
        stop(*run, message);
        return false;
      }
      // A temporary master's initial functions fill its copy; else they see the caller's alias, else
      // the result table.
      const std::string dataAlias = !data->copyAlias.empty() ? data->copyAlias
                                    : !callerAlias.empty()   ? callerAlias
                                                             : run->masterAlias();
      std::vector<base::Value> args = {base::Value(data->nView), base::Value(dataAlias),
                                       i < options.aParams.size() ? options.aParams[i] : base::Value(),
                                       base::Value(cInforme)};
      const base::Value answer =
          base::callChosenAction(base::ChosenAction::ReportInitialFunction, initials[i].cName, args);
      if (!EvalInicial(answer, columns, *run, requests)) {
        run->finish(RunStatusKind::Stopped);
        return false;
      }
    }
  }
  return true;
}

// The currency amounts are shown in, and every column's display mask.
bool chooseCurrency(RunContext& ctx) {
  ReportRun* const run = ctx.run;
  const std::vector<RunColumn>& columns = ctx.columns;
  const bool hasInitials = ctx.hasInitials;
  std::optional<bool> euros = ctx.requests.lEuros;

  // Without initial functions nor a choice made, a report with amounts in a currency asks how to
  // show them; cancelling ends the run.
  if (!euros && !hasInitials && hasCurrencyColumn(columns)) {
    euros = PIDEEUROS();
    if (!euros) {
      run->finish(RunStatusKind::Cancelled);
      return false;
    }
  }
  run->setEuros(euros.value_or(false));
  const bool lEuros = run->printSettings().lEuros;
  ctx.rate = lEuros ? euroRate().nRate : 1;
  // Every column's display mask: its own, else a picture of its printed width and decimals when it
  // asks for one, else for numbers plain nines; amounts in pesetas shown in euros take the euro mask,
  // and so do the calculated columns that name one of them.
  for (const RunColumn& c : columns) {
    const int width = c.nAncho > 0 ? c.nAncho : c.nAnchoMax;
    std::string mask = TI_MASCARA(c.cMascara, c.lPicture, c.cDivisa, lEuros, width, c.nNumDecimal, c.cTipo);
    if (lEuros && isCalculation(c.nTipoCol)) mask = TI_CALMASCARA(c.cDatos, mask, columns);
    run->setMask(c.cCampo, mask);
  }
  return true;
}

// The table the data are read from, and whether it is printed itself.
void chooseSource(RunContext& ctx) {
  ReportRun* const run = ctx.run;
  const std::vector<RunColumn>& columns = ctx.columns;
  const std::vector<RunCondition>& filters = ctx.filters;
  const std::vector<RunCondition>& ends = ctx.ends;
  const InitialRequests& requests = ctx.requests;
  const std::vector<RunCondition>& extra = requests.aExtra;
  const std::optional<DataTables>& data = ctx.data;
  const std::string& callerAlias = ctx.callerAlias;
  dbf::WorkArea*& master = ctx.master;
  bool& direct = ctx.direct;
  // A temporary master is read from its copy, which the initial functions filled, and a run given
  // the caller's alias from that alias. Plain fields of it with nothing to convert nor to leave out
  // are printed from that table itself, without reading.
  run->setReadTemporalMaster(!data->copyAlias.empty() || !callerAlias.empty());
  ctx.temporalAlias = !data->copyAlias.empty() ? data->copyAlias : callerAlias;
  const std::string& temporalAlias = ctx.temporalAlias;
  if (run->readTemporalMaster()) {
    master = dbf::areaOf(temporalAlias);
    const bool plain = std::all_of(columns.begin(), columns.end(), [](const RunColumn& c) { return c.nTipoCol == kColumnField; });
    const bool converts = euroRate().nRate != 1 && std::any_of(columns.begin(), columns.end(), [&](const RunColumn& c) {
      return (c.cDivisa == "P" && run->printSettings().lEuros) || (c.cDivisa == "E" && !run->printSettings().lEuros);
    });
    direct = plain && !converts && filters.empty() && ends.empty() && extra.empty() && requests.cDataAlias.empty();
  }
  // An initial function may hand the run another alias to read the data from.
  if (!requests.cDataAlias.empty())
    if (dbf::WorkArea* other = dbf::areaOf(requests.cDataAlias)) master = other;
}

// The columns' sources: result fields, lookup chains, routines and their parameters, coded values.
bool prepareColumns(RunContext& ctx) {
  ReportRun* const run = ctx.run;
  const RunOptions& options = ctx.options;
  const std::vector<RunColumn>& columns = ctx.columns;
  std::vector<LiveColumn>& live = ctx.live;
  const std::map<int, std::vector<ChainStep>>& chains = ctx.chains;
  const std::optional<DataTables>& data = ctx.data;
  const std::string& cMaster = ctx.cMaster;
  dbf::WorkArea* const result = ctx.result;
  dbf::WorkArea* const master = ctx.master;
  std::map<std::string, base::Value> parameters;  // each expression's parameters, by its code
  for (const RunCondition& cond : ctx.requests.aExtra)
    if (!cond.cFuncion.empty()) refuseEffects(cond.cFuncion);
  for (LiveColumn& l : live) {
    const RunColumn& c = *l.column;
    placeColumn(l, *result, *master);
    l.lTrimText = callsExpression(c.nTipoCol) && !run->mask(c.cCampo).empty();
    if (l.calc)
      for (const RunColumn& other : columns)
        if (!TI_LDELETE(c.cDatos, other.cCampo)) l.operands.push_back(result->fieldPos(other.cCampo));
    if (l.calc && l.cType == 'N' && !options.lReference) {
      auto quick = QuickCalc::compile(l.cCalcText, [&](std::string_view name) {
        const int pos = result->fieldPos(name);
        const char type = pos > 0 ? result->fieldType(pos) : ' ';
        return type == 'N' || type == 'F' ? pos - 1 : -1;
      });
      if (quick) l.quick = std::make_shared<const QuickCalc>(std::move(*quick));
    }
    if (looksUp(c.nTipoCol)) {
      l.search = compileStored(c.cDatos, c, *run);
      if (!l.search) {
        run->End();
        return false;
      }
      if (auto it = chains.find(c.nIdCol); it != chains.end())
        for (const ChainStep& s : it->second) {
          auto e = compileStored(s.cExpr, c, *run);
          if (!e) {
            run->End();
            return false;
          }
          l.steps.emplace_back(s, e);
        }
    }
    if (c.nTipoCol == kColumnGroupExpression) {
      // Its routine writes the group headers when the result is printed.
      std::string function = base::allTrim(c.cDatos);
      if (const std::size_t paren = function.find('('); paren != std::string::npos) function.resize(paren);
      refuseEffects(trimmedUpper(function));
    }
    if (callsExpression(c.nTipoCol)) {
      // The expression's routine is called by its registered name; a name that is not registered
      // stops the run rather than being taken for code.
      std::string name = base::allTrim(c.cDatos);
      if (const std::size_t paren = name.find('('); paren != std::string::npos) name = base::allTrim(name.substr(0, paren));
      l.cFunction = base::upper(name);
      // The routine reads the tables of its expression's environment through the run's aliases.
      ExpressionEnvironment env = DefEntorno(c.cCodExpr, data->aliases);
      // Of a temporary master, an environment of more than two tables starting at it reads its copy.
      if (!data->copyAlias.empty() && env.aTablas.size() > 2 && trimmedUpper(env.aTablas[0]) == trimmedUpper(cMaster))
        env.aDbfs[0] = data->copyAlias;
      base::Array dbfs;
      base::Array names;
      for (std::size_t k = 0; k < env.aTablas.size(); ++k) {
        dbfs.emplace_back(env.aDbfs[k]);
        names.emplace_back(env.aTablas[k]);
      }
      if (names.empty()) {
        dbfs.emplace_back(data->masterAlias);
        names.emplace_back(cMaster);
      }
      l.aDbfs = base::Value::makeArray(std::move(dbfs));
      l.aTablas = base::Value::makeArray(std::move(names));
      if (!base::isFunction(l.cFunction)) {
        run->End();
        const std::string message = "La función " + name + " de la columna " + c.cTitulo + " no existe.";
        stop(*run, message);
        return false;
      }
      refuseEffects(l.cFunction);
      // The expression's parameters come from its data function, given the expression's
      // description, once per run and expression; it too is reached by its registered name only.
      std::string data = c.cFunDatos;
      if (const std::size_t paren = data.find('('); paren != std::string::npos) data = base::allTrim(data.substr(0, paren));
      const std::string exprCode = trimmedUpper(c.cCodExpr);
      run->useExpression(exprCode);
      const std::map<std::string, base::Value>& givenParams = run->inputs().aValParams;
      if (auto given = givenParams.find(exprCode); given != givenParams.end()) {
        l.aParams = given->second;
      } else if (!data.empty()) {
        if (!base::isFunction(base::upper(data))) {
          run->End();
          const std::string message = "La función " + data + " de la columna " + c.cTitulo + " no existe.";
          stop(*run, message);
          return false;
        }
        auto known = parameters.find(trimmedUpper(c.cCodExpr));
        if (known == parameters.end()) {
          base::Value description(expressionDescription(c.cCodExpr));
          base::Value answer = base::callStoredName(base::upper(data), base::Args(&description, 1));
          if (!answer.isArray()) answer = base::Value::makeArray({answer});
          known = parameters.emplace(exprCode, answer).first;
        }
        l.aParams = known->second;
        run->setExpressionParams(exprCode, known->second);
      }
    }
    if (isCoded(c.nTipoCol) && c.nAnchoMax > 0) {
      l.coded = codedValues(c.cCodExpr, c.cCampoRel);
      for (const auto& [valor, resulta] : l.coded) l.codedTexts.push_back(resulta);
    }
  }
  return true;
}

// The kept rows sorted into the result table, its tag, and the log of the values too large.
bool writeResult(RunContext& ctx, const KeptRows& kept) {
  ReportRun* const run = ctx.run;
  dbf::WorkArea* const result = ctx.result;
  const std::vector<std::size_t> order = OrderInforme(*run, kept, *result, ctx.columns, ctx.groups, ctx.sorts, ctx.requests);
  // The rows go to the result table once, in their order.
  if (!kept.writeTo(*result, order) || !result->table().flush()) {
    run->End();
    stop(*run, kScratchFailedText);
    return false;
  }
  // The sorted result carries its order as the tag "Indice" for whoever looks its rows up; the rows
  // themselves already stand in that order, which compares numbers by value where the tag's text
  // (Str()) would put -5 before -10, so the table is read in its natural order. A key too long for a
  // tag leaves the result without it: nothing of the run depends on it.
  if (run->order().lOrden && !run->order().cIndice.empty()) {
    if (result->createTag("Indice", run->order().cIndice)) (void)result->setOrderNumber(0);
  }
  (void)result->goTop();
  if (run->counts().nOverflow > 0) {
    const std::string& folder = dictionary::dictionaryClassData().cPath;
    (void)writeOverflowLog(ctx.code, *run, folder.empty() ? ctx.options.cTempPath : folder);
  }
  return true;
}

// The run's phases in order.
std::unique_ptr<ReportRun> runReport(std::string_view cCode, const RunOptions& options) {
  auto run = std::make_unique<ReportRun>();
  RunContext ctx{run.get(), options, trimmedUpper(cCode)};
  if (!readReport(ctx) || !readDefinition(ctx) || !openTables(ctx) || !callInitials(ctx) || !chooseCurrency(ctx))
    return run;
  chooseSource(ctx);
  if (!prepareColumns(ctx)) return run;

  // Where the report goes is asked before anything is read; cancelling releases everything.
  if (options.chooseDestination && !options.chooseDestination()) {
    run->finish(RunStatusKind::Cancelled);
    return run;
  }
  if (ctx.direct) {
    dbf::WorkArea* const master = ctx.master;
    std::size_t rows = 0;
    for (bool ok = master->goTop(); ok && !master->eof(); ok = master->skip(1))
      if (!master->deleted()) ++rows;
    run->useTemporalResult(ctx.temporalAlias, rows);
    (void)master->goTop();
    run->finish(RunStatusKind::Done);
    return run;
  }

  RecordReader reader(*run, ReadingSource{options, ctx.columns, ctx.live, ctx.groups, ctx.sorts, ctx.filters, ctx.ends,
                                         ctx.requests, ctx.data->aliases, ctx.cInforme, *ctx.master, *ctx.result,
                                         ctx.rate});
  if (!reader.readAll()) return run;
  reader.calculateKept();
  if (!writeResult(ctx, reader.kept())) return run;
  run->finish(RunStatusKind::Done);
  return run;
}

}  // namespace

// A routine the report names that may not run from it ends the run like any other stop: released,
// with its message, whatever phase it was reached in.
std::unique_ptr<ReportRun> RunInforme(std::string_view cCode, const RunOptions& options) {
  try {
    return runReport(cCode, options);
  } catch (const base::RuntimeError& e) {
    const std::optional<std::string> refused = refusedRoutine(e);
    if (!refused) throw;
    auto run = std::make_unique<ReportRun>();
    run->setMessage(refusedFunctionText(*refused), kRunTitle);
    run->finish(RunStatusKind::Stopped);
    return run;
  }
}

}  // namespace reports
