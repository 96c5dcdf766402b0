// The shell's colour set (contract in shell_colours.h).
#include "controls/shell_colours.h"

#include "controls/appearance.h"

namespace controls {

ShellColours shellColours() {
  const Appearance& a = appearance();
  if (!a.byProduct()) return {8421504, 8421504, 16777215, 13292246, 13818590, 0};
  const gui::Color base = a.colorBase();
  auto tint = [base](int percent) { return COLORPORCIENTO(0xFFFFFF, base, percent); };
  // The values are matched to the fields of ShellColours by position, so both lists must keep the
  // same order.
  return {tint(52), tint(93), tint(14), tint(38), tint(19), tint(100)};
}

// Each channel is averaged by itself with integer division, so halves round down: 255 and 0 give
// 127.
gui::Color COLORMEDIO(gui::Color c1, gui::Color c2) {
  return gui::rgb((gui::redOf(c1) + gui::redOf(c2)) / 2, (gui::greenOf(c1) + gui::greenOf(c2)) / 2,
                  (gui::blueOf(c1) + gui::blueOf(c2)) / 2);
}

}  // namespace controls
