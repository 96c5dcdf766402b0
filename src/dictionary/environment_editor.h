// The environments editor: the environments window over Entorno (one line per environment: its
// first row), the environment dialog choosing and ordering its tables, and the saving and deletion
// of an environment.
//
// An environment is the set of its Entorno rows: one per table, ORDEN 1, 2, ... in the chosen
// order, INICIAL "S" on the first and "N" on the others. Its expressions (Expresio.ENTORNO) start
// at its first table; an environment that expressions use is not deleted, so no expression is left
// naming an environment that does not exist.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/action_kind.h"

namespace dictionary {

inline constexpr int kEnvironmentDialog = 20113;
inline constexpr const char* kDeleteEnvironmentText = "¿ Desea eliminar este entorno ?";
inline constexpr const char* kEnvironmentInUseText = "Es imposible borrar el entorno por tener expresiones asociadas";
inline constexpr const char* kValueExistsText = "Este valor ya existe en ficheros";

// Controls of the environment dialog.
enum EnvironmentControl : int {
  kEnvCodeGet = 100, kEnvDescriptionGet = 101, kEnvAvailableList = 200, kEnvChosenList = 201,
  kEnvMoveIn = 410, kEnvMoveOut = 411, kEnvMoveUp = 412, kEnvMoveDown = 413,
};

// Entornos(): opens (or shows) the environments window (slot 6).
bool Entornos();
// MngEntornos(): nAction 1 add, 2 modify the current environment, 3 delete it. For a delete:
// whether it was deleted (refused with kEnvironmentInUseText while an expression names it).
bool MngEntornos(ModelActionKind nAction);

// The environment's fields the dialog edits.
struct EnvironmentFields {
  std::string cEntorno;
  std::string cDescripc;
};
// TI_SAVEENTORNO(): the environment's rows replaced by one per chosen table (its name as Tablas
// holds it); when the first table changed, every expression of the environment takes it as its
// table. nAction 1 adds (refused when the code is empty or exists), 2 rewrites the environment
// cOldCode (default: the code given). Refused, nothing written: no table chosen, or a chosen table
// that Tablas does not hold.
bool TI_SAVEENTORNO(const EnvironmentFields& fields, const std::vector<std::string>& aChosen, ModelActionKind nAction,
                    std::string_view cOldCode = {});
// Deletes every row of an environment after asking; refused while an expression names it.
bool deleteEnvironment(std::string_view cEntorno);
// Whether an environment of that code exists.
bool environmentExists(std::string_view cEntorno);
// The tables of an environment in ORDEN order.
std::vector<std::string> environmentTables(std::string_view cEntorno);
// Every table of Tablas in order 1 (trimmed).
std::vector<std::string> dictionaryTableNames();

// TI_MNGLISTBOX(): the selected entries of `from` (positions 1-based, in selection order) appended
// to `to` and removed from `from`. Answers whether the accept button is enabled: the chosen list
// (`chosen`, one of the two) holds at least one table.
bool TI_MNGLISTBOX(std::vector<std::string>& from, std::vector<std::string>& to, const std::vector<int>& selected,
                   const std::vector<std::string>& chosen);
// The selected chosen table moved one place up (nDelta -1) or down (+1); answers its new position.
int moveChosenTable(std::vector<std::string>& chosen, int nAt, int nDelta);

}  // namespace dictionary
