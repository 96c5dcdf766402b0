// The relations editor (contract in relation_editor.h).
//
//   1. lookups of tables and tags      3. the dialog of a relation
//   2. check, save and delete          4. the chained rows and the window
#include "dictionary/relation_editor.h"

#include <functional>
#include <memory>
#include <string>

#include "base/number.h"
#include "base/text.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "dbf/workarea.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/editor_rows_p.h"
#include "dictionary/editor_windows_p.h"
#include "dictionary/relations.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "frame/delrecord.h"
#include "frame/hooks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"

namespace dictionary {

using editors::codeKey;
using editors::fieldKey;
using editors::fieldNumber;
using editors::fieldText;
using editors::textAt;

namespace {

// The slot of the relations window among the editor windows. Opening, finding and refreshing it
// must all use this same number.
constexpr int kRelationSlot = 4;

// A say's text that follows a variable of the dialog.
controls::TextSource shown(const std::string& text) {
  // The text is captured by reference and read each time the say asks for it, so the variable must
  // outlive the say. Changing the variable shows only after a refresh.
  return controls::TextSource(std::function<base::Value()>([&text] { return base::Value(text); }));
}

// Pads the table name to the 10 characters it takes in the keys of the Indices table, so that a
// tag joined to it starts at the eleventh: "campos" gives "CAMPOS" and four blanks.
std::string key10(std::string_view table) { return base::upper(base::padR(base::allTrim(table), 10)); }

// Writes into the array that the value refers to, although the reference is const. An index past
// the end first grows the array, with nil in the gap.
void setAt(const base::Value& values, std::size_t i, base::Value v) {
  base::Array& a = *values.array();
  if (a.size() <= i) a.resize(i + 1);
  a[i] = std::move(v);
}

// The RelTab rows of a relation, as first step (IdRel) and as continuation (IdDirecta).
std::vector<std::uint32_t> chainedRowsOf(double idRel, bool asStep, bool asContinuation, bool skipSingle) {
  // Order 3 of RelTab is searched for the step rows and order 4 for the continuations, in that
  // sequence in the result. Both flags set give the whole chain of a relation, as the deletions
  // need it.
  std::vector<std::uint32_t> rows;
  const std::string relTab = TDictQZ::alias(SetTable::RelTab);
  // The number is written 5 wide to match the index keys: relation 12 is sought as "   12".
  const std::string key = base::str(idRel, 5);
  if (asStep) {
    rows = editors::rowsWhile(relTab, 3, key, [&](dbf::WorkArea& a) {
      return fieldNumber(a, "IDREL") == idRel;
    });
    if (skipSingle) {
      // Drops the step rows whose fourth value is the number 0 and keeps the rest, also when that
      // value is not a number. Of two rows with 0 and 7 there, only the second stays. It relies on
      // readRows giving one row per record number, in the same order.
      const auto all = rows;
      rows.clear();
      const auto values = editors::readRows(relTab, all);
      for (std::size_t i = 0; i < all.size(); ++i) {
        const base::Value& direct = (*values[i].array())[3];
        if (!direct.isNumber() || direct.number() != 0) rows.push_back(all[i]);
      }
    }
  }
  // These rows are added after the filter above, so skipSingle does not affect them.
  if (asContinuation) {
    const auto more = editors::rowsWhile(relTab, 4, key, [&](dbf::WorkArea& a) {
      return fieldNumber(a, "IDDIRECTA") == idRel;
    });
    rows.insert(rows.end(), more.begin(), more.end());
  }
  return rows;
}

}  // namespace

// =============================================================================================
// 1. Lookups of tables and tags
// =============================================================================================

bool relationTableExists(std::string_view cTable, std::string* description) {
  return editors::findTable(cTable, nullptr, description);
}

// Looks the tag up in order 2 of the Indices table, whose key is the table name padded to 10
// followed by the tag: "CAMPOS" and "CODIGO" are sought as "CAMPOS    CODIGO". An empty table or
// tag is refused before any search.
bool relationTagExists(std::string_view cTable, std::string_view cTag, std::string* description, std::string* key) {
  const std::string tag = codeKey(cTag);
  if (codeKey(cTable).empty() || tag.empty()) return false;
  // Held for the whole function, since the order and the record of the table change below.
  TableKeeper keep(TDictQZ::alias(SetTable::Indices));
  dbf::WorkArea* area = keep.area();
  if (area == nullptr || !area->setOrderNumber(2)) return false;
  // Whole names only: "COD" is not the tag "CODIGO".
  if (!area->seek(base::Value(key10(cTable) + tag), true) || area->eof()) return false;
  // The seek may stop at a key that only begins with the text sought, so both fields are compared
  // again as whole codes.
  if (fieldKey(*area, "TABLA") != codeKey(cTable) || fieldKey(*area, "TAG") != tag) return false;
  // The outputs are written only on success; after a failed lookup the caller's strings are as
  // they were.
  if (description) *description = base::allTrim(fieldText(*area, "DESCRIPC"));
  if (key) *key = base::allTrim(fieldText(*area, "EXPRESION"));
  return true;
}

// =============================================================================================
// 2. Check, save and delete
// =============================================================================================

bool TI_LCHECKRELACION(const base::Value& aValues, bool /*lModify*/) {
  // Two independent checks: the search expression has to hold on the origin table, and the tag has
  // to belong to the destination. Both tables are kept because the checks move through them.
  TableKeeper keepCampos(TDictQZ::alias(SetTable::Campos));
  TableKeeper keepIndices(TDictQZ::alias(SetTable::Indices));
  const std::string origin = base::allTrim(textAt(aValues, kRelOrigin));
  const std::string search = base::allTrim(textAt(aValues, kRelSearch));
  const std::string destination = base::allTrim(textAt(aValues, kRelDestination));
  const std::string tag = base::allTrim(textAt(aValues, kRelTag));
  // The result is only noted here; the tag is looked up in any case and the two are joined at the
  // end.
  const bool expressionOk = checkExpressionOnTable(origin, search);
  // An empty tag passes this check. saveEditedRelation asks relationTagExists first, and that one
  // refuses an empty tag.
  bool tagOk = true;
  if (!tag.empty()) {
    // Walk the destination's tags in order 1 while the table matches.
    const std::string indices = TDictQZ::alias(SetTable::Indices);
    const auto rows = editors::rowsWhile(indices, 1, key10(destination), [&](dbf::WorkArea& a) {
      return frame::TI_COMPARE(base::Value(fieldText(a, "TABLA")), base::Value(destination));
    });
    tagOk = false;
    // The third value of each Indices row is compared with the tag; one match is enough and later
    // rows cannot undo it.
    for (const base::Value& row : editors::readRows(indices, rows))
      if (frame::TI_COMPARE(base::Value(textAt(row, 2)), base::Value(tag))) tagOk = true;
  }
  return expressionOk && tagOk;
}

// Works in a fixed order: complete the values, check them, write the relation, and last clear the
// chained rows of a changed way. Each failed check shows its own message and returns before
// anything is written, which lets the dialog stay open.
bool saveEditedRelation(const base::Value& aValues, bool lModify) {
  if (!aValues.isArray()) return false;
  const std::string rel = TDictQZ::alias(SetTable::Relacion);
  const std::string relTab = TDictQZ::alias(SetTable::RelTab);
  dbf::WorkArea* area = dbf::areaOf(rel);
  // An edit needs a current, undeleted record to write to. A new relation does not, so an empty
  // table is accepted for it.
  if (area == nullptr || (lModify && (area->eof() || area->deleted()))) return false;
  // A copy, so that the changes made below do not reach the caller's array, which the dialog goes
  // on using when the save is refused.
  const base::Value values = base::Value::makeArray(*aValues.array());
  // A shorter array is filled up with nil, so that each field position exists.
  if (values.array()->size() < kRelFieldCount) values.array()->resize(kRelFieldCount);

  // The old codes are read before the save overwrites them and compared after it. As the origin is
  // put back from the row, it is a changed destination that makes the chained rows go.
  std::string oldOrigin, oldDestination;
  double id = 0;
  if (lModify) {
    // The origin and the number are the row's: the dialog does not edit them.
    oldOrigin = fieldText(*area, "TABORIGEN");
    oldDestination = fieldText(*area, "TABDESTINO");
    id = fieldNumber(*area, "IDREL");
    setAt(values, kRelOrigin, base::Value(oldOrigin));
    setAt(values, kRelId, base::Value(id));
  }
  // Codes are put in upper case after the row's own origin has been restored, so the checks and
  // the saved record see the same form.
  setAt(values, kRelOrigin, base::Value(base::upper(textAt(values, kRelOrigin))));
  setAt(values, kRelDestination, base::Value(base::upper(textAt(values, kRelDestination))));
  setAt(values, kRelTag, base::Value(base::upper(textAt(values, kRelTag))));

  if (!relationTableExists(textAt(values, kRelOrigin)) || !relationTableExists(textAt(values, kRelDestination))) {
    frame::MsgStop(base::Value(kNoTableText), base::Value(kNotAcceptedTitle));
    return false;
  }
  if (!relationTagExists(textAt(values, kRelDestination), textAt(values, kRelTag))) {
    frame::MsgStop(base::Value(kNoTagText), base::Value(kNotAcceptedTitle));
    return false;
  }
  // Comes after the simple lookups, so that a missing table or tag gets its own message and not
  // the general one.
  if (!TI_LCHECKRELACION(values, lModify)) {
    frame::MsgStop(base::Value(kInvalidRelationText), base::Value("Atención"));
    return false;
  }
  // The last argument says that this is a relation the user entered and not one of a chain. A
  // failure here shows no message of its own in this function.
  if (!TI_GUARDARELACION(rel, relTab, values, lModify, false)) return false;
  // A relation that now leads elsewhere keeps no chained row of its old way.
  if (lModify && (codeKey(oldOrigin) != codeKey(textAt(values, kRelOrigin)) ||
                  codeKey(oldDestination) != codeKey(textAt(values, kRelDestination))))
    return editors::deleteRows(relTab, chainedRowsOf(id, true, true, false));
  return true;
}

// Deletes the current relation and, only when that has succeeded, every RelTab row that uses it as
// a step or as a continuation.
bool DelRelacion() {
  const std::string rel = TDictQZ::alias(SetTable::Relacion);
  const std::string relTab = TDictQZ::alias(SetTable::RelTab);
  dbf::WorkArea* area = dbf::areaOf(rel);
  if (area == nullptr || area->eof() || area->deleted()) return false;
  // Read before the deletion, because the record may have moved afterwards and the chained rows
  // can be found only by this number.
  const double id = fieldNumber(*area, "IDREL");
  bool deleted = false;
  {
    // Its scope ends with this block, before deleteRows works on RelTab.
    TableKeeper keepRelTab(relTab);
    const int previous = dbf::currentAreaNumber();
    // LDELRECORD is told no table, so the relations table has to be the selected one; the earlier
    // selection is put back after it.
    if (!dbf::selectArea(area->number())) return false;
    frame::BrowseLink link;
    link.cAlias = rel;
    // The link is passed only while the relations window is open; without a window there is no
    // browse to refresh.
    auto brw = editors::editorWindow(kRelationSlot);
    link.refresh = [] { editors::refreshEditorWindow(kRelationSlot); };
    deleted = frame::LDELRECORD(brw ? &link : nullptr);
    (void)dbf::selectArea(previous);
  }
  // When the record was not deleted, its chained rows have to stay. Once it was, the answer is
  // true whatever becomes of those rows.
  if (!deleted) return false;
  (void)editors::deleteRows(relTab, chainedRowsOf(id, true, true, false));
  return true;
}

// =============================================================================================
// 3. The dialog of a relation
// =============================================================================================

void MngRelaciones(bool lModify) {
  // Runs the dialog on local variables: they are filled from a copy of the record, edited by the
  // controls, and put back into that copy when the accept button is pressed. The table itself
  // changes only through saveEditedRelation.
  const std::string rel = TDictQZ::alias(SetTable::Relacion);
  dbf::WorkArea* area = dbf::areaOf(rel);
  // Editing needs a current record; adding also works at the end of the table or in an empty one.
  if (area == nullptr || (lModify && area->eof())) return;
  base::Value values = lModify ? frame::recordCopy(*area) : frame::blankCopy(*area);
  // Refers to the array inside values, so what the accept button writes to v is what it then
  // passes on for saving.
  base::Array& v = *values.array();
  // Pads each text to the width its edit control works with: an origin "CAMPOS" comes in with four
  // blanks after it, and a value that is not text becomes all blanks.
  auto text = [&](int i, int width) { return base::padR(v[static_cast<std::size_t>(i)].textOr({}), width); };
  std::string origin = text(kRelOrigin, 10), search = text(kRelSearch, 100), destination = text(kRelDestination, 10);
  std::string tag = text(kRelTag, 15), description = text(kRelDescription, 60), products = text(kRelProducts, 100);
  bool direct = v[kRelDirect].isLogical() && v[kRelDirect].logical();
  std::string originText, destinationText, tagText;
  // An existing relation opens with its descriptions already shown. A code that is no longer found
  // leaves its description empty and gives no message.
  if (lModify) {
    (void)relationTableExists(origin, &originText);
    (void)relationTableExists(destination, &destinationText);
    (void)relationTagExists(destination, tag, &tagText);
  }

  auto dlg = controls::TDialog::Resource(std::to_string(kRelationDialog));
  // The handlers hold this plain pointer, since a shared one stored in the dialog's own controls
  // would keep the dialog alive.
  controls::TDialog* d = dlg.get();
  auto originSay = controls::TSay::ReDefine(kRelOriginSay, shown(originText), *dlg);
  auto destinationSay = controls::TSay::ReDefine(kRelDestinationSay, shown(destinationText), *dlg);
  auto tagSay = controls::TSay::ReDefine(kRelTagSay, shown(tagText), *dlg);
  // Validates a table code for both gets. The description changes only when the table is found;
  // otherwise a message is shown and false refuses the entry.
  auto tableValid = [](std::string& value, std::string& shown, controls::TSay* say) {
    std::string found;
    if (!relationTableExists(value, &found)) {
      frame::MsgStop(base::Value(kNoTableText), base::Value(kNotAcceptedTitle));
      return false;
    }
    shown = found;
    if (say) say->Refresh();
    return true;
  };
  // The origin can be edited and checked only in a new relation. This agrees with
  // saveEditedRelation, which puts the row's own origin back when modifying.
  auto originGet = controls::TGet::ReDefine(
      kRelOriginGet, controls::SetGet(origin), *dlg, "@!",
      [&] { return !lModify ? tableValid(origin, originText, originSay.get()) : true; }, [lModify] { return !lModify; });
  std::shared_ptr<controls::TGet> searchGet = controls::TGet::ReDefine(kRelSearchGet, controls::SetGet(search), *dlg);
  auto destinationGet = controls::TGet::ReDefine(kRelDestinationGet, controls::SetGet(destination), *dlg, "@!",
                                                 [&] { return tableValid(destination, destinationText, destinationSay.get()); });
  auto tagGet = controls::TGet::ReDefine(kRelTagGet, controls::SetGet(tag), *dlg, "@!", [&] {
    // Local, so that a failed lookup leaves the description on screen as it was.
    std::string shown, key;
    if (!relationTagExists(destination, tag, &shown, &key)) {
      frame::MsgStop(base::Value(kNoTagText), base::Value(kNotAcceptedTitle));
      return false;
    }
    tagText = shown;
    tagSay->Refresh();
    // The tag's key is what the relation searches with.
    search = base::padR(key, 100);
    searchGet->Refresh();
    return true;
  });
  controls::TGet::ReDefine(kRelDescriptionGet, controls::SetGet(description), *dlg);
  controls::TCheckBox::ReDefine(kRelDirectCheck, controls::SetGet(direct), *dlg);
  controls::TGet::ReDefine(kRelProductsGet, controls::SetGet(products), *dlg);
  const std::string tablas = TDictQZ::alias(SetTable::Tablas);
  // Each picker is defined once and shared by its button and the plus key of its get, so both ways
  // act alike.
  const auto pickOrigin = [&, d] {
    pickCode({"Tabla Origen", tablas, "TABLA", 1, {}, {}, originGet.get(), originSay.get(), d});
  };
  const auto pickDestination = [&, d] {
    pickCode({"Tabla Destino", tablas, "TABLA", 1, {}, {}, destinationGet.get(), destinationSay.get(), d});
  };
  // The destination is read when the picker opens, so it is the one typed so far that goes to it
  // and not the one the dialog started with.
  const auto pickTag = [&, d] {
    pickCode({"Indices", TDictQZ::alias(SetTable::Indices), "TAG", 1, "TABLA", base::Value(destination),
              tagGet.get(), tagSay.get(), d});
  };
  controls::TButton::ReDefine(kRelOriginPicker, pickOrigin, *dlg, [lModify] { return !lModify; });
  controls::TButton::ReDefine(kRelDestinationPicker, pickDestination, *dlg);
  controls::TButton::ReDefine(kRelTagPicker, pickTag, *dlg);
  pickOnPlusKey(*originGet, pickOrigin);
  pickOnPlusKey(*destinationGet, pickDestination);
  pickOnPlusKey(*tagGet, pickTag);
  // The builder works on the origin table, the same one TI_LCHECKRELACION checks the expression
  // against.
  controls::TButton::ReDefine(kRelSearchBuilder, [&] { openExpressionBuilder(origin, searchGet.get()); }, *dlg);
  // Copies every edited variable back, then saves. The dialog closes only if the save succeeds;
  // otherwise it stays open with the user's text.
  controls::TButton::ReDefine(400, [&, d] {
    v[kRelOrigin] = base::Value(origin);
    v[kRelSearch] = base::Value(search);
    v[kRelDestination] = base::Value(destination);
    v[kRelTag] = base::Value(tag);
    v[kRelDescription] = base::Value(description);
    v[kRelDirect] = base::Value(direct);
    v[kRelProducts] = base::Value(products);
    if (saveEditedRelation(values, lModify)) d->End(gui::IDOK);
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  controls::TButton::ReDefine(402, [] {}, *dlg);
  // The controls and handlers refer to the local variables above, which is sound because this call
  // lasts until the dialog is closed.
  dlg->Activate(true);
  // Done after accepting and cancelling alike.
  editors::refreshEditorWindow(kRelationSlot);
}

// =============================================================================================
// 4. The chained rows and the window
// =============================================================================================

bool fillChainedRows(std::string_view cScratchAlias, double nIdRel) {
  // The scratch table is emptied first, so it holds the rows of one relation at a time. If it is
  // missing or cannot be emptied, nothing is copied.
  dbf::WorkArea* scratch = dbf::areaOf(cScratchAlias);
  if (scratch == nullptr || !scratch->zap()) return false;
  const std::string relTab = TDictQZ::alias(SetTable::RelTab);
  bool ok = true;
  // Step rows with 0 as their fourth value are left out here, unlike in the deletions, which take
  // them all. One row that fails to be added makes the answer false, but the others are still
  // tried.
  for (const base::Value& row : editors::readRows(relTab, chainedRowsOf(nIdRel, true, true, true)))
    ok = editors::appendRow(cScratchAlias, row) && ok;
  (void)scratch->goTop();
  return ok;
}

bool CheckInd(std::string_view cScratchAlias) {
  // Shows the chained rows of the relation the window stands on, so it needs a current, undeleted
  // record.
  dbf::WorkArea* area = dbf::areaOf(TDictQZ::alias(SetTable::Relacion));
  if (area == nullptr || area->eof() || area->deleted()) return false;
  (void)fillChainedRows(cScratchAlias, fieldNumber(*area, "IDREL"));
  // With no scratch table there is nothing to show: the answer is true and no dialog opens.
  dbf::WorkArea* scratch = dbf::areaOf(cScratchAlias);
  if (scratch == nullptr) return true;
  auto dlg = controls::TDialog::Resource(std::to_string(kChainedRelationsDialog));
  controls::TDialog* d = dlg.get();
  auto source = std::make_shared<controls::TableSource>(scratch->number(), std::vector<std::string>{"TABORIGEN", "TABDESTINO"});
  controls::TWBrowse::ReDefine(110, source, {"Origen", "Destino"}, {100, 100}, *dlg);
  controls::TButton::ReDefine(400, [d] { d->End(gui::IDOK); }, *dlg);
  controls::TButton::ReDefine(402, [d] { d->End(gui::IDCANCEL); }, *dlg);
  dlg->Activate(true);
  // Both buttons only close the dialog, so the answer does not depend on which one was used.
  return true;
}

bool Relaciones() {
  // Only one relations window exists at a time: a second call shows the open one and creates no
  // further scratch table.
  if (auto open = editors::editorWindow(kRelationSlot)) {
    open->Show();
    return true;
  }
  const std::string relTab = TDictQZ::alias(SetTable::RelTab);
  if (dbf::areaOf(relTab) == nullptr) return false;
  // Without a configured temporary folder the scratch table goes to the current one.
  std::string folder = dictionaryClassData().cTempPath;
  if (folder.empty()) folder = ".\\";
  auto scratch = TTEmporal::Create(base::Value(relTab), folder);
  // A scratch object that was made but did not succeed still has to be ended; only a null one has
  // nothing to release.
  if (!scratch || !scratch->lExito || scratch->acAlias.empty()) {
    if (scratch) scratch->End();
    return false;
  }
  // A copy of the name, which the button's handler keeps for as long as the window lives.
  const std::string scratchAlias = scratch->acAlias[0];
  if (!scratch->CreateIndex(scratchAlias, {{"Indice", "TabOrigen"}})) {
    scratch->End();
    return false;
  }
  // From here the window's closing handler shares the scratch table: it keeps it alive while the
  // window is open and ends it on closing.
  auto brw = editors::openEditorWindow(
      kRelationSlot, "Relaciones", SetTable::Relacion, "Relaciones", false,
      [scratchAlias](TBrwDataQZ& b) {
        b.bAdd = [] { MngRelaciones(false); };
        b.bEdit = [] { MngRelaciones(true); };
        b.bDel = [] { (void)DelRelacion(); };
        b.aExtraButtons.push_back({"TD_TABLAS", "Relaciones indirectas", "Chequear relaciones indirectas generadas",
                                   [scratchAlias] { (void)CheckInd(scratchAlias); }});
      },
      [scratch] { scratch->End(); });
  // No window means that the scratch table has to be ended here.
  if (!brw) {
    scratch->End();
    return false;
  }
  return true;
}

}  // namespace dictionary
