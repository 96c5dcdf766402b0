// What the tab strip of open windows does besides choosing a tab: its context menu (mosaic,
// maximise, close all), tiling the document windows and closing them all.
#pragma once

#include <memory>

namespace controls {

class TMdiFrame;
class TMenu;

// MOSAICO07: tiles the document windows as a mosaic (stacked top to bottom when lHorizontal, side
// by side otherwise), or with lMosaico false lays them one over the other again. Does nothing and
// answers false while a window is inactive or the window chooser is open.
bool MOSAICO07(TMdiFrame& frame, bool lMosaico = true, bool lHorizontal = true);

// TABLERO07: the board arrangement: mosaic and stacked tiles off, lTablero on, the windows laid out
// again (hidden and shown). The same refusals as MOSAICO07.
bool TABLERO07(TMdiFrame& frame);

// CERRARTODASWND: asks each document window once, in opening order, to end. An inactive window
// (lActive false) is left open and the others are still asked; a window that refuses to end stops
// the round there, keeping its tab and every window after it. Answers true only when every window
// ended; then the adopted dashboard, if any, is shown.
bool CERRARTODASWND(TMdiFrame& frame);

// The strip's context menu, built but not shown: "Mosaico horizontal", "Mosaico vertical",
// "Maximizar", a separator and "Cerrar todas". nullptr while no document window is open.
std::shared_ptr<TMenu> tabsContextMenu(TMdiFrame& frame);
// MenuContextual: the context menu shown at (row, column) of the strip; nullptr when none.
std::shared_ptr<TMenu> MenuContextual(TMdiFrame& frame, int nRow, int nCol);

// Hooks the context menu on the frame's tab strip (done by the frame when it is made).
void installTabsActions(TMdiFrame& frame);

// OTABSWNDS (true while the frame of the 2007 and 2010 looks has its strip, nil otherwise) and
// CERRARTODASWND (on that frame; true without one) by name, for the logout.
void registerTabsFunctions();

}  // namespace controls
