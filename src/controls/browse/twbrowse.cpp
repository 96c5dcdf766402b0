// TWBrowse: painting rows from the source through the line painters, moving the current row, the
// row-kind pattern and the disabled state.
//
// Sections: construction - moves and scrolling - painting - record count - disabled state - events.
#include "controls/browse/twbrowse.h"

#include <numeric>

#include "controls/bars/tbar.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/browse_count.h"
#include "controls/browse/browse_painters.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowseex.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/appearance.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/looks.h"
#include "controls/kit/notice_box.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/ttimer.h"
#include "controls/mdi/mdi_layout.h"
#include "controls/mdi/tmdi.h"
#include "dbf/workarea.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_template.h"
#include "gui/scroll_bar.h"
#include "gui/session.h"
#include "gui/system_metrics.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"

namespace controls {

// ============================================================================================
// Construction
// ============================================================================================

void TWBrowse::build(const std::shared_ptr<TWBrowse>& b, int nRow, int nCol, int nWidth, int nHeight,
                     std::shared_ptr<BrowseSource> source, std::vector<std::string> headers, std::vector<int> sizes,
                     TWindow& oWnd, bool lPixels, int nHLine, gui::Color nClrLine) {
  // The source, headers and sizes are stored before wire() runs, because wire() derives lNoHead
  // from the headers and measures the columns for the scroll bars. The object arrives already
  // constructed, so className() inside wire() answers for its real class.
  b->oSource = std::move(source);
  b->aHeaders = std::move(headers);
  b->aColSizes = std::move(sizes);
  b->nHLine = nHLine;
  b->nxClrLine = nClrLine;
  auto* control = new gui::CustomControl(oWnd.widget(), gui::ControlKind::Browse, -1, 0);
  const int left = colToPixels(nCol, lPixels), top = rowToPixels(nRow, lPixels);
  gui::moveWindow(*control, gui::Rect{top, left, top + nHeight, left + nWidth});
  // placeNew() has to come before wire(), which fetches the control back through controlWidget()
  // and hangs its callbacks on it.
  b->placeNew(oWnd, control);
  b->wire();
  oWnd.AddControl(b);
}

std::shared_ptr<TWBrowse> TWBrowse::New(int nRow, int nCol, int nWidth, int nHeight, std::shared_ptr<BrowseSource> source,
                                        std::vector<std::string> headers, std::vector<int> sizes, TWindow& oWnd,
                                        bool lPixels, int nHLine, gui::Color nClrLine) {
  auto b = std::make_shared<TWBrowse>();
  build(b, nRow, nCol, nWidth, nHeight, std::move(source), std::move(headers), std::move(sizes), oWnd, lPixels, nHLine,
        nClrLine);
  return b;
}

// Binds a control the dialog already has instead of creating one, so it takes no position or size.
// As in build(), the data members must be filled before wire() is called.
std::shared_ptr<TWBrowse> TWBrowse::ReDefine(int nId, std::shared_ptr<BrowseSource> source,
                                             std::vector<std::string> headers, std::vector<int> sizes, TWindow& oDlg,
                                             int nHLine, gui::Color nClrLine) {
  auto b = std::make_shared<TWBrowse>();
  b->bindResource(oDlg, nId, {gui::ControlKind::Browse, gui::ControlKind::Custom}, "LISTBOX FIELDS");
  // The resource's control is a list box: it always scrolls rows; columns when its style says so.
  b->lVScroll = true;
  // The control is tested before its style is read; with no control bound, the browse gets no
  // horizontal bar.
  b->lHScroll = b->controlWidget() && (b->controlWidget()->controlStyle() & gui::CS_HSCROLL) != 0;
  b->oSource = std::move(source);
  b->aHeaders = std::move(headers);
  b->aColSizes = std::move(sizes);
  b->nHLine = nHLine;
  b->nxClrLine = nClrLine;
  b->wire();
  oDlg.AddControl(b);
  return b;
}

// Shared last step of build() and ReDefine(): settles colours and look, builds the bars and
// connects the control's callbacks. It needs the control bound and the headers and source set. The
// callbacks capture the raw this pointer, so they must not run after the browse is gone.
void TWBrowse::wire() {
  lNoHead = aHeaders.empty();
  lClassic(LCLASSIC());
  // Two class names switch this flag on. They skip LoadLook() below, and DrawLine() and
  // DrawSelect() then paint nothing for them.
  lTCB = className() == "TQZBROWSE" || className() == "TCBROWSE";
  // The inherited colours may be kNoColor, meaning unset. The painters need real ones, so an unset
  // pane becomes white and an unset text becomes 0, which is black.
  nXClrPane = nClrPane() == gui::kNoColor ? gui::kWhite : nClrPane();
  nxClrText = nClrText() == gui::kNoColor ? 0 : nClrText();
  nClrBackFocusNoFocused = gui::kGrey;
  hBrushDotted = CREATEDOTTEDBRUSH();
  if (!lTCB) LoadLook();
  ResetColor();
  nPRow = 0;
  buildScrollBars();
  ReSize();
  auto* control = static_cast<gui::CustomControl*>(controlWidget());
  control->onSelect = [this](int row) { GoToRow(row); };
  control->onSelection = [this] { return static_cast<int>(nAt()); };
  // Lists the whole source as text, one string per row with tabs between the cells. Reading a cell
  // requires the source to stand on its row, so the walk moves the source itself and must put it
  // back on the row it started from, or the selection would change silently.
  control->onItems = [this] {
    std::vector<std::string> rows;
    if (!oSource) return rows;
    long keep = oSource->currentRow();
    for (long r = 1; r <= oSource->rowCount(); ++r) {
      oSource->goToRow(r);
      std::string line;
      for (int c = 1; c <= oSource->columnCount(); ++c) line += (c > 1 ? "\t" : "") + oSource->cellText(c);
      rows.push_back(line);
    }
    oSource->goToRow(keep);
    return rows;
  };
  // A press on a tree row that can be toggled opens or closes it and stops there; bLDblClick runs
  // for the other rows, with zeros since no mouse position is known.
  control->onPress = [this] {
    if (ToggleTreeItem()) return;
    if (bLDblClick) bLDblClick(0, 0, 0);
  };
}

// The browse paints with its own pair of colours, nxClrText and nXClrPane, so a change has to
// reach them as well as the base class. Passing kNoColor for one of them leaves that colour as it
// was.
void TWBrowse::SetColor(gui::Color text, gui::Color pane) {
  TControl::SetColor(text, pane);
  if (text != gui::kNoColor) nxClrText = text;
  if (pane != gui::kNoColor) nXClrPane = pane;
}

// Looks for a font in three places: the one set on the browse, then the control's, then a static
// default. The last keeps the reference valid when there is no control yet.
const gui::Font& TWBrowse::font() const {
  static const gui::Font fallback;
  auto* c = controlWidget();
  return oFont() ? oFont()->font() : (c ? c->controlFont() : fallback);
}

long TWBrowse::nAt() const { return oSource ? oSource->currentRow() : 0; }
long TWBrowse::nLen() const { return oSource ? oSource->rowCount() : 0; }

// Trees are measured without a line style, in step with lineOf(), which also passes 0 for them.
// The two must agree, or mouse hits and row counts would drift from what is painted.
int TWBrowse::nHRow() const { return browseLineHeight(font(), oTree ? 0 : nHLine); }

// Counts the data rows that fit whole, with one line set aside for the header. A client height of
// 200 and lines of 20 give 9 rows, or 10 when there is no header.
int TWBrowse::nRowCount() const {
  return nClientHeight() / nHRow() - 1 + (lNoHead ? 1 : 0);
}

// The width left for cells once both edges and a visible vertical bar are taken off. It depends on
// whether the bar is shown at this moment, so syncScrollBars() must have run for the answer to be
// current.
int TWBrowse::nClientWidth() const {
  const bool bar = gui::isScrollBarShown(oVScroll_);
  return std::max(0, nWidth() - 2 * kEdge - (bar ? gui::getSystemMetrics(gui::SM_CXVSCROLL) : 0));
}

int TWBrowse::nClientHeight() const {
  const bool bar = gui::isScrollBarShown(oHScroll_);
  return std::max(0, nHeight() - 2 * kEdge - (bar ? gui::getSystemMetrics(gui::SM_CYHSCROLL) : 0));
}

// One width per column, for as many columns as the source or the headers have, whichever is more.
// A positive size in aColSizes wins; otherwise the header text plus 8 pixels counts, but no less
// than ten average characters. With 6-pixel characters, a 45-pixel header gives max(53, 60) = 60.
std::vector<int> TWBrowse::columnWidths() const {
  int columns = std::max(oSource ? oSource->columnCount() : 0, static_cast<int>(aHeaders.size()));
  std::vector<int> widths;
  for (int c = 0; c < columns; ++c) {
    if (c < static_cast<int>(aColSizes.size()) && aColSizes[static_cast<size_t>(c)] > 0)
      widths.push_back(aColSizes[static_cast<size_t>(c)]);
    else if (c < static_cast<int>(aHeaders.size()))
      widths.push_back(std::max(font().textWidth(aHeaders[static_cast<size_t>(c)]) + 8, 10 * font().metrics().aveCharWidth));
    else
      widths.push_back(10 * font().metrics().aveCharWidth);
  }
  return widths;
}

// The bars are settled first because a visible horizontal bar takes height from the client area,
// and so changes nRowCount(), on which the colour pattern and the top row depend.
void TWBrowse::ReSize() {
  syncScrollBars();
  cColor = resizeColorPattern(nRowCount());
  // The selected row stays on screen: its position is at most the rows that now fit.
  const int most = std::max(nRowCount(), 1);
  // With the current row 20 and 6 rows fitting, the top becomes 15, which leaves row 20 on the
  // sixth and last line.
  if (nRowPos() > most) topRow_ = nAt() - most + 1;
}

// ============================================================================================
// Scroll bars
// ============================================================================================

void TWBrowse::buildScrollBars() {
  QWidget* control = widget();
  if (!control) return;
  TWBrowse* self = this;
  // A bar is made once, when its pointer is still null, so this method can be called again without
  // doubling it. RecuperaScrollBar() clears the pointers to force new ones.
  if (lVScroll && !oVScroll_) {
    oVScroll_ = gui::newScrollBar(control, true, [self](gui::ScrollActionKind action, int nThumb) {
      switch (action) {
        case gui::ScrollActionKind::LineOn: self->GoDown(); break;
        case gui::ScrollActionKind::LineBack: self->GoUp(); break;
        case gui::ScrollActionKind::PageOn: self->PageDown(); break;
        case gui::ScrollActionKind::PageBack: self->PageUp(); break;
        case gui::ScrollActionKind::ToStart: self->GoTop(); break;
        case gui::ScrollActionKind::ToEnd: self->GoBottom(); break;
        // The thumb's range is the row numbers themselves, from 1 to the length, so its value goes
        // straight to GoToRow(), which clamps it.
        case gui::ScrollActionKind::ThumbMove: self->GoToRow(nThumb); break;
      }
      // The bar shows where the browse went, not where the bar's own step would have put it.
      gui::setScrollThumb(self->oVScroll_, static_cast<int>(self->nAt()));
    });
  }
  if (lHScroll && !oHScroll_) {
    // Horizontal actions move nColPos, the first column shown, and not the active column nColAct.
    // Each case may overshoot; the clamp after the switch brings the value back between 1 and the
    // number of columns.
    oHScroll_ = gui::newScrollBar(control, false, [self](gui::ScrollActionKind action, int nThumb) {
      const int columns = static_cast<int>(self->columnWidths().size());
      const int page = std::max(1, gui::scrollPage(self->oHScroll_));
      int first = self->nColPos;
      switch (action) {
        case gui::ScrollActionKind::LineOn: ++first; break;
        case gui::ScrollActionKind::LineBack: --first; break;
        case gui::ScrollActionKind::PageOn: first += page; break;
        case gui::ScrollActionKind::PageBack: first -= page; break;
        case gui::ScrollActionKind::ToStart: first = 1; break;
        case gui::ScrollActionKind::ToEnd: first = columns; break;
        case gui::ScrollActionKind::ThumbMove: first = nThumb; break;
      }
      self->nColPos = std::clamp(first, 1, std::max(1, columns));
      gui::setScrollThumb(self->oHScroll_, self->nColPos);
      if (self->widget()) gui::invalidateWindow(*self->widget());
    });
  }
  syncScrollBars();
}

// Brings both bars in line with the current length, columns and position. It runs after each move,
// resize or change of source. Visibility is decided first, since the placing and the page size
// below depend on which bars are shown.
void TWBrowse::syncScrollBars() {
  const int across = gui::getSystemMetrics(gui::SM_CXVSCROLL), down = gui::getSystemMetrics(gui::SM_CYHSCROLL);
  const long len = nLen();
  const std::vector<int> widths = columnWidths();
  const int columns = static_cast<int>(widths.size());
  const int page = nWidth() > 0 ? std::accumulate(widths.begin(), widths.end(), 0) / nWidth() : 0;
  // Windows hides a bar whose page covers its range: the vertical page is at most length - 1, so
  // that bar shows from two rows on.
  gui::showScrollBar(oVScroll_, len >= 2);
  gui::showScrollBar(oHScroll_, columns >= 2 && page <= columns - 1);
  const bool vertical = gui::isScrollBarShown(oVScroll_);
  const bool horizontal = gui::isScrollBarShown(oHScroll_);
  if (oVScroll_) {
    // When both bars are visible each is shortened by the thickness of the other, which leaves a
    // square free in the corner.
    gui::placeScrollBar(oVScroll_, nWidth() - kEdge - across, kEdge, across,
                        nHeight() - 2 * kEdge - (horizontal ? down : 0));
    gui::setScrollRange(oVScroll_, 1, static_cast<int>(std::max(1L, len)));
    // The page stays between 1 and the length less one. Five rows in a browse that fits 9 give a
    // page of 4; an empty source gives 1.
    gui::setScrollSteps(oVScroll_, static_cast<int>(std::max(1L, std::min<long>(nRowCount(), len - 1))), 1);
    gui::setScrollThumb(oVScroll_, static_cast<int>(nAt()));
  }
  if (oHScroll_) {
    gui::placeScrollBar(oHScroll_, kEdge, nHeight() - kEdge - down, nWidth() - 2 * kEdge - (vertical ? across : 0),
                        down);
    gui::setScrollRange(oHScroll_, 1, std::max(1, columns));
    gui::setScrollSteps(oHScroll_, std::max(1, page), 1);
    gui::setScrollThumb(oHScroll_, nColPos);
  }
}

// Throws both bars away and builds them again from lVScroll and lHScroll. The pointers are nulled
// in between because buildScrollBars() skips a bar that still has one. The browse ends on the
// first row.
void TWBrowse::RecuperaScrollBar() {
  gui::destroyScrollBar(oVScroll_);
  gui::destroyScrollBar(oHScroll_);
  oVScroll_ = oHScroll_ = nullptr;
  buildScrollBars();
  GoTop();
}

// ============================================================================================
// Moves and scrolling
// ============================================================================================

void TWBrowse::scrollTo(long top) {
  long delta = top - topRow_;
  // A row keeps its colour as it moves on screen: the pattern of kinds turns with the view. After as
  // many turns as the pattern is long it only alternates, so a long jump (to the bottom of a large
  // table) turns it that far and then by the jump's parity.
  const long size = static_cast<long>(cColor.size());
  // With a pattern of 10, a jump of 25 rows becomes 10 + 15 % 2 = 11 turns and a jump of 24
  // becomes 10. The next line does the same for upward jumps, so the loops run at most size + 1
  // times.
  if (delta > size + 1) delta = size + (delta - size) % 2;
  if (delta < -size - 1) delta = -size - (-delta - size) % 2;
  for (long i = 0; i < delta; ++i) DC();
  for (long i = 0; i > delta; --i) UC();
  topRow_ = top;
}

// The common path of row moves: keys, bars, clicks and page steps end here. It clamps the target,
// moves the source, scrolls just enough to show the row, then updates the bars and repaints.
// Callers may therefore pass numbers out of range, such as nAt() - 1 on the first row. An empty
// source is left alone.
void TWBrowse::GoToRow(long row) {
  if (!oSource || oSource->rowCount() == 0) return;
  row = std::clamp(row, 1L, oSource->rowCount());
  // Read before the source moves, so that Change() at the end runs only if the row really differs.
  // Refresh() relies on this: it asks for the row already current and so raises no change.
  long before = oSource->currentRow();
  // A source that only estimated its length stops at the real last row: the browse goes where the
  // source stands, never to a row that is not there.
  if (!oSource->goToRow(row)) row = std::clamp(oSource->currentRow(), 1L, std::max(1L, oSource->rowCount()));
  // A row above the view becomes the top line and one below it becomes the last. With top 1 and 10
  // rows visible, going to row 15 makes the top 15 - 10 + 1 = 6; a row already in view scrolls
  // nothing.
  if (row < topRow_) scrollTo(row);
  else if (row >= topRow_ + nRowsVisible()) scrollTo(row - nRowsVisible() + 1);
  syncScrollBars();
  if (widget()) gui::invalidateWindow(*widget());
  if (row != before) Change();
}

void TWBrowse::GoTop() {
  GoToRow(1);
  // Scrolling up has turned the colour pattern; at the top it is set back to its starting order,
  // whatever turns came before. The repaint follows because the colours may have changed after
  // GoToRow() asked for its own.
  ResetColor();
  if (widget()) gui::invalidateWindow(*widget());
}
void TWBrowse::GoBottom() { GoToRow(nLen()); }
void TWBrowse::GoUp() { GoToRow(nAt() - 1); }
void TWBrowse::GoDown() { GoToRow(nAt() + 1); }
void TWBrowse::PageUp() { GoToRow(nAt() - nRowsVisible()); }
void TWBrowse::PageDown() { GoToRow(nAt() + nRowsVisible()); }

// Works in two modes. With an active cell (nColAct above 0) the cell moves left, and the view
// follows when the cell passes its first column. Without one the view itself scrolls by a column.
// Both stop at column 1.
void TWBrowse::GoLeft() {
  if (nColAct > 0) {
    if (nColAct > 1) --nColAct;
    if (nColAct < nColPos) nColPos = nColAct;
  } else if (nColPos > 1) {
    --nColPos;
  }
  syncScrollBars();
  if (widget()) gui::invalidateWindow(*widget());
}

void TWBrowse::GoRight() {
  const int columns = static_cast<int>(columnWidths().size());
  if (nColAct > 0) {
    if (nColAct < columns) ++nColAct;
  } else if (nColPos < columns) {
    ++nColPos;
  }
  syncScrollBars();
  if (widget()) gui::invalidateWindow(*widget());
}

// The top is set straight to 1, without turning the colour pattern, because the old position means
// nothing in the new source. Refresh() then scrolls to wherever that source stands.
void TWBrowse::SetSource(std::shared_ptr<BrowseSource> source) {
  oSource = std::move(source);
  topRow_ = 1;
  Refresh();
}

// Re-enters GoToRow() with the current row, which clamps it again if the source has shrunk and
// brings it back into view. With no source or no current row, all that remains is the bars and a
// repaint.
void TWBrowse::Refresh(bool) {
  syncScrollBars();
  if (oSource && oSource->currentRow() > 0) GoToRow(oSource->currentRow());
  else if (widget()) gui::invalidateWindow(*widget());
}

// oTree is set before SetSource() because the refresh in there already measures the rows, and
// nHRow() gives a tree a different height.
void TWBrowse::SetTree(std::shared_ptr<TLinkList> tree) {
  oTree = std::move(tree);
  nLineStyle = 0;
  SetSource(std::make_shared<TreeSource>(oTree));
}

// Both conditions are needed: oTree may still be set after SetSource() has put a source of another
// kind in place, and the cast then gives null.
std::shared_ptr<TTreeItem> TWBrowse::currentTreeItem() const {
  auto* source = oTree ? dynamic_cast<TreeSource*>(oSource.get()) : nullptr;
  return source ? source->currentItem() : nullptr;
}

// Answers whether the current row was opened or closed. Callers use a false answer to go on with
// their ordinary handling of the key or click. After a toggle the number of rows may differ, hence
// the Refresh().
bool TWBrowse::ToggleTreeItem() {
  auto* source = oTree ? dynamic_cast<TreeSource*>(oSource.get()) : nullptr;
  if (!source || !source->toggleCurrent()) return false;
  Refresh();
  return true;
}

// ============================================================================================
// Painting
// ============================================================================================

// The first cell of a tree row: the indent of its level, then its picture; `text` is left where the
// prompt goes.
void TWBrowse::drawTreeCell(gui::DeviceContext& dc, gui::Rect& text) {
  auto item = currentTreeItem();
  if (!item) return;
  // The first level starts one pixel in, and each deeper one adds kTreeIndent: level 3 starts at 1
  // + 2 * kTreeIndent. Levels below 1 count as 1.
  text.left += 1 + (std::max(item->nLevel, 1) - 1) * kTreeIndent;
  if (TreePictureRef pic = item->picture())
    if (auto image = pic->image()) {
      // The picture is centred in the row's height, so a 16-pixel one in a 20-pixel row sits 2
      // pixels down. One taller than the row starts at its top instead of above it.
      dc.drawBitmap(*image, text.left, text.top + std::max(0, (text.height() - image->height()) / 2));
      text.left += image->width() + 3;
    }
}

std::vector<int> TWBrowse::shownColumns() const {
  std::vector<int> columns;
  const int count = static_cast<int>(columnWidths().size());
  for (int c = std::max(nColPos, 1); c <= count; ++c) columns.push_back(c);
  return columns;
}

// Gathers what the line painters need for one line. Row 0 is the header and takes its values from
// aHeaders; other rows read the cells of the row where the source stands, so the caller has to
// place the source first.
BrowseLine TWBrowse::lineOf(int nRow, gui::Color text, gui::Color pane, bool withSkip) {
  BrowseLine line;
  line.nRow = nRow;
  const std::vector<int> widths = columnWidths();
  const std::vector<int> shown = shownColumns();
  for (size_t i = 0; i < shown.size(); ++i) {
    const int c = shown[i];
    line.aColSizes.push_back(widths[static_cast<size_t>(c - 1)]);
    if (nRow == 0) line.aValues.emplace_back(c <= static_cast<int>(aHeaders.size()) ? aHeaders[static_cast<size_t>(c - 1)] : std::string());
    else if (oSource) line.aValues.push_back(shownValue(c, oSource->cellValue(c)));
    line.aJustify.push_back(c <= static_cast<int>(aJustify.size()) && aJustify[static_cast<size_t>(c - 1)]);
    if (nRow == 0) line.aHeaders.push_back(c <= static_cast<int>(aHeaders.size()) ? aHeaders[static_cast<size_t>(c - 1)] : std::string());
    // The painter receives only the shown columns, so column numbers are translated to positions
    // among them. With nColPos 3 and nColAct 4 the active cell is number 2, and line.nColPos is 1
    // because the lists already start at the first shown column.
    if (c == nColAct) line.nColAct = static_cast<int>(i) + 1;
  }
  line.nColPos = 1;
  line.nClrText = text;
  line.nClrPane = pane;
  line.font = &font();
  line.lTree = oTree != nullptr;
  line.nLineStyle = nLineStyle;
  line.lFocused = widget() && gui::hasFocus(*widget());
  line.nHLine = oTree ? 0 : nHLine;
  line.nClrLine = BrowseColours::nClrLine();
  // The painter's callback moves nPRow to the next position. The header is built without it, so
  // the first data row still finds nPRow at 1.
  if (withSkip) line.bSkipColor = [this] { ++nPRow; };
  line.lNoHead = lNoHead;
  line.lColorBlocks = lColorBlocks;
  line.lFixHeader = lFixHeader;
  // A browse frozen by Desactivar() still counts as active here, so its rows keep their normal
  // colours although the control is disabled.
  line.lActive = IsEnabled() || lDesactivado || !lGreyWhenDisabled;
  line.lBlackLook = LBLACKLOOK();
  line.lSpeed = LSPEED();
  line.nClrBackFocus = backFocus();
  line.nClrBackFocusNoFocused = nClrBackFocusNoFocused;
  line.nClrForeFocus = nClrForeFocus;
  line.nClrTextBrowse = nxClrText;
  line.lByProduct = appearance().byProduct();
  line.nClrTPane1 = appearance().titlePane1();
  line.nClrTPane2 = appearance().titlePane2();
  line.nClientWidth = nClientWidth();
  line.hBrushDotted = &hBrushDotted;
  if (oTree) line.treeCell = [this](gui::DeviceContext& d, gui::Rect& r) { drawTreeCell(d, r); };
  return line;
}

bool TWBrowse::look07() const { return LLOOK07() && !LCLASSIC(); }

int TWBrowse::paintLine(gui::DeviceContext& dc, int nRow, gui::Color text, gui::Color pane, bool selected) {
  BrowseLine line = lineOf(nRow, text, pane, true);
  // The active cell belongs to the selected row alone; on other rows it is cleared so that none of
  // their cells is highlighted.
  if (!selected) line.nColAct = 0;
  return wBrwLineEx(dc, line, look07(), &nAlturaLinea);
}

// Paints one data line outside a full repaint. A position of 0 or less stands for the selected
// row, and -1 is answered when nothing was painted. The source is moved to that row and put back
// on both ways out.
int TWBrowse::drawLineAt(gui::DeviceContext& dc, int nRow) {
  if (nRow <= 0) nRow = nRowPos();
  if (!oSource || nRow <= 0 || nRow > nRowsVisible()) return -1;
  const long keep = oSource->currentRow();
  // Positions count from the top row: with top 11, position 3 is row 13.
  if (!oSource->goToRow(topRow_ + nRow - 1)) {
    oSource->goToRow(keep);
    return -1;
  }
  // The row's own colours: the kind of its position, whoever asks for it.
  nPRow = nRow;
  const RowColours colours = GetPColor(nRow);
  const int bottom = paintLine(dc, nRow, colours.text, colours.pane, false);
  oSource->goToRow(keep);
  return bottom;
}

// Does not move the source, since the selected row is by definition the one it stands on.
// lDrawingSel is raised around this one paint, and only when a cell is active.
void TWBrowse::drawSelectAt(gui::DeviceContext& dc) {
  const int row = nRowPos();
  if (row <= 0 || row > nRowsVisible()) return;
  nPRow = row;
  lDrawingSel = nColAct > 0;
  paintLine(dc, row, nClrForeFocus, hasFocusNow() ? backFocus() : nClrBackFocusNoFocused, true);
  lDrawingSel = false;
}

int TWBrowse::DrawLine(gui::DeviceContext& dc, int nRow) { return lTCB ? -1 : drawLineAt(dc, nRow); }

void TWBrowse::DrawSelect(gui::DeviceContext& dc) {
  if (!lTCB) drawSelectAt(dc);
}

void TWBrowse::paintRows(gui::DeviceContext& dc) {
  const bool look07 = this->look07();
  const int clientWidth = nClientWidth(), clientHeight = nClientHeight();
  // The whole client area is filled first, so that whatever the lines leave uncovered has a
  // defined colour.
  dc.fillSolidRect(gui::Rect{0, 0, clientHeight, clientWidth}, look07 ? gui::Color{gui::kWhite} : nXClrPane);
  nPRow = 1;
  int bottom = -1;
  if (!lNoHead) {
    BrowseLine header = lineOf(0, nClrForeHead, nClrBackHead, false);
    header.nColAct = 0;
    bottom = wBrwLineEx(dc, header, look07, &nAlturaLinea);
  }
  const int rows = nRowCount();
  int painted = 0;
  if (oSource && oSource->rowCount() > 0) {
    const long keep = oSource->currentRow();
    const bool focused = hasFocusNow();
    // The length is asked for again on each pass, since a source that only estimated it may
    // correct it while being moved. A refused move ends the data rows early.
    for (long r = topRow_; r <= oSource->rowCount() && painted < rows; ++r) {
      if (!oSource->goToRow(r)) break;
      ++painted;
      // nPRow is the row's position here: each line's callback moved it on by one.
      if (r == keep) {
        lDrawingSel = nColAct > 0;
        paintLine(dc, painted, nClrForeFocus, focused ? backFocus() : nClrBackFocusNoFocused, true);
        lDrawingSel = false;
        bottom = -1;  // the selected line's painter answers no bottom
      } else {
        const RowColours colours = GetPColor(nPRow);
        bottom = paintLine(dc, painted, colours.text, colours.pane, false);
      }
    }
    // Must run before the empty rows are drawn and before returning: the walk left the source on
    // the last painted row, and its position is the selection.
    oSource->goToRow(keep);
  }
  // The rows below the data: empty rows in their row colours.
  if (!lClassic() && nLineStyle != 3) {
    for (int row = painted + 1; row <= rows; ++row) {
      // The row colours go on from where the data rows stopped, as nPRow was moved on by each
      // line. When lAlterClr is off, a single plain pair replaces them.
      RowColours colours = GetPColor(nPRow);
      if (!lAlterClr) colours = look07 ? RowColours{gui::kWhite, gui::kWhite} : RowColours{nxClrText, nXClrPane};
      BrowseLine line = lineOf(row, colours.text, colours.pane, true);
      line.nColAct = 0;
      // lineOf() has read the cells of the current row; blanks replace them, one for each shown
      // column, so that no data appears below the last row.
      line.aValues.assign(line.aColSizes.size(), base::Value(" "));
      // An empty row has no item: the tree's cell would draw the current item's picture in it.
      line.treeCell = nullptr;
      bottom = wBrwLineEx(dc, line, look07, &nAlturaLinea);
    }
  }
  if (look07 && bottom >= 0) {
    // Fills what is left under the last line, one pixel lower when a line style is in use. When
    // bottom is -1 this step is skipped.
    const int from = bottom + (nLineStyle != 0 ? 1 : 0);
    if (from < clientHeight) dc.fillSolidRect(gui::Rect{from, 0, clientHeight, clientWidth}, gui::kWhite);
  }
}

void TWBrowse::Paint(gui::DeviceContext& dc) {
  const int width = nWidth(), height = nHeight();
  dc.drawEdge(gui::Rect{0, 0, height, width}, gui::EDGE_SUNKEN);
  // A frozen browse shows its stored image and paints no rows. The test of hDesactivado also lets
  // PaintDesactivado() call Paint() to make that image without calling itself endlessly.
  if (lDesactivado && hDesactivado) {
    PaintDesactivado(dc);
    return;
  }
  // Under the scroll bars (and the square between two of them) in the face colour: the bars cover
  // it on screen, and a frozen image taken from here shows no hole.
  const int clientRight = kEdge + nClientWidth(), clientBottom = kEdge + nClientHeight();
  if (clientRight < width - kEdge)
    dc.fillSolidRect(gui::Rect{kEdge, clientRight, height - kEdge, width - kEdge}, gui::getSysColor(gui::COLOR_BTNFACE));
  if (clientBottom < height - kEdge)
    dc.fillSolidRect(gui::Rect{clientBottom, kEdge, height - kEdge, width - kEdge}, gui::getSysColor(gui::COLOR_BTNFACE));
  dc.save();
  dc.intersectClipRect(gui::Rect{kEdge, kEdge, kEdge + nClientHeight(), kEdge + nClientWidth()});
  // From here on, row painting can count from 0,0 inside the edge. The clip keeps it off the edge
  // and the bars, and restore() undoes both.
  dc.painter().translate(kEdge, kEdge);
  paintRows(dc);
  dc.restore();
}

// ============================================================================================
// Filling the owner
// ============================================================================================

gui::Rect adjClientArea(gui::Size client, int nBarMode, gui::Size bar) {
  // Computes the browse's place beside a docked bar. For a client of 400 by 300 and a top bar 40
  // high, top is 39 and height 300 - 41 = 259, so the bottom is 39 + 259 + 2 = 300. A left bar 50
  // wide gives left 48 and width 352, ending at 400.
  int top = 0, left = 0, width = client.width, height = client.height;
  switch (nBarMode) {
    case kBarTop:
      top += bar.height - 1;
      height -= bar.height + 1;
      break;
    case kBarLeft:
      left = bar.width - 2;
      width -= bar.width - 2;
      break;
    case kBarRight: width -= bar.width - 2; break;
    case kBarBottom: height -= bar.height - 2; break;
    default: break;
  }
  return gui::Rect{top, left, top + height + 2, left + width};
}

void TWBrowse::AdjClient() {
  if (!oWnd() || !oWnd()->widget() || !widget()) return;
  int mode = 0;
  gui::Size bar;
  for (const auto& control : oWnd()->aControls())
    if (auto* b = dynamic_cast<TBar*>(control.get()); b && b->nMode != kBarFloat) {
      mode = b->nMode;
      bar = gui::Size{b->nWidth(), b->nHeight()};
      break;
    }
  const gui::Rect owner = gui::childRect(*oWnd()->widget());
  const gui::Rect r = adjClientArea(gui::Size{owner.width(), owner.height()}, mode, bar);
  gui::moveWindow(*widget(), r);
  // moveWindow() has changed the size, so bars, colour pattern and top row are worked out again
  // for it.
  ReSize();
  gui::invalidateWindow(*widget());
}

// ============================================================================================
// Record count
// ============================================================================================

long TWBrowse::CalcLen() {
  // Only a table source has a work area to count in; other sources answer their plain length, and
  // a work area that is not there counts as 0.
  auto* table = dynamic_cast<TableSource*>(oSource.get());
  if (!table) return nLen();
  dbf::WorkArea* area = dbf::areaAt(table->areaNumber());
  if (!area) return 0;
  // The qualifier is required: inside the class, CalcLen alone would name this method and not the
  // function of the namespace.
  return static_cast<long>(controls::CalcLen(*area, nRowCount()));
}

void TWBrowse::SetFilter(std::string_view cField, base::Value uFirst, base::Value uLast) {
  auto* table = dynamic_cast<TableSource*>(oSource.get());
  if (!table) return;
  // Narrows a table source to a range of key values; other sources are ignored. A range that
  // cannot be applied is reported to the user, after which the browse is refreshed and taken to
  // the top all the same.
  const BrowseRange range{std::string(cField), std::move(uFirst), std::move(uLast)};
  if (!scopeToRange(table->areaNumber(), range))
    noticeBox("TWBrowse SetFilter() types don't match with current Index Key type!", "Alert");
  table->refresh();
  // Set before GoTop() so that row 1 is already in view and no scrolling takes place.
  topRow_ = 1;
  GoTop();
  Refresh();
}

// ============================================================================================
// Disabled state
// ============================================================================================

void TWBrowse::PaintDesactivado(gui::DeviceContext& dc) {
  // The image is made once, by painting the live browse into a bitmap, and reused until Activar()
  // drops it. Later changes in the data therefore do not show while the browse is frozen.
  if (!hDesactivado) {
    if (!widget()) return;
    gui::Bitmap snapshot(nWidth(), nHeight(), gui::kWhite);
    {
      gui::DeviceContext live(snapshot);
      Paint(live);
    }
    hDesactivado = std::move(snapshot);
  }
  dc.drawBitmap(*hDesactivado, 0, 0);
}

int TWBrowse::Desactivar() {
  // The image is taken before the control greys: the rows as the user last saw them.
  if (widget()) {
    // The scratch bitmap is thrown away; the call matters for filling hDesactivado. It must come
    // before lDesactivado is set and before Disable(), both of which affect how the rows are
    // painted.
    gui::Bitmap scratch(nWidth(), nHeight(), gui::kWhite);
    gui::DeviceContext dc(scratch);
    PaintDesactivado(dc);
  }
  lDesactivado = true;
  Disable();
  // The owner is disabled along with the browse, except when it is the dialog itself. Activar()
  // tests the same condition, so the two stay paired.
  if (oWnd() && oWnd()->widget() && oWnd() != dialog()) oWnd()->Disable();
  // The owner's tab in the strip of open windows is greyed with it.
  if (TMdiFrame* frame = GETWNDFRAME(); frame && frame->oTabs && oWnd()) frame->oTabs->DisableItem(tabPrompt(oWnd()->cCaption()));
  if (widget()) gui::invalidateWindow(*widget());
  return 0;
}

int TWBrowse::Activar() {
  Enable();
  lDesactivado = false;
  // Dropping the image makes the next Desactivar() take a new one instead of showing old rows.
  hDesactivado.reset();
  if (oWnd() && oWnd()->widget() && oWnd() != dialog()) {
    oWnd()->Enable();
    oWnd()->SetFocus();
  }
  if (TMdiFrame* frame = GETWNDFRAME(); frame && frame->oTabs && oWnd()) frame->oTabs->EnableItem(tabPrompt(oWnd()->cCaption()));
  if (widget()) gui::invalidateWindow(*widget());
  return 0;
}

// Offers the current font for editing as a 14-element array and applies the answer when it has a
// fifteenth element that is true; otherwise the font stays. A weight of 0 is sent as 700 or 400
// depending on bold, and on the way back 600 or more counts as bold.
void TWBrowse::Choose() {
  const gui::LogFont lf = font().logFont();
  const base::Value initial = base::Value::makeArray(
      {base::Value(lf.height), base::Value(lf.width), base::Value(lf.escapement), base::Value(0),
       base::Value(lf.weight != 0 ? lf.weight : (lf.bold ? 700 : 400)), base::Value(lf.italic), base::Value(lf.underline),
       base::Value(lf.strikeOut), base::Value(0), base::Value(0), base::Value(0), base::Value(0), base::Value(0),
       base::Value(lf.face)});
  const base::Value chosen = CHOOSEFONT(initial);
  const base::Array& a = *chosen.array();
  if (a.size() < 15 || !a[14].logicalOr(false)) return;
  gui::LogFont picked;
  picked.face = a[13].textOr("");
  picked.height = static_cast<int>(a[0].numberOr(0));
  picked.width = static_cast<int>(a[1].numberOr(0));
  picked.weight = static_cast<int>(a[4].numberOr(400));
  picked.bold = picked.weight >= 600;
  picked.italic = a[5].logicalOr(false);
  picked.underline = a[6].logicalOr(false);
  picked.strikeOut = a[7].logicalOr(false);
  SetFont(TFont::FromLogFont(picked));
  // A new font changes the line height, and with it the number of rows that fit and the default
  // column widths.
  ReSize();
  if (widget()) gui::invalidateWindow(*widget());
}

// ============================================================================================
// Extended-information tooltip
// ============================================================================================

namespace {
constexpr int kTooltipShowMs = 1000;
constexpr int kTooltipHideMs = 6000;
}  // namespace

// Creates the tooltip and its two timers once; later calls return at once. Neither timer is
// started here: Change() starts the one that shows the tooltip, and ConfigToolTip() the one that
// hides it.
void TWBrowse::makeTooltip() {
  if (oTooltipEx) return;
  oTooltipEx = TC5Tooltip::New(0, 0, 300, 200, this, false, gui::kWhite, 15718857, 0, 2, 2);
  oTooltipEx->SetText("INFORMACIONEXTENDIDA");
  oTimerToolTip = TTimer::New(kTooltipShowMs, [this] { ConfigToolTip(); }, this);
  oTimerToolTip2 = TTimer::New(kTooltipHideMs, [this] { FinToolTip(); }, this);
}

void TWBrowse::SetToolTipEx(std::string_view cResName, int nFixWidth, int nFixHeight) {
  lTooltip = true;
  cTooltipResName = std::string(cResName);
  nTooltipFixWidth = nFixWidth;
  nTooltipFixHeight = nFixHeight;
  makeTooltip();
  oTooltipEx->cResName = cTooltipResName;
  oTooltipEx->nFixWidth = nFixWidth;
  oTooltipEx->nFixHeight = nFixHeight;
}

// Switching off hides the tooltip and stops the timers but keeps the objects, so switching on
// again reuses them with their settings.
void TWBrowse::ActivateInfoExt(bool lOn) {
  lTooltip = lOn;
  if (lOn) makeTooltip();
  else FinToolTip();
}

// Called by GoToRow() when the row differs. A visible tooltip describes the old row, so it is
// hidden, and the wait for the new one begins if the browse has the focus. bChange runs last.
void TWBrowse::Change() {
  if (oTooltipEx) {
    oTooltipEx->Hide();
    oTimerToolTip2->DeActivate();
    if (lTooltip && hasFocusNow()) oTimerToolTip->Activate();
  }
  if (bChange) bChange();
}

// Runs when the first timer fires, 1000 ms after it was started. It stops that timer, so the
// tooltip is shown once per wait, and starts the second, which calls FinToolTip() after 6000 ms.
void TWBrowse::ConfigToolTip() {
  if (!oTooltipEx || !hasFocusNow() || !widget()) return;
  oTimerToolTip->DeActivate();
  oTimerToolTip2->Activate();
  // The block runs before the size is read, so what it puts in the tooltip can still count for the
  // size.
  if (bTooltipEx) bTooltipEx(*this);
  const gui::Size size = oTooltipEx->GetSize();
  oTooltipEx->SetSize(size.width, size.height);
  // Below the selected row, two pixels in from the browse's left.
  const int row = static_cast<int>(nAt() - topRow_ + 1);
  // The extra line stands for the header. The third visible row, with lines of 20, gives y = 20 *
  // 4 + 3 = 83, just under that row's bottom at 80.
  const gui::Point at = gui::clientToScreen(widget(), gui::Point{2, nHRow() * (row + 1) + 3});
  oTooltipEx->Default();
  oTooltipEx->Show(at.y, at.x);
}

void TWBrowse::FinToolTip() {
  if (!oTooltipEx) return;
  oTooltipEx->Hide();
  oTimerToolTip->DeActivate();
  oTimerToolTip2->DeActivate();
}

bool TWBrowse::hasFocusNow() const { return widget() && gui::hasFocus(*widget()); }

// ============================================================================================
// Events
// ============================================================================================

namespace {
constexpr int kContextMenuKey = 93;
bool ctrlHeld() { return gui::isControlKeyDown(); }
}  // namespace

bool TWBrowse::shiftHeld() const { return gui::isShiftKeyDown(); }

bool TWBrowse::keyDown(int nKey, unsigned nFlags) {
  nPRow = static_cast<int>(nAt() - topRow_ + 1);
  // The caller's block sees each key first and can consume it by answering true, which also holds
  // for the wheel, since its steps come through here.
  if (bSpecialKeyDown && bSpecialKeyDown(nKey, nFlags)) return true;
  switch (nKey) {
    case kContextMenuKey:
      // Shift + the menu key first writes the shared strip out (or tells there is none).
      if (shiftHeld()) PINTABRWS();
      // A key has no mouse position, so a point a third of the way down and across the browse is
      // given.
      if (bRClicked) bRClicked(nHeight() / 3, nWidth() / 3, 0);
      return true;
    case gui::VK_UP: GoUp(); return true;
    case gui::VK_DOWN: GoDown(); return true;
    case gui::VK_LEFT: GoLeft(); return true;
    case gui::VK_RIGHT: GoRight(); return true;
    case gui::VK_PRIOR: ctrlHeld() ? GoTop() : PageUp(); return true;
    case gui::VK_NEXT: ctrlHeld() ? GoBottom() : PageDown(); return true;
    case gui::VK_HOME: GoTop(); return true;
    case gui::VK_END: GoBottom(); return true;
    case gui::VK_ESCAPE:
      // Escape closes the owner only if it is of this one class; elsewhere it is left unhandled
      // for others to use.
      if (oWnd() && oWnd()->className() == "TPANELC") {
        oWnd()->End();
        return true;
      }
      return false;
    default: return false;
  }
}

std::optional<gui::LResult> TWBrowse::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_PAINT:
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) Paint(*dc);
      if (bPainted) bPainted(*reinterpret_cast<gui::DeviceContext*>(nWParam));
      return 0;
    case gui::WM_SIZE:
      ReSize();
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    case gui::WM_KILLFOCUS:
      if (oTooltipEx) oTooltipEx->Hide();
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    case gui::WM_ERASEBKGND:
      // The rows paint themselves; only the client area below them is erased, in white.
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam); dc && nAlturaLinea > 0) {
        // The height used is the one kept by the line painter, counting the rows plus one for the
        // header. While it is still 0 nothing is erased.
        const int from = kEdge + (nRowCount() + 1) * nAlturaLinea;
        if (from < kEdge + nClientHeight())
          dc->fillSolidRect(gui::Rect{from, kEdge, kEdge + nClientHeight(), kEdge + nClientWidth()}, gui::kWhite);
      }
      return 1;
    case gui::WM_KEYDOWN:
      // Enter is tried on the tree before keyDown(), so bSpecialKeyDown does not see an Enter that
      // opened or closed a branch.
      if (static_cast<int>(nWParam) == gui::VK_RETURN && ToggleTreeItem()) return 0;
      if (keyDown(static_cast<int>(nWParam), static_cast<unsigned>(nLParam))) return 0;
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    case gui::WM_SYSKEYDOWN:
      if (bSysKeyDown && bSysKeyDown(nMsg, nWParam, nLParam)) return 1;
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    case gui::WM_CHAR:
      if (bKeyCharEx && bKeyCharEx(static_cast<int>(nWParam), static_cast<unsigned>(nLParam))) return 0;
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    case gui::WM_LBUTTONDOWN: {
      // If the dialog refuses to move the focus here, the click is dropped whole: the row does not
      // change and bLClicked does not run.
      if (TDialog* d = dialog(); d && !d->moveFocus(*this)) return 0;
      nPRow = static_cast<int>(nAt() - topRow_ + 1);
      const int y = gui::yOfLParam(nLParam) - kEdge;
      // With lines of 20, a click at y 65 gives 3: the third data row under a header, or the
      // fourth without one after adding 1. A click on the empty rows below the data ends on the
      // last row, because GoToRow() clamps.
      const int row = y / nHRow() + (lNoHead ? 1 : 0);  // 0: the header
      if (row >= 1) GoToRow(topRow_ + row - 1);
      if (widget()) gui::setFocus(*widget());
      if (bLClicked) bLClicked(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam), static_cast<unsigned>(nWParam));
      return 0;
    }
    case gui::WM_LBUTTONDBLCLK:
      if (ToggleTreeItem()) return 0;
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    case gui::WM_MOUSEWHEEL: {
      // The wheel's movement is the high word of the parameter and is signed: 0xFF88 must be read
      // as -120, not 65416. Only its sign is used, so each message moves one step.
      const int delta = static_cast<std::int16_t>((nWParam >> 16) & 0xFFFF);
      // The bottom fifth of the browse scrolls columns: away from the user is the Left key.
      const bool columns = gui::yOfLParam(nLParam) > nHeight() * 8 / 10;
      if (delta > 0) keyDown(columns ? gui::VK_LEFT : gui::VK_UP, 0);
      else if (delta < 0) keyDown(columns ? gui::VK_RIGHT : gui::VK_DOWN, 0);
      return 0;
    }
    default:
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
  }
}

}  // namespace controls
