// The printed listing of a browse: its columns, texts and the hook to the printer.
#include "controls/browse/browse_report.h"

#include <utility>

#include "base/date.h"
#include "base/number.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/twindow.h"
#include "os/clock.h"

namespace controls {

namespace {
BrowseListingPrinter& printerSlot() {
  static BrowseListingPrinter printer;
  return printer;
}
}  // namespace

std::string browseListingHeader(std::string_view cDate, std::string_view cTime) {
  return "Fecha: " + std::string(cDate) + ", Hora: " + std::string(cTime);
}

std::string browseListingFooter(int nPage) { return "Zarn QZ - Página" + base::str(nPage, 3); }

std::string browseListingCell(const base::Value& value) {
  // The kit's browse held a bitmap as a number; here a bitmap is its descriptor, and a number is a
  // value the browse shows as text, so it prints as shown.
  if (descriptorOf(value)) return " ";
  return browseCellText(value);
}

int browseListingSize(int nPixels, int nLetterWidth) {
  if (nPixels <= 0) nPixels = kBrowseListingDefaultWidth;
  if (nLetterWidth <= 0) return 1;
  return std::max(1, nPixels / nLetterWidth);
}

BrowseListing browseListing(const TWBrowse& browse, std::string_view cTitle, bool lPreview) {
  BrowseListing l;
  l.cDocument = kBrowseListingDocument;
  l.cTitle = !cTitle.empty() ? std::string(cTitle) : browse.owner() ? browse.owner()->GetText() : std::string();
  l.cHeader = browseListingHeader(base::dToC(base::today()), os::timeText());
  l.lPreview = lPreview;
  const int columns = browse.oSource ? browse.oSource->columnCount() : 0;
  const int letter = browse.browseFont().textWidth("B");
  for (int c = 0; c < columns; ++c) {
    const size_t i = static_cast<size_t>(c);
    l.aTitles.push_back(i < browse.aHeaders.size() ? browse.aHeaders[i] : std::string());
    l.aSizes.push_back(browseListingSize(i < browse.aColSizes.size() ? browse.aColSizes[i] : 0, letter));
  }
  return l;
}

void setBrowseListingPrinter(BrowseListingPrinter printer) { printerSlot() = std::move(printer); }
const BrowseListingPrinter& browseListingPrinter() { return printerSlot(); }

bool TWBrowse::Report(std::string_view cTitle, bool lPreview) {
  const BrowseListingPrinter& printer = browseListingPrinter();
  if (!printer || !oSource) return false;
  const BrowseListing listing = browseListing(*this, cTitle, lPreview);
  const long keep = oSource->currentRow();
  const bool printed = printer(*this, listing);
  // The listing walked the source: the browse goes back to its row.
  if (keep > 0) (void)oSource->goToRow(keep);
  Refresh();
  return printed;
}

}  // namespace controls
