// TWBrowse: the kit's record and array browse (a header row and rows of cells from a data source,
// browse_source.h), as the system changes it: its own line painters (classic and 2007 look,
// browse_painters.h), alternating row colours that stay with their rows while the view scrolls
// (browse_colours.h), the user's colours and line style (LoadLook), a disabled state that keeps
// the browse's last image, the engine's fast record count (CalcLen), and a wheel whose bottom zone
// scrolls columns.
//
// Geometry: the client area lies inside a sunken edge of kEdge pixels. Row r (0 the header) spans
// nHRow() * (r - k) to nHRow() * (r + 1 - k) of the client area, k = 1 when lNoHead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/browse/browse_colours.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/tlinklist.h"
#include "controls/kit/tcontrol.h"
#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/font.h"
#include "gui/geometry.h"

class QScrollBar;

namespace controls {

class TC5Tooltip;
class TTimer;

class TWBrowse : public TControl, public BrowseColours {
 public:
  std::string className() const override { return "TWBROWSE"; }

  std::shared_ptr<BrowseSource> oSource;
  std::vector<std::string> aHeaders;
  std::vector<int> aColSizes;   // pixels; a missing size is the header's width or 10 characters
  std::vector<bool> aJustify;   // right-aligned columns

  // ---- The system's data (see browse_colours.h for the colours) ----
  int nPRow = 0;                // the row position whose colours the painter uses next
  bool lTCB = false;            // a column browse: it paints itself (TQZBrowse)
  int nAlturaLinea = 0;         // height of the last painted line
  bool lDrawingSel = false;     // the selected row is being painted in cell style
  bool lNoHead = false;         // no header row (set when there are no headers)
  bool lColorBlocks = false;    // 2007 look: rows on their pane colour instead of white
  bool lFixHeader = false;      // 2007 look: the header as fixed boxes from the left edge
  bool lDesactivado = false;    // the disabled state
  bool lGreyWhenDisabled = true;  // the gradient look's painter greys the text of a disabled browse
  std::optional<gui::Bitmap> hDesactivado;  // the frozen image while disabled
  int nColPos = 1;              // first visible column
  int nColAct = 0;              // the active column in cell style (0: whole rows)
  std::function<bool(int nKey, unsigned nFlags)> bKeyCharEx;
  std::function<bool(int nKey, unsigned nFlags)> bSpecialKeyDown;
  // Run on a key pressed with Alt held (WM_SYSKEYDOWN); true consumes it.
  std::function<bool(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam)> bSysKeyDown;
  // The dotted pattern of the 2007 look's cell frames, made once when the browse is made.
  gui::Brush hBrushDotted;
  // The extended-information tooltip ("INFORMACIONEXTENDIDA"): once the selected row has stayed a
  // second with the focus in the browse, bTooltipEx fills it and it shows below that row; it hides
  // after six seconds, on the next row change or when the browse loses the focus. Nothing in the
  // programs turns it on (lTooltip), so the window and its timers are only made when it is.
  bool lTooltip = false;
  std::function<void(TWBrowse&)> bTooltipEx;
  std::string cTooltipResName;
  int nTooltipFixWidth = 0, nTooltipFixHeight = 0;
  std::shared_ptr<TC5Tooltip> oTooltipEx;
  std::shared_ptr<TTimer> oTimerToolTip, oTimerToolTip2;  // show (1 s) and hide (6 s)

  static std::shared_ptr<TWBrowse> New(int nRow, int nCol, int nWidth, int nHeight, std::shared_ptr<BrowseSource> oSource,
                                       std::vector<std::string> aHeaders, std::vector<int> aColSizes, TWindow& oWnd,
                                       bool lPixels = false, int nHLine = 5, gui::Color nClrLine = 0);
  static std::shared_ptr<TWBrowse> ReDefine(int nId, std::shared_ptr<BrowseSource> oSource,
                                            std::vector<std::string> aHeaders, std::vector<int> aColSizes,
                                            TWindow& oDlg, int nHLine = 5, gui::Color nClrLine = 0);

  // The current row (1-based, 0 for none) and the count of rows.
  long nAt() const;
  long nLen() const;
  void GoTop();
  void GoBottom();
  void GoUp();
  void GoDown();
  void PageUp();
  void PageDown();
  // One column left or right (the first visible column, or the active one in cell style).
  void GoLeft();
  void GoRight();
  // Makes row n current, keeps it visible, repaints and runs bChange when the row changed.
  void GoToRow(long nRow);
  void SetSource(std::shared_ptr<BrowseSource> source);
  void Refresh(bool lErase = true) override;
  void SetColor(gui::Color nClrText, gui::Color nClrPane) override;

  // The scroll bars, as the window's styles ask for them: a browse made by New has both; one of a
  // dialog resource (a list box) has the vertical one, and the horizontal one when its style says
  // so. The vertical bar runs from 1 to the row count with the current row as its position and a
  // page of min(nRowCount, length - 1); the horizontal one has a position per column (the first
  // visible one) and a page of the columns' total width / the browse's width. A bar whose page
  // covers its whole range is hidden, as Windows does. They lie inside the sunken edge, so the
  // client area is what they leave.
  bool lVScroll = true;   // WS_VSCROLL
  bool lHScroll = true;   // WS_HSCROLL
  QScrollBar* vScrollBar() const { return oVScroll_; }
  QScrollBar* hScrollBar() const { return oHScroll_; }
  // RecuperaScrollBar: builds the scroll bars again, then goes to the top.
  void RecuperaScrollBar();
  // The client area's size: the control within its edge, less the scroll bars shown.
  int nClientWidth() const;
  int nClientHeight() const;

  // Row height: the text height + 1 + nHLine (nHLine is 0 in tree mode).
  int nHRow() const;
  int nRowHeight() const { return nHRow(); }
  int nHeaderHeight() const { return lNoHead ? 0 : nHRow(); }
  // Rows of data that fit: INT(client height / row height) - 1, one more without a header.
  int nRowCount() const;
  int nRowsVisible() const { return std::max(1, nRowCount()); }
  // The first row shown.
  long nTopRow() const { return topRow_; }
  // Widths of the columns in pixels.
  std::vector<int> columnWidths() const;

  // The screen position of the selected row (1 the first data row), 0 with no rows.
  int nRowPos() const { return nLen() > 0 ? static_cast<int>(nAt() - topRow_ + 1) : 0; }

  // ResetColor, ReSize and the pattern rotations of the row kinds: DC after the view scrolled down
  // one row, UC after it scrolled up one.
  void ResetColor() { cColor = resetColorPattern(); }
  void ReSize();
  void DC() { scrollPatternDown(cColor); }
  void UC() { scrollPatternUp(cColor); }

  // The single-line painters, into a device context whose origin is the client area. DrawLine paints
  // the data row at screen position nRow (0: the selected one) in its row colours (the plain ones
  // when lAlterClr is false) and answers the painter's bottom (-1 from the classic painter);
  // DrawSelect paints the selected row in the focus colours (the unfocused background when the
  // browse has no focus), in cell style only its active cell. A column browse paints itself: both
  // then paint nothing and answer -1.
  virtual int DrawLine(gui::DeviceContext& dc, int nRow = 0);
  virtual void DrawSelect(gui::DeviceContext& dc);
  // The record count: CalcLen for a table, the source's count otherwise.
  long CalcLen();
  // The kit's range filter over a table: only the records whose key in the current order lies
  // between uFirst and uLast (uFirst alone: equal to it) are shown; without a field the range ends.
  // Values of another type than the key are told ("TWBrowse SetFilter() types don't match with
  // current Index Key type!") and the browse carries on. The browse goes to the top.
  void SetFilter(std::string_view cField = {}, base::Value uFirst = {}, base::Value uLast = {});

  // Choose / SelFont: the font chooser on the browse's font; an accepted font is set and shown.
  void Choose();
  void SelFont() { Choose(); }
  // The browse's font (the control's when none was set).
  const gui::Font& browseFont() const { return font(); }

  // The printed listing of the rows in the preview (browse_report.h); the title defaults to the
  // owner window's. The browse stays on its row. False when nothing was printed.
  bool Report(std::string_view cTitle = {}, bool lPreview = true);

  // Disabled state: Desactivar keeps the browse's last image and shows it until Activar.
  int Desactivar();
  int Activar();
  // Paints the frozen image; its first call (with no image yet) takes it from the browse as it
  // paints now. A second Desactivar keeps the first image.
  void PaintDesactivado(gui::DeviceContext& dc);
  // The tooltip switches: SetToolTipEx turns it on with the tooltip's dialog and fixed size;
  // ActivateInfoExt turns it on or off (off hides it).
  void SetToolTipEx(std::string_view cResName, int nFixWidth, int nFixHeight);
  void ActivateInfoExt(bool lOn = true);
  // A row change: hides the tooltip, starts the wait for showing it again, then runs bChange.
  void Change();
  // The show timer's action: fills and shows the tooltip below the selected row.
  void ConfigToolTip();
  // Hides the tooltip and stops both timers.
  void FinToolTip();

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
  // The sunken edge around the client area.
  static constexpr int kEdge = 2;

  // AdjClient: the browse fills its owner's client area, less the owner's button bar on the side
  // it stands (the first bar among the owner's controls).
  void AdjClient();

  // Paints the whole browse into a device context of the window's size (what WM_PAINT does).
  void Paint(gui::DeviceContext& dc);

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 protected:
  // New's work once the object exists, for this class and the ones built on it: the source, headers,
  // sizes and lines, the window in its owner, the messages wired.
  static void build(const std::shared_ptr<TWBrowse>& b, int nRow, int nCol, int nWidth, int nHeight,
                    std::shared_ptr<BrowseSource> source, std::vector<std::string> headers, std::vector<int> sizes,
                    TWindow& oWnd, bool lPixels, int nHLine, gui::Color nClrLine);
  void wire();
  const gui::Font& font() const;
  // The columns painted, 1-based and in order: from the first visible one; a column browse puts its
  // frozen columns first.
  virtual std::vector<int> shownColumns() const;
  // What a cell of column c (1-based) shows for its value: the value itself here; a column browse
  // shows it through the column's picture.
  virtual base::Value shownValue(int, base::Value value) const { return value; }
  // The painter's line of row `nRow` (0 the header) with the current source row's values.
  struct BrowseLine lineOf(int nRow, gui::Color text, gui::Color pane, bool withSkip);
  // Scrolls the view so that `top` is the first row, rotating the row kinds with it.
  void scrollTo(long top);
  // Paints the data row at screen position nRow in the given colours; the source stays on its row.
  int paintLine(gui::DeviceContext& dc, int nRow, gui::Color text, gui::Color pane, bool selected);
  bool look07() const;
  // DrawLine's and DrawSelect's work, for any browse (a column browse calls them for itself).
  int drawLineAt(gui::DeviceContext& dc, int nRow);
  void drawSelectAt(gui::DeviceContext& dc);
  virtual bool keyDown(int nKey, unsigned nFlags);
  // Makes the scroll bars (Default's part) and keeps them on the current row and column.
  void buildScrollBars();
  // The tooltip window and its two timers, made when the tooltip is first turned on.
  void makeTooltip();
  void syncScrollBars();
  // Whether Shift is held now (the keyboard's state, as the key handler reads it).
  virtual bool shiftHeld() const;
  // Whether the browse has the keyboard focus.
  virtual bool hasFocusNow() const;
  long topRow_ = 1;
  QScrollBar* oVScroll_ = nullptr;  // children of the control: they end with it
  QScrollBar* oHScroll_ = nullptr;

 private:
  void drawTreeCell(gui::DeviceContext& dc, gui::Rect& text);
  void paintRows(gui::DeviceContext& dc);
};

// Where AdjClient puts a browse in a client area of `client` size beside a button bar of `bar` size
// in mode nBarMode (1 top, 2 left, 3 right, 4 bottom; 0 none): the bars' edges overlap the browse's
// by a pixel or two as the kit lays them out, and the browse reaches 2 pixels below the area.
gui::Rect adjClientArea(gui::Size client, int nBarMode, gui::Size bar);

}  // namespace controls
