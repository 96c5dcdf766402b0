// The rules around a field of the dictionary: whether an index key, a relation or a stored
// expression uses it, its deletion (DelCampo), and the checks before a field's row is saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dictionary {

inline constexpr const char* kDeleteFieldAsk = "¿ Desea eliminar este campo ?";
inline constexpr const char* kFieldInKeyText =
    "No se puede borrar este campo, forma parte de la expresión\n\rde un índice o de una relación";
inline constexpr const char* kDuplicateFieldText = "Valor ya existente.";

// TI_LNOINDICE(): true when no index key of cTable (Indices open as cAliasIndices, by its first
// tag) holds the field: its trimmed name, in capitals, occurring anywhere in the key in capitals.
// A longer name that contains it counts as a use: a field is kept rather than lost.
bool TI_LNOINDICE(std::string_view cAliasIndices, std::string_view cTable, std::string_view cField);

// Whether cText names cName as a whole word (letters, digits and "_" around it end a name), in
// any case: "NUM" in "NUM + 1" and "CLIENTES->NUM", not in "NUMERO".
bool namesWord(std::string_view cText, std::string_view cName);

// What of the dictionary uses the field cField of cTable by its name: a tag key of the table, the
// search expression of a relation that starts from it, or a stored expression on it. nullopt
// when nothing does; else the text that says which.
std::optional<std::string> fieldUse(std::string_view cTable, std::string_view cField);

// The check of a field's name before its row is saved: not empty; when it changes, not a field the
// table already has (kDuplicateFieldText) and not a name something uses (fieldUse): renaming it
// would leave that key, relation or expression pointing at a field that is gone.
std::optional<std::string> fieldNameProblem(std::string_view cTable, std::string_view cOldName,
                                            std::string_view cNewName);

// DelCampo(): asks kDeleteFieldAsk "Atención"; no: false. When the field is in a tag key of its
// table (TI_LNOINDICE) or the search expression of a relation from it, kFieldInKeyText and nothing
// is deleted. Otherwise the Campos row of that very field (the whole name, not a longer one that
// starts with it) is locked, deleted and unlocked; its coded values stay. True when asked to go on.
bool DelCampo(std::string_view cTable, std::string_view cField);

}  // namespace dictionary
