// TExplorerBar, the in-window dashboard: a control that fills a window with up to four panels
// (TPanelBar), each a framed box with a title bar (refresh, maximise/restore and configure buttons)
// over a child window, in one of eight layouts (dashboard_layout.h).
//
// What a panel shows comes from the dashboard table dashbrd.dbf of the start folder (ITEM the five-
// digit key, MSG the title, ACTION a web address or the call of a routine that answers a window,
// EDITABLE whether the panel can be configured); the layout and the keys of panels 2 to 4 from the
// one row of confdsh.dbf (field 1 the layout, fields 3, 4 and 5 the keys). Panel 1 always shows the
// maker's information page (key "99999").
//
// An action is never compiled as an expression: only "Name(...)" where Name is a routine
// registered by name is run, called with true, the configure flag and the key as a number; a
// result that is not a window gives the panel "Panel no disponible" with an empty white window.
// Web pages are pages of the embedded web host (WEBPAGE), shown by the web engine where the program
// installed it (webhost::registerWebHost) and as plain local pages otherwise; a web panel factory
// (setWebPanelFactory) replaces them, and a placeholder window names the page when no page could be
// made.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/tcontrol.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
}

namespace shell {

class TExplorerBar;

class TPanelBar {
 public:
  gui::Rect aRect{-10, -10, -10, -10};  // {top, left, bottom, right}
  std::string cImage;
  std::string cTitle;
  bool lOpen = true;
  bool lHide = false;
  bool lMain = false;
  int nHTitle = 26;
  int nMargenChild = 0;
  gui::Rect rcButton, rcButtonLeft, rcButtonConfigurable;  // refresh, maximise/restore, configure
  gui::Color nClrCaption = 0, nClrCaption2 = 0, nClrBorder = 0;
  gui::Color nClrTTitle = 16777215;
  gui::Color nClrPane = 16244694;
  std::function<void(int nPanel, const std::string& cKey)> bBtnAction;       // refresh
  std::function<void(int nPanel, const std::string& cKey, bool lConfig)> bConfig;  // configure
  std::shared_ptr<controls::TWindow> oChild;
  std::string cClave;
  int nPanel = 0;
  bool lConfigurable = false;
  int nID = 0;
  TExplorerBar* oWnd = nullptr;

  static std::shared_ptr<TPanelBar> New(std::string_view cTitle, std::string_view cImage, TExplorerBar& oBar,
                                        bool lMain);
  static int GetNewId();
  static void resetIds();

  gui::Rect rcTitle() const { return {aRect.top, aRect.left, aRect.top + nHTitle, aRect.right}; }
  // Move (top, left, width, height): the rectangle, then the child placed inside it.
  void Move(int nTop, int nLeft, int nWidth, int nHeight);
  // Resize: an open panel's child covers the rectangle below the title, inset by 1 + nMargenChild.
  void Resize();
  void Hide();
  void Show();
  void SetText(std::string_view cText);
  void HideRefreshBtn();
  void PaintTitle(gui::DeviceContext& dc);
  void Paint(gui::DeviceContext& dc);
  // The title button under a point: 1 maximise/restore, 2 refresh, 3 configure, 0 none.
  int ButtonAt(int nRow, int nCol) const;
};

class TExplorerBar : public controls::TControl {
 public:
  std::string className() const override { return "TEXPLORERBAR"; }

  std::vector<std::shared_ptr<TPanelBar>> aItems;
  int nDashStyle = 1;
  int nCurPanels = 0;
  int nMaximizado = 0;
  int aMargins[4] = {32, 30, 30, 31};
  gui::Color nClrPane2 = 16777215;
  bool lSimulacion = false;
  bool lDesignMode = false;
  TPanelBar* oItemOver = nullptr;
  int nItemOver = 0;
  int nBtnOver = 0;
  int nActRow = 0, nActCol = 0;
  int nOffsetY = 0;

  // New (top, left, width, height, parent, simulation, visible): the bar, then Default.
  static std::shared_ptr<TExplorerBar> New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                           bool lSimulacion = false, bool lVisible = true);

  std::shared_ptr<TPanelBar> AddPanel(std::string_view cTitle = {}, std::string_view cImage = {},
                                      std::optional<bool> lMain = std::nullopt);
  void DelPanel(int nPanel);
  // Default: makes sure the dashboard table offers the user's favourites, then Load (unless simulating).
  void Default();
  void Load();
  void LoadPanel(int nPanel, const std::string& cKey, bool lConfig = false);
  void Maximize(int nPanel);
  void Restaurar();
  void ReSize();
  int nMaxNumPaneles() const { return 4; }
  // The tooltip text for a title button (1, 2, 3), "" for none.
  std::string ToolTipText(int nBtn) const;

  void MouseMove(int nRow, int nCol);
  void LButtonUp(int nRow, int nCol);
  void LDblClick(int nRow, int nCol);
  // The panel (1 to nCurPanels, not hidden) under a point; 0 none.
  int PanelAt(int nRow, int nCol) const;

  gui::Bitmap render();
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

// ---- The panel windows and the module's functions ----

// Makes the window that shows a web page inside the dashboard.
using WebPanelFactory = std::function<std::shared_ptr<controls::TWindow>(controls::TWindow& oParent, const std::string& cUrl)>;
void setWebPanelFactory(WebPanelFactory factory);
// The window of a web page: the factory's when one is set, else a page of the embedded web host;
// the placeholder when neither could be made.
std::shared_ptr<controls::TWindow> ShowURL(controls::TWindow& oParent, const std::string& cUrl);
// A child window of the parent saying which page the web host will show there.
std::shared_ptr<controls::TWindow> webPanelPlaceholder(controls::TWindow& oParent, const std::string& cUrl);
// PANELVACIO: an empty white window.
std::shared_ptr<controls::TWindow> PANELVACIO(controls::TWindow& oParent);

// Whether the Internet can be reached (LINTERNETCONNECTION and INTERNETOPENURL together); without a
// test installed, false: the panels show the offline page.
void setInternetTest(std::function<bool(const std::string& cUrl)> test);

// A routine a dashboard row may name in its ACTION, answering the panel's window.
using DashboardPanelMaker = std::function<std::shared_ptr<controls::TWindow>(bool lConfig, int nKey)>;
void registerDashboardPanel(std::string_view cName, DashboardPanelMaker maker);

// LISLOADINGPANEL: true while a dashboard loads its panels.
bool LISLOADINGPANEL();

// The rows of dashbrd.dbf ---------------------------------------------------------------------------

struct DashboardRow {
  std::string cItem, cMsg, cAction;
  bool lEditable = false;
};
// Default's care of the favourites row: a row titled "favoritos" (any case, trimmed) becomes
// "Favoritos de usuario"; without such a row nor one already so titled, a row is appended: ITEM one
// more than the last row's, five digits ("00001" in an empty table), MSG "Favoritos de usuario",
// ACTION "Favoritos()". False when the table cannot be opened or written (nothing changed then).
bool ensureFavouritesRow(const std::string& cPath);
std::optional<DashboardRow> findDashboardRow(const std::string& cPath, std::string_view cKey);
// The layout (1 when outside 1 to 8, or without the table) and the keys of panels 2, 3 and 4.
struct DashboardConfig {
  int nLayout = 1;
  std::string aKeys[3];
};
DashboardConfig readDashboardConfig(const std::string& cPath);

void resetExplorerBar();
void registerExplorerBarFunctions();

}  // namespace shell
