// Saving a window's layout as it closes (contract in window_layout_save.h).
#include "shell/window_layout_save.h"

#include <QWidget>

#include <cstdlib>

#include "base/registry.h"
#include "base/value.h"
#include "controls/tfont.h"

namespace shell {

namespace {

// The window's outer rectangle in screen pixels, bottom and right exclusive.
LayoutRect screenRect(const QWidget& w) {
  // A top-level window is measured with its frame, while a child's geometry is relative to its
  // parent and must be mapped to the screen. A child at x 10, y 20, sized 300 by 200, in a parent
  // whose origin is at 100, 50 gives top 70, left 110, bottom 270, right 410.
  const QRect frame = w.isWindow() ? w.frameGeometry() : w.geometry();
  const QPoint topLeft = w.isWindow() || !w.parentWidget() ? frame.topLeft() : w.parentWidget()->mapToGlobal(frame.topLeft());
  // The far edges are sums with the width and height because QRect's own right() and bottom() name
  // the last pixel inside, one less than the exclusive edge kept here.
  return {topLeft.y(), topLeft.x(), topLeft.y() + frame.height(), topLeft.x() + frame.width()};
}

BrowseLayout browseLayout(const controls::TWBrowse& browse) {
  BrowseLayout b;
  b.widths = browse.columnWidths();
  // Without a font object the font fields keep the defaults of BrowseLayout; the column widths and
  // the colour are still recorded.
  if (const std::shared_ptr<controls::TFont>& font = browse.oFont) {
    b.font.face = font->cFaceName;
    b.font.width = font->nWidth;
    b.font.height = font->nHeight;
    b.font.escapement = font->nEscapement;
    // A positive weight is taken as it stands; otherwise the bold flag decides, 700 for bold and
    // 400 for plain.
    b.font.weight = font->nWeight > 0 ? font->nWeight : (font->lBold ? 700 : 400);
    b.font.bold = font->lBold;
    b.font.italic = font->lItalic;
    b.font.underline = font->lUnderline;
    b.font.strikeOut = font->lStrikeOut;
  }
  // A browse without a colour of its own keeps 0.
  b.font.colour = browse.nClrText == gui::kNoColor ? 0 : static_cast<long>(browse.nClrText);
  return b;
}

// The browses given by name: one browse object or an array of them; anything else is skipped.
std::vector<const controls::TWBrowse*> browsesOf(const base::Value& v) {
  // The pointers are borrowed from the objects inside the value, so the list may be used only
  // while those objects live. Order is kept, and a browse given twice is listed twice.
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

WindowLayout layoutOfWindow(const controls::TWindow& oWnd, const std::vector<const controls::TWBrowse*>& aBrowses) {
  WindowLayout layout;
  layout.title = oWnd.GetText();
  // The caption stands in when the window's text is empty, so the layout still gets a title to be
  // known by.
  if (layout.title.empty()) layout.title = oWnd.cCaption;
  // Without a widget the rectangle and both state flags keep the defaults of WindowLayout.
  if (const QWidget* w = oWnd.widget()) {
    layout.rect = screenRect(*w);
    layout.iconic = w->isMinimized();
    layout.zoomed = w->isMaximized();
  }
  for (const controls::TWBrowse* b : aBrowses)
    if (b) layout.browses.push_back(browseLayout(*b));
  return layout;
}

bool CONFBROWSE(const controls::TWindow& oWnd, const std::vector<const controls::TWBrowse*>& aBrowses) {
  // A window with no widget, or one already ended, has no position to measure, so nothing is
  // saved. The call must therefore come before the window ends.
  if (!oWnd.widget() || oWnd.isEnded()) return false;
  return GUARDARDATOS(layoutOfWindow(oWnd, aBrowses));
}

void registerWindowLayoutSave() {
  base::registerFunction("CONFBROWSE", [](base::Args a) {
    // Arguments are checked before use: a missing first argument, a non-object or an object that
    // is not a window answers false. The second argument is optional, and without it the layout is
    // saved with no browses.
    if (a.empty() || !a[0].isObject()) return base::Value(false);
    const auto* window = dynamic_cast<const controls::TWindow*>(a[0].object().get());
    if (!window) return base::Value(false);
    return base::Value(CONFBROWSE(*window, a.size() > 1 ? browsesOf(a[1]) : std::vector<const controls::TWBrowse*>{}));
  });
}

}  // namespace shell
