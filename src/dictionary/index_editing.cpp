// Saving an index tag's row of the dictionary (contract in index_editing.h).
#include "dictionary/index_editing.h"

#include <algorithm>

#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "dictionary/expression_check.h"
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

// Checks an index tag and writes its row in Indices. acceptIndex tests the values in turn and
// stops at the first refusal; say shows the reason and returns false, so a check can refuse in one
// statement. Only when all pass does it call TI_LSAVEINDICE, which repeats none of these checks.
// For an edit, the caller must already have placed Indices on the row to write.
bool say(const char* text) {
  (void)frame::MsgStop(Value(text), Value("Atención"));
  return false;
}

}  // namespace

bool TI_LSAVEINDICE(const IndexValues& values, bool lAdd) {
  TableKeeper keep(TDictQZ::alias(SetTable::Indices));
  dbf::WorkArea* indices = keep.area();
  if (!indices) return false;
  const std::string table = base::upper(base::allTrim(values.cTabla));
  if (lAdd) {
    // Live rows of the table are scanned for the highest ORDEN: with 1 and 3 present the new tag
    // gets 4, and a table's first tag gets 1. Gaps are not filled.
    int orden = 0;
    const std::uint32_t count = indices->lastRec();
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
      if (!indices->goTo(recno) || indices->deleted()) continue;
      if (sameName(rowText(*indices, "TABLA"), table))
        orden = std::max(orden, static_cast<int>(detail::rowNumber(*indices, "ORDEN")));
    }
    if (!frame::LNETRECADD()) return false;
    if (!indices->fieldPut("ORDEN", Value(orden + 1))) {
      (void)indices->unlock();
      return false;
    }
  } else if (indices->eof() || !frame::LNETRECLOCK()) {
    return false;
  }
  bool ok = indices->fieldPut("TABLA", Value(table)) && indices->fieldPut("TAG", Value(base::upper(values.cTag))) &&
            indices->fieldPut("EXPRESION", Value(values.cExpresion)) &&
            indices->fieldPut("DESCRIPC", Value(values.cDescripc)) && indices->fieldPut("UNICO", Value(values.lUnico));
  // commit stands left of && so that it runs even after a refused field; either failure makes the
  // result false.
  ok = indices->commit() && ok;
  (void)indices->unlock();
  return ok;
}

bool acceptIndex(const IndexValues& values, bool lAdd) {
  const std::string table = base::allTrim(values.cTabla);
  if (table.empty()) return say("La tabla no puede estar vacía");
  {
    TableKeeper keep(TDictQZ::alias(SetTable::Tablas));
    if (!keep.area() || !detail::seekTableRow(*keep.area(), table)) return say("La tabla no existe en el diccionario");
  }
  // Skipped when editing, where the scan would find the edited row itself and report it as a
  // duplicate.
  if (lAdd) {
    if (base::allTrim(values.cTag).empty()) return say("El tag no puede estar vacío");
    TableKeeper keep(TDictQZ::alias(SetTable::Indices));
    if (dbf::WorkArea* indices = keep.area()) {
      const std::uint32_t count = indices->lastRec();
      for (std::uint32_t recno = 1; recno <= count; ++recno) {
        if (!indices->goTo(recno) || indices->deleted()) continue;
        if (sameName(rowText(*indices, "TABLA"), table) && sameName(rowText(*indices, "TAG"), values.cTag))
          return say(kDuplicateTagText);
      }
    }
  }
  if (base::allTrim(values.cExpresion).empty()) return say("La expresión no puede estar vacía");
  // Tested last because it needs a known table and a key that is not empty.
  if (!CheckExpresion(table, values.cExpresion, false).logical()) return false;
  return TI_LSAVEINDICE(values, lAdd);
}

}  // namespace dictionary
