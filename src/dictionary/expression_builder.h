// The expression builder of the dictionary (ExpBuilder): a text put together from operators,
// functions and the fields of a table, tested on the table, then handed to the get it was opened for;
// and its function picker (TI_UFUNCION).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace controls {
class TGet;
}  // namespace controls

namespace dictionary {

inline constexpr int kBuilderDialog = 20112;
inline constexpr int kBuilderText = 100;
inline constexpr int kBuilderDateFunctions = 310;
inline constexpr int kBuilderTextFunctions = 320;
inline constexpr int kBuilderNumberFunctions = 330;
inline constexpr int kBuilderFields = 420;
inline constexpr int kBuilderTest = 421;
inline constexpr int kBuilderWidth = 100;  // the text is kept this wide

// One operator button of the builder: the piece it appends and its tooltip.
struct BuilderOperator {
  int nId;
  const char* cPiece;
  const char* cToolTip;
};
const std::vector<BuilderOperator>& builderOperators();

// The builder's text with a piece appended: right-trimmed, a blank, the piece, padded to the width
// (never cut: a longer text keeps all of it).
std::string appendToExpression(std::string_view cText, std::string_view cPiece);

// The function picker and its controls.
inline constexpr int kFunctionDialog = 20119;
inline constexpr int kFunctionBrowse = 110;
inline constexpr int kFunctionParameters = 90;

// TI_UFUNCION(): the functions of kind cKind ("F", "C" or "N") in list order, in dialog 20119
// titled " Seleccione función"; the chosen name without its ")" ("abs(" for "abs()"), nullopt when
// cancelled or when there is no function of that kind.
std::optional<std::string> TI_UFUNCION(std::string_view cKind);

// ExpBuilder(): the builder over the text of oGet, titled " Constructor de expresiones". With
// lDictTable, cTable is a dictionary table: the field picker offers its Campos rows and button 421
// tests the text on it (CheckExpresion); without it cTable is an open alias whose rows' Campo the
// picker offers, and the test is disabled. Accept gives oGet the trimmed text padded to its width
// (at least kBuilderWidth); cancel leaves it. Answers whether it was accepted.
bool ExpBuilder(std::string_view cTable, controls::TGet* oGet, bool lDictTable = true);

}  // namespace dictionary
