// The rules of a field's description (contract in field_rules.h).
#include "dictionary/field_rules.h"

#include "base/text.h"

namespace dictionary {

// Translates between the type names shown and the codes stored, and holds the size limits of each
// type. The two lists are paired by position, so an entry added to one needs its partner at the
// same place in the other. fieldSizeProblem and TI_LCAMBIA both branch on the code that
// typeCodeOfName derives.
const std::vector<std::string>& TI_ATIPOS() {
  static const std::vector<std::string> names = {"Carácter", "Número", "Lógico", "Fecha", "Hora"};
  return names;
}

const std::vector<std::string>& TI_ACTIPOS() {
  static const std::vector<std::string> codes = {"C", "N", "L", "D", "H"};
  return codes;
}

// The name is not looked up in the list: an unknown "Memo" gives "M".
std::string typeCodeOfName(std::string_view cName) {
  const std::string trimmed = base::allTrim(cName);
  if (trimmed.empty()) return {};
  const std::string first = base::upper(trimmed.substr(0, 1));
  return first == "F" ? "D" : first;
}

std::string typeNameOfCode(std::string_view cCode) {
  std::string code = base::upper(base::allTrim(cCode));
  // The list holds only "D", so "F" must be changed before the search.
  if (code == "F") code = "D";
  const auto& codes = TI_ACTIPOS();
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return TI_ATIPOS()[i];
  return TI_ATIPOS().front();
}

std::optional<std::string> fieldSizeProblem(std::string_view cType, int nWidth, int nDecimals) {
  // A single character is taken as a code already and only put in capitals.
  const std::string code = cType.size() == 1 ? base::upper(cType) : typeCodeOfName(cType);
  const bool numeric = code == "N";
  const int maxWidth = numeric ? kMaxNumericWidth : kMaxOtherWidth;
  if (nWidth < 1 || nWidth > maxWidth)
    return numeric ? std::string("La longitud de un campo numérico debe estar entre 1 y 19")
                   : std::string("La longitud del campo debe estar entre 1 y 511");
  if (!numeric) {
    if (nDecimals != 0) return std::string("Sólo un campo numérico puede tener decimales");
    return std::nullopt;
  }
  if (nDecimals < 0 || nDecimals > kMaxDecimals) return std::string("Los decimales deben estar entre 0 y 15");
  // A width of 8 allows 6 decimals and refuses 7. Zero decimals skip this test, so a width of 1 is
  // valid.
  if (nDecimals > 0 && nDecimals > nWidth - 2)
    return std::string("Los decimales deben ser al menos dos menos que la longitud del campo");
  return std::nullopt;
}

// What a branch does not set keeps the caller's value: going from "Fecha" to "Número" unlocks both
// gets but leaves 8 and 0 in them.
FieldSizeState TI_LCAMBIA(std::string_view cTypeName, FieldSizeState state) {
  const std::string code = typeCodeOfName(cTypeName);
  if (code == "C") {
    state.lWidthEnabled = true;
    state.nWidth = 0;
    state.nDecimals = 0;
    state.lDecimalsEnabled = false;
  } else if (code == "N") {
    state.lWidthEnabled = true;
    state.lDecimalsEnabled = true;
  } else if (code == "D") {
    state.nWidth = 8;
    state.nDecimals = 0;
    state.lWidthEnabled = false;
    state.lDecimalsEnabled = false;
  } else if (code == "L") {
    state.nWidth = 1;
    state.nDecimals = 0;
    state.lWidthEnabled = false;
    state.lDecimalsEnabled = false;
  }
  return state;
}

}  // namespace dictionary
