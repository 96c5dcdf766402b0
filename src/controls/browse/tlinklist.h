// The kit's tree items and their lists: a TLinkList holds the items of one level, in order; an item
// may hang a list of the next level (its subtree), shown while the item is open. A browse shows a
// list in tree mode (TWBrowse::SetTree) through TreeSource, one row per visible item.
//
// Ownership runs down the tree (a list owns its items, an item its subtree); the links back up and
// to the previous item are weak.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/value.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_source.h"
#include "gui/bitmap.h"

namespace controls {

class TLinkList;

// A picture of a tree item: a descriptor of the browses' bitmap registry (a resource picture) or a
// bitmap read from a file. Pictures are shared: items that name the same picture hold the same one.
struct TreePicture {
  std::optional<BitmapDescriptor> descriptor;  // resource pictures
  gui::Bitmap bitmap;                          // file pictures
  // The bitmap to draw; nullopt when it cannot be had.
  std::optional<gui::Bitmap> image() const;
};
using TreePictureRef = std::shared_ptr<const TreePicture>;

class TTreeItem : public std::enable_shared_from_this<TTreeItem> {
 public:
  std::string cPrompt;
  int nLevel = 1;
  TreePictureRef hBmpOpen;   // none when no picture was named
  TreePictureRef hBmpClose;
  bool lOpened = false;
  std::shared_ptr<TLinkList> oTree;  // the subtree, when the item has one
  std::shared_ptr<TTreeItem> oNext;  // the next item of the same level
  std::weak_ptr<TTreeItem> oPrev;    // the previous item; the first item of a subtree: its parent
  base::Value Cargo;

  static std::shared_ptr<TTreeItem> New(std::string cPrompt, int nLevel, TreePictureRef hBmpOpen,
                                        TreePictureRef hBmpClose);
  // Open and Close act on an item with a subtree only.
  void Open();
  void Close();
  void Toggle();
  bool IsOpened() const { return lOpened; }
  // Hangs a list under the item as its subtree; the list's first item points back to the item.
  void SetTree(std::shared_ptr<TLinkList> tree);
  std::string GetText() const { return cPrompt; }
  void SetText(std::string text) { cPrompt = std::move(text); }
  // The picture shown now: the open one while open, else the closed one.
  TreePictureRef picture() const { return lOpened ? hBmpOpen : hBmpClose; }
  // Forgets the subtree and the links; the pictures are shared and stay.
  void End();
};

class TLinkList {
 public:
  std::shared_ptr<TTreeItem> oFirst;
  std::shared_ptr<TTreeItem> oLast;

  static std::shared_ptr<TLinkList> New() { return std::make_shared<TLinkList>(); }
  // Adds an item at the end; answers it.
  std::shared_ptr<TTreeItem> Add(std::string cPrompt, int nLevel = 1, TreePictureRef hBmpOpen = nullptr,
                                 TreePictureRef hBmpClose = nullptr, bool lOpened = false);
  // Opens every item that has a subtree, at every level.
  void OpenAll();
  // The last item shown: the last of this level, or the last shown of its subtree while open.
  std::shared_ptr<TTreeItem> GetLast() const;
  // The count of items of every level.
  int nCount() const;
  // Runs the callback on every item, each before its subtree.
  void Eval(const std::function<void(TTreeItem&)>& fn) const;
  // Ends every item; the pictures are shared and cached, so they are left alone.
  void End();
};

// The rows of a browse in tree mode: the items of a list and, under each open item, its subtree.
// One column, the prompt; the browse indents it by level and draws the item's picture before it.
class TreeSource : public BrowseSource {
 public:
  explicit TreeSource(std::shared_ptr<TLinkList> tree);

  long rowCount() const override;
  long currentRow() const override { return current_; }
  bool goToRow(long row) override;
  int columnCount() const override { return 1; }
  std::string cellText(int column) const override;

  // The item of a row (1-based); nullptr outside the rows.
  std::shared_ptr<TTreeItem> item(long row) const;
  std::shared_ptr<TTreeItem> currentItem() const { return item(current_); }
  // Opens or closes the current item, keeping it current; false when it has no subtree.
  bool toggleCurrent();
  const std::shared_ptr<TLinkList>& tree() const { return tree_; }

 private:
  std::vector<std::shared_ptr<TTreeItem>> visible() const;
  std::shared_ptr<TLinkList> tree_;
  long current_ = 0;
};

}  // namespace controls
