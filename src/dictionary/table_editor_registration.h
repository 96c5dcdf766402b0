// Registration by name of the routines that edit the dictionary's tables, fields and index tags.
#pragma once

namespace dictionary {

// CHECKEXPRESION, TI_CRUTARELATIVA, TI_LCHGFIELDS, TI_SAVETABLE, DELETETABLE, ACTUALTABLA,
// ACTUALINDICES, DOIMPORT, IMPORT1TABLE, DELCAMPO, TI_LNOINDICE, TI_BROWSE, TI_ATIPOS and
// TI_ACTIPOS.
void registerTableEditorFunctions();

}  // namespace dictionary
