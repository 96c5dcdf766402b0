// TFolder over the folder control, its pages resource dialogs, and its two painters.
#include "controls/tabs/tfolder.h"

#include <algorithm>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/themes.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/key_menu.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/widget_handle.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"

namespace controls {

namespace {

// Null when there is no widget or it is of another kind, which is why many of the methods below
// return early on it.
gui::FolderWidget* folderOf(const TFolder& f) { return dynamic_cast<gui::FolderWidget*>(f.widget()); }

constexpr unsigned kTabText = gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE;

}  // namespace

// All tabs get one size. With 300 pixels and prompts of 50, 80 and 60 the share is 100, and the
// widest prompt plus 40 is 120, so the size is 100; with 600 pixels the share is 200 and the size
// 120. lAllWidth takes the share as it is. The empty case has to return first, as it would divide
// by zero.
int tabSizeOf(int nWidth, const std::vector<int>& promptWidths, bool lAllWidth) {
  if (promptWidths.empty()) return 0;
  const int share = nWidth / static_cast<int>(promptWidths.size());
  if (lAllWidth) return share;
  return std::min(*std::max_element(promptWidths.begin(), promptWidths.end()) + 40, share);
}

std::shared_ptr<TFolder> TFolder::New(int nTop, int nLeft, std::vector<std::string> aPrompts,
                                      std::vector<std::string> aDialogNames, TWindow& oWnd, int nOption, int nWidth,
                                      int nHeight, bool lPixels) {
  auto f = std::make_shared<TFolder>();
  f->aPrompts = std::move(aPrompts);
  auto* folder = new gui::FolderWidget(oWnd.widget(), -1, 0);
  folder->setGeometry(colToPixels(nLeft, lPixels), rowToPixels(nTop, lPixels), nWidth, nHeight);
  // The widget is placed before build runs, because build gets it back through folderOf and uses
  // it without a test.
  f->placeNew(oWnd, folder);
  f->nxClrPane = gui::getSysColor(gui::COLOR_BTNFACE);
  f->build(std::move(aDialogNames), nOption);
  oWnd.AddControl(f);
  return f;
}

std::shared_ptr<TFolder> TFolder::ReDefine(int nId, std::vector<std::string> aPrompts,
                                           std::vector<std::string> aDialogNames, TWindow& oDlg, int nOption,
                                           int nTabHeight) {
  auto f = std::make_shared<TFolder>();
  f->bindResource(oDlg, nId, {gui::ControlKind::Folder}, "FOLDER");
  f->aPrompts = std::move(aPrompts);
  // The tab height and lAllWidth are set ahead of build, which hands the first to the widget and
  // works out nTabSize with the second.
  f->FD_Height = nTabHeight;
  f->lAllWidth = false;  // folders of resources size their tabs by their prompts
  f->nxClrPane = oDlg.nClrPane();
  f->build(std::move(aDialogNames), nOption);
  oDlg.AddControl(f);
  return f;
}

void TFolder::build(std::vector<std::string> aDialogNames, int option) {
  gui::FolderWidget* folder = folderOf(*this);
  oFont(programFont(false));
  oFont2 = programFont(true);
  folder->setControlFont(oFont()->font());
  folder->setTabHeight(FD_Height);
  // The dialog names decide how many pages there are. A name without a prompt gets an empty one,
  // and a tab with an empty prompt is not drawn. aDialogs and aEnable grow together, since both
  // are indexed by page number less one.
  for (size_t i = 0; i < aDialogNames.size(); ++i) {
    auto page = TDialog::Page(aDialogNames[i], *this, folder);
    folder->addPage(i < aPrompts.size() ? aPrompts[i] : std::string(), page->dialogWindow());
    aDialogs.push_back(std::move(page));
    aEnable.push_back(true);
  }
  syncPrompts();
  // The painter is chosen anew at each paint, so switching themes on or off takes effect the next
  // time the folder is drawn.
  folder->painter = [this](gui::DeviceContext& dc) {
    if (C5_ISAPPTHEMED() && C5_ISTHEMEACTIVE()) Paint2(dc);
    else Paint(dc);
  };
  folder->onTabClicked = [this](int n) { SetOption(n); };
  // The watch lives with the folder's window; the object outlives neither.
  gui::watchFocusAndSize(*folder, [this] { GotFocus(); }, [this] { ReSize(); });
  // This comes last because SetOption looks into aEnable and aDialogs, which the loop above fills.
  SetOption(option);
}

// To be called after each change of pages or prompts: the widget's prompts are the master copy and
// aPrompts only mirrors them. aCoors is kept at one rectangle per page, and the tab size is worked
// out again.
void TFolder::syncPrompts() {
  if (gui::FolderWidget* folder = folderOf(*this)) aPrompts = folder->items();
  aCoors.resize(aDialogs.size());
  ReSize();
}

// Recomputes nTabSize from the present width and prompts. The two painters do not read it: they
// measure each prompt themselves.
void TFolder::ReSize() {
  std::vector<int> widths;
  const gui::Font& font = oFont() ? oFont()->font() : gui::Font();
  for (const std::string& prompt : aPrompts) widths.push_back(font.textWidth(prompt));
  nTabSize = tabSizeOf(nWidth(), widths, lAllWidth);
}

// Runs the current page's AEvalWhen again when the folder gets the focus. The range test covers
// the selection 0, which nOption gives when there is no widget.
void TFolder::GotFocus() {
  const int n = nOption();
  if (n >= 1 && n <= static_cast<int>(aDialogs.size())) aDialogs[static_cast<size_t>(n - 1)]->AEvalWhen();
}

gui::Color TFolder::ownerPane() const {
  if (oWnd() && oWnd()->nClrPane() != gui::kNoColor) return oWnd()->nClrPane();
  return gui::getSysColor(gui::COLOR_BTNFACE);
}

int TFolder::nOption() const {
  gui::FolderWidget* folder = folderOf(*this);
  return folder ? folder->selection() : 0;
}

// Options count from 1. Choosing the page already shown does nothing, so no callback runs for it,
// and a disabled page is refused. Clicks, shortcut keys and build all come through here, which
// keeps these tests in one place.
void TFolder::SetOption(int option) {
  gui::FolderWidget* folder = folderOf(*this);
  if (!folder || option < 1 || option > folder->pageCount() || option == nOption()) return;
  if (!aEnable[static_cast<size_t>(option - 1)]) return;
  // Read before the page changes, as nOption answers from the widget and would then give the new
  // page.
  const int former = nOption();
  folder->setCurrentPage(option);
  // Both callbacks run with the new page already current, so nOption gives the new number inside
  // them. They come before the page's AEvalWhen and before the focus moves.
  if (bOptionChanged) bOptionChanged(option, former);
  if (bChange) bChange();
  TDialog& page = *aDialogs[static_cast<size_t>(option - 1)];
  page.AEvalWhen();
  page.SetFocus();
  // The page shown takes the focus on its first control, as a dialog given the focus does, so that
  // the keys go on in the page a person has just chosen.
  if (QWidget* shown = page.widget()) (void)gui::focusFirstControl(*shown);
}

// Looks only at the character after the first "&" of each prompt, ignoring case, and the first
// match wins: with "&General" and "&Print", 'p' gives 2. A "&" at the very end is passed over, and
// a hidden tab cannot match because its prompt is empty.
int TFolder::GetHotPos(char c) const {
  const char wanted = static_cast<char>(base::lowerChar(c));
  for (size_t i = 0; i < aPrompts.size(); ++i) {
    const std::string& p = aPrompts[i];
    const auto at = p.find('&');
    if (at != std::string::npos && at + 1 < p.size() && base::lowerChar(p[at + 1]) == wanted)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

// True means that a tab answered the key. Other commands, a disabled folder, an unknown letter and
// a disabled tab all give false.
bool TFolder::SysCommand(int type, char c) {
  if (type != static_cast<int>(gui::SC_KEYMENU) || !IsEnabled()) return false;
  const int n = GetHotPos(c);
  if (n == 0 || !aEnable[static_cast<size_t>(n - 1)]) return false;
  // SetOption would return at once for the current page, so the focus is moved to its first
  // control here.
  if (n == nOption()) {
    if (QWidget* shown = aDialogs[static_cast<size_t>(n - 1)]->widget()) (void)gui::focusFirstControl(*shown);
  } else {
    SetOption(n);
  }
  return true;
}

void TFolder::Initiate() {
  TControl::Initiate();
  if (gui::FolderWidget* folder = folderOf(*this)) folder->setControlFont(oFont()->font());
  for (const auto& page : aDialogs) page->Initiate();
}

// ---- Tabs hidden, shown, added and removed ----

void TFolder::HideTab(int n) {
  // A hidden tab keeps its page and its number; only its prompt is emptied, and both painters skip
  // empty prompts. The other tabs therefore keep their numbers.
  gui::FolderWidget* folder = folderOf(*this);
  if (!folder || n < 1 || n > folder->pageCount() || n > static_cast<int>(aOldPrompts.size())) return;
  if (folder->prompt(n).empty()) return;  // already hidden: keep the prompt kept aside
  aOldPrompts[static_cast<size_t>(n - 1)] = folder->prompt(n);
  folder->setPrompt(n, "");
  syncPrompts();
  Refresh();
}

void TFolder::ShowTab(int n) {
  gui::FolderWidget* folder = folderOf(*this);
  if (!folder || n < 1 || n > folder->pageCount() || n > static_cast<int>(aOldPrompts.size())) return;
  if (!folder->prompt(n).empty()) return;
  folder->setPrompt(n, aOldPrompts[static_cast<size_t>(n - 1)]);
  syncPrompts();
  Refresh();
}

// Compares with the whole prompt, ignoring case but counting any "&": "&General" is not found as
// "General". Answers the position from 1, or 0 for no match.
int TFolder::GetPosDialog(std::string_view cName) const {
  const std::string wanted = base::upper(cName);
  for (size_t i = 0; i < aPrompts.size(); ++i)
    if (base::upper(aPrompts[i]) == wanted) return static_cast<int>(i + 1);
  return 0;
}

int TFolder::HideTabName(std::string_view cName) {
  const int n = GetPosDialog(cName);
  if (n > 0) HideTab(n);
  return n;
}

int TFolder::ShowTabName(std::string_view cName) {
  // GetPosDialog cannot serve here, since a hidden tab's prompt is empty. The name is looked for
  // among the prompts kept aside, and only where the present prompt is empty.
  const std::string wanted = base::upper(cName);
  for (size_t i = 0; i < aPrompts.size() && i < aOldPrompts.size(); ++i) {
    if (aPrompts[i].empty() && !aOldPrompts[i].empty() && base::upper(aOldPrompts[i]) == wanted) {
      ShowTab(static_cast<int>(i + 1));
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

void TFolder::AddItem(std::string_view cPrompt) {
  gui::FolderWidget* folder = folderOf(*this);
  if (!folder) return;
  // The page is made without a dialog name. aDialogs and aEnable must each gain one element with
  // it, or later page numbers would point at the wrong entries.
  auto page = TDialog::Page({}, *this, folder);
  folder->addPage(cPrompt, page->dialogWindow());
  aDialogs.push_back(std::move(page));
  aEnable.push_back(true);
  syncPrompts();
  Refresh();
}

void TFolder::DelItem() {
  gui::FolderWidget* folder = folderOf(*this);
  if (!folder || folder->pageCount() == 0) return;
  // The current page is the one removed. Its number is taken first, because the removal may change
  // the widget's selection.
  const int n = nOption();
  if (folder->pageCount() == 1) {
    // The last page stays and only its prompt changes, so this call does not leave the folder
    // without pages.
    folder->setPrompt(1, "No Defined");
  } else {
    folder->removePage(n);
    // Page numbers start at 1 and the vectors at 0: removing page 3 erases index 2 from both,
    // which keeps them in step with the widget.
    const size_t i = static_cast<size_t>(n - 1);
    aDialogs[i]->Hide();
    aDialogs.erase(aDialogs.begin() + static_cast<std::ptrdiff_t>(i));
    aEnable.erase(aEnable.begin() + static_cast<std::ptrdiff_t>(i));
  }
  syncPrompts();
  Refresh();
}

void TFolder::SetEnable(int n, bool lEnable) {
  gui::FolderWidget* folder = folderOf(*this);
  if (!folder || n < 1 || n > static_cast<int>(aEnable.size())) return;
  // The flag is kept twice: aEnable is what SetOption, SysCommand and the painters read, and the
  // widget has its own copy. Disabling the current tab does not move to another page.
  aEnable[static_cast<size_t>(n - 1)] = lEnable;
  folder->setTabEnabled(n, lEnable);
  Refresh();
}

void TFolder::Refresh(bool) {
  // Rectangles are given as top, left, bottom, right. Only the strip is redrawn, with two rows
  // more than FD_Height because the themed current tab reaches one pixel below it. The bool
  // argument is ignored.
  if (QWidget* w = widget()) gui::invalidateRect(*w, gui::Rect{0, 0, FD_Height + 2, gui::childRect(*w).width()});
}

// ===========================================================================================
// Painting
// ===========================================================================================

// Themed: the tabs other than the current one (two pixels lower), the page frame, then the current
// tab one pixel taller and three wider on each side that has a neighbour.
void TFolder::Paint2(gui::DeviceContext& dc) {
  gui::FolderWidget* folder = folderOf(*this);
  const int theme = C5_OPENTHEMEDATA(folder, "TAB");
  // Without theme data for tabs the flat painter does the work; nothing was opened, so there is
  // nothing to close.
  if (theme == 0) return Paint(dc);
  const int width = folder->width(), height = folder->height();
  dc.fillSolidRect(gui::Rect{0, 0, height, width}, ownerPane());
  dc.selectFont(oFont()->font());
  const int current = nOption();
  // The rectangles are rebuilt at every paint, and a hidden tab keeps the empty one given here.
  aCoors.assign(aDialogs.size(), gui::Rect{});
  int x = 0;
  for (int i = 1; i <= folder->pageCount(); ++i) {
    const std::string& prompt = folder->prompt(i);
    if (prompt.empty()) continue;
    // Each tab is its prompt's width plus 13, placed right after the one before: prompts of 40 and
    // 60 take x from 0 to 53 and from 53 to 126.
    const int w = dc.textExtent(prompt).width + 13;
    aCoors[static_cast<size_t>(i - 1)] = gui::Rect{i == current ? 0 : 2, x, FD_Height, x + w};
    x += w;
  }
  for (int i = 1; i <= folder->pageCount(); ++i) {
    const gui::Rect r = aCoors[static_cast<size_t>(i - 1)];
    // Hidden tabs are passed on too, so that the empty rectangle replaces the one the widget had
    // while the tab was shown.
    folder->setTabRect(i, r);
    if (i == current || r.isEmpty()) continue;
    const int state = aEnable[static_cast<size_t>(i - 1)] ? gui::TIS_NORMAL : gui::TIS_DISABLED;
    C5_DRAWTHEMEBACKGROUND(theme, dc, gui::TABP_TABITEM, state, r);
    C5_DRAWTHEMETEXT(theme, dc, gui::TABP_TABITEM, state, folder->prompt(i), kTabText, r);
  }
  // The frame starts one pixel above the tabs' bottom and so covers their lower edge. The current
  // tab has to be drawn after it to cover the frame's top line in turn and look joined to the
  // page.
  C5_DRAWTHEMEBACKGROUND(theme, dc, gui::TABP_PANE, gui::TIS_NORMAL, gui::Rect{FD_Height - 1, 0, height, width});
  if (current >= 1 && !aCoors[static_cast<size_t>(current - 1)].isEmpty()) {
    gui::Rect r = aCoors[static_cast<size_t>(current - 1)];
    auto shown = [&](int i) { return i >= 1 && i <= folder->pageCount() && !folder->prompt(i).empty(); };
    bool left = false, right = false;
    // A neighbour is any shown tab on that side, not just the next number: with tab 2 hidden, tab
    // 3 still widens to the left over tab 1. Without one the tab keeps its edge, so a first tab
    // does not start at x = -3.
    for (int i = current - 1; i >= 1 && !left; --i) left = shown(i);
    for (int i = current + 1; i <= folder->pageCount() && !right; ++i) right = shown(i);
    gui::Rect big{r.top, r.left - (left ? 3 : 0), r.bottom + 1, r.right + (right ? 3 : 0)};
    C5_DRAWTHEMEBACKGROUND(theme, dc, gui::TABP_TABITEM, gui::TIS_SELECTED, big);
    // The text is centred in r, not in the enlarged rectangle, so a neighbour on one side only
    // does not push it sideways.
    C5_DRAWTHEMETEXT(theme, dc, gui::TABP_TABITEM, gui::TIS_SELECTED, folder->prompt(current), kTabText, r);
  }
  C5_CLOSETHEMEDATA(theme);
}

// Flat: a 3-D page frame, and tabs with cut corners as wide as their prompts; the current tab two
// pixels taller and open to its page, a disabled tab's prompt embossed.
void TFolder::Paint(gui::DeviceContext& dc) {
  gui::FolderWidget* folder = folderOf(*this);
  const int width = folder->width(), height = folder->height();
  const gui::Color shadow = gui::getSysColor(gui::COLOR_BTNSHADOW);
  const gui::Color highlight = gui::getSysColor(gui::COLOR_BTNHIGHLIGHT);
  // A pane colour of its own comes first; without one the tabs take the owner's.
  const gui::Color pane = nxClrPane == gui::kNoColor ? ownerPane() : nxClrPane;
  const int current = nOption();
  auto line = [&dc](gui::Color colour, int x1, int y1, int x2, int y2) {
    // The former pen is put back after each line, so no call leaves its colour selected for later
    // drawing.
    const gui::Pen old = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, colour});
    dc.moveTo(x1, y1);
    dc.lineTo(x2, y2);
    dc.selectPen(old);
  };
  // The strip on the owner's background, the page area in the tabs' pane colour.
  dc.fillSolidRect(gui::Rect{0, 0, FD_Height, width}, ownerPane());
  dc.fillSolidRect(gui::Rect{FD_Height, 0, height, width}, pane);
  // When the first tab is current, the frame's left edge runs on up to the tab's top at 2;
  // otherwise it stops at the strip's bottom line.
  const bool firstIsCurrent = current == 1 && !folder->prompt(1).empty();
  line(highlight, 0, height - 1, 0, firstIsCurrent ? 2 : FD_Height - 1);
  line(0, 0, height - 1, width - 1, height - 1);
  line(0, width - 1, height - 1, width - 1, FD_Height - 2);
  line(shadow, 1, height - 2, width - 2, height - 2);
  line(shadow, width - 2, height - 2, width - 2, FD_Height - 1);

  dc.selectFont(oFont()->font());
  dc.setBkMode(gui::BkMode::Transparent);
  aCoors.assign(aDialogs.size(), gui::Rect{});
  int x = 0;
  gui::Rect currentRect;
  for (int i = 1; i <= folder->pageCount(); ++i) {
    const std::string& prompt = folder->prompt(i);
    if (prompt.empty()) {
      folder->setTabRect(i, gui::Rect{});
      continue;
    }
    const int w = dc.textExtent(prompt).width + 13;
    const bool isCurrent = i == current;
    const int top = isCurrent ? 2 : 4;
    const gui::Rect r{top, x, FD_Height - 1, x + w};
    const int right = r.right - 1;
    // Two pixels are cut from each upper corner. A current tab 53 wide at x = 0 has right = 52, so
    // its top edge runs from 2 to 50 and its sides begin at y = 4.
    const std::array<gui::Point, 6> outline{gui::Point{r.left, r.bottom}, {r.left, top + 2}, {r.left + 2, top},
                                            {right - 2, top},            {right, top + 2},  {right, r.bottom}};
    // With the null pen the polygon only fills the shape; the edges are drawn afterwards, light on
    // the left and top, dark on the right.
    const gui::Pen oldPen = dc.selectPen(gui::Pen::null());
    const gui::Brush oldBrush = dc.selectBrush(gui::Brush::solid(pane));
    dc.polygon(outline);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
    line(highlight, r.left, r.bottom, r.left, top + 2);
    line(highlight, r.left, top + 2, r.left + 2, top);
    line(highlight, r.left + 2, top, right - 1, top);
    line(shadow, right - 1, top + 1, right - 1, r.bottom);
    line(0, right, top + 2, right, r.bottom);
    // The current tab gets no line below it. Its rectangle is remembered so that the strip's
    // bottom line can leave the same gap.
    if (!isCurrent) line(highlight, r.left, FD_Height - 1, r.right, FD_Height - 1);
    else currentRect = r;
    gui::Rect text{isCurrent ? 4 : 6, r.left, FD_Height - 1, r.right};
    if (aEnable[static_cast<size_t>(i - 1)]) {
      dc.setTextColor(nClrText() == gui::kNoColor ? gui::Color{0} : nClrText());
      dc.drawText(prompt, text, kTabText);
    } else {
      // The embossing is the prompt drawn twice: in the highlight colour one pixel down and to the
      // right, then in the shadow colour on top. In the other order the light copy would cover the
      // dark one.
      gui::Rect raised{text.top + 1, text.left + 1, text.bottom + 1, text.right + 1};
      dc.setTextColor(highlight);
      dc.drawText(prompt, raised, kTabText);
      dc.setTextColor(shadow);
      dc.drawText(prompt, text, kTabText);
    }
    aCoors[static_cast<size_t>(i - 1)] = r;
    // The widget gets the full height of the strip for each tab, while aCoors holds the tab as
    // drawn, which starts at 2 or 4.
    folder->setTabRect(i, gui::Rect{0, r.left, FD_Height, r.right});
    x += w;
  }
  // The strip's bottom line, open under the current tab.
  if (currentRect.isEmpty()) {
    line(highlight, 0, FD_Height - 1, width - 1, FD_Height - 1);
  } else {
    line(highlight, 0, FD_Height - 1, currentRect.left, FD_Height - 1);
    line(highlight, currentRect.right, FD_Height - 1, width - 1, FD_Height - 1);
  }
}

}  // namespace controls
