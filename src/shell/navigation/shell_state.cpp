// The shell's module state (contract in shell_state.h).
#include "shell/navigation/shell_state.h"

#include "controls/kit/looks.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"

namespace shell {

// The look's one speed flag: the shell's painters and the controls' read the same.
bool LSPEED() { return controls::LSPEED(); }
bool LSPEED(bool lOn) { return controls::LSPEED(lOn); }

ShellState& shellState() {
  static ShellState state;
  return state;
}

TPanelC* OPANELLEFT() { return shellState().panelLeft.get(); }
TVMenu* OLEFTTITLE() {
  TPanelC* panel = OPANELLEFT();
  return panel ? dynamic_cast<TVMenu*>(panel->oTop.get()) : nullptr;
}
TVMenu* OVMENU() { return shellState().vmenu.get(); }
controls::TSplitterEx* OSPLIT() { return shellState().split.get(); }

void resetShellState() {
  shellState() = ShellState{};
  (void)controls::LSPEED(true);
  TVItem::resetIds();
}

}  // namespace shell
