// The shell's module state, one set per program, through which the rest of the system reaches the
// 2007 shell's pieces: the left panel, its title, the vertical menu, the splitter, and whether the
// painters draw their gradients (LSPEED). Everything starts empty; resetShellState puts it back.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controls/mdi/tsplitterex.h"

namespace controls {
class TMdiFrame;
}

namespace shell {

class TPanelC;
class TVMenu;

// LSPEED: gradient painting on (true, the start) or flat fills of the midway colour. Nothing in the
// three programs turns it off.
bool LSPEED();
bool LSPEED(bool lOn);

struct ShellState {
  std::shared_ptr<TPanelC> panelLeft;      // OPANELLEFT
  std::shared_ptr<controls::TSplitterEx> split;  // OSPLIT
  std::shared_ptr<TVMenu> vmenu;           // OVMENU
  controls::TMdiFrame* frame = nullptr;    // the main window the left side was built in
  int panelWidth = 215;
  std::string optionsTable;                // the last names the outlook bar and the vertical menu used
  std::string actionsTable;
};

ShellState& shellState();
TPanelC* OPANELLEFT();
// OLEFTTITLE / OTITLELEFT: the panel's title bar; nullptr without a panel.
TVMenu* OLEFTTITLE();
TVMenu* OVMENU();
controls::TSplitterEx* OSPLIT();

void resetShellState();

}  // namespace shell
