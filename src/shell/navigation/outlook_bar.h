// TOutlookBar, the bar of option groups at the foot of the left panel: a grip band on top, one large
// button per group that fits, and a last row with the groups that do not fit as 22-pixel icons left
// of the "»" button, which opens the bar's context menu.
//
// Clicking a group makes it current, puts its caption on the panel, runs its load callback (which
// fills the vertical menu), then its action, then tells the dashboard through bChange. Dragging the
// grip shows one large button more or fewer per row of movement.
//
// Hit test (nOverItem): -1 on the grip band, 1000 on "»", the group whose painted rectangle holds
// the point (large buttons and last-row icons alike), else 0. Rectangles are set by layoutItems,
// which painting and the hit test both use, so a click never misses a button that was not painted yet.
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
#include "gui/font.h"
#include "gui/geometry.h"

namespace controls {
class TMenu;
}

namespace shell {

struct OutlookGroup {
  std::string cCaption;
  std::string cImgGreat;                // resource picture of the large button
  std::string cImgSmall;                // resource picture of the small icon
  std::function<void()> bAction;        // the group's action
  std::function<void(int)> bLoad;       // fills the vertical menu; receives the group's number
  gui::Rect rect;                       // as last laid out; empty while hidden
};

inline constexpr int kOutlookArrow = 1000;  // the "»" button as a hit and as the current option

class TOutlookBar : public controls::TOwnerDrawn {
 public:
  std::string className() const override { return "TOUTLOOKBAR"; }

  std::vector<OutlookGroup> aItems;
  int nxOption = 0;
  int nHItem = 32;
  int nHGrip = 6;
  int nOver = 0;
  gui::Rect rcArrow;
  gui::Color nClrGrip = 12560296, nClrGrip2 = 9926263;
  gui::Color nClrPane2 = 11637653;  // nClrPane (the window's) starts at 15524577
  gui::Color nClrPSel = 9758459, nClrPSel2 = 1414638;
  gui::Color nClrPOver = 14483455, nClrPOver2 = 6013175;
  gui::Color nClrBorder = 9731196;
  bool lRedimensionando = false;
  std::function<void(const std::string&)> bChange;
  std::shared_ptr<gui::Font> oFont;
  // Where the caption of a chosen group goes (the left panel's caption and repaint).
  std::function<void(const std::string&)> bCaption;
  // What the context menu offers beyond the button count: the options dialog, and the groups the
  // user may show or hide ({caption, shown, small image}) with what choosing one does.
  struct MenuGroup {
    std::string cCaption;
    bool lVisible = true;
    std::string cImgSmall;
  };
  std::function<void()> bOptions;
  std::function<std::vector<MenuGroup>()> bMenuGroups;
  std::function<void(const std::string&, bool)> bHideShow;

  // New (top, left, width, height, parent, background, second background, grip, second grip, font):
  // colours given (not kNoColor) replace the defaults; no font: "Tahoma" -12 bold.
  static std::shared_ptr<TOutlookBar> New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                          gui::Color nClrPane = gui::kNoColor, gui::Color nClrPane2 = gui::kNoColor,
                                          gui::Color nClrGrip = gui::kNoColor, gui::Color nClrGrip2 = gui::kNoColor,
                                          std::shared_ptr<gui::Font> oFont = nullptr);

  int nOption() const { return nxOption; }
  void nOption(int n) { nxOption = n; }
  void _nOption(int n) { nxOption = n; }
  int nGroups() const { return static_cast<int>(aItems.size()); }
  // The large buttons that fit: (height - grip - one row) / row, between 0 and the groups.
  int nVisibles() const;
  int nMaxHeight() const { return nHGrip + (nGroups() + 1) * nHItem; }
  void AddItem(std::string_view cCaption, std::string_view cImgGreat, std::string_view cImgSmall,
               std::function<void()> bAction, std::function<void(int)> bLoad);
  void Reset();
  gui::Rect rcGrip() const;
  gui::Rect rcLast() const;
  // Places the large buttons, the last-row icons and "»" for the bar's size.
  void layoutItems();
  int nOverItem(int nRow, int nCol);

  std::string GetText() const;
  void Click();
  void ShowItems(int n);
  void AdjustToVisibles();
  // SetOption (caption): selects the group of that trimmed caption (any case) without loading it.
  bool SetOption(std::string_view cCaption);
  // Makes group n current as a click on it does: caption, load, action, bChange.
  void chooseGroup(int n);

  void LButtonDown(int nRow, int nCol) override;
  void MouseMove(int nRow, int nCol) override;
  void LButtonUp(int nRow, int nCol) override;
  void MouseLeave() override;
  // ShowToolTip: the caption of the hovered group of the last row, 15 pixels above its icon and 3
  // right of it; the large buttons show their caption already.
  void ShowToolTip() override;
  // The hovered group when it is one of the last row's icons, else 0.
  int hoveredIcon() const;
  // The context menu's items, built for the bar's state; shown by the "»" button.
  std::shared_ptr<controls::TMenu> MenuContextual(bool lShow = true);

  // Painting: render() = PintaGrip (the grip band with its dotted grip, centred), PintaItems (the
  // large buttons, each drawn in a picture of its own and copied), PintaLast (the last row's icons
  // and "»").
  gui::Bitmap render() override;
  void PintaGrip(gui::DeviceContext& dc);
  void PintaItems(gui::DeviceContext& dc);
  void PintaLast(gui::DeviceContext& dc);

 private:
  void resizeTo(int nNewTop, int nNewHeight);
  void paintButton(gui::DeviceContext& dc, int i);
  int dragTop_ = 0;
};

// What runs before a group change is told through bChange, on every bar: the dashboard installs
// there, at its registration, its start of the dashboard program when that program's window has
// gone, so the program told of the group is running. Nothing runs until then.
void setBeforeGroupChange(std::function<void()> hook);

// STARTTRACKMOUSELEAVE (window): asks for the message that the mouse has left the window. The
// window kit sends it on every leave already, so the request is kept only as the answer: true for a
// window that exists.
bool STARTTRACKMOUSELEAVE(controls::TWindow& oWnd);

// The panel's caption of a group: its first character as it is, the rest in lower case.
std::string groupTitle(std::string_view cCaption);

}  // namespace shell
