// Pages read from inside a compiled help file (the ITSF container of the help viewer), through
// chmlib, so a topic shows in the program's own help window without the pages being unpacked beside
// the file by hand.
//
// The first page asked of a help file unpacks its pages and pictures, once, into a folder private to
// this run (os/private_folder.h); later topics of the same file are read from there. Only plain
// files are unpacked: the container's own records ("/#...", "/$...", "::...") are left, and a name
// that would climb out of the folder ("..") or is not a clean relative name is refused, so a help
// file cannot write anywhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {

// The unpacked copy of the page "html\<page>.htm" of the help file at helpPath (Windows path), as a
// Windows path; "" when the file cannot be read as a compiled help file or has no such page.
std::string compiledHelpPage(std::string_view helpPath, std::string_view page);

// The names of the plain files a compiled help file holds, in the order it lists them; empty when it
// cannot be read.
std::vector<std::string> compiledHelpNames(std::string_view helpPath);

// Whether a name inside a help file may be unpacked ("/html/a.htm" yes; "/../a.htm", "/a//b" no).
bool isSafeHelpName(std::string_view name);

// Removes the unpacked copies (the end of a run, tests).
void resetCompiledHelp();

}  // namespace services
