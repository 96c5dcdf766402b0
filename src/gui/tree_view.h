// A tree-view control: items with a text and two pictures of an image list (one shown while the
// item is selected), each child of another item or of the root, known by a handle.
//
// Handles are numbers the control gives out (never 0); a handle of a deleted item finds nothing, so
// a stale handle is harmless. Pictures are indexes into the image list (0-based; -1 for none).
#pragma once

#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/geometry.h"

namespace gui {

using TreeItemHandle = std::uint64_t;

class TreeViewWidget : public QTreeWidget, public ControlWidget {
 public:
  TreeViewWidget(QWidget* parent, int id, unsigned style);
  QWidget* widget() override { return this; }

  // ---- What the program does ----
  std::string text() const override;  // the selected item's text
  void setText(std::string_view) override {}
  // Inserts an item as the last child of `parent` (0: the root); answers its handle.
  TreeItemHandle insertItem(TreeItemHandle parent, std::string_view text, int image, int selectedImage);
  bool contains(TreeItemHandle item) const { return items_.count(item) > 0; }
  std::string itemText(TreeItemHandle item) const;
  bool setItemText(TreeItemHandle item, std::string_view text);
  TreeItemHandle parentItem(TreeItemHandle item) const;
  std::vector<TreeItemHandle> children(TreeItemHandle item) const;  // 0: the top-level items
  void deleteItem(TreeItemHandle item);  // with its children
  void deleteAllItems();
  void expandItem(TreeItemHandle item);
  bool isItemExpanded(TreeItemHandle item) const;
  TreeItemHandle selectedItem() const;   // 0 when none
  bool selectItem(TreeItemHandle item);  // the program's choice; runs onSelChanged
  // The item at a point of the control (pixels from its top left); 0 when the point is on none.
  TreeItemHandle itemAt(int x, int y) const;
  // The item's rectangle in the control's pixels; empty when it is not shown.
  Rect itemRect(TreeItemHandle item) const;
  void setImageList(std::vector<Bitmap> images);
  const std::vector<Bitmap>& imageList() const { return images_; }
  // The picture index shown for an item now (its selected picture while selected).
  int shownImage(TreeItemHandle item) const;

  // ---- What a person does ----
  // Chooses the n-th item (1-based) of every item, depth first, parents before children.
  bool select(int index) override;
  int selection() const override;
  std::vector<std::string> items() const override;  // the texts, depth first

  std::function<void(TreeItemHandle)> onSelChanged;
  std::function<void(TreeItemHandle)> onDoubleClick;
  // A key pressed in the control: the character typed (or VK_RETURN for Enter); true consumes it.
  std::function<bool(int)> onKey;
  // A right click (or the context-menu key) at (x, y) of the control.
  std::function<void(int x, int y)> onRightClick;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QTreeWidgetItem* find(TreeItemHandle item) const;
  TreeItemHandle handleOf(const QTreeWidgetItem* item) const;
  void forget(QTreeWidgetItem* item);
  void updateIcon(QTreeWidgetItem* item, bool selected);
  std::vector<QTreeWidgetItem*> depthFirst() const;

  std::unordered_map<TreeItemHandle, QTreeWidgetItem*> items_;
  std::vector<Bitmap> images_;
  TreeItemHandle nextHandle_ = 1;
  QTreeWidgetItem* lastSelected_ = nullptr;
};

}  // namespace gui
