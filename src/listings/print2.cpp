// The current character-grid printer of the by-name print routines (contract in print2.h).
#include "listings/print2.h"

#include <memory>
#include <string>

#include "base/args.h"
#include "base/registry.h"
#include "listings/grid_printer.h"
#include "output/pdf.h"
#include "output/printer.h"

namespace listings {

namespace {

// Holds the one current printer for the whole process. It is built on first use, and a null
// pointer means that no object is current.
std::unique_ptr<TPrinter2>& current() {
  static std::unique_ptr<TPrinter2> p;
  return p;
}

// Whether the pages started have reached the last page of the range asked.
bool atRangeEnd(const TPrinter2& p) { return p.aPages && p.nPage >= p.aPages->second; }

}  // namespace

bool PRINT2NEW(bool askDialog, int role, bool record, bool toPdf, std::string_view pdfFile) {
  // The previous object is ended while it is still current. The assignment below then destroys it,
  // even when NewForRole answers null, so an ended object never stays current.
  if (current()) current()->End();
  current() = TPrinter2::NewForRole(role, askDialog, record, toPdf, pdfFile);
  // Tells only that an object exists. Whether it is ready is asked through Ok() when PRINT2CP
  // starts a page.
  return current() != nullptr;
}

TPrinter2* currentPrint2() { return current().get(); }

int PRINT2CD(std::string_view title) {
  if (!current()) return -1;
  return current()->EmpiezaDoc(title.empty() ? std::string_view("Listado ") : title);
}

int PRINT2CP() {
  if (!current() || !current()->Ok()) return -1;
  // With a range of 2 to 3, once nPage is 3 this answers 0 without starting a page, so a caller
  // that goes on printing sees success and not an error.
  if (atRangeEnd(*current())) return 0;
  return current()->EmpiezaPagina();
}

int PRINT2FP() {
  if (!current()) return -1;
  // Past the range's last page no page was started: there is none to end.
  if (atRangeEnd(*current()) && !current()->pageStarted()) return 0;
  return current()->FinPagina();
}

void PRINT2FD() {
  if (current()) current()->FinDoc();
}

void PRINT2AD() {
  if (!current()) return;
  if (current()->aPages && current()->nPage > current()->aPages->second) return;
  current()->AbortDoc();
}

void _PRINT2END() {
  // Ownership is taken out first, so nothing is current while the PDF, the preview or the end of
  // the job runs, and the object is destroyed on return whichever branch is taken.
  std::unique_ptr<TPrinter2> p = std::move(current());
  if (!p) return;
  output::TPrinter* job = p->job();
  // The PDF flag is tested before the recording flag, so a job with both set writes its file and
  // shows no preview.
  if (job && job->lToPDF) {
    std::string list;
    // Joins the page files in order with ";" between them, as in "a;b;c". With no pages the list
    // stays empty and no PDF is made.
    for (const std::string& file : job->pageFiles()) list += (list.empty() ? "" : ";") + file;
    if (!list.empty()) (void)output::EMFTOPDF(list, job->cFilePDF);
    p->End();
  } else if (job && job->lMeta) {
    p->Preview();
  } else {
    p->End();
  }
}

void resetPrint2() {
  if (current()) current()->End();
  current().reset();
}

void registerPrint2Functions() {
  using base::Args;
  using base::Value;
  base::registerFunction("PRINT2NEW", base::Effects::ShowsWindows, [](Args a) {
    const bool made = PRINT2NEW(base::args::logical(a, 0), base::args::whole(a, 1, 1), base::args::logical(a, 2),
                                base::args::logical(a, 3), base::args::text(a, 4));
    return made ? Value(true) : Value();
  });
  base::registerFunction("PRINT2CD", base::Effects::ShowsWindows, [](Args a) {
    return Value(PRINT2CD(base::args::given(a, 0) ? base::args::text(a, 0) : std::string("Listado ")));
  });
  base::registerFunction("PRINT2CP", base::Effects::ShowsWindows, [](Args) { return Value(PRINT2CP()); });
  base::registerFunction("PRINT2FP", base::Effects::ShowsWindows, [](Args) { return Value(PRINT2FP()); });
  base::registerFunction("PRINT2FD", base::Effects::ShowsWindows, [](Args) {
    PRINT2FD();
    return Value();
  });
  base::registerFunction("PRINT2AD", base::Effects::ShowsWindows, [](Args) {
    PRINT2AD();
    return Value();
  });
  base::registerFunction("_PRINT2END", base::Effects::ShowsWindows, [](Args) {
    _PRINT2END();
    return Value();
  });
  base::registerFunction("_EMAILPDF2BEGIN", base::Effects::ShowsWindows, [](Args) { return Value(_EMAILPDF2BEGIN() != nullptr); });
  base::registerFunction("_EMAILPDF2END", base::Effects::ShowsWindows, [](Args) {
    _EMAILPDF2END();
    return Value();
  });
  // GETPRNCAPS(printer, port, driver, capability, @count) -> list.
  base::registerFunction("GETPRNCAPS", base::Effects::Connects, [](Args a) {
    int count = 0;
    std::vector<Value> list = GETPRNCAPS(base::args::text(a, 0), base::args::text(a, 1), base::args::text(a, 2),
                                         base::args::whole(a, 3, 0), count);
    // The count goes back through the fifth argument, and only when the caller passed one.
    if (a.size() > 4) a[4] = Value(count);
    return Value::makeArray(base::Array(list.begin(), list.end()));
  });
}

}  // namespace listings
