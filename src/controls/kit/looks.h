// The look flags every painter asks before it draws, and where each is decided:
//
//   flag         decided by                                              value
//   LLOOK07      the program's hook (true in upgrade2011 and vaultcopy)  the 2007 look: gradients
//   LBLACKLOOK   SetBlackLook on the main window (the user's LOOK2010)   the 2010 look: black menu bar
//   LCLASSIC     the user's colour record (appearance.h)                 grey system colours, no gradients
//   LLOOK10      module state, true; a program may answer it itself      2010-look features exist
//   LSPEED       module state, true; nothing changes it                  gradients are painted
//   LDIRECTMODE  module state, false; nothing sets it in the programs    no favourites bar
//
// currentLook() folds them into the one look a window is drawn in. NRES is the screen-width class.
#pragma once

#include <optional>

#include "gui/bitmap.h"
#include "gui/brush.h"

namespace controls {

class TWindow;

bool LLOOK07();
bool LLOOK10(std::optional<bool> lNew = std::nullopt);
bool LSPEED(std::optional<bool> lNew = std::nullopt);
bool LBLACKLOOK();
bool LCLASSIC();
bool LDIRECTMODE(std::optional<bool> lNew = std::nullopt);

enum class LookKind { Classic, Look2007, Look2010 };
// The classic look when the user asked for it or the program has no 2007 look; the 2010 look when
// the black look is on; else the 2007 look.
LookKind currentLook();

// 1 when the screen is wider than 1000 pixels, 2 when wider than 700, else 3.
int NRES();
int screenWidthClass(int screenWidth);

// The main window, on which the look menu switches the black look (none in the three programs).
void setMainWindow(TWindow* window);
TWindow* mainWindow();

// The look menu: unless a window is being activated, the black look on for look 2 and off for any
// other; then the browse's information tooltip ("INFORMACIONEXTENDIDA") is hidden. Answers 0.
int _SETLOOK(int nLook);

// ---- The dialogs' shared background ----
// The dialog background bitmap is never loaded: HFONDO answers none and LFONDO false, so every
// painting branch that would draw it draws nothing.
const gui::Bitmap* HFONDO();
// (__LFONDO: the leading underscores are left out, they are reserved in C++.)
bool LFONDO();
// GETFONDO: a dialog initialising outside the classic look makes the shared hollow brush once.
void GETFONDO(TWindow& oDlg);
// GETTRANSP: the shared hollow brush; nullptr until a dialog made it. RELEASEFONDO ends it.
const gui::Brush* GETTRANSP();
void RELEASEFONDO();

// ---- Module state that TWindow keeps ----
// True while a window's Activate runs.
bool isActivating();
void setActivating(bool on);
// The black-look flag; only TWindow::SetBlackLook changes it.
void setBlackLookFlag(bool on);

// Back to the state at start (tests).
void resetLooks();

}  // namespace controls
