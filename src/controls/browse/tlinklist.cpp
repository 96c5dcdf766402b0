// The kit's tree items and their lists, and the rows a browse shows of them.
#include "controls/browse/tlinklist.h"

namespace controls {

// Keeps a tree as linked lists of items, where an item may own a list of the next level, and
// flattens it into rows for a browse. TLinkList::Eval walks every item whether open or not, while
// TreeSource::visible descends only into open ones. The rows are worked out anew on each call, so
// opening or closing an item shows at once, and current_ is a position in that changing list
// rather than a link to an item.
std::optional<gui::Bitmap> TreePicture::image() const {
  if (descriptor) return browseBitmap(*descriptor);
  if (bitmap.isNull()) return std::nullopt;
  return bitmap;
}

// ---- TTreeItem ----

std::shared_ptr<TTreeItem> TTreeItem::New(std::string prompt, int level, TreePictureRef open, TreePictureRef close) {
  auto item = std::make_shared<TTreeItem>();
  item->cPrompt = std::move(prompt);
  item->nLevel = level;
  item->hBmpOpen = std::move(open);
  item->hBmpClose = std::move(close);
  return item;
}

void TTreeItem::Open() {
  if (oTree) lOpened = true;
}

void TTreeItem::Close() {
  if (oTree) lOpened = false;
}

void TTreeItem::Toggle() {
  if (oTree) lOpened = !lOpened;
}

void TTreeItem::SetTree(std::shared_ptr<TLinkList> tree) {
  oTree = std::move(tree);
  // The first item has no previous one in its own list, so its oPrev serves as the way up to the
  // parent.
  if (oTree && oTree->oFirst) oTree->oFirst->oPrev = weak_from_this();
}

void TTreeItem::End() {
  if (oTree) oTree->End();
  oTree.reset();
  oNext.reset();
  oPrev.reset();
}

// ---- TLinkList ----

std::shared_ptr<TTreeItem> TLinkList::Add(std::string prompt, int level, TreePictureRef open, TreePictureRef close,
                                          bool opened) {
  auto item = TTreeItem::New(std::move(prompt), level, std::move(open), std::move(close));
  item->lOpened = opened;
  if (!oFirst) {
    oFirst = item;
  } else {
    oLast->oNext = item;
    item->oPrev = oLast;
  }
  oLast = item;
  return item;
}

void TLinkList::OpenAll() {
  Eval([](TTreeItem& item) { item.Open(); });
}

std::shared_ptr<TTreeItem> TLinkList::GetLast() const {
  // An open item whose subtree is empty shows nothing below it, so it is itself the last one.
  if (oLast && oLast->lOpened && oLast->oTree && oLast->oTree->oFirst) return oLast->oTree->GetLast();
  return oLast;
}

int TLinkList::nCount() const {
  int n = 0;
  Eval([&n](TTreeItem&) { ++n; });
  return n;
}

void TLinkList::Eval(const std::function<void(TTreeItem&)>& fn) const {
  for (auto item = oFirst; item; item = item->oNext) {
    fn(*item);
    // The subtree and oNext are read after the callback, so a callback that unlinks the item cuts
    // the walk short.
    if (item->oTree) item->oTree->Eval(fn);
  }
}

void TLinkList::End() {
  // Unlinked from the end so that no chain of owners is left behind.
  auto item = oFirst;
  oFirst.reset();
  oLast.reset();
  while (item) {
    // Taken before End, which resets the item's oNext.
    auto next = item->oNext;
    item->End();
    item = next;
  }
}

// ---- TreeSource ----

TreeSource::TreeSource(std::shared_ptr<TLinkList> tree) : tree_(std::move(tree)) {
  current_ = rowCount() > 0 ? 1 : 0;
}

std::vector<std::shared_ptr<TTreeItem>> TreeSource::visible() const {
  std::vector<std::shared_ptr<TTreeItem>> rows;
  // A std::function rather than a plain lambda, because the walk calls itself by name.
  std::function<void(const TLinkList&)> walk = [&](const TLinkList& list) {
    for (auto item = list.oFirst; item; item = item->oNext) {
      rows.push_back(item);
      // With A open over A1 and A2, followed by B, the rows are A, A1, A2, B; with A closed they
      // are A, B.
      if (item->lOpened && item->oTree) walk(*item->oTree);
    }
  };
  if (tree_) walk(*tree_);
  return rows;
}

long TreeSource::rowCount() const { return static_cast<long>(visible().size()); }

bool TreeSource::goToRow(long row) {
  if (row < 1 || row > rowCount()) return false;
  current_ = row;
  return true;
}

std::shared_ptr<TTreeItem> TreeSource::item(long row) const {
  auto rows = visible();
  // The position is checked against the rows as they are now, since closing an item can leave
  // fewer than before.
  if (row < 1 || row > static_cast<long>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(row) - 1];
}

std::string TreeSource::cellText(int column) const {
  auto it = currentItem();
  return column == 1 && it ? it->cPrompt : std::string();
}

bool TreeSource::toggleCurrent() {
  auto it = currentItem();
  if (!it || !it->oTree) return false;
  // Only rows below the current one appear or vanish, so current_ still names the same item.
  it->Toggle();
  return true;
}

}  // namespace controls
