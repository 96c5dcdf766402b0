// TComboBox and TListBox over the combo-box and list-box controls.
#include "controls/choices/tcombobox.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "base/registry.h"
#include "base/text.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/clauses.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window_tree.h"
#include "os/save_file.h"

namespace controls {

// ---- TListControl ----

int TListControl::nAt() const {
  auto* c = controlWidget();
  return c ? c->selection() : 0;
}

std::string TListControl::GetText() const {
  int at = nAt();
  return at >= 1 && at <= static_cast<int>(aItems.size()) ? aItems[static_cast<size_t>(at - 1)] : std::string();
}

void TListControl::Select(int nItem) {
  choose(nItem);
  changed(nItem);
}

void TListControl::Set(std::string_view cItem) {
  for (size_t i = 0; i < aItems.size(); ++i)
    if (aItems[i] == cItem) {
      Select(static_cast<int>(i) + 1);
      return;
    }
}

void TListControl::SetItems(std::vector<std::string> items) {
  aItems = std::move(items);
  showItems();
  Refresh();
}

void TListControl::Add(std::string_view cItem) {
  aItems.emplace_back(cItem);
  showItems();
  Refresh();
}

void TListControl::Del(int nItem) {
  if (nItem < 1 || nItem > static_cast<int>(aItems.size())) return;
  aItems.erase(aItems.begin() + (nItem - 1));
  showItems();
  Refresh();
}

void TListControl::Reset() { SetItems({}); }

void TListControl::Refresh(bool) {
  base::Value v = bSetGet.get();
  int at = 0;
  if (v.isNumber()) {
    at = static_cast<int>(v.number());
  } else if (v.isText()) {
    // Fields come padded with blanks: "Dos     " names the item "Dos".
    const std::string wanted = base::trim(v.text());
    for (size_t i = 0; i < aItems.size(); ++i)
      if (base::trim(aItems[i]) == wanted) {
        at = static_cast<int>(i) + 1;
        break;
      }
  }
  choose(at);
}

void TListControl::changed(int nItem) {
  base::Value v = bSetGet.get();
  if (v.isNumber()) bSetGet.set(base::Value(nItem));
  else if (nItem >= 1 && nItem <= static_cast<int>(aItems.size())) bSetGet.set(base::Value(aItems[static_cast<size_t>(nItem - 1)]));
  if (bChange) bChange();
  if (TDialog* d = dialog()) d->AEvalWhen();
}

void TListControl::wireList() {
  showItems();
  Refresh();
}

// ---- TComboBox ----

std::shared_ptr<TComboBox> TComboBox::New(int nRow, int nCol, SetGet bSetGet, std::vector<std::string> aItems,
                                          int nWidth, int nHeight, TWindow& oWnd, Action bChange, bool lPixels,
                                          std::vector<base::Value> aBitmaps) {
  auto c = std::make_shared<TComboBox>();
  c->bSetGet = std::move(bSetGet);
  c->aItems = std::move(aItems);
  c->bChange = std::move(bChange);
  auto* box = new gui::ComboBoxWidget(oWnd.widget(), -1, 0);
  box->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, box->sizeHint().height());
  (void)nHeight;  // the height of the dropped list; the box itself is one line tall
  c->placeNew(oWnd, box);
  box->onChange = [raw = c.get()](int n) { raw->changed(n); };
  c->defaultColours();
  c->wireList();
  if (!aBitmaps.empty()) c->SetBitmaps(aBitmaps);
  oWnd.AddControl(c);
  return c;
}

std::shared_ptr<TComboBox> TComboBox::ReDefine(int nId, SetGet bSetGet, std::vector<std::string> aItems, TWindow& oDlg,
                                               Action bChange, Condition bValid, Condition bWhen,
                                               std::vector<base::Value> aBitmaps) {
  auto c = std::make_shared<TComboBox>();
  c->bindResource(oDlg, nId, {gui::ControlKind::ComboBox}, "COMBOBOX");
  c->bSetGet = std::move(bSetGet);
  c->aItems = aItems.empty() ? c->controlWidget()->items() : std::move(aItems);
  c->bChange = std::move(bChange);
  c->bValid = std::move(bValid);
  c->bWhen = std::move(bWhen);
  static_cast<gui::ComboBoxWidget*>(c->controlWidget())->onChange = [raw = c.get()](int n) { raw->changed(n); };
  c->defaultColours();
  c->wireList();
  if (!aBitmaps.empty()) c->SetBitmaps(aBitmaps);
  oDlg.AddControl(c);
  return c;
}

void TComboBox::showItems() {
  if (auto* box = dynamic_cast<gui::ComboBoxWidget*>(controlWidget())) box->setItems(aItems);
  showBitmaps();
}

namespace {
std::string stripKey(const base::Value& v) { return v.isNumber() ? "#" + textOfValue(v) : v.textOr(""); }
}  // namespace

namespace {
// The combo boxes that made a strip, in the order they made it.
std::vector<const TComboBox*>& stripOwners() {
  static std::vector<const TComboBox*> owners;
  return owners;
}
}  // namespace

void TComboBox::CreaBuffer() {
  if (!hCbxBuff.isNull()) return;
  hCbxBuff = gui::Bitmap(kStripSlots * kSlotWidth, kStripHeight, gui::rgb(255, 255, 255));
  stripOwners().push_back(this);
}

TComboBox::~TComboBox() { std::erase(stripOwners(), this); }

void TComboBox::Destroy() {
  nBmpWidth = nBmpHeight = 0;
  hCbxBuff = gui::Bitmap();
  std::erase(stripOwners(), this);
  if (QWidget* w = widget()) gui::invalidateWindow(*w);
}

bool PINTACBXS() {
  bool written = false;
  if (!stripOwners().empty()) {
    const std::optional<std::string> bytes = gui::encodeBitmap(stripOwners().front()->hCbxBuff, "BMP");
    written = bytes && os::writeFileAtomically(kComboStripFile, *bytes);
  }
  if (!written) {
    base::Value text{std::string("No se pudo crear el bitmap")};
    (void)base::tryCallFunction("MSGINFO", std::span<base::Value>(&text, 1));
  }
  return written;
}

int TComboBox::LoadBmp(const base::Value& bitmap, int nItem) {
  int slot = 0;
  for (size_t i = 0; i < aBmpCbx.size(); ++i)
    if (stripKey(aBmpCbx[i]) == stripKey(bitmap)) slot = static_cast<int>(i) + 1;
  std::optional<gui::Bitmap> loaded;
  if (bitmap.isNumber()) loaded = gui::findResourceBitmap(textOfValue(bitmap));
  else if (bitmap.textOr("").find('.') != std::string::npos) loaded = gui::loadBitmapFile(bitmap.text());
  else loaded = gui::findResourceBitmap(bitmap.textOr(""));
  if (loaded && !loaded->isNull()) {
    nBmpWidth = std::max(nBmpWidth, loaded->width());
    nBmpHeight = std::max(nBmpHeight, loaded->height());
  }
  if (slot == 0) {
    CreaBuffer();
    aBmpCbx.push_back(bitmap);
    slot = static_cast<int>(aBmpCbx.size());
    if (loaded && !loaded->isNull()) {
      gui::DeviceContext dc(hCbxBuff);
      dc.drawTransparentBitmap(*loaded, (slot - 1) * kSlotWidth + 1, 0, loaded->pixel(0, 0));
    }
  }
  if (nItem >= 1 && nItem <= static_cast<int>(aBitmaps.size())) aBitmaps[static_cast<size_t>(nItem - 1)] = slot;
  return slot;
}

void TComboBox::SetBitmaps(const std::vector<base::Value>& bitmaps) {
  lOwnerDraw = true;
  aBitmaps.assign(bitmaps.size(), 0);
  for (size_t i = 0; i < bitmaps.size(); ++i) LoadBmp(bitmaps[i], static_cast<int>(i) + 1);
  showBitmaps();
}

gui::Bitmap TComboBox::itemBitmap(int nItem) const {
  if (nItem < 1 || nItem > static_cast<int>(aBitmaps.size()) || hCbxBuff.isNull()) return {};
  const int slot = aBitmaps[static_cast<size_t>(nItem - 1)];
  const int x = (slot - 1) * kSlotWidth + 1;
  if (slot < 1 || x >= hCbxBuff.width() || nBmpWidth <= 0 || nBmpHeight <= 0) return {};
  return gui::Bitmap(hCbxBuff.image().copy(x, 0, nBmpWidth, nBmpHeight));
}

void TComboBox::DrawItem(gui::DeviceContext& dc, const gui::Rect& rect, int nItem, bool lSelected, bool lFocused) {
  dc.setBkMode(gui::BkMode::Opaque);
  if (nItem < 1) {
    if (lFocused) dc.frameRect(rect, CREATEDOTTEDBRUSH());
    return;
  }
  dc.fillSolidRect(rect, gui::rgb(255, 255, 255));
  const gui::Color text = dc.textColor(), back = dc.bkColor();
  if (lSelected) {
    dc.setTextColor(gui::getSysColor(gui::COLOR_HIGHLIGHTTEXT));
    dc.setBkColor(gui::getSysColor(gui::COLOR_HIGHLIGHT));
    dc.fillSolidRect(gui::Rect{rect.top, kTextLeft, rect.bottom, rect.right}, gui::getSysColor(gui::COLOR_HIGHLIGHT));
  }
  gui::Rect textRect{rect.top, kTextLeft, rect.bottom, rect.right};
  if (nItem <= static_cast<int>(aItems.size()))
    dc.drawText(aItems[static_cast<size_t>(nItem - 1)], textRect, gui::DT_SINGLELINE | gui::DT_VCENTER);
  const gui::Bitmap bitmap = itemBitmap(nItem);
  if (!bitmap.isNull()) dc.drawBitmap(bitmap, rect.left, rect.top);
  dc.setTextColor(text);
  dc.setBkColor(back);
  if (lFocused) dc.frameRect(rect, CREATEDOTTEDBRUSH());
}

int TComboBox::nOption(int nItem) {
  if (nItem > 0) Select(nItem);
  return nAt();
}

// The widget's items and its box are painted by DrawItem, each item as high as FillMeasure says.
void TComboBox::showBitmaps() {
  auto* box = dynamic_cast<gui::ComboBoxWidget*>(controlWidget());
  if (!box || !lOwnerDraw) return;
  if (!box->isOwnerDraw()) {
    box->onDrawItem = [this](gui::DeviceContext& dc, const gui::Rect& rect, int nItem, bool selected, bool focused) {
      DrawItem(dc, rect, nItem, selected, focused);
    };
    box->onMeasureItem = [this] { return FillMeasure(); };
    box->setOwnerDraw();
  }
  box->update();
}

void TComboBox::defaultColours() {
  if (nClrText() == gui::kNoColor && nClrPane() == gui::kNoColor)
    SetColor(gui::getSysColor(gui::COLOR_WINDOWTEXT), gui::getSysColor(gui::COLOR_WINDOW));
}

gui::Color TComboBox::CtlColor(gui::DeviceContext& dc) const {
  if (nClrText() != gui::kNoColor) dc.setTextColor(nClrText());
  if (nClrPane() != gui::kNoColor) dc.setBkColor(nClrPane());
  return gui::rgb(255, 255, 255);
}

void TComboBox::ShowToolTip() {
  const gui::Font& f = oFont() ? oFont()->font() : (controlWidget() ? controlWidget()->controlFont() : gui::Font());
  // The kit's tooltip stands 7 pixels below the control's bottom.
  controls::ShowToolTip(*this, f.height() + 8 + 7);
}

void TComboBox::changed(int nItem) {
  if (!(Cargo.isText() && Cargo.text() == "tab")) {
    TListControl::changed(nItem);
    return;
  }
  base::Value v = bSetGet.get();
  if (v.isNumber()) bSetGet.set(base::Value(nItem));
  else if (nItem >= 1 && nItem <= static_cast<int>(aItems.size())) bSetGet.set(base::Value(aItems[static_cast<size_t>(nItem - 1)]));
  if (bChangeIndex) bChangeIndex(nItem);
  if (TDialog* d = dialog()) d->AEvalWhen();
}

void TComboBox::choose(int nItem) {
  if (auto* box = dynamic_cast<gui::ComboBoxWidget*>(controlWidget())) box->setCurrentIndex(nItem - 1);
}

// ---- TListBox ----

std::shared_ptr<TListBox> TListBox::New(int nRow, int nCol, SetGet bSetGet, std::vector<std::string> aItems, int nWidth,
                                        int nHeight, TWindow& oWnd, Action bChange, bool lPixels) {
  auto l = std::make_shared<TListBox>();
  l->bSetGet = std::move(bSetGet);
  l->aItems = std::move(aItems);
  l->bChange = std::move(bChange);
  auto* list = new gui::ListBoxWidget(oWnd.widget(), -1, 0);
  list->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  l->placeNew(oWnd, list);
  list->onChange = [raw = l.get()](int n) { raw->changed(n); };
  list->onDoubleClick = [raw = l.get()] {
    if (raw->bLDblClicked) raw->bLDblClicked();
  };
  l->wireList();
  oWnd.AddControl(l);
  return l;
}

std::shared_ptr<TListBox> TListBox::ReDefine(int nId, SetGet bSetGet, std::vector<std::string> aItems, TWindow& oDlg,
                                             Action bChange, Condition bValid, Condition bWhen) {
  auto l = std::make_shared<TListBox>();
  l->bindResource(oDlg, nId, {gui::ControlKind::ListBox}, "LISTBOX");
  l->bSetGet = std::move(bSetGet);
  l->aItems = aItems.empty() ? l->controlWidget()->items() : std::move(aItems);
  l->bChange = std::move(bChange);
  l->bValid = std::move(bValid);
  l->bWhen = std::move(bWhen);
  auto* list = static_cast<gui::ListBoxWidget*>(l->controlWidget());
  list->onChange = [raw = l.get()](int n) { raw->changed(n); };
  list->onDoubleClick = [raw = l.get()] {
    if (raw->bLDblClicked) raw->bLDblClicked();
  };
  l->wireList();
  oDlg.AddControl(l);
  return l;
}

std::vector<int> TListBox::GetSelItems() const {
  if (auto* list = dynamic_cast<gui::ListBoxWidget*>(controlWidget())) return list->selectedRows();
  const int at = nAt();
  return at > 0 ? std::vector<int>{at} : std::vector<int>{};
}

void TListBox::showItems() {
  if (auto* list = dynamic_cast<gui::ListBoxWidget*>(controlWidget())) list->setItems(aItems);
}

void TListBox::choose(int nItem) {
  if (auto* list = dynamic_cast<gui::ListBoxWidget*>(controlWidget())) list->setCurrentRow(nItem - 1);
}

}  // namespace controls
