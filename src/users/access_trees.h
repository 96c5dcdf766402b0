// What the access editors show, as plain lists: the tree of the menu options with each option's
// level in a map, the tree of the listings with each listing's right, the tree of the report
// categories with each report's level, and the marking rules of the report editor's buttons. The
// editor windows only draw these nodes and hand the changes back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "users/list_access.h"

namespace users {

// One node of an editor's tree, in display order; `depth` 1 is the top.
struct AccessNode {
  int depth = 1;
  std::string text;
  std::string code;          // the option's record number, the listing or report code; "" for a folder
  std::string bitmap;        // closed folder or the level's bitmap
  std::string openBitmap;    // open folder; "" for a leaf
  bool leaf = false;
  std::uint32_t recno = 0;   // menu tree: the option's record number
  int level = 0;             // report tree: 1 category, 2 subcategory, 3 report
};

// The bitmap of a level: "BmpEnable" ("2"), "BmpReadOnly" ("1"), "BmpDisable" (other).
std::string levelBitmap(char level);

// ---- The menu tree (OGETMENUTREE) ----------------------------------------------------------------

struct MenuRecord {
  std::uint32_t recno = 0;
  std::string name;
  std::string item;    // caption
  int kind = 0;        // TIPOMENU
  std::string action;
};
// The menu table's records in record order (the menu table of the start folder, opened shared);
// empty when it does not open.
std::vector<MenuRecord> readMenuRecords(std::string_view cTable = "Menu");
// The tree over a map: popups the product may show open a branch ("BmpClose"/"BmpOpen"), items
// (kinds 1 and 9) are leaves with the bitmap of the map's level at their record number, ends of popups
// and the window menu close the branch opened last. Captions lose their "&".
std::vector<AccessNode> OGETMENUTREE(const std::vector<MenuRecord>& records, std::string_view map);

// ---- The listing tree (LS_OGETMENUTREE) ----------------------------------------------------------

struct ListingRow {
  std::string code;
  std::string group;     // NIVEL1
  std::string subgroup;  // NIVEL2
  std::string title;     // TITULO
};
// AFILLACCESO for listings: {CODIGO, "2" or "0"} of every row of the open listing table in order 2,
// for the user cUser.
std::vector<ListingRight> listingWorkingList(std::string_view cAlias, std::string_view cUser);
// The rows the tree shows, in order 1: those the application admits (TENGOACCESOALISTADO) whose
// VISIBLE is empty or evaluates true.
std::vector<ListingRow> visibleListingRows(std::string_view cAlias);
// Rows in order 1 (already filtered by the application hook and VISIBLE); the right of each from
// `rights` ("2" BmpEnable, else BmpDisable).
std::vector<AccessNode> LS_OGETMENUTREE(const std::vector<ListingRow>& rows, const std::vector<ListingRight>& rights);

// ---- The report tree (TI_OGETMENUTREE) --------------------------------------------------------------

struct ReportEntry;
// AFILLACCESO for reports: {INFORME, level of the edited user, CATEGORIA, SUBCAT} of every row of the
// open Informes table in its category order.
std::vector<ReportEntry> reportWorkingList(std::string_view informes);
// The categories of kind "I" the application admits whose PRODUCTOS is empty or true (level 1, code
// the category), under each its reports without subcategory (level 3, code the report) and its
// subcategories (level 2, code the category padded to 5 and the subcategory) with their reports.
// Reports show when their PRODUCTOS is empty, ".F." or true. Empty when there is no category.
std::vector<AccessNode> TI_OGETMENUTREE(std::string_view informes, std::string_view categor, std::string_view subcat,
                                        const std::vector<ReportEntry>& entries);

// ---- The report editor's marking (TI_SETACCESS) ----------------------------------------------------

struct ReportEntry {
  std::string code;         // INFORME
  char level = '0';
  std::string category;     // CATEGORIA
  std::string subcategory;  // SUBCAT
};
enum class ReportMarkKind { Every, Group, Report };
// Sets `level` on the reports the button reaches from the selected node: every report of the tree
// (the report nodes of `tree`, TI_OGETMENUTREE's answer: a report the tree hides is one the
// administrator never saw, and keeps its level); the selected group (a category: all its reports, its
// subcategories' included; a subcategory: its reports; a report: the reports of its subcategory when
// it has one, else of its category); the selected report. Answers the codes that changed.
std::vector<std::string> TI_SETACCESS(std::vector<ReportEntry>& entries, const std::vector<AccessNode>& tree,
                                      const AccessNode& selected, ReportMarkKind kind, char level);

}  // namespace users
