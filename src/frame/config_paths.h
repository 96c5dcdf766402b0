// The configuration-path store: folders and paths remembered under a text key in "cnfpaths.dbf" of
// the start folder, per user, per company and user, per company, or once for everybody.
//
// Every routine of the store ends quietly when the table is missing or cannot be opened: reading
// answers "", storing stores nothing (the open layer's own messages may show). The caller's current
// work area is current again when a routine returns.
//
// cnfpaths.dbf                                  index cnfpaths.cdx, one tag, no condition:
//   MODE   C2    the key mode, "00".."03"         EMPUSCLA  "MODE + EMPRE + USER + CLAVE"
//   USER   C2    user code, or blanks
//   EMPRE  C3    company code, "0"-padded on the left to 3, or blanks
//   CLAVE  C150  the key, blank-padded; compared as stored (case matters)
//   RUTA   C255  the remembered value
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"
#include "frame/company_files.h"

namespace frame {

// The four key modes, one shared instance (MODOBUSQUEDAPATH).
class TModoBusquedaPath : public base::Object {
 public:
  std::string className() const override { return "TMODOBUSQUEDAPATH"; }
  TModoBusquedaPath() { New(); }
  // New(): sets the four values.
  void New() {
    ClaveUsuario = 0;
    ClaveEmpresaUsuario = 1;
    EmpresaClave = 2;
    Clave = 3;
  }
  int ClaveUsuario = 0;         // user + key (the default mode)
  int ClaveEmpresaUsuario = 1;  // company + user + key
  int EmpresaClave = 2;         // company + key
  int Clave = 3;                // key alone
};

std::shared_ptr<TModoBusquedaPath> MODOBUSQUEDAPATH();

inline constexpr int kModeClaveUsuario = 0;
inline constexpr int kModeClaveEmpresaUsuario = 1;
// kModeEmpresaClave (2) is company_files.h's, where the bank-link folder first needed it.
inline constexpr int kModeClave = 3;

// The table, without extension, in CPATHSTART().
inline constexpr std::string_view kConfigPathTable = "cnfpaths";
inline constexpr int kConfigKeyWidth = 150;

// The seek text of a row: the mode as two digits, the company "0"-padded on the left to 3 (3 blanks
// in the modes Clave and ClaveUsuario), the user (2 blanks in the modes Clave and EmpresaClave), the
// key blank-padded to the width of CLAVE.
std::string configPathRowKey(std::string_view cKey, int nMode, std::string_view cCompany, std::string_view cUser);

// LCREATECONFIGPATH(): creates cnfpaths.dbf when missing and, when cnfpaths.cdx is missing, its tag
// (exclusive open, 3 s). False only when that exclusive open failed.
bool LCREATECONFIGPATH();

// SETCONFIGPATH / CGETCONFIGPATH: nMode defaults to ClaveUsuario, cCompany to CCODEMPRESA() and cUser
// to CCODUSER() (nullopt = the default). Reading never creates the table and answers RUTA trimmed.
// SETCONFIGPATH answers whether the row was stored: false when the store cannot be opened or made,
// the row cannot be locked or appended, or a write of it was refused (the writing stops there).
bool SETCONFIGPATH(std::string_view cKey, std::string_view cValue, int nMode = kModeClaveUsuario,
                   std::optional<std::string> cCompany = std::nullopt, std::optional<std::string> cUser = std::nullopt);
std::string CGETCONFIGPATH(std::string_view cKey, int nMode = kModeClaveUsuario,
                           std::optional<std::string> cCompany = std::nullopt,
                           std::optional<std::string> cUser = std::nullopt);

// DELCONFIGEMP(cCompany) -> 0: deletes every row of the company (rows that cannot be locked stay).
// DUPCONFIGEMP(cFrom, cTo) -> 0: copies every row of cFrom as a row of cTo.
// Both answer kConfigRowsNotWritten instead when the table refused a write (a deletion or an unlock
// that did not reach the file; for the copy also a row that could not be appended, where the copy
// stops), so a caller never takes a half-done copy for a done one.
// Company codes are compared as the store writes them, "0"-padded on the left to 3 characters, so the
// two-character code a caller holds ("01") names the rows stored for it ("001").
inline constexpr int kConfigRowsNotWritten = -1;
int DELCONFIGEMP(std::string_view cCompany);
int DUPCONFIGEMP(std::string_view cFrom, std::string_view cTo);

// CREAINDICE2: creates the tag (cName without extension) on the key over all records of cAlias
// (default the current area), without a condition; lClear selects the natural order first. The engine
// keeps one index per table, its structural .cdx: with the "DBFNTX" driver or lNamedFile the tag goes
// there too. False when the alias is not open or the engine refuses the tag.
bool CREAINDICE2(std::string_view cAlias, std::string_view cKeyExpr, std::string_view cName, bool lUnique = false,
                 bool lClear = false, bool lNamedFile = false);

}  // namespace frame

namespace frame {

// Registers by name the routines of the store, the suite files, the exit and the zip drive
// (config_paths.h, suite_files.h, exit.h, zip_drive.h), and puts their module state (the cloud
// answer, the backup wish, the reminder flag, the zip runner) back to its start.
void registerConfigPathFunctions();

}  // namespace frame
