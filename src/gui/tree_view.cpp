// The tree-view control over Qt's tree widget.
#include "gui/tree_view.h"

#include <QContextMenuEvent>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>

#include "gui/messages.h"
#include "gui/qt_text.h"

namespace gui {

namespace {
constexpr int kHandleRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;
}  // namespace

TreeViewWidget::TreeViewWidget(QWidget* parent, int id, unsigned style)
    : QTreeWidget(parent), ControlWidget(ControlKind::Custom, id, style) {
  setColumnCount(1);
  header()->hide();
  setRootIsDecorated(true);  // buttons and lines at the root
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusPolicy(Qt::StrongFocus);
  QObject::connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
    // The item left may be one being deleted: only the one remembered (forgotten on deletion) is used.
    if (lastSelected_) updateIcon(lastSelected_, false);
    if (now) updateIcon(now, true);
    lastSelected_ = now;
    if (onSelChanged) onSelChanged(handleOf(now));
  });
  QObject::connect(this, &QTreeWidget::itemDoubleClicked, [this](QTreeWidgetItem* item, int) {
    if (onDoubleClick) onDoubleClick(handleOf(item));
  });
}

QTreeWidgetItem* TreeViewWidget::find(TreeItemHandle item) const {
  auto it = items_.find(item);
  return it == items_.end() ? nullptr : it->second;
}

TreeItemHandle TreeViewWidget::handleOf(const QTreeWidgetItem* item) const {
  return item ? item->data(0, kHandleRole).toULongLong() : 0;
}

std::string TreeViewWidget::text() const {
  const QTreeWidgetItem* item = currentItem();
  return item ? fromQString(item->text(0)) : std::string();
}

TreeItemHandle TreeViewWidget::insertItem(TreeItemHandle parent, std::string_view text, int image, int selectedImage) {
  QTreeWidgetItem* under = parent ? find(parent) : nullptr;
  if (parent && !under) return 0;
  auto* item = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(this);
  const TreeItemHandle handle = nextHandle_++;
  item->setText(0, toQString(text));
  item->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(handle));
  item->setData(0, kImageRole, image);
  item->setData(0, kSelectedImageRole, selectedImage);
  items_[handle] = item;
  updateIcon(item, false);
  return handle;
}

std::string TreeViewWidget::itemText(TreeItemHandle handle) const {
  const QTreeWidgetItem* item = find(handle);
  return item ? fromQString(item->text(0)) : std::string();
}

bool TreeViewWidget::setItemText(TreeItemHandle handle, std::string_view text) {
  QTreeWidgetItem* item = find(handle);
  if (!item) return false;
  item->setText(0, toQString(text));
  return true;
}

TreeItemHandle TreeViewWidget::parentItem(TreeItemHandle handle) const {
  const QTreeWidgetItem* item = find(handle);
  return item ? handleOf(item->parent()) : 0;
}

std::vector<TreeItemHandle> TreeViewWidget::children(TreeItemHandle handle) const {
  std::vector<TreeItemHandle> out;
  if (handle == 0) {
    for (int i = 0; i < topLevelItemCount(); ++i) out.push_back(handleOf(topLevelItem(i)));
  } else if (const QTreeWidgetItem* item = find(handle)) {
    for (int i = 0; i < item->childCount(); ++i) out.push_back(handleOf(item->child(i)));
  }
  return out;
}

void TreeViewWidget::forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
  items_.erase(handleOf(item));
  if (lastSelected_ == item) lastSelected_ = nullptr;
}

void TreeViewWidget::deleteItem(TreeItemHandle handle) {
  QTreeWidgetItem* item = find(handle);
  if (!item) return;
  forget(item);
  delete item;
}

void TreeViewWidget::deleteAllItems() {
  items_.clear();
  lastSelected_ = nullptr;
  clear();
}

void TreeViewWidget::expandItem(TreeItemHandle handle) {
  if (QTreeWidgetItem* item = find(handle)) item->setExpanded(true);
}

bool TreeViewWidget::isItemExpanded(TreeItemHandle handle) const {
  const QTreeWidgetItem* item = find(handle);
  return item && item->isExpanded();
}

TreeItemHandle TreeViewWidget::selectedItem() const { return handleOf(currentItem()); }

bool TreeViewWidget::selectItem(TreeItemHandle handle) {
  QTreeWidgetItem* item = find(handle);
  if (!item) return false;
  setCurrentItem(item);
  return true;
}

TreeItemHandle TreeViewWidget::itemAt(int x, int y) const {
  const QPoint inViewport = viewport()->mapFrom(this, QPoint(x, y));
  if (!viewport()->rect().contains(inViewport)) return 0;
  return handleOf(QTreeWidget::itemAt(inViewport));
}

Rect TreeViewWidget::itemRect(TreeItemHandle handle) const {
  const QTreeWidgetItem* item = find(handle);
  if (!item) return {};
  const QRect r = visualItemRect(item);
  if (r.isEmpty()) return {};
  const QPoint topLeft = viewport()->mapTo(this, r.topLeft());
  return Rect{topLeft.y(), topLeft.x(), topLeft.y() + r.height(), topLeft.x() + r.width()};
}

void TreeViewWidget::setImageList(std::vector<Bitmap> images) {
  images_ = std::move(images);
  int side = 0;
  for (const Bitmap& b : images_) side = std::max({side, b.width(), b.height()});
  if (side > 0) setIconSize(QSize(side, side));
  for (auto& [handle, item] : items_) updateIcon(item, item == currentItem());
}

int TreeViewWidget::shownImage(TreeItemHandle handle) const {
  const QTreeWidgetItem* item = find(handle);
  if (!item) return -1;
  return item->data(0, item == currentItem() ? kSelectedImageRole : kImageRole).toInt();
}

void TreeViewWidget::updateIcon(QTreeWidgetItem* item, bool selected) {
  const int index = item->data(0, selected ? kSelectedImageRole : kImageRole).toInt();
  if (index >= 0 && index < static_cast<int>(images_.size()) && !images_[static_cast<size_t>(index)].isNull())
    item->setIcon(0, QIcon(QPixmap::fromImage(images_[static_cast<size_t>(index)].image())));
  else
    item->setIcon(0, QIcon());
}

void TreeViewWidget::keyPressEvent(QKeyEvent* e) {
  int key = 0;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    key = VK_RETURN;
  } else {
    const std::string typed = fromQString(e->text());
    if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 32) key = static_cast<unsigned char>(typed[0]);
  }
  if (key != 0 && onKey && onKey(key)) return;
  QTreeWidget::keyPressEvent(e);
}

void TreeViewWidget::contextMenuEvent(QContextMenuEvent* e) {
  if (!onRightClick) {
    QTreeWidget::contextMenuEvent(e);
    return;
  }
  onRightClick(e->pos().x(), e->pos().y());
  e->accept();
}

std::vector<QTreeWidgetItem*> TreeViewWidget::depthFirst() const {
  std::vector<QTreeWidgetItem*> out;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i) walk(topLevelItem(i));
  return out;
}

bool TreeViewWidget::select(int index) {
  auto all = depthFirst();
  if (!acceptsPerson() || index < 1 || index > static_cast<int>(all.size()) || !requestFocus()) return false;
  setCurrentItem(all[static_cast<size_t>(index) - 1]);
  return true;
}

int TreeViewWidget::selection() const {
  auto all = depthFirst();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == currentItem()) return static_cast<int>(i) + 1;
  return 0;
}

std::vector<std::string> TreeViewWidget::items() const {
  std::vector<std::string> out;
  for (QTreeWidgetItem* item : depthFirst()) out.push_back(fromQString(item->text(0)));
  return out;
}

}  // namespace gui
