// The in-window dashboard (contract in texplorerbar.h).
#include "shell/dashboard/texplorerbar.h"

#include "frame/productinfo.h"


#include <algorithm>
#include <cctype>
#include <span>
#include <utility>
#include <cstdio>
#include <map>

#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/edits/calendar.h"
#include "controls/kit/control_placement.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "controls/web/twebpage.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/startup_settings.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/menu.h"
#include "gui/messages.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window.h"
#include "gui/window_rects.h"
#include "os/file.h"
#include "shell/dashboard/dashboard_layout.h"
#include "shell/favourites/favourites_list.h"
#include "shell/navigation/shell_drawing.h"
#include "shell/settings/colours_dialog.h"

namespace shell {

namespace {

// Serves twice: LoadPanel makes it the title when no child could be created, and Paint writes it
// in the body of a panel with neither child nor entries.
constexpr const char* kUnavailable = "Panel no disponible";
// ensureFavouritesRow writes this text to MSG and PaintTitle looks for it in the title to leave
// out the refresh button. The lower-case literal compared in ensureFavouritesRow must be changed
// together with it.
constexpr const char* kFavouritesTitle = "Favoritos de usuario";
// Load gives panel 1 this key. LoadPanel falls back to the built-in information page for it, but a
// row with this ITEM in the table goes first.
constexpr const char* kInformationKey = "99999";

// State shared by all the bars of the program, not kept per bar. resetExplorerBar replaces it as a
// whole, so a new field needs a default that means "nothing installed".
struct Module {
  // While empty, ShowURL builds its page with the embedded web host instead.
  WebPanelFactory webFactory;
  // While empty, pageOrOffline asks the machine about its connection.
  std::function<bool(const std::string&)> internet;
  // The user's favourites list is the one panel the product's table always names.
  std::map<std::string, DashboardPanelMaker> makers = {
      {"FAVORITOS", [](bool, int) { return FAVORITOS(); }}};
  // True while Load or LoadPanel runs. Both put back the value they found instead of clearing it,
  // so a LoadPanel inside Load does not end the state early.
  bool loading = false;
  // GetNewId increments before it returns, so the first panel gets 101.
  int lastId = 100;
};
// The static is built at the first call, so a registration made during program start already finds
// a complete object.
Module& module() {
  static Module m;
  return m;
}

// Puts back the work area that was selected when it was built. It must be declared before
// openShared, which moves the selection, and its destructor runs after the table has been closed.
struct KeepArea {
  int previous = dbf::currentAreaNumber();
  ~KeepArea() { (void)dbf::selectArea(previous); }
};

// Opens a table in a free work area and leaves that area selected. The caller closes it by number
// and holds a KeepArea, which also covers the failed open, where the free area stays selected.
dbf::WorkArea* openShared(const std::string& path, const char* alias) {
  (void)dbf::selectArea(dbf::freeAreaNumber());
  if (!dbf::useTable(path, dbf::UseOptions{alias, false})) return nullptr;
  dbf::WorkArea* a = dbf::currentArea();
  // Read in row order whatever index the table carries.
  if (a) (void)a->setOrderNumber(0);
  return a;
}

// Field positions count from 1. Any other position gives "", and that includes the 0 of a name the
// table does not have, so an absent column reads like an empty one.
std::string fieldText(dbf::WorkArea& a, int pos) {
  if (pos < 1 || pos > a.fieldCount()) return "";
  base::Value v;
  (void)a.fieldGet(pos, v);
  if (v.isText()) return v.text();
  // The decimals are cut, not rounded: 12.7 reads as "12". A value that is neither text nor number
  // reads as "".
  if (v.isNumber()) return std::to_string(static_cast<long long>(v.numberOr(0)));
  return "";
}

std::string fieldText(dbf::WorkArea& a, std::string_view name) { return fieldText(a, a.fieldPos(name)); }

// The file name is appended with no separator, so the start path has to end in one.
std::string dashboardTable() { return frame::CPATHSTART() + "dashbrd.dbf"; }
std::string configTable() { return frame::CPATHSTART() + "confdsh.dbf"; }

// The offline page: the current drive's page of the panels.
std::string offlinePage() {
  const std::string start = frame::CPATHSTART();
  // "D:\app\" gives "D"; a path with no drive letter, such as a network path, gives "C".
  const std::string drive = start.size() >= 2 && start[1] == ':' ? start.substr(0, 1) : "C";
  return drive + ":\\rurevav\\qzpanel\\noconex.html";
}

// Turns the program's product word into the name used in the page address. The result is "" when
// the function gives no answer or no key matches, and the address then carries an empty product.
std::string productName() {
  const std::optional<base::Value> v = base::tryCallFunction("__PRODUCT", {});
  const std::string word = v ? base::upper(v->textOr("")) : std::string();
  static const std::pair<const char*, const char*> kNames[] = {{"DREMTAL", "Dremtal"},     {"OLVARIN", "Olvarin"},
                                                               {"QUISSET", "Quisset"},     {"VER_NARDIS", "Nardis"},
                                                               {"VER_PIVEL", "Pivel"},     {"MARROWEN", "Marrowen"}};
  // The key may stand anywhere in the word, so the word can carry more text around it. The first
  // match in table order wins.
  for (const auto& [key, name] : kNames)
    if (word.find(key) != std::string::npos) return name;
  return "";
}

// The version and release the information page is asked for: 2004 + the product record's year and
// its release in two digits; "2010" and "01" without a record that carries them.
std::pair<std::string, std::string> productVersion() {
  const base::Value year = frame::productInfoMember("nAnno");
  const base::Value release = frame::productInfoMember("nRelease");
  // Both members are needed: a year without a release is not used on its own.
  if (!year.isNumber() || !release.isNumber()) return {"2010", "01"};
  const int r = static_cast<int>(release.number());
  // Year 6 and release 3 give "2010" and "03"; release 12 stays "12".
  return {std::to_string(2004 + static_cast<int>(year.number())), (r >= 0 && r < 10 ? "0" : "") + std::to_string(r)};
}

// The values are joined unescaped, which works because the name comes from a fixed table and the
// other two are digits.
std::string informationPage() {
  const auto [version, release] = productVersion();
  return "http://www.zarn.es/dashboard/default.asp?producto=" + productName() + "&linea=EL&version=" + version +
         "&revision=" + release + "&tec=HB&zona=1";
}

// Tells a page from a routine call by searching the lower-cased text, so ".HTM" and ".html" match
// too. LoadPanel asks this first: an action containing one of these marks is opened as a page even
// if it also looks like a call.
bool isWebAction(const std::string& action) {
  const std::string low = base::lower(action);
  return low.find(".htm") != std::string::npos || low.find("http:") != std::string::npos ||
         low.find("res:") != std::string::npos;
}

std::string pageOrOffline(const std::string& url) {
  // The machine's own view of its connection decides, unless a test was installed.
  const auto& test = module().internet;
  // An installed test decides alone. Otherwise the address is tried only after the connection
  // check succeeds, because && stops at the first false.
  const bool reachable = test ? test(url) : LINTERNETCONNECTION() && INTERNETOPENURL(url);
  return reachable ? url : offlinePage();
}

// Only the answer "2" permits loading; no answer, or a value that is not text, counts as a
// refusal. LoadPanel asks before it touches the panel, so a refusal leaves the old content in
// place.
bool mayLoadPanels() {
  base::Value name("ReloadDsh");
  const std::optional<base::Value> v = base::tryCallFunction("CACCESOMENU", std::span<base::Value>(&name, 1));
  return v && base::allTrim(v->textOr("")) == "2";
}

// The routine an action names ("Name(...)"), upper case; "" when it is not a plain routine call.
std::string routineOf(const std::string& action) {
  const std::size_t open = action.find('(');
  // The closing parenthesis must be the last character, so a trailing blank would disqualify the
  // action. findDashboardRow hands it over trimmed.
  if (open == std::string::npos || action.empty() || action.back() != ')') return "";
  // What stands between the parentheses is dropped: "Ventas(1,2)" gives "VENTAS". Upper case
  // matches the keys stored by registerDashboardPanel.
  const std::string name = base::upper(base::allTrim(action.substr(0, open)));
  if (name.empty()) return "";
  // Any character other than a letter, digit or underscore rejects the name, so "A.B()" gives "".
  // The cast is needed because isalnum is undefined for negative char values.
  for (char ch : name)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return "";
  return name;
}

// A window of the panel: adopted as a child of the bar.
void adoptIntoBar(TExplorerBar& bar, controls::TWindow& child) {
  QWidget* w = child.widget();
  // Without both windows nothing is done, not even the owner is set.
  if (!w || !bar.widget()) return;
  // Windows created with the bar as parent are already in place; the others, such as those a
  // registered maker built elsewhere, are moved under it.
  if (w->parentWidget() != bar.widget()) gui::setParentWindow(*w, *bar.widget());
  child.oWnd(&bar);
}

// A white window with an optional grey centred text. It stands in for a panel that could not be
// loaded, for a web page with no viewer, and for the client of an MDI child that has none.
class PlainPanel : public controls::TControl {
 public:
  std::string className() const override { return "TPANELVACIO"; }
  std::string cText;
  static std::shared_ptr<PlainPanel> make(controls::TWindow& parent, std::string text) {
    auto p = std::make_shared<PlainPanel>();
    p->oWnd(&parent);
    p->cText = std::move(text);
    auto* window = new gui::Window(parent.widget());
    // Starts as one pixel off view, so nothing flashes in the corner of the bar before the panel's
    // Resize moves it into place.
    window->setGeometry(-10, -10, 1, 1);
    p->attach(window, true);
    window->show();
    return p;
  }
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override {
    // Reports the background as erased without drawing it, since painting fills the whole window;
    // erasing first would only flicker.
    if (nMsg == gui::WM_ERASEBKGND) return 1;
    if (nMsg == gui::WM_PAINT) {
      // The paint message carries a device context pointer in its first parameter. With a null one
      // nothing is drawn, but the message still counts as handled.
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) {
        // Rectangles here run top, left, bottom, right, so height comes before width.
        dc->fillSolidRect({0, 0, std::max(1, nHeight()), std::max(1, nWidth())}, gui::kWhite);
        if (!cText.empty()) {
          dc->selectFont(OSYSTEMFONTEX()->font());
          dc->setBkMode(gui::BkMode::Transparent);
          dc->setTextColor(gui::kGrey);
          gui::Rect r{8, 8, nHeight() - 8, nWidth() - 8};
          (void)dc->drawText(cText, r, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_WORDBREAK);
        }
      }
      return 0;
    }
    return controls::TControl::HandleEvent(nMsg, nWParam, nLParam);
  }
};

std::shared_ptr<PlainPanel> plainPanel(controls::TWindow& parent, std::string text) {
  return PlainPanel::make(parent, std::move(text));
}

}  // namespace

// ---- Module functions ------------------------------------------------------------------------------

void setWebPanelFactory(WebPanelFactory factory) { module().webFactory = std::move(factory); }
// An empty function brings back the machine's own connection check.
void setInternetTest(std::function<bool(const std::string&)> test) { module().internet = std::move(test); }
// The name is stored in upper case because routineOf looks it up that way. Registering a name
// again replaces its maker, the built-in favourites one included.
void registerDashboardPanel(std::string_view cName, DashboardPanelMaker maker) {
  module().makers[base::upper(cName)] = std::move(maker);
}
// Lets a routine that builds a panel find out that it is being called from a dashboard load.
bool LISLOADINGPANEL() { return module().loading; }

std::shared_ptr<controls::TWindow> webPanelPlaceholder(controls::TWindow& oParent, const std::string& cUrl) {
  return plainPanel(oParent, "Aquí se mostrará la página " + cUrl + " cuando el visor de páginas web esté instalado.");
}

// Tries the installed factory, or the web host when there is none and the parent has a window,
// then the placeholder. A factory that returns null goes straight to the placeholder, so the
// caller gets a window in each case.
std::shared_ptr<controls::TWindow> ShowURL(controls::TWindow& oParent, const std::string& cUrl) {
  std::shared_ptr<controls::TWindow> w;
  if (module().webFactory) {
    w = module().webFactory(oParent, cUrl);
  } else if (oParent.widget()) {
    // The page of the embedded web host (the web engine where the program installed it), off view
    // until its panel places it.
    w = controls::WEBPAGE(-10, -10, 1, 1, oParent, cUrl);
  }
  if (!w) w = webPanelPlaceholder(oParent, cUrl);
  return w;
}

std::shared_ptr<controls::TWindow> PANELVACIO(controls::TWindow& oParent) { return plainPanel(oParent, ""); }

// Fills an MDI child that has no client window with an empty one. Any other window, or a child
// that already has a client, is handed back untouched, so LoadPanel can call this on whatever a
// maker returned.
controls::TWindow& CLIENTEVACIO(controls::TWindow& oWnd) {
  auto* child = dynamic_cast<controls::TMdiChild*>(&oWnd);
  if (!child || child->oClient || !oWnd.widget()) return oWnd;
  auto client = plainPanel(oWnd, "");
  // The plain panel starts off view with a size of one pixel, so it has to be stretched over the
  // child here.
  client->Move(0, 0, std::max(1, oWnd.nWidth()), std::max(1, oWnd.nHeight()));
  child->oClient = client;
  return oWnd;
}

// Returns "" when the chooser gives no answer or no name. The callers also check that the file
// exists before they use it.
std::string chooseBitmapFile() {
  base::Value args[2] = {base::Value("*.bmp"), base::Value("Select a image")};
  const std::optional<base::Value> v = base::tryCallFunction("CGETFILEEX", std::span<base::Value>(args, 2));
  return v ? base::allTrim(v->textOr("")) : std::string();
}

// Drops the web factory, the internet test and the registered panels, leaving just the favourites
// maker. Whoever needs the others must install them again.
void resetExplorerBar() {
  module() = Module{};
  TPanelBar::resetIds();
}

// ---- The tables ------------------------------------------------------------------------------------

bool ensureFavouritesRow(const std::string& cPath) {
  KeepArea keep;
  dbf::WorkArea* a = openShared(cPath, "cOpciones");
  if (!a) return false;
  // Stays true when the row is already there, so the result means that the table has its
  // favourites row, not that something was written.
  bool ok = true;
  bool found = false;
  std::string lastItem;
  // Deleted rows are not skipped here, unlike in findDashboardRow. The scan ends at the first row
  // with either title.
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
    const std::string title = base::lower(base::allTrim(fieldText(*a, "MSG")));
    lastItem = fieldText(*a, "ITEM");
    // A row with the short title is renamed in place and keeps its ITEM and ACTION. The comparison
    // ignores case and outer blanks.
    if (title == "favoritos") {
      // The record has to be locked before it is written. The chain stops at the first failing
      // step, and that failure becomes the result.
      ok = a->rLock() && a->fieldPut("MSG", base::Value(kFavouritesTitle)) && a->commit();
      (void)a->unlock();
      found = true;
      break;
    }
    if (title == "favoritos de usuario") {
      found = true;
      break;
    }
  }
  if (!found) {
    // The new number follows the ITEM of the last row read: "00012" leads to "00013". An empty
    // table leaves lastItem empty, which reads as 0 and leads to "00001".
    const long next = std::strtol(base::allTrim(lastItem).c_str(), nullptr, 10) + 1;
    char item[32];
    std::snprintf(item, sizeof item, "%05ld", next);
    // The action must be a call that routineOf can read: "Favoritos()" becomes "FAVORITOS", the
    // key of the built-in maker.
    ok = a->append() && a->fieldPut("ITEM", base::Value(item)) && a->fieldPut("MSG", base::Value(kFavouritesTitle)) &&
         a->fieldPut("ACTION", base::Value("Favoritos()")) && a->commit();
    (void)a->unlock();
  }
  (void)dbf::closeArea(a->number());
  return ok;
}

// Gives the first row not marked deleted whose ITEM equals the key. Both are trimmed but compared
// as text, so "1" does not find "00001". A table that cannot be opened and a key that is not there
// both give no value.
std::optional<DashboardRow> findDashboardRow(const std::string& cPath, std::string_view cKey) {
  KeepArea keep;
  dbf::WorkArea* a = openShared(cPath, "cOpciones");
  if (!a) return std::nullopt;
  std::optional<DashboardRow> out;
  for ((void)a->goTop(); !a->eof(); (void)a->skip(1)) {
    if (a->deleted() || base::allTrim(fieldText(*a, "ITEM")) != base::allTrim(cKey)) continue;
    DashboardRow row;
    row.cItem = base::allTrim(fieldText(*a, "ITEM"));
    row.cMsg = base::allTrim(fieldText(*a, "MSG"));
    row.cAction = base::allTrim(fieldText(*a, "ACTION"));
    base::Value v;
    // The column is optional: in a table without it the row keeps the default of lEditable.
    if (a->fieldPos("EDITABLE") != 0 && a->fieldGet("EDITABLE", v)) row.lEditable = v.logicalOr(false);
    out = row;
    break;
  }
  (void)dbf::closeArea(a->number());
  return out;
}

// Reads the first row alone: field 1 is the layout and fields 3 to 5 are the keys of panels 2 to
// 4. Whatever cannot be read keeps its default or becomes an empty key.
DashboardConfig readDashboardConfig(const std::string& cPath) {
  DashboardConfig cfg;
  KeepArea keep;
  dbf::WorkArea* a = openShared(cPath, "cConfig");
  if (!a) return cfg;  // no table: one panel, the information page
  if (!a->eof()) {
    base::Value v;
    if (a->fieldCount() >= 1 && a->fieldGet(1, v)) {
      // The layout may be stored as a number or as text; text that is no number reads as 0.
      const double n = v.isNumber() ? v.numberOr(0) : std::strtod(v.textOr("").c_str(), nullptr);
      // Values outside 1 to 8 fall back to layout 1 and decimals are cut: 2.9 gives 2, while 0 and
      // 9 give 1.
      cfg.nLayout = n >= 1 && n <= 8 ? static_cast<int>(n) : 1;
    }
    // Fields are addressed by position, so the order of the table's columns matters. A table with
    // fewer columns gives empty keys.
    for (int i = 0; i < 3; ++i) cfg.aKeys[i] = base::allTrim(fieldText(*a, 3 + i));
  }
  (void)dbf::closeArea(a->number());
  return cfg;
}

// ---- Panels ----------------------------------------------------------------------------------------

int TPanelBar::GetNewId() { return ++module().lastId; }
// The next panel gets 101 again, so ids are unique only between two resets.
void TPanelBar::resetIds() { module().lastId = 100; }

// Builds a panel without adding it to the bar; AddPanel does that. It has no place until the bar's
// ReSize calls Move.
std::shared_ptr<TPanelBar> TPanelBar::New(std::string_view cTitle, std::string_view cImage, TExplorerBar& oBar,
                                          bool lMain) {
  auto p = std::make_shared<TPanelBar>();
  p->cTitle = std::string(cTitle);
  p->cImage = std::string(cImage);
  // A plain pointer: the bar owns its panels and has to outlive them.
  p->oWnd = &oBar;
  p->lMain = lMain;
  const controls::ShellColours colours = controls::shellColours();
  p->nClrCaption = colours.tPane1;
  p->nClrCaption2 = colours.tPane2;
  p->nClrBorder = colours.tPane2;
  p->nID = GetNewId();
  return p;
}

// Takes a size but stores edges: top 10, left 20, width 300 and height 200 become {10, 20, 210,
// 320}. The child follows at once through Resize.
void TPanelBar::Move(int nTop, int nLeft, int nWidth, int nHeight) {
  aRect = {nTop, nLeft, nTop + nHeight, nLeft + nWidth};
  Resize();
}

void TPanelBar::Resize() {
  // The child of a folded panel keeps its last place.
  if (!oChild || !lOpen) return;
  // One pixel for the border plus the child's margin, taken on both sides: with a margin of 2, a
  // panel 300 wide leaves the child 294.
  const int inset = 1 + nMargenChild;
  const int top = rcTitle().bottom + 1;
  // The sizes stop at 0 because a panel that is off view or very small would otherwise ask for a
  // negative one.
  oChild->Move(top, aRect.left + inset, std::max(0, aRect.right - aRect.left - 2 * inset),
               std::max(0, aRect.bottom - inset - top));
}

// Keeps the flag and the child window in step: PanelAt and render skip a hidden panel by its flag,
// while the child has to be hidden itself. It does not repaint; Maximize and Restaurar do that
// once for the whole bar.
void TPanelBar::Hide() {
  lHide = true;
  if (oChild) oChild->Hide();
}

void TPanelBar::Show() {
  lHide = false;
  if (oChild) oChild->Show();
}

void TPanelBar::SetText(std::string_view cText) {
  cTitle = std::string(cText);
  if (oWnd) oWnd->Refresh();
}

void TPanelBar::HideRefreshBtn() {
  rcButton = {};
  if (oWnd) oWnd->Refresh();
}

namespace {
// The title buttons: the program's bitmap of that name, else a small drawn glyph of the same size.
gui::Bitmap titleButton(const char* name, int kind) {
  // A bitmap of the program takes precedence and may have another size, which is why PaintTitle
  // places the buttons by measured width.
  if (std::optional<gui::Bitmap> b = LOADIMAGEEX(name)) return *b;
  // Magenta is the background that the colour key at the end makes transparent, so no stroke of a
  // glyph may use it.
  gui::Bitmap bmp(14, 12, gui::kMagenta);
  gui::DeviceContext dc(bmp);
  const gui::Color ink = gui::kWhite;
  if (kind == 2) {  // refresh: a frame with a corner cut
    dc.frameRect({1, 2, 11, 12}, gui::Brush::solid(ink));
    // Painting in the key colour cuts the corner out of the frame.
    dc.fillSolidRect({1, 8, 4, 12}, gui::kMagenta);
  } else if (kind == 1) {  // maximise: a window
    dc.frameRect({1, 2, 11, 12}, gui::Brush::solid(ink));
    dc.fillSolidRect({1, 2, 3, 12}, ink);
  } else {  // configure: three lines
    for (int y : {2, 6, 10}) dc.fillSolidRect({y, 1, y + 2, 13}, ink);
  }
  return bmp.withColorKey(gui::kMagenta);
}
}  // namespace

// Draws the title and records where its buttons lie. ButtonAt works on those rectangles, so a
// click matches what was painted last.
void TPanelBar::PaintTitle(gui::DeviceContext& dc) {
  const gui::Rect title = rcTitle();
  dc.bandedGradient(title, nClrCaption, nClrCaption2, 20, true);
  dc.frameRect(title, gui::Brush::solid(nClrBorder));
  gui::LogFont lf;
  lf.face = "Segoe UI";
  lf.height = -14;
  dc.selectFont(gui::Font(lf));
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(nClrTTitle);
  // Keeps the text clear of the buttons: with the drawn 14-pixel glyphs, three of them take 8 + 14
  // + 17 + 17 = 56 pixels from the right edge.
  gui::Rect text{title.top, title.left + 9, title.bottom, title.right - 60};
  (void)dc.drawText(cTitle, text, gui::DT_LEFT | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_END_ELLIPSIS);
  // The buttons are laid from right to left, so leaving one out moves the next ones to the right.
  int x = title.right - 8;
  const int top = title.top + 8;
  // Cleared first, so that a button left out this time cannot be hit at its old place.
  rcButton = rcButtonLeft = rcButtonConfigurable = {};
  // The favourites panel has no refresh button. The title is searched, not compared, so extra
  // words around the text do not matter.
  if (cTitle.find(kFavouritesTitle) == std::string::npos) {
    const gui::Bitmap b = titleButton("refdsh", 2);
    x -= b.width();
    dc.drawBitmap(b, x, top);
    rcButton = {top, x, top + b.height(), x + b.width()};
  }
  // Layout 1 gets no maximise button, so its rectangle stays empty and ButtonAt cannot return 1.
  if (oWnd && oWnd->nDashStyle != 1) {
    // The picture depends on the whole bar: while one panel is maximised, the button shows
    // restore.
    const gui::Bitmap b = titleButton(oWnd->nMaximizado != 0 ? "restadsh" : "maxdsh", 1);
    x -= b.width() + 3;
    dc.drawBitmap(b, x, top);
    rcButtonLeft = {top, x, top + b.height(), x + b.width()};
  }
  if (lConfigurable) {
    const gui::Bitmap b = titleButton("propdsh", 3);
    x -= b.width() + 3;
    dc.drawBitmap(b, x, top);
    rcButtonConfigurable = {top, x, top + b.height(), x + b.width()};
  }
}

namespace {

// The explorer bar's head colours of the shell's colour set, which are the visual theme's where the
// theme has them: the main (special) head in the title pair with white text, the others (normal
// heads) in the outlook-bar pair with the separators' colour for text.
struct ExplorerHead {
  gui::Color from, to, text, edge;
};
ExplorerHead explorerHead(bool lMain) {
  const controls::TColors& set = controls::colourSet();
  if (lMain) return {set.nClrTPane1(), set.nClrTPane2(), gui::kWhite, set.nClrTPane2()};
  return {set.nClrAccP1(), set.nClrAccP2(), set.nClrSep(), set.nClrAccP2()};
}

// The head's collapse (open) or expand (folded) button: a white disc edged in the head's colour
// with a double chevron pointing up to collapse, down to expand.
void paintHeadButton(gui::DeviceContext& dc, const gui::Rect& r, bool lOpen, const ExplorerHead& head) {
  const gui::Pen oldPen = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, head.edge});
  const gui::Brush oldBrush = dc.selectBrush(gui::Brush::solid(gui::kWhite));
  dc.ellipse(r);
  // White head text would vanish on the white disc, so the chevrons then take the head's starting
  // colour.
  const gui::Color ink = head.text == gui::kWhite ? head.from : head.text;
  (void)dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, ink});
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  // Two chevrons five pixels apart, each drawn twice one row lower to make it two pixels thick.
  // For an open panel with cy 10, the upper one starts with its ends at row 9 and its tip at 6,
  // the lower one with 14 and 11.
  for (int band : {-4, 1})
    for (int w : {0, 1}) {
      const int y = cy + band + w;
      const int ends = lOpen ? y + 3 : y;  // up to collapse, down to expand
      const int apex = lOpen ? y : y + 3;
      dc.moveTo(cx - 3, ends);
      dc.lineTo(cx, apex);
      dc.lineTo(cx + 3, ends);
      // Closes the right arm, since a line drawn in the GDI manner leaves out its end point.
      dc.setPixel(cx + 3, ends, ink);
    }
  (void)dc.selectPen(oldPen);
  (void)dc.selectBrush(oldBrush);
}

}  // namespace

// Another look for the title, with a picture and a collapse button. Unlike PaintTitle, it does not
// update the button rectangles that ButtonAt tests.
void TPanelBar::PaintTitle1(gui::DeviceContext& dc) {
  const gui::Rect title = rcTitle();
  // Visual themes draw the explorer bar's head parts (the special head for the main panel, the
  // normal head for the others) and their collapse or expand buttons. The window system's style
  // here has no explorer-bar class to draw them with, so they are painted in the colour set's
  // colours, which follow the theme; without themes the title is in the system's colours.
  const bool themed = controls::TColors::lThemes();
  const ExplorerHead head = explorerHead(lMain);
  if (themed) {
    dc.gradientFill(title, head.from, head.to, false);
  } else {
    dc.fillSolidRect(title, lMain ? gui::getSysColor(2) : gui::getSysColor(22));
  }
  const gui::Color text = themed ? head.text : (lMain ? gui::getSysColor(9) : gui::Color{0});
  int textLeft = title.left + 9;
  // In a title 24 high, a picture of 16 is centred 4 below the top, while one of 32 stands on the
  // bottom edge and rises 8 above the title. A picture that does not load leaves the text at its
  // usual start.
  if (!cImage.empty())
    if (std::optional<gui::Bitmap> picture = LOADIMAGEEX(cImage)) {
      // A picture taller than the title stands up out of it.
      const int top = picture->height() > nHTitle ? title.bottom - picture->height() : title.top + (nHTitle - picture->height()) / 2;
      dc.drawTransparentBitmap(*picture, title.left + 2, top, gui::kMagenta);
      textLeft = title.left + 2 + picture->width() + 4;
    }
  gui::LogFont lf = gui::Font().logFont();
  lf.bold = true;
  lf.weight = 700;
  dc.selectFont(gui::Font(lf));
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(text);
  // The button is 8 less than the title's height but at least 8: a title of 24 gives 16. The text
  // ends 4 pixels before it.
  const int size = std::max(8, nHTitle - 8);
  gui::Rect r{title.top, textLeft, title.bottom, title.right - size - 8};
  (void)dc.drawText(cTitle, r, gui::DT_LEFT | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_END_ELLIPSIS);
  const int top = title.top + (nHTitle - size) / 2;
  const int left = title.right - size - 4;
  if (themed) paintHeadButton(dc, {top, left, top + size, left + size}, lOpen, head);
  else if (lOpen) controls::ARROWDOWN(dc, top, left, top + size, left + size, gui::kGrey, gui::kWhite);
  else controls::ARROWUP(dc, top, left, top + size, left + size, gui::kGrey, gui::kWhite);
}

void TPanelBar::Paint(gui::DeviceContext& dc) {
  // The title comes first and is drawn for folded panels too, which also keeps their button
  // rectangles current.
  PaintTitle(dc);
  if (!lOpen) return;
  // Starts one row inside the title, so that the two frames share a border line instead of showing
  // a double one.
  const gui::Rect body{rcTitle().bottom - 1, aRect.left, aRect.bottom, aRect.right};
  dc.fillSolidRect(body, gui::kWhite);
  dc.frameRect(body, gui::Brush::solid(nClrBorder));
  if (!oChild && aItems.empty()) {
    dc.selectFont(OSYSTEMFONTEX()->font());
    dc.setTextColor(0);
    gui::Rect r = body;
    (void)dc.drawText(kUnavailable, r, gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE);
    return;
  }
  (void)GetHeightItems();
  // The call above is made for its side effect: it gives each entry the rectangle that its Paint
  // reads. nOver is -1 when no entry is under the mouse, so none is underlined.
  for (std::size_t i = 0; i < aItems.size(); ++i) aItems[i]->Paint(dc, static_cast<int>(i) == nOver);
}

// Returns 1 for maximise or restore, 2 for refresh, 3 for configure and 0 for none. ToolTipText
// and LButtonUp switch on the same numbers.
int TPanelBar::ButtonAt(int nRow, int nCol) const {
  auto in = [nRow, nCol](const gui::Rect& r) {
    // The right and bottom edges do not belong to the rectangle, and an empty one, the mark of a
    // button that is not shown, is refused outright.
    return r.right > r.left && nRow >= r.top && nRow < r.bottom && nCol >= r.left && nCol < r.right;
  };
  if (in(rcButtonLeft)) return 1;
  if (in(rcButton)) return 2;
  if (in(rcButtonConfigurable)) return 3;
  return 0;
}

// ---- Entries ---------------------------------------------------------------------------------------

namespace {
gui::Font entryFont(bool lUnderline) {
  gui::LogFont lf;
  lf.face = gui::kDefaultGuiFontFace;
  lf.height = gui::kDefaultGuiFontHeight;
  lf.underline = lUnderline;
  return gui::Font(lf);
}

// Shared by measuring, tracing and drawing, so that the text wraps at the same words in all three.
// Without the no-prefix flag an ampersand would be taken as a shortcut mark.
constexpr unsigned kEntryFormat = gui::DT_LEFT | gui::DT_WORDBREAK | gui::DT_NOPREFIX;

// A picture drawn masked: the colour of its top-left pixel is left out.
void drawMasked(gui::DeviceContext& dc, const gui::Bitmap& picture, int x, int y) {
  dc.drawTransparentBitmap(picture, x, y, picture.pixel(0, 0));
}
}  // namespace

std::shared_ptr<TItemPanelBar> TItemPanelBar::New(std::string_view cText, std::string_view cImage,
                                                  std::function<void(TItemPanelBar&)> bAction, bool lEnable,
                                                  TPanelBar& oPanel) {
  auto item = std::make_shared<TItemPanelBar>();
  item->cText = std::string(cText);
  item->cImage = std::string(cImage);
  item->bAction = std::move(bAction);
  item->lEnable = lEnable;
  // A plain pointer back: the panel owns the entry and must outlive it.
  item->oPanel = &oPanel;
  return item;
}

// Measures the wrapped text on a one-pixel bitmap, which is there just to provide a device
// context. The width is taken as at least 10, and 7 pixels are added as a gap, so a text 13 high
// gives 20.
int TItemPanelBar::CalcHeight(int nTextWidth) const {
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  dc.selectFont(entryFont(false));
  gui::Rect r{0, 0, 0, std::max(10, nTextWidth)};
  (void)dc.drawText(cText, r, kEntryFormat | gui::DT_CALCRECT);
  return r.bottom - r.top + 7;
}

// Needs the rectangle set by the panel's GetHeightItems and leaves rcText for IsOver, so an entry
// cannot be hit before it has been painted once.
void TItemPanelBar::Paint(gui::DeviceContext& dc, bool lOver) {
  if (!oPanel) return;
  const gui::Rect client = oPanel->GetClientRect();
  gui::Rect text{aRect.top, client.left + oPanel->nMargen2, aRect.bottom, client.right - oPanel->nMargen};
  if (text.right <= text.left) {  // the panel is too narrow for the text: nothing to hit either
    rcText = {};
    return;
  }
  dc.selectFont(entryFont(lOver));
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(0);
  // The text is traced as a path first: the box of its outline is where a click hits the entry.
  (void)BEGINPATH(dc);
  (void)traceText(dc, cText, text, kEntryFormat);
  (void)ENDPATH(dc);
  const std::optional<gui::Region> outline = PATHTOREGION(dc);
  // Without an outline the box is empty and the entry cannot be hit, though its text is still
  // drawn.
  rcText = outline ? GETRGNBOX(*outline) : gui::Rect{};
  gui::Rect drawn = text;
  (void)dc.drawText(cText, drawn, kEntryFormat);
  if (!cImage.empty())
    if (std::optional<gui::Bitmap> picture = LOADIMAGEEX(cImage)) drawMasked(dc, *picture, client.left + oPanel->nMargen, aRect.top);
}

bool TItemPanelBar::IsOver(int nRow, int nCol) const {
  return rcText.right > rcText.left && nRow >= rcText.top && nRow < rcText.bottom && nCol >= rcText.left &&
         nCol < rcText.right;
}

void TItemPanelBar::SetText(std::string_view cNewText) {
  cText = std::string(cNewText);
  Refresh();
}

void TItemPanelBar::SelImage() {
  const std::string file = chooseBitmapFile();
  // A cancelled choice or a file that does not exist keeps the present picture.
  if (file.empty() || !os::fileExists(file)) return;
  cImage = file;
  Refresh();
}

// An entry has no window of its own, so the whole bar is repainted.
void TItemPanelBar::Refresh() {
  if (oPanel && oPanel->oWnd) oPanel->oWnd->Refresh();
}

std::shared_ptr<TItemPanelBar> TPanelBar::AddItem(std::string_view cText, std::string_view cImage,
                                                  std::function<void(TItemPanelBar&)> bAction, bool lEnable) {
  auto item = TItemPanelBar::New(cText, cImage, std::move(bAction), lEnable, *this);
  aItems.push_back(item);
  (void)GetHeightItems();
  if (oWnd) oWnd->Refresh();
  return item;
}

// Does two things: it stacks the entries under the title, setting the rectangle of each, and
// returns their summed height without the margin above them. With a first top of 30, heights of 20
// and 33 give tops 30 and 50 and a total of 53.
int TPanelBar::GetHeightItems() {
  const gui::Rect client = GetClientRect();
  const int textWidth = client.right - nMargen - (client.left + nMargen2);
  int top = rcTitle().bottom + nMargen;
  int total = 0;
  for (const auto& item : aItems) {
    const int h = item->CalcHeight(textWidth);
    item->aRect = {top, client.left, top + h, client.right};
    top += h;
    total += h;
  }
  return total;
}

int TPanelBar::GetHeight() {
  if (!lOpen) return nHTitle;
  if (lFixHeight) return std::max(nFixHeight, nHTitle + nFixHeight);
  // With a title of 24 and entries of 53 this gives 97, unless nFixHeight is larger.
  return std::max(nFixHeight, nHTitle + 20 + GetHeightItems());
}

// The picture is loaded on each call; 0 stands for none or for one that does not load.
int TPanelBar::nHImage() const {
  if (cImage.empty()) return 0;
  const std::optional<gui::Bitmap> picture = LOADIMAGEEX(cImage);
  return picture ? picture->height() : 0;
}

void TPanelBar::SelImage() {
  const std::string file = chooseBitmapFile();
  if (file.empty() || !os::fileExists(file)) return;
  cImage = file;
  if (oWnd) oWnd->Refresh();
}

// Gives a position counted from 0, or -1, unlike panel numbers, which count from 1 with 0 for
// none.
int TPanelBar::ItemAt(int nRow, int nCol) const {
  for (std::size_t i = 0; i < aItems.size(); ++i)
    if (aItems[i]->IsOver(nRow, nCol)) return static_cast<int>(i);
  return -1;
}

// Returns true just when the entry under the mouse has changed, so the bar does not repaint on
// every move. The bar passes -1, -1 to take the underline off.
bool TPanelBar::MouseMove(int nRow, int nCol) {
  const int over = ItemAt(nRow, nCol);
  if (over == nOver) return false;
  nOver = over;
  return true;
}

// ---- The bar ---------------------------------------------------------------------------------------

std::shared_ptr<TExplorerBar> TExplorerBar::New(int nTop, int nLeft, int nWidth, int nHeight, controls::TWindow& oWnd,
                                                bool lSimulacion, bool lVisible) {
  auto bar = std::make_shared<TExplorerBar>();
  bar->oWnd(&oWnd);
  bar->lSimulacion = lSimulacion;
  bar->nClrPane(gui::kWhite);
  bar->cToolTip("DashBoard");
  gui::Window* window =
      controls::newControlWindow(oWnd, nTop, nLeft, std::max(1, nWidth), std::max(1, nHeight), true);
  // Moves must be reported without a pressed button too, or the tooltips and the underlined
  // entries would not follow the mouse.
  window->setMouseTracking(true);
  bar->attach(window, true);
  controls::addNumberedControl(oWnd, bar);
  if (lVisible) window->show();
  // Comes last because it loads the panels: their windows are adopted into the bar's window, and
  // adoptIntoBar does nothing while that is missing.
  bar->Default();
  return bar;
}

std::shared_ptr<TPanelBar> TExplorerBar::AddPanel(std::string_view cTitle, std::string_view cImage,
                                                  std::optional<bool> lMain) {
  // Unless told otherwise, the first panel of the bar is the main one.
  auto p = TPanelBar::New(cTitle, cImage, *this, lMain.value_or(aItems.empty()));
  aItems.push_back(p);
  // In design mode the new panel becomes the selected one. It still has no place: the caller runs
  // ReSize after adding.
  if (lDesignMode) {
    oPanelActive = p.get();
    oItemActive = nullptr;
  }
  return p;
}

// Takes a number counted from 1 and ignores one out of range. The panels after the deleted one
// move down by one number.
void TExplorerBar::DelPanel(int nPanel) {
  if (nPanel < 1 || nPanel > static_cast<int>(aItems.size())) return;
  // This copy keeps the panel alive until the end of the method, after it has left the list.
  auto p = aItems[static_cast<std::size_t>(nPanel - 1)];
  // The active and hovered pointers do not own what they point to, so they are cleared before the
  // panel goes. The active entry belongs to the active panel and goes with it.
  if (oPanelActive == p.get()) {
    oPanelActive = nullptr;
    oItemActive = nullptr;
  }
  if (oItemOver == p.get()) {
    oItemOver = nullptr;
    nItemOver = 0;
  }
  if (p->oChild) (void)p->oChild->End();
  aItems.erase(aItems.begin() + (nPanel - 1));
  ReSize();
  Refresh();
}

// The favourites row is ensured before Load, so that a panel set to it is found. A simulated bar
// does this as well but loads no panels.
void TExplorerBar::Default() {
  setDashboardWinVersion(CWINVERSIONEX());
  (void)ensureFavouritesRow(dashboardTable());
  if (!lSimulacion) Load();
}

// Adds its four panels to whatever the bar already holds, so it is meant to run once on an empty
// bar, as Default does.
void TExplorerBar::Load() {
  const bool wasLoading = std::exchange(module().loading, true);
  const DashboardConfig cfg = readDashboardConfig(configTable());
  // Four panels are created whatever the layout; those beyond nCurPanels stay without content.
  for (int i = 0; i < 4; ++i) AddPanel();
  nDashStyle = cfg.nLayout;
  LoadPanel(1, kInformationKey);
  nCurPanels = panelsOfLayout(nDashStyle);
  // Panel 1 has its fixed key, so panel 2 takes aKeys[0] and panel 4 takes aKeys[2].
  for (int i = 2; i <= nCurPanels; ++i) LoadPanel(i, cfg.aKeys[i - 2]);
  module().loading = wasLoading;
  ReSize();
  Refresh();
}

// Replaces the content of one panel: it closes the old child, finds the row of the key, builds a
// page or calls a routine, and then adopts, places and shows the result. When nothing can be
// built, an empty panel with the "not available" title takes its place.
void TExplorerBar::LoadPanel(int nPanel, const std::string& cKey, bool lConfig) {
  if (nPanel < 1 || nPanel > static_cast<int>(aItems.size())) return;
  if (!mayLoadPanels()) return;
  const bool wasLoading = std::exchange(module().loading, true);
  TPanelBar& panel = *aItems[static_cast<std::size_t>(nPanel - 1)];
  if (panel.oChild) {
    // A dialog refuses closing while it is a panel: this is the one place that closes it.
    panel.oChild->bValid = [] { return true; };
    (void)panel.oChild->End();
    // Released before the new child is built, so that the panel does not hold old and new content
    // together.
    panel.oChild.reset();
  }
  std::string title;
  std::shared_ptr<controls::TWindow> child;
  bool editable = false;
  const std::optional<DashboardRow> row = findDashboardRow(dashboardTable(), cKey);
  if (row) {
    editable = row->lEditable;
    title = row->cMsg;
    // Web actions are handled first, because what remains is read as a routine call.
    if (isWebAction(row->cAction)) {
      child = ShowURL(*this, pageOrOffline(row->cAction));
    } else {
      const std::string name = routineOf(row->cAction);
      // The key goes to the routine as a number: "00012" becomes 12.
      const int key = static_cast<int>(std::strtol(base::allTrim(cKey).c_str(), nullptr, 10));
      try {
        // A registered maker takes precedence over a stored function of the same name.
        if (auto it = module().makers.find(name); it != module().makers.end()) {
          child = it->second(lConfig, key);
        } else if (!name.empty() && base::isFunction(name)) {
          base::Value args[3] = {base::Value(true), base::Value(lConfig), base::Value(key)};
          // Read from the dashboard's table: only a routine that computes; a window of the program
          // comes from its registered panel makers above.
          const base::Value v = base::callStoredName(name, std::span<base::Value>(args, 3));
          // A result that is not a window leaves child empty, and the panel shows as not
          // available.
          if (v.isObject()) child = std::dynamic_pointer_cast<controls::TWindow>(v.object());
        }
      } catch (const base::RuntimeError&) {
        child.reset();  // a failing panel shows as not available
      }
    }
  } else if (cKey == kInformationKey) {
    title = "Información";
    child = ShowURL(*this, pageOrOffline(informationPage()));
  }
  if (!child) {
    // The row's title is dropped, but editable keeps its value, so a failing panel can still offer
    // its configure button.
    title = kUnavailable;
    child = PANELVACIO(*this);
  }
  adoptIntoBar(*this, *child);
  (void)CLIENTEVACIO(*child);
  panel.cTitle = title;
  // Kept so that the refresh and configure buttons can load the same key again.
  panel.cClave = cKey;
  panel.nPanel = nPanel;
  panel.oChild = child;
  panel.lConfigurable = editable;
  // Both buttons end in LoadPanel. The difference is the last argument, which reaches the routine
  // as lConfig: false to refresh, true to configure.
  panel.bBtnAction = [this](int n, const std::string& key) { LoadPanel(n, key, false); };
  panel.bConfig = [this](int n, const std::string& key, bool) { LoadPanel(n, key, true); };
  panel.Resize();
  if (auto* dialog = dynamic_cast<controls::TDialog*>(child.get())) {
    // A dialog lives in its panel until the panel is loaded again: it refuses to close, and it is
    // shown where the panel put it, without waiting.
    dialog->bValid = [] { return false; };
    dialog->lModal = false;
    (void)dialog->Activate(false, true);
    // Placed again so that the panel's rectangle has the last word after the activation.
    panel.Resize();
  } else {
    if (child->bInit) child->bInit();
    // While another panel is maximised the new child stays hidden; Restaurar shows it later.
    if (nMaximizado == 0 || nMaximizado == nPanel) child->Show();
    else child->Hide();
  }
  module().loading = wasLoading;
}

void TExplorerBar::Maximize(int nPanel) {
  // Panels beyond the current layout cannot be maximised.
  if (nPanel < 1 || nPanel > nCurPanels) return;
  // Set before ReSize, which passes it to the layout; the hidden flags alone would not enlarge the
  // panel.
  nMaximizado = nPanel;
  for (int i = 1; i <= static_cast<int>(aItems.size()); ++i) {
    TPanelBar& p = *aItems[static_cast<std::size_t>(i - 1)];
    if (i == nPanel) p.Show();
    else p.Hide();
  }
  ReSize();
  Refresh();
}

void TExplorerBar::Restaurar() {
  nMaximizado = 0;
  for (int i = 1; i <= static_cast<int>(aItems.size()); ++i) {
    TPanelBar& p = *aItems[static_cast<std::size_t>(i - 1)];
    // The bar may hold more panels than the layout uses, and those must stay hidden.
    if (i <= nCurPanels) p.Show();
    else p.Hide();
  }
  ReSize();
  Refresh();
}

// Asks the layout for a place for each panel and moves the panels there. A panel the layout gives
// no place keeps its old one, and a simulated bar is left as it is.
void TExplorerBar::ReSize() {
  if (aItems.empty() || lSimulacion) return;
  DashboardMargins m{aMargins[0], aMargins[1], aMargins[2], aMargins[3]};
  const auto places = dashboardLayout(nDashStyle, static_cast<int>(aItems.size()), nWidth(), nHeight(), nMaximizado, m);
  for (std::size_t i = 0; i < places.size() && i < aItems.size(); ++i)
    if (places[i]) aItems[i]->Move(places[i]->top, places[i]->left, places[i]->width, places[i]->height);
  Refresh();
}

void TExplorerBar::ReSize2() {
  if (aItems.empty() || lSimulacion) return;
  // The 10 taken off each margin comes back as 10 more on each side inside every visible panel's
  // place: 300 by 200 at 100, 100 becomes 280 by 180 at 110, 110.
  DashboardMargins m{aMargins[0] - 10, aMargins[1] - 10, aMargins[2] - 10, aMargins[3] - 10};
  const auto places = dashboardLayout(nDashStyle, static_cast<int>(aItems.size()), nWidth(), nHeight(), nMaximizado, m);
  for (std::size_t i = 0; i < places.size() && i < aItems.size(); ++i) {
    if (!places[i]) continue;
    const controls::Placement& p = *places[i];
    if (p.top < 0 && p.left < 0 && p.width < 0) aItems[i]->Move(p.top, p.left, p.width, p.height);  // off view
    else aItems[i]->Move(p.top + 10, p.left + 10, p.width - 20, p.height - 20);
  }
  Refresh();
}

void TExplorerBar::VScroll(int nCode, int nPos) {
  SetFocus();
  switch (nCode) {
    case 0:  // line up
      // The offset is 0 at the top and negative further down, so going up adds to it and stops at
      // 0: -30, -10, 0.
      nOffsetY = std::min(0, nOffsetY + 20);
      nOldPos = std::max(0, nOldPos - 1);
      break;
    case 1:  // line down: only the thumb moves
      ++nOldPos;
      break;
    case 4:
    case 5:
      if (nPos != nOldPos) {
        nOldPos = nPos;
        // Each thumb step stands for 19 pixels: position 3 gives -57.
        nOffsetY = -nPos * 19;
      }
      break;
    default:
      break;
  }
  nOffsetY = std::min(0, nOffsetY);
  ReSize();
}

// The numbers are those of ButtonAt. The empty text for 0 clears the tip when the mouse leaves a
// button.
std::string TExplorerBar::ToolTipText(int nBtn) const {
  switch (nBtn) {
    case 2:
      return "Pulse este botón para volver a cargar la información";
    case 1:
      return nMaximizado != 0 ? "Pulse este botón para restaurar el tamaño y la posición original del panel"
                              : "Pulse este botón para maximizar el panel";
    case 3:
      return "Configurar el panel";
    default:
      return "";
  }
}

// Returns a panel number counted from 1, or 0. Hidden panels and those beyond the layout are
// passed over, since their old rectangles could still cover the point.
int TExplorerBar::PanelAt(int nRow, int nCol) const {
  for (int i = 1; i <= std::min(nCurPanels, 4) && i <= static_cast<int>(aItems.size()); ++i) {
    const TPanelBar& p = *aItems[static_cast<std::size_t>(i - 1)];
    if (p.lHide) continue;
    if (nRow >= p.aRect.top && nRow < p.aRect.bottom && nCol >= p.aRect.left && nCol < p.aRect.right) return i;
  }
  return 0;
}

void TExplorerBar::MouseMove(int nRow, int nCol) {
  nActRow = nRow;
  nActCol = nCol;
  nItemOver = PanelAt(nRow, nCol);
  oItemOver = nItemOver ? aItems[static_cast<std::size_t>(nItemOver - 1)].get() : nullptr;
  const int btn = oItemOver ? oItemOver->ButtonAt(nRow, nCol) : 0;
  // The tip is set on a change alone, not on each move.
  if (btn != nBtnOver) {
    nBtnOver = btn;
    cToolTip(ToolTipText(btn));
  }
  // The entry under the mouse is underlined; the others lose it.
  bool changed = false;
  // The call stands before "|| changed" on purpose: the other way round, the first change would
  // stop the later panels from being called and leave an old underline behind. Over a title button
  // no entry counts as hovered.
  for (const auto& p : aItems)
    changed = (p.get() == oItemOver && btn == 0 ? p->MouseMove(nRow, nCol) : p->MouseMove(-1, -1)) || changed;
  // Comes after the loop, which has just updated nOver.
  gui::setHandCursor(widget(), btn != 0 || (oItemOver && oItemOver->nOver >= 0));
  if (changed) Refresh();
}

// Selects what design mode works on. A click beside the panels clears both pointers, one on a
// panel sets the panel, and one on an entry sets both.
void TExplorerBar::oC5GetActive(int nRow, int nCol) {
  const int n = PanelAt(nRow, nCol);
  oPanelActive = n ? aItems[static_cast<std::size_t>(n - 1)].get() : nullptr;
  oItemActive = nullptr;
  if (oPanelActive) {
    const int item = oPanelActive->ItemAt(nRow, nCol);
    if (item >= 0) oItemActive = oPanelActive->aItems[static_cast<std::size_t>(item)].get();
  }
}

void TExplorerBar::LButtonDown(int nRow, int nCol) {
  if (!lDesignMode) return;
  oC5GetActive(nRow, nCol);
  Refresh();
}

namespace {
controls::MenuItemDef designItem(const char* prompt, std::function<void()> action) {
  controls::MenuItemDef def;
  def.cPrompt = prompt;
  // Drops the menu item argument that these actions do not need. An empty action leaves bAction
  // unset.
  if (action) def.bAction = [action = std::move(action)](controls::TMenuItem&) { action(); };
  return def;
}

// A new text for a title or an entry. The field keeps the width of the value it starts with, so
// the value is widened first (a longer text would be cut to the old one's length) and the answer
// trimmed.
bool askText(const char* cTitle, std::string& cText) {
  constexpr std::size_t kWidth = 80;
  // "Ventas" is padded to 80 characters; a text of 80 or more goes in unchanged.
  std::string edited = cText.size() < kWidth ? cText + std::string(kWidth - cText.size(), ' ') : cText;
  // A cancelled dialog leaves the caller's text as it was.
  if (!controls::MSGGET(cTitle, "Text:", edited)) return false;
  cText = base::allTrim(edited);
  return true;
}
}  // namespace

// Builds one of three menus, for the entry, the panel or the bar. The entry is tested first,
// because a click on one sets the panel pointer as well. The actions hold plain pointers, so their
// target must still exist when they run.
std::shared_ptr<controls::TMenu> TExplorerBar::DesignMenu() {
  controls::MENUBEGIN(true);
  if (TItemPanelBar* item = oItemActive) {
    controls::MENUADDITEM(designItem("Select Image", [item] { item->SelImage(); }));
    controls::MENUADDITEM(designItem("Modify Text", [item] {
      std::string text = item->cText;
      if (askText("Text item", text)) item->SetText(text);
    }));
    controls::MENUADDITEM();
    controls::MENUADDITEM(designItem("Delete", {}));
  } else if (TPanelBar* panel = oPanelActive) {
    controls::MENUADDITEM(designItem("Select Image", [panel] { panel->SelImage(); }));
    controls::MENUADDITEM(designItem("Modify Title", [panel] {
      std::string text = panel->cTitle;
      if (askText("Title text", text)) panel->SetText(text);
    }));
    controls::MENUADDITEM(designItem("Add Item", [panel] { (void)panel->AddItem("New item"); }));
    controls::MENUADDITEM();
    controls::MENUADDITEM(designItem("Delete Panel", [this, panel] {
      if (!frame::MsgYesNo(base::Value("Are you sure to delete the panel?"), base::Value("Attention"))) return;
      // The number is looked up when the user confirms, because DelPanel wants a position and
      // positions shift when panels are deleted.
      for (std::size_t i = 0; i < aItems.size(); ++i)
        if (aItems[i].get() == panel) {
          DelPanel(static_cast<int>(i) + 1);
          break;
        }
    }));
  } else {
    controls::MENUADDITEM(designItem("Add Panel", [this] {
      (void)AddPanel("New panel");
      ReSize();
    }));
    controls::MENUADDITEM(designItem("Backcolor 1", [this] { SelBackColor1(); }));
    controls::MENUADDITEM(designItem("Backcolor 2", [this] { SelBackColor2(); }));
    controls::MENUADDITEM(designItem("Select Back Image", [this] { SelImage(); }));
  }
  return controls::MENUEND();
}

void TExplorerBar::RButtonDown(int nRow, int nCol) {
  if (!lDesignMode) return;
  oC5GetActive(nRow, nCol);
  // The menu shown last is kept until the next one, so its actions outlive the popup.
  designMenu_ = DesignMenu();
  if (designMenu_) {
    // The look is applied before the popup, which then opens with it.
    controls::applyMenuLook(*designMenu_);
    // The popup takes x before y, while the mouse methods here take the row first.
    if (widget()) designMenu_->menu().popupAt(*widget(), nCol, nRow);
  }
  Refresh();
}

void TExplorerBar::SelImage() {
  const std::string file = chooseBitmapFile();
  // Unlike for panels and entries, a cancelled choice takes the present picture away.
  if (!file.empty() && os::fileExists(file)) cWaterMark = file;
  else cWaterMark.clear();
  ReSize();
  Refresh();
}

void TExplorerBar::SelBackColor1() {
  // No colour chosen means no value, and the old one stays.
  if (const std::optional<long> c = pickColour(static_cast<long>(nClrPane()))) nClrPane(static_cast<gui::Color>(*c));
  Refresh();
}

void TExplorerBar::SelBackColor2() {
  if (const std::optional<long> c = pickColour(static_cast<long>(nClrPane2))) nClrPane2 = static_cast<gui::Color>(*c);
  Refresh();
}

// The title buttons act on release, at the rectangles recorded by the last paint. A press has its
// own use in design mode, where it selects.
void TExplorerBar::LButtonUp(int nRow, int nCol) {
  const int n = PanelAt(nRow, nCol);
  if (n == 0) return;
  TPanelBar& p = *aItems[static_cast<std::size_t>(n - 1)];
  switch (p.ButtonAt(nRow, nCol)) {
    case 2:
      if (p.bBtnAction) p.bBtnAction(n, p.cClave);
      break;
    case 1:
      if (nMaximizado != 0) Restaurar();
      else Maximize(n);
      break;
    case 3:
      // The third argument is there for other handlers; the one LoadPanel installs ignores it.
      if (p.bConfig) p.bConfig(n, p.cClave, p.lConfigurable);
      break;
    default:
      break;
  }
}

void TExplorerBar::LDblClick(int nRow, int nCol) {
  const int n = PanelAt(nRow, nCol);
  if (n == 0) return;
  // While a panel is maximised a double click restores the layout; otherwise it enlarges the panel
  // under the mouse.
  if (nMaximizado != 0) Restaurar();
  else Maximize(n);
}

// Draws the whole bar into a bitmap of its size: background, panels, then watermark and logo on
// top. The areas of visible child windows are clipped out first.
gui::Bitmap TExplorerBar::render() {
  const int w = std::max(1, nWidth());
  const int h = std::max(1, nHeight());
  gui::Bitmap bmp(w, h, nClrPane());
  gui::DeviceContext dc(bmp);
  // The panels' child windows paint themselves: their areas are left out.
  gui::Region clip = C5CREATERECTRGN(0, 0, h, w);
  for (int i = 1; i <= nCurPanels && i <= static_cast<int>(aItems.size()); ++i) {
    const TPanelBar& p = *aItems[static_cast<std::size_t>(i - 1)];
    if (p.lHide || !p.lOpen || !p.oChild || !p.oChild->IsVisible()) continue;
    // One pixel more than the inset in Resize, so the area left out ends just inside the child and
    // no gap shows around it.
    const int inset = 2 + p.nMargenChild;
    clip = clip.combined(C5CREATERECTRGN(p.rcTitle().bottom + inset, p.aRect.left + inset, p.aRect.bottom - inset,
                                         p.aRect.right - inset),
                         gui::CombineMode::Diff);
  }
  C5SELECTCLIPRGN(dc, &clip);
  dc.fillSolidRect({0, 0, h, w}, nClrPane());
  dc.fillSolidRect({1, 0, 2, w}, 13153201);
  for (int i = 1; i <= nCurPanels && i <= static_cast<int>(aItems.size()); ++i) {
    TPanelBar& p = *aItems[static_cast<std::size_t>(i - 1)];
    // Panels without any width are not painted.
    if (!p.lHide && p.aRect.right > p.aRect.left) p.Paint(dc);
  }
  if (!cWaterMark.empty()) {
    if (const std::optional<gui::Bitmap> mark = LOADIMAGEEX(cWaterMark)) {
      // The watermark sits in the bottom right corner, 5 pixels from both edges, and is placed by
      // its own size.
      const int right = w - 5, bottom = h - 5;
      DRAWALPHATRANSPARENTBITMAP(dc, *mark, {bottom - mark->height(), right - mark->width(), bottom, right}, 80, gui::kMagenta);
    }
  }
  if (oLogoProducto && !oLogoProducto->isNull()) {
    const int row = h - aMargins[2] - 60;
    // The logo is left out of a low bar: with a margin of 10 the height must exceed 210.
    if (row > 140) drawMasked(dc, *oLogoProducto, w - oLogoProducto->width() - 1, row);
  }
  return bmp;
}

std::optional<gui::LResult> TExplorerBar::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_RBUTTONDOWN:
      // The message packs x and y, while the methods take the row (y) first.
      RButtonDown(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    case gui::WM_LBUTTONDBLCLK:
      LDblClick(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
      return 0;
    default:
      return controls::TOwnerDrawn::HandleEvent(nMsg, nWParam, nLParam);
  }
}

void registerExplorerBarFunctions() {
  registerShellDrawingFunctions();
  // Registered by name so that routines called from the dashboard's table can ask whether a load
  // is under way.
  base::registerFunction("LISLOADINGPANEL", base::Effects::None, [](base::Args) { return base::Value(LISLOADINGPANEL()); });
}

}  // namespace shell
