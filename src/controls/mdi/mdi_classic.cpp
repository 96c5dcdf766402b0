// The classic look's window commands (contract in mdi_classic.h; the frame's and the document
// windows' methods are declared in tmdi.h).
#include "controls/mdi/mdi_classic.h"

#include <algorithm>
#include <cmath>

#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "gui/device_context.h"
#include "gui/posted_call.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "gui/window_caption.h"
#include "gui/window_rects.h"
#include "gui/window_attributes.h"
#include "gui/window_tree.h"

namespace controls {

// ---- The arithmetic -----------------------------------------------------------------------------

std::vector<Placement> tileClassic(int width, int height, int n, bool lHorizontal) {
  // Cuts the area into strips across one axis, then each strip into cells along the other. Five
  // windows give floor(sqrt(5)) = 2 strips with base 2 and longer 1, so the first strip holds two
  // windows and the last three. Cells come out strip by strip, and Tile pairs them with the
  // windows by index.
  std::vector<Placement> out;
  // Leaves before the divisions below, which need at least one strip.
  if (n <= 0) return out;
  width = std::max(0, width);
  height = std::max(0, height);
  // Strips: columns side by side, or rows one under the other when lHorizontal.
  const int strips = n <= 3 ? n : static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
  const int base = n / strips;
  const int longer = n % strips;  // the last `longer` strips hold one window more
  // Naming the axes by role lets one loop serve both directions; lHorizontal merely swaps which is
  // which, and the push at the end swaps them back.
  const int across = lHorizontal ? height : width;
  const int along = lHorizontal ? width : height;
  int done = 0;
  for (int s = 0; s < strips; ++s) {
    const int count = base + (s >= strips - longer ? 1 : 0);
    // Both edges are computed from the full length instead of adding up a rounded size, so
    // neighbours share an edge and the last cell ends exactly at the border. A length of 601 in
    // three gives edges 0, 200, 400 and 601, the spare pixel going to the last cell.
    const int a0 = across * s / strips;
    const int a1 = across * (s + 1) / strips;
    for (int k = 0; k < count; ++k, ++done) {
      const int b0 = along * k / count;
      const int b1 = along * (k + 1) / count;
      if (lHorizontal) out.push_back({a0, b0, b1 - b0, a1 - a0});
      else out.push_back({b0, a0, a1 - a0, b1 - b0});
    }
  }
  return out;
}

std::vector<Placement> cascadeClassic(int width, int height, int n) {
  std::vector<Placement> out;
  if (n <= 0) return out;
  const int s = kMdiCascadeStep;
  // With a height of 600 and a step of 26 this is 600 / 78 = 7 steps. The windows are then 7 x 26
  // = 182 pixels smaller than the area each way, so the window at the largest offset just touches
  // the far edges.
  const int steps = std::max(1, height / (3 * s));
  // In a tiny area the size stops at that of a minimised bar, so it can't become zero or negative;
  // such windows may then reach past the area.
  const int w = std::max(kMdiIconWidth, width - steps * s);
  const int h = std::max(kMdiIconHeight, height - steps * s);
  for (int i = 0; i < n; ++i) {
    // Offsets run from 0 to steps inclusive, hence the + 1. With 7 steps the eighth window sits at
    // 182 and the ninth is back at 0.
    const int offset = s * (i % (steps + 1));
    out.push_back({offset, offset, w, h});
  }
  return out;
}

namespace {
// At least one, even when the area is narrower than a bar: iconSlot and iconRows divide by this.
int iconsPerRow(int width) { return std::max(1, width / kMdiIconWidth); }
}  // namespace

// Row 0 is the lowest. In an area 500 x 400 three bars fit in a row, so index 4 is column 1 of row
// 1: left 160, top 400 - 2 x 24 = 352. With many rows the top may go negative.
Placement iconSlot(int width, int height, int index) {
  const int perRow = iconsPerRow(width);
  const int col = index % perRow;
  const int row = index / perRow;
  return {height - (row + 1) * kMdiIconHeight, col * kMdiIconWidth, kMdiIconWidth, kMdiIconHeight};
}

int iconRows(int width, int icons) {
  if (icons <= 0) return 0;
  const int perRow = iconsPerRow(width);
  // Division rounded up: four bars at three per row need (4 + 2) / 3 = 2 rows.
  return (icons + perRow - 1) / perRow;
}

// ---- The frame of a document window -------------------------------------------------------------

MdiFrameParts mdiFrameParts(int width, int height) {
  MdiFrameParts p;
  const int f = kMdiFrameWidth;
  // Rectangles are written top, left, bottom, right. A window 200 x 100 gets the caption {4, 4,
  // 22, 196} and the client area {23, 4, 96, 196}; the maximum keeps right and bottom from falling
  // before left and top in a very small window.
  p.caption = {f, f, f + kMdiCaptionHeight - 1, std::max(f, width - f)};
  const int boxTop = p.caption.top + 2;
  const int boxBottom = boxTop + gui::kCaptionButtonHeight;
  // The boxes are chained from the right: each one takes its place from the one before, so moving
  // the close box moves the other two.
  p.closeBox = {boxTop, p.caption.right - 2 - gui::kCaptionButtonWidth, boxBottom, p.caption.right - 2};
  p.maxBox = {boxTop, p.closeBox.left - 2 - gui::kCaptionButtonWidth, boxBottom, p.closeBox.left - 2};
  p.minBox = {boxTop, p.maxBox.left - gui::kCaptionButtonWidth, boxBottom, p.maxBox.left};
  p.client = {f + kMdiCaptionHeight, f, std::max(f + kMdiCaptionHeight, height - f), std::max(f, width - f)};
  return p;
}

MdiFrameHitKind mdiFrameHit(int width, int height, int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return MdiFrameHitKind::Outside;
  const MdiFrameParts p = mdiFrameParts(width, height);
  // The boxes lie on the caption bar, so they must be tested before it; the other way round a
  // press on a box would count as a caption drag. What no part claims, including the line between
  // caption and client area, is Border.
  if (p.closeBox.contains(x, y)) return MdiFrameHitKind::CloseBox;
  if (p.maxBox.contains(x, y)) return MdiFrameHitKind::MaxBox;
  if (p.minBox.contains(x, y)) return MdiFrameHitKind::MinBox;
  if (p.caption.contains(x, y)) return MdiFrameHitKind::Caption;
  if (p.client.contains(x, y)) return MdiFrameHitKind::Client;
  return MdiFrameHitKind::Border;
}

void paintMdiFrame(gui::DeviceContext& dc, int width, int height, std::string_view title, bool active,
                   MdiFrameHitKind pushed) {
  const MdiFrameParts p = mdiFrameParts(width, height);
  // Painted from back to front: the fill covers the whole window, and the edge, caption and boxes
  // go over it. The title's limit is 2 pixels short of the minimise box, the leftmost of the
  // three.
  dc.fillSolidRect({0, 0, height, width}, gui::getSysColor(active ? gui::COLOR_ACTIVEBORDER : gui::COLOR_INACTIVEBORDER));
  dc.drawEdge({0, 0, height, width}, gui::EDGE_RAISED);
  gui::drawCaptionBar(dc, p.caption, title, active, p.minBox.left - 2);
  gui::drawCaptionButton(dc, p.minBox, gui::CaptionButtonKind::Minimize, pushed == MdiFrameHitKind::MinBox);
  // Document windows are never maximised: the box is there, as the system drew it, but disabled.
  gui::drawCaptionButton(dc, p.maxBox, gui::CaptionButtonKind::Maximize, false, false);
  gui::drawCaptionButton(dc, p.closeBox, gui::CaptionButtonKind::Close, pushed == MdiFrameHitKind::CloseBox);
}

gui::Point mdiDragPosition(gui::Point grip, gui::Point mouse, int areaWidth, int areaHeight) {
  // The inner maximum keeps the upper bound from dropping below 0 for an empty area, since
  // std::clamp needs its bounds in order. With a grip at (50, 10), a mouse at (-20, 300) and an
  // area 800 x 600, the mouse is held at x 0 and the window goes to (-50, 290).
  const int x = std::clamp(mouse.x, 0, std::max(0, areaWidth - 1));
  const int y = std::clamp(mouse.y, 0, std::max(0, areaHeight - 1));
  return {x - grip.x, y - grip.y};
}

// Makes the outer window that stands for the whole document window and routes its messages to
// frameEvent. The WM_SIZE case there fits the inner widget to the client area.
QWidget* TMdiChild::makeClassicFrame(QWidget* area, int nTop, int nLeft, int nWidth, int nHeight) {
  auto* outer = new gui::Window(area);
  outer->setTitle(cCaption());
  gui::setWindowPos(*outer, {nTop, nLeft, nTop + nHeight, nLeft + nWidth});
  TMdiChild* self = this;
  // The handler holds a plain pointer and keeps nothing alive: this object must exist for as long
  // as the outer window can deliver messages.
  outer->setHandler([self](const gui::Message& m) { return self->frameEvent(m.id, m.wParam, m.lParam); });
  outer_ = outer;
  return outer;
}

// Asks the client window which child is active, not the frame's oWndActive. Iconize and Restore
// set both, so that caption tint and command order agree.
bool TMdiChild::isActiveChild() const {
  return frame_ && frame_->oWndClient && frame_->oWndClient->activeChild() == this;
}

void TMdiChild::refreshFrame() {
  if (outer_) gui::invalidateWindow(*outer_.data());
}

// Handles the outer window's messages, with mouse positions in the window's own coordinates. A
// press is remembered in framePressed_, frameOver_ tracks the part under the mouse while a box is
// held, and the release decides. An empty answer means the message was not handled here.
std::optional<gui::LResult> TMdiChild::frameEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  QWidget* outer = outer_.data();
  // The outer window may already be gone, and everything below reads its rectangle.
  if (!outer) return std::nullopt;
  const int x = gui::xOfLParam(nLParam);
  const int y = gui::yOfLParam(nLParam);
  const gui::Rect frame = gui::childRect(*outer);
  const auto hit = [&] { return mdiFrameHit(frame.width(), frame.height(), x, y); };
  const auto isBox = [](MdiFrameHitKind k) {
    return k == MdiFrameHitKind::MinBox || k == MdiFrameHitKind::MaxBox || k == MdiFrameHitKind::CloseBox;
  };
  switch (nMsg) {
    case gui::WM_ERASEBKGND:
      return 1;  // the frame paints every pixel of its own
    case gui::WM_PAINT:
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam))
        paintMdiFrame(*dc, frame.width(), frame.height(), cCaption(), isActiveChild(),
                      framePressed_ == frameOver_ ? framePressed_ : MdiFrameHitKind::Outside);
      return 0;
    // The inner widget is re-fitted on each size change, so whoever moves the document window need
    // only place the outer one.
    case gui::WM_SIZE:
      if (widget_) {
        gui::setWindowPos(*widget_.data(), mdiFrameParts(frame.width(), frame.height()).client);
      }
      return 0;
    case gui::WM_LBUTTONDOWN: {
      // A press anywhere on the frame makes the window the active one, as on the system's.
      const MdiFrameHitKind at = hit();
      SetFocus();
      // A caption press keeps the grip for the moves that follow. The border, the client area and
      // the disabled maximise box leave framePressed_ alone, so they start neither a drag nor a
      // command.
      if (at == MdiFrameHitKind::Caption) {
        framePressed_ = at;
        frameGrip_ = {x, y};
      } else if (isBox(at) && at != MdiFrameHitKind::MaxBox) {
        framePressed_ = frameOver_ = at;
        refreshFrame();
      }
      return 0;
    }
    case gui::WM_MOUSEMOVE:
      if (framePressed_ == MdiFrameHitKind::Caption && (nWParam & gui::MK_LBUTTON)) {
        const QWidget* area = gui::parentWindow(outer);
        const gui::Rect areaRect = area ? gui::childRect(*area) : gui::Rect{};
        // The message gives the mouse relative to a window that is itself moving, so the window's
        // position is added to get area coordinates. With the window at left 100 and the grip at x
        // 30, a mouse at x 35 is 135 in the area, and the window moves to 105.
        const gui::Point mouse{nLeft() + x, nTop() + y};
        const gui::Point to = mdiDragPosition(frameGrip_, mouse, areaRect.width(), areaRect.height());
        Move(to.y, to.x);
      } else if (isBox(framePressed_)) {
        // A pressed box shows pushed only while the mouse stays on it.
        const MdiFrameHitKind over = hit();
        if (over != frameOver_) {
          frameOver_ = over;
          refreshFrame();
        }
      }
      return 0;
    case gui::WM_LBUTTONUP: {
      const MdiFrameHitKind pressed = framePressed_;
      // The pressed state is cleared before the command runs, so the repaint shows the box up
      // again and a close or minimise does not start with a box still held.
      framePressed_ = frameOver_ = MdiFrameHitKind::Outside;
      if (!isBox(pressed)) return 0;
      refreshFrame();
      if (hit() != pressed) return 0;  // let go elsewhere: nothing happens
      if (pressed == MdiFrameHitKind::CloseBox) {
        // The ordinary close: the window's own WM_CLOSE, which asks its valid clause.
        if (auto* window = dynamic_cast<gui::Window*>(widget_.data())) (void)window->send(gui::WM_CLOSE);
      } else if (pressed == MdiFrameHitKind::MinBox) {
        Iconize();
      }
      return 0;
    }
    case gui::WM_LBUTTONDBLCLK:
      return 0;  // the system would maximise; document windows are never maximised
    default:
      return std::nullopt;
  }
}

// ---- The minimised window's bar -----------------------------------------------------------------

namespace {

// A caption bar in the system's inactive caption colours, standing for a minimised document window.
class MdiIcon : public TWindow {
 public:
  std::string className() const override { return "TMDIICON"; }

  // The bar copies the child's caption at the moment of minimising. It is given a size but no
  // place: ArrangeIcons moves it to its slot.
  static std::shared_ptr<MdiIcon> New(TMdiChild& child, QWidget* parent) {
    auto icon = std::make_shared<MdiIcon>();
    icon->cCaption(child.cCaption());
    icon->oWnd(child.oWnd());
    auto* window = new gui::Window(parent);
    window->setTitle(child.cCaption());
    window->setBackground(gui::Brush::solid(gui::getSysColor(gui::COLOR_INACTIVECAPTION)));
    gui::setWindowSize(*window, kMdiIconWidth, kMdiIconHeight);
    icon->attach(window, true);
    TMdiChild* owner = &child;
    // Captures a plain pointer because the bar itself stores this function; a shared pointer here
    // would make the bar own itself and never be freed.
    icon->bPainted = [icon = icon.get()](gui::DeviceContext& dc) { icon->paintCaption(dc); };
    // The child holds the bar in oIcon while it is minimised, so the bar refers back to it by
    // plain pointer instead of owning it.
    icon->bLDblClick = [owner](int, int, unsigned) { owner->Restore(); };
    return icon;
  }

 private:
  void paintCaption(gui::DeviceContext& dc) {
    const int w = nWidth();
    const int h = nHeight();
    dc.fillSolidRect({0, 0, h, w}, gui::getSysColor(gui::COLOR_INACTIVECAPTION));
    dc.drawEdge({0, 0, h, w}, gui::EDGE_RAISED);
    dc.setBkMode(gui::BkMode::Transparent);
    dc.setTextColor(gui::getSysColor(gui::COLOR_INACTIVECAPTIONTEXT));
    // Top, left, bottom, right: the text starts 6 pixels in and stops 4 short of the right edge,
    // with an ellipsis when it does not fit.
    gui::Rect text{0, 6, h, w - 4};
    (void)dc.drawText(cCaption(), text, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS | gui::DT_NOPREFIX);
  }
};

}  // namespace

// ---- The document window ------------------------------------------------------------------------

void TMdiChild::Iconize() {
  // A second call would overwrite rcRestore and replace the bar already there, so a window that is
  // already minimised, ended or without a widget is left alone.
  if (lIconic || isEnded() || !widget_) return;
  rcRestore = {nTop(), nLeft(), nWidth(), nHeight()};
  // The bar gets the same parent as the whole placed window, not the inner widget, so that it
  // stands beside the window and not inside it.
  QWidget* parent = gui::parentWindow(placedWidget());
  oIcon = MdiIcon::New(*this, parent);
  // Set before the search for a successor below, which skips minimised windows and so must already
  // see this one as such.
  lIconic = true;
  Hide();
  oIcon->Show();
  if (frame_) {
    if (frame_->oWndActive == this) {
      frame_->oWndActive = nullptr;
      // The loop does not stop at the first match, so the last open window in children() order
      // becomes active, or none when all are minimised.
      for (TMdiChild* other : frame_->children())
        if (!other->lIconic) frame_->oWndActive = other;
    }
    // The window that takes its place as the active one shows it in its caption.
    if (frame_->oWndClient && frame_->oWndClient->activeChild() == this)
      frame_->oWndClient->ChildActivate(frame_->oWndActive);
    frame_->ArrangeIcons();
  }
}

void TMdiChild::Restore() {
  if (!lIconic) return;
  // Cleared first, so that the ArrangeIcons call below no longer counts this window and the
  // remaining bars close the gap.
  lIconic = false;
  if (oIcon) {
    (void)oIcon->End();
    // The bar may be the window whose double click is running now: it is let go once the event
    // is over, not under its own feet.
    gui::postCall([bar = std::move(oIcon)] {});
    oIcon.reset();
  }
  // Put back in place while still hidden, so it appears directly where it stood when Iconize
  // stored its position.
  Move(rcRestore.top, rcRestore.left, rcRestore.width, rcRestore.height);
  Show();
  if (frame_) {
    frame_->ArrangeIcons();
    frame_->oWndActive = this;
    if (frame_->oWndClient) frame_->oWndClient->ChildActivate(this);
  }
}

// ---- The frame's commands -----------------------------------------------------------------------

namespace {

// Keeps the order of children(); Tile, Cascade and NextWindow rely on that order.
std::vector<TMdiChild*> openWindows(const TMdiFrame& frame) {
  std::vector<TMdiChild*> out;
  for (TMdiChild* child : frame.children())
    if (!child->lIconic) out.push_back(child);
  return out;
}

int iconCount(const TMdiFrame& frame) {
  int n = 0;
  for (TMdiChild* child : frame.children()) n += child->lIconic ? 1 : 0;
  return n;
}

// The client area less the rows of minimised windows.
Placement arrangeArea(const TMdiFrame& frame) {
  // Without a client window the area is empty: windows would be given cells of no size by
  // tileClassic.
  if (!frame.oWndClient) return {};
  const int w = frame.oWndClient->nWidth();
  const int h = frame.oWndClient->nHeight();
  // An area 500 x 400 with four minimised windows loses two rows of 24, leaving a height of 352.
  // It stops at 0 when the bars need more than there is.
  return {0, 0, w, std::max(0, h - iconRows(w, iconCount(frame)) * kMdiIconHeight)};
}

}  // namespace

// There is exactly one cell for each open window, so the same index serves both lists. Minimised
// windows are not moved, and the answer is the number placed.
int TMdiFrame::Tile(bool lHorizontal) {
  const std::vector<TMdiChild*> windows = openWindows(*this);
  const Placement area = arrangeArea(*this);
  const std::vector<Placement> cells = tileClassic(area.width, area.height, static_cast<int>(windows.size()), lHorizontal);
  for (std::size_t i = 0; i < cells.size(); ++i) windows[i]->Move(cells[i].top, cells[i].left, cells[i].width, cells[i].height);
  return static_cast<int>(cells.size());
}

int TMdiFrame::Cascade() {
  // The active window is cascaded last, so it ends on top of the others.
  std::vector<TMdiChild*> windows = openWindows(*this);
  auto active = std::find(windows.begin(), windows.end(), oWndActive);
  // Moves the active window to the end and keeps the order of the rest: A, B, C with A active
  // becomes B, C, A. With no active window among them the order stays as it is.
  if (active != windows.end()) std::rotate(active, active + 1, windows.end());
  const Placement area = arrangeArea(*this);
  const std::vector<Placement> cells = cascadeClassic(area.width, area.height, static_cast<int>(windows.size()));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    windows[i]->Move(cells[i].top, cells[i].left, cells[i].width, cells[i].height);
    // Raised one after the other, so each window covers the one before and the last ends on top,
    // matching its place in the cascade.
    if (QWidget* w = windows[i]->placedWidget()) gui::bringToFront(*w);
  }
  if (!windows.empty() && oWndClient) oWndClient->ChildActivate(windows.back());
  return static_cast<int>(cells.size());
}

// Goes round the open windows in children() order, from the last back to the first. When the
// active window is not among them the first one is taken; when it is the sole one it is returned
// without setting the focus again.
TMdiChild* TMdiFrame::NextWindow() {
  const std::vector<TMdiChild*> windows = openWindows(*this);
  if (windows.empty()) return nullptr;
  auto it = std::find(windows.begin(), windows.end(), oWndActive);
  TMdiChild* next = (it == windows.end() || it + 1 == windows.end()) ? windows.front() : *(it + 1);
  if (next != oWndActive || it == windows.end()) next->SetFocus();
  return next;
}

// Counts the windows this call minimised, not those that were already so. Each Iconize passes the
// active role to a window still open, until none is left.
int TMdiFrame::IconizeAll() {
  int n = 0;
  for (TMdiChild* child : children())
    if (!child->lIconic) {
      child->Iconize();
      ++n;
    }
  return n;
}

int TMdiFrame::ArrangeIcons() {
  if (!oWndClient) return 0;
  const int w = oWndClient->nWidth();
  const int h = oWndClient->nHeight();
  int index = 0;
  for (TMdiChild* child : children()) {
    // The index advances only for windows that have a bar, so the slots fill without gaps whatever
    // open windows stand between them.
    if (!child->lIconic || !child->oIcon) continue;
    const Placement p = iconSlot(w, h, index++);
    child->oIcon->Move(p.top, p.left, p.width, p.height);
    // Raised so that open windows reaching over the foot of the area do not cover the bars.
    if (QWidget* icon = child->oIcon->widget()) gui::bringToFront(*icon);
  }
  return index;
}

bool TMdiFrame::CloseAll() { return CERRARTODASWND(*this); }

}  // namespace controls
