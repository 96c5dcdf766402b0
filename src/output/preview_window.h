// The print preview window (QZ_RPREVIEW's window): a maximised window over a recorded job that shows
// its pages one or two at a time, zooms into a page, prints all pages, the current one or a range on
// the job's printer and exports the pages to a PDF file. The rules (page moves, zoom, two pages, the
// counter, the layout, the print range) are PreviewModel's; this window shows what the model says.
//
// The window runs through the modal seam of gui/ and returns when it closes; while it is open the
// window of the run is currentPreviewWindow(), so a test (or a handler of the seam) drives it through
// its commands. Closing the window ends the job, which erases its page files.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "gui/keyboard_locks.h"
#include "gui/kit_types.h"
#include "output/page_file.h"
#include "output/preview.h"

class QImage;
class QPoint;
class QScrollBar;

namespace controls {
class TBar;
class TBitmap;
class TBtnBmp;
class TComboBox;
class TDialog;
class TMenu;
class TMenuItem;
class TSay;
class TTimer;
class TWindow;
}  // namespace controls

namespace output {

class TPrinter;

// The preview's texts by the system's string numbers (22203 to 22232); "" for any other number.
std::string previewString(int nId);
// The keyboard indicators of the message bar: "Mayús", "Num" and "Despl" for the lock keys that are
// on, two blanks apart; nothing where the display does not tell.
std::string lockIndicatorsText(const std::optional<gui::KeyboardLocks>& locks);
// A button's tooltip: its prompt without the "&".
std::string previewToolTip(std::string_view cPrompt);
// Shown when a page file vanished while the preview was open.
inline constexpr const char* kPageFileMissingText =
    "Could not find the Metafile,\r\nplease check your TEMP environment variable";
// Whether the pages a job prints reach paper: a printer of the system, or the virtual paper of tests
// (setVirtualPaper); the virtual device alone has none.
bool jobHasPaper(const TPrinter& oPrinter);
// Said when the printer took none of the pages, followed by the printer's name.
inline constexpr const char* kPrintFailedText = "No se pudo imprimir en la impresora ";
// The magnifier cursor over the pages.
inline constexpr const char* kPreviewCursor = "Lupa";

// The bar's buttons, in their order on the bar.
enum class PreviewButtonKind { First, Previous, Next, Last, Zoom, TwoPages, Print, Pdf, Exit };

// Whether the file menu offers the PDF export: for invoice jobs (lFactura) only. The bar's PDF button
// is there for every job, so any preview can be exported.
bool previewMenuOffersPdf(const TPrinter& oPrinter);

class PreviewWindow {
 public:
  PreviewWindow(TPrinter& oPrinter, PreviewModel& oModel);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // Builds the window and runs it until it is closed (in the modal mode the report's dialog and the
  // main window are hidden meanwhile and given back by RESTAURADLG).
  void Run(controls::TWindow* oReportDlg = nullptr);
  // Builds the window and shows it without waiting (the non-modal preview); onClosed runs once when
  // the window has closed.
  void Open(std::function<void()> onClosed);

  // ---- Commands ----
  void TOPPAGE();
  void PREVPAGE();
  void NEXTPAGE();
  void BOTTOMPAGE();
  void ZOOM(bool lRefresh = true);
  void TWOPAGES(bool lRefresh = true);
  void SETFACTOR(int nFactor);
  // Prints at once for a job of one page, else asks for the pages (dialog 20101).
  void PRINTPAGE();
  // Prints the chosen pages on the job's printer; answers how many were printed.
  int PRINTPRV(PrintRangeKind nOption, int nFrom, int nTo);
  bool EXPORTPDF();
  // nDir -1 / +1 with lPage false: one step; lPage: a tenth of the range; nPos > 0: to that position.
  void VSCROLL(int nDir, bool lPage = false, int nPos = 0);
  void HSCROLL(int nDir, bool lPage = false, int nPos = 0);
  // A double click on the main / second page at (row, col) of the viewer.
  void SETORG1(int nRow, int nCol);
  void SETORG2(int nRow, int nCol);
  void CHECKKEY(int nKey);
  void PAINTMETA();
  // Closes the window (the Exit command).
  void End();

  // ---- What it shows ----
  const PreviewModel& model() const { return model_; }
  controls::TDialog& window() const { return *wnd_; }
  controls::TMenu& menu() const { return *menu_; }
  controls::TBtnBmp* button(PreviewButtonKind kind) const;
  controls::TComboBox& factorCombo() const { return *factorCombo_; }
  std::string counterText() const;
  // The page loaded in each viewer (0: none).
  int mainViewerPage() const { return page1_; }
  int secondViewerPage() const { return page2_; }
  bool isSecondViewerVisible() const;
  // The viewer's rectangle in the window {top, left, bottom, right}.
  gui::Rect viewerRect(int nViewer) const;
  // The zoomed page's origin in page pixels (column, row).
  QPoint origin() const;
  int vScrollPos() const { return vPos_; }
  int hScrollPos() const { return hPos_; }
  // The picture a viewer shows (1 main, 2 second).
  QImage viewerPicture(int nViewer) const;
  // The viewer's widget (1 main, 2 second), for its pointer.
  QWidget* viewerWidget(int nViewer) const;
  // The window's scroll bars: shown while the page is zoomed (range 1 .. 20 x factor), hidden with
  // range 0 otherwise. Their arrows, page areas and thumb scroll the page as VSCROLL / HSCROLL do.
  QScrollBar* scrollBar(bool lVertical) const;
  // The message bar: the text of the button or menu item under the mouse, else the preview's own.
  std::string messageText() const;
  // The message bar's date and clock, as the clock of the program shows them.
  std::string clockText() const;
  // The message bar's keyboard indicators: the lock keys that are on, as the display lights them.
  std::string locksText() const;
  // Shows a message in the message bar (empty: the preview's own text).
  void SetMsg(std::string_view cMsg);

 private:
  void build();
  void closed();
  void BUILDMENU(bool lNoPrint);
  void buildBar();
  void loadPages();
  void loadViewer(int nViewer, int nPage);
  void showViewer(int nViewer);
  void refreshCounter();
  void swapZoomControls();
  void swapTwoPagesControls();
  void applyScrollRange();
  void scrollTo(bool lVertical, int nPos);
  int menuTop() const;
  void hideCallers(controls::TWindow* oReportDlg);
  void buildScrollBars();
  void buildMessageBar();
  void refreshClock();
  // The scroll bars' thumbs to the page's positions.
  void syncScrollBars();
  // The client area the pages are laid out in: the window less the menu and the visible scroll bars.
  int clientWidth() const;
  int clientHeight() const;

  TPrinter& prn_;
  PreviewModel& model_;
  std::shared_ptr<controls::TDialog> wnd_;
  std::shared_ptr<controls::TMenu> menu_;
  std::shared_ptr<controls::TBar> bar_;
  std::vector<std::shared_ptr<controls::TBtnBmp>> buttons_;
  std::shared_ptr<controls::TMenuItem> zoomItem_, unzoomItem_, twoItem_, oneItem_;
  std::vector<std::shared_ptr<controls::TMenuItem>> factorItems_;
  std::shared_ptr<controls::TComboBox> factorCombo_;
  std::string factorText_ = "1";
  std::shared_ptr<controls::TSay> factorLabel_, counter_, message_, clock_, locks_;
  std::shared_ptr<controls::TTimer> clockTimer_;
  std::string cMsg_;
  struct KitParts;                   // the scroll bars and the message bar's watchers (preview_window.cpp)
  std::unique_ptr<KitParts> kit_;
  std::shared_ptr<controls::TBitmap> viewer1_, viewer2_;
  std::optional<PageData> data1_, data2_;
  int page1_ = 0, page2_ = 0;
  gui::Point origin_;
  int vPos_ = 1, hPos_ = 1;
  bool factorSet_ = false;
  bool inFactor_ = false;
  controls::TWindow* hiddenReport_ = nullptr;
  controls::TWindow* hiddenMain_ = nullptr;
  std::function<void()> onClosed_;
};

// The preview window open now; nullptr when none is.
PreviewWindow* currentPreviewWindow();

// Makes this window the preview's: QZ_RPREVIEW and TPrinter::Preview open it.
void installPreviewWindow();

// RESTAURADLG: after a modal preview, shows, enables and focuses the main window and the report's
// dialog, and makes the job's remembered folder current when there is one. Answers true.
bool RESTAURADLG(controls::TWindow* oReport, controls::TWindow* oMainWnd, TPrinter& oPrinter);

}  // namespace output
