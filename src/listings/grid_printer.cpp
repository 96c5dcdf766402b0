// The character-grid printer over the output layer's recorded pages, and its mailing form.
#include "listings/grid_printer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/text.h"
#include "frame/msgbox.h"
#include "gui/brush.h"
#include "gui/device_context.h"
#include "gui/paper_forms.h"
#include "listings/engine.h"
#include "listings/print_dialog.h"
#include "output/pdf.h"
#include "output/print_options.h"
#include "output/printer.h"

namespace listings {

namespace {

// setUp divides the width of this text by 52, its number of letters; the two must change together.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The sign survives the conversion, which matters for font heights: -240 twips at 600 dpi give
// -100, still a character height and not a cell height.
int twipsToPixels(int twips, int dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

// The grid keeps this far from every edge of the sheet. A printer's printable area already keeps
// text off the edge; a device whose whole sheet is printable (the virtual device that makes the
// PDFs, a PDF printer) does not, and a grid at its corner would print at 0 mm from the edge. The
// web pages of a listing keep the same margin.
constexpr double kGridMarginMm = 10;

// The grid is measured in a font's cell and average width. A size the system's fonts cannot give
// (a height far beyond any page) comes back as some other font whose letters are not as wide as the
// face says they are at that size: such a font was not made, and there is no grid to print on.
bool madeAsAsked(const gui::Font& font, double measuredWidth) {
  const gui::TextMetrics& m = font.metrics();
  // The negated comparison also turns away a width that is not a number.
  if (!(measuredWidth > 0) || m.height <= 0) return false;
  const double faceWidth = m.aveCharWidth;
  // A factor of two either way is accepted: a face average of 50 pixels allows measured widths
  // from 25 to 100. A face that reports no average cannot be compared and passes.
  return faceWidth <= 0 || (measuredWidth <= 2 * faceWidth && faceWidth <= 2 * measuredWidth);
}

int marginPixels(int offset, int dpi) {
  // The result counts from the corner of the printable area, so the device's own offset is taken
  // off. At 600 dpi 10 mm is 236 pixels: an offset of 100 leaves 136, and one of 300 leaves 0.
  return std::max(0, static_cast<int>(std::lround(kGridMarginMm * dpi / 25.4)) - offset);
}

}  // namespace

// The second and third arguments are ignored. `count` is set on both ways out and equals the size
// of the returned list.
std::vector<base::Value> GETPRNCAPS(std::string_view printer, std::string_view, std::string_view, int capability,
                                    int& count) {
  std::vector<base::Value> out;
  // Bins are the printer's trays as the print service names them; the virtual device has none.
  if (capability == kCapBins || capability == kCapBinNames) {
    const std::vector<std::string> known = output::AGETPRINTERS();
    // Only a printer in the known list is asked for its trays; an empty or unknown name gives an
    // empty list.
    if (!printer.empty() && std::find(known.begin(), known.end(), std::string(printer)) != known.end())
      for (const output::InputSlot& slot : output::printerInputSlots(printer)) {
        if (capability == kCapBins) out.emplace_back(slot.bin);
        else out.emplace_back(slot.label);
      }
    count = static_cast<int>(out.size());
    return out;
  }
  std::vector<gui::PaperForm> forms;
  if (!printer.empty()) {
    const std::vector<std::string> known = output::AGETPRINTERS();
    if (std::find(known.begin(), known.end(), std::string(printer)) != known.end()) forms = gui::printerForms(printer);
  }
  // The virtual device: A4.
  if (forms.empty()) forms.push_back(gui::paperFormA4());
  for (const gui::PaperForm& form : forms) {
    switch (capability) {
      case kCapPapers:
        out.emplace_back(form.windowsId);
        break;
      case kCapPaperSize: {
        base::Array pair;
        // Sizes are in tenths of a millimetre, width first: a sheet of 210 by 297 mm gives the
        // pair 2100, 2970.
        pair.emplace_back(static_cast<double>(std::lround(form.widthMm * 10)));
        pair.emplace_back(static_cast<double>(std::lround(form.heightMm * 10)));
        out.push_back(base::Value::makeArray(std::move(pair)));
        break;
      }
      case kCapPaperNames:
        out.emplace_back(form.name);
        break;
      default:
        break;
    }
  }
  count = static_cast<int>(out.size());
  return out;
}

// The name and port are left as the record makes them; only the fonts, spacing and footer that
// setUp and DatosPagina need are filled in.
PrinterRecord defaultGridPrinter() {
  PrinterRecord p;
  p.nActiva = "1";
  // Courier New's average width is 0.6 of its em: 10 cpi is a 12-point em, 17 cpi 7 points, 5 cpi
  // 24 points (heights in twips, negative: the character height).
  const int points[3] = {12, 7, 24};
  for (int i = 0; i < 3; ++i) {
    p.fonts[i].cFaceName = "Courier New";
    // A point is 20 twips, so the 12-point font is stored as -240.
    p.fonts[i].nHeight = -points[i] * 20;
    p.fonts[i].nWeight = 400;
  }
  // Six lines to the inch, about 4.23 mm each.
  p.nSaltoLmm = 25.4 / 6;
  p.nLineasPie = 4;
  return p;
}

std::unique_ptr<TPrinter2> TPrinter2::New(const PrinterRecord& printer, std::string_view document, bool record) {
  std::unique_ptr<TPrinter2> p(new TPrinter2());
  p->setUp(output::TPrinter::New(document, false, record, printer.cNombre), printer);
  return p;
}

// Returns an object on every path, never null. After a wrong role, a missing printer, a cancelled
// dialog or a failed set-up it has no job, so callers must test Ok() before printing.
std::unique_ptr<TPrinter2> TPrinter2::NewForRole(int role, bool askDialog, bool record, bool toPdf,
                                                 std::string_view pdfFile, std::string_view document) {
  std::unique_ptr<TPrinter2> p(new TPrinter2());
  // Set before setUp, which reads it to choose between the main and secondary printer messages.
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
    // Only the name changes: fonts, line spacing and footer still come from the record of the
    // role, even when another printer was picked.
    printer->cNombre = choice->printer;
    range = choice->range;
  }
  // A PDF is made from recorded pages, so asking for one turns recording on whatever `record`
  // says.
  const bool meta = record || toPdf;
  p->setUp(output::TPrinter::New(document, false, meta, printer->cNombre, false, toPdf, pdfFile), *printer);
  p->aPages = range;
  // A recorded job moves a destination of none or screen to the printer; any other destination is
  // left as it is.
  if (meta && (NDESTINOLISTADO() == kDestNone || NDESTINOLISTADO() == kDestScreen)) (void)NDESTINOLISTADO(kDestPrinter);
  return p;
}

// The job is released once Preview returns, so from then on Ok() is false and nothing more can be
// printed through this object.
void TPrinter2::Preview() {
  if (job_) job_->Preview();
  job_.reset();
}

// Takes over the job and builds the six grid fonts for its resolution. Either everything is ready
// at the end, or job_ is empty and a message has been shown; the methods that draw rely on a held
// job meaning that all six fonts exist.
void TPrinter2::setUp(std::unique_ptr<output::TPrinter> job, const PrinterRecord& printer) {
  job_ = std::move(job);
  printer_ = printer;
  acFonts.clear();
  MiAveCharW.clear();
  // A job without a device (no printer to print on, or the printer dialog cancelled) would end the
  // listing at its first page without a word.
  if (!job_ || !job_->hasDC()) {
    job_.reset();
    frame::MsgStop(base::Value(nPrinter == 2 ? kNoSecondaryDeviceText : kNoMainDeviceText),
                   base::Value(kDeviceErrorTitle));
    return;
  }
  const int dpi = job_->nLogPixelY();
  // The order fixes the font numbers: 1 to 3 are the record's fonts in their own weight, 4 to 6
  // the same three in bold. currentFont and currentFontNumber add 3 for bold on that basis.
  for (int bold = 0; bold < 2; ++bold)
    for (int i = 0; i < 3; ++i) {
      gui::LogFont lf;
      lf.face = printer.fonts[i].cFaceName.empty() ? "Courier New" : printer.fonts[i].cFaceName;
      lf.height = twipsToPixels(printer.fonts[i].nHeight, dpi);
      lf.italic = printer.fonts[i].lItalic;
      lf.weight = bold ? 700 : (printer.fonts[i].nWeight > 0 ? printer.fonts[i].nWeight : 400);
      lf.bold = bold != 0;
      acFonts.emplace_back(lf);
      // The mean over all 52 letters is kept as a fraction, so rounding does not build up across a
      // line: a measured 3130 pixels gives about 60.19 per column.
      MiAveCharW.push_back(static_cast<double>(acFonts.back().textWidth(kLetters)) / 52.0);
      if (!madeAsAsked(acFonts.back(), MiAveCharW.back())) {
        // One unusable font undoes the whole set, because Ok() asks for a job and exactly six
        // fonts.
        acFonts.clear();
        MiAveCharW.clear();
        job_.reset();
        frame::MsgAlert(base::Value(kFontsErrorText), base::Value(bold ? "Atención" : " Atención"));
        return;
      }
    }
  nLineasPie = printer.nLineasPie;
  cImpresora = printer.cNombre;
  cPuerto = printer.cPuerto;
  // The driver name is asked of the open job, whereas the printer name and port come from the
  // record.
  cDriver = job_->GetDriver();
  aDevNames = {cImpresora, cDriver, cPuerto};
  nTipoFont = FontKind::Normal;
  lBold = false;
  // Comes last: it subtracts nLineasPie and ends in Caracteristicas, which reads the font kind and
  // bold flag set just above.
  DatosPagina();
}

TPrinter2::~TPrinter2() { End(); }

bool TPrinter2::Ok() const { return job_ != nullptr && acFonts.size() == 6; }

// Recomputes line pitch, margins, lines per page and columns from the device as it is now. It must
// run again after each change of paper or orientation, or the grid would keep the old sheet's
// size. Fonts 1 to 6 use the record's spacing.
void TPrinter2::DatosPagina(int font) {
  if (!job_ || acFonts.empty()) return;
  // A record without a spacing falls back to six lines to the inch.
  const double table = printer_.nSaltoLmm > 0 ? printer_.nSaltoLmm : 25.4 / 6;
  const gui::Font* measured = &acFonts[0];
  if (font > 6 && font <= static_cast<int>(acFonts.size())) {
    // A font of its own sets the spacing: its cell and external leading, in millimetres.
    measured = &acFonts[static_cast<std::size_t>(font - 1)];
    const gui::TextMetrics& fm = measured->metrics();
    // The record's spacing is kept here while the font's own replaces it in nSaltoLinea.
    nSavSaltoLinea = table;
    nSaltoLinea = (fm.height + fm.externalLeading) * 25.4 / job_->nLogPixelY();
  } else {
    nSaltoLinea = table;
    nSavSaltoLinea = table;
  }
  // At least one pixel, because the page's line count divides by it. A sixth of an inch at 600 dpi
  // gives 100.
  nAltoLinea = std::max(1, static_cast<int>(std::lround(nSaltoLinea * job_->nLogPixelY() / 25.4)));
  // Another paper or orientation may move the printable area.
  nXOffSet = job_->device().offsetX;
  nYOffset = job_->device().offsetY;
  // The offsets just read feed these margins, so they have to be refreshed first.
  nGridLeft = marginPixels(nXOffSet, job_->nLogPixelX());
  nGridTop = marginPixels(nYOffset, job_->nLogPixelY());
  const gui::TextMetrics& m = measured->metrics();
  // Takes off both margins and one character's height, then the footer. With 6800 pixels, margins
  // of 100, ascent 80, descent 20 and a pitch of 100, 6500 / 100 = 65 lines, less 4 for the footer
  // leaves 61. The division drops a partial line.
  nLineasPagina = (job_->nVertRes() - 2 * nGridTop - m.ascent - m.descent) / nAltoLinea - nLineasPie;
  // Counted in the width of font 1 whatever font is current, with one column held back: 4500
  // usable pixels at 60 each give 75, so 74.
  nColumnas = static_cast<int>((job_->nHorzRes() - 2 * nGridLeft) / MiAveCharW[0]) - 1;
  Caracteristicas();
}

void TPrinter2::SetLinFootI(int lines) { nLineasFootI = std::max(0, lines); }

std::string TPrinter2::description() const {
  if (printer_.cNombre.empty()) return {};
  return printer_.cNombre + " en " + printer_.cPuerto;
}

int TPrinter2::EmpiezaDoc(std::string_view title) {
  if (job_ && !title.empty()) job_->cDocument = std::string(title);
  // The methods that start and end documents and pages answer 0 for success and -1 for failure. An
  // empty title keeps the job's present name.
  return Ok() ? 0 : -1;
}

int TPrinter2::EmpiezaPagina() {
  if (!Ok()) return -1;
  // Counted before the page is started, so the number is already that of the new page; it also
  // rises when the device then gives no context.
  ++nPage;
  job_->StartPage();
  return job_->hDCOut() ? 0 : -1;
}

int TPrinter2::FinPagina() {
  if (!Ok()) return -1;
  if (job_->hDCOut() == nullptr) {
    // No page was started: there is no page file to close.
    if (job_->lMeta)
      frame::MsgAlert(base::Value(kNoPageFileText), base::Value(kPrinterObjectErrorTitle));
    return -1;
  }
  job_->EndPage();
  return 0;
}

bool TPrinter2::pageStarted() { return job_ && job_->hDCOut() != nullptr; }

void TPrinter2::SetCurDir(std::string_view folder) {
  if (job_) job_->SetCurDir(folder);
}

std::string TPrinter2::GetCurDir() const { return job_ ? job_->GetCurDir() : std::string(); }

void TPrinter2::AbortDoc() {
  if (job_) job_->End();
}

// Kind and weight become an index: kind 2 gives index 1, or 4 in bold. The device kind counts as
// the normal one. The fonts must exist, so callers check for them or for a job first.
const gui::Font& TPrinter2::currentFont() const {
  const int kind = nTipoFont == FontKind::Device ? 1 : static_cast<int>(nTipoFont);
  return acFonts[static_cast<std::size_t>(kind - 1 + (lBold ? 3 : 0))];
}

double TPrinter2::averageWidth(int font) const {
  // Font numbers start at 1. Only the six fonts made in setUp have a measured width; any other
  // number answers 0.
  if (font < 1 || font > static_cast<int>(MiAveCharW.size())) return 0;
  return MiAveCharW[static_cast<std::size_t>(font - 1)];
}

int TPrinter2::currentFontNumber() const {
  const int kind = nTipoFont == FontKind::Device ? 1 : static_cast<int>(nTipoFont);
  return kind + (lBold ? 3 : 0);
}

// Takes the top first but returns x first. No grid margin is added, so the place counts from the
// job's own origin.
std::pair<int, int> TPrinter2::InMM2Pix(double top, double left) const {
  if (!job_) return {0, 0};
  return {static_cast<int>(std::lround(left * job_->nLogPixelX() / 25.4)),
          static_cast<int>(std::lround(top * job_->nLogPixelY() / 25.4))};
}

std::pair<int, int> TPrinter2::toPixels(double line, double column, GridUnits units) const {
  switch (units) {
    case GridUnits::Pixels:
      return {static_cast<int>(std::lround(column)), static_cast<int>(std::lround(line))};
    case GridUnits::Millimetres:
      return InMM2Pix(line, column);
    case GridUnits::Grid:
      break;
  }
  return {nGridLeft + static_cast<int>(std::lround(column * averageWidth(currentFontNumber()))),
          nGridTop + static_cast<int>(std::lround(line * nAltoLinea)) + acFonts[0].metrics().ascent};
}

void TPrinter2::Say(double line, double column, std::string_view text, GridUnits units) {
  if (!Ok() || !job_->hDCOut()) return;
  const auto [x, y] = toPixels(line, column, units);
  QZTextOut(y, x, text, nAlign, static_cast<int>(line), static_cast<int>(column));
  // The cursor has a meaning only in grid columns, so pixel and millimetre positions leave it
  // alone. It advances by the bytes of the text.
  if (units == GridUnits::Grid)
    nCursorPos = static_cast<int>(column) + static_cast<int>(text.size());
}

void TPrinter2::Say2(double line, double column, std::string_view text, FontKind kind, GridUnits units) {
  const FontKind before = nTipoFont;
  // This also sets the alignment to left, so text printed here starts at the column given whatever
  // alignment was in force.
  ActivarFuente(kind);
  Say(line, column, text, units);
  nTipoFont = before;
}

void TPrinter2::QZTextOut(int y, int x, std::string_view text, int align, int, int) {
  if (!job_ || !job_->hDCOut()) return;
  const gui::Font& font = currentFont();
  // The point is the baseline: the text's top is its ascent above it.
  const int top = y - font.metrics().ascent;
  const int width = font.textWidth(text);
  // x is moved to where the text starts: for a text 300 pixels wide placed at 1000, right
  // alignment starts it at 700 and centring at 850.
  if (align == kAlignRight) x -= width;
  else if (align == kAlignCentre) x -= width / 2;
  // The background colour only matters in opaque mode, so the context is left untouched otherwise.
  if (lOpaque) job_->hDCOut()->setBkColor(static_cast<gui::Color>(nClrBack));
  job_->Say(top, x, text, &font, 0, static_cast<gui::Color>(nClrText),
            lOpaque ? gui::BkMode::Opaque : gui::BkMode::Transparent);
}

void TPrinter2::SayPrinter(int line, int column, std::string_view text, bool right, bool centred) {
  if (!Ok() || !job_->hDCOut()) return;
  // Right-aligned and centred text are placed against the column after the one given.
  const int saved = nAlign;
  // Right wins when both flags are set. With neither, the alignment in force applies.
  if (right) nAlign = kAlignRight;
  else if (centred) nAlign = kAlignCentre;
  // The left edge of the next column is the right edge of the one given: right-aligned text for
  // column 9 is placed at column 10 and so ends with column 9 filled.
  Say(line, right || centred ? column + 1 : column, text);
  nAlign = saved;
}

void TPrinter2::SayPrinterAt(double line, double column, std::string_view text, bool right, bool centred,
                             bool pixels, bool millimetres) {
  if (!pixels && !millimetres) {
    SayPrinter(static_cast<int>(line), static_cast<int>(column), text, right, centred);
    return;
  }
  if (!Ok() || !job_->hDCOut()) return;
  // Right-aligned and centred texts end, or are centred, at the place given.
  const int saved = nAlign;
  if (right) nAlign = kAlignRight;
  else if (centred) nAlign = kAlignCentre;
  // Pixels win when both unit flags are set.
  Say(line, column, text, pixels ? GridUnits::Pixels : GridUnits::Millimetres);
  nAlign = saved;
}

void TPrinter2::SetAlineacion(int align) {
  if (align == kAlignLeft || align == kAlignRight || align == kAlignCentre) nAlign = align;
}

void TPrinter2::ModoFondo(bool opaque) { lOpaque = opaque; }

void TPrinter2::PutPrnColor(int text, int background) {
  // Only one earlier pair is remembered: a second call before DelPrnColor replaces it, so these
  // calls do not nest.
  hOldText = nClrText;
  hOldBack = nClrBack;
  nClrText = text;
  nClrBack = background;
}

void TPrinter2::DelPrnColor() {
  nClrText = hOldText;
  nClrBack = hOldBack;
}

namespace {

gui::Pen gridPen(int colour, int width, int style, int defaultWidth) {
  gui::Pen pen;
  pen.color = static_cast<gui::Color>(colour);
  pen.width = width > 0 ? width : defaultWidth;
  // Only styles 0 to 4 are passed on; anything else becomes 0. A width of zero or less takes the
  // caller's default.
  pen.style = static_cast<gui::PenStyle>(style >= 0 && style <= 4 ? style : 0);
  return pen;
}

}  // namespace

void TPrinter2::QZLine(int y0, int x0, int y1, int x1, int colour, int width, int style) {
  if (!job_ || !job_->hDCOut()) return;
  const gui::Pen pen = gridPen(colour, width, style, 2);
  job_->Line(y0, x0, y1, x1, &pen);
}

void TPrinter2::QZRectangle(int y0, int x0, int y1, int x1, int colour, int width, int style) {
  if (!job_ || !job_->hDCOut()) return;
  const gui::Pen pen = gridPen(colour, width, style, 2);
  // The white fill goes first so that the outline stays visible on top of it. It also covers
  // whatever was drawn there earlier, so text inside a box must be printed after the box. The
  // corners may come in any order, and min and max sort them for the fill.
  job_->FillRect(gui::Rect{std::min(y0, y1), std::min(x0, x1), std::max(y0, y1), std::max(x0, x1)},
                 gui::Brush::solid(gui::kWhite));
  job_->Box(y0, x0, y1, x1, &pen);
}

bool TPrinter2::QZDibDraw(int y, int x, std::string_view picture, int width, int height) {
  if (!job_ || !job_->hDCOut()) return false;
  return job_->SayBitmap(y, x, picture, width, height);
}

void TPrinter2::Linea(int line, int column, int line2, int column2, int colour, int width, int style) {
  if (!Ok() || !job_->hDCOut()) return;
  const double average = averageWidth(1);
  // Through the middle of the line's height.
  const int y0 = nGridTop + line * nAltoLinea + acFonts[0].metrics().ascent - nAltoLinea / 2;
  const int y1 = nGridTop + line2 * nAltoLinea + acFonts[0].metrics().ascent - nAltoLinea / 2;
  const int x0 = nGridLeft + static_cast<int>(std::lround(column * average));
  // The end column is included, so the line runs to its right edge: columns 0 to 9 at 60 pixels
  // cover 600.
  const int x1 = nGridLeft + static_cast<int>(std::lround((column2 + 1) * average));
  QZLine(y0, x0, y1, x1, colour, width, style);
}

void TPrinter2::Box(double line, double column, double line2, double column2, int colour, int width, int style,
                    GridUnits units) {
  if (!Ok() || !job_->hDCOut()) return;
  int x0, y0, x1, y1;
  if (units == GridUnits::Grid) {
    const double average = averageWidth(1);
    const int ascent = acFonts[0].metrics().ascent;
    y0 = nGridTop + static_cast<int>(std::lround(line * nAltoLinea)) + ascent - nAltoLinea / 2;
    y1 = nGridTop + static_cast<int>(std::lround(line2 * nAltoLinea)) + ascent - nAltoLinea / 2;
    x0 = nGridLeft + static_cast<int>(std::lround(column * average));
    x1 = nGridLeft + static_cast<int>(std::lround((column2 + 1) * average));
  } else {
    // Outside the grid both corners are taken as given: no half-line shift and no extra column.
    std::tie(x0, y0) = toPixels(line, column, units);
    std::tie(x1, y1) = toPixels(line2, column2, units);
  }
  QZRectangle(y0, x0, y1, x1, colour, width, style);
}

bool TPrinter2::SayBitMap(double line, double column, std::string_view picture, int width, int height,
                          GridUnits units) {
  if (!Ok() || !job_->hDCOut()) return false;
  int x, y;
  if (units == GridUnits::Grid) {
    x = nGridLeft + static_cast<int>(std::lround(column * averageWidth(1)));
    y = nGridTop + static_cast<int>(std::lround((line - 0.85) * nAltoLinea)) + acFonts[0].metrics().ascent;
  } else {
    std::tie(x, y) = toPixels(line, column, units);
  }
  return QZDibDraw(y, x, picture, width, height);
}

void TPrinter2::ActivarFuente(FontKind kind) {
  // The device's own font stands in for nothing the grid measures: the normal font is used.
  nTipoFont = kind == FontKind::Device ? FontKind::Normal : kind;
  // Each activation returns to left alignment, so SetAlineacion has to be called after choosing
  // the font.
  nAlign = kAlignLeft;
  if (Ok()) Caracteristicas();
}

void TPrinter2::SetBold(bool bold) {
  lBold = bold;
  if (Ok()) Caracteristicas();
}

void TPrinter2::selectKind(FontKind kind, bool bold) {
  // When kind and weight already match nothing is done, which also preserves the alignment that
  // ActivarFuente would reset.
  if (nTipoFont != kind || lBold != bold) {
    // Set directly and not through SetBold, since ActivarFuente refreshes the measurements once
    // for both changes.
    lBold = bold;
    ActivarFuente(kind);
  }
}

// Copies the current font's measurements into the public fields, so it has to follow each change
// of kind or weight. nWAltoLinea is the font's own line height; the grid advances by nAltoLinea,
// which DatosPagina sets.
void TPrinter2::Caracteristicas() {
  if (acFonts.empty()) return;
  const gui::TextMetrics& m = currentFont().metrics();
  nAltoChar = m.height;
  nExtLeading = m.externalLeading;
  nAnchoChar = static_cast<int>(std::lround(averageWidth(currentFontNumber())));
  nMaxAnchoChar = m.maxCharWidth;
  nWAltoLinea = m.height + m.externalLeading;
}

void TPrinter2::lSetLinPie(int lines) {
  lines = std::max(0, lines);
  // Shifts the page's line count by the difference, so the old footer size must still be in place:
  // 61 lines with a footer of 4 become 59 when it grows to 6.
  nLineasPagina += nLineasPie - lines;
  nLineasPie = lines;
}

// Without a job these measures answer 0, so a caller that divides by one must check Ok() first.
int TPrinter2::nVertRes() const { return job_ ? job_->nVertRes() : 0; }
int TPrinter2::nHorzRes() const { return job_ ? job_->nHorzRes() : 0; }
int TPrinter2::nVertSize() const { return job_ ? job_->nVertSize() : 0; }
int TPrinter2::nHorzSize() const { return job_ ? job_->nHorzSize() : 0; }
int TPrinter2::nLogPixelX() const { return job_ ? job_->nLogPixelX() : 0; }
int TPrinter2::nLogPixelY() const { return job_ ? job_->nLogPixelY() : 0; }

bool TPrinter2::CambiarPapel(int paper, int length, int width) {
  if (paper <= 0 && length <= 0 && width <= 0) return false;
  if (!Ok()) return false;
  // A paper of its own size without a width keeps the width of the paper in use.
  if (paper == 256 && width <= 0) width = job_->PaperSize().first;
  if (paper <= 0) paper = 256;
  if (!job_->SetPaper(paper, length, width)) {
    frame::MsgAlert(base::Value(kPaperChangeError), base::Value("Atención"));
    // A refused paper ends the job altogether: Ok() is false afterwards and the listing cannot go
    // on with the old sheet.
    End();
    return false;
  }
  // The new sheet may change size and printable area, so the grid is measured again and the font
  // returns to normal, left aligned.
  DatosPagina(1);
  ActivarFuente(FontKind::Normal);
  return true;
}

bool TPrinter2::ResetearPapel() {
  if (!Ok()) {
    frame::MsgAlert(base::Value(kPaperResetError), base::Value("Atención"));
    return false;
  }
  job_->ResetPaper();
  DatosPagina(1);
  ActivarFuente(FontKind::Normal);
  return true;
}

void TPrinter2::SetOrientation(int orientation, int copies) {
  // An object that is not ready has said why already: there is no page to turn.
  if (!Ok()) return;
  if (orientation != 1 && orientation != 2) {
    frame::MsgAlert(base::Value(kOrientationError), base::Value("Atención"));
    return;
  }
  if (orientation == 2) job_->SetLandscape();
  else job_->SetPortrait();
  // The count is held at one or more before it reaches the job.
  copies_ = copies < 1 ? 1 : copies;
  job_->SetCopies(copies_);
  // Turning the sheet exchanges its width and height, so lines per page and columns must be worked
  // out again.
  DatosPagina(1);
}

bool TPrinter2::proportionalFont() const {
  if (acFonts.empty()) return false;
  const gui::Font& font = currentFont();
  // Ten narrow letters and ten wide ones take the same width only in a fixed-pitch font.
  return font.textWidth("iiiiiiiiii") != font.textWidth("WWWWWWWWWW");
}

std::vector<std::string> TPrinter2::pageFiles() const {
  return job_ ? job_->pageFiles() : std::vector<std::string>{};
}

// Ends the job before releasing it. The destructor calls this too, and a second call finds no job.
// The fonts stay, but Ok() turns false because the job is gone.
void TPrinter2::End() {
  if (job_) job_->End();
  job_.reset();
}

// ---- TEmailPDF2 ----------------------------------------------------------------------------------

std::unique_ptr<TEmailPDF2> TEmailPDF2::New(std::string_view document) {
  std::unique_ptr<TEmailPDF2> p(new TEmailPDF2());
  std::unique_ptr<output::TEmailPDF> mailer = output::TEmailPDF::New(document);
  // Ownership passes from the mailing pointer to the base-class one. The object behind job_ is
  // still an output::TEmailPDF, which is what the cast in mailer() depends on.
  p->setUp(std::unique_ptr<output::TPrinter>(mailer.release()), defaultGridPrinter());
  return p;
}

// Needs a job that New set up. The cast is unchecked, so callers test job_ first.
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
  // The single current mailing is replaced: an earlier one still open is destroyed without being
  // activated. The pointer returned is not the caller's to delete, and holds until the next begin
  // or _EMAILPDF2END.
  currentMailing() = TEmailPDF2::New(document);
  return currentMailing().get();
}

void _EMAILPDF2END() {
  if (!currentMailing()) return;
  // Must precede End, which releases the job; without a job Activate does nothing.
  currentMailing()->Activate();
  currentMailing()->End();
  currentMailing().reset();
}

}  // namespace listings

namespace listings {

void installPrinterDestinations() {
  setListingPrinterFactory(kDestPrinter, [](int, std::string_view title, bool) -> std::unique_ptr<ListingPrinter> {
    // The main printer is looked up each time a listing starts, not at installation, so a later
    // change of printer is picked up. Null tells the engine there is no printer.
    const std::optional<PrinterRecord> main = mainPrinter();
    if (!main) return nullptr;
    return TPrinter2::New(*main, title);
  });
  setListingPrinterFactory(kDestPrintDialog, [](int, std::string_view title, bool) -> std::unique_ptr<ListingPrinter> {
    std::optional<PrinterRecord> printer = mainPrinter();
    if (!printer) return nullptr;
    const std::optional<PrintChoice> choice = askPrintDialog(output::AGETPRINTERS(), printer->cNombre);
    // Cancelling the dialog gives the same null as having no main printer.
    if (!choice) return nullptr;
    printer->cNombre = choice->printer;
    std::unique_ptr<TPrinter2> p = TPrinter2::New(*printer, title);
    // The page range is only stored on the printer object here; New knows nothing of it.
    p->aPages = choice->range;
    return p;
  });
}

}  // namespace listings
