// The picture strip that all menus of the process share: a 4000 x 16 bitmap, light grey at first,
// in which each named item picture has a 16 x 16 cell, with the names and how many items use each;
// and the 16 x 1 bitmap an item is given once its picture has gone into the strip. Made by the
// first menu, deleted by DELBMPMNU.
#pragma once

#include <string>
#include <vector>

#include "gui/bitmap.h"

namespace controls {

class TMenuItem;

inline constexpr int kMenuStripWidth = 4000;
inline constexpr int kMenuStripCell = 16;
inline constexpr const char* kMenuStripFile = "c:\\temp\\menus.bmp";

struct MenuStrip {
  gui::Bitmap strip;               // 4000 x 16, light grey where no picture went
  gui::Bitmap shared;              // the 16 x 1 bitmap items take instead of their own
  std::vector<std::string> names;  // the picture of slot n is names[n - 1]
  std::vector<int> uses;           // how many items use each slot
};
const MenuStrip& menuStrip();

// Makes the strip and the 16 x 1 bitmap when they do not exist (TMenu::New).
void ensureMenuStrip();
// The body of TMenu::LoadBmp: the slot of the item's picture name (exact text), added when new with
// the item's picture copied into its cell at x = slot x 16 + 1; one more use; the item takes the
// slot. A picture that does not load leaves its cell grey. 0 for an item without a picture name.
int loadMenuStripBitmap(TMenuItem& item);
// DELBMPMNU: deletes the strip, its names and the 16 x 1 bitmap.
void DELBMPMNU();
// PINTAMENUS: writes the strip to c:\temp\menus.bmp; when it cannot, "No se pudo crear el bitmap"
// (an information box) and false.
bool PINTAMENUS();

}  // namespace controls
