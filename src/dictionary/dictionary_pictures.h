// The pictures of the dictionary's buttons, those of the dictionary window's bar and the extra
// buttons of the data browse windows: the products carried them as bitmaps; these are of this
// project's own drawing, so no such button is blank. A picture the program registered first under
// the same name wins.
#pragma once

#include <span>
#include <string_view>

#include "gui/bitmap.h"

namespace dictionary {

// The names drawn here: every picture the dictionary window's bar names, and those the data browse
// windows of the dictionary and of the reports give their extra buttons.
std::span<const std::string_view> dictionaryPictureNames();
// The picture of one of those names, 16 by 16 on a transparent ground (a null bitmap for another).
gui::Bitmap dictionaryPicture(std::string_view name);
// Registers every one of them that is not registered yet.
void registerDictionaryPictures();

}  // namespace dictionary
