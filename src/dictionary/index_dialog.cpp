// The dialog of an index tag (contract in index_dialog.h).
#include "dictionary/index_dialog.h"

#include <memory>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/editor_hooks.h"
#include "dictionary/index_editing.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/delrecord.h"

namespace dictionary {

namespace {

using detail::rowLogical;
using detail::rowText;

// Adds, edits and deletes index tag rows of the dictionary. MngIndice loads the values into padded
// strings bound to the edit fields; accepting trims them into a fresh IndexValues and hands it to
// acceptIndex, which checks and writes it. DelIndice works directly on the current Indices row.
// Once past their opening checks, both repaint the indexes window, whatever the outcome.
constexpr int kIndexesSlot = 3;

}  // namespace

bool MngIndice(std::string_view cTable, ModelActionKind nAction) {
  dbf::WorkArea* indices = dbf::areaOf(TDictQZ::alias(SetTable::Indices));
  if (indices == nullptr || (nAction != ModelActionKind::Add && nAction != ModelActionKind::Modify)) return false;
  TableKeeper keep(TDictQZ::alias(SetTable::Indices));
  const bool adding = nAction == ModelActionKind::Add;
  // Adding may start from an empty table or a deleted row; editing needs a live row to load.
  const bool current = !indices->eof() && !indices->deleted();
  if (!adding && !current) return false;
  // Noted now so that accepting can return to this row, wherever Indices stands by then.
  const std::uint32_t recno = indices->recNo();

  IndexValues values;
  if (adding) {
    values.cTabla = base::allTrim(cTable);
    // An empty cTable falls back to the current row's table; with no live row either, the field
    // starts empty for the user to fill.
    if (values.cTabla.empty() && current) values.cTabla = base::allTrim(rowText(*indices, "TABLA"));
  } else {
    values.cTabla = base::allTrim(rowText(*indices, "TABLA"));
    values.cTag = base::allTrim(rowText(*indices, "TAG"));
    // The key and description lose only trailing blanks, so leading ones survive an edit, while
    // table and tag are trimmed on both sides.
    values.cExpresion = base::rTrim(rowText(*indices, "EXPRESION"));
    values.cDescripc = base::rTrim(rowText(*indices, "DESCRIPC"));
    // The dialog has no field for UNICO. It travels in values and is copied into edited on accept,
    // so an edit writes it back unchanged and a new tag gets false.
    values.lUnico = rowLogical(*indices, "UNICO");
  }
  std::string table = base::padR(values.cTabla, 10);
  std::string tag = base::padR(values.cTag, 15);
  std::string key = base::padR(values.cExpresion, 120);
  std::string description = base::padR(values.cDescripc, 60);

  auto dlg = controls::TDialog::Resource(std::to_string(kIndexDialog), nullptr,
                                         adding ? "Añadir índice" : "Editar índice");
  controls::TDialog* d = dlg.get();
  // Shared by the table field, the tag field and the table picker, so an existing row keeps the
  // table and tag that identify it.
  const auto whenAdding = [adding] { return adding; };
  auto tableGet = controls::TGet::ReDefine(kIndexTableGet, controls::SetGet(table), *dlg, "@!", {}, whenAdding);
  controls::TGet::ReDefine(kIndexTagGet, controls::SetGet(tag), *dlg, "@!", {}, whenAdding);
  auto keyGet = controls::TGet::ReDefine(kIndexKeyGet, controls::SetGet(key), *dlg);
  controls::TGet::ReDefine(kIndexDescriptionGet, controls::SetGet(description), *dlg);
  const auto pickTable = [&, d] {
    pickCode({"Tablas", TDictQZ::alias(SetTable::Tablas), "TABLA", 1, {}, {}, tableGet.get(), nullptr, d});
  };
  controls::TButton::ReDefine(kIndexTablePicker, pickTable, *dlg, whenAdding);
  pickOnPlusKey(*tableGet, pickTable);
  // The table is read at the click, so the builder gets what the field holds then, not the value
  // the dialog opened with.
  controls::TButton::ReDefine(kIndexKeyBuilder, [&] { openExpressionBuilder(base::allTrim(table), keyGet.get()); },
                              *dlg);
  bool saved = false;
  controls::TButton::ReDefine(400, [&, d] {
    IndexValues edited = values;
    edited.cTabla = base::upper(base::allTrim(table));
    edited.cTag = base::upper(base::allTrim(tag));
    edited.cExpresion = base::rTrim(key);
    edited.cDescripc = base::rTrim(description);
    // The tag being edited is the row written.
    if (!adding && !indices->goTo(recno)) return;
    if (acceptIndex(edited, adding)) {
      saved = true;
      d->End(gui::IDOK);
    }
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  dlg->Activate(true);
  refreshDictionaryWindow(kIndexesSlot);
  return saved;
}

bool DelIndice() {
  dbf::WorkArea* indices = dbf::areaOf(TDictQZ::alias(SetTable::Indices));
  if (indices == nullptr || indices->eof() || indices->deleted()) return false;
  // LDELRECORD is given no alias, so Indices is selected around the call and the earlier area is
  // selected again whether or not the row was deleted.
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(indices->number());
  const bool deleted = frame::LDELRECORD();
  (void)dbf::selectArea(previous);
  refreshDictionaryWindow(kIndexesSlot);
  return deleted;
}

}  // namespace dictionary
