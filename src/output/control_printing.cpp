// The controls' printing: a browse's listing through the quick report, a field's notes line by line.
#include "output/control_printing.h"

#include <algorithm>

#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/window_print.h"
#include "output/printer.h"
#include "output/tdtreport.h"

namespace output {

namespace {

// The browse's rows as the listing prints them: a bitmap cell is a blank.
class ListingSource : public controls::BrowseSource {
 public:
  // Keeps only a reference, so the browse's source must outlive this object. Moving to a row here
  // moves the browse's own source too.
  explicit ListingSource(controls::BrowseSource& rows) : rows_(rows) {}
  long rowCount() const override { return rows_.rowCount(); }
  long currentRow() const override { return rows_.currentRow(); }
  bool goToRow(long row) override { return rows_.goToRow(row); }
  int columnCount() const override { return rows_.columnCount(); }
  std::string cellText(int column) const override { return controls::browseListingCell(rows_.cellValue(column)); }
  // Goes through cellText, so the report gets the same listing text whichever of the two it asks
  // for, never the raw value.
  base::Value cellValue(int column) const override { return base::Value(cellText(column)); }

 private:
  controls::BrowseSource& rows_;
};

}  // namespace

bool printBrowseListing(controls::TWBrowse& browse, const controls::BrowseListing& listing) {
  if (!browse.oSource) return false;
  // Printing and preview are passed as opposites of the one lPreview flag.
  std::unique_ptr<TDTReport> report = TDTReport::New({listing.cTitle}, {listing.cHeader}, {""}, {}, !listing.lPreview,
                                                     listing.lPreview, {}, nullptr, listing.cDocument);
  if (!report->isCreated()) return false;
  report->bFootLine = [](std::size_t, int nPage) { return controls::browseListingFooter(nPage); };
  for (size_t c = 0; c < listing.aTitles.size(); ++c) {
    ReportColumn column;
    column.aTitle = {listing.aTitles[c]};
    // Source columns count from 1 and follow the order of the titles: title 0 reads column 1. With
    // three titles and two sizes, the third column gets size 0.
    column.nData = static_cast<int>(c + 1);
    column.nSize = c < listing.aSizes.size() ? listing.aSizes[c] : 0;
    report->AddColumn(std::move(column));
  }
  // Lives on the stack, which is enough because the report uses it only during Activate.
  ListingSource rows(*browse.oSource);
  return report->Activate(rows);
}

controls::NotesPrintResult printNotesOn(TPrinter& printer, const std::vector<std::string>& lines,
                                        const gui::Font& font) {
  // No page is open yet. Starting at -1 makes the first line open one, while an empty list opens
  // none and still answers Printed.
  int page = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const controls::NotesLinePlace place = controls::notesLinePlace(static_cast<int>(i), printer.nVertRes());
    // A change of page number closes the open page before starting the next; the device is tested
    // after each start, before anything is written on it.
    if (place.nPage != page) {
      if (page >= 0) printer.EndPage();
      printer.StartPage();
      page = place.nPage;
      if (!printer.hDCOut()) return controls::NotesPrintResult::NoPrinter;
    }
    printer.Say(place.nRow, 0, lines[i], &font);
  }
  if (page >= 0) printer.EndPage();
  return controls::NotesPrintResult::Printed;
}

controls::NotesPrintResult printNotes(const std::vector<std::string>& lines, const gui::Font& font) {
  std::unique_ptr<TPrinter> printer = TPrinter::New(controls::kNotesDocument);
  if (!printer) return controls::NotesPrintResult::NoPrinter;
  const controls::NotesPrintResult result = printNotesOn(*printer, lines, font);
  // Runs whatever the result was, so the print job is ended even when the notes could not be
  // written.
  printer->End();
  return result;
}

bool printWindowPictureOn(TPrinter& printer, const gui::Bitmap& picture, int nScale) {
  printer.StartPage();
  if (!printer.hDCOut()) return false;
  // A scale of zero or less counts as 1. A picture of 200 by 100 at scale 3 is printed 600 by 300.
  const int scale = std::max(nScale, 1);
  printer.SayImage(0, 0, picture, picture.width() * scale, picture.height() * scale);
  printer.EndPage();
  return true;
}

bool printWindowPicture(const gui::Bitmap& picture, std::string_view cDocument, int nScale) {
  // Tested before the printer is opened, so an empty picture starts no print job.
  if (picture.isNull()) return false;
  std::unique_ptr<TPrinter> printer = TPrinter::New(cDocument);
  if (!printer) return false;
  const bool printed = printWindowPictureOn(*printer, picture, nScale);
  printer->End();
  return printed;
}

// Hands the three routines to the controls layer, which thus reaches printing through hooks; their
// signatures must match what the setters take.
void installControlPrinting() {
  controls::setBrowseListingPrinter(printBrowseListing);
  controls::setNotesPrinter(printNotes);
  controls::setWindowPrinter(printWindowPicture);
}

}  // namespace output
