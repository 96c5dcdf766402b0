// Readers of the totals saved in the header of a quote, a client order or delivery note, and a
// supplier order, delivery note or invoice. They read what the last valuation wrote (nothing is valued
// again); the update program itself does not call them.
#pragma once

#include <string_view>

#include "update/documents/valuation.h"

namespace update {

// What a client document's header saved beside its total.
struct SavedHeaderFigures {
  double gross = 0;           // nTotBruto
  double advances = 0;        // nTotAnti
  bool hasAdvances = false;   // nTotAnti is not 0
};

// NTOTPRE: the quote's nTotPre (its gross total in `out`).
double NTOTPRE(std::string_view headerAlias, SavedHeaderFigures* out = nullptr);
// NTOTPED: the client order's nTotPed.
double NTOTPED(std::string_view headerAlias, SavedHeaderFigures* out = nullptr);
// NTOTALB of the document totals: the client delivery note's nTotAlb.
double NTOTALB(std::string_view headerAlias, SavedHeaderFigures* out = nullptr);
// NTOTPEDPRO: the supplier order's nTotPed.
double NTOTPEDPRO(std::string_view headerAlias);
// NTOTALBPRO: the supplier delivery note's nTotAlb, less its carriage nPortes when asked.
double NTOTALBPRO(std::string_view headerAlias, bool withoutCarriage = false);
// NTOTFACPRO: the supplier invoice's nTotFac, after filling the totals and the VAT table from its
// header (NTOTFACPROTABLA).
double NTOTFACPRO(Totals& totals, std::string_view headerAlias, std::string_view vatRatesAlias, VatTable& vat);

// Registers the readers by name, with their positional arguments: NTOTPRE(alias, -, @gross),
// NTOTPED(alias, -, -, @hasAdvances, @gross, @advances), NTOTALB(alias, -, -, @gross, @advances,
// @hasAdvances), NTOTPEDPRO(alias), NTOTALBPRO(alias, -, withoutCarriage),
// NTOTFACPRO(@totals, alias, -, vatRatesAlias, -, @vatTable).
void registerSavedTotalsFunctions();

}  // namespace update
