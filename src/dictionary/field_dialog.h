// The dialogs over a field of the dictionary: the field itself (MngCampo), with its general data on
// one page and its coded values on another, and the dialog of one coded value (ValorCampo, MNGVAL).
// Every change is written by TI_LSAVECAMPO, which refuses what the field's rules refuse.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictionary/field_editing.h"

namespace dictionary {

// The field dialog and its two pages, and the controls by number.
inline constexpr int kFieldDialog = 20124;
inline constexpr int kFieldGeneralPage = 20125;
inline constexpr int kFieldValuesPage = 20126;
inline constexpr int kFieldFolder = 300;
enum FieldDialogControl : int {
  kFieldTableGet = 100, kFieldNameGet = 101, kFieldDescriptionGet = 102, kFieldWidthGet = 103,
  kFieldDecimalsGet = 104, kFieldMaxWidthGet = 105, kFieldMaskGet = 106, kFieldValuesBrowse = 107,
  kFieldNoCurrency = 110, kFieldMainCurrency = 111, kFieldOtherCurrency = 112, kFieldTitleFunctionGet = 113,
  kFieldProductsGet = 114, kFieldTypeCombo = 200, kFieldVisibleCheck = 201, kFieldAddValue = 300,
  kFieldEditValue = 301, kFieldDelValue = 302, kFieldTablePicker = 600,
};

// The dialog of one coded value: the value (100) and its text (101); 400 accepts, 401 cancels.
inline constexpr const char* kValueDialog = "MNGVAL";
inline constexpr int kValueGet = 100;
inline constexpr int kValueTextGet = 101;
inline constexpr const char* kDeleteValueAsk = "¿ Desea eliminar este valor ?";

// MNGVAL(): the dialog of one coded value over *pValue ({VALOR, RESULTA}); true when accepted.
// The value keeps the width of CampoRes's VALOR (3) and the text that of RESULTA (20).
bool MNGVAL(std::pair<std::string, std::string>* pValue);

// ValorCampo(): the coded values of the field being edited, nAt their current one (1-based):
// 1 adds one after the dialog, 2 modifies the current one, 3 deletes it after asking. True when the
// list changed; *pAt becomes the line to show.
bool ValorCampo(std::vector<std::pair<std::string, std::string>>& aValores, int nAction, int* pAt);

// The field's row read from the dictionary: the row of cField of cTable (trimmed, any case); false
// when there is none. Its coded values come from CampoRes.
bool readFieldValues(std::string_view cTable, std::string_view cField, FieldValues* values);

// MngCampo(): the field dialog, titled "Modificar campo" or "Añadir campo". Modifying works on the
// field cField of cTable (default: the current Campos row); adding starts blank with the table cTable
// (default: the current row's). Accept saves with TI_LSAVECAMPO and closes; a refusal keeps the
// dialog open. Campos keeps its state and the fields window repaints. True when saved.
bool MngCampo(bool lModify, std::string_view cTable = {}, std::string_view cField = {});

}  // namespace dictionary
