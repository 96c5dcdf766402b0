// Saving a relation and chaining it in RelTab (contract in relations.h).
#include "dictionary/relations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/record_copy.h"

namespace dictionary {

namespace {

// A RelTab row that a new chain starts or ends at.
struct ChainEnd {
  std::string table;     // the row's destination (onward) or origin (backward)
  double idRel = 0;      // the row's first relation
  std::string products;  // the row's PRODUCTOS
};

// A position past the end of the array, or a value that is not text, reads as "", so a short or
// partly filled copy is accepted.
std::string relationText(const base::Array& values, std::size_t i) {
  return i < values.size() && values[i].isText() ? values[i].text() : std::string();
}
double numberAt(const base::Array& values, std::size_t i) {
  return i < values.size() && values[i].isNumber() ? values[i].number() : 0;
}
bool relationLogical(const base::Array& values, std::size_t i) {
  return i < values.size() && values[i].isLogical() && values[i].logical();
}

// A field that is absent or does not hold text gives "", so callers need no separate error path.
std::string field(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isText() ? v.text() : std::string();
}
double numberField(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isNumber() ? v.number() : 0;
}

// Table names as the RelTab keys hold them.
std::string relationTableKey(std::string_view table) { return base::upper(base::padR(base::trim(table), 10)); }
// Fixed width, so that the number parts of a RelTab key line up behind the two table names of 10
// characters.
std::string key5(double n) { return base::str(n, 5); }

// The highest IDREL of the relations (deleted rows are not counted).
double highestRelation(dbf::WorkArea& rel) {
  // Order 0 walks the rows in record order, without an index. This changes the order and the
  // current record of the area; TI_GUARDARELACION puts the order back in its last step.
  rel.setOrderNumber(0);
  // Starting at 0 makes the first relation of an empty table number 1.
  double highest = 0;
  for (bool more = rel.goTop(); more && !rel.eof(); more = rel.skip(1))
    if (!rel.deleted()) highest = std::max(highest, numberField(rel, "IDREL"));
  return highest;
}

// The relation exists and may be chained.
bool isChainable(dbf::WorkArea& rel, double idRel) {
  // The lookup leaves the area on tag IdRel and on another record, so the caller must have noted
  // its own record number before.
  if (!rel.setOrderName("IdRel")) return false;
  if (!rel.seek(base::Value(key5(idRel)), false) || rel.eof()) return false;
  base::Value direct;
  // Only a DIRECTA that reads as logical true bars the relation; a value that cannot be read
  // counts as not direct.
  return !(rel.fieldGet("DIRECTA", direct) && direct.isLogical() && direct.logical());
}

// The key may be the whole one (10 + 10 + 5 + 5 characters) or just its first 25. The short form
// finds a row whatever its continuation, which is how the chained rows are tested for duplicates.
bool hasRowStarting(dbf::WorkArea& relTab, const std::string& key) {
  if (!relTab.setOrderName("RelTab")) return false;
  return relTab.seek(base::Value(key), false) && !relTab.eof();
}

// Appends a RelTab row {origin, destination, first relation, continuation, products}.
bool appendRelTab(dbf::WorkArea& relTab, const std::string& origin, const std::string& destination, double idRel,
                  double idDirecta, const std::string& products) {
  // LNETRECADD and ACAMPOSGRABA are given no alias, so RelTab must be the selected area before
  // they run.
  if (!dbf::selectArea(relTab.number())) return false;
  if (!frame::LNETRECADD(1)) return false;
  const base::Value row = base::Value::makeArray({base::Value(origin), base::Value(destination), base::Value(idRel),
                                                  base::Value(idDirecta), base::Value(products)});
  const bool written = frame::ACAMPOSGRABA(row, false);
  // Held exclusively (the rebuild of RelTab), the table keeps the file lock its rebuild took.
  if (relTab.table().isExclusive()) return written;
  // unlock comes first in the expression so that the row is released even when writing it failed.
  return relTab.unlock() && written;
}

// Joins two conditions without repeating one already there: "A = 1" with own "B = 2" gives "A = 1
// .and. B = 2", and a second pass with "B = 2" changes nothing. With an empty row text the result
// is the relation's own condition alone.
std::string chainProducts(const std::string& rowProducts, const std::string& own) {
  std::string text = base::allTrim(rowProducts);
  const std::string mine = base::allTrim(own);
  if (!mine.empty() && text.find(mine) == std::string::npos) {
    if (!text.empty()) text += " .and. ";
    text += mine;
  }
  return text;
}

}  // namespace

bool TI_GUARDARELACION(std::string_view cAliasRel, std::string_view cAliasRelTab, const base::Value& aValues,
                       bool lExisting, bool lChain) {
  dbf::WorkArea* rel = dbf::areaOf(cAliasRel);
  if (!rel || !aValues.isArray()) return false;
  base::Array& values = *aValues.array();
  // Makes every RelacionField position valid for the writes below; the added elements read as "",
  // 0 or false through the helpers.
  if (values.size() < kRelFieldCount) values.resize(kRelFieldCount);
  const int previousArea = dbf::currentAreaNumber();
  // Taken before the search for the highest IDREL or any seek moves Relacion, since the last step
  // restores from it.
  const auto status = frame::ASETSTATUS(cAliasRel);

  // 1. The relation's own row.
  if (!dbf::selectArea(rel->number())) return false;
  bool ok = true;
  if (!lExisting) {
    // With 7 as the highest IDREL the new row gets 8. The number is found before the append
    // because the search moves the current record.
    values[kRelId] = base::Value(highestRelation(*rel) + 1);
    ok = frame::LNETRECADD(1);
  } else {
    ok = frame::LNETRECLOCK(1);
  }
  if (ok) {
    ok = frame::ACAMPOSGRABA(aValues, false);
    ok = rel->unlock() && ok;
  }
  // Noted now because isChainable moves Relacion later; for an appended relation this is the
  // record the caller is left on.
  const std::uint32_t saved = rel->recNo();

  const std::string origin = base::trim(relationText(values, kRelOrigin));
  const std::string destination = base::trim(relationText(values, kRelDestination));
  const double idRel = numberAt(values, kRelId);
  const std::string products = relationText(values, kRelProducts);

  // Stays null when the relation's own row was not written, so RelTab never gets chains from a
  // failed save.
  dbf::WorkArea* relTab = lChain && ok ? dbf::areaOf(cAliasRelTab) : nullptr;
  if (lChain && ok && !relTab) ok = false;
  if (relTab) {
    // 2. The single relation.
    if (!hasRowStarting(*relTab, relationTableKey(origin) + relationTableKey(destination) + key5(idRel) + key5(0)))
      ok = appendRelTab(*relTab, origin, destination, idRel, 0, base::trim(products)) && ok;

    // 3. The chains through it.
    if (ok && !relationLogical(values, kRelDirect)) {
      // Both lists are filled before anything is appended, because a row added during a walk would
      // enter the very tag being walked and move the current record.
      std::vector<ChainEnd> onward;
      std::vector<ChainEnd> backward;
      const base::Value origin_(origin);
      const base::Value destination_(destination);
      if (relTab->setOrderName("OrigDes")) {
        (void)relTab->seek(base::Value(relationTableKey(destination)), true);
        // The soft seek stops at the first key not below the destination, so the loop itself must
        // check that the row still starts there.
        while (!relTab->eof()) {
          const base::Value rowOrigin(field(*relTab, "TABORIGEN"));
          const base::Value rowDestination(field(*relTab, "TABDESTINO"));
          if (!frame::TI_COMPARE(rowOrigin, destination_) || frame::TI_COMPARE(rowDestination, origin_)) break;
          // Only the row's first relation is tested; its further steps were accepted when that row
          // was made.
          const double rowId = numberField(*relTab, "IDREL");
          if (isChainable(*rel, rowId))
            onward.push_back({base::trim(rowDestination.text()), rowId, field(*relTab, "PRODUCTOS")});
          if (!relTab->skip(1)) break;
        }
      }
      // The mirror walk, for rows that end at this origin. It keeps each row's origin, since that
      // becomes the start of the new chain.
      if (relTab->setOrderName("TabDe")) {
        (void)relTab->seek(base::Value(relationTableKey(origin)), true);
        while (!relTab->eof()) {
          const base::Value rowOrigin(field(*relTab, "TABORIGEN"));
          const base::Value rowDestination(field(*relTab, "TABDESTINO"));
          if (!frame::TI_COMPARE(rowDestination, origin_) || frame::TI_COMPARE(rowOrigin, destination_)) break;
          const double rowId = numberField(*relTab, "IDREL");
          if (isChainable(*rel, rowId))
            backward.push_back({base::trim(rowOrigin.text()), rowId, field(*relTab, "PRODUCTOS")});
          if (!relTab->skip(1)) break;
        }
      }
      // If relation 5 goes from A to B and RelTab has B to C with first relation 3, this adds {A,
      // C, 5, 3}. After a failed append the remaining rows are passed over.
      for (const ChainEnd& row : onward)
        if (ok && !hasRowStarting(*relTab, relationTableKey(origin) + relationTableKey(row.table) + key5(idRel)))
          ok = appendRelTab(*relTab, origin, row.table, idRel, row.idRel, chainProducts(row.products, products));
      // Here the existing row comes first: Z to A by relation 2, followed by relation 5 from A to
      // B, adds {Z, B, 2, 5}.
      for (const ChainEnd& row : backward)
        if (ok && !hasRowStarting(*relTab, relationTableKey(row.table) + relationTableKey(destination) + key5(row.idRel)))
          ok = appendRelTab(*relTab, row.table, destination, row.idRel, idRel, chainProducts(row.products, products));
    }
  }

  // 4. Relacion as the caller had it: its order, and the saved row (the new one when appended).
  if (status) (void)frame::GETSTATUS(cAliasRel, {lExisting ? status->recno : saved, status->order});
  (void)dbf::selectArea(previousArea);
  return ok;
}

}  // namespace dictionary
