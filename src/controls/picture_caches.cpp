// The controls' picture caches freed together (contract in picture_caches.h).
#include "controls/picture_caches.h"

#include "controls/browse/browse_bitmaps.h"
#include "controls/choices/tcombobox.h"
#include "controls/menus/menu_strip.h"
#include "controls/pictures/button_atlas.h"

namespace controls {

void XRESALLFREE() {
  DELBMPBTN();
  DELBMPBRW();
  DELBMPMNU();
  DELBMPCBX();
}

}  // namespace controls
