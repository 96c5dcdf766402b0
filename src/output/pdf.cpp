/*
 * Turns recorded pages into one PDF and runs a print job that makes and mails a PDF for each
 * document. The page file names gathered in a document's aMeta are joined with ";" and passed to
 * EMFTOPDF, which reads the whole list before it draws the first page. _EMAILPDFBEGIN opens the
 * job, NewDocumento comes before each document's pages, and _EMAILPDFEND runs Activate and then
 * End. EmfToPDF has to run before SendMail, which relies on its made_ flag, and both need the page
 * files that End erases.
 */
#include "output/pdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "base/registry.h"
#include "base/text.h"
#include "frame/msgbox.h"
#include "gui/application.h"
#include "gui/qt_text.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/winpath.h"

namespace output {

namespace {

// Empty parts are kept. The loop also runs when start equals the size, so a closing separator
// gives a last empty part: "a;" makes "a" and "", and an empty list makes one empty part.
std::vector<std::string> splitList(std::string_view list, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    parts.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Pixels divided by dots per inch are inches, so 4800 pixels at 600 dpi make 8 x 25.4 = 203.2 mm.
// Both resolutions must be nonzero.
QPageSize pageSizeOf(const PageData& page) {
  return QPageSize(QSizeF(page.pixels.width * 25.4 / page.dpiX, page.pixels.height * 25.4 / page.dpiY),
                   QPageSize::Millimeter);
}

}  // namespace

bool EMFTOPDF(std::string_view cEmfList, std::string_view cPdfFile) {
  gui::ensureApplication();
  std::vector<PageData> pages;
  // Blank names are skipped, so "a; ;b" gives two pages. One unreadable page ends the run before
  // anything is written.
  for (const std::string& name : splitList(cEmfList, ';')) {
    const std::string file = base::allTrim(name);
    if (file.empty()) continue;
    std::optional<PageData> page = readPageFile(file);
    if (!page) return false;
    pages.push_back(std::move(*page));
  }
  if (pages.empty() || cPdfFile.empty()) return false;
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(gui::toQString(pages.front().description));
    writer.setCreator(gui::toQString(pages.front().description));
    // The file has one resolution, the first page's. Pages recorded at another are still sized in
    // millimetres and stretched over their sheet by playPage.
    writer.setResolution(pages.front().dpiX);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(pageSizeOf(pages.front()));
    // Declared after the writer, so that on an early return the painter is destroyed while its
    // device still exists.
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) {
        // The size applies to the page started next, so it must be set before newPage().
        writer.setPageSize(pageSizeOf(pages[i]));
        if (!writer.newPage()) return false;
      }
      playPage(painter, pages[i], QRectF(0, 0, writer.width(), writer.height()));
    }
    if (!painter.end()) return false;
  }
  if (!bytes.startsWith("%PDF")) return false;
  return os::writeFileAtomically(cPdfFile, std::string_view(bytes.constData(), bytes.size()));
}

base::Value SPLITDEST(std::string_view cText, std::string_view cSeparator, int nKind) {
  base::Value list = base::Value::makeArray();
  // Only the first character separates. The default must be in place before front() is called,
  // which needs a non-empty text.
  if (cSeparator.empty()) cSeparator = ";";
  // Every part before a separator is an address, an empty one too ("a;;b" names three); what follows
  // the last separator only when something is there ("a;" names one).
  std::vector<std::string> parts = splitList(cText, cSeparator.front());
  // Removes one blank part at most: "a;;" splits into "a", "" and "", and keeps "a" and "".
  if (!parts.empty() && base::allTrim(parts.back()).empty()) parts.pop_back();
  for (const std::string& part : parts)
    list.array()->push_back(
        base::Value::makeArray({base::Value(base::allTrim(part)), base::Value(""), base::Value(nKind)}));
  return list;
}

// ---- Documents -----------------------------------------------------------------------------------

TDocumentoPDF::TDocumentoPDF(std::string_view cSubject, std::string_view cBody, std::string_view cRecipients,
                             std::string_view cPdfFile, std::string_view cCc, std::string_view cBcc)
    : cAsunto(cSubject), cCuerpo(cBody), cDestino(cRecipients), cCopia(cCc), cCopiaOculta(cBcc), cFilePDF(cPdfFile) {}

bool TDocumentoPDF::EmfToPDF() {
  // Cleared first, so that each early return below leaves SendMail with nothing to mail.
  made_ = false;
  if (os::fileExists(cFilePDF) && !os::eraseFile(cFilePDF)) return false;
  if (aMeta.empty()) return false;
  std::string list;
  for (const std::string& file : aMeta) list += (list.empty() ? "" : ";") + file;
  made_ = EMFTOPDF(list, cFilePDF) && os::fileExists(cFilePDF);
  return made_;
}

void TDocumentoPDF::SendMail() {
  if (!made_ || !os::fileExists(cFilePDF)) {
    frame::MsgStop("No se generó el fichero PDF: " + cFilePDF, "Atención");
    return;
  }
  // An empty address of a list ("a;;b") is no recipient: handed to the mail it would fail the mail
  // for every recipient.
  base::Value recipients = base::Value::makeArray();
  // The number becomes the third element of each recipient: 1 is "to", 2 copy, 3 blind copy. With
  // "a;;b" in cDestino and "c" in cCopia the mail gets a and b as 1 and c as 2.
  for (const auto& [text, kind] : {std::pair{&cDestino, 1}, std::pair{&cCopia, 2}, std::pair{&cCopiaOculta, 3}}) {
    const base::Value more = SPLITDEST(*text, ";", kind);
    for (const base::Value& r : *more.array())
      if (!r.array()->at(0).text().empty()) recipients.array()->push_back(r);
  }
  // Kept so that the current directory can be put back after the mail call, whatever that call
  // does to it.
  const std::string folder = os::currentDirectory();
  os::runPendingEvents();
  std::vector<base::Value> args(12);
  args[0] = base::Value(cAsunto);
  args[1] = base::Value(cCuerpo);
  args[6] = base::Value(false);
  args[8] = recipients;
  args[9] = base::Value::makeArray({base::Value(cFilePDF)});
  args[11] = base::Value(true);
  const std::optional<base::Value> result = base::tryCallFunction("ZARNSENDMAIL", args);
  // A call that gives no result, or one that is not a number, counts as -1 and is looked up like
  // any other code.
  const int code = result && result->isNumber() ? static_cast<int>(result->number()) : -1;
  std::vector<base::Value> codeArg{base::Value(code)};
  const std::optional<base::Value> text = base::tryCallFunction("CERRORCODE", codeArg);
  if (text && text->isText() && !text->text().empty()) frame::MsgStop(text->text(), "Atención");
  if (!folder.empty()) (void)os::setCurrentDirectory(folder);
}

// ---- The mailing job ---------------------------------------------------------------------------------

std::unique_ptr<TEmailPDF> TEmailPDF::New(std::string_view cDocument) {
  // The constructor is private, out of reach of std::make_unique.
  std::unique_ptr<TEmailPDF> job(new TEmailPDF());
  job->init(cDocument, true, {}, false, true, {});
  return job;
}

// Covers a job destroyed without End(): the documents hold their own page lists, apart from the
// job's aMeta.
TEmailPDF::~TEmailPDF() {
  for (TDocumentoPDF& document : aDocumentos) erasePages(document.aMeta);
}

std::string TEmailPDF::QuitaIlegal(std::string_view cText) {
  std::string out(cText);
  for (char& c : out)
    if (std::string_view("/\\?<>:*|").find(c) != std::string_view::npos) c = '_';
  return out;
}

namespace {
// The folder of a mailed document's PDF: a print folder named "Temp" gives way to its parent, where
// the programs have always left these PDFs (TEMP is "...\Temp" on the users' machines). A "Temp"
// inside another name ("Temporal") stays: taking it out would name a folder nobody made.
std::string mailedPdfFolder(const std::string& printFolder) {
  std::string folder = os::withoutFinalSeparators(printFolder);
  // Repeats for nested folders: "C:\x\Temp\Temp" ends as "C:\x". The name must match "Temp" in
  // exactly this case.
  while (os::fileNameOf(folder) == "Temp") {
    const std::string parent = os::withoutFinalSeparators(os::folderOf(folder));
    if (parent.empty()) break;
    folder = parent;
  }
  return os::folderExists(folder) ? folder : printFolder;
}
}  // namespace

void TEmailPDF::NewDocumento(std::string_view cSubject, std::string_view cBody, std::string_view cRecipients,
                             std::string_view cName, std::string_view cCc, std::string_view cBcc) {
  // Later pages go to this document, as StartPage takes the last one. Adding can move the earlier
  // documents in memory, so keep no reference to one across this call.
  aDocumentos.emplace_back(cSubject, cBody, cRecipients,
                           os::joinPath(mailedPdfFolder(printFolder()), QuitaIlegal(cName) + ".pdf"), cCc, cBcc);
}

void TEmailPDF::StartPage() {
  // A caller may start a page without ending the one before.
  if (pageOpen()) EndPage();
  ++nPage;
  openPage(nextPageFile(aDocumentos.empty() ? aMeta : aDocumentos.back().aMeta));
}

void TEmailPDF::EndPage() {
  if (!pageOpen()) return;
  const TDocumentoPDF* document = nullptr;
  for (auto it = aDocumentos.rbegin(); it != aDocumentos.rend() && !document; ++it)
    if (!it->aMeta.empty()) document = &*it;
  const std::string name = currentPageFile();
  // With no document holding a page file, the open page belongs to nobody and is dropped.
  if (!document || name.empty()) {
    dropPage();
    frame::MsgStop("El metafile temporal no pudo ser creado", "Error en objeto impresora");
    return;
  }
  if (!closePage()) {
    frame::MsgStop("No se pudo crear el fichero temporal: " + name + "\r\n\r\n" +
                       "Por favor, Chequee el espacio libre de su disco duro \r\n" +
                       "y el número de manejadores de ficheros disponible.",
                   "error en objeto impresora");
  }
}

void TEmailPDF::Activate() {
  for (TDocumentoPDF& document : aDocumentos) {
    // The result is not needed here: SendMail checks made_ and tells the user, and the next
    // document still gets its turn.
    document.EmfToPDF();
    document.SendMail();
  }
}

void TEmailPDF::End() {
  for (TDocumentoPDF& document : aDocumentos) erasePages(document.aMeta);
  TPrinter::End();
}

TEmailPDF* _EMAILPDFBEGIN(std::string_view cDocument) {
  std::unique_ptr<TEmailPDF> job = TEmailPDF::New(cDocument);
  // Taken before the move empties job. The caller does not own the pointer and must not use it
  // after _EMAILPDFEND.
  TEmailPDF* p = job.get();
  _OPRINTER(std::move(job));
  return p;
}

void _EMAILPDFEND() {
  // Null when the current printer is another kind of job or there is none; then nothing is made or
  // mailed.
  auto* job = dynamic_cast<TEmailPDF*>(_OPRINTER());
  if (job) {
    job->Activate();
    job->End();
  }
  _OPRINTER(nullptr, true);
}

}  // namespace output
