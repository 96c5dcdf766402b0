// The columns of a report as the column designer edits them (contract in designer_columns.h).
//
// Map: work copies (load, save, browse order), routines of the column dialogs, deleting and moving,
// calculated columns.
#include "reports/designer/designer_columns.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <tuple>

#include "base/number.h"
#include "base/text.h"
#include "base/transform.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "expr/expression.h"
#include "expr/host.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "reports/definitions/common.h"
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/run_definition.h"

namespace reports {

namespace {

using dictionary::SetTable;
using dictionary::TDictQZ;

// Holds a report's columns in memory while they are edited and writes them back in one go.
// loadColumnsWork fills a ColumnsWork from the dictionary tables, the editing functions change
// only that copy, and saveColumnsWork replaces the stored rows. Columns are reached in two ways:
// by index in aColumns, or by position in browseOrder, which is what UpColumn and DownColumn take.
// Calculated columns name others as ColumN inside their expressions, so deleting a column and
// testing an expression both rest on columnTokens. Texts are compared trimmed and in upper case
// through designKey.
std::string designKey(std::string_view s) { return base::upper(base::allTrim(s)); }

// The rows of the current area that belong to a report, read from order 1 keyed by the code.
std::vector<DesignRow> reportRows(const std::string& alias, const std::string& code, bool withDoc,
                                  std::vector<std::uint32_t>* recnos = nullptr) {
  std::vector<DesignRow> out;
  AreaKeeper keep(alias);
  if (!keep.isOpen()) return out;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  // Padding to ten characters makes the seek compare the whole code, so that AB does not land on
  // the rows of ABC.
  const std::string key = withDoc ? reportDocKey(code) : base::padR(code, 10);
  for (bool ok = area->seek(base::Value(key), false); ok && !area->eof(); ok = area->skip()) {
    // The order keeps a report's rows together, so the first row with another code ends the walk.
    // The same holds for the INFDOC test below.
    if (fieldKey("INFORME") != code) break;
    if (withDoc && fieldKey("INFDOC") != "I") break;
    DesignRow row;
    for (int i = 1; i <= area->fieldCount(); ++i) row.set(area->fieldName(i), area->fieldGet(i));
    out.push_back(std::move(row));
    if (recnos) recnos->push_back(area->recNo());
  }
  return out;
}

// Replaces the rows numbered in `old` of the current area by the work rows, each stamped with its keys
// by `stamp`: every old row is locked before any changes, so a row another user holds leaves the table
// as it was.
bool replaceLockedRows(dbf::WorkArea* area, const std::vector<std::uint32_t>& old, const std::vector<DesignRow>& rows,
                       const std::function<bool(dbf::WorkArea*)>& stamp) {
  for (std::uint32_t r : old) {
    if (!area->rLock(r, true)) {
      (void)area->unlock();
      return false;
    }
  }
  bool ok = true;
  // ok is tested last so that a failure is remembered while the remaining rows are still deleted.
  for (std::uint32_t r : old) ok = area->goTo(r) && area->deleteRecord() && ok;
  ok = area->unlock() && ok;
  // The new rows go in only where the old ones are gone: both together would print twice.
  if (!ok) return false;
  for (const DesignRow& row : rows) {
    // A row that cannot be added is skipped and the others still go in, but the result becomes
    // false.
    if (!frame::LNETRECADD()) {
      ok = false;
      continue;
    }
    // Fields that the table does not have, and nil values, are passed over, so a work row may
    // carry more or fewer fields than the table.
    for (const auto& [name, value] : row.fields())
      if (area->fieldPos(name) > 0 && !value.isNil()) ok = area->fieldPut(name, value) && ok;
    // The stamp comes after the copy, so its keys win over whatever key values the work row
    // brought along.
    ok = stamp(area) && ok;
    ok = area->unlock() && ok;
  }
  return area->commit() && ok;
}

// Replaces a report's rows of a table by the work rows.
bool replaceRows(const std::string& alias, const std::string& code, bool withDoc, const std::vector<DesignRow>& rows) {
  // Only the record numbers matter here: they are read afresh at saving time, so the rows replaced
  // are the ones stored now and not those seen when the work copy was loaded.
  std::vector<std::uint32_t> old;
  (void)reportRows(alias, code, withDoc, &old);
  AreaKeeper keep(alias);
  if (!keep.isOpen()) return false;
  return replaceLockedRows(dbf::currentArea(), old, rows, [&](dbf::WorkArea* a) {
    bool ok = a->fieldPut("INFORME", base::Value(code));
    if (withDoc) ok = a->fieldPut("INFDOC", base::Value("I")) && ok;
    return ok;
  });
}

// The "ColumN" tokens of an expression, upper-case.
std::vector<std::string> columnTokens(std::string_view cExpr) {
  std::vector<std::string> out;
  const std::string text = base::upper(cExpr);
  // Digits are taken as far as they go, so "Colum1+Colum12" gives COLUM1 and COLUM12, and a search
  // for COLUM1 does not hit COLUM12.
  for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
    if (text.compare(i, 5, "COLUM") != 0) continue;
    // A match inside a longer name is no token: MYCOLUM1 fails here, and COLUM1A fails the test
    // after the digits.
    if (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_')) continue;
    std::size_t j = i + 5;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j < text.size() && (std::isalpha(static_cast<unsigned char>(text[j])) || text[j] == '_')) continue;
    out.push_back(text.substr(i, j - i));
    // The loop's own increment then lands on the first character after the token.
    i = j - 1;
  }
  return out;
}

int highestId(const ColumnsWork& work) {
  // Starting from zero makes 1 the first number given out in a report without columns.
  int id = 0;
  for (const DesignRow& c : work.aColumns) id = std::max(id, c.number("IDCOL"));
  return id;
}

bool isCalculated(const DesignRow& c) { return c.number("TIPOCOL") == 4 || c.number("TIPOCOL") == 5; }

}  // namespace

// =============================================================================================
// Work copies
// =============================================================================================

const base::Value* DesignRow::find(std::string_view cField) const {
  // Names are stored and looked up in upper case, so the case used by a caller does not matter;
  // spaces are not trimmed. The pointer refers into the row and must not outlive it.
  const auto it = fields_.find(base::upper(cField));
  return it == fields_.end() ? nullptr : &it->second;
}

void DesignRow::set(std::string_view cField, base::Value v) { fields_[base::upper(cField)] = std::move(v); }

std::string DesignRow::text(std::string_view cField) const {
  const base::Value* v = find(cField);
  // A missing field and a blank one both come back as an empty text; use find() where the
  // difference counts.
  return v == nullptr ? std::string() : base::allTrim(v->textOr({}));
}

int DesignRow::number(std::string_view cField) const {
  const base::Value* v = find(cField);
  // A missing or non-numeric field counts as 0, and decimals are cut off.
  return v == nullptr ? 0 : static_cast<int>(v->numberOr(0));
}

bool DesignRow::logical(std::string_view cField) const {
  const base::Value* v = find(cField);
  return v != nullptr && v->logicalOr(false);
}

ColumnsWork loadColumnsWork(std::string_view cCode) {
  ColumnsWork work;
  work.cCode = designKey(cCode);
  work.lDebug = dictionary::dictionaryClassData().lDebug;
  {
    // The inner block ends this keeper's hold on the report table before the other tables are
    // read.
    AreaKeeper keep(TDictQZ::alias(SetTable::Informes));
    if (keep.isOpen()) {
      dbf::WorkArea* area = dbf::currentArea();
      (void)area->setOrderNumber(1);
      if (area->seek(base::Value(work.cCode), false)) {
        // A report has at least one line, even when the field holds 0 or is empty. If the code is
        // not found, the line count and the fonts keep the defaults of ColumnsWork.
        work.nLineasR = std::max(1, static_cast<int>(fieldValue("LINEASR").numberOr(1)));
        work.aReportFonts = {static_cast<int>(fieldValue("FNT_TIT").numberOr(0)),
                             static_cast<int>(fieldValue("FNT_LIN").numberOr(0)),
                             static_cast<int>(fieldValue("FNT_SUB").numberOr(0)),
                             static_cast<int>(fieldValue("FNT_TOT").numberOr(0))};
      }
    }
  }
  work.aColumns = reportRows(TDictQZ::alias(SetTable::Columnas), work.cCode, false);
  work.aRecol = reportRows(TDictQZ::alias(SetTable::Recol), work.cCode, true);
  work.aCnfColum = TI_MASTERTOTEMP(TDictQZ::alias(SetTable::CnfColum), "INFORME", base::Value(work.cCode));
  work.aConditions = readConditionRows(TDictQZ::alias(SetTable::Condicio), work.cCode);
  return work;
}

bool saveColumnsWork(const ColumnsWork& work) {
  // Each table is replaced on its own and a failure does not stop the next, so false can mean that
  // some tables were stored. The conditions are loaded for checks and are not written back here.
  bool ok = replaceRows(TDictQZ::alias(SetTable::Columnas), work.cCode, false, work.aColumns);
  ok = replaceRows(TDictQZ::alias(SetTable::Recol), work.cCode, true, work.aRecol) && ok;
  ok = replaceRows(TDictQZ::alias(SetTable::CnfColum), work.cCode, false, work.aCnfColum) && ok;
  return ok;
}

std::vector<std::size_t> browseOrder(const ColumnsWork& work) {
  std::vector<std::size_t> out;
  // Hidden columns are listed only in debug mode. The result holds indexes into aColumns, so it
  // must be computed again after columns are added, deleted or moved.
  for (std::size_t i = 0; i < work.aColumns.size(); ++i)
    if (work.lDebug || work.aColumns[i].text("VISIBLE") != "N") out.push_back(i);
  std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
    const DesignRow& x = work.aColumns[a];
    const DesignRow& y = work.aColumns[b];
    const auto key = [](const DesignRow& r) {
      return std::make_tuple(r.text("VISIBLE") == "N" ? 1 : 0, r.number("LINEA"), r.number("PINICIAL"));
    };
    return key(x) < key(y);
  });
  return out;
}

// =============================================================================================
// Routines
// =============================================================================================

std::string TI_TIPOCOL(int nKind) {
  // Several kinds share one description; addMasterField, for instance, stores 7 instead of 1 for a
  // field that has VALORES set.
  switch (nKind) {
    case 1:
    case 7: return "Campo de la tabla maestra.";
    case 2:
    case 8: return "Dato de una tabla auxiliar.";
    case 3:
    case 6: return "Expresión de la tabla maestra.";
    case 4: return "Columna calculada.";
    case 5: return "Columna acumulada.";
    case 9: return "Columna de expresión de grupo.";
    default: return {};
  }
}

int TI_LENCAMPO(int nWidth) {
  const int rest = nWidth - 3;
  // Adds room for the separators to a number's width. Width 10 leaves 7, which rounds to 2 groups,
  // giving 10 + 2 + 4 = 16. Width 9 leaves 6, also 2 groups, but an exact multiple of three needs
  // one separator less, giving 9 + 2 - 1 + 4 = 14.
  const int groups = static_cast<int>(base::roundHalfAway(rest / 3.0, 0));
  return nWidth + groups - (rest % 3 == 0 ? 1 : 0) + 3 + 1;
}

int CALCULAINICIAL(int nLine, const ColumnsWork& work) {
  // Finds the first free position after the printed columns of a line. A column at 1 with width 30
  // gives 1 + 30 + 1 = 32, one character being left as a gap. Columns without a start position do
  // not count, and an empty line gives 1.
  int next = 1;
  for (std::size_t i : browseOrder(work)) {
    const DesignRow& c = work.aColumns[i];
    if (c.number("LINEA") != nLine || !c.logical("IMPRIMIR") || c.number("PINICIAL") <= 0) continue;
    next = std::max(next, c.number("PINICIAL") + c.number("ANCHO") + 1);
  }
  return next;
}

bool TI_LDELETE(std::string_view cExpr, std::string_view cName) {
  const std::string name = designKey(cName);
  // True means that the expression does not name the column, so it does not stand in the way of
  // deleting it. Whole tokens are compared.
  for (const std::string& token : columnTokens(cExpr))
    if (token == name) return false;
  return true;
}

bool LIMPRIMECOL(const ColumnsWork& work, std::string_view cName, int nKind) {
  // Kind 9, the group expression, is refused before any condition is looked at. For the other
  // kinds, a condition of type B that names the column in its cImprime makes the answer false.
  if (nKind == 9) return false;
  const std::string name = designKey(cName);
  for (const ConditionRow& row : work.aConditions) {
    if (base::upper(row.cTipo) != "B") continue;
    for (const std::string& token : columnTokens(row.cImprime))
      if (token == name) return false;
  }
  return true;
}

std::string _US(std::string_view cText) {
  std::string out;
  for (char c : cText) {
    // Turns a number written with decimal comma into one with decimal point: "1.234,56" becomes
    // "1234.56". Points must be dropped before the comma is changed, which one pass over the
    // characters does.
    if (c == '.' || c == ' ') continue;
    out += c == ',' ? '.' : c;
  }
  return out;
}

std::string TI_CPICTURE(int nWidth, int nDecimals, bool lZeroBlank) {
  int integer = nDecimals > 0 ? nWidth - nDecimals - 1 : nWidth;
  // Width 12 with 2 decimals leaves 12 - 2 - 1 = 9 places; 9 / 4 = 2 go to separators, so 7 digits
  // remain and the picture is "@E 9,999,999.99", again 12 characters wide.
  integer -= integer / 4;  // one place in four goes to a separator
  std::string digits;
  for (int i = 0; i < integer; ++i) {
    // Digits are counted from the right, and the test on i keeps a comma from coming first when
    // their number is a multiple of three.
    if (i > 0 && (integer - i) % 3 == 0) digits += ",";
    digits += "9";
  }
  std::string out = std::string("@E") + (lZeroBlank ? "Z" : "") + " " + digits;
  if (nDecimals > 0) out += "." + base::replicate("9", nDecimals);
  return out;
}

std::string TI_MASCARA(std::string_view cMask, bool lPicture, int nWidth, int nDecimals, std::string_view cType) {
  // The column's own mask wins, then the picture with separators, and then a plain one for
  // numbers: width 8 with 2 decimals gives "@E 99999.99". Other types get no mask.
  if (!base::isBlank(cMask)) return base::allTrim(cMask);
  if (lPicture) return TI_CPICTURE(nWidth, nDecimals);
  if (cType != "N") return {};
  const int integer = nDecimals > 0 ? nWidth - nDecimals - 1 : nWidth;
  std::string out = "@E " + base::replicate("9", integer);
  if (nDecimals > 0) out += "." + base::replicate("9", nDecimals);
  return out;
}

std::string showWithMask(const base::Value& xValue, std::string_view cPicture) {
  return base::transform(xValue, cPicture);
}

// =============================================================================================
// Deleting and moving
// =============================================================================================

std::optional<std::string> deleteProblem(const ColumnsWork& work, std::size_t nIndex) {
  // No value means that nothing prevents the deletion, and an index out of range gives that answer
  // too. deleteColumn does not repeat these checks, so callers ask here first.
  if (nIndex >= work.aColumns.size()) return std::nullopt;
  const std::string name = designKey(work.aColumns[nIndex].text("CAMPO"));
  for (std::size_t i = 0; i < work.aColumns.size(); ++i) {
    // The column's own expression is left out, since it goes away together with the column.
    if (i == nIndex || !isCalculated(work.aColumns[i])) continue;
    if (!TI_LDELETE(work.aColumns[i].text("DATOS"), name)) return std::string(kDeleteUsedByCalcText);
  }
  for (const ConditionRow& r : work.aConditions) {
    if (r.cTipo != "A" && r.cTipo != "B") continue;
    // Both texts are joined with "+" so that one split yields all the names. Here a whole part
    // must equal the name, so a column used inside a larger term is not matched.
    for (const std::string& part : base::splitText(r.cCampo + "+" + r.cImprime, "+"))
      if (designKey(part) == name) return std::string(kDeleteUsedByConditionText);
  }
  return std::nullopt;
}

void deleteColumn(ColumnsWork& work, std::size_t nIndex) {
  if (nIndex >= work.aColumns.size()) return;
  // The number is read before anything is erased, because the rows of the other two lists are
  // found by it.
  const int id = work.aColumns[nIndex].number("IDCOL");
  std::erase_if(work.aRecol, [id](const DesignRow& r) { return r.number("IDCOL") == id; });
  std::erase_if(work.aCnfColum, [id](const DesignRow& r) { return r.number("IDCOL") == id; });
  work.aColumns.erase(work.aColumns.begin() + static_cast<std::ptrdiff_t>(nIndex));
}

namespace {

// Whether two columns may swap places: the same line, both printed and visible.
bool movable(const DesignRow& a, const DesignRow& b) {
  return a.number("LINEA") == b.number("LINEA") && a.logical("IMPRIMIR") && b.logical("IMPRIMIR") &&
         a.text("VISIBLE") != "N" && b.text("VISIBLE") != "N";
}

}  // namespace

std::size_t UpColumn(ColumnsWork& work, std::size_t nPos) {
  const std::vector<std::size_t> order = browseOrder(work);
  if (nPos == 0 || nPos >= order.size()) return nPos;
  // The references stay valid because only field values change and no row is inserted or moved in
  // aColumns.
  DesignRow& current = work.aColumns[order[nPos]];
  DesignRow& upper = work.aColumns[order[nPos - 1]];
  if (!movable(current, upper)) return nPos;
  const int upperStart = upper.number("PINICIAL");
  // The pair trades places from the upper one's start. With the upper at 1 and width 10, and the
  // current at 12 and width 20, the current goes to 1 and the upper to 1 + 20 + 1 = 22.
  upper.set("PINICIAL", base::Value(upperStart + current.number("ANCHO") + 1));
  current.set("PINICIAL", base::Value(upperStart));
  // The returned position follows the moved column, so the caller can keep it selected; an
  // unchanged position means that no move took place.
  return nPos - 1;
}

std::size_t DownColumn(ColumnsWork& work, std::size_t nPos) {
  const std::vector<std::size_t> order = browseOrder(work);
  // Adding to nPos instead of subtracting from the size avoids an unsigned wrap when the list is
  // empty.
  if (nPos + 1 >= order.size()) return nPos;
  DesignRow& current = work.aColumns[order[nPos]];
  DesignRow& lower = work.aColumns[order[nPos + 1]];
  if (!movable(current, lower)) return nPos;
  const int start = current.number("PINICIAL");
  lower.set("PINICIAL", base::Value(start));
  // The mirror of UpColumn: the lower column takes the start, and the current one follows after
  // the lower one's width and a gap.
  current.set("PINICIAL", base::Value(start + lower.number("ANCHO") + 1));
  return nPos + 1;
}

// =============================================================================================
// Calculated columns
// =============================================================================================

std::vector<std::size_t> usableColumns(const ColumnsWork& work, std::optional<std::size_t> nExcept) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < work.aColumns.size(); ++i) {
    // Leaving out the column being edited keeps its expression from referring to itself.
    if (nExcept && *nExcept == i) continue;
    const DesignRow& c = work.aColumns[i];
    const int kind = c.number("TIPOCOL");
    const std::string type = base::upper(c.text("TIPO"));
    const bool expression = kind == 3 || kind == 6 || kind == 9;
    // Numbers and hours can be calculated with; texts are offered only for the expression kinds 3,
    // 6 and 9.
    if (type == "N" || type == "H" || (expression && type == "C")) out.push_back(i);
  }
  return out;
}

bool namesHoursColumn(const ColumnsWork& work, std::string_view cExpr) {
  // Tokens come in upper case, so the column name goes through designKey before it is compared.
  const std::vector<std::string> tokens = columnTokens(cExpr);
  for (const DesignRow& c : work.aColumns)
    if (base::upper(c.text("TIPO")) == "H" &&
        std::find(tokens.begin(), tokens.end(), designKey(c.text("CAMPO"))) != tokens.end())
      return true;
  return false;
}

std::optional<std::string> calcExpressionProblem(const ColumnsWork& work, std::string_view cExpr,
                                                 std::optional<std::size_t> nExcept) {
  std::vector<RunColumn> columns;
  base::Array structure;
  for (std::size_t i : usableColumns(work, nExcept)) {
    const DesignRow& c = work.aColumns[i];
    RunColumn r;
    r.cCampo = c.text("CAMPO");
    // Hours take part in the test as plain numbers.
    r.cTipo = base::upper(c.text("TIPO")) == "H" ? "N" : base::upper(c.text("TIPO"));
    columns.push_back(r);
    const int width = std::max(1, c.number("ANCHOMAX"));
    // Two places stay free for a digit and the point: width 5 with 6 decimals is cut to 3. With
    // width 1 the decimals become 0, and the field is widened to 2 below.
    const int decimals = r.cTipo == "N" ? std::clamp(c.number("DECIMAL"), 0, std::max(0, width - 2)) : 0;
    structure.push_back(base::Value::makeArray({base::Value(r.cCampo), base::Value(r.cTipo),
                                                base::Value(r.cTipo == "N" ? std::max(width, decimals + 2) : width),
                                                base::Value(decimals)}));
  }
  std::string unknown;
  const std::optional<std::string> rewritten = TI_EXPTON(cExpr, columns, &unknown);
  if (!rewritten) {
    // The search covers all columns and not only the usable ones, which tells a column of an
    // unsuitable type from a name that does not exist.
    const bool exists = std::any_of(work.aColumns.begin(), work.aColumns.end(),
                                    [&](const DesignRow& c) { return designKey(c.text("CAMPO")) == designKey(unknown); });
    return exists ? notNumericColumnText(unknown) : unknownColumnText(unknown);
  }
  if (base::isBlank(*rewritten)) return std::string("Expresión incorrecta");
  // The test runs on a scratch table with one blank row, so that the names resolve as in a run.
  if (structure.empty()) structure.push_back(base::Value::makeArray({base::Value("VACIO"), base::Value("C"), base::Value(1), base::Value(0)}));
  auto scratch = dictionary::TTEmporal::Create(base::Value::makeArray(std::move(structure)),
                                               dictionary::dictionaryClassData().cTempPath, 1);
  if (!scratch || !scratch->lExito || scratch->acAlias.empty()) {
    // A scratch table that was only partly set up is still ended, so this early return leaves
    // nothing behind.
    if (scratch) scratch->End(true);
    return std::string("Expresión incorrecta");
  }
  bool good = false;
  {
    // The keeper lives in its own block so that it is gone before the scratch table is ended.
    AreaKeeper keep(scratch->acAlias[0]);
    if (keep.isOpen() && dbf::currentArea()->append()) {
      auto compiled = expr::Expression::compile(*rewritten);
      base::Value v;
      // Compiling is not enough: the expression must evaluate on the blank row, and its result
      // must be a number.
      good = compiled && compiled->tryEval(expr::defaultHost(), v) && v.isNumber();
    }
  }
  scratch->End(true);
  if (!good) return std::string("Expresión incorrecta");
  return std::nullopt;
}

std::size_t addCalculated(ColumnsWork& work, int nKind, std::string_view cTitle, std::string_view cExpr, bool lHours) {
  // Counting from the highest number and not from the number of columns avoids clashes after
  // deletions: with 1 and 3 left, the next is 4.
  const int id = highestId(work) + 1;
  DesignRow c;
  c.set("INFORME", base::Value(work.cCode));
  c.set("IDCOL", base::Value(id));
  c.set("TIPOCOL", base::Value(nKind));
  c.set("TITULO", base::Value(std::string(cTitle)));
  c.set("DATOS", base::Value(base::padR(base::allTrim(cExpr), 150)));
  c.set("ANCHO", base::Value(30));
  c.set("NUMDECIMAL", base::Value(2));
  c.set("ALINEACION", base::Value("D"));
  c.set("TOTAL", base::Value(false));
  c.set("PICTURE", base::Value(false));
  // This name is what other expressions use to refer to the column; columnTokens recognises it by
  // its prefix and digits.
  c.set("CAMPO", base::Value("Colum" + std::to_string(id)));
  c.set("TIPO", base::Value(lHours ? "H" : "N"));
  c.set("LONGITUD", base::Value(20));
  c.set("DECIMAL", base::Value(6));
  c.set("ANCHOMAX", base::Value(20));
  c.set("LINEA", base::Value(1));
  c.set("PINICIAL", base::Value(CALCULAINICIAL(1, work)));
  c.set("IMPRIMIR", base::Value(true));
  c.set("VISIBLE", base::Value("S"));
  c.set("INIGRUPO", base::Value(false));
  work.aColumns.push_back(std::move(c));
  // This is an index into aColumns and not a browse position.
  return work.aColumns.size() - 1;
}

std::size_t addMasterField(ColumnsWork& work, std::string_view cTable, const DesignRow& field) {
  const int id = highestId(work) + 1;
  const bool coded = field.logical("VALORES");
  std::string type = base::upper(field.text("TIPO"));
  if (type == "F") type = "D";
  // This comes after the F to D change, so a field with VALORES set is a text whatever its stored
  // type, which also decides its width and alignment below.
  if (coded) type = "C";
  const int maxWidth = field.number("ANCHOMAX") > 0 ? field.number("ANCHOMAX") : field.number("LONGITUD");
  DesignRow c;
  c.set("INFORME", base::Value(work.cCode));
  c.set("IDCOL", base::Value(id));
  c.set("TIPOCOL", base::Value(coded ? 7 : 1));
  c.set("TITULO", base::Value(field.text("DESCRIPC")));
  c.set("DATOS", base::Value(field.text("DESCRIPC")));
  // Only numbers get extra room for separators: a maximum width of 10 becomes 16, while a text
  // keeps its 10.
  c.set("ANCHO", base::Value(type == "N" ? TI_LENCAMPO(maxWidth) : maxWidth));
  c.set("NUMDECIMAL", base::Value(field.number("DECIMAL")));
  c.set("ALINEACION", base::Value(type == "C" ? "I" : "D"));
  c.set("TOTAL", base::Value(false));
  c.set("PICTURE", base::Value(false));
  c.set("MASCARA", base::Value(field.text("MASCARA")));
  c.set("CAMPO", base::Value("Colum" + std::to_string(id)));
  c.set("TIPO", base::Value(type));
  c.set("LONGITUD", base::Value(field.number("LONGITUD")));
  c.set("DECIMAL", base::Value(field.number("DECIMAL")));
  c.set("CODEXPR", base::Value(designKey(cTable)));
  // CAMPO holds the generated ColumN name, so the name of the source field is kept here, next to
  // its table in CODEXPR.
  c.set("CAMPOREL", base::Value(field.text("CAMPO")));
  c.set("LINEA", base::Value(1));
  c.set("PINICIAL", base::Value(CALCULAINICIAL(1, work)));
  c.set("ANCHOMAX", base::Value(maxWidth));
  c.set("IMPRIMIR", base::Value(true));
  c.set("DIVISA", base::Value(field.text("DIVISA")));
  c.set("FUNCTIT", base::Value(field.text("FUNCTIT")));
  c.set("VISIBLE", base::Value("S"));
  c.set("INIGRUPO", base::Value(false));
  work.aColumns.push_back(std::move(c));
  return work.aColumns.size() - 1;
}

// =============================================================================================
// Work copies of any dictionary table, and the check of a stored expression
// =============================================================================================

namespace {

// Whether a field's value matches a key value: texts trimmed and in upper case, others as they are.
bool sameKey(const base::Value& field, const base::Value& wanted) {
  // Table fields may come padded with blanks, so a text key is compared without them and without
  // regard to case.
  if (field.isText() || wanted.isText()) return designKey(field.textOr({})) == designKey(wanted.textOr({}));
  if (field.isNumber() && wanted.isNumber()) return field.number() == wanted.number();
  if (field.isLogical() && wanted.isLogical()) return field.logical() == wanted.logical();
  return field.isNil() == wanted.isNil();
}

// The live rows of the current area matching the keys, with their record numbers.
std::vector<DesignRow> matchingRows(std::string_view cKey, const base::Value& xValue, std::string_view cKey2,
                                    const base::Value& xValue2, std::vector<std::uint32_t>* recnos) {
  std::vector<DesignRow> out;
  dbf::WorkArea* area = dbf::currentArea();
  const int key = area->fieldPos(cKey);
  const int key2 = cKey2.empty() ? 0 : area->fieldPos(cKey2);
  // An unknown key name gives no rows. Without this test a misspelt second key would be ignored
  // and rows outside the wanted set would match.
  if (key <= 0 || (!cKey2.empty() && key2 <= 0)) return out;
  (void)area->setOrderNumber(0);
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip(1)) {
    if (area->deleted() || !sameKey(area->fieldGet(key), xValue)) continue;
    if (key2 > 0 && !sameKey(area->fieldGet(key2), xValue2)) continue;
    DesignRow row;
    for (int i = 1; i <= area->fieldCount(); ++i) row.set(area->fieldName(i), area->fieldGet(i));
    out.push_back(std::move(row));
    // Record numbers are added in step with the rows, so both lists share their indexes.
    if (recnos) recnos->push_back(area->recNo());
  }
  return out;
}

}  // namespace

std::vector<DesignRow> TI_MASTERTOTEMP(std::string_view cAlias, std::string_view cKey, const base::Value& xValue,
                                       std::string_view cKey2, const base::Value& xValue2) {
  AreaKeeper keep(cAlias);
  // An area that is not open gives the same empty list as a key without rows.
  if (!keep.isOpen()) return {};
  return matchingRows(cKey, xValue, cKey2, xValue2, nullptr);
}

bool TI_TEMPTOMASTER(std::string_view cAlias, const std::vector<DesignRow>& aWork, std::string_view cKey,
                     const base::Value& xValue, std::string_view cKey2, const base::Value& xValue2) {
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return false;
  dbf::WorkArea* area = dbf::currentArea();
  std::vector<std::uint32_t> old;
  (void)matchingRows(cKey, xValue, cKey2, xValue2, &old);
  // Each new row is stamped with the keys given here, so rows that were loaded under one key can
  // be stored under another.
  return replaceLockedRows(area, old, aWork, [&](dbf::WorkArea* a) {
    bool ok = a->fieldPut(cKey, xValue);
    if (!cKey2.empty()) ok = a->fieldPut(cKey2, xValue2) && ok;
    return ok;
  });
}

bool TI_LCHECKEXPRESION(std::string_view cAlias, std::string_view cExpr, bool lTell) {
  const std::string text = base::allTrim(cExpr);
  bool correct = true;
  // An empty expression counts as correct, and the table is then not opened at all.
  if (!text.empty()) {
    AreaKeeper keep(cAlias);
    // The expression is data: compiled by the expression language, which reaches registered routines only.
    auto evaluates = [](const std::string& part) {
      auto compiled = expr::Expression::compile(part);
      base::Value out;
      // Any type of result will do here, whereas calcExpressionProblem insists on a number.
      return compiled != nullptr && compiled->tryEval(expr::defaultHost(), out);
    };
    correct = keep.isOpen() && evaluates(text);
    // The whole text is tried first because "/" is also a division: "10/2" passes as one
    // expression and is split only if that fails.
    if (!correct && keep.isOpen() && text.find('/') != std::string::npos) {
      // A list of expressions separated by "/" is correct when each of them is.
      correct = true;
      std::size_t start = 0;
      // Allowing start to equal the size gives a trailing slash its empty last part, so "A/" is
      // rejected.
      while (correct && start <= text.size()) {
        const std::size_t slash = text.find('/', start);
        const std::string part =
            base::allTrim(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        correct = !part.empty() && evaluates(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
    }
  }
  // The messages are optional, and the result is the same with or without them.
  if (lTell) {
    if (correct)
      frame::MsgInfo(base::Value("Expresión correcta"), base::Value("Información"));
    else
      frame::MsgStop(base::Value("Expresión incorrecta"), base::Value("Atención"));
  }
  return correct;
}

}  // namespace reports
