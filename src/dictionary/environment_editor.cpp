// The environments editor (contract in environment_editor.h).
//
//   1. lookups and list moves          3. the dialog
//   2. save and delete                 4. the window
#include "dictionary/environment_editor.h"

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcombobox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "dictionary/editor_rows_p.h"
#include "dictionary/editor_windows_p.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"

namespace dictionary {

using editors::codeKey;
using editors::fieldKey;
using editors::fieldText;
using editors::textAt;

namespace {

// Maintains environments, each stored as one Entorno row per table, numbered by ORDEN, with the
// first table marked as initial. Entornos opens the browse, whose add, edit and delete actions
// lead to MngEntornos. The dialog there works on two lists in memory, and nothing reaches the
// tables until TI_SAVEENTORNO runs. Saving replaces the environment's whole set of rows and then
// points its expressions at the new first table. Lookups walk Entorno in order 1, while the browse
// needs order 2, so that order is set again after each operation.
constexpr int kEnvironmentSlot = 6;

std::string entorno() { return TDictQZ::alias(SetTable::Entorno); }
std::string expresio() { return TDictQZ::alias(SetTable::Expresio); }

// The live rows of an environment in order 1 (ORDEN order).
std::vector<std::uint32_t> rowsOf(std::string_view cEntorno) {
  const std::string key = codeKey(cEntorno);
  // A blank code finds nothing, so environmentExists answers false for it and no row with an empty
  // code is ever collected.
  if (key.empty()) return {};
  // The key is padded to the ten characters the dialog gives a code: "VENTAS" is sought with four
  // blanks behind it.
  return editors::rowsWhile(entorno(), 1, base::padR(key, 10), [&](dbf::WorkArea& a) {
    return fieldKey(a, "ENTORNO") == key;
  });
}

// The expressions of an environment (order 3, "Entorno").
std::vector<std::uint32_t> expressionsOf(std::string_view cEntorno) {
  const std::string key = codeKey(cEntorno);
  if (key.empty()) return {};
  return editors::rowsWhile(expresio(), 3, key, [&](dbf::WorkArea& a) { return fieldKey(a, "ENTORNO") == key; });
}

// The rows oldRows of an environment replaced by one row per table, all or nothing: the old rows
// are locked first (one another user holds: the lock message, nothing changes); the new rows are
// appended under their locks; only then are the old rows deleted. A failure on the way removes
// the new rows again and brings back any old row already deleted.
bool replaceRows(const std::string& code, const std::string& description, const std::vector<std::string>& tables,
                 const std::vector<std::uint32_t>& oldRows) {
  TableKeeper keep(entorno());
  dbf::WorkArea* area = keep.area();
  if (area == nullptr) return false;
  for (std::uint32_t recno : oldRows) {
    if (!area->rLock(recno, true)) {
      (void)area->unlock();
      (void)frame::MsgAlert(base::Value(frame::kRecordLockedText), base::Value("Acceso denegado"));
      return false;
    }
  }
  std::vector<std::uint32_t> newRows;
  bool ok = true;
  int order = 0;
  for (const std::string& table : tables) {
    ++order;
    // Comparing the last record number shows whether a row was really added, even if append
    // answers false, so that the undo below can remove a half-made row.
    const std::uint32_t before = area->lastRec();
    const bool appended = area->append(true);
    if (area->lastRec() > before) newRows.push_back(area->recNo());
    // For the tables CLIENTES and FACTURAS this writes ORDEN 1 with INICIAL "S" and ORDEN 2 with
    // "N". The chain stops at the first field that fails, and the row is already listed in newRows
    // by then.
    ok = appended && area->fieldPut("ENTORNO", base::Value(code)) &&
         area->fieldPut("DESCRIPC", base::Value(base::rTrim(description))) &&
         area->fieldPut("TABLA", base::Value(table)) && area->fieldPut("ORDEN", base::Value(order)) &&
         area->fieldPut("INICIAL", base::Value(order == 1 ? "S" : "N"));
    if (!ok) break;
  }
  std::vector<std::uint32_t> deleted;
  for (std::uint32_t recno : oldRows) {
    // When a new row failed, the loop ends here at once and no old row is touched.
    if (!ok) break;
    ok = area->goTo(recno) && area->deleteRecord();
    if (ok) deleted.push_back(recno);
  }
  // The locks are still held at this point, so the undo works on rows other users cannot change.
  // Its own results are ignored, because the answer is already false.
  if (!ok) {
    // Back to the rows as they were.
    for (std::uint32_t recno : deleted) (void)(area->goTo(recno) && area->recall());
    for (std::uint32_t recno : newRows) (void)(area->goTo(recno) && area->deleteRecord());
  }
  // The commit comes before the unlock and runs after an undo as well, so the rows are written out
  // while still locked.
  ok = area->commit() && ok;
  (void)area->unlock();
  return ok;
}

}  // namespace

// =============================================================================================
// 1. Lookups and list moves
// =============================================================================================

bool environmentExists(std::string_view cEntorno) { return !rowsOf(cEntorno).empty(); }

std::vector<std::string> environmentTables(std::string_view cEntorno) {
  std::vector<std::string> tables;
  // Element 2 of a row copy, counted from 0, is the table name, so this depends on the field order
  // of Entorno. The names come in ORDEN order, the initial table first.
  for (const base::Value& row : editors::readRows(entorno(), rowsOf(cEntorno)))
    tables.push_back(base::allTrim(textAt(row, 2)));
  return tables;
}

std::vector<std::string> dictionaryTableNames() {
  std::vector<std::string> names;
  TableKeeper keep(TDictQZ::alias(SetTable::Tablas));
  dbf::WorkArea* area = keep.area();
  if (area == nullptr || !area->setOrderNumber(1)) return names;
  for (bool more = area->goTop(); more && !area->eof(); more = area->skip(1))
    if (!area->deleted()) names.push_back(base::allTrim(fieldText(*area, "TABLA")));
  return names;
}

// Moves the selected entries in two passes: they are first copied to the end of the other list in
// selection order, then erased from their own. Positions count from 1, and those out of range or
// repeated are ignored.
bool TI_MNGLISTBOX(std::vector<std::string>& from, std::vector<std::string>& to, const std::vector<int>& selected,
                   const std::vector<std::string>& chosen) {
  std::vector<int> taken;
  for (int n : selected) {
    if (n < 1 || n > static_cast<int>(from.size()) || std::find(taken.begin(), taken.end(), n) != taken.end()) continue;
    to.push_back(from[static_cast<std::size_t>(n - 1)]);
    taken.push_back(n);
  }
  // Erasing from the highest position down keeps the lower ones valid. With {A, B, C, D} and
  // positions 1 and 3, C goes first and then A, leaving {B, D}.
  std::sort(taken.rbegin(), taken.rend());
  for (int n : taken) from.erase(from.begin() + (n - 1));
  // The dialog passes its chosen list here as well as in from or to, so this sees the list after
  // the move and tells whether there is anything to save.
  return !chosen.empty();
}

// Swaps the entry with its neighbour and answers its new position: in {A, B, C}, position 3 with
// -1 gives {A, C, B} and 2. At either end, or with nothing selected (0), the list stays as it is
// and nAt comes back.
int moveChosenTable(std::vector<std::string>& chosen, int nAt, int nDelta) {
  const int target = nAt + nDelta;
  if (nAt < 1 || nAt > static_cast<int>(chosen.size()) || target < 1 || target > static_cast<int>(chosen.size()))
    return nAt;
  std::swap(chosen[static_cast<std::size_t>(nAt - 1)], chosen[static_cast<std::size_t>(target - 1)]);
  return target;
}

// =============================================================================================
// 2. Save and delete
// =============================================================================================

bool TI_SAVEENTORNO(const EnvironmentFields& fields, const std::vector<std::string>& aChosen, ModelActionKind nAction,
                    std::string_view cOldCode) {
  const bool adding = nAction == ModelActionKind::Add;
  // When modifying, the old code identifies the environment and the one in fields counts only if
  // no old code was given, so a save does not rename it.
  const std::string code = codeKey(adding || cOldCode.empty() ? std::string_view(fields.cEntorno) : cOldCode);
  if (code.empty()) {
    frame::MsgStop(base::Value("Este valor no puede quedar vacío"), base::Value("Valor no Aceptado"));
    return false;
  }
  // The dialog's code get makes the same test, but this routine can also be called by name without
  // the dialog.
  if (adding && environmentExists(code)) {
    frame::MsgStop(base::Value(kValueExistsText), base::Value("Valor no aceptado"));
    return false;
  }
  // Every chosen table as Tablas holds it, before anything is deleted.
  std::vector<std::string> tables;
  for (const std::string& chosen : aChosen) {
    std::string stored;
    if (!editors::findTable(chosen, &stored)) {
      frame::MsgStop(base::Value("Tabla no existe"), base::Value("Valor no aceptado"));
      return false;
    }
    // In capitals the name can be compared directly with oldInitial, which codeKey has also put in
    // capitals.
    tables.push_back(base::upper(stored));
  }
  // An environment exists only through its rows, so saving it without tables would amount to
  // deleting it.
  if (tables.empty()) return false;
  if (dbf::areaOf(entorno()) == nullptr) return false;

  // 1. The old rows, and the old initial table. They are locked together before anything is
  // written, and go only once the new rows are all written: a row another user holds, or a write
  // that fails on the way, leaves the environment as it was.
  std::vector<std::uint32_t> oldRows;
  // This stays empty when adding or when no old row is found. The comparison further down then
  // differs, and expressions that carry the code get the new first table.
  std::string oldInitial;
  if (!adding) {
    oldRows = rowsOf(code);
    // rowsOf answers in ORDEN order, so the front row holds the initial table and INICIAL need not
    // be read.
    if (!oldRows.empty()) oldInitial = codeKey(textAt(editors::readRows(entorno(), {oldRows.front()}).front(), 2));
  }
  if (!replaceRows(code, fields.cDescripc, tables, oldRows)) {
    if (dbf::WorkArea* area = dbf::areaOf(entorno())) (void)area->setOrderNumber(2);
    return false;
  }
  bool ok = true;
  // 2. The expressions start at the new first table.
  if (tables.front() != oldInitial) {
    TableKeeper keep(expresio());
    // expressionsOf has collected its record numbers before the first rewrite, so changing a row
    // cannot disturb the walk.
    for (std::uint32_t recno : expressionsOf(code)) {
      if (keep.area() == nullptr || !keep.area()->goTo(recno)) continue;
      // The whole row is copied, its element 2 replaced by the new first table, and the copy
      // written back, so the other fields keep their values.
      base::Value copy = frame::recordCopy(*keep.area());
      (*copy.array())[2] = base::Value(tables.front());
      ok = editors::rewriteCurrentRow(expresio(), copy) && ok;
    }
  }
  // 3. Back to the window's order.
  if (dbf::WorkArea* area = dbf::areaOf(entorno())) (void)area->setOrderNumber(2);
  return ok;
}

bool deleteEnvironment(std::string_view cEntorno) {
  const std::string code = codeKey(cEntorno);
  // Expressions are looked for before the user is asked, so the question appears only for an
  // environment that can go.
  if (!expressionsOf(code).empty()) {
    frame::MsgStop(base::Value(kEnvironmentInUseText), base::Value("Atención"));
    return false;
  }
  if (!frame::MsgYesNo(base::Value(kDeleteEnvironmentText), base::Value("Atención"))) return false;
  // Rows go one by one: a row another user holds stays, the others are still deleted, and the
  // answer is false.
  return editors::deleteRows(entorno(), rowsOf(code));
}

// =============================================================================================
// 3. The dialog
// =============================================================================================

bool MngEntornos(ModelActionKind nAction) {
  dbf::WorkArea* area = dbf::areaOf(entorno());
  if (area == nullptr) return false;
  const bool adding = nAction == ModelActionKind::Add;
  // At the end of the table or on a deleted row there is nothing to modify or delete, but adding
  // remains possible.
  const bool current = !area->eof() && !area->deleted();
  const std::string code = current ? fieldKey(*area, "ENTORNO") : std::string();
  if (nAction == ModelActionKind::Delete) {
    if (!current) return false;
    const bool deleted = deleteEnvironment(code);
    (void)area->setOrderNumber(2);
    editors::refreshEditorWindow(kEnvironmentSlot);
    return deleted;
  }
  if (!adding && !current) return false;
  // The blanks give the gets starting widths of 10 and 60 characters. They do not reach the table,
  // since saving trims the code with codeKey and the description with rTrim.
  std::string envCode = base::padR(adding ? std::string() : code, 10);
  std::string description = base::padR(adding ? std::string() : base::rTrim(fieldText(*area, "DESCRIPC")), 60);
  std::vector<std::string> available = dictionaryTableNames();
  std::vector<std::string> chosen;
  if (!adding) {
    // Chosen names come from the environment's own rows, so a table since removed from Tablas
    // still appears here, and saving refuses it until it is moved out.
    chosen = environmentTables(code);
    // Tables already chosen leave the available list, so a table is offered on one side only.
    // Names are compared as codes, ignoring case and padding.
    std::erase_if(available, [&](const std::string& t) {
      return std::find_if(chosen.begin(), chosen.end(), [&](const std::string& c) { return codeKey(c) == codeKey(t); }) !=
             chosen.end();
    });
  }
  std::string availableAt, chosenAt;
  auto dlg = controls::TDialog::Resource(std::to_string(kEnvironmentDialog), nullptr, adding ? " Añadir" : " Modificar");
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(kEnvCodeGet, controls::SetGet(envCode), *dlg, "@!", [&] {
    // A code being modified already exists, so the tests below would refuse it.
    if (!adding) return true;
    if (base::isBlank(envCode)) {
      frame::MsgStop(base::Value("Este valor no puede quedar vacío"), base::Value("Valor no Aceptado"));
      return false;
    }
    if (environmentExists(envCode)) {
      frame::MsgStop(base::Value(kValueExistsText), base::Value("Valor no aceptado"));
      return false;
    }
    return true;
  }, [adding] { return adding; });
  controls::TGet::ReDefine(kEnvDescriptionGet, controls::SetGet(description), *dlg);
  auto availableList = controls::TListBox::ReDefine(kEnvAvailableList, controls::SetGet(availableAt), available, *dlg);
  auto chosenList = controls::TListBox::ReDefine(kEnvChosenList, controls::SetGet(chosenAt), chosen, *dlg);
  // Declared before the button exists because refill captures it by reference. The button is
  // assigned further down, and refill checks the pointer before using it.
  std::shared_ptr<controls::TButton> accept;
  auto refill = [&](bool enable) {
    availableList->SetItems(available);
    chosenList->SetItems(chosen);
    if (accept) {
      if (enable) accept->Enable(); else accept->Disable();
      accept->Refresh();
    }
  };
  controls::TButton::ReDefine(kEnvMoveIn, [&] {
    refill(TI_MNGLISTBOX(available, chosen, availableList->GetSelItems(), chosen));
  }, *dlg);
  controls::TButton::ReDefine(kEnvMoveOut, [&] {
    refill(TI_MNGLISTBOX(chosen, available, chosenList->GetSelItems(), chosen));
  }, *dlg);
  auto move = [&](int delta) {
    const int at = moveChosenTable(chosen, chosenList->nAt(), delta);
    chosenList->SetItems(chosen);
    // The selection follows the moved table, so pressing the button again moves the same one
    // further. Nothing is selected when there was no selection before.
    if (at > 0) chosenList->Select(at);
  };
  controls::TButton::ReDefine(kEnvMoveUp, [move] { move(-1); }, *dlg);
  controls::TButton::ReDefine(kEnvMoveDown, [move] { move(1); }, *dlg);
  accept = controls::TButton::ReDefine(400, [&, d] {
    if (chosen.empty()) return;
    // A refused save leaves the dialog open with its lists intact. The code of the current row is
    // passed even when adding, where TI_SAVEENTORNO does not use it.
    if (TI_SAVEENTORNO({envCode, description}, chosen, adding ? ModelActionKind::Add : ModelActionKind::Modify, code))
      d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, [] {}, *dlg);
  // A new environment starts with no tables, so accept is disabled at first; refill enables it
  // once a table has been moved in.
  dlg->bInit = [&] {
    if (chosen.empty()) accept->Disable();
  };
  dlg->Activate(true);
  (void)area->setOrderNumber(2);
  // The browse is refreshed after a cancel too, because the lookups have walked its table in
  // another order, which drops its filter.
  editors::refreshEditorWindow(kEnvironmentSlot);
  // True means that the dialog was run, whether or not anything was saved.
  return true;
}

// =============================================================================================
// 4. The window
// =============================================================================================

bool Entornos() {
  if (dbf::WorkArea* area = dbf::areaOf(entorno())) (void)area->setOrderNumber(2);
  auto brw = editors::openEditorWindow(kEnvironmentSlot, "Entornos", SetTable::Entorno, "Entornos para expresiones",
                                       false, [](TBrwDataQZ& b) {
                                         // Filtering on Inicial "S" shows each environment once,
                                         // since replaceRows gives that mark to the first row
                                         // alone.
                                         b.cField = "Inicial";
                                         b.uValue1 = base::Value("S");
                                         b.nOrdenFiltro = 2;
                                         b.bAdd = [] { (void)MngEntornos(ModelActionKind::Add); };
                                         b.bEdit = [] { (void)MngEntornos(ModelActionKind::Modify); };
                                         b.bDel = [] { (void)MngEntornos(ModelActionKind::Delete); };
                                       });
  return brw != nullptr;
}

}  // namespace dictionary
