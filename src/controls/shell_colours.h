// The shell's colour set (OCOLOR) as the bars, buttons and menus paint with it: tints of the
// product's base colour while the colours are the product's, else the plain colours of a desktop
// without visual styles. Read from the appearance in use (appearance.h) at every call.
#pragma once

#include "gui/color.h"

namespace controls {

struct ShellColours {
  gui::Color tPane1;  // nClrTPane1: title gradient, top
  gui::Color tPane2;  // nClrTPane2: title gradient, bottom
  gui::Color accP1;   // nClrAccP1: access-pane gradient, top
  gui::Color accP2;   // nClrAccP2: access-pane gradient, bottom
  gui::Color group;   // nClrGroup: group headers and splitter
  gui::Color sep;     // nClrSep (nClrBorde): separators and borders
};

ShellColours shellColours();

// COLORMEDIO: the colour midway between two.
gui::Color COLORMEDIO(gui::Color c1, gui::Color c2);

}  // namespace controls
