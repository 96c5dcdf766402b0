// Saving a window's layout as it closes (contract in window_layout_save.h).
#include "shell/layout/window_layout_save.h"

#include <cstdlib>

#include "base/registry.h"
#include "base/value.h"
#include "controls/kit/tfont.h"
#include "gui/window_rects.h"

namespace shell {

namespace {

BrowseLayout browseLayout(const controls::TWBrowse& browse) {
  BrowseLayout b;
  b.widths = browse.columnWidths();
  if (const std::shared_ptr<controls::TFont>& font = browse.oFont()) {
    b.font.face = font->cFaceName;
    b.font.width = font->nWidth;
    b.font.height = font->nHeight;
    b.font.escapement = font->nEscapement;
    b.font.weight = font->nWeight > 0 ? font->nWeight : (font->lBold ? 700 : 400);
    b.font.bold = font->lBold;
    b.font.italic = font->lItalic;
    b.font.underline = font->lUnderline;
    b.font.strikeOut = font->lStrikeOut;
  }
  // A browse without a colour of its own keeps 0.
  b.font.colour = browse.nClrText() == gui::kNoColor ? 0 : static_cast<long>(browse.nClrText());
  return b;
}

// The browses given by name: one browse object or an array of them; anything else is skipped.
std::vector<const controls::TWBrowse*> browsesOf(const base::Value& v) {
  std::vector<const controls::TWBrowse*> out;
  auto add = [&out](const base::Value& item) {
    if (!item.isObject()) return;
    if (auto* b = dynamic_cast<const controls::TWBrowse*>(item.object().get())) out.push_back(b);
  };
  if (v.isArray()) {
    for (const base::Value& item : *v.array()) add(item);
  } else {
    add(v);
  }
  return out;
}

}  // namespace

ScreenOrigin screenOriginOf(const controls::TWindow* client) {
  if (!client || !client->widget()) return {};
  const gui::Point at = gui::clientToScreen(client->widget(), {0, 0});
  return {at.y, at.x};
}

WindowLayout layoutOfWindow(const controls::TWindow& oWnd, const std::vector<const controls::TWBrowse*>& aBrowses) {
  WindowLayout layout;
  layout.title = oWnd.GetText();
  if (layout.title.empty()) layout.title = oWnd.cCaption();
  if (const QWidget* w = oWnd.placedWidget()) {
    // The window's outer rectangle in screen pixels, bottom and right exclusive.
    const gui::Rect r = gui::windowRect(*w);
    layout.rect = {r.top, r.left, r.bottom, r.right};
    layout.iconic = gui::isIconic(*w);
    layout.zoomed = gui::isZoomed(*w);
  }
  for (const controls::TWBrowse* b : aBrowses)
    if (b) layout.browses.push_back(browseLayout(*b));
  return layout;
}

bool CONFBROWSE(const controls::TWindow& oWnd, const std::vector<const controls::TWBrowse*>& aBrowses) {
  if (!oWnd.widget() || oWnd.isEnded()) return false;
  return GUARDARDATOS(layoutOfWindow(oWnd, aBrowses));
}

namespace {

// LEERCONFBROWSE (title, @aRect or @aColSizes, mode, @aFont, oClient) by name. Mode 1 finds the
// window's saved layout and, unless it was minimised or maximised, puts its rectangle {top, left,
// bottom, right} into aRect in the coordinates of oClient (the screen's without one); mode 2 fills
// the next browse's column widths (as many as aColSizes has) and aFont {face, width, height, bold,
// escapement, orientation, weight, italic, underline, strike-out, character set, output precision,
// clipping precision, quality, pitch and family, colour}. Answers whether a row was found.
base::Value readLayoutByName(base::Args a) {
  const int mode = a.size() > 2 ? static_cast<int>(a[2].numberOr(1)) : 1;
  if (mode == 2) {
    const std::size_t columns = a.size() > 1 && a[1].isArray() ? a[1].array()->size() : 0;
    const std::optional<BrowseLayout> b = readNextBrowseLayout(columns);
    if (!b) return base::Value(false);
    if (columns > 0)
      for (std::size_t i = 0; i < b->widths.size() && i < columns; ++i) (*a[1].array())[i] = base::Value(b->widths[i]);
    if (a.size() > 3 && a[3].isArray()) {
      const LayoutFont& f = b->font;
      *a[3].array() = {base::Value(f.face),        base::Value(f.width),        base::Value(f.height),
                       base::Value(f.bold),        base::Value(f.escapement),   base::Value(f.orientation),
                       base::Value(f.weight),      base::Value(f.italic),       base::Value(f.underline),
                       base::Value(f.strikeOut),   base::Value(f.charSet),      base::Value(f.outPrecision),
                       base::Value(f.clipPrecision), base::Value(f.quality),    base::Value(static_cast<double>(f.pitchFamily)),
                       base::Value(static_cast<double>(f.colour))};
    }
    return base::Value(true);
  }
  if (a.empty() || !a[0].isText()) return base::Value(false);
  const auto* client = a.size() > 4 && a[4].isObject() ? dynamic_cast<const controls::TWindow*>(a[4].object().get()) : nullptr;
  const std::optional<SavedWindow> w = readWindowLayout(a[0].text(), screenOriginOf(client));
  if (!w) return base::Value(false);
  // The accounting windows' places stay in the cache (NCOORASIEN, NCOORPGC).
  if (!w->iconic && !w->zoomed && !isAccountingTitle(a[0].text()) && a.size() > 1 && a[1].isArray()) {
    const LayoutRect& r = w->rect;
    *a[1].array() = {base::Value(r.top), base::Value(r.left), base::Value(r.bottom), base::Value(r.right)};
  }
  return base::Value(true);
}

}  // namespace

void registerWindowLayoutSave() {
  base::registerFunction("LEERCONFBROWSE", base::Effects::ShowsWindows, readLayoutByName);
  base::registerFunction("CONFBROWSE", base::Effects::WritesTables, [](base::Args a) {
    if (a.empty() || !a[0].isObject()) return base::Value(false);
    const auto* window = dynamic_cast<const controls::TWindow*>(a[0].object().get());
    if (!window) return base::Value(false);
    return base::Value(CONFBROWSE(*window, a.size() > 1 ? browsesOf(a[1]) : std::vector<const controls::TWBrowse*>{}));
  });
}

}  // namespace shell
