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

#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
}

namespace controls {
class TMenu;
}

namespace shell {

class TExplorerBar;
class TPanelBar;

// An entry of a panel: its text wrapped beside its picture, hit where the text was last drawn.
class TItemPanelBar {
 public:
  TPanelBar* oPanel = nullptr;
  std::string cText = "Item";
  std::string cImage;
  std::function<void(TItemPanelBar&)> bAction;
  bool lEnable = true;
  gui::Rect aRect{-10, -10, -10, -10};  // {top, left, bottom, right} of its line in the panel
  bool lMultiline = true;
  gui::Rect rcText;  // the bounding box of the text as last drawn (the hit region); empty before

  static std::shared_ptr<TItemPanelBar> New(std::string_view cText, std::string_view cImage,
                                            std::function<void(TItemPanelBar&)> bAction, bool lEnable,
                                            TPanelBar& oPanel);
  // CalcHeight: the height of the text wrapped in that width (at least 10) in the default GUI
  // font, + 7.
  int CalcHeight(int nTextWidth) const;
  int nHeight() const { return aRect.bottom - aRect.top; }
  // Paint: the text wrapped in {top, panel left + nMargen2, bottom, panel right - nMargen} (nothing
  // when that has no width), underlined while the mouse is over it; the picture at the panel's
  // left + nMargen.
  void Paint(gui::DeviceContext& dc, bool lOver);
  // IsOver: inside the box of the text as last drawn; false before the first painting.
  bool IsOver(int nRow, int nCol) const;
  void SetText(std::string_view cNewText);
  // SelImage: a bitmap file chosen for the picture; another answer leaves it as it was.
  void SelImage();
  void Refresh();
};

class TPanelBar {
 public:
  std::vector<std::shared_ptr<TItemPanelBar>> aItems;  // the entries
  bool lFixHeight = false;
  int nFixHeight = 127;
  int nHItem = 16;
  int nMargen = 9;    // right margin of the entries (and the picture's inset)
  int nMargen2 = 35;  // left margin of the entries' text
  int nOver = -1;     // the entry under the mouse (0-based), -1 none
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
  gui::Color nClrTTitle = gui::kWhite;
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
  // AddItem: a new entry at the end; the bar is repainted.
  std::shared_ptr<TItemPanelBar> AddItem(std::string_view cText, std::string_view cImage = {},
                                         std::function<void(TItemPanelBar&)> bAction = {}, bool lEnable = true);
  int GetHeightTitle() const { return nHTitle; }
  // GetClientRect: the panel below its title.
  gui::Rect GetClientRect() const { return {rcTitle().bottom, aRect.left, aRect.bottom, aRect.right}; }
  // GetHeightItems: the entries stacked from the title's bottom + nMargen, each placed (aRect) as it
  // goes; answers their total height.
  int GetHeightItems();
  // GetHeight: the title's when folded; with lFixHeight the larger of nFixHeight and title +
  // nFixHeight; else the larger of nFixHeight and title + 20 + the entries.
  int GetHeight();
  // nHImage: the title picture's height, 0 without one.
  int nHImage() const;
  // SelImage: a bitmap file chosen for the title picture.
  void SelImage();
  // The entry under a point (0-based), -1 none.
  int ItemAt(int nRow, int nCol) const;
  // The mouse over the panel: remembers the entry under it; true when that changed.
  bool MouseMove(int nRow, int nCol);
  void PaintTitle(gui::DeviceContext& dc);
  // PaintTitle1: the second title painter, in the bold default GUI font with the title picture at
  // the left (raised when taller than the title). With visual themes: the explorer bar's head in the
  // shell colour set's colours (the main panel's from nClrTPane1 to nClrTPane2 with white text, the
  // others' from nClrAccP1 to nClrAccP2 with nClrSep text) and a white round collapse button (open)
  // or expand button (folded) at the right. Without: the main panel's title in the active caption
  // colour with caption text, another in the light 3-D colour with black text, and a round button
  // with an arrow down while open, up while folded.
  void PaintTitle1(gui::DeviceContext& dc);
  void Paint(gui::DeviceContext& dc);
  // The title button under a point: 1 maximise/restore, 2 refresh, 3 configure, 0 none.
  int ButtonAt(int nRow, int nCol) const;
};

class TExplorerBar : public controls::TOwnerDrawn {
 public:
  std::string className() const override { return "TEXPLORERBAR"; }

  std::vector<std::shared_ptr<TPanelBar>> aItems;
  int nDashStyle = 1;
  int nCurPanels = 0;
  int nMaximizado = 0;
  int aMargins[4] = {32, 30, 30, 31};
  gui::Color nClrPane2 = gui::kWhite;
  std::string cWaterMark;                  // picture drawn faintly at the bottom right
  std::optional<gui::Bitmap> oLogoProducto;  // drawn at the right when set
  bool lSimulacion = false;
  bool lDesignMode = false;
  TPanelBar* oPanelActive = nullptr;       // design mode: the panel and entry selected
  TItemPanelBar* oItemActive = nullptr;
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
  void ReSize(int, int) override { ReSize(); }
  // ReSize2: the other placement: margins 10 pixels smaller and each panel 10 pixels inside its cell.
  void ReSize2();
  // LoadConfig: nothing to read; answers 0.
  int LoadConfig() { return 0; }
  // VScroll (code, thumb position): line up moves the offset 20 pixels back (never above 0); thumb
  // track and position (4, 5) set it to -position x 19 when the thumb moved; then the layout.
  void VScroll(int nCode, int nPos = 0);
  int nOldPos = 0;
  int nMaxNumPaneles() const { return 4; }
  // The tooltip text for a title button (1, 2, 3), "" for none.
  std::string ToolTipText(int nBtn) const;

  void MouseMove(int nRow, int nCol) override;
  void LButtonDown(int nRow, int nCol) override;
  void LButtonUp(int nRow, int nCol) override;
  void LDblClick(int nRow, int nCol);
  // RButtonDown: in design mode, selects what is under the mouse and opens its menu there.
  void RButtonDown(int nRow, int nCol);
  // oC5GetActive: the panel and the entry under a point become the selected ones (none: nullptr).
  void oC5GetActive(int nRow, int nCol);
  // The design-mode menu of the selection, built but not shown: the entry's ("Select Image",
  // "Modify Text", a separator, "Delete"), else the panel's ("Select Image", "Modify Title", "Add
  // Item", a separator, "Delete Panel"), else the bar's ("Add Panel", "Backcolor 1", "Backcolor 2",
  // "Select Back Image").
  std::shared_ptr<controls::TMenu> DesignMenu();
  // SelImage: a bitmap file chosen as the watermark; any other answer removes it.
  void SelImage();
  // SelBackColor1 / SelBackColor2: the colour dialog for nClrPane / nClrPane2.
  void SelBackColor1();
  void SelBackColor2();
  // The panel (1 to nCurPanels, not hidden) under a point; 0 none.
  int PanelAt(int nRow, int nCol) const;

  gui::Bitmap render() override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  std::shared_ptr<controls::TMenu> designMenu_;  // the design menu shown last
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
// The file chooser of the design mode's "Select Image" items: CGETFILEEX by name with "*.bmp" and
// "Select a image"; "" when cancelled.
std::string chooseBitmapFile();
// PANELVACIO: an empty white window.
std::shared_ptr<controls::TWindow> PANELVACIO(controls::TWindow& oParent);
// CLIENTEVACIO (window): a document window without a client gets an empty white one filling it;
// answers the window.
controls::TWindow& CLIENTEVACIO(controls::TWindow& oWnd);

// Whether the Internet can be reached; without a test installed, LINTERNETCONNECTION and
// INTERNETOPENURL together (shell_drawing.h: the machine's own network state, nothing fetched).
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
