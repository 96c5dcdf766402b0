// The web destinations: the capture table and the HTML pages made from it.
#include "listings/web_listing.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "listings/engine.h"
#include "os/save_file.h"
#include "output/printer.h"

namespace listings {

namespace {

constexpr double kLineMm = 25.4 / 6;   // 6 lines per inch
constexpr double kTopMarginMm = 10;
constexpr double kLeftMarginMm = 10;

double cpi(FontKind kind) {
  switch (kind) {
    case FontKind::Compressed: return 17;
    case FontKind::Expanded: return 5;
    default: return 10;
  }
}

std::string mm(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2fmm", v);
  return buffer;
}

}  // namespace

std::string htmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

TQZWebLS::TQZWebLS(std::string_view title, bool landscape) : title_(title), landscape_(landscape) {}

int TQZWebLS::linesPerPage() const {
  const double height = landscape_ ? 210 : 297;
  return static_cast<int>((height - 2 * kTopMarginMm) / kLineMm) - footer_;
}

double TQZWebLS::columnWidthMm() const { return 25.4 / cpi(kind_); }

void TQZWebLS::SayPrinter(int line, int column, std::string_view text, bool right, bool centred) {
  WebEntry e;
  e.kind = 1;
  e.page = NPAGINAL();
  e.text = base::allTrim(text);
  e.row = line;
  e.column = column;
  e.top = kTopMarginMm + line * kLineMm;
  e.left = kLeftMarginMm + column * columnWidthMm();
  const double width = static_cast<double>(text.size()) * columnWidthMm();
  // Right-aligned text ends at the column after the one given, as on the printer.
  if (right) {
    e.align = 'R';
    e.left = kLeftMarginMm + (column + 1) * columnWidthMm() - width;
  } else if (centred) {
    e.align = 'C';
    e.left -= width / 2;
  }
  e.bottom = e.top + kLineMm;
  e.right = e.left + width;
  e.font = static_cast<int>(kind_) + (bold_ ? 3 : 0);
  entries_.push_back(std::move(e));
}

void TQZWebLS::Linea(int line, int column, int line2, int column2, int, int, int) {
  WebEntry e;
  e.kind = 3;
  e.page = NPAGINAL();
  // Through the middle of the line height.
  e.top = kTopMarginMm + line * kLineMm + kLineMm / 2;
  e.bottom = kTopMarginMm + line2 * kLineMm + kLineMm / 2;
  e.left = kLeftMarginMm + column * columnWidthMm();
  e.right = kLeftMarginMm + (column2 + 1) * columnWidthMm();
  entries_.push_back(std::move(e));
}

double TQZWebLS::lineHeightMm() const { return kLineMm; }

void TQZWebLS::headerText(double top, double left, double width, std::string_view text, char align,
                          std::string_view style) {
  WebEntry e;
  e.kind = 1;
  e.page = NPAGINAL();
  e.text = base::allTrim(text);
  e.top = top;
  e.left = align == 'R' ? left - width : align == 'C' ? left - width / 2 : left;
  e.bottom = top + kLineMm;
  e.right = e.left + width;
  e.align = align;
  e.style = style;
  entries_.push_back(std::move(e));
}

void TQZWebLS::headerLine(double top, double left, double bottom, double right) {
  WebEntry e;
  e.kind = (top == bottom || left == right) ? 3 : 4;
  e.page = NPAGINAL();
  e.top = std::min(top, bottom);
  e.bottom = std::max(top, bottom);
  e.left = std::min(left, right);
  e.right = std::max(left, right);
  entries_.push_back(std::move(e));
}

std::string TQZWebLS::html() const {
  const double width = landscape_ ? 297 : 210;
  const double height = landscape_ ? 210 : 297;
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"windows-1252\">\n<title>" + htmlEscape(title_) +
                    "</title>\n<style>\n.page{position:relative;width:" + mm(width) + ";height:" + mm(height) +
                    ";margin:0 auto 8mm auto;background:#fff;box-shadow:0 0 2mm #888}\n"
                    ".t{position:absolute;white-space:pre;font-family:'Courier New',monospace;line-height:1}\n"
                    ".f1,.f4{font-size:12pt}.f2,.f5{font-size:7pt}.f3,.f6{font-size:24pt}.f4,.f5,.f6{font-weight:bold}\n"
                    ".l{position:absolute;border-top:1px solid #000}\n"
                    ".v{position:absolute;border-left:1px solid #000}\n"
                    ".b{position:absolute;border:1px solid #000}\n"
                    "body{background:#ccc}\n</style>\n</head>\n<body>\n";
  int page = -1;
  for (const WebEntry& e : entries_) {
    if (e.page != page) {
      if (page != -1) out += "</div>\n";
      page = e.page;
      out += "<div class=\"page\" id=\"p" + std::to_string(page) + "\">\n";
    }
    if (e.kind == 1 && !e.style.empty()) {
      out += "<div class=\"t\" style=\"top:" + mm(e.top) + ";left:" + mm(e.left) + ";" + htmlEscape(e.style) +
             "\">" + htmlEscape(e.text) + "</div>\n";
    } else if (e.kind == 1) {
      out += "<div class=\"t f" + std::to_string(e.font) + "\" style=\"top:" + mm(e.top) + ";left:" + mm(e.left) +
             "\">" + htmlEscape(e.text) + "</div>\n";
    } else if (e.kind == 4) {
      out += "<div class=\"b\" style=\"top:" + mm(e.top) + ";left:" + mm(e.left) + ";width:" + mm(e.right - e.left) +
             ";height:" + mm(e.bottom - e.top) + "\"></div>\n";
    } else if (e.right == e.left) {
      out += "<div class=\"v\" style=\"top:" + mm(e.top) + ";left:" + mm(e.left) + ";height:" + mm(e.bottom - e.top) +
             "\"></div>\n";
    } else {
      out += "<div class=\"l\" style=\"top:" + mm(e.top) + ";left:" + mm(e.left) + ";width:" + mm(e.right - e.left) +
             "\"></div>\n";
    }
  }
  if (page != -1) out += "</div>\n";
  out += "</body>\n</html>\n";
  return out;
}

void TQZWebLS::Activate() {
  static std::atomic<int> counter{0};
  const std::string name = output::printFolder() + "/listado" + std::to_string(::getpid()) + "_" +
                           std::to_string(++counter) + ".html";
  if (!os::writeHostFileAtomically(name, html())) {
    file_.clear();
    return;
  }
  file_ = name;
  openListingDocument(name);
}

void installWebDestinations() {
  for (int code : {kDestWeb, kDestWeb2})
    setListingPrinterFactory(code, [](int, std::string_view title, bool landscape) -> std::unique_ptr<ListingPrinter> {
      return std::make_unique<TQZWebLS>(title, landscape);
    });
}

}  // namespace listings
