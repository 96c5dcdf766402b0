// A table's description brought up to date from its real file (contract in table_structure.h).
//
// Sections:
//   1. The differences of two field lists
//   2. Reading a file's structure
//   3. Replacing a table's Campos and Indices rows
//   4. ActualTabla and ActualIndices: the questions around the replacement
//   5. Importing a table
#include "dictionary/table_structure.h"

#include <algorithm>
#include <map>

#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/messages_p.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/ttemporal.h"
#include "frame/config_paths.h"
#include "frame/folders.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"
#include "frame/views.h"
#include "gui/common_dialogs.h"
#include "os/file.h"
#include "os/winpath.h"

namespace dictionary {

namespace {

using base::Value;
using detail::rowNumber;
using detail::rowText;
using detail::sayLocked;

constexpr int kTableNameWidth = 10;

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. The differences of two field lists
// ---------------------------------------------------------------------------------------------

std::vector<DifferenceRow> structureDifferences(std::string_view cTable, const std::vector<FieldRow>& oldFields,
                                                const std::vector<FieldRow>& newFields) {
  std::vector<DifferenceRow> rows;
  const std::size_t count = std::max(oldFields.size(), newFields.size());
  for (std::size_t i = 0; i < count; ++i) {
    DifferenceRow row;
    row.cTabla = std::string(cTable);
    if (i < oldFields.size()) row.oldField = oldFields[i];
    if (i < newFields.size()) row.newField = newFields[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// 2. Reading a file's structure
// ---------------------------------------------------------------------------------------------

std::optional<FileStructure> readFileStructure(std::string_view cFichero, std::string_view cFolder, bool lSilent) {
  const int previous = dbf::currentAreaNumber();
  std::string fileAlias;
  frame::VIEWBEGIN(lSilent);
  frame::VIEWADD(base::allTrim(cFichero), &fileAlias, {}, {}, false, false, cFolder);
  const int view = frame::NOPENVIEW();
  if (view == 0) {
    (void)dbf::selectArea(previous);
    return std::nullopt;
  }
  FileStructure structure;
  if (dbf::WorkArea* file = dbf::areaOf(fileAlias)) {
    for (int i = 1; i <= file->fieldCount(); ++i)
      structure.fields.push_back(
          {i, file->fieldName(i), std::string(1, file->fieldType(i)), file->fieldLen(i), file->fieldDec(i)});
    for (const dbf::WorkArea::OrderInfo& order : file->orders()) structure.tags.push_back({order.name, order.key});
  }
  (void)frame::RESTOREVIEW(view);
  (void)dbf::selectArea(previous);
  return structure;
}

// ---------------------------------------------------------------------------------------------
// 3. Replacing a table's Campos and Indices rows
// ---------------------------------------------------------------------------------------------

namespace {

// The live rows of one table in Campos or Indices (both keyed first by the table padded to 10), in
// key order: their record numbers and copies.
struct DescribedRows {
  std::vector<std::uint32_t> recnos;
  std::vector<Value> copies;
};

DescribedRows rowsOfTable(dbf::WorkArea& area, std::string_view cTable) {
  DescribedRows rows;
  const std::string wanted = base::upper(base::allTrim(cTable));
  if (!area.setOrderNumber(1)) return rows;
  const std::string key = base::padR(wanted, kTableNameWidth);
  if (!area.seek(Value(key), false)) return rows;
  while (!area.eof() && detail::sameName(rowText(area, "TABLA"), wanted)) {
    rows.recnos.push_back(area.recNo());
    rows.copies.push_back(frame::recordCopy(area));
    if (!area.skip(1)) break;
  }
  return rows;
}

// The value of a field in a row copy of `area` (nil when the field is not there).
Value copiedField(dbf::WorkArea& area, const Value& copy, std::string_view name) {
  const int pos = area.fieldPos(name);
  if (pos <= 0 || !copy.isArray() || static_cast<std::size_t>(pos) > copy.array()->size()) return Value();
  return (*copy.array())[static_cast<std::size_t>(pos - 1)];
}

// One replacement of rows in one dictionary table: the old rows locked, the new ones appended
// beside them, then either the old rows deleted (commit) or the new ones (rollback).
class RowSwap {
 public:
  explicit RowSwap(dbf::WorkArea& area) : area_(area) {}
  ~RowSwap() { (void)area_.unlock(); }
  RowSwap(const RowSwap&) = delete;
  RowSwap& operator=(const RowSwap&) = delete;

  // Locks every old row, adding to the locks held; false at the first one another holder has.
  bool lockAll(const std::vector<std::uint32_t>& recnos) {
    old_ = recnos;
    for (std::uint32_t recno : recnos)
      if (!area_.rLock(recno, true)) return false;
    return true;
  }
  // Appends a row (locked, kept locked) and writes the named values; false when either fails.
  bool add(const std::vector<std::pair<std::string, Value>>& values) {
    if (!area_.append(true)) return false;
    added_.push_back(area_.recNo());
    for (const auto& [name, value] : values)
      if (!area_.fieldPut(name, value)) return false;
    return true;
  }
  bool commit() { return removeAll(old_) && area_.commit(); }
  // False when a new row could not be taken back: the table then holds the new rows beside the old.
  [[nodiscard]] bool rollback() { return removeAll(added_) && area_.commit(); }

 private:
  bool removeAll(const std::vector<std::uint32_t>& recnos) {
    bool ok = true;
    for (std::uint32_t recno : recnos) ok = area_.goTo(recno) && area_.deleteRecord() && ok;
    return ok;
  }
  dbf::WorkArea& area_;
  std::vector<std::uint32_t> old_;
  std::vector<std::uint32_t> added_;
};

// The names compared as the dictionary compares them.
std::string nameKey(const Value& v) { return v.isText() ? base::upper(base::allTrim(v.text())) : std::string(); }

// The Campos row of a field of the file, as an import writes it, keeping what an old row of the
// same name says about it.
std::vector<std::pair<std::string, Value>> camposRow(const std::string& table, const FieldRow& field,
                                                     dbf::WorkArea& campos, const Value* old) {
  std::vector<std::pair<std::string, Value>> row = {
      {"TABLA", Value(table)},          {"ORDEN", Value(field.nOrden)},       {"CAMPO", Value(field.cCampo)},
      {"TIPO", Value(field.cTipo)},     {"LONGITUD", Value(field.nLongitud)}, {"DECIMAL", Value(field.nDecimal)},
      {"DESCRIPC", Value(field.cCampo)}, {"VISIBLE", Value("S")},             {"ANCHOMAX", Value(field.nLongitud)}};
  if (old == nullptr) return row;
  auto set = [&row](const std::string& name, const Value& v) {
    auto it = std::find_if(row.begin(), row.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != row.end())
      it->second = v;
    else
      row.emplace_back(name, v);
  };
  for (const char* name : {"DESCRIPC", "VISIBLE", "MASCARA", "VALORES", "DIVISA", "FUNCTIT", "PRODUCTOS"})
    set(name, copiedField(campos, *old, name));
  // A display width the specialist chose stays; one that only followed the old width follows the new.
  const Value oldWidth = copiedField(campos, *old, "LONGITUD");
  const Value oldShown = copiedField(campos, *old, "ANCHOMAX");
  if (oldShown.isNumber() && oldWidth.isNumber() && oldShown.number() != oldWidth.number()) set("ANCHOMAX", oldShown);
  return row;
}

std::vector<std::pair<std::string, Value>> indicesRow(const std::string& table, int position, const TagDescription& tag,
                                                      dbf::WorkArea& indices, const Value* old) {
  std::vector<std::pair<std::string, Value>> row = {{"TABLA", Value(table)},        {"ORDEN", Value(position)},
                                                    {"TAG", Value(tag.name)},       {"EXPRESION", Value(tag.key)},
                                                    {"DESCRIPC", Value(tag.name)}, {"UNICO", Value(false)}};
  if (old == nullptr) return row;
  row[4].second = copiedField(indices, *old, "DESCRIPC");
  row[5].second = copiedField(indices, *old, "UNICO");
  return row;
}

// The old rows of a description, by name (CAMPO or TAG), for what they carry over.
std::map<std::string, const Value*> byName(dbf::WorkArea& area, const DescribedRows& rows, std::string_view field) {
  std::map<std::string, const Value*> map;
  for (const Value& copy : rows.copies) map.emplace(nameKey(copiedField(area, copy, field)), &copy);
  return map;
}

// Replaces the Campos rows (when fields is given) and the Indices rows of a table.
bool replaceRows(std::string_view cTable, const std::vector<FieldRow>* fields, const std::vector<TagDescription>& tags,
                 std::vector<DifferenceRow>* diffs) {
  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  dbf::WorkArea* campos = dbf::areaOf(TDictQZ::alias(SetTable::Campos));
  dbf::WorkArea* indices = dbf::areaOf(TDictQZ::alias(SetTable::Indices));
  if (!tablas || !campos || !indices) return false;
  const std::string table = base::upper(base::allTrim(cTable));

  const DescribedRows oldFields = fields ? rowsOfTable(*campos, table) : DescribedRows{};
  const DescribedRows oldTags = rowsOfTable(*indices, table);

  RowSwap fieldSwap(*campos);
  RowSwap tagSwap(*indices);
  if (!fieldSwap.lockAll(oldFields.recnos) || !tagSwap.lockAll(oldTags.recnos)) {
    sayLocked();
    return false;
  }

  bool ok = true;
  if (fields) {
    const auto oldByName = byName(*campos, oldFields, "CAMPO");
    for (const FieldRow& field : *fields) {
      auto it = oldByName.find(base::upper(base::allTrim(field.cCampo)));
      ok = ok && fieldSwap.add(camposRow(table, field, *campos, it == oldByName.end() ? nullptr : it->second));
    }
  }
  const auto oldTagsByName = byName(*indices, oldTags, "TAG");
  int position = 0;
  for (const TagDescription& tag : tags) {
    auto it = oldTagsByName.find(base::upper(base::allTrim(tag.name)));
    ok = ok && tagSwap.add(indicesRow(table, ++position, tag, *indices, it == oldTagsByName.end() ? nullptr : it->second));
  }
  if (!ok) {
    const bool fieldsUndone = fieldSwap.rollback();
    const bool tagsUndone = tagSwap.rollback();
    if (!fieldsUndone || !tagsUndone) (void)frame::MsgStop(Value(kRowsNotUndoneText), Value("Atención"));
    return false;
  }
  // Every new row is written: now the old ones go.
  if (!fieldSwap.commit() || !tagSwap.commit()) return false;

  if (diffs && fields) {
    std::vector<FieldRow> before;
    for (const Value& copy : oldFields.copies)
      before.push_back({static_cast<int>(copiedField(*campos, copy, "ORDEN").number()),
                        copiedField(*campos, copy, "CAMPO").text(), copiedField(*campos, copy, "TIPO").text(),
                        static_cast<int>(copiedField(*campos, copy, "LONGITUD").number()),
                        static_cast<int>(copiedField(*campos, copy, "DECIMAL").number())});
    *diffs = structureDifferences(table, before, *fields);
  }
  return true;
}

}  // namespace

bool replaceTableDescription(std::string_view cTable, std::string_view cFichero, std::string_view cFolder,
                             std::vector<DifferenceRow>* diffs) {
  const int previous = dbf::currentAreaNumber();
  // The file first: a description is never taken away for a file that cannot be read.
  const std::optional<FileStructure> structure = readFileStructure(cFichero, cFolder);
  bool done = false;
  if (structure) done = replaceRows(cTable, &structure->fields, structure->tags, diffs);
  (void)dbf::selectArea(previous);
  return done;
}

// ---------------------------------------------------------------------------------------------
// 4. ActualTabla and ActualIndices
// ---------------------------------------------------------------------------------------------

namespace {

// The table's FICHERO, or "" when Tablas has no such table.
std::string ficheroOf(std::string_view cTable) {
  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  if (!tablas) return {};
  const std::uint32_t recno = tablas->recNo();
  const int order = tablas->orderNumber();
  std::string fichero;
  if (detail::seekTableRow(*tablas, cTable)) fichero = base::allTrim(rowText(*tablas, "FICHERO"));
  (void)tablas->setOrderNumber(order);
  (void)tablas->goTo(recno);
  return fichero;
}

// Asks for the table's file from the folder remembered under cKey; answers its folder (with its
// final "\"), or nullopt after saying why when there is none or it is another file.
std::optional<std::string> askForTableFile(std::string_view cKey, const std::string& fichero) {
  std::string start = frame::CGETCONFIGPATH(cKey);
  if (start.empty()) start = gui::kMyComputerFolder;
  std::vector<Value> args = {Value("*.dbf"), Value("Seleccione fichero"), Value(1), Value(start)};
  const std::optional<Value> answer = base::tryCallFunction("CGETFILEEX", args);
  const std::string file = answer && answer->isText() ? base::allTrim(answer->text()) : std::string();
  const std::string name = base::upper(base::allTrim(os::withoutExtension(os::fileNameOf(file))));
  if (file.empty() || !os::fileExists(file) || name != base::upper(fichero)) {
    (void)frame::MsgStop(Value(kWrongFileText), Value("Atención"));
    return std::nullopt;
  }
  const std::string folder = os::withFinalSeparator(os::folderOf(file));
  frame::SETCONFIGPATH(cKey, folder);
  return folder;
}

// The differences written to a scratch table of the temporary folder, kept on disk, and shown.
void showDifferences(const std::vector<DifferenceRow>& diffs) {
  if (diffs.empty()) return;
  auto f = [](const char* n, const char* t, int w) {
    return Value::makeArray({Value(n), Value(t), Value(w), Value(0)});
  };
  const Value structure = Value::makeArray({f("Tabla", "C", 10), f("Orden1", "N", 3), f("Campo1", "C", 15),
                                            f("Tipo1", "C", 1), f("Long1", "N", 3), f("Decimal1", "N", 3),
                                            f("Orden2", "N", 3), f("Campo2", "C", 15), f("Tipo2", "C", 1),
                                            f("Long2", "N", 3), f("Decimal2", "N", 3)});
  auto scratch = TTEmporal::Create(structure, dictionaryClassData().cTempPath);
  if (!scratch || !scratch->lExito || scratch->acAlias.empty()) return;
  const int previous = dbf::currentAreaNumber();
  if (dbf::WorkArea* area = dbf::areaOf(scratch->acAlias.front())) {
    // Every difference must be in the table before it is shown: a partial list would hide a change.
    bool written = true;
    for (const DifferenceRow& row : diffs) {
      auto put = [&](const std::optional<FieldRow>& field, const char* suffix) {
        if (!field) return true;
        const std::string s(suffix);
        return area->fieldPut("ORDEN" + s, Value(field->nOrden)) && area->fieldPut("CAMPO" + s, Value(field->cCampo)) &&
               area->fieldPut("TIPO" + s, Value(field->cTipo)) && area->fieldPut("LONG" + s, Value(field->nLongitud)) &&
               area->fieldPut("DECIMAL" + s, Value(field->nDecimal));
      };
      written = area->append() && area->fieldPut("TABLA", Value(row.cTabla)) && put(row.oldField, "1") &&
                put(row.newField, "2");
      if (!written) break;
    }
    written = written && area->commit();
    if (written) {
      (void)area->goTop();
      (void)dbf::selectArea(area->number());
      std::vector<Value> args = {Value(kDifferencesTitle)};
      (void)base::tryCallFunction("TI_BROWSE", args);
    } else {
      (void)frame::MsgStop(Value(kDifferencesNotWrittenText), Value("Atención"));
    }
  }
  (void)dbf::selectArea(previous);
  scratch->End(false);
}

}  // namespace

bool ActualTabla(std::string_view cTable) {
  if (!frame::MsgYesNo(Value(kActualTablaAsk), Value("Atención"))) return false;
  const std::string fichero = ficheroOf(cTable);
  const std::optional<std::string> folder = askForTableFile("tdictqz.actualtabla", fichero);
  if (!folder) return false;
  std::vector<DifferenceRow> diffs;
  const bool done = replaceTableDescription(cTable, fichero, *folder, &diffs);
  showDifferences(diffs);
  return done;
}

bool ActualIndices(std::string_view cTable) {
  const std::string fichero = ficheroOf(cTable);
  if (fichero.empty()) return false;
  if (!frame::MsgYesNo(Value(kActualIndicesAsk), Value("Atención"))) return false;
  const std::optional<std::string> folder = askForTableFile("tdictqz.actualindices", fichero);
  if (!folder) return false;
  const int previous = dbf::currentAreaNumber();
  const std::optional<FileStructure> structure = readFileStructure(fichero, *folder);
  const bool done = structure && replaceRows(cTable, nullptr, structure->tags, nullptr);
  (void)dbf::selectArea(previous);
  return done;
}

// ---------------------------------------------------------------------------------------------
// 5. Importing a table
// ---------------------------------------------------------------------------------------------

std::string importedTableName(std::string_view cFile) {
  std::string name = base::upper(base::allTrim(os::withoutExtension(os::fileNameOf(base::allTrim(cFile)))));
  const std::string folder = os::withFinalSeparator(os::folderOf(base::allTrim(cFile)));
  if (frame::LDREMTAL() && !os::fileExists(folder + "PRODUCTO.EXE") && name.size() >= 2)
    name.resize(name.size() - 2);
  return name;
}

bool DoImport(std::string_view cFile) {
  const std::string file = base::allTrim(cFile);
  if (file.empty() || !os::fileExists(file)) return false;
  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  if (!tablas) return false;
  const int previous = dbf::currentAreaNumber();
  const std::string table = importedTableName(file);
  const std::string fileName = os::withoutExtension(os::fileNameOf(file));
  const std::string folder = os::withFinalSeparator(os::folderOf(file));
  const std::uint32_t tablasRecno = tablas->recNo();
  const int tablasOrder = tablas->orderNumber();
  const bool exists = detail::seekTableRow(*tablas, table);
  (void)tablas->setOrderNumber(tablasOrder);
  (void)tablas->goTo(tablasRecno);
  if (exists) {
    (void)frame::MsgStop(Value("Ya existe una tabla con el nombre " + base::upper(fileName) + "." + "\n\r" +
                               "Deberá eliminar la tabla antes de añadir otra con el mismo nombre"),
                         Value("Atención"));
    (void)dbf::selectArea(previous);
    return false;
  }
  const std::optional<FileStructure> structure = readFileStructure(fileName, folder, true);
  if (!structure) {
    (void)frame::MsgStop(Value("Se ha producido algún error durante la apertura del fichero" + file + "." + "\n\r" +
                               "Compruebe que el fichero es accesible y no está corrupto"),
                         Value("Atención"));
    (void)dbf::selectArea(previous);
    return false;
  }
  // The fields and tags first, the table's row last: a table is never listed without its fields.
  bool done = replaceRows(table, &structure->fields, structure->tags, nullptr);
  if (done) {
    const std::string description =
        table.empty() ? table : base::upper(table.substr(0, 1)) + base::lower(table.substr(1));
    done = tablas->append() && tablas->fieldPut("TABLA", Value(table)) && tablas->fieldPut("FICHERO", Value(table)) &&
           tablas->fieldPut("RUTA", Value(base::upper(folder))) && tablas->fieldPut("DESCRIPC", Value(description)) &&
           tablas->fieldPut("VISIBLE", Value("S")) && tablas->fieldPut("EXACTA", Value(false)) &&
           tablas->fieldPut("TEMPORAL", Value(false)) && tablas->commit();
    done = tablas->unlock() && done;
  }
  (void)dbf::selectArea(previous);
  return done;
}

bool Import1Table() {
  constexpr const char* kKey = "tdictqz.import1table";
  std::string start = frame::CGETCONFIGPATH(kKey);
  if (start.empty()) start = gui::kMyComputerFolder;
  std::vector<Value> args = {Value("*.DBF"), Value("Seleccione un fichero"), Value(1), Value(start)};
  const std::optional<Value> answer = base::tryCallFunction("CGETFILEEX", args);
  const std::string file = answer && answer->isText() ? base::allTrim(answer->text()) : std::string();
  if (file.empty()) return false;
  if (!os::fileExists(file)) {
    (void)frame::MsgStop(Value(kFileMissingText), Value("Atención"));
    return false;
  }
  frame::SETCONFIGPATH(kKey, os::withFinalSeparator(os::folderOf(file)));
  return DoImport(file);
}

}  // namespace dictionary
