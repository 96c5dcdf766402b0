// Display masks ("@E 9,999.99" pictures) of quantities, costs, prices, totals and percentages, built
// from digit counts, and the euro/peseta rewrite of a mask.
//
// The mask accessors answer the mask built from the counts held BEFORE the call and store the counts
// passed, so LCLAVES can feed them from Claves in one pass. Counts outside the valid range (3 to 10
// integer digits for quantities, costs and prices, 5 to 12 for totals) give the kind's default mask.
// A currency code given to the price and total masks that the currency cache holds gives the cached
// mask instead; no code (or three blanks) in a company in euros means "EUR".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frame {

// The picture of nInt integer digits (a "," before every third from the right) and nDec decimals,
// after "@E " ("@EZ " when zero is shown blank).
std::string buildMask(int nInt, int nDec, bool zeroBlank = false);

// The masks' defaults when the counts are out of range.
inline constexpr std::string_view kDefaultQuantityMask = "@E 9,999,999,999.999999";
inline constexpr std::string_view kDefaultCostMask = "@E 9,999,999,999.99999999";
inline constexpr std::string_view kDefaultTotalMask = "@E 999,999,999,999.999";
inline constexpr std::string_view kDefaultTotalMaskZeroBlank = "@EZ 999,999,999,999.999";

// MAKEMASK(): for the current record of the currency table under cAlias, kind 1 the price mask (NENTPREC,
// NDECPREC), kind 2 the total mask (NENTRES, NDECRES).
std::string MAKEMASK(std::string_view cAlias, int nKind, bool lZeroBlank = false);

// Quantities and costs (counts: integer digits, decimals).
std::string CMASCANT(std::optional<int> nInt = {}, std::optional<int> nDec = {});
std::string CMASCOMP(std::optional<int> nInt = {}, std::optional<int> nDec = {});
// Prices and totals in a currency (empty cDiv: the company's).
std::string CMASPREC(std::string_view cDiv = {}, std::optional<int> nInt = {}, std::optional<int> nDec = {});
std::string CMASRES(std::string_view cDiv = {}, std::optional<int> nInt = {}, std::optional<int> nDec = {},
                    bool lZeroBlank = false);
// Percentages: "@E 999" and the decimals.
std::string CMASPORC(bool lZeroBlank = false, std::optional<int> nDec = {});
// Point-of-sale masks. CMASPRECT stores a total width (integer digits: width - decimals - 1) and the
// euro decimals; CMASREST uses its count as integer digits (up to 12), without decimals below 5. The
// codes "IMPEUR" (euro decimals) and "IMPPTS" never consult the cache.
std::string CMASCANTT(std::optional<int> nInt = {}, std::optional<int> nDec = {});
std::string CMASPRECT(std::string_view cDiv = {}, std::optional<int> nWidth = {}, std::optional<int> nDec = {},
                      std::optional<int> nDecEur = {});
std::string CMASREST(std::string_view cDiv = {}, std::optional<int> nInt = {}, std::optional<int> nDec = {},
                     bool lZeroBlank = false);
// Point-of-sale decimals: the cached ones of a code given, else the NDECPRECT / NDECREST settings.
int NDECPRECT(std::string_view cDiv = {});
int NDECREST(std::string_view cDiv = {});
// Decimals of prices and totals: the company's, or the cached ones of the currency.
int NDECPREC(std::string_view cDiv = {});
int NDECRES(std::string_view cDiv = {});
// Fixed masks.
std::string CMASIVA();
std::string CMASCAMBIO(bool lZeroBlank = false);
std::string CMASPV(std::string_view cDiv = {});
int NDECPV(std::string_view cDiv = {});
// The price mask and decimals filled up to 3 decimals.
std::string CMASPROM();
int NDECPROM();

// CMASEURO(): a peseta mask rewritten for euros (the last two digits become decimals) or a euro mask
// for pesetas (decimals dropped, two integer digits added). lToEuro defaults to !LEMPEURO().
std::string CMASEURO(std::string_view cMask, std::optional<bool> lToEuro = {});

void resetMasks();

}  // namespace frame
