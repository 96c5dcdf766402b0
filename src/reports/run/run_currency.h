// Amounts of a report run in pesetas shown in euros: the rate and euro masks the application's hook
// gives, the conversion of a value, the masks of the columns, and the question asked before a run
// reads its data (PIDEEUROS).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace controls {
class TDialog;
}

namespace reports {

struct RunColumn;

inline constexpr const char* kEurosDialog = "20159";
inline constexpr int kEurosCheck = 100;

// The application's hook PTS2EUROS, called by its registered name: pesetas per euro and the euro
// mask of cMask. A program whose hook answers no rate (or has none) converts nothing: rate 1.
struct EuroRate {
  double nRate = 1;
  std::string cMask;  // the euro mask of the mask asked for ("" when the hook gives none)
};
EuroRate euroRate(std::string_view cMask = {});

// TI_NEUROS(): a value of a column of currency cDivisa as shown: with euros chosen, a rate other than
// 1 and a peseta column ("P"), the value (a number, or a text in Spanish number format) divided by the
// rate and rounded to 2 decimals; otherwise the value unchanged.
base::Value TI_NEUROS(const base::Value& value, bool lEuros, std::string_view cDivisa, double nRate);

// TI_MASCARA() of a run: the display mask of a column (designer's TI_MASCARA: its mask, else the
// picture of its printed width and decimals when lPicture, else nines for numbers), and for a peseta
// column ("P") shown in euros the euro mask the hook gives for it.
std::string TI_MASCARA(std::string_view cMask, bool lPicture, std::string_view cDivisa, bool lEuros, int nWidth,
                       int nDecimals, std::string_view cType);

// TI_CALMASCARA(): the mask of a calculated column shown in euros: the euro mask of cMask when the
// expression names a peseta column of the report, else cMask.
std::string TI_CALMASCARA(std::string_view cExpr, std::string_view cMask, const std::vector<RunColumn>& aColumns);

// Whether a column of the report has a currency ("P" or "E"), so a run asks how to show amounts.
bool hasCurrencyColumn(const std::vector<RunColumn>& aColumns);

// PIDEEUROS(): dialog 20159: whether to show the amounts in euros; nullopt when the user cancels
// the run.
std::optional<bool> PIDEEUROS(controls::TDialog* oOwner = nullptr);

}  // namespace reports
