// What the column designer offers beyond the master table's own fields: the tables reached through
// relations, the path of relations to one of them (lCheckRelacion) and the column that follows it
// with its lookup chain, and the results of the dictionary's stored expressions (CargaExpresiones).
//
// Every routine here reads the open dictionary set and changes only the designer's work copies;
// nothing reaches the report's tables before the designer is accepted.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/designer/designer_columns.h"

namespace controls {
class TDialog;
}

namespace reports {

inline constexpr const char* kSelectRelationDialog = "20158";
inline constexpr int kSelectRelationCombo = 100;

// ---- Messages -----------------------------------------------------------------------------------
inline constexpr const char* kNoRelationText =
    "No es posible añadir esta columna.No hay relación establecida entre la tabla maestra y la tabla actual";
inline constexpr const char* kColumnExistsText = "Columna ya existente";
// An expression whose routine the program does not have would stop every run of the report: refused
// while it is designed, naming the routine.
inline std::string unknownExpressionText(std::string_view cName) {
  return "La función " + std::string(cName) + " de la expresión no existe.";
}

// ---- Tables and relations -----------------------------------------------------------------------

// A table the designer lists: its code and description.
struct DesignTable {
  std::string cTabla;
  std::string cDescripc;
};

// The tables offered: the master table first, then every table that a visible RelTab row leads to
// from the master table, when that table is itself visible (VISIBLE "S" and its PRODUCTOS rule; every
// row in debug mode), by table code. A table appears once.
std::vector<DesignTable> designerTables(std::string_view cMaster, bool lDebug);

// One Relacion row.
struct RelationStep {
  int nIdRel = 0;
  std::string cOrigen;      // TABORIGEN
  std::string cExpBuscar;   // search expression on the origin's record
  std::string cDestino;     // TABDESTINO
  std::string cIndDestino;  // tag of the destination the value is sought in
  std::string cDescripc;
};

// Picks one of several first relations: its 1-based position, 0 when the user cancelled.
using RelationChooser = std::function<int(const std::vector<RelationStep>& aCandidates)>;

enum class RelationSearchKind { Found, None, Cancelled };

// lCheckRelacion(): the path of relations from cOrigin to cDestination appended to aPath. Among the
// visible RelTab rows from the origin to the destination (one per first relation that starts at the
// origin) the only one is
// taken, or the chooser picks among several; when that relation does not end at the destination, the
// search goes on from where it ends. A chain that comes back to a table it has passed has no path (a
// RelTab built wrong must not make the search go round for ever).
RelationSearchKind findRelationPath(std::string_view cOrigin, std::string_view cDestination,
                                    std::vector<RelationStep>& aPath, const RelationChooser& choose, bool lDebug);
bool lCheckRelacion(std::string_view cOrigin, std::string_view cDestination, std::vector<RelationStep>& aPath,
                    const RelationChooser& choose, bool lDebug = false);

// TI_SELECTRELACION(): dialog " Seleccione campo de la relación" with the candidates' descriptions;
// accepting answers the chosen position (1-based), cancelling 0.
int TI_SELECTRELACION(const std::vector<RelationStep>& aCandidates, controls::TDialog* oOwner = nullptr);

// TI_EXISTERELACION(): a column already shows field cField of table cTable through the same first
// search expression.
bool TI_EXISTERELACION(const ColumnsWork& work, std::string_view cSearch, std::string_view cField,
                       std::string_view cTable);

// A column of a field of another table (kind 2, or 8 with coded values) reached through aPath, with
// one Recol row per step: step n seeks in the destination of relation n, by its tag, the value so far
// and evaluates the next relation's search expression on what it found, the last step the field's
// name. DATOS keeps the first relation's search expression and CODEXPR the field's table. Its index.
std::size_t addRelatedField(ColumnsWork& work, const std::vector<RelationStep>& aPath, std::string_view cTable,
                            const DesignRow& field);

// ---- Fields and expression results of a table ---------------------------------------------------

// The fields of a table the designer offers: Campos rows with VISIBLE "S" that pass the PRODUCTOS
// rule (every row in debug mode), in the table's field order.
std::vector<DesignRow> designerFields(std::string_view cTabla, bool lDebug);

// CargaExpresiones(): the field list of cTabla, and its expression results: only for the master
// table, the ExprCol rows (VISIBLE "S"; all in debug mode) of every expression of that table that is
// offered for the report (the PRODUCTOS function given xInfMaster; a function the program does not
// have offers nothing, nor one that may not run from a report, whose name goes to aRefused), each with
// the field TABLA added, in the order of their descriptions.
std::vector<DesignRow> CargaExpresiones(std::string_view cTabla, std::string_view cMaster, const base::Value& xInfMaster,
                                        bool lDebug, std::vector<DesignRow>& aFields,
                                        std::vector<std::string>* aRefused = nullptr);

// The Expresio row of an expression code, or nullopt.
std::optional<DesignRow> expressionRow(std::string_view cCodigo);

// The refusal of adding an expression result as a column (its routine is not registered), or
// nullopt.
std::optional<std::string> expressionResultProblem(const DesignRow& expression);

// A column of an expression's result: kind 3, 6 when the expression has a column function (the
// description is then that function's answer for the expression's description, as text; a function
// that may not run from a report is the run-time refusal, the work copy unchanged), 9 for a group
// expression (not printed). DATOS keeps the expression's routine, CODEXPR its code, PARAMETRO the
// result's number, CAMPOREL the result's name, FUNDATOS the data function. Its index.
std::size_t addExpressionResult(ColumnsWork& work, const DesignRow& expression, const DesignRow& result);

}  // namespace reports
