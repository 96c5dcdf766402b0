// The button bar (contract in tbar.h).
//
// Sections: geometry rules; creation; layout; painting; mouse, folding and overflow; drawing
// helpers of the bar module; the bar's buttons (TBtnBmp::NewBar).
#include "controls/bars/tbar.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/bar_frame.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/appearance.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/looks.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/shell_colours.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/button_atlas.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/menu.h"
#include "gui/screen.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "gui/window_rects.h"

namespace controls {

// Hook through which NewBar copies a button of the main frame's bar into the favourites bar. An
// empty function means that no copy is made.
std::function<void(TWindow&, const FavouriteMirror&)>& favouritesMirror();

namespace {
// The function is held in a local static and handed out by reference, so setFavouritesFactory can
// replace it and New can test whether one was set. While it is empty, New creates no favourites
// bar.
std::function<std::shared_ptr<TWindow>(TWindow&)>& favouritesFactory() {
  static std::function<std::shared_ptr<TWindow>(TWindow&)> f;
  return f;
}
// When a runner is set, both context menus of the bar go to it with a row and a column instead of
// being popped up on screen.
std::function<void(TMenu&, TWindow&, int, int)>& popupRunner() {
  static std::function<void(TMenu&, TWindow&, int, int)> r;
  return r;
}
// A combo box is told apart by its class name, since the layout code treats it differently: it
// sits at the right end and takes no part in the overflow. A null pointer answers false.
bool isCombo(const std::shared_ptr<TControl>& c) { return c && c->className() == "TCOMBOBOX"; }
bool look07() { return currentLook() != LookKind::Classic; }
// Without a current bar frame the answer is false, so the bar paints and folds as in a normal
// window.
bool frameFullScreen() {
  TWindow* frame = currentBarFrame();
  return frame && frame->lFullScreen();
}
constexpr gui::Color kGripColour = 7689300;

// A new screen size reaches the bar as the settings-change message does, for as long as its
// window lives.
void followScreenChanges(const std::shared_ptr<TBar>& bar, gui::Window* window) {
  // The callback holds a weak pointer, so it does not keep the bar alive. Once the bar is gone, a
  // screen change does nothing.
  gui::followScreen(window, [weak = std::weak_ptr<TBar>(bar)] {
    if (auto live = weak.lock()) live->ScreenChanged();
  });
}
}  // namespace

// ---- Geometry rules ------------------------------------------------------------------------------

TopBarGeometry topBarGeometry(int screenWidth, bool lJournal, bool lTitle) {
  // The journal height wins over the title height, so a journal bar is 68 high with or without a
  // title. A screen up to 1024 wide shrinks the buttons but not the bar: 1024 with a title gives
  // height 80 with 25 by 25 buttons and no captions. In the other cases the button size and
  // captions keep the defaults of the struct.
  TopBarGeometry g;
  g.height = lJournal ? 68 : lTitle ? 80 : 50;
  if (screenWidth <= 1024 || lJournal) {
    g.btnWidth = 25;
    g.btnHeight = 25;
    g.captions = false;
  }
  return g;
}

// Some titles match as a part of the caption and others only as the whole trimmed caption.
// "Gestión de asientos 2" is therefore a journal, while "Plan general contable 2" is no special
// window. The caption must be final when New asks, because the kind is worked out there once.
SpecialWindowKind specialWindowKind(std::string_view cTitle) {
  const std::string t = base::allTrim(cTitle);
  if (t.find("Gestión de asientos") != std::string::npos || t == "Gestión de movimientos NIC/NIIF" ||
      t == "Gestión de apuntes periódicos")
    return SpecialWindowKind::Journal;
  if (t == "Plan general contable") return SpecialWindowKind::ChartOfAccounts;
  if (t.find("Gráficos") != std::string::npos || t == "PROVEEDORES por provincias" ||
      t == "CLIENTES por provincias" || t == "CLIENTES por comunidades")
    return SpecialWindowKind::Other;
  return SpecialWindowKind::None;
}

// The rows are tried in order and a code matches anywhere in the text, so the order decides when
// two codes occur: a text with both "FAC" and "CON" gets the FAC row. A second value of 0 means no
// header bitmap. An empty or unknown text falls through to the last line, which does have a
// header.
ProductBarLook productBarLook(std::string_view cProduct) {
  static const struct {
    const char* code;
    ProductBarLook look;
  } rows[] = {{"FAC", {11351040, 0}},          {"CENTR", {2772239, 24005}},      {"TIEND", {2772239, 24006}},
              {"CON", {3292412, 0}},           {"MARROWEN", {2772239, 24004}},   {"NOM", {2541567, 24003}},
              {"VER_FORLAN", {8949135, 26004}}, {"VER_QUELBO", {8949135, 26009}}, {"VER_NARDIS", {8949135, 26003}},
              {"VER_PIVEL", {8949135, 26005}}, {"WELMOND", {8949135, 26008}},    {"HARVOLL", {8949135, 26007}}};
  for (const auto& row : rows)
    if (cProduct.find(row.code) != std::string_view::npos) return row.look;
  return {3292412, 25001};
}

// ---- Creation ------------------------------------------------------------------------------------

void TBar::setFavouritesFactory(std::function<std::shared_ptr<TWindow>(TWindow&)> factory) {
  favouritesFactory() = std::move(factory);
}
void TBar::setPopupRunner(std::function<void(TMenu&, TWindow&, int, int)> runner) {
  popupRunner() = std::move(runner);
}

// Builds the bar in three stages: it settles the mode, then derives size and colours from it, then
// creates and places the window. The mode rules run from weakest to strongest, each one
// overwriting the one before: position word, owner class, classic look, special window, explicit
// override. Moving one of them changes which rule wins.
std::shared_ptr<TBar> TBar::New(TWindow& oWnd, int nBtnWidth, int nBtnHeight, bool l3D,
                                std::string_view cPosition, int nModeOverride, bool lHidden) {
  auto bar = std::make_shared<TBar>();
  bar->oWnd(&oWnd);
  bar->nBtnWidth = nBtnWidth;
  bar->nBtnHeight = nBtnHeight;
  bar->l3D = l3D;
  const std::string pos = base::upper(cPosition);
  // An unknown or empty position word counts as top, so it is also subject to the owner rule
  // below.
  int mode = pos == "LEFT" ? kBarLeft : pos == "RIGHT" ? kBarRight : pos == "BOTTOM" ? kBarBottom
           : pos == "FLOAT" ? kBarFloat : kBarTop;
  const std::string ownerClass = oWnd.className();
  // Only a top bar is turned into a side bar for these owners. A caller that asked for right,
  // bottom or float keeps that place.
  if (mode == kBarTop && (ownerClass == "TMDICHILD" || ownerClass == "TSHELL" || ownerClass == "TPANELC"))
    mode = kBarLeft;
  if (LCLASSIC()) {
    mode = kBarTop;
    bar->l3D = true;
  }
  const SpecialWindowKind special = specialWindowKind(oWnd.cCaption());
  bar->lSpecial = special != SpecialWindowKind::None;
  bar->lJournal = special == SpecialWindowKind::Journal;
  // In the newer looks these two kinds of window keep the mode found so far. The other special
  // windows, and these two in the classic look, get a raised bar at the top.
  const bool keepsTopBar = special == SpecialWindowKind::Journal || special == SpecialWindowKind::ChartOfAccounts;
  if (bar->lSpecial && !(look07() && keepsTopBar)) {
    mode = kBarTop;
    bar->l3D = true;
  }
  // Applied last so that a caller can overrule every rule above. A value outside the range from
  // kBarTop to kBarFloat leaves the mode as it is.
  if (nModeOverride >= kBarTop && nModeOverride <= kBarFloat) mode = nModeOverride;
  bar->nMode = mode;
  // Mode value 2 gives line style 0, the style with its own colours, header and painting. The
  // style is fixed here, before the newer looks change nMode below, so such a bar has mode kBarTop
  // and still line style 0.
  bar->nLineStyle = mode - 2;
  if (mode != kBarLeft) bar->nClrPane(gui::getSysColor(gui::COLOR_BTNFACE));

  const int ownerWidth = std::max(oWnd.nWidth(), 1);
  // The start values describe a bar across the owner's top, with 6 pixels added to the button
  // height: buttons of 27 give a bar of 33. The branches below change only what differs.
  int width = ownerWidth, height = nBtnHeight + 6, top = 0, left = 0;
  if (bar->nLineStyle == 0) {
    if (mode == kBarLeft) {
      // When the call yields no value the product text is empty, and productBarLook answers its
      // fallback colours and header.
      const std::optional<base::Value> product = base::tryCallFunction("__PRODUCT", {});
      const ProductBarLook look = productBarLook(product ? product->textOr("") : std::string());
      bar->nClrPane(look.pane);
      if (look.headerBitmap) bar->cBmpHeader = std::to_string(look.headerBitmap);
    }
    if (look07()) {
      // The side style becomes the 2007 look's top bar of the document window.
      const TopBarGeometry g = topBarGeometry(layoutScreenWidth(), bar->lJournal, bar->lTitle);
      // The top bar of the newer looks has no header picture. The height of 0 also makes the later
      // sums that add nHBmpHeader come out right.
      bar->nHBmpHeader = 0;
      height = g.height;
      bar->nBtnWidth = g.btnWidth;
      bar->nBtnHeight = g.btnHeight;
      bar->lCaptionBtns = g.captions;
      bar->nMode = kBarTop;
      // lSuperior marks this kind of bar from now on: Paint, BtnAdjust, ScreenChanged and the
      // folding code all choose their path by it.
      bar->lSuperior = true;
      const ShellColours c = shellColours();
      bar->nClrBar1 = c.tPane1;
      bar->nClrBar2 = c.tPane2;
      bar->nClrPane(c.group);
      bar->nClrBorder = c.sep;
    } else {
      if (!bar->cBmpHeader.empty()) {
        // The header name is looked up as a resource first and as an image file second. If both
        // fail the bitmap stays null, and the bar gets no header and a width of 130.
        if (auto header = gui::findResourceBitmap(bar->cBmpHeader)) bar->hBmpHeader = *header;
        else if (auto file = LOADIMAGE2(bar->cBmpHeader)) bar->hBmpHeader = *file;
      }
      bar->nHBmpHeader = bar->hBmpHeader.isNull() ? 0 : bar->hBmpHeader.height();
      width = bar->hBmpHeader.isNull() ? 130 : bar->hBmpHeader.width();
      height = std::max(oWnd.nHeight(), 1);
      // A side bar takes its width from the header picture, and its buttons are 5 pixels narrower:
      // without a header, 130 gives buttons of 125. The button size passed by the caller is not
      // used here.
      bar->nBtnWidth = mode == kBarTop ? 31 : width - 5;
      bar->nBtnHeight = 29;
      if (mode == kBarTop) height = bar->nBtnHeight + 6;
    }
  } else if (mode == kBarLeft || mode == kBarRight) {
    width = nBtnWidth + 6;
    height = std::max(oWnd.nHeight(), 1);
    if (mode == kBarRight) left = ownerWidth - width;
  } else if (mode == kBarBottom) {
    top = std::max(0, oWnd.nHeight() - height);
  } else if (mode == kBarFloat) {
    // Sized for no buttons yet, which leaves room for one. NewBar calls layoutFloating after each
    // button to let the window grow.
    const gui::Size size = floatingBarSize(nBtnWidth, nBtnHeight, 0);
    width = size.width;
    height = size.height;
  }
  // A floating bar is a small tool window of its own over the owner; the others lie inside it.
  auto* window = mode == kBarFloat ? new gui::Window(oWnd.widget(), Qt::Tool) : new gui::Window(oWnd.widget());
  // A tool window is placed in screen coordinates, so the point 20, 20 inside the owner is
  // converted before use.
  if (mode == kBarFloat && oWnd.widget()) {
    const gui::Point at = gui::clientToScreen(oWnd.widget(), gui::Point{20, 20});
    top = at.y;
    left = at.x;
  }
  window->setGeometry(left, top, width, height);
  bar->attach(window, true);
  // Zero means that the unfolded height is not known yet. PaintLFF2 or Fold fills it in from the
  // real height.
  bar->nRealH = 0;
  bar->aResScreen[0] = layoutScreenWidth();
  bar->aResScreen[1] = layoutScreenHeight();
  followScreenChanges(bar, window);
  // RELOADMAINBUTTONBAR passes lHidden for the 2010 look, so the bar does not show up before the
  // favourites bar takes its place.
  if (!lHidden) window->show();

  // The main frame's bar: the frame places it, and the shell gives the frame its favourites bar.
  if (BarFrame* frame = barFrameOf(&oWnd)) {
    frame->oBar = bar;
    if (!LDIRECTMODE() && favouritesFactory()) {
      // A favourites bar that still has its window is kept. A new one is made when there is none
      // or when its window is gone.
      if (!frame->oFavorBar || !frame->oFavorBar->widget()) {
        const bool recreated = frame->oFavorBar != nullptr;
        frame->oFavorBar = favouritesFactory()(oWnd);
        // Replacing a favourites bar that had lost its window leaves the favourites on view and
        // this bar hidden. On first creation the bar stays as it is.
        if (recreated) {
          bar->Hide();
          if (frame->oFavorBar) frame->oFavorBar->Show();
        }
      }
    }
    frame->ReSize();
  }
  return bar;
}

void TBar::setHeight(int h) {
  if (widget_) widget_->resize(widget_->width(), h);
}

// nPos counts from 1: 1 puts the control first, while 0 or a number beyond the current count
// appends it. The control goes into both the live list and aOrgControls. A null control is
// ignored.
void TBar::Add(std::shared_ptr<TControl> oControl, int nPos) {
  if (!oControl) return;
  if (nPos > 0 && nPos <= static_cast<int>(aControls().size())) {
    insertControl(static_cast<std::size_t>(nPos - 1), oControl);
    // The two lists can differ in length, so the index is held to the end of aOrgControls to keep
    // the iterator valid.
    aOrgControls.insert(aOrgControls.begin() + std::min<std::size_t>(nPos - 1, aOrgControls.size()), oControl);
  } else {
    // The control may already be in the live list when it gets here, so it is looked up first to
    // avoid a second entry that would be laid out twice.
    if (std::find(aControls().begin(), aControls().end(), oControl) == aControls().end()) AddControl(oControl);
    aOrgControls.push_back(oControl);
  }
  // Adjust moves this combo to the right end of the bar. With several combos the last one added is
  // the one remembered.
  if (isCombo(oControl)) oCombo = oControl;
}

// ---- Layout ----------------------------------------------------------------------------------------

gui::Size floatingBarSize(int nBtnWidth, int nBtnHeight, int nButtons) {
  // Up to one button makes a single column, more make two. Rows are the button count halved and
  // rounded up: 5 buttons give (5 + 1) / 2 = 3 rows. No buttons still give one row, so the window
  // never shrinks to its margins.
  const int columns = nButtons <= 1 ? 1 : 2;
  const int rows = std::max(1, (nButtons + 1) / 2);
  return {kFloatMargin + columns * (nBtnWidth + kFloatMargin), kFloatMargin + rows * (nBtnHeight + kFloatMargin)};
}

// The index counts from 0 and fills each row from left to right: index 3 is column 1 of row 1,
// index 4 is column 0 of row 2. This must agree with the rows and columns of floatingBarSize, or
// buttons fall outside the window.
gui::Point floatingButtonPlace(int nBtnWidth, int nBtnHeight, int index) {
  return {kFloatMargin + (index % 2) * (nBtnWidth + kFloatMargin), kFloatMargin + (index / 2) * (nBtnHeight + kFloatMargin)};
}

// Places every button again from its index and then fits the window to them, so it can be called
// at any time. Group gaps have no effect in a floating bar.
void TBar::layoutFloating() {
  for (std::size_t i = 0; i < aBotones.size(); ++i) {
    const gui::Point at = floatingButtonPlace(nBtnWidth, nBtnHeight, static_cast<int>(i));
    aBotones[i]->Move(at.y, at.x, aBotones[i]->width(), aBotones[i]->height());
  }
  const gui::Size size = floatingBarSize(nBtnWidth, nBtnHeight, static_cast<int>(aBotones.size()));
  if (widget_) widget_->resize(size.width, size.height);
}

// Answers where the next button goes, judged by the last one in aBotones, so it must be asked
// before the new button is added. For a raised bar whose last button starts at 3 and is 19 wide,
// the next starts at 3 + 19 + 2 = 24, or at 32 when it opens a group.
int TBar::GetBtnLeft(bool lGroup) const {
  if (nMode == kBarFloat) return floatingButtonPlace(nBtnWidth, nBtnHeight, static_cast<int>(aBotones.size())).x;
  if (look07() && nMode == kBarTop && aBotones.empty()) return lSuperior ? 18 : 0;
  int left = l3D ? 3 : 1;
  // A side bar stacks its buttons in one column (its tops grow instead).
  if (nMode == kBarLeft || nMode == kBarRight) return left;
  // Measured from the last button's real position and width, so a button of another size still
  // gets a neighbour that does not overlap it.
  if (!aBotones.empty()) left = aBotones.back()->nLeft() + aBotones.back()->width() + (l3D ? 2 : 0);
  if (lGroup && !aBotones.empty()) left += 8;
  return left;
}

// The counterpart of GetBtnLeft, to be asked at the same moment. In a side bar the top grows with
// each button and a new group adds 8 pixels. In a row the top stays fixed.
int TBar::GetBtnTop(bool lGroup) const {
  if (nMode == kBarFloat) return floatingButtonPlace(nBtnWidth, nBtnHeight, static_cast<int>(aBotones.size())).y;
  if (look07() && nMode == kBarTop && aBotones.empty()) return layoutScreenWidth() <= 1024 ? 45 : 34;
  if (nMode == kBarLeft || nMode == kBarRight) {
    int top = 1;
    if (!aBotones.empty()) top = aBotones.back()->nTop() + aBotones.back()->height() + (lGroup ? 8 : 0);
    return top;
  }
  return l3D ? 3 : 1;
}

// Lines up the controls from left to right with no gaps between them, leaving out combos. It
// rewrites position and size, whatever NewBar gave the button at first. Some may end up beyond the
// right edge, and ResizeLFF2 deals with those.
void TBar::AdjustWndBtn() {
  int col = frameFullScreen() ? 32 : 15;
  const bool wide = currentLook() == LookKind::Look2010 && !lSpecial;
  const int btnW = wide ? nBtnWidth + 15 : nBtnWidth;
  int btnH = lSpecial ? nBtnHeight : 45;
  int top = lTitle ? 32 : 2;
  bool rebuild = false;
  // Reached when a bar with a title is lower than 32 pixels, as after Fold sets it to 30. The
  // usual top of 32 would then lie outside the bar.
  if (lTitle && 32 > nHeight()) {
    top = 4;
    btnH = 25;
    rebuild = true;
  }
  for (auto& control : aControls()) {
    if (isCombo(control)) continue;
    control->Move(top, col, btnW, btnH);
    if (auto* b = dynamic_cast<TBtnBmp*>(control.get())) {
      b->setSize(btnW, btnH);
      // The button's background is made again because its height has changed to 25.
      if (rebuild) b->CreateFondo();
    }
    col += btnW;
  }
  Refresh();
}

// Chooses the layout by mode and look. The floating test comes first because it holds in the
// classic look too, where the other modes are left alone.
void TBar::BtnAdjust() {
  if (nMode == kBarFloat) {  // two columns, in every look
    layoutFloating();
    return;
  }
  if (!look07()) return;  // the kit's
  if (lSuperior) {
    AdjustWndBtn();
    return;
  }
  if (nMode == kBarTop || nMode == kBarBottom) {
    int col = l3D ? 17 : 14;
    for (std::size_t i = 0; i < aBotones.size(); ++i) {
      TBtnBmp* b = aBotones[i];
      if (b->lGroup && i > 0) col += 8;
      // Centres the button, one pixel low: a bar of 50 with a button of 25 gives 1 + 25 - 12 = 14.
      // A button that would stick out above or below is put at 4 instead.
      int top = 1 + nHeight() / 2 - b->height() / 2;
      if (top < 0 || top + b->height() > nHeight()) top = 4;
      b->Move(top, col, b->width(), b->height());
      // The step uses the bar's button width, not the width of this button, so the columns stay
      // even.
      col += nBtnWidth + 2;
    }
  } else {
    // A side bar starts below its header picture. Only the tops change, and each button keeps its
    // left edge.
    int row = nHBmpHeader + 2;
    for (std::size_t i = 0; i < aBotones.size(); ++i) {
      TBtnBmp* b = aBotones[i];
      if (b->lGroup && i > 0) row += 8;
      b->Move(row, b->nLeft(), b->width(), b->height());
      row += b->height() + 2;
    }
  }
}

// Fits the top bar to its owner and sorts the controls into those that fit and those that
// overflow. The order matters: the bar gets its width first, then AdjustWndBtn puts every control
// back in line, and only then can the right edges be compared with the width.
void TBar::ResizeLFF2() {
  if (oWnd() && widget_ && lSuperior) widget_->resize(std::max(oWnd()->nWidth(), 1), widget_->height());
  AdjustWndBtn();
  const int width = nWidth();
  bool firstHidden = true;
  oLastVisible = nullptr;
  lHideBtns = false;
  nHideBtns = 0;
  TControl* previous = nullptr;
  for (auto& control : aControls()) {
    auto* b = dynamic_cast<TBtnBmp*>(control.get());
    if (isCombo(control)) {
      // The combo sits 10 pixels from the right edge and is never counted as overflow. lTieneCombo
      // makes PaintLFF2 keep the title clear of it.
      control->Move(5, width - control->nWidth() - 10);
      lTieneCombo = true;
      continue;
    }
    // The last 40 pixels are kept free for the overflow arrow. In a bar of 400 a control ending at
    // 360 stays, and one ending at 361 is hidden.
    if (control->nLeft() + control->nWidth() > width - 40) {
      control->Hide();
      // lOcultado records overflow, not mere invisibility. hiddenButtons builds the overflow menu
      // from it, so the buttons of a folded bar that would fit do not land in that menu.
      if (b) b->lOcultado = true;
      lHideBtns = true;
      if (firstHidden) {
        // The last visible control is the one before the first overflow. firstHidden keeps later
        // controls from overwriting it.
        oLastVisible = previous;
        firstHidden = false;
      }
    } else {
      if (b) b->lOcultado = false;
      if (!lPlegado) control->Show();
      if (firstHidden) oLastVisible = control.get();
    }
    // Counts controls that report themselves invisible. In a folded bar that includes ones that
    // would fit, so nHideBtns can be above 0 while lHideBtns is false.
    if (!control->IsVisible()) ++nHideBtns;
    previous = control.get();
  }
  Refresh();
}

// Fits a docked bar to the owner's present size. A top bar of the newer looks is left to
// ResizeLFF2, so of this method only the placing of the combo concerns it.
void TBar::Adjust() {
  if (nMode == kBarLeft && !lSuperior && oWnd()) {
    const int h = std::max(oWnd()->nHeight(), 1);
    setHeight(h);
    // True means that no button is hidden at that end. PaintQZ draws a scroll arrow for each flag
    // that ends up false.
    lTop = lBottom = true;
    for (TBtnBmp* b : aBotones) {
      const bool above = b->nTop() < nHBmpHeader;
      // The bottom 15 pixels belong to the scroll arrows. A button reaching into them is hidden
      // whole, as is one that starts above the foot of the header.
      const bool below = b->nTop() + b->height() > h - 15;
      if (above) lTop = false;
      if (below) lBottom = false;
      if (above || below) b->Hide();
      else if (!lPlegado) b->Show();
    }
  } else if (oWnd() && widget_ && nMode == kBarTop && !lSuperior) {
    widget_->resize(std::max(oWnd()->nWidth(), 1), widget_->height());
  } else if (oWnd() && widget_ && nMode == kBarBottom) {
    // Docked along the owner's foot, over its whole width.
    widget_->setGeometry(0, std::max(0, oWnd()->nHeight() - widget_->height()), std::max(oWnd()->nWidth(), 1),
                         widget_->height());
  } else if (oWnd() && widget_ && nMode == kBarRight) {
    // Docked along the owner's right edge, over its whole height.
    widget_->setGeometry(std::max(0, oWnd()->nWidth() - widget_->width()), 0, widget_->width(),
                         std::max(oWnd()->nHeight(), 1));
  } else if (nMode == kBarFloat) {
    layoutFloating();
  }
  if (oCombo && oWnd()) oCombo->Move(5, oWnd()->nWidth() - oCombo->nWidth() - 10);
}

// Scrolls the list one button on, so the buttons move up and later ones come into view. The early
// return uses the same 15 pixel limit as Adjust: in a bar of 300 with a last button of 24 high,
// scrolling ends once its top is at 261 or less.
void TBar::Down() {
  if (aBotones.empty()) return;
  TBtnBmp* last = aBotones.back();
  if (last->nTop() <= nHeight() - last->height() - 15) return;
  // The distance between the first two buttons includes the gap, so it is a full step. With a
  // single button the height plus 2 stands in for it.
  const int step = aBotones.size() > 1 ? aBotones[1]->nTop() - aBotones[0]->nTop() : last->height() + 2;
  for (TBtnBmp* b : aBotones) b->Move(b->nTop() - step, b->nLeft(), b->width(), b->height());
  Adjust();
}

// The reverse of Down: the buttons move down until the first one is clear of the header. Both end
// in Adjust, which decides again which buttons show.
void TBar::Up() {
  if (aBotones.empty() || aBotones.front()->nTop() >= nHBmpHeader) return;
  const int step = aBotones.size() > 1 ? aBotones[1]->nTop() - aBotones[0]->nTop() : aBotones[0]->height() + 2;
  // Going from the last button to the first means that no button is moved onto a neighbour that
  // has yet to move.
  for (auto it = aBotones.rbegin(); it != aBotones.rend(); ++it)
    (*it)->Move((*it)->nTop() + step, (*it)->nLeft(), (*it)->width(), (*it)->height());
  Adjust();
}

void TBar::HideTitle() {
  // The flag and the height must both be set before ResizeLFF2, because AdjustWndBtn picks the top
  // of the buttons from lTitle and compares it with the bar's height.
  lTitle = false;
  setHeight(topBarGeometry(layoutScreenWidth(), lJournal, false).height);
  ResizeLFF2();
}

void TBar::ShowTitle() {
  lTitle = true;
  setHeight(topBarGeometry(layoutScreenWidth(), lJournal, true).height);
  ResizeLFF2();
}

// Runs for any settings change, so it compares the stored resolution first and does nothing when
// it is unchanged. A bar that is not the top bar of the newer looks just records the new size.
void TBar::ScreenChanged() {
  if (!look07()) return;
  const int w = layoutScreenWidth(), h = layoutScreenHeight();
  if (aResScreen[0] == w && aResScreen[1] == h) return;
  aResScreen[0] = w;
  aResScreen[1] = h;
  if (!lSuperior) return;
  const TopBarGeometry g = topBarGeometry(w, lJournal, lTitle);
  nBtnWidth = g.btnWidth;
  nBtnHeight = g.btnHeight;
  lCaptionBtns = g.captions;
  // A folded bar keeps its 30 pixels. The new height goes into nRealH below, and Fold uses it when
  // the bar opens again.
  if (!lPlegado) setHeight(g.height);
  nRealH = g.height;
  ResizeLFF2();
  Refresh();
  // The bar's height may have changed, so the owner's resize handler runs to lay out what lies
  // around the bar.
  if (oWnd() && oWnd()->bResized) oWnd()->bResized(oWnd()->nWidth(), oWnd()->nHeight());
}

// Answers the overflowed buttons in the order of the bar. The pointers are borrowed and the bar's
// control list keeps the objects, so the result should not be stored.
std::vector<TBtnBmp*> TBar::hiddenButtons() const {
  std::vector<TBtnBmp*> out;
  for (const auto& control : aControls())
    if (auto* b = dynamic_cast<TBtnBmp*>(control.get()); b && b->lOcultado) out.push_back(b);
  return out;
}

// ---- Painting ---------------------------------------------------------------------------------------

gui::Bitmap TBar::render() {
  return renderOffscreen(nWidth(), nHeight(), 0xFFFFFF, [this](gui::DeviceContext& dc) { Paint(dc); });
}

void TBar::Paint(gui::DeviceContext& dc) {
  if (!look07()) dc.fillSolidRect({0, 0, nHeight(), nWidth()}, gui::getSysColor(gui::COLOR_BTNFACE));
  // This test has to come before the line style, because New leaves a top bar of the newer looks
  // with line style 0 and it would otherwise go to PaintQZ.
  if (look07() && nMode == kBarTop) {
    if (lSuperior) PaintLFF2(dc);
    else PaintLFF(dc);
  } else if (nLineStyle == 0) {
    PaintQZ(dc);
  } else {
    PaintClassic(dc);
  }
}

void TBar::PaintClassic(gui::DeviceContext& dc) {
  dc.fillSolidRect({0, 0, nHeight(), nWidth()}, gui::getSysColor(gui::COLOR_BTNFACE));
  if (l3D) dc.drawEdge({0, 0, nHeight(), nWidth()}, gui::BDR_RAISEDINNER);
}

void TBar::PaintLFF(gui::DeviceContext& dc) {
  const int w = nWidth(), h = nHeight();
  const ShellColours c = shellColours();
  // On the first paint the controls are centred and moved 15 pixels right to clear the grip. The
  // flag is cleared at once, since a second pass would push them 15 pixels further.
  if (lPrimera && nMode == kBarTop) {
    lPrimera = false;
    for (auto& control : aControls())
      control->Move(static_cast<int>(h / 2.0 - control->nHeight() / 2.0) + 1, control->nLeft() + 15);
  }
  dc.fillSolidRect({0, 0, h, w}, c.group);
  gui::Rect band{1, 3, h - 2, w - 10};
  // The band behind the controls runs from the first to 10 pixels past the last. Without controls
  // it covers nearly the whole bar.
  if (!aControls().empty()) {
    band.top = aControls().front()->nTop();
    band.bottom = aControls().front()->nTop() + aControls().front()->nHeight();
    band.right = aControls().back()->nLeft() + aControls().back()->nWidth() + 10;
  }
  // VGRADIENTFILL runs only when LSPEED answers true. Otherwise one colour made from the same two
  // is used.
  if (LSPEED()) VGRADIENTFILL(dc, band, c.accP1, c.accP2, 20);
  else dc.fillSolidRect(band, COLORMEDIO(c.accP1, c.accP2));
  // Rounded corners: three pixels at each corner in the band's top colour.
  const int t = band.top, l = band.left, b = band.bottom - 1, r = band.right - 1;
  for (auto [x, y] : {std::pair{l, t}, {l + 1, t}, {l, t + 1}, {r, t}, {r - 1, t}, {r, t + 1}, {l, b}, {l + 1, b},
                      {l, b - 1}, {r, b}, {r - 1, b}, {r, b - 1}})
    dc.setPixel(x, y, c.accP1);
  const gui::Bitmap grip = CREATEGRIP(kGripColour);
  dc.drawTransparentBitmap(grip, 5, (h - grip.height()) / 2, 255);
  const gui::Bitmap sep = CREATESEPARATOR(kGripColour);
  // Starts at the second button, since a group mark belongs between two buttons.
  for (std::size_t i = 1; i < aBotones.size(); ++i) {
    TBtnBmp* btn = aBotones[i];
    if (!btn->lGroup) continue;
    if (nMode == kBarTop || nMode == kBarBottom) dc.drawTransparentBitmap(sep, btn->nLeft() - 5, (h - sep.height()) / 2, 255);
    else dc.fillSolidRect({btn->nTop() - 4, 4, btn->nTop() - 3, w - 7}, 0xFFFFFF);
  }
}

void TBar::PaintLFF2(gui::DeviceContext& dc) {
  const int w = nWidth(), h = nHeight();
  const ShellColours c = shellColours();
  // The colours are read again at each paint, so a change of look or scheme shows at the next
  // repaint without the bar being made anew.
  nClrBar1 = c.tPane1;
  nClrBar2 = c.tPane2;
  nClrPane(c.group);
  nClrBorder = c.sep;
  if (nRealH == 0) nRealH = h;
  // Height of the title strip. The tool area below starts at this offset and fills the whole bar
  // when there is no title.
  const int t = lTitle ? 30 : 0;
  const bool full = frameFullScreen();
  const bool look10 = currentLook() == LookKind::Look2010;
  auto gradient = [&](const gui::Rect& r) {
    if (LSPEED()) VGRADIENTFILL(dc, r, nClrBar1, nClrBar2, 20);
    else dc.fillSolidRect(r, COLORMEDIO(nClrBar1, nClrBar2));
  };
  dc.fillSolidRect({0, 0, h, w}, nClrPane());
  if (t > 0) gradient({1, 0, t + 1, w});
  if (look10) gradient({t + 1, 0, h, w});
  else dc.fillSolidRect({t + 1, 0, h, w}, nClrPane());
  if (lTitle && oWnd()) {
    gui::LogFont lf;
    lf.face = "Tahoma";
    lf.height = -16;
    lf.bold = true;
    dc.selectFont(gui::Font(lf));
    dc.setTextColor(0xFFFFFF);
    dc.setBkMode(gui::BkMode::Transparent);
    int left = full ? 40 : 0;
    // At 30 pixels or less the bar is folded, and the title moves right to make room for the fold
    // mark beside it.
    if (h <= 30) left = layoutScreenWidth() <= 1024 ? 20 : 12;
    // With a combo at the right end 190 pixels are kept free, and a longer title is cut off with
    // an ellipsis.
    gui::Rect r{2, left, 2 + t, w - 1 - (lTieneCombo ? 190 : 0)};
    std::string title = oWnd()->cCaption();
    // Drops one leading digit from 1 to 9: "2Clientes" is shown as "Clientes", and "12Clientes" as
    // "2Clientes". A leading 0 stays.
    if (!title.empty() && title[0] >= '1' && title[0] <= '9') title.erase(0, 1);
    dc.drawText(title, r, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS);
  }
  if (lHideBtns) {
    // Painting also sets the area in which the mouse methods look for the arrow. They test
    // lHideBtns or lArrowPressed as well, because the rectangle keeps its old value when no arrow
    // is drawn.
    rcArrow = {34, w - 20, h - 4, w - 6};
    if (lOverArrow) BOXEX(dc, rcArrow, nClrBorder);
    const int push = lArrowPressed ? 1 : 0;
    dc.setTextColor(look10 ? 0xFFFFFF : 0);
    dc.setBkMode(gui::BkMode::Transparent);
    dc.textOut(rcArrow.left + 4 + push, rcArrow.top + 3 + push, "»");
  }
  if (lTitle && !full) {
    const int dots = h <= 70 ? 5 : 7;
    for (int i = 0; i < dots; ++i) dc.fillSolidRect({40 + 4 * i, 6, 42 + 4 * i, 8}, gui::kLightGrey);
  }
  const gui::Color arrowColour = (look10 || lPlegado) ? 0xFFFFFF : nClrBorder;
  if (lPlegar && lTitle && !full) {
    dc.save();
    dc.selectBrush(gui::Brush::solid(arrowColour));
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, arrowColour});
    // The mark points down while the bar is folded and up while it is open, showing which way the
    // foot of the bar will move. It lies in the corner that foldArea tests.
    if (lPlegado) {
      const gui::Point tri[] = {{2, h - 11}, {12, h - 11}, {7, h - 6}};
      dc.polygon(tri);
    } else {
      const gui::Point tri[] = {{1, h - 3}, {11, h - 3}, {6, h - 8}};
      dc.polygon(tri);
    }
    dc.restore();
  }
  if (!lTitle) {
    const gui::Bitmap grip = CREATEGRIP(kGripColour);
    dc.drawTransparentBitmap(grip, 5, (h - grip.height()) / 2, 255);
  }
  if (!full) {
    dc.fillSolidRect({t + 2, 13, h - 2, 14}, arrowColour);
    dc.fillSolidRect({t + 2, 14, h - 2, 15}, 0xFFFFFF);
  }
}

void TBar::PaintQZ(gui::DeviceContext& dc) {
  const int w = nWidth(), h = nHeight();
  // A bar without a pane colour of its own falls back to the colour productBarLook uses for an
  // unknown product.
  const gui::Color pane = nClrPane() == gui::kNoColor ? 3292412 : nClrPane();
  dc.fillSolidRect({0, 0, h, w}, pane);
  if (nMode == kBarTop) dc.fillSolidRect({0, 0, 1, w}, 65535);
  if (!hBmpHeader.isNull()) dc.drawBitmap(hBmpHeader, std::max(0, (w - hBmpHeader.width()) / 2), 0);
  dc.fillSolidRect({0, w - 4, h, w}, 65535);
  dc.drawEdge({0, w - 4, h, w}, gui::BDR_RAISEDINNER);
  for (std::size_t i = 1; i < aBotones.size(); ++i) {
    TBtnBmp* b = aBotones[i];
    if (!b->lGroup) continue;
    if (nMode == kBarTop || nMode == kBarBottom) dc.fillSolidRect({3, b->nLeft() - 4, h - 4, b->nLeft() - 3}, 0xFFFFFF);
    else dc.fillSolidRect({b->nTop() - 4, 4, b->nTop() - 3, w - 7}, 0xFFFFFF);
  }
  dc.save();
  dc.selectBrush(gui::Brush::solid(0));
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0});
  const int y = h - 10;
  // Buttons are hidden under the header, so an arrow pointing down is drawn in the right half,
  // where a click calls Up. In a bar of 130 its left edge is 130 * 4 / 6 - 3 = 83, past the middle
  // at 65.
  if (!lTop) {
    const int x = w * 4 / 6 - 3;
    const gui::Point tri[] = {{x, y}, {x + 6, y}, {x + 3, y + 3}};
    dc.polygon(tri);
    rcDown = {y, x, y + 4, x + 7};
  }
  // Buttons are hidden at the foot, so an arrow pointing up is drawn in the left half, where a
  // click calls Down. In a bar of 130 it starts at 40.
  if (!lBottom) {
    const int x = w * 2 / 6 - 3;
    const gui::Point tri[] = {{x, y + 3}, {x + 6, y + 3}, {x + 3, y}};
    dc.polygon(tri);
    rcUp = {y, x, y + 4, x + 7};
  }
  dc.restore();
}

// ---- Mouse, folding and overflow -------------------------------------------------------------------

int TBar::foldArea(int nRow, int nCol) const {
  // Answers 1 over the corner that folds the bar and 0 elsewhere: the first 13 columns of the last
  // 9 rows. In a bar 80 high that is row 71 and below. LButtonDown and MouseMove share this test,
  // so the hand cursor shows exactly where a click folds.
  const bool allowed = lSuperior && lTitle && lPlegar && !frameFullScreen() && layoutScreenWidth() < 5024;
  return allowed && nCol < 13 && nRow >= nHeight() - 9 ? 1 : 0;
}

void TBar::Fold(bool lFold) {
  if (lFold) {
    // The open height has to be noted before the bar shrinks to 30, or unfolding would have
    // nothing to go back to.
    if (nRealH == 0) nRealH = nHeight();
    lPlegado = true;
    setHeight(30);
    for (auto& control : aControls())
      if (!isCombo(control)) control->Hide();
  } else {
    // Cleared before ResizeLFF2, which shows fitting controls only when the bar is not folded.
    lPlegado = false;
    setHeight(nRealH > 0 ? nRealH : 80);
    for (auto& control : aControls()) control->Show();
    // Every control was shown above, so this call is needed to hide the ones that do not fit the
    // width.
    ResizeLFF2();
  }
  // The main frame lays out its own parts, so its bar asks the frame to do so. Any other owner is
  // told through its resize handler.
  if (TWindow* frame = currentBarFrame(); frame && oWnd() == frame) barFrameOf(frame)->ReSize();
  else if (oWnd() && oWnd()->bResized) oWnd()->bResized(oWnd()->nWidth(), oWnd()->nHeight());
  Refresh();
}

// Builds the overflow menu from the buttons ResizeLFF2 marked as hidden and opens it at the foot
// of the bar, 20 pixels from the right edge, under the arrow.
std::shared_ptr<TMenu> TBar::MenuContextual() {
  MENUBEGIN(true);
  for (TBtnBmp* b : hiddenButtons()) {
    MenuItemDef def;
    // The tooltip is the first choice for the text and the caption the second. A single space
    // keeps the item from being empty when there is neither.
    def.cPrompt = !b->cToolTip().empty() ? b->cToolTip() : !b->cCaption().empty() ? b->cCaption() : " ";
    def.cResName = b->cResName1;
    // The action is copied into the item, so choosing it does not reach through the button
    // pointer, which may be gone by then. A button without an action gives an item that does
    // nothing.
    auto action = b->bAction;
    def.bAction = [action](TMenuItem&) {
      if (action) action();
    };
    MENUADDITEM(def);
  }
  auto menu = MENUEND();
  // The bar holds on to the menu it opened, so the menu lives on even when the caller drops the
  // answer, as LButtonUp does.
  shownMenu_ = menu;
  if (popupRunner()) popupRunner()(*menu, *this, nHeight(), nWidth() - 20);
  else if (widget_)
    menu->menu().popupAt(*widget_.data(), nWidth() - 20, nHeight(), menu);
  return menu;
}

// The arrow is tested first, then the fold corner, then the scroll strip, and the first match ends
// the method. Pressing the arrow only marks it as pressed, and the menu opens on release.
void TBar::LButtonDown(int nRow, int nCol) {
  if (look07() && lHideBtns && rcArrow.contains(nCol, nRow)) {
    lArrowPressed = true;
    Refresh();
    return;
  }
  if (foldArea(nRow, nCol)) {
    Fold(!lPlegado);
    return;
  }
  // The last 16 rows of an old style bar scroll the buttons. The whole half counts, not just the
  // small arrow, and a click with nothing to scroll is caught by the early returns of Down and Up.
  if (nLineStyle == 0 && !lSuperior && nRow >= nHeight() - 16) {
    if (nCol < nWidth() / 2) Down();
    else Up();
  }
}

// The pressed look ends wherever the button is released, but the menu opens only when that happens
// over the arrow. Dragging away therefore cancels.
void TBar::LButtonUp(int nRow, int nCol) {
  if (!lArrowPressed) return;
  lArrowPressed = false;
  Refresh();
  if (rcArrow.contains(nCol, nRow)) MenuContextual();
}

void TBar::MouseMove(int nRow, int nCol) {
  const bool over = lHideBtns && rcArrow.contains(nCol, nRow);
  // Repaints only when the pointer enters or leaves the arrow, since a repaint for each mouse move
  // would be costly.
  if (over != lOverArrow) {
    lOverArrow = over;
    Refresh();
  }
  if (widget_) widget_->setCursor(foldArea(nRow, nCol) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TBar::LDblClick(int nRow, int) {
  if (lSuperior && lTitle && nRow <= 30 && CANFULLSCREEN())
    if (BarFrame* frame = barFrameOf(currentBarFrame())) frame->FullScreen();
}

// Ending the bar of the main frame takes the favourites bar with it, and the frame's pointer is
// cleared. Code that goes on to use oFavorBar afterwards must check it again.
bool TBar::End(int nResult) {
  if (BarFrame* frame = barFrameOf(oWnd())) {
    if (frame->oFavorBar) frame->oFavorBar->End();
    frame->oFavorBar.reset();
  }
  return TControl::End(nResult);
}

std::optional<gui::LResult> TBar::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  const int row = gui::yOfLParam(nLParam), col = gui::xOfLParam(nLParam);
  switch (nMsg) {
    case 26:  // the settings changed
      ScreenChanged();
      // No value is answered here, unlike the mouse cases, which answer 0.
      return std::nullopt;
    case gui::WM_LBUTTONDBLCLK:
      LDblClick(row, col);
      return 0;
    case gui::WM_RBUTTONDOWN:
      // The returned menu can be dropped, because RButtonDown keeps it in shownMenu_.
      if (!lSwallowRClick) (void)RButtonDown(row, col);
      return 0;
    case gui::WM_RBUTTONUP:
      return 0;
    default:
      return TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
  }
}

// ---- Drawing helpers of the bar module ---------------------------------------------------------------

void VERTICALGRADIENT(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color top, gui::Color bottom, bool lGamma,
                      double exponent) {
  // The first and last row of the rectangle are left unpainted, so a rectangle of 22 rows gets 20
  // rows of gradient. With 2 rows or fewer nothing is drawn.
  const int n = rect.height() - 2;
  if (n <= 0) return;
  auto channel = [&](int a, int b, double r) {
    // r is the share of the top colour. Both products are cut to whole numbers before they are
    // added, so a channel can come out one lower than the exact mix.
    int c = static_cast<int>(a * r) + static_cast<int>(b * (1 - r));
    if (lGamma) c = static_cast<int>(255 * std::pow(c / 255.0, exponent));
    return std::clamp(c, 0, 255);
  };
  for (int i = 0; i < n; ++i) {
    // The share runs from 1 down to 1 / n: with 4 rows it is 1, 0.75, 0.5 and 0.25. The first row
    // has the pure top colour, and the last still holds a little of it.
    const double r = 1.0 - static_cast<double>(i) / n;
    const gui::Color c = gui::rgb(channel(gui::redOf(top), gui::redOf(bottom), r),
                                  channel(gui::greenOf(top), gui::greenOf(bottom), r),
                                  channel(gui::blueOf(top), gui::blueOf(bottom), r));
    dc.fillSolidRect({rect.top + 1 + i, rect.left, rect.top + 2 + i, rect.right}, c);
  }
}

namespace {
// Draws dots of 2 by 2 pixels, 4 pixels apart. The white one goes first, one pixel lower and
// further right, so the coloured dot covers part of it and leaves a light edge. The ground colour
// 255 is the one the painting code passes as transparent.
gui::Bitmap gripOf(int width, int height, int dots, bool horizontal, gui::Color colour) {
  gui::Bitmap bmp(width, height, 255);
  gui::DeviceContext dc(bmp);
  for (int i = 0; i < dots; ++i) {
    const int x = horizontal ? 4 * i : 0;
    const int y = horizontal ? 0 : 4 * i;
    dc.fillSolidRect({y + 2, x + 2, y + 4, x + 4}, 0xFFFFFF);
    dc.fillSolidRect({y + 1, x + 1, y + 3, x + 3}, colour);
  }
  return bmp;
}
}  // namespace

gui::Bitmap CREATEGRIP(gui::Color colour) { return gripOf(5, 17, 4, false, colour); }
gui::Bitmap CREATEHGRIP(gui::Color colour) { return gripOf(40, 5, 9, true, colour); }

gui::Bitmap CREATESEPARATOR(gui::Color colour, int height) {
  // The bitmap is at least 18 high, so the two lines, which end at row 16, fit. A larger height
  // adds empty space below and does not lengthen them.
  gui::Bitmap bmp(4, std::max(height, 18), 255);
  gui::DeviceContext dc(bmp);
  dc.fillSolidRect({1, 1, 16, 2}, colour);
  dc.fillSolidRect({2, 2, 17, 3}, 0xFFFFFF);
  return bmp;
}

// ---- The bar's buttons ---------------------------------------------------------------------------------

std::shared_ptr<TBtnBmp> TBtnBmp::NewBar(const BtnBmpDef& def, TBar& bar) {
  // The shared button pictures are made when the first button needs them and are reused after
  // that.
  if (GETHBMPBTN().empty()) CREABMPBTN();
  const bool topBar = bar.lSuperior && look07();
  // Both positions are asked before the button joins aBotones, because they are worked out from
  // the buttons already there.
  int top = bar.GetBtnTop(def.lGroup);
  if (bar.nLineStyle == 0 && !look07()) top += bar.nHBmpHeader + 2;
  const int left = bar.GetBtnLeft(def.lGroup);
  // The button is smaller than its cell by 6 pixels in a raised bar and by 2 otherwise: a cell of
  // 25 gives 19 or 23.
  const int shrink = bar.l3D ? 6 : 2;
  const int w = std::max(1, bar.nBtnWidth - shrink), h = std::max(1, bar.nBtnHeight - shrink);
  auto b = std::make_shared<TBtnBmp>();
  b->oWnd(&bar);
  b->oBar = &bar;
  b->bAction = def.bAction;
  b->cAction = def.cAction;
  b->cMsg(def.cMsg);
  b->lGroup = def.lGroup;
  b->bWhen = def.bWhen;
  b->cToolTip(def.cToolTip);
  b->cToolTipEx(def.cToolTipEx);
  b->cCaption(def.cCaption);
  b->lBorder = def.lBorder;
  b->l97Look = !def.lBorder;
  b->oPopup = def.oPopup;
  b->nLineStyle = bar.nLineStyle == 0 ? 0 : 1;
  b->nClrPane(topBar ? shellColours().group : bar.nClrPane());
  if (bar.nLineStyle == 0 && !topBar) b->nClrText(0xFFFFFF);
  if (topBar) b->nClrText(0);
  b->CheckCaption();
  gui::Window* window = newControlWindow(bar, top, left, w, h);
  window->setMouseTracking(true);  // the hover look and message follow the mouse without a button held
  window->show();
  b->attach(window, true);
  b->nWidth_ = w;
  b->nHeight_ = h;
  b->nId = 100 + static_cast<int>(bar.aControls().size());  // bar.Add below counts it among the bar's buttons
  b->LoadBitmaps(def.cResName1, def.cBmpFile1, def.cResName2, def.cBmpFile2, def.cResName3, def.cBmpFile3);
  bar.Add(b);
  bar.aBotones.add(b);
  // In the top bar this replaces the position and size given above and decides whether the new
  // button still fits.
  if (topBar) bar.ResizeLFF2();
  if (bar.nMode == kBarFloat) bar.layoutFloating();  // the tool window grows with its buttons
  // The main frame's buttons are mirrored in its favourites bar.
  if (BarFrame* frame = barFrameOf(bar.oWnd()); frame && frame->oFavorBar && favouritesMirror())
    favouritesMirror()(*frame->oFavorBar, favouriteMirrorOf(*b));
  return b;
}

// Repaints the enabled controls that share this bar's owner, leaving out the bar itself.
void TBar::RefreshHermanos() {
  if (!oWnd()) return;
  for (const auto& control : oWnd()->aControls())
    if (control.get() != this && control->IsEnabled()) control->Refresh(true);
}

// ---- Docking ----------------------------------------------------------------------------------------

std::shared_ptr<TBar> TBar::NewAt(int nTop, int nLeft, int nWidth, int nHeight, int nBtnWidth, int nBtnHeight,
                                  TWindow& oWnd, bool l3D, std::string_view cPosition, int nLineStyle) {
  // Unlike New, this takes the rectangle from the caller and looks at neither the owner's class
  // nor its title, and it does not register with the main frame. Line style 0 forces a left bar
  // with 80 pixel buttons, whatever position or button width was passed, and turns off the
  // right-click menu.
  auto bar = std::make_shared<TBar>();
  bar->oWnd(&oWnd);
  bar->l3D = l3D;
  bar->nBtnWidth = nLineStyle == 0 ? 80 : nBtnWidth;
  bar->nBtnHeight = nBtnHeight;
  const std::string pos = base::upper(cPosition);
  bar->nMode = nLineStyle == 0 ? kBarLeft
             : pos == "LEFT" ? kBarLeft : pos == "RIGHT" ? kBarRight : pos == "BOTTOM" ? kBarBottom
             : pos == "FLOAT" ? kBarFloat : kBarTop;
  bar->nLineStyle = nLineStyle;
  bar->nClrPane(l3D ? gui::getSysColor(gui::COLOR_BTNFACE) : gui::Color{gui::kGrey});
  bar->lSwallowRClick = nLineStyle == 0;
  gui::Window* window = newControlWindow(oWnd, nTop, nLeft, std::max(nWidth, 1), std::max(nHeight, 1));
  bar->attach(window, true);
  bar->aResScreen[0] = layoutScreenWidth();
  bar->aResScreen[1] = layoutScreenHeight();
  followScreenChanges(bar, window);
  window->show();
  return bar;
}

// Lines up the buttons after SetMode has docked the bar, by the spacing GetBtnLeft uses for a row.
// In a raised bar, buttons 24 wide start at 3 and 29, or at 3 and 37 when the second opens a
// group.
void TBar::layoutDocked() {
  const int edge = l3D ? 3 : 1;
  const bool row = nMode == kBarTop || nMode == kBarBottom;
  int at = edge;
  for (std::size_t i = 0; i < aBotones.size(); ++i) {
    TBtnBmp* b = aBotones[i];
    if (b->lGroup && i > 0) at += 8;
    if (row) b->Move(edge, at, b->width(), b->height());
    else b->Move(at, edge, b->width(), b->height());
    at += (row ? b->width() : b->height()) + (l3D ? 2 : 0);
  }
}

void TBar::SetMode(int nNewMode) {
  // An unknown mode, the present mode or a bar without a window changes nothing.
  if (nNewMode < kBarTop || nNewMode > kBarFloat || nNewMode == nMode || !widget_) return;
  QWidget* owner = oWnd() ? oWnd()->widget() : nullptr;
  const int ownerW = oWnd() ? std::max(oWnd()->nWidth(), 1) : widget_->width();
  const int ownerH = oWnd() ? std::max(oWnd()->nHeight(), 1) : widget_->height();
  // Noted before nMode is overwritten, because a floating window has to be made a child of the
  // owner again further down.
  const bool wasFloating = nMode == kBarFloat;
  nMode = nNewMode;
  if (nMode == kBarFloat) {
    // A tool window is positioned on the screen, so the point inside the owner is mapped to global
    // coordinates. Without an owner the bar keeps its position.
    const QPoint at = owner ? owner->mapToGlobal(QPoint(20, 20)) : widget_->pos();
    widget_->setParent(owner, Qt::Tool);
    widget_->move(at);
    layoutFloating();
  } else {
    if (wasFloating) widget_->setParent(owner, Qt::Widget);
    // A bar along the top or foot takes its thickness from the button height, one at a side from
    // the button width. Buttons of 25 by 27 give 33 high or 31 wide.
    const int across = nBtnHeight + 6, side = nBtnWidth + 6;
    if (nMode == kBarTop) widget_->setGeometry(0, 0, ownerW, across);
    else if (nMode == kBarBottom) widget_->setGeometry(0, std::max(0, ownerH - across), ownerW, across);
    else if (nMode == kBarLeft) widget_->setGeometry(0, 0, side, ownerH);
    else widget_->setGeometry(std::max(0, ownerW - side), 0, side, ownerH);
    layoutDocked();
  }
  // Qt hides a widget when its parent is set, even to the same one, so the bar has to be shown
  // again after changing to or from floating.
  widget_->show();
  Refresh();
}

// Offers the five places for the bar, with the present one disabled. A bar with lSwallowRClick set
// answers null and opens no menu.
std::shared_ptr<TMenu> TBar::RButtonDown(int nRow, int nCol) {
  if (lSwallowRClick) return nullptr;
  MENUBEGIN(true);
  const struct {
    const char* prompt;
    int mode;
  } places[] = {{"&Top", kBarTop}, {"&Left", kBarLeft}, {"&Right", kBarRight}, {"&Bottom", kBarBottom},
                {"&Float", kBarFloat}};
  for (const auto& place : places) {
    MenuItemDef def;
    def.cPrompt = place.prompt;
    def.lActive = nMode != place.mode;
    // The menu may outlive the bar: a choice made after the bar ended does nothing.
    def.bAction = [weak = weak_from_this(), mode = place.mode](TMenuItem&) {
      if (auto bar = std::static_pointer_cast<TBar>(weak.lock())) bar->SetMode(mode);
    };
    MENUADDITEM(def);
  }
  auto menu = MENUEND();
  shownMenu_ = menu;
  if (popupRunner()) popupRunner()(*menu, *this, nRow, nCol);
  else if (auto* qmenu = dynamic_cast<QMenu*>(menu->menu().widget()); qmenu && widget_)
    qmenu->popup(widget_->mapToGlobal(QPoint(nCol, nRow)));
  return menu;
}

// ---- Reloading the main bar ------------------------------------------------------------------------

namespace {
// Does nothing for null or for a window that is not a TBar, so the callers can pass a frame
// pointer without testing it.
void handCursor(TWindow* bar, bool hand) {
  if (auto* b = dynamic_cast<TBar*>(bar))
    for (TBtnBmp* button : b->aBotones) gui::setHandCursor(button->widget(), hand);
}
}  // namespace

// Ends the main window's present bars, builds a new button bar and lets CARGARBOTONERA fill it. It
// answers false, with nothing changed, when the main window is no bar frame.
bool RELOADMAINBUTTONBAR() {
  TWindow* main = mainWindow();
  BarFrame* frame = barFrameOf(main);
  if (!frame) return false;
  // Ending a button bar of the frame ends its favourites bar too (TBar::End); while the favourites
  // bar stands in, the bar put aside and the favourites bar go.
  const bool favouritesCurrent = frame->oBar && frame->oBar == frame->oFavorBar;
  if (favouritesCurrent) {
    handCursor(frame->oBarSec.get(), false);
    if (frame->oBarSec) frame->oBarSec->End();
    // Ending the bar put aside may already have ended the favourites bar and cleared this pointer,
    // hence the test. It still does the work when no bar was put aside.
    if (frame->oFavorBar) frame->oFavorBar->End();
    frame->oFavorBar.reset();
    frame->oBarSec.reset();
  } else if (frame->oBar) {
    handCursor(frame->oBar.get(), false);
    frame->oBar->End();
  }
  frame->oBar.reset();

  const bool look2010 = currentLook() == LookKind::Look2010;
  // The override kBarTop keeps the bar at the top whatever the window's class or title would have
  // chosen. New also enters it in the frame and may create a new favourites bar, which the code
  // below relies on.
  std::shared_ptr<TBar> bar = TBar::New(*main, 25, 27, true, "TOP", kBarTop, look2010);
  base::Value arg{base::ObjectPtr(bar)};
  (void)base::tryCallFunction("CARGARBOTONERA", std::span<base::Value>(&arg, 1));
  handCursor(bar.get(), true);
  if (look2010 && frame->oFavorBar) {
    // Done after the buttons are loaded, since the favourites bar is brought up to date from them.
    updateFavouritesFromBar(*frame->oFavorBar, *bar);
    bar->Hide();
    // The frame keeps the hidden bar in oBarSec while the favourites bar stands in as oBar. The
    // next reload recognises this state by comparing the two pointers.
    frame->oBarSec = bar;
    frame->oBar = frame->oFavorBar;
    frame->oFavorBar->Show();
  } else {
    bar->Show();
  }
  // Comes last, once it is settled which bar is in view, so that the frame lays itself out around
  // the right one.
  frame->ReSize();
  return true;
}

}  // namespace controls
