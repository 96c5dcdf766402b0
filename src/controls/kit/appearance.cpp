// The appearance in use, and the colour mix its tints are made with.
#include "controls/kit/appearance.h"

#include "controls/kit/shell_colours.h"

namespace controls {

namespace {
// Holds the single appearance in use and answers its colours from the shell's colour set. The
// owner is a function-local static, so a default Appearance exists from the first call, even one
// made during static initialisation. setAppearance replaces the object and destroys the previous
// one, so a reference got from appearance() must not be kept across that call.
std::unique_ptr<Appearance>& current() {
  static std::unique_ptr<Appearance> appearance = std::make_unique<Appearance>();
  return appearance;
}
}  // namespace

gui::Color COLORPORCIENTO(gui::Color c1, gui::Color c2, int percent) {
  const double x = 1.0 - percent / 100.0;
  // The two parts are truncated separately, so a mix can come out one lower than expected: 255
  // with 255 at 52 percent is 122 + 132 = 254.
  auto mix = [x](int a, int b) { return (static_cast<int>(a * x) + static_cast<int>(b * (1.0 - x))) & 0xFF; };
  return gui::rgb(mix(gui::redOf(c1), gui::redOf(c2)), mix(gui::greenOf(c1), gui::greenOf(c2)),
                  mix(gui::blueOf(c1), gui::blueOf(c2)));
}

bool Appearance::byProduct() const { return colourSet().lPorProducto; }
gui::Color Appearance::colorBase() const { return colourSet().nColorBase; }

void Appearance::activateColor(gui::Color base) {
  // This shortcut changes the colour set in use, so it needs one to exist; with none, even the
  // product's base goes through ACTIVATECOLOR.
  if (base == kProductColourBase && OCOLOR()) {
    TColors& set = colourSetForChange();
    set.lPorProducto = true;
    set.nColorBase = base;
    return;
  }
  (void)ACTIVATECOLOR(base);
}

gui::Color Appearance::accentColour() const { return colourSet().nClrAccP1(); }
gui::Color Appearance::titlePane1() const { return colourSet().nClrTPane1(); }
gui::Color Appearance::titlePane2() const { return colourSet().nClrTPane2(); }

Appearance& appearance() { return *current(); }

void setAppearance(std::unique_ptr<Appearance> appearance) {
  current() = appearance ? std::move(appearance) : std::make_unique<Appearance>();
}

}  // namespace controls
