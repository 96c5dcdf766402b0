// The current character-grid printer of the print routines that data calls by name: PRINT2NEW makes
// it, PRINT2CD / PRINT2CP / PRINT2FP / PRINT2FD / PRINT2AD run its document and pages, _PRINT2END
// finishes it; the mailing job of _EMAILPDF2BEGIN is apart (grid_printer.h).
//
// Results of the document and page steps: 0 or above success, negative the printer result codes of
// the listing engine (-1 when there is no ready object).
#pragma once

#include <string_view>

#include "listings/grid_printer.h"

namespace listings {

// PRINT2NEW(ask the print dialog, role, record pages, to PDF, PDF file): ends a previous object and
// makes the new one current (TPrinter2::NewForRole). False when no object was made (an object that
// is not ready is made, and answers true, as the original's did).
bool PRINT2NEW(bool askDialog = false, int role = 1, bool record = false, bool toPdf = false,
               std::string_view pdfFile = {});
TPrinter2* currentPrint2();
// PRINT2CD(title): starts the document.
int PRINT2CD(std::string_view title = "Listado ");
// PRINT2CP(): starts a page, unless a page range is set and its last page was the last started.
int PRINT2CP();
// PRINT2FP(): ends the page.
int PRINT2FP();
// PRINT2FD(): ends the document. PRINT2AD(): aborts it, unless the pages passed the range asked.
void PRINT2FD();
void PRINT2AD();
// _PRINT2END(): a PDF job turns its pages into its PDF file, then ends; recorded pages go to the
// preview; any other job ends. The object is no longer current.
void _PRINT2END();

// No current object (tests).
void resetPrint2();

void registerPrint2Functions();

}  // namespace listings
