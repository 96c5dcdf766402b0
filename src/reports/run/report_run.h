// The report run: a report definition read from the open dictionary set and run into a per-user
// result table (one field per column, the kept records, calculated columns, sorted by its groups and
// sort columns), ready for the printing engine.
//
// Every expression a run evaluates (lookup searches, calculated columns) comes from the report's
// tables and is compiled by the expression language, which reaches registered routines only. The
// routines the report's tables name (an expression's routine and data function, a column or group
// function, a condition's function) run as stored texts: only routines that compute. The initial
// functions are the one exemption, run because the user runs the report. Nothing stored in a table is
// ever run as a command.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"
#include "reports/definitions/run_definition.h"

namespace dbf {
class WorkArea;
}
namespace dictionary {
class TTEmporal;
}

namespace reports {

// ---- Messages -----------------------------------------------------------------------------------
inline constexpr const char* kRunDeniedText = "No dispone de acceso para ejecutar este informe.";
inline constexpr const char* kRunDeniedTitle = "Acceso denegado";
inline constexpr const char* kNoColumnsText =
    "Este informe no tiene definida ninguna columna.\n\rDebe añadir al menos una columna para poder ejecutar el "
    "informe";
inline constexpr const char* kOpenFailedText =
    "Se ha producido algún error durante la apertura de los ficheros\n\rrevise los procesos abiertos";
inline constexpr const char* kScratchFailedText = "Debe cerrar el informe anterior, antes de poder ejecutar otro informe";
inline constexpr const char* kRunTitle = "Atención";
// A run that produced its result while the printing of results is not part of this program yet.
inline constexpr const char* kNoPrintText = "La impresión de informes todavía no está disponible.";
// ---- Conditions ---------------------------------------------------------------------------------

// Whether one condition row holds for a value (the comparison rules of the row's type).
// aCoded holds the coded-value texts of the column for type "V".
bool conditionHolds(const RunCondition& cond, const base::Value& value, const std::vector<std::string>& aCoded = {});

// CheckCondicion(): the rows of one type evaluated from left to right, each joined to the result by
// its predecessor's link; evaluation stops (false) as soon as the result is false and the next link
// is "and", so "A y además B o bien C" with A false is false and C is never evaluated. Rows from one
// opening "(" to the next closing ")" are one term (the extra conditions of initial functions). valueOf
// answers the value a row compares, or nullopt when its column is not in the result. With no rows,
// "C" conditions hold and "D" conditions do not; a "D" row naming no column does not hold.
bool CheckCondicion(const std::vector<RunCondition>& aRows, char cTipo,
                    const std::function<std::optional<base::Value>(const RunCondition&)>& valueOf);

// The conditions an initial function's list adds (element 2 of its result), each {expression code,
// field or result, value or list of values, upper value, operator, link, bracket}, numbered after
// nFirst. A field written as "Name( FIELD )" makes Name the condition's routine. Items naming no
// column of the report are ignored. An upper value adds a second row: "menor o igual que" joined with
// "and" without an operator, "mayor que" joined with "and" after one; after "<>" the pair reads
// "menor que" OR "mayor que", the values outside the range.
std::vector<RunCondition> initialConditions(const base::Value& aItems, const std::vector<RunColumn>& aColumns,
                                            std::size_t nFirst = 0);

// InsCondicion(): appends one extra condition to aRows, lettered after the rows before it; the
// previous last row then links to it with "and" unless it already had a link.
void InsCondicion(std::vector<RunCondition>& aRows, RunCondition row);

// ---- The run ------------------------------------------------------------------------------------

// One print line of a group header: the header columns printed on it and the text expression that
// shows them (each column as "AllTrim( name)", "DToC( name )" or "Str( name )", a group-expression
// column as its routine called with the group's key, joined with " + ' ' + ").
struct GroupHeaderLine {
  int nLinea = 1;
  std::string cExpr;
  std::vector<std::string> aColumnas;  // result fields, in header order
};

struct RunOptions {
  std::string cTempPath;            // folder of the scratch tables (the report folder's "TEMP\")
  std::string cConditionsText;      // conditions text of the page header given by the caller
  std::vector<base::Value> aParams; // parameter of each initial function, by position
  // Parameters of stored expressions, by expression code: they take the place of the parameters
  // the expression's data function would give.
  std::map<std::string, base::Value> aExprParams;
  // Progress over the master table's records; answering false cancels the run.
  std::function<bool(std::size_t nDone, std::size_t nTotal)> progress;
  // Asked once the data and scratch tables are open, before any record is read (where the report
  // goes); answering false cancels the run.
  std::function<bool()> chooseDestination;
  // The caller's currency choice (show amounts in pesetas in euros); unset: an initial function may
  // set it, else the run asks (PIDEEUROS) when the report has a column with a currency.
  std::optional<bool> lEuros;
  // An open view of the caller whose areas the run's data tables reuse (0: a view of the run's own).
  int nReuseView = 0;
  // The caller's alias to read the data from instead of the master table: the run is then temporal
  // (printed from that alias itself when nothing needs working out), as with a temporary master.
  std::string cDataAlias;
  // Every record and row through the general paths (values, conditions row by row, the expression
  // language, a sort comparing values): slower, the result the quicker paths must give byte for byte.
  bool lReference = false;
};

// The caller's parameters of a run, a list of pairs: {expression code, parameters} gives the
// parameters of that expression (aExprParams); {n, parameter} the parameter of the n-th initial
// function (aParams, n from 1). Anything else is left out.
void splitRunParams(const base::Value& aPairs, RunOptions& options);

enum class RunStatusKind { Done, Failed, Cancelled, Stopped };

// The grouping levels as the printing engine reads them (InsGrupos), one entry per level in each list
// but the three lists of result fields.
struct RunGroups {
  std::vector<std::string> acEjectFor;     // the cumulative key expression of each grouping level
  std::vector<std::string> acTituloGrupo;  // header text of each level
  std::vector<std::string> acPieGrupo;     // footer text of each level
  std::vector<std::vector<GroupHeaderLine>> aLineaGrupo;  // per level: its header lines
  std::vector<std::string> aColGrupo;      // result fields that are part of a group key
  std::vector<std::string> aColImprG;      // result fields printed in group headers
  std::vector<std::string> aPrimera;       // per level: its first header column ("" none)
};

// How the result is to be printed: the page header's texts, the totals, the masks of the columns.
struct RunPrintSettings {
  std::string cCondLis;   // conditions text of the page header
  bool lAgrupado = false; // only rows with lTotaliza count in totals
  int nPage = 0;          // first page number (0: from 1)
  bool lEuros = false;    // amounts in pesetas are shown in euros
  bool lDesglose = true;  // every record is printed (false: only the group totals)
  bool lTemporal = false; // the result is a temporary master's copy itself, its fields named as the
                          // master's (CAMPOREL), not per column
  // Result field (upper case) -> the display mask of its column (TI_MASCARA; in euros the euro mask).
  std::map<std::string, std::string> aMascaras;
};

// The order of the result (OrderInforme).
struct RunOrder {
  bool lOrden = false;  // the result was sorted
  std::string cIndice;  // the text of the run's order (sortExpression)
  std::string cDesde;   // first sort key
  std::string cHasta;   // last sort key
};

// What the run counted.
struct RunCounts {
  std::size_t nRead = 0;      // records read
  std::size_t nKept = 0;      // rows in the result
  std::size_t nOverflow = 0;  // values too large for their column, stored as the overflow marker
};

// What the caller and the initial functions asked of the run, kept for whoever looks at a run.
struct RunInputs {
  base::Value aDatosIni;                          // starting range {field, from, to, "C"[, tag]}, nil when none
  std::vector<std::string> aExpresiones;          // codes of the stored expressions the columns use, each once
  std::map<std::string, base::Value> aValParams;  // the parameters of each expression, by upper-case code
  std::vector<std::string> aNomRangos;            // result fields that range conditions test ...
  std::vector<base::Value> aRangos;               // ... and the values each must be one of
};

// A run: the open result table until End() (or the object's end) erases it. What it holds is read
// through its accessors; the routines of the run (RunInforme and the steps it is made of) fill it
// through the setters below, each named for the step it records.
class ReportRun {
 public:
  ~ReportRun();
  ReportRun() = default;
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // ---- What a run answers ----
  RunStatusKind status() const { return status_; }
  // The message a failed run ended with, for its caller to show (as MsgStop shows it); empty when
  // the run has none (done, cancelled, stopped by an initial function, or failed without a word).
  const std::string& message() const { return cMessage_; }
  const std::string& messageTitle() const { return cMessageTitle_; }
  const std::string& masterAlias() const { return cMasterAlias_; }  // alias of the result table
  const RunGroups& groups() const { return groups_; }
  const RunPrintSettings& printSettings() const { return print_; }
  const RunOrder& order() const { return order_; }
  const RunCounts& counts() const { return counts_; }
  const RunInputs& inputs() const { return inputs_; }
  // The display mask of a result field (any case); empty when its column has none.
  std::string mask(std::string_view cField) const;
  // The three scratch tables (nullptr once released).
  const std::shared_ptr<dictionary::TTEmporal>& scratch() const { return oTemp_; }
  int dataView() const { return nMasterEntorno_; }   // view of the data tables (0: none open)
  bool readTemporalMaster() const { return lFueTemporal_; }  // the master table was temporary: its copy was read or printed

  // ---- Filling a run ----
  // The scratch tables made for the run, its result the table number nResult of them (from 0).
  // False when they did not open or have no such table: the run keeps nothing of them.
  [[nodiscard]] bool adoptScratch(std::shared_ptr<dictionary::TTEmporal> temp, std::size_t nResult);
  // The result is the temporary master's copy itself (alias), printed as it stands with its nRows.
  void useTemporalResult(std::string alias, std::size_t nRows);
  void setDataView(int nView) { nMasterEntorno_ = nView; }
  // A view an initial function handed over: the run closes it at its end.
  void adoptInitialView(int nView) { nVistaInicial_ = nView; }
  void setReadTemporalMaster(bool lFue) { lFueTemporal_ = lFue; }
  void setMessage(std::string text, std::string title);
  void setGroups(RunGroups groups) { groups_ = std::move(groups); }
  void setConditionsText(std::string text) { print_.cCondLis = std::move(text); }
  void setGrouped(bool lAgrupado) { print_.lAgrupado = lAgrupado; }
  void setFirstPage(int nPage) { print_.nPage = nPage; }
  void setEuros(bool lEuros) { print_.lEuros = lEuros; }
  void setPrintsDetail(bool lDesglose) { print_.lDesglose = lDesglose; }
  void setMask(std::string_view cField, std::string mask);
  void setOrderText(std::string cIndice) { order_.cIndice = std::move(cIndice); }
  void markSorted() { order_.lOrden = true; }
  void setKeyRange(std::string cDesde, std::string cHasta);
  void setStartingRange(base::Value aDatosIni) { inputs_.aDatosIni = std::move(aDatosIni); }
  void addRange(std::string cField, base::Value aValues);
  // The parameters of a stored expression (code in upper case), replacing any given before.
  void setExpressionParams(const std::string& cCode, base::Value params) { inputs_.aValParams[cCode] = std::move(params); }
  // A stored expression the columns use (code in upper case), recorded once.
  void useExpression(const std::string& cCode);
  // One more record read; answers the records read so far.
  std::size_t countRead() { return ++counts_.nRead; }
  void countKept() { ++counts_.nKept; }
  void countOverflows(std::size_t n) { counts_.nOverflow += n; }
  // The run's end: Done keeps the result; Cancelled and Stopped release everything first.
  void finish(RunStatusKind status);

  // CloseInforme(): closes the data tables and the view an initial function handed over.
  void CloseInforme();
  // Releases the scratch tables (erased) and closes the data tables.
  void End();

 private:
  RunStatusKind status_ = RunStatusKind::Failed;
  std::string cMessage_;
  std::string cMessageTitle_;
  std::string cMasterAlias_;
  RunGroups groups_;
  RunPrintSettings print_;
  RunOrder order_;
  RunCounts counts_;
  RunInputs inputs_;
  std::shared_ptr<dictionary::TTEmporal> oTemp_;  // the three scratch tables
  int nMasterEntorno_ = 0;                         // view of the data tables
  int nVistaInicial_ = 0;                          // a view an initial function handed over, closed at the end
  bool lFueTemporal_ = false;
};

// InsGrupos(): the grouping levels of aGroups prepared for the engine: per level the cumulative key
// (acEjectFor: each key column as "Upper( name ) " for text, "DToS( name )" for dates, "Str( name )"
// otherwise, joined with " + ", after the keys of the levels above; empty when a key column is not a
// column of the report), the header text (TEXTOTIT + " "), the footer text (TEXTOPIE, or cPieDefecto),
// the header lines (aLineaGrupo), and the lists aColGrupo, aColImprG and aPrimera. Answers whether every
// level has its key.
bool InsGrupos(ReportRun& run, const std::vector<RunCondition>& aGroups, const std::vector<RunColumn>& aColumns,
               std::string_view cPieDefecto = {});

// The text sort expression of OrderInforme(): the cumulative group key, then the run's own sort
// columns and (unless replaced) the report's, each as "Upper(name)", "DToS( name)" or "Str( name)".
// The run itself sorts by the values (numbers by value, negatives first), not by that text.
std::string sortExpression(const ReportRun& run, const std::vector<const RunColumn*>& aSortColumns);

// What an initial function's answer asks of the run, gathered by EvalInicial().
struct InitialRequests {
  std::vector<RunCondition> aExtra;      // conditions added to the report's filter
  std::vector<std::string> aExtraSorts;  // result fields to sort by, before the report's sort ...
  bool lReplaceSort = false;             // ... or instead of it
  std::optional<bool> lEuros;            // the currency choice
  std::string cDataAlias;                // read the data from this alias instead
};

// EvalInicial(): applies one initial function's answer, element by element (elements beyond its
// length or of another type are ignored): 1 false ends the run (answers false); 2 conditions
// (initialConditions, appended with InsCondicion; range lists also go to aNomRangos/aRangos); 3 sort
// items and the starting range (aDatosIni); 4 pairs {expression code, parameters} added to aValParams;
// 5 {alias, view}: the data are read from that alias and the view is closed at the end; 6 the
// currency choice; 7 the conditions text; 8 grouped (lTotaliza); 9 the first page number.
bool EvalInicial(const base::Value& aAnswer, const std::vector<RunColumn>& aColumns, ReportRun& run,
                 InitialRequests& requests);

class KeptRows;
// OrderInforme(): the groups prepared (InsGrupos) and the order of the kept rows: the group keys, then
// the run's own sort columns and, unless an initial function replaced it, the report's sort. Rows
// are ordered by the values (numbers by value, negatives first; the overflow marker after every
// number; texts trimmed and in upper case by the collation), ties in reading order; cIndice keeps the
// order's text. When the result is sorted and cDesde is empty, cDesde and cHasta take the first key of
// the first and last rows. An empty answer: the rows stay in reading order (nothing to sort, or a key
// naming no column of the report).
std::vector<std::size_t> OrderInforme(ReportRun& run, const KeptRows& kept, dbf::WorkArea& result,
                                      const std::vector<RunColumn>& aColumns, const std::vector<RunCondition>& aGroups,
                                      const std::vector<RunCondition>& aSorts, const InitialRequests& requests);

// RunInforme(): runs report cCode of the open dictionary set into its result table. It shows no
// message itself: a failed run keeps its message for the caller to show (message(), messageTitle()):
// the user's level "0" (kRunDeniedText), a report without columns, data tables that do not open (the
// master or a lookup table missing from Tablas, missing or too few index tags), scratch tables that
// cannot be made, an initial function that is not registered, a calculated column naming no column
// of the report or not compiling, a routine the report names that may not run from it
// (refusedFunctionText; those its columns name are refused before the destination is asked). A
// failed, cancelled or stopped run has released everything.
std::unique_ptr<ReportRun> RunInforme(std::string_view cCode, const RunOptions& options);

}  // namespace reports
