// A page-header model drawn on a printed page (contract in header_print.h).
#include "reports/print/header_print.h"

#include <algorithm>
#include <cmath>

#include "base/date.h"
#include "base/text.h"
#include "frame/company.h"
#include "frame/hooks.h"
#include "frame/startup_settings.h"
#include "gui/bitmap.h"
#include "gui/brush.h"
#include "output/printer.h"

namespace reports {

// Draws a page-header model on a printer page. headerFonts has the fonts built once, and JobFonts
// then finds a font and its colour by the item's number. printHeaderItems walks the items, turns
// their millimetres into device pixels and draws each as a line, a box, an image or a text, taking
// the text from the HeaderValues it is given or from a hook. sampleHeaderValues fills those values
// for a test print.
const gui::Font& JobFonts::font(int nFont) const {
  // The lists are parallel by index; stopping at the shorter one keeps a number without a font
  // from reading past the end.
  for (std::size_t i = 0; i < anFonts_.size() && i < aoFonts_.size(); ++i)
    if (anFonts_[i] == nFont) return aoFonts_[i];
  if (!aoFonts_.empty()) return aoFonts_.front();
  // Made on first need, hence mutable in a const method. It never grows past one element, so the
  // reference returned stays valid.
  if (fallback_.empty()) fallback_.emplace_back(gui::LogFont{"Arial", -10});
  return fallback_.front();
}

gui::Color JobFonts::colour(int nFont) const {
  for (std::size_t i = 0; i < anFonts_.size() && i < anColores_.size(); ++i)
    if (anFonts_[i] == nFont) return anColores_[i];
  return anColores_.empty() ? 0 : anColores_.front();
}

JobFonts headerFonts(const std::vector<dictionary::HeaderItem>& items, int nDpiY, std::vector<int> aFirst) {
  // aFirst is the function's own copy, so the caller's list is untouched. With {3} given and items
  // of fonts 5 and 3, BuildFonts receives 3, 5, 3.
  for (const dictionary::HeaderItem& item : items) aFirst.push_back(item.nFuente);
  std::vector<gui::Font> aoFonts;
  std::vector<gui::Color> anColores;
  std::vector<int> anFonts;
  (void)dictionary::BuildFonts(aFirst, aoFonts, anColores, anFonts, nDpiY);
  return JobFonts(std::move(aoFonts), std::move(anColores), std::move(anFonts));
}

namespace {

std::string valueText(const dictionary::HeaderItem& item, const HeaderValues& values) {
  switch (item.nDato) {
    case 1: return item.cTexto;
    case 4: return values.cCompanyCode;
    case 5: return values.cCompanyName;
    case 6: return std::to_string(values.nPage);
    case 7: return values.cDate;
    case 8: return values.cTitle;
    case 9: return values.cConditions;
    case 10: return values.cUser;
    default: break;
  }
  // Any other kind sends its trimmed cTexto to the hook as a code; an answer that is not text
  // prints as empty.
  base::Value code(base::allTrim(item.cTexto));
  const base::Value v = frame::callHook("CVALORDATOCAB", base::Args(&code, 1));
  return v.isText() ? v.text() : std::string();
}

int padOf(const std::string& cAjuste) {
  if (cAjuste == "D") return 1;
  if (cAjuste == "C") return 2;
  return 0;
}

}  // namespace

void printHeaderItems(output::TPrinter& oPrn, const std::vector<dictionary::HeaderItem>& items,
                      const JobFonts& fonts, const HeaderValues& values) {
  for (const dictionary::HeaderItem& item : items) {
    if (!item.lActivo || item.nDato <= 0) continue;
    // Tenths of a centimetre: nLinea 125 is 12.5 cm. The point is row first, so x is the vertical
    // position and y the horizontal one.
    const gui::Point from = oPrn.Cmtr2Pix(item.nLinea / 10.0, item.nColumna / 10.0);
    if (item.nDato == dictionary::kKindLine) {
      const gui::Point to = oPrn.Cmtr2Pix(item.nLinea2 / 10.0, item.nColumna2 / 10.0);
      // A thickness of zero or less still draws, one pixel wide.
      const gui::Pen pen{gui::PenStyle::Solid, std::max(1, item.nGrosor), 0};
      if (from.x == to.x || from.y == to.y) oPrn.Line(from.x, from.y, to.x, to.y, &pen);
      else oPrn.Box(from.x, from.y, to.x, to.y, &pen);
      continue;
    }
    if (item.nDato == dictionary::kKindImage) {
      // Here nLinea2 and nColumna2 are sizes, not a corner, so they are added to the origin:
      // nColumna 20 with nColumna2 50 runs from 2 to 7 cm. The pixel width is then the difference
      // of the y values.
      const gui::Point to = oPrn.Cmtr2Pix((item.nLinea + item.nLinea2) / 10.0, (item.nColumna + item.nColumna2) / 10.0);
      (void)oPrn.SayBitmap(from.x, from.y, base::allTrim(item.cTexto), to.y - from.y, to.x - from.x);
      continue;
    }
    std::string text = base::rTrim(valueText(item, values));
    if (item.nLongMax >= 1 && text.size() > static_cast<std::size_t>(item.nLongMax))
      text.resize(static_cast<std::size_t>(item.nLongMax));
    const int pad = padOf(item.cAjuste);
    const gui::Font& font = fonts.font(item.nFuente);
    // Right-aligned and centred texts hang from the column: the width is the room up to it.
    int column = from.y;
    int width = 0;
    // For a column at pixel 1000 and a text 300 wide, right alignment starts at 700 and centring
    // at 850. The shift is done here, so Say gets pad 0.
    if (pad == 1) {
      width = font.textWidth(text);
      column -= width;
    } else if (pad == 2) {
      width = font.textWidth(text);
      column -= width / 2;
    }
    oPrn.Say(from.x, column, text, &font, width, fonts.colour(item.nFuente), gui::BkMode::Transparent, 0);
  }
}

HeaderValues sampleHeaderValues(int nPage) {
  HeaderValues v;
  v.cCompanyCode = frame::CEMPCODIGO();
  v.cCompanyName = "Nombre de empresa";
  v.nPage = nPage;
  v.cDate = base::dToC(frame::DSETDATE());
  v.cTitle = "Nombre de listado";
  v.cConditions = "Condiciones de listado";
  v.cUser = "Nombre de usuario";
  return v;
}

}  // namespace reports
