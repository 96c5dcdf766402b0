// The pictures of the dictionary's buttons, those of the dictionary window's bar and the extra
// buttons of the data browse windows: the products carried them as bitmaps; these are of this
// project's own drawing, so no such button is blank. The record buttons' pictures ("PBMPEND1",
// "PBMPIMP1", and the data browse's own) are the kit's (controls/pictures/kit_pictures.h), drawn once
// for every bar that names them. A picture the program registered first under the same name wins.
#pragma once

#include <span>
#include <string_view>

#include "gui/bitmap.h"

namespace dictionary {

// The names drawn here: the pictures the dictionary window's bar names but the kit's record
// pictures, those the data browse windows of the dictionary and of the reports give their extra
// buttons, and the data browse's information button of debug mode ("TD_Info").
std::span<const std::string_view> dictionaryPictureNames();
// The picture of one of those names, 16 by 16 on a transparent ground (a null bitmap for another).
gui::Bitmap dictionaryPicture(std::string_view name);
// Registers every one of them that is not registered yet, and the kit's record pictures.
void registerDictionaryPictures();

}  // namespace dictionary
