// The printer object as a report device (contract in report_device.h).
#include "reports/print/report_device.h"

#include "output/printer.h"

namespace reports {

// Passes a report's calls on to the printer object it owns, and answers with neutral values once
// that object is gone. The printer leaves in one of two ways: End finishes and drops it for a
// printing job, or release hands a recorded job to the preview. After either, hasContext is false
// and drawing calls do nothing.
PrinterReportDevice::PrinterReportDevice(std::unique_ptr<output::TPrinter> printer, bool lScreen)
    : printer_(std::move(printer)), lScreen_(lScreen) {}

// Ends a job nobody finished or took over. After release or a printing End the pointer is null, so
// the job is not ended twice.
PrinterReportDevice::~PrinterReportDevice() {
  if (printer_) printer_->End();
}

std::string PrinterReportDevice::documentName() const { return printer_ ? printer_->cDocument : std::string(); }

int PrinterReportDevice::StartPage() {
  if (!printer_) return 0;
  printer_->StartPage();
  // Read after the page has started, so it is the new page's number.
  return printer_->nPage;
}

void PrinterReportDevice::EndPage() {
  if (printer_) printer_->EndPage();
}

bool PrinterReportDevice::End() {
  // A recording job stays open for the preview, which ends it; a printing job ends here.
  if (printer_ && !lScreen_) {
    printer_->End();
    // Dropping the object makes a second End harmless and turns hasContext false.
    printer_.reset();
  }
  return true;
}

void PrinterReportDevice::Say(int nRow, int nCol, std::string_view cText, const gui::Font* oFont, int nWidth,
                              gui::Color nClr, bool lOpaque, int nPad) {
  if (printer_)
    printer_->Say(nRow, nCol, cText, oFont, nWidth, nClr, lOpaque ? gui::BkMode::Opaque : gui::BkMode::Transparent,
                  nPad);
}

void PrinterReportDevice::Line(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) {
  if (printer_) printer_->Line(nTop, nLeft, nBottom, nRight, &oPen);
}

void PrinterReportDevice::Box(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen& oPen) {
  if (printer_) printer_->Box(nTop, nLeft, nBottom, nRight, &oPen);
}

void PrinterReportDevice::FillRect(const gui::Rect& aRect, gui::Color nColour) {
  if (printer_) printer_->FillRect(aRect, gui::Brush::solid(nColour));
}

bool PrinterReportDevice::SayBitmap(int nRow, int nCol, std::string_view cFile, int nWidth, int nHeight) {
  // Without a printer the test stops at the null pointer and answers false, as for an image that
  // was not drawn.
  return printer_ && printer_->SayBitmap(nRow, nCol, cFile, nWidth, nHeight);
}

int PrinterReportDevice::nHorzRes() const { return printer_ ? printer_->nHorzRes() : 0; }
int PrinterReportDevice::nVertRes() const { return printer_ ? printer_->nVertRes() : 0; }
double PrinterReportDevice::nHorzSize() const {
  // Pixels over pixels per inch, at 25.4 mm an inch: 2400 pixels at 300 per inch are 203.2 mm.
  return printer_ ? printer_->nHorzRes() * 25.4 / printer_->nLogPixelX() : 0;
}
double PrinterReportDevice::nVertSize() const {
  return printer_ ? printer_->nVertRes() * 25.4 / printer_->nLogPixelY() : 0;
}
// The fallback is 1, not 0, because callers divide by it, as TQZWebPr::QZLine does with the
// vertical value.
int PrinterReportDevice::nLogPixelX() const { return printer_ ? printer_->nLogPixelX() : 1; }
int PrinterReportDevice::nLogPixelY() const { return printer_ ? printer_->nLogPixelY() : 1; }
int PrinterReportDevice::nOffsetX() const { return printer_ ? printer_->device().offsetX : 0; }
int PrinterReportDevice::nOffsetY() const { return printer_ ? printer_->device().offsetY : 0; }

gui::Point PrinterReportDevice::Cmtr2Pix(double nRow, double nCol) const {
  // Without a printer every position collapses to the origin.
  return printer_ ? printer_->Cmtr2Pix(nRow, nCol) : gui::Point{0, 0};
}

std::pair<double, double> PrinterReportDevice::Pix2Mmtr(int nRow, int nCol) const {
  return printer_ ? printer_->Pix2Mmtr(nRow, nCol) : std::pair<double, double>{0, 0};
}

int PrinterReportDevice::GetOrientation() const { return printer_ ? printer_->GetOrientation() : 1; }

void PrinterReportDevice::SetLandscape() {
  if (printer_) printer_->SetLandscape();
}

void PrinterReportDevice::SetCopies(int nCopies) {
  if (printer_) printer_->SetCopies(nCopies);
}

}  // namespace reports
