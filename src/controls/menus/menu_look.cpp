// The system's menu painter and context menus (contract in menu_look.h).
//
// Sections: measuring; painting; installing the painter; context menus.
#include "controls/menus/menu_look.h"

#include <cstdlib>

#include "base/text.h"
#include "controls/drawing/draw_helpers.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/twindow.h"
#include "controls/pictures/glossy.h"
#include "gui/system_metrics.h"
#include "gui/menu.h"
#include "gui/text_layout.h"
#include "gui/window_tree.h"

namespace controls {

namespace {
constexpr gui::Color kSeparatorColour = gui::kGrey;

// Drops each ampersand, so "&Open" is measured as "Open" and a doubled ampersand leaves nothing.
std::string withoutAmpersand(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

// Measuring needs a device context, which a 1 x 1 bitmap provides. The font is the one the painter
// selects, so measured and drawn widths agree.
gui::Size textSize(std::string_view text) {
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  dc.selectFont(menuFont());
  return dc.textExtent(text);
}

// Both the menu and the item must be at level 1; an item of a popup menu is measured as a
// drop-down item.
bool isBarItem(const TMenu& menu, const TMenuItem& item) {
  return item.nLevel == 1 && !menu.lPopup && menu.nLevel == 1;
}

// A resource of that name wins over a file. A file is tried only for a name with a dot in it, so
// an unknown plain name yields no bitmap without a load attempt.
std::optional<gui::Bitmap> itemBitmap(const TMenuItem& item) {
  if (item.cBitmap.empty()) return std::nullopt;
  if (auto bmp = gui::findResourceBitmap(item.cBitmap)) return bmp;
  if (item.cBitmap.find('.') != std::string::npos) return gui::loadBitmapFile(item.cBitmap);
  return std::nullopt;
}
}  // namespace

gui::Font menuFont() { return gui::Font(); }

// ---- Measuring -----------------------------------------------------------------------------------------

int menuCallerWidth(const TMenuItem& item) {
  // A 30-pixel label gives 50, or 70 when the item has an action. MENUMEASUREITEM uses this width
  // just when LLOOK07() is false.
  return textSize(withoutAmpersand(item.cPrompt)).width + 20 + (item.bAction ? 20 : 0);
}

gui::Size MENUMEASUREITEM(const TMenu& menu, const TMenuItem& item, int callerWidth) {
  if (!LLOOK07()) return {callerWidth, 22};
  const bool black = LBLACKLOOK();
  // The screen the bars lay out for (tbtnbmp.h) is the system's, or the one a test sets there.
  const int extra = gui::getSystemMetrics(gui::SM_CYSCREEN) <= 1024 ? 2 : 5;
  int width = 0;
  const bool hasPrompt = !item.lSeparator && !base::allTrim(item.cPrompt).empty();
  if (hasPrompt && isBarItem(menu, item)) {
    width = textSize(base::allTrim(item.cPrompt)).width + (black ? 5 : 0);
    if (black) {
      const std::optional<gui::Bitmap> bmp = gui::findResourceBitmap(item.cBitmap);
      // In the black look a 40-pixel label with a 16-pixel bitmap on a screen 1080 high comes to
      // 40 + 5 + 16 + 5 = 66; at 768 high the last term is 2 and the result 63.
      width += (bmp && !item.cBitmap.empty() ? bmp->width() : 0) + extra;
    }
  } else if (hasPrompt) {
    // Drop-down items keep 40 pixels beside the label, and 32 more below the first level: a
    // 60-pixel label gives 100, or 132 in a deeper menu.
    width = textSize(withoutAmpersand(item.cPrompt)).width + 40;
  } else if (!item.lSeparator) {
    // An item with neither prompt nor separator is as wide as its bitmap, or 0 without one.
    const std::optional<gui::Bitmap> bmp = itemBitmap(item);
    width = bmp ? bmp->width() : 0;
  }
  if (menu.nLevel > 1) width += 32;
  // A font's logical height can be negative, meaning character height, hence abs: -11 gives a row
  // of 22. Separators are 6 high whatever the font.
  const int height = item.lSeparator ? 6 : 2 * std::abs(menuFont().logFont().height);
  return {width, height};
}

// ---- Painting ------------------------------------------------------------------------------------------

std::pair<std::string, std::string> splitShortcut(std::string_view prompt) {
  // The search ignores case, but the cut is made in the original text, so upper-casing must not
  // change the length. "Exit Alt-F4" becomes "Exit " and "Alt-F4"; a prompt with "Ctrl-C" has no
  // "ALT-" and stays whole.
  const std::string upper = base::upper(prompt);
  const std::size_t at = upper.find("ALT-");
  if (at == std::string::npos) return {std::string(prompt), ""};
  return {std::string(prompt.substr(0, at)), base::allTrim(prompt.substr(at))};
}

namespace {
void iconColumn(gui::DeviceContext& dc, const TMenu& menu, const gui::Rect& r, int h) {
  if (!LSPEED()) {
    // The flat column is 3 pixels wider than the gradient one and starts a pixel higher: with h 22
    // it is 25 wide against 22.
    dc.fillSolidRect({r.top - 1, r.left, r.top + h + 1, r.left + h + 3}, COLORMEDIO(menu.nClrD1, menu.nClrD2));
  } else {
    HGRADIENTFILL(dc, {r.top, r.left, r.top + h + 1, r.left + h}, gui::kWhite, shellColours().tPane2, 20);
  }
}

void embossed(gui::DeviceContext& dc, int x, int y, std::string_view text) {
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(gui::getSysColor(gui::COLOR_BTNHIGHLIGHT));
  // The light copy goes one pixel down and right and must be drawn first, so that the grey text
  // lies over it. The large rectangles do not bound the text to the item, and it starts at y
  // without vertical centring.
  gui::Rect r{y + 1, x + 1, y + 1 + 100, x + 1 + 2000};
  dc.drawText(text, r, gui::DT_SINGLELINE);
  dc.setTextColor(gui::getSysColor(gui::COLOR_GRAYTEXT));
  r = {y, x, y + 100, x + 2000};
  dc.drawText(text, r, gui::DT_SINGLELINE);
}
}  // namespace

bool MENUDRAWITEMBLACK(gui::DeviceContext& dc, const TMenu& menu, const TMenuItem& item, int action, unsigned state,
                       const gui::Rect& r) {
  const int h = menu.nHItem();
  const bool bar = item.nLevel == 1;
  const bool black = LBLACKLOOK();
  const std::optional<gui::Bitmap> bitmap = itemBitmap(item);
  if (action == kDrawFocus) {
    // A focus change redraws just the bitmap, centred in the left square with its top-left pixel's
    // colour as transparent, and returns false; the other paths return true.
    if (bitmap) dc.drawTransparentBitmap(*bitmap, r.left + (h - bitmap->width()) / 2, r.top + (h - bitmap->height()) / 2,
                                         bitmap->pixel(0, 0));
    return false;
  }
  gui::Color background = bar ? menu.nClrPane : 0xFFFFFF;
  gui::Color text = bar ? menu.nClrText : 0;
  if (item.lSeparator) {
    dc.fillSolidRect(r, background);
    // The line is one pixel high and begins at h + 6, beyond the icon column, which is h + 3 wide
    // at most, so drawing the column afterwards does not cover it.
    dc.fillSolidRect({r.top + 2, r.left + h + 6, r.top + 3, r.right}, kSeparatorColour);
    iconColumn(dc, menu, r, h);
    return true;
  }
  const bool hot = (state & (kStateFocus | kStateHot)) != 0;
  const bool selected = (state & kStateSelected) != 0;
  // An item is grey when either the system's state or its own lActive says so, and a grey item
  // gets no highlight below.
  const bool grayed = (state & kStateGrayed) != 0 || !item.lActive;
  dc.fillSolidRect(r, background);
  if (bar && black && menu.lShowAllBtns) BOTON(dc, r, hot);
  if (!bar) iconColumn(dc, menu, r, h);
  if ((hot || selected) && !grayed) {
    background = 0;
    text = bar ? 0xFFFFFF : 0;
    if (!bar) {
      // The highlight fills the whole row and so covers the icon column painted just before;
      // bitmap, check and label must come after it.
      dc.fillSolidRect(r, 12775167);
      BOXEX(dc, r, gui::Color{6956042});
    } else if (black) {
      BOTON(dc, r, true);
    } else {
      dc.fillSolidRect(r, 16750899);
    }
  } else if (!bar) {
    dc.fillSolidRect({r.top, r.left + h, r.bottom, r.right}, background);
    iconColumn(dc, menu, r, h);
  }
  if (!bar && (item.lChecked || (state & kStateChecked))) {
    // The box lies one pixel inside the left square. An item with a bitmap gets the box without
    // the tick, and the bitmap is drawn over it further down.
    const gui::Rect box{r.top + 1, r.left + 1, r.top + h - 1, r.left + h - 1};
    dc.fillSolidRect(box, 4096254);
    BOXEX(dc, box, gui::Color{7293771});
    if (!bitmap) {
      // The check mark, centred in the left square.
      const int cx = r.left + h / 2, cy = r.top + h / 2;
      // Saving and restoring keeps the 2-pixel pen from affecting later drawing. With h 22 at the
      // origin the tick runs (7, 11), (10, 14), (15, 8).
      dc.save();
      dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, 0});
      const gui::Point tick[] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}};
      dc.polyline(tick);
      dc.restore();
    }
  }
  dc.setBkMode(gui::BkMode::Transparent);
  int bitmapOffset = 0;
  if (bitmap && !bar) {
    // Centred in the h x h square: a 16-pixel bitmap in a row of 22 starts 3 pixels in.
    dc.drawTransparentBitmap(*bitmap, r.left + (h - bitmap->width()) / 2, r.top + (h - bitmap->height()) / 2,
                             bitmap->pixel(0, 0));
  } else if (bitmap && black) {
    dc.drawTransparentBitmap(*bitmap, r.left + 5, r.top + (r.height() - bitmap->height()) / 2, bitmap->pixel(0, 0));
    // Stays 0 when no bar bitmap is drawn, which the label position relies on: a 16-pixel bitmap
    // gives 21.
    bitmapOffset = bitmap->width() + 5;
  }
  dc.selectFont(menuFont());
  const auto [label, shortcut] = splitShortcut(item.cPrompt);
  // A bar label starts at 26 after a 16-pixel bitmap, 5 pixels past its right edge, or at 10
  // without one. In a drop-down with h 22 it starts at 30, right of the icon column.
  const int x = bar ? r.left + (bitmapOffset ? 5 + bitmapOffset : 10) : r.left + h + 8;
  if (grayed) {
    // Grey text stands at a fixed distance from the top, because embossed() does not centre; the
    // active label below is centred in the row.
    embossed(dc, x, r.top + (bitmapOffset ? 3 : 4), label);
    if (!shortcut.empty()) {
      gui::Rect sr{r.top + 3, r.left, r.bottom, r.right - 35};
      dc.setTextColor(gui::getSysColor(gui::COLOR_GRAYTEXT));
      dc.drawText(shortcut, sr, gui::DT_RIGHT | gui::DT_SINGLELINE);
    }
  } else {
    dc.setTextColor(text);
    gui::Rect lr{r.top, x, r.bottom, r.right};
    dc.drawText(label, lr, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_EXPANDTABS);
    if (!shortcut.empty()) {
      gui::Rect sr{r.top, r.left, r.bottom, r.right - 10};
      dc.drawText(shortcut, sr, gui::DT_RIGHT | gui::DT_SINGLELINE | gui::DT_VCENTER);
    }
  }
  return true;
}

gui::Bitmap renderMenuItem(const TMenu& menu, const TMenuItem& item, int width, unsigned state) {
  // Just the measured height is used; the width is the caller's, so items of one menu can be drawn
  // equally wide. Both are held to at least 1 to give a usable bitmap.
  const gui::Size size = MENUMEASUREITEM(menu, item, menuCallerWidth(item));
  gui::Bitmap bmp(std::max(width, 1), std::max(size.height, 1), 0xFFFFFF);
  gui::DeviceContext dc(bmp);
  MENUDRAWITEMBLACK(dc, menu, item, kDrawEntire, state, {0, 0, bmp.height(), bmp.width()});
  return bmp;
}

// ---- Installing the painter ---------------------------------------------------------------------------

void applyMenuLook(TMenu& menu) {
  // In other looks the menu keeps the painter and colours it has.
  if (!LLOOK07()) return;
  const bool black = LBLACKLOOK();
  if (menu.nLevel == 1 && !menu.lPopup) {
    menu.nClrPane = black ? 3487029 : 0xFFFFFF;
    menu.nClrText = black ? 0xFFFFFF : 0;
  }
  // The measure and paint functions hold this plain pointer, so the TMenu must live as long as the
  // screen menu can call them. They search aItems at each call, so items added later are found
  // too.
  TMenu* raw = &menu;
  gui::MenuOwnerDraw draw;
  draw.barColour = menu.nClrPane;
  auto itemAt = [raw](int n) -> TMenuItem* {
    // The screen menu numbers its items in the order they were added, as aItems holds them.
    int position = 0;
    for (const auto& item : raw->aItems) {
      // The height item has no number on the screen: if it stands first in aItems, n = 1 yields
      // the second entry.
      if (item->nId == TMenu::kHeightItemId) continue;
      if (++position == n) return item.get();
    }
    return nullptr;
  };
  draw.measure = [raw, itemAt](int n, gui::Size proposed) {
    TMenuItem* item = itemAt(n);
    // For a position with no item the size proposed by the screen menu stands.
    if (!item) return proposed;
    const gui::Size s = MENUMEASUREITEM(*raw, *item, menuCallerWidth(*item));
    // A bar item's label stands 10 pixels in from each side of the measured text.
    if (item->nLevel == 1) return gui::Size{s.width + 20, std::max(s.height, proposed.height)};
    return gui::Size{std::max(s.width, proposed.width), s.height};
  };
  draw.paint = [raw, itemAt](gui::DeviceContext& dc, int n, gui::Size size, unsigned state) {
    // The rectangle starts at 0, 0 because the context handed in covers a single item.
    if (TMenuItem* item = itemAt(n)) MENUDRAWITEMBLACK(dc, *raw, *item, kDrawEntire, state, {0, 0, size.height, size.width});
  };
  menu.menu().setOwnerDraw(std::move(draw));
  for (auto& item : menu.aItems)
    if (item->oSubMenu) applyMenuLook(*item->oSubMenu);
}

// ---- The menu bar's colour --------------------------------------------------------------------------

std::optional<gui::Bitmap> loadMenuPattern(std::string_view cBmpFile) {
  // No name, a failed load and a null bitmap give the same empty result, which SETCOLORMENUBAR
  // answers with the solid colour.
  if (cBmpFile.empty()) return std::nullopt;
  std::optional<gui::Bitmap> bmp = gui::loadBitmapFile(cBmpFile);
  if (!bmp || bmp->isNull()) return std::nullopt;
  // Transparent load: the top-left colour is the window's; 3-D colour map: the three greys of a
  // drawn bitmap become the system's shadow, face and light colours.
  const gui::Color key = bmp->pixel(0, 0);
  const struct {
    gui::Color from;
    gui::Color to;
  } map[] = {{key, gui::getSysColor(gui::COLOR_WINDOW)},
             {0x808080, gui::getSysColor(gui::COLOR_BTNSHADOW)},
             {0xC0C0C0, gui::getSysColor(gui::COLOR_BTNFACE)},
             {0xDFDFDF, gui::getSysColor(gui::COLOR_3DLIGHT)}};
  QImage& image = bmp->image();
  // Qt's setPixelColor does not work on palette images, so formats other than the two 32-bit ones
  // are converted first.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const gui::Color c = bmp->pixel(x, y);
      for (const auto& m : map) {
        // The first entry that matches wins and ends the search: a bitmap whose top-left pixel is
        // 0xC0C0C0 gets the window colour for that grey, not the face colour, and a replaced
        // colour is not mapped again.
        if (c != m.from) continue;
        image.setPixelColor(x, y, gui::toQColor(m.to));
        break;
      }
    }
  }
  return bmp;
}

namespace {
void setMenuBackground(TMenu& menu, const gui::Brush& brush, bool submenus) {
  menu.menu().setBackground(brush);
  if (!submenus) return;
  // The same brush goes down through every level of submenus.
  for (auto& item : menu.aItems)
    if (item->oSubMenu) setMenuBackground(*item->oSubMenu, brush, true);
}
}  // namespace

bool SETCOLORMENUBAR(TWindow* oWnd, TMenu& oMenu, gui::Color nColor, bool lSubmenus, std::string_view cBmpFile) {
  // A bitmap that does not load falls back to the solid colour.
  const std::optional<gui::Bitmap> pattern = loadMenuPattern(cBmpFile);
  const gui::Brush brush = pattern ? gui::Brush::pattern(*pattern) : gui::Brush::solid(nColor);
  setMenuBackground(oMenu, brush, lSubmenus);
  if (oWnd) {
    // The look is read, changed and written back so that its other settings survive. The bar
    // colour is nColor even when a pattern fills the menu.
    TWindow::MenuBarLook look = oWnd->menuBarLook();
    look.barColour = nColor;
    oWnd->menuBarLook(look);
  }
  // Asks for a repaint of the bar, if it has a widget yet.
  if (QWidget* bar = oMenu.menu().widget()) gui::invalidateWindow(*bar);
  return true;
}

void RESETMENUMETRICS(TMenu& oMenu) {
  // Works from the deepest submenus up, last item first, so a menu is measured again after those
  // below it.
  for (auto it = oMenu.aItems.rbegin(); it != oMenu.aItems.rend(); ++it)
    if ((*it)->oSubMenu) RESETMENUMETRICS(*(*it)->oSubMenu);
  oMenu.menu().remeasure();
}

// ---- Context menus ------------------------------------------------------------------------------------

namespace {
std::function<void(TMenu&, TWindow*, int, int)>& contextRunner() {
  // Empty until setContextMenuRunner fills it, and an empty runner means the menu really pops up.
  static std::function<void(TMenu&, TWindow*, int, int)> r;
  return r;
}

std::shared_ptr<TMenu> showMenu(std::shared_ptr<TMenu> menu, int nRow, int nCol, TWindow* oWnd) {
  if (!menu) return menu;
  // The look is applied at each showing, so a change of look since the last one is picked up
  // before the menu is measured.
  applyMenuLook(*menu);
  // An installed runner replaces the popup altogether. Otherwise the row and column count from the
  // window, or from the screen when there is no window with a widget; both popup calls take the
  // column first.
  if (contextRunner()) contextRunner()(*menu, oWnd, nRow, nCol);
  else if (oWnd && oWnd->widget())
    menu->menu().popupAt(*oWnd->widget(), nCol, nRow, menu);
  else
    menu->menu().popupAtScreen(gui::Point{nCol, nRow}, menu);
  return menu;
}

}  // namespace

std::shared_ptr<TMenu> SHOWCONTEXTMENU(std::shared_ptr<TMenu> menu, int nRow, int nCol, TWindow* oWnd) {
  // Without a window the main window serves as the origin of the row and column.
  return showMenu(std::move(menu), nRow, nCol, oWnd ? oWnd : mainWindow());
}

void setContextMenuRunner(std::function<void(TMenu&, TWindow*, int, int)> runner) {
  // Passing an empty function brings the normal popup back.
  contextRunner() = std::move(runner);
}

}  // namespace controls
