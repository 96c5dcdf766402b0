// The lock keys' lights through the X protocol that Qt's X11 platform runs on.
#include "gui/keyboard_locks.h"

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

#include "gui/x11_connection.h"

namespace gui {

std::optional<KeyboardLocks> keyboardLocks() {
  xcb_connection_t* connection = x11Connection();
  if (connection == nullptr) return std::nullopt;
  const std::unique_ptr<xcb_get_keyboard_control_reply_t, decltype(&std::free)> reply(
      xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr), &std::free);
  if (!reply) return std::nullopt;
  // The server lights LED 1 for Caps Lock, 2 for Num Lock and 3 for Scroll Lock.
  KeyboardLocks locks;
  locks.caps = (reply->led_mask & 1u) != 0;
  locks.num = (reply->led_mask & 2u) != 0;
  locks.scroll = (reply->led_mask & 4u) != 0;
  return locks;
}

}  // namespace gui
