// The menus' shared picture strip (contract in menu_strip.h).
#include "controls/menus/menu_strip.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "base/registry.h"
#include "controls/menus/tmenu.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "os/save_file.h"

namespace controls {

namespace {
// Keeps one process-wide MenuStrip and fills it on demand. Loading an item's picture makes the
// bitmaps if needed and looks the name up; only a new name goes on to be loaded and drawn. The
// names and uses lists grow together, so slot n is index n - 1 in both. Names are only appended,
// which keeps a slot number valid until DELBMPMNU replaces the whole state.
constexpr const char* kNoBitmapText = "No se pudo crear el bitmap";

MenuStrip& state() {
  static MenuStrip s;
  return s;
}

std::optional<gui::Bitmap> pictureOf(const TMenuItem& item) {
  if (auto bmp = gui::findResourceBitmap(item.cBitmap)) return bmp;
  return gui::loadBitmapFile(item.cBitmap);
}
}  // namespace

const MenuStrip& menuStrip() { return state(); }

void ensureMenuStrip() {
  MenuStrip& s = state();
  if (s.shared.isNull()) s.shared = gui::Bitmap(kMenuStripCell, 1, 0xFFFFFF);
  if (s.strip.isNull()) s.strip = gui::Bitmap(kMenuStripWidth, kMenuStripCell, gui::kLightGrey);
}

int loadMenuStripBitmap(TMenuItem& item) {
  if (item.cBitmap.empty()) return 0;
  ensureMenuStrip();
  MenuStrip& s = state();
  int slot = 0;
  for (std::size_t i = 0; i < s.names.size(); ++i)
    if (s.names[i] == item.cBitmap) slot = static_cast<int>(i) + 1;
  if (slot == 0) {
    // The name takes its slot before the picture is loaded, so a name that fails to load is not
    // tried again: later items with it find the same slot.
    s.names.push_back(item.cBitmap);
    s.uses.push_back(0);
    slot = static_cast<int>(s.names.size());
    // A cell past the strip's end is clipped away: the slot still counts.
    if (std::optional<gui::Bitmap> picture = pictureOf(item)) {
      // A copy of the picture's top-left 16 x 16 pixels at most, as a block transfer takes it.
      const gui::Bitmap cell(picture->image().copy(0, 0, std::min(picture->width(), kMenuStripCell),
                                                   std::min(picture->height(), kMenuStripCell)));
      gui::DeviceContext dc(s.strip);
      // Slot 1 is drawn at x = 17 and slot 3 at x = 49, so columns 0 to 16 stay grey.
      dc.drawBitmap(cell, slot * kMenuStripCell + 1, 0);
    }
  }
  ++s.uses[static_cast<std::size_t>(slot - 1)];
  item.nBitmap = slot;
  return slot;
}

// The fresh state holds null bitmaps, which is what makes ensureMenuStrip build them again.
void DELBMPMNU() { state() = MenuStrip{}; }

bool PINTAMENUS() {
  ensureMenuStrip();
  const std::optional<std::string> bytes = gui::encodeBitmap(state().strip, "BMP");
  const bool written = bytes && os::writeFileAtomically(kMenuStripFile, *bytes);
  if (!written) {
    base::Value text{std::string(kNoBitmapText)};
    (void)base::tryCallFunction("MSGINFO", std::span<base::Value>(&text, 1));
  }
  return written;
}

}  // namespace controls
