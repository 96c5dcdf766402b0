// Small routines around the tables: the current table's file name, free temporary file names, the
// busy wait, index tags with the deleted-record condition, the production-index mark, per-user
// printer and window tables, and the rebuild of the framework's own indexes.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// CDBFILENAME(): the current table's file name (with extension) after the last separator of its
// path, trimmed; "" when no table is open or its path names no file.
std::string CDBFILENAME();

// CTEMPFILE(): a name for a new file that does not exist yet: cFolder (with a backslash added when it
// is not empty and lacks a separator), "__", the time as six digits hhmmss, ".", cExt. While such a
// file exists the name is formed again once the clock has moved on.
std::string CTEMPFILE(std::string_view cFolder = {}, std::string_view cExt = {});

// SEGUNDOS(n): waits n seconds on the clock of os/ (clock.h), without letting pending window
// messages run.
void SEGUNDOS(double nSeconds);

// LIB_INDEXDATA(): with the wait cursor, creates on the current table the tag cTag with the key
// cKeyExpr and the condition ".NOT. DELETED()" over all records. False when there is no current
// table or the engine refuses the tag.
[[nodiscard]] bool LIB_INDEXDATA(std::string_view cTag, std::string_view cKeyExpr, bool lUnique = false);

// CHECKMDX(): when INDEXEXT() is not ".NTX" and the table cFile (with or without ".dbf") has no index
// file, clears its production-index mark so that it opens without one. False only when the mark had
// to be cleared and could not be.
bool CHECKMDX(std::string_view cFile);
// DelDbfMdx (the window kit's): removes the production-index mark from the header of the table
// cFile (".dbf" added when missing). False when the table is not there or cannot be opened
// exclusively.
bool DelDbfMdx(std::string_view cFile);

// DELVENDBF / DELIMPRDBF (cUser): erase "GesVen" / "GesPrn" + the user code (trimmed) + ".dbf" and
// its index file from CPATHSTART(). Files another program holds open are left in place.
void DELVENDBF(std::string_view cUser);
void DELIMPRDBF(std::string_view cUser);

// XDBSETDRIVER(): "DBFCDX", whatever it is given.
std::string XDBSETDRIVER();

// SDEINDEX(): rebuilds the framework's own indexes, in this order:
//   1. the agenda's and the planning's tables (NTXAGENDA, CREAPLANNWIN), when registered;
//   2. Macros (tag "Nombre" on "Upper(Nombre)") and then LastUpd (tag "cEmpUsr" on
//      "cEmpresa + cUsuario"), each only when its .dbf is in CPATHSTART(): CHECKMDX, open
//      exclusively, drop the old tags, pack, create the tag (no condition), close. The table is opened
//      before its index is touched, so a table another program holds keeps its old index;
//   3. the users tables (QZW_CREAUSUARIOS with .F., .T.: reindex, do not create), when registered;
//   4. the current user's browse layouts "CnfBrw" (NTXCONFBRW), printer table "GesPrn"
//      (NTXIMPRDBF) and map tables "MapaCF" with "MapaCV" (NTXMAPAS, both needed), each when its
//      tables are in CPATHSTART() and the routine is registered;
//   5. the dictionary (DICTREINDEX with CPATHINFORME() and .T.) when CPATHINFORME() holds "Tablas.dbf".
void SDEINDEX();

}  // namespace frame
