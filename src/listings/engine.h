// The line listing engine: a caller hands it a work area positioned on its first record, a callback
// that prints and the conditions; the engine asks a destination and walks the records, raising the
// callback's events, while the callback writes at line and column positions through the output
// routines below, which go to the destination chosen.
//
// One listing runs at a time: the module state below is shared by every routine, and a listing
// started while another runs is refused with a message (busy()).
//
// Destinations (NDESTINOLISTADO): 0 none, 2 screen, 4 text file, 8 the main printer of the user's
// printer table, 16 a printer chosen in the print dialog, 32 and 128 a paged web page, 64 a
// spreadsheet. The printer destinations are offered only when the program can hold a printer
// object and a printer of the system stands behind the main printer; the web page is measured on
// the virtual A4 device and needs no printer; the screen needs a viewer (setScreenViewer).
#pragma once

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "base/value.h"
#include "listings/listing_printer.h"

namespace listings {

enum Destination : int {
  kDestNone = 0,
  kDestScreen = 2,
  kDestFile = 4,
  kDestPrinter = 8,
  kDestPrintDialog = 16,
  kDestWeb = 32,
  kDestSpreadsheet = 64,
  kDestWeb2 = 128,
};
inline constexpr int kAllDestinations = kDestScreen | kDestFile | kDestPrinter | kDestWeb | kDestSpreadsheet | kDestWeb2;

// Events raised to the callback.
enum ListingEvent : int {
  kEventNewPage = 1,
  kEventDetail = 2,
  kEventEnd = 3,
  kEventGroupEnd = 7,
  kEventFooter = 9,
  kEventGroupChange = 16,
  kEventRestart = 17,
};

// The callback: (event, line by reference, page by reference).
using ListingCallback = std::function<void(int event, int& line, int& page)>;

struct ListingRequest {
  ListingCallback callback;
  std::function<bool()> stop;              // default: never
  std::function<bool()> accept;            // default: every record
  std::function<base::Value()> groupKey;   // default: no groups
  std::string title = "Sin Titulo";
  bool pageBreakOnGroup = true;
  int allowed = kAllDestinations;          // the codes the caller allows (16 goes with 8)
  std::string alias;                       // default: the current work area
  std::function<void()> end;               // the end callback
  int footerLines = 0;
  std::string headerModel;                 // proposed header model code
  bool noHeader = false;
  bool landscape = false;
  std::string emptyMessage = "No hay datos con las condiciones pedidas";
  std::string emptyTitle = "Proceso cancelado";
};

enum class ListingOutcome {
  Listed,     // the destination ran (an aborted walk included)
  Empty,      // no record satisfied the conditions
  Cancelled,  // the destination question was cancelled, or a file name was not given
  Busy,       // another listing was running
  Failed,     // the destination could not be opened or written
};

// SELLISTAR: the entry (see the file's comment).
ListingOutcome SELLISTAR(const ListingRequest& request);

// QZ_WINDOWTOPRINTER: a listing shown on screen run again to a file, printer, web page or spreadsheet
// (the question offers 4, 8, 32, 64 and 128). Chosen, the work area goes to the listing's first
// record, event 17 is raised, the viewer closes keeping its data (leaveScreen) and the matching loop
// runs, with the listing's end callback. No choice, or a printer object that cannot be made, keeps
// the listing on screen (Cancelled, Failed) and calls nothing.
ListingOutcome QZ_WINDOWTOPRINTER(const ListingRequest& request, std::uint32_t firstRecord,
                                  const std::function<void()>& leaveScreen);

// The destinations offered for a mask: 16 with 8; printer codes only when a printer can be held;
// the screen only with a viewer.
int offeredDestinations(int mask);

// SELDESTINO(mask, destination, no header, header model, left margin, copies) -> 1; the destination
// is -1 when the question was cancelled. With the direct-to-file flag the answer is 4 at once.
int SELDESTINO(int mask, int& destination, bool noHeader, std::string& headerModel, int& margin, int& copies);

// ---- Output routines for the callback (each dispatches on the destination) ----
struct SayOptions {
  std::string picture;
  bool compressed = false;
  bool expanded = false;
  bool bold = false;
  bool right = false;
  bool centred = false;
  int width = 0;  // > 0: the text is wrapped on following lines at this width
  // Printers: colours for this text only, and a place in device pixels or millimetres from the
  // page's corner instead of a line and column of the grid.
  std::optional<int> textColour = std::nullopt;
  std::optional<int> backColour = std::nullopt;
  bool pixels = false;
  bool millimetres = false;
};
// SAYLISTADO(line (negative: the current line), column, value, options).
void SAYLISTADO(int line, int column, const base::Value& value, const SayOptions& options = {});
// LINLISTADO(line, column, line2, column2): a row of "-" in the text file.
void LINLISTADO(int line, int column, int line2, int column2, int colour = 0, int width = 0, int style = 0);
void COMPRESSED();
void EXPANDED();
void NORMALTYPE();
void BOLDACTIVATE();
void BOLDDEACTIVATE();

// ---- Accessors ----
int NPAGINAL();
int NLINEAL();
int NDESTINOLISTADO();
int NDESTINOLISTADO(int code);
int NMARGENIMP();
int NMARGENIMP(int columns);
bool LSETDIRECTOAFICHERO();
bool LSETDIRECTOAFICHERO(bool on);
std::string CLISTADOFICHERO();
bool LLSTFICHERO();
bool LLSTIMPRESORA();
// LSALTARPAGINAPRN: the line number is past the printer's lines per page (printer and web).
bool LSALTARPAGINAPRN();
void ABORTAR(bool on);
bool LABORTADO();
// True while a listing runs.
bool busy();
// ERRORLISTADO(code): the printer result's message under "ERROR DE LISTADO".
void ERRORLISTADO(int code);
std::string listingErrorText(int code);

// ---- The progress of a walk (DLGLISTAR) ----
struct ListingProgress {
  bool open = false;
  std::string title;    // label 101
  std::string page;     // label 102: "1", "--" for a file
  std::string elapsed;  // label 103: "mm:ss"
  std::string target;   // label 104
};
// DLGLISTAR(state, text): 0 opens, 1 updates the elapsed time, 2 closes, 3 shows a page number.
void DLGLISTAR(int state, std::string_view title = {}, std::string_view target = {}, int page = 0);
const ListingProgress& listingProgress();
// Called after each change of the progress (a window shows it; tests watch it, and may abort).
void setListingProgressObserver(std::function<void(const ListingProgress&)> observer);

// ---- Seams ----
// Opens a finished file with the system's default program (default: SHELLEXE16 "open").
void setDocumentOpener(std::function<void(const std::string&)> opener);
void openListingDocument(const std::string& file);
// The screen destination: runs the viewer for a request; none is set by default.
void setScreenViewer(std::function<void(const ListingRequest&)> viewer);
bool hasScreenViewer();

// Where the output routines write while a viewer paints (the screen destination).
class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;
  // SayVentana: the text already formatted, placed at a line and column of the window.
  virtual void SayVentana(int line, int column, const std::string& text, const SayOptions& options) = 0;
  // Linea: a horizontal line (both ends on one line); other lines draw nothing.
  virtual void Linea(int line, int column, int line2, int column2) = 0;
  // The font switches of the listing: the kind of print and the boldness of the next texts.
  virtual void ActivarFuente(FontKind /*kind*/) {}
  virtual void SetBold(bool /*bold*/) {}
};
// Raises an event of a viewer: while the callback runs the destination is the screen, the output
// routines write to `output` and the current line is `line`; what was there before comes back after.
void runOnScreen(ScreenOutput& output, const ListingCallback& callback, int event, int& line, int& flag);

// Back to a clean module state (tests).
void resetListingState();

void registerListingEngineFunctions();

}  // namespace listings
