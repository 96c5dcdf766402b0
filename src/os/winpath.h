// Splitting and joining the Windows path texts of the system ("C:\QZ\DBF01\Clientes.dbf") as text,
// without touching the disk. Both '\' and '/' separate components, as everywhere in os/; a folder
// text made here ends with '\'.
#pragma once

#include <string>
#include <string_view>

namespace os {

bool isPathSeparator(char c);

// "C:\QZ\DBF01\Clientes.dbf" -> "Clientes.dbf"; a text without separators is its own file name.
std::string fileNameOf(std::string_view path);
// "C:\QZ\DBF01\Clientes.dbf" -> "C:\QZ\DBF01\" (separator kept); "" when the text has no separator.
std::string folderOf(std::string_view path);
// "Clientes.dbf" -> "dbf"; the folders play no part ("C:\A.B\Clientes" has none): "" when none.
std::string extensionOf(std::string_view path);
// "C:\QZ\Clientes.dbf" -> "C:\QZ\Clientes"; only the last component's extension goes.
std::string withoutExtension(std::string_view path);
// The same as a view of path, for callers that only look at it or copy it once.
std::string_view withoutExtensionView(std::string_view path);
// "C:\QZ" -> "C:\QZ\", "A:" -> "A:\"; a text that already ends with a separator, and "", stay as they are.
std::string withFinalSeparator(std::string_view folder);
// "C:\QZ\\" -> "C:\QZ": every final separator goes.
std::string withoutFinalSeparators(std::string_view folder);
// The path of a name inside a folder: "C:\QZ" + "EXE" -> "C:\QZ\EXE"; an empty folder gives the name.
std::string joinPath(std::string_view folder, std::string_view name);
// Whether the last component has an extension's dot, even with nothing after it ("Informe." has one,
// so no default extension is added to it); "C:\A.B\Informe" has none.
bool hasExtensionDot(std::string_view path);

}  // namespace os
