// LCHECKVER: which installation the update brings data from (its generation, from its program and
// version files), and the destination's company table rebuilt from it.
#pragma once

#include <string>
#include <string_view>

#include "update2011/memfile.h"

namespace update2011 {

inline constexpr const char* kNoOriginProgramText =
    "ORIGEN de Actualización no Permitido.\n\rNo existen versiones anteriores de\n\rOLVARIN INTEGRADA";
inline constexpr const char* kDosReleaseRefusedText =
    "ORIGEN de Actualización no Permitido.\n\rSu Versión de Olvarin Integrada no\n\res Susceptible de "
    "Actualización";
// The one company of an origin that has no company table.
inline constexpr const char* kSingleCompanyCode = "01";
inline constexpr const char* kSingleCompanyName = "ZU Duvoduzirav Uzaziridevo";

enum class OriginRefusal { None, NoProgram, DosRelease };

struct OriginClass {
  int generation = 0;  // OriginGeneration; 0 when refused
  bool tpv = false;    // a point-of-sale installation
  OriginRefusal refusal = OriginRefusal::None;
  MemVariables variables;  // a DOS origin's saved variables
};

// Classifies the installation rooted at `origin` by its files (nothing is written).
OriginClass classifyOrigin(std::string_view origin);

// The generation of a DOS origin from its saved variable VERGES: 4 for "4.1", 5 for "5.1", 6 for a
// release that begins "6." (blanks around ignored); 0 for any other or a missing variable.
int dosGeneration(const MemVariables& variables);

// LCHECKVER(): classifies the origin of the run (runState()), refusing with the messages above, then
// rebuilds the destination's Empresa (indexes erased, tags created, emptied, filled with the origin's
// companies or the single company "01") and copies the bank-link files. Answers .T. when the run may
// go on, with Empresa open in order 1 on its first company. Nothing of the destination changes
// before the origin is accepted and its company table is open; a destination Empresa that cannot be
// opened ends with its open-error message and .F.
// A table of either installation that the run opens and another program holds open, shared or alone
// (the origin's common, report and company folders; the destination's common and report folders), is
// waited for two seconds; one still held then ends with the access-denied message of its open
// (netuse.h), naming it, and .F., before anything of the destination changes: the run would otherwise
// take a held origin table for one the origin lacks and convert as for an older release.
bool LCHECKVER();

}  // namespace update2011
