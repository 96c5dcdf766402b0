// The stock date of the lines of documents that move stock (ACTDFECSTOCK) and the dating of one
// document's lines (RELLENALINSTK). Releases before 2006 kept no stock date on the lines; the update
// works it out from the document the goods moved with. Every routine here works on tables already
// open under the aliases it is given, and finds a document's lines through the lines table's order 1
// (the document's number, or its series and number as the headers write them in keys).
#pragma once

#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/value.h"

namespace dbf {
class WorkArea;
}

namespace update2011 {

// What a header table holds, from its fields: invoices (NNUMFAC), delivery notes (NNUMALB and
// DFECALB) or tickets (NNUMTICKET).
enum class StockDocumentKind { None, Invoices, DeliveryNotes, Tickets };
StockDocumentKind stockDocumentKind(dbf::WorkArea& header);

// The key of the current header's lines in the lines' order 1: the number of a delivery note, or the
// series and the number in the width of its kind (7 for supplier invoices, 9 for client invoices and
// tickets).
base::Value stockLinesKey(dbf::WorkArea& header);

// A stock line of an invoice: not a second-kind control line (lControl2), not a delivery-note
// reference line (lControl), and with a reference.
bool isStockLine(dbf::WorkArea& lines);

// RELLENALINSTK(cLines, xKey, xDates, lStockOnly): the lines of one document take a stock date.
// With one date every line takes it; with a list of dates the lines take them one by one, in order,
// and the lines beyond the list keep theirs. With lStockOnly only stock lines are dated, each written
// under its record lock (a line that cannot be locked is passed over). Answers the lines dated.
int RELLENALINSTK(std::string_view lines, const base::Value& key, base::Date date, bool stockOnly);
int RELLENALINSTK(std::string_view lines, const base::Value& key, const std::vector<base::Date>& dates, bool stockOnly);

// ACTDFECSTOCK(cHeaders, cLines, cDeliveryNotes, cLinks): the stock dates of every document of the
// headers, in their natural order. Delivery notes date their lines with dFecAlb, tickets with dFecha;
// invoices date their stock lines by their kind (nTipoFac) and series: the invoice date, the date of
// the delivery note invoiced (found in cDeliveryNotes by its number), the date of each delivery-note
// reference line for the lines after it, or, for a rectifying invoice ("R" with cNumFacRec), the
// dates of the lines of the invoice it corrects and of the invoices the link table cLinks ties to it.
// False when the headers or the lines are not open.
bool ACTDFECSTOCK(std::string_view headers, std::string_view lines, std::string_view deliveryNotes = {},
                  std::string_view links = {});

// Registers ACTDFECSTOCK and RELLENALINSTK by name.
void registerStockDateRoutines();

}  // namespace update2011
