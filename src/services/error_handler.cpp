// The error handler, the error report Error.log and the dialogs around it.
//
// Sections:
//   1. The error record, ERRORMESSAGE and CGETINFO
//   2. The report: facts, sections, the log's place
//   3. The dialogs: error dialog, last-report viewer, mail data, notice
//   4. The handler: ERRORSYS, ERRORDIALOG, runGuarded
//   5. The module's small routines
#include "services/error_handler.h"


#include <malloc.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <random>

#include "base/codepage.h"
#include "base/date.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/transform.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/clauses.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/msgbox.h"
#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/session.h"
#include "gui/text_layout.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/user_folders.h"
#include "os/winpath.h"
#include "services/mail.h"
#include "services/tsayref.h"

namespace services {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kLastCallLevel = 73;  // levels 2..73 of the runtime: at most 72 routines
// The report walks area numbers 1 to this one and lists at most kMaxOrders orders for each.
constexpr int kMaxAreas = 255;
constexpr int kMaxOrders = 15;

std::string g_logFolder;                 // a test's folder for Error.log; "" = the user's state folder
std::function<bool()> g_shiftProbe;      // a test's Shift key; none = the keyboard's
// Set by LOGEND, read through logEndFlag and cleared by resetErrorHandler; nothing else here acts
// on it.
bool g_logEnd = false;

// A whole number right-aligned in at least `width` positions. The report's layout gives each figure
// its width; a larger figure widens its place rather than lose digits (a handle limit of 2000 is
// never "200") or turn into asterisks.
std::string reportNumber(std::int64_t n, int width) {
  // The width grows to the figure's own length before padding: 7 in three positions gives two
  // spaces and 7, while 2000 stays 2000.
  return base::padL(std::to_string(n), std::max<std::size_t>(static_cast<std::size_t>(width), std::to_string(n).size()));
}

// A size in the layout of the picture "9,999,999": thousands separated by commas, right-aligned in
// nine positions, and wider when the figure needs it (a program file of 52 MB prints "52,345,678").
std::string reportBytes(std::int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in 1234567 that
    // is before index 1 (six left) and index 4 (three left), giving 1,234,567. The test on i keeps
    // a comma from opening the number.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  // The sign is added after grouping, so it is not counted as a digit when the commas are placed.
  if (n < 0) grouped.insert(grouped.begin(), '-');
  return base::padL(grouped, std::max<std::size_t>(9, grouped.size()));
}

}  // namespace

// =================================================================================================
// 1. The error record, ERRORMESSAGE and CGETINFO
// =================================================================================================

ErrorRecord errorRecordOf(const base::RuntimeError& e) {
  ErrorRecord r;
  r.genCode = e.genCode;
  r.osCode = e.osCode;
  r.subSystem = base::Value(e.subSystem);
  r.subCode = base::Value(static_cast<double>(e.subCode));
  r.description = base::Value(e.description);
  r.operation = e.operation;
  r.fileName = e.fileName;
  // An empty argument list leaves args unset, and the report then omits its "Args:" block
  // altogether.
  if (!e.args.empty()) r.args = e.args;
  return r;
}

std::string ERRORMESSAGE(const ErrorRecord& e) {
  std::string m = e.osCode == 0 ? (e.severity > 1 ? "Error " : "Atención")
                                : "(Error DOS " + std::to_string(e.osCode) + ") ";
  m += e.subSystem.isText() ? e.subSystem.text() : std::string("???");
  m += e.subCode.isNumber() ? "/" + base::allTrim(base::str(e.subCode.number())) : std::string("/???");
  if (e.description.isText()) m += " " + e.description.text();
  if (!e.operation.empty()) m += ": " + e.operation;
  else if (!e.fileName.empty()) m += ": " + e.fileName;
  return m;
}

// Short form of a value: text in quotes, an object by its class, an array by its length (three
// items give "Longitud:    3"). An object value that holds no object gives an empty class name.
std::string CGETINFO(const base::Value& value) {
  if (value.isText()) return "\"" + value.text() + "\"";
  if (value.isObject()) return "Clase: " + (value.object() ? value.object()->className() : std::string());
  if (value.isArray()) return "Longitud: " + reportNumber(static_cast<std::int64_t>(value.array()->size()), 4);
  return controls::textOfValue(value);
}

// =================================================================================================
// 2. The report
// =================================================================================================

namespace {

// "Ruta y Nombre" and the rest: the program file as a Windows text.
std::string programPath() { return GETSECUREPATH() + gui::programFileName(); }

// "6.1.0-18-amd64" -> 6, 1, 0.
void kernelVersion(int& major, int& minor, int& build) {
  // If uname fails the three numbers stay as the caller had them. A release text that stops
  // matching the pattern part way fills only the numbers before that point.
  struct utsname u {};
  if (::uname(&u) != 0) return;
  std::sscanf(u.release, "%d.%d.%d", &major, &minor, &build);
}

std::string logical(bool on) { return on ? ".T." : ".F."; }

// The underline has as many = signs as the title has bytes, which lines up as long as the text
// uses one byte per character.
void title(std::string& out, std::string_view text) {
  out += kCrLf;
  out += text;
  out += kCrLf;
  out += std::string(text.size(), '=');
  out += kCrLf;
}

void line(std::string& out, std::string_view text) {
  out += text;
  out += kCrLf;
}

// Reads the open tables as they stand at the time of the call, without selecting any of them, so
// the current area is the same afterwards.
void workAreasSection(std::string& out) {
  const int current = dbf::currentAreaNumber();
  for (int n = 1; n <= kMaxAreas; ++n) {
    dbf::WorkArea* area = dbf::areaAt(n);
    if (area == nullptr || area->alias().empty()) continue;
    line(out, "");
    line(out, reportNumber(n, 3) + ": " + (n == current ? "=> " : " ") + base::padR(area->alias(), 15) +
                  base::space(20) + "RddName: " + "DBFCDX");
    line(out, " ==============================");
    line(out, " RecNo RecCount BOF EOF");
    line(out, " " + base::transform(base::Value(static_cast<double>(area->recNo())), "99999") + " " +
                  base::transform(base::Value(static_cast<double>(area->lastRec())), "99999") + " " +
                  logical(area->bof()) + " " + logical(area->eof()));
    line(out, "");
    line(out, " Indices en uso " + base::space(23) + "TagName");
    const std::vector<dbf::WorkArea::OrderInfo> orders = area->orders();
    const int active = area->orderNumber();
    // Order numbers start at 1 and the vector at 0. Orders without a key are passed over without
    // renumbering the rest, so the arrow still falls on the active one.
    for (int i = 1; i <= static_cast<int>(orders.size()) && i <= kMaxOrders; ++i) {
      const auto& order = orders[i - 1];
      if (order.key.empty()) continue;
      line(out, base::space(8) + (i == active ? "=> " : " ") + base::padR(order.key, 35) + order.name);
    }
    line(out, "");
    // The table engine keeps no relations between work areas, so none is ever listed.
    line(out, " Relaciones en uso");
  }
}

}  // namespace

// Turns the recorded frames into the lines shown in the report and, for the first of them, in the
// dialog. Frames without a routine name are dropped and do not use up the limit: 100 named frames
// give 72 lines.
std::vector<std::string> callStackLines(const std::vector<CallFrame>& stack) {
  std::vector<std::string> lines;
  for (const CallFrame& f : stack) {
    if (static_cast<int>(lines.size()) >= kLastCallLevel - 1) break;
    if (f.routine.empty()) continue;
    lines.push_back(" Llamado desde " + f.routine + "(" + std::to_string(f.line) + ")");
  }
  return lines;
}

// Collects from the system what the report prints. A system call that fails leaves its field at
// its starting value, so one missing fact does not stop the report. Keeping this apart from
// errorReportText lets the text be made from made-up facts.
ErrorReportFacts currentReportFacts() {
  ErrorReportFacts f;
  f.programPath = programPath();
  f.programSize = os::fileSize(f.programPath).value_or(0);
  if (const std::optional<os::FileTime> t = os::fileTime(f.programPath)) f.programDate = t->date;
  struct rlimit files {};
  // rlim_cur is the limit in force for this process now, not the ceiling it could be raised to.
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) f.handleCount = static_cast<int>(files.rlim_cur);
  f.now = os::localNow();
  struct utsname u {};
  if (::uname(&u) == 0) f.cpuType = u.machine;
  struct sysinfo si {};
  // The kernel counts memory in units of mem_unit bytes. Widening before the product keeps it from
  // overflowing where unsigned long has 32 bits.
  if (::sysinfo(&si) == 0) f.physicalMemory = static_cast<std::uint64_t>(si.totalram) * si.mem_unit;
  kernelVersion(f.versionMajor, f.versionMinor, f.versionBuild);
  f.versionPlatform = 0;  // Linux has no platform id; the Windows one is not ours to claim
  f.windowCaptions = GETTASKS2();
  // Heap blocks and blocks mapped on their own are counted separately by the allocator, so their
  // sum is the memory handed out by malloc.
  const struct mallinfo2 mi = ::mallinfo2();
  f.memoryInUse = static_cast<std::int64_t>(mi.uordblks + mi.hblkhd);
  struct rusage ru {};
  // Linux gives ru_maxrss in kilobytes: 2048 becomes 2097152 bytes. This is the peak of resident
  // memory while memoryInUse counts the heap, so the two figures do not measure the same thing.
  if (::getrusage(RUSAGE_SELF, &ru) == 0) f.memoryPeak = static_cast<std::int64_t>(ru.ru_maxrss) * 1024;
  return f;
}

// Composes the whole report in memory, section after section, with CRLF line ends. The error, the
// stack and the facts come in as arguments, but the tables section reads the open work areas
// directly, so the call has to come before they are closed.
std::string errorReportText(const ErrorRecord& e, const std::vector<CallFrame>& stack, const ErrorReportFacts& facts) {
  std::string out;
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", facts.now.hour, facts.now.minute, facts.now.second);
  const base::Date today = base::makeDate(facts.now.year, facts.now.month, facts.now.day);

  title(out, "Aplicacion");
  line(out, " Ruta y Nombre: " + facts.programPath);
  line(out, " Tamaño: " + reportBytes(facts.programSize) + " bytes" + " Fecha : " + base::dToC(facts.programDate));
  line(out, " Maximo nº manejadores de ficheros: ( SetHandleCount() )" + reportNumber(facts.handleCount, 3));
  line(out, " Error ocurrido el: " + base::dToC(today) + ", " + time);
  line(out, " Descripción del error: " + ERRORMESSAGE(e));
  if (e.args) {
    line(out, " Args:");
    // The list shows arguments from 1, with the type letter before the value: a text "abc" in
    // first place prints as [   1] = C and its text.
    for (size_t i = 0; i < e.args->size(); ++i) {
      const base::Value& a = (*e.args)[i];
      line(out, " [" + reportNumber(static_cast<std::int64_t>(i + 1), 4) + "] = " + std::string(1, a.typeLetter()) + " " +
                    controls::textOfValue(a));
    }
  }

  const std::vector<std::string> calls = callStackLines(stack);
  title(out, "Secuencia de llamadas");
  for (const std::string& c : calls) line(out, c);

  title(out, "Sistema");
  line(out, " Tipo de CPU: " + facts.cpuType);
  // Whole megabytes, with the remainder dropped: 8589934592 bytes print as 8192.
  line(out, " Memoria Hardware : " + std::to_string(facts.physicalMemory) + " (" +
                std::to_string(facts.physicalMemory / (1024 * 1024)) + " megas)");
  line(out, "");
  line(out, " Recursos sistema libres: % ");
  line(out, " Recursos GDI : % ");
  line(out, " Recursos usuario : % ");
  line(out, "");
  line(out, " Versiones Windows y MsDos: " + base::str(facts.versionMajor, 2) + "." + base::str(facts.versionMinor, 2) +
                ", " + base::str(facts.versionBuild, 2) + "." + base::str(facts.versionPlatform, 2));
  line(out, " Total aplicaciones Windows activas: " + base::padL("0", 3));
  for (size_t i = 0; i < facts.windowCaptions.size(); ++i)
    line(out, " " + reportNumber(static_cast<std::int64_t>(i + 1), 3) + " " + facts.windowCaptions[i]);

  // Only the routines' names: their parameters and locals are not recorded, so no value (a password
  // typed, a key) can reach the report through this section.
  title(out, "Variables en uso");
  line(out, " Procedimiento Tipo Valor");
  line(out, " ==========================");
  for (const CallFrame& f : stack) {
    // The address difference is the frame's index. The cut counts positions, unnamed frames
    // included, so with unnamed frames this list can end sooner than the one from callStackLines.
    if (&f - stack.data() >= kLastCallLevel - 1) break;
    if (!f.routine.empty()) line(out, " " + f.routine);
  }

  title(out, "RDDs Enlazados");
  line(out, " DBFCDX");

  title(out, "Bases de datos en uso");
  workAreasSection(out);

  title(out, "Clases en uso :");

  // The xBase runtime's static segment has no counterpart: no module-state variables are counted.
  title(out, "Análisis de memoria");
  // The figures of the static part are fixed text. Only the two dynamic ones below come from the
  // facts.
  line(out, " Consumo de memoria estática ");
  line(out, " Segmento DATOS : 64k");
  line(out, " Tamaño Inicial: 0 bytes (SYMP=0, Stack=0, Heap=0)");
  line(out, " Stack : 65535 bytes");
  line(out, " 0 Variables estáticas: 0 bytes");
  line(out, "");
  line(out, " Consumo de Memorica Dinámica :");
  line(out, " Valor Actual : " + reportNumber(facts.memoryInUse, 10) + " bytes");
  line(out, " Valor máximo : " + reportNumber(facts.memoryPeak, 10) + " bytes");
  return out;
}

// Works out the log's place on each call: the test folder when set, else a folder under the user's
// state folder. The writer, the viewer, the notes and the mail attachment all come here, so a
// change of place has to be made here alone.
std::string errorLogPath() {
  std::string folder = g_logFolder;
  if (folder.empty()) {
    std::string host = os::userFolder(os::UserFolder::State);
    // Without a state folder the log goes under /tmp, so there is still a path to write to.
    if (host.empty()) host = "/tmp";
    folder = os::systemPath(host + "/zarnsuite");
  }
  // One form of the path whatever form the folder was given in, so the report, the viewer and the
  // mail attachment name the same file.
  const std::string host = os::hostPath(folder);
  // The path goes to the host form and back to even out its spelling. When it has no host form it
  // stays as it was given.
  if (!host.empty()) folder = os::systemPath(host);
  return os::withFinalSeparator(folder) + "Error.log";
}

void setErrorLogFolder(std::string winFolder) { g_logFolder = std::move(winFolder); }


namespace {

// Writes the report in one piece; a failure is skipped (the dialog follows all the same).
void writeErrorLog(const std::string& text) {
  // The report takes the place of the whole file, so Error.log holds the latest error and loses
  // earlier reports and the notes of ANOTAERRORLOG. The folder is made first because it may not
  // exist on a first run.
  const std::string path = errorLogPath();
  (void)os::makeFolders(os::withoutFinalSeparators(os::folderOf(path)));
  (void)os::writeFileAtomically(path, text);
}

// The whole of the report file, empty when there is none.
std::string readWholeLog(const std::string& path) {
  // The size is taken before reading and the text is then cut to the bytes that really arrived, so
  // a file that shrank in between leaves no zero bytes at the end.
  const std::optional<std::int64_t> size = os::fileSize(path);
  std::optional<os::OpenFile> f = os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!size || !f) return {};
  std::string text(static_cast<std::size_t>(*size), '\0');
  text.resize(f->readAt(0, text.data(), text.size()).value_or(0));
  return text;
}

// Reads at most the first 15000 bytes for the viewer. The error's description and the calls come
// early in the report, so a longer file loses its tail on the screen and not those.
std::string readLastReport() {
  std::optional<os::OpenFile> f = os::OpenFile::open(errorLogPath(), os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!f) return {};
  std::string text(15000, '\0');
  const std::optional<std::size_t> got = f->readAt(0, text.data(), text.size());
  text.resize(got.value_or(0));
  return base::allTrim(text);
}

}  // namespace

// Adds a dated line at the end by reading the whole log and writing it back with the line joined
// on. The answer is whether that write succeeded.
bool ANOTAERRORLOG(std::string_view cText) {
  const std::string path = errorLogPath();
  (void)os::makeFolders(os::withoutFinalSeparators(os::folderOf(path)));
  const std::string line = base::dToC(base::today(), "dd/mm/yyyy") + " " + os::timeText() + " " + std::string(cText) + "\r\n";
  return os::writeFileAtomically(path, readWholeLog(path) + line);
}

// =================================================================================================
// 3. The dialogs
// =================================================================================================

namespace {

std::shared_ptr<controls::TFont> msSansSerif(bool bold, bool underline) {
  return controls::TFont::New("Ms Sans Serif", 0, -12, false, bold, 0, 0, 0, false, underline);
}

// A control rectangle of the kit's units (row, column, width, height) in the dialog's pixels.
gui::Rect unitRect(controls::TDialog& dlg, int row, int col, int width, int height) {
  // The kit gives row, column, width and height, while Rect wants top, left, bottom and right: row
  // 38, column 21, width 216 and height 20 become 38, 21, 58, 237 before the change to pixels.
  return dlg.dialogWindow()->unitsToPixels(gui::Rect{row, col, row + height, col + width});
}

void addLabel(controls::TDialog& dlg, const gui::Rect& r, std::string_view text, std::shared_ptr<controls::TFont> font = {}) {
  controls::TSay::New(r.top, r.left, controls::TextSource(base::Value(text)), dlg, {}, std::move(font), false, false,
                      false, true, gui::kNoColor, gui::kNoColor, r.width(), r.height());
}

bool shiftIsDown() {
  // A test's probe takes the place of the keyboard, so the Shift branch of INFOERRNEW can be
  // reached without a key held down.
  if (g_shiftProbe) return g_shiftProbe();
  return gui::isShiftKeyDown();
}

std::string dialogTitle() {
  std::string name = gui::programFileName();
  // DEMO.EXE becomes Demo.exe. The empty name is returned as it is because substr(1) on an empty
  // string throws.
  return name.empty() ? name : name.substr(0, 1) + base::lower(name.substr(1));
}

}  // namespace

// Shows the error to the user and offers to mail the report. The log must be written before this
// call, since the viewer and the attachment both read it from disk. stackLines may be empty; then
// no call is shown under the description.
void INFOERRNEW(const ErrorRecord& e, const std::vector<std::string>& stackLines) {
  const std::string caption = dialogTitle();
  // With Shift held, a file beside the program is erased and the report viewer opens first; the
  // error dialog follows once the viewer is closed.
  if (shiftIsDown()) {
    (void)os::eraseFile(GETSECUREPATH() + "lqz.chr");
    MOSTRARULTIMOERROR();
  }
  // The dialog is 320 pixels high and shrinks itself by 116 as it starts: made at its final height.
  auto dlg = controls::TDialog::New(293, 423, 613 - 116, 919, caption, {}, nullptr, true);
  auto bold = msSansSerif(true, false);
  auto link = msSansSerif(false, true);
  // The send button sets this through a reference, so the dialog has to end before this function
  // returns; Activate below is relied on for that.
  bool sent = false;

  const gui::Rect header = unitRect(*dlg, 0, 0, 270, 28);
  // The icon is optional: if the file cannot be loaded the header is painted without it.
  const std::optional<gui::Bitmap> icon = gui::loadBitmapFile(GETSECUREPATH() + "dremtalw.ico");
  const std::string headerText = caption + " ha detectado un problema y debe cerrarse. " + kCrLf +
                                 "Se ha generado un informe del error que puede remitir a Zarn.";
  // PINTA2: the header's white area, the program's icon and the text.
  dlg->bPainted = [header, icon, headerText, bold](gui::DeviceContext& dc) {
    // Painting happens after this code has run, so the closure holds its own copies of the
    // rectangle, icon, text and font. The white area is the header, but no more than 200 high and
    // 600 wide.
    dc.fillRect(gui::Rect{0, 0, std::min(200, header.bottom), std::min(600, header.right)},
                gui::Brush::solid(0xFFFFFF));
    if (icon) dc.drawBitmap(*icon, 10, 10);
    dc.selectFont(bold->font());
    dc.setBkMode(gui::BkMode::Transparent);
    gui::Rect text{12, 52, 90, 412};
    dc.drawText(headerText, text, gui::DT_WORDBREAK);
  };

  const gui::Rect sep = unitRect(*dlg, 28, 0, 600, 1);
  controls::TSay::New(sep.top, sep.left, controls::TextSource(base::Value("")), *dlg, {}, {}, false, false, false, true,
                      gui::kNoColor, 0x808080, sep.width(), 1);
  // The lines start with a space for the report's layout, which is taken off for the label.
  const std::string firstCall = stackLines.empty() ? std::string() : base::lTrim(stackLines.front());
  addLabel(*dlg, unitRect(*dlg, 38, 21, 216, 20), "Descripción del error: " + ERRORMESSAGE(e) + kCrLf + firstCall);
  addLabel(*dlg, unitRect(*dlg, 70, 21, 216, 16), "Para ver los datos que contiene este informe de errores");
  const gui::Rect ref = unitRect(*dlg, 70, 155, 47, 9);
  auto sayRef = TSayRef::New(ref.top, ref.left, controls::TextSource(base::Value("haga click")), *dlg, {}, false, link,
                             false, false, true, 16711680, gui::kNoColor, ref.width(), ref.height());
  sayRef->bLButtonUp = [](int, int, unsigned) { MOSTRARULTIMOERROR(); };

  controls::TDialog* raw = dlg.get();
  const gui::Rect send = unitRect(*dlg, 84, 85, 103, 13);
  controls::TButton::New(send.top, send.left, "Enviar por correo electrónico", *dlg,
                         [raw, &sent] {
                           (void)ZARNMAILSENDMAIL("", 1, 1, "", "", "", "", "", errorLogPath());
                           // Marks that the dialog was left through this button. Leaving it
                           // another way ends in the "cancelled" notice below.
                           sent = true;
                           raw->End(gui::IDOK);
                         },
                         send.width(), send.height(), {}, false, true);
  const gui::Rect skip = unitRect(*dlg, 84, 196, 36, 13);
  controls::TButton::New(skip.top, skip.left, "No enviar", *dlg, [raw] { raw->End(gui::IDCANCEL); }, skip.width(),
                         skip.height(), {}, false, true);
  dlg->Activate(true);
  if (!sent) frame::MsgInfo(base::Value("Operación cancelada"));
}

// Shows the start of Error.log in a read-only box. The text is read once, before the dialog is
// made, and the box is simply empty when there is no log. It serves both the link in the error
// dialog and the Shift key.
void MOSTRARULTIMOERROR() {
  const std::string text = readLastReport();
  auto dlg = controls::TDialog::New(254, 322, 681, 851, "Descripción del último error sucedido", {}, nullptr, true);
  const gui::Rect box = unitRect(*dlg, 12, 10, 245, 180);
  // The edit is made with the dialog's widget as its parent and is not deleted here; addControl
  // then makes it known to the dialog.
  auto* edit = new gui::MultiEditWidget(dlg->widget(), 101, gui::CS_READONLY | gui::CS_HSCROLL | gui::CS_VSCROLL);
  edit->setGeometry(gui::toQRect(box));
  edit->setText(text);
  dlg->dialogWindow()->addControl(edit);
  controls::TDialog* raw = dlg.get();
  const gui::Rect close = unitRect(*dlg, 197, 215, 40, 12);
  controls::TButton::New(close.top, close.left, "Cerrar", *dlg, [raw] { raw->End(gui::IDOK); }, close.width(),
                         close.height(), {}, false, true);
  dlg->Activate(true);
}

// Asks for the address, subject and body of a mail. Accepting answers an array of those three
// texts in that order, and any other way of closing answers an empty array, so the caller tells
// the two apart by length.
base::Value SHOWDATOSEMAIL(const base::Value& cTo, const base::Value& cSubject, const base::Value& cBody) {
  // An argument that is not text becomes a blank field of 100 or 500 spaces, and the body an empty
  // text. Nothing here trims the results.
  std::string to = cTo.isText() ? cTo.text() : base::space(100);
  std::string subject = cSubject.isText() ? cSubject.text() : base::space(500);
  std::string body = cBody.isText() ? cBody.text() : std::string();
  auto dlg = controls::TDialog::New(417, 457, 846, 1173, "Datos de envío", {}, nullptr, true);
  // The gets first, so they keep their numbers (101 to, 102 subject, 103 body) and the labels take
  // the free ones.
  auto* toEdit = new gui::EditWidget(dlg->widget(), 101, 0);
  toEdit->setGeometry(160, 10, 530, 22);
  toEdit->setText(to);
  dlg->dialogWindow()->addControl(toEdit);
  auto* subjectEdit = new gui::EditWidget(dlg->widget(), 102, 0);
  subjectEdit->setGeometry(160, 42, 530, 22);
  subjectEdit->setText(subject);
  dlg->dialogWindow()->addControl(subjectEdit);
  auto* bodyEdit = new gui::MultiEditWidget(dlg->widget(), 103, 0);
  bodyEdit->setGeometry(10, 100, 680, 240);
  bodyEdit->setText(body);
  dlg->dialogWindow()->addControl(bodyEdit);
  addLabel(*dlg, gui::Rect{12, 10, 30, 150}, "Para");
  addLabel(*dlg, gui::Rect{44, 10, 62, 150}, "Asunto");
  addLabel(*dlg, gui::Rect{76, 10, 94, 250}, "Cuerpo del mensaje");
  // Set only by the send button, so closing the window by other means counts as cancelling.
  bool accepted = false;
  controls::TDialog* raw = dlg.get();
  controls::TButton::New(355, 490, "&Enviar", *dlg, [raw, &accepted] {
    accepted = true;
    raw->End(gui::IDOK);
  }, 95, 26, {}, false, true);
  controls::TButton::New(355, 595, "&Cancelar", *dlg, [raw] { raw->End(gui::IDCANCEL); }, 95, 26, {}, false, true);
  dlg->Activate(true);
  if (!accepted) {
    frame::MsgInfo(base::Value("Operación cancelada"), base::Value("Atención"));
    return base::Value::makeArray();
  }
  // The edits are read after the dialog has ended. That works because dlg is still held here, so
  // it must not be released earlier.
  return base::Value::makeArray({base::Value(toEdit->text()), base::Value(subjectEdit->text()),
                                 base::Value(bodyEdit->text())});
}

// Semicolons in cText mark the line breaks: "A;B" shows as two lines. A semicolon meant as text
// cannot be passed through.
void NOTIFICACION(std::string_view cText) {
  auto dlg = controls::TDialog::New(0, 0, 400, 520, "Contenido de los informes de errores", {}, nullptr, true);
  addLabel(*dlg, gui::Rect{10, 10, 28, 500}, "Se notificará la siguiente información sobre el proceso:");
  auto* box = new gui::MultiEditWidget(dlg->widget(), 101, gui::CS_READONLY);
  box->setReadOnly(true);
  box->setGeometry(10, 34, 500, 290);
  box->setText(base::strTran(cText, ";", kCrLf));
  dlg->dialogWindow()->addControl(box);
  controls::TDialog* raw = dlg.get();
  controls::TButton::New(335, 420, "Cerrar", *dlg, [raw] { raw->End(gui::IDOK); }, 90, 26, {}, false, true);
  dlg->Activate(true);
}

void setShiftKeyProbe(std::function<bool()> probe) { g_shiftProbe = std::move(probe); }

// =================================================================================================
// 4. The handler
// =================================================================================================

namespace {

// Keeps ERRORSYS to one installation per process. resetErrorHandler leaves it set, because the
// terminate handler stays in place too.
bool g_installed = false;
std::function<void(int)> g_programEnd;  // a test's end of the program; none = exit
bool g_reporting = false;  // a report is being made: an error now ends the program at once

// Rethrows the exception being handled to find its type, and turns it into a record. It must be
// called while one is being handled: a bare throw without one ends in std::terminate.
ErrorRecord recordOfCurrentException() {
  try {
    throw;
  } catch (const base::RuntimeError& e) {
    return errorRecordOf(e);
  } catch (const std::exception& e) {
    ErrorRecord r;
    r.subSystem = base::Value("C++");
    // The message of a standard exception is taken as UTF-8 and changed to the code page the
    // report uses. The remaining fields keep their defaults.
    r.description = base::Value(base::utf8ToAnsi(e.what()));
    return r;
  } catch (...) {
    ErrorRecord r;
    r.subSystem = base::Value("C++");
    return r;
  }
}

// std::terminate: an exception that escaped where no handler stood ends in the report as well.
[[noreturn]] void onTerminate() {
  // Without a current exception there is nothing to describe, and an error raised while a report
  // is being made must not start another one. Both cases go straight to the exit.
  if (!g_reporting && std::current_exception()) {
    g_reporting = true;
    // Nothing may leave a terminate handler, so whatever the report throws is dropped and the
    // process still reaches the exit.
    try {
      reportFatalError(recordOfCurrentException());
    } catch (...) {
    }
  }
  // Ends at once, without static destructors or atexit routines, which could touch state the
  // failure left half done.
  std::_Exit(1);
}

}  // namespace

void ERRORSYS() {
  if (g_installed) return;
  g_installed = true;
  std::set_terminate(onTerminate);
}

// Makes the report and shows the dialog, in a fixed order: flag, stack, log, dialog. The flag
// comes first so that an error on the way is not reported in its turn. It returns to the caller,
// who decides how the program ends.
void reportFatalError(const ErrorRecord& e) {
  g_reporting = true;
  // The stack is copied before clearUnwoundStack, which would otherwise take away the frames the
  // report is about.
  const std::vector<CallFrame> stack = callStack();
  clearUnwoundStack();
  try {
    writeErrorLog(errorReportText(e, stack, currentReportFacts()));
  } catch (...) {
    // A report that cannot be made is skipped; the dialog still tells the user.
  }
  INFOERRNEW(e, callStackLines(stack));
  // Reached only when the dialog returns normally. If it throws, the flag stays up and the caller
  // has to lower it.
  g_reporting = false;
}

// Decides what becomes of an error raised while the program runs: answer a substitute value and go
// on, or report it and end. The record is the caller's own and comes back with osCode and
// canDefault filled in.
base::Value ERRORDIALOG(ErrorRecord& e) {
  // A division by zero gives 0 as its result and the program goes on, with no report and no
  // message.
  if (e.genCode == base::EG_ZERODIV) return base::Value(0.0);
  // The system code has to be settled first, because decideError judges by it.
  e.osCode = frame::osCodeOfEngineError(e.engineError, e.osCode);
  e.canDefault = true;
  if (frame::decideError(e.genCode, e.osCode) == frame::ErrorDecisionKind::Absorbed) return base::Value(false);
  // An error while a report is being made ends the process here; otherwise each failing report
  // would open the next.
  if (g_reporting) std::_Exit(1);
  reportFatalError(e);
  // With a test's ending the call returns an empty value. In the real program std::exit runs the
  // static destructors, unlike the _Exit above.
  if (g_programEnd) {
    g_programEnd(1);
    return base::Value();
  }
  std::exit(1);
}

void setProgramEndForTests(std::function<void(int)> end) { g_programEnd = std::move(end); }

// Runs the program's body and answers its exit code, or 1 after reporting what escaped from it. It
// installs the terminate handler first, for exceptions that escape where this try cannot catch
// them, such as in another thread.
int runGuarded(const std::function<int()>& mainBody) {
  ERRORSYS();
  // The record is carried out of the catch block, so the exception has been released by the time
  // the dialog runs. Past the first try it is sure to be filled, since the body either returned or
  // threw.
  std::optional<ErrorRecord> failure;
  try {
    return mainBody();
  } catch (...) {
    // Whatever reaches the main function has unwound the operation that failed: there is nothing
    // left to absorb it into, so every error here is reported.
    failure = recordOfCurrentException();
  }
  try {
    reportFatalError(*failure);
  } catch (...) {
    // The throw skipped the end of reportFatalError, so the flag is lowered here. The error in the
    // report itself is dropped and the exit code is still 1.
    g_reporting = false;
  }
  return 1;
}

// =================================================================================================
// 5. The module's small routines
// =================================================================================================

std::string GETSECUREPATH() {
  // The folder ends in a separator, so callers join a file name to it directly.
  return os::withFinalSeparator(os::systemPath(os::runningProgramFolder()));
}

// An empty address counts as valid, so the field may be left blank. Otherwise it is enough that an
// @ and a dot appear somewhere, in whatever order. The routine shows its own message, so callers
// need none.
bool EMAILVALIDO(std::string_view cAddress) {
  if (cAddress.empty()) return true;
  if (cAddress.find('@') != std::string_view::npos && cAddress.find('.') != std::string_view::npos) return true;
  frame::MsgAlert(base::Value("Dirección de correo no válida"), base::Value("Atención"));
  return false;
}

std::vector<std::string> GETTASKS2() {
  return gui::visibleWindowTitles();
}

void LOGEND() { g_logEnd = true; }
bool logEndFlag() { return g_logEnd; }

// Lists the pairs of name and value that AQZVERSION answers, found by name at run time. Without
// that routine, or when it answers something else, the text is just the title.
std::string INFOVERSION() {
  std::string out;
  title(out, "Información sobre la versión.");
  const std::optional<base::Value> pairs = base::tryCallFunction("AQZVERSION", {});
  if (!pairs || !pairs->isArray()) return out;
  for (const base::Value& pair : *pairs->array()) {
    // Entries that are not arrays of at least two items are skipped, since both items are read
    // below.
    if (!pair.isArray() || pair.array()->size() < 2) continue;
    const std::string name = base::lower((*pair.array())[0].textOr(""));
    // VERSION is shown as Version. The empty name is kept apart because substr(1) would throw on
    // it.
    const std::string shown = name.empty() ? name : base::upper(name.substr(0, 1)) + name.substr(1);
    line(out, " " + shown + ": " + controls::textOfValue((*pair.array())[1]));
  }
  return out;
}

// Picks the mailbox by the product's name, compared in capitals and without outer spaces. An
// unknown name, or no __PRODUCT routine, falls to the last one.
std::string CUENTAINFORMESERROR() {
  const std::optional<base::Value> product = base::tryCallFunction("__PRODUCT", {});
  const std::string name = product && product->isText() ? base::upper(base::allTrim(product->text())) : std::string();
  if (name == "DREMTAL") return "informes.dremtal@zarn.es";
  if (name == "OLVARIN") return "informes.olvarin@zarn.es";
  return "informes.quisset@zarn.es";
}

std::string CREATEGUID() {
  std::random_device device;
  std::array<unsigned char, 16> b{};
  // Four draws of 32 bits fill the 16 bytes, each split from its lowest byte up.
  for (size_t i = 0; i < b.size(); i += 4) {
    const unsigned int r = device();
    for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  // The masks keep the random low bits and fix the high ones: 0xAB in byte 6 becomes 0x4B, and
  // 0xFF in byte 8 becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4: random
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  // 32 hexadecimal digits, four hyphens and the closing zero make 37.
  char text[37];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

namespace {

// The scrambler's key is a setting of this module (scramblerKey); every product of the suite keeps
// the built-in value.
// Its value: 267 characters of the program's own (a test checks the length).
constexpr char kDefaultScramblerKey[] =
    "q7'zarnvidalmeñoquendor3s'altuvic9pelvastodremtal1olvarin'quisset5marrowen0x'ribera4kgesti"
    "ón2año'cálculo8factura6nómina'contable'hwjtyubpmcelfz'o3n9vs1a7i5e0u2'gqdrkxlbtyhcwmpzfñjá"
    "éíóú'48'2615'07'93'zarn'sol'luna'mar'tierra'viento'fuego'agua'nube'río'monte'valle'cier";

// sizeof counts bytes, so the check also fails if the accented letters are compiled in an encoding
// that gives them more than one byte, which would shift the positions after them.
static_assert(sizeof(kDefaultScramblerKey) - 1 == 267, "the scrambler's key has 267 characters");

// The key lives inside a function so that it is made on first use, even when another static object
// asks for it during start-up.
std::string& scramblerKeySlot() {
  static std::string key = kDefaultScramblerKey;
  return key;
}

}  // namespace

std::string scramblerKey() { return scramblerKeySlot(); }
// An empty key puts the built-in one back. This also keeps the key from being empty, which
// scramble needs for its remainder by the key's length.
void setScramblerKey(std::string key) { scramblerKeySlot() = key.empty() ? std::string(kDefaultScramblerKey) : std::move(key); }

namespace {

// Shifts each byte by the key's byte at its position, up with sign +1 and down with -1. The length
// does not change, and the result may hold any byte value, zero included, so it must be handled
// with its length.
std::string scramble(std::string_view text, int sign) {
  const std::string& key = scramblerKeySlot();
  std::string out(text);
  const size_t n = key.size();
  for (size_t i = 1; i <= out.size(); ++i) {
    // Past the key's end the position is i modulo its length; a position 0 reads the first character,
    // as SubStr(key, 0, 1) did.
    const size_t j = i <= n ? i : std::max<size_t>(i % n, 1);
    // Both bytes are read as unsigned because a plain char may be negative. Adding 100 to 250
    // gives 350, stored as 94; going back, 94 - 100 is -6, whose remainder is still negative in
    // C++, and adding 256 before the second remainder restores 250.
    const int code = static_cast<unsigned char>(out[i - 1]) + sign * static_cast<unsigned char>(key[j - 1]);
    out[i - 1] = static_cast<char>(((code % 256) + 256) % 256);
  }
  return out;
}

}  // namespace

// D undoes E as long as the key is the same for both: a text made under one key does not come back
// after setScramblerKey has changed it.
std::string E(std::string_view cText) { return scramble(cText, +1); }
std::string D(std::string_view cText) { return scramble(cText, -1); }

// Puts the module's settings back for the next test. The installed terminate handler and the
// scrambler's key are left as they are, so a test that changes the key has to restore it itself.
void resetErrorHandler() {
  g_logFolder.clear();
  g_shiftProbe = nullptr;
  g_logEnd = false;
  g_reporting = false;
  g_programEnd = nullptr;
  resetCallStack();
}

}  // namespace services
