// The rules around a field of the dictionary (contract in field_editing.h).
#include "dictionary/field_editing.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "dictionary/field_rules.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/locks.h"
#include "frame/msgbox.h"

namespace dictionary {

namespace {

using base::Value;
using detail::rowText;
using detail::sameName;

// Checks whether a dictionary field may be renamed or deleted, and writes its rows. The searches
// go through forRowsOfTable, a record-by-record walk that compares names and skips deleted rows,
// so they depend on no index. fieldNameProblem joins the duplicate search and fieldUse into one
// verdict, which TI_LSAVECAMPO asks for before it touches a table; DelCampo applies the looser
// substring tests instead. Both writers lock first, then write, commit and unlock. Names are
// trimmed before they are searched for or stored.
constexpr int kTableNameWidth = 10;
constexpr int kFieldNameWidth = 15;

// The cast matters: isalnum is undefined for a negative char, which an accented letter can be
// where char is signed.
bool isFieldNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Walks the live rows of `area` whose field cTableField names cTable, calling visit on each until it
// answers false. The rows are walked in record order: the tables are small and this needs no tag.
template <typename Visit>
void forRowsOfTable(dbf::WorkArea& area, std::string_view cTableField, std::string_view cTable, Visit visit) {
  // The count is read once, so rows appended during the walk are not visited.
  const std::uint32_t count = area.lastRec();
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    // A record that cannot be reached is passed over like a deleted one; neither ends the walk.
    if (!area.goTo(recno) || area.deleted()) continue;
    if (!sameName(rowText(area, cTableField), cTable)) continue;
    // Stopping here leaves the area on the accepted row, while a full walk leaves it further on.
    // Callers that need a row therefore keep its number.
    if (!visit(area)) return;
  }
}

// Moves Campos to the row of cField of cTable, compared whole; false when there is none.
bool seekFieldRow(dbf::WorkArea& campos, std::string_view cTable, std::string_view cField) {
  // The number is remembered and the area sent there again at the end, so success means that
  // Campos stands on the field's row, as DelCampo needs for its lock.
  bool found = false;
  std::uint32_t at = 0;
  forRowsOfTable(campos, "TABLA", cTable, [&](dbf::WorkArea& a) {
    if (!sameName(rowText(a, "CAMPO"), cField)) return true;
    found = true;
    at = a.recNo();
    return false;
  });
  return found && campos.goTo(at);
}

// The relations from cTable whose search expression holds cField, compared as TI_LNOINDICE does.
bool relationHoldsField(std::string_view cTable, std::string_view cField, bool wholeWord) {
  // wholeWord picks the strictness: for the field NUM, an EXPBUSCAR of "NUMERO" counts as a use
  // when it is false (DelCampo) and not when it is true (fieldUse).
  TableKeeper keep(TDictQZ::alias(SetTable::Relacion));
  dbf::WorkArea* rel = keep.area();
  // Without an open Relacion table no relation can hold the field, so the answer is false.
  if (!rel) return false;
  const std::string field = base::upper(base::allTrim(cField));
  bool used = false;
  forRowsOfTable(*rel, "TABORIGEN", cTable, [&](dbf::WorkArea& a) {
    const std::string search = base::upper(rowText(a, "EXPBUSCAR"));
    used = wholeWord ? namesWord(search, field) : search.find(field) != std::string::npos;
    // The first relation that matches ends the walk.
    return !used;
  });
  return used;
}

}  // namespace

// Tries each occurrence until one has no name character on either side. In "NUMERO + NUM" the name
// NUM is found at 0, where the E after it rejects it, then at 9, where a space precedes it and the
// text ends, so the answer is true.
bool namesWord(std::string_view cText, std::string_view cName) {
  const std::string text = base::upper(cText);
  const std::string name = base::upper(base::allTrim(cName));
  // An empty string is found at position 0 of any text, so without this test a blank name could
  // pass for a word.
  if (name.empty()) return false;
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool startOk = at == 0 || !isFieldNameChar(text[at - 1]);
    const std::size_t end = at + name.size();
    const bool endOk = end >= text.size() || !isFieldNameChar(text[end]);
    if (startOk && endOk) return true;
  }
  return false;
}

bool TI_LNOINDICE(std::string_view cAliasIndices, std::string_view cTable, std::string_view cField) {
  TableKeeper keep(cAliasIndices);
  dbf::WorkArea* indices = keep.area();
  // A table of indices that is not open counts as holding no key, so it does not block a deletion.
  if (!indices) return true;
  const std::string field = base::upper(base::allTrim(cField));
  bool none = true;
  forRowsOfTable(*indices, "TABLA", cTable, [&](dbf::WorkArea& a) {
    // An empty field name is found in any key, so one index row of the table is enough to answer
    // false for it.
    if (base::upper(rowText(a, "EXPRESION")).find(field) != std::string::npos) none = false;
    return none;
  });
  return none;
}

// Looks in the indices, then the relations, then the stored expressions, and reports just the
// first use found. Each keeper lives only as long as its if statement, so it is gone before the
// next table is visited.
std::optional<std::string> fieldUse(std::string_view cTable, std::string_view cField) {
  if (TableKeeper keep(TDictQZ::alias(SetTable::Indices)); keep.area()) {
    std::string tag;
    forRowsOfTable(*keep.area(), "TABLA", cTable, [&](dbf::WorkArea& a) {
      if (namesWord(rowText(a, "EXPRESION"), cField)) tag = base::allTrim(rowText(a, "TAG"));
      return tag.empty();
    });
    if (!tag.empty()) return "El campo forma parte de la expresión del índice " + tag;
  }
  if (relationHoldsField(cTable, cField, true)) return std::string("El campo forma parte de una relación");
  if (TableKeeper keep(TDictQZ::alias(SetTable::Expresio)); keep.area()) {
    std::string code;
    forRowsOfTable(*keep.area(), "TABLA", cTable, [&](dbf::WorkArea& a) {
      if (namesWord(rowText(a, "EXPRESION"), cField)) code = base::allTrim(rowText(a, "CODIGO"));
      return code.empty();
    });
    if (!code.empty()) return "El campo forma parte de la expresión " + code;
  }
  return std::nullopt;
}

std::optional<std::string> fieldNameProblem(std::string_view cTable, std::string_view cOldName,
                                            std::string_view cNewName) {
  if (base::allTrim(cNewName).empty()) return std::string("El nombre del campo no puede estar vacío");
  // An unchanged name must leave here, before the duplicate search, which would find the field's
  // own row and refuse it. sameName decides what counts as unchanged.
  if (sameName(cOldName, cNewName)) return std::nullopt;
  {
    TableKeeper keep(TDictQZ::alias(SetTable::Campos));
    if (keep.area() && seekFieldRow(*keep.area(), cTable, cNewName)) return std::string(kDuplicateFieldText);
  }
  // A field being added has no old name that a key or expression could mention.
  if (base::allTrim(cOldName).empty()) return std::nullopt;
  if (auto use = fieldUse(cTable, cOldName)) return "No se puede cambiar el nombre del campo.\n\r" + *use;
  return std::nullopt;
}

bool DelCampo(std::string_view cTable, std::string_view cField) {
  if (!frame::MsgYesNo(Value(kDeleteFieldAsk), Value("Atención"))) return false;
  // The substring tests refuse more than a rename does: an index on NUMERO also blocks deleting
  // NUM.
  if (!TI_LNOINDICE(TDictQZ::alias(SetTable::Indices), cTable, cField) || relationHoldsField(cTable, cField, false)) {
    (void)frame::MsgStop(Value(kFieldInKeyText), Value("Atención"));
    return true;
  }
  TableKeeper keep(TDictQZ::alias(SetTable::Campos));
  dbf::WorkArea* campos = keep.area();
  // A row that is already gone is no failure: the user agreed to go on, so the answer is true. The
  // seek must come before the lock, which is given no record number.
  if (!campos || !seekFieldRow(*campos, cTable, cField)) return true;
  if (!frame::LNETRECLOCK()) return false;
  const bool deleted = campos->deleteRecord() && campos->commit();
  // unlock stands first so that the row is released even when the deletion failed.
  return campos->unlock() && deleted;
}

bool TI_LSAVECAMPO(const FieldValues& values, std::string_view cOldName) {
  const Value title("Atención");
  const std::string table = base::upper(base::allTrim(values.cTabla));
  const std::string name = base::upper(base::allTrim(values.cCampo));
  // The checks run one after the other and the first refusal ends the save, so the user sees one
  // message at a time.
  if (auto problem = fieldSizeProblem(values.cTipo, values.nLongitud, values.nDecimal)) {
    (void)frame::MsgStop(Value(*problem), title);
    return false;
  }
  if (auto problem = fieldNameProblem(table, cOldName, name)) {
    (void)frame::MsgStop(Value(*problem), title);
    return false;
  }
  dbf::WorkArea* campos = dbf::areaOf(TDictQZ::alias(SetTable::Campos));
  dbf::WorkArea* campoRes = dbf::areaOf(TDictQZ::alias(SetTable::CampoRes));
  if (!campos || !campoRes) return false;
  // The selected area is remembered here and selected again after the writing.
  const int previous = dbf::currentAreaNumber();
  const bool modify = !base::allTrim(cOldName).empty();

  // Everything that will change is locked before anything is written.
  std::uint32_t fieldRow = 0;
  int orden = 0;
  // One walk yields both the highest ORDEN and the row to modify. With ORDEN 1, 2 and 5 in the
  // table a new field gets 6; in a table without fields it gets 1. fieldRow stays 0 when the old
  // name is not found.
  forRowsOfTable(*campos, "TABLA", table, [&](dbf::WorkArea& a) {
    orden = std::max(orden, static_cast<int>(detail::rowNumber(a, "ORDEN")));
    if (modify && sameName(rowText(a, "CAMPO"), cOldName)) fieldRow = a.recNo();
    return true;
  });
  std::vector<std::uint32_t> oldValues;
  // The coded values are collected under the old name, since a rename stores the new ones under
  // another.
  if (modify) {
    forRowsOfTable(*campoRes, "TABLA", table, [&](dbf::WorkArea& a) {
      if (sameName(rowText(a, "CAMPO"), cOldName)) oldValues.push_back(a.recNo());
      return true;
    });
  }
  // Adding has nothing to lock and starts as granted; modifying needs the row to have been found.
  bool locked = !modify || fieldRow != 0;
  if (locked && modify) locked = campos->rLock(fieldRow, true);
  // After one refusal no further lock is requested, and those already obtained are released below.
  for (std::uint32_t recno : oldValues) locked = locked && campoRes->rLock(recno, true);
  if (!locked) {
    (void)campos->unlock();
    (void)campoRes->unlock();
    // A field that has vanished returns without the message about locked records, which would be
    // untrue.
    if (modify && fieldRow == 0) return false;
    (void)frame::MsgAlert(Value(frame::kRecordLockedText), Value("Acceso denegado"));
    return false;
  }

  bool ok = true;
  // ok comes last in the expression so that one failed deletion does not keep the remaining rows
  // from being tried.
  for (std::uint32_t recno : oldValues) ok = campoRes->goTo(recno) && campoRes->deleteRecord() && ok;
  for (const auto& [valor, resulta] : values.aValores) {
    ok = campoRes->append(true) && campoRes->fieldPut("TABLA", Value(table)) &&
         campoRes->fieldPut("CAMPO", Value(name)) && campoRes->fieldPut("VALOR", Value(valor)) &&
         campoRes->fieldPut("RESULTA", Value(resulta)) && ok;
  }
  // The commit precedes the unlock, so that others cannot lock the rows before the change is
  // stored.
  ok = campoRes->commit() && ok;
  (void)campoRes->unlock();

  if (modify) {
    ok = campos->goTo(fieldRow) && ok;
  } else {
    // ORDEN is written only here, so a modified field keeps its place in the table.
    ok = campos->append(true) && campos->fieldPut("ORDEN", Value(orden + 1)) && ok;
  }
  // VALORES is derived from the list and the type name is turned into its code, so "Fecha" is
  // stored as "D".
  const std::vector<std::pair<const char*, Value>> row = {
      {"TABLA", Value(table)},
      {"CAMPO", Value(name)},
      {"TIPO", Value(typeCodeOfName(values.cTipo))},
      {"LONGITUD", Value(values.nLongitud)},
      {"DECIMAL", Value(values.nDecimal)},
      {"DESCRIPC", Value(values.cDescripc)},
      {"VISIBLE", Value(values.lVisible ? "S" : "N")},
      {"MASCARA", Value(values.cMascara)},
      {"ANCHOMAX", Value(values.nAnchoMax)},
      {"VALORES", Value(!values.aValores.empty())},
      {"DIVISA", Value(values.cDivisa)},
      {"FUNCTIT", Value(values.cFuncTit)},
      {"PRODUCTOS", Value(values.cProductos)},
  };
  for (const auto& [field, value] : row) ok = campos->fieldPut(field, value) && ok;
  ok = campos->commit() && ok;
  (void)campos->unlock();
  (void)dbf::selectArea(previous);
  return ok;
}

}  // namespace dictionary
