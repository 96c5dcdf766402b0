// The listing viewer (contract in listing_viewer.h).
#include "listings/listing_viewer.h"

#include <algorithm>

#include "base/text.h"
#include "controls/font_chooser.h"
#include "controls/resource_file.h"
#include "controls/tbutton.h"
#include "dbf/workarea.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "frame/msgbox.h"
#include "listings/text_writer.h"
#include "listings/viewer_return.h"
#include "listings/window_font_table.h"

namespace listings {

namespace {

std::vector<std::unique_ptr<TWList>>& viewers() {
  static std::vector<std::unique_ptr<TWList>> v;
  return v;
}

// Viewers whose window has closed wait here until no call of theirs is running.
std::vector<std::unique_ptr<TWList>>& closedViewers() {
  static std::vector<std::unique_ptr<TWList>> v;
  return v;
}

struct ButtonDef {
  const char* text;
  const char* tooltip;
  int key;
};
// The seven buttons, by number less one.
constexpr ButtonDef kButtons[] = {
    {"[S]iguiente", "Avanzar Subtotal", 'S'}, {"[A]nterior", "Retroceder Subtotal", 'A'},
    {"[F]uentes", "Seleccionar Fuentes", 'F'}, {"[C]errar", "Cerrar Listado", 'C'},
    {"[R]efrescar", "Actualizar Texto", 'R'},  {"A[y]uda", "Ayuda", 'Y'},
    {"[I]mprimir", "Imprimir", 'I'},
};

constexpr const char* kLedger = "LIBRO MAYOR";

// The viewer last asked for made its window.
bool& windowMade() {
  static bool made = false;
  return made;
}

}  // namespace

// ============================================================================================
// TWList
// ============================================================================================

TWList::TWList(const ListingRequest& request, const ViewerOptions& options) : request_(request), options_(options) {
  cTitulo = request.title.empty() ? "SIN TITULO" : request.title;
  nLineasPie = std::max(0, request.footerLines);
  nLineasReg = std::max(1, options.linesPerRecord);
  lEjectFor = options.ejectOnGroup && static_cast<bool>(request.groupKey);
  dbf::WorkArea* area = request.alias.empty() ? dbf::currentArea() : dbf::areaOf(request.alias);
  if (area) {
    request_.alias = area->alias();
    (void)skipToAccepted();
    nRecnoInicial = area->eof() ? 0 : area->recNo();
    if (lEjectFor && !area->eof()) uClaveAnt = request_.groupKey();
  }
  // Without a table the viewer shows its header and footer only.
  aRegST.push_back(nRecnoInicial);
  lSalvarSTC = options.keepSubtotals;
  if (lSalvarSTC) anTotST = options.initialSubtotals;
}

TWList::~TWList() {
  if (oWndL) {
    oWndL->oList = nullptr;
    if (!oWndL->isEnded()) (void)oWndL->End();
  }
}

// ---- Output of the callback ----

void TWList::SayVentana(int line, int column, const std::string& text, const SayOptions& o) {
  if (line < 0 || line >= nAlto || text.empty()) return;  // lines beyond the window are ignored
  std::string& row = aLineas[static_cast<std::size_t>(line)];
  int at = placedColumn(column, static_cast<int>(text.size()), o.right, o.centred);
  std::string shown = text;
  if (at < 0) {
    shown = static_cast<int>(shown.size()) > -at ? shown.substr(static_cast<std::size_t>(-at)) : std::string();
    at = 0;
  }
  const auto start = static_cast<std::size_t>(at);
  if (row.size() < start + shown.size()) row.resize(start + shown.size(), ' ');
  row.replace(start, shown.size(), shown);
  maxWritten_ = std::max(maxWritten_, line);
}

void TWList::Linea(int line, int column, int line2, int column2) {
  if (line != line2 || column2 < column) return;
  SayVentana(line, column, base::replicate("-", column2 - column + 1), SayOptions{});
}

// ---- Events ----

void TWList::raise(int event, int& line, int& flag) { runOnScreen(*this, request_.callback, event, line, flag); }

void TWList::raiseAt(int event, int line, int flag) { raise(event, line, flag); }

bool TWList::fin() {
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  return area == nullptr || area->eof() || (request_.stop && request_.stop());
}

bool TWList::otroGrupo() {
  return lEjectFor && !base::equals(request_.groupKey(), uClaveAnt);
}

bool TWList::skipToAccepted() {
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr) return false;
  while (!fin()) {
    if (!request_.accept || request_.accept()) return true;
    (void)area->skip(1);
  }
  return false;
}

std::uint32_t TWList::nextAccepted(std::uint32_t recno) {
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr || recno == 0 || !area->goTo(recno)) return 0;
  (void)area->skip(1);
  if (!skipToAccepted() || otroGrupo()) return 0;
  return area->recNo();
}

std::uint32_t TWList::previousAccepted(std::uint32_t recno) {
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr || recno == 0 || !area->goTo(recno)) return 0;
  for (;;) {
    (void)area->skip(-1);
    if (area->bof()) return 0;
    if (otroGrupo()) return 0;
    if (!request_.accept || request_.accept()) return area->recNo();
  }
}

// ---- Layout and painting ----

void TWList::Ajustes(int lines, int columns) {
  nAlto = std::max(1, lines);
  nAncho = std::max(1, columns);
  aLineas.resize(static_cast<std::size_t>(nAlto));
  nLineasDetalle = std::max(0, nAlto - nLineasCabecera - nLineasPie);
  // A window too small for one record still shows one and scrolls a record at a time.
  nRegDetalle = std::max(1, nLineasDetalle / nLineasReg);
  // Records that no longer fit leave the screen.
  while (aNReg.size() > static_cast<std::size_t>(nRegDetalle)) {
    dbf::WorkArea* area = dbf::areaOf(request_.alias);
    if (area && area->goTo(aNReg.back())) raiseAt(kViewLeft, detailLine(aNReg.size() - 1));
    aNReg.pop_back();
    lMas = true;
  }
}

void TWList::clearDetail() {
  for (int l = nLineasCabecera; l < nAlto - nLineasPie; ++l) aLineas[static_cast<std::size_t>(l)].clear();
}

void TWList::PintaTodo() {
  // Painting the group again raises event 5 for its records again: the running values start from
  // those the group started with.
  if (lSalvarSTC) restoreSubtotals();
  std::fill(aLineas.begin(), aLineas.end(), std::string());
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  const std::uint32_t top = aNReg.empty() ? aRegST[nSTT] : aNReg.front();
  if (area) (void)area->goTo(top);
  maxWritten_ = -1;
  int line = 0;
  int flag = 0;
  raise(kViewHeader, line, flag);
  // The header takes the lines the callback moved to, or the lines it wrote.
  if (!lHeaderKnown) {
    nLineasCabecera = std::max(line, maxWritten_ + 1);
    lHeaderKnown = true;
    Ajustes(nAlto, nAncho);
  }
  aNReg.clear();
  PintaDetalle(top);
  PintaPie();
}

void TWList::PintaDetalle(std::uint32_t start) {
  clearDetail();
  aNReg.clear();
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  lMas = false;
  if (area == nullptr || start == 0 || !area->goTo(start)) return;
  while (aNReg.size() < static_cast<std::size_t>(nRegDetalle)) {
    if (!skipToAccepted() || otroGrupo()) return;
    const std::uint32_t recno = area->recNo();
    raiseAt(kViewRecord, detailLine(aNReg.size()));
    (void)area->goTo(recno);
    aNReg.push_back(recno);
    (void)area->skip(1);
  }
  lMas = skipToAccepted() && !otroGrupo();
}

void TWList::PintaPie() {
  for (int l = std::max(0, nAlto - nLineasPie); l < nAlto; ++l) aLineas[static_cast<std::size_t>(l)].clear();
  if (nLineasPie <= 0) return;
  raiseAt(kViewFooter, nAlto - nLineasPie);
  raiseAt(kViewFooterEnd, nAlto - nLineasPie);
}

// ---- Moving ----

void TWList::LineaDown() {
  if (aNReg.empty()) return;
  const std::uint32_t next = nextAccepted(aNReg.back());
  if (next == 0) {
    lMas = false;
    return;
  }
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (aNReg.size() == static_cast<std::size_t>(nRegDetalle)) {
    (void)area->goTo(aNReg.front());
    raiseAt(kViewLeft, detailLine(0));
    aNReg.erase(aNReg.begin());
    // The rows of the records below move up by one record.
    const auto first = aLineas.begin() + nLineasCabecera;
    const auto last = aLineas.begin() + std::min(nAlto - nLineasPie, detailLine(static_cast<std::size_t>(nRegDetalle)));
    if (last > first) {
      std::rotate(first, first + std::min<std::ptrdiff_t>(nLineasReg, last - first), last);
      for (int l = 0; l < nLineasReg; ++l)
        if (last - 1 - l >= first) (last - 1 - l)->clear();
    }
  }
  (void)area->goTo(next);
  raiseAt(kViewRecord, detailLine(aNReg.size()));
  aNReg.push_back(next);
  lMas = nextAccepted(next) != 0;
  PintaPie();
}

void TWList::LineaUp() {
  if (aNReg.empty()) return;
  const std::uint32_t previous = previousAccepted(aNReg.front());
  if (previous == 0) return;
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (aNReg.size() == static_cast<std::size_t>(nRegDetalle)) {
    (void)area->goTo(aNReg.back());
    raiseAt(kViewLeft, detailLine(aNReg.size() - 1));
    aNReg.pop_back();
    lMas = true;
  }
  const auto first = aLineas.begin() + nLineasCabecera;
  const auto last = aLineas.begin() + std::min(nAlto - nLineasPie, detailLine(static_cast<std::size_t>(nRegDetalle)));
  if (last > first) {
    std::rotate(first, last - std::min<std::ptrdiff_t>(nLineasReg, last - first), last);
    for (int l = 0; l < nLineasReg && first + l < last; ++l) (first + l)->clear();
  }
  (void)area->goTo(previous);
  raiseAt(kViewRecord, detailLine(0));
  aNReg.insert(aNReg.begin(), previous);
  PintaPie();
}

void TWList::PaginaDown() {
  if (aNReg.empty()) return;
  const std::uint32_t next = nextAccepted(aNReg.back());
  if (next == 0) return;
  PintaDetalle(next);
  PintaPie();
}

void TWList::PaginaUp() {
  if (aNReg.empty()) return;
  std::uint32_t top = aNReg.front();
  for (int i = 0; i < nRegDetalle; ++i) {
    const std::uint32_t previous = previousAccepted(top);
    if (previous == 0) break;
    top = previous;
  }
  if (top == aNReg.front()) return;
  PintaDetalle(top);
  PintaPie();
}

void TWList::Inicio() {
  PintaDetalle(aRegST[nSTT]);
  PintaPie();
}

void TWList::Fin() {
  if (aNReg.empty()) return;
  std::uint32_t last = aNReg.back();
  for (std::uint32_t next = nextAccepted(last); next != 0; next = nextAccepted(last)) last = next;
  std::uint32_t top = last;
  for (int i = 1; i < nRegDetalle; ++i) {
    const std::uint32_t previous = previousAccepted(top);
    if (previous == 0) break;
    top = previous;
  }
  PintaDetalle(top);
  PintaPie();
}

void TWList::Izquierda() { nColsVentana = std::max(0, nColsVentana - nAncho); }

void TWList::Derecha() {
  std::size_t widest = 0;
  for (const std::string& l : aLineas) widest = std::max(widest, l.size());
  if (static_cast<std::size_t>(nColsVentana + nAncho) < widest) nColsVentana += nAncho;
}

void TWList::Siguiente() {
  if (!lEjectFor || !lSiguiente) return;
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr) return;
  // The group's totals, on the last record shown; then the look ahead from there: the rest of the
  // group is passed over.
  const std::uint32_t from = aNReg.empty() ? aRegST[nSTT] : aNReg.back();
  (void)area->goTo(from);
  raiseAt(kViewGroupTotals, 0, 0);
  (void)area->goTo(from);
  (void)area->skip(1);
  while (!fin()) {
    if (!request_.accept || request_.accept()) {
      if (!otroGrupo()) {
        raiseAt(kViewPassed, 0);
      } else {
        const std::uint32_t first = area->recNo();
        ++nSTT;
        const bool firstVisit = nSTT >= aRegST.size();
        if (firstVisit) aRegST.push_back(first);
        nSTTes = std::max(nSTTes, nSTT + 1);
        uClaveAnt = request_.groupKey();
        raiseAt(kViewNewGroup, 0);
        // The values the group starts with are kept the first time it is reached; coming to it
        // again they are read back.
        if (firstVisit && lSalvarSTC) (void)saveSubtotals();
        aNReg.clear();
        PintaTodo();
        updateButtons();
        return;
      }
    }
    (void)area->skip(1);
  }
  raiseAt(kViewGroupTotals, 0, -1);
  lSiguiente = false;
  updateButtons();
}

void TWList::Anterior() {
  if (!lEjectFor || nSTT == 0) return;
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr) return;
  --nSTT;
  (void)area->goTo(aRegST[nSTT]);
  uClaveAnt = request_.groupKey();
  raiseAt(kViewPreviousGroup, 0);
  lSiguiente = true;
  aNReg.clear();
  PintaTodo();
  updateButtons();
}

void TWList::DobleClick(int line) {
  if (!options_.doubleClick || line < 0) return;
  if (line < nLineasCabecera) {
    options_.doubleClick(3, aNReg.empty() ? 0 : aNReg.front());
    return;
  }
  const int slot = (line - nLineasCabecera) / nLineasReg;
  const std::uint32_t recno =
      slot >= 0 && static_cast<std::size_t>(slot) < aNReg.size() ? aNReg[static_cast<std::size_t>(slot)] : 0;
  options_.doubleClick(2, recno);
}

void TWList::Refrescar() {
  PintaTodo();
  if (oWndL) oWndL->Refresh();
}

void TWList::Ayuda() {
  if (options_.help && oWndL) options_.help(*oWndL, cTitulo);
}

void TWList::Imprimir() {
  if (!options_.allowPrint || lToPrinter) return;
  lToPrinter = true;
  ListingRequest again = request_;
  again.allowed &= ~kDestScreen;
  if (oWndL) (void)oWndL->End();
  dbf::WorkArea* area = dbf::areaOf(again.alias);
  if (area) (void)area->goTo(nRecnoInicial);
  (void)SELLISTAR(again);
}

void TWList::mFinListado() {
  if (lFinished) return;
  lFinished = true;
  oFileSTC.close();
  if (!lToPrinter && request_.end) request_.end();
  // A viewer that waited for this listing comes back (not this one, which is closing); a listing
  // sent elsewhere brings it back when that run ends.
  if (oWndL && WL_DLGLISTADO().get() == oWndL.get()) WL_ISRUNNING(nullptr);
  if (!lToPrinter) (void)EVALFINLISTADO();
}

void TWList::restoreSubtotals() {
  const std::size_t count = oFileSTC.isOpen() ? oFileSTC.values() : options_.initialSubtotals.size();
  std::optional<std::vector<double>> kept = oFileSTC.load(nSTT);
  if (kept) {
    anTotST = *kept;
  } else {
    anTotST = options_.initialSubtotals;
    anTotST.resize(count, 0.0);
  }
  raiseAt(kViewRestoreSubtotals, 0, static_cast<int>(nSTT));
}

bool TWList::saveSubtotals() {
  if (oFileSTC.save(nSTT, anTotST)) return true;
  frame::MsgStop(base::Value("No se pudo escribir el fichero " + oFileSTC.path()), base::Value("ERROR DE LISTADO"));
  return false;
}

void TWList::updateButtons() {
  if (!oWndL) return;
  auto set = [&](std::size_t n, bool on) {
    if (n < oWndL->aBtnSTT.size() && oWndL->aBtnSTT[n]) {
      if (on)
        oWndL->aBtnSTT[n]->Enable();
      else
        oWndL->aBtnSTT[n]->Disable();
    }
  };
  set(0, lSiguiente);
  set(1, nSTT > 0);
  oWndL->Refresh();
}

std::vector<std::string> TWList::visibleLines() const {
  std::vector<std::string> out;
  for (const std::string& l : aLineas) {
    std::string shown = static_cast<std::size_t>(nColsVentana) < l.size() ? l.substr(static_cast<std::size_t>(nColsVentana)) : "";
    if (static_cast<int>(shown.size()) > nAncho) shown.resize(static_cast<std::size_t>(nAncho));
    out.push_back(base::rTrim(shown));
  }
  return out;
}

// ============================================================================================
// TWinOwn
// ============================================================================================

std::shared_ptr<TWinOwn> TWinOwn::New(TWList& list, std::string_view title) {
  auto w = std::make_shared<TWinOwn>();
  w->oList = &list;
  w->cCaption = std::string(title);
  // The user's viewer font (a new table holds Courier New at 12 points).
  w->SetListFont(gui::Font(screenLogFont(readWindowFont())));
  auto* window = new gui::DialogWindow(nullptr);
  window->setTitle(title);
  window->setGeometry(90, 30, 100 * w->xChar, 30 * w->yChar + w->barHeight());
  w->attach(window, true);
  w->bPainted = [raw = w.get()](gui::DeviceContext& dc) { raw->Paint(dc); };
  return w;
}

TWinOwn::~TWinOwn() = default;

void TWinOwn::CrearBotones(const ViewerOptions& options) {
  const bool ledger = base::allTrim(cCaption) == kLedger;
  const bool present[] = {oList->lEjectFor, oList->lEjectFor, true, true, !ledger,
                          !ledger && static_cast<bool>(options.help), !ledger && options.allowPrint};
  aBtnSTT.assign(7, nullptr);
  int left = 4;
  for (std::size_t i = 0; i < 7; ++i) {
    if (!present[i]) continue;
    const int key = kButtons[i].key;
    auto button = controls::TButton::New(4, left, kButtons[i].text, *this, [this, key] { pressKey(key); }, nAnchoBoton,
                                         nAltoBoton, {}, false, true);
    button->cToolTip = kButtons[i].tooltip;
    aBtnSTT[i] = button;
    left += nAnchoBoton + 2;
  }
}

void TWinOwn::AdjClient() {
  if (!oList) return;
  const int lines = std::max(1, (nHeight() - barHeight()) / yChar);
  const int columns = std::max(1, nWidth() / xChar);
  oList->Ajustes(lines, columns);
}

void TWinOwn::Paint(gui::DeviceContext& dc) {
  if (!oList) return;
  dc.fillSolidRect({0, barHeight(), nWidth(), nHeight()}, nClrPane == gui::kNoColor ? 0xFFFFFF : nClrPane);
  (void)dc.selectFont(hFontLw);
  (void)dc.setTextColor(nClrText == gui::kNoColor ? 0 : nClrText);
  (void)dc.setBkMode(gui::BkMode::Transparent);
  const std::vector<std::string> shown = oList->visibleLines();
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (!shown[i].empty()) dc.textOut(2, barHeight() + static_cast<int>(i) * yChar, shown[i]);
}

void TWinOwn::SetListFont(const gui::Font& font) {
  hFontLw = font;
  xChar = std::max(1, hFontLw.textWidth("0123456789") / 10);
  yChar = std::max(1, hFontLw.height());
  if (!oList) return;
  AdjClient();
  oList->PintaTodo();
  Refresh();
}

void TWinOwn::Fuentes() {
  const gui::LogFont& now = hFontLw.logFont();
  const base::Value initial = base::Value::makeArray(
      {base::Value(now.height), base::Value(now.width), base::Value(0), base::Value(0), base::Value(now.bold ? 700 : 400),
       base::Value(now.italic), base::Value(false), base::Value(false), base::Value(0), base::Value(0), base::Value(0),
       base::Value(0), base::Value(49), base::Value(now.face), base::Value(false)});
  const base::Value chosen = controls::CHOOSEFONT(initial);
  if (!chosen.isArray() || !chosen.array() || chosen.array()->size() < 15) return;
  const base::Array& a = *chosen.array();
  if (!a[14].isLogical() || !a[14].logical()) return;
  gui::LogFont lf;
  lf.face = a[13].isText() ? base::allTrim(a[13].text()) : std::string();
  if (lf.face.empty()) lf.face = now.face;
  lf.height = static_cast<int>(a[0].numberOr(now.height));
  lf.bold = a[4].numberOr(400) >= 700;
  lf.italic = a[5].isLogical() && a[5].logical();
  SetListFont(gui::Font(lf));
  // Kept for the user's next viewers; a table open elsewhere keeps its font and this window the new one.
  (void)writeWindowFont(windowFontOf(lf));
}

void TWinOwn::pressKey(int key) {
  if (!oList) return;
  TWList& l = *oList;
  switch (key) {
    case 'S': l.Siguiente(); break;
    case 'A': l.Anterior(); break;
    case 'F': Fuentes(); return;
    case 'C':
    case gui::VK_ESCAPE: (void)End(); return;
    case 'R': l.Refrescar(); break;
    case 'Y': l.Ayuda(); break;
    case 'I': l.Imprimir(); return;
    case gui::VK_DOWN: l.LineaDown(); break;
    case gui::VK_UP: l.LineaUp(); break;
    case gui::VK_NEXT: l.PaginaDown(); break;
    case gui::VK_PRIOR: l.PaginaUp(); break;
    case gui::VK_HOME: l.Inicio(); break;
    case gui::VK_END: l.Fin(); break;
    case gui::VK_LEFT: l.Izquierda(); break;
    case gui::VK_RIGHT: l.Derecha(); break;
    default: return;
  }
  Refresh();
}

std::optional<gui::LResult> TWinOwn::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_KEYDOWN: {
      int key = static_cast<int>(nWParam);
      if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
      // A letter runs its button only when the button is there.
      for (std::size_t i = 0; i < 7; ++i)
        if (kButtons[i].key == key && (i >= aBtnSTT.size() || !aBtnSTT[i] || !aBtnSTT[i]->IsEnabled())) return 0;
      pressKey(key);
      return 0;
    }
    case gui::WM_MOUSEWHEEL: {
      const auto delta = static_cast<std::int16_t>(gui::hiWord(static_cast<std::intptr_t>(nWParam)));
      pressKey(delta > 0 ? gui::VK_UP : gui::VK_DOWN);
      return 0;
    }
    case gui::WM_LBUTTONDBLCLK:
      if (oList) oList->DobleClick((gui::yOfLParam(nLParam) - barHeight()) / yChar);
      return 0;
    case gui::WM_SIZE:
      AdjClient();
      if (oList && oList->lHeaderKnown) oList->PintaTodo();
      return std::nullopt;
    default:
      return controls::TWindow::HandleEvent(nMsg, nWParam, nLParam);
  }
}

bool TWinOwn::End(int nResult) {
  if (isEnded()) return true;
  if (!controls::TWindow::End(nResult)) return false;
  if (TWList* list = oList) {
    list->mFinListado();
    // Out of the list of open viewers; the object goes once no call of its own is running.
    auto& open = viewers();
    for (auto it = open.begin(); it != open.end(); ++it)
      if (it->get() == list) {
        closedViewers().push_back(std::move(*it));
        open.erase(it);
        break;
      }
  }
  return true;
}

// ============================================================================================
// The list of viewers
// ============================================================================================

TWList* WLISTNEW(const ListingRequest& request, const ViewerOptions& options) {
  closedViewers().clear();
  windowMade() = false;
  auto list = std::make_unique<TWList>(request, options);
  TWList* raw = list.get();
  // Without its work file the viewer could not give the running values back: it does not open.
  if (raw->lSalvarSTC) {
    if (!raw->oFileSTC.open(controls::systemTempFolder(), options.initialSubtotals.size()) ||
        !raw->oFileSTC.save(0, raw->anTotST)) {
      frame::MsgStop(base::Value("No se pudo crear el fichero de trabajo de los subtotales"),
                     base::Value("ERROR DE LISTADO"));
      raw->oFileSTC.close();
      if (request.end) request.end();
      (void)EVALFINLISTADO();
      return nullptr;
    }
  }
  // The current viewer from its first paint on: the callback reaches it through WLIST().
  viewers().push_back(std::move(list));
  raw->oWndL = TWinOwn::New(*raw, raw->cTitulo);
  raw->oWndL->SetColor(options.textColour, options.paneColour);
  raw->oWndL->CrearBotones(options);
  raw->oWndL->AdjClient();
  raw->PintaTodo();
  raw->updateButtons();
  (void)raw->oWndL->Activate();
  windowMade() = true;
  return raw;
}

bool LWINOWN() {
  const TWList* last = WLIST();
  return windowMade() && last && last->window() && !last->window()->isEnded();
}

TWList* WLIST() { return viewers().empty() ? nullptr : viewers().back().get(); }

void WLISTFIN() {
  if (viewers().empty()) return;
  // Ending the window finishes the listing once and takes it out of the list.
  TWList* last = viewers().back().get();
  if (last->window() && !last->window()->isEnded() && last->window()->End()) return;
  closedViewers().push_back(std::move(viewers().back()));
  viewers().pop_back();
}

std::vector<TWList*> openViewers() {
  std::vector<TWList*> out;
  for (const auto& v : viewers()) out.push_back(v.get());
  return out;
}

void closeAllViewers() {
  while (!viewers().empty()) {
    TWList* last = viewers().back().get();
    if (last->window() && !last->window()->isEnded())
      (void)last->window()->End();
    else
      viewers().pop_back();
  }
  closedViewers().clear();
}

void installListingViewer() {
  setScreenViewer([](const ListingRequest& request) {
    ViewerOptions options;
    options.ejectOnGroup = request.pageBreakOnGroup && static_cast<bool>(request.groupKey);
    (void)WLISTNEW(request, options);
  });
}

}  // namespace listings
