// CHOOSECOLOR: the colour dialog. A grid of the 48 basic colours, the red, green and blue parts of
// the colour chosen (0 to 255 each) and a sample of it; "Aceptar" answers the colour, "Cancelar" or
// the close box nothing.
//
// Controls by number (tests and unattended runs answer the dialog through them):
//   kColourGrid    50  the basic colours: choosing entry n (from 1, row by row, 8 to a row) sets
//                      the three parts from it
//   kColourRed     51  edit "Rojo:"
//   kColourGreen   52  edit "Verde:"
//   kColourBlue    53  edit "Azul:"
// (below the numbers the kit gives the other controls, which start at 100)
// A part outside 0 to 255 keeps the dialog open with the focus on it.
#pragma once

#include <array>
#include <optional>

#include "gui/color.h"

namespace output {

inline constexpr int kColourGrid = 50;
inline constexpr int kColourRed = 51;
inline constexpr int kColourGreen = 52;
inline constexpr int kColourBlue = 53;

// The 48 basic colours, row by row (Windows RGB numbers).
const std::array<gui::Color, 48>& basicColours();

// The dialog, starting from `start`; nullopt when cancelled.
std::optional<gui::Color> chooseColour(gui::Color start);

// Registers CHOOSECOLOR(nColour) -> the colour chosen, or nColour itself when cancelled; unless
// another layer has registered its own.
void registerColourChooser();

}  // namespace output
