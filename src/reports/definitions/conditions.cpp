// The conditions of a report as the designer edits them (contract in conditions.h).
#include "reports/definitions/conditions.h"

#include <algorithm>
#include <cmath>

#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "reports/definitions/common.h"
#include "reports/definitions/report_definitions.h"

namespace reports {

namespace {

// Only trailing blanks go, so leading ones survive in free texts such as VALOR or TEXTOTIT; names
// are trimmed again on both sides by their readers.
std::string textField(const char* f) { return base::rTrim(fieldValue(f).textOr({})); }
int numberField(const char* f) { return static_cast<int>(fieldValue(f).numberOr(0)); }
// Codes and names are compared in this form, so neither case nor surrounding blanks make two of
// them differ.
std::string conditionUpperTrim(std::string_view s) { return base::upper(base::allTrim(s)); }

// The separator goes between parts only: one part comes back bare and an empty list gives an empty
// text.
std::string joinTexts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// The titles of the columns named in a " + "-joined list.
std::vector<std::string> titlesOf(std::string_view cNames, const ColumnLists& cols) {
  std::vector<std::string> out;
  for (const std::string& part : base::splitText(cNames, "+")) {
    const std::string name = base::allTrim(part);
    // Blank pieces are dropped, so a stray "+" at either end adds no empty title.
    if (name.empty()) continue;
    const auto at = cols.find(name);
    // A name that is no longer among the columns is shown as it is stored, so the sentence still
    // tells which key the row uses.
    out.push_back(at ? base::allTrim(cols.acDesColum()[*at]) : name);
  }
  return out;
}

}  // namespace

// =============================================================================================
// Rows
// =============================================================================================

std::vector<ConditionRow> readConditionRows(std::string_view cAlias, std::string_view cCode) {
  std::vector<ConditionRow> out;
  // The keeper comes before currentArea(), because the area fetched below is the one it has
  // selected. A table that is not open gives an empty list, the same result as a report without
  // rows.
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return out;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  const std::string code = conditionUpperTrim(cCode);
  for (bool ok = area->seek(base::Value(reportDocKey(code)), false); ok && !area->eof(); ok = area->skip()) {
    // The loop leaves at the first foreign record instead of passing over it. That relies on order
    // 1 keeping the report's own records ("I") together, directly from the position the seek
    // finds.
    if (fieldKey("INFORME") != code || fieldKey("INFDOC") != "I") break;
    ConditionRow r;
    r.cTipo = fieldKey("TIPO");
    r.cOrden = fieldKey("ORDEN");
    r.nEnlace = numberField("ENLACE");
    r.cTabla = base::allTrim(textField("TABLA"));
    r.cCampo = base::allTrim(textField("CAMPO"));
    r.nOperador = numberField("OPERADOR");
    r.cValor = textField("VALOR");
    r.cFldTipo = fieldKey("FLDTIPO");
    r.cTextoTit = textField("TEXTOTIT");
    r.cTextoPie = textField("TEXTOPIE");
    r.cColumna = base::allTrim(textField("COLUMNA"));
    r.cImprime = base::allTrim(textField("IMPRIME"));
    out.push_back(std::move(r));
  }
  // The tag orders by type and letter already; a stable sort keeps that for a work copy without it.
  std::stable_sort(out.begin(), out.end(), [](const ConditionRow& a, const ConditionRow& b) {
    // Type decides first and the letter only within a type: B/A, A/B, A/A comes out as A/A, A/B,
    // B/A. Later code takes a row's position among its type as its index, so this order matters.
    return a.cTipo != b.cTipo ? a.cTipo < b.cTipo : a.cOrden < b.cOrden;
  });
  return out;
}

// Works like readConditionRows: seek the report's first record, walk while code and "I" match,
// then sort, here by number instead of type and letter.
std::vector<InitialRow> readInitialRows(std::string_view cAlias, std::string_view cCode) {
  std::vector<InitialRow> out;
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return out;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  const std::string code = conditionUpperTrim(cCode);
  for (bool ok = area->seek(base::Value(reportDocKey(code)), false); ok && !area->eof(); ok = area->skip()) {
    if (fieldKey("INFORME") != code || fieldKey("INFDOC") != "I") break;
    out.push_back({numberField("ORDEN"), base::allTrim(textField("FUNCION")), textField("DESCRIPC")});
  }
  // Rows that share a number keep the order in which the table gave them.
  std::stable_sort(out.begin(), out.end(), [](const InitialRow& a, const InitialRow& b) { return a.nOrden < b.nOrden; });
  return out;
}

namespace {

// Appends one record a row to the open table `cAlias`, under the report code `cCode` (upper case,
// trimmed) as a report's own ("I"); `put` writes a row's own fields. A field that cannot be written
// fails the whole, after the rest are written and committed.
template <class Row, class Put>
bool appendReportRows(std::string_view cAlias, std::string_view cCode, const std::vector<Row>& aRows, Put&& put) {
  AreaKeeper keep(cAlias);
  if (!keep.isOpen()) return false;
  dbf::WorkArea* area = dbf::currentArea();
  const std::string code = conditionUpperTrim(cCode);
  bool ok = true;
  for (const Row& r : aRows) {
    // With no new record there is nothing to fill, so the run ends here with false, before the
    // commit.
    if (!area->append()) return false;
    // The write stands to the left of "&& ok" so that it still runs after an earlier failure; the
    // other way round, short-circuiting would skip the remaining fields.
    ok = area->fieldPut("INFORME", base::Value(code)) && ok;
    ok = area->fieldPut("INFDOC", base::Value("I")) && ok;
    ok = put(*area, r) && ok;
  }
  // The commit is likewise called first, so the records are committed even when a field failed and
  // the result is false.
  return area->commit() && ok;
}

}  // namespace

// Writes the same fields that readConditionRows reads, so a field added to one must be added to
// the other. INFORME and INFDOC are left to appendReportRows, which puts them on each record
// before this lambda runs.
bool appendConditionRows(std::string_view cAlias, std::string_view cCode, const std::vector<ConditionRow>& aRows) {
  return appendReportRows(cAlias, cCode, aRows, [](dbf::WorkArea& area, const ConditionRow& r) {
    bool ok = area.fieldPut("TIPO", base::Value(r.cTipo));
    ok = area.fieldPut("ORDEN", base::Value(r.cOrden)) && ok;
    ok = area.fieldPut("ENLACE", base::Value(r.nEnlace)) && ok;
    ok = area.fieldPut("TABLA", base::Value(r.cTabla)) && ok;
    ok = area.fieldPut("CAMPO", base::Value(r.cCampo)) && ok;
    ok = area.fieldPut("OPERADOR", base::Value(r.nOperador)) && ok;
    ok = area.fieldPut("VALOR", base::Value(r.cValor)) && ok;
    ok = area.fieldPut("FLDTIPO", base::Value(r.cFldTipo)) && ok;
    ok = area.fieldPut("TEXTOTIT", base::Value(r.cTextoTit)) && ok;
    ok = area.fieldPut("TEXTOPIE", base::Value(r.cTextoPie)) && ok;
    ok = area.fieldPut("COLUMNA", base::Value(r.cColumna)) && ok;
    return area.fieldPut("IMPRIME", base::Value(r.cImprime)) && ok;
  });
}

// Counterpart of readInitialRows: number, function and description, with the report key again put
// by appendReportRows.
bool appendInitialRows(std::string_view cAlias, std::string_view cCode, const std::vector<InitialRow>& aRows) {
  return appendReportRows(cAlias, cCode, aRows, [](dbf::WorkArea& area, const InitialRow& r) {
    bool ok = area.fieldPut("ORDEN", base::Value(r.nOrden));
    ok = area.fieldPut("FUNCION", base::Value(r.cFuncion)) && ok;
    return area.fieldPut("DESCRIPC", base::Value(r.cDescripc)) && ok;
  });
}

// =============================================================================================
// Column lists
// =============================================================================================

void ColumnLists::add(ColumnEntry entry) {
  // The lists are parallel: one index means the same column in each of them. Every entry therefore
  // adds exactly one element to every list, and a new list needs its push here and its copy in
  // withNone().
  acColumnas_.push_back(std::move(entry.cColumna));
  acDesColum_.push_back(std::move(entry.cDesColum));
  acTipColum_.push_back(std::move(entry.cTipColum));
  acTablas_.push_back(std::move(entry.cTabla));
  acCampos_.push_back(std::move(entry.cCampo));
  aImpColum_.push_back(entry.lImprime);
  aCndAncho_.push_back(entry.nAncho);
  aCndDecimal_.push_back(entry.nDecimal);
  aCoded_.push_back(std::move(entry.aCoded));
}

// The first match wins when a name is repeated. The result is a position in the parallel lists,
// and it holds only for this object: withNone() moves each column one place up.
std::optional<std::size_t> ColumnLists::find(std::string_view cName) const {
  const std::string wanted = conditionUpperTrim(cName);
  for (std::size_t i = 0; i < acColumnas_.size(); ++i)
    if (conditionUpperTrim(acColumnas_[i]) == wanted) return i;
  return std::nullopt;
}

// Builds a new list with the "none" choice at position 0 and leaves this one as it is. The column
// at 2 here is at 3 there, and sortRows and groupRow read 0 as "nothing chosen", so they need this
// list and not the plain one.
ColumnLists ColumnLists::withNone() const {
  ColumnLists out;
  ColumnEntry none;
  none.cDesColum = kNoneText;
  out.add(std::move(none));
  for (std::size_t i = 0; i < size(); ++i)
    out.add({acColumnas_[i], acDesColum_[i], acTipColum_[i], acTablas_[i], acCampos_[i], aImpColum_[i], aCndAncho_[i],
             aCndDecimal_[i], aCoded_[i]});
  return out;
}

// The order of the returned texts matters: a condition stores the 1-based position of its result
// in this list, which conditionValueText writes and GenLine turns back into text.
std::vector<std::string> ARESULTA(std::string_view cCampoRes, std::string_view cTabla, std::string_view cCampo) {
  std::vector<std::string> coded;
  AreaKeeper keep(cCampoRes);
  if (!keep.isOpen()) return coded;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(1);
  // The table name is padded to 10 so that the field name starts at a fixed place: "CLI" and
  // "TIPO" give "CLI", seven blanks, "TIPO".
  const std::string key = base::upper(base::padR(base::allTrim(cTabla), 10) + base::allTrim(cCampo));
  for (bool ok = area->seek(base::Value(base::rTrim(key)), false); ok && !area->eof(); ok = area->skip()) {
    if (fieldKey("TABLA") != conditionUpperTrim(cTabla) || fieldKey("CAMPO") != conditionUpperTrim(cCampo)) break;
    coded.push_back(base::allTrim(textField("RESULTA")));
  }
  return coded;
}

ColumnLists ColInforme(std::string_view cColumnas, std::string_view cCode, std::string_view cCampoRes) {
  // Entries are collected first and turned into columns afterwards, because they must be sorted by
  // id and because the coded results come from another table.
  struct Entry {
    int id;
    std::string name, title, type, table, field;
    bool printed;
    int width, decimals, kind;
  };
  std::vector<Entry> entries;
  {
    // The inner block ends this keeper before ARESULTA below sets up its own on the results table.
    AreaKeeper keep(cColumnas);
    if (keep.isOpen()) {
      dbf::WorkArea* area = dbf::currentArea();
      (void)area->setOrderNumber(1);
      const std::string code = conditionUpperTrim(cCode);
      for (bool ok = area->seek(base::Value(base::padR(code, 10)), false); ok && !area->eof(); ok = area->skip()) {
        if (fieldKey("INFORME") != code) break;
        const int kind = numberField("TIPOCOL");
        // Columns of kind 5 are left out of the lists. This is a "continue", so the loop still
        // skips to the next record, unlike the "break" above that ends the report.
        if (kind == 5) continue;
        // Kinds 7 and 8 get type "V" whatever TIPO holds, which makes them take coded results
        // below. Their table and field come from CODEXPR and CAMPOREL.
        entries.push_back({numberField("IDCOL"), base::allTrim(textField("CAMPO")), base::allTrim(textField("TITULO")),
                           kind == 7 || kind == 8 ? std::string("V") : fieldKey("TIPO"),
                           base::allTrim(textField("CODEXPR")), base::allTrim(textField("CAMPOREL")),
                           fieldValue("IMPRIMIR").logicalOr(false), numberField("LONGITUD"), numberField("DECIMAL"),
                           kind});
      }
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  ColumnLists out;
  for (const Entry& e : entries) {
    std::vector<std::string> coded;
    // Other types, and calls without a results table, get an empty list, so aCoded stays in step
    // with the other lists.
    if (e.type == "V" && !cCampoRes.empty()) coded = ARESULTA(cCampoRes, e.table, e.field);
    out.add({e.name, e.title, e.type, e.table, e.field, e.printed, e.width, e.decimals, std::move(coded)});
  }
  return out;
}

// =============================================================================================
// Fixed lists and values
// =============================================================================================

const std::vector<std::string>& TI_AOPERA() {
  // An operator's number is its position here plus one: 1 is no operator, 2 "igual a", 10 "que
  // contenga". The numbers are stored in OPERADOR, so entries must not be moved, and
  // TI_AOPERADORES must keep the same order.
  static const std::vector<std::string> list = {"",       "igual a",           "distinto de",         "menor que",
                                                "mayor que", "menor o igual que", "mayor o igual que", "vacío",
                                                "no vacío",  "que contenga"};
  return list;
}

const std::vector<std::string>& TI_AOPERADORES() {
  // Parallel to TI_AOPERA: operator 5 is "mayor que" there and "> " here. The two Empty( entries
  // open a parenthesis that the user of the text has to close.
  static const std::vector<std::string> list = {"", "==", "<>", "< ", "> ", "<=", ">=", "Empty(", ".not. Empty(", "$"};
  return list;
}

const std::vector<std::string>& TI_ALOGICO() {
  // Indexed by nEnlace less one: 1 no link, 2 "and", 3 "or". TI_ALOGICOS holds the same links as
  // expression operators in the same order.
  static const std::vector<std::string> list = {"", "y además ", "o bien"};
  return list;
}

const std::vector<std::string>& TI_ALOGICOS() {
  static const std::vector<std::string> list = {"", ".and.", ".or."};
  return list;
}

// Takes the letter after the highest in use and does not fill gaps: A and C give D. Other types do
// not count, no rows give "A", and once Z is taken there is no value.
std::optional<std::string> TI_ORDENCOND(const std::vector<ConditionRow>& aRows, std::string_view cTipo) {
  char highest = 0;
  for (const ConditionRow& r : aRows)
    if (r.cTipo == cTipo && !r.cOrden.empty()) highest = std::max(highest, r.cOrden[0]);
  if (highest == 0) return std::string("A");
  if (highest >= 'Z') return std::nullopt;
  return std::string(1, static_cast<char>(highest + 1));
}

// Width counts the integer digits and the decimals are added after it. With 10 and 2 there are 3
// full groups and 1 digit left over, which gives "@E 9,999,999,999.99".
std::string CMASCARANUMEROS(std::string_view cWidth, std::string_view cDecimals) {
  const int width = static_cast<int>(base::val(cWidth));
  const int decimals = static_cast<int>(base::val(cDecimals));
  const int groups = width / 3;
  std::string mask = base::replicate("9", width % 3);
  // The comma is needed only when a partial group stands before a full one: width 2 gives "99" and
  // width 6 gives "999,999", neither with a leading or trailing comma.
  if (width % 3 != 0 && groups > 0) mask += ",";
  for (int i = 0; i < groups; ++i) {
    if (i > 0) mask += ",";
    mask += "999";
  }
  if (decimals > 0) mask += "." + base::replicate("9", decimals);
  return "@E " + mask;
}

// Reads back the line counts that groupRow joins into cValor: "2 + 0 + 1" gives 2, 0, 1. Blank
// pieces add nothing, so an empty text gives an empty list.
std::vector<int> INSLINEAS(std::string_view cText) {
  std::vector<int> out;
  for (const std::string& part : base::splitText(cText, "+")) {
    const std::string digit = base::allTrim(part);
    if (!digit.empty()) out.push_back(static_cast<int>(base::val(digit)));
  }
  return out;
}

// Only the digits count, so the separator may be anything. "9:05" becomes "905", is padded to
// "0905" and gives 9 * 60 + 5 = 545; a text without digits gives 0.
int TI_CHORATOMIN(std::string_view cHours) {
  std::string digits;
  for (char c : cHours)
    if (base::isDigitChar(c)) digits += c;
  digits = base::padL(digits, 4, '0');
  const int hours = static_cast<int>(base::val(digits.substr(0, digits.size() - 2)));
  const int minutes = static_cast<int>(base::val(digits.substr(digits.size() - 2)));
  return hours * 60 + minutes;
}

// Inverse of TI_CHORATOMIN for minutes from 0 up: 545 gives "09:05".
std::string TI_NMINTOHORA(int nMinutes) {
  return base::strZero(nMinutes / 60, 2) + ":" + base::strZero(nMinutes % 60, 2);
}

// Turns an edited value into the text kept in cValor, by column type. GenLine undoes the coding of
// "H" and "V", so the two must change together.
std::string conditionValueText(const base::Value& xValue, std::string_view cType, const std::vector<std::string>& aCoded) {
  if (cType == "L") return xValue.logicalOr(false) ? ".T." : ".F.";
  if (cType == "D") return xValue.isDate() ? base::dToC(xValue.date()) : base::allTrim(xValue.textOr({}));
  if (cType == "N") {
    if (!xValue.isNumber()) return base::allTrim(xValue.textOr({}));
    // The shortest text that reads back as the same number: "0", "12.5".
    std::string t = base::allTrim(base::str(xValue.number(), 30, 6));
    // "12.500000" loses its zeros and becomes "12.5". For "100.000000" the point goes too and the
    // loop stops there, so the zeros of the integer part stay.
    while (t.find('.') != std::string::npos && (t.back() == '0' || t.back() == '.')) {
      const bool point = t.back() == '.';
      t.pop_back();
      if (point) break;
    }
    return t;
  }
  // Hours are stored as minutes: a number is taken as minutes already, a text such as "09:05" is
  // converted to "545".
  if (cType == "H")
    return xValue.isNumber() ? base::allTrim(base::str(xValue.number(), -1, 0))
                             : std::to_string(TI_CHORATOMIN(xValue.textOr({})));
  // A coded value is stored as its 1-based position: with "Alta" and "Baja", the text "Baja" gives
  // "2". A number is taken to be that position already, and a text not in the list gives "0",
  // which is no position.
  if (cType == "V") {
    if (xValue.isNumber()) return base::allTrim(base::str(xValue.number(), -1, 0));
    const std::string wanted = base::allTrim(xValue.textOr({}));
    for (std::size_t i = 0; i < aCoded.size(); ++i)
      if (aCoded[i] == wanted) return std::to_string(i + 1);
    return "0";
  }
  return base::rTrim(xValue.textOr({}));
}

// =============================================================================================
// Sentences
// =============================================================================================

std::string GenLine(const ConditionRow& row, const ColumnLists& cols) {
  // For a column titled Importe, operator 5, value "100" and link 2 the result is "El contenido de
  // la columna Importe sea mayor que 100 y además ". A column that is not found is named by its
  // stored name.
  const auto at = cols.find(row.cColumna);
  const std::string title = at ? base::allTrim(cols.acDesColum()[*at]) : row.cColumna;
  // Clamping keeps the index into TI_AOPERA valid for any stored number; an unset 0 is treated as
  // 1, which has no text.
  const int op = std::clamp(row.nOperador, 1, 10);
  const std::string& opText = TI_AOPERA()[static_cast<std::size_t>(op - 1)];
  std::string out = "El contenido de la columna " + title + " ";
  // Operators 8 and 9 test for empty and not empty, so they take another verb and the row's value
  // is left out.
  const bool emptyTest = op == 8 || op == 9;
  if (emptyTest)
    out += "esté " + opText + " ";
  else if (op == 10)
    out += opText + " ";
  else
    out += "sea " + opText + " ";
  if (!emptyTest) {
    if (row.cFldTipo == "L") {
      out += base::upper(base::allTrim(row.cValor)) == ".T." ? "cierto " : "falso ";
    } else if (row.cFldTipo == "V") {
      // The stored position is looked up among the column's coded results. If the column is gone
      // or the position is out of range, the stored text itself is shown.
      const int pos = static_cast<int>(base::val(row.cValor));
      const std::vector<std::string>* coded = at ? &cols.aCoded()[*at] : nullptr;
      out += (coded && pos >= 1 && pos <= static_cast<int>(coded->size()) ? (*coded)[static_cast<std::size_t>(pos - 1)]
                                                                           : base::allTrim(row.cValor)) +
             " ";
    } else if (row.cFldTipo == "H") {
      out += TI_NMINTOHORA(static_cast<int>(base::val(row.cValor))) + " ";
    } else {
      out += base::allTrim(row.cValor) + " ";
    }
  }
  // The link closes the sentence and leads into the next condition, so the last row should carry
  // 1, which adds nothing.
  out += TI_ALOGICO()[static_cast<std::size_t>(std::clamp(row.nEnlace, 1, 3) - 1)];
  return out;
}

// A grouping may have several keys in one row: "CLIENTE + FECHA" reads as the two column titles
// joined by " más ".
std::string GenOrder(const ConditionRow& row, const ColumnLists& cols) {
  return joinTexts(titlesOf(row.cCampo, cols), " más ");
}

// Sort rows are flattened into one list of titles, and groupings are joined row by row. Other
// types are full sentences that bring their own links, so only a blank goes between them. No rows
// of the type give an empty text.
std::string FillSay(const std::vector<ConditionRow>& aRows, std::string_view cTipo, const ColumnLists& cols) {
  const std::vector<ConditionRow> rows = rowsOfType(aRows, cTipo);
  if (rows.empty()) return {};
  std::vector<std::string> parts;
  if (cTipo == "A") {
    for (const ConditionRow& r : rows) {
      const std::vector<std::string> t = titlesOf(r.cCampo, cols);
      parts.insert(parts.end(), t.begin(), t.end());
    }
    return "Ordenar por " + joinTexts(parts, " + ");
  }
  if (cTipo == "B") {
    for (const ConditionRow& r : rows) parts.push_back(GenOrder(r, cols));
    return "Agrupar cuando cambie " + joinTexts(parts, " y además ");
  }
  for (const ConditionRow& r : rows) parts.push_back(GenLine(r, cols));
  return joinTexts(parts, " ");
}

// =============================================================================================
// Editing
// =============================================================================================

std::vector<ConditionRow> rowsOfType(const std::vector<ConditionRow>& aRows, std::string_view cTipo) {
  // Returns copies in the order of aRows. The nIndex of the editing functions counts within this
  // list, not within aRows, and changes reach aRows only through replaceRowsOfType.
  std::vector<ConditionRow> out;
  for (const ConditionRow& r : aRows)
    if (r.cTipo == cTipo) out.push_back(r);
  return out;
}

// The new rows go to the end, behind those of other types, which keep their order. aNew must be a
// separate vector and cTipo must not view a text inside aRows, since both are used while aRows is
// changing.
void replaceRowsOfType(std::vector<ConditionRow>& aRows, std::string_view cTipo, const std::vector<ConditionRow>& aNew) {
  std::erase_if(aRows, [&](const ConditionRow& r) { return r.cTipo == cTipo; });
  aRows.insert(aRows.end(), aNew.begin(), aNew.end());
}

bool GuardaCondicion(std::vector<ConditionRow>& aRows, std::string_view cTipo, std::optional<std::size_t> nIndex,
                     const ConditionChoice& choice, const ColumnLists& cols) {
  // The column and the index are checked before anything changes, and the work is done on a copy,
  // so a false result leaves aRows as it was.
  if (choice.nColumn >= cols.size()) return false;
  std::vector<ConditionRow> rows = rowsOfType(aRows, cTipo);
  ConditionRow* row = nullptr;
  if (nIndex) {
    if (*nIndex >= rows.size()) return false;
    row = &rows[*nIndex];
  } else {
    const std::optional<std::string> letter = TI_ORDENCOND(aRows, cTipo);
    if (!letter) {
      frame::MsgStop(base::Value(kTooManyConditionsText), base::Value(kConditionTitle));
      return false;
    }
    // The former last row now has a successor and needs a link: none (1 or less) becomes "and"
    // (2), while an "or" (3) already chosen is kept.
    if (!rows.empty() && rows.back().nEnlace <= 1) rows.back().nEnlace = 2;
    rows.push_back({});
    // The pointer is taken after push_back, which may move the rows in memory.
    row = &rows.back();
    row->cTipo = std::string(cTipo);
    row->cOrden = *letter;
  }
  // From here a new and a modified row are treated alike. A modified row keeps its type, letter
  // and print texts; the rest is overwritten from the choice and its column.
  const std::size_t c = choice.nColumn;
  row->nOperador = choice.nOperador;
  row->nEnlace = choice.nEnlace;
  row->cTabla = cols.acTablas()[c];
  row->cCampo = cols.acCampos()[c];
  row->cFldTipo = cols.acTipColum()[c];
  row->cColumna = cols.acColumnas()[c];
  row->cValor = choice.cValor;
  replaceRowsOfType(aRows, cTipo, rows);
  return true;
}

void deleteCondition(std::vector<ConditionRow>& aRows, std::string_view cTipo, std::size_t nIndex) {
  std::vector<ConditionRow> rows = rowsOfType(aRows, cTipo);
  if (nIndex >= rows.size()) return;
  rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(nIndex));
  // Letters are given out again without gaps: after deleting B from A, B, C, the old C becomes B.
  // TI_ORDENCOND continues from the highest letter, so this also frees one.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].cOrden = std::string(1, static_cast<char>('A' + i));
  // Nothing follows the last row any more, so its link is cleared; otherwise the sentence would
  // end in a dangling "and" or "or".
  if (!rows.empty()) rows.back().nEnlace = 1;
  replaceRowsOfType(aRows, cTipo, rows);
}

// Works in place, in the order of aRows. Every row of the type first gets at least "and", then the
// last one is set back to none: links 1, 3, 2 become 2, 3, 1.
void fixLinks(std::vector<ConditionRow>& aRows, std::string_view cTipo) {
  ConditionRow* last = nullptr;
  for (ConditionRow& r : aRows) {
    if (r.cTipo != cTipo) continue;
    if (r.nEnlace < 2) r.nEnlace = 2;
    last = &r;
  }
  if (last) last->nEnlace = 1;
}

std::vector<ConditionRow> sortRows(const std::vector<std::size_t>& aLevels, const ColumnLists& none) {
  std::vector<ConditionRow> out;
  for (std::size_t level : aLevels) {
    // The first empty level ends the sort, so 2, 0, 3 gives one row only. Three levels at most are
    // taken, with letters A to C.
    if (level == 0 || level >= none.size() || out.size() >= 3) break;
    ConditionRow r;
    r.cTipo = "A";
    r.cOrden = std::string(1, static_cast<char>('A' + out.size()));
    // Sort and grouping rows keep the column's name in cCampo, where titlesOf looks it up;
    // condition rows keep the table field there and the name in cColumna.
    r.cCampo = none.acColumnas()[level];
    r.cFldTipo = none.acTipColum()[level];
    out.push_back(std::move(r));
  }
  return out;
}

std::optional<ConditionRow> groupRow(const std::vector<std::size_t>& aKeys, const std::vector<std::string>& aHeaderNames,
                                     const std::vector<int>& aLines, std::string_view cTextoTit,
                                     std::string_view cTextoPie, const ColumnLists& none) {
  std::vector<std::string> keys;
  // Empty keys are passed over here, not taken as the end as in sortRows: 2, 0, 3 gives two keys.
  // With none left there is no grouping to return.
  for (std::size_t k : aKeys)
    if (k > 0 && k < none.size()) keys.push_back(none.acColumnas()[k]);
  if (keys.empty()) return std::nullopt;
  std::vector<std::string> headers, lines;
  for (std::size_t i = 0; i < aHeaderNames.size(); ++i) {
    if (base::isBlank(aHeaderNames[i])) continue;
    headers.push_back(base::allTrim(aHeaderNames[i]));
    lines.push_back(std::to_string(i < aLines.size() ? std::clamp(aLines[i], 0, 9) : 1));
  }
  // cOrden is not filled in here, so the caller has to give the row its letter.
  ConditionRow r;
  r.cTipo = "B";
  r.cCampo = joinTexts(keys, " + ");
  r.cFldTipo = "C";
  r.cImprime = joinTexts(headers, " + ");
  r.cValor = joinTexts(lines, " + ");
  r.cTextoTit = base::rTrim(cTextoTit);
  r.cTextoPie = base::rTrim(cTextoPie);
  return r;
}

std::optional<std::string> initialProblem(const std::vector<InitialRow>& aRows, std::optional<std::size_t> nIndex,
                                          const InitialRow& row) {
  // The number must be 1 or more and the function not blank; this is tested before looking for
  // repeats.
  if (row.nOrden <= 0 || base::isBlank(row.cFuncion)) return std::string(kInitialRequiredText);
  for (std::size_t i = 0; i < aRows.size(); ++i) {
    // When modifying, the row is not compared with its own old version, or saving it unchanged
    // would count as a repeat.
    if (nIndex && *nIndex == i) continue;
    // Either match is enough: a new row with number 2 and "abre " is refused if "ABRE" exists
    // under number 1.
    if (aRows[i].nOrden == row.nOrden || conditionUpperTrim(aRows[i].cFuncion) == conditionUpperTrim(row.cFuncion))
      return std::string(kInitialRepeatedText);
  }
  return std::nullopt;
}

}  // namespace reports
