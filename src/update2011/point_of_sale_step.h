// The fourth conversion step of a company (PROCESOS2): cash closings and their breakdowns, cash
// movements, open and closed tickets with their lines, client data and comments, ticket movements,
// the accounting entries waiting to be posted; then the accumulated stock figures, the invoiced
// delivery notes and the client risk. A point-of-sale origin's tickets are rebuilt from that
// product's own tables.
#pragma once

#include <string>

namespace dbf {
class WorkArea;
}

namespace update2011 {

// PROCESOS2(cDestinationCompany, cOriginCompany): folders with their final separator.
void PROCESOS2(const std::string& destinationCompany, const std::string& originCompany);

// The rule that marks an accounting entry for the 340 book: a counterpart (CONTRA) that is not empty
// and not the regularisation one, an invoice or ticket number (FACTURA, NFACTICK), a document
// (DOCUMENTO), and a series (SERIE, trimmed) among "ABCRZ".
bool meets340Marking(dbf::WorkArea& entry);

// The agent a point-of-sale origin's employee became (the first new agent when the employee is not
// listed; "" when the origin had no employees).
std::string employeeAgent(const std::string& employee);

// Registers PROCESOS2 and PROCESOSRUTAS by name.
void registerPointOfSaleStep();

}  // namespace update2011
