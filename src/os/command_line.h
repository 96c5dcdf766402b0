// A command line written as one text, as the system keeps them in its tables, cut into the argument
// vector a program is started with; nothing here goes through a shell.
//
// The cut follows the Windows rules the command lines were written for:
//   (1) arguments are separated by blanks and tabs outside double quotes;
//   (2) a double quote opens or closes a quoted part, which keeps blanks; "" inside a quoted part
//       is one quote;
//   (3) 2n backslashes before a quote are n backslashes and the quote acts as in (2); 2n+1 are n
//       backslashes and a literal quote; backslashes before anything else are themselves;
//   (4) the first argument, the program, ends at the next blank or, quoted, at the next quote;
//       backslashes in it are themselves (C:\Program Files\...).
// Examples: `"C:\Mis programas\a.exe" /x "b c"` -> {C:\Mis programas\a.exe, /x, b c};
//           `a.exe "say \"hi\"" d\\e` -> {a.exe, say "hi", d\\e}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

std::vector<std::string> splitCommandLine(std::string_view commandLine);

}  // namespace os
