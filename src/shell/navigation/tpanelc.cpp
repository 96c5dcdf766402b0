// The shell's container panel and the splitter beside it (contract in tpanelc.h).
#include "shell/navigation/tpanelc.h"

#include <algorithm>


#include "controls/bars/tbar.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tbrush.h"
#include "controls/mdi/tmdi.h"
#include "controls/mdi/tsplitterex.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/scroll_bar.h"
#include "gui/system_metrics.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "gui/window_rects.h"
#include "shell/layout/shell_layout.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/shell_windows.h"
#include "shell/navigation/tvmenu.h"

namespace shell {

namespace {

// Runs a container with a title, a client and a foot, which can scroll its controls and fold to a
// narrow strip. While open, layoutChildren shares out the height and updateScrollRange, run at
// each paint, decides whether the scroll bar is needed; VScroll then places the controls from one
// position, nScrollPos. While folded (lClosed), render draws the strip and its pin, and a click
// either calls bLock or lends the title and client to a popup held in oTool. Dockear takes them
// back and leaves the panel folded. Layout does nothing while folded, so lClosed must be cleared
// before asking for it.
constexpr gui::Color kStripTopLine = 13153201;
// The scroll range is 0 to 10 whatever the height of the controls; one step moves a control by a
// tenth of what does not fit.
constexpr int kScrollSteps = 10;
constexpr int kScrollPage = 5;  // page up and page down move half the range

// A copy of a black-on-white picture with its ink in another colour.
gui::Bitmap inked(const gui::Bitmap& picture, gui::Color ink) {
  // Starts all white and copies every other pixel in the ink colour, so white can still serve as
  // the transparent colour when the result is drawn.
  gui::Bitmap out(picture.width(), picture.height(), gui::kWhite);
  gui::DeviceContext dc(out);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != gui::kWhite) dc.setPixel(x, y, ink);
  return out;
}

// The rows a child sits at for a scroll position.
int scrolledRow(int childHeight, int panelHeight, int position) {
  // At position 10 the bottom of the child meets the bottom of the panel: a child of 500 in a
  // panel of 300 moves 20 rows per step, to -80 at position 4 and -200 at 10. A child shorter than
  // the panel would get a positive row, and beyond 3 it is put at 0.
  const int row = -((childHeight - panelHeight) / kScrollSteps * position);
  return row > 3 ? 0 : row;
}

}  // namespace

std::shared_ptr<TPanelC> TPanelC::New(int nTop, int nLeft, int nBottom, int nRight, controls::TWindow& oWnd,
                                      gui::Color nClrPane, bool lVScroll) {
  auto p = std::make_shared<TPanelC>();
  p->oWnd(&oWnd);
  p->cCaption("Empresa");
  p->nClrPane(nClrPane);
  p->lVScroll = lVScroll;
  gui::Window* window = controls::newControlWindow(oWnd, nTop, nLeft, nRight - nLeft, nBottom - nTop, true);
  window->setMouseTracking(true);
  p->attach(window, true);
  // Needs the attached window, since the bar is made as its child.
  p->buildScrollBar();
  controls::addNumberedControl(oWnd, p);
  (void)TVMenu::resetPosMessage();  // registered by every panel, as the menu sends it
  window->show();
  return p;
}

void TPanelC::buildScrollBar() {
  QWidget* window = widget();
  if (!window || vScroll_) return;
  // Hidden, range 0..0, until some child goes beyond the panel.
  TPanelC* self = this;
  vScroll_ = gui::newScrollBar(window, true, [self](gui::ScrollActionKind kind, int nThumb) {
    switch (kind) {
      case gui::ScrollActionKind::LineOn: self->VScroll(SB_LINEDOWN); break;
      case gui::ScrollActionKind::LineBack: self->VScroll(SB_LINEUP); break;
      case gui::ScrollActionKind::PageOn: self->VScroll(SB_PAGEDOWN); break;
      case gui::ScrollActionKind::PageBack: self->VScroll(SB_PAGEUP); break;
      case gui::ScrollActionKind::ToStart: self->VScroll(SB_TOP); break;
      case gui::ScrollActionKind::ToEnd: self->VScroll(SB_BOTTOM); break;
      case gui::ScrollActionKind::ThumbMove:
        // Stored before the call, because with a negative nTrack VScroll asks GETSCROLLINFOPOS for
        // the tracking position.
        self->nScrollTrack = nThumb;
        self->VScroll(SB_THUMBTRACK);
        break;
    }
    // The bar shows where the panel went.
    gui::setScrollThumb(self->vScroll_, self->nScrollPos);
  });
  syncScrollBar();
}

// The width left for the controls: the bar counts while it is shown, and the result does not go
// below 0.
int TPanelC::nClientWidth() const {
  const bool bar = gui::isScrollBarShown(vScroll_);
  return std::max(0, nWidth() - (bar ? gui::scrollBarWidth(vScroll_) : 0));
}

void TPanelC::syncScrollBar() {
  if (!vScroll_) return;
  const bool show = nScrollMax > 0;
  // Compared before the bar is shown or hidden below; afterwards the two would agree and the
  // controls would keep their old width.
  const bool changed = gui::isScrollBarShown(vScroll_) != show;
  const int across = gui::getSystemMetrics(gui::SM_CXVSCROLL);
  gui::placeScrollBar(vScroll_, std::max(0, nWidth() - across), 0, across, nHeight());
  gui::setScrollRange(vScroll_, 0, nScrollMax);
  gui::setScrollSteps(vScroll_, kScrollPage, 1);
  gui::setScrollThumb(vScroll_, nScrollPos);
  gui::showScrollBar(vScroll_, show);
  if (!changed) return;
  // The bar took or gave back its width: the controls follow the client area.
  layoutChildren();
  if (bResized) bResized(nClientWidth(), nHeight());
}

// Passing nullptr removes the foot. The base class has a foot field of its own, which is kept
// equal to oXBottom.
void TPanelC::oBottom(std::shared_ptr<controls::TWindow> control) {
  // A tab strip's scroller (a combo box with the cargo "tab") never becomes the panel's foot.
  if (auto* combo = dynamic_cast<controls::TComboBox*>(control.get());
      combo && combo->Cargo.isText() && combo->Cargo.text() == "tab")
    return;
  oXBottom = std::move(control);
  controls::TPanel::oBottom = oXBottom;
  layoutChildren();
}

std::shared_ptr<controls::TComboBox> TPanelC::NewTab(std::vector<std::string> aItems, controls::SetGet bOption) {
  // The panel's first button bar: among its controls, else the one it holds at its top, client or
  // foot (the kit keeps a bar there rather than among the controls).
  controls::TBar* bar = nullptr;
  for (const auto& c : aControls())
    if (auto* b = dynamic_cast<controls::TBar*>(c.get())) {
      bar = b;
      break;
    }
  // The search goes on only while no bar is found, so a bar among the controls wins over one held
  // at the top, client or foot, in that order.
  for (const auto* held : {&oTop, &oClient, &oXBottom})
    if (!bar) bar = dynamic_cast<controls::TBar*>(held->get());
  controls::TWindow& owner = bar ? static_cast<controls::TWindow&>(*bar) : static_cast<controls::TWindow&>(*this);
  // With a width of 160 placed at nWidth() - 170, the box ends 10 columns before the panel's right
  // edge: in a panel of 400 it runs from 230 to 390.
  auto combo = controls::TComboBox::New(5, nWidth() - 170, std::move(bOption), std::move(aItems), 160, 300, owner,
                                        {}, true);
  if (!combo) return nullptr;
  combo->oBrush(controls::TBrush::New("NULL"));
  // The mark by which oBottom recognises this box and refuses it as the foot.
  combo->Cargo = base::Value("tab");
  if (bar) {
    // The bar holds the box as oCombo instead of among its controls.
    bar->removeControl(combo.get());
    bar->oCombo = combo;
  }
  return combo;
}

void TPanelC::SetControl(std::shared_ptr<controls::TWindow> control) {
  if (!control) return;
  // The caption is compared exactly, leading space included. A panel with this caption keeps its
  // current client but is still laid out and repainted.
  if (cCaption() != " Gestión de asientos") oClient = control;
  layoutChildren();
  Refresh();
}

// Title at the top, foot at the bottom, client in what is left: a height of 300 with a title of 40
// and a foot of 30 gives the client 230 rows from row 40. Hidden parts take no room. While folded
// nothing is moved, which also leaves alone the parts lent to the popup.
void TPanelC::layoutChildren() {
  if (lClosed) return;
  const int w = nClientWidth();
  const int h = nHeight();
  const int top = oTop && oTop->IsVisible() ? oTop->nHeight() : 0;
  // The foot counts for at most the rows under the title, so the client's height cannot become
  // negative.
  const int bottom = oXBottom && oXBottom->IsVisible() ? std::min(oXBottom->nHeight(), std::max(0, h - top)) : 0;
  if (oTop) oTop->Move(0, 0, w, oTop->nHeight());
  if (oXBottom) oXBottom->Move(h - bottom, 0, w, oXBottom->nHeight());
  if (oClient) oClient->Move(top, 0, w, std::max(0, h - top - bottom));
}

void TPanelC::Plegar() {
  lClosed = true;
  Refresh();
}

void TPanelC::DesPlegar() {
  // Comes first because layoutChildren returns at once while the panel is folded. bLock runs
  // before the layout, so a size it changes is taken into account.
  lClosed = false;
  if (bLock) bLock(*this);
  layoutChildren();
  Refresh();
}

// ---- Scrolling -----------------------------------------------------------------------------------

void TPanelC::Up() {
  const int h = nHeight();
  bool reaches = false;
  for (const auto& c : aControls())
    if (c->IsVisible() && c->nTop() + c->nHeight() >= h - 20) reaches = true;
  if (!reaches) return;
  for (const auto& c : aControls()) c->Move(c->nTop() - (c->nHeight() - h) / kScrollSteps, c->nLeft());
}

// The step opposite to Up, taken while some visible control starts above the panel.
void TPanelC::Down() {
  const int h = nHeight();
  bool above = false;
  for (const auto& c : aControls())
    if (c->IsVisible() && c->nTop() < 0) above = true;
  if (!above) return;
  for (const auto& c : aControls()) c->Move(c->nTop() + (c->nHeight() - h) / kScrollSteps, c->nLeft());
}

void TPanelC::updateScrollRange() {
  if (!lVScroll) return;
  const int h = nHeight();
  // Both limits start inside the panel, so one without visible controls gets no range.
  int smallestTop = h / 2;
  int largestBottom = h / 2;
  for (const auto& c : aControls()) {
    if (!c->IsVisible()) continue;
    smallestTop = std::min(smallestTop, c->nTop());
    largestBottom = std::max(largestBottom, c->nTop() + c->nHeight());
  }
  nScrollMax = (smallestTop < 0 || largestBottom > h) ? kScrollSteps : 0;
  // When everything fits again the range is 0, and this brings the position back to 0 as well.
  nScrollPos = std::clamp(nScrollPos, 0, nScrollMax);
  syncScrollBar();
}

// Turns a scroll code into a position from 0 to nScrollMax and places the controls for it. Their
// rows are computed from the position and not added to the current ones, so repeated scrolling
// does not drift. Codes not listed change nothing.
void TPanelC::VScroll(int nCode, int nTrack) {
  int pos = nScrollPos;
  switch (nCode) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= kScrollPage; break;
    case SB_PAGEDOWN: pos += kScrollPage; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = nScrollMax; break;
    case SB_THUMBTRACK: pos = nTrack >= 0 ? nTrack : GETSCROLLINFOPOS(this, SB_VERT); break;
    case SB_THUMBPOSITION:
      nScrollPos = std::clamp(nTrack, 0, nScrollMax);  // the thumb only
      syncScrollBar();
      return;
    default: return;
  }
  pos = std::clamp(pos, 0, nScrollMax);
  const int h = nHeight();
  for (const auto& c : aControls()) c->Move(scrolledRow(c->nHeight(), h, pos), c->nLeft());
  nScrollPos = pos;
  syncScrollBar();
}

void TPanelC::MouseWheel(int nDelta) {
  if (!lVScroll) return;
  VScroll(nDelta < 0 ? SB_LINEUP : SB_LINEDOWN);
}

// The controls return to the corner before the range is measured, because updateScrollRange looks
// at where they stand.
void TPanelC::ResetPos() {
  for (const auto& c : aControls()) c->Move(0, 0);
  nScrollPos = 0;
  updateScrollRange();
  Refresh();
}

// ---- The folded strip ----------------------------------------------------------------------------

void TPanelC::MouseMove(int nRow, int nCol) {
  if (!lClosed) return;
  const bool overBtn = aBtn.contains(nCol, nRow);
  // Repaints on entering the strip or crossing the edge of the pin, not on each mouse move. aBtn
  // is the rectangle render stored when it last drew the strip.
  const bool changed = !lOverClosed || overBtn != lOverBtnClose;
  lOverClosed = true;
  lOverBtnClose = overBtn;
  if (changed) Refresh();
}

void TPanelC::LButtonUp(int nRow, int nCol) {
  if (!lClosed) return;
  // The pin hands over to bLock; a click elsewhere on the strip opens the popup.
  if (aBtn.contains(nCol, nRow)) {
    if (bLock) bLock(*this);
    return;
  }
  ShowInPopup();
}

// ---- The folded panel as a popup -----------------------------------------------------------------

namespace {

constexpr std::uint32_t kCaptionBits = 12582912;  // WS_CAPTION
constexpr std::uint32_t kSizingFrame = 262144;    // WS_THICKFRAME

// The borderless popup the folded panel's title and inner panel are shown in.
class PanelPopup : public controls::TWindow {
 public:
  std::string className() const override { return "TPANELPOPUP"; }
  TPanelC* panel = nullptr;
  void attachWindow(QWidget* window) { attach(window, true); }
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override {
    switch (nMsg) {
      case gui::WM_KILLFOCUS:
        dockSoon();
        return 0;
      case gui::WM_ACTIVATE:
        // The low word holds the activation state; the high word has to be masked off, as it tells
        // whether the window is minimised.
        if ((nWParam & 0xFFFF) == 0) dockSoon();  // WA_INACTIVE
        return 0;
      case gui::WM_KEYDOWN:
        if (nWParam == 27) dockSoon();
        return 0;
      case gui::WM_SIZE:
        place();
        return 0;
      default:
        return controls::TWindow::HandleEvent(nMsg, nWParam, nLParam);
    }
  }
  // The title across the top, the inner panel under it.
  void place() {
    if (!panel) return;
    const int w = nWidth();
    const int top = panel->oTop ? panel->oTop->nHeight() : 0;
    if (panel->oTop) panel->oTop->Move(0, 0, w, top);
    if (panel->oClient) panel->oClient->Move(top, 0, w, std::max(0, nHeight() - top));
  }

 private:
  void dockSoon() {
    // The popup must still be the panel's current one. Dockear empties oTool first, so focus
    // events caused by the docking itself do not start it again.
    if (panel && panel->oTool.get() == this) panel->Dockear();
  }
};

void reparent(controls::TWindow* control, QWidget* to) {
  if (!control || !control->widget() || !to) return;
  gui::setParentWindow(*control->widget(), *to);
}

}  // namespace

void TPanelC::ShowInPopup() {
  // A popup still open is docked first, which gives the title and client back before they are lent
  // again.
  if (oTool) Dockear();
  if (!oTop && !oClient) return;
  controls::TMdiFrame* frame = shellState().frame;
  // The popup belongs to the main frame, or to the panel's top-level window when there is no
  // frame.
  QWidget* owner = frame && frame->widget() ? frame->widget() : (widget() ? widget()->window() : nullptr);
  // The panel's top at the splitter's right, on the screen.
  const int column = OSPLIT() ? OSPLIT()->nLeft() + OSPLIT()->nWidth() : nLeft() + nWidth();
  const gui::Point at = gui::clientToScreen(oWnd() ? oWnd()->widget() : nullptr, {column, nTop()});

  auto popup = std::make_shared<PanelPopup>();
  popup->panel = this;
  popup->oWnd(frame);
  auto* window = new gui::Window(owner, Qt::Tool);
  window->setBackground(gui::Brush::solid(gui::kWhite));
  popup->attachWindow(window);
  (void)QUITARESTILO(popup->hWnd(), kCaptionBits | kSizingFrame);
  // Set before the title and client move, so a docking event from here on finds its popup.
  oTool = popup;

  reparent(oTop.get(), window);
  reparent(oClient.get(), window);
  auto* title = dynamic_cast<TVMenu*>(oTop.get());
  if (title) title->setPinButton(false);
  if (TVMenu* menu = OVMENU()) menu->setFloating(true);
  // The height comes from the title and the menu, not from oClient: a title of 30 and a menu of
  // 400 give a popup of 430.
  const int height = (oTop ? oTop->nHeight() : 0) + (OVMENU() ? OVMENU()->nHeight() : 0);
  window->setGeometry(at.x, at.y, kPanelWidth, std::max(1, height));
  // Dockear hides both parts, so they must be shown again from the second opening on.
  if (oTop) oTop->Show();
  if (oClient) oClient->Show();
  popup->place();
  window->show();
  window->raise();
}

void TPanelC::Dockear() {
  if (!oTool) return;
  // Taken out of oTool and cut off from the panel before anything moves, because changing parents
  // and closing can send focus events back to the popup.
  std::shared_ptr<controls::TWindow> popup = std::move(oTool);
  oTool.reset();
  if (auto* p = dynamic_cast<PanelPopup*>(popup.get())) p->panel = nullptr;
  // The parts go back to the panel before the popup is ended, so they are no longer its children
  // when it closes.
  reparent(oTop.get(), widget());
  reparent(oClient.get(), widget());
  // Hidden from under the mouse: no entry of the menu and no pin stays hovered.
  if (TVMenu* menu = OVMENU()) menu->MouseLeave();
  if (auto* title = dynamic_cast<TVMenu*>(oTop.get())) title->MouseLeave();
  if (oTop) oTop->Hide();
  if (oClient) oClient->Hide();
  if (auto* title = dynamic_cast<TVMenu*>(oTop.get())) title->setPinButton(true);
  if (TVMenu* menu = OVMENU()) menu->setFloating(false);
  lClosed = true;
  (void)popup->End();
  // Docking is usually started by the popup's own event handler, which is still running. Holding
  // the object here keeps it alive until a later docking replaces it.
  dockedTool_ = std::move(popup);
  Refresh();
}

void TPanelC::MouseLeave() {
  if (!lOverClosed && !lOverBtnClose) return;
  lOverClosed = lOverBtnClose = false;
  Refresh();
}

void TPanelC::Disable() {
  for (const auto& c : aControls()) c->Disable();
  controls::TControl::Disable();
}

void TPanelC::Enable() {
  // The panel is enabled before its controls, as in Qt a child stays disabled under a disabled
  // parent. Disable goes the other way round.
  controls::TControl::Enable();
  for (const auto& c : aControls()) {
    c->Enable();
    c->Refresh();
  }
}

gui::Bitmap TPanelC::render() {
  const int w = std::max(1, nWidth());
  const int h = std::max(1, nHeight());
  gui::Bitmap bmp(w, h, nClrPane() == gui::kNoColor ? gui::kWhite : nClrPane());
  gui::DeviceContext dc(bmp);
  if (!lClosed) {
    // While open the panel paints just its background, and this is where the scroll range catches
    // up with controls that were moved, shown or hidden.
    updateScrollRange();
    return bmp;
  }
  // Also the area MouseMove and LButtonUp test, so it is stored even when the strip is too narrow
  // for the caption and pin.
  aBtn = foldedPinButton(w);
  dc.fillSolidRect({0, 0, h, w}, lOverClosed ? controls::COLORMEDIO(nClrPOver, nClrPOver2)
                                             : controls::COLORMEDIO(nClrVPane, nClrVPane2));
  dc.fillSolidRect({0, 0, 1, w}, kStripTopLine);
  if (w < kStripCaptionWidth) return bmp;
  gui::LogFont lf;
  lf.face = "Segoe UI";
  lf.height = -17;
  lf.bold = true;
  lf.escapement = 900;  // reading upwards
  dc.selectFont(gui::Font(lf));
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(nVClrText);
  gui::LogFont flat = lf;
  flat.escapement = 0;
  // Measured with the unrotated font to get the length along the strip. The text runs upwards from
  // its starting row, so a caption 80 long starts at 80 + kCaptionEndsBelowTop and ends at
  // kCaptionEndsBelowTop.
  const int textWidth = gui::Font(flat).textWidth(cCaption());
  dc.textOut(3, textWidth + kCaptionEndsBelowTop, cCaption());
  gui::Bitmap pin = lOverBtnClose ? BMPPINON() : BMPPINOFF();
  // With visual themes the pin is the explorer bar's header pin. The window system's style here
  // has no explorer-bar class to draw it with, so the pin's glyph takes the colour set's border
  // colour, which follows the theme; without themes it stays black.
  if (controls::TColors::lThemes()) pin = inked(pin, controls::colourSet().nClrBorde());
  dc.drawTransparentBitmap(pin, aBtn.left, aBtn.top, gui::kWhite);
  return bmp;
}

std::optional<gui::LResult> TPanelC::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  // The test for 0 matters because registering a message can fail with 0, and an empty message
  // would then reset the panel.
  if (nMsg != 0 && nMsg == TVMenu::resetPosMessage()) {
    ResetPos();
    return 0;
  }
  switch (nMsg) {
    case gui::WM_ERASEBKGND:
      return 1;
    case gui::WM_PAINT:
      if (lStart) {
        // Cleared before bInit runs, so a paint caused by it does not call it again.
        lStart = false;
        if (bInit) bInit();
      }
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) {
        dc->drawBitmap(render(), 0, 0);
        if (bPainted) bPainted(*dc);
      }
      return 0;
    case gui::WM_SIZE:
      // The bar is settled first because the layout and bResized use the width it leaves.
      syncScrollBar();
      layoutChildren();
      if (bResized) bResized(nClientWidth(), nHeight());
      return 0;
    case gui::WM_MOUSEMOVE:
      MouseMove(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_LBUTTONUP:
      LButtonUp(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_MOUSELEAVE:
      MouseLeave();
      return 0;
    case gui::WM_MOUSEWHEEL:
      // The wheel turn is a signed value in the high word; without the cast, a turn of -120 would
      // arrive as 65416.
      MouseWheel(static_cast<std::int16_t>((nWParam >> 16) & 0xFFFF));
      return 0;
    default:
      return controls::TPanel::HandleEvent(nMsg, nWParam, nLParam);
  }
}

}  // namespace shell
