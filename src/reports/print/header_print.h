// A page-header model drawn on a page of the printer object: its active items in order, at their
// places in millimetres from the page's printable corner, each with its font, colour, alignment and
// pen. The report run's pages, a direct listing's pages and the model editor's test print use it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dictionary/header_models.h"
#include "gui/color.h"
#include "gui/font.h"

namespace output {
class TPrinter;
}

namespace reports {

// The values the items of kinds 4 to 10 print.
struct HeaderValues {
  std::string cCompanyCode;  // 4
  std::string cCompanyName;  // 5
  int nPage = 1;             // 6
  std::string cDate;         // 7, as shown
  std::string cTitle;        // 8
  std::string cConditions;   // 9
  std::string cUser;         // 10
};

// The fonts of a job by number (BuildFonts' three lists, made once and read only).
class JobFonts {
 public:
  JobFonts() = default;
  JobFonts(std::vector<gui::Font> aoFonts, std::vector<gui::Color> anColores, std::vector<int> anFonts)
      : aoFonts_(std::move(aoFonts)), anColores_(std::move(anColores)), anFonts_(std::move(anFonts)) {}
  // The font and colour of a number; the first font (or Arial -10) when the number is not in the list.
  const gui::Font& font(int nFont) const;
  gui::Color colour(int nFont) const;

 private:
  std::vector<gui::Font> aoFonts_;
  std::vector<gui::Color> anColores_;
  std::vector<int> anFonts_;  // the number of each font
  mutable std::vector<gui::Font> fallback_;
};

// The fonts of the items of a model and of the extra numbers given first, for a device of nDpiY.
JobFonts headerFonts(const std::vector<dictionary::HeaderItem>& items, int nDpiY, std::vector<int> aFirst = {});

// Draws the active items on the printer's current page: texts and values at LINEA / 10 and COLUMNA /
// 10 centimetres with the item's font, colour and alignment ("D" right-aligned, "C" centred at the
// column; a text longer than LONGMAX characters, when that is set, is cut); lines (a corner shared on
// one axis) and boxes from (LINEA, COLUMNA) to (LINEA2, COLUMNA2) with a pen of GROSOR pixels; images
// of LINEA2 x COLUMNA2 millimetres; application values (kind 11) through the hook CVALORDATOCAB.
void printHeaderItems(output::TPrinter& oPrn, const std::vector<dictionary::HeaderItem>& items,
                      const JobFonts& fonts, const HeaderValues& values);

// The sample values of the editor's test print: the current company's code, page number, working
// date, and "Nombre de listado", "Condiciones de listado", "Nombre de usuario".
HeaderValues sampleHeaderValues(int nPage);

}  // namespace reports
