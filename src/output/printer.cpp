/*
 * Runs print jobs: each page is drawn into a metafile context, and closing the page either leaves
 * a page file for the preview and the PDF export or plays the page onto the printer at once.
 * StartPage and EndPage bracket the drawing methods, which do nothing without an open context, and
 * End erases the job's files. Changes of paper, orientation or quality go through Rebuild, which
 * discards an open page, so they belong between pages. The print commands at the end work on one
 * shared current job, and calls into the printer system are marked by a flag file.
 */
#include "output/printer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrintEngine>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "base/call_stack.h"
#include "base/text.h"
#include "frame/msgbox.h"
#include "frame/users_state.h"
#include "gui/application.h"
#include "gui/qt_text.h"
#include "gui/session.h"
#include "gui/sound.h"
#include "os/file.h"
#include "os/local_link.h"
#include "os/path.h"
#include "os/private_folder.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/winpath.h"
#include "output/pdf.h"
#include "output/print_options.h"
#include "output/printer_dialog.h"

namespace output {

namespace {

// While set, this replaces the built-in sheet that virtualPrinterDevice() describes.
std::optional<PrinterDevice> g_virtualDevice;
// Wins over both the test list and the system's own printers, and leaves no default printer
// either.
bool g_noSystemPrinters = false;
std::optional<std::vector<std::string>> g_testPrinters;  // the system's printers as a test gives them
// Owns the job that the print commands act on; _PRINTBEGIN, _TOPDF and _OPRINTER hand out plain
// pointers to it.
std::unique_ptr<TPrinter> g_currentPrinter;
// A current object that ended itself: kept until the next job starts, since its caller still holds it.
std::unique_ptr<TPrinter> g_ended;
// Shows a recorded job; without a handler TPrinter::Preview just ends the job.
std::function<void(TPrinter&)> g_previewHandler;
std::function<void(const QImage&)> g_virtualPaper;
std::string g_jobDefaultPrinter;  // SETPRINTDEFAULT's choice; "" = the system's default
// SETUSER's code and the login's user code when it was given: the login's setting of a user code
// sets the printer's as well, so a later change of the login's code takes over again.
struct FlagUser {
  std::string code;
  std::string login;
};
std::optional<FlagUser> g_flagUser;

// The flag file exists for as long as one call into the printer system lasts, whatever its outcome.
// Calls nest (a dialog that asks for the default printer): the outermost one makes and erases it.
int g_flagDepth = 0;
class FlagGuard {
 public:
  FlagGuard() {
    if (g_flagDepth++ == 0) {
      // Without a runtime folder the name is empty and the call goes on unmarked.
      if (const std::string flag = flagFileName(); !flag.empty()) (void)os::writeFileAtomically(flag, "");
    }
  }
  ~FlagGuard() {
    // With two guards alive the inner one takes the depth from 2 to 1 and leaves the file; the
    // outer one reaches 0 and erases it.
    if (--g_flagDepth == 0) QZFLAGC();
  }
  // A copy would lower the depth a second time for a single raise, and the file would go while a
  // call is still running.
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
};

std::string defaultPrinter() { return jobDefaultPrinter(); }

// Without a comma find gives npos and substr takes the whole text. The result is trimmed, which
// field() does not do.
std::string firstField(std::string_view model) {
  const size_t comma = model.find(',');
  return base::allTrim(model.substr(0, comma));
}

// For "Laser,driver,port" and index 2, start moves from 0 to 6 and then to 13, giving "port". Too
// few commas give an empty text. After the last comma the count is larger than what remains, and
// substr cuts it to the end.
std::string field(std::string_view model, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t comma = model.find(',', start);
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
  return std::string(model.substr(start, model.find(',', start) - start));
}

// Turns a device between portrait and landscape by exchanging each pair of measures. Applying it
// twice gives the first device back, which SetPaper relies on.
PrinterDevice swapped(PrinterDevice d) {
  std::swap(d.pixels.width, d.pixels.height);
  std::swap(d.physical.width, d.physical.height);
  std::swap(d.dpiX, d.dpiY);
  std::swap(d.offsetX, d.offsetY);
  d.landscape = !d.landscape;
  return d;
}

// Takes a snapshot of the printer's layout: pixels is the printable part, physical the full sheet,
// and the offsets are the left and top margins between them. It does not follow later changes, so
// callers take a new one after altering the page size.
PrinterDevice deviceOf(QPrinter& printer, std::string name) {
  PrinterDevice d;
  d.name = std::move(name);
  const int dpi = printer.resolution();
  const QPageLayout layout = printer.pageLayout();
  const QRect paint = layout.paintRectPixels(dpi);
  const QRect full = layout.fullRectPixels(dpi);
  d.pixels = gui::Size{paint.width(), paint.height()};
  d.physical = gui::Size{full.width(), full.height()};
  d.dpiX = d.dpiY = dpi;
  d.offsetX = paint.left();
  d.offsetY = paint.top();
  d.landscape = layout.orientation() == QPageLayout::Landscape;
  return d;
}

}  // namespace

// ---- Devices and printers -------------------------------------------------------------------------

PrinterDevice virtualPrinterDevice() {
  if (g_virtualDevice) return *g_virtualDevice;
  PrinterDevice d;
  d.dpiX = d.dpiY = 600;
  // A4 at 600 dots per inch: 210 / 25.4 * 600 rounds to 4961 and 297 / 25.4 * 600 to 7016. The
  // physical size is the same, so the whole sheet counts as printable.
  d.pixels = {static_cast<int>(std::lround(210 / 25.4 * 600)), static_cast<int>(std::lround(297 / 25.4 * 600))};
  d.physical = d.pixels;
  return d;
}

void setVirtualPrinterDevice(std::optional<PrinterDevice> device) { g_virtualDevice = std::move(device); }

// The sources are tried in order: the "none" switch, the test's list, then the system. The flag
// file is made for the last one alone, since the first two never reach the printer system.
std::vector<std::string> AGETPRINTERS() {
  std::vector<std::string> names;
  if (g_noSystemPrinters) return names;
  if (g_testPrinters) return *g_testPrinters;
  FlagGuard flag;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(gui::fromQString(name));
  return names;
}

void setNoSystemPrinters(bool none) { g_noSystemPrinters = none; }

void setSystemPrinters(std::optional<std::vector<std::string>> names) {
  g_testPrinters = std::move(names);
  // Giving a list, even an empty one, cancels setNoSystemPrinters; taking the list away leaves
  // that switch as it is.
  if (g_testPrinters) g_noSystemPrinters = false;
}

// TEMP is tried before TMP. A variable that is unset, empty or names a folder that does not exist
// is passed over, and "/tmp" is the last resort.
std::string printFolder() {
  for (const char* name : {"TEMP", "TMP"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      std::string folder = os::withoutFinalSeparators(value);
      if (!folder.empty() && os::folderExists(folder)) return folder;
    }
  }
  return "/tmp";
}

std::string flagFileName() {
  const std::string login = frame::CCODUSER();
  // The code given to SETUSER counts while the login is still the one it was given under. With
  // login 007 and SETUSER("X7") the file is "~FlagX7.flg"; once the login is 008 it is
  // "~Flag008.flg".
  const std::string& code = g_flagUser && g_flagUser->login == login ? g_flagUser->code : login;
  const std::optional<std::string> folder = os::userRuntimeFolder();
  // An empty name means there is no runtime folder; the callers test for it before touching a
  // file.
  return folder ? os::joinPath(*folder, "~Flag" + code + ".flg") : std::string();
}

void SETUSER(std::string_view cCode) { g_flagUser = FlagUser{std::string(cCode), frame::CCODUSER()}; }

bool SETPRINTDEFAULT(std::string_view cName) {
  // Chosen for this program's jobs only: writing the system's default would change the printer of
  // every other program of the user, and of the user's next session.
  if (cName.empty()) {
    g_jobDefaultPrinter.clear();
    return true;
  }
  const std::vector<std::string> printers = AGETPRINTERS();
  // The name must match exactly, capitals included. A name that is not listed is refused and the
  // earlier choice stays.
  if (std::find(printers.begin(), printers.end(), cName) == printers.end()) return false;
  g_jobDefaultPrinter = cName;
  return true;
}

// The chosen printer is looked up again on each call, as it may have been removed since. When it
// is missing the next source answers, but the choice is kept and counts again once the printer is
// back.
std::string jobDefaultPrinter() {
  if (g_noSystemPrinters) return {};
  if (!g_jobDefaultPrinter.empty()) {
    const std::vector<std::string> printers = AGETPRINTERS();
    if (std::find(printers.begin(), printers.end(), g_jobDefaultPrinter) != printers.end()) return g_jobDefaultPrinter;
  }
  if (g_testPrinters) return g_testPrinters->empty() ? std::string() : g_testPrinters->front();
  FlagGuard flag;
  return gui::defaultPrinterName();
}

void PRINTSTACK() {
  const std::vector<base::CallFrame> frames = base::callStack();  // innermost first
  std::string text;
  int level = 0;
  for (auto it = frames.rbegin(); it != frames.rend(); ++it, ++level)
    text += std::string(level, ' ') + it->routine + "(" + std::to_string(it->line) + ")\r\n";
  // The name is relative, so the log lies in the current directory of the moment. OpenAlways makes
  // the file when it is not there yet.
  std::optional<os::OpenFile> log =
      os::OpenFile::open("Debug2.log", os::AccessMode::ReadWrite, os::ShareMode::Shared, os::CreateKind::OpenAlways);
  if (!log) return;
  const std::optional<std::int64_t> size = log->size();
  // Writing at the present size is what makes this an append. If the size cannot be read nothing
  // is written, because any guess could overwrite earlier entries.
  if (size) (void)log->writeAt(*size, text);
  (void)log->close();
}

// True while a FlagGuard is alive, and also when an earlier call into the printer system never
// came back to erase its file.
bool FLAGFILE() {
  const std::string flag = flagFileName();
  return !flag.empty() && os::fileExists(flag);
}

void QZFLAGC() {
  const std::string flag = flagFileName();
  if (!flag.empty() && os::fileExists(flag)) (void)os::eraseFile(flag);
}

// Gives a name that no file holds. A file already under the name is erased to free it, so never
// pass a base whose file matters; if it cannot be erased, "tmp0003.emf" becomes "tmp0003_1.emf",
// then "tmp0003_2.emf". The new file itself is not created.
std::string CALCULANOMBREFILE(std::string_view base, std::string_view extension) {
  const auto freeName = [](const std::string& name) { return !os::fileExists(name) || os::eraseFile(name); };
  std::string name = std::string(base) + std::string(extension);
  for (int n = 1; !freeName(name); ++n) name = std::string(base) + "_" + std::to_string(n) + std::string(extension);
  return name;
}

// Answers the folder of the running program, not the current directory. Qt can tell it once an
// application object exists, hence the call before.
std::string CURDIRS() {
  gui::ensureApplication();
  return gui::fromQString(QCoreApplication::applicationDirPath());
}

// ---- The job ---------------------------------------------------------------------------------------

std::unique_ptr<TPrinter> TPrinter::New(std::string_view cDocument, bool lUser, bool lMeta, std::string_view cModel,
                                        bool lPrvModal, bool lToPDF, std::string_view cFilePDF) {
  std::unique_ptr<TPrinter> p(new TPrinter());
  // init takes the user flag last, while New takes it second.
  p->init(cDocument, lMeta, cModel, lPrvModal, lToPDF, cFilePDF, lUser);
  return p;
}

// Settles the printer, the device measures and the job's folder. The user's choice in the dialog
// comes before the model's first field, and the default printer is used when the resulting name is
// not among the installed ones.
void TPrinter::init(std::string_view document, bool meta, std::string_view model, bool prvModal, bool toPdf,
                    std::string_view filePdf, bool user) {
  gui::ensureApplication();
  // A printer is taken by its name for this job only; the user's default printer stays as it is.
  std::string name = firstField(model);
  const std::vector<std::string> printers = AGETPRINTERS();
  bool told = false;
  if (user) {
    if (printers.empty()) {
      frame::MsgStop(kNoPrinterText);
      // Keeps the same message from being shown again further down.
      told = true;
    } else {
      std::optional<std::string> chosen;
      {
        FlagGuard flag;
        chosen = choosePrinter(kPrintDialogTitle, printers, jobDefaultPrinter());
      }
      if (chosen) name = *chosen;
      else hasDC_ = false;  // cancelled: nothing is drawn
    }
  }
  if (name.empty() || std::find(printers.begin(), printers.end(), name) == printers.end()) name = defaultPrinter();
  // After a cancelled dialog no QPrinter is made, even though the name has by now fallen back to a
  // printer.
  if (hasDC_ && !name.empty()) {
    FlagGuard flag;
    const QPrinterInfo info = QPrinterInfo::printerInfo(gui::toQString(name));
    if (!info.isNull()) {
      printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
      device_ = deviceOf(*printer_, name);
    }
  }
  // Measures are needed even without a printer, since coordinates and recorded pages are worked
  // out from the device.
  if (!printer_) device_ = virtualPrinterDevice();
  // Recorded pages need no printer (the preview and the PDF take them); a job that goes straight to
  // paper without one would print nothing while looking done, so it is said and nothing is drawn.
  if (!printer_ && hasDC_ && !(meta || toPdf) && !g_virtualPaper) {
    if (!told) frame::MsgStop(kNoPrinterText);
    hasDC_ = false;
  }
  // The device as the job found it; ResetPaper goes back to it.
  startDevice_ = device_;
  // The caller's full "name,driver,port" is kept only if its printer is the one taken. Otherwise
  // the model is the bare name, and GetDriver and GetPort are empty.
  cModel = device_.isVirtual() ? std::string() : (model.empty() || firstField(model) != name ? name : std::string(model));
  // End compares with this to see whether the job turned the page.
  nOrient = GetOrientation();
  cDocument = document;
  nPage = 0;
  nPad = 0;
  // A PDF job is recorded even when meta is false, because the export reads page files.
  lMeta = meta || toPdf;
  lStarted = false;
  lModified = false;
  lPrvModal = prvModal;
  lToPDF = toPdf;
  if (toPdf) cFilePDF = filePdf;
  // The job's own folder: two jobs, of this process or of another user, never meet there.
  if (auto folder = os::makePrivateFolder(printFolder(), "zsprn")) cDir = *folder;
  // End makes this directory current again.
  cCurDir = os::currentDirectory().substr(0, 255);
}

TPrinter::TPrinter() = default;

// Covers jobs dropped without End: their page files and folder go too, but the current directory
// is not put back.
TPrinter::~TPrinter() { releaseJob(); }

// The name enters the list before anything is written, so releaseJob erases the file even when the
// page fails halfway. Without a job folder it answers an empty name, which EndPage reports.
std::string TPrinter::nextPageFile(std::vector<std::string>& into) {
  if (cDir.empty()) return {};
  char stem[16];
  std::snprintf(stem, sizeof stem, "tmp%04d", nPage % 10000);
  std::string file = CALCULANOMBREFILE(os::joinPath(cDir, stem), ".emf");
  into.push_back(file);
  return file;
}

// For a recorded job without a file name page_ stays null, yet the page counts as started, so
// EndPage can tell the user instead of passing over it.
void TPrinter::openPage(std::string file) {
  pageFile_ = std::move(file);
  pageStarted_ = true;
  if (!lMeta) page_ = std::make_unique<MetaFileDC>(device_, std::string(), cDocument);  // kept in memory
  else if (!pageFile_.empty()) page_ = CREATEENHMETAFILE(device_, pageFile_, cDocument);
  // Each page has a new context, which knows nothing of the mapping mode chosen earlier.
  applyMapMode();
}

// Answers false when no page was open or a recorded page left no file. For a job straight to paper
// this is where the page goes to the printer.
bool TPrinter::closePage() {
  if (!pageStarted_) return false;
  pageStarted_ = false;
  // A started page without a context is one whose file could not be made.
  if (!page_) return false;
  if (!lMeta) {
    std::unique_ptr<MetaFileDC> page = std::move(page_);
    sendToPrinter(page->finish());
    return true;
  }
  MetaFile meta = CLOSEENHMETAFILE(std::move(page_));
  // A metafile alone is not enough: the file must be on disk, since the preview and the export
  // read it from there.
  const bool written = meta != nullptr && os::fileExists(pageFile_);
  DELETEEMF(meta);
  return written;
}

void TPrinter::StartPage() {
  // hasDC_ is false after a cancelled dialog or without paper to print on; such a job counts no
  // pages and its drawing calls have no context.
  if (!hasDC_) return;
  if (pageStarted_) closePage();  // a page left open is kept as it was drawn
  // Raised before the file is named, so the first page is tmp0001.emf.
  ++nPage;
  if (lMeta) {
    const std::string file = nextPageFile(aMeta);
    openPage(file);
  } else {
    openPage({});
  }
}

// Closes the open page and tells the user when a recorded page was lost. A second call in a row
// does nothing, because pageStarted_ is already false.
void TPrinter::EndPage() {
  if (!pageStarted_) return;
  if (lMeta && pageFile_.empty()) {
    dropPage();
    frame::MsgAlert("The temporal metafile could not be created", "Printer object Error");
    return;
  }
  const std::string name = pageFile_;
  if (!closePage() && lMeta) {
    frame::MsgAlert("Could not create temporary file: " + name + "\r\n\r\n" +
                        "Please check your free space on your hard drive \r\n" +
                        "and the amount of files handles available.",
                    "Print preview error");
  }
}

// Discards the drawing without printing or reporting it. A file name already listed stays in aMeta
// and is erased with the job.
void TPrinter::dropPage() {
  page_.reset();
  pageStarted_ = false;
}

// Starts the print job with the first page that arrives, so a job without pages sends nothing. The
// painter then stays open until dropDevice, which keeps the pages in one print job.
void TPrinter::sendToPrinter(const PageData& page) {
  if (!printer_) return;  // the virtual device has no paper
  if (!printerPainter_) {
    // Name and copies go in before begin(), which starts the job with the settings it finds.
    printer_->setDocName(gui::toQString(cDocument));
    printer_->setCopyCount(nCopies_);
    FlagGuard flag;
    printerPainter_ = std::make_unique<QPainter>();
    if (!printerPainter_->begin(printer_.get())) {
      // With the painter gone the next page tries to start the job again.
      printerPainter_.reset();
      return;
    }
    lStarted = true;
  } else {
    // The page break comes before the second and later pages, not after each one, so no blank
    // sheet ends the job.
    printer_->newPage();
  }
  playPage(*printerPainter_, page);
}

void TPrinter::erasePages(std::vector<std::string>& files) {
  for (const std::string& file : files)
    if (os::fileExists(file)) (void)os::eraseFile(file);
  files.clear();
}

// Drops an open page and closes the running print job. It has to run before printer_ is replaced
// or handed over, since the painter draws on that QPrinter. A page closed later starts a new print
// job.
void TPrinter::dropDevice() {
  dropPage();
  if (printerPainter_) {
    printerPainter_->end();
    printerPainter_.reset();
  }
  lStarted = false;
}

// The files go before the folder that holds them. Both lists are emptied on the way, so running it
// again, as the destructor does after End, finds nothing left to erase.
void TPrinter::releaseJob() {
  dropDevice();
  erasePages(aMeta);
  if (!cDir.empty()) {
    (void)os::removeFolder(cDir);
    cDir.clear();
  }
}

void TPrinter::End() {
  releaseJob();
  // Gives the device back the orientation the job started with.
  if (GetOrientation() != nOrient) device_ = swapped(device_);
  oFont.reset();
  // Only the ownership moves, so this object is still alive for the lines below and for a caller
  // that holds its pointer.
  if (g_currentPrinter.get() == this) g_ended = std::move(g_currentPrinter);
  if (!cCurDir.empty()) (void)os::setCurrentDirectory(cCurDir);
}

// Answers the chosen printer after making it the default for this program's jobs. A cancelled
// dialog and a printer no longer listed both give nullopt.
std::optional<std::string> printerSetup() {
  const std::vector<std::string> printers = AGETPRINTERS();
  std::optional<std::string> name;
  {
    // The set-up dialog talks to the printer system: a hang there leaves the flag behind.
    FlagGuard flag;
    name = choosePrinter(kPrinterSetupTitle, printers, jobDefaultPrinter());
  }
  if (name && !SETPRINTDEFAULT(*name)) return std::nullopt;
  return name;
}

bool TPrinter::Setup() {
  const std::optional<std::string> name = printerSetup();
  if (!name) return false;
  FlagGuard flag;
  const QPrinterInfo info = QPrinterInfo::printerInfo(gui::toQString(*name));
  if (info.isNull()) return false;
  // The old print job must be closed while its QPrinter still exists; the assignment below
  // destroys that one.
  Rebuild();
  // The page keeps its orientation across the change of printer, as a new QPrinter starts with its
  // own.
  const bool landscape = device_.landscape;
  printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (landscape) printer_->setPageOrientation(QPageLayout::Landscape);
  device_ = deviceOf(*printer_, *name);
  cModel = *name;
  // Also revives a job whose first dialog was cancelled or that had no printer.
  hasDC_ = true;
  return true;
}

// Called after a change of settings. An open page is lost and a running print job is closed, while
// pages already recorded stay in aMeta.
void TPrinter::Rebuild() {
  dropDevice();
  lModified = true;
}

void TPrinter::Preview() {
  // Needs a recorded job with at least one page. A handler that wants the pages after returning
  // must take them with TakeJob, because End erases what is left.
  if (lMeta && !aMeta.empty() && g_previewHandler) g_previewHandler(*this);
  End();
}

std::unique_ptr<TPrinter> TPrinter::TakeJob() {
  // The painter cannot stay behind: the printer it draws on moves to the new job.
  dropDevice();
  std::unique_ptr<TPrinter> job(new TPrinter());
  job->cDocument = cDocument;
  job->cModel = cModel;
  job->nPage = nPage;
  job->nPad = nPad;
  job->lMeta = lMeta;
  job->lStarted = lStarted;
  job->lModified = lModified;
  job->lPrvModal = lPrvModal;
  job->lFactura = lFactura;
  job->lToPDF = lToPDF;
  job->cFilePDF = cFilePDF;
  job->oFont = oFont;
  // The files and the folder change owner together, so only the new job erases them.
  job->aMeta = std::move(aMeta);
  job->cDir = std::move(cDir);
  job->cCurDir = cCurDir;
  job->nOrient = nOrient;
  job->device_ = device_;
  job->nCopies_ = nCopies_;
  job->nMapMode_ = nMapMode_;
  job->windowExt_ = windowExt_;
  job->viewportExt_ = viewportExt_;
  job->lDraft_ = lDraft_;
  job->nBin_ = nBin_;
  job->hasDC_ = hasDC_;
  job->printer_ = std::move(printer_);
  // A moved-from vector or string has no promised content; clearing both makes sure that End on
  // the old job finds no files to erase.
  aMeta.clear();
  cDir.clear();
  return job;
}

void setPreviewHandler(std::function<void(TPrinter&)> handler) { g_previewHandler = std::move(handler); }

void setVirtualPaper(std::function<void(const QImage&)> paper) { g_virtualPaper = std::move(paper); }

bool jobHasPaper(const TPrinter& oPrinter) {
  // Only the virtual device stands in without a printer (its name is empty).
  return !oPrinter.device().isVirtual() || static_cast<bool>(g_virtualPaper);
}

// Prints recorded pages as a separate print job and answers how many sheets were put out. Files
// that cannot be read are skipped, so the answer can be smaller than the list.
int TPrinter::PrintPageFiles(const std::vector<std::string>& files) {
  std::vector<PageData> pages;
  for (const std::string& file : files)
    if (std::optional<PageData> page = readPageFile(file)) pages.push_back(std::move(*page));
  if (pages.empty()) return 0;
  // Pages are played into the printable area of the device as it is now.
  const QRectF area(0, 0, device_.pixels.width, device_.pixels.height);
  if (!printer_) {
    if (!g_virtualPaper) return 0;
    for (const PageData& page : pages) {
      QImage sheet(QSize(device_.pixels.width, device_.pixels.height), QImage::Format_RGB32);
      sheet.fill(Qt::white);
      // Qt wants dots per metre: 600 dots per inch / 0.0254 gives 23622.
      sheet.setDotsPerMeterX(static_cast<int>(device_.dpiX / 0.0254));
      sheet.setDotsPerMeterY(static_cast<int>(device_.dpiY / 0.0254));
      QPainter painter(&sheet);
      playPage(painter, page, area);
      // The painter must let go of the sheet before it is handed on.
      painter.end();
      g_virtualPaper(sheet);
    }
    return static_cast<int>(pages.size());
  }
  // A job of its own on the printer: the recording job's pages were never sent there.
  printer_->setDocName(gui::toQString(cDocument));
  printer_->setCopyCount(nCopies_);
  FlagGuard flag;
  QPainter painter;
  if (!painter.begin(printer_.get())) return 0;
  int printed = 0;
  for (const PageData& page : pages) {
    // A refused page break ends the printing, and the count covers the pages played until then.
    if (printed > 0 && !printer_->newPage()) break;
    playPage(painter, page, area);
    ++printed;
  }
  painter.end();
  return printed;
}

// ---- Drawing ---------------------------------------------------------------------------------------

void TPrinter::Say(int nRow, int nCol, std::string_view cText, const gui::Font* font, int nWidth,
                   std::optional<gui::Color> nClrText, gui::BkMode nBkMode, int pad) {
  // Draws one line of text at a row and column. The font, background mode and colour it selects
  // stay selected in the context afterwards.
  if (!hDCOut()) return;
  // The font is the argument, else the job's own, else the default that SetFont() creates.
  if (!font && !oFont) SetFont();
  const gui::Font& f = font ? *font : *oFont;
  if (pad < 0) pad = nPad;
  gui::DeviceContext& dc = *hDCOut();
  dc.selectFont(f);
  dc.setBkMode(nBkMode);
  if (nClrText) dc.setTextColor(*nClrText);
  int x = nCol;
  // With nCol 100, nWidth 300 and a text 120 wide, pad 1 starts at 280 so the text ends at 400,
  // and pad 2 starts at 190 to centre it. Other values leave it at nCol.
  if (pad == 1) x = nCol + nWidth - f.textWidth(cText);
  else if (pad == 2) x = nCol + (nWidth - f.textWidth(cText)) / 2;
  // A mode that counts rows upwards would turn the glyphs upside down: they are drawn upright from
  // the point, downwards on the page, as GDI draws text in those modes.
  if (dc.painter().worldTransform().m22() < 0) {
    dc.painter().save();
    dc.painter().translate(x, nRow);
    // The second flip cancels that of the mapping mode, and with the origin moved to the point the
    // text is drawn at 0, 0.
    dc.painter().scale(1, -1);
    dc.textOut(0, 0, cText);
    dc.painter().restore();
    return;
  }
  dc.textOut(x, nRow, cText);
}

void TPrinter::CmSay(double nRow, double nCol, std::string_view cText, const gui::Font* font, int nWidth,
                     std::optional<gui::Color> nClrText, gui::BkMode nBkMode, int pad) {
  // The point holds the row in x and the column in y, so this is Say's order of row, then column.
  const gui::Point at = Cmtr2Pix(nRow, nCol);
  Say(at.x, at.y, cText, font, nWidth, nClrText, nBkMode, pad);
}

void TPrinter::InchSay(double nRow, double nCol, std::string_view cText, const gui::Font* font, int nWidth,
                       std::optional<gui::Color> nClrText, gui::BkMode nBkMode, int pad) {
  const gui::Point at = Inch2Pix(nRow, nCol);
  Say(at.x, at.y, cText, font, nWidth, nClrText, nBkMode, pad);
}

bool TPrinter::SayBitmap(int nRow, int nCol, std::string_view xBitmap, int nWidth, int nHeight) {
  if (!hDCOut()) return false;
  // A resource of that name is preferred to a file on disk.
  std::optional<gui::Bitmap> bitmap = gui::findResourceBitmap(xBitmap);
  if (!bitmap && os::fileExists(xBitmap)) bitmap = gui::loadBitmapFile(xBitmap);
  if (!bitmap || bitmap->isNull()) return false;
  // Without a size the bitmap is drawn as it is. Otherwise both numbers are used as given; the
  // proportions are not worked out as in SayImage.
  if (nWidth <= 0 && nHeight <= 0) hDCOut()->drawBitmap(*bitmap, nCol, nRow);
  else hDCOut()->stretchBitmap(*bitmap, gui::Rect{nRow, nCol, nRow + nHeight, nCol + nWidth});
  return true;
}

void TPrinter::SayImage(int nRow, int nCol, const gui::Bitmap& oImage, int nWidth, int nHeight) {
  if (!hDCOut() || oImage.isNull()) return;
  // A single given side sets the other by the image's proportions: 400 by 200 with nWidth 100
  // gives a height of 50. The null check above keeps the divisor from being 0.
  if (nWidth > 0 && nHeight == 0) nHeight = static_cast<int>(nWidth * (double(oImage.height()) / oImage.width()));
  else if (nHeight > 0 && nWidth == 0) nWidth = static_cast<int>(nHeight * (double(oImage.width()) / oImage.height()));
  if (nWidth <= 0 && nHeight <= 0) hDCOut()->drawBitmap(oImage, nCol, nRow);
  else hDCOut()->stretchBitmap(oImage, gui::Rect{nRow, nCol, nRow + nHeight, nCol + nWidth});
}

// Without a pen the context's own is used. A given pen is selected for this one drawing and the
// former one put back, so later shapes are not affected.
void TPrinter::withPen(const gui::Pen* pen, const std::function<void(gui::DeviceContext&)>& draw) {
  if (!hDCOut()) return;
  if (!pen) {
    draw(*hDCOut());
    return;
  }
  const gui::Pen old = hDCOut()->selectPen(*pen);
  draw(*hDCOut());
  hDCOut()->selectPen(old);
}

void TPrinter::Line(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen* oPen) {
  withPen(oPen, [&](gui::DeviceContext& dc) {
    dc.moveTo(nLeft, nTop);
    dc.lineTo(nRight, nBottom);
  });
}

// Four joined lines, so the inside is not filled whatever brush is selected; RoundBox draws a
// filled shape.
void TPrinter::Box(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen* oPen) {
  withPen(oPen, [&](gui::DeviceContext& dc) {
    dc.moveTo(nLeft, nTop);
    dc.lineTo(nRight, nTop);
    dc.lineTo(nRight, nBottom);
    dc.lineTo(nLeft, nBottom);
    dc.lineTo(nLeft, nTop);
  });
}

// Here the left side comes before the top, the other way round from Box.
void TPrinter::RoundBox(int nLeft, int nTop, int nRight, int nBottom, int nWidth, int nHeight, const gui::Pen* oPen,
                        std::optional<gui::Color> nFillColour) {
  if (!hDCOut()) return;
  const gui::Pen pen = oPen ? *oPen : gui::Pen{gui::PenStyle::Solid, 1, 0};
  const gui::Pen oldPen = hDCOut()->selectPen(pen);
  std::optional<gui::Brush> oldBrush;
  // Without a fill colour the brush already selected in the context stays in use.
  if (nFillColour) oldBrush = hDCOut()->selectBrush(gui::Brush::solid(*nFillColour));
  hDCOut()->roundRect(gui::Rect{nTop, nLeft, nBottom, nRight}, nWidth, nHeight);
  if (oldBrush) hDCOut()->selectBrush(*oldBrush);
  hDCOut()->selectPen(oldPen);
}

void TPrinter::Ellipse(int nTop, int nLeft, int nBottom, int nRight, const gui::Pen* oPen) {
  withPen(oPen, [&](gui::DeviceContext& dc) { dc.ellipse(gui::Rect{nTop, nLeft, nBottom, nRight}); });
}

// Arc, chord and pie as GDI draws them: counter-clockwise from the angle of the first radial point to
// that of the second, about the centre of the bounding rectangle.
void TPrinter::drawArcShape(int kind, int top, int left, int bottom, int right, int x1, int y1, int x2, int y2,
                            const gui::Pen* pen) {
  // kind 0 is an arc, 1 a chord and any other value a pie.
  withPen(pen, [&](gui::DeviceContext& dc) {
    const QRectF box(left, top, right - left, bottom - top);
    const QPointF c = box.center();
    // Rows grow downwards while angles grow counter-clockwise, hence c.y() - y: a point straight
    // above the centre gives 90 degrees.
    const auto angle = [&](int x, int y) { return std::atan2(c.y() - y, x - c.x()) * 180 / std::numbers::pi; };
    const double start = angle(x1, y1);
    double span = angle(x2, y2) - start;
    // Keeps the sweep counter-clockwise: from 90 to 0 degrees is -90, which becomes 270. Two
    // points at the same angle give the full turn of 360.
    if (span <= 0) span += 360;
    // Qt counts these angles in sixteenths of a degree, so 90 degrees is 1440.
    const int a = static_cast<int>(std::lround(start * 16));
    const int s = static_cast<int>(std::lround(span * 16));
    // The context's selected pen outlines and its selected brush fills, as for its other shapes.
    const gui::Pen pen = dc.selectPen(gui::Pen{});
    // selectPen gives back the pen it replaces, so the blank pen was selected just to learn the
    // current one, which returns here. The brush is read the same way.
    dc.selectPen(pen);
    const gui::Brush brush = dc.selectBrush(gui::Brush::hollow());
    dc.selectBrush(brush);
    QPainter& p = dc.painter();
    p.save();
    p.setPen(pen.isNull() ? QPen(Qt::NoPen) : pen.qpen());
    p.setBrush(kind == 0 ? QBrush() : brush.qbrush());
    if (kind == 0) p.drawArc(box, a, s);
    else if (kind == 1) p.drawChord(box, a, s);
    else p.drawPie(box, a, s);
    p.restore();
  });
}

void TPrinter::Arc(int nTop, int nLeft, int nBottom, int nRight, int x1, int y1, int x2, int y2, const gui::Pen* oPen) {
  drawArcShape(0, nTop, nLeft, nBottom, nRight, x1, y1, x2, y2, oPen);
}

void TPrinter::Chord(int nTop, int nLeft, int nBottom, int nRight, int x1, int y1, int x2, int y2,
                     const gui::Pen* oPen) {
  drawArcShape(1, nTop, nLeft, nBottom, nRight, x1, y1, x2, y2, oPen);
}

// The radial points come as y before x here, unlike in Arc and Chord, and are turned round for
// drawArcShape.
void TPrinter::Pie(int nTop, int nLeft, int nBottom, int nRight, int y1, int x1, int y2, int x2, const gui::Pen* oPen) {
  drawArcShape(2, nTop, nLeft, nBottom, nRight, x1, y1, x2, y2, oPen);
}

gui::Color TPrinter::GetPixel(int nRow, int nCol) const {
  // Works on the open page alone; once the page is closed there is nothing to read.
  if (!page_) return gui::kNoColor;
  // The page so far played on a one-pixel sheet of paper placed at that pixel.
  QImage pixel(1, 1, QImage::Format_RGB32);
  pixel.fill(Qt::white);
  {
    QPainter p(&pixel);
    // Moves the wanted pixel to 0, 0 of the tiny image. The whole page is replayed for each call,
    // so reading many pixels is slow.
    p.translate(-nCol, -nRow);
    playPage(p, page_->page());
  }
  return gui::fromQColor(pixel.pixelColor(0, 0));
}

void TPrinter::SetPixel(int nRow, int nCol, gui::Color nColour) {
  if (hDCOut()) hDCOut()->setPixel(nCol, nRow, nColour);
}

void TPrinter::FillRect(const gui::Rect& aRect, const gui::Brush& oBrush) {
  if (!hDCOut()) return;
  // In the modes that count rows upwards a rectangle's top is the larger number.
  gui::Rect r = aRect;
  // Only the order of the sides changes; the area covered is the same.
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  hDCOut()->fillRect(r, oBrush);
}

// ---- Measures ----------------------------------------------------------------------------------------

gui::Point TPrinter::toRowCol(double row, double col, double perRow, double perCol) const {
  // Positions are measured from the edge of the sheet, while pixel 0 is the first printable one,
  // so the margin is taken off. At 600 dots per inch with a margin of 100, 2.54 cm gives 600 - 100
  // = 500.
  const int r = static_cast<int>(std::lround(row * perRow)) - device_.offsetY;
  const int c = static_cast<int>(std::lround(col * perCol)) - device_.offsetX;
  // The row travels in x and the column in y. A place inside the margin, such as 0.1 cm in that
  // case (24 - 100), is moved to 0.
  return gui::Point{std::max(0, r), std::max(0, c)};
}

gui::Point TPrinter::Cmtr2Pix(double nRow, double nCol) const {
  return toRowCol(nRow, nCol, device_.dpiY / 2.54, device_.dpiX / 2.54);
}

gui::Point TPrinter::Inch2Pix(double nRow, double nCol) const { return toRowCol(nRow, nCol, device_.dpiY, device_.dpiX); }

std::pair<double, double> TPrinter::Pix2Mmtr(int nRow, int nCol) const {
  // Adds the margin back before converting, so pixel 500 with a margin of 100 at 600 dots per inch
  // is 25.4 mm from the edge. The pair is row, then column.
  return {(nRow + device_.offsetY) * 25.4 / device_.dpiY, (nCol + device_.offsetX) * 25.4 / device_.dpiX};
}

std::pair<double, double> TPrinter::Pix2Inch(int nRow, int nCol) const {
  return {double(nRow + device_.offsetY) / device_.dpiY, double(nCol + device_.offsetX) / device_.dpiX};
}

gui::Rect TPrinter::CmRect2Pix(double nTop, double nLeft, double nBottom, double nRight) const {
  const gui::Point a = Cmtr2Pix(nTop, nLeft);
  const gui::Point b = Cmtr2Pix(nBottom, nRight);
  // With rows in x this comes out as top, left, bottom, right.
  return gui::Rect{a.x, a.y, b.x, b.y};
}

gui::Size TPrinter::SizeInch2Pix(double nHeight, double nWidth) const {
  // A size has no place on the sheet, so no margin is taken off. The height comes first in the
  // arguments, the width first in the result.
  return {static_cast<int>(std::lround(nWidth * device_.dpiX)), static_cast<int>(std::lround(nHeight * device_.dpiY))};
}

int TPrinter::nVertSize() const { return static_cast<int>(std::lround(nVertRes() * 25.4 / device_.dpiY)); }
int TPrinter::nHorzSize() const { return static_cast<int>(std::lround(nHorzRes() * 25.4 / device_.dpiX)); }

// ---- Mapping modes -------------------------------------------------------------------------------------

namespace {

// Logical units per inch of the fixed modes.
double unitsPerInch(MapModeKind mode) {
  switch (mode) {
    case MapModeKind::LoMetric: return 254;
    case MapModeKind::HiMetric: return 2540;
    case MapModeKind::LoInch: return 100;
    case MapModeKind::HiInch: return 1000;
    case MapModeKind::Twips: return 1440;
    // 0 marks a mode without a fixed unit, and setMapMode then keeps the extents as they are.
    default: return 0;
  }
}

}  // namespace

void TPrinter::setMapMode(MapModeKind mode) {
  // The fixed modes set their extents (a whole page's units to its pixels, rows upwards); the two
  // free modes start from the extents of the mode before them, as GDI does.
  if (mode == MapModeKind::Pixel) {
    windowExt_ = {1, 1};
    viewportExt_ = {1, 1};
  } else if (const double units = unitsPerInch(mode); units > 0) {
    // In LoMetric a page 4961 pixels wide at 600 dots per inch spans 254 * 4961 / 600 = 2100
    // units, which are tenths of a millimetre.
    windowExt_ = {static_cast<int>(std::lround(units * nHorzRes() / device_.dpiX)),
                  static_cast<int>(std::lround(units * nVertRes() / device_.dpiY))};
    // The negative height makes rows grow upwards from the top edge, so places on the page have
    // negative rows: -100 in LoMetric lies 10 mm down.
    viewportExt_ = {nHorzRes(), -nVertRes()};
  }
  // Remembered for later pages too, since openPage applies the mode to each new context.
  nMapMode_ = mode;
  applyMapMode();
}

void TPrinter::SetWindowExt(int nUnitsWidth, int nUnitsHeight) {
  // applyMapMode divides by this extent, so 0 is refused.
  if (nUnitsWidth == 0 || nUnitsHeight == 0) return;
  // The other modes have extents of their own, which a caller may not change.
  if (nMapMode_ != MapModeKind::Isotropic && nMapMode_ != MapModeKind::Anisotropic) return;
  windowExt_ = {nUnitsWidth, nUnitsHeight};
  applyMapMode();
}

void TPrinter::SetViewPortExt(int nWidth, int nHeight) {
  if (nWidth == 0 || nHeight == 0) return;
  if (nMapMode_ != MapModeKind::Isotropic && nMapMode_ != MapModeKind::Anisotropic) return;
  viewportExt_ = {nWidth, nHeight};
  applyMapMode();
}

void TPrinter::applyMapMode() {
  gui::DeviceContext* dc = hDCOut();
  // Without an open page the extents are just stored and take effect when the next page opens.
  if (!dc || windowExt_.width == 0 || windowExt_.height == 0) return;
  double sx = double(viewportExt_.width) / windowExt_.width;
  double sy = double(viewportExt_.height) / windowExt_.height;
  if (nMapMode_ == MapModeKind::Isotropic) {
    // Both directions take the smaller scale so that shapes keep their proportions, and each keeps
    // its sign: 2 and -3 become 2 and -2.
    const double m = std::min(std::abs(sx), std::abs(sy));
    sx = sx < 0 ? -m : m;
    sy = sy < 0 ? -m : m;
  }
  dc->painter().setWorldTransform(QTransform::fromScale(sx, sy));
}

// ---- Settings ----------------------------------------------------------------------------------------

void TPrinter::DraftMode(bool lOn) {
  lDraft_ = lOn;
  // The print service's quality: 3 draft, 4 normal (the IPP values). Qt's CUPS engine takes job
  // options as name/value pairs under a key its public header does not name (0xfe00, PPK_CupsOptions
  // of its private header); another engine ignores the key.
  constexpr auto kCupsOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);
  if (printer_ && printer_->printEngine()) {
    QStringList options = printer_->printEngine()->property(kCupsOptions).toStringList();
    const qsizetype at = options.indexOf("print-quality");
    // Names stand at even places, so an odd index would be a value that happens to read the same.
    // The old pair is taken out before the new one is added, leaving one setting in the list.
    if (at >= 0 && at % 2 == 0 && at + 1 < options.size()) options.remove(at, 2);
    options << "print-quality" << (lOn ? "3" : "4");
    printer_->printEngine()->setProperty(kCupsOptions, options);
  }
  Rebuild();
}

void TPrinter::applyPageSize(const QPageSize& size) {
  if (printer_) {
    printer_->setPageSize(size);
    // The margins may change with the paper, so the measures are read anew and only the name is
    // carried over.
    device_ = deviceOf(*printer_, device_.name);
  } else {
    // The virtual device: the whole sheet printable, at its resolution, in its orientation.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    QSize pixels(static_cast<int>(std::lround(mm.width() / 25.4 * device_.dpiX)),
                 static_cast<int>(std::lround(mm.height() / 25.4 * device_.dpiY)));
    // The paper's size is given upright, so it is turned for a landscape device.
    if (device_.landscape) pixels.transpose();
    device_.pixels = device_.physical = gui::Size{pixels.width(), pixels.height()};
  }
  Rebuild();
}

bool TPrinter::SetPage(int nPaper) {
  // nPaper is a Windows paper number, for instance 9 for A4. Numbers Qt does not know come back as
  // Custom and are refused.
  const QPageSize::PageSizeId id = QPageSize::id(nPaper);
  if (nPaper <= 0 || (id == QPageSize::Custom)) return false;
  applyPageSize(QPageSize(id));
  return true;
}

bool TPrinter::SetSize(int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return false;
  // The arguments are tenths of a millimetre: 2100 by 2970 is 210 by 297 mm. ExactMatch keeps Qt
  // from replacing the size with a standard one close to it.
  applyPageSize(QPageSize(QSizeF(nWidth / 10.0, nHeight / 10.0), QPageSize::Millimeter, QString(),
                          QPageSize::ExactMatch));
  return true;
}

namespace {
// The print service's options of a job travel as the engine's list of name and value pairs (the
// property Qt's own print dialog sets them through).
constexpr auto kServiceOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

// Replaces the value of an option already in the list or adds a new pair, and leaves the others
// alone, among them the print quality that DraftMode puts in the same list.
void setServiceOption(QPrinter& printer, const char* name, const std::string& value) {
  QPrintEngine* engine = printer.printEngine();
  if (!engine) return;
  QStringList options = engine->property(kServiceOptions).toStringList();
  const QString key = QString::fromLatin1(name);
  bool set = false;
  // Steps over whole pairs, so a value that reads like the key is not taken for a name.
  for (qsizetype i = 0; i + 1 < options.size(); i += 2)
    if (options[i] == key) {
      options[i + 1] = gui::toQString(value);
      set = true;
    }
  if (!set) options << key << gui::toQString(value);
  engine->setProperty(kServiceOptions, options);
}
}  // namespace

bool TPrinter::SetBin(int nBin) {
  // The Windows numbers follow Qt's sources one up from 1 to 11; cassette and form source come after.
  std::optional<QPrinter::PaperSource> source;
  if (nBin >= 1 && nBin <= 11) source = static_cast<QPrinter::PaperSource>(nBin - 1);
  else if (nBin == 14) source = QPrinter::Cassette;
  else if (nBin == 15) source = QPrinter::FormSource;
  // A tray the print service names for this printer is asked for by its own name: the service does
  // not take Qt's paper source.
  std::optional<InputSlot> slot;
  // Asks the print service's client on each call, which can take some seconds.
  if (printer_) slot = printerInputSlot(device_.name, nBin);
  // Refused only when neither Qt nor the printer knows the number. A virtual device has no named
  // trays, so 256 and above fail there.
  if (!source && !slot) return false;
  nBin_ = nBin;
  if (printer_) {
    if (source) printer_->setPaperSource(*source);
    if (slot) setServiceOption(*printer_, "InputSlot", slot->keyword);
  }
  return true;
}

void TPrinter::ResetDC() {
  // Reads the printer's present layout again without closing the job; a virtual device keeps its
  // measures.
  if (printer_) device_ = deviceOf(*printer_, device_.name);
  applyMapMode();
}

bool TPrinter::ImportWMF(std::string_view cFile, bool /*lPlaceable*/) {
  gui::DeviceContext* dc = hDCOut();
  if (!dc) return false;
  const MetaFile meta = GETENHMETAFILE(cFile);
  if (!meta) return false;
  QPainter& p = dc->painter();
  // The transform set by the mapping mode comes back with restore, so later drawing is not
  // affected.
  p.save();
  p.resetTransform();  // the whole printable area, whatever the mapping mode
  playPage(p, *meta, QRectF(0, 0, nHorzRes(), nVertRes()));
  p.restore();
  return true;
}

bool TPrinter::ImportRAW(std::string_view cFile) {
  if (device_.isVirtual() || !os::fileExists(cFile)) return false;
  const std::string host = os::hostPath(cFile);
  if (host.empty()) return false;
  // A job of its own that the print service passes on without filtering.
  FlagGuard flag;
  // "--" ends the options, so a path that begins with a dash is still taken as a file. The call
  // waits for lp to finish.
  const std::optional<os::ProgramRun> run =
      os::startProgram("lp", {"-d", device_.name, "-o", "raw", "-t", cDocument, "--", host}, true);
  // An exit code of 0 means that the print service accepted the job, not that the paper is out.
  return run && run->exitCode && *run->exitCode == 0;
}

void TPrinter::SetLandscape() {
  // Asking for the orientation already set returns before Rebuild, so an open page is kept.
  if (device_.landscape) return;
  device_ = swapped(device_);
  if (printer_) printer_->setPageOrientation(QPageLayout::Landscape);
  Rebuild();
}

void TPrinter::SetPortrait() {
  if (!device_.landscape) return;
  device_ = swapped(device_);
  if (printer_) printer_->setPageOrientation(QPageLayout::Portrait);
  Rebuild();
}

bool TPrinter::SetPaper(int nPaper, int nLength, int nWidth) {
  // Portrait width and length in millimetres.
  double width = 0, length = 0;
  // Both measures must be given, in tenths of a millimetre, and then nPaper is ignored: nLength
  // 2970 and nWidth 2100 make 210 by 297 mm.
  if (nLength > 0 && nWidth > 0) {
    width = nWidth / 10.0;
    length = nLength / 10.0;
  } else {
    const QPageSize size(QPageSize::id(nPaper));
    if (!size.isValid() || size.id() == QPageSize::Custom) return false;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    width = mm.width();
    length = mm.height();
  }
  if (width <= 0 || length <= 0) return false;
  const bool landscape = device_.landscape;
  if (printer_) {
    FlagGuard flag;
    // A size the printer refuses leaves before Rebuild, so the open page and the device stay as
    // they were.
    if (!printer_->setPageSize(QPageSize(QSizeF(width, length), QPageSize::Millimeter))) return false;
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device_ = deviceOf(*printer_, device_.name);
  } else {
    PrinterDevice d = device_;
    if (landscape) d = swapped(d);  // portrait terms
    // The margin is taken off on both sides: 210 mm at 600 dots per inch with an offset of 100
    // leaves 4961 - 200 = 4761 pixels.
    d.pixels = {static_cast<int>(std::lround(width / 25.4 * d.dpiX)) - 2 * d.offsetX,
                static_cast<int>(std::lround(length / 25.4 * d.dpiY)) - 2 * d.offsetY};
    d.physical = {static_cast<int>(std::lround(width / 25.4 * d.dpiX)),
                  static_cast<int>(std::lround(length / 25.4 * d.dpiY))};
    // Paper no larger than its margins is refused; d is a copy, so device_ is unchanged.
    if (d.pixels.width <= 0 || d.pixels.height <= 0) return false;
    device_ = landscape ? swapped(d) : d;
  }
  Rebuild();
  return true;
}

void TPrinter::ResetPaper() {
  const bool landscape = device_.landscape;
  if (printer_) {
    FlagGuard flag;
    const QPageSize start(QSizeF(startDevice_.physical.width * 25.4 / startDevice_.dpiX,
                                 startDevice_.physical.height * 25.4 / startDevice_.dpiY),
                          QPageSize::Millimeter);
    (void)printer_->setPageSize(start);
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device_ = deviceOf(*printer_, device_.name);
  } else {
    // The starting sheet is turned where needed, so the paper is reset but the present orientation
    // stays.
    device_ = startDevice_.landscape == landscape ? startDevice_ : swapped(startDevice_);
  }
  Rebuild();
}

// Gives the upright width and length of the full sheet in tenths of a millimetre, whatever the
// orientation: 4961 pixels at 600 dots per inch give 2100. SetPaper takes the length first.
std::pair<int, int> TPrinter::PaperSize() const {
  const PrinterDevice d = device_.landscape ? swapped(device_) : device_;
  return {static_cast<int>(std::lround(d.physical.width * 254.0 / d.dpiX)),
          static_cast<int>(std::lround(d.physical.height * 254.0 / d.dpiY))};
}

std::string TPrinter::GetModel() const { return field(cModel, 0); }
std::string TPrinter::GetDriver() const { return field(cModel, 1); }
std::string TPrinter::GetPort() const { return field(cModel, 2); }

void TPrinter::SetFont(std::optional<gui::Font> font) {
  // A call without a font keeps one that is already set; the default is created only when there is
  // none.
  if (font) oFont = std::move(font);
  else if (!oFont) oFont = gui::Font(gui::LogFont{"COURIER", -12});
}

int TPrinter::CharWidth() const { return oFont ? oFont->metrics().aveCharWidth : 0; }
int TPrinter::CharHeight() const { return oFont ? oFont->height() : 0; }

void TPrinter::CharSay(int nRow, int nCol, std::string_view cText) {
  // The cell size comes from oFont and is 0 without one, which would put each text at 0, 0. With a
  // height of 12, row 2 starts at 24.
  if (!oFont) SetFont();
  Say(nRow * CharHeight(), nCol * CharWidth(), cText);
}

// ---- Print commands ------------------------------------------------------------------------------------

TPrinter* _PRINTBEGIN(std::string_view cDocument, bool lUser, bool lPreview, const base::Value& xModel, bool lModal) {
  // Frees the job kept since the last End, so pointers to it are dead from here on.
  g_ended.reset();
  if (xModel.isNil()) {
    g_currentPrinter = TPrinter::New(cDocument, lUser, lPreview, {}, lModal);
    return g_currentPrinter.get();
  }
  const std::vector<std::string> printers = AGETPRINTERS();
  std::string found;
  if (xModel.isNumber()) {
    const double n = xModel.number();
    // Entries count from 1, as the list's array does: 0 is no entry.
    if (n >= 1 && n <= double(printers.size())) found = printers[static_cast<size_t>(n) - 1];
  } else if (xModel.isText()) {
    // A text matches any part of a name without regard to capitals, and the first match in the
    // list wins: "laser" finds "Office Laser".
    const std::string wanted = base::upper(xModel.text());
    for (const std::string& name : printers)
      if (base::upper(name).find(wanted) != std::string::npos) {
        found = name;
        break;
      }
  }
  if (found.empty()) {
    // When nothing matches, the user is alerted and gets the printer dialog even if lUser is
    // false.
    gui::messageBeep(gui::MB_OK);
    g_currentPrinter = TPrinter::New(cDocument, true, lPreview, {}, lModal);
  } else {
    g_currentPrinter = TPrinter::New(cDocument, false, lPreview, found, lModal);
  }
  return g_currentPrinter.get();
}

void _PAGEBEGIN() {
  if (g_currentPrinter) g_currentPrinter->StartPage();
}

void _PAGEEND() {
  if (g_currentPrinter) g_currentPrinter->EndPage();
}

void _PRINTEND() {
  // Taken out of the global first, so End does not move it to g_ended. The job is destroyed on
  // return, and pointers from _PRINTBEGIN end with it.
  std::unique_ptr<TPrinter> job = std::move(g_currentPrinter);
  if (!job) return;
  // Tested before lMeta because a PDF job has that set as well and would otherwise open the
  // preview.
  if (job->lToPDF) {
    // The export has to come before End, which erases the files. A job without pages writes no
    // PDF.
    if (!job->pageFiles().empty()) {
      std::string list;
      for (const std::string& file : job->pageFiles()) list += (list.empty() ? "" : ";") + file;
      (void)EMFTOPDF(list, job->cFilePDF);
    }
    job->End();
  } else if (job->lMeta) {
    // Preview ends the job itself.
    job->Preview();
  } else {
    job->End();
  }
}

// Sets, clears or just asks for the current job. With both arguments the clearing wins: the given
// job is destroyed at once and the answer is nullptr.
TPrinter* _OPRINTER(std::unique_ptr<TPrinter> oPrinter, bool lClear) {
  if (oPrinter) g_currentPrinter = std::move(oPrinter);
  if (lClear) g_currentPrinter.reset();
  return g_currentPrinter.get();
}

TPrinter* _TOPDF(std::string_view cFile) {
  // Starts a recorded job without a dialog; _PRINTEND writes its pages to cFile.
  g_currentPrinter = TPrinter::New("FiveWin Report", false, true, {}, false, true, cFile);
  return g_currentPrinter.get();
}

// Drops both held jobs and returns the settings kept here to their starting state. g_flagDepth is
// left alone, as it belongs to the guards still alive.
void resetPrinterState() {
  g_currentPrinter.reset();
  g_ended.reset();
  g_previewHandler = nullptr;
  g_virtualPaper = nullptr;
  g_virtualDevice.reset();
  g_noSystemPrinters = false;
  g_jobDefaultPrinter.clear();
  g_flagUser.reset();
  g_testPrinters.reset();
}

}  // namespace output
