// The listing viewer: the screen destination of the listing engine. Instead of printing every page,
// TWList shows the listing in a window and paints only what is visible: a header block at the top,
// as many records as fit in the middle and a footer block at the bottom, raising the listing's
// callback for each part and each record as the user scrolls. With one group per screen it shows a
// group at a time, with "Siguiente" and "Anterior". TWinOwn is the window: the buttons, the keys,
// the mouse wheel and the painting of the text grid.
//
// Where the window lives: in the 2010 look, in a document window of the main frame (30 pixels inside
// the client area's top and bottom, 90 inside its sides) with a button bar; in the other looks, as a
// window inside the main frame's client area; without a main frame, as a window of its own. F12
// takes a viewer that lives in the main frame out into a floating frame (TWindowEx) and back. A
// modal viewer (the Shift key held down when it opens) starts outside, maximised, and stays there.
//
// Viewer events (callback(event, line by reference, flag by reference)):
//   4 paint the header; 5 paint one record at the line; 6 then 8 paint the footer; 10 a record passed
//   over while looking for the end of the group; 11 a record left the screen; 12 a new group is about
//   to be shown; 13 the previous group is shown again; 14 the group's totals (flag 0) or the end of
//   the listing (flag -1); 15 the running subtotals were put back (in anTotST, flag the group) before
//   a group is painted again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/kit/twindow.h"
#include "gui/font.h"
#include "listings/engine.h"
#include "listings/subtotal_file.h"

class QScrollBar;

namespace controls {
class TBar;
class TBtnBmp;
class TButton;
class TMdiChild;
class TTimer;
}

namespace listings {

enum ViewerEvent : int {
  kViewHeader = 4,
  kViewRecord = 5,
  kViewFooter = 6,
  kViewFooterEnd = 8,
  kViewPassed = 10,
  kViewLeft = 11,
  kViewNewGroup = 12,
  kViewPreviousGroup = 13,
  kViewGroupTotals = 14,
  kViewRestoreSubtotals = 15,
};

// What WLISTNEW takes besides the listing's request.
struct ViewerOptions {
  int linesPerRecord = 1;
  bool ejectOnGroup = false;  // one group per screen
  std::function<void(int kind, std::uint32_t recno)> doubleClick;  // 2 a detail line, 3 the header
  std::function<void(controls::TWindow& window, const std::string& title)> help;
  bool allowPrint = true;
  gui::Color textColour = 0;
  gui::Color paneColour = gui::kWhite;
  // Keep the running subtotals of each group in a work file: anTotST starts from the initial
  // values (their count is the number of values kept) and is put back at each repaint.
  bool keepSubtotals = false;
  std::vector<double> initialSubtotals;
  // Runs modally, outside the main window and maximised; none: modal when the Shift key is down as
  // the viewer opens.
  std::optional<bool> modal;
};

inline constexpr const char* kViewerFontDialog = "20069";

class TWinOwn;
class TWList;
TWList* WLISTNEW(const ListingRequest& request, const ViewerOptions& options);

class TWList : public ScreenOutput {
 public:
  TWList(const ListingRequest& request, const ViewerOptions& options);
  ~TWList() override;
  TWList(const TWList&) = delete;
  TWList& operator=(const TWList&) = delete;

  // ---- Output of the listing's callback ----
  void SayVentana(int line, int column, const std::string& text, const SayOptions& options) override;
  void Linea(int line, int column, int line2, int column2) override;
  // Comprimida, Normal and Expandida keep the kind (the window shows one size); PesoNegrita and
  // PesoNormal make the next texts bold or not, drawn in the bold screen font.
  void ActivarFuente(FontKind kind) override { nTipoFont = kind; }
  void SetBold(bool bold) override { lNegrita = bold; }
  void Comprimida() { ActivarFuente(FontKind::Compressed); }
  void Normal() { ActivarFuente(FontKind::Normal); }
  void Expandida() { ActivarFuente(FontKind::Expanded); }
  void PesoNegrita() { SetBold(true); }
  void PesoNormal() { SetBold(false); }
  // A stretch of a line written bold or in a colour of its own.
  struct TextRun {
    std::size_t start = 0;
    std::size_t length = 0;
    bool bold = false;
    gui::Color colour = gui::kNoColor;  // none: the window's text colour
  };
  // The stretches of a window line (0 the first); none for a plain line.
  const std::vector<TextRun>& runsOf(int line) const;

  // ---- Painting and layout ----
  // Ajustes: the window's height in text lines gives the detail lines and the records that fit.
  void Ajustes(int lines, int columns);
  void PintaTodo();
  // ---- Moving ----
  void LineaDown();
  void LineaUp();
  void PaginaDown();
  void PaginaUp();
  void Inicio();
  void Fin();
  void Izquierda();
  void Derecha();
  void Siguiente();
  void Anterior();
  void DobleClick(int line);
  void Refrescar();
  void Ayuda();
  // Re-runs the listing to another destination: the viewer closes without its end callback, which
  // the new run calls once.
  void Imprimir();
  // mFinListado: the end callback (unless the listing went to another destination), once.
  void mFinListado();

  // ---- What is shown ----
  // The visible text: each line of the window from the horizontal position, trailing blanks cut.
  std::vector<std::string> visibleLines() const;
  const std::vector<std::string>& lines() const { return aLineas; }
  const std::vector<std::uint32_t>& recordsOnScreen() const { return aNReg; }
  // ---- The scroll bars' view of it ----
  // The accepted records of the group shown, in order (kept until the group changes).
  const std::vector<std::uint32_t>& groupRecords();
  // The place of the first record shown among them (0 when none).
  int topIndex();
  // Shows the group from its record at that place on.
  void goToIndex(int index);
  // The widest line painted, in characters.
  int widestLine() const;
  // The first column shown, kept within the widest line.
  void setFirstColumn(int column);
  bool canGoNext() const { return lSiguiente; }
  bool canGoBack() const { return nSTT > 0; }
  bool hasMore() const { return lMas; }
  TWinOwn* window() const { return oWndL.get(); }

  const SubtotalFile& subtotalFile() const { return oFileSTC; }
  void focusOnce();

  // ---- The viewer's state, as the listing and its callback see it ----
  const std::string& title() const { return cTitulo; }
  int windowLines() const { return nAlto; }           // text lines of the window
  int headerLineCount() const { return nLineasCabecera; }
  int recordsFitting() const { return nRegDetalle; }  // records a page of the window shows
  int firstColumn() const { return nColsVentana; }    // the first column shown
  std::size_t groupsSeen() const { return nSTTes; }
  // The running subtotals the callback keeps, when the viewer keeps them (empty otherwise); the
  // callback adds to them and the viewer saves and restores them group by group.
  std::vector<double>& runningSubtotals() { return anTotST; }
  // The one-second timer that gives the window the focus once after it opens.
  const std::shared_ptr<controls::TTimer>& focusTimer() const { return oTimer; }

 private:
  FontKind nTipoFont = FontKind::Normal;
  bool lNegrita = false;
  std::string cTitulo;
  int nAlto = 0;             // text lines of the window
  int nAncho = 0;            // text columns of the window
  int nLineasCabecera = 0;
  int nLineasPie = 0;
  int nLineasDetalle = 0;
  int nRegDetalle = 1;       // records that fit
  int nLineasReg = 1;
  int nColsVentana = 0;      // the first column shown
  std::size_t nSTT = 0;      // the group shown
  std::size_t nSTTes = 1;    // groups seen
  std::vector<std::uint32_t> aRegST;  // the first record of each group
  bool lEjectFor = false;
  bool lToPrinter = false;
  std::uint32_t nRecnoInicial = 0;
  // The running subtotals the callback keeps, when the viewer keeps them (lSalvarSTC).
  bool lSalvarSTC = false;
  std::vector<double> anTotST;
  // The one-second timer that gives the window the focus once after it opens (the program may
  // still be busy handing the focus elsewhere when the viewer first shows).
  std::shared_ptr<controls::TTimer> oTimer;
  friend class TWinOwn;
  friend TWList* WLISTNEW(const ListingRequest& request, const ViewerOptions& options);
  void raise(int event, int& line, int& flag);
  void raiseAt(int event, int line, int flag = 0);
  bool fin();
  bool otroGrupo();
  // The first accepted record from the current one on (forward) within the group; false at the end.
  bool skipToAccepted();
  // The accepted record after/before a record within the group; 0 when none.
  std::uint32_t nextAccepted(std::uint32_t recno);
  std::uint32_t previousAccepted(std::uint32_t recno);
  void PintaDetalle(std::uint32_t start);
  void PintaPie();
  void clearDetail();
  void updateButtons();
  // The running values at the start of the group shown: from the work file, else the initial
  // values, else zeros; then event 15.
  void restoreSubtotals();
  bool saveSubtotals();
  int detailLine(std::size_t slot) const { return nLineasCabecera + static_cast<int>(slot) * nLineasReg; }

  ListingRequest request_;
  ViewerOptions options_;
  std::shared_ptr<TWinOwn> oWndL;
  std::vector<std::string> aLineas;
  std::vector<std::vector<TextRun>> aRuns_;  // beside aLineas, line by line
  // Lines first to last (exclusive) of the window moved by `by` lines (up when negative), the
  // lines left empty cleared, texts and stretches alike.
  void shiftLines(int first, int last, int by);
  void clearLine(int line);
  std::vector<std::uint32_t> aNReg;
  base::Value uClaveAnt;
  bool lSiguiente = true;
  bool lMas = false;
  bool lHeaderKnown = false;
  bool lFinished = false;
  int maxWritten_ = -1;
  SubtotalFile oFileSTC;
  std::vector<std::uint32_t> groupRecords_;
  std::size_t groupCounted_ = static_cast<std::size_t>(-1);  // the group groupRecords_ belongs to
};

// The floating frame a viewer moves into (F12): a window of its own that holds the viewer's window.
// Closing it closes the viewer.
class TWindowEx : public controls::TWindow {
 public:
  std::string className() const override { return "TWINDOWEX"; }
  // Create: a frame at that rectangle of the screen (pixels).
  static std::shared_ptr<TWindowEx> Create(int nLeft, int nTop, int nWidth, int nHeight, std::string_view cTitle);
};

// Where a viewer's window lives.
enum class ViewerHost {
  Own,   // a window of its own (no main frame, or a modal viewer)
  Main,  // inside the main frame's client area
  Mdi,   // in a document window of the main frame (the 2010 look)
};

// The window of a viewer.
class TWinOwn : public controls::TWindow {
 public:
  std::string className() const override { return "TWINOWN"; }
  static std::shared_ptr<TWinOwn> New(TWList& list, std::string_view title, ViewerHost host, bool modal);
  ~TWinOwn() override;

  int nAnchoBoton = 80;
  int nAltoBoton = 20;
  // The buttons by number (1 Siguiente, 2 Anterior, 3 Fuentes, 4 Cerrar, 5 Refrescar, 6 Ayuda,
  // 7 Imprimir); null for those not present. In the 2010 look they are the bar's (aBtnBar) and
  // these stay empty.
  std::vector<std::shared_ptr<controls::TButton>> aBtnSTT;
  std::vector<std::shared_ptr<controls::TBtnBmp>> aBtnBar;
  std::shared_ptr<controls::TBar> oTool;  // the 2010 look's button bar
  gui::Font hFontLw;
  gui::Font hFontBold;  // the same, weight 700
  int xChar = 8;
  int yChar = 16;
  bool lModal = false;
  bool lOut = false;  // in the floating frame

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
  bool End(int nResult = gui::IDCANCEL) override;
  // The text lines and columns the client area holds below the buttons and beside the scroll bars.
  void AdjClient();
  // The scroll bars: the vertical one counts the records of the group and stands on the first one
  // shown; the horizontal one counts columns in steps of 10. Each is enabled only when there is
  // something to scroll.
  QScrollBar* vScrollBar() const { return oVScroll_; }
  QScrollBar* hScrollBar() const { return oHScroll_; }
  void syncScrollBars();
  // What a scroll bar's action does (QAbstractSlider's action numbers): a line or a page either
  // way, the first or the last, or the slider dragged to its position.
  void VScroll(int action, int position = 0);
  void HScroll(int action, int position = 0);
  void Paint(gui::DeviceContext& dc);
  // Runs a button as its key does.
  void pressKey(int key);
  // Fuentes: the viewer's font dialog (kViewerFontDialog): the font shown, with its face, pitch, size
  // and a TrueType mark, and the chooser; a font chosen repaints the window in it and is kept for
  // the user's next viewers.
  void Fuentes();
  // The chooser alone; false when no font was chosen.
  bool chooseListFont();
  void SetListFont(const gui::Font& font);
  // The button bar's height in pixels.
  int barHeight() const;
  // GoOut: out of the main frame into a floating frame; GoIn: back. Each answers whether it moved
  // (a modal viewer and a window of its own stay where they are).
  bool GoOut();
  bool GoIn();
  ViewerHost host() const { return host_; }
  controls::TMdiChild* mdiChild() const { return oMdi_.get(); }
  TWindowEx* floatingFrame() const { return oFloat_.get(); }

 private:
  friend class TWList;
  friend TWList* WLISTNEW(const ListingRequest& request, const ViewerOptions& options);
  void CrearBotones(const ViewerOptions& options);
  // The 2010 look's bar buttons.
  void CrearBotones2(const ViewerOptions& options);
  // Whether a button (by number less one) is there for these options.
  std::vector<bool> buttonsPresent(const ViewerOptions& options) const;
  void fillHost(int width, int height);
  void buildScrollBars();
  QScrollBar* oVScroll_ = nullptr;  // children of the window: they end with it
  QScrollBar* oHScroll_ = nullptr;
  TWList* oList = nullptr;
  ViewerHost host_ = ViewerHost::Own;
  std::shared_ptr<controls::TMdiChild> oMdi_;
  std::shared_ptr<TWindowEx> oFloat_;
  int inLeft_ = 0, inTop_ = 0, inWidth_ = 0, inHeight_ = 0;  // the place inside the main frame
  // The document window or the floating frame that is closing the viewer.
  enum class ClosingHost { None, Mdi, Float };
  ClosingHost closingHost_ = ClosingHost::None;
  bool moving_ = false;       // the floating frame is being left for the main frame
};

// SACARDEMAIN: takes a window out of the main frame's tool windows.
void SACARDEMAIN(controls::TWindow& window);

// WLISTNEW: a viewer for the listing, shown and painted; the current one is the last opened.
TWList* WLISTNEW(const ListingRequest& request, const ViewerOptions& options);
inline TWList* WLISTNEW(const ListingRequest& request) { return WLISTNEW(request, ViewerOptions{}); }
// WLIST: the current viewer (nullptr when none); WLISTFIN takes it out of the list.
TWList* WLIST();
void WLISTFIN();
// Every open viewer, oldest first.
std::vector<TWList*> openViewers();
// Closes every viewer (tests).
void closeAllViewers();
// LWINOWN: whether the last viewer asked for could make its window (and is open).
bool LWINOWN();

// The screen destination opens a viewer.
void installListingViewer();

}  // namespace listings
