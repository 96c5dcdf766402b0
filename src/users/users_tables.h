// The users tables of the start folder (CPATHSTART()): Usuarios (users, passwords, access maps,
// password policy, login state), GrpUser (groups), the optional per-user Config and ColorW (colours
// and fonts): their structures and seed rows, their index tags, the backup copy of Usuarios and the
// upgrade of old users tables.
//
// Every table is opened through the framework's openers (LNETUSE, the views), so a table that does
// not open shows its message and the routine leaves the files as they were.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbfheader.h"

namespace users {

// ---- Structures ---------------------------------------------------------------------------------

// Usuarios.dbf, 28 fields in this order (cCodigo C2 ... LZARNSUGE L).
const std::vector<dbf::FieldSpec>& usuariosStructure();
// GrpUser.dbf: CODIGO C3, DESCRIPC C25, ACCESOS1..4 C255, CADUCAPAS L, DIASVIGEN N3, PREAVISO N2.
const std::vector<dbf::FieldSpec>& grpUserStructure();
// ColorW.dbf, 32 fields (cCodigo C2, DeskTop N9 ... lClassLook L).
const std::vector<dbf::FieldSpec>& colorWStructure();
// Config.dbf: cCodigo C2 followed by the fields of the hook QZ_ACONFIG.
std::vector<dbf::FieldSpec> configStructure();

// The supervisor's code and the administrators' group.
inline constexpr const char* kSupervisor = "00";
inline constexpr const char* kAdminGroup = "000";
// A full access map: 255 times "2".
std::string fullAccessMap();

// ---- Creation and indexes ------------------------------------------------------------------------

// QZW_CREAUSUARIOS (lCreate, lReindex):
//   1. lReindex: erase the index files of Usuarios, GrpUser, ColorW and Config.
//   2. lCreate: a missing Usuarios.dbf is created with the supervisor "00" and a missing GrpUser.dbf
//      with the group "000" (index file erased first, table opened exclusively for its seed row).
//      A table that exists is kept: a missing groups table must not cost the users their records.
//   3. Usuarios or GrpUser without an index file: both opened exclusively as a view, packed, tagged
//      ("Codigo" cCodigo, "Nombre" UPPER( cNombre ), "Grupo" UPPER( Grupo ); "Codigo" UPPER( Codigo )).
//   4-6. lCreate and no Config.dbf: created only when QZ_ACONFIG gives fields; LCONFIG() := whether it
//      exists; tagged ("Codigo" cCodigo) when it has no index; a new one gets one record per user.
//   7-9. No ColorW.Dbf: created; tagged ("Codigo" cCodigo) when without index; a new one gets the
//      default colour row of every user from the appearance writer (setColourRowWriter), when one
//      is installed, with Usuarios, ColorW and the report folder's Fonts open as a view.
// False when a table of 2 could not be created, or a table created here did not take its first rows
// (the seed of 2, the users' rows of a new Config): that table is erased again, so the next start
// creates it anew, and nothing after it is done. True otherwise.
bool QZW_CREAUSUARIOS(bool lCreate = false, bool lReindex = false);

// What writes a user's default colour row into ColorW (the appearance layer): given the user code
// and the aliases of ColorW and of the Fonts table of the view. None is installed by default, and
// then a new ColorW stays empty.
using ColourRowWriter = std::function<void(const std::string& code, const std::string& colorAlias,
                                           const std::string& fontsAlias)>;
void setColourRowWriter(ColourRowWriter writer);
// Writes the default colour row of `code` through the installed writer; false when none is installed.
bool writeColourRow(const std::string& code, const std::string& colorAlias, const std::string& fontsAlias = {});

// ---- Backup copy ---------------------------------------------------------------------------------

// COMPRUEBAFICHEROUSUARIOS(): Usuarios.dbf missing and Usuarios.seg there: the copy comes back
// (.seg -> .dbf, .sgx -> .cdx). Usuarios.seg missing and Usuarios.dbf there: the copy is made.
void COMPRUEBAFICHEROUSUARIOS();
// COPIAFINUSUARIOS(): Usuarios.dbf -> Usuarios.seg and Usuarios.cdx -> Usuarios.sgx.
void COPIAFINUSUARIOS();

// ---- Upgrade -------------------------------------------------------------------------------------

// UPDATEUSUARIOS (lForce): when Usuarios.dbf (opened exclusively, one attempt) differs from the
// current structure (names in capitals, types, widths, decimals, in order), or lForce: a new table
// "tmpuser.dbf" of the current structure gets every user of the packed old one (code, name, active
// mark, maps, logo, last company, group, last matrix, NOCOPIAS, LOOK2010, LVERESCZRN, LPERESCZRN,
// LEXCLIENT, LZARNRESP copied; password 20 blanks enciphered; ESTADO "1"; CHGPASS .T.; CADUCAPAS .T.;
// DIASVIGEN 30; PREAVISO 7; question and answer 200 blanks; DFECHA today; TRY 0; LZARNSUGE .T.),
// its three tags, and takes the old table's place; the old table becomes "user<n>.bak" (the first
// free n from 1). An old table that lacks one of the copied fields is left as it was.
// True when the table was upgraded.
bool UPDATEUSUARIOS(bool lForce = false);

// The fields UPDATEUSUARIOS copies from the old table.
const std::vector<std::string>& upgradeCopiedFields();

// ---- Readers of the current user's service rights -------------------------------------------------

// Each opens Usuarios shared under the alias "_Usuarios" (one attempt) and reads the flag of the
// current user (CCODUSUARIO()) or of cCode; .F. when the table or the user is missing.
bool LPUEDEVERESCRITORIOZARN(std::string_view cCode = {});            // LVERESCZRN
bool LPUEDEPERSONALIZARESCRITORIOZARN(std::string_view cCode = {});   // LPERESCZRN
bool LPUEDEEXCLUSIVOCLIENTES(std::string_view cCode = {});            // LEXCLIENT
bool LPUEDEZARNRESPONDE(std::string_view cCode = {});                 // LZARNRESP
bool LPUEDEZARNSUGERENCIAS(std::string_view cCode = {});              // LZARNSUGE

// The black look chosen on the main frame, kept for the current user (CCODUSUARIO()) in the field
// LOOK2010 of Usuarios in the start folder (opened shared as "_Usuarios", order 1, the record locked
// for the write). A user not found, a table without the field, a table that does not open or a record
// that does not lock writes nothing: the flag then lives in memory only. False only when the locked
// record refused the flag (a write the table or disk refused).
bool storeLook2010(bool on);
// What the main frame's look store shows when storeLook2010 answers false.
inline constexpr const char* kLookNotStoredText = "No se ha podido guardar el aspecto elegido en la ficha del usuario.";
// What the login shows when QZW_CREAUSUARIOS answers false; the login goes no further.
inline constexpr const char* kUsersTablesNotWrittenText =
    "No se han podido crear las tablas de usuarios. Compruebe que hay espacio libre en el disco.";
// The current user's black-look flag (Usuarios.LOOK2010); false without the table or the user.
bool readLook2010();

// QZCURDRIVE(): the drive letter, in capitals, of the current folder.
std::string QZCURDRIVE();

// Forgets the colour-row writer (tests).
void resetUsersTables();

}  // namespace users
