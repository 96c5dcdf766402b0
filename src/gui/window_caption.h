// The classic caption of a window as the window manager of the XP years drew it: the title bar in
// the active or inactive gradient with its title, and the small raised buttons at its right end.
// The screenshots' frame of top-level windows and the document windows that draw their own frame
// (a classic-look MDI child) paint it through these, so both look alike.
#pragma once

#include <string_view>

#include "gui/geometry.h"

namespace gui {

class DeviceContext;

enum class CaptionButtonKind { Close, Minimize, Maximize };

// A caption button's size in the classic metrics (SM_CXSIZE - 2 by SM_CYSIZE - 4).
inline constexpr int kCaptionButtonWidth = 16;
inline constexpr int kCaptionButtonHeight = 14;

// The caption bar over `bar`: the active (COLOR_ACTIVECAPTION to COLOR_GRADIENTACTIVECAPTION) or
// inactive gradient, and the title in bold Tahoma 8 points from 4 pixels in, in the caption text
// colour of that state, cut with an ellipsis before column `textRight`.
void drawCaptionBar(DeviceContext& dc, const Rect& bar, std::string_view title, bool active, int textRight);

// A caption button in `box`: a raised box (sunken while pushed, its glyph one pixel down and right)
// with the cross, the minimise line or the maximise frame; a disabled button's glyph is etched grey.
void drawCaptionButton(DeviceContext& dc, const Rect& box, CaptionButtonKind kind, bool pushed = false,
                       bool enabled = true);

}  // namespace gui
