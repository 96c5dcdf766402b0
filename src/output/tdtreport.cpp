// TDTReport: layout and play of the quick column report on the printer object.
#include "output/tdtreport.h"

#include <algorithm>

#include "base/text.h"
#include "controls/browse_source.h"
#include "controls/twbrowse.h"
#include "frame/msgbox.h"
#include "output/printer.h"

namespace output {

ReportAlign reportAlign(std::string_view text, ReportAlign fallback) {
  const std::string t = base::upper(text);
  if (t == "CENTER" || t == "CENTERED") return ReportAlign::Center;
  if (t == "LEFT") return ReportAlign::Left;
  if (t == "RIGHT") return ReportAlign::Right;
  return fallback;
}

namespace {
int padOf(ReportAlign a) { return a == ReportAlign::Right ? 1 : a == ReportAlign::Center ? 2 : 0; }
}  // namespace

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
  r->fontsInPoints_ = aFont.empty() ? std::vector<gui::LogFont>{gui::LogFont{"ARIAL", -10}} : std::move(aFont);
  if (oDevice) {
    r->oDevice = oDevice;
    r->lScreen = oDevice->lMeta;
  } else if (lScreen) {
    r->owned_ = TPrinter::New(cName.empty() ? "Listado QZ" : cName, false, true);
    r->lScreen = true;
  } else if (lPrinter || cFile.empty()) {
    r->owned_ = TPrinter::New(cName.empty() ? "Listado QZ" : cName, false);
  }
  if (r->owned_) r->oDevice = r->owned_.get();
  if (!r->oDevice) return r;
  r->cName = !cName.empty() ? std::string(cName) : !r->oDevice->cDocument.empty() ? r->oDevice->cDocument : "Listado QZ";
  // Fonts from points to the device's pixels.
  const int dpi = r->oDevice->nLogPixelY();
  for (gui::LogFont lf : r->fontsInPoints_) {
    lf.height = lf.height * dpi / 72;
    lf.width = lf.width * dpi / 72;
    r->aFont.emplace_back(lf);
  }
  r->nSeparator = r->aFont[0].textWidth("B");
  r->nLeft = r->nRight = r->oDevice->nLogPixelX() / 5;
  r->nTop = r->nBottom = dpi / 5;
  return r;
}

TDTReport::~TDTReport() { End(); }

void TDTReport::End() {
  if (owned_) {
    owned_->End();
    owned_.reset();
  }
  oDevice = nullptr;
}

int TDTReport::pageWidth() const { return oDevice ? oDevice->nHorzRes() - nLeft - nRight : 0; }

bool TDTReport::Stabilize(controls::BrowseSource& source) {
  lStable = false;
  if (!oDevice || aColumns.empty()) return false;
  const gui::Font& f = aFont[0];
  aWidths.assign(aColumns.size(), 0);
  const long keep = source.currentRow();
  for (size_t c = 0; c < aColumns.size(); ++c) {
    for (const std::string& t : aColumns[c].aTitle) aWidths[c] = std::max(aWidths[c], f.textWidth(t));
    for (long r = 1; r <= source.rowCount(); ++r) {
      source.goToRow(r);
      aWidths[c] = std::max(aWidths[c], f.textWidth(source.cellText(aColumns[c].nData)));
    }
  }
  source.goToRow(keep);
  int total = 0;
  for (int w : aWidths) total += w;
  total += nSeparator * static_cast<int>(aWidths.size() - 1);
  if (total > pageWidth() && lAutoLand && oDevice->GetOrientation() == 1) oDevice->SetLandscape();
  if (total > pageWidth() && !frame::MsgYesNo(base::Value(std::string(kTooWideQuestion)),
                                              base::Value(std::string(kTooWideTitle))))
    return false;
  lStable = true;
  return true;
}

void TDTReport::startPage(int& row, int page) {
  oDevice->StartPage();
  const gui::Font& f = aFont[0];
  const int lineHeight = f.height();
  const int width = pageWidth();
  row = nTop;
  for (const std::string& t : aTitle) {
    oDevice->Say(row, nLeft, t, &f, width, 0, gui::BkMode::Transparent, padOf(nTitleAlign));
    row += lineHeight;
  }
  (void)page;
  for (const std::string& t : aHead) {
    oDevice->Say(row, nLeft, t, &f, width, 0, gui::BkMode::Transparent, padOf(nHeadAlign));
    row += lineHeight;
  }
  const gui::Pen line{gui::PenStyle::Solid, std::max(1, oDevice->nLogPixelY() / 150), 0};
  oDevice->Line(row, nLeft, row, nLeft + width, &line);
  row += lineHeight / 4;
  size_t titleLines = 0;
  for (const auto& c : aColumns) titleLines = std::max(titleLines, c.aTitle.size());
  for (size_t l = 0; l < titleLines; ++l) {
    int x = nLeft;
    for (size_t c = 0; c < aColumns.size(); ++c) {
      if (l < aColumns[c].aTitle.size())
        oDevice->Say(row, x, aColumns[c].aTitle[l], &f, aWidths[c], 0, gui::BkMode::Transparent,
                     padOf(aColumns[c].nAlign));
      x += aWidths[c] + nSeparator;
    }
    row += lineHeight;
  }
  oDevice->Line(row, nLeft, row, nLeft + width, &line);
  row += lineHeight / 4;
}

void TDTReport::endPage(int page) {
  const gui::Font& f = aFont[0];
  int row = oDevice->nVertRes() - nBottom - f.height() * static_cast<int>(aFoot.size());
  (void)page;
  for (const std::string& t : aFoot) {
    oDevice->Say(row, nLeft, t, &f, pageWidth(), 0, gui::BkMode::Transparent, padOf(nFootAlign));
    row += f.height();
  }
  oDevice->EndPage();
}

bool TDTReport::Activate(controls::BrowseSource& source, const std::function<bool()>& bFor) {
  if (!oDevice || aColumns.empty() || !Stabilize(source)) {
    End();
    return false;
  }
  const gui::Font& f = aFont[0];
  const int lineHeight = f.height();
  const int lastRow = oDevice->nVertRes() - nBottom - lineHeight * static_cast<int>(aFoot.size());
  int page = 0, row = 0;
  startPage(row, page);
  const long keep = source.currentRow();
  for (long r = 1; r <= source.rowCount(); ++r) {
    source.goToRow(r);
    if (bFor && !bFor()) continue;
    if (row + lineHeight > lastRow) {
      endPage(page++);
      startPage(row, page);
    }
    int x = nLeft;
    for (size_t c = 0; c < aColumns.size(); ++c) {
      oDevice->Say(row, x, source.cellText(aColumns[c].nData), &f, aWidths[c], 0, gui::BkMode::Transparent,
                   padOf(aColumns[c].nAlign));
      x += aWidths[c] + nSeparator;
    }
    row += lineHeight;
  }
  endPage(page);
  source.goToRow(keep);
  if (lScreen && owned_) {
    // The preview takes the recorded pages over and ends the job.
    owned_->Preview();
    owned_.reset();
    oDevice = nullptr;
  }
  return true;
}

bool printBrowse(controls::TWBrowse& browse, std::string_view cTitle, bool lScreen) {
  if (!browse.oSource) return false;
  std::unique_ptr<TDTReport> report = TDTReport::New({std::string(cTitle)}, {}, {}, {}, !lScreen, lScreen);
  const int columns = browse.oSource->columnCount();
  for (int c = 1; c <= columns; ++c) {
    ReportColumn column;
    column.nData = c;
    if (static_cast<size_t>(c) <= browse.aHeaders.size()) column.aTitle = {browse.aHeaders[static_cast<size_t>(c - 1)]};
    report->AddColumn(column);
  }
  return report->Activate(*browse.oSource);
}

}  // namespace output
