// The vertical menu and its entries (contract in tvmenu.h).
//
// Sections: words; TVItem (making, sizes, painting, sub-items); TVMenu (making, title, entries and
// layout, painting, mouse and actions); pin pictures.
#include "shell/navigation/tvmenu.h"

#include <algorithm>

#include "base/error.h"
#include "base/text.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tbrush.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "gui/cursors.h"
#include "gui/text_layout.h"
#include "gui/widget_handle.h"
#include "gui/window.h"
#include "shell/navigation/shell_state.h"

namespace shell {

namespace {

using gui::kWhite;
constexpr gui::Color kDisabledText = gui::kLightGrey;
constexpr int kDeadColumns = 16;  // clicks and moves this near the left edge are ignored

// Keyword arguments pass through here first, so " center " and "CENTER" count as the same word in
// the tables below.
std::string upperTrim(std::string_view s) { return base::upper(base::allTrim(s)); }

// kNoColor is the "not given" marker for colours. Calls can be nested, as in PaintSel, to try
// several colours in turn until one is set.
gui::Color orElse(gui::Color c, gui::Color fallback) { return c == gui::kNoColor ? fallback : c; }

// A gradient over a rectangle: mirrored runs from the first colour to the second and back; with
// gradient painting off, the colour midway between them.
void fillGradient(gui::DeviceContext& dc, const gui::Rect& r, gui::Color from, gui::Color to, bool vertical,
                  bool mirrored) {
  if (r.isEmpty()) return;
  if (!LSPEED()) {
    dc.fillSolidRect(r, controls::COLORMEDIO(from, to));
    return;
  }
  if (!mirrored) {
    dc.gradientFill(r, from, to, vertical);
    return;
  }
  // Both halves share the middle edge, so an odd size leaves no gap: a vertical run over rows 0 to
  // 7 gives 0..3 and 3..7.
  gui::Rect first = r, second = r;
  if (vertical) {
    first.bottom = second.top = r.top + r.height() / 2;
  } else {
    first.right = second.left = r.left + r.width() / 2;
  }
  dc.gradientFill(first, from, to, vertical);
  dc.gradientFill(second, to, from, vertical);
}

// Bold and underline are only added here, never taken away: a base font that is already underlined
// stays so with underline false. The font passed in is not changed, as the work is done on a copy
// of its description.
gui::Font variantOf(const gui::Font& base, bool bold, bool underline) {
  gui::LogFont lf = base.logFont();
  if (bold) {
    lf.bold = true;
    lf.weight = 700;
  }
  if (underline) lf.underline = true;
  return gui::Font(lf);
}

// Shared by the entries of all menus. Ids count up from 100 as entries are made, and resetIds
// starts again at 100, so they are distinct only between two resets.
int g_nextItemId = 100;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------------------------

unsigned textAlignFlags(std::string_view word) {
  // The result goes to drawText as format flags. An empty or unknown word gives 36, the value
  // group headings use as well, and 20 is the value Paint tests to place a picture at the top of a
  // several-line entry. It is never 0, which in an entry means "use the menu's alignment".
  const std::string w = upperTrim(word);
  if (w == "CENTER") return 37;
  if (w == "RIGHT") return 38;
  if (w == "MULTILINE") return 20;
  return 36;
}

int hoverStyleOf(std::string_view word) {
  // The order matters: a word's place plus one is the style number that Paint and PaintSel switch
  // on, so "SOLID" gives 3 and "RAISED" 8. A new word goes at the end, and the loop's bound of 8
  // must grow with the table.
  static const char* const kWords[] = {"UNDERLINE", "INSET", "SOLID", "XBOX", "SOLIDUNDERLINE", "BUMP", "ETCHED", "RAISED"};
  const std::string w = upperTrim(word);
  for (int i = 0; i < 8; ++i)
    if (w == kWords[i]) return i + 1;
  return 0;
}

int selectionModeOf(std::string_view word) {
  // Only "NONE" gives 0; an empty or unknown word gives mode 1.
  const std::string w = upperTrim(word);
  if (w == "NONE") return 0;
  if (w == "LFILLED") return 2;
  if (w == "RFILLED") return 3;
  if (w == "FILLED") return 4;
  if (w == "LFOLDER") return 5;
  if (w == "RFOLDER") return 6;
  return 1;
}

int separatorOf(std::string_view word) {
  // These numbers select the drawing at the end of TVItem::Paint: 2 a solid line, 3 an etched one,
  // 4 dots. For 1 nothing is drawn, and 0 means that the entry is no separator.
  const std::string w = upperTrim(word);
  if (w == "SEPARADOR") return 1;
  if (w == "LINE") return 2;
  if (w == "INSET") return 3;
  if (w == "DOTDOT") return 4;
  return 0;
}

int imageAlignOf(std::string_view word) {
  const std::string w = upperTrim(word);
  if (w == "IMAGECENTER") return 1;
  if (w == "IMAGERIGHT") return 2;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// TVItem
// ---------------------------------------------------------------------------------------------

int TVItem::GetNewId() { return g_nextItemId++; }
void TVItem::resetIds() { g_nextItemId = 100; }

// Copies the definition into a new entry and, when a menu is given, appends it there. Without a
// menu the entry has no parent until SetItems or AddSubItem sets one. Only the picture's name is
// kept here: the picture is loaded by SetImage, and rows and heights come from ResizeItems.
std::shared_ptr<TVItem> TVItem::New(const TVItemDef& d, TVMenu* menu) {
  auto item = std::make_shared<TVItem>();
  item->cCaption = d.cCaption;
  item->cImage = std::string(base::allTrim(d.cImage));
  item->lGroup = d.lGroup;
  item->nClrText = d.nClrText;
  item->nClrPane = d.nClrPane;
  item->nClrPane2 = d.nClrPane2;
  // 0 stands for "not given" and makes nCalcSize and Paint fall back to the menu's alignment, so
  // an empty word must not go through textAlignFlags, which would return 36.
  item->nTextAlign = d.cTextAlign.empty() ? 0 : textAlignFlags(d.cTextAlign);
  item->nImgAlign = imageAlignOf(d.cImageAlign);
  // With a height given, nCalcSize leaves aSizeHeight as it is; without one it is measured from
  // the caption, the picture and the menu's minimum.
  if (d.nFixHeight) {
    item->lFixHeight = true;
    item->aSizeHeight = *d.nFixHeight;
  }
  item->nLString = d.nLString;
  item->nSeparator = separatorOf(d.cSeparator);
  item->lUnder = d.lUnder;
  item->nLeftImg = d.nLeftImg;
  item->lVGrad = d.lVGrad;
  item->lMirGrad = d.lMirGrad;
  item->bAction = d.bAction;
  item->cToolTip = d.cToolTip;
  item->nColorSep = d.nColorSep;
  item->nTString = d.nTString;
  item->bWhen = d.bWhen;
  item->cWhen = d.cWhen;
  item->lOpen = d.lOpen;
  item->lNoHilite = d.lNoHilite;
  item->oPopup = d.oPopup;
  item->lLPopup = d.lLPopup;
  item->nClrPSel = d.nClrPSel;
  item->nClrTSel = d.nClrTSel;
  item->nSteps = d.nSteps;
  item->lIcon = d.lIcon;
  item->cSmallImage = d.cSmallImage;
  item->nItemId = GetNewId();
  if (menu) {
    item->oParent = menu;
    menu->aItems.push_back(item);
  }
  return item;
}

// A sub-item lives in two lists: this entry's aItems, which opening and closing work on, and the
// menu's flat aItems, which layout, painting and the mouse go through. Its row is not worked out
// here, so ResizeItems has to run afterwards.
std::shared_ptr<TVItem> TVItem::AddSubItem(const TVItemDef& def) {
  auto sub = New(def, nullptr);
  sub->oParent = oParent;
  sub->oItemParent = this;
  // A sub-item added to a closed entry starts hidden and takes no room until OpenItems shows it.
  sub->lVisible = lOpen;
  // The sub-item goes into the menu's list right after this entry's last sub-item.
  if (oParent) {
    auto& list = oParent->aItems;
    const TVItem* after = aItems.empty() ? this : aItems.back().get();
    auto it = std::find_if(list.begin(), list.end(), [after](const auto& p) { return p.get() == after; });
    // With A, A1, B in the menu, adding A2 to A gives A, A1, A2, B. If the entry looked for is not
    // in the menu's list, the new one goes to the end.
    list.insert(it == list.end() ? list.end() : it + 1, sub);
  }
  // This comes after the insertion above, which needs aItems.back() to be the previous last
  // sub-item; the new one is not in the menu's list yet and would not be found.
  aItems.push_back(sub);
  return sub;
}

int TVItem::nLeft() const { return aPosLeft + (oParent && oParent->lBorder ? 1 : 0); }

// A border takes one pixel on each side. The result never goes below 0, and at 0 Paint and render
// skip the entry.
int TVItem::nWidth() const {
  if (!oParent) return aSizeWidth;
  return std::max(0, oParent->nWidth() - (oParent->lBorder ? 2 : 0));
}

// An indent of 0 counts as "not given" and takes the menu's left margin.
int TVItem::textLeft() const { return nLString != 0 ? nLString : (oParent ? oParent->nLeftMargen : 0); }

// Sets the entry's width and, unless it is fixed, its height from the menu's present width, font
// and pictures. It must therefore run again whenever one of these changes; ResizeItems does so for
// every entry. An entry without a menu keeps its size.
int TVItem::nCalcSize() {
  if (!oParent) return aSizeHeight;
  // The 14 pixels are kept free for the popup arrow, as in Paint. The width is set before the
  // fixed-height return, so fixed entries follow the menu's width too.
  aSizeWidth = oParent->nWidth() - (oPopup ? 14 : 0);
  if (lFixHeight) return aSizeHeight;
  const int left = textLeft() + (nImage >= 0 ? oParent->nMargen : 0);
  const unsigned align = lGroup ? 36u : (nTextAlign ? nTextAlign : oParent->nTextAlign);
  // Nothing is shown from this 1 x 1 bitmap; it only provides a device context in which to measure
  // text.
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  dc.selectFont(variantOf(oParent->font(), lSetBold, false));
  // The right edge stays at least one pixel beyond the left, so a very narrow menu still gives a
  // rectangle with a width to wrap in.
  gui::Rect r{0, left, 0, std::max(left + 1, aSizeWidth)};
  // The single-line flag is removed and word wrapping added, so the height covers all the lines
  // the caption needs at this width.
  const int textHeight = cCaption.empty() ? 0 : dc.drawText(cCaption, r, (align | gui::DT_CALCRECT | gui::DT_WORDBREAK) & ~gui::DT_SINGLELINE);
  int imageHeight = 0;
  if (nImage >= 0 && nImage < static_cast<int>(oParent->aBmps.size()))
    imageHeight = oParent->aBmps[static_cast<std::size_t>(nImage)].second.height();
  // The tallest part wins: text of 16, a minimum of 22 and a picture of 32 give 32.
  aSizeHeight = std::max({textHeight, oParent->nHItem, imageHeight});
  return aSizeHeight;
}

void TVItem::PaintSel(gui::DeviceContext& dc, const gui::Rect& r) {
  if (!oParent) return;
  const gui::Color c1 = oParent->nClrPOver;
  const gui::Color c2 = oParent->nClrPOver2;
  // The cases are the numbers from hoverStyleOf. Style 1, underline, has no case because Paint
  // does it through the font; style 5 gets both, the fill here and the underline there.
  switch (oParent->nTipoSel) {
    case 3:
    case 5:
      if (c2 == gui::kNoColor) dc.fillSolidRect(r, c1);
      else fillGradient(dc, r, c1, c2, lVGrad, lMirGrad);
      break;
    case 4:
      // The frame takes the menu's box colour, failing that the entry's text colour, and failing
      // that the menu's.
      dc.frameRect(r, gui::Brush::solid(orElse(oParent->nClrBox, orElse(nClrText, oParent->nClrText()))));
      break;
    case 2:
      dc.drawEdge({r.top, r.left + 1, r.bottom, r.right - 1}, gui::EDGE_SUNKEN);
      break;
    case 6:
      dc.drawEdge(r, gui::EDGE_BUMP);
      break;
    case 7:
      dc.drawEdge(r, gui::EDGE_ETCHED);
      break;
    case 8:
      dc.drawEdge(r, gui::EDGE_RAISED);
      break;
    default:
      break;
  }
}

void TVItem::Paint(gui::DeviceContext& dc, bool lHovered) {
  // Drawing uses the entry's own coordinates, with 0,0 at its top-left corner; render then copies
  // the result to the entry's place in the menu. The order below matters, as each layer covers the
  // one before: background, hover, picture, caption, separator, arrow.
  if (!oParent || !lVisible || nWidth() == 0) return;
  // The entry's dialog is started by its first paint, when its place in the menu is known; on
  // later paints ActDlg returns at once.
  if (oDlgChild) ActDlg();
  TVMenu& menu = *oParent;
  const int w = nWidth();
  const int h = nHeight();
  const bool hilite = !lGroup && !lDisable && !lNoHilite;
  const bool underline = (lUnder && hilite) || (lHovered && hilite && (menu.nTipoSel == 1 || menu.nTipoSel == 5));
  dc.selectFont(variantOf(menu.font(), lSetBold || lGroup, underline));

  const gui::Rect all{0, 0, h, w};
  const gui::Color pane = orElse(nClrPane, menu.nClrPane());
  // The background is the first that applies: the entry's own gradient, its share of the menu's
  // background picture, or a plain fill.
  if (nClrPane2 != gui::kNoColor) fillGradient(dc, all, pane, nClrPane2, lVGrad, lMirGrad);
  else if (!PaintFondo(dc)) dc.fillSolidRect(all, pane);

  if (!lGroup && !isSeparator() && lHovered) PaintSel(dc, all);

  gui::Color text = orElse(nClrText, menu.nClrText());
  if (lHovered && !lNoHilite && (menu.nTipoSel == 3 || menu.nTipoSel == 5)) text = menu.nClrTOver;

  int left = textLeft();
  int right = w - (oPopup ? 14 : 0);
  // A menu narrower than 20 pixels shows neither pictures nor captions. The index is checked
  // against the list because Destroy empties aBmps while the entries keep their nImage.
  if (menu.nWidth() >= 20 && nImage >= 0 && nImage < static_cast<int>(menu.aBmps.size())) {
    const gui::Bitmap& pic = menu.aBmps[static_cast<std::size_t>(nImage)].second;
    if (nImgAlign == 2) {
      dc.drawTransparentBitmap(pic, w - pic.width() - 2, std::max(0, (h - pic.height()) / 2), gui::kMagenta);
      // A picture on the right shortens the caption's space from the right and leaves its left
      // edge where it was.
      right -= menu.nMargen;
    } else {
      const bool multiLine = (nTextAlign ? nTextAlign : menu.nTextAlign) == 20;
      const int top = multiLine ? 0 : std::max(0, (h - pic.height()) / 2);
      dc.drawTransparentBitmap(pic, nLeftImg != 0 ? nLeftImg : left, top, gui::kMagenta);
      // The caption moves from the text indent, not from the picture's place. With an indent of
      // 20, nLeftImg 16 and a picture 16 wide (nMargen 22), the picture covers columns 16 to 31
      // and the caption begins at 42.
      left += menu.nMargen;
    }
  }
  if (menu.nWidth() >= 20 && !cCaption.empty()) {
    const unsigned align = lGroup ? 36u : (nTextAlign ? nTextAlign : menu.nTextAlign);
    dc.setBkMode(gui::BkMode::Transparent);
    // nTString is added to both top and bottom, so the caption moves down by that much within a
    // space of unchanged height.
    gui::Rect r{nTString, left, h + nTString, right};
    if (lDisable) {
      // A disabled caption is drawn twice: in white one pixel up and to the left, then in grey on
      // top. The grey must come second or the white would cover it.
      gui::Rect shadow{r.top - 1, r.left - 1, r.bottom - 1, r.right - 1};
      dc.setTextColor(kWhite);
      dc.drawText(cCaption, shadow, align | gui::DT_WORDBREAK);
      dc.setTextColor(kDisabledText);
    } else {
      dc.setTextColor(text);
    }
    dc.drawText(cCaption, r, align | gui::DT_WORDBREAK);
  }
  const int middle = h / 2;
  switch (nSeparator) {
    case 2:
      dc.fillSolidRect({middle, textLeft(), middle + 1, w}, nColorSep);
      break;
    case 3:
      dc.drawEdge({middle - 1, textLeft(), middle + 1, w}, gui::EDGE_ETCHED, gui::BF_TOP);
      break;
    case 4:
      // Every second pixel is set, which makes the dotted line.
      for (int x = textLeft(); x < w; x += 2) dc.setPixel(x, middle, nColorSep);
      break;
    default:
      break;
  }
  if (oPopup) ArrowPopup(dc, text);
}

bool TVItem::PaintFondo(gui::DeviceContext& dc) {
  // False tells Paint that there is no background picture and that it must fill the entry itself.
  if (!oParent || oParent->hFondo.isNull()) return false;
  // The entry's rows of the menu's background picture.
  gui::Bitmap part(std::max(1, nWidth()), std::max(1, nHeight()));
  {
    gui::DeviceContext pdc(part);
    // The menu-wide picture is shifted up and left by the entry's position, so neighbouring
    // entries show adjoining parts and the background runs on unbroken from one to the next.
    pdc.drawBitmap(oParent->hFondo, -nLeft(), -nTop());
  }
  dc.drawBitmap(part, 0, 0);
  return true;
}

void TVItem::ArrowPopup(gui::DeviceContext& dc, gui::Color nColor) {
  // Three pixels deep, pointing out of the entry: right, or left with lLPopup.
  const int middle = nHeight() / 2;
  // The arrow lies in the 14 pixels that nCalcSize and Paint keep free at the right. In an entry
  // 100 wide its columns are 86, 87 and 88, which are 5, 3 and 1 pixels high; with lLPopup they
  // are 14, 13 and 12.
  const int tip = lLPopup ? 12 : nWidth() - 12;
  for (int i = 0; i < 3; ++i) {
    // The widest column first, narrowing to the tip.
    const int x = lLPopup ? tip + 2 - i : tip - 2 + i;
    dc.fillSolidRect({middle - 2 + i, x, middle + 3 - i, x + 1}, nColor);
  }
}

// Makes the entry's child dialog from a resource with the menu as its parent, so the entry must
// already belong to a menu. The dialog is not started here: clearing lDlgAct leaves that to the
// next Paint. False means that it could not be made.
bool TVItem::SetDialog(std::string_view cResName) {
  if (!oParent) return false;
  try {
    auto brush = controls::TBrush::New({}, orElse(nClrPane, oParent->nClrPane()));
    oDlgChild = controls::TDialog::New(0, 0, 0, 0, "", cResName, oParent, false, gui::kNoColor,
                                       orElse(nClrPane, oParent->nClrPane()), brush);
  } catch (const base::RuntimeError&) {
    // A resource that cannot be opened leaves the entry without a dialog, and the menu goes on
    // working.
    oDlgChild.reset();
  }
  lDlgAct = false;
  return oDlgChild != nullptr;
}

void TVItem::ActDlg() {
  if (!oDlgChild || lDlgAct) return;
  // Set before Activate, so that a repaint of the entry during activation returns above and does
  // not start the dialog a second time.
  lDlgAct = true;
  // The mouse going from the menu into a window inside it (an entry's child dialog) leaves the menu
  // for another window, though the window system reports no leave for a move into a child window.
  // The menu is gone when its window is.
  if (oParent && oParent->widget() && oDlgChild->widget())
    gui::watchMouseEnter(*oDlgChild->widget(), [menu = oParent, menuWindow = gui::WidgetHandle(oParent->widget())] {
      // The handle is tested first because the dialog's watcher could run when the menu's window
      // has gone, and the plain menu pointer must not be used then.
      if (menuWindow) menu->MouseLeave();
    });
  (void)oDlgChild->Activate(false, true);
  // The dialog keeps its size and moves to the entry's corner. This happens only at activation, so
  // a later ResizeItems does not carry the dialog along with its entry.
  oDlgChild->Move(nTop(), nLeft(), oDlgChild->nWidth(), oDlgChild->nHeight());
}

bool TVItem::SetImage(std::string_view cName) {
  cImage = std::string(base::allTrim(cName));
  // -1 means no picture: an empty name, an entry without a menu, or a picture that could not be
  // loaded. Layout and painting then keep no room for one.
  nImage = (cImage.empty() || !oParent) ? -1 : oParent->loadPicture(cImage);
  return nImage >= 0;
}

bool TVItem::SetImage(const TVItem& other) {
  cImage = other.cImage;
  // The number is an index into the aBmps of one menu, so both entries must belong to the same
  // menu.
  nImage = other.nImage;
  return nImage >= 0;
}

// Returns true when the entry is disabled, the opposite sense of bWhen, and keeps the answer in
// lDisable. An entry without bWhen becomes enabled. The menu is repainted only when the state
// changed and lNoRepaint is false.
bool TVItem::EvalWhen(bool lNoRepaint) {
  const bool before = lDisable;
  lDisable = bWhen ? !bWhen(*this) : false;
  if (lDisable != before && !lNoRepaint && oParent) oParent->Refresh();
  return lDisable;
}

// Shows the direct sub-items and gives all entries new rows. The menu's own height is left alone;
// EvalAction follows this call with a Move to the new bottom and a repaint.
void TVItem::OpenItems() {
  lOpen = true;
  for (auto& sub : aItems) sub->lVisible = true;
  if (oParent) oParent->ResizeItems();
}

void TVItem::CloseItems() {
  lOpen = false;
  for (auto& sub : aItems) sub->lVisible = false;
  if (oParent) oParent->ResizeItems();
}

// ---------------------------------------------------------------------------------------------
// TVMenu: making, title, entries
// ---------------------------------------------------------------------------------------------

unsigned TVMenu::resetPosMessage() { return gui::registerWindowMessage("WM_RESETPOS"); }

std::shared_ptr<TVMenu> TVMenu::New(const TVMenuDef& d, controls::TWindow& oWnd) {
  auto m = std::make_shared<TVMenu>();
  m->oWnd(&oWnd);
  m->bAction = d.bAction;
  m->bChange = nullptr;
  m->nClrText(d.nClrText);
  m->nClrPane(d.nClrPane);
  m->oMenuFont = d.oFont;
  m->lBorder = d.lBorder;
  m->nClrBorder = d.nClrBorder;
  m->nHItem = d.nHItem;
  m->nTextAlign = textAlignFlags(d.cTextAlign);
  m->nTipoSel = hoverStyleOf(d.cHoverStyle);
  m->nLeftMargen = d.nLeftMargen;
  // Hover and selection colours that were not given become the menu's normal ones, so those
  // effects leave the look unchanged until colours are set.
  m->nClrPOver = orElse(d.nClrPOver, d.nClrPane);
  m->nClrPOver2 = d.nClrPOver2;
  m->nClrTOver = orElse(d.nClrTOver, d.nClrText);
  m->nModeSel = selectionModeOf(d.cSelectionMode);
  m->nSpeed = d.nSpeed / 100.0;
  m->nClrPSel = orElse(d.nClrPSel, d.nClrPane);
  m->nClrPSel2 = d.nClrPSel2;
  m->nClrTSel = d.nClrText;
  m->nClrPOver2Text = orElse(d.nClrTOver2, d.nClrText);
  m->lVGradSel = d.lVGradSel;
  m->lMGradSel = d.lMGradSel;
  m->nClrPane2 = d.nClrPane2;
  m->cWaterMark = d.cWaterMark;
  if (!d.cWaterMark.empty()) (void)m->WaterMark(d.cWaterMark);
  m->cToolTip("Vmenu");
  if (d.bChange) {
    auto change = d.bChange;
    // The callback is stored in the menu itself, so it holds a plain pointer: a shared one would
    // make the menu own itself and never be freed.
    TVMenu* raw = m.get();
    m->bChange = [change, raw] { change(*raw); };
  }
  gui::Window* window = controls::newControlWindow(oWnd, d.nTop, d.nLeft, d.nWidth, d.nHeight, true);
  // Without tracking, moves would arrive only while a button is held, and hovering over entries
  // would not work.
  window->setMouseTracking(true);
  m->attach(window, true);
  m->nRealHeight = m->nFullHeight = d.nHeight;
  controls::addNumberedControl(oWnd, m);
  window->show();
  return m;
}

const gui::Font& TVMenu::font() const {
  // Static, because the method returns a reference that must stay valid after the call.
  static const gui::Font kDefault;
  return oMenuFont ? *oMenuFont : kDefault;
}

// Sets or removes the title. The entries are not laid out again here, so their rows follow the new
// title height only after the next ResizeItems, for instance through SetItems.
void TVMenu::SetTitle(const TVTitleDef& d) {
  cTitle = d.cText;
  hImageTitle = d.hImage;
  hIconTitle = d.hIcon;
  hBmpUp = d.hBmpUp;
  hBmpDown = d.hBmpDown;
  nLeftTImg = d.nLeftImg;
  // With no text, picture or icon the title's heights and image size go to 0, and the remaining
  // title settings keep their old values.
  if (cTitle.empty() && hImageTitle.isNull() && hIconTitle.isNull()) {
    nHTitle = nHTitleAux = 0;
    nWImage = nHImage = 0;
    Refresh();
    return;
  }
  // The title picture sets the image size; an icon counts 32 x 32.
  nWImage = !hImageTitle.isNull() ? hImageTitle.width() : (!hIconTitle.isNull() ? 32 : 0);
  nHImage = !hImageTitle.isNull() ? hImageTitle.height() : (!hIconTitle.isNull() ? 32 : 0);
  oFontTitle = d.oFont;
  nClrTextT = d.nClrText;
  nClrPaneT = d.nClrPane;
  nClrPT2 = d.nClrPane2;
  // This flag is shared: MakeFondo also reads it for the direction of the menu's own background
  // gradient.
  lVGrad = d.lVGrad;
  lMirGrad = d.lMirror;
  lOpenClose = d.lOpenClose;
  // The button is as high as its pictures when it has them.
  nHBtn = !d.hBmpUp.isNull() ? d.hBmpUp.height() : (!d.hBmpDown.isNull() ? d.hBmpDown.height() : d.nHBtn);
  lxRndSquare = d.lRounded;
  nRadSqr = d.nRadius;
  nLeftTText = d.nLeftText;
  nTAlign = textAlignFlags(d.cAlign);
  // nHTitleAux is the height of the coloured band and nHTitle that of the whole title. A taller
  // picture rises above the band: a band of 24 with a picture of 40 gives a title of 40, with the
  // band in rows 16 to 39.
  nHTitleAux = d.nHeight;
  nHTitle = std::max(d.nHeight, nHImage);
  Refresh();
}

void TVMenu::SetText(std::string_view cText) {
  cTitle = std::string(cText);
  Refresh();
}

int TVMenu::nGetBmp(std::string_view name) const {
  // Names are compared exactly, with case, so the same picture under two spellings is loaded
  // twice.
  for (std::size_t i = 0; i < aBmps.size(); ++i)
    if (aBmps[i].first == name) return static_cast<int>(i);
  return -1;
}

std::optional<gui::Bitmap> TVMenu::LoadBmp(std::string_view name) {
  const std::string n(base::allTrim(name));
  if (n.empty()) return std::nullopt;
  // A dot in the name marks a file; a name without one is looked up among the resources.
  if (n.find('.') != std::string::npos) return gui::loadBitmapFile(n);
  return gui::findResourceBitmap(n);
}

// Returns the picture's index in aBmps, loading it only the first time. The index holds until
// Reset or Destroy empties the list. A name that fails is not remembered, so it is tried again at
// the next call.
int TVMenu::loadPicture(std::string_view name) {
  const int known = nGetBmp(name);
  if (known >= 0) return known;
  auto bmp = LoadBmp(name);
  if (!bmp || bmp->isNull()) return -1;
  aBmps.emplace_back(std::string(name), *bmp);
  // One margin serves all entries and is set by the picture loaded last: one 16 wide makes it 22.
  nMargen = bmp->width() + 6;
  return static_cast<int>(aBmps.size()) - 1;
}

namespace {
// An entry's popup menu and child dialog end with it; the dialog is made to agree to closing.
void endEntryWindows(TVItem& item) {
  item.oPopup.reset();
  if (item.oDlgChild) {
    // The dialog's own validity check could refuse to close, so it is replaced before End is
    // called.
    item.oDlgChild->bValid = [] { return true; };
    (void)item.oDlgChild->End();
    item.oDlgChild.reset();
  }
  item.hBmp = gui::Bitmap();
}
}  // namespace

// Releases the pictures, popups and dialogs when the window goes, but keeps the entries themselves
// in aItems.
void TVMenu::Destroy() {
  for (auto& item : aItems) endEntryWindows(*item);
  aBmps.clear();
  hImageTitle = hIconTitle = hBmpUp = hBmpDown = hWater = hFondo = gui::Bitmap();
}

void TVMenu::Reset() {
  for (auto& item : aItems) endEntryWindows(*item);
  aItems.clear();
  aBmps.clear();
  // Both are 1-based positions in aItems, with 0 for none. They must not outlive the list they
  // point into.
  nOption = nOverOption = 0;
  const int h = nHTitle + (lBorder ? 1 : 0);
  // An empty menu is as high as its title, plus one row for the border.
  nRealHeight = nFullHeight = h;
  Move(nTop(), nLeft(), nWidth(), h);
}

void TVMenu::SetItems(std::vector<std::shared_ptr<TVItem>> items) {
  // This has to come first: it empties aBmps, so pictures loaded before it would be lost and their
  // indexes wrong. Entries handed back from the old list survive, as the argument also holds them,
  // but lose their popup and dialog.
  Reset();
  for (auto& item : items) {
    // Set before SetImage, which loads nothing for an entry without a menu.
    item->oParent = this;
    // The menu's present background is written into the entry, so a later change of the menu's
    // colour does not reach it.
    if (item->nClrPane == gui::kNoColor) item->nClrPane = nClrPane();
    (void)item->SetImage(item->cImage);
  }
  aItems = std::move(items);
  // One row is added below the last entry. nFullHeight keeps this height so that Switch can return
  // to it after folding.
  const int h = ResizeItems() + 1;
  nRealHeight = nFullHeight = h;
  Move(nTop(), nLeft(), nWidth(), h);
  hFondo = gui::Bitmap();  // made again for the new height when asked for
  // After the Move, since an attached menu is placed from this one's new height.
  AdjustAttach();
  // The panel that holds the menu scrolls back to the top.
  if (oWnd())
    if (auto* parent = dynamic_cast<gui::Window*>(oWnd()->widget())) (void)parent->send(resetPosMessage());
  Refresh();
}

// Gives every entry its size and row from the top down and returns the bottom of the last visible
// one. With a title of 24 and heights 20, 20 (hidden) and 22, the rows are 25, 45 and 45 and the
// result is 67. The menu's window is not resized.
int TVMenu::ResizeItems() {
  int row = lTitle() ? nHTitle + 1 : 0;
  int bottom = row;
  for (auto& item : aItems) {
    item->nCalcSize();
    item->aPosTop = row;
    item->aPosLeft = 0;
    // A hidden entry (a closed entry's sub-item) takes no room.
    if (item->lVisible) {
      row += item->nHeight();
      bottom = row;
    }
  }
  return bottom;
}

// Reads the rows left by the last ResizeItems, so it is right only once that has run after a
// change. With nothing visible it gives the title's height, or 0.
int TVMenu::nGetLastBottom() const {
  int bottom = lTitle() ? nHTitle : 0;
  for (const auto& item : aItems)
    if (item->lVisible) bottom = std::max(bottom, item->nBottom());
  return bottom;
}

int TVMenu::entryAt(int nRow, int nCol) const {
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    const TVItem& item = *aItems[i];
    if (!item.lVisible || item.nHeight() <= 0) continue;
    // The bottom row belongs to the next entry: one from 25 to 45 takes row 44 but not 45. The
    // result is counted from 1, so that 0 can mean "no entry here".
    if (nRow >= item.nTop() && nRow < item.nBottom() && nCol >= 0 && nCol < nWidth()) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Gives -1 over the title or below the last entry, 0 over something that cannot be chosen (a gap,
// a group heading, a separator), and otherwise the entry's number counted from 1. Disabled entries
// are still returned; LButtonUp and MouseMove check for them.
int TVMenu::GetOption(int nRow, int nCol) const {
  if (lTitle() && nRow < nHTitle) return -1;
  if (nRow >= nGetLastBottom()) return -1;
  const int n = entryAt(nRow, nCol);
  if (n == 0) return 0;
  const TVItem& item = *aItems[static_cast<std::size_t>(n - 1)];
  return (item.lGroup || item.isSeparator()) ? 0 : n;
}

gui::Rect TVMenu::GetaBtn() const {
  // Centres the button in the coloured band, not in the whole title. With nHTitle 40, nHTitleAux
  // 24 and nHBtn 15 the top is 16 + 12 - 7 + 1 = 22; in a menu 200 wide the left edge is 178.
  // Painting and mouse both use this rectangle, so they always agree.
  const int top = nHTitle - nHTitleAux + nHTitleAux / 2 - nHBtn / 2 + 1;
  const int left = nWidth() - nHBtn - 7;
  return {top, left, top + nHBtn, left + nHBtn};
}

// ---------------------------------------------------------------------------------------------
// TVMenu: painting
// ---------------------------------------------------------------------------------------------

void TVMenu::PaintTitle(gui::DeviceContext& dc) {
  const int w = nWidth();
  const gui::Color parentPane = (oWnd() && oWnd()->nClrPane() != gui::kNoColor) ? oWnd()->nClrPane() : kWhite;
  const gui::Rect area{0, 0, nHTitle, w};
  const gui::Rect band{nHTitle - nHTitleAux, 0, nHTitle, w};
  // Only with a picture or icon can the title be higher than its band, so only then do the rows
  // above it need the parent's colour.
  if (!hImageTitle.isNull() || !hIconTitle.isNull()) dc.fillSolidRect(area, parentPane);
  if (nClrPT2 != gui::kNoColor) fillGradient(dc, band, orElse(nClrPaneT, nClrPane()), nClrPT2, lVGrad, lMirGrad);
  else dc.fillSolidRect(band, orElse(nClrPaneT, nClrPane()));

  if (lxRndSquare) {
    // The two top corners cut by triangles in the parent's background, then the rounded outline.
    for (int y = 0; y < nRadSqr; ++y)
      for (int x = 0; x < nRadSqr - y; ++x) {
        // Each row cuts one pixel less than the row above: with a radius of 4, four pixels on each
        // side in the top row and one in the fourth.
        dc.setPixel(band.left + x, band.top + y, parentPane);
        dc.setPixel(band.right - 1 - x, band.top + y, parentPane);
      }
    // The line starts and ends at the foot and is left open there, where the entries follow.
    const gui::Point outline[] = {{band.left, band.bottom},
                                  {band.left, band.top + nRadSqr},
                                  {band.left + nRadSqr, band.top},
                                  {band.right - 1 - nRadSqr, band.top},
                                  {band.right - 1, band.top + nRadSqr},
                                  {band.right - 1, band.bottom}};
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, nClrBorder});
    dc.polyline(outline);
  } else if (lBorder) {
    // One row more than the band puts the frame's lower line on row nHTitle, which ResizeItems
    // leaves free between the title and the first entry.
    dc.frameRect({band.top, band.left, band.bottom + 1, band.right}, gui::Brush::solid(nClrBorder));
  }

  int textLeft = 5;
  if (!hImageTitle.isNull()) {
    dc.drawTransparentBitmap(hImageTitle, nLeftTImg, 0, gui::kMagenta);
    textLeft = hImageTitle.width() + 5;
  } else if (!hIconTitle.isNull()) {
    dc.stretchBitmap(hIconTitle, {0, nLeftTImg, 32, nLeftTImg + 32});
    textLeft = 32 + 5;
  }
  if (nLeftTText != 0) textLeft = nLeftTText;
  const gui::Rect btn = GetaBtn();
  if (w > 20 && !cTitle.empty()) {
    // The text ends four pixels before the button when there is one, else at the menu's edge.
    gui::Rect r{band.top, textLeft, band.bottom, (lOpenClose || lBtnUnLock) ? btn.left - 4 : w};
    dc.selectFont(oFontTitle ? *oFontTitle : font());
    dc.setBkMode(gui::BkMode::Transparent);
    dc.setTextColor(nClrTextT);
    if (nTAlign & gui::DT_WORDBREAK) {
      // Several lines are centred in the band as a block.
      gui::Rect measure = r;
      (void)dc.drawText(cTitle, measure, nTAlign | gui::DT_CALCRECT);
      r.top = band.top + std::max(0, (band.height() - measure.height()) / 2);
      (void)dc.drawText(cTitle, r, nTAlign);
    } else {
      (void)dc.drawText(cTitle, r, nTAlign | gui::DT_END_ELLIPSIS);
    }
  }
  if (lBtnUnLock) {
    // Pinned while the mouse is away, unpinned under it: what a click will do.
    const gui::Bitmap pin = lOverBtnUnLock ? BMPPINOFF() : BMPPINON();
    // White is the transparent colour here, as the pin pictures are black on white; the other
    // title pictures use magenta.
    dc.drawTransparentBitmap(pin, btn.left, btn.top, kWhite);
  } else if (lOpenClose && !(lOpened ? hBmpUp : hBmpDown).isNull()) {
    dc.drawTransparentBitmap(lOpened ? hBmpUp : hBmpDown, btn.left, btn.top, gui::kMagenta);
  } else if (lOpenClose) {
    const gui::Color arrow = std::min(orElse(nClrPT2, nClrBorder), nClrBorder);
    dc.fillSolidRect(btn, kWhite);
    const int cx = btn.left + btn.width() / 2;
    const int cy = btn.top + btn.height() / 2;
    for (int i = 0; i < 4; ++i) {
      const int y = lOpened ? cy + 1 - i : cy - 1 + i;  // up while open, down while closed
      dc.fillSolidRect({y, cx - i, y + 1, cx + i + 1}, arrow);
    }
  }
}

gui::Bitmap TVMenu::render() {
  const int w = std::max(1, nWidth());
  const int h = std::max(1, nHeight());
  gui::Bitmap bmp(w, h, nClrPane() == gui::kNoColor ? kWhite : nClrPane());
  gui::DeviceContext dc(bmp);
  if (lTitle()) PaintTitle(dc);
  int lastBottom = lTitle() ? nHTitle : 0;
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    TVItem& item = *aItems[i];
    // A folded menu paints only its title, whatever its entries' own visibility.
    if (!item.lVisible || item.nWidth() <= 0 || item.nHeight() <= 0 || !lOpened) continue;
    // Each entry is drawn on a bitmap of its own size, so text or a picture that is too large is
    // cut off there and does not run into its neighbour.
    gui::Bitmap entry(item.nWidth(), item.nHeight(), nClrPane());
    {
      gui::DeviceContext edc(entry);
      item.Paint(edc, nOverOption == static_cast<int>(i) + 1);
    }
    dc.drawBitmap(entry, item.nLeft(), item.nTop());
    lastBottom = std::max(lastBottom, item.nBottom());
  }
  // Clears what lies below the last entry, or below the title when the menu is folded.
  dc.fillSolidRect({lastBottom, 0, h, w}, nClrPane());
  if (lBorder) {
    const int top = lTitle() ? nHTitle : 0;
    // Drawn last so that no entry covers it. The border colour is used only while the menu floats;
    // otherwise the frame is white.
    dc.frameRect({top, 0, h, w}, gui::Brush::solid(lFlotando ? nClrBorder : kWhite));
  }
  return bmp;
}

void TVMenu::repaintNow() { Refresh(); }

// ---------------------------------------------------------------------------------------------
// TVMenu: mouse and actions
// ---------------------------------------------------------------------------------------------

void TVMenu::LButtonDown(int nRow, int nCol) {
  if (nCol < kDeadColumns) return;
  if (lTitle() && GetaBtn().contains(nCol, nRow)) {
    // The title's buttons act on the press, and the pin goes before the fold button when both are
    // set. Both return without taking the focus.
    if (lBtnUnLock) {
      UnLockear();
      return;
    }
    if (lOpenClose) {
      Switch();
      return;
    }
  }
  SetFocus();
}

void TVMenu::LButtonUp(int nRow, int nCol) {
  if (nCol < kDeadColumns) return;
  // The press has already worked the button, so its release must not choose an entry as well.
  if (lTitle() && (lOpenClose || lBtnUnLock) && GetaBtn().contains(nCol, nRow)) return;
  const int n = GetOption(nRow, nCol);
  if (n <= 0) return;
  TVItem& item = *aItems[static_cast<std::size_t>(n - 1)];
  if (item.lDisable || item.lGroup || item.isSeparator()) return;
  const int old = nOption;
  // Stored before the callbacks, so bChange and the action both see the new choice. bChange runs
  // only when the choice differs; the action runs on every click, also on the entry already
  // chosen.
  nOption = n;
  RefreshSel(old, n);
  if (old != n && bChange) bChange();
  EvalAction(item);
}

void TVMenu::EvalAction(TVItem& item) {
  // An entry with a popup only opens it: its own action and the menu's are not run.
  if (item.oPopup) {
    // The popup opens at the entry's top-right corner.
    (void)controls::SHOWCONTEXTMENU(item.oPopup, item.nTop(), item.nRight(), this);
    return;
  }
  if (lEvaluando) return;  // a click while an action runs is ignored
  lEvaluando = true;
  // The destructor clears the flag on every way out, also when an action throws; otherwise the
  // menu would ignore all later clicks.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{lEvaluando};
  // Clicking an entry with sub-items opens or closes it and then fits the menu's height to the new
  // last row.
  if (!item.aItems.empty()) {
    if (item.lOpen) item.CloseItems();
    else item.OpenItems();
    Move(nTop(), nLeft(), nWidth(), nGetLastBottom() + 1);
    repaintNow();
  }
  if (item.bAction) {
    // bWhen is asked again at the click because lDisable may date from an earlier check. When it
    // refuses, nothing runs, not even the menu's own action, which is only for entries with
    // neither an action nor sub-items.
    if (!item.bWhen || item.bWhen(item)) item.bAction(item);
  } else if (item.aItems.empty() && bAction) {
    bAction(*this);
  }
}

bool TVMenu::overAnotherWindow(int nRow, int nCol) const {
  // The mouse held down over the menu and dragged off it still reports its moves here; a move
  // without a button held off the menu arrives as mouse leave instead.
  return nRow < 0 || nCol < 0 || nRow >= nHeight() || nCol >= nWidth();
}

void TVMenu::MouseMove(int nRow, int nCol) {
  if (overAnotherWindow(nRow, nCol)) {
    // The hovered entry and the pin's hover go, as when the mouse leaves the menu.
    controls::HideToolTip();
    MouseLeave();
    gui::setHandCursor(widget(), false);
    return;
  }
  // Near the left edge the hovered entry stays as it is; only the hand cursor goes.
  if (nCol < kDeadColumns) {
    gui::setHandCursor(widget(), false);
    return;
  }
  if (lTitle() && lBtnUnLock && GetaBtn().contains(nCol, nRow)) {
    gui::setHandCursor(widget(), true);
    if (!lOverBtnUnLock) {
      lOverBtnUnLock = true;
      repaintNow();
    }
    return;
  }
  if (lOverBtnUnLock) {
    lOverBtnUnLock = false;
    repaintNow();
  }
  // Title, gaps and headings all become 0, so leaving an entry for any of them clears the hover.
  const int n = std::max(0, GetOption(nRow, nCol));
  // Kept in a variable because nOverOption is overwritten below, while the tooltip further down
  // still needs to know whether the entry is a new one.
  const bool changed = n != nOverOption;
  if (changed) {
    // The tooltip of the entry left goes with it.
    controls::HideToolTip();
    nOverOption = n;
    repaintNow();
  }
  bool hand = false;
  if (n > 0) {
    const TVItem& item = *aItems[static_cast<std::size_t>(n - 1)];
    hand = !item.lDisable && !item.lNoHilite;
    cToolTip(item.cToolTip.empty() ? std::string("Vmenu") : item.cToolTip);
    // Only on entering an entry, so that moving about inside it does not ask for the tooltip again
    // each time.
    if (changed && hand && !item.cToolTip.empty()) (void)controls::CheckToolTip(*this);
  }
  gui::setHandCursor(widget(), hand);
}

void TVMenu::ShowToolTip() {
  // nOverOption counts from 1, so it is checked against both ends before it is used as an index.
  if (nOverOption <= 0 || nOverOption > nLenaItems()) return;
  const TVItem& item = *aItems[static_cast<std::size_t>(nOverOption - 1)];
  if (item.cToolTip.empty()) return;
  (void)controls::ShowToolTip(*this, item.nTop(), nWidth() + 3, item.cToolTip);
}

void TVMenu::MouseLeave() {
  // Several places call this, among them MouseMove and the watcher set in ActDlg; with nothing
  // hovered there is nothing to repaint.
  if (nOverOption == 0 && !lOverBtnUnLock) return;
  nOverOption = 0;
  lOverBtnUnLock = false;
  repaintNow();
}

void TVMenu::Switch() {
  if (!lOpenClose) return;
  lOpened = !lOpened;
  // Folded, only the title and a border row remain. Unfolding goes back to nFullHeight, which New,
  // Reset and SetItems set.
  const int h = lOpened ? nFullHeight : nHTitle + (lBorder ? 1 : 0);
  Move(nTop(), nLeft(), nWidth(), h);
  AdjustAttach();
  repaintNow();
  // The parent is repainted because folding uncovers part of it.
  if (oWnd()) oWnd()->Refresh();
}

// Folds the menu in four steps with the attached menus following: from 124 down to 24 the heights
// are 99, 74, 49 and 24. Multiplying before dividing makes the last step land exactly on the
// target. lOpened is cleared only afterwards, so a paint during the steps still shows the entries.
void TVMenu::Collapse() {
  if (!lOpened) return;
  const int from = nHeight();
  const int to = nHTitle + (lBorder ? 1 : 0);
  for (int step = 1; step <= 4; ++step) {
    Move(nTop(), nLeft(), nWidth(), from - (from - to) * step / 4);
    AdjustAttach();
  }
  lOpened = false;
  repaintNow();
  if (oWnd()) oWnd()->Refresh();
}

void TVMenu::SetAttach(TVMenu& below) {
  oAttach = &below;
  // The gap between the two menus is measured once, here, so both should already be in place.
  // AdjustAttach keeps to it from then on.
  nDifH = below.nTop() - (nTop() + nHeight());
}

void TVMenu::AdjustAttach() {
  if (!oAttach) return;
  oAttach->Move(nTop() + nHeight() + nDifH, oAttach->nLeft(), oAttach->nWidth(), oAttach->nHeight());
  // The call goes on down the chain, so a menu attached to this one's attached menu moves too. The
  // chain must not lead back to a menu already in it, or the calls would not end.
  oAttach->AdjustAttach();
}

namespace {
// The entry after (or before) `from`, cyclically, that a person could choose; 0 when none.
int nextChoosable(std::vector<std::shared_ptr<TVItem>>& items, int from, int step) {
  const int n = static_cast<int>(items.size());
  int at = from;
  // At most one full round, ending on the starting entry: with three entries from 2 going forward,
  // 3, 1 and 2 are tried. If that is the only choosable one it is returned again.
  for (int k = 0; k < n; ++k) {
    at += step;
    if (at > n) at = 1;
    if (at < 1) at = n;
    TVItem& item = *items[static_cast<std::size_t>(at - 1)];
    if (!item.lVisible || item.lGroup || item.isSeparator()) continue;
    // This asks bWhen afresh and updates lDisable, without a repaint, since the callers repaint
    // once themselves.
    if (item.EvalWhen(true)) continue;  // disabled
    return at;
  }
  return 0;
}
}  // namespace

// Only moves nOption: neither bChange nor an action runs, unlike a click. With nothing chosen it
// starts at the first entry.
void TVMenu::NextItem() {
  if (const int at = nextChoosable(aItems, nOption, 1)) {
    nOption = at;
    repaintNow();
  }
}

void TVMenu::PrevItem() {
  // With nothing chosen the search starts one past the end, so the first step back reaches the
  // last entry.
  if (const int at = nextChoosable(aItems, nOption == 0 ? nLenaItems() + 1 : nOption, -1)) {
    nOption = at;
    repaintNow();
  }
}

void TVMenu::ResetColorsTxt() {
  for (auto& item : aItems) item->nClrPane = gui::kNoColor;
  repaintNow();
}

void TVMenu::ResetColorsPane() {
  for (auto& item : aItems) item->nClrText = gui::kNoColor;
  repaintNow();
}

void TVMenu::SetTitleAlign(std::string_view cAlign) {
  nTAlign = textAlignFlags(cAlign);
  repaintNow();
}

void TVMenu::SetHTitle(int nHeight) {
  nHTitleAux = nHeight;
  // The title never gets lower than its picture, so a smaller value shrinks only the coloured
  // band.
  nHTitle = std::max(nHeight, nHImage);
  if (!aItems.empty()) (void)ResizeItems();
  repaintNow();
}

gui::Font TVMenu::GetBold(const gui::Font* oFont) const { return variantOf(oFont ? *oFont : font(), true, false); }

gui::Font TVMenu::GetUnderline(const gui::Font* oFont, bool lUnderline) const {
  gui::LogFont lf = (oFont ? *oFont : font()).logFont();
  // Unlike variantOf this sets the flag either way, so it can also take an underline away.
  lf.underline = lUnderline;
  return gui::Font(lf);
}

std::optional<gui::LResult> TVMenu::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_LBUTTONDBLCLK:
      // The double click is taken here and goes no further.
      return 0;
    case gui::WM_MOUSEWHEEL:
      // The panel that holds the menu scrolls.
      if (oWnd())
        if (auto* parent = dynamic_cast<gui::Window*>(oWnd()->widget())) return parent->send(nMsg, nWParam, nLParam);
      return 0;
    case gui::WM_DESTROY:
      // The pictures and dialogs go first, while the base class has not yet handled the end of the
      // window.
      Destroy();
      return controls::TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
    default:
      return controls::TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
  }
}

void TVMenu::ReSize(int, int) {
  // Captions wrap by width, so a new width can change heights and rows. The two sizes passed in
  // are not needed, as nCalcSize reads the menu's own width.
  if (!aItems.empty()) (void)ResizeItems();
}

// ---------------------------------------------------------------------------------------------
// TVMenu: background picture and watermark
// ---------------------------------------------------------------------------------------------

bool TVMenu::WaterMark(std::string_view cName) {
  cWaterMark = std::string(cName);
  const std::optional<gui::Bitmap> picture = LoadBmp(cName);
  // A picture that cannot be loaded clears the previous one. The watermark appears only once
  // MakeFondo has drawn it into the background.
  hWater = picture ? *picture : gui::Bitmap();
  return !hWater.isNull();
}

void TVMenu::MakeFondo() {
  hFondo = gui::Bitmap();
  // Without a second colour there is no background picture, not even for the watermark, and
  // PaintFondo tells the entries to fill themselves.
  if (nClrPane2 == gui::kNoColor) return;
  const int w = std::max(1, nWidth());
  // The full height counts even when the menu is folded, so the picture still reaches the last
  // entry after unfolding.
  const int h = std::max(1, std::max(nRealHeight, nHeight()));
  gui::Bitmap fondo(w, h, nClrPane());
  {
    gui::DeviceContext dc(fondo);
    const int top = lTitle() ? nHTitle : 0;
    fillGradient(dc, {top, 0, h, w}, nClrPane(), nClrPane2, lVGrad, false);
    // The watermark sits in the bottom-right corner, over the gradient, with magenta left out.
    if (!hWater.isNull()) dc.drawTransparentBitmap(hWater, w - hWater.width(), h - hWater.height(), gui::kMagenta);
  }
  hFondo = fondo;
}

void TVMenu::RefreshSel(int nOld, int nNew) {
  // The whole picture is painted at once: one repaint covers both entries.
  (void)nOld;
  (void)nNew;
  repaintNow();
}

// ---------------------------------------------------------------------------------------------
// The fixed sample and the font helpers
// ---------------------------------------------------------------------------------------------

void ADDITEMS(std::string_view cGroup, TVMenu* menu) {
  // "EMPRESA" is the one group known here; any other name leaves the menu as it was.
  if (base::upper(base::allTrim(cGroup)) != "EMPRESA") return;
  if (!menu) menu = OVMENU();
  if (!menu) return;
  const controls::ShellColours colours = controls::shellColours();
  std::vector<std::shared_ptr<TVItem>> items;
  auto heading = [&](const char* caption) {
    TVItemDef d;
    d.cCaption = caption;
    d.lGroup = true;
    d.nClrPane = colours.group;
    d.lNoHilite = true;
    // Made without a menu, because New would otherwise append the entry at once; SetItems sets the
    // parent for the whole list.
    items.push_back(TVItem::New(d));
  };
  auto line = [&] {
    TVItemDef d;
    d.cCaption = " ";
    // A fixed height skips measuring, so the blank caption does not raise this entry to the menu's
    // minimum and it stays a line one pixel high.
    d.nFixHeight = 1;
    d.nClrPane = colours.sep;
    d.nClrText = 0;
    d.nLString = 20;
    items.push_back(TVItem::New(d));
  };
  auto spacer = [&] {
    TVItemDef d;
    d.cCaption = " ";
    d.nFixHeight = 5;
    d.nLString = 20;
    items.push_back(TVItem::New(d));
  };
  auto entries = [&] {
    for (int i = 1; i <= 10; ++i) {
      TVItemDef d;
      d.cCaption = "[Item" + std::to_string(i) + "]";
      d.cImage = "bmp\\sm2.bmp";
      d.nLString = 20;
      d.nLeftImg = 16;
      items.push_back(TVItem::New(d));
    }
  };
  heading("Tareas");
  line();
  spacer();
  entries();
  spacer();
  line();
  heading("Buscar");
  line();
  spacer();
  entries();
  // Replaces whatever the menu held with these 28 entries: two headings, three lines, three
  // spacers and two runs of ten.
  menu->SetItems(std::move(items));
}

gui::Font CREATEFONTBOLD(const gui::Font& font) { return variantOf(font, true, false); }
gui::Font CREATEFONTUNDERLINE(const gui::Font& font) { return variantOf(font, false, true); }

// ---------------------------------------------------------------------------------------------
// Pin pictures
// ---------------------------------------------------------------------------------------------

namespace {

// 16 x 15, one row a string: '#' black, '.' white.
gui::Bitmap pictureOf(const char* const rows[15]) {
  // Dots need no drawing, as the bitmap starts white. Sixteen characters are read from each of the
  // 15 rows, so no string may be shorter.
  gui::Bitmap bmp(16, 15, kWhite);
  gui::DeviceContext dc(bmp);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x)
      if (rows[y][x] == '#') dc.setPixel(x, y, 0);
  return bmp;
}

}  // namespace

gui::Bitmap BMPPINON() {
  // A pin seen from above, pushed in: the head, the shaft pointing down.
  static const char* const kRows[15] = {
      "................", "................", ".....######.....", ".....#....##....", ".....#....##....",
      ".....#....##....", ".....#....##....", "....##########..", ".......##.......", ".......##.......",
      ".......##.......", ".......##.......", "................", "................", "................"};
  return pictureOf(kRows);
}

gui::Bitmap BMPPINOFF() {
  // The same pin lying on its side, pulled out: the shaft pointing left.
  static const char* const kRows[15] = {
      "................", "................", "................", "........#.......", "........#######.",
      "........#.....#.", "........#.....#.", "#########.....#.", "........#######.", "........#######.",
      "........#.......", "................", "................", "................", "................"};
  return pictureOf(kRows);
}

}  // namespace shell
