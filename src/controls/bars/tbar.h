// TBar: the button bar of windows. Besides the kit's classic 3-D bar it has the 2007 look's large
// top bar of document windows (a title band in the window's colours, big captioned buttons,
// folding, an overflow arrow "»" with a menu of the buttons that do not fit), the 2007 look's plain
// gradient bar, and a side bar with a product header used outside the 2007 look. The main frame's
// bar asks the shell for its favourites bar.
//
// Heights of a document window's top bar: 80 with the title band, 50 without, 68 for the journal
// windows (whose small buttons fit it); the same rule holds at creation and when the screen
// changes, so a bar never becomes too low for its 45-pixel buttons.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/bars/tbar_buttons.h"
#include "controls/kit/owner_drawn.h"
#include "gui/bitmap.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TBtnBmp;
class TMenu;

enum BarMode { kBarTop = 1, kBarLeft = 2, kBarRight = 3, kBarBottom = 4, kBarFloat = 5 };

// The geometry of a document window's top bar in the 2007 look.
struct TopBarGeometry {
  int height = 80;
  int btnWidth = 48;
  int btnHeight = 45;
  bool captions = true;
  friend bool operator==(const TopBarGeometry&, const TopBarGeometry&) = default;
};
// On screens up to 1024 pixels wide, and for the journal windows, 25 x 25 buttons without captions;
// else 48 x 45 with captions. Height: 68 journal windows, 50 without title, else 80.
TopBarGeometry topBarGeometry(int screenWidth, bool lJournal, bool lTitle);

// The owner windows whose bars are special (by the owner's title, trimmed).
enum class SpecialWindowKind { None, Journal, ChartOfAccounts, Other };
SpecialWindowKind specialWindowKind(std::string_view cTitle);

// The side style's colours and header bitmap, by the product word.
struct ProductBarLook {
  gui::Color pane;
  int headerBitmap;  // resource number; 0 none
};
ProductBarLook productBarLook(std::string_view cProduct);

// A floating bar: a tool window with its buttons in two columns (one for a single button), each
// cell the button size plus a 2-pixel margin. The window's size for n buttons, and where button
// number `index` (from 0) goes.
inline constexpr int kFloatMargin = 2;
gui::Size floatingBarSize(int nBtnWidth, int nBtnHeight, int nButtons);
gui::Point floatingButtonPlace(int nBtnWidth, int nBtnHeight, int index);

class TBar : public TOwnerDrawn {
 public:
  std::string className() const override { return "TBAR"; }

  // ---- Data ----
  gui::Color nClrBar1 = 0, nClrBar2 = 0;  // title band gradient, top and bottom
  gui::Color nClrBorder = 0;
  std::string cBmpHeader;
  gui::Bitmap hBmpHeader;
  int nHBmpHeader = 0;
  std::vector<std::shared_ptr<TControl>> aOrgControls;  // in the order they were added
  int nMode = kBarTop;
  int nLineStyle = -1;   // the mode minus 2 (0: the side style with header)
  bool l3D = false;
  int nBtnWidth = 29, nBtnHeight = 29;
  bool lTop = true, lBottom = true;  // the side style's first / last button is fully visible
  gui::Rect rcUp, rcDown;             // the side style's scroll arrows
  bool lPrimera = true;
  bool lSuperior = false;  // the 2007 look's top bar of a document window
  std::shared_ptr<TControl> oCombo;
  bool lHideBtns = false;
  int nHideBtns = 0;
  gui::Rect rcArrow;
  bool lOverArrow = false;
  bool lArrowPressed = false;
  bool lCaptionBtns = false;
  bool lTieneCombo = false;
  int nRealH = 0;
  bool lPlegar = true;
  int aResScreen[2] = {0, 0};
  bool lTitle = true;
  bool lSpecial = false;
  bool lJournal = false;
  bool lSwallowRClick = true;  // right clicks on the bar do nothing (every bar but NewAt's classic ones)
  // The buttons in creation order: a view derived from aControls, which owns them; a button erased
  // from aControls leaves it at once.
  TBarButtons aBotones{aControls()};
  bool lPlegado = false;
  TControl* oLastVisible = nullptr;

  // A bar on a window: position "TOP", "LEFT", "RIGHT", "BOTTOM" or "FLOAT"; a mode override (1 to
  // 5) wins. With lHidden the bar is made hidden.
  static std::shared_ptr<TBar> New(TWindow& oWnd, int nBtnWidth = 29, int nBtnHeight = 29, bool l3D = false,
                                   std::string_view cPosition = "TOP", int nModeOverride = 0, bool lHidden = false);

  // NewAt: a bar at that place in pixels; the pane is the system face colour when 3-D, else grey
  // (8421504). With line style 0 it is a side bar (mode 2) of 80-pixel-wide buttons whose right
  // clicks are swallowed; with another its right button offers the kit's menu of places.
  static std::shared_ptr<TBar> NewAt(int nTop, int nLeft, int nWidth, int nHeight, int nBtnWidth, int nBtnHeight,
                                     TWindow& oWnd, bool l3D = false, std::string_view cPosition = "TOP",
                                     int nLineStyle = 0);

  void Add(std::shared_ptr<TControl> oControl, int nPos = 0);
  void Adjust();
  void BtnAdjust();
  void AdjustWndBtn();
  void ResizeLFF2();
  int GetBtnLeft(bool lGroup) const;
  int GetBtnTop(bool lGroup) const;
  void Paint(gui::DeviceContext& dc);
  void PaintClassic(gui::DeviceContext& dc);
  void PaintQZ(gui::DeviceContext& dc);
  void PaintLFF(gui::DeviceContext& dc);
  void PaintLFF2(gui::DeviceContext& dc);
  gui::Bitmap render() override;
  // The mouse on the bar (row, column in the bar).
  void LButtonDown(int nRow, int nCol) override;
  void LButtonUp(int nRow, int nCol) override;
  void MouseMove(int nRow, int nCol) override;
  void LDblClick(int nRow, int nCol);
  // Folding of a document window's top bar: 30 pixels, every control but a combo box hidden.
  void Fold(bool lFold);
  // The overflow menu: one item per hidden button. Answers the menu shown.
  std::shared_ptr<TMenu> MenuContextual();
  void HideTitle();
  void ShowTitle();
  // Repaints, with erase, every other enabled control of the owner window.
  void RefreshHermanos();
  // The kit's docking: along the owner's top, left, right or bottom edge, or a floating tool
  // window; the buttons are laid out again for the new place. Nothing when the bar is there already.
  void GoTop() { SetMode(kBarTop); }
  void GoLeft() { SetMode(kBarLeft); }
  void GoRight() { SetMode(kBarRight); }
  void GoDown() { SetMode(kBarBottom); }
  void Float() { SetMode(kBarFloat); }
  void SetMode(int nNewMode);
  // The right button on the bar: the kit's menu "&Top", "&Left", "&Right", "&Bottom", "&Float",
  // the bar's own place disabled; nullptr (nothing shown) when the bar swallows right clicks.
  std::shared_ptr<TMenu> RButtonDown(int nRow, int nCol);
  void Up();
  void Down();
  // The settings-change message on a 2007 top bar: new screen size, new geometry.
  void ScreenChanged();
  bool End(int nResult = gui::IDCANCEL) override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
  // The buttons of the bar hidden because they do not fit.
  std::vector<TBtnBmp*> hiddenButtons() const;
  void setHeight(int h);
  // Lays a floating bar's buttons out in two columns and fits the tool window to them.
  void layoutFloating();

  // The main frame's favourites bar, made by the shell when the frame gets its bar (nothing when
  // none is installed, or in direct mode).
  static void setFavouritesFactory(std::function<std::shared_ptr<TWindow>(TWindow& frame)> factory);
  // Shows the overflow menu; the default shows it at the position (tests answer it themselves).
  static void setPopupRunner(std::function<void(TMenu&, TWindow&, int nRow, int nCol)> runner);

 private:
  bool isDocumentTopBar() const { return lSuperior; }
  // The kit's placing of the buttons in a row (top, bottom) or a column (left, right).
  void layoutDocked();
  // The menu the bar shows (overflow or places), kept while it is open: the menu on screen lives
  // as long as its object.
  std::shared_ptr<TMenu> shownMenu_;
  int foldArea(int nRow, int nCol) const;
};

// RELOADMAINBUTTONBAR: the main frame's button bar made again: the current one ended (with its
// favourites bar, or the put-aside bar and the favourites bar while those stand in), a new hidden-
// in-the-2010-look 3-D top bar with 25 x 27 buttons filled by the program's hook CARGARBOTONERA, its
// buttons with the hand pointer; in the 2010 look the favourites bar takes the buttons' actions by
// their ids and stands in for it again, else the new bar shows. False without a main frame.
bool RELOADMAINBUTTONBAR();

// VERTICALGRADIENT: fills the rectangle one pixel row at a time from row top + 1, weight
// r = 1 - i / n for row i of n = height - 2; each channel int(top x r) + int(bottom x (1 - r)).
void VERTICALGRADIENT(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color top, gui::Color bottom,
                      bool lGamma = false, double exponent = 1.0);
// CREATEGRIP: 5 x 17 on red (the mask colour) with four embossed dots 4 pixels apart.
gui::Bitmap CREATEGRIP(gui::Color colour);
gui::Bitmap CREATEHGRIP(gui::Color colour);
// CREATESEPARATOR: 4 x 18 on red, an etched vertical line.
gui::Bitmap CREATESEPARATOR(gui::Color colour, int height = 18);

}  // namespace controls
