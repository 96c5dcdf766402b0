// TQZTreeView and its items over the tree-view control of gui/.
#include "controls/browse/tqztreeview.h"

#include "base/error.h"
#include "controls/kit/tfont.h"
#include "gui/dialog_window.h"
#include "gui/system_metrics.h"

namespace controls {

namespace {

// Keeps a tree of item objects beside the nodes of the tree-view widget, the two tied together by
// the node handle. Adding inserts the node first and stores its handle in a new item, which joins
// its parent's aItems; a handle coming back from the widget is turned into an item by a
// depth-first search. Removal has to take place on both sides. Both ways of creating the tree set
// the colours and place the control before wire, which copies the colours into the palette and
// connects the widget's events to the callbacks.
std::shared_ptr<TTVItemQZ> findIn(const std::vector<std::shared_ptr<TTVItemQZ>>& items, gui::TreeItemHandle h) {
  for (const auto& item : items) {
    if (auto found = findIn(item->aItems, h)) return found;
    if (item->hItem == h) return item;
  }
  return nullptr;
}

}  // namespace

// Without a widget the handle is 0, the value GetItem takes as no item. A parent of 0 is what the
// tree passes for a top-level node.
gui::TreeItemHandle TVINSERTITEMQZ(gui::TreeViewWidget* hWnd, std::string_view cPrompt, gui::TreeItemHandle hParent,
                                   int nImage, int nImageSelected) {
  return hWnd ? hWnd->insertItem(hParent, cPrompt, nImage, nImageSelected) : 0;
}

void TVSETTEXT(gui::TreeViewWidget* hWnd, gui::TreeItemHandle hItem, std::string_view cText) {
  if (hWnd) (void)hWnd->setItemText(hItem, cText);
}

// ---- TTVItemQZ ----

std::shared_ptr<TTVItemQZ> TTVItemQZ::New(gui::TreeItemHandle hItem, TQZTreeView* oTree, std::string cPrompt,
                                          int nImage, int nImage2, int nImageSelected) {
  auto item = std::make_shared<TTVItemQZ>();
  item->hItem = hItem;
  item->oTree = oTree;
  item->cPrompt = std::move(cPrompt);
  item->nImage = nImage;
  // A negative number means not given and falls back to the normal image: nImage 3 with nImage2 -1
  // stores 3 for both.
  item->nImage2 = nImage2 < 0 ? nImage : nImage2;
  item->nImageSelected = nImageSelected < 0 ? nImage : nImageSelected;
  return item;
}

std::shared_ptr<TTVItemQZ> TTVItemQZ::Add(std::string_view cPrompt, int nImage, int nImage2, int nImageSelected) {
  gui::TreeViewWidget* w = oTree ? oTree->treeWidget() : nullptr;
  // The same fallback as in New, needed here because the node is inserted before the item exists.
  const int selected = nImageSelected < 0 ? nImage : nImageSelected;
  auto child = New(TVINSERTITEMQZ(w, cPrompt, hItem, nImage, selected), oTree, std::string(cPrompt), nImage, nImage2,
                   nImageSelected);
  // The child is recorded even when there is no widget to insert into; its handle is then 0.
  aItems.push_back(child);
  return child;
}

// The nodes go first, since their handles are known only through aItems. A caller that still holds
// one of the removed items keeps the object, but its handle no longer names a node.
void TTVItemQZ::DeleteBranches() {
  if (gui::TreeViewWidget* w = oTree ? oTree->treeWidget() : nullptr)
    for (const auto& child : aItems) w->deleteItem(child->hItem);
  aItems.clear();
}

void TTVItemQZ::Expand() {
  if (gui::TreeViewWidget* w = oTree ? oTree->treeWidget() : nullptr) w->expandItem(hItem);
}

void TTVItemQZ::SetItemText(std::string_view cText) {
  gui::TreeViewWidget* w = oTree ? oTree->treeWidget() : nullptr;
  // Leaves cPrompt alone too, so the stored text changes only when the text was passed to the
  // widget.
  if (!w) return;
  TVSETTEXT(w, hItem, cText);
  cPrompt = std::string(cText);
}

// ---- TQZTreeView ----

std::shared_ptr<TQZTreeView> TQZTreeView::New(int nRow, int nCol, TWindow& oWnd, gui::Color nClrFore,
                                              gui::Color nClrBack, bool lPixel, bool lDesign, int nWidth, int nHeight,
                                              std::string_view cMsg) {
  (void)lDesign;  // clip siblings in design mode: Qt's children never paint over each other
  auto t = std::make_shared<TQZTreeView>();
  // Text without a colour takes the parent window's, while the background takes the system's
  // window colour.
  t->nClrText(nClrFore == gui::kNoColor ? oWnd.nClrText() : nClrFore);
  t->nClrPane(nClrBack == gui::kNoColor ? gui::getSysColor(gui::COLOR_WINDOW) : nClrBack);
  t->cMsg(std::string(cMsg));
  auto* control = new gui::TreeViewWidget(oWnd.widget(), -1, 0);
  // Only the position is scaled: without lPixel, row 2 and column 10 become y 30 and x 60. Width
  // and height are pixels either way.
  control->setGeometry(lPixel ? nCol : nCol * 6, lPixel ? nRow : nRow * 15, nWidth, nHeight);
  t->placeNew(oWnd, control);
  t->oFont(TFont::New("Ms Sans Serif", 0, -9));
  // Has to follow placeNew, because wire looks up the widget and does nothing when there is none.
  t->wire();
  oWnd.AddControl(t);
  return t;
}

std::shared_ptr<TQZTreeView> TQZTreeView::ReDefine(int nId, TWindow& oWnd, gui::Color nClrFore, gui::Color nClrBack,
                                                   bool lDesign) {
  (void)lDesign;
  gui::DialogWindow* window = oWnd.dialogWindow();
  gui::ControlWidget* placeholder = window ? window->control(nId) : nullptr;
  // Only a custom control can be replaced; a missing window, an unknown id or another kind of
  // control raises an error before anything has changed.
  if (!placeholder || placeholder->kind() != gui::ControlKind::Custom)
    throw base::RuntimeError(base::EG_ARG, "GUI", 1, "Control not found in the dialog",
                             "REDEFINE TREEVIEW ID " + std::to_string(nId));
  // The template holds a plain custom control where the tree goes: the tree takes its place.
  QWidget* old = placeholder->widget();
  // Parent, id, style and geometry are taken from the old control, so this must come before it is
  // given up below.
  auto* control = new gui::TreeViewWidget(old->parentWidget(), nId, placeholder->controlStyle());
  control->setGeometry(old->geometry());
  // The window drops its entry before the widget is destroyed, so it is not left with a pointer to
  // a deleted control.
  window->forgetControl(placeholder);
  // deleteLater destroys the widget only once control is back in the event loop; hiding it keeps
  // it from showing over the tree until then.
  old->hide();
  old->deleteLater();
  auto t = std::make_shared<TQZTreeView>();
  t->nClrText(nClrFore == gui::kNoColor ? oWnd.nClrText() : nClrFore);
  t->nClrPane(nClrBack == gui::kNoColor ? gui::getSysColor(gui::COLOR_WINDOW) : nClrBack);
  t->placeNew(oWnd, control);
  t->wire();
  oWnd.AddControl(t);
  return t;
}

// Null when there is no widget or it is of another type, which is why callers test the result.
gui::TreeViewWidget* TQZTreeView::treeWidget() const { return dynamic_cast<gui::TreeViewWidget*>(widget()); }

// The handlers hold a plain pointer to this object, so it must live as long as the widget can send
// events. A colour of kNoColor leaves the palette's own in place.
void TQZTreeView::wire() {
  gui::TreeViewWidget* w = treeWidget();
  if (!w) return;
  QPalette palette = w->palette();
  if (nClrPane() != gui::kNoColor) palette.setColor(QPalette::Base, gui::toQColor(nClrPane()));
  if (nClrText() != gui::kNoColor) palette.setColor(QPalette::Text, gui::toQColor(nClrText()));
  w->setPalette(palette);
  w->onSelChanged = [this](gui::TreeItemHandle) {
    // The object's own reaction runs before the caller's callback.
    SelChanged();
    if (bChanged) bChanged();
  };
  w->onKey = [this](int nKey) { return bKeyChar ? bKeyChar(nKey) : false; };
  w->onDoubleClick = [this](gui::TreeItemHandle) {
    if (bLDblClick) bLDblClick(0, 0, 0);
  };
  w->onRightClick = [this](int x, int y) {
    // The widget reports x then y, the callback takes row then column, hence the swap.
    if (bRClicked) bRClicked(y, x, 0);
  };
}

std::shared_ptr<TTVItemQZ> TQZTreeView::Add(std::string_view cPrompt, int nImage, int nImage2, int nImageSelected) {
  const int selected = nImageSelected < 0 ? nImage : nImageSelected;
  auto item = TTVItemQZ::New(TVINSERTITEMQZ(treeWidget(), cPrompt, 0, nImage, selected), this, std::string(cPrompt),
                             nImage, nImage2, nImageSelected);
  aItems.push_back(item);
  return item;
}

void TQZTreeView::Expand() {
  // Asks only the top-level items; branches deeper down get no call of their own.
  for (const auto& item : aItems) item->Expand();
}

std::shared_ptr<TTVItemQZ> TQZTreeView::GetSelected() const {
  gui::TreeViewWidget* w = treeWidget();
  return w ? GetItem(w->selectedItem()) : nullptr;
}

std::shared_ptr<TTVItemQZ> TQZTreeView::GetItem(gui::TreeItemHandle hItem) const {
  // The test for 0 matters: an item added without a widget also has handle 0, and the search would
  // return it as a match.
  return hItem ? findIn(aItems, hItem) : nullptr;
}

void TQZTreeView::Select(const TTVItemQZ& oItem) {
  if (gui::TreeViewWidget* w = treeWidget()) (void)w->selectItem(oItem.hItem);
}

std::string TQZTreeView::GetSelText() const {
  gui::TreeViewWidget* w = treeWidget();
  return w ? w->itemText(w->selectedItem()) : std::string();
}

void TQZTreeView::SetImageList(std::vector<gui::Bitmap> list) {
  // The list is kept even without a widget, and the widget is given the stored copy.
  oImageList = std::move(list);
  if (gui::TreeViewWidget* w = treeWidget()) w->setImageList(oImageList);
}

void TQZTreeView::DeleteAll() {
  if (gui::TreeViewWidget* w = treeWidget()) w->deleteAllItems();
  // The items must go along with the nodes, or later searches could return items whose nodes are
  // gone.
  aItems.clear();
}

std::shared_ptr<TTVItemQZ> TQZTreeView::HitTest(int nRow, int nCol) const {
  gui::TreeViewWidget* w = treeWidget();
  // Row and column change places because itemAt takes x first. They are passed on unscaled, unlike
  // the position in New.
  return w ? GetItem(w->itemAt(nCol, nRow)) : nullptr;
}

}  // namespace controls
