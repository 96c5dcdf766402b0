// The conditions of a report as the designer edits them: sort ("A"), grouping ("B"), filter ("C")
// and end ("D") rows and the initial functions, held in memory while the definition dialog is open
// and written to its work copies only when the user accepts; their sentences and summaries; and the
// small lists and masks the condition dialogs use.
//
// Nothing here opens a window: the dialogs (condition_dialogs.cpp) edit these values and hand them back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace reports {

// ---- Messages -----------------------------------------------------------------------------------
// A 27th condition of one type would get an ORDEN past "Z", which no reader of the tables expects.
inline constexpr const char* kTooManyConditionsText =
    "No se pueden añadir más de 26 condiciones de un mismo tipo a un informe";
inline constexpr const char* kConditionTitle = "Atención";
inline constexpr int kMaxConditions = 26;

// ---- Rows ---------------------------------------------------------------------------------------

// One Condicio row of the report (INFORME and INFDOC are written with the report's code and "I").
struct ConditionRow {
  std::string cTipo;       // "A" sort, "B" grouping, "C" filter, "D" end
  std::string cOrden;      // one letter, from "A"
  int nEnlace = 1;         // link to the next row: 1 none, 2 "and", 3 "or"
  std::string cTabla;      // the column's CODEXPR
  std::string cCampo;      // sort: the column; grouping: the key; filters: the column's CAMPOREL
  int nOperador = 1;       // position in TI_AOPERA
  std::string cValor;      // the value as stored for its type; grouping: the header columns' lines
  std::string cFldTipo;    // the column's type, "V" for coded values
  std::string cTextoTit;   // grouping: header text
  std::string cTextoPie;   // grouping: footer text
  std::string cColumna;    // the column's name
  std::string cImprime;    // grouping: the columns printed in the header, joined with " + "
};

// One Inicial row.
struct InitialRow {
  int nOrden = 0;
  std::string cFuncion;
  std::string cDescripc;
};

// The report's rows read from the open dictionary tables (in ORDEN order), and the rows written into
// a work copy with the structure of Condicio or Inicial (appended, with the report's code and "I").
std::vector<ConditionRow> readConditionRows(std::string_view cAlias, std::string_view cCode);
std::vector<InitialRow> readInitialRows(std::string_view cAlias, std::string_view cCode);
[[nodiscard]] bool appendConditionRows(std::string_view cAlias, std::string_view cCode,
                                       const std::vector<ConditionRow>& aRows);
[[nodiscard]] bool appendInitialRows(std::string_view cAlias, std::string_view cCode,
                                     const std::vector<InitialRow>& aRows);

// ---- The report's columns as the condition dialogs offer them (ColInforme) -----------------------

// One column as the condition dialogs offer it.
struct ColumnEntry {
  std::string cColumna;             // name "ColumN"
  std::string cDesColum;            // title
  std::string cTipColum;            // type, "V" for coded values (kinds 7 and 8)
  std::string cTabla;               // CODEXPR
  std::string cCampo;               // CAMPOREL
  bool lImprime = false;            // printed
  int nAncho = 0;                   // LONGITUD
  int nDecimal = 0;                 // DECIMAL
  std::vector<std::string> aCoded;  // coded-value texts of kinds 7 and 8, in their order
};

// The columns as parallel lists, one entry per column in each (the dialogs hand the lists to their
// combo boxes as they stand); columns are added whole, so the lists always have the same length.
class ColumnLists {
 public:
  void add(ColumnEntry entry);
  std::size_t size() const { return acColumnas_.size(); }
  // The position (0-based) of a column name, or nullopt.
  std::optional<std::size_t> find(std::string_view cName) const;
  // The lists with a first entry "Ninguno" (type "", not printed, width 0), as the sort and grouping
  // dialogs show them.
  ColumnLists withNone() const;

  const std::vector<std::string>& acColumnas() const { return acColumnas_; }
  const std::vector<std::string>& acDesColum() const { return acDesColum_; }
  const std::vector<std::string>& acTipColum() const { return acTipColum_; }
  const std::vector<std::string>& acTablas() const { return acTablas_; }
  const std::vector<std::string>& acCampos() const { return acCampos_; }
  const std::vector<bool>& aImpColum() const { return aImpColum_; }
  const std::vector<int>& aCndAncho() const { return aCndAncho_; }
  const std::vector<int>& aCndDecimal() const { return aCndDecimal_; }
  const std::vector<std::vector<std::string>>& aCoded() const { return aCoded_; }

 private:
  std::vector<std::string> acColumnas_;
  std::vector<std::string> acDesColum_;
  std::vector<std::string> acTipColum_;
  std::vector<std::string> acTablas_;
  std::vector<std::string> acCampos_;
  std::vector<bool> aImpColum_;
  std::vector<int> aCndAncho_;
  std::vector<int> aCndDecimal_;
  std::vector<std::vector<std::string>> aCoded_;
};

// ARESULTA(): the coded-value texts (RESULTA) of field cCampo of table cTabla, in their order in the
// CampoRes table open as cCampoRes; a stored "V" condition value is a position in this list.
std::vector<std::string> ARESULTA(std::string_view cCampoRes, std::string_view cTabla, std::string_view cCampo);

// ColInforme(): every column of report cCode except accumulated ones, in column-number order, from
// the Columnas table cColumnas; coded-value texts from CampoRes (cCampoRes, may be empty).
ColumnLists ColInforme(std::string_view cColumnas, std::string_view cCode, std::string_view cCampoRes = {});

// ---- Fixed lists --------------------------------------------------------------------------------

const std::vector<std::string>& TI_AOPERA();        // the ten operator texts, the first empty
const std::vector<std::string>& TI_AOPERADORES();   // the operators at the same positions
const std::vector<std::string>& TI_ALOGICO();       // "", "y además ", "o bien"
const std::vector<std::string>& TI_ALOGICOS();      // "", ".and.", ".or."

// ---- Values -------------------------------------------------------------------------------------

// TI_ORDENCOND(): the next ORDEN letter of a type among the rows: one after the highest present, "A"
// when none; nullopt when the type already has its 26th letter "Z".
std::optional<std::string> TI_ORDENCOND(const std::vector<ConditionRow>& aRows, std::string_view cTipo);
// CMASCARANUMEROS(): the entry mask of a number of that width and decimals ("7", "2" gives
// "@E 9,999,999.99").
std::string CMASCARANUMEROS(std::string_view cWidth, std::string_view cDecimals);
// INSLINEAS(): the numbers of a " + "-joined list of digits.
std::vector<int> INSLINEAS(std::string_view cText);
// TI_CHORATOMIN(): "hh:mm" (or "hhmm") as minutes. TI_NMINTOHORA(): minutes as "hh:mm".
int TI_CHORATOMIN(std::string_view cHours);
std::string TI_NMINTOHORA(int nMinutes);

// ---- Sentences ----------------------------------------------------------------------------------

// GenLine(): the sentence of a filter or end row. GenOrder(): the sentence of a sort or grouping row.
std::string GenLine(const ConditionRow& row, const ColumnLists& cols);
std::string GenOrder(const ConditionRow& row, const ColumnLists& cols);
// FillSay(): the summary of one type shown on the definition dialog.
std::string FillSay(const std::vector<ConditionRow>& aRows, std::string_view cTipo, const ColumnLists& cols);

// ---- Editing the rows of one type ---------------------------------------------------------------

// The rows of one type, in order.
std::vector<ConditionRow> rowsOfType(const std::vector<ConditionRow>& aRows, std::string_view cTipo);
// Replaces the rows of one type by the given ones (kept in the order given).
void replaceRowsOfType(std::vector<ConditionRow>& aRows, std::string_view cTipo, const std::vector<ConditionRow>& aNew);

// The values a condition dialog chose, as GuardaCondicion stores them.
struct ConditionChoice {
  std::size_t nColumn = 0;   // position in the column lists (0-based)
  int nOperador = 1;
  int nEnlace = 1;
  std::string cValor;        // already in its stored form (see conditionValueText)
};

// GuardaCondicion(): a new row (nIndex nullopt) or the row at nIndex of its type. A new row gets the
// next letter (refused past "Z": MsgStop kTooManyConditionsText), and the previous last row's link
// becomes 2 when it was 1 or none. False when nothing was stored.
bool GuardaCondicion(std::vector<ConditionRow>& aRows, std::string_view cTipo, std::optional<std::size_t> nIndex,
                     const ConditionChoice& choice, const ColumnLists& cols);
// Deletes the row at nIndex of a type; the rest are lettered again from "A" and the last one's link
// becomes 1.
void deleteCondition(std::vector<ConditionRow>& aRows, std::string_view cTipo, std::size_t nIndex);
// TI_ACTDBF()'s fix of the links of a type before it is written: every link below 2 becomes 2 and
// the last row's becomes 1.
void fixLinks(std::vector<ConditionRow>& aRows, std::string_view cTipo);

// The stored text of a value of a column type: "C" the text, "N" the number, "D" the date, "L"
// ".T."/".F.", "V" the coded text's position, "H" minutes.
std::string conditionValueText(const base::Value& xValue, std::string_view cType,
                               const std::vector<std::string>& aCoded = {});

// The sort rows for up to three chosen columns (positions in withNone() lists, 0 "Ninguno"): one row
// per level up to the first "Ninguno".
std::vector<ConditionRow> sortRows(const std::vector<std::size_t>& aLevels, const ColumnLists& none);

// The grouping a dialog chose: key columns, header columns and their lines (positions in the lists
// withNone(); the header lists over the columns that are not printed). nullopt when no key column
// was chosen.
std::optional<ConditionRow> groupRow(const std::vector<std::size_t>& aKeys, const std::vector<std::string>& aHeaderNames,
                                     const std::vector<int>& aLines, std::string_view cTextoTit,
                                     std::string_view cTextoPie, const ColumnLists& none);

// TI_GUARDAINICIAL()'s checks: order above 0, a function, neither repeated among the other rows
// (nIndex: the row being edited). The message of the first failure, or nullopt.
std::optional<std::string> initialProblem(const std::vector<InitialRow>& aRows, std::optional<std::size_t> nIndex,
                                          const InitialRow& row);
inline constexpr const char* kInitialRequiredText = "Debe indicar el orden y la función";
inline constexpr const char* kInitialRepeatedText = "El orden o la función ya existen en este informe";

}  // namespace reports
