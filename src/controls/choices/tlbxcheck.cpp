// The check list box, its drawing helpers and its test window.
#include "controls/choices/tlbxcheck.h"

#include <algorithm>

#include "base/text.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/tfont.h"
#include "controls/menus/tmenu.h"
#include "gui/brush.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/scroll_bar.h"
#include "gui/system_metrics.h"
#include "gui/visual_theme.h"
#include "gui/window.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"
#include "os/clock.h"

namespace controls {

namespace {

using gui::kWhite;

// Without an action bAction stays empty, which is how XMAIN makes the heading that carries the
// height submenu.
MenuItemDef item(std::string prompt, std::function<void(TMenuItem&)> action = {}) {
  MenuItemDef def;
  def.cPrompt = std::move(prompt);
  def.bAction = std::move(action);
  return def;
}

}  // namespace

// ============================================================================================
// Helpers
// ============================================================================================

std::array<std::intptr_t, 12> GETDRAWITEMSTRUCT(const DrawItemStruct& d) {
  // The order of the values is the interface: top comes before left, and the device context
  // travels as an integer. For records made by render, that pointer is good only while its drawing
  // callback runs.
  return {static_cast<std::intptr_t>(d.ctlType), d.ctlId, d.itemId, static_cast<std::intptr_t>(d.itemAction),
          static_cast<std::intptr_t>(d.itemState), d.hwndItem, reinterpret_cast<std::intptr_t>(d.hDC),
          d.rcItem.top, d.rcItem.left, d.rcItem.bottom, d.rcItem.right, d.itemData};
}

// Turns the 1-based n into the message's 0-based index and lets the window fill the local
// rectangle. For a check list, n = 0 becomes -1, which HandleEvent rejects, so the caller gets the
// empty rectangle.
gui::Rect LBXITEMRECT(int hWnd, int n) {
  gui::Rect r{0, 0, 0, 0};
  if (gui::sendMessage(hWnd, LB_GETITEMRECT, static_cast<gui::WParam>(n - 1), reinterpret_cast<gui::LParam>(&r)) ==
      LB_ERR)
    return gui::Rect{0, 0, 0, 0};
  return r;
}

bool DRAWFRAMECONTROL(gui::DeviceContext& dc, const gui::Rect& rect, unsigned type, unsigned state) {
  // The low byte of the state holds the kind of button, so the checked and flat bits do not
  // disturb this test.
  if (type != DFC_BUTTON || (state & 0xFF) != DFCS_BUTTONCHECK || rect.isEmpty()) return false;
  if (state & DFCS_FLAT) {
    // The flat frame is the full box in the shadow colour with the window colour laid over it one
    // pixel in from each side.
    dc.fillSolidRect(rect, gui::getSysColor(gui::COLOR_BTNSHADOW));
    dc.fillSolidRect(gui::Rect{rect.top + 1, rect.left + 1, rect.bottom - 1, rect.right - 1},
                     gui::getSysColor(gui::COLOR_WINDOW));
  } else {
    dc.fillSolidRect(rect, gui::getSysColor(gui::COLOR_WINDOW));
    dc.drawEdge(rect, gui::EDGE_SUNKEN, gui::BF_RECT);
  }
  if (state & DFCS_CHECKED) {
    // The tick: seven columns three pixels high, down to the fifth column's low point and up again.
    const int x0 = rect.left + (rect.width() - 7) / 2, y0 = rect.top + (rect.height() - 7) / 2;
    // How far each column starts below y0. In a 13-pixel box x0 is left + 3 and y0 is top + 3, so
    // the lowest column, the third with a drop of 4, starts at top + 7.
    static constexpr int drop[7] = {2, 3, 4, 3, 2, 1, 0};
    const gui::Color ink = gui::getSysColor(gui::COLOR_WINDOWTEXT);
    for (int i = 0; i < 7; ++i) dc.fillSolidRect(gui::Rect{y0 + drop[i], x0 + i, y0 + drop[i] + 3, x0 + i + 1}, ink);
  }
  return true;
}

// ============================================================================================
// Making the list
// ============================================================================================

std::shared_ptr<TLbxCheck> TLbxCheck::New(int top, int left, int width, int height, TWindow* owner, int itemHeight) {
  auto l = std::make_shared<TLbxCheck>();
  // The bottom and right kept here are the last pixels inside: top 10 with height 150 gives 159.
  // Create adds 1 to both again when it places the window.
  l->bounds_ = gui::Rect{top, left, top + height - 1, left + width - 1};
  l->nHItem = itemHeight > 0 ? itemHeight : 22;
  l->nClrText(0);
  l->nClrPane(kWhite);
  if (owner) l->Create(*owner);
  return l;
}

// A second call does nothing. The control must already be held by a shared_ptr, as New arranges,
// because shared_from_this needs one. The scroll bar is wired before Default runs, since Default
// ends in a repaint that sets the bar's range.
void TLbxCheck::Create(TWindow& owner) {
  if (created()) return;
  auto* list = new gui::CustomControl(owner.widget(), gui::ControlKind::ListBox, -1, gui::CS_BORDER);
  gui::moveWindow(*list, gui::Rect{bounds_.top, bounds_.left, bounds_.bottom + 1, bounds_.right + 1});
  placeNew(owner, list);
  wire(list);
  owner.AddControl(std::static_pointer_cast<TControl>(shared_from_this()));
  Default();
}

void TLbxCheck::wire(gui::CustomControl* list) {
  // The callbacks hold a plain pointer, so they do not keep the control alive and must not run
  // after it is gone.
  TLbxCheck* self = this;
  list->onItems = [self] { return self->texts_; };
  list->onSelection = [self] { return self->nAt(); };
  list->onSelect = [self](int n) { self->Select(n); };
  // The bar moves the view only: the current entry stays what it was.
  vScroll_ = gui::newScrollBar(list, true, [self](gui::ScrollActionKind, int nThumb) {
    gui::setScrollThumb(self->vScroll_, nThumb);
    // The position is read back from the bar rather than taken from nThumb, so the view and the
    // bar agree.
    self->top_ = gui::scrollThumb(self->vScroll_);
    if (self->created()) gui::invalidateWindow(*self->widget());
  });
}

// Rebuilds the window's texts and item data from aItems and aChecks. Entries beyond the end of
// aChecks start unticked. Since aChecks is emptied afterwards, data_ is the only store of ticks
// from then on, and calling this again would untick every entry.
void TLbxCheck::Default() {
  texts_.clear();
  data_.clear();
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    texts_.push_back(aItems[i]);
    data_.push_back(i < aChecks.size() && aChecks[i] ? 1 : 0);
  }
  aChecks.clear();
  cur_ = texts_.empty() ? -1 : 0;
  top_ = 0;
  SetHeightItem(nHItem);
}

void TLbxCheck::AddItem(std::string_view text, bool check) { Add(text, -1, check); }

// Position n counted from 0 is the place just after entry n counted from 1, so pos passes through
// unchanged. The floor of 0 keeps a negative position from meaning "at the end", as it does in
// Add.
void TLbxCheck::InsertItem(std::string_view text, int pos, bool check) { Add(text, std::max(0, pos), check); }

void TLbxCheck::Add(std::string_view text, int pos, bool check) {
  const int count = static_cast<int>(aItems.size());
  // A negative position or one past the end appends.
  const int at = pos < 0 || pos > count ? count : pos;
  aItems.insert(aItems.begin() + at, std::string(text));
  if (!created()) {
    // aItems is public and may have been filled without ticks, so aChecks is padded with unticked
    // entries up to the insertion point first.
    if (aChecks.size() < static_cast<std::size_t>(at)) aChecks.resize(at, false);
    aChecks.insert(aChecks.begin() + at, check);
    return;
  }
  texts_.insert(texts_.begin() + at, std::string(text));
  data_.insert(data_.begin() + at, check ? 1 : 0);
  // The new entry becomes current and is scrolled into view, but bChange does not run.
  cur_ = at;
  makeVisible();
  repaint();
}

void TLbxCheck::SetCheck(int n, bool check) {
  if (!created()) {
    if (n >= 1 && n <= static_cast<int>(aItems.size())) {
      if (aChecks.size() < static_cast<std::size_t>(n)) aChecks.resize(n, false);
      aChecks[n - 1] = check;
    }
    return;
  }
  if (n < 1 || n > Len()) return;
  data_[n - 1] = check ? 1 : 0;
  repaint();
}

bool TLbxCheck::lChecked(int n) const {
  // Before the window exists nAt() is 0, so asking for the current entry then answers false.
  if (n == 0) n = nAt();
  if (!created()) return n >= 1 && n <= static_cast<int>(aChecks.size()) && aChecks[n - 1];
  return n >= 1 && n <= Len() && data_[n - 1] == 1;
}

void TLbxCheck::SetHeightItem(int height) {
  // At least 1, because the row count and the hit test in LButtonDown divide by this height.
  nHItem = std::max(1, height);
  makeVisible();
  repaint();
}

gui::Rect TLbxCheck::GetItemRect(int n) const { return LBXITEMRECT(hWnd(), n); }

// Reads the window's own lists, so the result is empty until the window has been created.
std::vector<std::pair<std::string, bool>> TLbxCheck::aSaveInfo() const {
  std::vector<std::pair<std::string, bool>> info;
  for (int i = 1; i <= Len(); ++i) info.emplace_back(base::allTrim(texts_[i - 1]), data_[i - 1] == 1);
  return info;
}

// aItems, texts_ and data_ are parallel lists and must be swapped together, or a tick would end up
// on another entry's text. For p = 3 indexes 2 and 1 change places and cur_ becomes 1, so the
// moved entry stays current as entry 2.
void TLbxCheck::SwapUp() {
  const int p = nAt();
  if (!created() || p <= 1) return;
  std::swap(aItems[p - 1], aItems[p - 2]);
  std::swap(texts_[p - 1], texts_[p - 2]);
  std::swap(data_[p - 1], data_[p - 2]);
  cur_ = p - 2;
  makeVisible();
  repaint();
  changed();
}

void TLbxCheck::SwapDown() {
  const int p = nAt();
  if (!created() || p <= 0 || p >= Len()) return;
  std::swap(aItems[p - 1], aItems[p]);
  std::swap(texts_[p - 1], texts_[p]);
  std::swap(data_[p - 1], data_[p]);
  // p counts from 1, so as an index it already names the place below the old one, where the entry
  // now is.
  cur_ = p;
  makeVisible();
  repaint();
  changed();
}

void TLbxCheck::Del() {
  const int p = nAt();
  if (!created() || p < 1) return;
  aItems.erase(aItems.begin() + (p - 1));
  texts_.erase(texts_.begin() + (p - 1));
  data_.erase(data_.begin() + (p - 1));
  // The entry that followed the deleted one becomes current. Deleting the last of three moves cur_
  // from 2 to 1, and deleting the only entry leaves -1, none.
  cur_ = std::min(cur_, Len() - 1);
  makeVisible();
  repaint();
  changed();
}

// Numbers outside the list are ignored. bChange runs even when n was current already, and it runs
// last, so it sees the new state.
void TLbxCheck::Select(int n) {
  if (n < 1 || n > Len()) return;
  cur_ = n - 1;
  makeVisible();
  repaint();
  changed();
}

// Moves top_ only as far as needed to show the current entry. With 8 rows and top_ 0, cur_ = 9
// gives top_ = 2, which puts that entry in the last row. The result may still lie past the last
// full page; syncScrollBar limits it further.
void TLbxCheck::makeVisible() {
  if (!created() || cur_ < 0) {
    top_ = 0;
    return;
  }
  const int shown = std::max(1, (nHeight() - 2) / nHItem);
  if (cur_ < top_) top_ = cur_;
  if (cur_ >= top_ + shown) top_ = cur_ - shown + 1;
  top_ = std::clamp(top_, 0, std::max(0, Len() - 1));
}

void TLbxCheck::changed() {
  if (bChange) bChange();
}

// Every change of entries, height or position that goes through here brings the scroll bar up to
// date before the window is redrawn.
void TLbxCheck::repaint() {
  if (!created()) return;
  syncScrollBar();
  gui::invalidateWindow(*widget());
}

// Two pixels of the height belong to the border. A 150-pixel window with 18-pixel entries has 148
// / 18 = 8 full rows; a partly visible row is not counted.
int TLbxCheck::nVisibleRows() const { return std::max(1, (nHeight() - 2) / nHItem); }

QScrollBar* TLbxCheck::vScrollBar() const { return created() ? vScroll_ : nullptr; }

// Painting, hit testing and LB_GETITEMRECT all use this edge, so an entry never reaches under a
// visible bar.
int TLbxCheck::itemsRight() const {
  const bool bar = gui::isScrollBarShown(vScrollBar());
  return nWidth() - 1 - (bar ? gui::scrollBarWidth(vScroll_) : 0);
}

void TLbxCheck::syncScrollBar() {
  QScrollBar* bar = vScrollBar();
  if (!bar) return;
  const int shown = nVisibleRows();
  // The highest first entry that still fills the window: 10 entries in 8 rows give 2, and a list
  // that fits gives 0, which also brings top_ back to the start.
  const int last = std::max(0, Len() - shown);
  top_ = std::clamp(top_, 0, last);
  gui::setScrollRange(bar, 0, last);
  gui::setScrollSteps(bar, shown, 1);
  gui::setScrollThumb(bar, top_);
  const int width = gui::getSystemMetrics(gui::SM_CXVSCROLL);
  gui::placeScrollBar(bar, nWidth() - 1 - width, 1, width, nHeight() - 2);
  gui::showScrollBar(bar, Len() > shown);
}

void TLbxCheck::SetTopItem(int n) {
  if (!created()) return;
  // Only the lower limit is applied here; repaint calls syncScrollBar, which applies the upper
  // one.
  top_ = std::max(0, n - 1);
  repaint();
}

// ============================================================================================
// Painting
// ============================================================================================

gui::Bitmap TLbxCheck::render() {
  const int w = std::max(1, nWidth()), h = std::max(1, nHeight());
  return renderOffscreen(w, h, nClrPane(), [this, w, h](gui::DeviceContext& mem) {
    const bool focused = widget() && gui::hasFocus(*widget());
    for (int i = top_; i < Len(); ++i) {
      DrawItemStruct dis;
      dis.ctlId = nId;
      dis.itemId = i;
      // Both states belong to the current entry, but the focus bit is added only while the window
      // has the focus, and DrawItem highlights on that bit alone.
      dis.itemState = i == cur_ ? (ODS_SELECTED | (focused ? ODS_FOCUS : 0)) : 0;
      dis.hwndItem = hWnd();
      dis.hDC = &mem;
      dis.rcItem = gui::Rect{1 + (i - top_) * nHItem, 1, 1 + (i - top_ + 1) * nHItem, itemsRight()};
      dis.itemData = data_[i];
      // Stops at the first entry that would start on or below the bottom border; an entry that is
      // cut off there is still drawn.
      if (dis.rcItem.top >= h - 1) break;
      DrawItem(dis);
    }
    // Drawn last so that it covers whatever a cut-off bottom entry painted over the border.
    mem.frameRect(gui::Rect{0, 0, h, w}, gui::Brush::solid(gui::getSysColor(gui::COLOR_WINDOWFRAME)));
  });
}

void TLbxCheck::Paint(gui::DeviceContext& dc) { dc.drawBitmap(render(), 0, 0); }

void TLbxCheck::DrawItem(const DrawItemStruct& dis) {
  if (!dis.hDC) return;
  gui::DeviceContext& dc = *dis.hDC;
  static const gui::Font guiFont;
  const gui::Font previous = dc.selectFont(oFont() ? oFont()->font() : guiFont);
  // Transparent, so that the text does not paint its own background over the highlight.
  dc.setBkMode(gui::BkMode::Transparent);
  const bool any = Len() > 0;
  const gui::Rect& r = dis.rcItem;
  // The current entry of a list without the focus takes the other branch and looks like its
  // neighbours.
  if ((dis.itemState & ODS_FOCUS) && any) {
    dc.fillSolidRect(r, nClrPane());
    // The outline is drawn in the pane colour, so only the inside shows the highlight. The old pen
    // and brush are put back below.
    const gui::Pen pen = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, nClrPane()});
    const gui::Brush brush = dc.selectBrush(gui::Brush::solid(gui::getSysColor(gui::COLOR_HIGHLIGHT)));
    dc.rectangle(gui::Rect{r.top, r.left, r.bottom, r.right + 1});
    dc.selectBrush(brush);
    dc.selectPen(pen);
    dc.setTextColor(nClrPane());
  } else {
    dc.fillSolidRect(r, nClrPane());
    dc.setTextColor(0);
  }
  const std::string text = any && dis.itemId >= 0 && dis.itemId < Len() ? texts_[dis.itemId] : std::string();
  gui::Rect textRect{r.top, r.left + kTextLeft, r.bottom, r.right};
  dc.drawText(text, textRect, gui::DT_SINGLELINE | gui::DT_VCENTER);
  // The record counts entries from 0 and PaintCheck from 1.
  if (any) PaintCheck(dc, r, dis.itemId + 1);
  dc.selectFont(previous);
}

void TLbxCheck::PaintCheck(gui::DeviceContext& dc, const gui::Rect& rc, int n) {
  // Centres a 13-pixel box in the entry: one from 37 to 55 gives 37 + 9 - 6 = 40, so the box runs
  // from 40 to 53. It starts 5 pixels in and ends at 18, inside kCheckZone and clear of the text
  // at kTextLeft.
  const int top = rc.top + (rc.bottom - rc.top) / 2 - 6;
  const gui::Rect box{top, rc.left + 5, top + 13, rc.left + 5 + 13};
  const bool ticked = lChecked(n);
  if (gui::themesActive()) {
    if (const int theme = gui::openTheme(oWnd() ? oWnd()->widget() : widget(), "BUTTON")) {
      const bool drawn = gui::drawThemeBackground(theme, dc, 3, ticked ? 5 : 1, box);
      gui::closeTheme(theme);
      if (drawn) return;
    }
  }
  // Reached when themes are off, the theme cannot be opened, or it fails to draw the box.
  DRAWFRAMECONTROL(dc, box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (ticked ? DFCS_CHECKED : 0));
}

// ============================================================================================
// Mouse and keyboard
// ============================================================================================

void TLbxCheck::LButtonDown(int row, int col) {
  if (row < 1 || col < 0 || col >= itemsRight()) return;
  // Row 0 is the border, hence the - 1. With 18-pixel entries and top_ 2, row 40 gives 2 + 39 / 18
  // = 4, which is entry 5.
  const int i = top_ + (row - 1) / nHItem;
  if (i < Len()) Select(i + 1);
}

void TLbxCheck::LButtonUp(int row, int col) {
  passOn();
  if (cur_ < 0) return;
  // Only the current entry is tested, so pressing on one entry and releasing over another's box
  // ticks nothing. If the rectangle cannot be had it is empty and no position matches.
  const gui::Rect r = GetItemRect(nAt());
  if (row >= r.top && row < r.bottom && col >= r.left && col < r.left + kCheckZone) {
    // Any item data other than 1 counts as unticked and becomes 1. bChange does not run for a
    // tick.
    data_[cur_] = data_[cur_] == 1 ? 0 : 1;
    repaint();
  }
}

void TLbxCheck::ReSize(int, int) {
  syncScrollBar();
  passOn();
}

void TLbxCheck::KeyDown(int key) {
  if (key == gui::VK_SPACE && cur_ >= 0) {
    data_[cur_] = data_[cur_] == 1 ? 0 : 1;
    repaint();
  }
  // cur_ counts from 0 and Select from 1, so cur_ itself names the entry above and cur_ + 2 the
  // one below.
  if (key == gui::VK_UP && cur_ > 0) Select(cur_);
  if (key == gui::VK_DOWN && cur_ + 1 < Len()) Select(cur_ + 2);
}

std::optional<gui::LResult> TLbxCheck::HandleEvent(unsigned msg, gui::WParam wParam, gui::LParam lParam) {
  // An index of -1 sent in wParam comes out negative here, so the range checks below reject it.
  const auto index = static_cast<int>(wParam);
  switch (msg) {
    case gui::WM_LBUTTONDOWN:
      // The focus is taken before the click is handled, so the entry it selects can be painted
      // with the highlight.
      if (widget()) gui::setFocus(*widget());
      return TOwnerDrawn::HandleEvent(msg, wParam, lParam);
    case gui::WM_KEYDOWN:
      KeyDown(index);
      return TControl::HandleEvent(msg, wParam, lParam);
    case gui::WM_MOUSEWHEEL: {
      // Three entries a notch, as the system scrolls a list.
      const int notches = static_cast<std::int16_t>(gui::hiWord(static_cast<gui::LParam>(wParam))) / 120;
      // Turning the wheel away gives positive notches and moves up: one notch with top_ 5 asks for
      // entry 3, so top_ becomes 2. A movement of less than 120 counts as no notch.
      if (notches != 0) SetTopItem(top_ + 1 - 3 * notches);
      return 0;
    }
    case LB_GETCOUNT:
      return Len();
    case LB_GETCURSEL:
      return cur_ < 0 ? LB_ERR : cur_;
    case LB_SETCURSEL:
      if (index < 0 || index >= Len()) return LB_ERR;
      // Sets the entry without calling changed(), so unlike Select this message does not run
      // bChange.
      cur_ = index;
      makeVisible();
      repaint();
      return index;
    case LB_GETITEMDATA:
      return index >= 0 && index < Len() ? data_[index] : LB_ERR;
    case LB_SETITEMDATA:
      if (index < 0 || index >= Len()) return LB_ERR;
      data_[index] = static_cast<std::intptr_t>(lParam);
      return 0;
    case LB_GETITEMHEIGHT:
      return nHItem;
    case LB_SETITEMHEIGHT:
      nHItem = std::max(1, static_cast<int>(lParam));
      return 0;
    case LB_GETITEMRECT: {
      auto* out = reinterpret_cast<gui::Rect*>(lParam);
      if (!out || index < 0 || index >= Len()) return LB_ERR;
      // The same layout as in render, relative to the first entry shown. With top_ 2 and 18-pixel
      // entries, index 4 starts at 1 + 36 = 37; entries scrolled off above get negative positions.
      const int top = 1 + (index - top_) * nHItem;
      *out = gui::Rect{top, 1, top + nHItem, itemsRight()};
      return 0;
    }
    default:
      return TOwnerDrawn::HandleEvent(msg, wParam, lParam);
  }
}

// ============================================================================================
// The test window
// ============================================================================================

std::shared_ptr<TWindow> XMAIN() {
  auto wnd = TWindow::New(0, 0, 400, 600, "TLbxCheck");
  auto list = TLbxCheck::New(10, 10, 150, 150, wnd.get(), 18);
  // The menu and click handlers capture this plain pointer, so they do not own the list.
  TLbxCheck* l = list.get();
  MENUBEGIN();
  MENUADDITEM(item("Altura item"));
  MENUBEGIN();
  for (int h : {15, 16, 17, 18, 19, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70})
    MENUADDITEM(item(std::to_string(h), [l, h](TMenuItem&) { l->SetHeightItem(h); }));
  // Closes the height submenu; the entries that follow go into the outer menu, which the second
  // MENUEND hands back.
  MENUEND();
  MENUADDITEM(item("Subir", [l](TMenuItem&) { l->SwapUp(); }));
  MENUADDITEM(item("Bajar", [l](TMenuItem&) { l->SwapDown(); }));
  MENUADDITEM(item("Borrar", [l](TMenuItem&) { l->Del(); }));
  auto menu = MENUEND();
  if (menu) menu->Activate(*wnd);
  for (const auto& [text, tick] : std::initializer_list<std::pair<const char*, bool>>{
           {"uno", true}, {"dos", false}, {"tres", true}, {"cuatro", false},
           {"cinco", true}, {"seis", false}, {"siete", true}})
    list->AddItem(text, tick);
  auto now = [] { return os::timeText(); };
  wnd->bLClicked = [l, now](int, int, unsigned) { l->AddItem(now(), false); };
  // The menu lives as long as the window's clauses.
  wnd->bRClicked = [l, now, menu](int, int, unsigned) { l->InsertItem(now(), 1, true); };
  gui::showMaximized(*wnd->widget());
  return wnd;
}

}  // namespace controls
