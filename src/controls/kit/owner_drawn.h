// The kit's owner-drawn controls (bar buttons, bars, tab strips, check lists, tooltips, message
// bars) paint every pixel of themselves into an offscreen picture and copy it to the screen in one
// piece: nothing flickers, and tests look at the same picture. Their window procedures share the
// paint messages; these helpers are that shared part, each control keeping its own mouse handling.
#pragma once

#include <functional>
#include <optional>

#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/messages.h"

namespace gui {
class DeviceContext;
}

namespace controls {

// A picture of width x height (at least 1 x 1) filled with `background`, then painted by `paint`.
gui::Bitmap renderOffscreen(int width, int height, gui::Color background,
                            const std::function<void(gui::DeviceContext&)>& paint);

// The paint messages of an owner-drawn control: WM_ERASEBKGND is answered 1 (the picture covers
// every pixel, nothing is erased under it) and WM_PAINT hands the window's device context to `paint`
// (which copies the control's picture) and is answered 0. Any other message: nullopt, for the
// control's own handling.
template <class Paint>
std::optional<gui::LResult> ownerDrawnPaint(unsigned nMsg, gui::WParam nWParam, Paint&& paint) {
  if (nMsg == gui::WM_ERASEBKGND) return 1;
  if (nMsg != gui::WM_PAINT) return std::nullopt;
  if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) paint(*dc);
  return 0;
}

}  // namespace controls
