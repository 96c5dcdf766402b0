// What the favourites bar knows of files: the program and the icon each file type has in the
// settings the system read from the registry (HKEY_CLASSES_ROOT), the desktop's picture of a file
// type, the greyed look of a file that is gone, and the "open with" choice of a program for a file
// that has none.
//
// "Open with" runs the program the user chose with the file as its one argument: an argument
// vector, never a command line, so no character of a file name can become a command.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gui/bitmap.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
}

namespace shell {

// REMOVE0: NUL characters turned into blanks.
std::string REMOVE0(std::string_view cText);

// GETCOMPUTERNAME: the computer's name as the system's settings keep it, else the machine's own.
std::string GETCOMPUTERNAME();

// ICON4EXT (extension): the icon named for the file type of that extension ("doc" or ".doc"):
// the type's "\DefaultIcon" default value, "" when the extension or the type is not known.
std::string ICON4EXT(std::string_view cExt);
// APP4EXT (extension): the type's "\shell\open\command" default value, cut before its last " %1"
// (else before its last '"%'), trailing blanks cut; "" when not known.
std::string APP4EXT(std::string_view cExt);

// GETICONEXT (file, small): the desktop's picture of the file's type, 16 x 16 or 32 x 32; the file
// need not exist.
gui::Bitmap GETICONEXT(std::string_view cFile, bool lSmall);
// DRAWICONEX (dc, icon, top, left, width, height): the icon drawn at that size; false for no icon.
bool DRAWICONEX(gui::DeviceContext& dc, const gui::Bitmap& icon, int nTop, int nLeft, int nWidth, int nHeight);
// RECTDISABLE (dc, rectangle): what the rectangle shows turned into the light grey of a disabled
// picture.
void RECTDISABLE(gui::DeviceContext& dc, const gui::Rect& rect);

// OPENAS (file): asks for the program to open the file with ("Abrir con") and starts it with the
// file as its one argument. False when nothing was chosen or the program could not start.
bool OPENAS(std::string_view cFile);

// Registers the functions above that a program may call by name.
void registerFileTypeFunctions();

}  // namespace shell
