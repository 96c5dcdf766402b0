// The shell's colour set (contract in shell_colours.h).
#include "controls/kit/shell_colours.h"

#include "base/registry.h"
#include "controls/kit/appearance.h"
#include "controls/kit/themes.h"
#include "controls/kit/twindow.h"
#include "gui/window.h"

namespace controls {

namespace {

// Holds the one shared set, null until something makes it. It is returned by reference so that the
// functions below can replace or clear it.
std::shared_ptr<TColors>& current() {
  static std::shared_ptr<TColors> set;
  return set;
}

// The explorer bar's theme: part, state and property of each colour.
constexpr int kThemeTPane1[] = {1, 1, 3810};
constexpr int kThemeTPane2[] = {1, 1, 3811};
constexpr int kThemeAccP2[] = {8, 1, 3810};
constexpr int kThemeGroup[] = {9, 1, 3821};
constexpr int kThemeSep[] = {1, 1, 3811};

}  // namespace

std::shared_ptr<TColors> TColors::New(TWindow* oWnd) {
  auto c = std::make_shared<TColors>();
  c->oWnd = oWnd;
  // Without a window the set opens theme data for the desktop, whose handle here is 0.
  c->nWnd = 0;
  return c;
}

bool TColors::lThemes() { return ISAPPTHEMED() && ISTHEMEACTIVE(); }

// The window's handle wins when there is a window; the stored number answers only without one.
int TColors::GethWnd() const { return oWnd ? oWnd->hWnd() : nWnd; }

gui::Color TColors::tint(int percent) const { return COLORPORCIENTO(gui::kWhite, nColorBase, percent); }

// Empty when themes are off, when no theme data opens or when the theme lacks the colour; each
// caller then supplies its own plain colour. The theme data is opened and closed again for each
// colour asked, so no handle outlives the call.
std::optional<gui::Color> TColors::themed(int part, int state, int property) const {
  if (!lThemes()) return std::nullopt;
  const int theme = OPENTHEMEDATA(oWnd ? oWnd->widget() : nullptr, "EXPLORERBAR");
  if (theme == 0) return std::nullopt;
  std::optional<gui::Color> c = GETTHEMECOLOR(theme, part, state, property);
  (void)CLOSETHEMEDATA(theme);
  return c;
}

gui::Color TColors::nClrTPane1() const {
  if (lPorProducto) return tint(nPorTPane1);
  return themed(kThemeTPane1[0], kThemeTPane1[1], kThemeTPane1[2]).value_or(gui::kGrey);
}

gui::Color TColors::nClrTPane2() const {
  if (lPorProducto) return tint(nPorTPane2);
  return themed(kThemeTPane2[0], kThemeTPane2[1], kThemeTPane2[2]).value_or(gui::kGrey);
}

// No theme property is asked for this one: outside the product colours it is plain white.
gui::Color TColors::nClrAccP1() const { return lPorProducto ? tint(nPorAccP1) : gui::Color{gui::kWhite}; }

gui::Color TColors::nClrAccP2() const {
  if (lPorProducto) return tint(nPorAccP2);
  return themed(kThemeAccP2[0], kThemeAccP2[1], kThemeAccP2[2]).value_or(13292246);
}

gui::Color TColors::nClrGroup() const {
  if (lPorProducto) return tint(nPorGroup);
  return themed(kThemeGroup[0], kThemeGroup[1], kThemeGroup[2]).value_or(13818590);
}

gui::Color TColors::nClrSep() const {
  if (lPorProducto) return tint(nPorSep);
  return themed(kThemeSep[0], kThemeSep[1], kThemeSep[2]).value_or(0);
}

std::shared_ptr<TColors> OCOLOR() { return current(); }

// A fresh set starts with lPorProducto true, so the colours are product tints until someone
// switches that off. Whoever still holds the former set keeps the old object, which the painters
// no longer read.
std::shared_ptr<TColors> INITCOLOR(TWindow* oMainWnd) {
  current() = TColors::New(oMainWnd);
  return current();
}

// The new set has no window and the initial percentages, so changes made to the former set's
// percentages are not carried over.
std::shared_ptr<TColors> ACTIVATECOLOR(gui::Color nColorBase) {
  auto c = TColors::New();
  c->lPorProducto = true;
  c->nColorBase = nColorBase;
  current() = c;
  return c;
}

// The fallback is constant and reading it creates nothing, so OCOLOR still answers null
// afterwards. Don't keep the reference: replacing the set can end the object behind it.
const TColors& colourSet() {
  static const TColors initial;
  return current() ? *current() : initial;
}

// Makes a real set when there is none, so a change never touches the constant fallback; from then
// on OCOLOR answers it.
TColors& colourSetForChange() {
  if (!current()) current() = TColors::New();
  return *current();
}

void resetShellColours() { current().reset(); }

// The colours are worked out now and copied, so a later change to the set shows only after another
// call.
ShellColours shellColours() {
  const TColors& c = colourSet();
  return {c.nClrTPane1(), c.nClrTPane2(), c.nClrAccP1(), c.nClrAccP2(), c.nClrGroup(), c.nClrSep()};
}

void registerShellColoursFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("OCOLOR", base::Effects::None, [](Args) { return OCOLOR() ? Value(base::ObjectPtr(OCOLOR())) : Value(); });
  base::registerFunction("INITCOLOR", base::Effects::ChangesSettings, [](Args) { return Value(base::ObjectPtr(INITCOLOR())); });
  base::registerFunction("ACTIVATECOLOR", base::Effects::ChangesSettings, [](Args a) {
    // A missing or non-numeric argument falls back to 6915072, the base colour a new set starts
    // with.
    const auto base = static_cast<gui::Color>(a.empty() ? 6915072 : a[0].numberOr(6915072));
    return Value(base::ObjectPtr(ACTIVATECOLOR(base)));
  });
}

gui::Color COLORMEDIO(gui::Color c1, gui::Color c2) {
  const double m = 1.0 - 50.0 / 98.0;
  // Each product is cut to a whole number before adding, so equal colours can lose one: 255 with
  // 255 gives 124 + 130 = 254.
  auto mix = [m](int a, int b) { return (static_cast<int>(a * m) + static_cast<int>(b * (1.0 - m))) & 0xFF; };
  return gui::rgb(mix(gui::redOf(c1), gui::redOf(c2)), mix(gui::greenOf(c1), gui::greenOf(c2)),
                  mix(gui::blueOf(c1), gui::blueOf(c2)));
}

}  // namespace controls
