// What the point-of-sale step recomputes from the converted documents of a company: the accumulated
// stock figures of every article, the invoice written on each invoiced delivery note, and every
// client's risk and unpaid balance. Each routine takes the destination company folder (with its
// final separator), opens the tables it needs exclusively and closes them again; a table that does
// not open has shown its message and the routine changes nothing.
#pragma once

#include <string>

namespace update2011 {

// Articulo's nPendRec, nPendSer, nEntAcu and nSalAcu from the orders, delivery notes, production
// orders, invoices of type 1, closed ticket lines and valuing movements (kits through their
// components where sales are counted).
bool accumulateStockFigures(const std::string& company);

// AlbCliT's cFactura: the series and number (width 9) of the client invoice of type 2 or 3 that
// invoiced the delivery note.
bool markInvoicedDeliveryNotes(const std::string& company);

// Clientes' nRiesgoAlc and nMorosos from the delivery notes not invoiced, the credit invoices
// (series "C", unless the origin has LVERFONTS) and the receipts not paid, in the company currency.
bool recomputeClientRisk(const std::string& company);

}  // namespace update2011
