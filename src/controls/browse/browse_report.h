// The printed listing of a browse (TWBrowse::Report): what it prints, worked out from the browse
// without any printer, and the hook through which the output layer prints it.
//
// The listing is a quick report in the printer's preview: the title (the owner window's title when
// none is given), the header "Fecha: " + date + ", Hora: " + time, the footer "Zarn QZ - Página" and
// the page number, one column per cell of a line under the browse's headers. A column is as many
// widths of "B" in the browse's font as fit in the column's width (80 pixels when it has none). A
// cell prints as the browse shows it, except a bitmap, which prints a blank.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace controls {

class TWBrowse;

struct BrowseListing {
  std::string cDocument;             // the print job's name
  std::string cTitle;
  std::string cHeader;               // "Fecha: ..., Hora: ..."
  std::vector<std::string> aTitles;  // one per column ("" past the browse's headers)
  std::vector<int> aSizes;           // each column's width in characters
  bool lPreview = true;
};

inline constexpr const char* kBrowseListingDocument = "Impresión";
inline constexpr int kBrowseListingDefaultWidth = 80;  // pixels of a column without a width

// "Fecha: " + date + ", Hora: " + time.
std::string browseListingHeader(std::string_view cDate, std::string_view cTime);
// The footer of a page: "Zarn QZ - Página" + the page number in three characters.
std::string browseListingFooter(int nPage);
// What a cell prints: a blank for a bitmap, else the text the browse shows.
std::string browseListingCell(const base::Value& value);
// INT(pixel width / width of "B"), none below 1; a width of 0 or less counts 80 pixels.
int browseListingSize(int nPixels, int nLetterWidth);

// The listing of a browse as it stands now (its source, headers, widths, font and owner).
BrowseListing browseListing(const TWBrowse& browse, std::string_view cTitle, bool lPreview);

// Prints a listing of a browse: walks the browse's source from its first row and answers whether
// anything was printed. The output layer installs it when it registers its routines; without one a
// browse prints nothing and Report answers false.
using BrowseListingPrinter = std::function<bool(TWBrowse& browse, const BrowseListing& listing)>;
void setBrowseListingPrinter(BrowseListingPrinter printer);
const BrowseListingPrinter& browseListingPrinter();

}  // namespace controls
