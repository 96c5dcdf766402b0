// The painted tab strip, its scroller and the group box.
//
// Sections: scroller - tabs: making and measuring - painting - choosing - the 2007 look - group box.
#include "controls/tabs/ttabs.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "controls/mdi/tmdi.h"
#include "gui/brush.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/system_metrics.h"

namespace controls {

namespace {

std::string withoutHotMark(std::string_view caption) {
  std::string out;
  for (char c : caption)
    if (c != '&') out += c;
  return out;
}

// A small arrow pointing left (dir -1) or right (1), up (-2) or down (2), centred in the box.
void arrow(gui::DeviceContext& dc, const gui::Rect& box, int dir, gui::Color colour) {
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    if (dir == -1 || dir == 1) {
      const int x = dir < 0 ? cx - 2 + i : cx + 1 - i;
      dc.fillSolidRect(gui::Rect{cy - i, x, cy + i + 1, x + 1}, colour);
    } else {
      const int y = dir < 0 ? cy - 2 + i : cy + 1 - i;
      dc.fillSolidRect(gui::Rect{y, cx - i, y + 1, cx + i + 1}, colour);
    }
  }
}

// A horizontal line on row y from x1 up to (not including) x2.
void hline(gui::DeviceContext& dc, int y, int x1, int x2, gui::Color colour) {
  const gui::Pen previous = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, colour});
  dc.moveTo(x1, y);
  dc.lineTo(x2, y);
  dc.selectPen(previous);
}

}  // namespace

// ============================================================================================
// The scroller
// ============================================================================================

std::shared_ptr<TQZScrllBar> TQZScrllBar::New(int row, int col, int min, int max, int, bool vertical, TWindow& owner,
                                              int width, int height, std::function<void()> up,
                                              std::function<void()> down, std::function<void()> pgUp,
                                              std::function<void()> pgDown, std::function<void(int)> pos, bool pixel) {
  auto s = NewIn(owner.widget(), owner, width, height, vertical, std::move(up), std::move(down));
  s->nMin = min;
  s->nMax = max;
  s->bPageUp = std::move(pgUp);
  s->bPageDown = std::move(pgDown);
  s->bPos = std::move(pos);
  s->Move(rowToPixels(row, pixel), colToPixels(col, pixel));
  owner.AddControl(s);
  return s;
}

std::shared_ptr<TQZScrllBar> TQZScrllBar::NewIn(QWidget* parent, TWindow& owner, int width, int height, bool vertical,
                                                std::function<void()> up, std::function<void()> down) {
  auto s = std::make_shared<TQZScrllBar>();
  s->oWnd(&owner);
  s->lVertical = vertical;
  s->bGoUp = std::move(up);
  s->bGoDown = std::move(down);
  auto* window = new gui::CustomControl(parent, gui::ControlKind::Custom, -1, gui::CS_NOTAB);
  window->resize(width, height);
  s->attach(window, false);
  s->nId = window->id();
  return s;
}

void TQZScrllBar::LButtonDown(int row, int col) {
  const bool first = lVertical ? row < nHeight() / 2 : col < nWidth() / 2;
  if (first) {
    if (bGoUp) bGoUp();
  } else if (bGoDown) {
    bGoDown();
  }
}

void TQZScrllBar::Paint(gui::DeviceContext& dc) {
  const int w = nWidth(), h = nHeight();
  const gui::Rect first = lVertical ? gui::Rect{0, 0, h / 2, w} : gui::Rect{0, 0, h, w / 2};
  const gui::Rect second = lVertical ? gui::Rect{h / 2, 0, h, w} : gui::Rect{0, w / 2, h, w};
  for (const gui::Rect& r : {first, second}) {
    dc.fillSolidRect(r, gui::getSysColor(gui::COLOR_BTNFACE));
    dc.drawEdge(r, gui::EDGE_RAISED, gui::BF_RECT);
  }
  const gui::Color ink = gui::getSysColor(gui::COLOR_BTNTEXT);
  arrow(dc, first, lVertical ? -2 : -1, ink);
  arrow(dc, second, lVertical ? 2 : 1, ink);
}

std::optional<gui::LResult> TQZScrllBar::HandleEvent(unsigned msg, gui::WParam wParam, gui::LParam lParam) {
  if (auto answer = ownerDrawnPaint(msg, wParam, [this](gui::DeviceContext& dc) { Paint(dc); })) return answer;
  switch (msg) {
    case gui::WM_LBUTTONDOWN:
      LButtonDown(gui::hiWord(lParam), gui::loWord(lParam));
      return 0;
    default:
      return TControl::HandleEvent(msg, wParam, lParam);
  }
}

// ============================================================================================
// Tabs: making and measuring
// ============================================================================================

void TTabs::setup(std::vector<std::string> prompts, std::function<void(int)> action, int option,
                  gui::Color fore, gui::Color back) {
  aPrompts = std::move(prompts);
  bAction = std::move(action);
  nOption = std::max(1, option);
  nxOption = nOption;
  nMargen = 4;
  nLineStyle = LCLASSIC() ? 1 : 0;
  nClrText(fore);
  nClrPane(back);
  oFont(programFont(true));
  oFont2 = programFont(false);
}

void TTabs::wire(gui::CustomControl* widget) {
  TTabs* self = this;
  widget->onItems = [self] { return self->aPrompts; };
  widget->onSelection = [self] { return self->option(); };
  widget->onSelect = [self](int n) { self->SetOption(n); };
}

std::shared_ptr<TTabs> TTabs::New(int top, int left, std::vector<std::string> prompts, std::function<void(int)> action,
                                  TWindow& owner, int option, int width, int height, bool pixels, gui::Color fore,
                                  gui::Color back) {
  auto t = std::make_shared<TTabs>();
  t->setup(std::move(prompts), std::move(action), option, fore, back);
  auto* strip = new gui::CustomControl(owner.widget(), gui::ControlKind::Custom, -1, 0);
  strip->setGeometry(pixels ? left : left * 6, pixels ? top : top * 15, width, height);
  t->placeNew(owner, strip);
  t->wire(strip);
  owner.AddControl(t);
  t->Default();
  if (LLOOK07()) t->NewTab();
  return t;
}

std::shared_ptr<TTabs> TTabs::ReDefine(int id, std::vector<std::string> prompts, std::function<void(int)> action,
                                       TWindow& owner, int option, gui::Color fore, gui::Color back) {
  auto t = std::make_shared<TTabs>();
  t->setup(std::move(prompts), std::move(action), option, fore, back);
  t->bindResource(owner, id, {gui::ControlKind::Custom}, "TABS");
  if (auto* strip = dynamic_cast<gui::CustomControl*>(t->widget())) t->wire(strip);
  owner.AddControl(t);
  t->Default();
  if (LLOOK07()) t->NewTab();
  return t;
}

const gui::Font& TTabs::boldFont() const { return oFont()->font(); }
const gui::Font& TTabs::normalFont() const { return oFont2->font(); }

void TTabs::Default() {
  aSizes.clear();
  // The slanted tabs of the classic look step by their width + 10 while each spans width + 14: a
  // margin on each side keeps a caption off its neighbours' slants.
  for (const std::string& p : aPrompts)
    aSizes.push_back(boldFont().textWidth(withoutHotMark(p)) + (nLineStyle == 0 ? 7 * nMargen : 2 * nMargen));
  if (!oBtns && widget()) {
    TTabs* self = this;
    oBtns = TQZScrllBar::NewIn(
        widget(), *this, kScrollerWidth, 16, false,
        [self] {
          self->nFirst = std::max(self->nFirst - 1, 1);
          self->repaint();
        },
        [self] {
          if (!self->lBottom) self->nFirst = std::min(self->nFirst + 1, static_cast<int>(self->aPrompts.size()));
          self->repaint();
        });
    oBtns->Hide();
  }
  int total = 5;
  for (int s : aSizes) total += s + 8;
  if (!oBtns) return;
  if (total > nWidth()) {
    oBtns->Move(2, nWidth() - kScrollerWidth);
    oBtns->Show();
  } else {
    if (scrollerShown() || nFirst > 1) repaint();
    nFirst = 1;
    oBtns->Hide();
  }
}

void TTabs::ReSize(int width, int height) {
  if (widget()) widget()->resize(width, height);
  Default();
}

void TTabs::Initiate() {
  TControl::Initiate();
  if (nLineStyle == 0 && widget()) widget()->resize(widget()->width(), 22);
  Default();
}

bool TTabs::scrollerShown() const { return oBtns && oBtns->widget() && !oBtns->widget()->isHidden(); }

void TTabs::repaint() { Refresh(false); }

// ============================================================================================
// Painting
// ============================================================================================

gui::Bitmap TTabs::render() {
  const gui::Color background = nClrPane() == gui::kNoColor ? kPane : nClrPane();
  return renderOffscreen(nWidth(), nHeight(), background, [this](gui::DeviceContext& mem) {
    if (nLineStyle == 0)
      PaintQZ(mem);
    else
      PaintClassic(mem);
  });
}

void TTabs::Paint(gui::DeviceContext& dc) {
  if (oCombo) return;  // the combo box on the bar shows the tabs
  dc.drawBitmap(render(), 0, 0);
}

void TTabs::PaintQZ(gui::DeviceContext& dc) {
  const BrowseAppearance look = appearance().browseAppearance();
  const gui::Pen previousPen = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::kGrey});
  dc.setBkMode(gui::BkMode::Transparent);
  const int n = static_cast<int>(aPrompts.size());
  const int width = nWidth();
  int x = 5;
  for (int i = nFirst; i <= n; ++i) {
    const int size = aSizes[i - 1];
    const int right = x + size + 8;
    if (right > width) {
      lBottom = false;
      break;
    }
    if (i == n) lBottom = true;
    const bool selected = i == nOption;
    dc.selectBrush(gui::Brush::solid(selected ? look.nClrBackFocus : look.nClrBackHead));
    const gui::Point shape[] = {{x, 1},          {x, 11},         {x + 1, 12},     {x + 1, 13},     {x + 4, 16},
                                {x + 5, 16},     {x + 6, 17},     {x + 7, 17},     {x + 8, 18},     {right - 8, 18},
                                {right - 7, 17}, {right - 6, 17}, {right - 5, 16}, {right - 4, 16}, {right - 1, 13},
                                {right - 1, 12}, {right, 11},     {right, 1},      {x, 1}};
    dc.polygon(shape);
    dc.setTextColor(selected ? look.nClrForeFocus : look.nClrText);
    const gui::Font previous = dc.selectFont(selected ? boldFont() : normalFont());
    gui::Rect caption{1, x, kTabHeight, right};
    dc.drawText(aPrompts[i - 1], caption, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
    dc.selectFont(previous);
    x += size + 10;
  }
  if (n == 0) lBottom = true;
  dc.selectPen(previousPen);
}

void TTabs::PaintClassic(gui::DeviceContext& dc) {
  const int width = nWidth();
  const gui::Color pane = nClrPane() == gui::kNoColor ? kPane : nClrPane();
  hline(dc, 0, 0, width, gui::getSysColor(gui::COLOR_BTNSHADOW));
  hline(dc, 1, 0, width, 0);
  dc.setTextColor(0xFFFFFF);
  const gui::Pen previousPen = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0});
  int x = 5;
  const int n = static_cast<int>(aPrompts.size());
  // From the first tab shown, as the clicks count them: scrolled sheet tabs paint where they are
  // chosen.
  for (int i = nFirst; i <= n; ++i) {
    const int w = aSizes[i - 1];
    if (x + w + 8 > width) {
      lBottom = false;
      break;
    }
    if (i == n) lBottom = true;
    const bool selected = i == nOption;
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, 0});
    dc.selectBrush(gui::Brush::solid(selected ? pane : gui::getSysColor(gui::COLOR_INACTIVECAPTION)));
    if (i == nFirst || selected) {
      const gui::Point shape[] = {{x, 1}, {x + 5, 15}, {x + 9 + w, 15}, {x + 14 + w, 1}, {x, 1}};
      dc.polygon(shape);
    } else {
      const gui::Point shape[] = {{x + 2, 7}, {x + 5, 15}, {x + 9 + w, 15}, {x + 14 + w, 1}, {x + 4, 1}, {x + 2, 7}};
      dc.polygon(shape);
    }
    const gui::Font previous = dc.selectFont(selected ? boldFont() : normalFont());
    if (selected) {
      hline(dc, 0, x, x + 14 + w, gui::getSysColor(gui::COLOR_BTNFACE));
      hline(dc, 1, x + 1, x + 14 + w, gui::getSysColor(gui::COLOR_BTNFACE));
      dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::getSysColor(gui::COLOR_BTNHIGHLIGHT)});
      dc.moveTo(x + 1, 2);
      dc.lineTo(x + 6, 14);
      dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::getSysColor(gui::COLOR_BTNSHADOW)});
      dc.lineTo(x + w + 8, 14);
      dc.lineTo(x + w + 13, 0);
      // The captions are drawn over their tab's fill: an opaque box would cover the slants of the
      // neighbouring tabs and run the captions into each other.
      dc.setBkMode(gui::BkMode::Transparent);
      dc.setTextColor(nClrText() == gui::kNoColor ? 0 : nClrText());
      gui::Rect caption{1, x + 4, 15, x + w + 10};
      dc.drawText(aPrompts[i - 1], caption, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
    } else {
      dc.setBkMode(gui::BkMode::Transparent);
      dc.setTextColor(gui::getSysColor(gui::COLOR_INACTIVECAPTIONTEXT));
      gui::Rect caption{2, x + 3, 19, x + w + 11};
      dc.drawText(aPrompts[i - 1], caption, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
    }
    dc.selectFont(previous);
    x += w + 10;
  }
  if (n == 0) lBottom = true;
  dc.selectPen(previousPen);
}

// ============================================================================================
// Choosing
// ============================================================================================

void TTabs::LButtonDown(int row, int col) {
  if (row >= kTabHeight) return;
  const int n = static_cast<int>(aPrompts.size());
  int x = 5, i = nFirst;
  while (i <= n && col > x + aSizes[i - 1] + 10) {
    x += aSizes[i - 1] + 10;
    ++i;
  }
  if (i > n) return;
  if (x + aSizes[i - 1] + 8 > nWidth()) return;  // partly hidden: not chosen
  SetOption(i);
}

void TTabs::SetOption(int n) {
  if (n < 1 || n > static_cast<int>(aPrompts.size()) || n == option()) return;
  if (oCombo) {
    nOption = n;
    nxOption = n;
    oCombo->Refresh();
    return;
  }
  nOption = n;
  repaint();
  if (bAction) bAction(n);
}

int TTabs::option() const { return oCombo ? nxOption : nOption; }

int TTabs::GetHotPos(char c) const {
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < aPrompts.size(); ++i) {
    const std::string& p = aPrompts[i];
    const auto at = p.find('&');
    if (at != std::string::npos && at + 1 < p.size() &&
        std::tolower(static_cast<unsigned char>(p[at + 1])) == static_cast<unsigned char>(wanted))
      return static_cast<int>(i) + 1;
  }
  return 0;
}

bool TTabs::SysCommand(int type, char c) {
  if (type != 61696) return false;
  const int n = GetHotPos(c);
  if (n == 0) return false;
  SetOption(n);
  return true;
}

void TTabs::AddItem(std::string_view item) {
  aPrompts.emplace_back(item);
  Default();
  repaint();
}

void TTabs::DelItem(int n) {
  if (n == 0) n = nOption;
  if (n < 1 || n > static_cast<int>(aPrompts.size())) return;
  aPrompts.erase(aPrompts.begin() + (n - 1));
  nOption = std::max(nOption - 1, 1);
  nFirst = std::min(nFirst, std::max(1, static_cast<int>(aPrompts.size())));
  Default();
  repaint();
}

void TTabs::SetTabs(std::vector<std::string> prompts, int option) {
  aPrompts = std::move(prompts);
  nOption = std::max(1, option);
  nFirst = 1;
  Default();
  repaint();
}


// ============================================================================================
// The 2007 look
// ============================================================================================

bool TTabs::NewTab() {
  if (!oWnd()) return false;
  // The window's bar: one of its controls, or the bar a document or main window keeps.
  std::shared_ptr<TWindow> bar;
  for (const auto& c : oWnd()->aControls())
    if (c && c->className() == "TBAR") {
      bar = c;
      break;
    }
  if (!bar) {
    if (auto* frame = dynamic_cast<TMdiFrame*>(oWnd())) bar = frame->oBar;
    else if (auto* child = dynamic_cast<TMdiChild*>(oWnd())) bar = child->oBar;
  }
  if (!bar || bar->className() != "TBAR" || !bar->widget()) return false;
  const int ownerWidth = oWnd()->widget() ? oWnd()->widget()->width() : 0;
  TTabs* self = this;
  oCombo = TComboBox::New(5, ownerWidth - 170, SetGet(nxOption), aPrompts, 160, 300, *bar,
                          [self] {
                            self->nOption = self->nxOption;
                            if (self->bAction) self->bAction(self->nxOption);
                          },
                          true);
  oCombo->SetColor(0, 0xFFFFFF);
  oCombo->SetFont(programFont());
  oCombo->Refresh();
  // The bar does not lay the combo box out among its buttons: it places its oCombo itself.
  bar->removeControl(oCombo.get());
  if (auto* b = dynamic_cast<TBar*>(bar.get())) b->oCombo = oCombo;
  Move(0, 0, 1, 1);
  Hide();
  // A strip at the foot of the main window no longer takes room there.
  if (auto* frame = dynamic_cast<TMdiFrame*>(oWnd()); frame && frame->oBottom.get() == this) {
    frame->oBottom.reset();
    frame->ReSize();
  }
  return true;
}

// ============================================================================================
// The group box
// ============================================================================================

std::shared_ptr<TGroup> TGroup::New(int top, int left, int bottom, int right, std::string_view caption, TWindow& owner,
                                    gui::Color text, gui::Color pane, bool pixel, bool) {
  auto g = std::make_shared<TGroup>();
  auto* box = new gui::GroupBoxWidget(owner.widget(), -1, 0);
  const int y = pixel ? top : top * 14, x = pixel ? left : left * 7;
  const int y2 = pixel ? bottom : bottom * 14, x2 = pixel ? right : right * 7;
  box->setGeometry(x, y, std::max(1, x2 - x), std::max(1, y2 - y));
  g->placeNew(owner, box);
  g->cCaption(std::string(caption));
  g->nClrText(text);
  g->nClrPane(pane);
  box->setText(caption);
  box->setColors(text, pane);
  owner.AddControl(g);
  return g;
}

std::shared_ptr<TGroup> TGroup::ReDefine(int id, std::string_view caption, TWindow& dlg, gui::Color text,
                                         gui::Color pane) {
  auto g = std::make_shared<TGroup>();
  g->bindResource(dlg, id, {gui::ControlKind::GroupBox}, "GROUP");
  g->nClrText(text != gui::kNoColor ? text : dlg.nClrText());
  g->nClrPane(pane);
  if (!caption.empty()) g->SetText(caption);
  if (auto* box = dynamic_cast<gui::PaintedControl*>(g->widget())) box->setColors(g->nClrText(), g->nClrPane());
  dlg.AddControl(g);
  return g;
}

void TGroup::Initiate() {
  if (cCaption().empty() && widget()) cCaption(GetText());
  TControl::Initiate();
}

void TGroup::Refresh(bool erase) {
  if (bGet) SetText(bGet());
  TControl::Refresh(erase);
}

}  // namespace controls
