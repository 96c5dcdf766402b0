// The editors of relations, expressions, environments and charts as a whole: their routines
// registered by name, and the reset of their process state for tests.
#pragma once

namespace dictionary {

// Registers by upper-case name: RELACIONES, MNGRELACIONES (modify flag), DELRELACION, CHECKIND
// (scratch alias), TI_LCHECKRELACION (relation values, modify flag); EXPRESIONES, MNGEXPRESIONES
// (action), EXPRCOLUMNAS (scratch alias, action), GUARDAEXPRESION (values, action, scratch alias,
// visible flag), GUARDACOLUMNA (alias, values, action), DUPEXPRESIONES; ENTORNOS, MNGENTORNOS
// (action), TI_SAVEENTORNO (dictionary, {code, description}, chosen tables, action); GRAFICOS,
// GRAFCATE, MNGGRAFICOS (action), MNGCATGRAFICOS (action).
void registerDictionaryEditorFunctions();

// The editors' kept windows and installed routines let go.
void resetDictionaryEditors();

}  // namespace dictionary
