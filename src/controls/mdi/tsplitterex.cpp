// The splitter with its grip, fold and ratio menu.
#include "controls/mdi/tsplitterex.h"

#include <algorithm>

#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/looks.h"
#include "controls/kit/owner_drawn.h"
#include "controls/mdi/tmdi.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/menu.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace controls {

namespace {

// The function-local static is one runner shared by all splitters, created on first use. It starts
// empty, which makes MenuContextual open a real popup.
std::function<void(gui::Menu&, TSplitterEx&, int, int)>& menuRunner() {
  static std::function<void(gui::Menu&, TSplitterEx&, int, int)> runner;
  return runner;
}

// The title of the main window's active window, upper case; "" when none is active.
std::string activeTitle(TMdiFrame* frame) {
  // Upper case lets SetMarginEx look for its title text whatever the case the window was given.
  if (!frame || !frame->oWndClient || !frame->oWndClient->activeChild()) return {};
  return base::upper(frame->oWndClient->activeChild()->GetText());
}

}  // namespace

void TSplitterEx::setMenuRunner(std::function<void(gui::Menu&, TSplitterEx&, int, int)> runner) {
  menuRunner() = std::move(runner);
}

TSplitterEx::~TSplitterEx() = default;

// A size of 0 or less takes the default: 4 pixels across the bar and 100 along it, swapped for a
// horizontal splitter.
std::shared_ptr<TSplitterEx> TSplitterEx::New(int nRow, int nCol, bool vertical, std::vector<TWindow*> prev,
                                              bool adjPrev, std::vector<TWindow*> hind, bool adjHind,
                                              std::function<int()> margin1, std::function<int()> margin2,
                                              TWindow& oWnd, Action change, int nWidth, int nHeight) {
  auto s = std::make_shared<TSplitterEx>();
  s->oWnd(&oWnd);
  s->lVertical = vertical;
  s->aPrevCtrls = std::move(prev);
  s->aHindCtrls = std::move(hind);
  s->lAdjPrev = adjPrev;
  s->lAdjHind = adjHind;
  s->bChange = std::move(change);
  s->bMargin1 = std::move(margin1);
  s->bMargin2 = std::move(margin2);
  const int width = nWidth > 0 ? nWidth : (vertical ? 4 : 100);
  const int height = nHeight > 0 ? nHeight : (vertical ? 100 : 4);
  gui::Window* window = newControlWindow(oWnd, nRow, nCol, width, height);
  // Tracking makes moves arrive with no button held; without it MMoved could not change the cursor
  // on hover.
  window->setMouseTracking(true);
  s->attach(window, true);
  window->show();
  s->nOldWidth = width;
  addNumberedControl(oWnd, s);
  return s;
}

int TSplitterEx::ownerClientWidth() const { return oWnd() && oWnd()->widget() ? oWnd()->widget()->width() : 0; }
int TSplitterEx::ownerClientHeight() const { return oWnd() && oWnd()->widget() ? oWnd()->widget()->height() : 0; }

// Climbs the chain of owners from the direct one, so the splitter may sit at any depth below the
// frame. Answers nullptr when no owner is a TMdiFrame, and callers have to allow for that.
TMdiFrame* TSplitterEx::mainFrame() const {
  for (TWindow* w = oWnd(); w; w = w->oWnd())
    if (auto* frame = dynamic_cast<TMdiFrame*>(w)) return frame;
  return nullptr;
}

int TSplitterEx::mainClientWidth() const {
  TMdiFrame* frame = mainFrame();
  return frame && frame->oWndClient ? frame->oWndClient->nWidth() : ownerClientWidth();
}

// Clamps a position to the two margins. With an extent of 1000, a far margin of 100 and a splitter
// 4 wide, the furthest position is 896. The near margin is applied last, so it wins when the two
// conflict.
int TSplitterEx::withinMargins(int nPos) const {
  const int extent = lVertical ? ownerClientWidth() : ownerClientHeight();
  const int size = lVertical ? nWidth() : nHeight();
  const int first = bMargin1 ? bMargin1() : 0;
  const int last = bMargin2 ? bMargin2() : 0;
  // An owner not laid out yet (no extent) limits nothing on the far side.
  if (extent > 0) nPos = std::min(nPos, extent - last - size);
  return std::max(nPos, first);
}

// The zone is centred on the owner's height and given in the owner's rows. Code holding a row of
// the splitter must add nTop() before comparing.
gui::Rect TSplitterEx::gripZone() const {
  const int top = ownerClientHeight() / 2 - kGripHeight / 2;
  return gui::Rect{top, 0, top + kGripHeight, nWidth()};
}

// ---- Painting ------------------------------------------------------------------------------------

void TSplitterEx::Paint(gui::DeviceContext& dc) {
  const int w = nWidth(), h = nHeight();
  const gui::Color pane = nClrPane() != gui::kNoColor                            ? nClrPane()
                          : oWnd() && oWnd()->nClrPane() != gui::kNoColor ? oWnd()->nClrPane()
                                                                     : gui::getSysColor(gui::COLOR_BTNFACE);
  // Everything is drawn on a bitmap and copied once at the end, which avoids flicker. The bitmap
  // is at least 1 by 1 even when the splitter has no size.
  gui::Bitmap bmp(std::max(1, w), std::max(1, h), pane);
  {
    gui::DeviceContext mem(bmp);
    mem.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kLineColour});
    mem.moveTo(0, 0);
    mem.lineTo(0, h);
    mem.moveTo(w - 1, 0);
    mem.lineTo(w - 1, h);
    // The grip zone sits on the owner's middle; the splitter's rows are the owner's from its top.
    aBtn = gripZone();
    gui::Rect zone = aBtn;
    zone.top -= nTop();
    zone.bottom -= nTop();
    if (lPaintGrip) {
      const int left = 0, right = w - 1;
      // Folded (near the left edge): the arrow points right, inviting to open; otherwise left.
      const bool pointRight = position() < 100;
      const int a = pointRight ? left : right, b = pointRight ? right : left;
      // Two passes one pixel apart thicken the slanted strokes above and below the grip.
      for (int d = 0; d < 2; ++d) {
        mem.moveTo(a, zone.top - 1 + d);
        mem.lineTo(b, zone.top + 5 + d);
        mem.moveTo(b, zone.bottom - 5 - d);
        mem.lineTo(a, zone.bottom + 1 - d);
      }
      const gui::Bitmap grip = CREATEGRIP(kLineColour);
      // The colour of the grip's top left pixel is taken as the transparent one, so the pane shows
      // through.
      mem.drawTransparentBitmap(grip, 1, zone.top + 12, grip.pixel(0, 0));
    }
  }
  dc.drawBitmap(bmp, 0, 0);
}

// ---- Moving --------------------------------------------------------------------------------------

void TSplitterEx::AdjustCtrols(int d) {
  if (d == 0) return;
  TMdiFrame* frame = mainFrame();
  const bool look07 = currentLook() != LookKind::Classic;
  const bool sideBySide = look07 && frame && frame->lMosaico && !frame->lMosaicoHorizontal &&
                          frame->children().size() > 1;
  for (TWindow* c : aPrevCtrls) {
    if (!c || !lAdjPrev) continue;
    if (lVertical) c->Move(c->nTop(), c->nLeft(), c->nWidth() + d, c->nHeight());
    else c->Move(c->nTop(), c->nLeft(), c->nWidth(), c->nHeight() + d);
  }
  for (TWindow* c : aHindCtrls) {
    if (!c || !lAdjHind) continue;
    // In a side by side mosaic the document windows share the width equally, so they are skipped
    // here and placed together below.
    if (sideBySide && c->className() == "TMDICHILD") continue;
    if (lVertical) c->Move(c->nTop(), c->nLeft() + d, std::max(0, c->nWidth() - d), c->nHeight());
    else c->Move(c->nTop() + d, c->nLeft(), c->nWidth(), std::max(0, c->nHeight() - d));
  }
  // sideBySide is only true when a frame was found, so frame needs no check of its own.
  if (sideBySide && frame->oWndClient) {
    const std::vector<TMdiChild*> children = frame->children();
    const int tabs = frame->oTabs ? MdiTabs::kHeight : 0;
    const int right = nLeft() + nWidth();
    // With a client area 1004 wide and the splitter's right edge at 204, four windows get 200
    // each, at 204, 404, 604 and 804. The division drops any remainder, which stays free at the
    // right.
    const int width = (frame->oWndClient->nWidth() - right) / static_cast<int>(children.size());
    const int height = frame->oWndClient->nHeight() - tabs;
    int left = right;
    for (TMdiChild* child : children) {
      child->Move(0, left, width, height);
      left += width;
    }
  }
}

void TSplitterEx::relayoutOwner() {
  if (TMdiFrame* frame = mainFrame()) (void)frame->ReSize();
  if (widget()) widget()->update();
}

// Dragging, folding and the ratio menu all move the splitter through here. bChange and the new
// layout run even when the clamped position equals the old one.
void TSplitterEx::SetPosition(int nPos) {
  nPos = withinMargins(nPos);
  // The distance is taken after clamping and before Move, since position() changes with the move.
  // The neighbours then shift by exactly what the splitter did.
  const int d = nPos - position();
  if (lVertical) Move(nTop(), nPos);
  else Move(nPos, nLeft());
  AdjustCtrols(d);
  if (bChange) bChange();
  relayoutOwner();
}

// Folds or unfolds. From 260 it remembers 260 and goes to 1, or to 15 for the one title tested;
// both count as folded, so the next call returns to 260.
void TSplitterEx::SetMarginEx(int, int) {
  if (position() <= 15) {
    SetPosition(nOldLeft);
  } else {
    nOldLeft = position();
    SetPosition(activeTitle(mainFrame()).find("GESTIÓN DE ASIENTOS") != std::string::npos ? 15 : 1);
  }
}

void TSplitterEx::MenuContextual(int nRow, int nCol) {
  static constexpr const char* kRatios[] = {"20/80", "30/70", "40/60", "50/50", "60/40", "70/30", "80/20"};
  // The menu is kept in a member because its actions capture this splitter and may run after this
  // method returns. The next call replaces it.
  menu_ = std::make_unique<gui::Menu>(true);
  for (int i = 0; i < 7; ++i) {
    const double fraction = 0.2 + 0.1 * i;
    menu_->addItem(kRatios[i], {}, true, false,
                   [this, fraction] { SetPosition(static_cast<int>(mainClientWidth() * fraction)); });
  }
  if (menuRunner()) menuRunner()(*menu_, *this, nRow, nCol);
  else if (widget())
    menu_->popupAt(*widget(), nCol, nRow);
}

// Sets the cursor for a point in the splitter's own coordinates and also answers its name: "hand"
// over the grip, else "we" or "ns" by direction.
std::string TSplitterEx::MMoved(int nRow, int nCol) {
  const bool overGrip = lPaintGrip && nRow + nTop() >= gripZone().top && nRow + nTop() < gripZone().bottom &&
                        nCol >= 0 && nCol < nWidth();
  std::string shape = overGrip ? "hand" : (lVertical ? "we" : "ns");
  gui::setWindowCursor(widget(), overGrip    ? gui::CursorShape::Hand
                                 : lVertical ? gui::CursorShape::SizeWE
                                             : gui::CursorShape::SizeNS);
  return shape;
}

void TSplitterEx::LButtonUp(int, int) {
  lDragging = false;
  // A position of 15 or less counts as folded and is not remembered; otherwise the button release
  // that ends a folding double click would overwrite the position to go back to.
  if (position() > 15) nOldLeft = position();
  relayoutOwner();
}

std::optional<gui::LResult> TSplitterEx::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  const int x = gui::xOfLParam(nLParam), y = gui::yOfLParam(nLParam);
  if (auto painted = ownerDrawnPaint(nMsg, nWParam, [this](gui::DeviceContext& dc) { Paint(dc); })) return painted;
  switch (nMsg) {
    case gui::WM_LBUTTONDOWN:
      lDragging = true;
      // Remembers where inside the splitter it was grabbed. Mouse coordinates are relative to the
      // splitter, so at 200, grabbed at 2 and with the mouse now at 12, it goes to 210 without
      // jumping.
      dragOffset_ = lVertical ? x : y;
      return 0;
    case gui::WM_MOUSEMOVE:
      if (lDragging) {
        // The splitter follows the mouse, kept within its margins.
        SetPosition(position() + (lVertical ? x : y) - dragOffset_);
      } else {
        (void)MMoved(y, x);
      }
      return 0;
    case gui::WM_LBUTTONUP:
      LButtonUp(y, x);
      return 0;
    case gui::WM_LBUTTONDBLCLK: {
      const gui::Rect zone = gripZone();
      if (lPaintGrip && y + nTop() >= zone.top && y + nTop() < zone.bottom) SetMarginEx(y, x);
      return 0;
    }
    case gui::WM_RBUTTONUP:
      if (lContextual) MenuContextual(y, x);
      return 0;
    default:
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
  }
}

}  // namespace controls
