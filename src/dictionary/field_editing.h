// The rules around a field of the dictionary: whether an index key, a relation or a stored
// expression uses it, its deletion (DelCampo), and the checks before a field's row is saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// starts with it) is locked, deleted and unlocked; its coded values stay. True when asked to go on;
// false also when the row could not be locked or its deletion was not stored.
bool DelCampo(std::string_view cTable, std::string_view cField);

// What the field dialog edits: a Campos row with its type as a name and its coded values.
struct FieldValues {
  std::string cTabla;
  std::string cCampo;
  std::string cDescripc;
  std::string cTipo = "Carácter";  // the type's name (TI_ATIPOS)
  int nLongitud = 0;
  int nDecimal = 0;
  bool lVisible = true;
  std::string cDivisa;             // "", "P" or "E"
  std::string cMascara;
  int nAnchoMax = 0;
  std::string cFuncTit;
  std::string cProductos;
  std::vector<std::pair<std::string, std::string>> aValores;  // coded values: {VALOR, RESULTA}
};

// TI_LSAVECAMPO(): saves the field cOldName of the table (empty when adding) with these values.
// Refused with false and nothing written: a width or decimals its type does not allow
// (fieldSizeProblem) or a name fieldNameProblem refuses, each with its message in MsgStop
// "Atención"; a row or coded value another user holds locked (the lock message); a field being
// modified that is no longer there. Otherwise: a new field takes
// ORDEN = the table's highest + 1; TIPO the type's code, VISIBLE "S" or "N"; the field's coded
// values in CampoRes are replaced by aValores under the saved name, VALORES true when there is
// any. True when written.
bool TI_LSAVECAMPO(const FieldValues& values, std::string_view cOldName);

}  // namespace dictionary
