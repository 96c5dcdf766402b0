// TPanelC, the shell's container panel: it holds a control at its top (oTop), one at its foot
// (oBottom) and one that fills the rest (oClient); with vertical scrolling it moves its child
// controls up and down in ten steps; folded (lClosed) it shows only a narrow strip with its caption
// written upwards and a pin button that unfolds it.
//
// Scrolling: the range is 0..10 while some visible child reaches above the panel or below its
// foot, else 0..0. The panel's vertical scroll bar shows only while the range is 0..10; it then takes
// its width from the panel's client area, which the panel's own controls (and bResized) are fitted to. At position p each child sits at row -((its height - the panel's height) / 10 x p),
// and at 0 when that row would be below 3 (a child shorter than the panel does not move down).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/bars/tpanel.h"
#include "controls/kit/clauses.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/geometry.h"

class QScrollBar;

namespace controls {
class TComboBox;
}

namespace shell {

// Scroll-bar request codes (SB_*).
enum ScrollCode : int {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
};

class TPanelC : public controls::TPanel {
 public:
  std::string className() const override { return "TPANELC"; }

  // ---- Data ----
  bool lColapsed = false;       // (not used)
  int nSizeColapse = 20;        // (not used)
  std::optional<gui::Rect> aOldSize;  // (not used)
  int nWLen = 0;                // (not used)
  int nDif = 0;                 // (not used)
  bool lVScroll = false;        // scrolls its child controls vertically
  bool lStart = true;           // the first paint has not happened yet
  bool lClosed = false;         // folded to a narrow strip
  gui::Color nVClrText = 6579300;     // the strip's vertical caption
  gui::Color nClrVPane = 15524577;    // the strip
  gui::Color nClrVPane2 = 11637653;
  gui::Color nClrPOver = 14483455;    // the strip under the mouse
  gui::Color nClrPOver2 = 6013175;
  bool lOverClosed = false;     // the mouse is over the strip
  bool lOverBtnClose = false;   // ... over its pin button
  gui::Rect aBtn;               // the strip's pin button
  std::function<void(TPanelC&)> bLock;  // run by the strip's pin button
  // oTop and oClient are the kit panel's; the foot is kept here and read and written through
  // oBottom() (the kit panel's own oBottom follows it).
  std::shared_ptr<controls::TWindow> oXBottom;
  int nScrollPos = 0;           // the scroll bar's position
  int nScrollMax = 0;           // its range is 0..nScrollMax (0 or 10)
  int nScrollTrack = 0;         // where its box is being dragged (GETSCROLLINFOPOS reads it)
  std::shared_ptr<controls::TWindow> oControl;   // (kept)
  std::shared_ptr<controls::TWindow> oWndChild;  // (kept)
  // The popup window while the folded panel is shown as one (ShowInPopup), else nullptr.
  std::shared_ptr<controls::TWindow> oTool;

  // New (top, left, bottom, right, parent, background, scroll flag): caption "Empresa".
  static std::shared_ptr<TPanelC> New(int nTop, int nLeft, int nBottom, int nRight, controls::TWindow& oWnd,
                                      gui::Color nClrPane = gui::kWhite, bool lVScroll = false);

  // oBottom / _oBottom: the control at the foot; a combo box whose cargo is "tab" is not taken.
  controls::TWindow* oBottom() const { return oXBottom.get(); }
  void oBottom(std::shared_ptr<controls::TWindow> control);
  void _oBottom(std::shared_ptr<controls::TWindow> control) { oBottom(std::move(control)); }
  // NewTab (items, option): a combo box listing the items, 160 wide and 300 high, at row 5 and 170
  // pixels from the panel's right edge, with a transparent brush and the cargo "tab" (so the panel
  // never takes it as its foot). It goes on the panel's first button bar, as that bar's combo and out
  // of the bar's control list (the bar places its combo itself), or on the panel when it has none.
  std::shared_ptr<controls::TComboBox> NewTab(std::vector<std::string> aItems, controls::SetGet bOption = {});
  // SetControl: the control that fills the panel (unless the caption is " Gestión de asientos").
  void SetControl(std::shared_ptr<controls::TWindow> control);
  // Places oTop, oClient and oBottom for the panel's size.
  void layoutChildren();

  void Plegar();
  void DesPlegar();

  // ShowInPopup: the folded panel's title and inner panel shown in a borderless popup owned by the
  // main window, right of the splitter, 215 wide and as high as the title and the vertical menu.
  // Losing the focus or Esc docks them back (Dockear): back in the panel, hidden, the panel folded,
  // the title's pin shown again and the menu no longer floating.
  void ShowInPopup();
  void Dockear();

  // Scrolling.
  void Up();
  void Down();
  void PageUp() {}
  void PageDown() {}
  // VScroll: a request of the scroll bar; the drag (SB_THUMBTRACK) goes to nTrack, or, when none is
  // given (-1), to the tracking position GETSCROLLINFOPOS reads.
  void VScroll(int nCode, int nTrack = -1);
  void MouseWheel(int nDelta);
  // Works out the scroll range from where the visible children lie (done at every paint), and shows
  // or hides the scroll bar with it.
  void updateScrollRange();
  // The panel's vertical scroll bar (a child of its window), nullptr before the window exists.
  QScrollBar* vScrollBar() const { return vScroll_; }
  // The width left to the panel's controls: the panel's width less the scroll bar while it shows.
  int nClientWidth() const;
  // The "WM_RESETPOS" message: every child back to row 0, column 0, the scroll bar to 0.
  void ResetPos();

  // The folded strip's mouse.
  void MouseMove(int nRow, int nCol);
  void LButtonUp(int nRow, int nCol);
  void MouseLeave();

  void Disable() override;
  void Enable() override;

  // What the panel paints itself (the folded strip, or its background).
  gui::Bitmap render();
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void buildScrollBar();
  // Fits the bar to the right edge and its range and position to nScrollMax and nScrollPos; when it
  // shows or hides, the client width changed and the controls are fitted again.
  void syncScrollBar();

  QScrollBar* vScroll_ = nullptr;  // a child of the panel's window: ends with it
  // The popup last docked: ended and hidden, kept until the next one, as it may still be handling
  // the event that docked it.
  std::shared_ptr<controls::TWindow> dockedTool_;
};

}  // namespace shell
