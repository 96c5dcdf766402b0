// The third conversion step of a company (PROCESOS): the commercial documents and what hangs on
// them, from the stock movement history through supplier and client documents, receipts,
// remittances, settlements, work reports and production orders to the rectification links, the
// guarantees, the warehouse entry, the bar-code masks and the VAT breakdowns of documents, with the
// stock date of every line that moves stock.
#pragma once

#include <string>

namespace update2011 {

// PROCESOS(cDestinationCompany, cOriginCompany): folders with their final separator.
void PROCESOS(const std::string& destinationCompany, const std::string& originCompany);

// Registers PROCESOS, ACTDFECSTOCK and RELLENALINSTK by name.
void registerDocumentsStep();

}  // namespace update2011
