// Small drawing helpers of the bitmap buttons: a text drawn as the system draws a control's state
// (plain, or embossed when disabled), an inset frame, and a font made from another one.
#pragma once

#include <memory>
#include <string_view>

#include "gui/brush.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TFont;

// DrawState flags for a text: DST_TEXT shows "&" as it is, DST_PREFIXTEXT underlines the letter
// after it; DSS_DISABLED embosses the text (the highlight colour one pixel down and right, the
// shadow colour over it), as a disabled control's caption.
inline constexpr unsigned DST_TEXT = 0x0001u;
inline constexpr unsigned DST_PREFIXTEXT = 0x0002u;
inline constexpr unsigned DSS_DISABLED_TEXT = 0x0020u;

// DRAWSTATESTRING: the text at (x, y) in the selected font, clipped to width x height (0: the text's
// own extent); plain text takes the context's text colour. The brush is the background a disabled
// text is embossed on (the system paints nothing with it when the text is drawn without a callback).
// False for an empty text.
bool DRAWSTATESTRING(gui::DeviceContext& dc, const gui::Brush& brush, std::string_view text, int x, int y, int width,
                     int height, unsigned flags);

// WINDOWBOXIN: an inset (sunken) frame along the rectangle's edges: top and left in the shadow
// colour, bottom and right in the highlight colour.
void WINDOWBOXIN(gui::DeviceContext& dc, const gui::Rect& rect);

// CREATEFONTAS: a new font from `font`: its face, height + nDelta (the LOGFONT height, so a
// positive delta makes a negative height smaller), width the font's average character width,
// weight 700 when bold (else the font's own), italic and underline when asked; nullptr without a
// font.
std::shared_ptr<TFont> CREATEFONTAS(const TFont* font, bool lBold, bool lItalic, bool lUnderline, int nDelta);

}  // namespace controls
