// The expressions editor (contract in expression_editor.h).
//
//   1. names, types and lookups        3. the dialogs of an expression and of a result column
//   2. save, delete, duplicate         4. the window
#include "dictionary/expression_editor.h"

#include <memory>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "controls/bars/bar_keys.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tcombobox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/editor_rows_p.h"
#include "dictionary/editor_windows_p.h"
#include "dictionary/field_rules.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "frame/delrecord.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"

namespace dictionary {

using editors::codeKey;
using editors::fieldKey;
using editors::fieldText;
using editors::textAt;

namespace {

// openEditorWindow and refreshEditorWindow must be given the same slot, or the window would not
// show what a dialog has just saved.
constexpr int kExpressionSlot = 5;

std::string expresioAlias() { return TDictQZ::alias(SetTable::Expresio); }
std::string exprCol() { return TDictQZ::alias(SetTable::ExprCol); }

// Grows the array in place and leaves a longer one alone, so indexes below n can be used
// afterwards. The const on `values` does not protect its elements: a caller that must leave its
// argument untouched copies it with makeArray first. `values` must hold an array, as this is not
// tested.
base::Array& ensureSize(const base::Value& values, std::size_t n) {
  base::Array& a = *values.array();
  if (a.size() < n) a.resize(n);
  return a;
}

// A missing position, a value that is no array and an element that is no number all read as 0, so
// short or blank rows need no test by the caller.
double numberAt(const base::Value& values, std::size_t i) {
  if (!values.isArray() || i >= values.array()->size()) return 0;
  const base::Value& v = (*values.array())[i];
  return v.isNumber() ? v.number() : 0;
}

// The live ExprCol rows of a code, in order 1.
std::vector<std::uint32_t> columnsOf(std::string_view cCode) {
  // An empty code selects no rows. The lists made here are passed to deleteRows, so a blank code
  // must not reach the search.
  const std::string key = codeKey(cCode);
  if (key.empty()) return {};
  return editors::rowsWhile(exprCol(), 1, key, [&](dbf::WorkArea& a) {
    return frame::TI_COMPARE(base::Value(fieldText(a, "CODIGO")), base::Value(key));
  });
}

void stopExpression(const char* text) { frame::MsgStop(base::Value(text), base::Value("Atención")); }

}  // namespace

// =============================================================================================
// 1. Names, types and lookups
// =============================================================================================

bool expressionCallCompiles(std::string_view cName) {
  // Passes when the text is a valid stored expression and its name, in capitals, is a registered
  // function. The empty name is refused here even if the first test lets it through.
  const std::string name = base::allTrim(cName);
  if (!isStoredExpressionValid(name)) return false;
  // A block compiles whatever routine it names; the report run would then fail on an unknown one.
  return !name.empty() && base::findFunction(base::upper(name)) != nullptr;
}

// Both sides are compared as codeKey leaves them, so the padded text of a get can be passed
// directly. A blank code answers false; callers test for blank themselves to give their own
// message.
bool expressionExists(std::string_view cCode) {
  const std::string key = codeKey(cCode);
  if (key.empty()) return false;
  return editors::anyRowWhile(expresioAlias(), 1, key, [&](dbf::WorkArea& a) { return fieldKey(a, "CODIGO") == key; });
}

// The two empty answers differ: nullopt means that no row has this environment, "" that it has
// rows but the first gives no table name. The expression dialog refuses the first and accepts the
// second.
std::optional<std::string> environmentFirstTable(std::string_view cEnvironment) {
  const std::string key = codeKey(cEnvironment);
  if (key.empty()) return std::nullopt;
  const std::string entorno = TDictQZ::alias(SetTable::Entorno);
  // The key is padded to 10, so "AB" is sought as "AB" and eight blanks rather than as a prefix
  // that "ABC" would share.
  const auto rows = editors::rowsWhile(entorno, 1, base::padR(key, 10), [&](dbf::WorkArea& a) {
    return fieldKey(a, "ENTORNO") == key;
  });
  if (rows.empty()) return std::nullopt;
  const auto first = editors::readRows(entorno, {rows.front()});
  return first.empty() ? std::string() : base::allTrim(textAt(first.front(), 2));
}

// Takes a type name or a one-letter code. A single letter is put in capitals, with "F" turned into
// "D": "n" gives "N", "f" gives "D", "" stays "". A longer name is looked up in TI_ATIPOS and
// answered from the same position of TI_ACTIPOS, so the two lists must keep the same order.
std::string columnTypeCode(std::string_view cName) {
  if (cName.size() <= 1) return base::upper(cName) == "F" ? std::string("D") : base::upper(cName);
  for (std::size_t i = 0; i < TI_ATIPOS().size(); ++i)
    if (TI_ATIPOS()[i] == cName) return TI_ACTIPOS()[i];
  // A name that is not in the list falls back on its first letter, under the same rule that F
  // means D.
  const std::string first = base::upper(cName.substr(0, 1));
  return first == "F" ? std::string("D") : first;
}

std::string columnTypeName(std::string_view cCode) { return typeNameOfCode(cCode); }

// Answers the text to show, or nullopt when the size is accepted. A numeric column takes a width
// of 1 to 19 and up to 15 decimals, no more than the width less 2: width 5 allows 3 decimals,
// width 2 allows none, and width 19 stops at 15.
std::optional<std::string> columnSizeProblem(std::string_view cTypeName, int nWidth, int nDecimals) {
  const std::string code = columnTypeCode(cTypeName);
  if (code == "N") {
    if (nWidth < 1 || nWidth > 19) return std::string(kColumnWidthText);
    // Room for the point and one digit before it.
    if (nDecimals < 0 || nDecimals > 15 || (nDecimals > 0 && nDecimals > nWidth - 2))
      return std::string(kColumnDecimalsText);
    return std::nullopt;
  }
  // Text takes 1 to 511. The width of the other types is not tested here, because the column
  // dialog sets it itself; decimals other than 0 are refused for them all.
  if (code == "C" && (nWidth < 1 || nWidth > 511)) return std::string(kColumnWidthText);
  if (nDecimals != 0) return std::string(kColumnDecimalsText);
  return std::nullopt;
}

// =============================================================================================
// 2. Save, delete, duplicate
// =============================================================================================

bool GUARDACOLUMNA(std::string_view cAlias, const base::Value& aValues, ModelActionKind nAction) {
  if (!aValues.isArray()) return false;
  // The row is copied because the type and the maximum width are changed below; the caller's
  // values keep the type name they came with.
  const base::Value values = base::Value::makeArray(*aValues.array());
  base::Array& v = ensureSize(values, kColFieldCount);
  const std::string type = v[kColType].textOr({});
  // The dialog hands a type name and GuardaExpresion a stored one-letter code; the length tells
  // them apart, and the single letter is written as it is.
  if (type.size() > 1) v[kColType] = base::Value(columnTypeCode(type));
  v[kColMaxWidth] = v[kColWidth].isNumber() ? v[kColWidth] : base::Value(0);
  // Anything but Add rewrites the current record of cAlias, so the area must already stand on the
  // row to change.
  return nAction == ModelActionKind::Add ? editors::appendRow(cAlias, values)
                                         : editors::rewriteCurrentRow(cAlias, values);
}

bool GuardaExpresion(const base::Value& aValues, ModelActionKind nAction, std::string_view cScratchAlias,
                     bool lVisible) {
  // All refusals come before the first write: the values are completed and checked, the scratch
  // columns are read into memory, then the expression's row is written and its columns are
  // replaced. A refusal up to there leaves both tables as they were.
  if (!aValues.isArray()) return false;
  dbf::WorkArea* area = dbf::areaOf(expresioAlias());
  if (area == nullptr) return false;
  const bool adding = nAction == ModelActionKind::Add;
  // A change applies to the current record of Expresio; the caller has to position the area first,
  // as the expression dialog does just before saving.
  if (!adding && (area->eof() || area->deleted())) return false;
  const base::Value values = base::Value::makeArray(*aValues.array());
  base::Array& v = ensureSize(values, kExpFieldCount);

  // 1. Bare function names.
  for (int i : {kExpFunction, kExpDataFunction, kExpColumnFunction})
    v[static_cast<std::size_t>(i)] = base::Value(bareFunctionName(v[static_cast<std::size_t>(i)].textOr({})));

  // The code: never empty, never another expression's.
  const std::string code = codeKey(v[kExpCode].textOr({}));
  // Read from the table before the row is rewritten: afterwards the old code could no longer be
  // found, and the columns stored under it would be left behind.
  const std::string oldCode = adding ? std::string() : fieldKey(*area, "CODIGO");
  if (code.empty()) {
    frame::MsgStop(base::Value(kEmptyCodeText), base::Value("Valor no Aceptado"));
    return false;
  }
  // In a change, keeping the same code is no duplicate. Changing "A1" to "B2" is tested against
  // the table, while saving "A1" as "A1" is not.
  if ((adding || code != oldCode) && expressionExists(code)) {
    stopExpression(kExpressionExistsText);
    return false;
  }
  v[kExpCode] = base::Value(code);

  // 2. The function must be callable.
  if (!expressionCallCompiles(v[kExpFunction].textOr({}))) {
    stopExpression(kIncorrectExpressionText);
    return false;
  }

  // The columns to write, read before anything changes.
  std::vector<base::Value> columns;
  // Without an open scratch area the list stays empty, and step 4 then removes the stored columns
  // and writes none.
  if (dbf::areaOf(cScratchAlias) != nullptr) {
    TableKeeper keep(cScratchAlias);
    dbf::WorkArea* scratch = keep.area();
    (void)scratch->setOrderNumber(0);
    // Order 0 walks the records in the order in which they were added. Rows deleted in the dialog
    // are passed over, so they disappear from ExprCol when the old columns are replaced.
    for (bool more = scratch->goTop(); more && !scratch->eof(); more = scratch->skip(1))
      if (!scratch->deleted()) columns.push_back(frame::recordCopy(*scratch));
  }

  // 3. The expression's row.
  if (!(adding ? editors::appendRow(expresioAlias(), values) : editors::rewriteCurrentRow(expresioAlias(), values))) return false;

  // 4. Its result columns, under the old code too when the code changed.
  bool ok = editors::deleteRows(exprCol(), columnsOf(code));
  // The deletion stands before `&& ok` so that it still runs when the one above has failed; the
  // loop below is written the same way and tries all the columns.
  if (!oldCode.empty() && oldCode != code) ok = editors::deleteRows(exprCol(), columnsOf(oldCode)) && ok;
  for (const base::Value& column : columns) {
    const base::Value row = base::Value::makeArray(*column.array());
    base::Array& c = ensureSize(row, kColFieldCount);
    // The code and the visible mark are put on each column at this point, so a column added in the
    // scratch table before the code was final still ends under the right one. The mark is one
    // setting of the expression repeated on its columns.
    c[kColCode] = base::Value(code);
    c[kColVisible] = base::Value(lVisible ? "S" : "N");
    ok = GUARDACOLUMNA(exprCol(), row, ModelActionKind::Add) && ok;
  }
  // Unlike the earlier refusals, false here means that the expression's row was written but some
  // of its columns could not be deleted or added.
  return ok;
}

namespace {

// Deletes the current expression and its columns after asking; whether it was deleted.
bool deleteExpression() {
  dbf::WorkArea* area = dbf::areaOf(expresioAlias());
  if (area == nullptr || area->eof() || area->deleted()) return false;
  if (!frame::MsgYesNo(base::Value(kDeleteExpressionText), base::Value("Atención"))) return false;
  // The code and the record number are taken before anything is deleted, since the columns are
  // found by a code that belongs to the row removed first.
  const std::string code = fieldKey(*area, "CODIGO");
  const std::uint32_t row = area->recNo();
  // The expression's row first: an expression is never left without the columns it had.
  if (!editors::deleteRows(expresioAlias(), {row})) return false;
  (void)editors::deleteRows(exprCol(), columnsOf(code));
  return true;
}

}  // namespace

// Reads the expression and its columns in full before the first append, so the copy does not
// depend on where the areas stand while rows are added. An expression without columns is refused,
// as are a blank new code and one already in use.
bool duplicateExpression(std::string_view cCode, std::string_view cNewCode) {
  const std::string code = codeKey(cCode);
  const auto rows = columnsOf(code);
  if (rows.empty()) {
    stopExpression(kNoColumnsText);
    return false;
  }
  const std::string newCode = codeKey(cNewCode);
  if (newCode.empty()) {
    frame::MsgStop(base::Value(kEmptyCodeText), base::Value("Valor no Aceptado"));
    return false;
  }
  if (expressionExists(newCode)) {
    stopExpression(kDuplicateExistsText);
    return false;
  }
  const auto found = editors::rowsWhile(expresioAlias(), 1, code, [&](dbf::WorkArea& a) { return fieldKey(a, "CODIGO") == code; });
  if (found.empty()) return false;
  const base::Value copy = editors::readRows(expresioAlias(), {found.front()}).front();
  // The code is the one field changed; the environment, table, functions and group are carried
  // over.
  ensureSize(copy, kExpFieldCount)[kExpCode] = base::Value(newCode);
  const auto columns = editors::readRows(exprCol(), rows);
  if (!editors::appendRow(expresioAlias(), copy)) return false;
  bool ok = true;
  // The columns are stored rows already, with a type code and a maximum width, so they go through
  // appendRow directly and not through GUARDACOLUMNA.
  for (const base::Value& column : columns) {
    ensureSize(column, kColFieldCount)[kColCode] = base::Value(newCode);
    ok = editors::appendRow(exprCol(), column) && ok;
  }
  return ok;
}

// =============================================================================================
// 3. The dialogs
// =============================================================================================

bool ExprColumnas(std::string_view cScratchAlias, ModelActionKind nAction) {
  // Works on the scratch table that MngExpresiones fills: nothing done here reaches ExprCol until
  // the expression itself is saved, and cancelling that dialog drops the column changes too.
  dbf::WorkArea* scratch = dbf::areaOf(cScratchAlias);
  if (scratch == nullptr) return false;
  if (nAction == ModelActionKind::Delete) {
    if (scratch->eof() || scratch->deleted()) return false;
    const int previous = dbf::currentAreaNumber();
    // LDELRECORD takes no argument and acts on the selected area, so the scratch area is selected
    // for the call and the previous one restored whatever the answer.
    if (!dbf::selectArea(scratch->number())) return false;
    const bool deleted = frame::LDELRECORD();
    (void)dbf::selectArea(previous);
    return deleted;
  }
  const bool adding = nAction == ModelActionKind::Add;
  if (!adding && (scratch->eof() || scratch->deleted())) return false;
  // Starts from the whole record so that the fields this dialog does not show keep their values.
  // `v` refers to the array inside `values`: what the accept button writes through `v` is what
  // GUARDACOLUMNA receives.
  base::Value values = adding ? frame::blankCopy(*scratch) : frame::recordCopy(*scratch);
  base::Array& v = ensureSize(values, kColFieldCount);
  int parameter = static_cast<int>(numberAt(values, kColParameter));
  // The combo box works with type names, so the stored code is turned into its name here and back
  // into a code by GUARDACOLUMNA; a new column starts with the first type of the list.
  std::string typeName = adding ? TI_ATIPOS().front() : columnTypeName(v[kColType].textOr({}));
  int width = static_cast<int>(numberAt(values, kColWidth));
  int decimals = static_cast<int>(numberAt(values, kColDecimals));
  std::string mask = base::padR(v[kColMask].textOr({}), 60);
  std::string description = base::padR(v[kColDescription].textOr({}), 60);
  const std::string currency = base::allTrim(v[kColCurrency].textOr({}));
  // The radio buttons count from 1: "P" is 2, "E" is 3 and anything else 1. The accept button maps
  // them back, writing a blank for 1, so both places must change together.
  int currencyChoice = currency == "P" ? 2 : currency == "E" ? 3 : 1;

  auto dlg = controls::TDialog::Resource(std::to_string(kExpressionColumnDialog));
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(100, controls::SetGet(parameter), *dlg, "99", [&] {
    if (parameter > 0) return true;
    stopExpression(kColumnParameterText);
    return false;
  });
  // Declared before `settle`, which captures them, and filled further down; until then they are
  // null, hence the tests in it.
  std::shared_ptr<controls::TGet> widthGet, decimalsGet;
  // What the type allows to edit (the field dialog's rule).
  auto settle = [&] {
    const std::string code = columnTypeCode(typeName);
    if (code == "C") decimals = 0;
    // A date takes 8 characters in a DBF and a logical 1, so both widths are set here and their
    // gets are disabled.
    if (code == "D") width = 8, decimals = 0;
    if (code == "L") width = 1, decimals = 0;
    if (widthGet) {
      if (code == "N" || code == "C") widthGet->Enable(); else widthGet->Disable();
      widthGet->Refresh();
    }
    if (decimalsGet) {
      if (code == "N") decimalsGet->Enable(); else decimalsGet->Disable();
      decimalsGet->Refresh();
    }
  };
  controls::TComboBox::ReDefine(102, controls::SetGet(typeName), TI_ATIPOS(), *dlg, [&] {
    // Choosing text clears the width left by the previous type: a number's 10 becomes 0, which
    // columnSizeProblem refuses, so a width has to be entered. This is done here and not in
    // `settle`, which also runs when the dialog opens and would wipe the stored width.
    if (columnTypeCode(typeName) == "C") width = 0;
    settle();
  });
  widthGet = controls::TGet::ReDefine(103, controls::SetGet(width), *dlg, "999");
  decimalsGet = controls::TGet::ReDefine(104, controls::SetGet(decimals), *dlg, "99");
  controls::TGet::ReDefine(105, controls::SetGet(mask), *dlg);
  controls::TGet::ReDefine(106, controls::SetGet(description), *dlg);
  controls::TRadMenu::ReDefine(controls::SetGet(currencyChoice), *dlg, {110, 111, 112});
  bool saved = false;
  controls::TButton::ReDefine(400, [&, d] {
    // The parameter is tested again because the accept button does not rely on the get having been
    // checked before.
    if (parameter <= 0) {
      stopExpression(kColumnParameterText);
      return;
    }
    if (const auto problem = columnSizeProblem(typeName, width, decimals)) {
      stopExpression(problem->c_str());
      return;
    }
    v[kColParameter] = base::Value(parameter);
    v[kColType] = base::Value(typeName);
    v[kColWidth] = base::Value(width);
    v[kColDecimals] = base::Value(decimals);
    v[kColMask] = base::Value(mask);
    v[kColDescription] = base::Value(description);
    v[kColCurrency] = base::Value(currencyChoice == 2 ? "P" : currencyChoice == 3 ? "E" : " ");
    saved = GUARDACOLUMNA(cScratchAlias, values, nAction);
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  // Run once the dialog starts, so that the gets are enabled or disabled to suit the stored type
  // before it is first changed.
  dlg->bInit = [&] { settle(); };
  dlg->Activate(true);
  return saved;
}

// A change or addition goes through a scratch copy of the columns: filled from ExprCol, edited by
// ExprColumnas, written back by GuardaExpresion and closed at the end in either case. Once the
// dialog has been shown the answer is true, even if it was cancelled; for a delete it tells
// whether the expression was deleted.
bool MngExpresiones(ModelActionKind nAction) {
  dbf::WorkArea* area = dbf::areaOf(expresioAlias());
  if (area == nullptr) return false;
  TableKeeper keepExpresio(expresioAlias());
  TableKeeper keepExprCol(exprCol());
  if (nAction == ModelActionKind::Delete) {
    const bool deleted = deleteExpression();
    editors::refreshEditorWindow(kExpressionSlot);
    return deleted;
  }
  const bool adding = nAction == ModelActionKind::Add;
  if (!adding && (area->eof() || area->deleted())) return false;
  // Kept because the area can be moved while the dialog is open; the accept button returns to this
  // record before saving over it.
  const std::uint32_t current = area->recNo();

  // The scratch copy of the result columns.
  std::string folder = dictionaryClassData().cTempPath;
  if (folder.empty()) folder = ".\\";
  auto scratch = TTEmporal::Create(base::Value(exprCol()), folder);
  if (!scratch || !scratch->lExito || scratch->acAlias.empty()) {
    // A scratch table that was only partly created is also ended before giving up.
    if (scratch) scratch->End();
    return false;
  }
  const std::string scratchAlias = scratch->acAlias[0];
  // New expressions, and those without columns, start as visible. Otherwise the mark of the last
  // column decides, which serves for them all because GuardaExpresion writes the same one on each.
  bool visible = true;
  if (!adding) {
    const auto rows = columnsOf(fieldText(*area, "CODIGO"));
    const auto copies = editors::readRows(exprCol(), rows);
    for (const base::Value& row : copies) (void)editors::appendRow(scratchAlias, row);
    if (!copies.empty()) visible = base::allTrim(textAt(copies.back(), kColVisible)) == "S";
    if (dbf::WorkArea* s = dbf::areaOf(scratchAlias)) (void)s->goTop();
    (void)area->goTo(current);
  }

  base::Value values = adding ? frame::blankCopy(*area) : frame::recordCopy(*area);
  base::Array& v = ensureSize(values, kExpFieldCount);
  // Pads to the width each get edits, so there is room to type beyond the stored text; an element
  // that holds no text becomes blanks.
  auto padded = [&](int i, int width) { return base::padR(v[static_cast<std::size_t>(i)].textOr({}), width); };
  std::string code = padded(kExpCode, 10), description = padded(kExpDescription, 60), table = padded(kExpTable, 10);
  std::string function = padded(kExpFunction, 100), dataFunction = padded(kExpDataFunction, 100);
  std::string columnFunction = padded(kExpColumnFunction, 100), environment = padded(kExpEnvironment, 10);
  std::string products = padded(kExpProducts, 100);
  bool group = v[kExpGroup].isLogical() && v[kExpGroup].logical();

  auto dlg = controls::TDialog::Resource(std::to_string(kExpressionDialog));
  controls::TDialog* d = dlg.get();
  // The code can be typed when adding only. It is checked here for an early message and again in
  // GuardaExpresion, which has the last word.
  auto codeGet = controls::TGet::ReDefine(kExpCodeGet, controls::SetGet(code), *dlg, "@!", [&] {
    if (!adding) return true;
    if (base::isBlank(code)) {
      frame::MsgStop(base::Value(kEmptyCodeText), base::Value("Valor no Aceptado"));
      return false;
    }
    if (expressionExists(code)) {
      stopExpression(kExpressionExistsText);
      return false;
    }
    return true;
  }, [adding] { return adding; });
  controls::TGet::ReDefine(kExpDescriptionGet, controls::SetGet(description), *dlg);
  // Declared together because the check of the environment refreshes the table get, which is
  // created after it; the null test there covers the time in between.
  std::shared_ptr<controls::TGet> tableGet, environmentGet;
  // An environment decides the table: its first table is copied into the table field, and
  // AEvalWhen then evaluates the enabling conditions again, which closes the table get and its
  // picker. Clearing the environment is accepted and leaves the table as it was.
  environmentGet = controls::TGet::ReDefine(kExpEnvironmentGet, controls::SetGet(environment), *dlg, "@!", [&] {
    if (!adding || base::isBlank(environment)) return true;
    const auto first = environmentFirstTable(environment);
    if (!first) {
      frame::MsgStop(base::Value(kNoSuchValueText), base::Value("Valor no aceptado"));
      return false;
    }
    table = base::padR(*first, 10);
    if (tableGet) tableGet->Refresh();
    dlg->AEvalWhen();
    return true;
  }, [adding] { return adding; });
  // The table is looked up when it was typed by hand, that is when adding with no environment
  // given. A blank table is accepted.
  tableGet = controls::TGet::ReDefine(kExpTableGet, controls::SetGet(table), *dlg, "@!", [&] {
    if (!adding || !base::isBlank(environment) || base::isBlank(table)) return true;
    if (editors::findTable(table)) return true;
    frame::MsgStop(base::Value(kNoSuchValueText), base::Value("Valor no aceptado"));
    return false;
  }, [&] { return adding && base::isBlank(environment); });
  controls::TGet::ReDefine(kExpFunctionGet, controls::SetGet(function), *dlg);
  controls::TGet::ReDefine(kExpDataGet, controls::SetGet(dataFunction), *dlg);
  controls::TGet::ReDefine(kExpColumnGet, controls::SetGet(columnFunction), *dlg);
  controls::TCheckBox::ReDefine(kExpGroupCheck, controls::SetGet(group), *dlg);
  controls::TCheckBox::ReDefine(kExpVisibleCheck, controls::SetGet(visible), *dlg);
  controls::TGet::ReDefine(kExpProductsGet, controls::SetGet(products), *dlg);
  dbf::WorkArea* scratchArea = dbf::areaOf(scratchAlias);
  auto source = std::make_shared<controls::TableSource>(
      scratchArea ? scratchArea->number() : 0,
      std::vector<std::string>{"TRANSFORM(PARAMETRO, \"@E 99\")", "DESCRIPC", "TIPO", "TRANSFORM(LONGITUD, \"@E 99\")",
                               "MASCARA"});
  auto browse = controls::TWBrowse::ReDefine(kExpColumnsBrowse, source,
                                             {"Parámetro", "Descripción", "Tipo", "Ancho", "Máscara"},
                                             {50, 100, 30, 35, 100}, *dlg);
  // The list is refreshed after each call, cancelled or not, because the column dialog changes the
  // scratch table behind the browse.
  auto columns = [&, scratchAlias](ModelActionKind action) {
    (void)ExprColumnas(scratchAlias, action);
    source->refresh();
    browse->Refresh();
  };
  browse->bLDblClick = [columns](int, int, unsigned) { columns(ModelActionKind::Modify); };
  auto codeGiven = [&] { return !base::isBlank(code); };
  // Kept in a local vector because the key and context menu blocks below hold it by reference
  // while the dialog runs. The buttons stay disabled until a code has been typed.
  std::vector<std::shared_ptr<controls::TControl>> columnButtons = {
      controls::TButton::ReDefine(kExpAddColumn, [columns] { columns(ModelActionKind::Add); }, *dlg, codeGiven),
      controls::TButton::ReDefine(kExpEditColumn, [columns] { columns(ModelActionKind::Modify); }, *dlg, codeGiven),
      controls::TButton::ReDefine(kExpDelColumn, [columns] { columns(ModelActionKind::Delete); }, *dlg, codeGiven)};
  // The list's keys A, M and E and its context menu run the three buttons.
  browse->bKeyDown = [&columnButtons](int nKey, unsigned) { (void)controls::ACTKEYS(nKey, columnButtons); };
  browse->bRClicked = [&columnButtons, b = browse.get()](int nRow, int nCol, unsigned) {
    (void)controls::POPUPMENU(nRow, nCol, b, columnButtons);
  };
  const std::string entorno = TDictQZ::alias(SetTable::Entorno);
  // Entorno has a row per table of an environment; asking for INICIAL "S" lists the environment
  // once, by its first row.
  const auto pickEnvironment = [&, d] {
    pickCode({"Entornos", entorno, "ENTORNO", 2, "INICIAL", base::Value("S"), environmentGet.get(), nullptr, d});
  };
  const auto pickTable = [&, d] {
    pickCode({"Tablas", TDictQZ::alias(SetTable::Tablas), "TABLA", 1, {}, {}, tableGet.get(), nullptr, d});
  };
  // The pickers share the conditions of their gets, so a value that cannot be typed cannot be
  // picked either.
  controls::TButton::ReDefine(kExpEnvironmentPicker, pickEnvironment, *dlg, [adding] { return adding; });
  controls::TButton::ReDefine(kExpTablePicker, pickTable, *dlg, [&] { return adding && base::isBlank(environment); });
  if (environmentGet) pickOnPlusKey(*environmentGet, pickEnvironment);
  if (tableGet) pickOnPlusKey(*tableGet, pickTable);
  controls::TButton::ReDefine(400, [&, d] {
    v[kExpCode] = base::Value(code);
    v[kExpDescription] = base::Value(description);
    v[kExpTable] = base::Value(table);
    v[kExpFunction] = base::Value(function);
    v[kExpDataFunction] = base::Value(dataFunction);
    v[kExpColumnFunction] = base::Value(columnFunction);
    v[kExpEnvironment] = base::Value(environment);
    v[kExpGroup] = base::Value(group);
    v[kExpProducts] = base::Value(products);
    if (!adding) (void)area->goTo(current);
    // A refused save leaves the dialog open with what was typed, after GuardaExpresion has shown
    // its message.
    if (GuardaExpresion(values, nAction, scratchAlias, visible)) d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, [] {}, *dlg);
  (void)codeGet;
  dlg->Activate(true);
  // Ended after an accept as well as after a cancel: by then the columns are in ExprCol or are to
  // be dropped.
  scratch->End();
  editors::refreshEditorWindow(kExpressionSlot);
  return true;
}

// Asks for the new code and leaves the copying to duplicateExpression, which repeats the checks
// made here before writing anything.
bool DupExpresiones() {
  dbf::WorkArea* area = dbf::areaOf(expresioAlias());
  if (area == nullptr || area->eof() || area->deleted()) return false;
  const std::string code = fieldKey(*area, "CODIGO");
  // Tested before the dialog opens, so that no code is asked for an expression that cannot be
  // duplicated.
  if (columnsOf(code).empty()) {
    stopExpression(kNoColumnsText);
    return false;
  }
  // Ten blanks, the width at which codes are edited in the expression dialog; they are trimmed off
  // before the copy is made.
  std::string newCode(10, ' ');
  std::string empty;
  auto dlg = controls::TDialog::Resource(std::to_string(kDuplicateExpressionDialog));
  controls::TDialog* d = dlg.get();
  controls::TSay::ReDefine(90, controls::TextSource(empty), *dlg);
  controls::TGet::ReDefine(100, controls::SetGet(newCode), *dlg, "@!", [&] {
    if (base::isBlank(newCode)) {
      frame::MsgStop(base::Value(kEmptyCodeText), base::Value("Valor no Aceptado"));
      return false;
    }
    if (expressionExists(newCode)) {
      stopExpression(kDuplicateExistsText);
      return false;
    }
    return true;
  });
  bool accepted = false;
  controls::TButton::ReDefine(400, [&, d] {
    accepted = true;
    d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  if (!accepted) return false;
  const bool done = duplicateExpression(code, base::allTrim(newCode));
  editors::refreshEditorWindow(kExpressionSlot);
  return done;
}

// =============================================================================================
// 4. The window
// =============================================================================================

bool Expresiones() {
  auto brw = editors::openEditorWindow(kExpressionSlot, "Expresiones", SetTable::Expresio, "Expresiones", false,
                                       [](TBrwDataQZ& b) {
                                         // The buttons pass no row: the functions they call read
                                         // the current record of Expresio, so they act on the
                                         // record where that area stands.
                                         b.bAdd = [] { (void)MngExpresiones(ModelActionKind::Add); };
                                         b.bEdit = [] { (void)MngExpresiones(ModelActionKind::Modify); };
                                         b.bDel = [] { (void)MngExpresiones(ModelActionKind::Delete); };
                                         b.aExtraButtons.push_back({"PBMPDUP1", "Duplicar",
                                                                    "Asignar esta expresión a otro entorno",
                                                                    [] { (void)DupExpresiones(); }});
                                       });
  return brw != nullptr;
}

}  // namespace dictionary
