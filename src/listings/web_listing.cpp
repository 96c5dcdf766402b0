// The web destinations: the listing's texts and lines recorded for the paged HTML writer.
#include "listings/web_listing.h"

#include <algorithm>

#include "base/text.h"
#include "base/value.h"
#include "frame/msgbox.h"
#include "listings/engine.h"
#include "os/winpath.h"
#include "output/html_generation.h"
#include "output/printer.h"
#include "reports/print/html_device.h"

namespace listings {

namespace {

constexpr double kLineMm = 25.4 / 6;   // 6 lines per inch
constexpr double kTopMarginMm = 10;
constexpr double kLeftMarginMm = 10;
constexpr const char* kGridFace = "Courier New";

double cpi(FontKind kind) {
  switch (kind) {
    case FontKind::Compressed: return 17;
    case FontKind::Expanded: return 5;
    default: return 10;
  }
}

// The point size that gives a fixed-pitch face its characters per inch (a character is 0.6 of the size).
int gridPoints(FontKind kind) {
  switch (kind) {
    case FontKind::Compressed: return 7;
    case FontKind::Expanded: return 24;
    default: return 12;
  }
}

// The page shows a text trimmed, but the grid places it padded (a pictured number is "    0,00"):
// the trimmed part starts after the leading blanks and is as wide as itself, so the digits stand
// where the printer puts them and right-aligned amounts end at one column.
struct TrimmedPlace {
  double left;   // millimetres from where the padded text starts
  double width;  // millimetres
};
TrimmedPlace trimmedPlace(std::string_view text, double columnMm) {
  const std::size_t leading = text.size() - base::lTrim(text).size();
  const std::size_t shown = base::allTrim(text).size();
  return {static_cast<double>(leading) * columnMm, static_cast<double>(shown) * columnMm};
}

const std::vector<output::CaptureItem>& noItems() {
  static const std::vector<output::CaptureItem> none;
  return none;
}

}  // namespace

TQZWebLS::TQZWebLS(std::string_view title, bool landscape, bool lMail, std::string_view cWorkParent)
    : oQZWeb(std::make_unique<output::TQZWeb>(title, landscape, cWorkParent)), landscape_(landscape), lMail_(lMail) {
  // The six fonts of the grid first, so that font numbers 1 to 6 are the kinds; the page's styles
  // carry the grid's names for them.
  static const char* const names[] = {"FNT_NORMAL", "FNT_COMPRI", "FNT_EXPAND", "FNT_NORMAL_B", "FNT_COMPRI_B",
                                      "FNT_EXPAND_B"};
  std::size_t next = 0;
  for (const bool bold : {false, true})
    for (const FontKind kind : {FontKind::Normal, FontKind::Compressed, FontKind::Expanded}) {
      const int id = oQZWeb->Select2Font(kGridFace, gridPoints(kind), bold, false, 0);
      for (output::HtmlFont& f : oQZWeb->acFonts)
        if (f.nId == id && f.cName.empty()) f.cName = names[next];
      ++next;
    }
}

TQZWebLS::~TQZWebLS() { End(); }

int TQZWebLS::linesPerPage() const {
  const double height = landscape_ ? 210 : 297;
  return static_cast<int>((height - 2 * kTopMarginMm) / kLineMm) - footer_;
}

double TQZWebLS::columnWidthMm() const { return 25.4 / cpi(kind_); }

const std::vector<output::CaptureItem>& TQZWebLS::entries() const { return oQZWeb ? oQZWeb->aItems : noItems(); }

void TQZWebLS::followPage() {
  const int page = std::max(1, NPAGINAL());
  while (oQZWeb->nPage < page) oQZWeb->_StartPage();
}

void TQZWebLS::add(output::CaptureItem item) {
  if (!Ok()) return;
  followPage();
  oQZWeb->addItem(std::move(item));
}

void TQZWebLS::SayPrinter(int line, int column, std::string_view text, bool right, bool centred) {
  output::CaptureItem e;
  e.kind = output::CaptureKind::Text;
  e.cData = base::allTrim(text);
  e.nRow = line;
  e.nCol = column;
  e.nTop = kTopMarginMm + line * kLineMm;
  const double padded = static_cast<double>(text.size()) * columnWidthMm();
  double start = kLeftMarginMm + column * columnWidthMm();
  e.cAdjust = "I";
  // Right-aligned text ends at the column after the one given, as on the printer.
  if (right) {
    e.cAdjust = "R";
    start = kLeftMarginMm + (column + 1) * columnWidthMm() - padded;
  } else if (centred) {
    e.cAdjust = "C";
    start -= padded / 2;
  }
  const TrimmedPlace shown = trimmedPlace(text, columnWidthMm());
  e.nLeft = start + shown.left;
  e.nBottom = e.nTop + kLineMm;
  e.nRight = e.nLeft + shown.width;
  e.nFont = static_cast<int>(kind_) + (bold_ ? 3 : 0);
  e.nColor = nClrText_;
  add(std::move(e));
}

void TQZWebLS::SayPrinterAt(double line, double column, std::string_view text, bool right, bool centred, bool pixels,
                            bool millimetres) {
  if (!pixels && !millimetres) {
    SayPrinter(static_cast<int>(line), static_cast<int>(column), text, right, centred);
    return;
  }
  if (!Ok()) return;
  double top = line, left = column;
  if (pixels) {
    const output::PrinterDevice device = output::virtualPrinterDevice();
    top = line * 25.4 / device.dpiY;
    left = column * 25.4 / device.dpiX;
  }
  output::CaptureItem e;
  e.kind = output::CaptureKind::Text;
  e.cData = base::allTrim(text);
  const double padded = static_cast<double>(text.size()) * columnWidthMm();
  const TrimmedPlace shown = trimmedPlace(text, columnWidthMm());
  e.nRow = e.nTop = top;
  e.cAdjust = right ? "R" : centred ? "C" : "I";
  e.nLeft = (right ? left - padded : centred ? left - padded / 2 : left) + shown.left;
  e.nCol = e.nLeft;
  e.nBottom = top + kLineMm;
  e.nRight = e.nLeft + shown.width;
  e.nFont = static_cast<int>(kind_) + (bold_ ? 3 : 0);
  e.nColor = nClrText_;
  add(std::move(e));
}

void TQZWebLS::Linea(int line, int column, int line2, int column2, int colour, int width, int style) {
  output::CaptureItem e;
  e.kind = output::CaptureKind::Line;
  // Through the middle of the line height.
  e.nTop = kTopMarginMm + line * kLineMm + kLineMm / 2;
  e.nBottom = kTopMarginMm + line2 * kLineMm + kLineMm / 2;
  e.nLeft = kLeftMarginMm + column * columnWidthMm();
  e.nRight = kLeftMarginMm + (column2 + 1) * columnWidthMm();
  e.nRow = line;
  e.nCol = column;
  e.cAdjust = "I";
  e.nColor = colour;
  // The width is in the grid's device pixels (the virtual device's 600 a inch): to points.
  e.nGrosor = static_cast<int>(width * 72 / 600);
  e.nEstilo = style;
  add(std::move(e));
}

double TQZWebLS::lineHeightMm() const { return kLineMm; }

void TQZWebLS::headerText(double top, double left, double width, std::string_view text, char align,
                          std::string_view face, int points, bool bold, bool italic) {
  if (!Ok()) return;
  output::CaptureItem e;
  e.kind = output::CaptureKind::Text;
  e.cData = base::allTrim(text);
  e.nRow = e.nTop = top;
  e.nLeft = align == 'R' ? left - width : align == 'C' ? left - width / 2 : left;
  e.nCol = e.nLeft;
  e.nBottom = top + kLineMm;
  e.nRight = e.nLeft + width;
  e.cAdjust = std::string(1, align);
  e.nFont = oQZWeb->Select2Font(face, points, bold, italic, 0);
  add(std::move(e));
}

bool TQZWebLS::QZDibDraw(double top, double left, std::string_view file, double height, double width) {
  if (!Ok()) return false;
  const std::string source = base::allTrim(file);
  const std::string name = os::fileNameOf(source);
  if (name.empty() || !oQZWeb->AddImage(source, name)) return false;
  output::CaptureItem e;
  e.kind = output::CaptureKind::Image;
  e.cData = name;
  e.nRow = e.nTop = top;
  e.nCol = e.nLeft = left;
  e.nHeight = height;
  e.nWidth = width;
  e.cAdjust = "I";
  add(std::move(e));
  return true;
}

void TQZWebLS::headerLine(double top, double left, double bottom, double right) {
  output::CaptureItem e;
  e.kind = (top == bottom || left == right) ? output::CaptureKind::Line : output::CaptureKind::Box;
  e.nTop = std::min(top, bottom);
  e.nBottom = std::max(top, bottom);
  e.nLeft = std::min(left, right);
  e.nRight = std::max(left, right);
  e.nRow = e.nTop;
  e.nCol = e.nLeft;
  e.cAdjust = "I";
  add(std::move(e));
}

void TQZWebLS::Activate() {
  placed_ = false;
  if (!Ok()) return;
  if (!output::writePagesShowingProgress(*oQZWeb)) {
    // A set with pages missing is not offered: what was written goes, and the user is told.
    oQZWeb->Cancel();
    frame::MsgStop(base::Value("No se pudieron escribir las páginas del listado"), base::Value("ERROR DE LISTADO"));
    return;
  }
  placed_ = reports::SetUbication(*oQZWeb, lMail_);
}

void TQZWebLS::End() {
  if (!oQZWeb) return;
  oQZWeb->End();
  oQZWeb.reset();
}

void installWebDestinations() {
  for (int code : {kDestWeb, kDestWeb2})
    setListingPrinterFactory(code, [](int destination, std::string_view title, bool landscape)
                                       -> std::unique_ptr<ListingPrinter> {
      // A work folder that cannot be written records nothing: the engine does not run it (Ok).
      return std::make_unique<TQZWebLS>(title, landscape, destination == kDestWeb2);
    });
}

}  // namespace listings
