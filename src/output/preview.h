// The print preview's rules (QZ_RPREVIEW): one preview at a time over a recorded job, its pages, zoom
// and two-page mode, the page counter, the print range and the export to PDF. The window that shows
// the pages paints what this model says; the rules are here so they are tested without a screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"

namespace controls {
class TWindow;
}

namespace output {

class TPrinter;

// Said when a second preview is asked for while one is open (string 22220 of the system).
inline constexpr const char* kPreviewOpenText = "Ya hay una vista previa abierta.";
inline constexpr const char* kPdfCancelledText = "Proceso cancelado";
inline constexpr const char* kPdfTitle = "Guardar fichero PDF";
inline constexpr const char* kPdfFolderKey = "preview.saveto.pdf";

// The state of one preview.
class PreviewModel {
 public:
  // nPages pages; lWide: the page is at least as wide as it is high.
  PreviewModel(int nPages, bool lWide);

  int nPage() const { return nPage_; }
  int nPages() const { return nPages_; }
  bool isZoomed() const { return lZoom_; }
  bool isTwoPages() const { return lTwoPages_; }
  int factor() const { return nFactor_; }
  // The page of the second viewer in two-page mode; 0 when it is empty (last page, or one page mode).
  int secondPage() const;

  // Each answers false (the preview beeps) when it cannot move: already on that page.
  bool TopPage();
  bool PrevPage();
  bool NextPage();
  bool BottomPage();
  // Toggles two-page mode; false (a beep) for a job of one page or a wide page. Leaves zoom first.
  bool TwoPages();
  // Toggles zoom; zooming in leaves two-page mode first.
  void Zoom();
  // Factor 1 to 9; a change of factor while not zoomed zooms in.
  void SetFactor(int nFactor);
  // The scroll range's maximum: 20 x factor while zoomed, else 0.
  int scrollMax() const { return lZoom_ ? 20 * nFactor_ : 0; }
  // Makes the page shown in the second viewer the current one (a double click there); false when
  // the second viewer is empty.
  bool TakeSecondPage();

  // The page counter: prefix + page + " / " + pages.
  std::string counterText(std::string_view cPrefix) const;
  // Where the viewers go in a client area {top, left, bottom, right} (PAINTMETA).
  gui::Rect mainViewer(int nClientWidth, int nClientHeight) const;
  gui::Rect secondViewer(int nClientWidth, int nClientHeight) const;

 private:
  int nPages_ = 0;
  bool lWide_ = false;
  int nPage_ = 1;
  bool lZoom_ = false;
  bool lTwoPages_ = false;
  int nFactor_ = 1;
};

// VSCROLL / HSCROLL: the zoomed page's origin for scroll position nPos (1 to nMax) over a resolution:
// a step is the whole part of nResolution / nMax; the origin step x (nPos - 1), kept within 0 and
// the resolution. 0 when there is no range.
int scrollOrigin(int nResolution, int nMax, int nPos);
// SETORG1 / SETORG2: the scroll position a double click at nOffset of nExtent pixels asks for: the
// whole part of nOffset / nExtent x 20 x factor, minus 9, at least 0 (0: not scrolled).
int clickScrollPosition(int nOffset, int nExtent, int nFactor);

// The print dialog's choice: all pages, the current one or a range.
enum class PrintRangeKind { All = 1, Current = 2, Range = 3 };
// The pages printed, from 1.
std::vector<int> pagesToPrint(PrintRangeKind kind, int nCurrent, int nFrom, int nTo, int nPages);
// The range dialog's fields: "from" between 1 and "to"; "to" between "from" and the pages.
bool acceptFrom(int nFrom, int nTo);
bool acceptTo(int nFrom, int nTo, int nPages);

// A PDF name as the export uses it: ".pdf" added unless the name already ends in ".pdf" (any case).
std::string pdfFileName(std::string_view cName);

// EXPORTPDF: asks for the file (the chooser answers "" when cancelled), asks before replacing an
// existing one, remembers its folder and writes the job's pages to it. A cancelled choice says
// kPdfCancelledText; a PDF that could not be written says so. Whether the PDF was written.
bool EXPORTPDF(TPrinter& oPrinter, const std::function<std::string()>& chooseFile);

// QZ_RPREVIEW: opens the preview of a recorded job (the window set by setPreviewWindow, which returns
// when it closes) and ends the job after it. While one is open another is refused with
// kPreviewOpenText, and the refused job is ended at once, so its page files go. oReport, when given,
// is the calling report's dialog, which a modal preview hides while it is open (previewCaller()).
// A job that is not modal (lPrvModal false) goes to the non-modal window when one is set
// (setModelessPreviewWindow): the window takes the job over (TPrinter::TakeJob), QZ_RPREVIEW returns
// at once, and the pages live until the window closes, however soon the caller ends its printer.
void QZ_RPREVIEW(TPrinter& oPrinter, controls::TWindow* oReport = nullptr);
// The non-modal window: given the job it owns from now on; it shows the pages and returns at once,
// and calls previewClosed() once it has closed and ended the job.
void setModelessPreviewWindow(std::function<void(std::unique_ptr<TPrinter>, controls::TWindow*)> window);
// Said by the non-modal window when it has closed: another preview may open.
void previewClosed();
// The calling report's dialog of the preview being opened; nullptr when none was given.
controls::TWindow* previewCaller();
void setPreviewWindow(std::function<void(TPrinter&, PreviewModel&)> window);
bool isPreviewOpen();
// Whether a preview window is there to show pages.
bool hasPreviewWindow();
// Back to no preview open and no window (tests).
void resetPreviewState();

}  // namespace output
