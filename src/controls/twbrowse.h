// TWBrowse: the kit's basic browse: a header row and rows of cells from a data source
// (browse_source.h), one row current and highlighted, moved by keys, clicks and the modal seam.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/browse_source.h"
#include "controls/tcontrol.h"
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

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  void wire();
  void paint(gui::DeviceContext& dc);
  const gui::Font& font() const;
  long topRow_ = 1;
};

}  // namespace controls
