// The dialogs over a field of the dictionary (contract in field_dialog.h).
//
//   1. reading a field's row          3. the field dialog
//   2. the coded values
#include "dictionary/field_dialog.h"

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "controls/bars/bar_keys.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tcombobox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/tabs/tfolder.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/editor_rows_p.h"
#include "dictionary/field_rules.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"

namespace dictionary {

namespace {

using base::Value;
using detail::rowNumber;
using detail::rowText;
using detail::sameName;
using CodedValues = std::vector<std::pair<std::string, std::string>>;

// Slot handed to refreshDictionaryWindow once the field dialog has closed.
constexpr int kFieldsSlot = 2;
// Used twice in MNGVAL: to pad the text before editing and to cut it afterwards, so an accepted
// value never exceeds it.
constexpr int kValueWidth = 3;    // CampoRes VALOR
constexpr int kResultWidth = 20;  // CampoRes RESULTA

void stopField(const std::string& text) { (void)frame::MsgStop(Value(text), Value("Atención")); }

// The rows of a browse of coded values.
std::vector<std::vector<std::string>> valueRows(const CodedValues& values) {
  // Rebuilds the whole list from the pairs, keeping their order, so row n of the browse is element
  // n - 1 of the coded values.
  std::vector<std::vector<std::string>> rows;
  for (const auto& [valor, resulta] : values) rows.push_back({valor, resulta});
  return rows;
}

}  // namespace

// =============================================================================================
// 1. Reading a field's row
// =============================================================================================

bool readFieldValues(std::string_view cTable, std::string_view cField, FieldValues* values) {
  // The index keys are upper case, so both names are trimmed and raised before a key is built from
  // them.
  const std::string table = base::upper(base::allTrim(cTable));
  const std::string field = base::upper(base::allTrim(cField));
  // Every return of false comes before the first write to values, so a failed read leaves the
  // caller's structure as it was.
  if (table.empty() || field.empty() || values == nullptr) return false;
  {
    // The enclosing block ends this keeper's life before the one for CampoRes is made.
    TableKeeper keep(TDictQZ::alias(SetTable::Campos));
    dbf::WorkArea* campos = keep.area();
    // Order 4 ("TCampo"): Upper( Tabla + Campo ).
    if (campos == nullptr || !campos->setOrderNumber(4)) return false;
    // Both parts are padded to their field widths, giving a 25-character key. Table "CLI" with
    // field "NOMBRE" becomes "CLI" plus 7 blanks, then "NOMBRE" plus 9, so a longer name such as
    // "CLIENTE" cannot match by its beginning.
    if (!campos->seek(Value(base::padR(table, 10) + base::padR(field, 15)), false) || campos->eof()) return false;
    FieldValues& v = *values;
    // Names and codes lose blanks on both sides. Free texts such as DESCRIPC and MASCARA lose only
    // the trailing ones, so leading blanks survive a read.
    v.cTabla = base::allTrim(rowText(*campos, "TABLA"));
    v.cCampo = base::allTrim(rowText(*campos, "CAMPO"));
    v.cDescripc = base::rTrim(rowText(*campos, "DESCRIPC"));
    // The row stores a type code, while FieldValues carries the type's name, which is what the
    // combo of the field dialog edits.
    v.cTipo = typeNameOfCode(base::allTrim(rowText(*campos, "TIPO")));
    v.nLongitud = static_cast<int>(rowNumber(*campos, "LONGITUD"));
    v.nDecimal = static_cast<int>(rowNumber(*campos, "DECIMAL"));
    // Anything but "S", a blank included, reads as not visible.
    v.lVisible = base::allTrim(rowText(*campos, "VISIBLE")) == "S";
    v.cDivisa = base::allTrim(rowText(*campos, "DIVISA"));
    v.cMascara = base::rTrim(rowText(*campos, "MASCARA"));
    v.nAnchoMax = static_cast<int>(rowNumber(*campos, "ANCHOMAX"));
    v.cFuncTit = base::rTrim(rowText(*campos, "FUNCTIT"));
    v.cProductos = base::rTrim(rowText(*campos, "PRODUCTOS"));
  }
  // Cleared before CampoRes is tried, so a structure used again does not keep the coded values of
  // an earlier field.
  values->aValores.clear();
  TableKeeper keep(TDictQZ::alias(SetTable::CampoRes));
  dbf::WorkArea* res = keep.area();
  // The field itself has been read by now, so an unavailable CampoRes still counts as success,
  // with an empty list.
  if (res == nullptr || !res->setOrderNumber(1)) return true;
  // Order 1 ("TCampo"): Upper( Tabla + Campo ); the field's rows follow each other.
  (void)res->seek(Value(base::padR(table, 10) + base::padR(field, 15)), true);
  // The seek's result is ignored because this test decides: if the first row reached belongs to
  // another field, the loop does not run and the list stays empty. It also relies on order 1,
  // since it stops at the first row of another field.
  while (!res->eof() && sameName(rowText(*res, "TABLA"), table) && sameName(rowText(*res, "CAMPO"), field)) {
    // A deleted row is passed over without ending the walk, as live rows of the same field may
    // follow it.
    if (!res->deleted())
      values->aValores.emplace_back(base::rTrim(rowText(*res, "VALOR")), base::rTrim(rowText(*res, "RESULTA")));
    if (!res->skip(1)) break;
  }
  return true;
}

// =============================================================================================
// 2. The coded values
// =============================================================================================

bool MNGVAL(std::pair<std::string, std::string>* pValue) {
  // The pair is both input and output: its texts fill the dialog, and it is rewritten only when
  // the dialog is accepted.
  if (pValue == nullptr) return false;
  std::string value = base::padR(pValue->first, kValueWidth);
  std::string text = base::padR(pValue->second, kResultWidth);
  auto dlg = controls::TDialog::Resource(kValueDialog);
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(kValueGet, controls::SetGet(value), *dlg);
  controls::TGet::ReDefine(kValueTextGet, controls::SetGet(text), *dlg);
  // Only button 400 sets this, so closing the dialog in any other way counts as a cancel and
  // leaves the pair alone.
  bool accepted = false;
  controls::TButton::ReDefine(400, [&, d] {
    accepted = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  if (!accepted) return false;
  // The minimum keeps the cut inside the string when it is shorter than the field. "AB " is stored
  // as "AB", and "ABCD" would be cut to "ABC".
  pValue->first = base::rTrim(value.substr(0, std::min<std::size_t>(value.size(), kValueWidth)));
  pValue->second = base::rTrim(text.substr(0, std::min<std::size_t>(text.size(), kResultWidth)));
  return true;
}

// Works on the caller's list in memory and writes no table. The position in pAt counts from 1,
// with 0 for no line, and the result tells whether the list changed.
bool ValorCampo(CodedValues& aValores, int nAction, int* pAt) {
  int at = pAt ? *pAt : 0;
  // Guards the two actions that index the list: with three values only positions 1 to 3 pass, and
  // an empty list has no valid position.
  const bool current = at >= 1 && at <= static_cast<int>(aValores.size());
  bool changed = false;
  switch (nAction) {
    case 1: {
      std::pair<std::string, std::string> value;
      // The new pair joins the list only after MNGVAL accepts it, so a cancelled add leaves no
      // blank line behind.
      if (MNGVAL(&value)) {
        aValores.push_back(value);
        at = static_cast<int>(aValores.size());
        changed = true;
      }
      break;
    }
    case 2:
      if (current) changed = MNGVAL(&aValores[static_cast<std::size_t>(at - 1)]);
      break;
    case 3:
      if (current && frame::MsgYesNo(Value(kDeleteValueAsk), Value("Atención"))) {
        aValores.erase(aValores.begin() + (at - 1));
        // The nearest line steadies the list.
        at = std::min(at, static_cast<int>(aValores.size()));
        changed = true;
      }
      break;
    default:
      break;
  }
  if (pAt) *pAt = at;
  return changed;
}

// =============================================================================================
// 3. The field dialog
// =============================================================================================

bool MngCampo(bool lModify, std::string_view cTable, std::string_view cField) {
  // Flow of the dialog: the field is read into values, copied into local variables that the
  // controls edit, and gathered again by button 400 for TI_LSAVECAMPO. Cancelling therefore drops
  // every edit, those to the coded values included.
  dbf::WorkArea* campos = dbf::areaOf(TDictQZ::alias(SetTable::Campos));
  if (campos == nullptr) return false;
  TableKeeper keepCampos(TDictQZ::alias(SetTable::Campos));
  // The current Campos row supplies a missing table or field name only if it is a live row.
  const bool current = !campos->eof() && !campos->deleted();
  std::string table(base::allTrim(cTable));
  if (table.empty() && current) table = base::allTrim(rowText(*campos, "TABLA"));
  FieldValues values;
  std::string oldName;
  if (lModify) {
    std::string field(base::allTrim(cField));
    if (field.empty() && current) field = base::allTrim(rowText(*campos, "CAMPO"));
    if (!readFieldValues(table, field, &values)) return false;
    // Taken from the stored row, not from the argument. It stays empty for a new field, and both
    // the name check and the save receive it.
    oldName = values.cCampo;
  } else {
    values.cTabla = table;
  }

  // What the gets edit, at the widths of the Campos fields.
  std::string tableText = base::padR(values.cTabla, 10);
  std::string name = base::padR(values.cCampo, 15);
  std::string description = base::padR(values.cDescripc, 60);
  std::string typeName = values.cTipo;
  FieldSizeState size{values.nLongitud, values.nDecimal, true, true};
  // Called here for the enabled flags that go with the type; the width and decimals it returns are
  // replaced just below.
  size = TI_LCAMBIA(typeName, size);
  size.nWidth = values.nLongitud;  // the field's own width and decimals stay when it is opened
  size.nDecimals = values.nDecimal;
  if (typeName == "Hora") size.lWidthEnabled = size.lDecimalsEnabled = false;
  bool visible = values.lVisible;
  // Radio positions: "P" is 2, "E" is 3 and anything else is 1. Button 400 maps them back, 1
  // becoming an empty text.
  int currency = values.cDivisa == "P" ? 2 : values.cDivisa == "E" ? 3 : 1;
  std::string mask = base::padR(values.cMascara, 60);
  int maxWidth = values.nAnchoMax;
  std::string titleFunction = base::padR(values.cFuncTit, 50);
  std::string products = base::padR(values.cProductos, 100);
  // Working copy that the buttons of page 2 change; it reaches the tables only through the save.
  CodedValues coded = values.aValores;

  auto dlg = controls::TDialog::Resource(std::to_string(kFieldDialog), nullptr,
                                         lModify ? "Modificar campo" : "Añadir campo");
  controls::TDialog* d = dlg.get();
  auto folder = controls::TFolder::ReDefine(kFieldFolder, {"Datos generales", "Valores predefinidos"},
                                            {std::to_string(kFieldGeneralPage), std::to_string(kFieldValuesPage)}, *dlg);
  // The pages follow the order of the folder's titles: general data first, coded values second.
  controls::TDialog& general = *folder->aDialogs[0];
  controls::TDialog& valuesPage = *folder->aDialogs[1];

  // Page 1: the general data.
  std::shared_ptr<controls::TGet> tableGet, widthGet, decimalsGet;
  // The three gets are declared ahead of their creation because the lambdas below capture them by
  // reference. The table can be changed only for a new field, so modifying skips the check.
  tableGet = controls::TGet::ReDefine(kFieldTableGet, controls::SetGet(tableText), general, "@!", [&] {
    if (lModify) return true;
    if (base::isBlank(tableText) || !editors::findTable(tableText)) {
      stopField("Tabla no existe");
      return false;
    }
    return true;
  }, [lModify] { return !lModify; });
  const auto pickTable = [&, d] {
    pickCode({"Tablas", TDictQZ::alias(SetTable::Tablas), "TABLA", 1, {}, {}, tableGet.get(), nullptr, d});
  };
  controls::TButton::ReDefine(kFieldTablePicker, pickTable, general, [lModify] { return !lModify; });
  pickOnPlusKey(*tableGet, pickTable);
  controls::TGet::ReDefine(kFieldNameGet, controls::SetGet(name), general, "@!", [&] {
    if (auto problem = fieldNameProblem(tableText, oldName, name)) {
      stopField(*problem);
      return false;
    }
    return true;
  });
  controls::TGet::ReDefine(kFieldDescriptionGet, controls::SetGet(description), general);
  auto settleSize = [&] {
    // The type combo is created before these two gets, hence the null tests. They need a refresh
    // because size changes without any typing in them.
    if (widthGet) widthGet->Refresh();
    if (decimalsGet) decimalsGet->Refresh();
    general.AEvalWhen();
  };
  controls::TComboBox::ReDefine(kFieldTypeCombo, controls::SetGet(typeName), TI_ATIPOS(), general, [&] {
    // Unlike at opening, the whole result is kept here: choosing another type may replace the
    // width and decimals as well as the flags.
    size = TI_LCAMBIA(typeName, size);
    settleSize();
  });
  widthGet = controls::TGet::ReDefine(kFieldWidthGet, controls::SetGet(size.nWidth), general, "999", {},
                                      [&] { return size.lWidthEnabled; });
  decimalsGet = controls::TGet::ReDefine(kFieldDecimalsGet, controls::SetGet(size.nDecimals), general, "99", {},
                                         [&] { return size.lDecimalsEnabled; });
  controls::TCheckBox::ReDefine(kFieldVisibleCheck, controls::SetGet(visible), general);
  controls::TRadMenu::ReDefine(controls::SetGet(currency), general,
                               {kFieldNoCurrency, kFieldMainCurrency, kFieldOtherCurrency});
  controls::TGet::ReDefine(kFieldMaskGet, controls::SetGet(mask), general);
  controls::TGet::ReDefine(kFieldMaxWidthGet, controls::SetGet(maxWidth), general, "999");
  controls::TGet::ReDefine(kFieldTitleFunctionGet, controls::SetGet(titleFunction), general);
  controls::TGet::ReDefine(kFieldProductsGet, controls::SetGet(products), general);

  // Page 2: the coded values, which only a field that exists may have changed.
  auto source = std::make_shared<controls::ArraySource>(valueRows(coded));
  auto browse = controls::TWBrowse::ReDefine(kFieldValuesBrowse, source, {"Valor", "Resultado"}, {50, 180}, valuesPage);
  // Shared by the buttons and the double click. The browse is held as a plain pointer, while coded
  // is captured by reference and so must outlive the dialog.
  auto runValues = [&, source, b = browse.get()](int action) {
    int at = static_cast<int>(b->nAt());
    // Modify and delete need a line; adding works on an empty list too.
    if (action != 1 && at < 1) return;
    if (!ValorCampo(coded, action, &at)) return;
    // The source was given rows built from coded, not coded itself, so they have to be built again
    // after each change.
    source->setRows(valueRows(coded));
    b->Refresh();
    if (action == 3) {
      // Position 0 means the last value has just been deleted, and there is no row to go to.
      if (at > 0) b->GoToRow(at);
    } else {
      b->GoTop();
    }
  };
  const auto existing = [lModify] { return lModify; };
  // The key and menu handlers below refer to this local vector, so it has to stay alive while the
  // dialog runs.
  std::vector<std::shared_ptr<controls::TControl>> valueButtons = {
      controls::TButton::ReDefine(kFieldAddValue, [runValues] { runValues(1); }, valuesPage, existing),
      controls::TButton::ReDefine(kFieldEditValue, [runValues] { runValues(2); }, valuesPage, existing),
      controls::TButton::ReDefine(kFieldDelValue, [runValues] { runValues(3); }, valuesPage, existing)};
  browse->bLDblClick = [runValues, lModify](int, int, unsigned) {
    // The double click does not pass through the button, so it repeats the button's condition.
    if (lModify) runValues(2);
  };
  // The list's keys A, M and E and its context menu run the three buttons.
  browse->bKeyDown = [&valueButtons](int nKey, unsigned) { (void)controls::ACTKEYS(nKey, valueButtons); };
  // A plain pointer again: a shared one kept in the browse's own handler would hold the browse
  // alive in a cycle.
  browse->bRClicked = [&valueButtons, b = browse.get()](int nRow, int nCol, unsigned) {
    (void)controls::POPUPMENU(nRow, nCol, b, valueButtons);
  };

  bool saved = false;
  controls::TButton::ReDefine(400, [&, d] {
    FieldValues edited;
    edited.cTabla = base::allTrim(tableText);
    edited.cCampo = base::allTrim(name);
    edited.cDescripc = base::rTrim(description);
    edited.cTipo = typeName;
    edited.nLongitud = size.nWidth;
    edited.nDecimal = size.nDecimals;
    edited.lVisible = visible;
    edited.cDivisa = currency == 2 ? "P" : currency == 3 ? "E" : "";
    edited.cMascara = base::rTrim(mask);
    edited.nAnchoMax = maxWidth;
    edited.cFuncTit = base::rTrim(titleFunction);
    edited.cProductos = base::rTrim(products);
    edited.aValores = coded;
    // Repeats the table get's check, so saving a new field does not depend on that get having been
    // validated.
    if (!lModify && (edited.cTabla.empty() || !editors::findTable(edited.cTabla))) {
      stopField("Tabla no existe");
      return;
    }
    // The dialog closes only when the save succeeds; otherwise it stays open with the edits in
    // place.
    if (TI_LSAVECAMPO(edited, oldName)) {
      saved = true;
      d->End(gui::IDOK);
    }
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, [] {}, *dlg);
  // Evaluates the enabling conditions of both pages at the start, so the locked controls reflect
  // lModify and the type from the outset.
  dlg->bInit = [&] {
    general.AEvalWhen();
    valuesPage.AEvalWhen();
  };
  dlg->Activate(true);
  // Runs after a cancel as well as after a save; only the returned value tells them apart.
  refreshDictionaryWindow(kFieldsSlot);
  return saved;
}

}  // namespace dictionary
