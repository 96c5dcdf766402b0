// TSplitterEx: the bar between a window's left panel and the area of its open windows: painted
// with a grip in the middle, folding the left side away and back on a double-click on the grip, an
// optional context menu of fixed ratios, and, on a main frame that tiles its windows side by side,
// the open windows kept side by side as it moves.
//
// Positions are the splitter's left edge (a vertical splitter) or top edge, in the owner's pixels.
// The controls before it keep their place and grow or shrink with it; those after it move with it.
// The owner is the main window itself or a window inside it (the shell's splitter stands in the
// main window's client area): the main window found up the owners is laid out again after a move.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/kit/tcontrol.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
class Menu;
}  // namespace gui

namespace controls {

class TMdiFrame;

class TSplitterEx : public TControl {
 public:
  std::string className() const override { return "TSPLITTEREX"; }
  ~TSplitterEx() override;

  static constexpr gui::Color kLineColour = 13153201;  // RGB(177, 179, 200)
  static constexpr int kGripHeight = 40;

  // ---- Data ----
  int nOldLeft = 215;              // where a double-click on the grip brings the panel back to
  gui::Rect aBtn{0, 0, 0, 0};      // the grip zone {top, left, bottom, right}
  bool lPaintGrip = false;         // the grip is drawn and reacts
  int nOldWidth = 0;               // the splitter's width when made
  bool lVertical = true;
  std::vector<TWindow*> aPrevCtrls;  // before the splitter (left or above)
  std::vector<TWindow*> aHindCtrls;  // after it
  bool lAdjPrev = true, lAdjHind = true;
  Action bChange;
  // The margins: the splitter never stands nearer than bMargin1() to the owner's left (top) edge,
  // nor its far edge nearer than bMargin2() to the owner's right (bottom) edge. Empty: 0.
  std::function<int()> bMargin1, bMargin2;
  bool lContextual = false;        // the ratio menu on a right click
  bool lDragging = false;

  // The kit splitter's arguments that matter here; width and height in pixels.
  static std::shared_ptr<TSplitterEx> New(int nRow, int nCol, bool lVertical, std::vector<TWindow*> aPrevCtrls,
                                          bool lAdjPrev, std::vector<TWindow*> aHindCtrls, bool lAdjHind,
                                          std::function<int()> bMargin1, std::function<int()> bMargin2,
                                          TWindow& oWnd, Action bChange = {}, int nWidth = 0, int nHeight = 0);

  int position() const { return lVertical ? nLeft() : nTop(); }
  // Moves the splitter to a position (kept within the margins), the neighbours with it, and lays the
  // main window out again.
  void SetPosition(int nPos);
  // The position kept within the margins.
  int withinMargins(int nPos) const;
  void Paint(gui::DeviceContext& dc);
  void AdjustCtrols(int nDistance);
  int Zoom() { return 0; }
  // The ratio menu at (row, column); its items move the splitter to 20 % ... 80 % of the main
  // window's client width (the owner's when it stands in no main window).
  void MenuContextual(int nRow, int nCol);
  void SetContextual() { lContextual = true; }
  // The pointer over the splitter: "hand" over the grip, else "we" or "ns" (the resize arrows).
  std::string MMoved(int nRow, int nCol);
  // The fold on a double-click: back to nOldLeft when folded (15 or less), otherwise folded to 15
  // (a window of journal entries is active) or 1.
  void SetMarginEx(int nRow, int nCol);
  void LButtonUp(int nRow, int nCol);
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

  // The grip zone for the owner's current size.
  gui::Rect gripZone() const;
  // The ratio menu last shown (tests choose its items).
  gui::Menu* ratioMenu() const { return menu_.get(); }
  // How the ratio menu is shown; tests install their own (nullptr: the menu pops up at the point).
  static void setMenuRunner(std::function<void(gui::Menu&, TSplitterEx&, int nRow, int nCol)> runner);

 private:
  int ownerClientWidth() const;
  int ownerClientHeight() const;
  int mainClientWidth() const;
  // The main window the splitter stands in: its owner or the first main window up its owners.
  TMdiFrame* mainFrame() const;
  void relayoutOwner();
  std::unique_ptr<gui::Menu> menu_;
  int dragOffset_ = 0;
};

}  // namespace controls
