// Display masks built from digit counts, and the euro/peseta rewrite of a mask (contract in masks.h).
#include "frame/masks.h"

#include <algorithm>

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/company_settings.h"
#include "frame/currency.h"

namespace frame {

namespace {

struct Counts {
  std::optional<int> integers;
  std::optional<int> decimals;
};
struct MaskState {
  Counts quantity, cost, price, total, ticketQuantity, ticketPrice, ticketTotal;
  std::optional<int> ticketEuroDecimals;
  std::optional<int> percentDecimals;
};
MaskState& state() {
  static MaskState s;
  return s;
}

// Answers the counts held and stores the ones given.
Counts swapCounts(Counts& held, std::optional<int> nInt, std::optional<int> nDec) {
  const Counts old = held;
  if (nInt) held.integers = nInt;
  if (nDec) held.decimals = nDec;
  return old;
}

std::string maskOr(const Counts& c, int low, int high, std::string_view fallback, bool zeroBlank = false) {
  if (!c.integers || *c.integers < low || *c.integers > high) return std::string(fallback);
  return buildMask(*c.integers, c.decimals.value_or(0), zeroBlank);
}

// The code a price or total mask looks up: the company's "EUR" when none (or three blanks) is given.
std::string currencyCode(std::string_view cDiv) {
  if ((cDiv.empty() || cDiv == "   ") && LEMPEURO()) return "EUR";
  return std::string(cDiv);
}

std::string digitGroups(int digits) {
  std::string out;
  for (int i = 0; i < digits; ++i) {
    if (i > 0 && i % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), '9');
  }
  return out;
}

}  // namespace

std::string buildMask(int nInt, int nDec, bool zeroBlank) {
  std::string mask = zeroBlank ? "@EZ " : "@E ";
  mask += digitGroups(nInt);
  if (nDec > 0) mask += "." + std::string(static_cast<std::size_t>(nDec), '9');
  return mask;
}

std::string MAKEMASK(std::string_view cAlias, int nKind, bool lZeroBlank) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  base::Value integers, decimals;
  const bool price = nKind == 1;
  if (area) {
    (void)area->fieldGet(price ? "NENTPREC" : "NENTRES", integers);
    (void)area->fieldGet(price ? "NDECPREC" : "NDECRES", decimals);
  }
  const Counts c{static_cast<int>(integers.numberOr(0)), static_cast<int>(decimals.numberOr(0))};
  if (price) return maskOr(c, 3, 10, kDefaultQuantityMask);
  return maskOr(c, 5, 12, lZeroBlank ? kDefaultTotalMaskZeroBlank : kDefaultTotalMask, lZeroBlank);
}

std::string CMASCANT(std::optional<int> nInt, std::optional<int> nDec) {
  return maskOr(swapCounts(state().quantity, nInt, nDec), 3, 10, kDefaultQuantityMask);
}

std::string CMASCOMP(std::optional<int> nInt, std::optional<int> nDec) {
  return maskOr(swapCounts(state().cost, nInt, nDec), 3, 10, kDefaultCostMask);
}

std::string CMASPREC(std::string_view cDiv, std::optional<int> nInt, std::optional<int> nDec) {
  const Counts old = swapCounts(state().price, nInt, nDec);
  if (const CurrencyRow* row = cachedCurrency(currencyCode(cDiv))) return row->masks[0];
  return maskOr(old, 3, 10, kDefaultQuantityMask);
}

std::string CMASRES(std::string_view cDiv, std::optional<int> nInt, std::optional<int> nDec, bool lZeroBlank) {
  const Counts old = swapCounts(state().total, nInt, nDec);
  if (const CurrencyRow* row = cachedCurrency(currencyCode(cDiv))) return row->masks[lZeroBlank ? 2 : 1];
  return maskOr(old, 5, 12, lZeroBlank ? kDefaultTotalMaskZeroBlank : kDefaultTotalMask, lZeroBlank);
}

std::string CMASPORC(bool lZeroBlank, std::optional<int> nDec) {
  const std::optional<int> old = state().percentDecimals;
  if (nDec) state().percentDecimals = nDec;
  return buildMask(3, old.value_or(0), lZeroBlank);
}

std::string CMASCANTT(std::optional<int> nInt, std::optional<int> nDec) {
  return maskOr(swapCounts(state().ticketQuantity, nInt, nDec), 3, 10, kDefaultQuantityMask);
}

namespace {
bool isTicketCode(std::string_view code) { return code == "IMPEUR" || code == "IMPPTS"; }
}  // namespace

std::string CMASPRECT(std::string_view cDiv, std::optional<int> nWidth, std::optional<int> nDec,
                      std::optional<int> nDecEur) {
  const Counts old = swapCounts(state().ticketPrice, nWidth, nDec);
  const std::optional<int> oldEuroDecimals = state().ticketEuroDecimals;
  if (nDecEur) state().ticketEuroDecimals = nDecEur;
  const std::string code = currencyCode(cDiv);
  if (!isTicketCode(code))
    if (const CurrencyRow* row = cachedCurrency(code)) return row->masks[0];
  if (!old.integers) return std::string(kDefaultQuantityMask);
  const int decimals = code == "IMPEUR" ? oldEuroDecimals.value_or(0) : old.decimals.value_or(0);
  return maskOr(Counts{*old.integers - decimals - 1, decimals}, 3, 10, kDefaultQuantityMask);
}

std::string CMASREST(std::string_view cDiv, std::optional<int> nInt, std::optional<int> nDec, bool lZeroBlank) {
  const Counts old = swapCounts(state().ticketTotal, nInt, nDec);
  const std::string code = currencyCode(cDiv);
  const std::string_view fallback = lZeroBlank ? kDefaultTotalMaskZeroBlank : kDefaultTotalMask;
  if (!isTicketCode(code))
    if (const CurrencyRow* row = cachedCurrency(code)) return row->masks[lZeroBlank ? 2 : 1];
  if (!old.integers) return std::string(fallback);
  if (code == "IMPEUR") {
    const int decimals = NDECRES("EUR");
    return maskOr(Counts{*old.integers - decimals - 1, decimals}, 3, 10, fallback, lZeroBlank);
  }
  const int decimals = *old.integers < 5 ? 0 : old.decimals.value_or(0);
  return maskOr(Counts{*old.integers, decimals}, 1, 12, fallback, lZeroBlank);
}

int NDECPRECT(std::string_view cDiv) {
  if (!cDiv.empty())
    if (const CurrencyRow* row = cachedCurrency(cDiv)) return row->decimals[0];
  return static_cast<int>(settingNumber("NDECPRECT"));
}

int NDECREST(std::string_view cDiv) {
  if (!cDiv.empty())
    if (const CurrencyRow* row = cachedCurrency(cDiv)) return row->decimals[1];
  return static_cast<int>(settingNumber("NDECREST"));
}

int NDECPREC(std::string_view cDiv) {
  if (const CurrencyRow* row = cachedCurrency(currencyCode(cDiv))) return row->decimals[0];
  return state().price.decimals.value_or(0);
}

int NDECRES(std::string_view cDiv) {
  if (const CurrencyRow* row = cachedCurrency(currencyCode(cDiv))) return row->decimals[1];
  return state().total.decimals.value_or(0);
}

std::string CMASIVA() { return "@E 99.9"; }
std::string CMASCAMBIO(bool lZeroBlank) { return lZeroBlank ? "@EZ 999,999.999999" : "@E 999,999.999999"; }

namespace {
bool isEuro(std::string_view cDiv) { return (cDiv.empty() ? CCODDIVEMP() : std::string(cDiv)) == "EUR"; }
}  // namespace

std::string CMASPV(std::string_view cDiv) { return isEuro(cDiv) ? "@E 99999999.99999999" : "@E 9999999999.999999"; }
int NDECPV(std::string_view cDiv) { return isEuro(cDiv) ? 8 : 6; }

std::string CMASPROM() {
  std::string mask = CMASPREC();
  const std::ptrdiff_t point = base::at(".", mask);
  const int decimals = point > 0 ? static_cast<int>(mask.size()) - static_cast<int>(point) : 0;
  if (point == 0) mask += ".";
  if (decimals < 3) mask += std::string(static_cast<std::size_t>(3 - decimals), '9');
  return mask;
}

int NDECPROM() { return std::max(NDECPREC(), 3); }

std::string CMASEURO(std::string_view cMask, std::optional<bool> lToEuro) {
  const bool toEuro = lToEuro.value_or(!LEMPEURO());
  // The picture is the trailing run of digits and separators; what precedes it ("@E ") stays in front.
  std::size_t start = cMask.size();
  while (start > 0) {
    const char c = cMask[start - 1];
    if (!base::isDigitChar(c) && c != '.' && c != ',') break;
    --start;
  }
  const std::string_view prefix = cMask.substr(0, start);
  const std::string_view picture = cMask.substr(start);
  if (toEuro) {
    int digits = 0;
    for (char c : picture)
      if (base::isDigitChar(c)) ++digits;
    if (digits <= 2) return std::string(prefix) + "." + std::string(static_cast<std::size_t>(digits), '9');
    return std::string(prefix) + digitGroups(digits - 2) + ".99";
  }
  int integers = 0;
  for (char c : picture) {
    if (c == '.') break;
    if (base::isDigitChar(c)) ++integers;
  }
  return std::string(prefix) + digitGroups(integers + 2);
}

void resetMasks() { state() = MaskState{}; }

}  // namespace frame
