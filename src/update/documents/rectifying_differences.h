// Difference figures of rectifying invoices: a rectifying invoice (series "R") that took over the
// lines of the invoices it rectifies (lGetLinRec) carries, besides its own figures, those figures
// less the ones of the invoices it rectifies, adjusted by the credit notes linked to it.
//
// Both computations start from the figures given (or, with valueFirst, from the invoice's own saved
// figures), leave the header on the rectifying invoice and put the order and record of the header,
// lines and link tables back as they found them. A link whose named invoice does not exist is
// skipped.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "update/documents/valuation.h"

namespace update {

// ASINCRONIZACIONIVAS: element k (1-based, k <= 8) names the row of the subtracted invoice that row k
// of the computed invoice takes (0: none). Each used row of the subtracted invoice goes to the first
// row of the same rate; those left over go, in order, to the free rows (rate 0 and column 2 at 0).
std::array<int, 9> ASINCRONIZACIONIVAS(const VatTable& computed, const VatTable& subtracted, int rows = 4);

// The tables a client difference computation reads, by alias.
struct ClientInvoiceTables {
  std::string header;       // FacCliT, on the rectifying invoice; order 1 is series + number
  std::string lines;        // FacCliL
  std::string breakdown;    // FacCliB
  std::string vatRates;     // Ivas
  std::string articles;     // Articulo
  std::string rectified;    // FacRecD: cFacRec rectifies cFacOrigen (order 2 on cFacRec)
  std::string creditNotes;  // FacRec: the credit note cAbono is linked to cFacRec (order 3 on cFacRec)
};

// The scalar figures of the client side: gross total, document total, commission base, commission
// amount, special base.
struct ClientScalars {
  double gross = 0, total = 0, commissionBase = 0, commission = 0, specialBase = 0;
};

// NTOTFACPORDIF_RECALCULAR: the difference figures of the client invoice on which the header stands.
void NTOTFACPORDIF_RECALCULAR(SavedInvoice& figures, ClientScalars& scalars, const ClientInvoiceTables& tables,
                              bool message = true, bool rowsFlag = true, bool includeCreditNotes = false,
                              bool alignRows = false, bool valueFirst = true);
// NTOTFACPORDIF: the saved difference figures (read) or computed ones without credit notes; the
// scalars then come from the header's difference fields.
void NTOTFACPORDIF(SavedInvoice& figures, ClientScalars& scalars, const ClientInvoiceTables& tables,
                   bool message = true, bool rowsFlag = true, bool read = false, bool alignRows = false);

// The tables of the supplier side.
struct SupplierInvoiceTables {
  std::string header;       // FacProT, on the rectifying invoice; order 1 is series + number in width 7
  std::string rectified;    // FacRecDP (order 2 on cFacRec)
  std::string creditNotes;  // FacRecP (order 3 on cFacRec)
  std::string vatRates;     // Ivas
  std::string breakdown;    // FacProB, for the reader only
};

// The scalar figures of the supplier side: gross total, document total, special base and the gross
// and net bases of the header's three rate slots.
struct SupplierScalars {
  double gross = 0, total = 0, specialBase = 0;
  std::array<double, 3> grossBases{}, netBases{};
};

// NTOTFACPROPORDIF_RECALCULAR: the difference figures of the supplier invoice on which the header
// stands; credit notes are subtracted like the rectified invoices.
void NTOTFACPROPORDIF_RECALCULAR(SavedInvoice& figures, SupplierScalars& scalars, const SupplierInvoiceTables& tables,
                                 bool includeCreditNotes = false, bool alignRows = false, bool valueFirst = true);
// NTOTFACPROPORDIF: the saved difference figures (from the breakdown rows, or with rowsFlag off from
// the header's difference bases) or computed ones without credit notes; the scalars then come from
// the header's difference fields.
void NTOTFACPROPORDIF(SavedInvoice& figures, SupplierScalars& scalars, const SupplierInvoiceTables& tables,
                      bool read = false, bool rowsFlag = true, bool alignRows = false);

}  // namespace update
