// The window kit's own pictures for the resource names its windows ask for: the products carried
// them as bitmaps, these are of this project's own drawing, so no button or picture of the system
// stays blank. Each is registered once under its name; a picture the program registers first wins.
#pragma once

#include <span>
#include <string_view>

#include "gui/bitmap.h"

namespace controls {

// The names drawn here.
std::span<const std::string_view> kitPictureNames();
// The picture of one of those names (a null bitmap for another name).
gui::Bitmap kitPicture(std::string_view name);
// Registers every one of them that is not registered (again after the resources were cleared).
void registerKitPictures();

}  // namespace controls
