// Report categories (Categor) and subcategories (SubCat): the checks of their codes, their saving and
// their deletion, and the tree of the charts (Graficos under GrafCat).
//
// Codes of categories and subcategories are exactly 5 characters; a category code is unique within
// its kind ("I" reports, "D" documents) and a subcategory code within its category. Every routine
// works on the aliases it is given (the dictionary set's by default), puts back the order and record
// of the tables it moves through and keeps the selected work area.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

inline constexpr const char* kCategoryHasReportsText = "Es imposible borrar la categoría por tener informes asociados";
inline constexpr const char* kCategoryHasSubcategoriesText =
    "Es imposible borrar la categoría por tener subcategorías asociadas";
inline constexpr const char* kSubcategoryHasReportsText =
    "Es imposible borrar la subcategoría por tener informes asociados";
inline constexpr const char* kCategoryExistsText = "Categoría ya existe";
inline constexpr const char* kSubcategoryExistsText = "Subcategoría ya existe";
inline constexpr const char* kCodeLengthText = "El código debe tener exactamente 5 caracteres, sin espacios.";
inline constexpr const char* kNoSuchCategoryText = "Categoría no existe, o no es válida";

inline constexpr int kCategoryCodeLength = 5;

// A code of exactly 5 characters without blanks (what the 5-character field holds whole).
bool isFiveCharacterCode(std::string_view cCode);

// The checks of the code get of the category dialog (nullopt: accepted; else the message the get
// shows): exactly 5 characters, and no category of the same kind has it.
std::optional<std::string> categoryCodeProblem(std::string_view cCode, std::string_view cKind = "I",
                                               std::string_view cCategor = {});
// The same for a subcategory: exactly 5 characters, and its category has no subcategory of that code.
std::optional<std::string> subcategoryCodeProblem(std::string_view cCode, std::string_view cCategory,
                                                  std::string_view cSubCat = {});

struct CategoryFields {
  std::string cCategoria;  // code
  std::string cDescripc;   // description
  std::string cInfDoc = "I";  // kind: "I" reports, "D" documents
};
struct SubcategoryFields {
  std::string cSubCat;     // code
  std::string cDescripc;   // description
  std::string cCategoria;  // the category it belongs to
};

// Saving: add appends (after the checks above, refused with their message), modify locks the current
// row; a new category is of kind "I", an existing one keeps its kind. False when nothing was written.
bool saveCategory(const CategoryFields& fields, bool lAdd, std::string_view cCategor = {});
// Saving a subcategory: add checks the code as above; the category must exist as a report category
// (kNoSuchCategoryText otherwise). False when nothing was written.
bool saveSubcategory(const SubcategoryFields& fields, bool lAdd, std::string_view cSubCat = {},
                     std::string_view cCategor = {});

// The category of code cCode and kind cKind, made current in cCategor; false when there is none.
bool seekCategory(std::string_view cCode, std::string_view cKind = "I", std::string_view cCategor = {});
// The subcategory cCode of cCategory made current in cSubCat; false when there is none.
bool seekSubcategory(std::string_view cCategory, std::string_view cCode, std::string_view cSubCat = {});

// Deleting the current category: refused (MsgStop "Atención") while a report or a subcategory has
// it; otherwise deleted with confirmation (LDELRECORD). Whether it was deleted.
bool deleteCategory(std::string_view cCategor = {}, std::string_view cInformes = {}, std::string_view cSubCat = {});
// Deleting the current subcategory: refused while a report of its category has it.
bool deleteSubcategory(std::string_view cSubCat = {}, std::string_view cInformes = {});

// ---- The tree of the charts ---------------------------------------------------------------------

inline constexpr const char* kNoChartCategoriesText = "No existen categorías de gráficos";

// One node of the charts tree: a chart category (lChart false) or a chart under it.
struct ChartTreeNode {
  std::string cText;  // description
  std::string cKey;   // the category's or the chart's code
  bool lChart = false;
  int nParent = -1;   // index of the category node; -1 for a category
};
// The chart categories (GrafCat order 2) that the application admits (TENGOACCESOACATEGORIAGRAFICO),
// each with its charts (Graficos order 3) that it admits (TENGOACCESOAGRAFICO). No category at all:
// MsgStop kNoChartCategoriesText "Atención" and an empty tree.
std::vector<ChartTreeNode> buildChartTree(std::string_view cGraficos = {}, std::string_view cGrafCat = {});

}  // namespace dictionary
