// The outline of a text as DrawText would place it: what a path bracket around the drawing of the
// text records (BeginPath, DrawText, EndPath) and PathToRegion turns into a region. Used where a
// click must hit the letters of a link rather than the whole line it stands on.
#pragma once

#include <string_view>

#include "gui/font.h"
#include "gui/geometry.h"
#include "gui/region.h"

namespace gui {

// The region the glyphs of the text cover, laid out in the rectangle with DrawText's format and
// the font; empty for an empty or blank text.
Region textOutline(const Font& font, std::string_view text, const Rect& rect, unsigned format);

}  // namespace gui
