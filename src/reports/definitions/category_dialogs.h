// The editors of report categories (dialog 20161) and subcategories (dialog 20168) that the report
// tree opens on its category and subcategory nodes.
#pragma once

#include <string_view>

#include "dictionary/action_kind.h"

namespace reports {

// Controls of the category dialog 20161 and the subcategory dialog 20168.
inline constexpr int kCategoryCode = 100;
inline constexpr int kCategoryDescription = 101;
inline constexpr int kSubcategoryCategory = 102;
inline constexpr int kSubcategoryCategoryText = 91;
inline constexpr int kSubcategoryCategoryPicker = 601;

// MngCategorias(): nAction 1 add, 2 modify the current category of Categor, 3 delete it. Whether the
// categories changed (the tree must be built again).
bool MngCategorias(dictionary::ModelActionKind nAction);
// MngSubCat(): the same over the current subcategory of SubCat; a new one starts in cCategoria (the
// category node it is added from).
bool MngSubCat(dictionary::ModelActionKind nAction, std::string_view cCategoria = {});

}  // namespace reports
