// The right-hand button panel and its entries.
//
// Sections: entries - layout - painting - mouse - pop-up and scrolling.
#include "controls/bars/trpanel.h"

#include <climits>

#include "controls/bars/bar_frame.h"
#include "controls/bars/tbar.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/program_font.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tfont.h"
#include "controls/pictures/kit_pictures.h"
#include "gui/brush.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/screen.h"
#include "gui/sound.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "gui/window_rects.h"

namespace controls {

namespace {

// Lays out captioned entries in a strip along the owner's right edge, either expanded or folded to
// a narrow band that opens a pop-up on its left. Adjust measures the entries and gives each its
// rectangle; painting and hit-testing read those rectangles, so a change of entries, width or
// scroll position must be followed by Adjust. The strip and its pop-up share one set of rectangles
// and one hover state, and the lPopup argument tells which window a call is for. Bar buttons enter
// through newRightPanelEntry, which finds or creates the panel.
std::shared_ptr<TFont> fontLike(const gui::Font& from, bool bold, bool underline, int height = 0, int escapement = 0) {
  gui::LogFont lf = from.logFont();
  lf.bold = bold;
  lf.weight = 0;
  lf.underline = underline;
  // A height of 0 keeps the source font's height, so entry captions follow the panel's font while
  // the titles pass a size of their own.
  if (height != 0) lf.height = height;
  lf.escapement = escapement;
  return TFont::FromLogFont(lf);
}

// The resource name wins over the file, and the file is also tried when a named resource is not
// found. An empty result makes Paint skip the picture and draw only the texts.
std::optional<gui::Bitmap> entryPicture(const TBtnBmpRPanel& e) {
  if (!e.cResName1.empty())
    if (auto b = gui::findResourceBitmap(e.cResName1)) return b;
  if (!e.cBmpFile1.empty()) return gui::loadBitmapFile(e.cBmpFile1);
  return std::nullopt;
}

}  // namespace

// ============================================================================================
// Entries
// ============================================================================================

std::shared_ptr<TBtnBmpRPanel> TBtnBmpRPanel::New(const BtnBmpDef& def, TRPanel& panel, std::string_view comment,
                                                  TBar* bar) {
  auto e = std::make_shared<TBtnBmpRPanel>();
  e->oBar = bar;
  e->oWnd = &panel;
  e->cResName1 = def.cResName1;
  e->cResName2 = def.cResName2;
  e->cResName3 = def.cResName3;
  e->cBmpFile1 = def.cBmpFile1;
  e->cBmpFile2 = def.cBmpFile2;
  e->cBmpFile3 = def.cBmpFile3;
  e->cMsg = def.cMsg;
  e->bAction = def.bAction;
  e->lGroup = def.lGroup;
  e->bWhen = def.bWhen;
  e->cToolTip = def.cToolTip;
  e->cPrompt = def.cCaption;
  e->cComentario = std::string(comment);
  e->nId = nInitID++;
  // Must come before Adjust: CalcHeight wraps this same cToolTip text, so the hot letter has to be
  // in place when it is measured.
  e->CheckCaption();
  panel.aItems.push_back(e);
  panel.Adjust();
  panel.Refresh();
  return e;
}

void TBtnBmpRPanel::CheckCaption() { cToolTip = hotLetterCaption(cToolTip); }

// Adds up the wrapped caption, the wrapped comment with 7 pixels, and 10 of spacing: a caption of
// 40 and a comment of 20 give 40 + 27 + 10 = 77. The comment is measured over a narrower span than
// Paint draws it in, so it does not wrap to more lines there than were allowed for. Paint and
// IsOver rely on the nHeight1 stored here.
int TBtnBmpRPanel::CalcHeight() {
  const int right = oWnd->panelWidth(oWnd->popupShown()) - oWnd->nMargen2;
  const int left = oWnd->nMargen - 7;
  auto bold = fontLike(oWnd->panelFont(), true, false);
  nHeight1 = wrappedHeight(bold->font(), cToolTip, left - 10, right);
  nHeight2 = cComentario.empty() ? 0 : wrappedHeight(oWnd->panelFont(), cComentario, left + 5, right - 4) + 7;
  return nHeight1 + nHeight2 + 10;
}

void TBtnBmpRPanel::Paint(gui::DeviceContext& dc, bool lOver) {
  // The condition is asked again at each painting, so bWhen should be quick and free of side
  // effects. The result stays in lEnable, where MouseMove reads it to choose the cursor.
  lEnable = bWhen ? bWhen() : true;
  const int right = aRect.right - oWnd->nMargen2;
  auto bold = fontLike(oWnd->panelFont(), true, lOver && lEnable);
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(lEnable ? (oWnd->nClrText() == gui::kNoColor ? 0 : oWnd->nClrText()) : gui::Color{gui::kLightGrey});
  // The picture's top left pixel is taken as its transparent colour, both in the enabled drawing
  // and in the greyed one.
  if (auto picture = entryPicture(*this)) {
    if (lEnable)
      dc.drawTransparentBitmap(*picture, oWnd->nMargen - 40, aRect.top, picture->pixel(0, 0));
    else
      (void)DRAWSTATE(dc, gui::Brush::solid(0xFFFFFF), picture->withColorKey(picture->pixel(0, 0)),
                      oWnd->nMargen - 40, aRect.top, 0, 0, DST_BITMAP | DSS_DISABLED);
  }
  const gui::Font previous = dc.selectFont(bold->font());
  gui::Rect caption{aRect.top, oWnd->nMargen - 17, aRect.top + nHeight1, right};
  dc.drawText(cToolTip, caption, gui::DT_WORDBREAK);
  if (!cComentario.empty()) {
    dc.selectFont(oWnd->panelFont());
    gui::Rect comment{aRect.top + nHeight1 + 3, oWnd->nMargen - 16, aRect.bottom, right};
    dc.drawText(cComentario, comment, gui::DT_WORDBREAK);
  }
  dc.selectFont(previous);
}

// Only the caption's rows react, not the comment below it. The lower and right bounds are
// exclusive, and entries that Adjust parked at row -10000 cannot be hit.
bool TBtnBmpRPanel::IsOver(int nRow, int nCol) const {
  return nRow >= aRect.top && nRow < aRect.top + nHeight1 && nCol >= aRect.left && nCol < aRect.right;
}

bool TBtnBmpRPanel::Click() {
  // The condition is tested here as well, so a direct call cannot run the action of an entry that
  // is refused at that moment.
  if (bWhen && !bWhen()) {
    gui::messageBeep(0);  // the short tone of a refused entry
    return false;
  }
  if (bAction) bAction();
  return true;
}

void TBtnBmpRPanel::Refresh() {
  if (oWnd) oWnd->Refresh();
}

void TBtnBmpRPanel::End() {
  if (!oWnd) return;
  TRPanel* panel = oWnd;
  auto& items = panel->aItems;
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (it->get() == this) {
      // The panel's list may hold the last reference, so erasing the item without this copy could
      // destroy the object while its method is still running.
      auto keep = *it;  // alive until we are done here
      items.erase(it);
      // Cut before the panel is laid out again: a second End returns at once and a later Refresh
      // does nothing. From here on the panel is reached through the local pointer.
      oWnd = nullptr;
      panel->Adjust();
      panel->Refresh();
      if (items.empty()) panel->Hide();
      return;
    }
  }
}

// ============================================================================================
// The panel and its layout
// ============================================================================================

TRPanel::~TRPanel() { ClosePopup(); }

std::shared_ptr<TRPanel> TRPanel::New(TWindow& owner, gui::Color clrText, gui::Color clrPane, int side,
                                      std::shared_ptr<TFont> font, int widthExpand) {
  auto p = std::make_shared<TRPanel>();
  p->oWnd(&owner);
  p->nClrText(clrText);
  p->nClrPane(clrPane);
  p->nSide = side;
  p->oFont(font ? std::move(font) : programFont());
  p->nWidthExpand = widthExpand;
  const ShellColours colours = shellColours();
  p->nClrCaption = colours.tPane1;
  p->nClrCaption2 = colours.tPane2;
  auto* window = new gui::Window(owner.widget());
  window->setMouseTracking(true);
  p->attach(window, true);
  addNumberedControl(owner, p);
  // Comes last because Resize moves the attached window and, through Adjust, measures texts with
  // the font set above.
  p->Resize();
  return p;
}

const gui::Font& TRPanel::panelFont() const {
  // Static, because a reference is returned and must outlive the call when the panel has no font.
  static const gui::Font fallback;
  return oFont() ? oFont()->font() : fallback;
}

// Keeps the panel against the owner's right edge: an owner 1000 wide and a panel 250 wide put its
// left at 750. Without an owner widget the left becomes 0 and the height 0. Rectangles here are
// given as top, left, bottom, right, so the pin covers columns 226 to 243 of that panel.
void TRPanel::Resize() {
  const int width = lClosed ? kFoldedWidth : nWidthExpand;
  const int ownerWidth = oWnd() && oWnd()->widget() ? oWnd()->widget()->width() : width;
  const int ownerHeight = oWnd() && oWnd()->widget() ? oWnd()->widget()->height() : 0;
  Move(0, ownerWidth - width, width, ownerHeight);
  aBtn = gui::Rect{7, width - 24, 24, width - 7};
  Adjust();
}

// Measured for the expanded width even while folded, because the pop-up opened from the folded
// strip shows the title at that width.
int TRPanel::nHHeader() const {
  auto bold = fontLike(panelFont(), true, false, -15);
  return wrappedHeight(bold->font(), cTitle, 6, nWidthExpand - 6);
}

// Returns the height a pop-up needs for all entries, and places those that fit from nFirst on.
// With a header of 20, entries of 40 and 60 and a panel 100 high, y starts at 50: the first takes
// rows 50 to 90, the second would end at 150 and is parked. So nCaben is 1, nScrollMax is 1 if the
// panel is open, and the result is 100 + 40 + 36 = 176.
int TRPanel::Adjust(bool lPopup) {
  const int header = nHHeader();
  const int width = panelWidth(lPopup);
  // A pop-up has no lower limit, since its height is only set afterwards from the value returned
  // here.
  const int bottom = lPopup ? INT_MAX : nHeight();
  int y = header + 30, total = 0;
  nCaben = 0;
  for (int i = 1; i <= static_cast<int>(aItems.size()); ++i) {
    TBtnBmpRPanel& e = *aItems[static_cast<std::size_t>(i - 1)];
    const int h = e.CalcHeight();
    total += h;
    // The last test keeps the placed entries consecutive. Once one does not fit, nCaben falls
    // behind i - nFirst, so a shorter entry further down cannot slip into the gap.
    if (i >= nFirst && y + h <= bottom && nCaben == i - nFirst) {
      e.aRect = gui::Rect{y, 0, y + h, width};
      y += h;
      ++nCaben;
    } else {
      e.aRect = gui::Rect{-10000, 0, -10000 + h, width};  // parked off-screen
    }
  }
  const int entries = static_cast<int>(aItems.size());
  nScrollMax = lClosed ? 0 : (nCaben < entries ? entries - nCaben : 0);
  return total + 2 * header + 36;
}

void TRPanel::Expand() {
  // The flag must change before Resize, which picks the width from it. The frame is laid out
  // afterwards, when the panel already has its new size.
  lClosed = false;
  Resize();
  if (BarFrame* frame = barFrameOf(oWnd())) (void)frame->ReSize();
  repaint();
}

void TRPanel::Contract() {
  lClosed = true;
  Resize();
  if (BarFrame* frame = barFrameOf(oWnd())) (void)frame->ReSize();
  repaint();
}

void TRPanel::AEvalWhen() {
  for (const auto& e : aItems) e->lEnable = e->bWhen ? e->bWhen() : true;
}

// ============================================================================================
// Painting
// ============================================================================================

gui::Bitmap TRPanel::render(bool lPopup) {
  const int w = lPopup ? nWidthExpand : nWidth();
  const int h = lPopup && oTool ? oTool->height() : nHeight();
  const ShellColours colours = shellColours();
  const gui::Color pane = nClrPane() == gui::kNoColor ? gui::kWhite : nClrPane();
  // At least one pixel each way, so a panel not yet sized still yields a bitmap to draw on.
  gui::Bitmap bmp(std::max(1, w), std::max(1, h), pane);
  gui::DeviceContext dc(bmp);
  // A pop-up is painted as an open panel although lClosed stays true while it is shown.
  const bool folded = lClosed && !lPopup;
  // 1. Background.
  if (folded) {
    if (lOverWnd) {
      dc.fillSolidRect(gui::Rect{0, 0, h, w}, COLORMEDIO(nClrPOver, nClrPOver2));
    } else {
      dc.fillSolidRect(gui::Rect{0, 0, h, w}, colours.tPane1);
      dc.frameRect(gui::Rect{0, 0, h, w}, gui::Brush::solid(colours.tPane2));
    }
  }
  // 2. Title.
  const int header = nHHeader();
  aHeader = gui::Rect{6, 6, 6 + header, w - 6};
  if (!folded) {
    dc.bandedGradient(gui::Rect{aHeader.top - 3, aHeader.left, aHeader.bottom + 3, aHeader.right}, colours.tPane1,
                      colours.tPane2, 20, true);
    auto bold = fontLike(panelFont(), true, false, -15);
    const gui::Font previous = dc.selectFont(bold->font());
    dc.setBkMode(gui::BkMode::Transparent);
    dc.setTextColor(0xFFFFFF);
    gui::Rect title{aHeader.top, aHeader.left + 3, aHeader.bottom, aHeader.right - 3};
    dc.drawText(cTitle, title, gui::DT_WORDBREAK);
    dc.selectFont(previous);
  }
  // 3. The pin.
  if (!lPopup) PaintPin(dc);
  // 4. Entries, or the upright title.
  if (!folded) {
    // Parked entries are painted too, far above the bitmap, which also brings their lEnable up to
    // date. The index counts from 1 to match nOverItem, where 0 means none.
    for (int i = 1; i <= static_cast<int>(aItems.size()); ++i)
      aItems[static_cast<std::size_t>(i - 1)]->Paint(dc, i == nOverItem);
  } else {
    PaintVTitle(dc);
  }
  // 5. The outline.
  const gui::Rect outline = lPopup ? gui::Rect{0, 0, h, w - 1} : gui::Rect{0, 2, h, w - 4};
  dc.frameRect(outline, gui::Brush::solid(kOutline));
  return bmp;
}

void TRPanel::Paint(gui::DeviceContext& dc, bool lPopup) { dc.drawBitmap(render(lPopup), 0, 0); }

void TRPanel::PaintPin(gui::DeviceContext& dc) {
  const int right = nWidth();
  aBtn = gui::Rect{7, right - 24, 24, right - 7};
  // Hovering shows the state a click would lead to: an open panel has the pin on and turns it off
  // under the mouse, a folded one does the reverse.
  const bool on = (lClosed && lOverPin) || (!lClosed && !lOverPin);
  registerKitPictures();
  if (auto pin = gui::findResourceBitmap(on ? "BMPPINON" : "BMPPINOFF")) {
    dc.drawTransparentBitmap(*pin, aBtn.left, aBtn.top, pin->pixel(0, 0));
    return;
  }
  // Without the vertical menu's pictures: a small drawing pin, upright when pinned.
  const gui::Color ink = shellColours().tPane2;
  const int cx = (aBtn.left + aBtn.right) / 2, cy = (aBtn.top + aBtn.bottom) / 2;
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, ink});
  dc.selectBrush(gui::Brush::solid(0xFFFFFF));
  if (on) {
    dc.rectangle(gui::Rect{aBtn.top + 2, cx - 3, cy + 2, cx + 4});
    dc.moveTo(cx - 5, cy + 2);
    dc.lineTo(cx + 6, cy + 2);
    dc.moveTo(cx, cy + 2);
    dc.lineTo(cx, aBtn.bottom - 1);
  } else {
    dc.rectangle(gui::Rect{cy - 3, aBtn.left + 6, cy + 4, aBtn.right - 2});
    dc.moveTo(aBtn.left + 6, cy - 5);
    dc.lineTo(aBtn.left + 6, cy + 6);
    dc.moveTo(aBtn.left + 1, cy);
    dc.lineTo(aBtn.left + 6, cy);
  }
}

void TRPanel::PaintVTitle(gui::DeviceContext& dc) {
  auto vertical = fontLike(panelFont(), true, false, -17, 900);
  const gui::Font previous = dc.selectFont(vertical->font());
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(shellColours().tPane2);
  // The font is turned by 900 tenths of a degree, so the text climbs from its starting point. A
  // title 120 wide starts at row 190 and ends near row 70, which leaves the pin at the top free.
  dc.textOut(3, dc.textExtent(cTitle).width + 70, cTitle);
  dc.selectFont(previous);
}

void TRPanel::repaint() {
  // Both windows are refreshed because they draw from the same hover state and entries.
  if (oTool) oTool->update();
  if (widget()) widget()->update();
}

// ============================================================================================
// Mouse
// ============================================================================================

int TRPanel::GetOverItem(int nRow, int nCol) const {
  for (int i = 1; i <= static_cast<int>(aItems.size()); ++i)
    if (aItems[static_cast<std::size_t>(i - 1)]->IsOver(nRow, nCol)) return i;
  return 0;
}

void TRPanel::MouseMove(int nRow, int nCol, bool lPopup) {
  lOverWnd = true;
  // The folded strip shows no entries, yet their rectangles may still be set for the pop-up, so
  // its hits are ignored.
  const int over = (!lClosed || lPopup) ? GetOverItem(nRow, nCol) : 0;
  const bool overPin = !lPopup && PTINRECT(nRow, nCol, aBtn);
  const bool changed = over != nOverItem || overPin != lOverPin;
  nOverItem = over;
  lOverPin = overPin;
  const bool enabledEntry = over > 0 && aItems[static_cast<std::size_t>(over - 1)]->lEnable;
  const bool hand = enabledEntry || overPin || (lClosed && !lPopup);
  QWidget* target = lPopup && oTool ? oTool.get() : widget();
  gui::setWindowCursor(target, hand ? gui::CursorShape::Hand : gui::CursorShape::Arrow);
  // A folded strip is repainted at every move, because its background depends on lOverWnd, which
  // the changed test does not cover.
  if (changed || lClosed) repaint();
}

void TRPanel::MouseLeave() {
  nOverItem = 0;
  lOverPin = false;
  lOverWnd = false;
  repaint();
}

void TRPanel::LButtonUp(int nRow, int nCol, bool lPopup) {
  const int item = (!lClosed || lPopup) ? GetOverItem(nRow, nCol) : 0;
  if (item > 0) {
    // The conditions may have changed since the last painting, so lEnable is renewed before it
    // decides. A disabled entry ends the click here, without the beep of Click.
    AEvalWhen();
    // A copy of the pointer, not a reference into the list: the action may call End on this entry
    // and remove it from aItems.
    auto entry = aItems[static_cast<std::size_t>(item - 1)];
    if (!entry->lEnable) return;
    // The pop-up goes before the action runs, so a dialog opened by the action does not come up
    // beneath a window that stays on top.
    ClosePopup();
    SetFocus();
    (void)entry->Click();
    return;
  }
  // The pin answers only on the panel itself and while no pop-up is open. A click elsewhere on the
  // folded strip falls through to the pop-up below.
  if (!lPopup && !oTool && PTINRECT(nRow, nCol, aBtn)) {
    if (lClosed) Expand();
    else Contract();
    return;
  }
  if (lClosed && !lPopup) ShowInPopup();
}

// ============================================================================================
// Pop-up and scrolling
// ============================================================================================

void TRPanel::ClosePopup() {
  if (!oTool) return;
  // The window goes once the event loop is back: this may run inside its own handler.
  gui::Window* popup = oTool.release();
  // oTool is already empty at this point, so a focus loss caused by hiding the window cannot close
  // it a second time.
  popup->hide();
  popup->deleteLater();
}

void TRPanel::ShowInPopup() {
  ClosePopup();
  nFirst = 1;
  oTool = std::make_unique<gui::Window>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // Laying out from entry 1 without a lower limit places every entry, and the returned total
  // becomes the window's height.
  const int height = Adjust(true);
  gui::Point at = gui::clientToScreen(widget(), gui::Point{0, 0});
  // Puts the pop-up's right edge on the panel's left: a panel at column 1000 with nWidthExpand 250
  // gives column 750.
  at.x -= nWidthExpand;
  // A pop-up that would pass the screen's last row opens upwards, its bottom on the panel's.
  if (at.y + height > gui::screenRect().bottom - 1) at.y = at.y + nHeight() - height;
  gui::setWindowPosition(*oTool, at);
  gui::setWindowSize(*oTool, nWidthExpand, height);
  oTool->setBackground(gui::Brush::solid(0xFFFFFF));
  oTool->setMouseTracking(true);
  // The handler answers only while the panel lives and this pop-up is still its pop-up.
  std::weak_ptr<TWindow> alive = weak_from_this();
  gui::Window* me = oTool.get();
  oTool->setHandler([this, alive, me](const gui::Message& m) -> std::optional<gui::LResult> {
    // The order matters: alive is tested first because oTool is a member of the panel and may not
    // be read once the panel is gone.
    if (alive.expired() || oTool.get() != me) return std::nullopt;
    const int x = gui::xOfLParam(m.lParam), y = gui::yOfLParam(m.lParam);
    switch (m.id) {
      case gui::WM_ERASEBKGND:
        // Answers that the background is done, since Paint covers the window with a finished
        // bitmap and erasing first would flicker.
        return 1;
      case gui::WM_PAINT:
        if (auto* dc = gui::Window::deviceContextOf(m)) Paint(*dc, true);
        return 0;
      case gui::WM_MOUSEMOVE:
        MouseMove(y, x, true);
        return 0;
      case gui::WM_LBUTTONUP: {
        TRPanel* panel = this;  // the closure is not read after the click's action
        panel->LButtonUp(y, x, true);
        panel->ClosePopup();
        return 0;
      }
      case gui::WM_KEYDOWN:
        if (m.wParam == gui::VK_ESCAPE) ClosePopup();
        return 0;
      case gui::WM_KILLFOCUS:
        ClosePopup();
        return 0;
      default:
        return std::nullopt;
    }
  });
  oTool->show();
  oTool->activateWindow();
  // With the focus here, Escape reaches the handler, and a click elsewhere closes the pop-up
  // through WM_KILLFOCUS.
  oTool->setFocus();
}

void TRPanel::VScroll(int nCode, int nPos) {
  const int entries = static_cast<int>(aItems.size());
  switch (nCode) {
    case 0: --nFirst; break;
    case 1: ++nFirst; break;
    case 2: nFirst -= std::max(1, nCaben); break;
    case 3: nFirst += std::max(1, nCaben); break;
    case 4: nFirst = nPos + 1; break;
    default: break;
  }
  // The highest start still fills the view: with 10 entries and 4 showing it is 10 - 3 = 7, which
  // shows 7 to 10. An empty list gives 1. The count comes from the layout before the move; Adjust
  // then renews it.
  nFirst = std::clamp(nFirst, 1, std::max(1, entries - std::max(0, nCaben - 1)));
  Adjust();
  repaint();
}

std::optional<gui::LResult> TRPanel::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  const int x = gui::xOfLParam(nLParam), y = gui::yOfLParam(nLParam);
  // Painting is offered to the shared helper first; an empty answer means the message was not its
  // own and goes on to the switch.
  if (auto painted = ownerDrawnPaint(nMsg, nWParam, [this](gui::DeviceContext& dc) { Paint(dc); })) return painted;
  switch (nMsg) {
    case gui::WM_MOUSEMOVE:
      MouseMove(y, x);
      return 0;
    case gui::WM_MOUSELEAVE:
      MouseLeave();
      return 0;
    case gui::WM_LBUTTONUP:
      LButtonUp(y, x);
      return 0;
    default:
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
  }
}

std::shared_ptr<TControl> newRightPanelEntry(const BtnBmpDef& def, TBar& oBar) {
  TWindow* window = oBar.oWnd();
  if (!window) return nullptr;
  std::shared_ptr<TRPanel> panel;
  // Each pass overwrites panel with the cast's result, so it is null after the loop unless a right
  // panel was found. Later buttons of the same window thus join the first one's panel.
  for (const auto& c : window->aControls())
    if ((panel = std::dynamic_pointer_cast<TRPanel>(c))) break;
  if (!panel) panel = TRPanel::New(*window);
  (void)TBtnBmpRPanel::New(def, *panel, {}, &oBar);
  // The caller receives the panel, not the new entry, which is kept in the panel's aItems.
  return panel;
}

}  // namespace controls
