// The access editors' trees and marking rules (contract in access_trees.h).
#include "users/access_trees.h"

#include <algorithm>

#include "base/text.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/hooks.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/utilities.h"
#include "os/file.h"
#include "users/access_rules.h"
#include "users/menu_manager.h"

namespace users {

namespace {

// Menu, listing and report tables become flat lists of nodes in display order, where a depth
// number alone carries the nesting. Functions that walk an already open table select its work
// area, set an order, copy what they need and then select the previous area again. The menu and
// listing builders work purely on such copies, while the report builder reads its three tables
// itself and takes only the levels from the working list. The marking step at the end needs that
// report tree, because it recognises reports by node level 3 and code. Codes are compared without
// regard to case or outer blanks.
std::string withoutHotKey(std::string_view caption) {
  std::string out;
  for (char c : caption)
    if (c != '&') out.push_back(c);
  return base::trim(out);
}

// The form in which two codes are compared; it has to be applied to both sides. " ab1 " and "AB1"
// give the same key.
std::string keyOf(std::string_view s) { return base::upper(base::allTrim(s)); }

}  // namespace

// Any character other than '2' and '1', a blank included, falls through to the disabled bitmap, so
// an unexpected level is drawn as no access.
std::string levelBitmap(char level) {
  if (level == '2') return "BmpEnable";
  if (level == '1') return "BmpReadOnly";
  return "BmpDisable";
}

// Copies the whole table into memory and closes it again, so the tree can be rebuilt for other
// maps without opening it.
std::vector<MenuRecord> readMenuRecords(std::string_view cTable) {
  std::vector<MenuRecord> out;
  const std::string path = frame::CPATHSTART() + (base::isBlank(cTable) ? std::string("Menu") : base::allTrim(cTable));
  // Leaves before any area is touched, so there is nothing to restore on this path.
  if (!os::fileExists(path + ".dbf")) return out;
  const int previous = dbf::currentAreaNumber();
  if (frame::LNETUSE(path, false, 1, "_MenuTree")) {
    // Relies on LNETUSE leaving the table it opened as the current area. Order 0 is the natural
    // record order, and the tree depends on it: popups, their items and their ends are matched
    // purely by sequence.
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderNumber(0);
    // A field the table lacks leaves the value nil, which reads as an empty text instead of
    // failing.
    auto text = [area](const char* f) {
      base::Value v;
      if (area->fieldPos(f) != 0) (void)area->fieldGet(f, v);
      return base::trim(v.textOr(""));
    };
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
      MenuRecord r;
      r.recno = area->recNo();
      r.name = frame::TRADUCE(text("NAME"));
      r.item = frame::TRADUCE(text("ITEM"));
      base::Value kind;
      (void)area->fieldGet("TIPOMENU", kind);
      // A TIPOMENU that holds no number counts as 0, the kind that opens a branch.
      r.kind = static_cast<int>(kind.numberOr(0));
      r.action = text("ACTION");
      out.push_back(std::move(r));
    }
    (void)dbf::closeArea(area->number());
  }
  (void)dbf::selectArea(previous);
  return out;
}

// Walks the records once, using `depth` for the next node's level and `opened` as a stack of
// popups. Kinds 0, 1, 3 with everything available give a folder at depth 1, a leaf at depth 2, and
// depth 1 again for what follows.
std::vector<AccessNode> OGETMENUTREE(const std::vector<MenuRecord>& records, std::string_view map) {
  std::vector<AccessNode> nodes;
  GestorMenus& manager = GETGESTORMENU();
  // The depth of each branch opened, so an end closes the one opened last (and only an opened one).
  std::vector<bool> opened;
  int depth = 1;
  for (const MenuRecord& r : records) {
    const bool available = manager.CheckAccesoItemMenu(r.name, r.action);
    switch (r.kind) {
      case 0: {
        // Pushed for a hidden popup too, so that its own end record pops this entry and not the
        // one of the popup around it.
        opened.push_back(available);
        // A hidden popup adds no node and leaves the depth alone. The items inside it are still
        // judged by their own availability, and those that pass land at the depth of the
        // surrounding branch.
        if (!available) break;
        AccessNode n;
        // The folder takes the current depth and what follows goes one deeper; the matching end
        // undoes this step.
        n.depth = depth++;
        n.text = withoutHotKey(r.item);
        n.bitmap = "BmpClose";
        n.openBitmap = "BmpOpen";
        n.recno = r.recno;
        n.code = std::to_string(r.recno);
        nodes.push_back(std::move(n));
        break;
      }
      case 1:
      case 9: {
        if (!available) break;
        AccessNode n;
        n.depth = depth;
        n.text = withoutHotKey(r.item);
        n.leaf = true;
        n.recno = r.recno;
        n.code = std::to_string(r.recno);
        // The record number is the position in the map, so the level belongs to a record's place
        // in the table and not to its name.
        n.bitmap = levelBitmap(mapLevel(map, r.recno));
        nodes.push_back(std::move(n));
        break;
      }
      case 3:
      case 4:
        // An end with no popup open is ignored, which keeps the depth from dropping below 1.
        if (!opened.empty()) {
          // Only a popup that was shown had raised the depth, so only that one lowers it.
          if (opened.back()) --depth;
          opened.pop_back();
        }
        break;
      default:
        break;
    }
  }
  return nodes;
}

namespace {

// A missing field reads as "". Together with showsBy this means that a table without a VISIBLE or
// PRODUCTOS column hides no row on its account.
std::string textField(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  if (area.fieldPos(name) != 0) (void)area.fieldGet(name, v);
  return base::trim(v.textOr(""));
}

// An expression of a row that decides whether it shows: empty shows; anything but a true
// logical hides.
bool showsBy(std::string_view expression) {
  if (base::isBlank(expression)) return true;
  return expr::evaluate(expression).logicalOr(false);
}

}  // namespace

// CACCESOLISTADO receives an empty code and the same arguments on each pass, so the row the area
// stands on is what tells the listings apart. The area must therefore stay positioned during the
// call. Its yes or no becomes '2' or '0'; listings have no read-only level here.
std::vector<ListingRight> listingWorkingList(std::string_view cAlias, std::string_view cUser) {
  std::vector<ListingRight> out;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return out;
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(area->number());
  (void)area->setOrderNumber(2);
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1))
    out.push_back({textField(*area, "CODIGO"), CACCESOLISTADO(cAlias, {}, true, false, cUser) ? '2' : '0'});
  (void)area->goTop();
  (void)dbf::selectArea(previous);
  return out;
}

// Asks the application's hook first and evaluates VISIBLE only for admitted rows. The evaluation
// runs while the listing area is selected and positioned on the row. The area is left in order 1
// at its top.
std::vector<ListingRow> visibleListingRows(std::string_view cAlias) {
  std::vector<ListingRow> out;
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr) return out;
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(area->number());
  (void)area->setOrderNumber(1);
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
    const std::string code = textField(*area, "CODIGO");
    base::Value args[] = {base::Value(code)};
    const base::Value admitted = frame::callHook("TENGOACCESOALISTADO", base::Args(args, 1));
    // Only an explicit false hides the row: a nil answer or one that is not logical lets it
    // through.
    if (!admitted.isNil() && !admitted.logicalOr(true)) continue;
    if (!showsBy(textField(*area, "VISIBLE"))) continue;
    out.push_back({code, textField(*area, "NIVEL1"), textField(*area, "NIVEL2"), textField(*area, "TITULO")});
  }
  (void)area->goTop();
  (void)dbf::selectArea(previous);
  return out;
}

// Opens a folder whenever the group or subgroup text changes from the previous row, so equal texts
// must be adjacent, blank subgroups first; a group that comes back later gets a second folder.
// Rows A/blank, A/X, A/Y, B/blank give folder A at 1 with a leaf at 2, folders X and Y at 2 with
// leaves at 3, then folder B at 1 with a leaf at 2.
std::vector<AccessNode> LS_OGETMENUTREE(const std::vector<ListingRow>& rows, const std::vector<ListingRight>& rights) {
  std::vector<AccessNode> nodes;
  std::string group, subgroup;  // the current texts; a blank one opened no level
  int depth = 0;                // levels open below the root
  for (const ListingRow& r : rows) {
    if (r.group != group) {
      depth = 0;  // the group's level and its subgroup's close
      // Without this, a new group starting with the same subgroup text as the last one would get
      // no subgroup folder of its own.
      subgroup.clear();
      nodes.push_back({depth + 1, base::trim(r.group), "", "TI_Cerrado", "TI_Abierto", false, 0, 1});
      ++depth;
      group = r.group;
    }
    if (r.subgroup != subgroup) {
      // Closes the previous subgroup so the new one becomes its sibling; after a blank one there
      // is no level to close.
      if (!subgroup.empty()) --depth;
      nodes.push_back({depth + 1, base::trim(r.subgroup), "", "TI_Cerrado", "TI_Abierto", false, 0, 2});
      ++depth;
      subgroup = r.subgroup;
    }
    // A listing missing from `rights` counts as '0'. The scan does not stop at a match, so the
    // last of several equal codes decides.
    char value = '0';
    for (const ListingRight& right : rights)
      if (keyOf(right.code) == keyOf(r.code)) value = right.value;
    nodes.push_back({depth + 1, base::trim(r.title), base::allTrim(r.code), value == '2' ? "BmpEnable" : "BmpDisable", "",
                     true, 0, 3});
  }
  return nodes;
}

namespace {

// Whether an admission hook lets a code through (a missing hook does).
bool admits(const char* hook, const std::string& code) {
  base::Value args[] = {base::Value(code)};
  const base::Value answer = frame::callHook(hook, base::Args(args, 1));
  return answer.isNil() || answer.logicalOr(true);
}

// The text ".F." is caught before evaluation, which would give false and hide the report.
// Categories and subcategories go straight to showsBy, so for them the same text does hide.
bool reportShows(const std::string& productos) {
  return base::upper(base::allTrim(productos)) == ".F." || showsBy(productos);
}

// One shape for categories, subcategories and reports; `code` holds whichever field identifies the
// row in its table.
struct Row {
  std::string code, category, subcategory, description, productos;
};

// An alias that is not open gives an empty list, so the tree simply lacks those nodes.
std::vector<Row> rowsOf(std::string_view alias, int order, const char* codeField) {
  std::vector<Row> out;
  dbf::WorkArea* area = dbf::areaOf(alias);
  if (area == nullptr) return out;
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(area->number());
  (void)area->setOrderNumber(order);
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1))
    out.push_back({textField(*area, codeField), textField(*area, "CATEGORIA"), textField(*area, "SUBCAT"),
                   textField(*area, "DESCRIPC"), textField(*area, "PRODUCTOS")});
  (void)area->goTop();
  (void)dbf::selectArea(previous);
  return out;
}

}  // namespace

// Like the listing version, it asks about the row the area stands on by passing an empty code. The
// first character of the answer is the level, so '1' can occur here as well.
std::vector<ReportEntry> reportWorkingList(std::string_view informes) {
  std::vector<ReportEntry> out;
  dbf::WorkArea* area = dbf::areaOf(informes);
  if (area == nullptr) return out;
  const int previous = dbf::currentAreaNumber();
  (void)dbf::selectArea(area->number());
  (void)area->setOrderNumber(5);
  for ((void)area->goTop(); !area->eof(); (void)area->skip(1))
    out.push_back({textField(*area, "INFORME"), CACCESOINFORME(informes, {}, true)[0], textField(*area, "CATEGORIA"),
                   textField(*area, "SUBCAT")});
  (void)area->goTop();
  (void)dbf::selectArea(previous);
  return out;
}

std::vector<AccessNode> TI_OGETMENUTREE(std::string_view informes, std::string_view categor, std::string_view subcat,
                                        const std::vector<ReportEntry>& entries) {
  std::vector<AccessNode> nodes;
  // The categories of reports: kind "I" (InfDoc); the kind is read from each row.
  std::vector<Row> categories;
  // When the category table is not open the list stays empty, and with it the whole tree, since
  // reports are reached only through a category.
  if (dbf::WorkArea* area = dbf::areaOf(categor)) {
    const int previous = dbf::currentAreaNumber();
    (void)dbf::selectArea(area->number());
    (void)area->setOrderNumber(3);
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1))
      if (base::upper(textField(*area, "INFDOC")) == "I")
        categories.push_back({textField(*area, "CATEGORIA"), textField(*area, "CATEGORIA"), "",
                              textField(*area, "DESCRIPC"), textField(*area, "PRODUCTOS")});
    (void)dbf::selectArea(previous);
  }
  const std::vector<Row> reports = rowsOf(informes, 5, "INFORME");
  const std::vector<Row> subcategories = rowsOf(subcat, 2, "SUBCAT");
  // The first matching entry decides, and a report without an entry shows as '0'.
  auto levelOf = [&](const std::string& code) {
    for (const ReportEntry& e : entries)
      if (keyOf(e.code) == keyOf(code)) return e.level;
    return '0';
  };
  auto reportNode = [&](const Row& r, int depth) {
    nodes.push_back({depth, r.description, r.code, levelBitmap(levelOf(r.code)), "", true, 0, 3});
  };
  for (const Row& cat : categories) {
    // Skipping a category drops all its reports and subcategories with it.
    if (!admits("TENGOACCESOACATEGORIAINFORME", cat.code) || !showsBy(cat.productos)) continue;
    nodes.push_back({1, cat.description, cat.code, "TI_Cerrado", "TI_Abierto", false, 0, 1});
    // Reports without a subcategory come before the subcategory folders, directly at depth 2.
    for (const Row& r : reports)
      if (keyOf(r.category) == keyOf(cat.code) && base::isBlank(r.subcategory) &&
          admits("TENGOACCESOAINFORME", r.code) && reportShows(r.productos))
        reportNode(r, 2);
    for (const Row& s : subcategories) {
      if (keyOf(s.category) != keyOf(cat.code)) continue;
      if (!admits("TENGOACCESOASUBCATEGORIAINFORME", s.code) || !showsBy(s.productos)) continue;
      // The padding keeps the two parts apart: without it, "A" with "B1" and "AB" with "1" would
      // both read "AB1". TI_SETACCESS builds the same text from each entry, so both places must
      // use the same width.
      nodes.push_back({2, s.description, base::padR(base::allTrim(cat.code), 5) + base::allTrim(s.code), "TI_Cerrado",
                       "TI_Abierto", false, 0, 2});
      for (const Row& r : reports)
        if (keyOf(r.category) == keyOf(cat.code) && keyOf(r.subcategory) == keyOf(s.code) && reportShows(r.productos))
          reportNode(r, 3);
    }
  }
  return nodes;
}

// Changes only the entries in memory. The answer lists each entry the button reached, including
// those that already had this level.
std::vector<std::string> TI_SETACCESS(std::vector<ReportEntry>& entries, const std::vector<AccessNode>& tree,
                                      const AccessNode& selected, ReportMarkKind kind, char level) {
  std::vector<std::string> changed;
  auto set = [&](ReportEntry& e) {
    e.level = level;
    changed.push_back(e.code);
  };
  // The selected node's own entry (report nodes).
  const ReportEntry* self = nullptr;
  if (selected.level == 3)
    for (const ReportEntry& e : entries)
      if (keyOf(e.code) == keyOf(selected.code)) self = &e;
  switch (kind) {
    case ReportMarkKind::Every:
      for (ReportEntry& e : entries)
        if (std::any_of(tree.begin(), tree.end(),
                        [&](const AccessNode& n) { return n.level == 3 && keyOf(n.code) == keyOf(e.code); }))
          set(e);
      break;
    case ReportMarkKind::Report:
      // With a folder selected this button changes nothing and the answer is empty.
      if (selected.level != 3) break;
      for (ReportEntry& e : entries)
        if (keyOf(e.code) == keyOf(selected.code)) set(e);
      break;
    case ReportMarkKind::Group: {
      // The group marks go by the category fields of the entries and do not consult `tree`; only
      // the Every case does.
      if (selected.level == 1) {
        for (ReportEntry& e : entries)
          if (keyOf(e.category) == keyOf(selected.code)) set(e);
      } else if (selected.level == 2) {
        // The node's code is the category (5 characters) followed by the subcategory.
        for (ReportEntry& e : entries)
          if (keyOf(base::padR(base::allTrim(e.category), 5) + base::allTrim(e.subcategory)) == keyOf(selected.code)) set(e);
      } else if (self) {
        const ReportEntry owner = *self;
        for (ReportEntry& e : entries) {
          const bool sameCategory = keyOf(e.category) == keyOf(owner.category);
          // From a report in A/01 this reaches just the reports of A/01. From a report of A
          // without a subcategory it reaches all of A, including those inside subcategories.
          if (base::isBlank(owner.subcategory) ? sameCategory : sameCategory && keyOf(e.subcategory) == keyOf(owner.subcategory))
            set(e);
        }
      }
      break;
    }
  }
  return changed;
}

}  // namespace users
