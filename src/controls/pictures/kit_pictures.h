// The window kit's own pictures for the resource names its windows ask for: the products carried
// them as bitmaps, these are of this project's own drawing, so no button or picture of the system
// stays blank. Each is registered once under its name; a picture the program registers first wins.
//
// Among them the pictures of the record buttons every browse window's bar names ("PBmpAdd1" add,
// "PBmpMod1" modify, "PBmpDel1" delete, "PBmpZoo1" zoom, "PBmpFin1" search, "PBmpImp1" print,
// "PBmpFon1" fonts, "PBmpEnd1" leave): one drawing for the planning calendar's bar, the data
// browse's and the dictionary window's. They are 16 x 16 on a magenta key in their top-left pixel,
// which the bar buttons leave out, and registered by the windows that name them.
#pragma once

#include <span>
#include <string_view>

#include "gui/bitmap.h"

namespace controls {

// The names drawn here.
std::span<const std::string_view> kitPictureNames();
// The record buttons' pictures among them, in the order a browse's bar shows them.
std::span<const std::string_view> recordPictureNames();
// The picture of one of those names (a null bitmap for another name).
gui::Bitmap kitPicture(std::string_view name);
// Registers the pictures of the kit's own windows that are not registered (again after the
// resources were cleared); the picture loaders do it before they look a name up.
void registerKitPictures();
// Registers the record buttons' pictures that are not registered: the windows whose bars name them
// do it before they make the bar.
void registerRecordPictures();

}  // namespace controls
