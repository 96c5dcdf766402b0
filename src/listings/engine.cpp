// The line listing engine: module state, the walks of the file, spreadsheet and printer loops, the
// output routines and the accessors.
//
// Sections:
//   1. Module state
//   2. Accessors and messages
//   3. Progress
//   4. Output routines
//   5. The walks (file, spreadsheet, printer and web)
//   6. SELLISTAR
#include "listings/engine.h"

#include <map>
#include <optional>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/config_paths.h"
#include "frame/msgbox.h"
#include "frame/system_calls.h"
#include "gui/common_dialogs.h"
#include "listings/file_c.h"
#include "listings/listing_headers.h"
#include "listings/listing_printer.h"
#include "listings/progress_dialog.h"
#include "listings/spreadsheet.h"
#include "listings/text_writer.h"
#include "listings/viewer_return.h"
#include "listings/wait_notice.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/process.h"
#include "os/winpath.h"
#include "services/file_dialogs.h"

namespace listings {

// ============================================================================================
// 1. Module state
// ============================================================================================

namespace {

// This state outlives a run: the margin, the direct-to-file flag and the last file name are still
// there when the next listing starts, while the walks set page and line back to 0 themselves.
struct ListingState {
  int destination = kDestNone;
  ListingCallback callback;
  int page = 0;
  int line = 0;
  int footerLines = 0;
  int margin = 0;
  bool groupChanged = false;
  bool pageBreakOnGroup = true;
  std::string alias;
  std::function<bool()> accept;
  // Set through ABORTAR while a walk runs. The loops test it before each record, and the
  // destination's routine clears it afterwards, so an abort does not carry over to the next
  // listing.
  bool aborted = false;
  bool directToFile = false;
  std::string lastFile;
  bool printing = false;
  int printerResult = 0;
  bool running = false;
  // Text destination.
  std::unique_ptr<TextListing> text;
  // Spreadsheet destination.
  SheetCollector sheet;
  // Printer and web destinations.
  std::unique_ptr<ListingPrinter> printer;
  // The screen destination: the viewer painting now.
  ScreenOutput* screen = nullptr;
  bool inFooter = false;         // event 9 is being printed
  // Group totals are raised when the work area already stands on the next group's first record, or
  // past the last one, so a page header printed in the middle of them would otherwise show the
  // wrong record.
  bool repositioning = false;    // event 7 of the printer loop: the header sees the last record
  bool groupWithoutBreak = false;  // event 16 is being printed
  // Cleared before the events of an accepted record and set by overflowPage, so LISTAR2 can tell
  // whether the callback's own output has already moved the listing to a new page.
  bool pageStartedByOutput = false;
  std::uint32_t lastAccepted = 0;
  // Fonts asked while listing to a spreadsheet (flags only).
  FontKind sheetFont = FontKind::Normal;
  bool sheetBold = false;
};

// The state is a function-local static, built at the first call, so code that runs during program
// start-up can use it whatever the order in which source files are initialised. The accessors
// below follow the same pattern.
ListingState& state() {
  static ListingState s;
  return s;
}

ListingProgress& progress() {
  static ListingProgress p;
  return p;
}

std::function<void(const ListingProgress&)>& progressObserver() {
  static std::function<void(const ListingProgress&)> o;
  return o;
}

std::int64_t& progressStart() {
  static std::int64_t t = 0;
  return t;
}

std::int64_t& progressLastSecond() {
  static std::int64_t t = -1;
  return t;
}

std::function<void(const std::string&)>& documentOpener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}

std::function<void(const ListingRequest&)>& screenViewer() {
  static std::function<void(const ListingRequest&)> viewer;
  return viewer;
}

std::map<int, ListingPrinterFactory>& printerFactories() {
  static std::map<int, ListingPrinterFactory> f;
  return f;
}

// The callback works on local copies of line and page, which are stored back when it returns; that
// is how a header routine tells the engine where the details begin. Without a callback the event
// is dropped and both counters keep their values.
void raise(int event) {
  ListingState& s = state();
  if (!s.callback) return;
  int line = s.line;
  int page = s.page;
  s.callback(event, line, page);
  s.line = line;
  s.page = page;
}

// Holds the "one listing at a time" flag for a run.
class RunGuard {
 public:
  RunGuard() { state().running = true; }
  // Clearing the flag in the destructor covers the early returns of the entry points as well. A
  // guard must be created after the busy check: one made for a refused listing would clear the
  // flag of the listing still running.
  ~RunGuard() { state().running = false; }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;
};

}  // namespace

void setListingPrinterFactory(int destination, ListingPrinterFactory factory) {
  printerFactories()[destination] = std::move(factory);
}

bool hasListingPrinterFactory(int destination) { return printerFactories().count(destination) != 0; }

// Answers null both for a destination with no factory and for one registered with an empty
// function. SELLISTAR and QZ_WINDOWTOPRINTER turn a null printer into Failed.
std::unique_ptr<ListingPrinter> makeListingPrinter(int destination, std::string_view title, bool landscape) {
  auto it = printerFactories().find(destination);
  if (it == printerFactories().end() || !it->second) return nullptr;
  return it->second(destination, title, landscape);
}

void resetListingPrinterFactories() { printerFactories().clear(); }

ListingPrinter* currentListingPrinter() { return state().printer.get(); }

void setDocumentOpener(std::function<void(const std::string&)> opener) { documentOpener() = std::move(opener); }

void openListingDocument(const std::string& file) {
  if (documentOpener())
    documentOpener()(file);
  else
    (void)frame::SHELLEXE16("open", file);
}
void setScreenViewer(std::function<void(const ListingRequest&)> viewer) { screenViewer() = std::move(viewer); }
bool hasScreenViewer() { return static_cast<bool>(screenViewer()); }
void setListingProgressObserver(std::function<void(const ListingProgress&)> observer) {
  progressObserver() = std::move(observer);
}

// Assigning a fresh state also destroys any text output or printer object still held and drops the
// running flag, so this must not be called from inside a listing. The printer factories stay
// registered; resetListingPrinterFactories clears those.
void resetListingState() {
  resetListingHeaders();
  state() = ListingState{};
  progress() = ListingProgress{};
  progressObserver() = nullptr;
  documentOpener() = nullptr;
  screenViewer() = nullptr;
  progressLastSecond() = -1;
  setWaitNoticeObserver(nullptr);
  WL_ISRUNNING(nullptr);
}

// ============================================================================================
// 2. Accessors and messages
// ============================================================================================

int NPAGINAL() { return state().page; }
int NLINEAL() { return state().line; }
int NDESTINOLISTADO() { return state().destination; }
int NDESTINOLISTADO(int code) { return state().destination = code; }
int NMARGENIMP() { return state().margin; }
// A negative margin is stored as 0. The margin is added to columns for the screen, printer and web
// destinations, not for the text file or the spreadsheet.
int NMARGENIMP(int columns) { return state().margin = columns < 0 ? 0 : columns; }
bool LSETDIRECTOAFICHERO() { return state().directToFile; }
bool LSETDIRECTOAFICHERO(bool on) { return state().directToFile = on; }
std::string CLISTADOFICHERO() { return state().lastFile; }
bool LLSTFICHERO() { return state().destination == kDestFile || state().destination == kDestSpreadsheet; }
bool LLSTIMPRESORA() { return state().destination == kDestPrinter || state().destination == kDestPrintDialog; }
void ABORTAR(bool on) { state().aborted = on; }
bool LABORTADO() { return state().aborted; }

bool LSALTARPAGINAPRN() {
  const ListingState& s = state();
  return s.printer != nullptr && s.line > s.printer->linesPerPage();
}
bool busy() { return state().running; }

std::string listingErrorText(int code) {
  switch (code) {
    case -1: return "Error General";
    case -2: return "Error por interrupcion del usuario";
    case -3: return "Trabajo Cancelado";
    case -4: return "Espacio en disco insuficiente";
    case -5: return "Memoria insuficiente";
    default: return {};
  }
}

// A code without a text, such as 0 or a positive printer result, shows nothing, so callers can
// pass a result on without testing it first.
void ERRORLISTADO(int code) {
  const std::string text = listingErrorText(code);
  if (!text.empty()) frame::MsgStop(base::Value(text), base::Value("ERROR DE LISTADO"));
}

// The destination, output and line are put back after the callback, so paint events can be nested
// or arrive between other work without disturbing them. The callback changes the caller's line
// directly; the state's line is set once before the call and does not follow those changes.
void runOnScreen(ScreenOutput& output, const ListingCallback& callback, int event, int& line, int& flag) {
  if (!callback) return;
  ListingState& s = state();
  const int destination = s.destination;
  ScreenOutput* screen = s.screen;
  const int savedLine = s.line;
  s.destination = kDestScreen;
  s.screen = &output;
  s.line = line;
  callback(event, line, flag);
  s.destination = destination;
  s.screen = screen;
  s.line = savedLine;
}

// ============================================================================================
// 3. Progress
// ============================================================================================

const ListingProgress& listingProgress() { return progress(); }

void DLGLISTAR(int stateCode, std::string_view title, std::string_view target, int page) {
  ListingProgress& p = progress();
  // Updates that arrive while the progress is closed are ignored, so the walks and output routines
  // can report without checking whether it is open.
  if (stateCode != 0 && !p.open) return;
  switch (stateCode) {
    case 0:
      p = ListingProgress{};
      p.open = true;
      p.title = std::string(title);
      p.target = std::string(target);
      p.page = state().destination == kDestFile || state().destination == kDestSpreadsheet ? "--" : "1";
      p.elapsed = "00:00";
      progressStart() = os::ticks();
      // Second 0 counts as already shown, since the text starts at "00:00"; the first refresh
      // comes when a full second has passed.
      progressLastSecond() = 0;
      break;
    case 1: {
      const std::int64_t secondsPassed = (os::ticks() - progressStart()) / 1000;
      // The walks call this for each record they pass, so the window and the observer are
      // refreshed at most once for each second that goes by. A tick difference of 125000 gives 125
      // seconds and "02:05"; minutes are not carried into hours, so 3661 seconds shows as "61:01".
      if (secondsPassed == progressLastSecond()) return;
      progressLastSecond() = secondsPassed;
      p.elapsed = base::strZero(static_cast<double>(secondsPassed / 60), 2) + ":" +
                  base::strZero(static_cast<double>(secondsPassed % 60), 2);
      break;
    }
    case 2:
      p.open = false;
      break;
    case 3:
      // A text file or spreadsheet keeps the "--" set on opening, because its pages do not
      // correspond to paper.
      if (state().destination == kDestFile || state().destination == kDestSpreadsheet) return;
      p.page = std::to_string(page);
      break;
    default:
      return;
  }
  showListingProgress(p);
  if (progressObserver()) progressObserver()(p);
}

// ============================================================================================
// 4. Output routines
// ============================================================================================

namespace {

bool printerDestination(int d) { return d == kDestPrinter || d == kDestPrintDialog; }
bool webDestination(int d) { return d == kDestWeb || d == kDestWeb2; }

// A new page started from an output routine because the line passed the page (printer and web).
// Whether a page of the listing reaches the printer: every page, or those of the printer's range.
bool pagePrinted(int page) {
  const ListingState& s = state();
  const std::optional<std::pair<int, int>> range = s.printer ? s.printer->pageRange() : std::nullopt;
  return !range || (page >= range->first && page <= range->second);
}

// Whether a page is followed by another on paper: not after the last page of the range.
bool pageFollows(int page) {
  const ListingState& s = state();
  const std::optional<std::pair<int, int>> range = s.printer ? s.printer->pageRange() : std::nullopt;
  return !range || page < range->second;
}

// Whether the printer has a page open: the first page is started with the document and each page
// of the range starts the next one, except the range's last.
bool pageOpen() {
  const ListingState& s = state();
  const std::optional<std::pair<int, int>> range = s.printer ? s.printer->pageRange() : std::nullopt;
  return !range || s.page <= range->second;
}

// Ends the page that is left and starts the next one on paper, for a page of the range.
int nextPaperPage(ListingPrinter& p, int leaving) {
  // A page before the range leaves the paper alone, and the sheet opened with the document waits
  // for the first page that is printed. With a range of 2 to 4, leaving page 1 does nothing,
  // leaving 2 or 3 ends a sheet and starts another, and leaving 4 ends the sheet without starting
  // one. A negative result is a printer error and goes back to the caller.
  if (!pagePrinted(leaving)) return 0;
  int r = p.FinPagina();
  if (r >= 0 && pageFollows(leaving)) r = p.EmpiezaPagina();
  return r;
}

// Answers false when the page could not be started.
bool overflowPage() {
  ListingState& s = state();
  ListingPrinter& p = *s.printer;
  // The font in use belongs to the text that caused the overflow. The footer and header events may
  // change it, so it is kept here and put back once the new page is ready.
  const FontKind kind = p.fontKind();
  const bool bold = p.bold();
  if (s.footerLines > 0 && pagePrinted(s.page)) {
    // While this flag is set SAYLISTADO skips its page check. Footer lines lie past the normal
    // page limit, and without the flag the first of them would start another page from inside this
    // one.
    s.inFooter = true;
    raise(kEventFooter);
    s.inFooter = false;
  }
  if (printerDestination(s.destination)) {
    const int r = nextPaperPage(p, s.page);
    if (r < 0) {
      s.printerResult = r;
      ERRORLISTADO(r);
      return false;
    }
  }
  ++s.page;
  DLGLISTAR(3, {}, {}, s.page);
  std::optional<std::uint32_t> back;
  dbf::WorkArea* area = dbf::areaOf(s.alias);
  // During group totals the header must show the group that is ending, so the area goes to the
  // last accepted record for the header event and then returns. Without the return the walk would
  // go on from the wrong record and list one twice.
  if (s.repositioning && area && s.lastAccepted != 0) {
    back = area->recNo();
    (void)area->goTo(s.lastAccepted);
  }
  raise(kEventNewPage);
  if (back && area) (void)area->goTo(*back);
  s.pageStartedByOutput = true;
  p.ActivarFuente(kind);
  p.SetBold(bold);
  return true;
}

}  // namespace

// Formats the value and sends it to the current destination. On the printer and web destinations a
// line past the page limit first starts a new page, so callbacks can print without checking the
// page themselves; text on a page outside the printer's range is then discarded, although the page
// is still counted.
void SAYLISTADO(int line, int column, const base::Value& value, const SayOptions& o) {
  ListingState& s = state();
  if (line < 0) line = s.line;
  if (o.width > 0) {
    const std::vector<std::string> lines = wrapToWidth(listingText(value, o.picture), o.width);
    SayOptions one = o;
    one.width = 0;
    one.picture.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) SAYLISTADO(line + static_cast<int>(i), column, base::Value(lines[i]), one);
    return;
  }
  switch (s.destination) {
    case kDestScreen:
      if (s.screen) s.screen->SayVentana(line, column + s.margin, listingText(value, o.picture), o);
      return;
    case kDestFile:
      if (s.text) s.text->SAYFILE(line, column, value, o.picture, o.right, o.centred);
      return;
    case kDestSpreadsheet:
      s.sheet.SAYEXCEL(line, column, value, o.picture, o.right, o.centred);
      return;
    case kDestPrinter:
    case kDestPrintDialog:
    case kDestWeb:
    case kDestWeb2: {
      if (!s.printer) return;
      // Positions in pixels or millimetres are not grid lines, so they are not compared with the
      // lines per page and do not receive the margin.
      const bool placed = o.pixels || o.millimetres;
      if (!placed && !s.inFooter && line > s.printer->linesPerPage()) {
        // The flag is read before the overflow, and a text from the group change event is then
        // dropped: the header event of the new page has just run, and the group's line is not
        // repeated beneath it.
        const bool dropped = s.groupWithoutBreak;
        if (!overflowPage()) return;
        if (dropped) return;
        // The requested line belonged to the page that was left; the text goes to the line where
        // the header event left the counter.
        line = s.line;
      }
      if (!pagePrinted(s.page)) return;
      ListingPrinter& p = *s.printer;
      const FontKind kind = p.fontKind();
      const bool bold = p.bold();
      if (o.compressed) p.ActivarFuente(FontKind::Compressed);
      if (o.expanded) p.ActivarFuente(FontKind::Expanded);
      if (o.bold) p.SetBold(true);
      const bool coloured = o.textColour || o.backColour;
      // Giving one colour is enough: the text colour falls back to 0 and the background to white.
      // The colours and fonts set for this text are undone after it, so the options of one call do
      // not affect the next.
      if (coloured) p.PutPrnColor(o.textColour.value_or(0), o.backColour.value_or(gui::kWhite));
      if (placed)
        p.SayPrinterAt(line, column, listingText(value, o.picture), o.right, o.centred, o.pixels, o.millimetres);
      else
        p.SayPrinter(line, column + s.margin, listingText(value, o.picture), o.right, o.centred);
      if (coloured) p.DelPrnColor();
      p.ActivarFuente(kind);
      p.SetBold(bold);
      return;
    }
    default:
      return;
  }
}

// Lines are drawn where they are asked for, with no page check, so a callback that draws before it
// prints must make sure the page has room. A spreadsheet draws nothing.
void LINLISTADO(int line, int column, int line2, int column2, int colour, int width, int style) {
  ListingState& s = state();
  switch (s.destination) {
    case kDestScreen:
      if (s.screen) s.screen->Linea(line, column + s.margin, line2, column2 + s.margin);
      return;
    case kDestFile:
      if (s.text) s.text->LINEAFILE(line, column, line2, column2);
      return;
    case kDestPrinter:
    case kDestPrintDialog:
    case kDestWeb:
    case kDestWeb2:
      if (s.printer && pagePrinted(s.page))
        s.printer->Linea(line, column + s.margin, line2, column2 + s.margin, colour, width, style);
      return;
    default:
      return;
  }
}

namespace {

// An empty optional leaves that attribute as it is, so switching to compressed print keeps bold
// and the reverse. A text file listing has no printer object, so a switch has no effect there.
void fontSwitch(std::optional<FontKind> kind, std::optional<bool> bold) {
  ListingState& s = state();
  if (s.destination == kDestSpreadsheet) {
    if (kind) s.sheetFont = *kind;
    if (bold) s.sheetBold = *bold;
    return;
  }
  if (s.destination == kDestScreen) {
    if (s.screen && kind) s.screen->ActivarFuente(*kind);
    if (s.screen && bold) s.screen->SetBold(*bold);
    return;
  }
  if (!s.printer) return;
  if (kind) s.printer->ActivarFuente(*kind);
  if (bold) s.printer->SetBold(*bold);
}

}  // namespace

void COMPRESSED() { fontSwitch(FontKind::Compressed, std::nullopt); }
void EXPANDED() { fontSwitch(FontKind::Expanded, std::nullopt); }
void NORMALTYPE() { fontSwitch(FontKind::Normal, std::nullopt); }
void BOLDACTIVATE() { fontSwitch(std::nullopt, true); }
void BOLDDEACTIVATE() { fontSwitch(std::nullopt, false); }

// ============================================================================================
// 5. The walks
// ============================================================================================

namespace {

// A missing condition answers the fallback: the walks pass false for stop, so they run to the end
// of the area, and true for accept, so each record is listed.
bool holds(const std::function<bool()>& condition, bool fallback) { return condition ? condition() : fallback; }

// The walk shared by the file and spreadsheet loops; answers whether some record was accepted.
bool walkToFile(const ListingRequest& r, dbf::WorkArea& area) {
  ListingState& s = state();
  s.page = 0;
  s.line = 0;
  bool accepted = false;
  base::Value key;
  while (!area.eof() && !holds(r.stop, false) && !s.aborted) {
    if (holds(r.accept, true)) {
      bool changed = false;
      if (r.groupKey) {
        base::Value k = r.groupKey();
        // Keys are taken from accepted records alone, and the first one has nothing to compare
        // with. For keys A, A, B the change is seen at the third record, so event 7 for group A is
        // raised while the area already stands on the B record.
        if (accepted && !base::equals(k, key)) changed = true;
        key = k;
      }
      accepted = true;
      s.lastAccepted = area.recNo();
      if (s.page == 0 || changed) {
        if (changed) {
          raise(kEventGroupEnd);
          s.groupChanged = true;
        }
        if (!(changed && !r.pageBreakOnGroup)) {
          ++s.page;
          DLGLISTAR(3, {}, {}, s.page);
          raise(kEventNewPage);
        } else {
          // Groups that share a page are separated by moving on one line instead of raising the
          // new page event.
          ++s.line;
        }
      }
      raise(kEventDetail);
      ++s.line;
    }
    (void)area.skip(1);
    DLGLISTAR(1);
    // Pending events run between records, which keeps the program responding and gives an abort
    // request the chance to be seen by the loop's next test.
    os::runPendingEvents();
  }
  // The last group has no following record to close it, so its end event is raised here, before
  // the final one. An empty or aborted walk raises neither.
  if (accepted && !s.aborted) {
    raise(kEventGroupEnd);
    raise(kEventEnd);
  }
  return accepted;
}

void runEnd(const ListingRequest& r) {
  if (r.end) r.end();
}

// LOPENFILE: the text output, a new temporary file in the current folder when listing directly to a
// file, else a file chosen in the save dialog.
std::optional<TFileC> LOPENFILE() {
  TFileC::DialogSettings d;
  d.title = " Fichero de listado";
  d.filter = "Ficheros de texto (*.txt)|*.txt|Listados (*.lst;*.lis)|*.lst;*.lis|Documentos (*.doc)|*.doc|"
             "Write (*.wri)|*.wri";
  d.defaultExtension = "TXT";
  d.startFolder = ".\\";
  d.askOverwrite = true;
  TFileC f = state().directToFile ? TFileC::New("", true, TFileC::kTemporary, "lst")
                                  : TFileC::New("", true, TFileC::kSaveDialog, "lst", d);
  if (!f.lOpen()) return std::nullopt;
  return f;
}

ListingOutcome LISTAR2F(const ListingRequest& r, dbf::WorkArea& area) {
  ListingState& s = state();
  std::optional<TFileC> file = LOPENFILE();
  if (!file) {
    runEnd(r);
    return ListingOutcome::Cancelled;
  }
  s.text = std::make_unique<TextListing>(std::move(*file));
  DLGLISTAR(0, r.title, s.text->fileName());
  runWithListingProgress([&] { walkToFile(r, area); });
  const bool aborted = s.aborted;
  s.aborted = false;
  DLGLISTAR(2);
  // The name is copied while the text output still exists, because it is needed for the last file
  // name and the error message after that object is gone.
  const std::string name = s.text->fileName();
  // A stopped listing is not a listing: the part written goes, and whatever file had the chosen
  // name before stays as it was.
  if (aborted) {
    s.text->discard();
    s.text.reset();
    s.lastFile.clear();
    runEnd(r);
    return ListingOutcome::Cancelled;
  }
  // The file is closed and its name stored before the end callback runs, so the callback can find
  // the finished file through CLISTADOFICHERO.
  const bool written = s.text->close();
  s.text.reset();
  s.lastFile = name;
  runEnd(r);
  if (!written) {
    frame::MsgStop(base::Value("No se pudo escribir el fichero " + name), base::Value("ERROR DE LISTADO"));
    return ListingOutcome::Failed;
  }
  return ListingOutcome::Listed;
}

// The spreadsheet's file name: asked until a name is given that is new or may be replaced.
std::string askSheetName() {
  for (;;) {
    std::string start = frame::CGETCONFIGPATH("listar.excell");
    if (start.empty() || !os::folderExists(start)) start = std::string(services::kMyComputerFolder);
    std::string name = gui::chooseSaveFile("Por favor, escriba el nombre del fichero", "Excel (*.xls) | *.xls", start, {});
    if (name.empty()) return {};
    // The folder is remembered before the overwrite question, so if the user declines, the next
    // round of the dialog opens in the folder just chosen.
    if (const std::string folder = os::folderOf(name); !folder.empty())
      frame::SETCONFIGPATH("listar.excell", os::withoutFinalSeparators(folder));
    // The extension is added before the existence test, so the test applies to the final name:
    // "ventas" becomes "ventas.xls" and an existing "ventas.xls" is noticed.
    if (!os::hasExtensionDot(name)) name += ".xls";
    if (os::fileExists(name) &&
        !frame::MsgYesNo(base::Value("El fichero ya existe. ¿Desea sobrescribirlo?"), base::Value("Atención")))
      continue;
    return name;
  }
}

ListingOutcome LISTAREXCEL(const ListingRequest& r, dbf::WorkArea& area) {
  ListingState& s = state();
  // Cells are collected in memory during the walk and written afterwards, so anything left from an
  // earlier run must be dropped first. The file name is asked after the walk, and cancelling it
  // discards the collected sheet's output.
  s.sheet.reset();
  DLGLISTAR(0, r.title, "excel");
  runWithListingProgress([&] { walkToFile(r, area); });
  const bool aborted = s.aborted;
  s.aborted = false;
  DLGLISTAR(2);
  // An abort ends the run before the name question: nothing is written and no document is opened,
  // and the outcome is still Listed.
  if (aborted) {
    runEnd(r);
    return ListingOutcome::Listed;
  }
  const std::string name = askSheetName();
  if (name.empty()) {
    frame::MsgStop(base::Value("Operación cancelada"), base::Value("Atención"));
    runEnd(r);
    return ListingOutcome::Cancelled;
  }
  bool cut = false;
  bool written = false;
  {
    // The notice lives just for this block, so it is gone before the message boxes below can
    // appear.
    const WaitNotice wait;
    written = s.sheet.write(name, cut);
  }
  s.sheet.reset();
  runEnd(r);
  if (!written) {
    frame::MsgStop(base::Value("No se pudo escribir el fichero " + name), base::Value("ERROR DE LISTADO"));
    return ListingOutcome::Failed;
  }
  s.lastFile = name;
  if (cut)
    frame::MsgAlert(base::Value("La hoja de cálculo admite 256 columnas y 16384 filas: el listado se ha recortado."),
                    base::Value("Atención"));
  openListingDocument(name);
  return ListingOutcome::Listed;
}

// LISTAR2: the printer and web loop.
ListingOutcome LISTAR2(const ListingRequest& r, dbf::WorkArea& area, int copies) {
  ListingState& s = state();
  ListingPrinter* p = s.printer.get();
  // The area's position is kept for the case where the printer is not usable after its orientation
  // and copies have been set; the area then goes back to where the caller had it.
  const std::uint32_t start = area.recNo();
  if (printerDestination(s.destination) && p) {
    if (r.landscape)
      p->SetOrientation(2, copies);
    else if (copies > 1)
      p->SetOrientation(1, copies);
  }
  if (!p || !p->Ok()) {
    (void)area.goTo(start);
    runEnd(r);
    s.printer.reset();
    return ListingOutcome::Failed;
  }
  p->SetLinFootI(s.footerLines);
  s.page = 0;
  s.line = 0;
  s.printerResult = 0;
  const std::string target = p->description().empty() ? "Generando listado..." : p->description();
  DLGLISTAR(0, r.title, target);
  if (printerDestination(s.destination)) {
    // The document must be started before its first page. A negative result from either call keeps
    // the loop from starting, and the cleanup after it reports the error and aborts the document.
    s.printerResult = p->EmpiezaDoc(r.title);
    if (s.printerResult >= 0) s.printerResult = p->EmpiezaPagina();
  }
  bool accepted = false;
  base::Value key;
  runWithListingProgress([&] {
    while (!area.eof() && !holds(r.stop, false) && !s.aborted && s.printerResult >= 0) {
      if (holds(r.accept, true)) {
        bool changed = false;
        if (r.groupKey) {
          base::Value k = r.groupKey();
          if (accepted && !base::equals(k, key)) changed = true;
          key = k;
        }
        accepted = true;
        s.pageStartedByOutput = false;
        // A page break between records comes when the line has passed the limit, before the first
        // accepted record, or on a change of group. The engine does not set the line back itself:
        // the new page event must do it, or the next record would break the page again.
        if (s.line > p->linesPerPage() || s.page == 0 || changed) {
          if (changed) {
            s.repositioning = true;
            raise(kEventGroupEnd);
            s.repositioning = false;
            s.groupChanged = true;
          }
          if (!(changed && !r.pageBreakOnGroup)) {
            if (s.page > 0 && pagePrinted(s.page)) {
              // A page that ends because it is full gets its footer event; one that ends with its
              // group has had the group end event instead.
              if (s.footerLines > 0 && !changed) {
                s.inFooter = true;
                raise(kEventFooter);
                s.inFooter = false;
              }
              if (printerDestination(s.destination)) {
                s.printerResult = nextPaperPage(*p, s.page);
                // Leaving the loop here skips the header and the detail. The negative result also
                // suppresses the closing events and sends the cleanup down its error path.
                if (s.printerResult < 0) break;
              }
              DLGLISTAR(3, {}, {}, s.page + 1);
            }
            ++s.page;
            raise(kEventNewPage);
          } else {
            s.groupWithoutBreak = true;
            raise(kEventGroupChange);
            s.groupWithoutBreak = false;
            // If the totals or the group change event already overflowed, the new page separates
            // the groups and an extra line would only push the detail down.
            if (!s.pageStartedByOutput) ++s.line;
          }
        }
        // Stored after the group events, so that during them it still names the last record of the
        // group that is ending, which is the one overflowPage returns to for its header.
        s.lastAccepted = area.recNo();
        raise(kEventDetail);
        ++s.line;
      }
      (void)area.skip(1);
      DLGLISTAR(1);
      os::runPendingEvents();
    }
    if (accepted && s.printerResult >= 0 && !s.aborted) {
      s.repositioning = true;
      raise(kEventGroupEnd);
      s.repositioning = false;
      raise(kEventEnd);
    }
  });
  const bool aborted = s.aborted;
  if (printerDestination(s.destination)) {
    if (s.printerResult < 0) {
      ERRORLISTADO(s.printerResult);
      p->AbortDoc();
    } else if (s.aborted) {
      // When the listing has gone past the printer's range no page is open any more: after a range
      // of 2 to 4, page 4 was ended when it was left, and ending a page again here would have no
      // page to match.
      if (pageOpen()) (void)p->FinPagina();
      p->AbortDoc();
    } else {
      if (pageOpen()) (void)p->FinPagina();
      p->FinDoc();
    }
  }
  s.aborted = false;
  DLGLISTAR(2);
  p->SetLinFootI(0);
  p->ActivarFuente(FontKind::Normal);
  // A stopped listing's pages are not offered as a web page: the writer's job goes with them.
  if (webDestination(s.destination) && !aborted) p->Activate();
  // The end callback runs while the printer object still exists, so currentListingPrinter still
  // answers it. The local pointer refers to the same object and must not be used after the reset
  // below.
  runEnd(r);
  s.margin = 0;
  p->End();
  s.printer.reset();
  return s.printerResult < 0 ? ListingOutcome::Failed : ListingOutcome::Listed;
}

}  // namespace

// ============================================================================================
// 6. SELLISTAR
// ============================================================================================

ListingOutcome SELLISTAR(const ListingRequest& request) {
  ListingState& s = state();
  // The check comes before the guard and before any state is changed, so a refused call, for
  // instance from an event handled during a walk, leaves the running listing as it was.
  if (s.running) {
    frame::MsgStop(base::Value("Ya se está generando un listado: espere a que termine."), base::Value("Atención"));
    return ListingOutcome::Busy;
  }
  RunGuard guard;
  // A viewer that waits for this listing comes back however the run ends; a listing shown on
  // screen brings it back when its own viewer closes.
  struct ViewerBack {
    bool onScreen = false;
    // Locals are destroyed in reverse order, so this runs before the guard's destructor and busy()
    // still answers true while the waiting viewer comes back. It also covers the empty and
    // cancelled returns.
    ~ViewerBack() {
      if (!onScreen) (void)EVALFINLISTADO();
    }
  } viewerBack;
  ListingRequest r = request;
  dbf::WorkArea* area = r.alias.empty() ? dbf::currentArea() : dbf::areaOf(r.alias);
  s.callback = r.callback;
  s.footerLines = r.footerLines;
  s.pageBreakOnGroup = r.pageBreakOnGroup;
  s.accept = r.accept;
  s.groupChanged = false;
  s.alias = area ? area->alias() : std::string();
  // The first record that satisfies the accept condition.
  bool found = false;
  if (area) {
    // The search leaves the area on the first record to list, and the walk goes on from there. It
    // comes before the destination question, so the user is not asked where to send a listing with
    // no records.
    while (!area->eof() && !holds(r.stop, false)) {
      if (holds(r.accept, true)) {
        found = true;
        break;
      }
      (void)area->skip(1);
    }
  }
  if (!found) {
    // Listing directly to a file is silent about an empty result; the caller learns of it from the
    // Empty outcome.
    if (!s.directToFile) frame::MsgStop(base::Value(r.emptyMessage), base::Value(r.emptyTitle));
    runEnd(r);
    return ListingOutcome::Empty;
  }
  int destination = kDestNone;
  int copies = 1;
  int margin = s.margin;
  std::string model = r.headerModel;
  SELDESTINO(r.allowed, destination, r.noHeader, model, margin, copies);
  if (destination <= 0) {
    runEnd(r);
    return ListingOutcome::Cancelled;
  }
  s.margin = margin;
  s.destination = destination;
  if (!r.noHeader) CACTIVO(model);
  ListingOutcome outcome = ListingOutcome::Listed;
  switch (destination) {
    case kDestScreen:
      // The viewer lives on after this returns and raises its own events (runOnScreen).
      if (screenViewer()) {
        viewerBack.onScreen = true;
        // With a viewer the end callback is not called from here, since the viewer still needs the
        // listing's data after this function returns.
        screenViewer()(r);
      } else
        runEnd(r);
      break;
    case kDestFile:
      outcome = LISTAR2F(r, *area);
      break;
    case kDestSpreadsheet:
      outcome = LISTAREXCEL(r, *area);
      break;
    case kDestPrinter:
    case kDestPrintDialog:
    case kDestWeb:
    case kDestWeb2:
      s.printer = makeListingPrinter(destination, r.title, r.landscape);
      if (s.printer && s.printer->Ok()) {
        s.printing = printerDestination(destination);
        outcome = LISTAR2(r, *area, copies);
        s.printing = false;
      } else {
        s.printer.reset();
        runEnd(r);
        outcome = ListingOutcome::Failed;
      }
      break;
    default:
      runEnd(r);
      outcome = ListingOutcome::Cancelled;
      break;
  }
  s.destination = kDestNone;
  return outcome;
}

ListingOutcome QZ_WINDOWTOPRINTER(const ListingRequest& request, std::uint32_t firstRecord,
                                  const std::function<void()>& leaveScreen) {
  ListingState& s = state();
  if (s.running) {
    frame::MsgStop(base::Value("Ya se está generando un listado: espere a que termine."), base::Value("Atención"));
    return ListingOutcome::Busy;
  }
  RunGuard guard;
  const ListingRequest& r = request;
  dbf::WorkArea* area = r.alias.empty() ? dbf::currentArea() : dbf::areaOf(r.alias);
  if (area == nullptr) return ListingOutcome::Failed;
  int destination = kDestNone;
  int copies = 1;
  int margin = s.margin;
  std::string model = r.headerModel;
  SELDESTINO(kDestFile | kDestPrinter | kDestWeb | kDestSpreadsheet | kDestWeb2, destination, r.noHeader, model, margin,
             copies);
  // No choice keeps the listing on screen.
  if (destination <= 0 || destination == kDestScreen) return ListingOutcome::Cancelled;
  std::unique_ptr<ListingPrinter> printer;
  const bool toPrinter = destination == kDestPrinter || destination == kDestPrintDialog || webDestination(destination);
  if (toPrinter) {
    // The printer object is made before the shared state is overwritten below, so a failure leaves
    // the callback, alias and margin of the listing on screen untouched.
    printer = makeListingPrinter(destination, r.title, r.landscape);
    // Without a printer object the listing stays on screen.
    if (!printer || !printer->Ok()) return ListingOutcome::Failed;
  }
  s.callback = r.callback;
  s.footerLines = r.footerLines;
  s.pageBreakOnGroup = r.pageBreakOnGroup;
  s.accept = r.accept;
  s.groupChanged = false;
  s.alias = area->alias();
  s.margin = margin;
  s.destination = destination;
  s.page = 0;
  s.line = 0;
  if (!r.noHeader) CACTIVO(model);
  (void)area->goTo(firstRecord);
  // The restart event lets the callback clear what it accumulated while painting on screen, such
  // as totals. It may move the record pointer, so the area is positioned again afterwards for the
  // walk.
  raise(kEventRestart);
  (void)area->goTo(firstRecord);
  // The viewer closes keeping its data; this run calls the end callback.
  if (leaveScreen) leaveScreen();
  ListingOutcome outcome = ListingOutcome::Listed;
  switch (destination) {
    case kDestFile:
      outcome = LISTAR2F(r, *area);
      break;
    case kDestSpreadsheet:
      outcome = LISTAREXCEL(r, *area);
      break;
    default:
      s.printer = std::move(printer);
      s.printing = printerDestination(destination);
      outcome = LISTAR2(r, *area, copies);
      s.printing = false;
      break;
  }
  s.destination = kDestNone;
  (void)EVALFINLISTADO();
  return outcome;
}

}  // namespace listings
