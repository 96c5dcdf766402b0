// The favourites bar of the 2010 look (contract in rbfav.h).
#include "shell/favourites/rbfav.h"

#include <algorithm>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/clauses.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/looks.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "expr/expression.h"
#include "frame/msgbox.h"
#include "frame/system_calls.h"
#include "gui/cursors.h"
#include "gui/messages.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "os/file.h"
#include "os/winpath.h"
#include "shell/favourites/favourites_list.h"
#include "shell/favourites/favourites_store.h"
#include "shell/favourites/file_types.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/outlook_load.h"
#include "shell/navigation/shell_drawing.h"
#include "shell/navigation/tvmenu.h"

namespace shell {

namespace {

// Equal to 0x909090: the middle tone of the bar's background and the colour of its foot line.
constexpr gui::Color kGrey = 9474192;
constexpr gui::Color kDisabled = gui::kGrey;
// Left edge of the first item shown; it clears the left scroll button, which takes columns 0 to
// 17.
constexpr int kFirstLeft = 20;
// Height of the strip at a group's foot where its caption stands and where oGetOver finds nothing.
constexpr int kCaptionStrip = 18;
constexpr int kNoAssociation = 31;  // the shell's answer for a file type without a program
// Raised before use, so the first item gets 101.
int g_nextId = 100;

// Cuts at the last dot: "report.v2.txt" gives "report.v2", and a name without a dot comes back
// whole.
std::string withoutExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Fills an item but puts it in no list and computes no place; the caller does both. Without a
// stamp the item is dated now.
std::shared_ptr<TRbFavItem> newItem(TRbFav* bar, std::string_view text, std::string_view image, std::string_view action,
                                    std::optional<std::int64_t> stamp, bool group) {
  auto item = std::make_shared<TRbFavItem>();
  item->oWnd = bar;
  item->cText = std::string(text);
  item->cImage = std::string(base::allTrim(image));
  item->cAction = std::string(base::allTrim(action));
  item->lGroup = group;
  if (group) item->cGroupName = item->cText;
  item->nDateTime = stamp ? *stamp : favouriteStampNow();
  item->nID = TRbFavItem::GetNewId();
  item->cComputerName = GETCOMPUTERNAME();
  item->cToolTip = item->cText;
  return item;
}

}  // namespace

// ---- Items ---------------------------------------------------------------------------------------

int TRbFavItem::GetNewId() { return ++g_nextId; }
// DeleteItem and the context menu find items by nID, so the count must not restart while older
// items are still in a bar: two items could then share a number.
void TRbFavItem::resetIds() { g_nextId = 100; }

// An item inside a group is placed relative to that group, so the group's corner is added: a child
// at left 0 in a group at left 82 stands at 82 on the bar. One level of nesting is resolved.
gui::Rect TRbFavItem::barRect() const {
  if (!oParent) return aCoors;
  return {aCoors.top + oParent->aCoors.top, aCoors.left + oParent->aCoors.left, aCoors.bottom + oParent->aCoors.top,
          aCoors.right + oParent->aCoors.left};
}

gui::Size TRbFavItem::GetSize(int h) const {
  // The width comes from the last child's place, so layoutGroupItems has to run before this is
  // asked of a group.
  if (lGroup) return {aItems.empty() ? 160 : aItems.back()->aCoors.right + 4, h};
  if (!lHorizontal) return {60, h - 19};
  // Three of these fit in one column: a bar 100 high gives (100 - 24) / 3 = 25.
  return {cText.empty() ? 28 : 140, (h - 24) / 3};
}

bool TRbFavItem::IsOver(int nRow, int nCol) const { return barRect().contains(nCol, nRow); }

TRbFavItem* TRbFavItem::oGetOver(int nRow, int nCol) {
  if (!lGroup) return IsOver(nRow, nCol) ? this : nullptr;
  if (!IsOver(nRow, nCol)) return nullptr;
  // The caption strip belongs to no item, so pointing at a group's name neither highlights nor
  // starts anything.
  if (nRow >= aCoors.bottom - kCaptionStrip) return nullptr;
  // A disabled child is passed over, and the point then counts as the group itself.
  for (auto& i : aItems)
    if (i->lEnable && i->IsOver(nRow, nCol)) return i.get();
  return this;
}

// Places the children relative to the group's corner, each from the one before it. It sets no size
// for the group; GetCoors does that afterwards from the last child's right edge.
void TRbFavItem::layoutGroupItems() {
  // A group is as high as the bar.
  const int barHeight = oWnd ? oWnd->nHeight() : nHeight();
  const int h = barHeight;
  TRbFavItem* prev = nullptr;
  for (auto& i : aItems) {
    const gui::Size s = i->GetSize(barHeight);
    int top = 1, left = 0;
    if (prev) {
      if (prev->lHorizontal) {
        // Horizontal children stack until the next would pass the bar's height. With height 100
        // and rows of 25 they span 1 to 26, 27 to 52 and 53 to 78; a fourth would reach 103, so it
        // opens a new column at top 1.
        if (prev->aCoors.bottom + s.height > h) {
          top = 1;
          left = prev->aCoors.right + 2;
        } else {
          top = prev->aCoors.bottom + 1;
          left = prev->aCoors.left;
        }
      } else {
        // Nothing is stacked under a vertical child: the next one goes to its right at the same
        // top.
        top = prev->aCoors.top;
        left = prev->aCoors.right + 2;
      }
    }
    i->aCoors = {top, left, top + s.height, left + s.width};
    prev = i.get();
  }
}

std::shared_ptr<TRbFavItem> TRbFavItem::AddItem(std::string_view text, std::string_view image, std::string_view action) {
  auto item = newItem(oWnd, text, image, action, std::nullopt, false);
  // A plain pointer to the group: the group has to outlive its children's use of it.
  item->oParent = this;
  item->lHorizontal = true;
  aItems.push_back(item);
  // This recomputes places without repainting, which is left to the caller.
  if (oWnd) oWnd->GetCoors();
  return item;
}

void TRbFavItem::Enable() {
  lEnable = true;
  if (oWnd) oWnd->Refresh();
}

void TRbFavItem::Disable() {
  lEnable = false;
  if (oWnd) oWnd->Refresh();
}

void TRbFavItem::nDeleteItem(int nPos) {
  // Positions count from 1; one out of range is ignored.
  if (nPos < 1 || nPos > static_cast<int>(aItems.size())) return;
  aItems.erase(aItems.begin() + (nPos - 1));
  if (!oWnd) return;
  // These plain pointers may refer to the item just erased, so they are cleared before anything
  // looks at them again.
  oWnd->oOver = oWnd->oOldOver = nullptr;
  // The inner max keeps the upper bound at 1 for an empty bar; std::clamp needs a lower bound no
  // greater than the upper one.
  oWnd->nFirst = std::clamp(oWnd->nFirst, 1, std::max(1, oWnd->nItems()));
  oWnd->relayout();
}

void TRbFavItem::EditGroupName() {
  if (!oWnd || !lGroup) return;
  const gui::Rect r = barRect();
  // The edit ends later, through the callback, so the group must still exist then.
  TRbFavItem* self = this;
  oWnd->editInPlace({r.bottom - 20, r.left + 3, r.bottom - 2, r.right}, cText, 100, [self](const std::string& text) {
    self->cText = text;
    self->cGroupName = text;
  });
}

// "notes.txt" gives "txt"; a name without a dot gives "".
std::string CFILEEXTEX(std::string_view cFile) {
  const std::size_t dot = cFile.find_last_of('.');
  if (dot == std::string_view::npos) return "";
  return base::allTrim(cFile.substr(dot + 1));
}

// ---- The bar -------------------------------------------------------------------------------------

std::shared_ptr<TRbFav> TRbFav::New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                    gui::Color nClrText, gui::Color nClrPane, std::shared_ptr<gui::Font> oFont,
                                    bool lVisible) {
  auto b = std::make_shared<TRbFav>();
  b->oWnd(&oWnd);
  b->nClrText(nClrText);
  b->nClrPane(nClrPane);
  if (!oFont) {
    gui::LogFont lf;
    lf.face = "Segoe UI";
    lf.height = -12;
    oFont = std::make_shared<gui::Font>(lf);
  }
  b->oFont = std::move(oFont);
  b->cToolTip("Favoritos");
  gui::Window* window = controls::newControlWindow(oWnd, nTop, nLeft, nWidth, nHeight, true);
  // Hover looks, the hand cursor and tooltips depend on moves reported while no button is held.
  window->setMouseTracking(true);
  // Load lays out the items by the bar's height, so the window is attached before it runs.
  b->attach(window, true);
  controls::addNumberedControl(oWnd, b);
  (void)b->Load();
  // The bar holds the button and the button holds this action. A shared pointer here would close a
  // circle and keep both alive, so a plain one is captured.
  TRbFav* raw = b.get();
  b->oCombo = controls::TButton::New(std::max(0, nHeight - 22), 2, "Escritorio", *b, [raw] { (void)raw->ShowPopup(); },
                                     76, 21, nullptr, false, true);
  // The bar takes no controls of its own: where it stands in for the button bar, its controls are
  // looked at as the bar's buttons. The desktop button is held by oCombo instead.
  b->removeControl(static_cast<controls::TControl*>(b->oCombo.get()));
  if (lVisible) window->show();
  return b;
}

// The order matters: painting draws from aCoors and does not compute the places itself.
void TRbFav::relayout() {
  GetCoors();
  Refresh();
}

std::shared_ptr<TRbFavItem> TRbFav::AddItem(std::string_view text, std::string_view image, std::string_view action,
                                            std::optional<std::int64_t> stamp) {
  // The item goes to the end of the bar and gets its place, but nothing is repainted here.
  auto item = newItem(this, text, image, action, stamp, false);
  aItems.push_back(item);
  GetCoors();
  return item;
}

std::shared_ptr<TRbFavItem> TRbFav::InsertItem(int nPos, std::string_view text, std::string_view image,
                                               std::string_view action, bool lGroup) {
  auto item = newItem(this, text, image, action, std::nullopt, lGroup);
  // Out-of-range positions are pulled in: with three items, 0 becomes 1 and 9 becomes 4, which
  // appends.
  nPos = std::clamp(nPos, 1, nItems() + 1);
  aItems.insert(aItems.begin() + (nPos - 1), item);
  GetCoors();
  return item;
}

std::shared_ptr<TRbFavItem> TRbFav::AddGroup(std::string_view cName) {
  auto item = newItem(this, cName, "", "", std::nullopt, true);
  aItems.push_back(item);
  relayout();
  return item;
}

// Adds the item without laying out the bar, so that DropFiles and Load can add many files and call
// relayout once. The caller must do so before the item is painted or hit-tested.
std::shared_ptr<TRbFavItem> TRbFav::AddFile(const std::string& cPath, TRbFavItem* group) {
  auto item = newItem(this, os::fileNameOf(cPath), "", "", std::nullopt, false);
  item->lEsIcono = true;
  item->hIcon = GETICONEXT(cPath, false);
  item->hSmlIcon = GETICONEXT(cPath, true);
  // A non-empty cFileName is what makes a click open the file, and what makes Load rebuild the
  // item through this method.
  item->cFileName = cPath;
  item->cToolTipEx = cPath;
  // Looked up once, on adding: a file missing at that moment is painted grey and does not answer
  // clicks.
  item->lEnable = os::fileExists(cPath);
  if (group) {
    item->oParent = group;
    group->aItems.push_back(item);
  } else {
    aItems.push_back(item);
  }
  return item;
}

void TRbFav::DropFiles(const std::vector<std::string>& files, int nRow, int nCol) {
  TRbFavItem* over = oGetOver(nRow, nCol);
  // A drop on a child counts as a drop on its group. Over a plain item or an empty place the files
  // go to the end of the bar.
  if (over && over->oParent) over = over->oParent;
  TRbFavItem* group = over && over->lGroup ? over : nullptr;
  for (const std::string& f : files) (void)AddFile(f, group);
  relayout();
  SetFocus();
}

void TRbFav::DeleteItem(const TRbFavItem* item) {
  if (!item) return;
  auto& list = item->oParent ? item->oParent->aItems : aItems;
  // Copied first, because the removal may destroy the object that item points to while the
  // comparison is still running.
  const int id = item->nID;
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& i) { return i->nID == id; }), list.end());
  oOver = oOldOver = nullptr;
  nFirst = std::clamp(nFirst, 1, std::max(1, nItems()));
  relayout();
}

void TRbFav::nDeleteItem(int nPos) {
  if (nPos < 1 || nPos > nItems()) return;
  DeleteItem(aItems[static_cast<std::size_t>(nPos - 1)].get());
}

void TRbFav::DeleteAllItems() {
  if (!frame::MsgYesNo(base::Value("¿Está seguro de borrar todos los elementos?"), base::Value("Atención"))) return;
  // Fixed items stay. The others go together with whatever they hold.
  aItems.erase(std::remove_if(aItems.begin(), aItems.end(), [](const auto& i) { return !i->isFixed(); }), aItems.end());
  oOver = oOldOver = nullptr;
  nFirst = 1;
  relayout();
}

void TRbFav::AlignAll(bool lHorizontal) {
  // Walks the bar's own list; items inside groups keep their direction.
  for (auto& i : aItems)
    if (!i->isFixed()) i->lHorizontal = lHorizontal;
  nFirst = 1;
  relayout();
}

void TRbFav::SetOrientacion(TRbFavItem* item, bool lHorizontal) {
  if (!item) return;
  item->lHorizontal = lHorizontal;
  relayout();
}

void TRbFav::GoLeft() {
  if (nFirst <= 1 || aItems.empty()) return;
  --nFirst;
  // Goes on to the head of a column, the item whose top is 1. With items 1 to 3 stacked and nFirst
  // at 4, it passes 3 and 2 and stops at 1, so one call scrolls a whole column.
  while (nFirst > 1 && aItems[static_cast<std::size_t>(nFirst - 1)]->lHorizontal &&
         aItems[static_cast<std::size_t>(nFirst - 1)]->aCoors.top != 1)
    --nFirst;
  relayout();
}

void TRbFav::GoRight() {
  if (nFirst >= nItems() || aItems.empty()) return;
  ++nFirst;
  // The mirror of GoLeft: from 1 it passes 2 and 3, stacked below it, and stops at 4, the head of
  // the next column. It ends at the last item at the latest.
  while (nFirst < nItems() && aItems[static_cast<std::size_t>(nFirst - 1)]->lHorizontal &&
         aItems[static_cast<std::size_t>(nFirst - 1)]->aCoors.top != 1)
    ++nFirst;
  relayout();
}

TRbFavItem* TRbFav::oGetOver(int nRow, int nCol) {
  for (auto& i : aItems) {
    // The first item that holds the point decides. A group gives its own answer, which is null
    // over its caption strip.
    if (!i->IsOver(nRow, nCol)) continue;
    return i->lGroup ? i->oGetOver(nRow, nCol) : i.get();
  }
  return nullptr;
}

// Computes each place from the item before it, then moves the whole row so that item nFirst stands
// at the left margin. Run it after a change to the items, their direction, nFirst or the bar's
// height.
void TRbFav::GetCoors() {
  nMargenLeft = kFirstLeft;
  const int h = nHeight();
  TRbFavItem* prev = nullptr;
  for (auto& i : aItems) {
    if (i->lGroup) i->layoutGroupItems();  // its width follows its items
    const gui::Size s = i->GetSize(h);
    int top = 1, left = kFirstLeft;
    if (prev) {
      left = prev->aCoors.right + 2;
      // A horizontal item goes under the previous one while its bottom stays above h. At height
      // 100 and rows of 25 the bottoms are 26, 51 and 76; a fourth would end at 101 and starts a
      // new column instead.
      if (i->lHorizontal && prev->aCoors.bottom + s.height < h) {
        top = prev->aCoors.bottom;
        left = prev->aCoors.left;
      }
    }
    i->aCoors = {top, left, top + s.height, left + s.width};
    prev = i.get();
  }
  if (nItems() > 1) {
    nFirst = std::clamp(nFirst, 1, nItems());
    // With columns at 20 and 162 and nFirst heading the second, the shift is -142, which leaves
    // the first column off the left edge at -122. Children need no shift, being placed relative to
    // their group.
    const int shift = kFirstLeft - aItems[static_cast<std::size_t>(nFirst - 1)]->aCoors.left;
    for (auto& i : aItems) {
      i->aCoors.left += shift;
      i->aCoors.right += shift;
    }
  }
}

void TRbFav::SortByName(bool lDescending) {
  std::stable_sort(aItems.begin(), aItems.end(), [lDescending](const auto& a, const auto& b) {
    const std::string x = base::upper(a->cText), y = base::upper(b->cText);
    // The operands are swapped rather than the result negated: equal names must compare false both
    // ways for the sort to be valid. Letter case is ignored, and equal names keep their order.
    return lDescending ? y < x : x < y;
  });
  relayout();
}

void TRbFav::SortByAge(bool lAscending) {
  std::stable_sort(aItems.begin(), aItems.end(), [lAscending](const auto& a, const auto& b) {
    // Ascending puts the smallest stamp, the oldest item, first.
    return lAscending ? a->nDateTime < b->nDateTime : b->nDateTime < a->nDateTime;
  });
  relayout();
}

// ---- In-place editing and dragged entries --------------------------------------------------------

void TRbFav::editInPlace(const gui::Rect& rect, const std::string& text, std::size_t width,
                         std::function<void(const std::string&)> apply) {
  // The field is created in the bar's parent window, so without a parent there is no edit.
  if (!oWnd()) return;
  if (oGet) oGet->Hide();
  auto value = std::make_shared<std::string>(text);
  // Blanks fill the text up to width to give room for typing; they are trimmed before apply. A
  // longer text is not cut.
  if (value->size() < width) value->resize(width, ' ');
  // Forgets the key of an earlier edit; an old Esc would otherwise discard this one.
  lastEditKey_ = 0;
  // rect is in the bar's coordinates and the field lives in the parent's, hence the bar's own top
  // and left are added.
  auto get = controls::TGet::New(rect.top + nTop(), rect.left + nLeft(),
                                 controls::SetGet([value] { return base::Value(*value); },
                                                  [value](const base::Value& v) { *value = v.textOr(""); }),
                                 *oWnd(), rect.width(), rect.height(), {}, {}, true);
  get->SetColor(nClrText(), nClrPane());
  // Shared, because finish is copied into two handlers: after Enter or Esc, hiding the field can
  // also report lost focus, and the second run must do nothing.
  auto done = std::make_shared<bool>(false);
  TRbFav* self = this;
  // A plain pointer, since the handlers are stored in the field itself and a shared one would keep
  // it alive for good.
  controls::TGet* raw = get.get();
  auto finish = [self, raw, value, apply, done] {
    if (*done) return;
    *done = true;
    // Brings what was typed into value, which is read next.
    raw->Assign();
    // Key 27, Esc, drops the text. Enter and a loss of focus both keep it.
    if (self->lastEditKey_ != 27) apply(base::allTrim(*value));
    raw->Hide();
    self->relayout();
  };
  get->bKeyDown = [self, finish](int nKey, unsigned) {
    if (nKey != 13 && nKey != 27) return;
    self->lastEditKey_ = nKey;
    finish();
  };
  get->bLostFocus = finish;
  // Held so that the next edit can hide this field.
  oGet = get;
  get->SetFocus();
}

void TRbFav::EditPie() {
  // The field stands over the foot line, right of the last group.
  int column = 3;
  // The last group in the list wins; without groups the field starts at column 3.
  for (const auto& i : aItems)
    if (i->lGroup) column = i->nRight() + 3;
  editInPlace({nHeight() - 18, column, nHeight() - 1, nWidth()}, cPie, 200, [this](const std::string& text) { cPie = text; });
}

int TRbFav::AddDragItem(const TFavItem& oDrag, int nRow_, int nCol_) {
  TRbFavItem* over = oGetOver(nRow_, nCol_);
  // An entry is accepted over an item of the bar's own list whose nItem is neither 1 nor 2, not
  // over an empty place or inside a group. It is added at the end, not where it was dropped, and
  // the answer is 0 either way.
  if (!over || over->nItem == 1 || over->nItem == 2 || over->oParent) return 0;
  (void)AddItem(oDrag.cText, oDrag.cImage, oDrag.cAction, oDrag.nDateTime);
  Refresh();
  return 0;
}

// ---- Keeping -------------------------------------------------------------------------------------

bool TRbFav::Load() {
  auto rows = loadFavouritesBar();
  // When nothing could be read the bar stays as it is.
  if (!rows) return false;
  for (const FavBarRow& r : *rows) {
    std::shared_ptr<TRbFavItem> item;
    if (!r.cFileName.empty()) {
      item = AddFile(r.cFileName);
      // AddFile dated the item now and left action and image blank; the stored values replace
      // these. Icons and the enabled state are found anew, not read from the row.
      item->nDateTime = r.nDateTime;
      item->cAction = r.cAction;
      item->cImage = r.cImage;
    } else {
      item = newItem(this, r.cText, r.cImage, r.cAction, r.nDateTime, false);
      aItems.push_back(item);
    }
    item->lHorizontal = r.lHorizontal;
  }
  relayout();
  return true;
}

bool TRbFav::Save() {
  std::vector<FavBarRow> rows;
  // The braces fill FavBarRow by position, so their order must follow its fields.
  for (const auto& i : aItems)
    if (!i->isFixed()) rows.push_back({i->cText, i->cFileName, i->lHorizontal, i->cAction, i->cImage, i->nDateTime});
  return saveFavouritesBar(rows);
}

bool TRbFav::Destroy() {
  if (destroyed_) return true;
  // Set before saving, so a second call, such as the one WM_DESTROY makes after a direct one,
  // neither saves nor warns again.
  destroyed_ = true;
  if (controls::LDIRECTMODE()) return true;
  if (Save()) return true;
  frame::MsgAlert(base::Value("No se pudo guardar la configuración de Favoritos"), base::Value("Atención"));
  return false;
}

bool TRbFav::End(int nResult) {
  std::shared_ptr<controls::TWindow> keep;  // this bar lives until it has ended
  if (controls::TMdiFrame* frame = controls::GETWNDFRAME(); frame && frame->oFavorBar.get() == this) {
    // Copied before the reset: the frame's pointer may be the last owner, and releasing it first
    // would destroy the bar in the middle of this call.
    keep = frame->oFavorBar;
    frame->oFavorBar.reset();
  }
  return controls::TControl::End(nResult);
}

// ---- Mouse ---------------------------------------------------------------------------------------

void TRbFav::LButtonDown(int nRow_, int nCol_) {
  // Remembered until the button is released: LButtonUp acts when both happen on the same item.
  oOldOver = oGetOver(nRow_, nCol_);
  // A scroll side counts as hit when there is something to scroll to on that side.
  lOverLeft = nFirst > 1 && aBtnLeft.contains(nCol_, nRow_);
  lOverRight = nFirst < nItems() && aBtnRight.contains(nCol_, nRow_);
  if (lOverLeft || lOverRight || (oOldOver && oOldOver->lEnable)) {
    lPressed = true;
    Refresh();
  }
  // With the focus here the left and right arrow keys reach HandleEvent.
  SetFocus();
}

void TRbFav::MouseMove(int nRow_, int nCol_) {
  // Kept for paintItem, which tests this point to choose the item to highlight.
  nRow = nRow_;
  nCol = nCol_;
  lOverLeft = nFirst > 1 && aBtnLeft.contains(nCol_, nRow_);
  lOverRight = nFirst < nItems() && aBtnRight.contains(nCol_, nRow_);
  TRbFavItem* over = oGetOver(nRow_, nCol_);
  if (over != oOver) {
    // The tooltip of the item left goes with it; the new one's is prepared.
    controls::HideToolTip();
    oOver = over;
    // No tooltip while a context menu is open or over a scroll button.
    if (oOver && oOver->lEnable && !oOver->cToolTip.empty() && !lMenu && !lOverLeft && !lOverRight)
      (void)controls::CheckToolTip(*this);
  }
  gui::setHandCursor(widget(), oOver && oOver->lEnable);
  Refresh();
  (void)STARTTRACKMOUSELEAVE(*this);
}

void TRbFav::ShowToolTip() {
  if (!oOver || oOver->cToolTip.empty()) return;
  // The tooltip is shown for the bar as its owner, so the item's extra texts are first copied to
  // the bar.
  cToolTipEx(oOver->cToolTipEx);
  cFoot(oOver->cFoot);
  const gui::Rect r = oOver->barRect();
  (void)controls::ShowToolTip(*this, r.bottom + 10, r.right - 8, oOver->cToolTip);
}

void TRbFav::LButtonUp(int nRow_, int nCol_) {
  // Released and repainted before the action starts, so the button does not look pressed while a
  // program or dialog opens.
  lPressed = false;
  Refresh();
  // The scroll sides are painted over the items, so they are tested first.
  if (nFirst > 1 && aBtnLeft.contains(nCol_, nRow_)) {
    GoLeft();
  } else if (nFirst < nItems() && aBtnRight.contains(nCol_, nRow_)) {
    GoRight();
  } else {
    TRbFavItem* item = oGetOver(nRow_, nCol_);
    // Pressing one item and releasing on another does nothing; nor does a click on a disabled item
    // or on a group itself.
    if (item && item == oOldOver && item->lEnable && !item->lGroup) {
      if (!item->cFileName.empty()) {
        // bOpenFile, when set, replaces the system call and has to answer by the same scale: 31
        // asks for a program, other values up to 32 report failure, above 32 is success.
        const int answer = bOpenFile ? bOpenFile(item->cFileName) : frame::SHELLEXE16("", item->cFileName, "", "", 5);
        if (answer == kNoAssociation) {
          // No program for the file's type: the user chooses one.
          (void)(bOpenAs ? bOpenAs(item->cFileName) : OPENAS(item->cFileName));
        } else if (answer <= 32)
          frame::MsgStop(base::Value("No se pudo abrir el fichero " + item->cFileName), base::Value("Atención"));
      } else if (item->bAction) {
        // What a click does is chosen in order: the file, then bAction, then the text in cAction,
        // which is evaluated when the other two are missing.
        item->bAction(*item);
      } else if (!item->cAction.empty()) {
        (void)expr::evaluate(item->cAction, expr::defaultHost(), expr::Trust::Action);
      }
    }
  }
  oOldOver = nullptr;
}

namespace {

void addEntry(controls::TMenu& menu, const std::string& prompt, std::function<void()> run, bool checked = false,
              const std::string& bitmap = {}) {
  auto entry = std::make_shared<controls::TMenuItem>();
  entry->cPrompt = prompt;
  entry->lChecked = checked;
  entry->cBitmap = bitmap;
  // The menu hands over its entry, which run does not need. run is copied, so it outlasts this
  // call.
  entry->bAction = [run](controls::TMenuItem&) { run(); };
  menu.Add(entry);
}

}  // namespace

std::shared_ptr<controls::TMenu> TRbFav::RButtonDown(int nRow_, int nCol_, bool lShow) {
  controls::HideToolTip();
  TRbFavItem* item = oGetOver(nRow_, nCol_);
  // Items with a non-zero nItem and items inside a group have no menu.
  if (item && (item->nItem != 0 || item->oParent)) return nullptr;
  auto menu = controls::TMenu::New(true);
  TRbFav* self = this;
  if (item) {
    if (!item->lGroup) {
      // Offers the direction the item does not have now.
      if (item->lHorizontal) addEntry(*menu, "Vertical", [self, item] { self->SetOrientacion(item, false); });
      else addEntry(*menu, "Horizontal", [self, item] { self->SetOrientacion(item, true); });
    }
    addEntry(*menu, "Todos verticales", [self] { self->AlignAll(false); });
    addEntry(*menu, "Todos horizontales", [self] { self->AlignAll(true); });
    addEntry(*menu, "Borrar todos", [self] { self->DeleteAllItems(); });
    menu->Add(std::make_shared<controls::TMenuItem>());
    // The number is kept instead of the pointer, so an item already gone by then is simply not
    // found.
    const int id = item->nID;
    addEntry(*menu, "Borrar", [self, id] {
      // DeleteItem changes the list being walked, so the loop returns right after it.
      for (const auto& i : self->aItems)
        if (i->nID == id) return self->DeleteItem(i.get());
    });
  } else if (nItems() > 2) {
    addEntry(*menu, "Todos verticales", [self] { self->AlignAll(false); });
    addEntry(*menu, "Todos horizontales", [self] { self->AlignAll(true); });
    addEntry(*menu, "Borrar todos", [self] { self->DeleteAllItems(); });
  }
  // While this is set, MouseMove prepares no tooltip.
  lMenu = true;
  if (lShow) controls::SHOWCONTEXTMENU(menu, nRow_, nCol_, this);
  lMenu = false;
  return menu;
}

std::vector<std::shared_ptr<controls::TControl>> TRbFav::aControls() const {
  // The parent is used when it is the frame itself, else the main window; without a frame or its
  // button bar the list is empty.
  auto* frame = dynamic_cast<controls::TMdiFrame*>(oWnd());
  if (!frame) frame = dynamic_cast<controls::TMdiFrame*>(controls::mainWindow());
  if (!frame || !frame->oBarSec) return {};
  return frame->oBarSec->aControls();
}

std::shared_ptr<controls::TMenu> TRbFav::ShowPopup(bool lShow) {
  auto menu = controls::TMenu::New(true);
  const TOutlookBar* groups = OACCESOS();
  // Trimmed like the captions below, so that the selected group matches its entry and gets the
  // check mark.
  const std::string current = groups ? base::allTrim(groups->GetText()) : std::string();
  for (const MenuAccess& a : AGETMENUACCESOS()) {
    const std::string caption = base::allTrim(a.caption);
    // The caption travels as a value to the routine that selects the group.
    addEntry(*menu, caption, [caption] { (void)OACCESOSOPTION(caption); }, caption == current, a.imgSmall);
  }
  // Opens at the bar's lower edge, above which the desktop button stands.
  if (lShow) controls::SHOWCONTEXTMENU(menu, nHeight(), 3, this);
  return menu;
}

// ---- Painting ------------------------------------------------------------------------------------

void BOTON(gui::DeviceContext& dc, const gui::Rect& r, bool lPressed, bool lHot) {
  // These are the plain look. Pressed takes precedence over hot and leaves out the innermost
  // outline.
  const int half = r.height() / 2;
  gui::Color up1 = 7697781, up2 = 5197647, low1 = 3026478, low2 = 5197647;
  gui::Color outer = 6052956, middle = 0, inner = 10329501;
  bool hasInner = true;
  if (lPressed) {
    up1 = gui::kGrey, up2 = 3487029, low1 = 2171169, low2 = 5520436;
    outer = 4861993, middle = 11179669;
    hasInner = false;
  } else if (lHot) {
    up1 = 14925214, up2 = 8417638, low1 = 4337181, low2 = 14517510;
  }
  // The halves share one row, at top + half, so an odd height leaves no gap between them.
  dc.gradientFill({r.top, r.left + 1, r.top + half + 1, r.right - 1}, up1, up2, true);
  dc.gradientFill({r.top + half, r.left + 1, r.bottom - 1, r.right - 1}, low1, low2, true);
  // The outlines must not fill their inside, or they would cover the gradients.
  dc.selectBrush(gui::Brush::hollow());
  auto outline = [&](const gui::Rect& rr, gui::Color c) {
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, c});
    dc.roundRect(rr, 5, 5);
  };
  outline(r, outer);
  outline({r.top + 1, r.left + 1, r.bottom - 1, r.right - 1}, middle);
  if (hasInner) outline({r.top + 2, r.left + 2, r.bottom - 2, r.right - 2}, inner);
}

void TRbFav::paintItem(gui::DeviceContext& dc, TRbFavItem& item, int dx, int dy) {
  // A copy: dx and dy move what is painted, while aCoors keeps its meaning for hit tests and
  // layout.
  gui::Rect r = item.aCoors;
  r.top += dy;
  r.bottom += dy;
  r.left += dx;
  r.right += dx;
  if (item.lGroup) {
    // XOR with 0xFFFFFF inverts the pane colour, which sets the group's edges apart from the pane:
    // black gives white.
    dc.fillSolidRect({r.top, r.left - 3, r.bottom - 3, r.left - 2}, 0xFFFFFF ^ nClrPane());
    dc.fillSolidRect({r.top, r.right + 1, r.bottom - 3, r.right + 2}, 0xFFFFFF ^ nClrPane());
    // The group's corner goes along as the offset, the same sum that barRect makes for hit tests.
    for (auto& sub : item.aItems) paintItem(dc, *sub, r.left, r.top);
    gui::Rect caption{r.bottom - 21, r.left + 6, r.bottom - 3, r.right};
    dc.selectFont(*oFont);
    (void)dc.drawText(item.cText, caption, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS);
    return;
  }
  // MouseLeave sets nRow to -1, so nothing is highlighted once the pointer has gone.
  const bool over = nRow >= 0 && item.barRect().contains(nCol, nRow);
  if (over) {
    if (item.lEnable) BOTON(dc, r, lPressed, true);
    else dc.frameRect(r, gui::Brush::solid(kDisabled));
  }
  // A blank image name, or one that yields no picture, falls through to the icon of the file.
  if (auto pic = item.cImage.empty() ? std::nullopt : LOADIMAGEEX(item.cImage)) {
    const gui::Point at = item.lHorizontal ? gui::Point{r.left + 6, r.top + r.height() / 2 - pic->height() / 2}
                                           : gui::Point{r.left + r.width() / 2 - pic->width() / 2, r.top + 6};
    dc.drawTransparentBitmap(*pic, at.x, at.y, gui::kMagenta);
    // Done after drawing, because RECTDISABLE greys whatever pixels already stand in the
    // rectangle.
    if (!item.lEnable) RECTDISABLE(dc, {at.y, at.x, at.y + pic->height(), at.x + pic->width()});
  } else if (item.lEsIcono) {
    const bool small = item.lHorizontal;
    const int size = small ? 16 : 32;
    // The small icon is centred in height: in a row from 1 to 26 it takes 1 - 7 + 12 = 6 to 22.
    // The large one is centred in width, 6 below the top.
    const gui::Rect icon = small ? gui::Rect{r.top - 7 + r.height() / 2, r.left + 6, r.top - 7 + r.height() / 2 + size, r.left + 6 + size}
                                 : gui::Rect{r.top + 6, r.left - 16 + r.width() / 2, r.top + 6 + size, r.left - 16 + r.width() / 2 + size};
    const gui::Bitmap& picture = small ? item.hSmlIcon : item.hIcon;
    (void)DRAWICONEX(dc, picture.isNull() ? GETICONEXT(item.cFileName, small) : picture, icon.top, icon.left, size, size);
    if (!item.lEnable) RECTDISABLE(dc, icon);
  }
  // Saved and put back at the end, as the items and the foot text share this context.
  const gui::Color saved = dc.setTextColor(item.lEnable ? nClrText() : kDisabled);
  dc.selectFont(*oFont);
  // The extension is dropped for display; cText keeps it.
  const std::string caption = CAPITALIZE(withoutExtension(item.cText));
  if (item.lHorizontal) {
    // Starts right of the small icon, which ends at 6 + 16 = 22. In the vertical form below, 40
    // clears the large one, which ends at 38.
    gui::Rect t{r.top, r.left + 30, r.bottom, r.right - 8};
    (void)dc.drawText(caption, t, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS);
  } else {
    gui::Rect t{r.top + 40, r.left + 4, r.bottom - 4, r.right - 4};
    (void)dc.drawText(caption, t, gui::DT_CENTER | gui::DT_WORDBREAK);
  }
  dc.setTextColor(saved);
}

gui::Bitmap TRbFav::render() {
  // No wider than a parent that has a width, and at least 1 so that the bitmap has a size.
  const int w = std::max(1, oWnd() && oWnd()->nWidth() > 0 ? std::min(nWidth(), oWnd()->nWidth()) : nWidth());
  const int h = std::max(1, nHeight());
  gui::Bitmap bmp(w, h, nClrPane());
  gui::DeviceContext dc(bmp);
  // The desktop button paints itself.
  if (oCombo) C5EXCLUDECLIPRECT(dc, oCombo->nTop(), oCombo->nLeft(), oCombo->nTop() + oCombo->nHeight(),
                                oCombo->nLeft() + oCombo->nWidth());
  // The two gradients overlap by two columns in the middle, so no ungraded line shows there.
  dc.gradientFill({0, 0, h, 2 + w / 2}, nClrPane(), kGrey, false);
  dc.gradientFill({0, w / 2, h, w}, kGrey, nClrPane(), false);
  dc.setTextColor(nClrText());
  dc.setBkMode(gui::BkMode::Transparent);
  const TRbFavItem* lastGroup = nullptr;
  // Items before nFirst are scrolled off to the left and are skipped.
  for (int n = nFirst; n <= nItems(); ++n) {
    TRbFavItem& item = *aItems[static_cast<std::size_t>(n - 1)];
    // An item is drawn whole or not at all: with w = 400, the first one whose right edge reaches
    // 392 ends the row.
    if (item.aCoors.right >= w - 8) break;
    paintItem(dc, item, 0, 0);
    if (item.lGroup) lastGroup = &item;
  }
  dc.fillSolidRect({h - 23, 0, h - 22, w}, kGrey);
  if (!cPie.empty()) {
    // The foot stands right of the last group shown.
    const int x = lastGroup ? lastGroup->nRight() + 3 : 0;
    gui::Rect foot{h - 17, x + 6, h - 3, w};
    (void)dc.drawText(cPie, foot, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS);
  }
  // The mouse methods test against these rectangles, so the hit areas follow the size last
  // painted.
  aBtnLeft = {0, 0, h, 18};
  aBtnRight = {0, w - 19, h, w};
  if (lOverLeft) BOTON(dc, aBtnLeft, lPressed, true);
  if (lOverRight) BOTON(dc, aBtnRight, lPressed, true);
  // Four columns, one pixel wide each. The left arrow grows from 1 to 7 pixels high, over y + 3 to
  // y + 4 and then y to y + 7; the right one shrinks the same way.
  auto arrow = [&](int x, bool left) {
    const int y = h / 2 - 3;
    for (int i = 0; i < 4; ++i)
      dc.fillSolidRect({y + (left ? 3 - i : i), x + i, y + (left ? 4 + i : 7 - i), x + i + 1}, 0xFFFFFF);
  };
  // The scroll arrows: the program's pictures when it has them, else drawn the same size.
  const std::optional<gui::Bitmap> goLeft = LOADIMAGEEX("golefav"), goRight = LOADIMAGEEX("gorifav");
  if (goLeft) dc.drawTransparentBitmap(*goLeft, 5, h / 2 - 3, gui::kMagenta);
  else arrow(5, true);
  if (goRight) dc.drawTransparentBitmap(*goRight, w - 12, h / 2 - 3, gui::kMagenta);
  else arrow(w - 12, false);
  return bmp;
}

std::optional<gui::LResult> TRbFav::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_MOUSEWHEEL:
      // The wheel's turn is the signed high word of wParam: 0xFF88 reads as -120 and scrolls
      // right. The cast to 16 bits is what brings back the sign.
      if (static_cast<std::int16_t>((nWParam >> 16) & 0xFFFF) > 0) GoLeft();
      else GoRight();
      return 0;
    case gui::WM_RBUTTONDOWN:
      (void)RButtonDown(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_KEYDOWN:
      // 37 and 39 are the key codes of the left and right arrows.
      if (nWParam == 37) GoLeft();
      if (nWParam == 39) GoRight();
      return 0;
    // The list is saved here, then the base class still gets the message for its own work.
    case gui::WM_DESTROY:
      (void)Destroy();
      return controls::TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
    default:
      return controls::TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
  }
}

void TRbFav::MouseLeave() {
  // -1 stands for a pointer outside the bar; paintItem checks for it.
  nRow = nCol = -1;
  Refresh();
}

void TRbFav::ReSize(int, int) {
  // Item heights and the stacking depend on the bar's height, so the places are computed again
  // before the resize is passed on.
  GetCoors();
  passOn();
}

}  // namespace shell
