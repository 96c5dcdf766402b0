// The dictionary layer's routines that data can name, registered by name in base's function
// registry, and the reset of the layer's process state for tests.
#pragma once

namespace dictionary {

// Registers by upper-case name: AFICHEROS, ASTRUFICHEROS, AINDEXFICHEROS, DICTREINDEX,
// TI_INDEXDATA (table, folder, tag list) and TI_GUARDARELACION (alias of Relacion, alias of RelTab,
// row copy, existing flag, chain flag).
void registerDictionaryFunctions();

// Back to a clean state of the layer: the class data of the dictionary objects.
void resetForTests();

}  // namespace dictionary
