// Help pages shown in the program's own window, in the embedded web host, when the help file's pages
// are also unpacked beside it: "AYUDA.CHM" with the folder "AYUDA" holding "html\<page>.htm".
#pragma once

#include <string>
#include <string_view>

namespace services {

// The unpacked page of a help file: the help file's path without its extension, as a folder, +
// "\html\" + page + ".htm"; "" when that page does not exist.
std::string unpackedHelpPage(std::string_view helpPath, std::string_view page);

// Shows the page in the help window (made on first use, titled cTitle, then reused and brought to
// the front); false when the window cannot be made.
bool showHelpPage(std::string_view pagePath, std::string_view cTitle);

// The help window's web host (0 while there is no window), and closing it (tests).
int helpWindowHost();
void closeHelpWindow();

}  // namespace services
