// Report categories and subcategories, and the charts tree (contract in categories.h).
#include "dictionary/categories.h"

#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "dictionary/visibility.h"
#include "frame/delrecord.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/msgbox.h"

namespace dictionary {

namespace {

// An alias already resolved comes back unchanged, so callers may pass it on to functions that
// resolve it again.
std::string orAlias(std::string_view given, SetTable table) {
  return given.empty() ? TDictQZ::alias(table) : std::string(given);
}

// Comparison form of a field: trimmed and upper case. A missing field and one that is not text
// both give an empty string, so callers can't tell them from a blank field.
std::string keyOf(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) && v.isText() ? base::upper(base::allTrim(v.text())) : std::string();
}
std::string textOf(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) && v.isText() ? base::allTrim(v.text()) : std::string();
}

// Pads a code to the width it has inside a composite key: "ab" becomes "AB   ". Without the
// padding, "A" + "BC" and "AB" + "C" would build the same key.
std::string code5(std::string_view cCode) { return base::padR(base::upper(base::allTrim(cCode)), 5); }

// Whether a row of cAlias, in order nOrder, starts at key and has cField equal to value.
bool hasRow(std::string_view cAlias, int nOrder, const std::string& key, std::string_view cField,
            const std::string& value) {
  TableKeeper keep(cAlias);
  dbf::WorkArea* area = keep.area();
  if (area == nullptr) return false;
  (void)area->setOrderNumber(nOrder);
  // Even when soft, seek answers true only for a matching key, not for the next greater one. A
  // short key matches by prefix, so "AB" can land on a row of "ABC"; comparing the field rejects
  // that row.
  return area->seek(base::Value(key), true) && !area->eof() && keyOf(*area, cField) == value;
}

// Only a logical .F. refuses. An answer of another type, nil included, admits the code.
bool isAdmitted(const char* hook, const std::string& code) {
  base::Value arg(code);
  const base::Value answer = frame::callHook(hook, base::Args(&arg, 1));
  return !answer.isLogical() || answer.logical();
}

// Neither routine is told which table to work on, so the save functions call this only after
// taking their TableKeeper on the alias they write.
bool lockOrAdd(bool lAdd) {
  return lAdd ? frame::LNETRECADD() : frame::LNETRECLOCK();
}

}  // namespace

// Surrounding blanks are ignored, but an inner one is refused: "AB CD" has the length and still
// fails. The length is counted in bytes.
bool isFiveCharacterCode(std::string_view cCode) {
  const std::string code = base::allTrim(cCode);
  return code.size() == static_cast<std::size_t>(kCategoryCodeLength) && code.find(' ') == std::string::npos;
}

// The probe is the kind followed by the padded code, as in "IAB   ". The record pointer stays
// where the seek leaves it, on the row found or at EOF; only the order is put back.
bool seekCategory(std::string_view cCode, std::string_view cKind, std::string_view cCategor) {
  dbf::WorkArea* area = dbf::areaOf(orAlias(cCategor, SetTable::Categor));
  if (area == nullptr) return false;
  const int previous = area->orderNumber();
  (void)area->setOrderNumber(3);
  // The result is held in a variable because the order must be restored before returning. Choosing
  // an order drops scopes, so one set on the previous order is lost.
  const bool found = area->seek(base::Value(std::string(cKind) + code5(cCode)), false);
  (void)area->setOrderNumber(previous);
  return found;
}

// The category comes first in the probe, so the same subcategory code may exist under different
// categories. As in seekCategory, the record pointer moves.
bool seekSubcategory(std::string_view cCategory, std::string_view cCode, std::string_view cSubCat) {
  dbf::WorkArea* area = dbf::areaOf(orAlias(cSubCat, SetTable::SubCat));
  if (area == nullptr) return false;
  const int previous = area->orderNumber();
  (void)area->setOrderNumber(2);
  const bool found = area->seek(base::Value(code5(cCategory) + code5(cCode)), false);
  (void)area->setOrderNumber(previous);
  return found;
}

// Gives the text to show, or nullopt when the code can be added. The format is tested first, so a
// malformed code is never looked up.
std::optional<std::string> categoryCodeProblem(std::string_view cCode, std::string_view cKind,
                                               std::string_view cCategor) {
  if (!isFiveCharacterCode(cCode)) return std::string(kCodeLengthText);
  // Taken before seekCategory because that call moves the record pointer of this same area.
  TableKeeper keep(orAlias(cCategor, SetTable::Categor));
  if (seekCategory(cCode, cKind, cCategor)) return std::string(kCategoryExistsText);
  return std::nullopt;
}

std::optional<std::string> subcategoryCodeProblem(std::string_view cCode, std::string_view cCategory,
                                                  std::string_view cSubCat) {
  if (!isFiveCharacterCode(cCode)) return std::string(kCodeLengthText);
  TableKeeper keep(orAlias(cSubCat, SetTable::SubCat));
  if (seekSubcategory(cCategory, cCode, cSubCat)) return std::string(kSubcategoryExistsText);
  return std::nullopt;
}

// When modifying, the row written is the area's current one, so the caller must have positioned
// it; at EOF nothing is written.
bool saveCategory(const CategoryFields& fields, bool lAdd, std::string_view cCategor) {
  const std::string alias = orAlias(cCategor, SetTable::Categor);
  if (lAdd) {
    if (auto problem = categoryCodeProblem(fields.cCategoria, "I", alias)) {
      frame::MsgStop(base::Value(*problem), base::Value("Atención"));
      return false;
    }
  }
  TableKeeper keep(alias);
  dbf::WorkArea* area = keep.area();
  if (area == nullptr || (!lAdd && area->eof())) return false;
  if (!lockOrAdd(lAdd)) return false;
  // A new row is always of kind "I". An existing row keeps its "I" or "D", and a blank or unknown
  // kind becomes "I".
  std::string kind = lAdd ? std::string("I") : keyOf(*area, "INFDOC");
  if (kind != "I" && kind != "D") kind = "I";
  bool ok = true;
  // The code is written only on add; a modification ignores fields.cCategoria.
  if (lAdd) ok = area->fieldPut("CATEGORIA", base::Value(code5(fields.cCategoria)));
  // The put stands left of && so that it runs even after an earlier one failed. The commit below
  // is the reverse: it is skipped after a failure.
  ok = area->fieldPut("DESCRIPC", base::Value(fields.cDescripc)) && ok;
  ok = area->fieldPut("INFDOC", base::Value(kind)) && ok;
  ok = ok && area->commit();
  // unlock comes first so that the lock is released even when a write failed.
  return area->unlock() && ok;
}

bool saveSubcategory(const SubcategoryFields& fields, bool lAdd, std::string_view cSubCat, std::string_view cCategor) {
  const std::string alias = orAlias(cSubCat, SetTable::SubCat);
  if (lAdd) {
    if (auto problem = subcategoryCodeProblem(fields.cSubCat, fields.cCategoria, alias)) {
      frame::MsgStop(base::Value(*problem), base::Value("Atención"));
      return false;
    }
  }
  {
    TableKeeper keepCat(orAlias(cCategor, SetTable::Categor));
    // Checked for modifications as well as additions, and only a category of kind "I" is accepted
    // as parent.
    if (!seekCategory(fields.cCategoria, "I", cCategor)) {
      frame::MsgStop(base::Value(kNoSuchCategoryText), base::Value("Atención"));
      return false;
    }
  }
  TableKeeper keep(alias);
  dbf::WorkArea* area = keep.area();
  if (area == nullptr || (!lAdd && area->eof())) return false;
  if (!lockOrAdd(lAdd)) return false;
  bool ok = true;
  if (lAdd) ok = area->fieldPut("SUBCAT", base::Value(code5(fields.cSubCat)));
  ok = area->fieldPut("DESCRIPC", base::Value(fields.cDescripc)) && ok;
  // Unlike SUBCAT, the category is written on modification too, so a subcategory can be moved to
  // another one.
  ok = area->fieldPut("CATEGORIA", base::Value(code5(fields.cCategoria))) && ok;
  ok = ok && area->commit();
  return area->unlock() && ok;
}

// Deletes the current row of the category table, unless a report or a subcategory still carries
// its code.
bool deleteCategory(std::string_view cCategor, std::string_view cInformes, std::string_view cSubCat) {
  const std::string alias = orAlias(cCategor, SetTable::Categor);
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr || area->eof()) return false;
  const std::string code = keyOf(*area, "CATEGORIA");
  if (hasRow(orAlias(cInformes, SetTable::Informes), 2, code, "CATEGORIA", code)) {
    frame::MsgStop(base::Value(kCategoryHasReportsText), base::Value("Atención"));
    return false;
  }
  if (hasRow(orAlias(cSubCat, SetTable::SubCat), 2, code5(code), "CATEGORIA", code)) {
    frame::MsgStop(base::Value(kCategoryHasSubcategoriesText), base::Value("Atención"));
    return false;
  }
  TableKeeper keep(alias);
  return frame::LDELRECORD();
}

bool deleteSubcategory(std::string_view cSubCat, std::string_view cInformes) {
  const std::string alias = orAlias(cSubCat, SetTable::SubCat);
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr || area->eof()) return false;
  const std::string category = keyOf(*area, "CATEGORIA");
  const std::string code = keyOf(*area, "SUBCAT");
  const std::string informes = orAlias(cInformes, SetTable::Informes);
  // Both calls seek the same key in the same order and so land on the same row; together they
  // require that row to match in category and in subcategory.
  if (hasRow(informes, 5, code5(category) + code5(code), "CATEGORIA", category) &&
      hasRow(informes, 5, code5(category) + code5(code), "SUBCAT", code)) {
    frame::MsgStop(base::Value(kSubcategoryHasReportsText), base::Value("Atención"));
    return false;
  }
  TableKeeper keep(alias);
  return frame::LDELRECORD();
}

// The tree is a flat list with each category ahead of its charts. With two categories, the first
// having two charts, the parents are -1, 0, 0, -1.
std::vector<ChartTreeNode> buildChartTree(std::string_view cGraficos, std::string_view cGrafCat) {
  std::vector<ChartTreeNode> nodes;
  const std::string graficos = orAlias(cGraficos, SetTable::Graficos);
  TableKeeper keepCat(orAlias(cGrafCat, SetTable::GrafCat));
  TableKeeper keepChart(graficos);
  dbf::WorkArea* cat = keepCat.area();
  dbf::WorkArea* chart = keepChart.area();
  if (cat == nullptr || chart == nullptr) return nodes;
  (void)cat->setOrderNumber(2);
  (void)chart->setOrderNumber(3);
  if (!cat->goTop() || cat->eof()) {
    frame::MsgStop(base::Value(kNoChartCategoriesText), base::Value("Atención"));
    return nodes;
  }
  for (; !cat->eof(); (void)cat->skip()) {
    const std::string category = keyOf(*cat, "CODIGO");
    // A refused category takes its charts with it, since they are read only below this point.
    if (!isAdmitted("TENGOACCESOACATEGORIAGRAFICO", category)) continue;
    // The index the category is about to get; an index stays valid when the vector grows, unlike a
    // pointer.
    const int parent = static_cast<int>(nodes.size());
    nodes.push_back({textOf(*cat, "DESCRIPC"), category, false, -1});
    // A category without charts never enters the loop, because the seek answers false even if it
    // stops on a later key.
    for (bool ok = chart->seek(base::Value(category), true); ok && !chart->eof(); ok = chart->skip()) {
      // Charts are read in key order from the first match, so the first row of another category
      // ends the group.
      if (keyOf(*chart, "CATEGORIA") != category) break;
      const std::string code = keyOf(*chart, "CODIGO");
      if (!isAdmitted("TENGOACCESOAGRAFICO", code)) continue;
      nodes.push_back({textOf(*chart, "DESCRIPC"), code, true, parent});
    }
  }
  return nodes;
}

}  // namespace dictionary
