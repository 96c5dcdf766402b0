// A report's definition as its run reads it (contract in run_definition.h).
#include "reports/definitions/run_definition.h"

#include <algorithm>
#include <cctype>

#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "reports/definitions/common.h"

namespace reports {

namespace {

// The type is checked first, so any value that is not text reads as an empty string.
std::string definitionText(const base::Value& v) { return v.isText() ? v.text() : std::string(); }
// The cast drops the fraction, so 2.9 reads as 2. A value that is not a number gives 0, which also
// replaces struct defaults such as nLinea = 1 or nEnlace = 1.
int definitionNumber(const base::Value& v) { return v.isNumber() ? static_cast<int>(v.number()) : 0; }
// Both sides of a comparison go through this, so " inf01 " and "INF01" count as the same code.
std::string definitionKey(std::string_view s) { return base::upper(base::allTrim(s)); }

}  // namespace

// Gathers the matching rows in the order the table gives them and sorts them at the end. A code
// without live rows gives an empty vector.
std::vector<RunColumn> readRunColumns(std::string_view cColumnas, std::string_view cCode) {
  std::vector<RunColumn> out;
  const std::string code = definitionKey(cCode);
  forEachLiveRow(cColumnas, [&](dbf::WorkArea& a) {
    // This return leaves only the lambda: the row is skipped and the read goes on.
    if (definitionKey(definitionText(a.fieldGet(a.fieldPos("INFORME")))) != code) return;
    RunColumn c;
    c.nIdCol = definitionNumber(a.fieldGet(a.fieldPos("IDCOL")));
    c.nTipoCol = definitionNumber(a.fieldGet(a.fieldPos("TIPOCOL")));
    c.cTitulo = base::allTrim(definitionText(a.fieldGet(a.fieldPos("TITULO"))));
    c.cDatos = base::allTrim(definitionText(a.fieldGet(a.fieldPos("DATOS"))));
    c.cCampo = base::allTrim(definitionText(a.fieldGet(a.fieldPos("CAMPO"))));
    // cTipo and cDivisa are upper-cased because CREATINFORME and TI_EXPTON compare them with
    // capital letters. Titles, expressions and masks are only trimmed and keep their case.
    c.cTipo = definitionKey(definitionText(a.fieldGet(a.fieldPos("TIPO"))));
    c.cCodExpr = base::allTrim(definitionText(a.fieldGet(a.fieldPos("CODEXPR"))));
    c.cCampoRel = base::allTrim(definitionText(a.fieldGet(a.fieldPos("CAMPOREL"))));
    c.cDivisa = definitionKey(definitionText(a.fieldGet(a.fieldPos("DIVISA"))));
    c.nDecimal = definitionNumber(a.fieldGet(a.fieldPos("DECIMAL")));
    c.nAnchoMax = definitionNumber(a.fieldGet(a.fieldPos("ANCHOMAX")));
    c.nLinea = definitionNumber(a.fieldGet(a.fieldPos("LINEA")));
    c.nPInicial = definitionNumber(a.fieldGet(a.fieldPos("PINICIAL")));
    c.nParametro = definitionNumber(a.fieldGet(a.fieldPos("PARAMETRO")));
    c.cFunDatos = base::allTrim(definitionText(a.fieldGet(a.fieldPos("FUNDATOS"))));
    c.cMascara = base::allTrim(definitionText(a.fieldGet(a.fieldPos("MASCARA"))));
    c.cDescripc = base::allTrim(definitionText(a.fieldGet(a.fieldPos("DESCRIPC"))));
    c.lPicture = a.fieldGet(a.fieldPos("PICTURE")).logicalOr(false);
    c.nAncho = definitionNumber(a.fieldGet(a.fieldPos("ANCHO")));
    c.nNumDecimal = definitionNumber(a.fieldGet(a.fieldPos("NUMDECIMAL")));
    out.push_back(std::move(c));
  });
  // The sort is stable, so rows sharing a column number keep the order they were read in.
  std::stable_sort(out.begin(), out.end(), [](const RunColumn& x, const RunColumn& y) { return x.nIdCol < y.nIdCol; });
  return out;
}

std::vector<RunCondition> readRunConditions(std::string_view cCondicio, std::string_view cCode, char cTipo) {
  std::vector<RunCondition> out;
  const std::string code = definitionKey(cCode);
  // The stored TIPO is upper-cased before the comparison but cTipo is not, so callers must pass a
  // capital: 'a' would match no row.
  const std::string type(1, cTipo);
  forEachLiveRow(cCondicio, [&](dbf::WorkArea& a) {
    if (definitionKey(definitionText(a.fieldGet(a.fieldPos("INFORME")))) != code) return;
    if (definitionKey(definitionText(a.fieldGet(a.fieldPos("INFDOC")))) != "I") return;
    if (definitionKey(definitionText(a.fieldGet(a.fieldPos("TIPO")))) != type) return;
    RunCondition c;
    // cOrden and cValor keep their spaces, unlike the other texts. In cOrden the padding counts
    // for the sort below.
    c.cOrden = definitionText(a.fieldGet(a.fieldPos("ORDEN")));
    c.nEnlace = definitionNumber(a.fieldGet(a.fieldPos("ENLACE")));
    c.cCampo = base::allTrim(definitionText(a.fieldGet(a.fieldPos("CAMPO"))));
    c.nOperador = definitionNumber(a.fieldGet(a.fieldPos("OPERADOR")));
    c.cValor = definitionText(a.fieldGet(a.fieldPos("VALOR")));
    c.cFldTipo = definitionKey(definitionText(a.fieldGet(a.fieldPos("FLDTIPO"))));
    c.cColumna = base::allTrim(definitionText(a.fieldGet(a.fieldPos("COLUMNA"))));
    c.cTextoTit = base::allTrim(definitionText(a.fieldGet(a.fieldPos("TEXTOTIT"))));
    c.cTextoPie = base::allTrim(definitionText(a.fieldGet(a.fieldPos("TEXTOPIE"))));
    c.cImprime = base::allTrim(definitionText(a.fieldGet(a.fieldPos("IMPRIME"))));
    out.push_back(std::move(c));
  });
  // ORDEN is compared as text, not as a number: "10" comes before "2", while " 2" comes before
  // "10".
  std::stable_sort(out.begin(), out.end(), [](const RunCondition& x, const RunCondition& y) { return x.cOrden < y.cOrden; });
  return out;
}

base::Value CREATINFORME(const std::vector<RunColumn>& aColumns) {
  base::Array fields;
  for (const RunColumn& c : aColumns) {
    // A blank type becomes "C", "H" becomes "N", and any other letter passes unchanged.
    const std::string type = c.cTipo == "H" || c.cTipo.empty() ? (c.cTipo.empty() ? "C" : "N") : c.cTipo;
    const bool number = type == "N";
    // At least 1, so a column whose nAnchoMax is 0 still gets a usable width.
    const int width = number ? 20 : std::max(c.nAnchoMax, 1);
    // With "P", 0 decimals become 6 but 2 stay 2; without "P", 0 stays 0. The result is used only
    // for type "N", and other types store 0.
    const int decimals = c.cDivisa == "P" && c.nDecimal == 0 ? 6 : c.nDecimal;
    fields.push_back(base::Value::makeArray(
        {base::Value(c.cCampo), base::Value(type), base::Value(width), base::Value(number ? decimals : 0)}));
  }
  fields.push_back(
      base::Value::makeArray({base::Value("lTotaliza"), base::Value("L"), base::Value(1), base::Value(0)}));
  return base::Value::makeArray(std::move(fields));
}

// Scans the text once from left to right, copying characters and replacing names as they are
// found. What is written to out is not scanned again, so a name inside an added Val() is not
// wrapped twice.
std::optional<std::string> TI_EXPTON(std::string_view cExpr, const std::vector<RunColumn>& aColumns,
                                     std::string* cUnknown, bool lSafe, const std::map<std::string, std::string>& aMasks) {
  std::string out;
  std::size_t i = 0;
  const std::string text(cExpr);
  while (i < text.size()) {
    // A name counts only at the start of a word, in any case: "colum3" matches, while "MyColum3"
    // and "_Colum3" are copied as they are.
    const bool startsName = i + 5 <= text.size() && base::upper(text.substr(i, 5)) == "COLUM" &&
                            (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'));
    if (!startsName) {
      out += text[i++];
      continue;
    }
    // All the digits are taken, so "Colum12" is looked up whole and never as "Colum1" followed by
    // a 2.
    std::size_t j = i + 5;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    const std::string name = text.substr(i, j - i);
    const auto column = std::find_if(aColumns.begin(), aColumns.end(),
                                     [&](const RunColumn& c) { return base::upper(c.cCampo) == base::upper(name); });
    // One unknown name refuses the whole expression, and the part already built is dropped.
    // cUnknown is written only in this case.
    if (column == aColumns.end()) {
      if (cUnknown) *cUnknown = name;
      return std::nullopt;
    }
    if (column->cTipo != "C") {
      out += name;
    } else if (!lSafe) {
      out += "Val( " + name + ")";
    } else {
      // Masks are looked up by the upper-cased column name, so the keys of aMasks must be in
      // capitals.
      const auto mask = aMasks.find(base::upper(column->cCampo));
      const std::string picture = mask == aMasks.end() ? std::string() : base::allTrim(mask->second);
      // Single quotes are preferred, and a mask holding one gets double quotes. If it holds both
      // kinds, the find below meets the chosen quote and the mask is left out.
      const char quote = picture.find('\'') == std::string::npos ? '\'' : '"';
      if (!picture.empty() && picture.find(quote) == std::string::npos)
        out += "Val( _uS( Transform( " + name + " , " + quote + picture + quote + " ) ) )";
      else
        out += "Val( _uS( " + name + " ) )";
    }
    // Goes on after the last digit, so the name just handled is not read again.
    i = j;
  }
  return out;
}

// Both codes must match; only then is the error's operation taken as the routine's name.
std::optional<std::string> refusedRoutine(const base::RuntimeError& e) {
  if (e.genCode != base::EG_UNSUPPORTED || e.subCode != base::kSubRefusedCall) return std::nullopt;
  return e.operation;
}

}  // namespace reports
