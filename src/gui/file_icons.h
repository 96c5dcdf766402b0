// The desktop's picture of a file type, as the file manager shows it beside a file: what the
// favourites bar draws for a dropped file. The type is found from the file's name alone, so the
// file need not exist. The icon theme's picture is used when the desktop has one; otherwise a sheet
// with a folded corner whose band tells the kind of file (text, picture, sound, video, document,
// program, folder).
#pragma once

#include <string_view>

#include "gui/bitmap.h"

namespace gui {

// The picture, 16 x 16 when `small`, else 32 x 32; never null.
Bitmap fileTypeIcon(std::string_view fileName, bool small);

// The band colour of the drawn sheet for a MIME type ("text/plain" ...): the kinds above.
Color fileKindColor(std::string_view mimeType);

}  // namespace gui
