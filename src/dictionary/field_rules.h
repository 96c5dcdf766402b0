// The rules of a field's description in the dictionary: its type names and codes, the widths and
// decimals each type allows, and what a change of type does to the width and decimals.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

// TI_ATIPOS(): the type names the dialogs show; TI_ACTIPOS(): the codes the tables store, paired
// by position.
const std::vector<std::string>& TI_ATIPOS();
const std::vector<std::string>& TI_ACTIPOS();

// The code a type name is stored as: its first letter, "F" (Fecha) stored as "D".
std::string typeCodeOfName(std::string_view cName);
// The name shown for a stored code ("F" reads as "D"); "Carácter" for an unknown code.
std::string typeNameOfCode(std::string_view cCode);

// Limits of a field's size.
inline constexpr int kMaxNumericWidth = 19;
inline constexpr int kMaxOtherWidth = 511;
inline constexpr int kMaxDecimals = 15;

// What is wrong with a width and decimals for a type (code or name): a numeric field is 1 to 19
// wide, any other 1 to 511; decimals go from 0 to 15 and, when there are any, leave at least two
// places (the point and a digit) of the width; a field that is not numeric has none. nullopt when
// they are right; else the message that says why.
std::optional<std::string> fieldSizeProblem(std::string_view cType, int nWidth, int nDecimals);

// The state of the width and decimals gets of the field dialog.
struct FieldSizeState {
  int nWidth = 0;
  int nDecimals = 0;
  bool lWidthEnabled = true;
  bool lDecimalsEnabled = true;
};
// TI_LCAMBIA: a new type chosen. "Carácter": width editable and 0, decimals 0 and locked;
// "Número": both editable; "Fecha": 8 and 0, both locked; "Lógico": 1 and 0, both locked; "Hora":
// nothing changes.
FieldSizeState TI_LCAMBIA(std::string_view cTypeName, FieldSizeState state);

}  // namespace dictionary
