// The currency cache, the peseta/euro conversions and the company currencies (contract in currency.h).
#include "frame/currency.h"

#include <charconv>
#include <cmath>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/company_settings.h"
#include "frame/masks.h"
#include "frame/startup_settings.h"
#include "frame/views.h"

namespace frame {

namespace {

using base::Value;

// The two lists are filled apart: MASCARAS adds to rows, CARGADIVEMP rebuilds companies.
// restoreCachedCurrencies replaces rows alone, while resetCurrencies empties both.
struct CurrencyState {
  std::vector<CurrencyRow> rows;                // in the order the codes were first seen
  std::vector<CompanyCurrency> companies;
};
CurrencyState& state() {
  static CurrencyState s;
  return s;
}

// The outcome of the read is ignored; callers pick their own fallback for an unset value through
// textOr, numberOr or logicalOr.
Value fieldOf(dbf::WorkArea& area, std::string_view name) {
  Value v;
  (void)area.fieldGet(name, v);
  return v;
}

// Halves go away from zero: at 0 decimals 2.5 becomes 3 and -2.5 becomes -3.
double r(double x, int decimals) { return base::roundHalfAway(x, decimals); }

std::string companyCurrency() { return base::allTrim(CCODDIVEMP()); }

}  // namespace

// A code already cached is refreshed in its place, so its index in the parallel arrays stays the
// same. The table's record is not moved; the caller positions it first.
bool MASCARAS(std::string_view cAlias) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return false;
  const std::string code = base::allTrim(fieldOf(*area, "CCODDIV").textOr(""));
  CurrencyRow* row = nullptr;
  for (CurrencyRow& r : state().rows)
    if (r.code == code) row = &r;
  if (!row) {
    state().rows.push_back(CurrencyRow{code, {}, {}, 0, 0, false, 0});
    // The pointer is taken after push_back, which may move the rows in memory. New and known codes
    // then share the assignments below.
    row = &state().rows.back();
  }
  row->euroValue = fieldOf(*area, "NVALEURO99").numberOr(0);
  row->rate = fieldOf(*area, "NTASACONV").numberOr(0);
  row->euroZone = fieldOf(*area, "LZONAEURO").logicalOr(false);
  row->value = fieldOf(*area, "NVALDIV").numberOr(0);
  row->masks = {MAKEMASK(cAlias, 1, false), MAKEMASK(cAlias, 2, false), MAKEMASK(cAlias, 2, true)};
  row->decimals = {static_cast<int>(fieldOf(*area, "NDECPREC").numberOr(0)),
                   static_cast<int>(fieldOf(*area, "NDECRES").numberOr(0))};
  return true;
}

// The pointer leads into the cache itself: adding a currency, restoring or resetting may leave it
// dangling, so use it at once and do not keep it.
const CurrencyRow* cachedCurrency(std::string_view code) {
  const std::string key = base::allTrim(code);
  for (const CurrencyRow& row : state().rows)
    if (row.code == key) return &row;
  return nullptr;
}

// This and the next four routines walk the same rows in the same order, so one index names one
// currency in all five arrays. They are copies; fetch them again after MASCARAS.
std::vector<std::string> ADIVISAS() {
  std::vector<std::string> out;
  for (const CurrencyRow& row : state().rows) out.push_back(row.code);
  return out;
}
std::vector<double> AVALEUROS() {
  std::vector<double> out;
  for (const CurrencyRow& row : state().rows) out.push_back(row.euroValue);
  return out;
}
std::vector<double> ATASACONV() {
  std::vector<double> out;
  for (const CurrencyRow& row : state().rows) out.push_back(row.rate);
  return out;
}
std::vector<bool> ALZONAEURO() {
  std::vector<bool> out;
  for (const CurrencyRow& row : state().rows) out.push_back(row.euroZone);
  return out;
}
std::vector<double> AVALDIV() {
  std::vector<double> out;
  for (const CurrencyRow& row : state().rows) out.push_back(row.value);
  return out;
}

// The company currency is asked for on each call, so the conversions follow a change of company
// without a reset.
bool LEMPEURO() { return companyCurrency() == "EUR"; }

double NROUNDEURO(double nAmount) {
  // The amount as written out, cut three digits after the point, then rounded: 1.2360001 is 1.236 and
  // rounds up to 1.24, while 1.23499999 is 1.234 and stays 1.23.
  char buffer[400];
  // Fixed format never writes an exponent, so the search for the point works at any size. It gives
  // the shortest digits that read back as the same double, and 400 characters hold even the
  // largest and smallest doubles.
  const auto res = std::to_chars(buffer, buffer + sizeof buffer, nAmount, std::chars_format::fixed);
  std::string text(buffer, res.ptr);
  const std::size_t point = text.find('.');
  // The point and three digits make four characters: in "1.2360001" the point is at 1, so the text
  // is cut to 5 characters, "1.236".
  if (point != std::string::npos && text.size() > point + 4) text.resize(point + 4);
  return r(base::val(text), 2);
}

// For a euro-zone currency the rate is units per euro, so 332.772 at 166.386 gives 2; for others
// euroValue is euros per unit and multiplies. lInverse swaps the operation. Ten decimals are kept,
// leaving the final rounding to the caller.
double NCAMBIOEURO(double nAmount, std::string_view cDiv, bool lInverse) {
  const CurrencyRow* row = cachedCurrency(cDiv);
  if (!row) return 0;
  if (row->euroZone) {
    if (row->rate == 0) return 0;
    return r(lInverse ? nAmount * row->rate : nAmount / row->rate, 10);
  }
  if (row->euroValue == 0) return 0;
  return r(lInverse ? nAmount / row->euroValue : nAmount * row->euroValue, 10);
}

double NTRANEURO(bool lDo, double nAmount, std::string_view cDiv, std::optional<bool> lToEuro) {
  // This comes before the cache lookup, so an amount that needs no conversion survives even with
  // an unknown code.
  if (!lDo) return nAmount;
  const bool toEuro = lToEuro.value_or(LEMPEURO());
  const CurrencyRow* row = cachedCurrency(cDiv);
  if (!row) return 0;
  const double factor = row->euroZone ? row->rate : row->euroValue;
  if (factor == 0) return 0;
  // Only the toEuro branch keeps 10 decimals. At rate 166.386 an amount of 10 becomes 1663.86 with
  // toEuro and 0.06 without.
  if (row->euroZone) return toEuro ? r(nAmount * factor, 10) : r(nAmount / factor, 2);
  return toEuro ? r(nAmount / factor, 10) : r(nAmount * factor, 2);
}

double NCHANGEDIVPTS(double nAmount, std::string_view cDiv, double nValue, bool lInverse, double nRate) {
  const std::string code = cDiv.empty() ? companyCurrency() : base::allTrim(cDiv);
  const bool euroCompany = LEMPEURO();
  const bool converts = euroCompany ? (code != "EUR" || lInverse) : (code != "PTS" || lInverse);
  // With no conversion to do, the amount comes back only when the code is the company's own; "PTS"
  // in a company that keeps neither pesetas nor euros answers 0.
  if (!converts) return code == companyCurrency() ? nAmount : 0;
  const CurrencyRow* row = cachedCurrency(code);
  const bool euroZone = row ? row->euroZone : false;
  // Given rates win over cached ones. A code not in the cache counts as outside the euro zone, so
  // nValue can convert it but nRate alone ends in 0.
  const double rate = nRate != 0 ? nRate : (row ? row->rate : 0);
  const double value = nValue != 0 ? nValue : (row ? row->euroValue : 0);
  if (!row && nRate == 0 && nValue == 0) return 0;
  if (euroZone ? rate == 0 : value == 0) return 0;
  // By default the result is in pesetas, by way of the euro; lInverse stops at the euro. For a
  // euro-zone rate of 2, an amount of 10 gives 831.93, or 5 with lInverse.
  if (!euroCompany) {
    if (euroZone) return lInverse ? r(nAmount / rate, 2) : NROUNDEURO(nAmount * kPesetasPerEuro / rate);
    return lInverse ? r(nAmount * value, 2) : NROUNDEURO(nAmount * value * kPesetasPerEuro);
  }
  // In a euro company the roles swap: the default gives euros with 6 decimals and lInverse gives
  // pesetas.
  if (euroZone) return lInverse ? NROUNDEURO(nAmount * kPesetasPerEuro / rate) : r(nAmount / rate, 6);
  return lInverse ? NROUNDEURO(nAmount * value * kPesetasPerEuro) : r(nAmount * value, 6);
}

// Mode 2 acts only in a euro company and gives pesetas; mode 3 acts only in the others and gives
// euros. In other cases the amount is returned unchanged.
double NDIVIMP(double nAmount, int nMode, std::string_view cDiv, double nValue) {
  if (nMode == 2 && LEMPEURO()) return NCHANGEDIVPTS(nAmount, cDiv, nValue, true);
  if (nMode == 3 && !LEMPEURO()) return NCHANGEDIVPTS(nAmount, cDiv, nValue, true);
  return nAmount;
}

double NVALDIVPTS(double nValue, bool lInverse) {
  // The inverse divides the peseta rate by the value, so it does not undo the plain call: 2 gives
  // 332.772 plainly and 83.193 inverted.
  if (lInverse) return nValue == 0 ? 0 : r(kPesetasPerEuro / nValue, 10);
  return r(nValue * kPesetasPerEuro, 10);
}

namespace {
// What a currency is worth in a euro company: 1 / its rate for a euro-zone currency (1 when the rate is
// 0; rounded to 20 decimals, which keeps every digit a double holds), else its euro value (0 means 1).
double euroCompanyValue(bool euroZone, double rate, double euroValue) {
  if (euroZone) return rate == 0 ? 1 : r(1 / rate, 20);
  return euroValue == 0 ? 1 : euroValue;
}
}  // namespace

double NVALDIV(std::string_view cAlias) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (!area) return LEMPEURO() ? 1 : kPesetasPerEuro;
  if (LEMPEURO()) {
    // NVALEURO is read only when the table has no field NVALEURO99. A zero in NVALEURO99 does not
    // fall back to it.
    const double euroValue = area->fieldPos("NVALEURO99") != 0 ? fieldOf(*area, "NVALEURO99").numberOr(0)
                                                               : fieldOf(*area, "NVALEURO").numberOr(0);
    return euroCompanyValue(fieldOf(*area, "LZONAEURO").logicalOr(false), fieldOf(*area, "NTASACONV").numberOr(0),
                            euroValue);
  }
  const double value = fieldOf(*area, "NVALDIV").numberOr(0);
  return value == 0 ? kPesetasPerEuro : value;
}

double NVALDIVVARS(double nPesetaValue, double nEuroValue, std::string_view cDiv) {
  if (LEMPEURO()) {
    // The code says whether the currency is of the euro zone and gives its rate, from the cache.
    const CurrencyRow* row = cachedCurrency(cDiv);
    return euroCompanyValue(row && row->euroZone, row ? row->rate : 0, nEuroValue);
  }
  return nPesetaValue == 0 ? kPesetasPerEuro : nPesetaValue;
}

PesetaRate PTS2EUROS(std::string_view cMask) {
  PesetaRate out;
  // A missing or zero cached peseta rate leaves the built-in 166.386, so callers can divide by it.
  if (const CurrencyRow* pts = cachedCurrency("PTS"); pts && pts->rate != 0) out.pesetasPerEuro = pts->rate;
  if (!cMask.empty()) out.euroMask = CMASEURO(cMask);
  return out;
}

bool LCHECKCAMBIOEU(double nAmount, double nGiven, std::string_view cDiv1, std::string_view cDiv2, int nDec) {
  // cDiv2 is looked at first: when neither code is "EUR", cDiv1 plays no part.
  const std::string_view other = base::allTrim(cDiv2) != "EUR" ? cDiv2 : cDiv1;
  const double expected = r(NCAMBIOEURO(nAmount, other), nDec + 1);
  // The tolerance is half a unit of the last decimal. With nDec 2, 166 pesetas give 0.998, and
  // 1.00 passes because 0.002 is within 0.005. The 1e-12 absorbs binary noise at the limit.
  return std::fabs(nGiven - expected) <= 0.5 * std::pow(10.0, -nDec) + 1e-12;
}

bool CARGADIVEMP() {
  // Cleared before anything is opened, so a failed load leaves an empty list and not the previous
  // one.
  state().companies.clear();
  const int selected = dbf::currentAreaNumber();
  std::string alias;
  VIEWBEGIN(true);
  VIEWADD("Empresa", &alias, {}, {}, false, false, CPATHSTART());
  const int view = NOPENVIEW();
  dbf::WorkArea* empresa = view > 0 ? dbf::areaOf(alias) : nullptr;
  if (!empresa) {
    if (view > 0) RESTOREVIEW(view);
    (void)dbf::selectArea(selected);
    return false;
  }
  // The company code is CodEmp; a table without it names no company.
  const int codePos = empresa->fieldPos("CODEMP");
  // Without the field CODEMP the loop does not run, and the routine answers true with an empty
  // list.
  for (empresa->goTop(); codePos != 0 && !empresa->eof(); empresa->skip()) {
    const std::string code = empresa->fieldGet(codePos).textOr("");
    std::string claves;
    VIEWBEGIN(true);
    // The folder uses the untrimmed code: " 1" becomes "..\DBF01\", while the list keeps "1", the
    // trimmed form ADIVEMP looks for.
    VIEWADD("Claves", &claves, {}, {}, false, false, "..\\DBF" + base::strTran(code, " ", "0") + "\\");
    const int inner = NOPENVIEW();
    dbf::WorkArea* area = inner > 0 ? dbf::areaOf(claves) : nullptr;
    if (area)
      state().companies.push_back({base::allTrim(code), fieldOf(*area, "CCODDIVEMP"), fieldOf(*area, "LDUALEMP"),
                                   fieldOf(*area, "LDOBLECONV")});
    // The inner view is closed before the next company, whether or not its alias was found;
    // otherwise open tables would pile up.
    if (inner > 0) RESTOREVIEW(inner);
  }
  RESTOREVIEW(view);
  (void)dbf::selectArea(selected);
  return true;
}

CompanyCurrency ADIVEMP(std::string_view cCompany) {
  const std::string key = base::allTrim(cCompany);
  for (const CompanyCurrency& c : state().companies)
    if (c.company == key) return c;
  return {key, Value(), Value(), Value()};
}

// A copy, so later MASCARAS calls do not alter what the caller kept for restoreCachedCurrencies.
std::vector<CurrencyRow> cachedCurrencies() { return state().rows; }

void restoreCachedCurrencies(std::vector<CurrencyRow> rows) { state().rows = std::move(rows); }

void resetCurrencies() { state() = CurrencyState{}; }

}  // namespace frame
