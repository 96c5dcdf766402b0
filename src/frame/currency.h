// Currencies: the cache of masks and rates per currency code, the peseta/euro conversions (166.386
// pesetas per euro) and the currencies of every company.
//
// A code not in the cache, or a zero rate or value where one is needed, converts to 0.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace frame {

inline constexpr double kPesetasPerEuro = 166.386;

struct CurrencyRow {
  std::string code;
  std::array<std::string, 3> masks;  // price, total, total with zero shown blank
  std::array<int, 2> decimals{};     // price, total
  double euroValue = 0;              // NVALEURO99
  double rate = 0;                   // NTASACONV
  bool euroZone = false;             // LZONAEURO
  double value = 0;                  // NVALDIV
};

// MASCARAS(): adds (or refreshes) the currency of the current record of the table under cAlias.
bool MASCARAS(std::string_view cAlias);
// The cached row of a code (compared trimmed), or nullptr.
const CurrencyRow* cachedCurrency(std::string_view code);
// The cache's rows in their order, and the cache made of such rows again: a worker that converts one
// company after another starts each with the cache it was forked with, not the one the company before
// it left.
std::vector<CurrencyRow> cachedCurrencies();
void restoreCachedCurrencies(std::vector<CurrencyRow> rows);
// The cache's columns as parallel arrays.
std::vector<std::string> ADIVISAS();
std::vector<double> AVALEUROS();
std::vector<double> ATASACONV();
std::vector<bool> ALZONAEURO();
std::vector<double> AVALDIV();

// The company currency is "EUR".
bool LEMPEURO();

double NROUNDEURO(double nAmount);
double NCAMBIOEURO(double nAmount, std::string_view cDiv = "PTS", bool lInverse = false);
double NTRANEURO(bool lDo, double nAmount, std::string_view cDiv = "PTS", std::optional<bool> lToEuro = {});
double NCHANGEDIVPTS(double nAmount, std::string_view cDiv = {}, double nValue = 0, bool lInverse = false,
                     double nRate = 0);
double NDIVIMP(double nAmount, int nMode, std::string_view cDiv = {}, double nValue = 0);
double NVALDIVPTS(double nValue, bool lInverse = false);
double NVALDIV(std::string_view cAlias);
// NVALDIV's choice from given values: in a euro company the cached euro-zone flag and rate of cDiv decide
// between 1 / rate and nEuroValue (a code not in the cache counts as outside the euro zone).
double NVALDIVVARS(double nPesetaValue, double nEuroValue, std::string_view cDiv);
struct PesetaRate {
  double pesetasPerEuro = kPesetasPerEuro;
  std::string euroMask;
};
PesetaRate PTS2EUROS(std::string_view cMask = {});
bool LCHECKCAMBIOEU(double nAmount, double nGiven, std::string_view cDiv1, std::string_view cDiv2, int nDec);

// The currencies of a company: {currency, dual, double conversion}.
struct CompanyCurrency {
  std::string company;
  base::Value currency, dual, doubleConversion;
};
// CARGADIVEMP(): reads every company of CPATHSTART() Empresa (its code is the field CodEmp) and its
// Claves in "..\DBF" + code (blanks as "0"); false when Empresa does not open. Companies whose Claves
// does not open are skipped.
bool CARGADIVEMP();
// ADIVEMP(): the triple of a company (trimmed code), three unset values for one not in the list.
CompanyCurrency ADIVEMP(std::string_view cCompany);

void resetCurrencies();

}  // namespace frame
