// Whether the desktop has a program for a file, a folder or an address, asked before its opener
// is started: the opener itself (xdg-open) starts even when nothing can open the file, so its
// start tells nothing.
//
// The type is the file's MIME type (its name and content, the shared MIME database), a folder's
// "inode/directory" or an address's "x-scheme-handler/<scheme>". A program is there when an
// application the desktop lists for the type, or for a type it derives from ("text/rtf" from
// "text/plain"), has its desktop entry installed, read from the files the freedesktop.org desktops keep
// their associations in: mimeapps.list in $XDG_CONFIG_HOME,
// $XDG_CONFIG_DIRS and the applications folders of $XDG_DATA_HOME and $XDG_DATA_DIRS ([Default
// Applications], [Added Associations], less [Removed Associations]), and mimeinfo.cache of those
// applications folders ([MIME Cache]).
#pragma once

#include <string>
#include <string_view>

namespace gui {

// The MIME type the desktop gives a host path or an address.
std::string desktopTypeOf(std::string_view hostPathOrAddress);
// True when an installed application opens that type.
bool hasDesktopHandler(std::string_view hostPathOrAddress);

}  // namespace gui
