// The main window of an application and its document windows: TMdiFrame (the frame), TMdiClient
// (the area that holds the document windows) and TMdiChild (a document window).
//
// The frame lays the children out itself (mdi_layout.h) rather than leaving it to a system MDI
// arrangement: in the 2007 and 2010 looks they fill the area right of the shell's splitter one over
// the other, or tile it as a mosaic, with a tab strip of open windows at the bottom. Full-screen
// mode hides the menu, the bars, the shell's left panel and the tab strip.
//
// The shell (left panel, splitter, adopted dashboard window, favourites bar) is built elsewhere and
// hung on the frame through the members marked "shell"; while they are empty the frame lays out
// without them. Dashboard events reach whatever the shell installs in onDashboardEvent.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/bars/bar_frame.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/mdi_classic.h"
#include "controls/mdi/mdi_layout.h"
#include "controls/mdi/ttabex.h"
#include "gui/bitmap.h"

namespace controls {

class TBar;
class TMdiChild;
class TMdiClient;
class TMenu;

// The strip of open windows at the bottom of the client area: one tab per document window,
// preceded by the desktop tab while a dashboard window is adopted.
class MdiTabs {
 public:
  // The strip is made in the client area (its window a child of the client's).
  explicit MdiTabs(TWindow& client);
  ~MdiTabs();
  static constexpr int kHeight = 24;
  static constexpr const char* kDesktopPrompt = TTabEx::kDesktopPrompt;

  // The desktop tab first (without a close box) or not at all.
  void setDesktop(bool on);
  bool hasDesktop() const { return strip_->lDashboard; }
  // lSelDash: the desktop tab is the current one.
  bool lSelDash() const { return strip_->lDashboard && strip_->lSelDash; }
  // Makes the desktop tab the current one (as a click on it, without running onDesktop).
  void SelectDesktop();
  // A click on the desktop tab: the frame brings the dashboard window to the front.
  std::function<void()> onDesktop;

  // Adds a tab with that prompt (for that window) unless one has it, and selects it.
  void AddTab(std::string_view prompt, TWindow* window = nullptr);
  // ELIMINAPROMPT: removes the tab with that prompt (trimmed) without closing its window; false
  // when none has it.
  bool ELIMINAPROMPT(std::string_view prompt);
  // Makes the tab with that prompt the current one; the panel is zoomed or restored for it.
  void Select(std::string_view prompt);
  std::vector<std::string> prompts() const;  // aPrompts
  // The current tab's prompt ("Escritorio Zarn" while the desktop tab is current).
  std::string current() const;
  int itemCount() const { return static_cast<int>(strip_->aItems.size()); }
  // GetText: the prompt of tab n (1-based; 0 the current one), "" out of range.
  std::string GetText(int n = 0) const;

  // cSetOption / lSetOption: chooses the first tab whose trimmed prompt equals the text (any case,
  // same length) as a click would; lSetOption answers whether one was found.
  void cSetOption(std::string_view prompt);
  bool lSetOption(std::string_view prompt);

  // DisableItem / EnableItem: the first tab whose trimmed prompt equals the trimmed text is greyed
  // (a click on it does nothing and it has no close box) or enabled again. A browse showing its
  // disabled snapshot greys its window's tab so.
  void DisableItem(std::string_view prompt);
  void EnableItem(std::string_view prompt);
  bool isDisabled(std::string_view prompt) const;
  // HideBtn: the first tab whose prompt, trimmed, equals the text (any case) loses its close box.
  void HideBtn(std::string_view prompt);
  bool hasCloseBox(std::string_view prompt) const;

  // Zooming: while a window whose title was given to AddToZoom is current, the left panel is
  // collapsed (splitter at kZoomColumn); choosing any other window puts it back.
  static constexpr int kZoomColumn = 15;
  // AddToZoom: the trimmed title, less a leading digit 1 to 9 (then trimmed again), joins aZooms.
  void AddToZoom(std::string_view cTitle);
  const std::vector<std::string>& aZooms() const { return zooms_; }
  // Zoom: remembers the splitter's position once (nAlmacen) and moves it to kZoomColumn. Restore:
  // back to the remembered position, forgotten then; nothing when none is remembered.
  void Zoom();
  void Restore();
  int nAlmacen() const { return almacen_; }
  // The splitter the zoom moves, installed by the shell's left side: where it stands, and a move
  // that takes the left panel along and lays the main window out again (a position below 0: no
  // splitter). Without them nothing moves.
  std::function<int()> splitterPosition;
  std::function<void(int nPos)> moveSplitter;
  // The strip's window, and the strip itself (OTABSWNDS).
  QWidget* widget() const { return strip_->widget(); }
  TTabEx* strip() const { return strip_.get(); }
  // Choosing a tab: the frame brings that window forward.
  std::function<void(const std::string& prompt)> onChoose;
  // The close box of a tab: the frame asks that window to end (a refusal keeps the tab).
  std::function<void(const std::string& prompt)> onClose;
  // A right click on the strip at (row, column) of the strip: the context menu.
  std::function<void(int nRow, int nCol)> onContextMenu;

 private:
  void applyZoom();
  int findExact(std::string_view prompt) const;
  std::shared_ptr<TTabEx> strip_;
  std::vector<std::string> zooms_;
  int almacen_ = -1;
};

class TMdiFrame : public TWindow, public BarFrame {
 public:
  std::string className() const override { return "TMDIFRAME"; }

  // ---- Data ----
  bool lMosaicoHorizontal = true;  // mosaic tiles stacked top to bottom (false: side by side)
  bool lMosaico = false;           // children tiled as a mosaic
  bool lTablero = false;           // set with the mosaic by the tab strip's commands; drives nothing here
  TMdiChild* oWndActive = nullptr; // the active child
  std::shared_ptr<TMdiClient> oWndClient;
  std::shared_ptr<TMenu> oMenu;   // the menu bar
  std::shared_ptr<TMenu> oXMenu;  // the menu set aside in full screen
  // oBar, oFavorBar and oBarSec: the frame's bars (bar_frame.h).
  std::shared_ptr<TWindow> oBottom;  // a bar at the bottom
  std::vector<std::shared_ptr<TWindow>> aTools;  // tool windows hidden while the program is not active
  std::unique_ptr<MdiTabs> oTabs;  // OTABSWNDS: the tab strip (2007 and 2010 looks)
  // shell: the left panel, its splitter and the adopted dashboard window.
  TWindow* oPanelLeft = nullptr;
  TWindow* oSplit = nullptr;
  TWindow* oDashBoard = nullptr;
  // shell: runs a dashboard event's text (the dashboard's Action); UNLOCKDASHBOARD at the end.
  std::function<void(std::string_view eventText)> onDashboardEvent;
  std::function<void()> onUnlockDashboard;
  // shell: is the cover-flow window chooser open (the favourites bar's first item then stays off).
  std::function<bool()> chooserOpen;
  // shell: the favourites bar's window chooser (its first item) enabled or not.
  std::function<void(bool)> enableWindowChooser;
  // shell: sends a favourite's text to the dashboard program (AddFavouriteNotificationMessage).
  std::function<void(std::string_view favouriteText)> onAddFavourite;

  // The frame: a top-level window of that size in pixels, with its client area. It becomes the
  // frame GETWNDFRAME answers.
  static std::shared_ptr<TMdiFrame> New(int nWidth, int nHeight, std::string_view cTitle);
  ~TMdiFrame() override;

  // ReSize: fits the client area between the bars and lays out the children (mdi_layout.h). With
  // lHideShow each mosaic tile is hidden before and shown after its move.
  int ReSize(bool lHideShow = false) override;
  bool End(int nResult = gui::IDCANCEL) override;
  // SetMenu: installs the menu bar in the colours of the look.
  void SetMenu(std::shared_ptr<TMenu> oMenu);
  // Activate: in the 2007 and 2010 looks the shell's left side (CREALEFT, by name); the user's black
  // look (Usuarios.LOOK2010 through the store's reader), the sizes,
  // then the window's activation.
  int Activate(bool lCentered = false, bool lNoWait = false) override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
  // FullScreen: a toggle; ignored (0) while a dialog runs. Answers 1 when it toggled.
  int FullScreen() override;
  // The menu bar in that colour and height at once.
  void SetMenuBarInfo(gui::Color nColor = 3487029, int nHeight = 0) override;

  // The classic look's window commands (mdi_classic.h); minimised windows are left out of the
  // tiling and cascading and keep the foot of the client area.
  // Tile: one under the other (lHorizontal) or side by side. Answers how many windows it moved.
  int Tile(bool lHorizontal = false);
  // Cascade: each window further down and right, the active one last, on top.
  int Cascade();
  // NextWindow: the window after the active one, in opening order (minimised ones are passed by),
  // brought forward; nullptr when no window is open.
  TMdiChild* NextWindow();
  // IconizeAll: minimises every open window; answers how many.
  int IconizeAll();
  // ArrangeIcons: lines the minimised windows up along the foot of the client area.
  int ArrangeIcons();
  // CloseAll: asks each window to end, as the tab strip's "Cerrar todas" does (CERRARTODASWND).
  bool CloseAll();

  // The live children in the order they were made.
  std::vector<TMdiChild*> children() const;
  // The client area's placement inside the frame and the last layout.
  Placement clientArea() const;
  const MdiLayout& lastLayout() const { return layout_; }
  int menuHeight() const;

 protected:
  // The frame's part of SetBlackLook: full screen left, the menu re-measured and coloured, the
  // button bar swapped with the favourites bar (on) or back (off), the left panel and the splitter
  // hidden or shown, the cover-flow chooser closed when the look goes off.
  void switchBlackLook(bool lOn) override;

 private:
  friend class TMdiChild;
  void childEnded(TMdiChild* child);
  void refreshWindowChooser();
  // The menu bar in the look's colours and height: black, 32 high, white text; or white, black text.
  void colourMenuBar(bool black);
  MdiLayout layout_;
  Placement savedRect_;  // the window's rectangle before full screen
};

class TMdiClient : public TWindow {
 public:
  std::string className() const override { return "TMDICLIENT"; }
  // The dashboard program's registered messages.
  unsigned EventNotificationMessage = 0;
  unsigned F11PressedNotificationMessage = 0;

  static std::shared_ptr<TMdiClient> New(TMdiFrame& frame);
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
  // ChildActivate: the active child of the client.
  void ChildActivate(TMdiChild* child);
  TMdiChild* activeChild() const { return active_; }

 private:
  friend class TMdiChild;
  friend class TMdiFrame;
  TMdiFrame* frame_ = nullptr;
  TMdiChild* active_ = nullptr;
  std::vector<std::shared_ptr<TMdiChild>> children_;
};

class TMdiChild : public TWindow {
 public:
  std::string className() const override { return "TMDICHILD"; }

  bool lActive = true;
  bool lIconic = false;       // minimised: hidden, standing as a small bar (oIcon)
  Placement rcRestore;        // where a minimised window goes back to
  std::shared_ptr<TWindow> oIcon;
  int hBmpWnd = 0;  // a bitmap handle deleted at the end when set; nothing sets it
  std::shared_ptr<TWindow> oBar;     // the child's button bar
  std::shared_ptr<TWindow> oClient;  // the control that fills the child
  std::shared_ptr<TWindow> oControl; // the control that takes the focus
  // Set when the child's client control is the listing viewer: Esc clicks its close button.
  std::function<void()> closeViewer;
  std::function<void()> bPrint;

  // A document window of the frame (GETWNDFRAME when none is given). In the 2007 and 2010 looks
  // the coordinates are replaced by the frame's layout.
  // In the classic look the window draws its own frame (mdi_classic.h): the coordinates are the
  // whole window's and widget() is the client area inside the frame.
  static std::shared_ptr<TMdiChild> New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cTitle,
                                        TMdiFrame* oWnd = nullptr);
  ~TMdiChild() override;

  int Activate(bool lCentered = false, bool lNoWait = false) override;
  bool End(int nResult = gui::IDCANCEL) override;
  // Ctrl+F4 closes, Ctrl+F6 goes to the next window (answered 0); other keys: nullopt.
  std::optional<gui::LResult> KeyDown(int nKey, bool lCtrl);
  // Esc leaves full screen (else resizes the frame), then closes the listing viewer or the child.
  std::optional<gui::LResult> KeyChar(int nKey);
  void GotFocus();
  void SetFocus() override;
  int Maximize() { return 0; }  // children are never maximised
  // Iconize: minimised to a small bar at the foot of the client area; Restore: back where it was,
  // the active window (a double click on the bar does it too).
  void Iconize();
  void Restore();
  bool IsIconic() const { return lIconic; }
  // Print: bPrint when set, else the client control's Print, else the window's hard copy.
  bool Print() override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
  // The title, shown in the caption too.
  void SetText(std::string_view cText) override;

  TMdiFrame* frame() const { return frame_; }

 private:
  friend class TMdiClient;
  friend class TMdiFrame;
  bool addFavouriteButton(TBar& bar);
  // The classic look's frame (mdi_classic.cpp): made in the client area of the main frame at that
  // place, its painting and its mouse.
  QWidget* makeClassicFrame(QWidget* area, int nTop, int nLeft, int nWidth, int nHeight);
  std::optional<gui::LResult> frameEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam);
  bool isActiveChild() const;
  void refreshFrame();
  TMdiFrame* frame_ = nullptr;
  MdiFrameHitKind framePressed_ = MdiFrameHitKind::Outside;  // the part the left button went down on
  MdiFrameHitKind frameOver_ = MdiFrameHitKind::Outside;     // where the mouse is while a box is held
  gui::Point frameGrip_;  // the point of the caption held while dragging, in the window's coordinates
};

// ---- Functions of the frame module ----
TMdiFrame* GETWNDFRAME();
// CANFULLSCREEN: bar_frame.h.
void SETDASHBOARDOFF();
// True when any child of the frame is inactive (lActive false).
bool LHAYVENTANASINACTIVAS();

// ---- Bitmaps of the child module ----
// SAVEBITMAP: writes the resource bitmap as a bitmap file; "No se pudo crear el bitmap" (an
// information box) and false when the resource is missing or the file cannot be written.
bool SAVEBITMAP(std::string_view cResName, std::string_view cFile);
// GETBITMAPSIZE: a copy of the picture at its own size drawn masked on magenta (16711935).
gui::Bitmap GETBITMAPSIZE(const gui::Bitmap& bitmap);
// GETBITMAP16: the same copy at width x height (16 x 16 by default).
gui::Bitmap GETBITMAP16(const gui::Bitmap& bitmap, int nWidth = 16, int nHeight = 0);
// SYSFAVOUR: the built-in 32 x 32 favourite picture.
gui::Bitmap SYSFAVOUR();
// The favourite of a document window: its title, trimmed, "|" the icon file "|" the option's action
// with every double quote made a single one.
std::string favouriteText(std::string_view cTitle, std::string_view cIconFile, std::string_view cAction);
// The icon file of a menu option's favourite, made when it does not exist: the option's picture
// from Dashboard\Iconos\ of the program's folder, else sysfavor.bmp there, else the built-in
// picture, written as <image>.bmp (or sysfavor.bmp). A picture that cannot be written leaves the
// name as it is.
std::string favouriteIconFile(std::string_view cImage);

// ---- Global atoms of the dashboard's messages (process-wide; the dashboard link adds them) ----
int GLOBALADDATOM(std::string_view text);
std::string GETGLOBALATOMNAME(int atom, int length = 255);
bool GLOBALDELETEATOM(int atom);
// REGISTERWINDOWMESSAGEU: the registered number of a message name.
unsigned REGISTERWINDOWMESSAGEU(std::string_view name);

// Where the frame reads the user's black-look flag at activation (Usuarios.LOOK2010 of the current
// user, installed by the users layer); without a reader, or when it answers nothing, false.
void setBlackLookReader(std::function<std::optional<bool>()> reader);

// Back to the first state: no frame, no permission, no atoms (tests).
void resetMdi();

}  // namespace controls
