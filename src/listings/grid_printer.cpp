// The character-grid printer over the output layer's recorded pages, and its mailing form.
#include "listings/grid_printer.h"

#include <cmath>

#include "base/text.h"
#include "frame/msgbox.h"
#include "listings/engine.h"
#include "listings/print_dialog.h"
#include "gui/brush.h"
#include "gui/device_context.h"
#include "output/pdf.h"
#include "output/printer.h"

namespace listings {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int twipsToPixels(int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

}  // namespace

PrinterRecord defaultGridPrinter() {
  PrinterRecord p;
  p.nActiva = "1";
  // Courier New's average width is 0.6 of its em: 10 cpi is a 12-point em, 17 cpi 7 points, 5 cpi
  // 24 points (heights in twips, negative: the character height).
  const int points[3] = {12, 7, 24};
  for (int i = 0; i < 3; ++i) {
    p.fonts[i].cFaceName = "Courier New";
    p.fonts[i].nHeight = -points[i] * 20;
    p.fonts[i].nWeight = 400;
  }
  p.nSaltoLmm = 25.4 / 6;
  p.nLineasPie = 4;
  return p;
}

std::unique_ptr<TPrinter2> TPrinter2::New(const PrinterRecord& printer, std::string_view document, bool record) {
  std::unique_ptr<TPrinter2> p(new TPrinter2());
  p->setUp(output::TPrinter::New(document, false, record, printer.cNombre), printer);
  return p;
}

std::unique_ptr<TPrinter2> TPrinter2::NewForRole(int role, bool askDialog, bool record, bool toPdf,
                                                 std::string_view pdfFile, std::string_view document) {
  std::unique_ptr<TPrinter2> p(new TPrinter2());
  p->nPrinter = role;
  if (role != 1 && role != 2) {
    frame::MsgStop(base::Value(kPrinterRoleText), base::Value(kPrinterErrorTitle));
    return p;
  }
  std::optional<PrinterRecord> printer = printerByRole(role);
  if (!printer) {
    frame::MsgStop(base::Value(role == 1 ? kNoMainPrinterText : kNoSecondaryPrinterText),
                   base::Value(kPrinterErrorTitle));
    return p;
  }
  std::optional<std::pair<int, int>> range;
  if (askDialog) {
    const std::optional<PrintChoice> choice = askPrintDialog(output::AGETPRINTERS(), printer->cNombre);
    if (!choice) return p;
    printer->cNombre = choice->printer;
    range = choice->range;
  }
  const bool meta = record || toPdf;
  p->setUp(output::TPrinter::New(document, false, meta, printer->cNombre, false, toPdf, pdfFile), *printer);
  p->aPages = range;
  if (meta && (NDESTINOLISTADO() == kDestNone || NDESTINOLISTADO() == kDestScreen)) (void)NDESTINOLISTADO(kDestPrinter);
  return p;
}

void TPrinter2::Preview() {
  if (job_) job_->Preview();
  job_.reset();
}

void TPrinter2::setUp(std::unique_ptr<output::TPrinter> job, const PrinterRecord& printer) {
  job_ = std::move(job);
  printer_ = printer;
  if (!job_) return;
  const int dpi = job_->nLogPixelY();
  acFonts.clear();
  MiAveCharW.clear();
  for (int bold = 0; bold < 2; ++bold)
    for (int i = 0; i < 3; ++i) {
      gui::LogFont lf;
      lf.face = printer.fonts[i].cFaceName.empty() ? "Courier New" : printer.fonts[i].cFaceName;
      lf.height = twipsToPixels(printer.fonts[i].nHeight, dpi);
      lf.italic = printer.fonts[i].lItalic;
      lf.weight = bold ? 700 : (printer.fonts[i].nWeight > 0 ? printer.fonts[i].nWeight : 400);
      lf.bold = bold != 0;
      acFonts.emplace_back(lf);
      MiAveCharW.push_back(static_cast<double>(acFonts.back().textWidth(kLetters)) / 52.0);
    }
  nLineasPie = printer.nLineasPie;
  DatosPagina();
}

TPrinter2::~TPrinter2() { End(); }

bool TPrinter2::Ok() const { return job_ != nullptr && acFonts.size() == 6; }

void TPrinter2::DatosPagina() {
  if (!job_ || acFonts.empty()) return;
  const double spacingMm = printer_.nSaltoLmm > 0 ? printer_.nSaltoLmm : 25.4 / 6;
  nAltoLinea = std::max(1, static_cast<int>(std::lround(spacingMm * job_->nLogPixelY() / 25.4)));
  const gui::TextMetrics& m = acFonts[0].metrics();
  nLineasPagina = (job_->nVertRes() - m.ascent - m.descent) / nAltoLinea - nLineasPie;
  nColumnas = static_cast<int>(job_->nHorzRes() / MiAveCharW[0]) - 1;
}

void TPrinter2::SetLinFootI(int lines) { nLineasFootI = std::max(0, lines); }

std::string TPrinter2::description() const {
  if (printer_.cNombre.empty()) return {};
  return printer_.cNombre + " en " + printer_.cPuerto;
}

int TPrinter2::EmpiezaDoc(std::string_view title) {
  if (job_ && !title.empty()) job_->cDocument = std::string(title);
  return Ok() ? 0 : -1;
}

int TPrinter2::EmpiezaPagina() {
  if (!Ok()) return -1;
  ++nPage;
  job_->StartPage();
  return job_->hDCOut() ? 0 : -1;
}

int TPrinter2::FinPagina() {
  if (!Ok()) return -1;
  job_->EndPage();
  return 0;
}

void TPrinter2::AbortDoc() {
  if (job_) job_->End();
}

const gui::Font& TPrinter2::currentFont() const {
  const int kind = nTipoFont == FontKind::Device ? 1 : static_cast<int>(nTipoFont);
  return acFonts[static_cast<std::size_t>(kind - 1 + (lBold ? 3 : 0))];
}

double TPrinter2::averageWidth(int font) const {
  if (font < 1 || font > static_cast<int>(MiAveCharW.size())) return 0;
  return MiAveCharW[static_cast<std::size_t>(font - 1)];
}

void TPrinter2::SayPrinter(int line, int column, std::string_view text, bool right, bool centred) {
  if (!Ok() || !job_->hDCOut()) return;
  const gui::Font& font = currentFont();
  const int kind = (nTipoFont == FontKind::Device ? 1 : static_cast<int>(nTipoFont)) + (lBold ? 3 : 0);
  const double average = averageWidth(kind);
  // The baseline of the line: the normal font's ascent below the line's top.
  const int baseline = line * nAltoLinea + acFonts[0].metrics().ascent;
  const int top = baseline - font.metrics().ascent;
  const int width = font.textWidth(text);
  int x = static_cast<int>(std::lround(column * average));
  // Right-aligned and centred text are placed against the column after the one given.
  if (right) x = static_cast<int>(std::lround((column + 1) * average)) - width;
  else if (centred) x = static_cast<int>(std::lround((column + 1) * average)) - width / 2;
  job_->Say(top, x, text, &font);
}

void TPrinter2::Linea(int line, int column, int line2, int column2, int colour, int width, int style) {
  if (!Ok() || !job_->hDCOut()) return;
  const double average = averageWidth(1);
  const int y0 = line * nAltoLinea + acFonts[0].metrics().ascent - nAltoLinea / 2;
  const int y1 = line2 * nAltoLinea + acFonts[0].metrics().ascent - nAltoLinea / 2;
  const int x0 = static_cast<int>(std::lround(column * average));
  const int x1 = static_cast<int>(std::lround((column2 + 1) * average));
  gui::Pen pen;
  pen.color = static_cast<gui::Color>(colour);
  pen.width = width > 0 ? width : 2;
  pen.style = static_cast<gui::PenStyle>(style >= 0 && style <= 4 ? style : 0);
  job_->Line(y0, x0, y1, x1, &pen);
}

void TPrinter2::ActivarFuente(FontKind kind) {
  nTipoFont = kind == FontKind::Device ? FontKind::Normal : kind;
}

void TPrinter2::SetBold(bool bold) { lBold = bold; }

bool TPrinter2::proportionalFont() const {
  if (acFonts.empty()) return false;
  const gui::Font& font = currentFont();
  return font.textWidth("iiiiiiiiii") != font.textWidth("WWWWWWWWWW");
}

std::vector<std::string> TPrinter2::pageFiles() const {
  return job_ ? job_->pageFiles() : std::vector<std::string>{};
}

void TPrinter2::End() {
  if (job_) job_->End();
  job_.reset();
}

// ---- TEmailPDF2 ----------------------------------------------------------------------------------

std::unique_ptr<TEmailPDF2> TEmailPDF2::New(std::string_view document) {
  std::unique_ptr<TEmailPDF2> p(new TEmailPDF2());
  std::unique_ptr<output::TEmailPDF> mailer = output::TEmailPDF::New(document);
  p->setUp(std::unique_ptr<output::TPrinter>(mailer.release()), defaultGridPrinter());
  return p;
}

output::TEmailPDF& TEmailPDF2::mailer() { return static_cast<output::TEmailPDF&>(*job_); }

void TEmailPDF2::NewDocumento(std::string_view subject, std::string_view body, std::string_view recipients,
                              std::string_view name) {
  if (job_) mailer().NewDocumento(subject, body, recipients, name);
}

void TEmailPDF2::Activate() {
  if (job_) mailer().Activate();
}

std::vector<std::string> TEmailPDF2::pdfFiles() {
  std::vector<std::string> out;
  if (!job_) return out;
  for (const auto& d : mailer().aDocumentos) out.push_back(d.cFilePDF);
  return out;
}

namespace {

std::unique_ptr<TEmailPDF2>& currentMailing() {
  static std::unique_ptr<TEmailPDF2> m;
  return m;
}

}  // namespace

TEmailPDF2* _EMAILPDF2BEGIN(std::string_view document) {
  currentMailing() = TEmailPDF2::New(document);
  return currentMailing().get();
}

void _EMAILPDF2END() {
  if (!currentMailing()) return;
  currentMailing()->Activate();
  currentMailing()->End();
  currentMailing().reset();
}

}  // namespace listings

namespace listings {

void installPrinterDestinations() {
  setListingPrinterFactory(kDestPrinter, [](int, std::string_view title, bool) -> std::unique_ptr<ListingPrinter> {
    const std::optional<PrinterRecord> main = mainPrinter();
    if (!main) return nullptr;
    return TPrinter2::New(*main, title);
  });
  setListingPrinterFactory(kDestPrintDialog, [](int, std::string_view title, bool) -> std::unique_ptr<ListingPrinter> {
    std::optional<PrinterRecord> printer = mainPrinter();
    if (!printer) return nullptr;
    const std::optional<PrintChoice> choice = askPrintDialog(output::AGETPRINTERS(), printer->cNombre);
    if (!choice) return nullptr;
    printer->cNombre = choice->printer;
    std::unique_ptr<TPrinter2> p = TPrinter2::New(*printer, title);
    p->aPages = choice->range;
    return p;
  });
}

}  // namespace listings
