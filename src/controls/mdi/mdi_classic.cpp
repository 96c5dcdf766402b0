// The classic look's window commands (contract in mdi_classic.h; the frame's and the document
// windows' methods are declared in tmdi.h).
#include "controls/mdi/mdi_classic.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "gui/device_context.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window.h"

namespace controls {

// ---- The arithmetic -----------------------------------------------------------------------------

std::vector<Placement> tileClassic(int width, int height, int n, bool lHorizontal) {
  std::vector<Placement> out;
  if (n <= 0) return out;
  width = std::max(0, width);
  height = std::max(0, height);
  // Strips: columns side by side, or rows one under the other when lHorizontal.
  const int strips = n <= 3 ? n : static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
  const int base = n / strips;
  const int longer = n % strips;  // the last `longer` strips hold one window more
  const int across = lHorizontal ? height : width;
  const int along = lHorizontal ? width : height;
  int done = 0;
  for (int s = 0; s < strips; ++s) {
    const int count = base + (s >= strips - longer ? 1 : 0);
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
  const int steps = std::max(1, height / (3 * s));
  const int w = std::max(kMdiIconWidth, width - steps * s);
  const int h = std::max(kMdiIconHeight, height - steps * s);
  for (int i = 0; i < n; ++i) {
    const int offset = s * (i % (steps + 1));
    out.push_back({offset, offset, w, h});
  }
  return out;
}

namespace {
int iconsPerRow(int width) { return std::max(1, width / kMdiIconWidth); }
}  // namespace

Placement iconSlot(int width, int height, int index) {
  const int perRow = iconsPerRow(width);
  const int col = index % perRow;
  const int row = index / perRow;
  return {height - (row + 1) * kMdiIconHeight, col * kMdiIconWidth, kMdiIconWidth, kMdiIconHeight};
}

int iconRows(int width, int icons) {
  if (icons <= 0) return 0;
  const int perRow = iconsPerRow(width);
  return (icons + perRow - 1) / perRow;
}

// ---- The minimised window's bar -----------------------------------------------------------------

namespace {

// A caption bar in the system's inactive caption colours, standing for a minimised document window.
class MdiIcon : public TWindow {
 public:
  std::string className() const override { return "TMDIICON"; }

  static std::shared_ptr<MdiIcon> New(TMdiChild& child, QWidget* parent) {
    auto icon = std::make_shared<MdiIcon>();
    icon->cCaption = child.cCaption;
    icon->oWnd = child.oWnd;
    auto* window = new gui::Window(parent);
    window->setTitle(child.cCaption);
    window->setBackground(gui::Brush::solid(gui::getSysColor(gui::COLOR_INACTIVECAPTION)));
    window->resize(kMdiIconWidth, kMdiIconHeight);
    icon->attach(window, true);
    TMdiChild* owner = &child;
    icon->bPainted = [icon = icon.get()](gui::DeviceContext& dc) { icon->paintCaption(dc); };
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
    gui::Rect text{0, 6, h, w - 4};
    (void)dc.drawText(cCaption, text, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS | gui::DT_NOPREFIX);
  }
};

}  // namespace

// ---- The document window ------------------------------------------------------------------------

void TMdiChild::Iconize() {
  if (lIconic || isEnded() || !widget_) return;
  rcRestore = {nTop(), nLeft(), nWidth(), nHeight()};
  QWidget* parent = widget_->parentWidget();
  oIcon = MdiIcon::New(*this, parent);
  lIconic = true;
  Hide();
  oIcon->Show();
  if (frame_) {
    if (frame_->oWndActive == this) {
      frame_->oWndActive = nullptr;
      for (TMdiChild* other : frame_->children())
        if (!other->lIconic) frame_->oWndActive = other;
    }
    frame_->ArrangeIcons();
  }
}

void TMdiChild::Restore() {
  if (!lIconic) return;
  lIconic = false;
  if (oIcon) {
    (void)oIcon->End();
    // The bar may be the window whose double click is running now: it is let go once the event
    // is over, not under its own feet.
    QTimer::singleShot(0, [bar = std::move(oIcon)] {});
    oIcon.reset();
  }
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
  if (!frame.oWndClient) return {};
  const int w = frame.oWndClient->nWidth();
  const int h = frame.oWndClient->nHeight();
  return {0, 0, w, std::max(0, h - iconRows(w, iconCount(frame)) * kMdiIconHeight)};
}

}  // namespace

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
  if (active != windows.end()) std::rotate(active, active + 1, windows.end());
  const Placement area = arrangeArea(*this);
  const std::vector<Placement> cells = cascadeClassic(area.width, area.height, static_cast<int>(windows.size()));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    windows[i]->Move(cells[i].top, cells[i].left, cells[i].width, cells[i].height);
    if (QWidget* w = windows[i]->widget()) w->raise();
  }
  if (!windows.empty() && oWndClient) oWndClient->ChildActivate(windows.back());
  return static_cast<int>(cells.size());
}

TMdiChild* TMdiFrame::NextWindow() {
  const std::vector<TMdiChild*> windows = openWindows(*this);
  if (windows.empty()) return nullptr;
  auto it = std::find(windows.begin(), windows.end(), oWndActive);
  TMdiChild* next = (it == windows.end() || it + 1 == windows.end()) ? windows.front() : *(it + 1);
  if (next != oWndActive || it == windows.end()) next->SetFocus();
  return next;
}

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
    if (!child->lIconic || !child->oIcon) continue;
    const Placement p = iconSlot(w, h, index++);
    child->oIcon->Move(p.top, p.left, p.width, p.height);
    if (QWidget* icon = child->oIcon->widget()) icon->raise();
  }
  return index;
}

bool TMdiFrame::CloseAll() { return CERRARTODASWND(*this); }

}  // namespace controls
