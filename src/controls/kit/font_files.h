// The four font-file functions: they install a TrueType font of the program's folder for the
// current user, in fontconfig's user font folder ($XDG_DATA_HOME/fonts, else ~/.local/share/fonts),
// where every program of the user's session finds it. Nothing in the three programs calls them.
//
// A file name is taken as given (relative names from the current folder, the program's); the font
// keeps its file name in the user's folder. Every answer tells whether the step was done.
#pragma once

#include <string>
#include <string_view>

namespace controls {

// The user's font folder as a path text (host paths are absolute, so os/ maps them unchanged).
std::string userFontFolder();
// True when the user's font folder holds a font of that file name.
bool isFontInstalled(std::string_view cFile);
// Copies the font into the user's font folder (made when missing; the copy replaces an older one
// whole). False when the file is missing or the copy failed.
bool installFont(std::string_view cFile);
// Makes an installed font available again: true when it is in the user's folder.
bool addFont(std::string_view cFile);
// Removes the font from the user's folder; true when it is no longer there.
bool removeFont(std::string_view cFile);

}  // namespace controls
