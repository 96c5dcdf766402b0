// The planning calendar's windows (contract in planning_window.h).
//
// Sections:
//   1. Module state
//   2. The menu action and the plans window
//   3. The plan dialog
//   4. Search, delete and the concepts' names
#include "services/planning_window.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/bar_keys.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/calendar.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/kit/ttimer.h"
#include "controls/mdi/tmdi.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "frame/delrecord.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/views.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window_icon.h"
#include "gui/window_rects.h"
#include "os/file.h"
#include "services/help.h"
#include "services/planning_pictures.h"

namespace services {

// =============================================================================================
// 1. Module state
// =============================================================================================

namespace {

constexpr int kHelpTopic = 999000008;
// The plan dialog's controls.
constexpr int kDlgPlan = 20054, kDlgFind = 20052;
constexpr int kEditYear = 102, kEditTitle = 103, kConceptList = 107, kGridLabel = 300;
constexpr int kStore = 550, kClose = 551, kHelp = 540;
// The search dialog's controls.
constexpr int kFindText = 104, kFindTitle = 101, kFindYear = 102;

struct PlanningModule {
  int nView = 0;                     // the view of both tables
  std::string cPlans, cConcepts;     // their aliases in the view
  std::string cLevel = "2";          // the user's level on "PlannWin"
  std::shared_ptr<controls::TMdiChild> oWnd;
  std::shared_ptr<controls::TWBrowse> oBrw;
  std::shared_ptr<controls::TableSource> oSource;
  std::vector<std::shared_ptr<controls::TControl>> aButtons;
  PlanDialogState* dialog = nullptr;  // the plan dialog while it is shown
};

PlanningModule& module() {
  static PlanningModule m;
  return m;
}

// A colour of the user's appearance (the shell's accessors, a layer above this one, reached by
// name); `fallback` while none is stored.
gui::Color appearanceColour(const char* cName, gui::Color fallback) {
  const auto v = base::tryCallFunction(cName, {});
  return v && v->isNumber() && v->number() >= 0 ? static_cast<gui::Color>(v->number()) : fallback;
}
gui::Color enabledEditText() { return appearanceColour("NCLRENA1", gui::getSysColor(gui::COLOR_WINDOWTEXT)); }
gui::Color enabledEditPane() { return appearanceColour("NCLRENA2", gui::kWhite); }
gui::Color disabledEditText() { return appearanceColour("NCLRDISA1", gui::getSysColor(gui::COLOR_GRAYTEXT)); }
gui::Color disabledEditPane() { return appearanceColour("NCLRDISA2", gui::getSysColor(gui::COLOR_BTNFACE)); }

dbf::WorkArea* plansArea() { return module().cPlans.empty() ? nullptr : dbf::areaOf(module().cPlans); }
bool plansEmpty() {
  dbf::WorkArea* area = plansArea();
  return !area || area->eof() || area->lastRec() == 0;
}

void refreshBrowse() {
  PlanningModule& m = module();
  if (m.oSource) m.oSource->refresh();
  if (!m.oBrw) return;
  if (dbf::WorkArea* area = plansArea(); area && m.oSource) {
    const std::uint32_t recno = area->recNo();
    for (long r = 1; r <= m.oSource->rowCount(); ++r) {
      m.oSource->goToRow(r);
      if (area->recNo() == recno) {
        m.oBrw->GoToRow(r);
        break;
      }
    }
  }
  m.oBrw->Refresh();
}

// The browse fills the plans window beside its button bar: a side panel in the document windows'
// own look, a band along the top in the others.
void layoutPlansWindow() {
  PlanningModule& m = module();
  if (!m.oWnd || !m.oBrw || !m.oWnd->widget()) return;
  const gui::Rect client = gui::childRect(*m.oWnd->widget());
  int top = 0, left = 0;
  if (const auto& bar = m.oWnd->oBar; bar && bar->IsVisible()) {
    if (bar->nWidth() < client.width())
      left = bar->nLeft() + bar->nWidth();
    else
      top = bar->nTop() + bar->nHeight();
  }
  m.oBrw->Move(top, left, std::max(0, client.width() - left), std::max(0, client.height() - top));
}

// The swatches of the concept list: a framed block of each colour, registered once under its name.
// The browse draws cell pictures with their top-left pixel's colour as transparent, so the outer
// ring is a colour no swatch has.
void loadSwatches() {
  constexpr gui::Color kRing = 0x010203;
  for (const PlanSwatch& s : planSwatches()) {
    if (gui::findResourceBitmap(s.cName)) continue;
    gui::Bitmap swatch(40, 14, kRing);
    {
      gui::DeviceContext dc(swatch);
      dc.fillSolidRect({1, 1, 13, 39}, 0);
      dc.fillSolidRect({2, 2, 12, 38}, s.nColor);
    }
    gui::registerResourceBitmap(s.cName, std::move(swatch));
  }
}

// The concept list: the swatch of the colour, then the name.
class ConceptSource : public controls::TableSource {
 public:
  explicit ConceptSource(int area) : TableSource(area, {"nColor", "cConcep"}) {}
  base::Value cellValue(int column) const override {
    if (column != 1) return TableSource::cellValue(column);
    // The row is current in the concepts' area while the browse asks for its cells.
    base::Value colour;
    dbf::WorkArea* area = dbf::areaAt(areaNumber());
    if (!area || !area->fieldGet("nColor", colour) || !colour.isNumber() || colour.number() < 0) return base::Value("");
    const std::string name = swatchName(static_cast<std::uint32_t>(colour.number()));
    return name.empty() ? base::Value("") : controls::descriptorValue(controls::XLOADBITMAP(name));
  }
};

}  // namespace

controls::TWindow* planningWindow() { return module().oWnd.get(); }
controls::TWBrowse* planningBrowse() { return module().oBrw.get(); }
PlanDialogState* planDialog() { return module().dialog; }
std::string plansAlias() { return module().cPlans; }
std::string conceptsAlias() { return module().cConcepts; }

void resetPlanningWindows() {
  PlanningModule& m = module();
  if (m.oWnd && !m.oWnd->isEnded()) (void)m.oWnd->End();
  if (m.nView) (void)frame::RESTOREVIEW(m.nView);
  m = PlanningModule{};
}

// =============================================================================================
// 2. The menu action and the plans window
// =============================================================================================

const std::vector<PlanningButton>& planningButtons() {
  static const std::vector<PlanningButton> buttons = {
      {"PBmpAdd1", "(A)ñadir planning", "Añadir", true, false},
      {"PBmpMod1", "(M)odificar planning", "Modificar", true, false},
      {"PBmpDel1", "(E)liminar planning", "Eliminar", true, false},
      {"PBmpZoo1", "(Z)oom, visualizar planning", "Zoom", false, false},
      {"PBmpFin1", "(L)ocalizar planning", "Localizar", false, false},
      {"PBmpFon1", "(F)uentes, selecionar tipo de letra", "Fuentes", false, false},
      {"PBmpEnd1", "(S)alir y abandonar planning", "Salir", false, true},
  };
  return buttons;
}

bool PLANNWIN() {
  base::Value option[] = {base::Value("PlannWin")};
  if (auto allowed = base::tryCallFunction("LCHKMENU", option); allowed && allowed->isLogical() && !allowed->logical())
    return true;
  PlanningModule& m = module();
  if (m.oWnd && !m.oWnd->isEnded()) {
    m.oWnd->SetFocus();
    return true;
  }
  const std::string start = frame::CPATHSTART();
  const bool missing = !os::fileExists(start + "ConcPlan.Dbf") || !os::fileExists(start + "PlannWin.Dbf") ||
                       !os::fileExists(frame::indexFileOf(plansTablePath())) ||
                       !os::fileExists(frame::indexFileOf(conceptsTablePath()));
  if (missing) (void)CREAPLANNWIN();
  (void)frame::VIEWBEGIN();
  (void)frame::VIEWADD("PlannWin", &m.cPlans, {"PlannWin"}, {}, false, false, start);
  (void)frame::VIEWADD("ConcPlan", &m.cConcepts, {"ConcPlan"}, {}, false, false, start);
  m.nView = frame::NOPENVIEW();
  if (m.nView == 0) {
    m.cPlans.clear();
    m.cConcepts.clear();
    return true;
  }
  return BRWPLANNING();
}

namespace {
// The menu option is ticked while the plans window is open (the users layer's menu bar, by name).
void tickMenuOption(bool lOpen) {
  base::Value args[] = {base::Value("PlannWin"), base::Value(lOpen)};
  (void)base::tryCallFunction("SETMNUOPEN", args);
}

// The layout the user left the plans window with is the shell's to keep (a layer above this one):
// it is read and written through the shell's routines by name, and without them the window opens
// as designed. The window's rectangle comes first (as CONFMDICHILDNEW reads it), then its browse's
// columns and font (as CONFBRWNEW does), matched to the window by its title.
std::optional<gui::Rect> savedWindowRect(const std::string& cTitle) {
  base::Value client;
  if (controls::TMdiFrame* frame = controls::GETWNDFRAME(); frame && frame->oWndClient)
    client = base::Value(std::static_pointer_cast<base::Object>(frame->oWndClient));
  const base::Value rect = base::Value::makeArray();
  std::vector<base::Value> args = {base::Value(cTitle), rect, base::Value(1), base::Value(), client};
  const auto found = base::tryCallFunction("LEERCONFBROWSE", args);
  if (!found || !found->logicalOr(false)) return std::nullopt;
  // A window saved minimised or maximised has no rectangle of its own: it opens as designed.
  const base::Array& r = *rect.array();
  if (r.size() < 4) return std::nullopt;
  const gui::Rect saved{static_cast<int>(r[0].numberOr(0)), static_cast<int>(r[1].numberOr(0)),
                        static_cast<int>(r[2].numberOr(0)), static_cast<int>(r[3].numberOr(0))};
  if (saved.isEmpty()) return std::nullopt;
  return saved;
}

// The saved columns of the plans' browse (a width saved as 0 keeps the one given) and its font.
std::shared_ptr<controls::TFont> savedBrowseLayout(std::vector<int>& aColSizes) {
  std::vector<base::Value> widths;
  for (std::size_t i = 0; i < aColSizes.size(); ++i) widths.emplace_back(0);
  const base::Value columns = base::Value::makeArray(widths);
  const base::Value font = base::Value::makeArray();
  std::vector<base::Value> args = {base::Value(std::string(kPlanningTitle)), columns, base::Value(2), font};
  const auto found = base::tryCallFunction("LEERCONFBROWSE", args);
  if (!found || !found->logicalOr(false)) return nullptr;
  for (std::size_t i = 0; i < aColSizes.size() && i < columns.array()->size(); ++i)
    if (const double w = (*columns.array())[i].numberOr(0); w > 0) aColSizes[i] = static_cast<int>(w);
  const base::Array& f = *font.array();
  if (f.size() < 10 || base::allTrim(f[0].textOr("")).empty()) return nullptr;
  return controls::TFont::New(base::allTrim(f[0].text()), static_cast<int>(std::lround(std::abs(f[1].numberOr(0)))),
                              -static_cast<int>(std::abs(f[2].numberOr(0))), false, f[3].logicalOr(false),
                              static_cast<int>(f[4].numberOr(0)), static_cast<int>(f[5].numberOr(0)),
                              static_cast<int>(f[6].numberOr(0)), f[7].logicalOr(false), f[8].logicalOr(false),
                              f[9].logicalOr(false));
}

// Saves the window's layout and its browse's (CONFBROWSE) while the window is still on the screen.
void saveLayout() {
  PlanningModule& m = module();
  if (!m.oWnd || m.oWnd->isEnded()) return;
  std::vector<base::Value> args = {base::Value(std::static_pointer_cast<base::Object>(m.oWnd))};
  if (m.oBrw) args.emplace_back(std::static_pointer_cast<base::Object>(m.oBrw));
  (void)base::tryCallFunction("CONFBROWSE", args);
}

// Where the window opens without a saved layout: 30 pixels inside the document area.
gui::Rect designedWindowRect() {
  constexpr int kInset = 30;
  if (controls::TMdiFrame* frame = controls::GETWNDFRAME()) {
    const controls::Placement area = frame->clientArea();
    if (area.width > 4 * kInset && area.height > 4 * kInset)
      return {kInset, kInset, area.height - kInset, area.width - kInset};
  }
  return {kInset, kInset, 430, 430};
}
}  // namespace

bool BRWPLANNING(int /*nMenuItem*/) {
  PlanningModule& m = module();
  base::Value option[] = {base::Value("PlannWin"), base::Value(false)};
  const auto level = base::tryCallFunction("CACCESOMENU", option);
  m.cLevel = level && level->isText() ? level->text() : "2";
  const bool full = m.cLevel == "2";

  registerPlanningPictures();
  const gui::Rect placed = savedWindowRect(kPlanningTitle).value_or(designedWindowRect());
  m.oWnd = controls::TMdiChild::New(placed.top, placed.left, placed.bottom, placed.right, kPlanningTitle);
  controls::TMdiChild& w = *m.oWnd;
  if (auto icon = gui::findResourceBitmap(kPlanningIcon); icon && w.widget())
    gui::setWindowIcon(*w.widget(), *icon);
  (void)w.Activate();
  auto bar = controls::TBar::New(w, 25, 27, true);
  const std::vector<std::function<void()>> actions = {
      [] { (void)INSPLANNING(true, false); },
      [] { if (!plansEmpty()) (void)INSPLANNING(false, false); },
      [] { if (!plansEmpty()) (void)LBORRAP(); },
      [] { if (!plansEmpty()) (void)INSPLANNING(false, true); },
      [] { if (!plansEmpty()) (void)FINDPLAN(); },
      [] {
        // The font chooser on the browse's font; a confirmed font is set and shown.
        if (module().oBrw) module().oBrw->SelFont();
      },
      [] { if (module().oWnd) (void)module().oWnd->End(); },
  };
  m.aButtons.clear();
  for (std::size_t i = 0; i < planningButtons().size(); ++i) {
    const PlanningButton& b = planningButtons()[i];
    if (b.lChangesPlans && !full) continue;
    controls::BtnBmpDef def;
    def.cResName1 = b.cBitmap;
    def.cMsg = b.cMessage;
    def.cToolTip = b.cToolTip;
    def.lGroup = b.lGroup;
    def.bAction = actions[i];
    m.aButtons.push_back(controls::NEWBAR2010(def, *bar));
  }
  w.oBar = bar;
  if (bar->lSuperior) bar->ResizeLFF2();

  dbf::WorkArea* area = plansArea();
  m.oSource = std::make_shared<controls::TableSource>(area ? area->number() : 0,
                                                      std::vector<std::string>{"cTitulo", "cAnio"});
  std::vector<int> widths = {250, 60};
  std::shared_ptr<controls::TFont> savedFont = savedBrowseLayout(widths);
  m.oBrw = controls::TWBrowse::New(0, 0, 100, 100, m.oSource, {"Título", "Año"}, widths, w, true);
  if (savedFont) m.oBrw->SetFont(savedFont);
  if (const auto style = base::tryCallFunction("NLINESTYLE", {}); style && style->isNumber())
    m.oBrw->nLineStyle = static_cast<int>(style->number());
  // The focused plan shows in the system's highlight colours, whatever the user's look.
  m.oBrw->nClrBackFocus = gui::getSysColor(gui::COLOR_HIGHLIGHT);
  m.oBrw->nClrForeFocus = gui::getSysColor(gui::COLOR_HIGHLIGHTTEXT);
  m.oBrw->bLDblClick = [full](int, int, unsigned) {
    if (full && !plansEmpty()) (void)INSPLANNING(false, false);
  };
  m.oBrw->bRClicked = [](int nRow, int nCol, unsigned) {
    PlanningModule& mm = module();
    (void)controls::POPUPMENU(nRow, nCol, mm.oBrw.get(), mm.aButtons);
  };
  m.oBrw->bKeyDown = [](int nKey, unsigned) { (void)controls::ACTKEYS(nKey, module().aButtons); };
  w.oClient = m.oBrw;
  w.oControl = m.oBrw;
  w.bResized = [](int, int) { layoutPlansWindow(); };
  w.bValid = [] {
    // Closing gives the view back and unticks the menu option; the window goes with it.
    PlanningModule& mm = module();
    saveLayout();
    tickMenuOption(false);
    if (mm.nView) (void)frame::RESTOREVIEW(mm.nView);
    mm.nView = 0;
    mm.cPlans.clear();
    mm.cConcepts.clear();
    mm.oBrw.reset();
    mm.oSource.reset();
    mm.aButtons.clear();
    return true;
  };
  if (area) {
    (void)area->setOrderNumber(1);
    (void)area->goTop();
  }
  tickMenuOption(true);
  layoutPlansWindow();
  refreshBrowse();
  return true;
}

// =============================================================================================
// 3. The plan dialog
// =============================================================================================

void PlanDialogState::rebuildPicture() {
  picture = planGridPicture(painter.geometry(), values, concepts, painter.blinkingCell(), painter.blinkColour());
  if (oDlg) oDlg->Refresh(false);
}

namespace {
constexpr int kDlgNotice = 20016, kNoticeText = 120, kNoticeSecond = 130, kNoticePicture = 600;
constexpr gui::Color kNoticeColour = 128;
std::function<void(controls::TDialog&)>& noticeObserver() {
  static std::function<void(controls::TDialog&)> observer;
  return observer;
}
}  // namespace

void setPlanningNoticeObserver(std::function<void(controls::TDialog&)> observer) {
  noticeObserver() = std::move(observer);
}

void PlanDialogState::buildPicture() {
  // The notice is not modal: it shows, the picture is built, and it goes.
  std::shared_ptr<controls::TDialog> notice = controls::TDialog::Resource(std::to_string(kDlgNotice), oDlg.get());
  if (notice) {
    (void)controls::TBitmap::ReDefine(kNoticePicture, "BMP_INFORMACION", {}, *notice);
    (void)controls::TSay::ReDefine(kNoticeText, std::string("Cargando planning..."), *notice, {}, kNoticeColour);
    (void)controls::TSay::ReDefine(kNoticeSecond, std::string(), *notice, {}, kNoticeColour);
    (void)notice->Activate(true, true);
    if (noticeObserver()) noticeObserver()(*notice);
  }
  rebuildPicture();
  if (notice) (void)notice->End();
}

namespace {

// LCOORDEN(): the grid lies where label 300 is, a pixel narrower at the bottom and two at the right.
GridGeometry LCOORDEN(controls::TDialog& dlg) {
  GridGeometry g;
  if (auto label = dlg.control(kGridLabel)) {
    g.nTop = label->nTop();
    g.nLeft = label->nLeft();
    g.nWidth = label->nWidth() - 2;
    g.nHeight = label->nHeight() - 1;
  }
  return g;
}

// The day numbers above the grid and the month initials left of it.
void paintHeadings(gui::DeviceContext& dc, const GridGeometry& g) {
  static constexpr const char* kMonths[] = {"En", "Fe", "Mr", "Ab", "My", "Jn", "Jl", "Ag", "Se", "Oc", "No", "Di"};
  gui::LogFont lf;
  lf.face = "Arial";
  lf.height = -10;
  dc.selectFont(gui::Font(lf));
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(0);
  const unsigned centred = gui::DT_CENTER | gui::DT_VCENTER | gui::DT_SINGLELINE | gui::DT_NOPREFIX;
  for (int d = 1; d <= kPlanDays; ++d) {
    gui::Rect r{g.nTop - 14, g.nLeft + (d - 1) * g.colWidth(), g.nTop, g.nLeft + d * g.colWidth()};
    dc.drawText(std::to_string(d), r, centred);
  }
  for (int m = 1; m <= 12; ++m) {
    gui::Rect r{g.nTop + (m - 1) * g.rowHeight(), g.nLeft - 22, g.nTop + m * g.rowHeight(), g.nLeft - 2};
    dc.drawText(kMonths[m - 1], r, centred);
  }
}

PlanConcept currentConcept() {
  PlanConcept c;
  dbf::WorkArea* area = module().cConcepts.empty() ? nullptr : dbf::areaOf(module().cConcepts);
  if (!area || area->eof()) return c;
  base::Value v;
  if (area->fieldGet("cClave", v) && v.isText() && !v.text().empty()) c.cClave = v.text()[0];
  if (area->fieldGet("cConcep", v) && v.isText()) c.cConcep = base::trim(v.text());
  if (area->fieldGet("nColor", v) && v.isNumber() && v.number() >= 0) c.nColor = static_cast<std::uint32_t>(v.number());
  return c;
}

}  // namespace

bool INSPLANNING(bool lNew, bool lZoom) {
  PlanningModule& m = module();
  dbf::WorkArea* area = plansArea();
  if (!area) return true;
  // The plan's lock lives as long as this call: stored, cancelled or viewed, it is released.
  PlanLock lock;
  if (!lNew && !lock.acquire(m.cPlans)) return true;
  const int order = area->orderNumber();
  const std::uint32_t recno = area->recNo();

  loadSwatches();
  PlanDialogState state;
  state.lNew = lNew;
  state.lZoom = lZoom;
  if (!lNew) state.values = readPlan(*area);
  state.concepts = readConcepts(m.cConcepts);
  std::string title = state.values.cTitulo;
  std::string year = state.values.cAnio;

  auto dlg = controls::TDialog::Resource(std::to_string(kDlgPlan), m.oWnd.get());
  state.oDlg = dlg;
  m.dialog = &state;

  // A new plan's title must be given and be no other plan's.
  auto titleAccepted = [&] {
    if (base::trim(title).empty()) return false;
    const int previous = dbf::currentAreaNumber();
    (void)dbf::selectArea(area->number());
    (void)area->setOrderNumber(1);
    const bool taken = LEXISTEP(planTitleKey(title), "Planning Duplicado");
    (void)dbf::selectArea(previous);
    return !taken;
  };
  auto titleGet = controls::TGet::ReDefine(kEditTitle, title, *dlg, {}, [&] { return !state.lNew || titleAccepted(); });
  // The year fills the months when it is accepted. Only a year typed since the months were last
  // filled does so: the edit loses the focus to the store button too, and that must not wipe the
  // days painted meanwhile. A whole new year fills them as soon as it is typed.
  bool yearTyped = false;
  auto fillYear = [&] {
    state.painter.RESETPARPADEO();
    CREACAL(year, state.values);
    state.buildPicture();
    yearTyped = false;
  };
  auto yearGet = controls::TGet::ReDefine(kEditYear, year, *dlg, "9999", [&] {
    if (!state.lNew) return true;
    if (base::trim(year).empty()) return false;
    if (yearTyped || state.values.cAnio != base::padR(year, kPlanYearWidth)) fillYear();
    return true;
  });
  yearGet->bChange = [&] {
    yearTyped = true;
    const std::string typed = base::allTrim(year);
    if (typed.size() == static_cast<std::size_t>(kPlanYearWidth) && base::padR(typed, kPlanYearWidth) != state.values.cAnio)
      fillYear();
  };
  // Only a new plan takes a title and a year; the edits show it in the user's edit colours.
  for (const auto& get : {titleGet, yearGet}) {
    if (lNew) {
      get->SetColor(enabledEditText(), enabledEditPane());
    } else {
      get->Disable();
      get->SetColor(disabledEditText(), disabledEditPane());
    }
  }
  for (int id : {100, 101, 200, 201, kGridLabel}) (void)controls::TSay::ReDefine(id, *dlg);
  const gui::Color samples[] = {128, 65535, gui::kGrey, 16711680, 8388608};
  for (int i = 0; i < 5; ++i) (void)controls::TSay::ReDefine(400 + i, {}, *dlg, {}, samples[i], samples[i]);

  dbf::WorkArea* concepts = dbf::areaOf(m.cConcepts);
  auto conceptSource = std::make_shared<ConceptSource>(concepts ? concepts->number() : 0);
  auto list = controls::TWBrowse::ReDefine(kConceptList, conceptSource, {"Color", "Descripción"}, {60, 160}, *dlg);
  list->bChange = [&] { state.painter.setConcept(currentConcept()); };
  list->bLDblClick = [&, conceptSource, list](int, int, unsigned) {
    const PlanConcept c = currentConcept();
    if (state.lZoom || c.cClave < 'H') return;
    if (LMODCONP(*list)) {
      state.concepts = readConcepts(module().cConcepts);
      conceptSource->refresh();
      list->Refresh();
    }
  };
  if (concepts) (void)concepts->goTop();
  state.painter.setConcept(currentConcept());

  (void)controls::TButton::ReDefine(kStore, [&] {
    if (!state.lZoom) {
      if (state.lNew) {
        // The edits' own checks run when they lose the focus; a store reached without that checks here.
        if (base::trim(year).empty() || !titleAccepted()) return;
        if (state.values.cAnio != base::padR(year, kPlanYearWidth)) CREACAL(year, state.values);
        state.values.cTitulo = base::padR(title, kPlanTitleWidth);
      }
      if (const PlanStore store = ACTPLANN(m.cPlans, state.values, state.lNew, state.lZoom); !store) {
        if (!store.cMessage.empty()) frame::MsgStop(base::Value(store.cMessage), base::Value("Atención"));
        return;
      }
    }
    dlg->End(gui::IDOK);
  }, *dlg);
  // Closing needs no valid title first.
  auto close = controls::TButton::ReDefine(kClose, [&] { dlg->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  (void)controls::TButton::ReDefine(kHelp, [] { HELPTOPIC(base::Value(static_cast<double>(kHelpTopic))); }, *dlg);
  if (lZoom) {
    close->Disable();
    list->Disable();
  }

  auto timer = controls::TTimer::New(kPlanBlinkMs, [&] {
    state.painter.PARPADEA();
  }, dlg.get());
  state.painter.onBlinkTimer = [timer](bool on) {
    if (on)
      timer->Activate();
    else
      timer->DeActivate();
  };
  state.painter.onCellChanged = [&](PlanCell) { state.rebuildPicture(); };

  dlg->bInit = [&] {
    state.painter.setGeometry(LCOORDEN(*dlg));
    if (auto label = dlg->control(kGridLabel)) label->Hide();
    state.buildPicture();
  };
  dlg->bPainted = [&](gui::DeviceContext& dc) {
    // The five fixed concepts' colours, where their labels lie.
    for (int i = 0; i < 5; ++i)
      if (auto label = dlg->control(400 + i))
        dc.fillSolidRect({label->nTop(), label->nLeft(), label->nTop() + label->nHeight(), label->nLeft() + label->nWidth()},
                         samples[i]);
    const GridGeometry& g = state.painter.geometry();
    if (!state.picture.isNull()) dc.drawBitmap(state.picture, g.nLeft, g.nTop);
    paintHeadings(dc, g);
  };
  dlg->bLClicked = [&](int nRow, int nCol, unsigned nFlags) {
    if (!state.lZoom) state.painter.LPINCHAR(nRow, nCol, nFlags);
  };
  (void)dlg->Activate(true);

  timer->End();
  m.dialog = nullptr;
  lock.release();
  (void)area->setOrderNumber(order);
  if (!lNew || area->eof()) (void)area->goTo(recno);
  refreshBrowse();
  return true;
}

// =============================================================================================
// 4. Search, delete and the concepts' names
// =============================================================================================

bool FINDPLAN() {
  PlanningModule& m = module();
  if (!plansArea()) return true;
  std::string text(kPlanTitleWidth, ' ');
  int choice = 1;
  if (m.oWnd) m.oWnd->Disable();
  auto dlg = controls::TDialog::Resource(std::to_string(kDlgFind), m.oWnd.get(), " Localizar planning");
  auto get = controls::TGet::ReDefine(kFindText, text, *dlg);
  (void)controls::TRadMenu::ReDefine(choice, *dlg, {kFindTitle, kFindYear}, [&] {
    // The edit takes the width of what is sought, blank.
    text = std::string(choice == 2 ? kPlanYearWidth : kPlanTitleWidth, ' ');
    get->Refresh();
  });
  (void)controls::TButton::ReDefine(kStore, [&] {
    (void)SEEPLAN(m.cPlans, choice, text);
    dlg->End(gui::IDOK);
  }, *dlg);
  (void)controls::TButton::ReDefine(kClose, [&] { dlg->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  (void)controls::TButton::ReDefine(kHelp, [] { HELPTOPIC(base::Value(static_cast<double>(kHelpTopic))); }, *dlg);
  (void)dlg->Activate(true);
  if (m.oWnd) m.oWnd->Enable();
  refreshBrowse();
  return true;
}

bool LBORRAP() {
  PlanningModule& m = module();
  dbf::WorkArea* area = plansArea();
  if (!area || area->eof()) return false;
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(area->number());
  bool deleted = false;
  if (frame::LNETRECLOCK()) {
    frame::BrowseLink link;
    link.cAlias = m.cPlans;
    link.refresh = [] { refreshBrowse(); };
    deleted = frame::LDELRECORD(&link);
    (void)area->unlock();
  }
  (void)dbf::selectArea(previous);
  refreshBrowse();
  if (m.oBrw) m.oBrw->SetFocus();
  return deleted;
}

namespace {
constexpr int kConceptNameWidth = 20;  // cConcep
}  // namespace

std::optional<gui::Rect> conceptNameCell(const controls::TWBrowse& oBrowse) {
  const std::vector<int> widths = oBrowse.columnWidths();
  if (widths.size() < 2 || oBrowse.nAt() < 1 || oBrowse.nAt() < oBrowse.nTopRow()) return std::nullopt;
  const long shown = oBrowse.nAt() - oBrowse.nTopRow();
  if (shown >= oBrowse.nRowsVisible()) return std::nullopt;
  const int top = controls::TWBrowse::kEdge + oBrowse.nHeaderHeight() + static_cast<int>(shown) * oBrowse.nHRow();
  const int left = controls::TWBrowse::kEdge + widths[0];
  return gui::Rect{top, left, top + oBrowse.nHRow(), left + widths[1]};
}

bool LMODCONP(controls::TWBrowse& oBrowse) {
  const PlanConcept c = currentConcept();
  if (c.cClave < 'H') return false;
  const std::optional<gui::Rect> cell = conceptNameCell(oBrowse);
  if (!cell) return false;
  // A borderless edit over the cell, in the user's colours of an enabled edit: Enter keeps the
  // name, Esc or leaving it keeps the old one.
  const int width = std::max(cell->width(), 20), height = std::max(cell->height(), 14);
  gui::Point origin;
  if (const QWidget* w = oBrowse.widget()) origin = gui::clientToScreen(w, {cell->left, cell->top});
  auto dlg = controls::TDialog::New(origin.y, origin.x, origin.y + height, origin.x + width, {}, {}, &oBrowse, true);
  if (QWidget* w = dlg->widget()) {
    gui::setFrameless(*w);
    gui::setWindowSize(*w, width, height);
  }
  dlg->modalInfo.keepPosition = true;
  std::string name = base::padR(c.cConcep, kConceptNameWidth);
  auto get = controls::TGet::New(0, 0, name, *dlg, width, height, {}, {}, true);
  get->nId = kConceptNameEdit;
  if (auto* cw = get->controlWidget()) cw->setId(kConceptNameEdit);
  get->SetColor(enabledEditText(), enabledEditPane());
  bool accepted = false;
  // The default button is one pixel small: out of sight, but Enter and the seam reach it.
  auto accept = controls::TButton::New(0, 0, "", *dlg, [&] {
    accepted = true;
    dlg->End(gui::IDOK);
  }, 1, 1, {}, true, true);
  if (auto* cw = accept->controlWidget()) cw->setId(kConceptNameAccept);
  (void)dlg->Activate();
  if (!accepted) return false;
  return LMODCONP(name);
}

bool LMODCONP(std::string_view cNewName) {
  dbf::WorkArea* area = module().cConcepts.empty() ? nullptr : dbf::areaOf(module().cConcepts);
  if (!area || area->eof()) return false;
  const PlanConcept c = currentConcept();
  if (c.cClave < 'H') return false;  // the five fixed concepts keep their names
  if (!area->rLock()) return false;   // held by another user: no wait
  const bool written = area->fieldPut("cConcep", base::Value(base::padR(cNewName, kConceptNameWidth))) && area->commit();
  (void)area->unlock();
  return written;
}

}  // namespace services
