// The print preview window (contract in preview_window.h).
//
//   texts ............ the preview's strings and the PDF menu rule
//   building ......... the menu, the bar, the viewers, the run
//   commands ......... page moves, zoom, two pages, factor, scrolling, keys, double clicks
//   layout ........... PAINTMETA and the viewers' pictures
//   printing and PDF . the range dialog, PRINTPRV, EXPORTPDF
//   module ........... the open window, the installation, RESTAURADLG
#include "output/preview_window.h"

#include <QCursor>
#include <QImage>

#include <algorithm>

#include "base/date.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/kit/ttimer.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/tbitmap.h"
#include "frame/config_paths.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "gui/common_dialogs.h"
#include "gui/cursors.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "gui/posted_call.h"
#include "gui/qt_text.h"
#include "gui/screen.h"
#include "gui/scroll_bar.h"
#include "gui/sound.h"
#include "gui/system_metrics.h"
#include "gui/widget_handle.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"
#include "gui/window_watch.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/path.h"
#include "output/page_view.h"
#include "output/preview_pictures.h"
#include "output/printer.h"

namespace output {

// ================================================================================ texts

namespace {

// Shows a print job's page files in a window with a menu, a button bar, one or two page viewers
// and a message line, and prints or exports them from there. build creates the parts; Run then
// waits for the window to close, while Open returns and reports the close through a callback. A
// command changes the model first, then updates the controls and scroll ranges that depend on it,
// loads the pages and ends in PAINTMETA, which places everything and draws the pages. The scroll
// positions and the page origin are kept here, not in the model, and have to change together.
constexpr int kBtnWidth = 26, kBtnHeight = 27;
// The range dialog's controls.
enum : int { kRngPrint = 101, kRngCancel = 102, kRngAll = 103, kRngCurrent = 104, kRngRange = 105,
             kRngFrom = 106, kRngTo = 107 };

// The two numbers are previewString ids: prompt gives the tooltip, once its & is removed, and
// message the text for the message line. group is handed on to the bar as lGroup.
struct ButtonText {
  PreviewButtonKind kind;
  const char* bitmap;
  int prompt, message;
  bool group;
};

// The bar in its order; the Zoom and Two-pages buttons change their picture and texts as they toggle.
constexpr ButtonText kButtons[] = {
    {PreviewButtonKind::First, "Top", 22207, 22221, false},
    {PreviewButtonKind::Previous, "Previous", 22208, 22222, false},
    {PreviewButtonKind::Next, "Next", 22209, 22223, false},
    {PreviewButtonKind::Last, "Bottom", 22210, 22224, false},
    {PreviewButtonKind::Zoom, "Zoom", 22211, 22225, true},
    {PreviewButtonKind::TwoPages, "Two_Pages", 22213, 22227, false},
    {PreviewButtonKind::Print, "Printer", 22215, 22229, true},
    {PreviewButtonKind::Pdf, "PDF", 22232, 22232, false},
    {PreviewButtonKind::Exit, "Exit", 22216, 22230, true},
};

// The preview on screen, or null. Run and Open set it just before the window is activated; closed
// and the destructor clear it only if it still points to their own object, so a window that goes
// late does not wipe out a newer one.
PreviewWindow* g_current = nullptr;

void beep() { gui::messageBeep(gui::MB_OK); }

constexpr int kMessageHeight = 22;

}  // namespace

// Menu prompts carry an & before their shortcut letter, which the menu needs and the tooltips must
// lose. An unknown id gives an empty string, not an error.
std::string previewString(int nId) {
  switch (nId) {
    case 22203: return "Vista previa de impresión";
    case 22207: return "&Primera";
    case 22208: return "&Anterior";
    case 22209: return "&Siguiente";
    case 22210: return "&Última";
    case 22211: return "&Zoom";
    case 22212: return "&Reducir";
    case 22213: return "&Dos páginas";
    case 22214: return "&Una página";
    case 22215: return "&Imprimir";
    case 22216: return "&Salir";
    case 22217: return "&Archivo";
    case 22218: return "&Páginas";
    case 22219: return "Página ";
    case 22220: return kPreviewOpenText;
    case 22221: return "Ir a la primera página";
    case 22222: return "Ir a la página anterior";
    case 22223: return "Ir a la página siguiente";
    case 22224: return "Ir a la última página";
    case 22225: return "Ampliar la página";
    case 22226: return "Ver la página entera";
    case 22227: return "Ver dos páginas a la vez";
    case 22228: return "Ver una sola página";
    case 22229: return "Imprimir las páginas";
    case 22230: return "Cerrar la vista previa";
    case 22231: return "Factor de ampliación";
    case 22232: return "Exportar a PDF";
    default: return {};
  }
}

// Drops each &, so "&Dos páginas" becomes "Dos páginas". Going byte by byte does no harm to
// accented letters in UTF-8, where the byte of & never occurs inside a longer character.
std::string previewToolTip(std::string_view cPrompt) {
  std::string tip;
  for (char c : cPrompt)
    if (c != '&') tip += c;
  return tip;
}

// Decides about the menu item alone: buildBar adds its PDF button without asking here.
bool previewMenuOffersPdf(const TPrinter& oPrinter) { return oPrinter.lFactura; }

// ================================================================================ building

// The window kit's parts of the preview. The bars are children of the window and go with it: they are
// reached only while it lives.
struct PreviewWindow::KitParts {
  gui::WidgetHandle window;  // the window that holds the bars
  QScrollBar* vScroll = nullptr;
  QScrollBar* hScroll = nullptr;
  // The message bar's watches of the buttons and the window: what the mouse is over, a button entered
  // or left or a menu item's message.
  std::vector<std::unique_ptr<gui::WindowWatch>> watches;

  // Gives null before buildScrollBars has run and after the window is gone, so callers must check
  // the result instead of keeping the raw pointers.
  QScrollBar* bar(bool lVertical) const {
    if (!window) return nullptr;
    return lVertical ? vScroll : hScroll;
  }
};

PreviewWindow::PreviewWindow(TPrinter& oPrinter, PreviewModel& oModel)
    : prn_(oPrinter), model_(oModel), kit_(std::make_unique<KitParts>()) {}

PreviewWindow::~PreviewWindow() {
  if (g_current == this) g_current = nullptr;
  // Nothing of the window may call back into this object once it is gone.
  if (clockTimer_) clockTimer_->End();
  // The watches and the scroll bars hold callbacks that capture this object, so they go before the
  // menu and the window do.
  kit_->watches.clear();
  gui::destroyScrollBar(kit_->bar(true));
  gui::destroyScrollBar(kit_->bar(false));
  kit_->vScroll = kit_->hScroll = nullptr;
  if (menu_) menu_->End();
  // After a normal close the window has already ended; this covers an object destroyed while its
  // window is still open.
  if (wnd_ && !wnd_->isEnded()) wnd_->End();
}

// Items go to the menu opened last, and a MENUBEGIN right after an item opens that item's submenu.
// The begin and end calls must therefore stay paired, or the last MENUEND would not return the
// whole menu for menu_. lNoPrint leaves out the print item.
void PreviewWindow::BUILDMENU(bool lNoPrint) {
  using controls::MenuItemDef;
  using controls::MENUADDITEM;
  auto item = [](int prompt, int message, std::function<void()> action, bool active = true) {
    MenuItemDef def;
    def.cPrompt = previewString(prompt);
    def.cMsg = previewString(message);
    def.lActive = active;
    def.bAction = [action = std::move(action)](controls::TMenuItem&) { action(); };
    return MENUADDITEM(def);
  };
  controls::MENUBEGIN();
  auto root = [](int prompt) {
    MenuItemDef def;
    def.cPrompt = previewString(prompt);
    (void)MENUADDITEM(def);
  };
  root(22217);
  controls::MENUBEGIN();
  if (!lNoPrint) item(22215, 22229, [this] { PRINTPAGE(); });
  if (previewMenuOffersPdf(prn_)) item(22232, 22232, [this] { (void)EXPORTPDF(); });
  MENUADDITEM();
  item(22216, 22230, [this] { End(); });
  controls::MENUEND();
  root(22218);
  controls::MENUBEGIN();
  item(22207, 22221, [this] { TOPPAGE(); });
  item(22208, 22222, [this] { PREVPAGE(); });
  item(22209, 22223, [this] { NEXTPAGE(); });
  item(22210, 22224, [this] { BOTTOMPAGE(); });
  MENUADDITEM();
  // Both items call the same toggle. The preview starts unzoomed, so the second one starts
  // inactive, and swapZoomControls exchanges them later. The two-pages pair below works the same
  // way.
  zoomItem_ = item(22211, 22225, [this] { ZOOM(); });
  unzoomItem_ = item(22212, 22226, [this] { ZOOM(); }, false);
  MenuItemDef factor;
  factor.cPrompt = "&Factor";
  factor.cMsg = previewString(22231);
  MENUADDITEM(factor);
  controls::MENUBEGIN();
  factorItems_.clear();
  for (int n = 1; n <= 9; ++n) {
    MenuItemDef def;
    const std::string digit = std::to_string(n);
    def.cPrompt = std::string(1, '&').append(digit);
    def.cMsg = std::string("Factor ").append(digit);
    // n is captured by value, so each item keeps its own factor after the loop has moved on.
    def.bAction = [this, n](controls::TMenuItem&) { SETFACTOR(n); };
    factorItems_.push_back(MENUADDITEM(def));
  }
  controls::MENUEND();
  MENUADDITEM();
  twoItem_ = item(22213, 22227, [this] { TWOPAGES(); });
  oneItem_ = item(22214, 22228, [this] { TWOPAGES(); }, false);
  controls::MENUEND();
  menu_ = controls::MENUEND();
}

// Height the menu bar takes from the window's top, or 0 when the bar is not a child widget of the
// window and so uses none of its area. clientHeight subtracts it and PAINTMETA adds it to each
// vertical position.
int PreviewWindow::menuTop() const {
  if (!wnd_ || !wnd_->widget() || !menu_) return 0;
  QWidget* bar = menu_->menu().widget();
  return bar && gui::parentWindow(bar) == wnd_->widget() ? gui::childRect(*bar).height() : 0;
}

void PreviewWindow::buildBar() {
  // The buttons name their pictures through cResName1, so the pictures must be registered before
  // the first button is made.
  registerPreviewPictures();
  bar_ = controls::TBar::New(*wnd_, kBtnWidth, kBtnHeight);
  buttons_.clear();
  for (const ButtonText& b : kButtons) {
    controls::BtnBmpDef def;
    def.cResName1 = b.bitmap;
    def.cMsg = previewString(b.message);
    def.cToolTip = previewToolTip(previewString(b.prompt));
    def.lGroup = b.group;
    switch (b.kind) {
      case PreviewButtonKind::First: def.bAction = [this] { TOPPAGE(); }; break;
      case PreviewButtonKind::Previous: def.bAction = [this] { PREVPAGE(); }; break;
      case PreviewButtonKind::Next: def.bAction = [this] { NEXTPAGE(); }; break;
      case PreviewButtonKind::Last: def.bAction = [this] { BOTTOMPAGE(); }; break;
      case PreviewButtonKind::Zoom: def.bAction = [this] { ZOOM(); }; break;
      case PreviewButtonKind::TwoPages: def.bAction = [this] { TWOPAGES(); }; break;
      case PreviewButtonKind::Print: def.bAction = [this] { PRINTPAGE(); }; break;
      case PreviewButtonKind::Pdf: def.bAction = [this] { (void)EXPORTPDF(); }; break;
      case PreviewButtonKind::Exit: def.bAction = [this] { End(); }; break;
    }
    // An entry is pushed even when the cast yields null: button() finds entries by position, and a
    // skipped one would shift all that follow. The loops below test for null for this reason.
    buttons_.push_back(std::dynamic_pointer_cast<controls::TBtnBmp>(controls::NEWBAR2010(def, *bar_)));
  }
  std::vector<std::shared_ptr<controls::TControl>> hand;
  for (const auto& b : buttons_)
    if (b) hand.push_back(b);
  for (const auto& b : hand) gui::setHandCursor(b->widget(), true);
  // Over a button the message bar tells what it does (its message changes as Zoom and Two pages
  // toggle, so it is read when the mouse comes in).
  for (const auto& b : buttons_) {
    if (!b || !b->widget()) continue;
    controls::TBtnBmp* button = b.get();
    kit_->watches.push_back(gui::watchHover(*b->widget(), [this, button](bool lInside) {
      // When the mouse leaves, the empty message makes messageText fall back to the window's
      // default text.
      SetMsg(lInside ? button->cMsg() : std::string());
    }));
  }

  // The labels take the bar's own background colour so that they do not stand out as boxes on it.
  const gui::Color pane = bar_->nClrPane();
  factorLabel_ = controls::TSay::New(7, 275, "Factor:", *bar_, {}, {}, false, false, false, true, 0, pane, 60, 15);
  // The combo writes the chosen text into factorText_, and the action turns it into a number. atoi
  // gives 0 for text that is no number, which SETFACTOR raises to 1.
  factorCombo_ = controls::TComboBox::New(3, 315, controls::SetGet(factorText_),
                                          {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 35, 200, *bar_,
                                          [this] { SETFACTOR(std::atoi(factorText_.c_str())); }, true);
  counter_ = controls::TSay::New(7, 370, counterText(), *bar_, {}, {}, false, false, false, true, 0, pane, 180, 15);
}

// Activate(true) returns when the window has closed, so the lines after it are the clean-up. With
// lPrvModal the calling windows are hidden before the preview appears and brought back once it is
// gone.
void PreviewWindow::Run(controls::TWindow* oReportDlg) {
  build();
  if (prn_.lPrvModal) hideCallers(oReportDlg);
  g_current = this;
  wnd_->Activate(true);
  g_current = nullptr;
  if (clockTimer_) clockTimer_->End();
  if (prn_.lPrvModal) RESTAURADLG(hiddenReport_, hiddenMain_, prn_);
  if (menu_) menu_->End();
  menu_.reset();
}

void PreviewWindow::Open(std::function<void()> onClosed) {
  build();
  // Stored before the window is activated, because the window can end while it is still being
  // shown and closed() then needs the callback.
  onClosed_ = std::move(onClosed);
  g_current = this;
  wnd_->Activate(true, true);
  if (gui::DialogWindow* dw = wnd_->dialogWindow()) {
    // The dialog may already have an end handler; it is kept and runs first, so its own work is
    // done before the owner hears of the close.
    auto previous = dw->onEnd;
    dw->onEnd = [this, previous](int result) {
      if (previous) previous(result);
      closed();
    };
    // Ended while it was being shown: nothing will call back.
    if (dw->isEnded()) closed();
  }
}

void PreviewWindow::closed() {
  if (g_current == this) g_current = nullptr;
  if (clockTimer_) clockTimer_->End();
  if (menu_) menu_->End();
  menu_.reset();
  if (onClosed_) {
    // The callback is moved to a local and the member cleared before the call, so a second pass
    // through closed() cannot report the close twice. A moved-from std::function has no guaranteed
    // state, hence the explicit nullptr.
    std::function<void()> done = std::move(onClosed_);
    onClosed_ = nullptr;
    done();
  }
}

// The order matters: the menu exists before the window it is attached to, the viewers before the
// handlers that use them, and the pages are loaded before SETFACTOR, which already ends in a
// paint.
void PreviewWindow::build() {
  const gui::Rect work = gui::screenWorkArea();
  // Rect takes top, left, bottom, right, so the height comes before the width: a work area 1920
  // wide and 1040 high gives {0, 0, 1040, 1920}.
  const gui::Rect screen{0, 0, work.height(), work.width()};
  BUILDMENU(false);
  wnd_ = controls::TDialog::New(screen.top, screen.left, screen.bottom, screen.right, prn_.cDocument, {}, nullptr,
                                true);
  wnd_->lResize16 = false;
  menu_->Activate(*wnd_);
  buildBar();
  buildMessageBar();
  buildScrollBars();
  // Position and size are placeholders; PAINTMETA sets the real ones from the model and the
  // window's current size.
  viewer1_ = controls::TBitmap::New(50, 0, 10, 10, "", "", *wnd_, false, true);
  viewer2_ = controls::TBitmap::New(50, 0, 10, 10, "", "", *wnd_, false, true);
  viewer1_->bLDblClick = [this](int row, int col, unsigned) { SETORG1(row, col); };
  viewer2_->bLDblClick = [this](int row, int col, unsigned) { SETORG2(row, col); };
  // The first viewer alone listens for keys, which works because PAINTMETA gives it the focus at
  // the end of each layout.
  viewer1_->bKeyDown = [this](int key, unsigned) { CHECKKEY(key); };
  viewer2_->Hide();
  for (controls::TBitmap* v : {viewer1_.get(), viewer2_.get()})
    gui::setWindowCursor(v->widget(), lupaCursor());
  loadPages();
  // This first call leaves the model as it is: it numbers the factor items and ticks the one that
  // matches the model's factor.
  SETFACTOR(1);
  wnd_->bResized = [this](int, int) { PAINTMETA(); };
  // Maximizing changes the client area after the first layout was computed, so everything is
  // placed again.
  wnd_->bStart = [this] {
    if (QWidget* w = wnd_->widget()) gui::showMaximized(*w);
    PAINTMETA();
  };
  PAINTMETA();
}

void PreviewWindow::hideCallers(controls::TWindow* oReportDlg) {
  hiddenReport_ = oReportDlg;
  if (hiddenReport_) {
    hiddenReport_->Hide();
    hiddenReport_->Disable();
  }
  const base::Value main = frame::callHook("OWND");
  // If the hook gives no object, or one that is no TWindow, the pointer is not set here and the
  // main window is left alone, both now and in RESTAURADLG.
  if (main.isObject()) hiddenMain_ = dynamic_cast<controls::TWindow*>(main.object().get());
  if (hiddenMain_) {
    hiddenMain_->Disable();
    hiddenMain_->Hide();
  }
}

// Asks the window to end and does nothing more; the clean-up follows in Run after Activate
// returns, or in closed() for a window shown by Open.
void PreviewWindow::End() {
  if (wnd_) wnd_->End();
}

// The message bar along the window's foot: the message centred, the date and clock at its right end.
void PreviewWindow::buildMessageBar() {
  // The three texts start at 0, 0 and get their places along the bottom edge from PAINTMETA.
  message_ = controls::TSay::New(0, 0, previewString(22203), *wnd_, {}, {}, true, false, false, true, gui::kNoColor,
                                 gui::kNoColor, 300, 16);
  clock_ = controls::TSay::New(0, 0, clockText(), *wnd_, {}, {}, false, true, false, true, gui::kNoColor,
                               gui::kNoColor, 140, 16);
  locks_ = controls::TSay::New(0, 0, locksText(), *wnd_, {}, {}, false, true, false, true, gui::kNoColor,
                               gui::kNoColor, 140, 16);
  if (QWidget* w = wnd_->widget())
    kit_->watches.push_back(gui::watchMenuMessages(*w, [this](const std::string& cMsg) { SetMsg(cMsg); }));
  // Fires every 1000 ms. The callback uses this object, so Run, closed and the destructor each end
  // the timer.
  clockTimer_ = controls::TTimer::New(1000, [this] { refreshClock(); }, wnd_.get());
  clockTimer_->Activate();
}

// With no message set, the line shows the preview's title text instead of going blank.
std::string PreviewWindow::messageText() const { return cMsg_.empty() ? previewString(22203) : cMsg_; }

std::string PreviewWindow::clockText() const { return base::dToC(base::today(), "dd-mm-yyyy") + "  " + os::timeText(); }

void PreviewWindow::SetMsg(std::string_view cMsg) {
  cMsg_ = std::string(cMsg);
  if (message_) message_->SetText(messageText());
}

std::string PreviewWindow::locksText() const { return lockIndicatorsText(gui::keyboardLocks()); }

// Names the locks that are on, with two spaces between them: caps and scroll on with num off gives
// "Mayús  Despl". If the lock state is not known the text is empty, the same as when all three are
// off.
std::string lockIndicatorsText(const std::optional<gui::KeyboardLocks>& locks) {
  if (!locks) return {};
  std::string text;
  for (const auto& [on, name] : {std::pair{locks->caps, "Mayús"}, std::pair{locks->num, "Num"},
                                 std::pair{locks->scroll, "Despl"}}) {
    if (!on) continue;
    if (!text.empty()) text += "  ";
    text += name;
  }
  return text;
}

// The clock's tick also follows the lock keys: the display tells no window when they change.
void PreviewWindow::refreshClock() {
  if (clock_) clock_->SetText(clockText());
  if (locks_) locks_->SetText(locksText());
}

// The window's two scroll bars. Windows hides a bar whose range is 0, so they show only while zoomed.
void PreviewWindow::buildScrollBars() {
  QWidget* w = wnd_->widget();
  if (!w) return;
  kit_->window = w;
  auto make = [&](bool vertical) {
    // Each action scrolls through the preview's own rule; the bar then shows where the page went.
    return gui::newScrollBar(w, vertical, [this, vertical](gui::ScrollActionKind action, int nThumb) {
      // A position above 0 is an absolute target; with 0 the direction and the page flag decide,
      // as VSCROLL and HSCROLL expect.
      auto scroll = [&](int dir, bool page, int pos) { vertical ? VSCROLL(dir, page, pos) : HSCROLL(dir, page, pos); };
      switch (action) {
        case gui::ScrollActionKind::LineOn: scroll(1, false, 0); break;
        case gui::ScrollActionKind::LineBack: scroll(-1, false, 0); break;
        case gui::ScrollActionKind::PageOn: scroll(1, true, 0); break;
        case gui::ScrollActionKind::PageBack: scroll(-1, true, 0); break;
        case gui::ScrollActionKind::ToStart:
        case gui::ScrollActionKind::ToEnd:
        // These three actions bring their target in nThumb, so they need no direction.
        case gui::ScrollActionKind::ThumbMove: scroll(0, false, nThumb); break;
      }
      // scrollTo limits the position to the valid range, so the thumb is set to the position
      // really reached, which may differ from where the user dragged it.
      gui::setScrollThumb(kit_->bar(vertical), vertical ? vPos_ : hPos_);
    });
  };
  kit_->vScroll = make(true);
  kit_->hScroll = make(false);
}

// Width left for the pages. The vertical bar counts as soon as the model has a scroll range, the
// same condition under which applyScrollRange shows it, so the layout and the visible bars agree.
int PreviewWindow::clientWidth() const {
  QWidget* w = wnd_ ? wnd_->widget() : nullptr;
  if (!w) return 0;
  return gui::childRect(*w).width() -
         (kit_->bar(true) && model_.scrollMax() > 0 ? gui::getSystemMetrics(gui::SM_CXVSCROLL) : 0);
}

// The button bar and the message line are not subtracted here; the menu and the horizontal scroll
// bar are.
int PreviewWindow::clientHeight() const {
  QWidget* w = wnd_ ? wnd_->widget() : nullptr;
  if (!w) return 0;
  return gui::childRect(*w).height() - menuTop() -
         (kit_->bar(false) && model_.scrollMax() > 0 ? gui::getSystemMetrics(gui::SM_CYHSCROLL) : 0);
}

// The kind's numeric value is the index into buttons_, which is filled in the order of kButtons.
// The table and the enumeration must list the buttons in the same order, or the toggles would
// change the wrong one.
controls::TBtnBmp* PreviewWindow::button(PreviewButtonKind kind) const {
  const auto i = static_cast<std::size_t>(kind);
  return i < buttons_.size() ? buttons_[i].get() : nullptr;
}

std::string PreviewWindow::counterText() const { return model_.counterText(previewString(22219)); }

bool PreviewWindow::isSecondViewerVisible() const { return viewer2_ && viewer2_->IsVisible(); }

// Any number other than 2 means the first viewer. The result is in window coordinates with the
// menu's height included, and is empty before the viewer exists.
gui::Rect PreviewWindow::viewerRect(int nViewer) const {
  controls::TBitmap* v = nViewer == 2 ? viewer2_.get() : viewer1_.get();
  if (!v) return {};
  return {v->nTop(), v->nLeft(), v->nTop() + v->nHeight(), v->nLeft() + v->nWidth()};
}

QPoint PreviewWindow::origin() const { return gui::toQPoint(origin_); }

QScrollBar* PreviewWindow::scrollBar(bool lVertical) const {
  return kit_->bar(lVertical);
}

QImage PreviewWindow::viewerPicture(int nViewer) const {
  controls::TBitmap* v = nViewer == 2 ? viewer2_.get() : viewer1_.get();
  return v ? v->bitmap().image() : QImage();
}

QWidget* PreviewWindow::viewerWidget(int nViewer) const {
  controls::TBitmap* v = nViewer == 2 ? viewer2_.get() : viewer1_.get();
  return v ? v->widget() : nullptr;
}

// ================================================================================ commands

void PreviewWindow::loadViewer(int nViewer, int nPage) {
  std::optional<PageData>& data = nViewer == 2 ? data2_ : data1_;
  int& loaded = nViewer == 2 ? page2_ : page1_;
  // A page that is already loaded is not read again, so zooming and scrolling do not touch its
  // file. If the last read failed, data is empty and the next call tries again. Page 0 stands for
  // no page and needs no data.
  if (loaded == nPage && (nPage == 0 || data)) return;
  data.reset();
  loaded = nPage;
  // A number outside the job's pages empties the slot and records 0, without a message.
  if (nPage < 1 || nPage > static_cast<int>(prn_.pageFiles().size())) {
    loaded = 0;
    return;
  }
  const std::string& file = prn_.pageFiles()[static_cast<std::size_t>(nPage - 1)];
  data = readPageFile(file);
  // A page file that vanished while the preview was open shows an empty page.
  if (!data) frame::MsgAlert(base::Value(kPageFileMissingText));
}

// Run after each model change that can move the pages. If secondPage() lies outside the job's
// pages, the second slot is simply left empty.
void PreviewWindow::loadPages() {
  loadViewer(1, model_.nPage());
  loadViewer(2, model_.secondPage());
  refreshCounter();
}

void PreviewWindow::refreshCounter() {
  if (counter_) counter_->SetText(counterText());
}

// The four page moves share one pattern: when the model refuses the move there is a beep and
// nothing is reloaded or drawn. The scroll position is not touched, so on a zoomed page the same
// part of the next page comes into view.
void PreviewWindow::TOPPAGE() {
  if (!model_.TopPage()) return beep();
  loadPages();
  PAINTMETA();
}

void PreviewWindow::PREVPAGE() {
  if (!model_.PrevPage()) return beep();
  loadPages();
  PAINTMETA();
}

void PreviewWindow::NEXTPAGE() {
  if (!model_.NextPage()) return beep();
  loadPages();
  PAINTMETA();
}

void PreviewWindow::BOTTOMPAGE() {
  if (!model_.BottomPage()) return beep();
  loadPages();
  PAINTMETA();
}

// The Zoom and Two-pages button and menu items follow the model's two flags.
void PreviewWindow::swapZoomControls() {
  const bool zoomed = model_.isZoomed();
  if (controls::TBtnBmp* b = button(PreviewButtonKind::Zoom)) {
    b->LoadBitmaps(zoomed ? "Unzoom" : "Zoom", "");
    b->cMsg(previewString(zoomed ? 22226 : 22225));
    b->cToolTip(previewToolTip(previewString(zoomed ? 22212 : 22211)));
    b->Refresh();
  }
  if (zoomItem_ && unzoomItem_) {
    if (zoomed) {
      unzoomItem_->Enable();
      zoomItem_->Disable();
    } else {
      zoomItem_->Enable();
      unzoomItem_->Disable();
    }
  }
  // The magnifier says a click zooms in; on a zoomed page the plain pointer.
  if (QWidget* w = viewer1_ ? viewer1_->widget() : nullptr) {
    if (zoomed) gui::setHandCursor(w, false);  // the window's ordinary pointer
    else gui::setWindowCursor(w, lupaCursor());
  }
}

void PreviewWindow::swapTwoPagesControls() {
  const bool two = model_.isTwoPages();
  if (controls::TBtnBmp* b = button(PreviewButtonKind::TwoPages)) {
    b->LoadBitmaps(two ? "One_Page" : "Two_Pages", "");
    b->cMsg(previewString(two ? 22228 : 22227));
    b->cToolTip(previewToolTip(previewString(two ? 22214 : 22213)));
    b->Refresh();
  }
  if (twoItem_ && oneItem_) {
    if (two) {
      oneItem_->Enable();
      twoItem_->Disable();
    } else {
      twoItem_->Enable();
      oneItem_->Disable();
    }
  }
}

void PreviewWindow::applyScrollRange() {
  // A new range starts at the top left of the page.
  vPos_ = hPos_ = 1;
  // The origin must be reset along with the two positions, or the bars would point to the top left
  // while the page was still drawn from the old place.
  origin_ = {};
  const int max = model_.scrollMax();
  for (QScrollBar* bar : {kit_->bar(true), kit_->bar(false)}) {
    if (!bar) continue;
    gui::setScrollRange(bar, max > 0 ? 1 : 0, max);
    // A page step is a tenth of the range but at least 1: a range of 50 gives 5, and one of 5
    // would otherwise give 0.
    gui::setScrollSteps(bar, std::max(max / 10, 1), 1);
    gui::setScrollThumb(bar, max > 0 ? 1 : 0);
    gui::showScrollBar(bar, max > 0);
  }
}

// Both pairs of controls are updated because the model decides both flags. The new range resets
// the scroll position, so a caller that wants a certain spot must scroll after this call. With
// lRefresh false the painting is left to the caller.
void PreviewWindow::ZOOM(bool lRefresh) {
  model_.Zoom();
  swapZoomControls();
  swapTwoPagesControls();
  applyScrollRange();
  loadPages();
  if (lRefresh) PAINTMETA();
}

void PreviewWindow::TWOPAGES(bool lRefresh) {
  if (!model_.TwoPages()) return beep();
  swapZoomControls();
  swapTwoPagesControls();
  applyScrollRange();
  loadPages();
  if (lRefresh) PAINTMETA();
}

void PreviewWindow::SETFACTOR(int nFactor) {
  // Setting the combo below reports a change again: that one is this call.
  if (inFactor_) return;
  inFactor_ = true;
  // Out-of-range factors are pulled to the nearest end: 0 becomes 1 and 12 becomes 9.
  nFactor = std::clamp(nFactor, 1, 9);
  if (!factorSet_) {
    // The first call numbers the factor items and shows factor 1.
    for (std::size_t i = 0; i < factorItems_.size(); ++i) factorItems_[i]->nHelpId = static_cast<int>(i) + 1;
    factorSet_ = true;
  } else {
    const bool wasZoomed = model_.isZoomed();
    model_.SetFactor(nFactor);
    // Setting a factor can change the zoom state in the model; only then do the buttons, the menu
    // items and the loaded pages have to follow.
    if (model_.isZoomed() != wasZoomed) {
      swapZoomControls();
      swapTwoPagesControls();
      loadPages();
    }
    applyScrollRange();
  }
  for (const auto& item : factorItems_) item->SetCheck(item->nHelpId == model_.factor());
  // The text comes from the model, not from the argument, so the combo shows the factor that is
  // really in force.
  factorText_ = std::to_string(model_.factor());
  if (factorCombo_) factorCombo_->Set(factorText_);
  inFactor_ = false;
  PAINTMETA();
}

// Positions run from 1 to the model's maximum. Without a range, as on an unzoomed page, the call
// does nothing. The matching origin coordinate is derived from the position and the printer's
// resolution in that direction, so bar and page stay in step.
void PreviewWindow::scrollTo(bool lVertical, int nPos) {
  const int max = model_.scrollMax();
  if (max <= 0) return;
  int& pos = lVertical ? vPos_ : hPos_;
  pos = std::clamp(nPos, 1, max);
  if (lVertical) origin_.y = scrollOrigin(prn_.nVertRes(), max, pos);
  else origin_.x = scrollOrigin(prn_.nHorzRes(), max, pos);
  syncScrollBars();
  PAINTMETA();
}

void PreviewWindow::syncScrollBars() {
  if (model_.scrollMax() <= 0) return;
  gui::setScrollThumb(kit_->bar(true), vPos_);
  gui::setScrollThumb(kit_->bar(false), hPos_);
}

void PreviewWindow::VSCROLL(int nDir, bool lPage, int nPos) {
  const int max = model_.scrollMax();
  // With a range of 50 and the bar at 7, a page forward goes to 7 + 1 * 50 / 10 = 12 and a line
  // forward to 8. A page back from 3 would be -2, which scrollTo raises to 1.
  scrollTo(true, nPos > 0 ? nPos : vPos_ + (lPage ? nDir * max / 10 : nDir));
}

void PreviewWindow::HSCROLL(int nDir, bool lPage, int nPos) {
  const int max = model_.scrollMax();
  scrollTo(false, nPos > 0 ? nPos : hPos_ + (lPage ? nDir * max / 10 : nDir));
}

void PreviewWindow::SETORG1(int nRow, int nCol) {
  if (model_.isZoomed()) {
    ZOOM();
    return;
  }
  // The clicked spot is turned into scroll positions while the viewer still has its unzoomed size,
  // since ZOOM lays the viewers out anew. The scrolling waits until after ZOOM, which sets both
  // positions back to 1.
  const gui::Rect r = viewerRect(1);
  const int h = clickScrollPosition(nCol, r.right - r.left, model_.factor());
  const int v = clickScrollPosition(nRow, r.bottom - r.top, model_.factor());
  ZOOM();
  // 0 would mean "no position" to HSCROLL, so without a positive result the page stays at its left
  // edge; the next line does the same for the top.
  if (h > 0) HSCROLL(0, false, h);
  if (v > 0) VSCROLL(0, false, v);
}

// Like SETORG1, but the model first has to take over the second page; if it refuses, the click is
// ignored. The second viewer has not been moved at that point, so its rectangle still matches what
// was clicked.
void PreviewWindow::SETORG2(int nRow, int nCol) {
  if (!model_.TakeSecondPage()) return;
  const gui::Rect r = viewerRect(2);
  const int h = clickScrollPosition(nCol, r.right - r.left, model_.factor());
  const int v = clickScrollPosition(nRow, r.bottom - r.top, model_.factor());
  ZOOM();
  if (h > 0) HSCROLL(0, false, h);
  if (v > 0) VSCROLL(0, false, v);
}

// The same keys mean different things: unzoomed, Page Up and Page Down turn pages and Home and End
// go to the first and last page; zoomed, they move within the page.
void PreviewWindow::CHECKKEY(int nKey) {
  if (!model_.isZoomed()) {
    switch (nKey) {
      case gui::VK_HOME: TOPPAGE(); break;
      case gui::VK_END: BOTTOMPAGE(); break;
      case gui::VK_PRIOR: PREVPAGE(); break;
      case gui::VK_NEXT: NEXTPAGE(); break;
      default: break;
    }
    return;
  }
  switch (nKey) {
    case gui::VK_UP: VSCROLL(-1); break;
    case gui::VK_DOWN: VSCROLL(1); break;
    case gui::VK_PRIOR: VSCROLL(-1, true); break;
    case gui::VK_NEXT: VSCROLL(1, true); break;
    case gui::VK_LEFT: HSCROLL(-1); break;
    case gui::VK_RIGHT: HSCROLL(1); break;
    case gui::VK_HOME:
      // Positions and origin are set directly, so the page is painted once instead of once for
      // each direction.
      vPos_ = hPos_ = 1;
      origin_ = {};
      syncScrollBars();
      PAINTMETA();
      break;
    case gui::VK_END: {
      // End goes to 80 percent of the page in both directions: a width of 5000 device units gives
      // an x origin of 4000. The bars follow in their own units: with a range of 50 they stand at
      // 40 + 1 = 41.
      origin_ = {static_cast<int>(0.8 * prn_.nHorzRes()), static_cast<int>(0.8 * prn_.nVertRes())};
      const int max = model_.scrollMax();
      vPos_ = std::clamp(static_cast<int>(0.8 * max) + 1, 1, max);
      hPos_ = vPos_;
      syncScrollBars();
      PAINTMETA();
      break;
    }
    default: break;
  }
}

// ================================================================================ layout

void PreviewWindow::PAINTMETA() {
  // A resize can arrive when there is nothing to lay out yet, and a minimized window has no useful
  // size; both are left alone.
  if (!wnd_ || !viewer1_) return;
  QWidget* w = wnd_->widget();
  if (!w || gui::isIconic(*w)) return;
  const int top = menuTop();
  const int width = clientWidth(), height = clientHeight();
  if (bar_) bar_->Move(top, 0, width, kBtnHeight + 6);
  // Centres a text 300 wide: with a width of 1000 it starts at 350. The clock then takes 850 to
  // 990 and the lock names 700 to 840; in a narrow window those two stop at the left edge.
  if (message_) message_->Move(top + height - kMessageHeight, (width - 300) / 2, 300, 16);
  if (clock_) clock_->Move(top + height - kMessageHeight, std::max(width - 150, 0), 140, 16);
  if (locks_) locks_->Move(top + height - kMessageHeight, std::max(width - 300, 0), 140, 16);
  const gui::Rect whole = gui::childRect(*w);
  // The bars fill the strips that clientWidth and clientHeight left free at the right and at the
  // bottom.
  if (gui::isScrollBarShown(kit_->bar(true)))
    gui::placeScrollBar(kit_->bar(true), width, top, whole.width() - width, height);
  if (gui::isScrollBarShown(kit_->bar(false)))
    gui::placeScrollBar(kit_->bar(false), 0, top + height, width, whole.height() - top - height);
  gui::Color pane = wnd_->nClrPane();
  if (pane == gui::kNoColor) pane = gui::getSysColor(gui::COLOR_BTNFACE);
  auto place = [&](controls::TBitmap& viewer, const gui::Rect& r, const std::optional<PageData>& data) {
    // At least one pixel each way, so a window that is too small still gives a picture that can be
    // painted.
    const int vw = std::max(r.right - r.left, 1), vh = std::max(r.bottom - r.top, 1);
    // The model works in the area below the menu bar, so the menu's height is added here.
    viewer.Move(r.top + top, r.left, vw, vh);
    PageViewLook look;
    look.size = {vw, vh};
    look.zoomed = model_.isZoomed();
    look.factor = model_.factor();
    look.origin = origin_;
    look.background = pane;
    // Without page data a null pointer is passed, and the viewer shows an empty page.
    viewer.SetBmp(gui::Bitmap(paintPageView(data ? &*data : nullptr, look)));
  };
  place(*viewer1_, model_.mainViewer(width, height), data1_);
  if (model_.isTwoPages()) {
    place(*viewer2_, model_.secondViewer(width, height), data2_);
    viewer2_->Show();
  } else {
    viewer2_->Hide();
  }
  // Keeps the arrow and page keys working after a button or the combo has had the focus.
  viewer1_->SetFocus();
}

// ================================================================================ printing and PDF

void PreviewWindow::PRINTPAGE() {
  const int pages = model_.nPages();
  // With one page or none there is no range to choose, so the dialog is skipped.
  if (pages <= 1) {
    (void)PRINTPRV(PrintRangeKind::All, 1, pages);
    return;
  }
  int option = static_cast<int>(PrintRangeKind::All);
  double from = 1, to = pages;
  auto dlg = controls::TDialog::Resource("20101", wnd_.get());
  controls::TDialog* d = dlg.get();
  // Changing the option makes the dialog evaluate its conditions again, which turns the from and
  // to fields on for a range and off otherwise.
  controls::TRadMenu::ReDefine(controls::SetGet(option), *dlg, {kRngAll, kRngCurrent, kRngRange},
                               [d] { d->AEvalWhen(); });
  // The handlers capture option, from and to by reference; this holds because Activate(true) below
  // keeps this function running until the dialog has closed.
  auto inRange = [&option] { return option == static_cast<int>(PrintRangeKind::Range); };
  controls::TGet::ReDefine(
      kRngFrom, controls::SetGet(from), *dlg, "@K 99999",
      [&] {
        if (acceptFrom(static_cast<int>(from), static_cast<int>(to))) return true;
        beep();
        return false;
      },
      inRange);
  controls::TGet::ReDefine(
      kRngTo, controls::SetGet(to), *dlg, "@K 99999",
      [&] {
        if (acceptTo(static_cast<int>(from), static_cast<int>(to), pages)) return true;
        beep();
        return false;
      },
      inRange);
  bool accepted = false;
  controls::TButton::ReDefine(
      kRngPrint,
      [&] {
        // A range the fields would refuse is never printed, however it was typed.
        if (inRange() && !(acceptFrom(static_cast<int>(from), static_cast<int>(to)) &&
                           acceptTo(static_cast<int>(from), static_cast<int>(to), pages))) {
          beep();
          return;
        }
        accepted = true;
        d->End(gui::IDOK);
      },
      *dlg);
  controls::TButton::ReDefine(kRngCancel, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  // Printing waits until the range dialog is gone, and a cancelled dialog leaves accepted false.
  if (accepted)
    (void)PRINTPRV(static_cast<PrintRangeKind>(option), static_cast<int>(from), static_cast<int>(to));
}

int PreviewWindow::PRINTPRV(PrintRangeKind nOption, int nFrom, int nTo) {
  // Pages shown on the virtual device have no paper to go to: said, never a print that did nothing.
  if (!jobHasPaper(prn_)) {
    frame::MsgStop(kNoPrinterText);
    return 0;
  }
  const bool busy = gui::showBusyCursor();
  std::vector<std::string> files;
  // The current page is the one loaded in the first viewer; the model's number serves when none is
  // loaded.
  const int current = page1_ > 0 ? page1_ : model_.nPage();
  for (int page : pagesToPrint(nOption, current, nFrom, nTo, model_.nPages()))
    files.push_back(prn_.pageFiles()[static_cast<std::size_t>(page - 1)]);
  const int printed = prn_.PrintPageFiles(files);
  // The cursor is restored only if this call switched it on.
  if (busy) gui::restoreBusyCursor();
  // An empty selection is not a failure: the message appears when there were pages to print and
  // none came out.
  if (printed == 0 && !files.empty())
    frame::MsgStop(base::Value(kPrintFailedText + prn_.device().name), base::Value("Atención"));
  return printed;
}

bool PreviewWindow::EXPORTPDF() {
  // The output:: prefix is needed: inside the class, the plain name would find this member instead
  // of the free function. The function passed in asks for the target file and returns an empty
  // name when none was chosen.
  return output::EXPORTPDF(prn_, [] {
    std::string start = frame::CGETCONFIGPATH(kPdfFolderKey);
    if (start.empty()) start = gui::kMyComputerFolder;
    // The file dialog is reached by name at run time; if no such function is registered, the
    // result is the same as no choice.
    if (!base::isFunction("CGETFILEEX")) return std::string();
    std::vector<base::Value> args = {base::Value("Formato PDF|*.PDF"), base::Value(kPdfTitle), base::Value(1),
                                     base::Value(start), base::Value(true)};
    const base::Value chosen = base::callFunction("CGETFILEEX", args);
    return chosen.isText() ? chosen.text() : std::string();
  });
}

// ================================================================================ module

PreviewWindow* currentPreviewWindow() { return g_current; }

void installPreviewWindow() {
  setPreviewWindow([](TPrinter& oPrinter, PreviewModel& oModel) {
    // The modal preview lives on the stack, as Run does not return before the window has closed.
    PreviewWindow window(oPrinter, oModel);
    window.Run(previewCaller());
  });
  // The non-modal preview owns its job, its state and its window until it closes; then the job
  // ends (its page files go) and the rest is let go once the window's own call has returned.
  setModelessPreviewWindow([](std::unique_ptr<TPrinter> job, controls::TWindow*) {
    struct Modeless {
      std::unique_ptr<TPrinter> job;
      PreviewModel model;
      // Declared last so that it is destroyed first, while the job and the model it works with
      // still exist.
      std::unique_ptr<PreviewWindow> window;
    };
    // Both values are read before the job is moved into the struct below, since the pointer is
    // empty afterwards. Equal width and height count as wide.
    const int pages = static_cast<int>(job->pageFiles().size());
    const bool wide = job->nHorzRes() >= job->nVertRes();
    auto* open = new Modeless{std::move(job), PreviewModel(pages, wide), nullptr};
    open->window = std::make_unique<PreviewWindow>(*open->job, open->model);
    open->window->Open([open] {
      open->job->End();
      previewClosed();
      gui::postCall([open] { delete open; });
    });
  });
  setPreviewHandler([](TPrinter& oPrinter) { QZ_RPREVIEW(oPrinter); });
}

// Undoes hideCallers. The report dialog comes after the main window so that it ends up with the
// focus; a null window is skipped. If the printer recorded a current directory it is set again,
// and a failure to do so is ignored. The result is always true.
bool RESTAURADLG(controls::TWindow* oReport, controls::TWindow* oMainWnd, TPrinter& oPrinter) {
  if (oMainWnd) {
    oMainWnd->Show();
    oMainWnd->Enable();
    oMainWnd->SetFocus();
  }
  if (oReport) {
    oReport->Show();
    oReport->Refresh();
    oReport->Enable();
    oReport->SetFocus();
  }
  if (!oPrinter.GetCurDir().empty()) (void)os::setCurrentDirectory(oPrinter.GetCurDir());
  return true;
}

}  // namespace output
