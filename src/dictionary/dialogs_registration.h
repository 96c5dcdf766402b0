// Registration by name of the dictionary window's dialogs over tables, fields and index tags, the
// import of a folder's tables and the expression builder.
#pragma once

namespace dictionary {

// MNGCAMPO (modify flag, table, field), MNGINDICE (table, action), DELINDICE, EDITTABLE (table),
// IMPORTTABLES, EXPBUILDER (table, nil, dictionary-table flag: without a get the builder only
// tests), TI_UFUNCION (kind), FINFO1 and FINFO2 (alias, n), TI_REPORT (alias or browse),
// TI_OBJECTINSPECTOR (object); and the expression builder the editors of
// relations and expressions open (setExpressionBuilder).
void registerDictionaryDialogs();

}  // namespace dictionary
