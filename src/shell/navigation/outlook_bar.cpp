// The bar of option groups (contract in outlook_bar.h).
#include "shell/navigation/outlook_bar.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"

namespace shell {

namespace {

constexpr int kIconCell = 22;        // a last-row icon
constexpr int kArrowWidth = 22;      // the "»" button
constexpr int kCaptionLeft = 40;     // a large button's caption
constexpr int kImageLeft = 8;        // ... and its picture
// A bar narrower than this shows the large buttons without their picture; the caption is still
// drawn.
constexpr int kMinWidthForImage = 20;

// Fills a rectangle from one colour to the other. A missing second colour becomes the first, and
// this must happen before either branch, as both of them mix the two. When LSPEED() is false the
// whole area gets the single colour COLORMEDIO gives for the pair.
void gradient(gui::DeviceContext& dc, const gui::Rect& r, gui::Color from, gui::Color to) {
  if (r.isEmpty()) return;
  if (to == gui::kNoColor) to = from;
  if (!LSPEED()) {
    dc.fillSolidRect(r, controls::COLORMEDIO(from, to));
    return;
  }
  dc.gradientFill(r, from, to, true);
}

gui::Color orDefault(gui::Color given, gui::Color fallback) { return given == gui::kNoColor ? fallback : given; }

// An empty name yields no picture, and the callers then draw the button without one. Nothing is
// kept here: the name is resolved again on each paint.
std::optional<gui::Bitmap> picture(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return TVMenu::LoadBmp(name);
}

}  // namespace

// Trims first, so the character kept as it is can't be a leading blank: "  VENTAS" gives "Ventas",
// while "ventas" stays "ventas". The early return is needed because substr(1) throws on an empty
// string.
std::string groupTitle(std::string_view cCaption) {
  const std::string t = base::allTrim(cCaption);
  if (t.empty()) return t;
  return t.substr(0, 1) + base::lower(t.substr(1));
}

std::shared_ptr<TOutlookBar> TOutlookBar::New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                              gui::Color nClrPane, gui::Color nClrPane2, gui::Color nClrGrip,
                                              gui::Color nClrGrip2, std::shared_ptr<gui::Font> oFont) {
  auto b = std::make_shared<TOutlookBar>();
  b->oWnd(&oWnd);
  // The pane and text colours belong to the base control and go through its setters; the other
  // colours are fields of the bar that already hold their defaults.
  b->nClrPane(orDefault(nClrPane, 15524577));
  b->nClrText(0);
  b->nClrPane2 = orDefault(nClrPane2, b->nClrPane2);
  b->nClrGrip = orDefault(nClrGrip, b->nClrGrip);
  b->nClrGrip2 = orDefault(nClrGrip2, b->nClrGrip2);
  if (!oFont) {
    gui::LogFont lf;
    lf.face = "Tahoma";
    lf.height = -12;
    lf.bold = true;
    oFont = std::make_shared<gui::Font>(lf);
  }
  b->oFont = std::move(oFont);
  // Only a blank: the text really shown is chosen by ShowToolTip from the hovered icon.
  b->cToolTip(" ");
  gui::Window* window = controls::newControlWindow(oWnd, nTop, nLeft, nWidth, nHeight, true);
  window->setMouseTracking(true);
  b->attach(window, true);
  controls::addNumberedControl(oWnd, b);
  // Shown last, once colours, font and window are all attached to the control.
  window->show();
  return b;
}

// The row subtracted besides the grip is the last row, which is there even when each group fits.
// With a height of 200, a grip of 6 and rows of 32, (200 - 38) / 32 gives 5, cut to 3 if there are
// 3 groups. A bar too short for any button gives 0, and max(1, ...) keeps a zero row height from
// dividing by zero.
int TOutlookBar::nVisibles() const {
  const int fit = (nHeight() - nHGrip - nHItem) / std::max(1, nHItem);
  return std::clamp(fit, 0, nGroups());
}

// The caption is stored with its blanks, so code that compares it must trim it; the picture names
// are trimmed here. The new group has no rectangle until layoutItems runs, and nothing is
// repainted.
void TOutlookBar::AddItem(std::string_view cCaption, std::string_view cImgGreat, std::string_view cImgSmall,
                          std::function<void()> bAction, std::function<void(int)> bLoad) {
  OutlookGroup g;
  g.cCaption = std::string(cCaption);
  g.cImgGreat = base::allTrim(cImgGreat);
  g.cImgSmall = base::allTrim(cImgSmall);
  g.bAction = std::move(bAction);
  g.bLoad = std::move(bLoad);
  aItems.push_back(std::move(g));
}

// nxOption and nOver are 1-based positions in aItems, so they must go back to 0 (none) together
// with the groups. The bar's own callbacks stay installed, and repainting is left to the caller.
void TOutlookBar::Reset() {
  aItems.clear();
  nxOption = 0;
  nOver = 0;
}

// Rectangles are written as top, left, bottom, right throughout this code.
gui::Rect TOutlookBar::rcGrip() const { return {0, 0, nHGrip, nWidth()}; }

// One pixel taller than a row, so that its frame covers the lower edge of the button above. With a
// height of 102 it starts at 69, while the second large button spans 38 to 70; icons start at
// last.top + 1 = 70, so hits don't overlap.
gui::Rect TOutlookBar::rcLast() const {
  const int h = nHeight();
  return {std::max(0, h - nHItem - 1), 0, h, nWidth()};
}

// The number of large buttons decides where each group goes: the first nVisibles() are stacked
// under the grip, the rest become icons. The painters and ShowToolTip read these rectangles, so
// this has to run again after a change of size or groups.
void TOutlookBar::layoutItems() {
  const int w = nWidth();
  const int visibles = nVisibles();
  for (auto& g : aItems) g.rect = {};
  for (int i = 1; i <= visibles; ++i) {
    const int top = nHItem * (i - 1) + nHGrip;
    aItems[static_cast<std::size_t>(i - 1)].rect = {top, 0, top + nHItem, w};
  }
  const gui::Rect last = rcLast();
  const int hidden = nGroups() - visibles;
  // Icons are packed to the right, against the arrow. With a width of 200 and 3 icons, x starts at
  // 200 - 66 - 22 - 1 = 111, the icons end at 177 and the arrow takes 178 to 199. On a narrow bar
  // x can be negative, and the first icons then fall outside the left edge.
  int x = w - kIconCell * hidden - kArrowWidth - 1;
  for (int i = visibles + 1; i <= nGroups(); ++i, x += kIconCell)
    aItems[static_cast<std::size_t>(i - 1)].rect = {last.top + 1, x, last.bottom - 1, x + kIconCell};
  rcArrow = {last.top + 1, w - kArrowWidth, last.bottom - 1, w - 1};
}

// Lays out first, so the answer fits the present size even if no paint has followed a resize. The
// grip is tested by row alone, before everything else; group numbers come back 1-based, which is
// why 0 can mean nothing hit.
int TOutlookBar::nOverItem(int nRow, int nCol) {
  layoutItems();
  if (nRow >= 0 && nRow < nHGrip) return -1;
  if (rcArrow.contains(nCol, nRow)) return kOutlookArrow;
  for (int i = 0; i < nGroups(); ++i)
    if (aItems[static_cast<std::size_t>(i)].rect.contains(nCol, nRow)) return i + 1;
  return 0;
}

// The current option may also be 0 or kOutlookArrow, neither of which is a position in aItems;
// both give an empty text. The caption comes back untrimmed.
std::string TOutlookBar::GetText() const {
  if (nGroups() > 0 && nxOption > 0 && nxOption <= nGroups())
    return aItems[static_cast<std::size_t>(nxOption - 1)].cCaption;
  return "";
}

// Runs just the load callback of the current group: no action, no bCaption and no bChange.
// LOADACCESOS relies on this to fill the menu after rebuilding the bar; a user's click goes
// through chooseGroup instead.
void TOutlookBar::Click() {
  if (nGroups() > 0 && nxOption > 0 && nxOption <= nGroups()) {
    const auto& g = aItems[static_cast<std::size_t>(nxOption - 1)];
    if (g.bLoad) g.bLoad(nxOption);
  }
}

// Moves the bar before asking the panel to lay out its children, so the panel works with the new
// size. Under a parent that is not a TPanelC only the bar itself moves.
void TOutlookBar::resizeTo(int nNewTop, int nNewHeight) {
  Move(nNewTop, nLeft(), nWidth(), std::max(0, nNewHeight));
  if (auto* panel = dynamic_cast<TPanelC*>(oWnd())) panel->layoutChildren();
  Refresh();
}

// Keeps the bottom edge fixed and moves the top. For n = 2 the height is 32 * 3 + 6 = 102, so a
// bar ending at 500 starts at 398, and nVisibles() then gives 2 again. Numbers outside 0 to
// nGroups() are ignored.
void TOutlookBar::ShowItems(int n) {
  if (n < 0 || n > nGroups()) return;
  const int bottom = nTop() + nHeight();
  const int height = nHItem * (n + 1) + nHGrip;
  resizeTo(bottom - height, height);
}

// Only ever shrinks, and only a bar taller than all its groups need: with 3 groups a bar of 200
// drops to 134. A bar at or below that height keeps its size.
void TOutlookBar::AdjustToVisibles() {
  if (nHeight() > (nGroups() + 1) * nHItem + nHGrip) ShowItems(nVisibles());
}

namespace {
std::function<void()>& beforeGroupChange() {
  // One hook shared by all bars. As a local static it is built on first use, so it can be set or
  // run at any moment of program start.
  static std::function<void()> hook;
  return hook;
}
void runBeforeGroupChange() {
  if (beforeGroupChange()) beforeGroupChange()();
}
}  // namespace

void setBeforeGroupChange(std::function<void()> hook) { beforeGroupChange() = std::move(hook); }

// The first matching caption wins. Unlike chooseGroup it runs neither the group's load nor its
// action, but bChange is still told. With no match nothing changes.
bool TOutlookBar::SetOption(std::string_view cCaption) {
  const std::string wanted = base::upper(base::allTrim(cCaption));
  for (int i = 0; i < nGroups(); ++i) {
    const std::string caption = base::allTrim(aItems[static_cast<std::size_t>(i)].cCaption);
    if (base::upper(caption) != wanted) continue;
    nxOption = i + 1;
    if (bCaption) bCaption(caption);
    Refresh();
    if (bChange) {
      runBeforeGroupChange();
      bChange(caption);
    }
    // Leaving at once matters: the callbacks may have refilled aItems, so the loop must not go on
    // over it.
    return true;
  }
  return false;
}

// Doesn't check whether n is already current, so calling it again repeats all the callbacks;
// LButtonUp does that check for clicks.
void TOutlookBar::chooseGroup(int n) {
  if (n < 1 || n > nGroups()) return;
  nxOption = n;
  const OutlookGroup& g = aItems[static_cast<std::size_t>(n - 1)];
  const std::string caption = base::allTrim(g.cCaption);
  // The callbacks may reload the bar; keep what they need before running them.
  const auto load = g.bLoad;
  const auto action = g.bAction;
  if (bCaption) bCaption(caption);
  Refresh();
  if (load) load(n);
  if (action) action();
  if (bChange) {
    runBeforeGroupChange();
    bChange(caption);
  }
}

// ---- Mouse ---------------------------------------------------------------------------------------

void TOutlookBar::LButtonDown(int nRow, int nCol) {
  // Pressing on a group chooses nothing yet; that waits for LButtonUp. The grip is let through
  // even when nOver is already -1 from hovering, otherwise a drag could not begin there.
  const int hit = nOverItem(nRow, nCol);
  if (hit != nOver || hit == -1) {
    if (hit == -1) {
      lRedimensionando = true;
      dragTop_ = nTop();
    } else {
      gui::setHandCursor(widget(), hit > 0);
    }
    Refresh();
  }
}

void TOutlookBar::MouseMove(int nRow, int nCol) {
  // Rows and columns beyond 32767 come from a 16-bit message and count as negative.
  if (nRow > 32768) nRow -= 65536;
  // During a drag the mouse may be above the bar: a row of 65496 becomes -40, which the drag code
  // below reads as a request to grow.
  if (nCol > 32768) nCol -= 65536;
  if (lRedimensionando) {
    // Rows are relative to the bar, whose top moves with each step. At row 40 (beyond 32 + 6) the
    // bar loses one row and its top drops 32, so the same mouse position is now row 8 and no
    // second step follows. Top and height change by opposite amounts, which keeps the bottom
    // still.
    if (nRow > nHItem + nHGrip) {
      if (nHeight() > 2 * nHItem) resizeTo(nTop() + nHItem, nHeight() - nHItem);
    } else if (nRow < -nHItem) {
      if (nHeight() < nMaxHeight()) resizeTo(nTop() - nHItem, nHeight() + nHItem);
    }
    return;
  }
  const int hit = nOverItem(nRow, nCol);
  // Skips the repaint while the mouse stays on the same target.
  if (hit == nOver && hit != -1) return;
  (void)STARTTRACKMOUSELEAVE(*this);
  gui::setHandCursor(widget(), hit > 0);
  // Must be set before hoveredIcon() is asked below, since that reads nOver.
  nOver = hit;
  // The tooltip follows the icons of the last row; anywhere else it goes.
  controls::HideToolTip();
  if (hoveredIcon() > 0) (void)controls::CheckToolTip(*this);
  Refresh();
}

// With 2 large buttons and 5 groups, hovering group 4 gives 4 and hovering group 2 gives 0. The
// grip (-1) and nothing (0) fail the first test because nVisibles() is never negative.
int TOutlookBar::hoveredIcon() const {
  return nOver > nVisibles() && nOver <= nGroups() && nOver != kOutlookArrow ? nOver : 0;
}

void TOutlookBar::ShowToolTip() {
  const int n = hoveredIcon();
  if (n == 0) return;
  const OutlookGroup& group = aItems[static_cast<std::size_t>(n - 1)];
  (void)controls::ShowToolTip(*this, group.rect.top - 15, group.rect.right + 3, base::allTrim(group.cCaption));
}

void TOutlookBar::LButtonUp(int nRow, int nCol) {
  const bool dragging = lRedimensionando;
  // Cleared before the bounds test, so a drag ends wherever the button is released. The saved copy
  // keeps that release from also choosing the group under the mouse.
  lRedimensionando = false;
  // Rows are not made negative here as in MouseMove; a large 16-bit value is turned away by the
  // height and width tests instead.
  if (nRow < 0 || nCol < 0 || nRow >= nHeight() || nCol >= nWidth()) return;
  const int hit = nOverItem(nRow, nCol);
  if (hit == kOutlookArrow) {
    (void)MenuContextual();
  } else if (hit > 0 && hit != nxOption && !dragging) {
    chooseGroup(hit);
  }
}

void TOutlookBar::MouseLeave() {
  // Only the hover is dropped: a drag in progress goes on after the mouse leaves the bar.
  nOver = 0;
  Refresh();
}

// ---- Context menu --------------------------------------------------------------------------------

std::shared_ptr<controls::TMenu> TOutlookBar::MenuContextual(bool lShow) {
  const int visibles = nVisibles();
  const int groups = nGroups();
  auto menu = controls::TMenu::New(true);
  // The entries hold this plain pointer, so the menu must not be used after the bar is gone.
  TOutlookBar* self = this;
  auto item = [&](const std::string& prompt, bool active, std::function<void()> run) {
    auto entry = std::make_shared<controls::TMenuItem>();
    entry->cPrompt = prompt;
    entry->lActive = active;
    entry->bAction = [run](controls::TMenuItem&) { run(); };
    menu->Add(entry);
  };
  item("Mostrar &más botones", visibles < groups, [self] {
    // Counts are read again when the entry runs, since the active flags above were fixed when the
    // menu was built.
    self->ShowItems(std::min(self->nVisibles() + 1, self->nGroups()));
  });
  item("M&ostrar menos botones", visibles > 0, [self] { self->ShowItems(std::max(self->nVisibles() - 1, 0)); });
  item("Opciones del panel de exploración...", true, [self] {
    if (self->bOptions) self->bOptions();
  });
  auto sub = controls::TMenu::New(true);
  // Without bMenuGroups the submenu is still attached, but empty.
  if (bMenuGroups) {
    for (const MenuGroup& g : bMenuGroups()) {
      auto entry = std::make_shared<controls::TMenuItem>();
      entry->cPrompt = base::allTrim(g.cCaption);
      entry->lChecked = g.lVisible;
      entry->cBitmap = g.cImgSmall;
      // The caption travels as a value: nothing of it is ever read as expression text.
      const std::string caption = g.cCaption;
      // Choosing an entry asks for the opposite of the state it had when the menu was built.
      const bool show = !g.lVisible;
      entry->bAction = [self, caption, show](controls::TMenuItem&) {
        if (self->bHideShow) self->bHideShow(caption, show);
      };
      sub->Add(entry);
    }
  }
  auto holder = std::make_shared<controls::TMenuItem>();
  holder->cPrompt = "Agregar o quitar botones";
  holder->oSubMenu = sub;
  menu->Add(holder);
  if (lShow) controls::SHOWCONTEXTMENU(menu, nHItem - 10, nWidth() - 1, this);
  return menu;
}

// ---- Painting ------------------------------------------------------------------------------------

void TOutlookBar::paintButton(gui::DeviceContext& dc, int i) {
  const OutlookGroup& g = aItems[static_cast<std::size_t>(i - 1)];
  const int w = nWidth();
  // A bitmap needs at least one pixel of width, even when the bar has none.
  gui::Bitmap face(std::max(1, w), nHItem);
  {
    gui::DeviceContext fdc(face);
    gui::Color c1 = nClrPane(), c2 = nClrPane2;
    // The current group keeps its selected colours even while hovered; PintaLast uses the same
    // order for the icons.
    if (i == nxOption) {
      c1 = nClrPSel;
      c2 = nClrPSel2;
    } else if (i == nOver) {
      c1 = nClrPOver;
      c2 = nClrPOver2;
    }
    gradient(fdc, {0, 0, nHItem, w}, c1, c2);
    fdc.frameRect({0, 0, nHItem, w}, gui::Brush::solid(nClrBorder));
    fdc.selectFont(*oFont);
    fdc.setTextColor(nClrText());
    fdc.setBkMode(gui::BkMode::Transparent);
    gui::Rect text{0, kCaptionLeft, nHItem, w};
    (void)fdc.drawText(g.cCaption, text, gui::DT_SINGLELINE | gui::DT_VCENTER);
    if (w >= kMinWidthForImage)
      if (auto pic = picture(g.cImgGreat))
        fdc.drawTransparentBitmap(*pic, kImageLeft, (nHItem - pic->height()) / 2, gui::kMagenta);
  }
  dc.drawBitmap(face, 0, g.rect.top);
}

void TOutlookBar::PintaLast(gui::DeviceContext& dc) {
  const gui::Rect last = rcLast();
  const int w = nWidth();
  gui::Rect fill = last;
  // When the arrow is the current option, its corner is left out of the row's background and
  // painted further down with the selected colours.
  if (nxOption == kOutlookArrow) fill.right -= 21;
  gradient(dc, fill, nClrPane(), nClrPane2);
  for (int i = nVisibles() + 1; i <= nGroups(); ++i) {
    const OutlookGroup& g = aItems[static_cast<std::size_t>(i - 1)];
    if (i == nxOption) gradient(dc, g.rect, nClrPSel, nClrPSel2);
    else if (i == nOver) gradient(dc, g.rect, nClrPOver, nClrPOver2);
    else gradient(dc, g.rect, nClrPane(), nClrPane2);
    if (auto pic = picture(g.cImgSmall))
      dc.drawTransparentBitmap(*pic, g.rect.left + 1, g.rect.top + (g.rect.height() - pic->height()) / 2, gui::kMagenta);
  }
  dc.frameRect(last, gui::Brush::solid(nClrBorder));
  // Painted after the row's frame, so the arrow's background lies on top of it.
  if (nxOption == kOutlookArrow) gradient(dc, rcArrow, nClrPSel, nClrPSel2);
  else if (nOver == kOutlookArrow) gradient(dc, rcArrow, nClrPOver, nClrPOver2);
  else gradient(dc, rcArrow, nClrPane(), nClrPane2);
  gui::LogFont lf;
  lf.face = "Tahoma";
  lf.height = -13;
  lf.bold = true;
  dc.selectFont(gui::Font(lf));
  dc.setTextColor(nClrText());
  dc.setBkMode(gui::BkMode::Transparent);
  dc.textOut(w - 16, last.top + 5, "»");
}

// The layout comes first because the painters only read the rectangles. PintaLast follows
// PintaItems because the last row can overlap the button above by a pixel.
gui::Bitmap TOutlookBar::render() {
  const int w = std::max(1, nWidth());
  const int h = std::max(1, nHeight());
  gui::Bitmap bmp(w, h, nClrPane());
  gui::DeviceContext dc(bmp);
  layoutItems();
  PintaGrip(dc);
  PintaItems(dc);
  PintaLast(dc);
  return bmp;
}

void TOutlookBar::PintaGrip(gui::DeviceContext& dc) {
  const int w = std::max(1, nWidth());
  gradient(dc, {0, 0, nHGrip, w}, nClrGrip, nClrGrip2);
  // The grip takes its colour from the second grip colour and is centred: 40 wide on a bar of 200,
  // it starts at 80. A null picture leaves the plain band.
  const gui::Bitmap grip = controls::CREATEHGRIP(nClrGrip2);
  if (!grip.isNull()) dc.drawTransparentBitmap(grip, (w - grip.width()) / 2, 1, 255);  // red is the grip's mask
}

void TOutlookBar::PintaItems(gui::DeviceContext& dc) {
  for (int i = 1; i <= nVisibles(); ++i) paintButton(dc, i);
}

bool STARTTRACKMOUSELEAVE(controls::TWindow& oWnd) { return oWnd.widget() != nullptr; }

}  // namespace shell
