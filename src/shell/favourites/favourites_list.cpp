// The favourites list window (contract in favourites_list.h).
#include "shell/favourites/favourites_list.h"

#include <algorithm>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "expr/expression.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "frame/system_routines.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "shell/favourites/favourites_store.h"
#include "shell/favourites/file_types.h"
#include "shell/navigation/shell_drawing.h"
#include "shell/navigation/tvmenu.h"

namespace shell {

namespace {

// Shows the user's links as columns of text with pictures, and lets the mouse run, reorder, sort
// and remove them. Changes to aItems or nFirst go through relayout, where GetCoors gives each
// entry its cell and Refresh asks for a repaint. render then draws from those cells and records in
// hitBox where each text landed, and the mouse handlers look there through nGetOver, so hits
// follow the last painting. Positions passed between methods count from 1, with 0 meaning no
// entry. Load and Save exchange the whole list with the favourites store.
constexpr int kFirstRow = 20;
constexpr int kRowGap = 5;
constexpr int kColumnGap = 9;
constexpr int kBottomMargin = 30;
// GetSize reserves this offset and render draws at it, so both must use the same value for the
// text to clear the picture.
constexpr int kPictureLeft = 9;
// Upper limit on the entries past the right edge that the context menu lists.
constexpr int kHiddenInPopup = 10;

std::optional<gui::Bitmap> pictureOf(const std::string& name) {
  // Both callers take nullopt as an entry without a picture, which then adds nothing to the margin
  // or the row height.
  if (name.empty()) return std::nullopt;
  return TVMenu::LoadBmp(name);
}

}  // namespace

// Just the first character of the whole text is raised, not that of each word: "mIS fAVORITOS"
// gives "Mis favoritos".
std::string CAPITALIZE(std::string_view cText) {
  if (cText.empty()) return "";
  return base::upper(cText.substr(0, 1)) + base::lower(cText.substr(1));
}

// Builds the control in a fixed order: colours and font, the window, the scroll bar, then Load and
// ReSize, and it is shown last, when the cells and the scroll range are already set.
std::shared_ptr<TFavoritos> TFavoritos::New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                            gui::Color nClrText, gui::Color nClrPane, std::shared_ptr<gui::Font> oFont) {
  auto f = std::make_shared<TFavoritos>();
  f->oWnd(&oWnd);
  f->nClrText(nClrText);
  f->nClrPane(nClrPane);
  if (!oFont) {
    gui::LogFont lf;
    lf.face = frame::CFONTNAME();
    lf.height = frame::NFONTHSIZE();
    lf.width = frame::NFONTVSIZE();
    oFont = std::make_shared<gui::Font>(lf);
  }
  // The font must be in place before Load, because laying out the entries measures their text with
  // *oFont.
  f->oFont = std::move(oFont);
  gui::Window* window = controls::newControlWindow(oWnd, nTop, nLeft, nWidth, nHeight, true);
  window->setMouseTracking(true);
  f->attach(window, true);
  controls::addNumberedControl(oWnd, f);
  // The horizontal scroll bar along the foot: its arrows scroll by columns.
  TFavoritos* raw = f.get();
  f->oHScroll = gui::newScrollBar(window, false, [raw](gui::ScrollActionKind kind, int) {
    // Only the arrows scroll; HScroll moves the thumb as the list moves.
    if (kind == gui::ScrollActionKind::LineBack) raw->HScroll(0);
    if (kind == gui::ScrollActionKind::LineOn) raw->HScroll(1);
  });
  (void)f->Load();
  f->ReSize();
  window->show();
  return f;
}

// ---- Keeping -------------------------------------------------------------------------------------

bool TFavoritos::Load() {
  auto entries = loadFavouritesList();
  // A failed read returns before the clear, so the entries already in memory stay as they were.
  if (!entries) return false;
  aItems.clear();
  for (FavEntry& e : *entries) {
    TFavItem item;
    item.oWnd = this;
    item.cText = std::move(e.cText);
    item.cImage = std::move(e.cImage);
    item.cAction = std::move(e.cAction);
    item.nDateTime = e.nDateTime;
    aItems.push_back(std::move(item));
  }
  // The new entries have empty cells until this runs.
  relayout();
  return true;
}

bool TFavoritos::Save() {
  std::vector<FavEntry> entries;
  // Entries are written in their present order, which is how moves and sorts survive to the next
  // Load.
  for (const TFavItem& i : aItems) entries.push_back({i.cText, i.cImage, i.cAction, i.nDateTime});
  return saveFavouritesList(entries);
}

bool TFavoritos::Destroy() {
  if (destroyed_) return true;
  // Both the closing of the FAVORITOS window and WM_DESTROY lead here. The mark is set before
  // saving, so the list is written and a failure told at most once; a later call answers true
  // whatever the first one did.
  destroyed_ = true;
  if (controls::LDIRECTMODE()) return true;
  if (Save()) return true;
  frame::MsgAlert(base::Value("No se pudo guardar la configuración de Favoritos"), base::Value("Atención"));
  return false;
}

// ---- The entries ---------------------------------------------------------------------------------

bool TFavoritos::AddItem(std::string_view cText, std::string_view cImage, std::string_view cAction,
                         std::optional<std::int64_t> nDateTime) {
  // Names are compared in upper case, so "Caja" is refused when "CAJA" is listed. False means just
  // that: when the save fails the entry stays in the list and the answer is still true.
  const std::string key = base::upper(cText);
  for (const TFavItem& i : aItems)
    if (base::upper(i.cText) == key) return false;
  TFavItem item;
  item.oWnd = this;
  item.cText = std::string(cText);
  item.cImage = std::string(cImage);
  item.cAction = std::string(base::allTrim(cAction));
  // A stamp of the moment, one apart per entry already listed, so two links added in the same second
  // still sort in the order they were added.
  item.nDateTime = nDateTime ? *nDateTime : favouriteStampNow() + static_cast<std::int64_t>(aItems.size());
  aItems.push_back(std::move(item));
  const bool saved = Save();
  relayout();
  if (!saved) frame::MsgAlert(base::Value("No se pudo guardar la configuración de Favoritos"), base::Value("Atención"));
  return true;
}

void TFavoritos::DeleteItem(int nPos) {
  // nItemEnPopup is 0 when no context menu has set it, and the range check below then turns the
  // call into nothing.
  if (nPos == 0) nPos = nItemEnPopup;
  if (nPos < 1 || nPos > static_cast<int>(aItems.size())) return;
  aItems.erase(aItems.begin() + (nPos - 1));
  // Keeps the first entry shown inside the shortened list: with 13 entries and nFirst 13, deleting
  // one brings it to 12. The inner max keeps the upper bound at 1 for an empty list, since
  // std::clamp needs low <= high.
  nFirst = std::clamp(nFirst, 1, std::max(1, static_cast<int>(aItems.size())));
  relayout();
}

void TFavoritos::GoUp(int nPos) {
  // The first entry has nothing above it. Position 3 swaps the elements at indexes 2 and 1.
  if (aItems.size() < 2 || nPos <= 1 || nPos > static_cast<int>(aItems.size())) return;
  std::swap(aItems[static_cast<std::size_t>(nPos - 1)], aItems[static_cast<std::size_t>(nPos - 2)]);
  relayout();
}

void TFavoritos::GoDown(int nPos) {
  // The last entry has nothing below it. Position 2 swaps the elements at indexes 1 and 2.
  if (aItems.size() < 2 || nPos < 1 || nPos >= static_cast<int>(aItems.size())) return;
  std::swap(aItems[static_cast<std::size_t>(nPos - 1)], aItems[static_cast<std::size_t>(nPos)]);
  relayout();
}

void TFavoritos::SortByName(bool lDescending) {
  // Being stable, the sort leaves names that differ only in case in their present order.
  // Descending swaps the operands rather than negating the result, because equal names must
  // compare as false both ways.
  std::stable_sort(aItems.begin(), aItems.end(), [lDescending](const TFavItem& a, const TFavItem& b) {
    const std::string x = base::upper(a.cText), y = base::upper(b.cText);
    return lDescending ? y < x : x < y;
  });
  relayout();
}

void TFavoritos::SortByAge(bool lAscending) {
  // A larger stamp is newer, so ascending puts the oldest first. Entries with equal stamps keep
  // their order.
  std::stable_sort(aItems.begin(), aItems.end(), [lAscending](const TFavItem& a, const TFavItem& b) {
    return lAscending ? a.nDateTime < b.nDateTime : b.nDateTime < a.nDateTime;
  });
  relayout();
}

void TFavoritos::GoLeft() {
  // The step is the number of entries in the first column, and at least 1 so that the list still
  // moves when nLinesScr is 0.
  nFirst = std::max(1, nFirst - std::max(1, nLinesScr));
  relayout();
}

void TFavoritos::GoRight() {
  // With 30 entries and 12 to a column, repeated calls take nFirst from 1 to 13, 25 and then 30,
  // where the clamp holds it on the last entry.
  nFirst = std::clamp(nFirst + std::max(1, nLinesScr), 1, std::max(1, static_cast<int>(aItems.size())));
  relayout();
}

void TFavoritos::GoPageLeft() {
  // A page is two columns: with 12 entries to a column, nFirst goes from 30 to 6, and from there
  // to 1.
  nFirst = std::max(1, nFirst - 2 * std::max(1, nLinesScr));
  relayout();
}

void TFavoritos::GoPageRight() {
  nFirst = std::clamp(nFirst + 2 * std::max(1, nLinesScr), 1, std::max(1, static_cast<int>(aItems.size())));
  relayout();
}

void TFavoritos::HScroll(int nCode) {
  if (nCode != 0 && nCode != 1) return;
  if (nCode == 0) GoLeft();
  else GoRight();
  if (!oHScroll) return;
  // The thumb one step back or on with the list.
  gui::setScrollThumb(oHScroll, gui::scrollThumb(oHScroll) + (nCode == 0 ? -1 : 1));
}

void TFavoritos::ReSize() {
  // The layout comes first because it yields nColumnas, on which the range and the visibility of
  // the bar depend.
  GetCoors();
  if (!oHScroll) return;
  const int barHeight = gui::scrollBarThickness(oHScroll);
  // The bar lies along the foot at full width; max keeps its top at 0 when the client is lower
  // than the bar.
  gui::placeScrollBar(oHScroll, 0, std::max(0, nHeight() - barHeight), nWidth(), barHeight);
  if (nColumnas > 1) gui::setScrollRange(oHScroll, 1, nColumnas);
  else gui::setScrollRange(oHScroll, 0, 0);
  gui::showScrollBar(oHScroll, nColumnas > 1);
  Refresh();
}

// ---- Layout --------------------------------------------------------------------------------------

gui::Size TFavoritos::GetSize(const TFavItem& item) {
  // A one-pixel bitmap is enough to get a device context, so text can be measured outside of
  // painting.
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  dc.selectFont(*oFont);
  int pictureHeight = 0;
  if (auto pic = pictureOf(item.cImage)) {
    // Measuring also widens the shared margin: a picture 32 wide raises it from 30 to 41. GetCoors
    // sets it back to 30 before each round, and render starts the texts at it.
    nMargenLeft = std::max(nMargenLeft, pic->width() + kPictureLeft);
    pictureHeight = pic->height();
  }
  // An empty text is measured as a blank so that its row still has a height.
  const gui::Size text = dc.textExtent(item.cText.empty() ? std::string(" ") : item.cText);
  return {text.width + nMargenLeft, std::max(text.height, pictureHeight)};
}

void TFavoritos::GetCoors() {
  nMargenLeft = 30;
  nColumnas = 1;
  // nLinesScr is counted afresh just when the list stands at its start. Once scrolled, the old
  // count stays, and GoLeft and GoRight keep their step.
  if (nFirst == 1) nLinesScr = 0;
  const int limit = nHeight() - kBottomMargin;
  std::vector<gui::Size> sizes;
  for (const TFavItem& i : aItems) sizes.push_back(GetSize(i));
  // The first pass counts the columns of the whole list.
  int y = kFirstRow, widest = 0;
  for (std::size_t n = 0; n < aItems.size(); ++n) {
    y += sizes[n].height + kRowGap;
    widest = std::max(widest, sizes[n].width);
    // A column ends once the next row would start past the limit. In a client 300 high the limit
    // is 270, and rows 16 high advance by 21, so after 12 entries y is 272 and a column is added.
    // The second condition avoids counting an empty column after the last entry.
    if (y > limit && n + 1 < aItems.size()) {
      ++nColumnas;
      y = kFirstRow;
      widest = 0;
    }
  }
  // The second pass places the entries from the first one shown.
  y = kFirstRow;
  int x = 0;
  widest = 0;
  bool firstColumn = true;
  for (std::size_t n = 0; n < aItems.size(); ++n) {
    TFavItem& i = aItems[n];
    // Entries scrolled off to the left get an empty cell, which the hover test in render passes
    // over.
    if (static_cast<int>(n) + 1 < nFirst) {
      i.aCoors = {};
      continue;
    }
    i.aCoors = {y, x, y + sizes[n].height, x + sizes[n].width};
    if (firstColumn && nFirst == 1) ++nLinesScr;
    widest = std::max(widest, sizes[n].width);
    y += sizes[n].height + kRowGap;
    if (y > limit) {
      y = kFirstRow;
      // If the widest entry of the first column is 120, the second column starts at 120 + 9 = 129.
      x += widest + kColumnGap;
      widest = 0;
      firstColumn = false;
    }
  }
}

void TFavoritos::relayout() {
  GetCoors();
  Refresh();
}

// Answers the position from 1, or 0 for none. The boxes come from render, so an entry not yet
// painted, or not drawn by the last painting, cannot be hit.
int TFavoritos::nGetOver(int nRow, int nCol) const {
  for (std::size_t n = 0; n < aItems.size(); ++n)
    if (!aItems[n].hitBox.isEmpty() && PTINREGION(gui::Region::rect(aItems[n].hitBox), nRow, nCol)) return static_cast<int>(n) + 1;
  return 0;
}

// ---- Painting ------------------------------------------------------------------------------------

gui::Bitmap TFavoritos::render() {
  const int w = std::max(1, nWidth());
  const int h = std::max(1, nHeight());
  gui::Bitmap bmp(w, h, nClrPane());
  gui::DeviceContext dc(bmp);
  dc.setTextColor(nClrText());
  dc.setBkMode(gui::BkMode::Transparent);
  // Cleared for the whole list first, because the loop below may stop early and the entries it
  // does not reach must not keep an old box.
  for (TFavItem& i : aItems) i.hitBox = {};
  nLastInScr = 0;
  // The underline goes by the whole cell, picture included, while clicks and the hand cursor go by
  // the text's box.
  const int over = [&] {
    for (std::size_t n = 0; n < aItems.size(); ++n) {
      const gui::Rect& r = aItems[n].aCoors;
      if (!r.isEmpty() && r.contains(nCol, nRow)) return static_cast<int>(n) + 1;
    }
    return 0;
  }();
  for (int n = nFirst; n <= static_cast<int>(aItems.size()); ++n) {
    TFavItem& i = aItems[static_cast<std::size_t>(n - 1)];
    // Drawing stops at the first entry that reaches the right edge. If that is entry 13,
    // nLastInScr becomes 12 and the context menu goes on from 13. It is held at 1 or more because
    // 0 means that nothing was left out.
    if (i.aCoors.right >= w) {
      nLastInScr = std::max(1, n - 1);
      break;
    }
    gui::LogFont lf = oFont->logFont();
    lf.underline = n == over;
    dc.selectFont(gui::Font(lf));
    if (auto pic = pictureOf(i.cImage)) dc.drawTransparentBitmap(*pic, i.aCoors.left + kPictureLeft, i.aCoors.top, gui::kMagenta);
    gui::Rect text{i.aCoors.top, i.aCoors.left + nMargenLeft, i.aCoors.bottom, i.aCoors.right};
    constexpr unsigned kFormat = gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS;
    // The letters, traced as a path, are what a click hits: the box of their outline.
    (void)BEGINPATH(dc);
    (void)traceText(dc, i.cText, text, kFormat);
    (void)ENDPATH(dc);
    const std::optional<gui::Region> outline = PATHTOREGION(dc);
    // A text that leaves no outline gets an empty box and so cannot be clicked.
    i.hitBox = outline ? GETRGNBOX(GETTEXTRGN(*outline)) : gui::Rect{};
    (void)dc.drawText(i.cText, text, kFormat);
  }
  return bmp;
}

// ---- Mouse ---------------------------------------------------------------------------------------

void TFavoritos::runEntry(TFavItem& item) {
  // An open window of the same title comes forward instead of a second one being opened.
  if (controls::TMdiFrame* frame = controls::GETWNDFRAME(); frame && frame->oTabs && frame->oTabs->lSetOption(item.cText))
    return;
  // A handler in bRun takes the place of the evaluation below.
  if (bRun) {
    bRun(item);
    return;
  }
  // A blank action does nothing, and the result of an evaluated one is dropped.
  if (!base::allTrim(item.cAction).empty()) (void)expr::evaluate(item.cAction, expr::defaultHost(), expr::Trust::Action);
}

// Remembers the pressed entry; LButtonUp acts only if the release falls on the same one.
void TFavoritos::LButtonDown(int nRow_, int nCol_) { nOldOver = nGetOver(nRow_, nCol_); }

void TFavoritos::MouseMove(int nRow_, int nCol_) {
  // render reads this position to choose the underlined entry, hence the repaint on each move.
  nRow = nRow_;
  nCol = nCol_;
  gui::setHandCursor(widget(), nGetOver(nRow_, nCol_) != 0);
  Refresh();
}

void TFavoritos::LButtonUp(int nRow_, int nCol_) {
  const int n = nGetOver(nRow_, nCol_);
  const int pressed = nOldOver;
  // Cleared before the action runs, so a press counts for one release.
  nOldOver = 0;
  if (n == 0 || n != pressed) return;
  TFavItem item = aItems[static_cast<std::size_t>(n - 1)];  // the action may change the list
  runEntry(item);
}

// Builds the menu for the entry under the mouse, or for the list when there is none, and returns
// it; with lShow false it is not shown. Its actions hold a bare pointer to the list, so they must
// not run after the list is gone.
std::shared_ptr<controls::TMenu> TFavoritos::RButtonDown(int nRow_, int nCol_, bool lShow) {
  auto menu = controls::TMenu::New(true);
  TFavoritos* self = this;
  auto add = [&](const std::string& prompt, bool active, std::function<void()> run) {
    auto entry = std::make_shared<controls::TMenuItem>();
    entry->cPrompt = prompt;
    entry->lActive = active;
    entry->bAction = [run](controls::TMenuItem&) { run(); };
    menu->Add(entry);
  };
  const int n = nGetOver(nRow_, nCol_);
  const int count = static_cast<int>(aItems.size());
  if (n != 0) {
    nItemEnPopup = n;
    // The position is captured by value, because nItemEnPopup is reset at the end of this method.
    add("Subir", n > 1, [self, n] { self->GoUp(n); });
    add("Bajar", n < count, [self, n] { self->GoDown(n); });
    add("Eliminar", true, [self, n] { self->DeleteItem(n); });
  } else {
    add("Ordenar A-Z", true, [self] { self->SortByName(false); });
    add("Ordenar Z-A", true, [self] { self->SortByName(true); });
    add("Mas nuevo primero", true, [self] { self->SortByAge(false); });
    add("Mas antiguo primero", true, [self] { self->SortByAge(true); });
    if (nLastInScr != 0) {
      menu->Add(std::make_shared<controls::TMenuItem>());
      // With 12 shown out of 40 this offers entries 13 to 22; out of 15, entries 13 to 15.
      for (int i = nLastInScr + 1; i <= std::min(count, nLastInScr + kHiddenInPopup); ++i) {
        // A copy, so the menu item keeps its action even if the list changes before it is chosen.
        const TFavItem item = aItems[static_cast<std::size_t>(i - 1)];
        auto entry = std::make_shared<controls::TMenuItem>();
        entry->cPrompt = item.cText;
        entry->cBitmap = item.cImage;
        entry->bAction = [self, item](controls::TMenuItem&) {
          TFavItem copy = item;
          self->runEntry(copy);
        };
        menu->Add(entry);
      }
    }
  }
  if (lShow) controls::SHOWCONTEXTMENU(menu, nRow_, nCol_, this);
  // Both values belong to this one menu; the next painting works out nLastInScr again.
  nLastInScr = 0;
  nItemEnPopup = 0;
  return menu;
}

std::optional<gui::LResult> TFavoritos::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_RBUTTONDOWN:
      (void)RButtonDown(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_MOUSEWHEEL:
      // The high word holds the wheel's signed turn, and the cast restores its sign: -120 arrives
      // as 65416 and would otherwise count as a turn forward.
      if (static_cast<std::int16_t>((nWParam >> 16) & 0xFFFF) > 0) GoLeft();
      else GoRight();
      return 0;
    case gui::WM_DESTROY:
      (void)Destroy();
      return controls::TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
    default:
      return controls::TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
  }
}

std::shared_ptr<controls::TWindow> FAVORITOS() {
  auto window = controls::TWindow::New(0, 0, 400, 300, "Favoritos");
  auto list = TFavoritos::New(0, 0, 100, 100, *window, 0, gui::kWhite);
  TFavoritos* raw = list.get();
  // Move sets the new size, and ReSize then lays out for it, so the 100 by 100 given above is
  // provisional. The window's callbacks use a bare pointer and need the list to live as long as
  // they can be called.
  window->bResized = [raw](int width, int height) {
    raw->Move(0, 0, width, height);
    raw->ReSize();
  };
  // Closing the window writes the list back; a failure is told and the window closes all the same.
  window->bValid = [raw] {
    (void)raw->Destroy();
    return true;
  };
  return window;
}

void registerFavouritesFunctions() {
  registerFileTypeFunctions();
  base::registerFunction("FAVORITOS", base::Effects::ShowsWindows, [](base::Args) {
    // The module keeps the open window; a new call after it was closed makes a new one.
    static std::shared_ptr<controls::TWindow> kept;
    // A visible window is brought to the front, so repeated calls do not open a second list.
    if (kept && kept->IsVisible()) {
      kept->SetFocus();
      return base::Value();
    }
    // The static share keeps the window alive after this call returns, and assigning it lets go of
    // the window closed before.
    kept = FAVORITOS();
    (void)kept->Activate(false, true);
    return base::Value();
  });
}

}  // namespace shell
