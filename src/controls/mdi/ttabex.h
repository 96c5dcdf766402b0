// TTabEx, the painted strip of tabs of open windows along the foot of the main window's client
// area (the frame's MdiTabs drives it), and its tabs (TTabItem).
//
// Painting, left to right: the desktop tab "Escritorio Zarn" while a dashboard window is adopted
// (never with a close box), then the tabs from nFirst on, each 20 + its text width + 20 pixels
// wide; the first tab that would pass width - 50 and every one after it do not fit (empty
// rectangle). The right arrow shows while some tab does not fit, the left arrow while nFirst is
// above 1; each moves nFirst by one. The hovered tab (nOver) gets a frame and, when its window can
// close, an 8 x 8 close box at its top right (aBotonClose).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/geometry.h"

namespace controls {

class TTabEx;

class TTabItem {
 public:
  TTabEx* oWnd = nullptr;          // the strip
  TWindow* oAsociada = nullptr;    // the document window (nullptr for the desktop tab)
  gui::Rect aRect;                 // where it was last painted; empty when it did not fit
  std::string cPrompt;
  bool lDisable = false;           // greyed: a click does nothing and it has no close box
  bool lShowBtn = true;            // its close box shows on hover

  static std::shared_ptr<TTabItem> New(std::string_view cPrompt, TTabEx* oWnd, TWindow* oAsociada = nullptr);
  // Paint (device context, hovered, close-box colour, cross colour, current).
  void Paint(gui::DeviceContext& dc, bool lOver, gui::Color nClrBox, gui::Color nClrCross, bool lCurrent);
  bool IsOver(int nRow, int nCol) const { return aRect.contains(nCol, nRow); }
};

class TTabEx : public TOwnerDrawn {
 public:
  std::string className() const override { return "TTABEX"; }
  static constexpr const char* kDesktopPrompt = "Escritorio Zarn";
  static constexpr gui::Color kSeparator = gui::kLightGrey;  // the line between tabs, a greyed tab's fill
  static constexpr unsigned WM_MDIACTIVATE = 546;

  // ---- Data ----
  std::vector<std::shared_ptr<TTabItem>> aItems;  // in opening order
  std::optional<gui::Rect> aBotonClose;  // the close box last drawn
  gui::Rect aBtnLeft, aBtnRight;         // the arrows; empty while hidden
  gui::Color nClrBorder = gui::kGrey;       // frame of the hovered tab
  gui::Rect aSplit;                      // a further hand-cursor area (never set)
  bool lProcesando = false;              // a removal is running
  // When set, choosing a tab also sends WM_MDIACTIVATE with its window to the MDI client.
  std::function<void(TTabEx&, int nOption)> bAction;
  TWindow* oMdiClient = nullptr;         // where WM_MDIACTIVATE goes
  int nOption = 1;                       // the current tab; 0 the desktop tab
  int nMargen = 4;                       // (not used)
  int nOver = -1;                        // the hovered tab; 0 the desktop tab
  int nFirst = 1;                        // the first tab shown
  int nLast = 0;                         // (reset on every paint)
  std::function<void()> bSelect;         // (not used)
  std::shared_ptr<TTabItem> oDash;       // the desktop tab
  int nxRow = 0, nxCol = 0;              // the last mouse position
  bool lSelDash = true;                  // the desktop tab is the current one
  bool lDashboard = false;               // a dashboard window is adopted: the desktop tab shows

  // What the strip asks of its owner. A click on a tab (onChoose, else SetOption), on the close
  // box of a tab (onClose, else DelItem closing its window), on the desktop tab, and a right click.
  std::function<void(const std::string& prompt)> onChoose;
  std::function<void(const std::string& prompt)> onClose;
  std::function<void()> onDesktop;
  std::function<void(int nRow, int nCol)> onContextMenu;
  // Run after the current tab changed (the owner zooms or restores the left panel).
  std::function<void()> onOptionChanged;
  // DelItem: the last tab went and a dashboard is adopted: the owner shows it.
  std::function<void()> onLastClosed;

  // New (top, left, parent, width, height): style child, visible; the desktop tab made.
  static std::shared_ptr<TTabEx> New(int nTop, int nLeft, TWindow& oWnd, int nWidth = 200, int nHeight = 26);

  // AddItem: a tab for the window at the end; the desktop tab is no longer the current one.
  void AddItem(std::string_view cPrompt, TWindow* oWindow = nullptr);
  // DelItem (tab, default the current one; close its window; through its close button): with
  // lClose the window is asked to end first and a refusal keeps the tab (false). Not re-entrant.
  bool DelItem(int nItem = -1, bool lClose = true, bool lUseBtn = true);
  int cDelItem() { return 0; }
  // Removes the tab without closing anything (the window's own end does it).
  bool removeItem(std::size_t index);

  // SetOption: tab n current (0 the desktop tab, only with a dashboard); its window shown (every
  // document window in a mosaic) and the dashboard hidden; with bAction the client is told.
  void SetOption(int n);
  void cSetOption(std::string_view cPrompt);
  bool lSetOption(std::string_view cPrompt);
  // SetActive (window): makes the tab of that window the current one. False when it has none.
  bool SetActive(const TWindow* oWindow);
  std::string GetText(int n = 0) const;
  std::vector<std::string> aPrompts() const;
  TWindow* oWndAsociadaActive() const;
  void DisableItem(std::string_view cPrompt);
  void EnableItem(std::string_view cPrompt);
  void HideBtn(std::string_view cPrompt);
  // The 1-based number of the first tab whose trimmed prompt equals the text (0 when none).
  int find(std::string_view cPrompt, bool lAnyCase) const;

  // The tab under a point: its number, 0 for the desktop tab, -1 for none.
  int GetOver(int nRow, int nCol) const;
  void MouseMove(int nRow, int nCol) override;
  void MouseLeave() override;
  void LButtonDown(int nRow, int nCol) override;
  void GoRight();
  void GoLeft();

  // The context menu's commands on the main window (mdi_tabs_actions.h): Mosaico (MOSAICO07),
  // Tablero (TABLERO07), CerrarTodasWnd (CERRARTODASWND) and the menu itself at (row, column).
  bool Mosaico(bool lMosaico = true, bool lHorizontal = true);
  bool Tablero();
  bool CerrarTodasWnd();
  void MenuContextual(int nRow, int nCol);

  // Lays the tabs out and paints the strip (Paint) into a picture of its size.
  gui::Bitmap render() override;
  void Paint(gui::DeviceContext& dc);
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void layout(gui::DeviceContext& dc);
  bool someHidden_ = false;
};

}  // namespace controls
