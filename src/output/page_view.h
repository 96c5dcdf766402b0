// The picture of one page viewer of the preview: a recorded page stretched over the viewer with a
// shadow, or, zoomed, the page enlarged by a factor and seen from a movable origin.
#pragma once

#include "gui/color.h"
#include "gui/geometry.h"

class QImage;

namespace output {

struct PageData;

// The shadow's width in pixels, right and below the page.
inline constexpr int kPageShadow = 4;
// The shadow's colour.
inline constexpr gui::Color kPageShadowColour = 0x808080;

struct PageViewLook {
  gui::Size size;              // the viewer in pixels
  bool zoomed = false;
  int factor = 1;             // zoomed: the page is factor x the viewer's width wide
  gui::Point origin;          // zoomed: the page pixel seen at the viewer's top left
  gui::Color background = 0xFFFFFF;  // around the page
};

// The viewer's picture. Without a page (none loaded, or a page file that could not be read) the
// viewer shows its background only.
QImage paintPageView(const PageData* page, const PageViewLook& look);

}  // namespace output
