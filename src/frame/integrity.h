// CHECKINTEGRITYDATA: the physical check of every table of a company folder, after a warning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frame {

// CHECKINTEGRITYDATA(): unless lNoAsk, dialog 20200 warns with six lines (kIntegrityLines, bold, dark
// red, controls 90-95); button 400 accepts, 401 cancels. When accepted (or lNoAsk) every "*.dbf" of
// cFolder (a backslash added when missing; an empty folder is the current one, never the drive's
// root) whose size is not 0 gets its header repaired (REWRITETABLEINFO). Tables open elsewhere are
// left as they are. Answers whether it ran.
bool CHECKINTEGRITYDATA(std::string_view cFolder, bool lNoAsk = false);

inline constexpr const char* kIntegrityLines[6] = {
    "Ha seleccionado la opción de Comprobación de Integridad de Tablas.",
    "Este es un proceso que comprueba la integridad física de las tablas de su empresa.",
    "Es un proceso irreversible que puede derivar en pérdida de información.",
    "Por ello, Zarn QZ le recomienda encarecidamente realizar copias de seguridad antes de continuar con el "
    "proceso. ",
    "Si aún no ha hecho copias, cancele este proceso para continuar con la organización de ficheros sin "
    "comprobar la integridad de las tablas.",
    "Una vez realizadas las copias de seguridad ya puede realizar el proceso de comprobación de tablas.",
};

}  // namespace frame
