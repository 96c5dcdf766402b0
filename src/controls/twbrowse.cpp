// TWBrowse: painting rows from the source, moving the current row.
#include "controls/twbrowse.h"

#include "controls/tdialog.h"
#include "controls/tfont.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/system_metrics.h"

namespace controls {

namespace {
gui::Color orSys(gui::Color c, int index) { return c == gui::kNoColor ? gui::getSysColor(index) : c; }
}  // namespace

std::shared_ptr<TWBrowse> TWBrowse::New(int nRow, int nCol, int nWidth, int nHeight, std::shared_ptr<BrowseSource> source,
                                        std::vector<std::string> headers, std::vector<int> sizes, TWindow& oWnd,
                                        bool lPixels) {
  auto b = std::make_shared<TWBrowse>();
  b->oSource = std::move(source);
  b->aHeaders = std::move(headers);
  b->aColSizes = std::move(sizes);
  auto* control = new gui::CustomControl(oWnd.widget(), gui::ControlKind::Browse, -1, 0);
  control->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  b->placeNew(oWnd, control);
  b->wire();
  oWnd.AddControl(b);
  return b;
}

std::shared_ptr<TWBrowse> TWBrowse::ReDefine(int nId, std::shared_ptr<BrowseSource> source,
                                             std::vector<std::string> headers, std::vector<int> sizes, TWindow& oDlg) {
  auto b = std::make_shared<TWBrowse>();
  b->bindResource(oDlg, nId, {gui::ControlKind::Browse, gui::ControlKind::Custom}, "LISTBOX FIELDS");
  b->oSource = std::move(source);
  b->aHeaders = std::move(headers);
  b->aColSizes = std::move(sizes);
  b->wire();
  oDlg.AddControl(b);
  return b;
}

void TWBrowse::wire() {
  auto* control = static_cast<gui::CustomControl*>(controlWidget());
  control->setBackground(gui::Brush::solid(orSys(nClrPane, gui::COLOR_WINDOW)));
  control->onSelect = [this](int row) { GoToRow(row); };
  control->onSelection = [this] { return static_cast<int>(nAt()); };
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
  control->onPress = [this] {
    if (ToggleTreeItem()) return;
    if (bLDblClick) bLDblClick(0, 0, 0);
  };
}

const gui::Font& TWBrowse::font() const {
  static const gui::Font fallback;
  auto* c = controlWidget();
  return oFont ? oFont->font() : (c ? c->controlFont() : fallback);
}

long TWBrowse::nAt() const { return oSource ? oSource->currentRow() : 0; }
long TWBrowse::nLen() const { return oSource ? oSource->rowCount() : 0; }
int TWBrowse::nRowHeight() const { return font().height() + 2; }
int TWBrowse::nHeaderHeight() const { return aHeaders.empty() ? 0 : font().height() + 4; }

// The browse has a sunken client edge of kEdge pixels; rows and headers are inside it.
constexpr int kEdge = 2;

int TWBrowse::nRowsVisible() const {
  int usable = nHeight() - 2 * kEdge - nHeaderHeight();
  return std::max(1, usable / nRowHeight());
}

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

void TWBrowse::GoToRow(long row) {
  if (!oSource || oSource->rowCount() == 0) return;
  row = std::clamp(row, 1L, oSource->rowCount());
  long before = oSource->currentRow();
  oSource->goToRow(row);
  if (row < topRow_) topRow_ = row;
  else if (row >= topRow_ + nRowsVisible()) topRow_ = row - nRowsVisible() + 1;
  if (widget()) widget()->update();
  if (row != before && bChange) bChange();
}

void TWBrowse::GoTop() { GoToRow(1); }
void TWBrowse::GoBottom() { GoToRow(nLen()); }
void TWBrowse::GoUp() { GoToRow(nAt() - 1); }
void TWBrowse::GoDown() { GoToRow(nAt() + 1); }
void TWBrowse::PageUp() { GoToRow(nAt() - nRowsVisible()); }
void TWBrowse::PageDown() { GoToRow(nAt() + nRowsVisible()); }

void TWBrowse::SetSource(std::shared_ptr<BrowseSource> source) {
  oSource = std::move(source);
  topRow_ = 1;
  Refresh();
}

void TWBrowse::Refresh(bool) {
  if (oSource && oSource->currentRow() > 0) GoToRow(oSource->currentRow());
  else if (widget()) widget()->update();
}

void TWBrowse::SetTree(std::shared_ptr<TLinkList> tree) {
  oTree = std::move(tree);
  nLineStyle = 0;
  SetSource(std::make_shared<TreeSource>(oTree));
}

std::shared_ptr<TTreeItem> TWBrowse::currentTreeItem() const {
  auto* source = oTree ? dynamic_cast<TreeSource*>(oSource.get()) : nullptr;
  return source ? source->currentItem() : nullptr;
}

bool TWBrowse::ToggleTreeItem() {
  auto* source = oTree ? dynamic_cast<TreeSource*>(oSource.get()) : nullptr;
  if (!source || !source->toggleCurrent()) return false;
  Refresh();
  return true;
}

// The first cell of a tree row: the indent of its level, then its picture; `text` is left where the
// prompt goes.
void TWBrowse::drawTreeCell(gui::DeviceContext& dc, gui::Rect& text, int rowHeight) {
  auto item = currentTreeItem();
  if (!item) return;
  text.left += (std::max(item->nLevel, 1) - 1) * kTreeIndent;
  if (TreePictureRef pic = item->picture())
    if (auto image = pic->image()) {
      dc.drawBitmap(*image, text.left, text.top + std::max(0, (rowHeight - image->height()) / 2));
      text.left += image->width() + 3;
    }
}

void TWBrowse::paint(gui::DeviceContext& dc) {
  const int width = nWidth(), height = nHeight();
  const gui::Color pane = orSys(nClrPane, gui::COLOR_WINDOW);
  dc.fillSolidRect(gui::Rect{0, 0, height, width}, pane);
  dc.drawEdge(gui::Rect{0, 0, height, width}, gui::EDGE_SUNKEN);
  const gui::Rect inner{kEdge, kEdge, height - kEdge, width - kEdge};
  dc.intersectClipRect(inner);
  dc.selectFont(font());
  dc.setBkMode(gui::BkMode::Transparent);
  const std::vector<int> widths = columnWidths();
  int total = 0;
  for (int w : widths) total += w;
  const unsigned cellFormat = gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_NOPREFIX | gui::DT_END_ELLIPSIS;
  int y = inner.top;
  if (!aHeaders.empty()) {
    int x = inner.left, h = nHeaderHeight();
    for (size_t c = 0; c < widths.size(); ++c) {
      gui::Rect cell{y, x, y + h, x + widths[c]};
      dc.fillSolidRect(cell, orSys(nClrHeader, gui::COLOR_BTNFACE));
      dc.drawEdge(cell, gui::EDGE_RAISED);
      dc.setTextColor(gui::getSysColor(gui::COLOR_BTNTEXT));
      gui::Rect text{cell.top, cell.left + 3, cell.bottom, cell.right - 3};
      if (c < aHeaders.size()) dc.drawText(aHeaders[c], text, cellFormat);
      x += widths[c];
    }
    y += h;
  }
  if (!oSource) return;
  const long keep = oSource->currentRow();
  const int rowHeight = nRowHeight();
  for (long r = topRow_; r <= oSource->rowCount() && y < inner.bottom; ++r, y += rowHeight) {
    oSource->goToRow(r);
    const bool selected = r == keep;
    int x = inner.left;
    if (selected)
      dc.fillSolidRect(gui::Rect{y, x, y + rowHeight, x + total}, gui::getSysColor(gui::COLOR_HIGHLIGHT));
    dc.setTextColor(selected ? gui::getSysColor(gui::COLOR_HIGHLIGHTTEXT) : orSys(nClrText, gui::COLOR_WINDOWTEXT));
    for (size_t c = 0; c < widths.size(); ++c) {
      gui::Rect text{y, x + 3, y + rowHeight, x + widths[c] - 3};
      if (c == 0 && oTree) drawTreeCell(dc, text, rowHeight);
      dc.drawText(oSource->cellText(static_cast<int>(c) + 1), text, cellFormat);
      x += widths[c];
      if (nLineStyle) dc.fillSolidRect(gui::Rect{y, x - 1, y + rowHeight, x}, gui::getSysColor(gui::COLOR_BTNFACE));
    }
    if (nLineStyle)
      dc.fillSolidRect(gui::Rect{y + rowHeight - 1, inner.left, y + rowHeight, x}, gui::getSysColor(gui::COLOR_BTNFACE));
  }
  oSource->goToRow(keep);
}

std::optional<gui::LResult> TWBrowse::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_PAINT:
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) paint(*dc);
      if (bPainted) bPainted(*reinterpret_cast<gui::DeviceContext*>(nWParam));
      return 0;
    case gui::WM_KEYDOWN:
      switch (static_cast<int>(nWParam)) {
        case gui::VK_UP: GoUp(); return 0;
        case gui::VK_DOWN: GoDown(); return 0;
        case gui::VK_PRIOR: PageUp(); return 0;
        case gui::VK_NEXT: PageDown(); return 0;
        case gui::VK_HOME: GoTop(); return 0;
        case gui::VK_END: GoBottom(); return 0;
        case gui::VK_RETURN:
          if (ToggleTreeItem()) return 0;
          return TControl::HandleEvent(nMsg, nWParam, nLParam);
        default: return TControl::HandleEvent(nMsg, nWParam, nLParam);
      }
    case gui::WM_LBUTTONDOWN: {
      if (TDialog* d = dialog(); d && !d->moveFocus(*this)) return 0;
      int row = gui::yOfLParam(nLParam) - kEdge - nHeaderHeight();
      if (row >= 0) GoToRow(topRow_ + row / nRowHeight());
      if (widget()) widget()->setFocus(Qt::MouseFocusReason);
      if (bLClicked) bLClicked(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam), static_cast<unsigned>(nWParam));
      return 0;
    }
    case gui::WM_LBUTTONDBLCLK:
      if (ToggleTreeItem()) return 0;
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    case gui::WM_MOUSEWHEEL: {
      int delta = static_cast<std::int16_t>((nWParam >> 16) & 0xFFFF);
      if (delta > 0) GoUp();
      else if (delta < 0) GoDown();
      return 0;
    }
    default:
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
  }
}

}  // namespace controls
