// The recalculation of one document of the current company, by kind and number: the framework offers
// it to the products; the update program itself does not call it.
//
// Each operation opens the document's tables as one view (shared, from the current company's data
// folder, with the index files of the catalogue, every table in order 1), seeks the header and runs
// the kind's update of the bulk recalculation on it; a rectifying invoice (series "R") is updated a
// second time, once its own figures are saved. The tables are shared here, so the header, lines and
// breakdown tables are locked for the update and released after it.
//
// Every operation answers false when its view does not open (after the view layer's message) or when
// the document's tables cannot be locked (the document is then left as it was); true otherwise,
// also when no document has that number (nothing changes).
#pragma once

#include <string_view>

namespace update {

bool RECALCULARPEDIDOPROVEEDORPORNUMERO(double nNumero);
bool RECALCULARALBARANPROVEEDORPORNUMERO(double nNumero);
bool RECALCULARFACTURAPROVEEDORPORNUMERO(std::string_view cSerie, double nNumero);
bool RECALCULARPRESUPUESTOCLIENTEPORNUMERO(double nNumero);
bool RECALCULARPEDIDOCLIENTEPORNUMERO(double nNumero);
bool RECALCULARALBARANCLIENTEPORNUMERO(double nNumero);
bool RECALCULARFACTURACLIENTEPORNUMERO(std::string_view cSerie, double nNumero);
bool RECALCULARTICKETPORNUMERO(std::string_view cSerie, double nNumero);
bool RECALCULARHTICKETPORNUMERO(std::string_view cSerie, double nNumero);

// RECALCULARDOCUMENTOPORNUMERO: the kind as text "1" to "9" (in the order above) picks the operation;
// any other kind does nothing and answers false.
bool RECALCULARDOCUMENTOPORNUMERO(std::string_view cTipo, std::string_view cSerie, double nNumero);

// Registers the operations above by name.
void registerSingleRecalculationFunctions();

}  // namespace update
