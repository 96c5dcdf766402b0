// The print preview's rules (contract in preview.h).
#include "output/preview.h"

#include <algorithm>

#include "base/text.h"
#include "base/value.h"
#include "frame/config_paths.h"
#include "frame/msgbox.h"
#include "os/file.h"
#include "os/winpath.h"
#include "output/pdf.h"
#include "output/printer.h"

namespace output {

// A negative count becomes 0. The current page still starts at 1, and with no pages all four moves
// answer false.
PreviewModel::PreviewModel(int nPages, bool lWide) : nPages_(std::max(nPages, 0)), lWide_(lWide) {}

int PreviewModel::secondPage() const { return lTwoPages_ && nPage_ < nPages_ ? nPage_ + 1 : 0; }

bool PreviewModel::TopPage() {
  if (nPage_ == 1) return false;
  nPage_ = 1;
  return true;
}
bool PreviewModel::PrevPage() {
  if (nPage_ <= 1) return false;
  --nPage_;
  return true;
}
bool PreviewModel::NextPage() {
  if (nPage_ >= nPages_) return false;
  ++nPage_;
  return true;
}
bool PreviewModel::BottomPage() {
  if (nPage_ >= nPages_) return false;
  nPage_ = nPages_;
  return true;
}

bool PreviewModel::TwoPages() {
  // Only switching on can be refused; switching off works for any job. Zoom and two-page mode are
  // never on together, a rule Zoom() keeps from its side.
  if (!lTwoPages_ && (nPages_ <= 1 || lWide_)) return false;
  if (!lTwoPages_ && lZoom_) lZoom_ = false;
  lTwoPages_ = !lTwoPages_;
  return true;
}

void PreviewModel::Zoom() {
  if (!lZoom_ && lTwoPages_) lTwoPages_ = false;
  lZoom_ = !lZoom_;
}

void PreviewModel::SetFactor(int n) {
  n = std::clamp(n, 1, 9);
  const bool changed = n != nFactor_;
  nFactor_ = n;
  // Goes through Zoom() so that two-page mode is left as well. Asking for the factor already set
  // changes nothing, even when not zoomed, and 12 is taken as 9.
  if (changed && !lZoom_) Zoom();
}

bool PreviewModel::TakeSecondPage() {
  const int second = secondPage();
  if (second == 0) return false;
  nPage_ = second;
  return true;
}

std::string PreviewModel::counterText(std::string_view prefix) const {
  return std::string(prefix) + std::to_string(nPage_) + " / " + std::to_string(nPages_);
}

// For a client area of 1000 x 600, h becomes 628 and the bottom 548. A tall page gets half = 250
// and spans 250 to 750. Two pages get half = 200 around w / 4, so 50 to 450. Zoomed, w is 980 and
// half 460, which gives 30 to 950 with the bottom at 528.
gui::Rect PreviewModel::mainViewer(int w, int h) const {
  h += 28;
  if (lTwoPages_) {
    const int half = static_cast<int>(w / 2 * 0.4);
    return {50, w / 4 - half, h - 80, w / 4 + half};
  }
  const double ratio = lZoom_ ? 0.47 : lWide_ ? 0.4 : 0.25;
  if (lZoom_) {
    w -= 20;
    h -= 20;
  }
  const int half = static_cast<int>(w * ratio);
  return {50, w / 2 - half, h - 80, w / 2 + half};
}

gui::Rect PreviewModel::secondViewer(int w, int h) const {
  if (!lTwoPages_) return {};
  gui::Rect r = mainViewer(w, h);
  // Moves the first viewer's place half a client width to the right: 50 to 450 becomes 550 to 950
  // at width 1000.
  r.left += w / 2;
  r.right += w / 2;
  return r;
}

int scrollOrigin(int nResolution, int nMax, int nPos) {
  if (nMax <= 0 || nResolution <= 0) return 0;
  // Resolution 4800 with nMax 40 gives steps of 120, so position 11 is origin 1200. Position 0
  // would give -120 and is held at 0.
  const int step = nResolution / nMax;
  return std::clamp(step * (nPos - 1), 0, nResolution);
}

int clickScrollPosition(int nOffset, int nExtent, int nFactor) {
  if (nExtent <= 0) return 0;
  // A click at 300 of 600 with factor 2 gives 0.5 x 20 x 2 - 9 = 11. The cast cuts the fraction
  // before 9 is taken off.
  const int pos = static_cast<int>(static_cast<double>(nOffset) / nExtent * 20 * nFactor) - 9;
  return std::max(pos, 0);
}

std::vector<int> pagesToPrint(PrintRangeKind kind, int nCurrent, int nFrom, int nTo, int nPages) {
  std::vector<int> pages;
  if (kind == PrintRangeKind::Current) {
    if (nCurrent >= 1 && nCurrent <= nPages) pages.push_back(nCurrent);
    return pages;
  }
  // A job of one page ignores the range fields. Otherwise the range is cut to the job: 0 to 99 of
  // 5 pages prints 1 to 5, and 4 to 2 prints none.
  if (kind == PrintRangeKind::All || nPages <= 1) {
    nFrom = 1;
    nTo = nPages;
  }
  for (int p = std::max(nFrom, 1); p <= std::min(nTo, nPages); ++p) pages.push_back(p);
  return pages;
}

bool acceptFrom(int nFrom, int nTo) { return nFrom >= 1 && nFrom <= nTo; }
bool acceptTo(int nFrom, int nTo, int nPages) { return nTo >= nFrom && nTo <= nPages; }

std::string pdfFileName(std::string_view cName) {
  std::string name = base::allTrim(cName);
  // "informe.PDF" stays as it is and "informe.txt" becomes "informe.txt.pdf". An empty name would
  // become ".pdf", which is why EXPORTPDF rules it out first.
  if (base::upper(base::right(name, 4)) != ".PDF") name += ".pdf";
  return name;
}

bool EXPORTPDF(TPrinter& oPrinter, const std::function<std::string()>& chooseFile) {
  if (oPrinter.pageFiles().empty()) return false;
  // Without a chooser the export counts as cancelled.
  const std::string chosen = chooseFile ? base::allTrim(chooseFile()) : std::string();
  if (chosen.empty()) {
    frame::MsgStop(base::Value(kPdfCancelledText), base::Value("Atención"));
    return false;
  }
  const std::string file = pdfFileName(chosen);
  // Asked about the completed name, so the question concerns the file that would really be
  // replaced.
  if (os::fileExists(file) &&
      !frame::MsgYesNo(base::Value(file + " ya existe.\n\r¿Desea reemplazarlo?"), base::Value(kPdfTitle)))
    return false;
  // Remembered before the PDF is written, so the folder is kept even if writing fails.
  if (const std::string folder = os::folderOf(file); !folder.empty()) frame::SETCONFIGPATH(kPdfFolderKey, folder);
  std::string list;
  for (const std::string& page : oPrinter.pageFiles()) list += (list.empty() ? "" : ";") + page;
  // A PDF that could not be written is a failure the user is told of, never a silent success.
  if (!EMFTOPDF(list, file)) {
    frame::MsgStop(base::Value("No se pudo crear el fichero PDF: " + file), base::Value("Atención"));
    return false;
  }
  return true;
}

namespace {
// A modal preview clears this when its window returns; a non-modal one leaves it set until
// previewClosed().
bool g_open = false;
std::function<void(TPrinter&, PreviewModel&)> g_window;
std::function<void(std::unique_ptr<TPrinter>, controls::TWindow*)> g_modeless;
// Set only while the modal window runs; the non-modal window gets the dialog as an argument.
controls::TWindow* g_caller = nullptr;
}  // namespace

controls::TWindow* previewCaller() { return g_caller; }

void setPreviewWindow(std::function<void(TPrinter&, PreviewModel&)> window) { g_window = std::move(window); }
bool isPreviewOpen() { return g_open; }
bool hasPreviewWindow() { return static_cast<bool>(g_window); }

void setModelessPreviewWindow(std::function<void(std::unique_ptr<TPrinter>, controls::TWindow*)> window) {
  g_modeless = std::move(window);
}

void previewClosed() { g_open = false; }

void resetPreviewState() {
  g_open = false;
  g_window = nullptr;
  g_modeless = nullptr;
  g_caller = nullptr;
}

void QZ_RPREVIEW(TPrinter& oPrinter, controls::TWindow* oReport) {
  if (g_open) {
    frame::MsgStop(base::Value(kPreviewOpenText));
    // The refused job's pages are not kept for anyone.
    oPrinter.End();
    return;
  }
  if (!oPrinter.lPrvModal && g_modeless) {
    // The window owns the job from here on; the caller's printer keeps nothing to erase.
    g_open = true;
    g_modeless(oPrinter.TakeJob(), oReport);
    return;
  }
  g_open = true;
  // A square page counts as wide, so it has no two-page mode.
  PreviewModel model(static_cast<int>(oPrinter.pageFiles().size()), oPrinter.nHorzRes() >= oPrinter.nVertRes());
  g_caller = oReport;
  if (g_window) g_window(oPrinter, model);
  g_caller = nullptr;
  g_open = false;
  // Ends the job only after the window has returned, since the window shows its pages. With no
  // window set, the job ends at once.
  oPrinter.End();
}

}  // namespace output
