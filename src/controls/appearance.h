// The per-user appearance the window painters read (the classic-look flag and the shell's colour
// set), through one small interface. The appearance store of the shell fills it in from the user's
// colour record at login; until it does, every answer is the one the store gives while nothing is
// loaded.
#pragma once

#include <memory>

#include "gui/color.h"

namespace controls {

// The base colour of the product's tints, and the one of the black look.
inline constexpr gui::Color kProductColourBase = 6915072;  // RGB(0, 132, 105)
inline constexpr gui::Color kBlackLookColour = 3487029;    // RGB(53, 53, 53)

// COLORPORCIENTO: a mix in which `c2` weighs `percent` / 100; each channel is
// trunc(c1 * x) + trunc(c2 * (1 - x)) with x = 1 - percent / 100, kept to 8 bits.
gui::Color COLORPORCIENTO(gui::Color c1, gui::Color c2, int percent);

class Appearance {
 public:
  virtual ~Appearance() = default;

  // LCLASSIC: the user's classic (grey, pre-2007) look.
  virtual bool classicLook() const { return false; }

  // The shell's colour set (OCOLOR): tints of a base colour while `lPorProducto`.
  virtual bool byProduct() const { return byProduct_; }
  virtual gui::Color colorBase() const { return colorBase_; }
  // ACTIVATECOLOR: a new colour set, tints of `base`.
  virtual void activateColor(gui::Color base) {
    byProduct_ = true;
    colorBase_ = base;
  }
  // The accent colour of tooltips and pressed buttons (nClrAccP1): 14 % of the base over white, or
  // white when the colours are not the product's.
  virtual gui::Color accentColour() const {
    return byProduct() ? COLORPORCIENTO(0xFFFFFF, colorBase(), 14) : gui::Color{0xFFFFFF};
  }

 private:
  bool byProduct_ = true;
  gui::Color colorBase_ = kProductColourBase;
};

// The appearance in use; the defaults above until one is installed.
Appearance& appearance();
// Installs the appearance (the shell's store at login); nullptr goes back to the defaults.
void setAppearance(std::unique_ptr<Appearance> appearance);

}  // namespace controls
