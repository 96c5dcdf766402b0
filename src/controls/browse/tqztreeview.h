// TQZTreeView: the tree-view control of the report engine's trees, with items (TTVItemQZ) that keep
// their handle, prompt, pictures and children. Pictures are indexes into the control's image list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "controls/kit/tcontrol.h"
#include "gui/bitmap.h"
#include "gui/tree_view.h"

namespace controls {

class TQZTreeView;

class TTVItemQZ {
 public:
  gui::TreeItemHandle hItem = 0;
  TQZTreeView* oTree = nullptr;
  std::vector<std::shared_ptr<TTVItemQZ>> aItems;  // the children
  std::string cPrompt;
  int nImage = 0;
  int nImage2 = 0;
  int nImageSelected = 0;
  base::Value Cargo;

  // The second and the selected picture default to the picture.
  static std::shared_ptr<TTVItemQZ> New(gui::TreeItemHandle hItem, TQZTreeView* oTree, std::string cPrompt, int nImage,
                                        int nImage2 = -1, int nImageSelected = -1);
  // Adds a child at the end; answers it.
  std::shared_ptr<TTVItemQZ> Add(std::string_view cPrompt, int nImage = 0, int nImage2 = -1, int nImageSelected = -1);
  // Deletes the children from the control and forgets them.
  void DeleteBranches();
  void Expand();
  void SetItemText(std::string_view cText);
};

class TQZTreeView : public TControl {
 public:
  std::string className() const override { return "TQZTREEVIEW"; }

  std::vector<std::shared_ptr<TTVItemQZ>> aItems;  // the top-level items
  std::vector<gui::Bitmap> oImageList;
  Action bChanged;  // run when the selection changes
  // bKeyChar (the window's clause) sees the keys typed in the tree, Enter as VK_RETURN; true consumes it.

  // Text colour kNoColor: the owner's; pane kNoColor: the system window colour. Rows of 15 and
  // columns of 6 pixels unless lPixel.
  static std::shared_ptr<TQZTreeView> New(int nRow, int nCol, TWindow& oWnd, gui::Color nClrFore = gui::kNoColor,
                                          gui::Color nClrBack = gui::kNoColor, bool lPixel = false,
                                          bool lDesign = false, int nWidth = 200, int nHeight = 150,
                                          std::string_view cMsg = "");
  // Binds the control of number nId of a resource dialog (a custom control there).
  static std::shared_ptr<TQZTreeView> ReDefine(int nId, TWindow& oWnd, gui::Color nClrFore = gui::kNoColor,
                                               gui::Color nClrBack = gui::kNoColor, bool lDesign = false);

  std::shared_ptr<TTVItemQZ> Add(std::string_view cPrompt, int nImage = 0, int nImage2 = -1, int nImageSelected = -1);
  void VScroll() {}
  void HScroll() {}
  // Expands every top-level item.
  void Expand();
  std::shared_ptr<TTVItemQZ> GetSelected() const;
  // The item of a handle, searched depth first (children before the item); nullptr when none.
  std::shared_ptr<TTVItemQZ> GetItem(gui::TreeItemHandle hItem) const;
  void Select(const TTVItemQZ& oItem);
  std::string GetSelText() const;
  void SelChanged() {}
  void SetImageList(std::vector<gui::Bitmap> oImageList);
  void DeleteAll();
  // The item at a point (pixels in the control); nullptr when the point is on no item.
  std::shared_ptr<TTVItemQZ> HitTest(int nRow, int nCol) const;

  gui::TreeViewWidget* treeWidget() const;

 private:
  void wire();
};

// The control's own calls: insert an item as the last child of a parent (0: the root) and answer
// its handle; replace an item's text.
gui::TreeItemHandle TVINSERTITEMQZ(gui::TreeViewWidget* hWnd, std::string_view cPrompt, gui::TreeItemHandle hParent,
                                   int nImage, int nImageSelected);
void TVSETTEXT(gui::TreeViewWidget* hWnd, gui::TreeItemHandle hItem, std::string_view cText);

}  // namespace controls
