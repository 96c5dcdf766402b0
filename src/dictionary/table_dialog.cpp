// The dialog of a table's description and the opening of its file (contract in table_dialog.h).
#include "dictionary/table_dialog.h"

#include <memory>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/relative_folder.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/table_editing.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"
#include "frame/views.h"

namespace dictionary {

namespace {

using base::Value;
using detail::rowLogical;
using detail::rowText;

constexpr int kTablesSlot = 1;

// Positions of the Tablas fields in a row copy.
enum : std::size_t { kTabla, kRuta, kFichero, kDescripc, kExacta, kVisible, kTemporal, kProductos, kTablasFields };

std::string tableRowText(const base::Array& row, std::size_t i) { return i < row.size() ? row[i].textOr({}) : std::string(); }
bool tableRowLogical(const base::Array& row, std::size_t i) { return i < row.size() && row[i].isLogical() && row[i].logical(); }

}  // namespace

bool EditTable(std::string_view cTable) {
  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  if (tablas == nullptr) return false;
  Value values;
  std::string oldName;
  {
    // The keeper lives only for this block: the row copy and the old name are taken out of it, and
    // the dialog then works on those alone.
    TableKeeper keep(TDictQZ::alias(SetTable::Tablas));
    std::string table(base::allTrim(cTable));
    // Without a name the current row is meant. At end of file or on a deleted row the name stays
    // empty, and seekTableRow answers false for that.
    if (table.empty() && !tablas->eof() && !tablas->deleted()) table = base::allTrim(rowText(*tablas, "TABLA"));
    if (!detail::seekTableRow(*tablas, table)) return false;
    values = frame::recordCopy(*tablas);
    oldName = base::allTrim(rowText(*tablas, "TABLA"));
  }
  // The save handler writes the copy by position without a bounds check, so a shorter copy is
  // turned down here.
  if (!values.isArray() || values.array()->size() < kTablasFields) return false;
  const base::Array& row = *values.array();
  // The edited texts are padded to a fixed length to give the fields room to type in; the padding
  // is trimmed off again before saving.
  std::string name = base::padR(tableRowText(row, kTabla), 10);
  std::string description = base::padR(tableRowText(row, kDescripc), 60);
  std::string file = base::padR(tableRowText(row, kFichero), 50);
  std::string folder = base::padR(tableRowText(row, kRuta), 100);
  bool exact = tableRowLogical(row, kExacta);
  // Kept as the text "S" or "N" in the table, unlike the other two marks, which are logical.
  bool visible = base::allTrim(tableRowText(row, kVisible)) == "S";
  bool temporary = tableRowLogical(row, kTemporal);
  std::string products = base::padR(tableRowText(row, kProductos), 100);

  auto dlg = controls::TDialog::Resource(std::to_string(kTableDialog));
  controls::TDialog* d = dlg.get();
  controls::TGet::ReDefine(kTableNameGet, controls::SetGet(name), *dlg, "@!");
  controls::TGet::ReDefine(kTableDescriptionGet, controls::SetGet(description), *dlg);
  // The condition is always false, so the file name is shown but cannot be edited.
  controls::TGet::ReDefine(kTableFileGet, controls::SetGet(file), *dlg, {}, {}, [] { return false; });
  auto folderGet =
      controls::TGet::ReDefine(kTableFolderGet, controls::SetGet(folder), *dlg, {}, {}, [&exact] { return exact; });
  // The folder field and the relative-path button depend on this box, so each change has their
  // conditions evaluated again.
  controls::TCheckBox::ReDefine(kTableExactCheck, controls::SetGet(exact), *dlg, [d] { d->AEvalWhen(); });
  controls::TCheckBox::ReDefine(kTableVisibleCheck, controls::SetGet(visible), *dlg);
  controls::TCheckBox::ReDefine(kTableTemporaryCheck, controls::SetGet(temporary), *dlg);
  controls::TGet::ReDefine(kTableProductsGet, controls::SetGet(products), *dlg);
  controls::TButton::ReDefine(kTableRelativeButton, [&, g = folderGet.get()] {
    // Moves the text being typed into folder before it is read; without it the conversion would
    // use the earlier value.
    g->Assign();
    const std::string relative = TI_CRUTARELATIVA(base::allTrim(folder));
    if (relative.empty()) return;
    // Padded again to the 100 characters the field started with, so that there is still room to
    // type after the conversion.
    folder = base::padR(relative, 100);
    g->Refresh();
  }, *dlg, [&exact] { return exact; });
  controls::TButton::ReDefine(402, [] {}, *dlg);
  bool saved = false;
  controls::TButton::ReDefine(400, [&, d] {
    // The folder is required only with the exact mark, because OpenTable uses RUTA only then.
    if (base::isBlank(name) || base::isBlank(description) || (exact && base::isBlank(folder))) {
      (void)frame::MsgStop(Value(kEmptyValueText), Value("Atención"));
      return;
    }
    // Starting from the original copy keeps the values the dialog does not change, such as
    // FICHERO.
    base::Array edited = *values.array();
    edited[kTabla] = Value(base::upper(base::allTrim(name)));
    edited[kDescripc] = Value(base::rTrim(description));
    edited[kRuta] = Value(base::allTrim(folder));
    edited[kExacta] = Value(exact);
    edited[kVisible] = Value(visible ? "S" : "N");
    edited[kTemporal] = Value(temporary);
    edited[kProductos] = Value(base::rTrim(products));
    // The old name goes along because the name itself may have been edited. When saving fails the
    // dialog stays open with the typed values.
    if (TI_SAVETABLE(Value::makeArray(std::move(edited)), oldName)) {
      saved = true;
      d->End(gui::IDOK);
    }
  }, *dlg);
  controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  // The handlers hold references to the local variables above, so these must outlive the dialog;
  // saved is read only after it has ended.
  dlg->Activate(true);
  // Runs after a cancel as well as after a save.
  refreshDictionaryWindow(kTablesSlot);
  return saved;
}

// Looks up the file and folder in Tablas, then opens the file as a view of its own. An empty
// vector means failure, and *pView is written only on success.
std::vector<std::string> OpenTable(std::string_view cTable, int* pView, std::string_view cFolder) {
  std::string fichero, folder;
  {
    TableKeeper keep(TDictQZ::alias(SetTable::Tablas));
    dbf::WorkArea* tablas = keep.area();
    if (tablas == nullptr || !detail::seekTableRow(*tablas, cTable)) {
      (void)frame::MsgStop(Value("Tabla " + base::allTrim(cTable) + " no encontrada"));
      return {};
    }
    fichero = base::allTrim(rowText(*tablas, "FICHERO"));
    const std::string ruta = base::allTrim(rowText(*tablas, "RUTA"));
    // RUTA wins only when EXACTA is set and RUTA is not blank; otherwise the table is looked for
    // in cFolder.
    folder = rowLogical(*tablas, "EXACTA") && !ruta.empty() ? ruta : base::allTrim(cFolder);
  }
  // The folder is passed on as a prefix, so "C:\Data" becomes "C:\Data\". An empty one stays
  // empty, since a lone separator would mean the root.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += "\\";
  std::string alias;
  // The order matters: the view is begun, the file added to it, and only NOPENVIEW opens it and
  // gives its number, 0 for failure.
  frame::VIEWBEGIN();
  frame::VIEWADD(fichero, &alias, {fichero}, {}, false, false, folder);
  const int view = frame::NOPENVIEW();
  if (view == 0) return {};
  // Leaves the new table selected and on its first order, ready for the caller.
  if (dbf::WorkArea* area = dbf::areaOf(alias)) {
    (void)area->setOrderNumber(1);
    (void)dbf::selectArea(area->number());
  }
  if (pView != nullptr) *pView = view;
  return {alias};
}

}  // namespace dictionary
