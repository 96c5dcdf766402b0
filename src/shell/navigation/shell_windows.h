// The shell's small window routines: choosing and closing a document window from a tab of the
// strip by its text, the panel the shell keeps as its left one, the tracking position of a scroll
// bar, and taking style bits off a window or putting them on.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace controls {
class TMdiFrame;
class TMdiChild;
class TWindow;
}  // namespace controls

namespace shell {

class TPanelC;

// SELECTWND (tab text): brings forward the first document window, in the client's order, whose
// trimmed title equals the text. Nothing (nullptr) when none matches.
controls::TMdiChild* SELECTWND(std::string_view cTab, controls::TMdiFrame* frame = nullptr);

// CIERRAWND (tab text): ends the first document window whose trimmed title equals the trimmed text
// and takes its tab off the strip. A window that refuses to end keeps its tab (false); nothing
// (false) when none matches.
bool CIERRAWND(std::string_view cTab, controls::TMdiFrame* frame = nullptr);

// SETPANELLEFT: the panel the shell keeps as its left one (OPANELLEFT); nullptr forgets it.
void SETPANELLEFT(std::shared_ptr<TPanelC> panel);

// Scroll bars (SB_HORZ, SB_VERT) of GETSCROLLINFOPOS.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
// GETSCROLLINFOPOS (window, bar): where the scroll box is being dragged (its tracking position): the
// shell panel's own, or the window's scroll bar of that direction; 0 when it cannot be read.
int GETSCROLLINFOPOS(const controls::TWindow* oWnd, int nBar);

// QUITARESTILO / SUMARESTILO (window handle, style bits): clear or set those bits of the window's
// style and apply the frame change, keeping its position, size and order. False when there is no
// such window.
bool QUITARESTILO(int hWnd, std::uint32_t nStyle);
bool SUMARESTILO(int hWnd, std::uint32_t nStyle);

void registerShellWindowFunctions();

}  // namespace shell
