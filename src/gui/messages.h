// Window messages by the numbers the system relies on, registered messages, and the copy-data
// record.
//
// A window (window.h) receives paint, erase-background, timer, size, focus, mouse, key, close,
// command and copy-data messages under their Windows numbers, so the system's HandleEvent code
// reads as it was written. RegisterWindowMessage gives numbers from 0xC000 up: the same name (in
// any case) always gives the same number within the process.
#pragma once

#include <cstdint>
#include <string_view>

namespace gui {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

enum WindowMessage : unsigned {
  WM_NULL = 0x0000,
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ENABLE = 0x000A,
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_SHOWWINDOW = 0x0018,
  WM_COPYDATA = 0x004A,
  WM_NOTIFY = 0x004E,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,  // a key pressed with Alt held
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_MOUSELEAVE = 0x02A3,  // the mouse left the window (sent on every leave, no tracking request needed)
  WM_USER = 0x0400,
  WM_APP = 0x8000,
};

// Mouse-message key flags (wParam).
enum MouseKeyFlag : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// Dialog command ids of the stock buttons.
enum DialogCommand : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct Message {
  unsigned id = WM_NULL;
  WParam wParam = 0;
  LParam lParam = 0;
};

constexpr LParam makeLParam(int low, int high) {
  return static_cast<LParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr int loWord(std::intptr_t v) { return static_cast<int>(v & 0xFFFF); }
constexpr int hiWord(std::intptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }
// WM_KEYDOWN's lParam bit 30, "the key was down before": the press is an auto-repeat of a held key.
inline constexpr LParam kKeyWasDown = LParam{1} << 30;
constexpr bool isKeyRepeat(LParam v) { return (v & kKeyWasDown) != 0; }
// The signed x and y of a mouse message's lParam (GET_X_LPARAM, GET_Y_LPARAM).
constexpr int xOfLParam(LParam v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int yOfLParam(LParam v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

// COPYDATASTRUCT: WM_COPYDATA carries the sender's handle in wParam and a pointer to this in lParam.
struct CopyDataStruct {
  std::uintptr_t dwData = 0;    // the sender's code
  std::uint32_t cbData = 0;     // bytes at lpData
  const void* lpData = nullptr;
};

// RegisterWindowMessage: the number of a message name, 0xC000 and up; 0 for an empty name.
unsigned registerWindowMessage(std::string_view name);

// Virtual-key codes of the keys the system reads.
enum VirtualKey : int {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F3 = 0x72,
  VK_F11 = 0x7A,
};

// The virtual-key code of a Qt key (Qt::Key); 0 for keys without one.
int virtualKeyOf(int qtKey);

}  // namespace gui
