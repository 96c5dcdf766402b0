// The painted strip of tabs of open windows (contract in ttabex.h).
//
// Sections: the tabs; making and changing the strip; choosing; the mouse; painting.
#include "controls/mdi/ttabex.h"

#include <algorithm>

#include "base/text.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/looks.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/program_font.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tfont.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "gui/brush.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/text_layout.h"
#include "gui/window.h"

namespace controls {

namespace {

constexpr int kTabPadding = 20;    // each side of a tab's text
constexpr int kRightReserve = 50;  // a tab never reaches past width - 50 (the arrows' room)
constexpr int kArrowSize = 17;
constexpr int kFirstColumn = 3;    // where the first tab starts

// The font is fetched on the first call and held in a static for the rest of the run, so the
// returned reference stays valid between paints.
const gui::Font& stripFont() {
  static const std::shared_ptr<TFont> font = programFont();
  return font->font();
}

// The scroll arrows (the system's left and right arrow bitmaps): a black triangle on the button face.
void drawArrow(gui::DeviceContext& dc, const gui::Rect& r, bool right) {
  dc.fillSolidRect(r, 15790320);
  dc.frameRect(r, gui::Brush::solid(gui::kGrey));
  // The triangle is 4 pixels wide and 8 high around the middle of the box: for a 17-pixel box at
  // top 4 and left 260, the centre is (268, 12) and a right arrow has its tip at x 270.
  const int cy = r.top + r.height() / 2;
  const int cx = r.left + r.width() / 2;
  gui::Point pts[3];
  if (right) pts[0] = {cx - 2, cy - 4}, pts[1] = {cx + 2, cy}, pts[2] = {cx - 2, cy + 4};
  else pts[0] = {cx + 2, cy - 4}, pts[1] = {cx - 2, cy}, pts[2] = {cx + 2, cy + 4};
  dc.selectBrush(gui::Brush::solid(0));
  dc.polygon(pts);
}

}  // namespace

// ---- The tabs ------------------------------------------------------------------------------------

std::shared_ptr<TTabItem> TTabItem::New(std::string_view cPrompt, TTabEx* oWnd, TWindow* oAsociada) {
  // The strip and the window are kept as plain pointers and are not owned here, so both must
  // outlive the tab or the tab must be removed first.
  auto item = std::make_shared<TTabItem>();
  item->cPrompt = std::string(cPrompt);
  item->oWnd = oWnd;
  item->oAsociada = oAsociada;
  return item;
}

void TTabItem::Paint(gui::DeviceContext& dc, bool lOver, gui::Color nClrBox, gui::Color nClrCross, bool lCurrent) {
  // An empty rectangle means layout() found no place for this tab.
  if (aRect.isEmpty()) return;
  const gui::Rect inner{aRect.top + 3, aRect.left + 3, aRect.bottom - 3, aRect.right - 3};
  if (lCurrent) {
    const TColors& colours = colourSet();
    // The greyed fill is tested first, so a disabled current tab looks the same in both colour
    // schemes.
    const gui::Color fill = lDisable ? TTabEx::kSeparator
                            : LSPEED() ? colours.nClrTPane2()
                                       : COLORMEDIO(colours.nClrTPane1(), colours.nClrTPane1());
    dc.fillSolidRect(inner, fill);
  }
  // The frame follows the fill, which covers the same inner rectangle and would paint over it.
  if (lOver && oWnd) dc.frameRect(inner, gui::Brush::solid(oWnd->nClrBorder));
  // A strip without a text colour of its own falls back to black; grey for a disabled tab then
  // wins over white for the current tab of the black look.
  gui::Color text = oWnd ? oWnd->nClrText() : 0;
  if (text == gui::kNoColor) text = 0;
  if (lDisable) text = gui::kGrey;
  else if (lCurrent && LBLACKLOOK()) text = gui::kWhite;
  dc.setTextColor(text);
  gui::Rect r = aRect;
  dc.drawText(cPrompt, r, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
  // The close box: on the hovered tab of a window that exists, is enabled and may show it.
  const bool closable = lOver && oAsociada && !lDisable && lShowBtn && oAsociada->IsEnabled();
  // Leaving here keeps aBotonClose as the strip's Paint reset it, so LButtonDown finds no close
  // box to hit.
  if (!closable || !oWnd) return;
  // A tab with top 3 and right edge 103 gets its box at rows 5 to 13 and columns 90 to 98. Storing
  // it in the strip is what lets LButtonDown recognise a click on it.
  const gui::Rect box{aRect.top + 2, aRect.right - 13, aRect.top + 10, aRect.right - 5};
  oWnd->aBotonClose = box;
  dc.fillSolidRect(box, nClrBox);
  dc.frameRect(box, gui::Brush::solid(nClrBox));
  const int x = box.left + 2;
  const int y = box.top + 2;
  // The cross is a 5 x 5 square with the middle pixel of each side painted black again. It reads
  // as a cross because the strip passes black as the box colour too.
  dc.fillSolidRect({y, x, y + 5, x + 5}, nClrCross);
  for (const auto& [dx, dy] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{4, 2}, std::pair{2, 4}})
    dc.setPixel(x + dx, y + dy, 0);
}

// ---- Making and changing the strip ---------------------------------------------------------------

std::shared_ptr<TTabEx> TTabEx::New(int nTop, int nLeft, TWindow& oWnd, int nWidth, int nHeight) {
  auto t = std::make_shared<TTabEx>();
  t->oWnd(&oWnd);
  t->nClrText(0);
  t->nClrPane(15790320);  // the button face
  gui::Window* window = newControlWindow(oWnd, nTop, nLeft, nWidth, nHeight, true);
  // Qt reports moves without a pressed button only to widgets that track the mouse; without this,
  // hovering would not reach MouseMove.
  window->setMouseTracking(true);
  t->attach(window, true);
  // The desktop tab is made at once but stays without a rectangle until lDashboard is set and
  // layout() places it.
  t->oDash = TTabItem::New(kDesktopPrompt, t.get());
  window->show();
  return t;
}

// nOption is left alone, so the new tab is not chosen by being added: with two tabs and nOption 1,
// adding a third leaves tab 1 current. SetOption or SetActive chooses it.
void TTabEx::AddItem(std::string_view cPrompt, TWindow* oWindow) {
  aItems.push_back(TTabItem::New(cPrompt, this, oWindow));
  lSelDash = false;
  Refresh();
}

// Takes a 0-based index, unlike the 1-based tab numbers used elsewhere. The numbers kept by the
// strip are pulled back into range: removing the last of three tabs while nOption is 3 makes it 2.
// With no tabs left nOption is 0, while nFirst stays at least 1.
bool TTabEx::removeItem(std::size_t index) {
  if (index >= aItems.size()) return false;
  aItems.erase(aItems.begin() + static_cast<std::ptrdiff_t>(index));
  const int count = static_cast<int>(aItems.size());
  if (nOption > count) nOption = count;
  if (nFirst > std::max(1, count)) nFirst = std::max(1, count);
  if (nOver > count) nOver = -1;
  Refresh();
  return true;
}

bool TTabEx::DelItem(int nItem, bool lClose, bool lUseBtn) {
  (void)lUseBtn;  // document windows here have no close-button object: they are ended
  // Ending a window can lead back here through the window's own closing; the flag turns such a
  // nested call into a plain false.
  if (lProcesando) return false;
  lProcesando = true;
  bool done = true;
  if (aItems.empty()) {
    Hide();
  } else {
    // With the desktop tab current nOption is 0, which fails the range test below: nothing is
    // removed and the result is still true.
    if (nItem < 0) nItem = nOption;
    if (nItem >= 1 && nItem <= static_cast<int>(aItems.size())) {
      // The shared copy keeps the tab alive while End() runs, since that may erase it from aItems.
      std::shared_ptr<TTabItem> item = aItems[static_cast<std::size_t>(nItem - 1)];
      if (lClose && item->oAsociada && !item->oAsociada->End()) {
        done = false;  // the window refused: it keeps its tab
      } else {
        // The window's own end may have taken the tab already.
        auto it = std::find(aItems.begin(), aItems.end(), item);
        // The tab is looked up again by identity because its index may have shifted, or the tab
        // may be gone, after End().
        if (it != aItems.end()) (void)removeItem(static_cast<std::size_t>(it - aItems.begin()));
        if (!aItems.empty()) {
          // The next current tab is the first enabled one, not the neighbour of the closed one:
          // with A disabled, B and C, closing C chooses B as number 2. When all are disabled it is
          // tab 1.
          auto enabled = std::find_if(aItems.begin(), aItems.end(), [](const auto& i) { return !i->lDisable; });
          SetOption(enabled == aItems.end() ? 1 : static_cast<int>(enabled - aItems.begin()) + 1);
        } else if (lDashboard && onLastClosed) {
          onLastClosed();
        }
      }
    }
  }
  // Cleared after SetOption and onLastClosed, so a handler they run cannot start another DelItem.
  // removeItem does not look at the flag, which leaves a window's own end free to take its tab
  // out.
  lProcesando = false;
  Refresh();
  return done;
}

int TTabEx::find(std::string_view cPrompt, bool lAnyCase) const {
  // Both sides are trimmed, and lower-cased when case is ignored. With equal prompts the later
  // tabs cannot be reached by text. The 1-based result lets callers use 0 as "not found".
  const std::string wanted = lAnyCase ? base::lower(base::allTrim(cPrompt)) : base::allTrim(cPrompt);
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    const std::string have = base::allTrim(aItems[i]->cPrompt);
    if ((lAnyCase ? base::lower(have) : have) == wanted) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The prompt must match in case here and in EnableItem, while HideBtn and lSetOption ignore case.
void TTabEx::DisableItem(std::string_view cPrompt) {
  if (const int n = find(cPrompt, false)) {
    aItems[static_cast<std::size_t>(n - 1)]->lDisable = true;
    Refresh();
  }
}

void TTabEx::EnableItem(std::string_view cPrompt) {
  if (const int n = find(cPrompt, false)) {
    aItems[static_cast<std::size_t>(n - 1)]->lDisable = false;
    Refresh();
  }
}

// No repaint is asked for, so a box already drawn stays until the next paint; LButtonDown tests
// lShowBtn itself and stops honouring it at once.
void TTabEx::HideBtn(std::string_view cPrompt) {
  if (const int n = find(cPrompt, true)) aItems[static_cast<std::size_t>(n - 1)]->lShowBtn = false;
}

// ---- Choosing ------------------------------------------------------------------------------------

void TTabEx::SetOption(int n) {
  if (n == 0) {
    // The desktop choice ends in this branch: no window is shown or hidden and onOptionChanged
    // does not run. LButtonDown calls onDesktop for that.
    if (!lDashboard) return;  // no desktop tab to choose
    nOption = 0;
    lSelDash = true;
    Refresh();
    return;
  }
  // A number out of range leaves the current choice as it was.
  if (n < 1 || n > static_cast<int>(aItems.size())) return;
  nOption = n;
  lSelDash = false;
  Refresh();
  const TTabItem& item = *aItems[static_cast<std::size_t>(n - 1)];
  // In a mosaic every document window shows, otherwise the tab's; the dashboard goes behind.
  TMdiFrame* frame = GETWNDFRAME();
  if (frame && frame->lMosaico) {
    // All document windows are shown, so choosing a tab in a mosaic does not depend on the tab
    // having a window.
    for (TMdiChild* child : frame->children()) child->Show();
  } else if (item.oAsociada) {
    item.oAsociada->Show();
  }
  if (frame && frame->oDashBoard) frame->oDashBoard->Hide();
  if (bAction) {
    // The handler runs before the client is told, and the message is sent just for a tab with a
    // window and a client whose widget is a gui::Window.
    bAction(*this, n);
    if (oMdiClient && item.oAsociada)
      if (auto* w = dynamic_cast<gui::Window*>(oMdiClient->widget()))
        (void)w->send(WM_MDIACTIVATE, static_cast<gui::WParam>(item.oAsociada->hWnd()), 0);
  }
  // Runs last, when the windows are already shown or hidden, and also when the chosen tab was
  // current before.
  if (onOptionChanged) onOptionChanged();
}

bool TTabEx::lSetOption(std::string_view cPrompt) {
  const int n = find(cPrompt, true);
  if (n == 0) return false;
  SetOption(n);
  return true;
}

void TTabEx::cSetOption(std::string_view cPrompt) {
  // The desktop tab stops being current even when no tab has this prompt.
  lSelDash = false;
  (void)lSetOption(cPrompt);
}

bool TTabEx::SetActive(const TWindow* oWindow) {
  if (!oWindow) return false;
  // A window matches by its object or by its handle. The test against 0 keeps two windows that
  // have no handle yet from counting as the same one.
  for (std::size_t i = 0; i < aItems.size(); ++i)
    if (aItems[i]->oAsociada == oWindow || (aItems[i]->oAsociada && aItems[i]->oAsociada->hWnd() != 0 &&
                                            aItems[i]->oAsociada->hWnd() == oWindow->hWnd())) {
      SetOption(static_cast<int>(i) + 1);
      return true;
    }
  return false;
}

std::string TTabEx::GetText(int n) const {
  // 0 stands for the current tab; when that is the desktop tab, nOption is 0 as well and the text
  // is empty.
  if (n == 0) n = nOption;
  if (n < 1 || n > static_cast<int>(aItems.size())) return {};
  return base::allTrim(aItems[static_cast<std::size_t>(n - 1)]->cPrompt);
}

std::vector<std::string> TTabEx::aPrompts() const {
  std::vector<std::string> out;
  for (const auto& item : aItems) out.push_back(item->cPrompt);
  return out;
}

TWindow* TTabEx::oWndAsociadaActive() const {
  // lSelDash is tested first because nOption may still hold the number of a document tab while the
  // desktop tab is current.
  if (lSelDash || nOption < 1 || nOption > static_cast<int>(aItems.size())) return nullptr;
  return aItems[static_cast<std::size_t>(nOption - 1)]->oAsociada;
}

// ---- The mouse -----------------------------------------------------------------------------------

int TTabEx::GetOver(int nRow, int nCol) const {
  // The rectangles are those of the last layout, so tabs scrolled off or without room have empty
  // ones and are not hit.
  if (lDashboard && oDash && oDash->IsOver(nRow, nCol)) return 0;
  for (std::size_t i = 0; i < aItems.size(); ++i)
    if (aItems[i]->IsOver(nRow, nCol)) return static_cast<int>(i) + 1;
  return -1;
}

void TTabEx::MouseMove(int nRow, int nCol) {
  nxRow = nRow;
  nxCol = nCol;
  const int over = GetOver(nRow, nCol);
  const bool hand = over >= 0 || aBtnLeft.contains(nCol, nRow) || aBtnRight.contains(nCol, nRow) ||
                    aSplit.contains(nCol, nRow);
  gui::setWindowCursor(widget(), hand ? gui::CursorShape::Hand : gui::CursorShape::Arrow);
  // Moves within one tab cause no repaint, except over the desktop tab, which repaints on each
  // move.
  if (over != nOver || over == 0) {
    nOver = over;
    Refresh();
  }
}

void TTabEx::MouseLeave() {
  nOver = -1;
  Refresh();
}

void TTabEx::GoRight() {
  // Stops with the last tab as the first shown: with three tabs nFirst goes no further than 3, and
  // with none it stays 1.
  nFirst = std::min(nFirst + 1, std::max(1, static_cast<int>(aItems.size())));
  Refresh();
}

void TTabEx::GoLeft() {
  nFirst = std::max(1, nFirst - 1);
  Refresh();
}

void TTabEx::LButtonDown(int nRow, int nCol) {
  if (lDashboard && oDash && oDash->IsOver(nRow, nCol)) {
    lSelDash = true;
    SetOption(0);
    if (onDesktop) onDesktop();
    return;
  }
  lSelDash = false;
  const int n = GetOver(nRow, nCol);
  if (n >= 1) {
    // The tab and its prompt are copied because the handlers below may remove the tab while they
    // still use them.
    const std::shared_ptr<TTabItem> item = aItems[static_cast<std::size_t>(n - 1)];
    if (item->lDisable) return;
    const std::string prompt = item->cPrompt;
    // The box counts only on the tab under the pointer that is also the hovered one, since
    // aBotonClose belongs to whichever tab was hovered at the last paint.
    const bool onBox = aBotonClose && aBotonClose->contains(nCol, nRow) && item->oAsociada &&
                       item->oAsociada->IsEnabled() && item->lShowBtn && nOver == n;
    if (onBox) {
      if (onClose) onClose(prompt);
      else {
        // The tab is chosen first, so its window is shown before it is asked to end, and a refusal
        // leaves that tab current.
        SetOption(n);
        (void)DelItem(n, true, true);
      }
    } else if (onChoose) {
      onChoose(prompt);
    } else {
      SetOption(n);
    }
    Refresh();
    return;
  }
  // Document tabs end at width - 50 and the arrows begin at width - 40, so testing the tabs first
  // takes no click away from an arrow.
  if (aBtnRight.contains(nCol, nRow)) GoRight();
  else if (aBtnLeft.contains(nCol, nRow)) GoLeft();
  Refresh();
}

// ---- The context menu's commands ------------------------------------------------------------------

bool TTabEx::Mosaico(bool lMosaico, bool lHorizontal) {
  TMdiFrame* frame = GETWNDFRAME();
  return frame && MOSAICO07(*frame, lMosaico, lHorizontal);
}

bool TTabEx::Tablero() {
  TMdiFrame* frame = GETWNDFRAME();
  return frame && TABLERO07(*frame);
}

bool TTabEx::CerrarTodasWnd() {
  TMdiFrame* frame = GETWNDFRAME();
  // Without a main window there is nothing to close, which counts as success; Mosaico and Tablero
  // return false in that case.
  return !frame || CERRARTODASWND(*frame);
}

void TTabEx::MenuContextual(int nRow, int nCol) {
  if (onContextMenu) onContextMenu(nRow, nCol);
  else if (TMdiFrame* frame = GETWNDFRAME()) (void)controls::MenuContextual(*frame, nRow, nCol);
}

// ---- Painting ------------------------------------------------------------------------------------

void TTabEx::layout(gui::DeviceContext& dc) {
  const int w = nWidth();
  const int h = nHeight();
  int x = kFirstColumn;
  if (oDash) {
    oDash->aRect = {};
    if (lDashboard) {
      const int width = kTabPadding + dc.textExtent(oDash->cPrompt).width + kTabPadding;
      oDash->aRect = {3, x, h - 3, x + width};
      x += width;
    }
  }
  someHidden_ = false;
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    TTabItem& item = *aItems[i];
    item.aRect = {};
    // Tabs scrolled off to the left do not set someHidden_, which stands for the right arrow
    // alone.
    if (static_cast<int>(i) + 1 < nFirst) continue;
    const int width = kTabPadding + dc.textExtent(item.cPrompt).width + kTabPadding;
    // Once one tab does not fit, narrower ones after it are left out too, so the visible tabs stay
    // a run without gaps.
    if (someHidden_ || x + width > w - kRightReserve) {
      someHidden_ = true;  // this one and the ones after it do not fit
      continue;
    }
    item.aRect = {3, x, h - 3, x + width};
    x += width;
  }
}

void TTabEx::Paint(gui::DeviceContext& dc) {
  const int w = std::max(1, nWidth());
  const int h = std::max(1, nHeight());
  const TColors& colours = colourSet();
  dc.selectFont(stripFont());
  dc.setBkMode(gui::BkMode::Transparent);
  dc.fillSolidRect({0, 0, h, w}, colours.nClrGroup());
  dc.frameRect({0, 0, h, w}, gui::Brush::solid(colours.nClrBorde()));
  nLast = 0;
  // Must come after the font is selected and before any tab is painted, as the tabs draw into the
  // rectangles it sets.
  layout(dc);
  // Dropped on each paint, so a box remains only if the hovered tab draws it again below.
  aBotonClose.reset();
  const gui::Color cross = colours.nClrGroup();
  if (lDashboard && oDash) oDash->Paint(dc, nOver == 0, 0, cross, lSelDash);
  bool first = !(lDashboard && oDash);
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    TTabItem& item = *aItems[i];
    if (item.aRect.isEmpty()) continue;
    // The line stands at the left edge of each visible tab but the leftmost; with the desktop tab
    // shown, the first document tab gets one too.
    if (!first) dc.fillSolidRect({4, item.aRect.left, h - 4, item.aRect.left + 1}, kSeparator);
    first = false;
    const int n = static_cast<int>(i) + 1;
    item.Paint(dc, n == nOver, 0, cross, !lSelDash && n == nOption);
  }
  // Emptied first, so an arrow that is not drawn cannot be clicked or show the hand.
  aBtnLeft = aBtnRight = {};
  if (nFirst > 1) {
    // The arrows stand side by side: in a strip 300 wide the left one covers columns 260 to 277
    // and the right one 277 to 294.
    aBtnLeft = {4, w - 40, 4 + kArrowSize, w - 40 + kArrowSize};
    drawArrow(dc, aBtnLeft, false);
  }
  if (someHidden_) {
    aBtnRight = {4, w - 23, 4 + kArrowSize, w - 23 + kArrowSize};
    drawArrow(dc, aBtnRight, true);
  }
}

gui::Bitmap TTabEx::render() {
  return renderOffscreen(nWidth(), nHeight(), 0, [this](gui::DeviceContext& dc) { Paint(dc); });
}

std::optional<gui::LResult> TTabEx::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == gui::WM_RBUTTONUP) {
    // The point goes on as (row, column), so y comes before x.
    MenuContextual(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
    return 0;
  }
  return TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
