// The rules around a field of the dictionary (contract in field_editing.h).
#include "dictionary/field_editing.h"

#include <cctype>

#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/tdictqz.h"
#include "dictionary/table_keeper.h"
#include "frame/locks.h"
#include "frame/msgbox.h"

namespace dictionary {

namespace {

using base::Value;
using detail::rowText;
using detail::sameName;

constexpr int kTableNameWidth = 10;
constexpr int kFieldNameWidth = 15;

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Walks the live rows of `area` whose field cTableField names cTable, calling visit on each until it
// answers false. The rows are walked in record order: the tables are small and this needs no tag.
template <typename Visit>
void forRowsOfTable(dbf::WorkArea& area, std::string_view cTableField, std::string_view cTable, Visit visit) {
  const std::uint32_t count = area.lastRec();
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    if (!area.goTo(recno) || area.deleted()) continue;
    if (!sameName(rowText(area, cTableField), cTable)) continue;
    if (!visit(area)) return;
  }
}

// Moves Campos to the row of cField of cTable, compared whole; false when there is none.
bool seekFieldRow(dbf::WorkArea& campos, std::string_view cTable, std::string_view cField) {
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
  TableKeeper keep(TDictQZ::alias(SetTable::Relacion));
  dbf::WorkArea* rel = keep.area();
  if (!rel) return false;
  const std::string field = base::upper(base::allTrim(cField));
  bool used = false;
  forRowsOfTable(*rel, "TABORIGEN", cTable, [&](dbf::WorkArea& a) {
    const std::string search = base::upper(rowText(a, "EXPBUSCAR"));
    used = wholeWord ? namesWord(search, field) : search.find(field) != std::string::npos;
    return !used;
  });
  return used;
}

}  // namespace

bool namesWord(std::string_view cText, std::string_view cName) {
  const std::string text = base::upper(cText);
  const std::string name = base::upper(base::allTrim(cName));
  if (name.empty()) return false;
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool startOk = at == 0 || !isNameChar(text[at - 1]);
    const std::size_t end = at + name.size();
    const bool endOk = end >= text.size() || !isNameChar(text[end]);
    if (startOk && endOk) return true;
  }
  return false;
}

bool TI_LNOINDICE(std::string_view cAliasIndices, std::string_view cTable, std::string_view cField) {
  TableKeeper keep(cAliasIndices);
  dbf::WorkArea* indices = keep.area();
  if (!indices) return true;
  const std::string field = base::upper(base::allTrim(cField));
  bool none = true;
  forRowsOfTable(*indices, "TABLA", cTable, [&](dbf::WorkArea& a) {
    if (base::upper(rowText(a, "EXPRESION")).find(field) != std::string::npos) none = false;
    return none;
  });
  return none;
}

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
  if (sameName(cOldName, cNewName)) return std::nullopt;
  {
    TableKeeper keep(TDictQZ::alias(SetTable::Campos));
    if (keep.area() && seekFieldRow(*keep.area(), cTable, cNewName)) return std::string(kDuplicateFieldText);
  }
  if (base::allTrim(cOldName).empty()) return std::nullopt;
  if (auto use = fieldUse(cTable, cOldName)) return "No se puede cambiar el nombre del campo.\n\r" + *use;
  return std::nullopt;
}

bool DelCampo(std::string_view cTable, std::string_view cField) {
  if (!frame::MsgYesNo(Value(kDeleteFieldAsk), Value("Atención"))) return false;
  if (!TI_LNOINDICE(TDictQZ::alias(SetTable::Indices), cTable, cField) || relationHoldsField(cTable, cField, false)) {
    (void)frame::MsgStop(Value(kFieldInKeyText), Value("Atención"));
    return true;
  }
  TableKeeper keep(TDictQZ::alias(SetTable::Campos));
  dbf::WorkArea* campos = keep.area();
  if (!campos || !seekFieldRow(*campos, cTable, cField)) return true;
  if (frame::LNETRECLOCK()) {
    (void)campos->deleteRecord();
    (void)campos->commit();
    (void)campos->unlock();
  }
  return true;
}

}  // namespace dictionary
