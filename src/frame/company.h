// A current company code of the start-up module and the release of a company's use counter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frame {

// CEMPCODIGO(): the code; set only when given a non-empty argument. "" while unset.
std::string CEMPCODIGO();
std::string CEMPCODIGO(std::string_view cCode);

// EMPRESET(): releases one use of company cCode (default CEMPCODIGO()). When CPATHSTART() has no
// "Empresa.Dbf" but has "Empresa.seg", the copy is put back first. Then, only when QZ_LPRIMERO() is
// .T.: the flag is cleared; Empresa is opened shared as FEmpresa (one attempt) in order 1; when
// cCode is found and its record can be locked, USO is decremented when above 0 and the record
// unlocked (.T.); the table is closed and the flag set again. .F. otherwise, also when the table
// refused the new count (a write or the unlock that stores it failed).
bool EMPRESET(std::optional<std::string> cCode = std::nullopt);

void resetCompanyState();

}  // namespace frame
