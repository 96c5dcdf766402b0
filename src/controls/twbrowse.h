// TWBrowse: the kit's basic browse: a header row and rows of cells from a data source
// (browse_source.h), one row current and highlighted, moved by keys, clicks and the modal seam.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/browse_source.h"
#include "controls/tcontrol.h"
#include "controls/tlinklist.h"
#include "gui/font.h"

namespace controls {

class TWBrowse : public TControl {
 public:
  std::string className() const override { return "TWBROWSE"; }

  std::shared_ptr<BrowseSource> oSource;
  std::vector<std::string> aHeaders;
  std::vector<int> aColSizes;   // pixels; a missing size is the header's width or 10 characters
  int nLineStyle = 1;           // 0: no grid lines; otherwise grey lines between cells
  gui::Color nClrHeader = gui::kNoColor;

  static std::shared_ptr<TWBrowse> New(int nRow, int nCol, int nWidth, int nHeight, std::shared_ptr<BrowseSource> oSource,
                                       std::vector<std::string> aHeaders, std::vector<int> aColSizes, TWindow& oWnd,
                                       bool lPixels = false);
  static std::shared_ptr<TWBrowse> ReDefine(int nId, std::shared_ptr<BrowseSource> oSource,
                                            std::vector<std::string> aHeaders, std::vector<int> aColSizes,
                                            TWindow& oDlg);

  // The current row (1-based, 0 for none) and the count of rows.
  long nAt() const;
  long nLen() const;
  void GoTop();
  void GoBottom();
  void GoUp();
  void GoDown();
  void PageUp();
  void PageDown();
  // Makes row n current, keeps it visible, repaints and runs bChange when the row changed.
  void GoToRow(long nRow);
  void SetSource(std::shared_ptr<BrowseSource> source);
  void Refresh(bool lErase = true) override;

  int nRowHeight() const;
  int nHeaderHeight() const;
  int nRowsVisible() const;
  // The first row shown.
  long nTopRow() const { return topRow_; }
  // Widths of the columns in pixels.
  std::vector<int> columnWidths() const;

  // Tree mode: one row per visible item of the list, indented by level after the item's open or
  // closed picture; a double click or Enter opens or closes the current item. Grid lines are off.
  void SetTree(std::shared_ptr<TLinkList> tree);
  std::shared_ptr<TLinkList> oTree;  // the list shown in tree mode, none otherwise
  // The item of the current row in tree mode; nullptr otherwise.
  std::shared_ptr<TTreeItem> currentTreeItem() const;
  // Opens or closes the current item in tree mode and repaints; false when nothing changed.
  bool ToggleTreeItem();
  // Pixels a tree row is indented by per level below the first.
  static constexpr int kTreeIndent = 16;

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void wire();
  void paint(gui::DeviceContext& dc);
  void drawTreeCell(gui::DeviceContext& dc, gui::Rect& text, int rowHeight);
  const gui::Font& font() const;
  long topRow_ = 1;
};

}  // namespace controls
