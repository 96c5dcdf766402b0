// The list of series with their colours.
#include "output/tlbxcolor.h"

#include <algorithm>

#include "base/text.h"
#include "controls/kit/tfont.h"
#include "gui/brush.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"

namespace output {

namespace {
using gui::kWhite;
}  // namespace

// The names and colours are stored and the widget is placed before Default runs, because Default
// builds the entries from them and scrolls by the list's height. An itemHeight of zero or less
// becomes 22. The owner is handed a shared pointer to the same object that the caller receives.
std::shared_ptr<TLbxColor> TLbxColor::New(int top, int left, int width, int height, controls::TWindow& owner,
                                          int itemHeight, std::vector<std::string> names,
                                          std::vector<gui::Color> colours,
                                          std::function<void(TLbxColor&, int)> action) {
  auto l = std::make_shared<TLbxColor>();
  l->nHItem = itemHeight > 0 ? itemHeight : 22;
  l->names_ = std::move(names);
  l->aColors = std::move(colours);
  l->bAction = std::move(action);
  l->nClrText(0);
  l->nClrPane(kWhite);
  auto* list = new gui::CustomControl(owner.widget(), gui::ControlKind::ListBox, -1, gui::CS_BORDER);
  list->setGeometry(left, top, width, height);
  list->setFocusPolicy(Qt::StrongFocus);
  l->placeNew(owner, list);
  l->wire(list);
  owner.AddControl(std::static_pointer_cast<controls::TControl>(l));
  l->Default();
  return l;
}

// The callbacks keep a plain pointer to this object, so it must live as long as the widget can
// call them. Positions exchanged here count from 1, with 0 for no selection.
void TLbxColor::wire(gui::CustomControl* list) {
  TLbxColor* self = this;
  list->onItems = [self] {
    std::vector<std::string> texts;
    for (const auto& item : self->items_) texts.push_back(item.first);
    return texts;
  };
  list->onSelection = [self] { return self->nAt(); };
  list->onSelect = [self](int n) { self->Select(n); };
  // A press on the list is a press on the selected entry's button.
  list->onPress = [self] { self->runAction(); };
}

// Rebuilds items_ from names_ and aColors, so changes made by Add or Modify, which touch only
// items_, are lost. A name without a colour gets 0.
void TLbxColor::Default() {
  items_.clear();
  for (size_t i = 0; i < names_.size(); ++i) items_.emplace_back(names_[i], i < aColors.size() ? aColors[i] : 0);
  cur_ = items_.empty() ? -1 : 0;
  if (value.isNumber()) {
    const int n = static_cast<int>(value.numberOr(0));
    // With five entries, a value of 3 sets cur_ to 2, while a value of 9 is out of range and
    // leaves the first entry selected.
    if (n >= 1 && n <= Len()) cur_ = n - 1;
  } else if (value.isText()) {
    (void)Set(value.text());
  }
  SetHeightItem(nHItem);
}

void TLbxColor::Add(std::string_view name, int pos, gui::Color colour) {
  // Inserting at zero-based index pos places the pair after entry pos: with three entries, pos 1
  // makes it the second. Zero, a negative or a too large pos appends.
  const int at = pos <= 0 || pos > Len() ? Len() : pos;
  items_.insert(items_.begin() + at, {std::string(name), colour});
  cur_ = at;
  makeVisible();
  repaint();
}

void TLbxColor::Modify(std::string_view name, int pos, gui::Color colour) {
  // With nothing selected nAt() is 0, so the range check below also covers that case.
  const int n = pos <= 0 ? nAt() : pos;
  if (n < 1 || n > Len()) return;
  items_[static_cast<size_t>(n - 1)] = {std::string(name), colour};
  repaint();
}

// The first match wins when names repeat. Unlike Select, this neither updates value nor runs
// bChange.
bool TLbxColor::Set(std::string_view name) {
  const std::string wanted = base::upper(base::allTrim(name));
  for (int i = 0; i < Len(); ++i)
    if (base::upper(base::allTrim(items_[static_cast<size_t>(i)].first)) == wanted) {
      cur_ = i;
      makeVisible();
      repaint();
      return true;
    }
  return false;
}

void TLbxColor::SetItems(std::vector<std::string> names, std::vector<gui::Color> colours) {
  names_ = std::move(names);
  aColors = std::move(colours);
  Default();
}

// Clearing value makes a later Default start on the first entry; names_ and aColors stay, so
// Default would fill the list again.
void TLbxColor::Reset() {
  items_.clear();
  cur_ = -1;
  top_ = 0;
  value = base::Value();
  repaint();
}

std::vector<std::pair<std::string, gui::Color>> TLbxColor::aSaveInfo() const {
  std::vector<std::pair<std::string, gui::Color>> info;
  for (const auto& [name, colour] : items_) info.emplace_back(base::allTrim(name), colour);
  return info;
}

std::string TLbxColor::GetSelText() const { return cur_ >= 0 ? items_[static_cast<size_t>(cur_)].first : std::string(); }

gui::Color TLbxColor::colourOf(int n) const { return n >= 1 && n <= Len() ? items_[static_cast<size_t>(n - 1)].second : 0; }

void TLbxColor::SetHeightItem(int height) {
  nHItem = std::max(1, height);
  makeVisible();
  repaint();
}

gui::Rect TLbxColor::GetItemRect(int n) const {
  if (n < 1 || n > Len()) return gui::Rect{0, 0, 0, 0};
  // The 1 leaves room for the frame. With top_ at 2 and entries of 22 pixels, entry 4 spans 23 to
  // 45; entries scrolled off above get a negative top.
  const int top = 1 + (n - 1 - top_) * nHItem;
  return gui::Rect{top, 1, top + nHItem, std::max(1, nWidth() - 1)};
}

// Keeps the kind of the value: a text stays a name, anything else becomes the position.
void TLbxColor::LostFocus() {
  if (value.isText()) value = base::Value(GetSelText());
  else value = base::Value(static_cast<double>(nAt()));
}

void TLbxColor::Change() {
  if (Len() == 0) return;
  // value is brought up to date first, so that bChange already reads the new selection.
  LostFocus();
  if (bChange) bChange();
}

// Runs Change even when entry n was already selected; a position out of range does nothing.
void TLbxColor::Select(int n) {
  if (n < 1 || n > Len()) return;
  cur_ = n - 1;
  makeVisible();
  repaint();
  Change();
}

void TLbxColor::runAction() {
  if (cur_ < 0) return;
  if (bAction) bAction(*this, cur_);
  repaint();
}

// Scrolls just far enough to show the selected entry. With a height of 112 and entries of 22
// pixels, 5 fit; if cur_ is 7 and top_ is 0, top_ becomes 3 and entries 3 to 7 show.
void TLbxColor::makeVisible() {
  if (cur_ < 0) {
    top_ = 0;
    return;
  }
  const int shown = std::max(1, (nHeight() - 2) / std::max(1, nHItem));
  if (cur_ < top_) top_ = cur_;
  if (cur_ >= top_ + shown) top_ = cur_ - shown + 1;
  top_ = std::clamp(top_, 0, std::max(0, Len() - 1));
}

void TLbxColor::repaint() { TWindow::Refresh(); }

// ---- Drawing ----------------------------------------------------------------------------------

gui::Bitmap TLbxColor::render() {
  const int w = std::max(1, nWidth()), h = std::max(1, nHeight());
  // Painted into memory first and copied whole, so the list never flickers.
  gui::Bitmap bmp(w, h, nClrPane());
  {
    gui::DeviceContext mem(bmp);
    for (int i = top_; i < Len(); ++i) {
      const gui::Rect r = GetItemRect(i + 1);
      // The last entry may be cut by the lower edge; the frame is drawn after the entries so that
      // it stays on top of them.
      if (r.top >= h - 1) break;
      DrawItem(mem, r, i + 1, i == cur_);
    }
    mem.frameRect(gui::Rect{0, 0, h, w}, gui::Brush::solid(gui::getSysColor(gui::COLOR_WINDOWFRAME)));
  }
  return bmp;
}

void TLbxColor::Paint(gui::DeviceContext& dc) { dc.drawBitmap(render(), 0, 0); }

void TLbxColor::DrawItem(gui::DeviceContext& dc, const gui::Rect& r, int n, bool selected) {
  static const gui::Font guiFont;
  // The caller's font is kept here and selected again at the end.
  const gui::Font previous = dc.selectFont(oFont() ? oFont()->font() : guiFont);
  dc.setBkMode(gui::BkMode::Transparent);
  if (selected) {
    dc.fillSolidRect(r, gui::getSysColor(gui::COLOR_HIGHLIGHT));
    // The entry's button: a push-button face with "..." at the right end.
    const gui::Rect face{r.top + 2, r.right - nHItem, r.bottom - 2, r.right - 2};
    dc.fillSolidRect(face, gui::getSysColor(gui::COLOR_BTNFACE));
    dc.drawEdge(face, gui::EDGE_RAISED, gui::BF_RECT);
    dc.setTextColor(0);
    gui::Rect dots = face;
    dc.drawText("...", dots, gui::DT_SINGLELINE | gui::DT_CENTER | gui::DT_VCENTER);
    dc.setTextColor(nClrPane());
  } else {
    dc.fillSolidRect(r, nClrPane());
    dc.setTextColor(0);
  }
  // On the selected entry the name stops 2 pixels before the button: with r.right at 199 and
  // nHItem at 22, it ends at 175 and the button starts at 177.
  gui::Rect text{r.top, r.left + nHItem + 5, r.bottom, selected ? r.right - nHItem - 2 : r.right};
  // DT_NOPREFIX draws an "&" in a series name as it is instead of underlining the next letter.
  dc.drawText(n >= 1 && n <= Len() ? items_[static_cast<size_t>(n - 1)].first : std::string(), text,
              gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_NOPREFIX);
  if (n >= 1 && n <= Len()) PaintColor(dc, r, colourOf(n));
  dc.selectFont(previous);
}

void TLbxColor::PaintColor(gui::DeviceContext& dc, const gui::Rect& r, gui::Color colour) const {
  // The margins take 9 pixels each way, so a height of 22 gives a 13 by 13 square and a height of
  // 9 or less gives none.
  const gui::Rect swatch{r.top + 4, r.left + 4, r.bottom - 5, r.left + nHItem - 5};
  if (swatch.isEmpty()) return;
  dc.fillSolidRect(swatch, colour);
  dc.frameRect(swatch, gui::Brush::solid(kWhite));
}

// ---- Mouse and keyboard -----------------------------------------------------------------------

void TLbxColor::LButtonDown(int row, int) {
  TWindow::SetFocus();
  // Row 1 is the first below the frame: with 22 pixel entries, row 50 gives 49 / 22 = 2, the third
  // visible entry. Row 0 would also divide to 0, hence the separate test on row.
  const int i = top_ + (row - 1) / std::max(1, nHItem);
  if (row >= 1 && i < Len()) Select(i + 1);
}

void TLbxColor::LButtonUp(int row, int col) {
  passOn();
  if (cur_ < 0) return;
  const gui::Rect r = GetItemRect(nAt());
  // The release counts only over the rightmost nHItem pixels of the selected entry, the one its
  // press has just selected.
  if (row >= r.top && row < r.bottom && col >= r.right - nHItem && col < r.right) runAction();
}

void TLbxColor::KeyDown(int key) {
  if (key == gui::VK_SPACE) runAction();
  // cur_ counts from 0 and Select from 1, so cur_ itself names the entry above and cur_ + 2 the
  // one below.
  if (key == gui::VK_UP && cur_ > 0) Select(cur_);
  if (key == gui::VK_DOWN && cur_ + 1 < Len()) Select(cur_ + 2);
}

std::optional<gui::LResult> TLbxColor::HandleEvent(unsigned msg, gui::WParam wParam, gui::LParam lParam) {
  switch (msg) {
    case gui::WM_KEYDOWN:
      KeyDown(static_cast<int>(wParam));
      return TControl::HandleEvent(msg, wParam, lParam);
    case gui::WM_KILLFOCUS:
      // Losing the focus stores the selection in value without running bChange.
      LostFocus();
      return TControl::HandleEvent(msg, wParam, lParam);
    default:
      return TOwnerDrawn::HandleEvent(msg, wParam, lParam);
  }
}

}  // namespace output
