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

// The user's browse settings (LoadLook reads them); the values are the store's answers while
// nothing is loaded.
struct BrowseAppearance {
  int nLineStyle = 5;                      // NLINESTYLE
  gui::Color nClrPane = 15396845;          // NCLRPANE (RGB 237, 239, 234)
  gui::Color nClrText = 0;                 // NCLRTEXT
  gui::Color nClrForeHead = 0;             // NCLRFHDR
  gui::Color nClrBackHead = 13292503;      // NCLRBHDR (RGB 215, 211, 202)
  gui::Color nClrBackFocus = 8750724;      // NCLRBACKFOCUS (RGB 132, 134, 133)
  gui::Color nClrForeFocus = gui::kWhite;     // NCLRFOREFOCUS
  gui::Color nClrLine = 0;                 // NXCLRLINE
  gui::Color nClrTRow1 = 0;                // NCLRTROW1
  gui::Color nClrPRow1 = gui::kWhite;         // NCLRPROW1
  gui::Color nClrTRow2 = 0;                // NCLRTROW2
  gui::Color nClrPRow2 = 15396845;         // NCLRPROW2
  bool lAlterClr = true;                   // LALTERCLR
  int nHLine = 5;                          // NHLINE
};

class Appearance {
 public:
  virtual ~Appearance() = default;

  // LCLASSIC: the user's classic (grey, pre-2007) look.
  virtual bool classicLook() const { return false; }

  // The shell's colour set (OCOLOR, shell_colours.h): tints of a base colour while `lPorProducto`.
  virtual bool byProduct() const;
  virtual gui::Color colorBase() const;
  // ACTIVATECOLOR: a new colour set, tints of `base`; going back to the product's base sets it on
  // the set in use, as leaving the black look does.
  virtual void activateColor(gui::Color base);
  // The accent colour of tooltips and pressed buttons (nClrAccP1): 14 % of the base over white, or
  // white when the colours are not the product's.
  virtual gui::Color accentColour() const;
  // The title gradient's two colours (nClrTPane1, nClrTPane2): 52 % and 93 % of the base over
  // white, or mid grey when the colours are not the product's.
  virtual gui::Color titlePane1() const;
  virtual gui::Color titlePane2() const;
  // The user's browse colours, line style and row height; NCLRPANE answers light grey in the
  // classic look whatever is stored.
  virtual BrowseAppearance browseAppearance() const {
    BrowseAppearance a;
    if (classicLook()) a.nClrPane = gui::kLightGrey;
    return a;
  }
};

// The appearance in use; the defaults above until one is installed.
Appearance& appearance();
// Installs the appearance (the shell's store at login); nullptr goes back to the defaults.
void setAppearance(std::unique_ptr<Appearance> appearance);

}  // namespace controls
