// The command line of upgrade2011: origin folder, destination folder, product line, and "/D"
// anywhere; and the rules that turn the two folders into installation roots.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace update {

struct Arguments {
  std::string origin;        // first argument as given, a host path in the system's form
  std::string destination;   // second argument as given, a host path in the system's form
  std::string productLine;   // third argument as given ("" when missing)
  bool deleteSwitch = false; // some argument is "/D"
  bool askOrigin = false;    // the origin counts as empty: the user is asked for it
  bool indexOnly = false;    // the origin was "VACIO" (a run that would only rebuild indexes)
  bool noDestination = false; // no destination was given (nothing, blanks or two double quotes)
};

// Reads the arguments (without the program name). The first three keep their positions whatever
// they hold; "/D" in any position sets the delete switch.
Arguments parseArguments(const std::vector<std::string>& args);

// An empty origin as the products pass it: "", two double quotes, or the word "VACIO".
bool originCountsAsEmpty(std::string_view origin);

// A destination that names no folder: nothing, blanks, or two double quotes. The products always
// pass their own installation; a person who starts the program by hand may leave it out.
bool destinationCountsAsEmpty(std::string_view destination);

// The installation root of a folder given on the command line: a last component named EXE (any
// case, either separator, a final separator allowed) is the program folder and is cut off, so
// C:\APP\EXE stands for C:\APP. A name that only begins with EXE (D:\EXEMPLOS\APP) is left alone.
std::string installationRoot(std::string_view folder);

// Whether two installation roots are one installation: equal as texts (trimmed, upper case, final
// separators dropped) or the same folder on disk (links, case and ".." resolved).
bool sameInstallation(std::string_view rootA, std::string_view rootB);

}  // namespace update
