// The main frame, its client area and the document windows (contract in tmdi.h).
//
// Sections: the tab strip; module state and atoms; the frame; the client; the children.
#include "controls/mdi/tmdi.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "gui/application.h"
#include "gui/device_context.h"
#include "gui/modal.h"
#include "gui/screen.h"
#include "gui/system_metrics.h"
#include "gui/window.h"
#include "gui/window_rects.h"
#include "gui/window_attributes.h"
#include "gui/window_tree.h"
#include "os/file.h"
#include "os/outside_names.h"

namespace controls {

// ---- The tab strip -----------------------------------------------------------------------------

MdiTabs::MdiTabs(TWindow& client) : strip_(TTabEx::New(0, 0, client, 200, kHeight)) {
  // The strip starts hidden; the frame's ReSize shows it once the layout says the tabs are
  // visible.
  strip_->Hide();
  strip_->oMdiClient = &client;
  // The public handlers are looked up at each event, not copied here, so the owner may set them
  // after construction, as the frame does. Without an onChoose handler a choice still selects the
  // tab; the other three events then do nothing.
  strip_->onChoose = [this](const std::string& prompt) {
    if (onChoose) onChoose(prompt);
    else Select(prompt);
  };
  strip_->onClose = [this](const std::string& prompt) {
    if (onClose) onClose(prompt);
  };
  strip_->onDesktop = [this] {
    if (onDesktop) onDesktop();
  };
  strip_->onContextMenu = [this](int nRow, int nCol) {
    if (onContextMenu) onContextMenu(nRow, nCol);
  };
}

MdiTabs::~MdiTabs() = default;  // the strip's window is a child of the client's, deleted with it

// Adds or removes the desktop tab. Whether it was current is read before the flag changes; if the
// current desktop tab goes, the selection falls to the first window tab, or to none when the strip
// has no items. Calling it with the state already set costs nothing, which matters because ReSize
// calls it on each layout.
void MdiTabs::setDesktop(bool on) {
  if (on == strip_->lDashboard) return;
  const bool wasDash = lSelDash();
  strip_->lDashboard = on;
  if (!on && wasDash) {
    strip_->lSelDash = false;
    if (strip_->nOption < 1 && itemCount() > 0) strip_->nOption = 1;
  }
  strip_->Refresh();
}

void MdiTabs::SelectDesktop() {
  if (!strip_->lDashboard) return;
  // Option 0 is the desktop tab; window tabs count from 1.
  strip_->SetOption(0);
}

// Answers the tab's position counted from 1, with 0 for no match, so callers subtract 1 before
// indexing aItems. The texts are compared as they stand, without trimming.
int MdiTabs::findExact(std::string_view prompt) const {
  for (std::size_t i = 0; i < strip_->aItems.size(); ++i)
    if (strip_->aItems[i]->cPrompt == prompt) return static_cast<int>(i) + 1;
  return 0;
}

void MdiTabs::AddTab(std::string_view prompt, TWindow* window) {
  // A prompt already on the strip gets no second tab, so activating a window again just selects
  // the tab it has.
  if (findExact(prompt) == 0) strip_->AddItem(prompt, window);
  Select(prompt);
}

// Removes the first tab whose prompt matches once both are trimmed, and answers false when there
// is none. The work after the removal keeps nOption on the tab that was being shown.
bool MdiTabs::ELIMINAPROMPT(std::string_view prompt) {
  const std::string wanted = base::allTrim(prompt);
  for (std::size_t i = 0; i < strip_->aItems.size(); ++i) {
    if (base::allTrim(strip_->aItems[i]->cPrompt) != wanted) continue;
    // The strip keeps showing the tab it showed when that one stays.
    const int n = static_cast<int>(i) + 1;
    // Taken before the removal, while the positions still match the prompts.
    const bool wasCurrent = n == strip_->nOption;
    (void)strip_->removeItem(i);
    // Tabs after the removed one move down a place: with tab 3 current, removing tab 1 leaves the
    // same tab at position 2, so nOption must follow it.
    if (!wasCurrent && n < strip_->nOption) --strip_->nOption;
    // With no valid option left and the desktop tab not current, the first remaining tab takes
    // over.
    if (strip_->nOption < 1 && itemCount() > 0 && !lSelDash()) strip_->nOption = 1;
    strip_->Refresh();
    return true;
  }
  return false;
}

// Changes the strip's own state without calling onChoose. That lets TMdiChild::SetFocus, which the
// frame's onChoose handler runs, call back into Select without starting another choice. An unknown
// prompt leaves the selection and the zoom as they were.
void MdiTabs::Select(std::string_view prompt) {
  const int n = findExact(prompt);
  if (n == 0) return;
  strip_->nOption = n;
  strip_->lSelDash = false;
  strip_->Refresh();
  applyZoom();
}

std::vector<std::string> MdiTabs::prompts() const { return strip_->aPrompts(); }

// The desktop counts first, whatever nOption holds. An option outside 1 to itemCount() gives an
// empty text instead of indexing past the list.
std::string MdiTabs::current() const {
  if (lSelDash()) return kDesktopPrompt;
  const int n = strip_->nOption;
  if (n < 1 || n > itemCount()) return {};
  return strip_->aItems[static_cast<std::size_t>(n - 1)]->cPrompt;
}

std::string MdiTabs::GetText(int n) const {
  // Here 0 asks for the current tab, not for the desktop: it gives the trimmed current prompt, or
  // an empty text while the desktop tab is selected.
  if (n == 0) return lSelDash() ? std::string() : base::allTrim(current());
  return strip_->GetText(n);
}

// Chooses a tab from code as a click would, through onChoose, so in a frame the matching window
// gets the focus and not just its tab. Answers false when the strip finds no such prompt.
bool MdiTabs::lSetOption(std::string_view prompt) {
  const int n = strip_->find(prompt, true);
  if (n == 0) return false;
  strip_->lSelDash = false;
  const std::string chosen = strip_->aItems[static_cast<std::size_t>(n - 1)]->cPrompt;  // the choice may change the list
  if (onChoose) onChoose(chosen);
  else Select(chosen);
  return true;
}

void MdiTabs::cSetOption(std::string_view prompt) { (void)lSetOption(prompt); }

void MdiTabs::DisableItem(std::string_view prompt) { strip_->DisableItem(prompt); }
void MdiTabs::EnableItem(std::string_view prompt) { strip_->EnableItem(prompt); }

bool MdiTabs::isDisabled(std::string_view prompt) const {
  const int n = strip_->find(prompt, false);
  return n > 0 && strip_->aItems[static_cast<std::size_t>(n - 1)]->lDisable;
}

void MdiTabs::HideBtn(std::string_view prompt) { strip_->HideBtn(prompt); }

bool MdiTabs::hasCloseBox(std::string_view prompt) const {
  const int n = strip_->find(prompt, false);
  if (n == 0) return false;
  const TTabItem& item = *strip_->aItems[static_cast<std::size_t>(n - 1)];
  // A disabled tab counts as having no close box even when its button is not hidden.
  return item.lShowBtn && !item.lDisable;
}

// Registers a window title that gets the wide view. Titles are kept trimmed and once each, since
// applyZoom compares them with the trimmed current prompt; \"1 Clientes\", for example, is stored
// as \"Clientes\".
void MdiTabs::AddToZoom(std::string_view cTitle) {
  std::string title = base::allTrim(cTitle);
  // A title numbered "1 Name" is listed by its name.
  if (!title.empty() && title[0] >= '1' && title[0] <= '9') title = base::allTrim(std::string_view(title).substr(1));
  if (std::find(zooms_.begin(), zooms_.end(), title) == zooms_.end()) zooms_.push_back(title);
}

// Remembers the splitter's column in almacen_ and moves it to kZoomColumn. A negative almacen_
// means not zoomed, so going from one zoomed window to another keeps the first saved column
// instead of saving the zoomed one over it.
void MdiTabs::Zoom() {
  if (almacen_ < 0) {
    if (!splitterPosition || !moveSplitter) return;
    almacen_ = splitterPosition();
    if (almacen_ < 0) return;  // no splitter to move
  }
  if (splitterPosition() != kZoomColumn) moveSplitter(kZoomColumn);
}

void MdiTabs::Restore() {
  if (almacen_ < 0) return;
  const int back = almacen_;
  // Cleared before the splitter moves, so a call that arrives during the move finds nothing left
  // to restore.
  almacen_ = -1;
  if (moveSplitter) moveSplitter(back);
}

// Run after each successful Select: a listed title zooms, any other title puts the splitter back.
void MdiTabs::applyZoom() {
  const std::string now = base::allTrim(current());
  if (std::find(zooms_.begin(), zooms_.end(), now) != zooms_.end()) Zoom();
  else Restore();
}

// ---- Module state and atoms --------------------------------------------------------------------

namespace {
// What the functions of this module share. The frame pointer does not own the frame; the frame's
// New sets it and its destructor clears it.
struct MdiState {
  TMdiFrame* frame = nullptr;
  std::map<int, std::string> atoms;
  // Raised before use, so the first atom handed out is 0xC001.
  int lastAtom = 0xC000;
  std::function<std::optional<bool>()> blackLookReader;
};
MdiState& state() {
  static MdiState s;
  return s;
}

// True for the 2007 and the 2010 look alike: any look but the classic one.
bool look07() { return currentLook() != LookKind::Classic; }
}  // namespace

TMdiFrame* GETWNDFRAME() { return state().frame; }

void SETDASHBOARDOFF() {
  if (TWindow* main = mainWindow()) main->lDashBoard(false);
}

// Used by the tiling actions to refuse while a window has lActive false. Ended windows are not
// counted, and without a frame the answer is false.
bool LHAYVENTANASINACTIVAS() {
  TMdiFrame* frame = state().frame;
  if (!frame) return false;
  for (TMdiChild* child : frame->children())
    if (!child->lActive) return true;
  return false;
}

// Gives a text a number that can travel in a message. A text already stored gets its existing
// number back, and no count of users is kept, so one GLOBALDELETEATOM frees it for everyone who
// added it.
int GLOBALADDATOM(std::string_view text) {
  for (const auto& [atom, name] : state().atoms)
    if (name == text) return atom;
  const int atom = ++state().lastAtom;
  state().atoms[atom] = std::string(text.substr(0, 255));
  return atom;
}

std::string GETGLOBALATOMNAME(int atom, int length) {
  auto it = state().atoms.find(atom);
  if (it == state().atoms.end()) return "";
  // At most length characters are returned; a negative length is raised to 0 and gives an empty
  // text, which the client's event handler takes as nothing to deliver.
  return it->second.substr(0, static_cast<std::size_t>(std::max(0, length)));
}

bool GLOBALDELETEATOM(int atom) { return state().atoms.erase(atom) != 0; }

unsigned REGISTERWINDOWMESSAGEU(std::string_view name) { return gui::registerWindowMessage(name); }

void setBlackLookReader(std::function<std::optional<bool>()> reader) { state().blackLookReader = std::move(reader); }

// Puts the module back to its starting state: no frame, no atoms, numbering from the start and no
// black look reader. The frame object itself is not destroyed.
void resetMdi() {
  state() = MdiState{};
  setCurrentBarFrame(nullptr);
  (void)CANFULLSCREEN(false);
}

// ---- Bitmaps of the child module ------------------------------------------------------------------

namespace {
constexpr gui::Color kMaskMagenta = gui::kMagenta;
const char* const kNoBitmapText = "No se pudo crear el bitmap";

void tellNoBitmap() {
  base::Value text{std::string(kNoBitmapText)};
  (void)base::tryCallFunction("MSGINFO", std::span<base::Value>(&text, 1));
}
}  // namespace

// A resource that is not found and a file that cannot be written end the same way: one message to
// the user and false.
bool SAVEBITMAP(std::string_view cResName, std::string_view cFile) {
  const std::optional<gui::Bitmap> bmp = gui::findResourceBitmap(cResName);
  if (!bmp || !gui::saveBitmapFile(*bmp, cFile)) {
    tellNoBitmap();
    return false;
  }
  return true;
}

// Draws the bitmap at the asked size on magenta. A height of 0 or less means a square, so (bitmap,
// 16, 0) gives 16 by 16. A null bitmap gives a plain magenta picture, and sides below 1 become 1
// for the result.
gui::Bitmap GETBITMAP16(const gui::Bitmap& bitmap, int nWidth, int nHeight) {
  if (nHeight <= 0) nHeight = nWidth;
  gui::Bitmap out(std::max(1, nWidth), std::max(1, nHeight), kMaskMagenta);
  if (bitmap.isNull()) return out;
  gui::DeviceContext dc(out);
  const gui::Bitmap scaled = (bitmap.width() == nWidth && bitmap.height() == nHeight)
                                 ? bitmap
                                 : gui::Bitmap(bitmap.image().scaled(nWidth, nHeight));
  // The top left pixel names the transparent colour, so every pixel of that colour lets the
  // magenta ground show through.
  dc.drawTransparentBitmap(scaled, 0, 0, scaled.pixel(0, 0));
  return out;
}

// Keeps the size and just swaps the background for magenta; a null bitmap becomes a single magenta
// pixel.
gui::Bitmap GETBITMAPSIZE(const gui::Bitmap& bitmap) {
  if (bitmap.isNull()) return gui::Bitmap(1, 1, kMaskMagenta);
  return GETBITMAP16(bitmap, bitmap.width(), bitmap.height());
}

gui::Bitmap SYSFAVOUR() {
  // A gold star on white, drawn for this program.
  gui::Bitmap bmp(32, 32, 0xFFFFFF);
  gui::DeviceContext dc(bmp);
  // The ten points alternate between the five tips and the five notches of the star, starting at
  // the top tip.
  const gui::Point star[] = {{16, 2}, {20, 12}, {30, 12}, {22, 18}, {25, 29}, {16, 22}, {7, 29}, {10, 18}, {2, 12}, {12, 12}};
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::rgb(160, 110, 0)});
  dc.selectBrush(gui::Brush::solid(gui::rgb(250, 200, 40)));
  dc.polygon(star, gui::FillMode::Winding);
  return bmp;
}

// Builds one line of three fields parted by bars. Double quotes in the action become single ones:
// the title \" Ventas \", the icon a.bmp and the action Abrir(\"x\") give Ventas|a.bmp|Abrir('x').
std::string favouriteText(std::string_view cTitle, std::string_view cIconFile, std::string_view cAction) {
  std::string action(cAction);
  std::replace(action.begin(), action.end(), '"', '\'');
  return base::allTrim(cTitle) + "|" + std::string(cIconFile) + "|" + action;
}

// Finds the icon file of a favourite, making it when it can: first an existing file of that name,
// then the resource of that name saved as a bitmap, and for an empty name sysfavor.bmp, drawn by
// SYSFAVOUR if it is not there yet.
std::string favouriteIconFile(std::string_view cImage) {
  std::string folder = os::runningProgramFolder();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  folder += "Dashboard\\Iconos\\";
  const std::string image = base::allTrim(cImage);
  std::string file = folder + image + ".bmp";
  if (os::fileExists(file)) return file;
  gui::Bitmap picture;
  if (image.empty()) {
    file = folder + "sysfavor.bmp";
    if (os::fileExists(file)) return file;
    picture = SYSFAVOUR();
  } else if (const std::optional<gui::Bitmap> res = gui::findResourceBitmap(image)) {
    picture = GETBITMAPSIZE(*res);
  }
  // Once saved, the file is found directly by the next call. The path is returned even when no
  // picture was found or the save failed, so callers cannot take the file's existence for granted.
  if (!picture.isNull()) (void)gui::saveBitmapFile(picture, file);
  return file;
}

// ---- The frame -----------------------------------------------------------------------------------

std::shared_ptr<TMdiFrame> TMdiFrame::New(int nWidth, int nHeight, std::string_view cTitle) {
  auto frame = std::make_shared<TMdiFrame>();
  frame->cCaption(std::string(cTitle));
  auto* window = new gui::Window(nullptr);
  window->setTitle(cTitle);
  gui::setWindowSize(*window, nWidth, nHeight);
  frame->attach(window, true);
  // The main window's colour set, unless a look already made one.
  if (!OCOLOR()) (void)INITCOLOR(frame.get());
  // The client must exist before the strip, which is built as its child, and both before the
  // handlers below, which use oTabs and children().
  frame->oWndClient = TMdiClient::New(*frame);
  frame->oTabs = std::make_unique<MdiTabs>(*frame->oWndClient);
  TMdiFrame* raw = frame.get();
  // The strip knows windows by their prompt alone, so the handlers search the children for the
  // first caption that yields it. They hold a plain pointer because the frame owns the strip that
  // owns them.
  frame->oTabs->onChoose = [raw](const std::string& prompt) {
    for (TMdiChild* child : raw->children())
      if (tabPrompt(child->cCaption()) == prompt) {
        child->SetFocus();
        return;
      }
  };
  frame->oTabs->onClose = [raw](const std::string& prompt) {
    for (TMdiChild* child : raw->children())
      if (tabPrompt(child->cCaption()) == prompt) {
        // Closing the last tab shows the adopted dashboard, its tab current.
        if (child->End() && raw->children().empty() && raw->oDashBoard) {
          raw->oDashBoard->Show();
          raw->oTabs->SelectDesktop();
        }
        return;
      }
  };
  frame->oTabs->onDesktop = [raw] {
    // The desktop tab brings the adopted dashboard window to the front.
    if (raw->oDashBoard) {
      raw->oDashBoard->Show();
      if (QWidget* w = raw->oDashBoard->widget()) gui::bringToFront(*w);
    }
  };
  installTabsActions(*raw);
  frame->bResized = [raw](int, int) { raw->ReSize(); };
  // The frame made last becomes the one GETWNDFRAME answers, while the main window is set just
  // when there is none yet.
  state().frame = raw;
  setCurrentBarFrame(raw);
  if (!mainWindow()) setMainWindow(raw);
  return frame;
}

TMdiFrame::~TMdiFrame() {
  // A newer frame may have taken these places, so each is cleared only if it still points here.
  if (state().frame == this) {
    state().frame = nullptr;
    setCurrentBarFrame(nullptr);
  }
  if (mainWindow() == this) setMainWindow(nullptr);
}

// A fresh list, in opening order, of the windows that have not ended. Callers may end windows
// while walking it, since oWndClient's own list is not what they iterate. The pointers do not own
// the windows.
std::vector<TMdiChild*> TMdiFrame::children() const {
  std::vector<TMdiChild*> out;
  if (!oWndClient) return out;
  for (const auto& child : oWndClient->children_)
    if (!child->isEnded()) out.push_back(child.get());
  return out;
}

// Zero in full screen, without a menu, or while the bar is hidden, so the client area then starts
// higher.
int TMdiFrame::menuHeight() const {
  if (lFullScreen() || !oMenu) return 0;
  const QWidget* bar = oMenu->menu().widget();
  return bar && gui::hasVisibleStyle(*bar) ? gui::childRect(*bar).height() : 0;
}

// Hidden or missing bars count as height 0. ReSize and the placing of new document windows both
// start from this area, so the two agree.
Placement TMdiFrame::clientArea() const {
  FrameBars bars;
  bars.frameWidth = nWidth();
  bars.frameHeight = nHeight();
  bars.menuHeight = menuHeight();
  bars.topBar = oBar && oBar->IsVisible() ? oBar->nHeight() : 0;
  bars.bottomBar = oBottom && oBottom->IsVisible() ? oBottom->nHeight() : 0;
  bars.fullScreen = lFullScreen();
  return mdiClientArea(bars);
}

// Lays out the whole frame: the bars and client first, then the tabs, dashboard, documents and
// side panels from one computed layout. With lHideShow, mosaic tiles are hidden and shown around
// their move. Does nothing until both the window and the client exist.
int TMdiFrame::ReSize(bool lHideShow) {
  if (!widget_ || !oWndClient) return 0;
  // The kit's resize places the bars: the top bar under the menu, over the whole width.
  if (oBar && !lFullScreen()) oBar->Move(menuHeight(), 0, nWidth(), oBar->nHeight());
  const Placement area = clientArea();
  oWndClient->Move(area.top, area.left, area.width, area.height);
  if (oBottom && !lFullScreen()) oBottom->Move(area.top + area.height, 0, nWidth(), oBottom->nHeight());

  // layoutMdi works from these plain values alone, so whatever should affect the placement has to
  // be copied in here first.
  MdiLayoutInput in;
  in.clientWidth = area.width;
  in.clientHeight = area.height;
  in.look = currentLook();
  in.fullScreen = lFullScreen();
  in.hasSplitter = oSplit != nullptr;
  in.splitterVisible = oSplit && oSplit->IsVisible();
  in.splitterLeft = oSplit ? oSplit->nLeft() : 0;
  in.splitterRight = oSplit ? oSplit->nLeft() + oSplit->nWidth() : 0;
  in.hasLeftPanel = oPanelLeft != nullptr;
  in.hasTabs = oTabs != nullptr && look07();
  in.tabHeight = MdiTabs::kHeight;
  in.tabItems = oTabs ? oTabs->itemCount() : 0;
  in.hasDashboard = oDashBoard != nullptr;
  const std::vector<TMdiChild*> kids = children();
  in.children = static_cast<int>(kids.size());
  in.hasActive = oWndActive != nullptr;
  in.mosaic = lMosaico;
  in.mosaicHorizontal = lMosaicoHorizontal;
  layout_ = layoutMdi(in);

  if (in.look != LookKind::Classic) {
    // The desktop tab exists exactly while a dashboard is adopted.
    if (oTabs) oTabs->setDesktop(oDashBoard != nullptr);
    if (oTabs) {
      QWidget& strip = *oTabs->widget();
      if (layout_.tabsVisible) {
        const Placement& t = layout_.tabs;
        gui::setWindowPos(strip, {t.top, t.left, t.top + t.height, t.left + t.width});
        gui::showWindow(strip, true);
      } else {
        gui::showWindow(strip, false);
      }
    }
    if (oDashBoard)
      oDashBoard->Move(layout_.dashboard.top, layout_.dashboard.left, layout_.dashboard.width,
                       layout_.dashboard.height);
    // Placement i belongs to window i of kids, the list whose size was handed to the layout; the
    // double bound covers a layout that returns fewer places than windows.
    for (std::size_t i = 0; i < layout_.children.size() && i < kids.size(); ++i) {
      const Placement& p = layout_.children[i];
      if (lMosaico && lHideShow) kids[i]->Hide();
      kids[i]->Move(p.top, p.left, p.width, p.height);
      if (lMosaico && lHideShow) kids[i]->Show();
    }
    if (!lMosaico && oWndActive) oWndActive->Refresh();
    // The splitter keeps its place and width, which the user may have changed; its height alone
    // comes from the layout.
    if (oSplit) oSplit->Move(oSplit->nTop(), oSplit->nLeft(), oSplit->nWidth(), layout_.splitterHeight);
    if (oPanelLeft) oPanelLeft->Move(0, 0, layout_.leftPanel.width, layout_.leftPanel.height);
  } else {
    // The classic look leaves the windows where they are; minimised ones keep the foot.
    (void)ArrangeIcons();
  }
  return 0;
}

// The dashboard is unlocked before any window is asked. A window that refuses stops the closing,
// and the windows ended before it stay ended.
bool TMdiFrame::End(int nResult) {
  if (oDashBoard && lDashBoard() && onUnlockDashboard) onUnlockDashboard();
  for (TMdiChild* child : children())
    if (!child->End()) return false;
  return TWindow::End(nResult);
}

void TMdiFrame::SetMenu(std::shared_ptr<TMenu> menu) {
  oMenu = std::move(menu);
  if (!oMenu) return;
  oMenu->Activate(*this);
  if (look07()) {
    RESETMENUMETRICS(*oMenu);
    if (LBLACKLOOK()) appearance().activateColor(kBlackLookColour);
    colourMenuBar(LBLACKLOOK());
    if (oFavorBar) oFavorBar->Refresh();
  }
  // The menu's height is part of the client area, so the frame is laid out again after the menu is
  // in place.
  ReSize();
}

void TMdiFrame::SetMenuBarInfo(gui::Color nColor, int nHeight) {
  TWindow::SetMenuBarInfo(nColor, nHeight);
  if (!oMenu) return;
  // A height of 0 or less leaves the menu's present height alone; the colour is applied either
  // way.
  if (nHeight > 0) (void)oMenu->SetHeightMenuBar(nHeight);
  (void)SETCOLORMENUBAR(this, *oMenu, nColor, false);
}

void TMdiFrame::colourMenuBar(bool black) {
  if (black) {
    menuBarLook(MenuBarLook{kBlackLookColour, kBlackLookColour, 0xFFFFFF, 32});
  } else {
    // The colours are recorded before the menu is looked for, so they hold even on a frame without
    // one. The 32 pixel height belongs to the black look; leaving it removes the menu's height
    // item.
    menuBarLook(MenuBarLook{0xFFFFFF, 0xFFFFFF, 0, 0});
  }
  if (!oMenu) return;
  if (black) oMenu->SetHeightMenuBar(32);
  else oMenu->DelMenuItem(TMenu::kHeightItemId);
  SETCOLORMENUBAR(this, *oMenu, menuBarLook().barColour, false);
  applyMenuLook(*oMenu);  // the bar's items: black with white text, or white with black text
  if (QWidget* bar = oMenu->menu().widget()) gui::invalidateWindow(*bar);
}

void TMdiFrame::switchBlackLook(bool lOn) {
  // Full screen is left first, because it hides and later shows the same bars and panels that are
  // exchanged below.
  if (lFullScreen()) FullScreen();
  setBlackLookFlag(lOn);
  if (oMenu) RESETMENUMETRICS(*oMenu);
  auto setVisible = [](TWindow* w, bool on) {
    if (!w) return;
    if (on) w->Show();
    else w->Hide();
  };
  if (lOn) {
    appearance().activateColor(kBlackLookColour);
    colourMenuBar(true);
    // The favourites bar stands in for the button bar, its group taking the buttons' actions.
    if (oFavorBar && oBar && oBar != oFavorBar && dynamic_cast<TBar*>(oBar.get())) {
      oBar->Hide();
      // oBarSec keeps the hidden button bar alive while the favourites bar takes its place in
      // oBar. The condition above also stops a second switch from storing the favourites bar here,
      // and its dynamic_cast is what makes the static_cast below valid.
      oBarSec = oBar;
      oBar = oFavorBar;
      updateFavouritesFromBar(*oFavorBar, *static_cast<TBar*>(oBarSec.get()));
      oFavorBar->Show();
    }
    setVisible(oPanelLeft, false);
    setVisible(oSplit, false);
  } else {
    appearance().activateColor(kProductColourBase);
    for (TMdiChild* child : children()) {
      if (child->oClient && child->oClient->className() == "TCOVERFLOW") {
        child->End();
        break;
      }
    }
    colourMenuBar(false);
    // A filled oBarSec is the sign that the bars were exchanged; without it the button bar is left
    // untouched.
    if (oBarSec) {
      if (oFavorBar) oFavorBar->Hide();
      oBar = std::move(oBarSec);
      oBarSec.reset();
      oBar->Show();
    }
    setVisible(oPanelLeft, true);
    setVisible(oSplit, true);
  }
  ReSize();
  if (oMenu)
    if (QWidget* bar = oMenu->menu().widget()) gui::invalidateWindow(*bar);
}

int TMdiFrame::Activate(bool lCentered, bool lNoWait) {
  // The shell's left side (panel, splitter, vertical menu, tab strip) is built by its own layer,
  // reached by name; it builds once, on the main frame.
  if (look07() && state().frame == this) (void)base::tryCallFunction("CREALEFT", {});
  // A missing users table or user gives the ordinary look.
  bool black = false;
  // With no reader set, or a reader that has no answer, the black look is off.
  if (state().blackLookReader) black = state().blackLookReader().value_or(false);
  SetBlackLook(black, true);
  if (widget_) {
    const gui::Rect screen = gui::screenRect();
    // The user cannot drag the window below the minimum size nor beyond the screen's.
    gui::setTrackSizes(*widget_.data(), {kFrameMinWidth, kFrameMinHeight}, {screen.width(), screen.height()});
  }
  const int answer = TWindow::Activate(lCentered, lNoWait);
  // The main frame of the 2007 look starts and adopts the dashboard program. The shell registers
  // DASHBOARD, so a program without the shell starts nothing here.
  if (look07() && lDashBoard() && mainWindow() == this) {
    // The single argument tells DASHBOARD whether the frame has no document window open.
    base::Value noChildren(children().empty());
    (void)base::tryCallFunction("DASHBOARD", std::span<base::Value>(&noChildren, 1));
  }
  ReSize();
  // The favourites bar standing in for the button bar takes the buttons' actions again.
  if (oFavorBar && oBarSec)
    if (auto* bar = dynamic_cast<TBar*>(oBarSec.get())) updateFavouritesFromBar(*oFavorBar, *bar);
  return answer;
}

std::optional<gui::LResult> TMdiFrame::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  constexpr unsigned kSettingChange = 26;
  constexpr unsigned kActivateApp = 28;
  if (nMsg == kSettingChange) {
    if (oBar) (void)oBar->HandleEvent(kSettingChange, 0, 0);
    return 0;
  }
  if (nMsg == kActivateApp) {
    // Floating tools hide when the application loses activation (wParam 0) and return when it
    // regains it. The message then still goes on to TWindow.
    for (auto& tool : aTools) {
      if (nWParam == 0) tool->Hide();
      else tool->Show();
    }
  }
  // Key code 122 is F11; it toggles full screen only while CANFULLSCREEN allows it, and otherwise
  // is handled as an ordinary key.
  if (nMsg == gui::WM_KEYDOWN && nWParam == 122 && CANFULLSCREEN()) {
    FullScreen();
    return 0;
  }
  return TWindow::HandleEvent(nMsg, nWParam, nLParam);
}

// Toggles between full screen and the framed window. Answers 1 after a change, and 0 when a modal
// dialog is open or there is no window, leaving all as it was.
int TMdiFrame::FullScreen() {
  if (gui::modalDepth() > 0 || !widget_) return 0;
  const bool look10 = currentLook() == LookKind::Look2010;
  auto setVisible = [](TWindow* w, bool on) {
    if (!w) return;
    if (on) w->Show();
    else w->Hide();
  };
  if (!lFullScreen()) {
    // Without the window manager's frame, as setWindowPos puts it back.
    const gui::Rect client = gui::childRect(*widget_.data());
    savedRect_ = {client.top, client.left, client.width(), client.height()};
    gui::setWindowPos(*widget_.data(), gui::screenWorkArea());
    // Remembers the menu whose bar is hidden here, so the way back shows that same one.
    oXMenu = oMenu;
    if (oMenu && oMenu->menu().widget()) gui::showWindow(*oMenu->menu().widget(), false);
    setVisible(oPanelLeft, false);
    setVisible(oSplit, false);
    setVisible(oBar.get(), false);
    if (look10) setVisible(oFavorBar.get(), false);
    if (oTabs) gui::showWindow(*oTabs->widget(), false);
    // Set before ReSize, since menuHeight, clientArea and the layout all read the flag; the way
    // back clears it before its own ReSize for the same reason.
    lFullScreen(true);
    gui::setWindowFramed(*widget_.data(), false);
    ReSize();
  } else {
    gui::setWindowFramed(*widget_.data(), true);
    gui::setWindowPos(*widget_.data(), {savedRect_.top, savedRect_.left, savedRect_.top + savedRect_.height,
                                      savedRect_.left + savedRect_.width});
    if (oXMenu && oXMenu->menu().widget()) gui::showWindow(*oXMenu->menu().widget(), true);
    oXMenu.reset();
    if (!look10) {
      setVisible(oPanelLeft, true);
      setVisible(oSplit, true);
      setVisible(oBar.get(), true);
    } else {
      setVisible(oFavorBar.get(), true);
    }
    lFullScreen(false);
    ReSize();  // shows the tab strip again when it has tabs
  }
  gui::showWindow(*widget_.data(), true);
  return 1;
}

void TMdiFrame::refreshWindowChooser() {
  if (!oFavorBar || !enableWindowChooser) return;
  // A frame without a chooserOpen callback is taken to have its chooser closed.
  const bool open = chooserOpen && chooserOpen();
  enableWindowChooser(windowChooserEnabled(static_cast<int>(children().size()), open));
}

// Chooses a successor for a window that has just ended. The window must already count as ended, so
// that children() leaves it out. The successor is the latest opened of those left: with A, B and C
// open and C active, ending C makes B active.
void TMdiFrame::childEnded(TMdiChild* child) {
  if (oWndActive == child) {
    const std::vector<TMdiChild*> kids = children();
    oWndActive = kids.empty() ? nullptr : kids.back();
  }
  if (oWndClient && oWndClient->active_ == child) {
    // Set directly and not through ChildActivate, so the ended window is not repainted as the
    // previous one.
    oWndClient->active_ = oWndActive;
    if (oWndActive) oWndActive->refreshFrame();
  }
  // The window chooser is judged when a window opens; a window closing leaves it as it is.
}

// ---- The client --------------------------------------------------------------------------------

std::shared_ptr<TMdiClient> TMdiClient::New(TMdiFrame& frame) {
  auto client = std::make_shared<TMdiClient>();
  client->frame_ = &frame;
  client->oWnd(&frame);
  auto* window = new gui::Window(frame.widget());
  window->setBackground(gui::Brush::solid(0xABABAB));
  client->attach(window, false);  // deleted with the frame's window
  gui::showWindow(*window, true);
  // These message numbers are given out at run time by name, so they are kept in the client to be
  // compared in HandleEvent.
  client->EventNotificationMessage = REGISTERWINDOWMESSAGEU("EventNotificationMessage");
  client->F11PressedNotificationMessage = REGISTERWINDOWMESSAGEU("F11PressedNotificationMessage");
  return client;
}

// Makes a window the active one, raises it and repaints both captions. active_ changes before
// either repaint, and a null child just leaves no window active.
void TMdiClient::ChildActivate(TMdiChild* child) {
  TMdiChild* before = active_;
  active_ = child;
  if (child && child->placedWidget()) gui::bringToFront(*child->placedWidget());
  // The captions change their tints.
  if (before && before != child) before->refreshFrame();
  if (child) child->refreshFrame();
}

std::optional<gui::LResult> TMdiClient::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == TTabEx::WM_MDIACTIVATE) {
    // A tab strip made with an action chose a window: it becomes the active one.
    for (const auto& child : children_)
      if (!child->isEnded() && child->hWnd() == static_cast<int>(nWParam)) {
        // The window already active is not focused again, which would lay out the frame for
        // nothing.
        if (child.get() != active_) child->SetFocus();
        return 0;
      }
    return 0;
  }
  // The test against 0 keeps an unregistered message, whose number is 0, from matching a plain
  // message 0. wParam carries the atom and lParam the length of its text.
  if (nMsg == EventNotificationMessage && nMsg != 0) {
    const int atom = static_cast<int>(nWParam);
    const std::string text = GETGLOBALATOMNAME(atom, static_cast<int>(nLParam));
    if (!text.empty()) {
      if (frame_ && frame_->oDashBoard && frame_->onDashboardEvent) frame_->onDashboardEvent(text);
      // The receiver frees the atom, even when no dashboard is there to take the text, so a sender
      // must add it anew for each event.
      GLOBALDELETEATOM(atom);
    }
  } else if (nMsg == F11PressedNotificationMessage && nMsg != 0) {
    if (frame_) {
      frame_->FullScreen();
      // Pending events run before the layout, so that ReSize measures the window after the size
      // change has been handled, and again afterwards to let the moves take effect.
      gui::runPendingEvents();
      frame_->ReSize();
      gui::runPendingEvents();
    }
  }
  return TWindow::HandleEvent(nMsg, nWParam, nLParam);
}

// ---- The children ------------------------------------------------------------------------------

std::shared_ptr<TMdiChild> TMdiChild::New(int nTop, int nLeft, int nBottom, int nRight, std::string_view cTitle,
                                          TMdiFrame* oWnd) {
  TMdiFrame* frame = oWnd ? oWnd : GETWNDFRAME();
  auto child = std::make_shared<TMdiChild>();
  child->cCaption(std::string(cTitle));
  child->frame_ = frame;
  child->oWnd(frame);
  // Outside the classic look the coordinates passed in are replaced by a place computed from the
  // client area and the splitter's right edge.
  if (frame && look07()) {
    const int splitterRight = frame->oSplit ? frame->oSplit->nLeft() + frame->oSplit->nWidth() : 0;
    const Placement area = frame->clientArea();
    const Placement p = newChildPlacement(splitterRight, area.width, area.height);
    nTop = p.top;
    nLeft = p.left;
    nBottom = p.top + p.height;
    nRight = p.left + p.width;
  }
  QWidget* area = frame && frame->oWndClient ? frame->oWndClient->widget() : nullptr;
  // Corners given in reverse order make an empty window rather than one of negative size.
  const int width = std::max(0, nRight - nLeft), height = std::max(0, nBottom - nTop);
  // In the classic look the window stands in a frame of its own drawing; its widget is the client area.
  QWidget* outer = area && !look07() ? child->makeClassicFrame(area, nTop, nLeft, width, height) : nullptr;
  auto* window = new gui::Window(outer ? outer : area);
  window->setTitle(cTitle);
  window->setBackground(gui::Brush::solid(0xFFFFFF));
  if (outer) {
    gui::setWindowPos(*window, mdiFrameParts(width, height).client);
    gui::showWindow(*window, true);  // seen with its frame
  } else {
    gui::setWindowPos(*window, {nTop, nLeft, nTop + height, nLeft + width});
  }
  gui::setTakesFocus(*window);
  child->attach(window, true);
  if (frame && frame->oWndClient) {
    // The client's list shares ownership, so the window lives on even if the caller drops the
    // returned pointer. Its tab is not made here but in Activate.
    frame->oWndClient->children_.push_back(child);
    frame->oWndActive = child.get();
    frame->refreshWindowChooser();
  }
  return child;
}

TMdiChild::~TMdiChild() {
  // The frame may outlive this object for a moment (it is deleted by the window's destructor).
  if (auto* outer = dynamic_cast<gui::Window*>(outer_.data())) outer->setHandler(nullptr);
}

void TMdiChild::SetText(std::string_view cText) {
  TWindow::SetText(cText);
  if (auto* outer = dynamic_cast<gui::Window*>(outer_.data())) outer->setTitle(cText);
  refreshFrame();
}

// The tab is added before the layout runs, so the strip's height is allowed for from the first
// window on. Focus goes to oControl first and, after the layout, to oClient when there is one.
int TMdiChild::Activate(bool lCentered, bool lNoWait) {
  if (frame_ && frame_->oWndClient) frame_->oWndClient->ChildActivate(this);
  if (frame_ && look07() && frame_->oTabs) frame_->oTabs->AddTab(tabPrompt(cCaption()), this);
  const int answer = TWindow::Activate(lCentered, lNoWait);
  if (oControl) oControl->SetFocus();
  if (frame_ && look07()) frame_->ReSize();
  if (oClient) oClient->SetFocus();
  auto* bar = dynamic_cast<TBar*>(oBar.get());
  if (bar && addFavouriteButton(*bar)) return answer;
  // The re-lay is the 2007 look's, of the top bar it makes of a document window's bar; a side bar of
  // the other looks keeps its buttons stacked where the bar put them.
  if (bar && bar->lSuperior) bar->ResizeLFF2();
  return answer;
}

// The favourite button of the 2010 look: it sends the window's favourite (title, icon, the menu
// option's action) to the dashboard. Answers true when the listing viewer ends the activation here.
bool TMdiChild::addFavouriteButton(TBar& bar) {
  auto logical = [](const char* name) {
    const std::optional<base::Value> v = base::tryCallFunction(name, {});
    return v && v->logicalOr(false);
  };
  if (!logical("LEXISTEFAVORITOS") || !LLOOK10()) return false;
  if (closeViewer) return true;
  const std::optional<base::Value> option = base::tryCallFunction("NGETCURRENTMNUOPTION", {});
  // A missing function and a value that is not a number both count as option 0, meaning no menu
  // option to store, and then no button is made.
  const int n = option ? static_cast<int>(option->numberOr(0)) : 0;
  if (n == 0) return false;
  auto text = [n](const char* name) {
    base::Value number(n);
    const std::optional<base::Value> v = base::tryCallFunction(name, std::span<base::Value>(&number, 1));
    return v ? v->textOr("") : std::string();
  };
  const std::string favourite = favouriteText(cCaption(), favouriteIconFile(text("CGETMNUIMAGE")), text("CGETMNUACTION"));
  BtnBmpDef def;
  def.cResName1 = "FAVORITO";
  def.cToolTip = "Favoritos";
  def.cToolTipEx = "Añade una entrada en el panel Favoritos del Escritorio Zarn";
  def.lBorder = false;
  TMdiFrame* frame = frame_;
  // The favourite's text is copied into the action, so the button keeps sending what was built at
  // activation, whatever the caption becomes later. It holds the frame and not this window.
  def.bAction = [frame, favourite] {
    if (frame && frame->onAddFavourite) frame->onAddFavourite(favourite);
  };
  (void)NEWBAR2010(def, bar, false);
  bar.ResizeLFF2();
  (void)base::tryCallFunction("NRESETCURRENTMNUOPTION", {});
  return false;
}

// Ending twice is harmless: the second call answers true at once. If TWindow::End refuses, nothing
// has been touched and the tab stays. Otherwise the tab goes first, then the frame picks its next
// active window, and the layout comes last because it depends on both.
bool TMdiChild::End(int nResult) {
  if (isEnded()) return true;
  if (!TWindow::End(nResult)) return false;
  if (frame_) {
    if (look07() && frame_->oTabs) {
      frame_->oTabs->ELIMINAPROMPT(tabPrompt(cCaption()));
    }
    frame_->childEnded(this);
    // A mosaic is tiled again with each tile hidden and shown.
    frame_->ReSize(look07() && frame_->lMosaico);
  }
  if (oIcon) {
    (void)oIcon->End();
    oIcon.reset();
  }
  hBmpWnd = 0;
  return true;
}

// Answers 0 for a key it used and nothing for the rest, which HandleEvent then passes to TWindow.
// Ctrl+F4 counts as used even if the window refuses to end.
std::optional<gui::LResult> TMdiChild::KeyDown(int nKey, bool lCtrl) {
  if (lCtrl && nKey == 115) {  // Ctrl+F4: close
    End();
    return 0;
  }
  if (lCtrl && nKey == 117) {  // Ctrl+F6: the next window
    if (frame_) {
      // NextWindow starts from the frame's active window, so the one that got the key is made that
      // first.
      frame_->oWndActive = this;
      (void)frame_->NextWindow();
    }
    return 0;
  }
  return std::nullopt;
}

// Escape leaves full screen, or otherwise lays out the frame, and then closes the window. A
// closeViewer callback, when set, does the closing in place of End.
std::optional<gui::LResult> TMdiChild::KeyChar(int nKey) {
  if (nKey != gui::VK_ESCAPE) return std::nullopt;
  if (frame_) {
    if (frame_->lFullScreen()) frame_->FullScreen();
    else frame_->ReSize();
  }
  if (closeViewer) closeViewer();
  else End();
  return 0;
}

// Reacts to focus that has already arrived: it records the active window and lays out the frame,
// but selects no tab and raises nothing. SetFocus is the call that does those.
void TMdiChild::GotFocus() {
  if (bGotFocus) bGotFocus();
  if (frame_) {
    frame_->oWndActive = this;
    frame_->ReSize();
  }
}

// Brings the window forward in every respect: the dashboard is hidden, the tab selected, the frame
// laid out and the window raised, and only then does it take the keyboard focus.
void TMdiChild::SetFocus() {
  // Choosing a minimised window brings it back first.
  if (lIconic) Restore();
  if (frame_) {
    if (frame_->oDashBoard) frame_->oDashBoard->Hide();
    if (look07() && frame_->oTabs) {
      frame_->oTabs->Select(tabPrompt(cCaption()));
      frame_->oWndActive = this;
      frame_->ReSize();
    }
    if (frame_->oWndClient) frame_->oWndClient->ChildActivate(this);
  }
  TWindow::SetFocus();
}

// The window's own print action comes first and always answers true; next the client control is
// asked, and TWindow prints when there is neither.
bool TMdiChild::Print() {
  if (bPrint) {
    bPrint();
    return true;
  }
  if (oClient) return oClient->Print();
  return TWindow::Print();
}

std::optional<gui::LResult> TMdiChild::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == gui::WM_KEYDOWN) {
    const bool ctrl = gui::controlKeyState();
    if (auto answer = KeyDown(static_cast<int>(nWParam), ctrl)) return answer;
  } else if (nMsg == gui::WM_CHAR) {
    if (auto answer = KeyChar(static_cast<int>(nWParam))) return answer;
  } else if (nMsg == gui::WM_SETFOCUS) {
    GotFocus();
    // No answer is given, so the focus message is not treated as consumed, and
    // TWindow::HandleEvent is not called for it from here.
    return std::nullopt;
  }
  return TWindow::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
