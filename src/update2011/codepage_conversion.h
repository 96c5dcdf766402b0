// Text of the DOS releases, written in the OEM code page, brought to the Windows code page: one
// table (DBF2ANSI) or every table of a folder (DIR2ANSI).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace update2011 {

// Tables of a company folder that come from the destination's templates and never hold OEM text.
inline constexpr const char* kNeverOemTables[] = {
    "WCABDOC.DBF",  "WLINDOC.DBF",  "WLINDOCC.DBF", "CONFKEY.DBF",  "CONFKEYC.DBF", "CONFKEYD.DBF", "CONFKEYP.DBF",
    "CONFREML.DBF", "CONFREMT.DBF", "ARTICULC.DBF", "CLIENTEC.DBF", "PROVEEDC.DBF", "AGENTESC.DBF"};

// DBF2ANSI(cAlias): every character and memo field of every record (natural order) of the open
// alias from the OEM code page to the Windows one; with codes, only the records whose code is among
// them (cTipo for WCabDoc, the first two characters of cCodigo otherwise). Pending window messages
// run as it goes. False when the alias is not open or a write fails.
bool DBF2ANSI(std::string_view alias, const std::vector<std::string>* codes = nullptr);
// DBF2ANSI(cFile, .T.): the same on a table opened for it exclusively (3 seconds) under the alias
// "Fichero" and closed afterwards; false (after the open-error message) when it cannot be opened.
bool DBF2ANSIFile(std::string_view file, const std::vector<std::string>* codes = nullptr);

// DIR2ANSI(cFolder): every table (*.Dbf) of the folder but kNeverOemTables, each opened exclusively
// (3 seconds) under the alias "cAlias". False when some table could not be converted (the others
// are converted all the same).
bool DIR2ANSI(std::string_view folder);

}  // namespace update2011
