// TDTReport: layout and play of the quick column report on the printer object.
#include "output/tdtreport.h"

#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "frame/msgbox.h"
#include "frame/system_routines.h"
#include "gui/application.h"
#include "gui/modal.h"
#include "output/printer.h"

namespace output {

// Case is ignored. Text that names no alignment, the empty string included, gives the fallback.
ReportAlign reportAlign(std::string_view text, ReportAlign fallback) {
  const std::string t = base::upper(text);
  if (t == "CENTER" || t == "CENTERED") return ReportAlign::Center;
  if (t == "LEFT") return ReportAlign::Left;
  if (t == "RIGHT") return ReportAlign::Right;
  return fallback;
}

namespace {
// The codes are those the device's Say takes as its pad.
int padOf(ReportAlign a) { return a == ReportAlign::Right ? 1 : a == ReportAlign::Center ? 2 : 0; }
}  // namespace

// Picks the device by precedence: a printer passed in, then the preview, then a printer of its
// own; a file is used only when cFile is given and neither lPrinter nor lScreen is set. The result
// is never null: when no device can be made, dev_ stays null and Activate answers false.
std::unique_ptr<TDTReport> TDTReport::New(std::vector<std::string> aTitle, std::vector<std::string> aHead,
                                          std::vector<std::string> aFoot, std::vector<gui::LogFont> aFont,
                                          bool lPrinter, bool lScreen, std::string_view cFile, TPrinter* oDevice,
                                          std::string_view cName, std::string_view cTitleAlign,
                                          std::string_view cHeadAlign, std::string_view cFootAlign) {
  std::unique_ptr<TDTReport> r(new TDTReport());
  // Title, header and footer default to one empty line.
  r->aTitle = aTitle.empty() ? std::vector<std::string>{""} : std::move(aTitle);
  r->aHead = aHead.empty() ? std::vector<std::string>{""} : std::move(aHead);
  r->aFoot = aFoot.empty() ? std::vector<std::string>{""} : std::move(aFoot);
  r->nTitleAlign = reportAlign(cTitleAlign, ReportAlign::Center);
  r->nHeadAlign = reportAlign(cHeadAlign, ReportAlign::Left);
  r->nFootAlign = reportAlign(cFootAlign, ReportAlign::Left);
  // At least one font must exist, since aFont[0] measures and prints all the text.
  r->fontsInPoints_ = aFont.empty() ? std::vector<gui::LogFont>{gui::LogFont{"ARIAL", -10}} : std::move(aFont);
  // The caller keeps its printer and only the adapter is owned here. The printer's lMeta decides
  // lScreen, whatever the argument says.
  if (oDevice) {
    r->devOwned_ = printerReportDevice(*oDevice);
    r->lScreen = oDevice->lMeta;
  } else if (lScreen) {
    r->owned_ = TPrinter::New(cName.empty() ? "Listado QZ" : cName, false, true);
    r->lScreen = true;
  } else if (lPrinter || cFile.empty()) {
    r->owned_ = TPrinter::New(cName.empty() ? "Listado QZ" : cName, false);
  } else {
    r->devOwned_ = quickReportFileDevice(cFile);
  }
  // A printer made here gets the same adapter, so the drawing code works through dev_ alone.
  if (r->owned_) r->devOwned_ = printerReportDevice(*r->owned_);
  if (!r->devOwned_ || !r->devOwned_->hasContext()) {
    r->devOwned_.reset();
    r->owned_.reset();
    return r;
  }
  r->dev_ = r->devOwned_.get();
  const std::string document = r->dev_->document();
  r->cName = !cName.empty() ? std::string(cName) : !document.empty() ? document : "Listado QZ";
  // Fonts from points to the device's pixels.
  const int dpi = r->dev_->nLogPixelY();
  for (gui::LogFont lf : r->fontsInPoints_) {
    // At 600 dots per inch a height of -10 becomes -6000 / 72 = -83: the sign is kept and the
    // fraction dropped.
    lf.height = lf.height * dpi / 72;
    lf.width = lf.width * dpi / 72;
    r->aFont.emplace_back(lf);
  }
  // The width of one B is both the gap between columns and the unit of a column's nSize.
  r->nSeparator = r->dev_->textWidth("B", r->aFont[0]);
  // Margins are a fifth of an inch, 120 pixels at 600 dots per inch.
  r->nLeft = r->nRight = r->dev_->nLogPixelX() / 5;
  r->nTop = r->nBottom = dpi / 5;
  return r;
}

// Closes a job still open, as after a printed report on which nobody called End.
TDTReport::~TDTReport() { End(); }

// May be called again, since the pointers are cleared and a second call finds nothing to end. An
// owned printer is ended directly and not through its adapter too, which would end the same job
// twice.
void TDTReport::End() {
  // owned_ is also null when the caller passed the printer, so that printer's job ends here while
  // the object stays the caller's.
  if (devOwned_ && !owned_ && dev_) (void)dev_->End();  // a device of its own (a text file)
  if (owned_) {
    owned_->End();
    owned_.reset();
  }
  devOwned_.reset();
  dev_ = nullptr;
}

int TDTReport::pageWidth() const { return dev_ ? dev_->nHorzRes() - nLeft - nRight : 0; }

namespace {

// The decimals a number written as text shows ("12.50" shows 2).
int decimalsOf(std::string_view text) {
  const std::string t = base::allTrim(text);
  const size_t dot = t.find('.');
  if (dot == std::string::npos) return 0;
  // Counting stops at the first character that is not a digit: "12.50%" gives 2 and "7." gives 0.
  size_t n = 0;
  while (dot + 1 + n < t.size() && t[dot + 1 + n] >= '0' && t[dot + 1 + n] <= '9') ++n;
  return static_cast<int>(n);
}

// A number is used as it is; other values are parsed from their text, or from an empty string when
// they have none.
double numberOf(const base::Value& v) { return v.isNumber() ? v.number() : base::val(v.textOr("")); }

}  // namespace

// Uses the most decimals Stabilize saw in the column, so one holding 3 and 12.50 shows its sums
// with two.
std::string TDTReport::totalText(size_t column, double total) const {
  const int decimals = column < aDecimals.size() ? aDecimals[column] : 0;
  return base::allTrim(base::str(total, 20, decimals));
}

// Measures the columns over the whole source before anything prints, because headings, rows and
// rules are all placed from aWidths. bFor and bWhile are not applied here, so rows they leave out
// still count in the widths and in aGrandTotals. False means there is no device or column, or the
// user declined a report wider than the page.
bool TDTReport::Stabilize(controls::BrowseSource& source) {
  lStable = false;
  if (!dev_ || aColumns.empty()) return false;
  const gui::Font& f = aFont[0];
  aWidths.assign(aColumns.size(), 0);
  aGrandTotals.assign(aColumns.size(), 0);
  aDecimals.assign(aColumns.size(), 0);
  // Measuring moves the source, so its current row is kept and put back afterwards.
  const long keep = source.currentRow();
  for (size_t c = 0; c < aColumns.size(); ++c) {
    for (const std::string& t : aColumns[c].aTitle) aWidths[c] = std::max(aWidths[c], dev_->textWidth(t, f));
    // nSize is a minimum, not a limit: 10 with a separator of 50 pixels reserves 500, and longer
    // text still widens the column.
    aWidths[c] = std::max(aWidths[c], aColumns[c].nSize * nSeparator);
    for (long r = 1; r <= source.rowCount(); ++r) {
      source.goToRow(r);
      const std::string text = source.cellText(aColumns[c].nData);
      // A summary prints no rows, so their text does not widen its columns.
      if (!lSummary) aWidths[c] = std::max(aWidths[c], dev_->textWidth(text, f));
      if (aColumns[c].lTotal) {
        aGrandTotals[c] += numberOf(source.cellValue(aColumns[c].nData));
        aDecimals[c] = std::max(aDecimals[c], decimalsOf(text));
      }
    }
    // The report's sums are the widest a total column shows.
    if (aColumns[c].lTotal) aWidths[c] = std::max(aWidths[c], dev_->textWidth(totalText(c, aGrandTotals[c]), f));
  }
  source.goToRow(keep);
  int total = 0;
  for (int w : aWidths) total += w;
  // Gaps stand only between columns: three of 500 with a gap of 50 take 1600. The early return for
  // no columns keeps the unsigned size() - 1 from wrapping.
  total += nSeparator * static_cast<int>(aWidths.size() - 1);
  // pageWidth asks the device each time, so the next test sees the page as it is after turning,
  // and the question comes up only if the report is still too wide.
  if (total > pageWidth() && lAutoLand && dev_->GetOrientation() == 1) dev_->SetLandscape();
  if (total > pageWidth() && !frame::MsgYesNo(base::Value(std::string(kTooWideQuestion)),
                                              base::Value(std::string(kTooWideTitle))))
    return false;
  lStable = true;
  return true;
}

// page counts from 0 and is shown from 1. row is set here, not read, and is left at the first free
// position below the headings.
void TDTReport::startPage(int& row, int page) {
  dev_->StartPage();
  if (pageSay_) pageSay_->SetText("Página " + std::to_string(page + 1));
  // Runs before the title is drawn, so a change it makes to aTitle shows on this page.
  if (bStartPage) bStartPage();
  const gui::Font& f = aFont[0];
  const int lineHeight = dev_->textHeight(f);
  const int width = pageWidth();
  row = nTop;
  for (const std::string& t : aTitle) {
    dev_->Say(row, nLeft, t, f, width, padOf(nTitleAlign));
    row += lineHeight;
  }
  (void)page;
  for (const std::string& t : aHead) {
    dev_->Say(row, nLeft, t, f, width, padOf(nHeadAlign));
    row += lineHeight;
  }
  dev_->Line(row, nLeft, row, nLeft + width);
  row += lineHeight / 4;
  size_t titleLines = 0;
  // The column with the most title lines sets the height; shorter titles start at the top and
  // leave blanks below.
  for (const auto& c : aColumns) titleLines = std::max(titleLines, c.aTitle.size());
  for (size_t l = 0; l < titleLines; ++l) {
    int x = nLeft;
    for (size_t c = 0; c < aColumns.size(); ++c) {
      if (l < aColumns[c].aTitle.size())
        dev_->Say(row, x, aColumns[c].aTitle[l], f, aWidths[c], padOf(aColumns[c].nAlign));
      x += aWidths[c] + nSeparator;
    }
    row += lineHeight;
  }
  dev_->Line(row, nLeft, row, nLeft + width);
  row += lineHeight / 4;
}

void TDTReport::endPage(int page) {
  const gui::Font& f = aFont[0];
  // The footer is placed upwards from the bottom margin. printLine and printRule compute the same
  // position as their limit, so the three must change together.
  int row = dev_->nVertRes() - nBottom - dev_->textHeight(f) * static_cast<int>(aFoot.size());
  for (std::size_t i = 0; i < aFoot.size(); ++i) {
    // bFootLine replaces the text of a line, but aFoot still sets how many lines there are.
    const std::string t = bFootLine ? bFootLine(i, page + 1) : aFoot[i];
    dev_->Say(row, nLeft, t, f, pageWidth(), padOf(nFootAlign));
    row += dev_->textHeight(f);
  }
  if (bEndPage) bEndPage();
  dev_->EndPage();
}

// Prints one line across the columns and moves row past it, first turning the page when the line
// does not fit. row and page are the caller's, so a turn made here carries on into its next lines.
void TDTReport::printLine(int& row, int& page, const std::vector<std::string>& cells, const std::string& first) {
  const gui::Font& f = aFont[0];
  const int lineHeight = dev_->textHeight(f);
  const int lastRow = dev_->nVertRes() - nBottom - lineHeight * static_cast<int>(aFoot.size());
  // With a limit of 2890 and lines of 50, a line at 2840 still fits and one at 2850 goes to a new
  // page.
  if (row + lineHeight > lastRow) {
    // The footer takes the old page number and the headings the new one.
    endPage(page++);
    startPage(row, page);
  }
  int x = nLeft;
  for (size_t c = 0; c < aColumns.size(); ++c) {
    // cells may be shorter than the columns, as for a group header, which passes none; x advances
    // all the same.
    const std::string& text = c < cells.size() ? cells[c] : std::string();
    if (!text.empty())
      dev_->Say(row, x, text, f, aWidths[c], padOf(aColumns[c].nAlign));
    x += aWidths[c] + nSeparator;
  }
  // A text of its own (a group's header or footer) at the left, over the columns without a total.
  if (!first.empty()) dev_->Say(row, nLeft, first, f, 0, 0);
  row += lineHeight;
}

// Turns the page as printLine does, but asks for only half a line of room.
void TDTReport::printRule(int& row, int& page, int lines) {
  const gui::Font& f = aFont[0];
  const int lineHeight = dev_->textHeight(f);
  const int lastRow = dev_->nVertRes() - nBottom - lineHeight * static_cast<int>(aFoot.size());
  if (row + lineHeight / 2 > lastRow) {
    endPage(page++);
    startPage(row, page);
  }
  // The rule spans the total columns only; the two of a double rule stand a little apart (on a
  // device of character lines they fall together).
  const int gap = lineHeight >= 8 ? std::max(2, lineHeight / 8) : 0;
  int x = nLeft;
  for (size_t c = 0; c < aColumns.size(); ++c) {
    if (aColumns[c].lTotal)
      for (int l = 0; l < lines; ++l) {
        const int y = row + l * gap;
        dev_->Line(y, x, y, x + aWidths[c]);
      }
    x += aWidths[c] + nSeparator;
  }
  // With a line height of 40 the gap is 5: a double rule is drawn at row and row + 5, and row
  // moves on by 10 + 5 = 15.
  row += lineHeight / 4 + (lines - 1) * gap;
}

// Prints the report in one pass over the source, breaking groups and adding up as it goes. Needs
// the widths and decimals from Stabilize. Answers false when lBreak stopped it.
bool TDTReport::play(controls::BrowseSource& source, const std::function<bool()>& bFor) {
  int page = 0, row = 0;
  bool anyTotal = false;
  for (const ReportColumn& c : aColumns) anyTotal = anyTotal || c.lTotal;
  startPage(row, page);
  std::vector<std::string> keys(aGroups.size());
  std::vector<std::vector<double>> groupTotals(aGroups.size(), std::vector<double>(aColumns.size(), 0));
  std::vector<double> totals(aColumns.size(), 0);
  bool started = false;
  // Columns without a total stay empty, which leaves room for a footer text at the left.
  auto sums = [this](const std::vector<double>& values) {
    std::vector<std::string> cells(aColumns.size());
    for (size_t c = 0; c < aColumns.size(); ++c)
      if (aColumns[c].lTotal) cells[c] = totalText(c, values[c]);
    return cells;
  };
  // Closes groups from the innermost up to level `from` (0 is the outermost).
  auto closeGroups = [&](size_t from) {
    // The test comes before the decrement, so with three groups and from 1 it visits 2 and then 1,
    // and from 0 does not wrap.
    for (size_t g = aGroups.size(); g-- > from;) {
      if (anyTotal) printRule(row, page, 1);
      // keys[g] still holds the key of the group being closed, though on a change of key the
      // source already stands on the next group's row.
      const std::string footer = aGroups[g].bFooter ? aGroups[g].bFooter(keys[g]) : std::string();
      if (anyTotal || !footer.empty()) printLine(row, page, sums(groupTotals[g]), footer);
      if (bEndGroup) bEndGroup(keys[g]);
      std::fill(groupTotals[g].begin(), groupTotals[g].end(), 0);
    }
  };
  const long keep = source.currentRow();
  // lBreak is tested between rows, so a stop takes effect once the current row is finished.
  for (long r = 1; r <= source.rowCount() && !lBreak; ++r) {
    source.goToRow(r);
    // bWhile ends the report at the first row it refuses, whereas bFor only skips the row. Both
    // come before the keys are read, so a skipped row breaks no group.
    if (bWhile && !bWhile()) break;
    if (bFor && !bFor()) continue;
    // The first group whose key changed breaks it and every group inside it.
    size_t changed = aGroups.size();
    std::vector<std::string> now(aGroups.size());
    for (size_t g = 0; g < aGroups.size(); ++g) {
      now[g] = aGroups[g].bGroup ? aGroups[g].bGroup() : std::string();
      // Going from keys A, 1 to B, 1 sets changed to 0, so the inner group is closed and reopened
      // although its own key is equal. On the first row printed every group opens.
      if (changed == aGroups.size() && (!started || now[g] != keys[g])) changed = g;
    }
    // Must come before this row's values are added, or they would count in the group that is
    // ending.
    if (started && changed < aGroups.size()) closeGroups(changed);
    for (size_t g = changed; g < aGroups.size(); ++g) {
      keys[g] = now[g];
      if (bStartGroup) bStartGroup(keys[g]);
      const std::string header = aGroups[g].bHeader ? aGroups[g].bHeader(keys[g]) : std::string();
      if (!header.empty()) printLine(row, page, {}, header);
    }
    started = true;
    if (bStartLine) bStartLine();
    std::vector<std::string> cells(aColumns.size());
    for (size_t c = 0; c < aColumns.size(); ++c) {
      cells[c] = source.cellText(aColumns[c].nData);
      if (!aColumns[c].lTotal) continue;
      const double v = numberOf(source.cellValue(aColumns[c].nData));
      totals[c] += v;
      // Each level keeps its own sum, so closing an inner group clears nothing of the outer ones.
      for (auto& group : groupTotals) group[c] += v;
    }
    if (!lSummary) printLine(row, page, cells);
    if (bEndLine) bEndLine();
    // The button of the progress dialog is seen between rows.
    if (progress_) gui::runPendingEvents();
  }
  // A stopped report gets no closing sums, since they would cover only part of the rows; its last
  // page is still ended below.
  if (!lBreak) {
    if (started) closeGroups(0);
    if (anyTotal) {
      printRule(row, page, 2);
      printLine(row, page, sums(totals));
    }
  }
  endPage(page);
  source.goToRow(keep);
  return !lBreak;
}

// Lays the report out, then plays it from inside a progress dialog. Answers true only if it ran to
// its end. A printed job stays open until End or the destructor; a failed layout ends it at once.
bool TDTReport::Activate(controls::BrowseSource& source, const std::function<bool()>& bFor) {
  if (!dev_ || aColumns.empty() || !Stabilize(source)) {
    End();
    return false;
  }
  lBreak = false;
  bool done = false;
  {
    auto dlg = controls::TDialog::New(0, 0, 0, 0, {}, std::to_string(lScreen ? kReportProgressPreview
                                                                            : kReportProgressPrinting));
    dlg->SetFont(controls::TFont::FromLogFont(
        gui::LogFont{frame::CFONTNAME(), frame::NFONTVSIZE() ? -frame::NFONTVSIZE() : -11, frame::NFONTHSIZE()}));
    auto cancel = controls::TButton::ReDefine(kReportProgressCancel, [this] { lBreak = true; }, *dlg);
    auto say = controls::TSay::ReDefine(kReportProgressPage, *dlg);
    if (lNoCancel) cancel->Disable();
    // Both pointers are borrowed from the dialog's controls and are cleared below before those are
    // destroyed.
    progress_ = dlg.get();
    pageSay_ = say.get();
    dlg->modalInfo.kind = gui::ModalKind::Progress;
    // Closing the dialog stops the report as its button does.
    dlg->bValid = [this, &done] {
      if (!done) lBreak = true;
      return true;
    };
    dlg->bStart = [this, &source, &bFor, &done, raw = dlg.get()] {
      (void)play(source, bFor);
      // Set before End, so that a bValid run by this closing does not mark a finished report as
      // stopped.
      done = true;
      raw->End(gui::IDOK);
    };
    // play runs within this call, which is why bStart can hold references to locals.
    dlg->Activate(true);
    if (!done) {
      // The dialog was closed before it started playing.
      lBreak = true;
    }
    progress_ = nullptr;
    pageSay_ = nullptr;
  }
  // Only a printer made by New is previewed here; one passed in is left to its caller.
  if (lScreen && owned_) {
    // The preview takes the recorded pages over (those made so far when stopped) and ends the job.
    owned_->Preview();
    // Let go without End, since the preview ends the job; the destructor then finds nothing to
    // close.
    owned_.reset();
    devOwned_.reset();
    dev_ = nullptr;
  }
  return !lBreak;
}

// Makes a report with one column for each of the browse's and runs it over the browse's own
// source. The report is destroyed on return, which ends a printed job.
bool printBrowse(controls::TWBrowse& browse, std::string_view cTitle, bool lScreen) {
  if (!browse.oSource) return false;
  std::unique_ptr<TDTReport> report = TDTReport::New({std::string(cTitle)}, {}, {}, {}, !lScreen, lScreen);
  const int columns = browse.oSource->columnCount();
  for (int c = 1; c <= columns; ++c) {
    ReportColumn column;
    // Source columns count from 1 and aHeaders from 0; a column beyond the headers gets no title.
    column.nData = c;
    if (static_cast<size_t>(c) <= browse.aHeaders.size()) column.aTitle = {browse.aHeaders[static_cast<size_t>(c - 1)]};
    report->AddColumn(column);
  }
  return report->Activate(*browse.oSource);
}

}  // namespace output
