// The shell's colour set (TColors, one object for the main window, OCOLOR): the tints of the left
// panel, the outlook bar, the group headers and the splitter that the bars, buttons and menus paint
// with. While the colours are the product's (lPorProducto) each one is a percentage of the base
// colour over white; otherwise they come from the visual theme's explorer bar when themes are
// active, else they are the plain colours of a desktop without visual styles.
//
// Until INITCOLOR (or ACTIVATECOLOR) has made the set, OCOLOR answers nothing and the painters read
// a set with the initial values.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <string>

#include "base/value.h"
#include "gui/color.h"

namespace controls {

class TWindow;

class TColors : public base::Object {
 public:
  std::string className() const override { return "TCOLORS"; }

  // ---- Data ----
  TWindow* oWnd = nullptr;        // the window that opens the theme data
  int nWnd = 0;                   // ... or its handle as a number (the desktop's when none is given)
  bool lPorProducto = true;       // the colours are tints of nColorBase
  gui::Color nColorBase = 6915072;  // RGB(0, 132, 105)
  std::vector<gui::Color> aColors;  // (not used)
  int nPorTPane1 = 52;  // percentage of the base in the title gradient's first colour
  int nPorTPane2 = 93;  // ... its second colour
  int nPorAccP1 = 14;   // outlook-bar gradient, first colour
  int nPorAccP2 = 38;   // ... second colour
  int nPorGroup = 19;   // group headers and splitter
  int nPorSep = 100;    // separators and borders
  int nStyle = 0;       // what SetStyle stores (nothing reads it)

  // New (optional window).
  static std::shared_ptr<TColors> New(TWindow* oWnd = nullptr);

  // lThemes: visual themes are in use by the application and active.
  static bool lThemes();
  void SetStyle(int n) { nStyle = n; }
  // GethWnd: the handle the set was given as a number, else its window's handle.
  int GethWnd() const;

  gui::Color nClrTPane1() const;
  gui::Color nClrTPane2() const;
  gui::Color nClrAccP1() const;
  gui::Color nClrAccP2() const;
  gui::Color nClrGroup() const;
  gui::Color nClrSep() const;
  gui::Color nClrBorde() const { return nClrSep(); }
  gui::Color nClrSplitter() const { return nClrGroup(); }
  gui::Color nClrGrip1() const { return nClrTPane1(); }
  gui::Color nClrGrip2() const { return nClrTPane2(); }

 private:
  gui::Color tint(int percent) const;
  // The explorer bar's theme colour, when themes are active and the theme has it.
  std::optional<gui::Color> themed(int part, int state, int property) const;
};

// OCOLOR: the main window's colour set; nullptr until INITCOLOR or ACTIVATECOLOR made one.
std::shared_ptr<TColors> OCOLOR();
// INITCOLOR (main window): makes the main window's colour set (the controls' window classes need no
// registering here). Answers it.
std::shared_ptr<TColors> INITCOLOR(TWindow* oMainWnd = nullptr);
// ACTIVATECOLOR (base colour): replaces the set by a new one, tints of that base. Answers it.
std::shared_ptr<TColors> ACTIVATECOLOR(gui::Color nColorBase);
// The set the painters read: OCOLOR, or one with the initial values while there is none.
const TColors& colourSet();
TColors& colourSetForChange();
// Forgets the set (a new program start, and the tests).
void resetShellColours();
// OCOLOR, INITCOLOR and ACTIVATECOLOR by name.
void registerShellColoursFunctions();

// The six colours of the set as the painters take them.
struct ShellColours {
  gui::Color tPane1;  // nClrTPane1: title gradient, top
  gui::Color tPane2;  // nClrTPane2: title gradient, bottom
  gui::Color accP1;   // nClrAccP1: access-pane gradient, top
  gui::Color accP2;   // nClrAccP2: access-pane gradient, bottom
  gui::Color group;   // nClrGroup: group headers and splitter
  gui::Color sep;     // nClrSep (nClrBorde): separators and borders
};

ShellColours shellColours();

// COLORMEDIO: the near-middle mix of two colours: with m = 1 - 50/98 each channel is
// trunc(c1 * m) + trunc(c2 * (1 - m)), kept to 8 bits (c2 weighs slightly more than half).
gui::Color COLORMEDIO(gui::Color c1, gui::Color c2);

}  // namespace controls
