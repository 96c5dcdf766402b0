// The left side of the main window in the 2007 look (CREALEFT): the left panel with its pinnable
// title bar, the vertical menu in a scrolling inner panel, the splitter right of it, and the tab
// strip of open windows along the foot of the client area (CREADOWNTABS).
//
// Pinning: the title's pin folds the panel to a strip (splitter at 32); the strip's pin unfolds it
// (splitter at 216) and shows the title, the inner panel and the menu again.
#pragma once

#include <memory>
#include <string_view>

#include "controls/mdi/mdi_layout.h"

namespace controls {
class TMdiFrame;
}

namespace shell {

class TPanelC;

// CREALEFT (title, default "Zarn"): builds the left side inside the frame's client area (the frame
// GETWNDFRAME answers when none is given) once; a second call answers the panel already made.
// nullptr without a frame.
std::shared_ptr<TPanelC> CREALEFT(std::string_view cTitle = "Zarn", controls::TMdiFrame* frame = nullptr);

// CREADOWNTABS: where the tab strip of open windows is made for the frame's client area; the
// frame's own resize fits it from then on.
controls::Placement CREADOWNTABS(controls::TMdiFrame& frame);

// Folding and unfolding the left panel as its pins do.
void foldLeftPanel();
void pinLeftPanel();

void registerShellLayoutFunctions();

}  // namespace shell
