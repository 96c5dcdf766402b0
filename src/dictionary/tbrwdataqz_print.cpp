// The print and font buttons of the data browse window (contract in tbrwdataqz.h): the browse
// printed through the quick report of the output layer, and the browse's font chooser.
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/twindow.h"
#include "dictionary/table_report.h"
#include "dictionary/tbrwdataqz.h"
#include "output/tdtreport.h"

namespace dictionary {

namespace {

constexpr int kDefaultColumnPixels = 80;  // a column of the browse without a width

// The browse's rows as the report prints them: the browse's own source, each cell through
// brwReportCell.
class PrintedCells : public controls::BrowseSource {
 public:
  explicit PrintedCells(controls::BrowseSource& rows) : rows_(rows) {}
  long rowCount() const override { return rows_.rowCount(); }
  long currentRow() const override { return rows_.currentRow(); }
  bool goToRow(long row) override { return rows_.goToRow(row); }
  int columnCount() const override { return rows_.columnCount(); }
  std::string cellText(int column) const override { return brwReportCell(rows_.cellValue(column)); }

 private:
  controls::BrowseSource& rows_;
};

}  // namespace

std::string brwReportCell(const base::Value& value) {
  if (value.isArray()) {
    const base::Array& a = *value.array();
    return a.size() == 4 ? controls::browseCellText(a[3]) : std::string();
  }
  // The kit's browse held a bitmap as a number, which printed blank; here a bitmap is its
  // descriptor and a number is a value the browse shows, so it prints as shown.
  if (controls::descriptorOf(value)) return " ";
  return controls::browseCellText(value);
}

bool TBrwDataQZ::BrwReport(std::string_view cTitle, bool lPreview) {
  if (!oBrw || !oSource) return false;
  const std::string title = !cTitle.empty() ? std::string(cTitle) : oWnd ? oWnd->GetText() : cCaption;
  std::unique_ptr<output::TDTReport> report =
      output::TDTReport::New({title}, {quickReportHeader()}, {std::string()}, {}, !lPreview, lPreview, {}, nullptr,
                             "Informe");
  if (!report) return false;
  report->bFootLine = [](std::size_t, int nPage) { return quickReportFooter(nPage); };
  const int letter = std::max(1, oBrw->browseFont().textWidth("B"));
  for (int c = 1; c <= oSource->columnCount(); ++c) {
    const std::size_t i = static_cast<std::size_t>(c - 1);
    const int pixels = i < aColSizes.size() && aColSizes[i] > 0 ? aColSizes[i] : kDefaultColumnPixels;
    output::ReportColumn column;
    column.aTitle = {i < aHeaders.size() ? aHeaders[i] : std::string(" ")};
    column.nData = c;
    column.nSize = std::max(1, pixels / letter);
    report->AddColumn(std::move(column));
  }
  const long keep = oSource->currentRow();
  PrintedCells cells(*oSource);
  const bool printed = report->Activate(cells);
  // The report walked the rows: the browse goes back to its record and repaints.
  if (keep > 0) (void)oSource->goToRow(keep);
  oBrw->Refresh();
  return printed;
}

void TBrwDataQZ::BrwFont() {
  if (oBrw) oBrw->SelFont();
}

}  // namespace dictionary
