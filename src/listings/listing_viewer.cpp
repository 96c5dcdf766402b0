// The listing viewer (contract in listing_viewer.h).
#include "listings/listing_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/looks.h"
#include "controls/kit/resource_file.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/kit/ttimer.h"
#include "controls/mdi/tmdi.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "gui/modal.h"
#include "gui/scroll_bar.h"
#include "gui/session.h"
#include "gui/system_metrics.h"
#include "gui/window.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"
#include "listings/font_units.h"
#include "listings/listing_pictures.h"
#include "listings/text_writer.h"
#include "listings/viewer_return.h"
#include "listings/window_font_table.h"

namespace listings {

namespace {

// Shows a listing on screen. A TWList holds a grid of text rows and the numbers of the records
// shown, and raises events to the request's callback, which writes the rows; a TWinOwn paints the
// grid and turns keys, buttons and scroll bars into the list's moves. WLISTNEW joins the two and
// puts the list here before the first paint. Closing the window finishes the listing and moves the
// list to the closed ones. The table's current record is shared with the callback, so the moving
// methods place it before raising an event.
std::vector<std::unique_ptr<TWList>>& viewers() {
  static std::vector<std::unique_ptr<TWList>> v;
  return v;
}

// Viewers whose window has closed wait here until no call of theirs is running.
std::vector<std::unique_ptr<TWList>>& closedViewers() {
  static std::vector<std::unique_ptr<TWList>> v;
  return v;
}

// The key is both the code the button hands to pressKey and the letter that HandleEvent compares
// with the keyboard.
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

// The same buttons on the 2010 look's bar: pictures (normal, pressed) and tooltip.
struct BarButtonDef {
  const char* picture1;
  const char* picture2;
  const char* tooltip;
};
// Runs parallel to kButtons: CrearBotones2 takes the picture from here and the key from there by
// the same index, so a row moved in one table must move in the other.
constexpr BarButtonDef kBarButtons[] = {
    {"PROXIMO", "", "Siguiente"},       {"PREVIO", "", "Anterior"},   {"PBmpFon1", "PBmpFon2", "Fuentes"},
    {"PBmpEnd1", "PBmpEnd2", "Cerrar"}, {"RELOAD", "", "Refrescar"},  {"LISTHELP", "", "Ayuda"},
    {"PBmpImp1", "PBmpImp2", "Imprimir"},
};

// A viewer with this title gets no refresh, help or print button (see buttonsPresent).
constexpr const char* kLedger = "LIBRO MAYOR";
constexpr int kKeyF12 = gui::VK_F1 + 11;

// The viewer last asked for made its window.
bool& windowMade() {
  // Cleared when WLISTNEW starts and set once the window is active. If a new viewer cannot open
  // while an older one is still there, LWINOWN therefore answers false although WLIST() finds the
  // older one.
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
  // At least 1, since Ajustes and DobleClick divide by it.
  nLineasReg = std::max(1, options.linesPerRecord);
  // True only with a group key function, which is why otroGrupo can call it without testing it.
  lEjectFor = options.ejectOnGroup && static_cast<bool>(request.groupKey);
  dbf::WorkArea* area = request.alias.empty() ? dbf::currentArea() : dbf::areaOf(request.alias);
  if (area) {
    // An empty alias means the current area; its name is stored at once because the later methods
    // look the area up by alias, whatever area is current by then.
    request_.alias = area->alias();
    (void)skipToAccepted();
    // Zero stands for no record throughout the class: PintaDetalle, nextAccepted and
    // previousAccepted stop at it.
    nRecnoInicial = area->eof() ? 0 : area->recNo();
    if (lEjectFor && !area->eof()) uClaveAnt = request_.groupKey();
  }
  // Without a table the viewer shows its header and footer only.
  aRegST.push_back(nRecnoInicial);
  lSalvarSTC = options.keepSubtotals;
  if (lSalvarSTC) anTotST = options.initialSubtotals;
}

TWList::~TWList() {
  // The timer goes first because its action holds a bare pointer to this object. The window's link
  // to the list is then cut before End, so that End skips its finishing part and does not call
  // back into a list being destroyed.
  if (oTimer) oTimer->End();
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
  // A text that starts left of the grid loses the characters outside it: "TOTAL" placed at -3
  // leaves "AL" at column 0.
  if (at < 0) {
    shown = static_cast<int>(shown.size()) > -at ? shown.substr(static_cast<std::size_t>(-at)) : std::string();
    at = 0;
  }
  const auto start = static_cast<std::size_t>(at);
  // Rows are only as long as what was written on them. A text of 3 characters at column 10 in a
  // row of 4 makes it 13 long, with blanks between.
  if (row.size() < start + shown.size()) row.resize(start + shown.size(), ' ');
  row.replace(start, shown.size(), shown);
  // PintaTodo reads this to learn how many lines the header took.
  maxWritten_ = std::max(maxWritten_, line);
  // The stretches under the new text give way to it; the text's own is kept when it has one.
  std::vector<TextRun>& runs = aRuns_[static_cast<std::size_t>(line)];
  const std::size_t end = start + shown.size();
  std::vector<TextRun> kept;
  for (const TextRun& r : runs) {
    const std::size_t rEnd = r.start + r.length;
    if (rEnd <= start || r.start >= end) {
      kept.push_back(r);
      continue;
    }
    // An older stretch that sticks out on either side is split. One over columns 5 to 14, under a
    // new text of 3 characters at column 8, leaves 5 to 7 and 11 to 14.
    if (r.start < start) kept.push_back(TextRun{r.start, start - r.start, r.bold, r.colour});
    if (rEnd > end) kept.push_back(TextRun{end, rEnd - end, r.bold, r.colour});
  }
  const bool bold = o.bold || lNegrita;
  // Plain text gets no stretch; Paint uses the window's own font and colour for cells that no
  // stretch covers.
  if ((bold || o.textColour) && !shown.empty())
    kept.push_back(TextRun{start, shown.size(), bold,
                           o.textColour ? static_cast<gui::Color>(*o.textColour) : gui::kNoColor});
  runs = std::move(kept);
}

const std::vector<TWList::TextRun>& TWList::runsOf(int line) const {
  static const std::vector<TextRun> none;
  if (line < 0 || static_cast<std::size_t>(line) >= aRuns_.size()) return none;
  return aRuns_[static_cast<std::size_t>(line)];
}

void TWList::clearLine(int line) {
  if (line < 0 || line >= static_cast<int>(aLineas.size())) return;
  aLineas[static_cast<std::size_t>(line)].clear();
  aRuns_[static_cast<std::size_t>(line)].clear();
}

// Moves the rows from first up to, not including, last: down when by is positive, up when
// negative. Texts and their stretches rotate together, so bold and colours stay with their words.
// With rows 2 to 5 and by = -1, row 3 goes to 2, row 4 to 3, row 5 to 4, and old row 2 lands on 5,
// where it is cleared. A shift as long as the range empties it.
void TWList::shiftLines(int first, int last, int by) {
  if (last <= first || by == 0) return;
  by = std::clamp(by, first - last, last - first);
  auto move = [&](auto& lines) {
    const auto b = lines.begin() + first, e = lines.begin() + last;
    if (by < 0) std::rotate(b, b - by, e);
    else std::rotate(b, e - by, e);
  };
  move(aLineas);
  move(aRuns_);
  // The lines that came round from the other end are empty.
  if (by < 0)
    for (int l = last + by; l < last; ++l) clearLine(l);
  else
    for (int l = first; l < first + by; ++l) clearLine(l);
}

void TWList::Linea(int line, int column, int line2, int column2) {
  // Only horizontal rules can be shown with characters; others are ignored. Both ends count, so
  // columns 0 to 9 give ten dashes.
  if (line != line2 || column2 < column) return;
  SayVentana(line, column, base::replicate("-", column2 - column + 1), SayOptions{});
}

// ---- Events ----

void TWList::raise(int event, int& line, int& flag) { runOnScreen(*this, request_.callback, event, line, flag); }

// line and flag are copies here, so what the callback writes to them is lost. The header event
// needs the line back and therefore calls raise directly.
void TWList::raiseAt(int event, int line, int flag) { raise(event, line, flag); }

// A missing table counts as the end, which keeps the loops over records from running without one.
// The request's stop condition is asked only while the table is not at its end.
bool TWList::fin() {
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  return area == nullptr || area->eof() || (request_.stop && request_.stop());
}

// Compares the key of the record the table is on now with that of the group shown, so the table
// must be placed first. Without grouping, no record belongs to another group.
bool TWList::otroGrupo() {
  return lEjectFor && !base::equals(request_.groupKey(), uClaveAnt);
}

// Stays on the current record when that one is accepted; to get the following one, callers skip
// first. False leaves the table at the end or where the stop condition held.
bool TWList::skipToAccepted() {
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr) return false;
  while (!fin()) {
    if (!request_.accept || request_.accept()) return true;
    (void)area->skip(1);
  }
  return false;
}

// Answers 0 when the next accepted record belongs to another group or there is none. It moves the
// table, so callers must go to the record they want before they raise an event.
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
    // Tested right after the move, since this is what ends the loop at the start of the table when
    // no earlier record is accepted.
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
  aRuns_.resize(static_cast<std::size_t>(nAlto));
  // What the header and footer leave. With 25 lines, a header of 4, a footer of 3 and 2 lines per
  // record there are 18 detail lines and room for 9 records.
  nLineasDetalle = std::max(0, nAlto - nLineasCabecera - nLineasPie);
  // A window too small for one record still shows one and scrolls a record at a time.
  nRegDetalle = std::max(1, nLineasDetalle / nLineasReg);
  // Records that no longer fit leave the screen.
  while (aNReg.size() > static_cast<std::size_t>(nRegDetalle)) {
    // Records leave from the bottom up, and the table is put on each one before its event so that
    // the callback can read its fields.
    dbf::WorkArea* area = dbf::areaOf(request_.alias);
    if (area && area->goTo(aNReg.back())) raiseAt(kViewLeft, detailLine(aNReg.size() - 1));
    aNReg.pop_back();
    lMas = true;
  }
}

void TWList::clearDetail() {
  for (int l = nLineasCabecera; l < nAlto - nLineasPie; ++l) clearLine(l);
}

void TWList::PintaTodo() {
  groupCounted_ = static_cast<std::size_t>(-1);  // the records may have changed: counted again
  // Painting the group again raises event 5 for its records again: the running values start from
  // those the group started with.
  if (lSalvarSTC) restoreSubtotals();
  std::fill(aLineas.begin(), aLineas.end(), std::string());
  std::fill(aRuns_.begin(), aRuns_.end(), std::vector<TextRun>());
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  // A repaint keeps the first record shown. When aNReg is empty, as after a change of group, the
  // page starts at the group's first record.
  const std::uint32_t top = aNReg.empty() ? aRegST[nSTT] : aNReg.front();
  if (area) (void)area->goTo(top);
  // Reset so that only the header's own writing counts; a callback that neither writes nor moves
  // the line gives a header of 0 lines.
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
  // lMas is already false here and on the early return in the loop, so a page that could not be
  // filled reports nothing below it.
  if (area == nullptr || start == 0 || !area->goTo(start)) return;
  while (aNReg.size() < static_cast<std::size_t>(nRegDetalle)) {
    if (!skipToAccepted() || otroGrupo()) return;
    // Noted before the event, because the callback may move the table; the loop goes back to this
    // record before skipping to the next.
    const std::uint32_t recno = area->recNo();
    raiseAt(kViewRecord, detailLine(aNReg.size()));
    (void)area->goTo(recno);
    aNReg.push_back(recno);
    (void)area->skip(1);
  }
  // The loop has already stepped past the last record shown, so this looks for one more accepted
  // record of the same group below the page.
  lMas = skipToAccepted() && !otroGrupo();
}

void TWList::PintaPie() {
  // A footer taller than the window would start above row 0. Clearing begins at 0, and what the
  // callback writes on negative rows is dropped by SayVentana.
  for (int l = std::max(0, nAlto - nLineasPie); l < nAlto; ++l) clearLine(l);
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
  // On a full page the top record leaves first: its event is raised while the table is on it, then
  // its rows are shifted out. On a page with room nothing moves and the new record takes the next
  // free place.
  if (aNReg.size() == static_cast<std::size_t>(nRegDetalle)) {
    (void)area->goTo(aNReg.front());
    raiseAt(kViewLeft, detailLine(0));
    aNReg.erase(aNReg.begin());
    // The rows of the records below move up by one record.
    shiftLines(nLineasCabecera, std::min(nAlto - nLineasPie, detailLine(static_cast<std::size_t>(nRegDetalle))),
               -nLineasReg);
  }
  (void)area->goTo(next);
  raiseAt(kViewRecord, detailLine(aNReg.size()));
  aNReg.push_back(next);
  // Looking ahead moves the table away from the record just painted.
  lMas = nextAccepted(next) != 0;
  PintaPie();
}

void TWList::LineaUp() {
  if (aNReg.empty()) return;
  const std::uint32_t previous = previousAccepted(aNReg.front());
  if (previous == 0) return;
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  // Only a full page loses its last record. The shift below happens in either case, since the
  // earlier record always needs room at the top.
  if (aNReg.size() == static_cast<std::size_t>(nRegDetalle)) {
    (void)area->goTo(aNReg.back());
    raiseAt(kViewLeft, detailLine(aNReg.size() - 1));
    aNReg.pop_back();
    lMas = true;
  }
  shiftLines(nLineasCabecera, std::min(nAlto - nLineasPie, detailLine(static_cast<std::size_t>(nRegDetalle))),
             nLineasReg);
  (void)area->goTo(previous);
  raiseAt(kViewRecord, detailLine(0));
  aNReg.insert(aNReg.begin(), previous);
  PintaPie();
}

void TWList::PaginaDown() {
  if (aNReg.empty()) return;
  const std::uint32_t next = nextAccepted(aNReg.back());
  // At the end of the group the page stays as it is. Otherwise the next page starts after the last
  // record shown, without overlap, and may be short: 25 records at 10 a page end with a page of 5.
  if (next == 0) return;
  PintaDetalle(next);
  PintaPie();
}

void TWList::PaginaUp() {
  if (aNReg.empty()) return;
  std::uint32_t top = aNReg.front();
  // Steps back one page of accepted records, or fewer near the start: with only 3 before the top
  // one, the page starts at the first of them.
  for (int i = 0; i < nRegDetalle; ++i) {
    const std::uint32_t previous = previousAccepted(top);
    if (previous == 0) break;
    top = previous;
  }
  // Nothing earlier was found, so the repaint and its record events are spared.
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
  // Walks record by record to the end of the group, reading each key and condition on the way, so
  // the time grows with the group's length.
  for (std::uint32_t next = nextAccepted(last); next != 0; next = nextAccepted(last)) last = next;
  std::uint32_t top = last;
  // Starts at 1 because the last record takes one place itself. With 23 records and 10 to a page
  // the top becomes the 14th, and the last page is full.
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
  // Moves a whole window width, and only if some row reaches beyond the right edge. At 80 columns
  // with a widest row of 100 it goes from 0 to 80, and a second call stays there.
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
  // Flag 0 here, while the same event with flag -1 further down tells the callback that no further
  // group was found.
  raiseAt(kViewGroupTotals, 0, 0);
  (void)area->goTo(from);
  (void)area->skip(1);
  while (!fin()) {
    if (!request_.accept || request_.accept()) {
      if (!otroGrupo()) {
        // Records of the group below the page were never painted, so they raise this event instead
        // and the callback still gets to see them.
        raiseAt(kViewPassed, 0);
      } else {
        const std::uint32_t first = area->recNo();
        ++nSTT;
        // True when this group's first record is not yet in aRegST. After going back with Anterior
        // the entry is already there and must not be added twice.
        const bool firstVisit = nSTT >= aRegST.size();
        if (firstVisit) aRegST.push_back(first);
        nSTTes = std::max(nSTTes, nSTT + 1);
        // Has to change before the page is painted, because PintaDetalle stops at the first record
        // whose key differs from this one.
        uClaveAnt = request_.groupKey();
        raiseAt(kViewNewGroup, 0);
        // The values the group starts with are kept the first time it is reached; coming to it
        // again they are read back.
        if (firstVisit && lSalvarSTC) (void)saveSubtotals();
        // Makes PintaTodo start at aRegST[nSTT] instead of a record of the group just left. The
        // subtotals are saved before this point because PintaTodo begins by reading them back.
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
  // nSTT is 0 in the first group and is unsigned, so this test must come before the decrement.
  if (!lEjectFor || nSTT == 0) return;
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr) return;
  --nSTT;
  (void)area->goTo(aRegST[nSTT]);
  // Read with the table on the group's first record, noted when the group was first reached; the
  // key itself is not stored per group.
  uClaveAnt = request_.groupKey();
  raiseAt(kViewPreviousGroup, 0);
  // A group follows again, even if Siguiente had reached the end before.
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
  // The viewer closes only once another destination was chosen and can run; its end callback is
  // then the new run's.
  (void)QZ_WINDOWTOPRINTER(request_, nRecnoInicial, [this] {
    // Set before the window closes: mFinListado reads it and leaves the end callback and the
    // closing of the listing to the new run.
    lToPrinter = true;
    if (oWndL) (void)oWndL->End();
  });
}

void TWList::focusOnce() {
  // The timer ends itself at its first tick, so the focus is taken only once.
  if (oTimer) oTimer->End();
  if (oWndL && !oWndL->isEnded()) oWndL->SetFocus();
}

void TWList::mFinListado() {
  // The end of a listing must take effect once, and its window's End may be followed by other
  // closing calls.
  if (lFinished) return;
  lFinished = true;
  if (oTimer) oTimer->End();
  oFileSTC.close();
  if (!lToPrinter && request_.end) request_.end();
  // A viewer that waited for this listing comes back (not this one, which is closing); a listing
  // sent elsewhere brings it back when that run ends.
  if (oWndL && WL_DLGLISTADO().get() == oWndL.get()) WL_ISRUNNING(nullptr);
  if (!lToPrinter) (void)EVALFINLISTADO();
}

void TWList::restoreSubtotals() {
  // The number of values comes from the open work file, or from the options without one. When the
  // group has nothing stored, the initial values are used, filled up with zeros to that number.
  const std::size_t count = oFileSTC.isOpen() ? oFileSTC.values() : options_.initialSubtotals.size();
  std::optional<std::vector<double>> kept = oFileSTC.load(nSTT);
  if (kept) {
    anTotST = *kept;
  } else {
    anTotST = options_.initialSubtotals;
    anTotST.resize(count, 0.0);
  }
  // The flag carries the group's index, and the callback can take the values back from anTotST.
  raiseAt(kViewRestoreSubtotals, 0, static_cast<int>(nSTT));
}

bool TWList::saveSubtotals() {
  if (oFileSTC.save(nSTT, anTotST)) return true;
  // Tells the user and answers false. Siguiente ignores the answer and goes on to paint the group.
  frame::MsgStop(base::Value("No se pudo escribir el fichero " + oFileSTC.path()), base::Value("ERROR DE LISTADO"));
  return false;
}

void TWList::updateButtons() {
  if (!oWndL) return;
  auto set = [&](std::size_t n, bool on) {
    controls::TWindow* button = nullptr;
    // The two looks fill different arrays and leave the other empty, so at most one of these finds
    // a button. Without grouping there is neither a next nor a previous button, and the null test
    // skips them.
    if (n < oWndL->aBtnSTT.size() && oWndL->aBtnSTT[n]) button = oWndL->aBtnSTT[n].get();
    if (n < oWndL->aBtnBar.size() && oWndL->aBtnBar[n]) button = oWndL->aBtnBar[n].get();
    if (button == nullptr) return;
    if (on)
      button->Enable();
    else
      button->Disable();
  };
  set(0, lSiguiente);
  set(1, nSTT > 0);
  oWndL->Refresh();
}

const std::vector<std::uint32_t>& TWList::groupRecords() {
  // Counting walks the whole group, and the scroll bars ask for it after each move, so the result
  // is kept per group. PintaTodo sets groupCounted_ to a value no group has, which forces a new
  // count.
  if (groupCounted_ == nSTT) return groupRecords_;
  groupRecords_.clear();
  groupCounted_ = nSTT;
  dbf::WorkArea* area = dbf::areaOf(request_.alias);
  if (area == nullptr || nSTT >= aRegST.size()) return groupRecords_;
  // The walk moves the table, so its place is noted here and restored at the end; a caller between
  // two events sees no change.
  const std::uint32_t keep = area->recNo();
  if (area->goTo(aRegST[nSTT]) && skipToAccepted() && !otroGrupo()) {
    for (std::uint32_t r = area->recNo(); r != 0; r = nextAccepted(r)) groupRecords_.push_back(r);
  }
  (void)area->goTo(keep);
  return groupRecords_;
}

int TWList::topIndex() {
  if (aNReg.empty()) return 0;
  const std::vector<std::uint32_t>& records = groupRecords();
  const auto at = std::find(records.begin(), records.end(), aNReg.front());
  return at == records.end() ? 0 : static_cast<int>(at - records.begin());
}

void TWList::goToIndex(int index) {
  const std::vector<std::uint32_t>& records = groupRecords();
  if (records.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(records.size()) - 1);
  PintaDetalle(records[static_cast<std::size_t>(index)]);
  PintaPie();
}

int TWList::widestLine() const {
  std::size_t widest = 0;
  for (const std::string& l : aLineas) widest = std::max(widest, base::rTrim(l).size());
  return static_cast<int>(widest);
}

// At least one character of the widest row stays in view: with a widest row of 100 the first
// column can be at most 99.
void TWList::setFirstColumn(int column) { nColsVentana = std::clamp(column, 0, std::max(0, widestLine() - 1)); }

std::vector<std::string> TWList::visibleLines() const {
  std::vector<std::string> out;
  for (const std::string& l : aLineas) {
    // Cut at the first column, then to the window's width. The result is indexed from that column,
    // while the stretches keep grid columns; Paint converts between the two.
    std::string shown = static_cast<std::size_t>(nColsVentana) < l.size() ? l.substr(static_cast<std::size_t>(nColsVentana)) : "";
    if (static_cast<int>(shown.size()) > nAncho) shown.resize(static_cast<std::size_t>(nAncho));
    out.push_back(base::rTrim(shown));
  }
  return out;
}

// ============================================================================================
// TWinOwn
// ============================================================================================

std::shared_ptr<TWindowEx> TWindowEx::Create(int nLeft, int nTop, int nWidth, int nHeight, std::string_view cTitle) {
  auto w = std::make_shared<TWindowEx>();
  w->cCaption(std::string(cTitle));
  auto* window = new gui::Window(nullptr);
  window->setTitle(cTitle);
  gui::moveWindow(*window, gui::Rect{nTop, nLeft, nTop + std::max(1, nHeight), nLeft + std::max(1, nWidth)});
  w->attach(window, true);
  return w;
}

std::shared_ptr<TWinOwn> TWinOwn::New(TWList& list, std::string_view title, ViewerHost host, bool modal) {
  auto w = std::make_shared<TWinOwn>();
  // Set before SetListFont, which lays out and paints through it. The callback's first events
  // therefore come from inside this function, before the list has its oWndL.
  w->oList = &list;
  w->cCaption(std::string(title));
  w->lModal = modal;
  // The user's viewer font (a new table holds Courier New at 12 points).
  w->SetListFont(gui::Font(screenLogFont(readWindowFont())));
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  QWidget* client = frame && frame->oWndClient ? frame->oWndClient->widget() : nullptr;
  // A modal viewer, or one without a main frame, gets a window of its own whatever host was asked
  // for; the caller has to read host() afterwards.
  if (modal || client == nullptr) host = ViewerHost::Own;
  w->host_ = host;
  // Inside the main frame: 30 pixels inside the client area's top and bottom and 90 inside its sides.
  const gui::Rect area = client ? gui::childRect(*client) : gui::Rect{};
  const int areaWidth = area.width();
  const int areaHeight = area.height();
  const int left = 90, top = 30;
  // A client area of 1000 by 700 gives 820 by 640. A small one still gives 200 by 120, even if
  // that reaches beyond its edges.
  const int width = std::max(200, areaWidth - 2 * left);
  const int height = std::max(120, areaHeight - 2 * top);
  switch (host) {
    case ViewerHost::Own: {
      auto* window = new gui::DialogWindow(nullptr);
      window->setTitle(title);
      if (modal)
        gui::moveWindow(*window, gui::Rect{0, 0, gui::getSystemMetrics(gui::SM_CYSCREEN), gui::getSystemMetrics(gui::SM_CXSCREEN)});
      else
        gui::moveWindow(*window, gui::Rect{30, 90, 30 + 30 * w->yChar + w->barHeight(), 90 + 100 * w->xChar});
      w->attach(window, true);
      w->lOut = true;
      break;
    }
    case ViewerHost::Main: {
      auto* window = new gui::DialogWindow(client, true);
      window->setTitle(title);
      gui::moveWindow(*window, gui::Rect{top, left, top + height, left + width});
      w->attach(window, true);
      // The frame shares ownership of the viewer through this list; SACARDEMAIN takes it out again
      // when the viewer closes or goes out.
      frame->aTools.push_back(w);
      break;
    }
    case ViewerHost::Mdi: {
      auto child = controls::TMdiChild::New(top, left, top + height, left + width, title, frame);
      w->oMdi_ = child;
      auto* window = new gui::DialogWindow(child->widget(), true);
      window->setTitle(title);
      gui::moveWindow(*window, gui::Rect{0, 0, std::max(1, child->nHeight()), std::max(1, child->nWidth())});
      w->attach(window, true);
      // The document window holds the viewer from here on, and End lets this reference go.
      child->oClient = w;
      // Esc on the document window closes the listing; its print runs the viewer's.
      TWinOwn* raw = w.get();
      child->closeViewer = [raw] { raw->pressKey('C'); };
      child->bPrint = [raw] { raw->pressKey('I'); };
      child->bResized = [raw](int nWidth, int nHeight) {
        // While the viewer floats outside, its size follows the floating window and the hidden
        // document window must not change it.
        if (!raw->lOut) raw->fillHost(nWidth, nHeight);
      };
      // Closing the document window (its close box, Ctrl+F4, its tab) closes the listing.
      child->bValid = [raw] {
        if (!raw->isEnded()) {
          // Tells End that this window is already closing, so that it does not end it a second
          // time.
          raw->closingHost_ = ClosingHost::Mdi;
          (void)raw->End();
        }
        return true;
      };
      break;
    }
  }
  // Needs an attached window, as the bars are made as its children.
  w->buildScrollBars();
  w->bPainted = [raw = w.get()](gui::DeviceContext& dc) { raw->Paint(dc); };
  return w;
}

TWinOwn::~TWinOwn() {
  // The document window may outlive the viewer: its hooks no longer reach it.
  if (oMdi_) {
    oMdi_->closeViewer = nullptr;
    oMdi_->bPrint = nullptr;
    oMdi_->bResized = nullptr;
    oMdi_->bValid = nullptr;
    if (oMdi_->oClient.get() == this) oMdi_->oClient.reset();
  }
  if (oFloat_) {
    oFloat_->bValid = nullptr;
    oFloat_->bResized = nullptr;
  }
}

void TWinOwn::fillHost(int width, int height) {
  Move(0, 0, std::max(1, width), std::max(1, height));
  if (oTool) oTool->Adjust();
}

// Without the picture bar the buttons stand 4 pixels from the top, and the 8 leaves the same space
// below them.
int TWinOwn::barHeight() const { return oTool ? oTool->nHeight() : nAltoBoton + 8; }

std::vector<bool> TWinOwn::buttonsPresent(const ViewerOptions& options) const {
  const bool ledger = base::allTrim(cCaption()) == kLedger;
  // In the order of kButtons: next and previous need grouping, help needs a handler, printing
  // needs permission, while fonts and close are there in every viewer.
  return {oList->lEjectFor, oList->lEjectFor, true, true, !ledger, !ledger && static_cast<bool>(options.help),
          !ledger && options.allowPrint};
}

void TWinOwn::CrearBotones(const ViewerOptions& options) {
  const std::vector<bool> present = buttonsPresent(options);
  // Seven places whatever is present, with null for a missing button, so that an index means the
  // same button here, in updateButtons and in HandleEvent. On screen the missing ones leave no
  // gap.
  aBtnSTT.assign(7, nullptr);
  int left = 4;
  for (std::size_t i = 0; i < 7; ++i) {
    if (!present[i]) continue;
    const int key = kButtons[i].key;
    auto button = controls::TButton::New(4, left, kButtons[i].text, *this, [this, key] { pressKey(key); }, nAnchoBoton,
                                         nAltoBoton, {}, false, true);
    button->cToolTip(kButtons[i].tooltip);
    aBtnSTT[i] = button;
    left += nAnchoBoton + 2;
  }
}

void TWinOwn::CrearBotones2(const ViewerOptions& options) {
  const std::vector<bool> present = buttonsPresent(options);
  oTool = controls::TBar::New(*this, 32, 32);
  aBtnBar.assign(7, nullptr);
  for (std::size_t i = 0; i < 7; ++i) {
    if (!present[i]) continue;
    const int key = kButtons[i].key;
    controls::BtnBmpDef def;
    def.cResName1 = kBarButtons[i].picture1;
    def.cResName2 = kBarButtons[i].picture2;
    def.cToolTip = kBarButtons[i].tooltip;
    def.bAction = [this, key] { pressKey(key); };
    aBtnBar[i] = controls::TBtnBmp::NewBar(def, *oTool);
  }
}

bool TWinOwn::GoOut() {
  QWidget* w = widget();
  if (lModal || lOut || host_ == ViewerHost::Own || w == nullptr || isEnded()) return false;
  // The place inside the host is kept for GoIn, and the floating window opens over the same spot
  // on the screen.
  inLeft_ = nLeft();
  inTop_ = nTop();
  inWidth_ = nWidth();
  inHeight_ = nHeight();
  const gui::Point corner = gui::clientToScreen(w, {0, 0});
  oFloat_ = TWindowEx::Create(corner.x, corner.y, inWidth_, inHeight_, cCaption());
  gui::setParent(*w, oFloat_->widget());
  fillHost(inWidth_, inHeight_);
  // A QWidget is hidden when its parent changes, so it has to be shown again.
  gui::showWindow(*w, true);
  oFloat_->bResized = [this](int nWidth, int nHeight) {
    if (lOut) fillHost(nWidth, nHeight);
  };
  // The frame's close box closes the listing.
  oFloat_->bValid = [this] {
    // GoIn and End also close this window; moving_ marks those cases, so that only a close from
    // outside ends the listing.
    if (!moving_ && !isEnded()) {
      closingHost_ = ClosingHost::Float;
      (void)End();
    }
    return true;
  };
  if (host_ == ViewerHost::Main) SACARDEMAIN(*this);
  if (host_ == ViewerHost::Mdi && oMdi_) oMdi_->Hide();
  lOut = true;
  (void)oFloat_->Activate();
  SetFocus();
  return true;
}

bool TWinOwn::GoIn() {
  QWidget* w = widget();
  if (lModal || !lOut || host_ == ViewerHost::Own || w == nullptr || isEnded()) return false;
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  QWidget* parent = nullptr;
  if (host_ == ViewerHost::Mdi && oMdi_ && !oMdi_->isEnded()) parent = oMdi_->widget();
  if (host_ == ViewerHost::Main && frame && frame->oWndClient) parent = frame->oWndClient->widget();
  // The host may have closed meanwhile. Nothing has been changed up to here, so the viewer simply
  // stays outside.
  if (parent == nullptr) return false;
  gui::setParent(*w, parent);
  // Cleared before the resizing below, so that the document window's size counts again and the
  // floating window's no longer does.
  lOut = false;
  if (host_ == ViewerHost::Mdi) {
    oMdi_->Show();
    // The document window may have changed size while it was hidden, so its present size is used.
    // In the main frame the place saved by GoOut is restored instead.
    fillHost(oMdi_->nWidth(), oMdi_->nHeight());
  } else {
    Move(inTop_, inLeft_, inWidth_, inHeight_);
    if (oTool) oTool->Adjust();
    frame->aTools.push_back(std::static_pointer_cast<controls::TWindow>(shared_from_this()));
  }
  gui::showWindow(*w, true);
  moving_ = true;
  if (oFloat_) (void)oFloat_->End();
  moving_ = false;
  SetFocus();
  return true;
}

void SACARDEMAIN(controls::TWindow& window) {
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  if (frame == nullptr) return;
  auto& tools = frame->aTools;
  // Compares addresses and does nothing if the window is not listed, so it can be called again
  // after GoOut has already removed it.
  tools.erase(std::remove_if(tools.begin(), tools.end(), [&](const auto& t) { return t.get() == &window; }), tools.end());
}

void TWinOwn::AdjClient() {
  if (!oList) return;
  const int across = oVScroll_ ? gui::getSystemMetrics(gui::SM_CXVSCROLL) : 0;
  const int down = oHScroll_ ? gui::getSystemMetrics(gui::SM_CYHSCROLL) : 0;
  // Only whole lines count. A height of 600 with a bar of 40, a scroll bar of 17 and lines of 16
  // gives 543 / 16 = 33 lines; Paint puts the 15 pixels left over above the footer.
  const int lines = std::max(1, (nHeight() - barHeight() - down) / yChar);
  const int columns = std::max(1, (nWidth() - across) / xChar);
  oList->Ajustes(lines, columns);
  if (oVScroll_) {
    const int left = std::max(0, nWidth() - across), top = barHeight();
    gui::placeScrollBar(oVScroll_, left, top, across, std::max(1, nHeight() - barHeight() - down));
  }
  if (oHScroll_) {
    const int top = std::max(0, nHeight() - down);
    gui::placeScrollBar(oHScroll_, 0, top, std::max(1, nWidth() - across), down);
  }
}

void TWinOwn::buildScrollBars() {
  QWidget* window = widget();
  if (!window || oVScroll_) return;
  TWinOwn* self = this;
  oVScroll_ = gui::newScrollBar(window, true, [self](gui::ScrollActionKind kind, int thumb) {
    self->VScroll(gui::scrollActionNumber(kind), thumb);
  });
  oHScroll_ = gui::newScrollBar(window, false, [self](gui::ScrollActionKind kind, int thumb) {
    self->HScroll(gui::scrollActionNumber(kind), thumb);
  });
  gui::showScrollBar(oVScroll_, true);
  gui::showScrollBar(oHScroll_, true);
}

void TWinOwn::syncScrollBars() {
  if (!oList || !oVScroll_) return;
  TWList& l = *oList;
  // The vertical bar counts accepted records of the current group, not lines or table records, so
  // its thumb position is an index for goToIndex.
  const int records = static_cast<int>(l.groupRecords().size());
  const auto set = [](QScrollBar* bar, int last, int page, int position, bool enabled) {
    gui::setScrollRange(bar, 0, last);
    gui::setScrollSteps(bar, page, 1);
    gui::setScrollThumb(bar, position);
    gui::enableScrollBar(bar, enabled);
  };
  set(oVScroll_, std::max(0, records - 1), std::max(1, l.nRegDetalle), l.topIndex(), records > l.nRegDetalle);
  // The horizontal bar moves in steps of 10 columns, rounded up: a widest row of 95 gives 10
  // steps, 0 to 9. HScroll multiplies the thumb by 10 to get back to a column.
  const int steps = (l.widestLine() + 9) / 10;
  set(oHScroll_, std::max(0, steps - 1), std::max(1, l.nAncho / 10), l.nColsVentana / 10, l.widestLine() > l.nAncho);
}

void TWinOwn::VScroll(int action, int position) {
  if (!oList) return;
  TWList& l = *oList;
  switch (action) {
    case gui::kScrollLineDown: l.LineaDown(); break;
    case gui::kScrollLineUp: l.LineaUp(); break;
    case gui::kScrollPageDown: l.PaginaDown(); break;
    case gui::kScrollPageUp: l.PaginaUp(); break;
    case gui::kScrollTop: l.Inicio(); break;
    case gui::kScrollBottom: l.Fin(); break;
    case gui::kScrollThumb: l.goToIndex(position); break;
    default: return;
  }
  syncScrollBars();
  Refresh();
}

void TWinOwn::HScroll(int action, int position) {
  if (!oList) return;
  TWList& l = *oList;
  switch (action) {
    case gui::kScrollLineDown: l.setFirstColumn(l.nColsVentana + 10); break;
    case gui::kScrollLineUp: l.setFirstColumn(l.nColsVentana - 10); break;
    case gui::kScrollPageDown: l.Derecha(); break;
    case gui::kScrollPageUp: l.Izquierda(); break;
    case gui::kScrollTop: l.setFirstColumn(0); break;
    // Brings the end of the widest row to the right edge. When all rows fit the result is
    // negative, and setFirstColumn turns it into 0.
    case gui::kScrollBottom: l.setFirstColumn(l.widestLine() - l.nAncho); break;
    case gui::kScrollThumb: l.setFirstColumn(position * 10); break;
    default: return;
  }
  syncScrollBars();
  Refresh();
}

void TWinOwn::Paint(gui::DeviceContext& dc) {
  if (!oList) return;
  dc.fillSolidRect({0, barHeight(), nWidth(), nHeight()}, nClrPane() == gui::kNoColor ? 0xFFFFFF : nClrPane());
  (void)dc.selectFont(hFontLw);
  (void)dc.setTextColor(nClrText() == gui::kNoColor ? 0 : nClrText());
  (void)dc.setBkMode(gui::BkMode::Transparent);
  const std::vector<std::string> shown = oList->visibleLines();
  const gui::Color text = nClrText() == gui::kNoColor ? 0 : nClrText();
  const auto first = static_cast<std::size_t>(oList->nColsVentana);
  // The pixels left below the last whole line join the footer block, which sits at the bottom.
  const int down = oHScroll_ ? gui::getSystemMetrics(gui::SM_CYHSCROLL) : 0;
  const int spare = std::max(0, nHeight() - barHeight() - down - oList->nAlto * yChar);
  const auto footerFrom = static_cast<std::size_t>(std::max(0, oList->nAlto - oList->nLineasPie));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].empty()) continue;
    // Rows of the footer are pushed down by the spare pixels, so the gap falls between the records
    // and the footer.
    const int y = barHeight() + static_cast<int>(i) * yChar + (i >= footerFrom ? spare : 0);
    const std::vector<TWList::TextRun>& runs = oList->runsOf(static_cast<int>(i));
    if (runs.empty()) {
      dc.textOut(2, y, shown[i]);
      continue;
    }
    // A line with stretches of their own goes out piece by piece, each at its character cell.
    std::size_t at = 0;
    // Each pass draws up to the next point where a stretch starts or ends. A row of 20 with a
    // stretch of 3 at column 5 goes out as 0 to 4, 5 to 7 and 8 to 19.
    while (at < shown[i].size()) {
      const std::size_t column = first + at;
      const TWList::TextRun* in = nullptr;
      std::size_t end = shown[i].size();
      for (const TWList::TextRun& r : runs) {
        if (column >= r.start && column < r.start + r.length) {
          in = &r;
          // Stretches are in grid columns and the shown text starts at the first visible one, so
          // first is subtracted. Scrolled to column 6, a stretch over 5 to 7 ends after 2 shown
          // characters.
          end = std::min(end, r.start + r.length - first);
        } else if (r.start > column) {
          end = std::min(end, r.start - first);
        }
      }
      (void)dc.selectFont(in && in->bold ? hFontBold : hFontLw);
      (void)dc.setTextColor(in && in->colour != gui::kNoColor ? in->colour : text);
      // Placed by cell and not after the width of the piece before, so bold letters of another
      // width do not push the rest of the row out of its columns.
      dc.textOut(2 + static_cast<int>(at) * xChar, y, std::string_view(shown[i]).substr(at, end - at));
      at = end;
    }
    (void)dc.selectFont(hFontLw);
    (void)dc.setTextColor(text);
  }
}

void TWinOwn::SetListFont(const gui::Font& font) {
  hFontLw = font;
  gui::LogFont bold = font.logFont();
  bold.weight = 700;
  bold.bold = true;
  hFontBold = gui::Font(bold);
  // The cell width is the mean over ten digits and at least 1, because AdjClient divides by both
  // cell measures.
  xChar = std::max(1, hFontLw.textWidth("0123456789") / 10);
  yChar = std::max(1, hFontLw.height());
  // Another cell size changes how many rows and columns fit, so the grid is laid out first and
  // painted afterwards.
  if (!oList) return;
  AdjClient();
  oList->PintaTodo();
  syncScrollBars();
  Refresh();
}

bool TWinOwn::chooseListFont() {
  const gui::LogFont& now = hFontLw.logFont();
  const base::Value initial = base::Value::makeArray(
      {base::Value(now.height), base::Value(now.width), base::Value(0), base::Value(0), base::Value(now.bold ? 700 : 400),
       base::Value(now.italic), base::Value(false), base::Value(false), base::Value(0), base::Value(0), base::Value(0),
       base::Value(0), base::Value(49), base::Value(now.face), base::Value(false)});
  const base::Value chosen = controls::CHOOSEFONT(initial);
  if (!chosen.isArray() || !chosen.array() || chosen.array()->size() < 15) return false;
  const base::Array& a = *chosen.array();
  // The last item goes in as false and comes back true when the user accepted; anything else
  // leaves the font alone.
  if (!a[14].isLogical() || !a[14].logical()) return false;
  gui::LogFont lf;
  lf.face = a[13].isText() ? base::allTrim(a[13].text()) : std::string();
  // An answer without a face name keeps the present one.
  if (lf.face.empty()) lf.face = now.face;
  lf.height = static_cast<int>(a[0].numberOr(now.height));
  lf.bold = a[4].numberOr(400) >= 700;
  lf.italic = a[5].isLogical() && a[5].logical();
  SetListFont(gui::Font(lf));
  // Kept for the user's next viewers; a table open elsewhere keeps its font and this window the new one.
  (void)writeWindowFont(windowFontOf(lf));
  return true;
}

void TWinOwn::Fuentes() {
  registerListingPictures();
  // The labels and the mark read this variable each time they refresh, so changing it and
  // refreshing them is enough after a new font is chosen.
  WindowFont shown = windowFontOf(hFontLw.logFont());
  auto dlg = controls::TDialog::Resource(kViewerFontDialog);
  auto say = [&](int id, std::function<std::string()> text) {
    return controls::TSay::ReDefine(
        id, controls::TextSource(std::function<base::Value()>([text] { return base::Value(text()); })), *dlg);
  };
  const std::vector<std::shared_ptr<controls::TSay>> labels = {
      say(201, [&] { return shown.cFaceName; }), say(202, [&] { return CPASO(shown.nPitchFtm); }),
      say(203, [&] { return std::to_string(std::abs(shown.nHeight) / 20); })};
  bool fixedOnly = true;
  bool trueTypeOnly = false;
  controls::TCheckBox::ReDefine(114, controls::SetGet(fixedOnly), *dlg);
  controls::TCheckBox::ReDefine(115, controls::SetGet(trueTypeOnly), *dlg);
  auto mark = controls::TBitmap::ReDefine(112, kTrueTypePicture, "", *dlg);
  auto showMark = [&] {
    if (LISTT(shown.nPitchFtm)) mark->Show();
    else mark->Hide();
  };
  controls::TButton::ReDefine(111, [&] {
    if (!chooseListFont()) return;
    shown = windowFontOf(hFontLw.logFont());
    for (const auto& label : labels) label->Refresh();
    showMark();
  }, *dlg);
  controls::TButton::ReDefine(520, [&] { dlg->End(gui::IDOK); }, *dlg);
  controls::TButton::ReDefine(540, [&] { dlg->HelpTopic(); }, *dlg);
  dlg->bInit = showMark;
  dlg->Activate(true);
}

void TWinOwn::pressKey(int key) {
  if (!oList) return;
  TWList& l = *oList;
  switch (key) {
    case 'S': l.Siguiente(); break;
    case 'A': l.Anterior(); break;
    // Returns at once because a change of font has already repainted in SetListFont.
    case 'F': Fuentes(); return;
    case 'C':
    // After End the list is finished and out of the open viewers, so nothing below may run.
    // Imprimir returns early for the same reason, as it may close the window.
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
  syncScrollBars();
  Refresh();
}

std::optional<gui::LResult> TWinOwn::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_KEYDOWN: {
      int key = static_cast<int>(nWParam);
      // The letters in kButtons and pressKey are capitals.
      if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
      if (key == kKeyF12) {
        if (lOut) (void)GoIn();
        else (void)GoOut();
        return 0;
      }
      // A letter runs its button only when the button is there.
      const auto& buttons = oTool ? std::vector<std::shared_ptr<controls::TWindow>>(aBtnBar.begin(), aBtnBar.end())
                                  : std::vector<std::shared_ptr<controls::TWindow>>(aBtnSTT.begin(), aBtnSTT.end());
      // A letter whose button is missing or disabled is swallowed here, so the keyboard cannot do
      // what the buttons do not offer. Keys without a button, such as the arrows and Esc, pass on
      // to pressKey.
      for (std::size_t i = 0; i < 7; ++i)
        if (kButtons[i].key == key && (i >= buttons.size() || !buttons[i] || !buttons[i]->IsEnabled())) return 0;
      pressKey(key);
      return 0;
    }
    case gui::WM_MOUSEWHEEL: {
      // The high word is signed: positive turns go up. Each message moves one record, whatever the
      // size of the turn.
      const auto delta = static_cast<std::int16_t>(gui::hiWord(static_cast<std::intptr_t>(nWParam)));
      pressKey(delta > 0 ? gui::VK_UP : gui::VK_DOWN);
      return 0;
    }
    case gui::WM_LBUTTONDBLCLK:
      if (oList) oList->DobleClick((gui::yOfLParam(nLParam) - barHeight()) / yChar);
      return 0;
    case gui::WM_SIZE:
      if (oTool) oTool->Adjust();
      AdjClient();
      // Before the first paint the header's height is not known, so there is nothing to paint
      // again yet.
      if (oList && oList->lHeaderKnown) oList->PintaTodo();
      syncScrollBars();
      return std::nullopt;
    default:
      return controls::TWindow::HandleEvent(nMsg, nWParam, nLParam);
  }
}

bool TWinOwn::End(int nResult) {
  // Ending a host below calls this method again through its bValid or finds it already ended; this
  // test stops the circle.
  if (isEnded()) return true;
  if (!controls::TWindow::End(nResult)) return false;
  if (host_ == ViewerHost::Main) SACARDEMAIN(*this);
  // The window that holds the viewer goes with it, unless it is the one closing it.
  const ClosingHost closing = closingHost_;
  closingHost_ = ClosingHost::None;
  if (oFloat_ && !oFloat_->isEnded() && closing != ClosingHost::Float) {
    // Keeps the floating window's close hook from taking this for a close by the user.
    moving_ = true;
    (void)oFloat_->End();
    moving_ = false;
  }
  if (oMdi_ && !oMdi_->isEnded() && closing != ClosingHost::Mdi) (void)oMdi_->End();
  // The document window no longer holds the viewer (the list still does, until it is let go).
  if (oMdi_ && oMdi_->oClient.get() == this) oMdi_->oClient.reset();
  if (TWList* list = oList) {
    // Runs while the list is still among the open viewers, before it is moved out below.
    list->mFinListado();
    // Out of the list of open viewers; the object goes once no call of its own is running.
    auto& open = viewers();
    for (auto it = open.begin(); it != open.end(); ++it)
      if (it->get() == list) {
        // Moved, not destroyed: the call may have come from the list itself, as when Imprimir
        // closes the window, and that method still has to return.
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
  // Frees the viewers closed since the last call.
  closedViewers().clear();
  windowMade() = false;
  auto list = std::make_unique<TWList>(request, options);
  TWList* raw = list.get();
  // Without its work file the viewer could not give the running values back: it does not open.
  if (raw->lSalvarSTC) {
    // The values of group 0 are stored at once, since the first paint already reads them back. If
    // the file cannot be opened or written, the end callback still runs, so the listing counts as
    // finished for its caller.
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
  // When the options leave it open, holding Shift makes the viewer modal.
  const bool modal = options.modal.value_or(gui::isShiftKeyDown());
  const ViewerHost host = controls::currentLook() == controls::LookKind::Look2010 ? ViewerHost::Mdi : ViewerHost::Main;
  raw->oWndL = TWinOwn::New(*raw, raw->cTitulo, host, modal);
  TWinOwn& window = *raw->oWndL;
  window.SetColor(options.textColour, options.paneColour);
  // Asked of the window and not taken from host, which New may have replaced; only the document
  // window gets the picture bar.
  if (window.host() == ViewerHost::Mdi) {
    registerListingPictures();
    window.CrearBotones2(options);
  } else {
    window.CrearBotones(options);
  }
  if (window.oTool) window.oTool->Adjust();
  // Comes after the buttons, because the height of the bar decides how many lines are left for the
  // grid.
  window.AdjClient();
  raw->PintaTodo();
  window.syncScrollBars();
  raw->updateButtons();
  if (controls::TMdiChild* child = window.mdiChild()) {
    (void)child->Activate();
    // Activating the document window may have changed its size, so the viewer is fitted to it
    // again.
    window.fillHost(child->nWidth(), child->nHeight());
  }
  (void)window.Activate();
  window.SetFocus();
  windowMade() = true;
  raw->oTimer = controls::TTimer::New(1000, [raw] { raw->focusOnce(); }, &window);
  raw->oTimer->Activate();
  // A modal viewer holds the program until it closes.
  if (window.lModal) {
    // Returns once the window is closed. If it comes back with the viewer still open, End is
    // called so that the listing finishes in either case.
    if (gui::DialogWindow* dw = window.dialogWindow()) {
      gui::ModalInfo info;
      info.kind = gui::ModalKind::Dialog;
      (void)gui::runModal(*dw, info);
    }
    if (!window.isEnded()) (void)window.End();
  }
  // After a modal run this points to a finished viewer among the closed ones; it stays valid until
  // the next WLISTNEW or closeAllViewers.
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
  // Reached when the viewer has no open window or its window refused to end. The object waits with
  // the closed ones until they are freed.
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
    // End takes the viewer out of viewers(), which moves the loop on; one without an open window
    // is removed here directly.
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
    // A page break on groups needs a key function as well; without one the listing runs through as
    // a single group.
    options.ejectOnGroup = request.pageBreakOnGroup && static_cast<bool>(request.groupKey);
    (void)WLISTNEW(request, options);
  });
}

}  // namespace listings
