// TDTReport: the quick column report that browses and direct listings print through: a title,
// header and footer lines, and one column per field, laid out on the system's printer object
// (printed, or recorded for the preview).
//
// Layout of a page, in device pixels: margins of 0.2 inch on every side; the title lines centred, the
// header lines at the left, a line, the column titles, a line, the rows one font height apart, and
// the footer lines at the bottom. Columns stand one separator (the width of "B") apart. Fonts are
// given in points at 72 to the inch and scaled to the device's resolution.
//
// Groups and totals: columns marked lTotal add up their numbers. A group breaks wherever its key
// changes from one row to the next; at the break a single line across the page, the group's footer
// text (when it has one) and the group's sums under their columns. At the end a double line and the
// sums of the whole report. A summary report (lSummary) prints only the group and report totals.
//
// While it plays, a progress dialog shows the page being made: the dialog 20102 when printing and
// 20100 when previewing, its label 101 the page, its button 2 stopping the report (disabled when
// lNoCancel). A stopped report prints nothing more; the pages made so far are previewed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/font.h"
#include "output/quick_report_device.h"

namespace controls {
class BrowseSource;
class TDialog;
class TSay;
class TWBrowse;
}  // namespace controls

namespace output {

class TPrinter;

enum class ReportAlign { Left, Center, Right };
// "CENTER" or "CENTERED", "LEFT", "RIGHT" (any case); anything else is `fallback`.
ReportAlign reportAlign(std::string_view text, ReportAlign fallback);

struct ReportColumn {
  std::vector<std::string> aTitle;  // title lines
  int nData = 0;                    // the source column it shows (1-based)
  ReportAlign nAlign = ReportAlign::Left;
  bool lTotal = false;              // its numbers are added up
  int nSize = 0;                    // at least this many widths of "B" wide
};

struct ReportGroup {
  std::function<std::string()> bGroup;                      // the group's key for the current row
  std::function<std::string(const std::string& key)> bHeader;  // a line before each group ("" none)
  std::function<std::string(const std::string& key)> bFooter;  // the text of its totals line
};

inline constexpr int kReportProgressPrinting = 20102;
inline constexpr int kReportProgressPreview = 20100;
inline constexpr int kReportProgressPage = 101;
inline constexpr int kReportProgressCancel = 2;

class TDTReport {
 public:
  // New(aTitle, aHead, aFoot, aFont, -, lSummary, -, -, lPrinter, lScreen, cFile, oDevice, cName,
  // cTitleAlign, cHeadAlign, cFootAlign). With neither printer nor screen the report goes to the
  // text-file device of cFile when a name is given, else it prints. A device given is used as it
  // is: a recording device makes a screen report. A device that cannot be made leaves the report
  // uncreated.
  static std::unique_ptr<TDTReport> New(std::vector<std::string> aTitle = {}, std::vector<std::string> aHead = {},
                                        std::vector<std::string> aFoot = {}, std::vector<gui::LogFont> aFont = {},
                                        bool lPrinter = false, bool lScreen = false, std::string_view cFile = {},
                                        TPrinter* oDevice = nullptr, std::string_view cName = {},
                                        std::string_view cTitleAlign = {}, std::string_view cHeadAlign = {},
                                        std::string_view cFootAlign = {});
  ~TDTReport();

  void AddColumn(ReportColumn column) { aColumns.push_back(std::move(column)); }
  void AddGroup(ReportGroup group) { aGroups.push_back(std::move(group)); }

  // Activate(bFor): lays the report out (Stabilize) and plays it over every row of the source for
  // which bFor holds; a screen report then goes to the preview. False when nothing was printed: the
  // report was not created, had no columns, or was too wide and the user said no.
  bool Activate(controls::BrowseSource& source, const std::function<bool()>& bFor = {});
  // The layout: column widths from their titles and texts; a report wider than the page turns to
  // landscape once without asking; still too wide, the user is asked whether to print it anyway.
  bool Stabilize(controls::BrowseSource& source);
  void End();

  bool isCreated() const { return dev_ != nullptr; }
  bool isScreen() const { return lScreen; }
  // The printer object it prints on (nullptr on a text file or when not created).
  TPrinter* device() const { return dev_ ? dev_->printer() : nullptr; }
  QuickReportDevice* reportDevice() const { return dev_; }
  const std::vector<int>& columnWidths() const { return aWidths; }

  std::string cName;
  std::vector<std::string> aTitle, aHead, aFoot;
  std::vector<ReportColumn> aColumns;
  ReportAlign nTitleAlign = ReportAlign::Center;
  ReportAlign nHeadAlign = ReportAlign::Left;
  ReportAlign nFootAlign = ReportAlign::Left;
  bool lAutoLand = true;
  bool lStable = false;
  bool lSummary = false;   // totals only
  bool lNoCancel = false;  // the progress dialog's button stays disabled
  bool lBreak = false;     // the report was stopped
  std::vector<ReportGroup> aGroups;
  // Run while playing, as the kit's report runs them.
  std::function<bool()> bWhile;
  std::function<void()> bStartPage, bEndPage, bStartLine, bEndLine;
  std::function<void(const std::string& key)> bStartGroup, bEndGroup;

  // The progress dialog while the report plays (nullptr otherwise).
  controls::TDialog* progress() const { return progress_; }
  // The sums of the whole report after Stabilize, one per column (0 for columns without lTotal).
  const std::vector<double>& grandTotals() const { return aGrandTotals; }
  // A footer line's text worked out as its page ends, as the kit's footer blocks were (a page
  // number): given the line (0-based) and the page's number (from 1). Without it aFoot's texts print
  // as they are; aFoot gives the number of footer lines either way.
  std::function<std::string(std::size_t nLine, int nPage)> bFootLine;

 private:
  TDTReport() = default;
  int pageWidth() const;
  void startPage(int& row, int page);
  void endPage(int page);
  bool play(controls::BrowseSource& source, const std::function<bool()>& bFor);
  // A line of texts in the columns (an empty text leaves its column blank), on a new page when the
  // page is full.
  void printLine(int& row, int& page, const std::vector<std::string>& cells, const std::string& first = {});
  void printRule(int& row, int& page, int lines);
  std::string totalText(size_t column, double total) const;

  controls::TDialog* progress_ = nullptr;
  controls::TSay* pageSay_ = nullptr;
  std::vector<double> aGrandTotals;
  std::vector<int> aDecimals;  // decimals shown in each column's totals

  std::unique_ptr<TPrinter> owned_;           // a printer object made for the report
  std::unique_ptr<QuickReportDevice> devOwned_;  // the device it prints on
  QuickReportDevice* dev_ = nullptr;
  bool lScreen = false;
  std::vector<gui::LogFont> fontsInPoints_;
  std::vector<gui::Font> aFont;  // scaled to the device
  std::vector<int> aWidths;      // pixels per column
  int nSeparator = 0;
  int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;  // margins in pixels
};

// The quick report of a browse: its headers as column titles, its rows, the title given; printed or
// recorded for the preview. False when nothing was printed.
bool printBrowse(controls::TWBrowse& browse, std::string_view cTitle, bool lScreen = true);

// The question and title shown when a report is too wide for the page even in landscape.
inline constexpr const char* kTooWideQuestion =
    "El listado es más ancho que la página y no cabe en horizontal. ¿ Desea imprimirlo de todos modos ?";
inline constexpr const char* kTooWideTitle = "Listado demasiado ancho";

}  // namespace output
