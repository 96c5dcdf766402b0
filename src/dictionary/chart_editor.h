// The charts editor: the charts window over Graficos and the chart categories window over GrafCat,
// with their dialogs, savings and deletions.
//
// Deleting a chart category keeps its charts.
#pragma once

#include <string>
#include <string_view>

#include "dictionary/action_kind.h"

namespace dictionary {

inline constexpr int kChartDialog = 20127;
inline constexpr int kChartCategoryDialog = 20128;
inline constexpr const char* kChartExistsText = "Gráfico ya existe";
inline constexpr const char* kChartCategoryExistsText = "Categoria ya existe";

// Graficos(), GrafCate(): open (or show) the charts window (slot 13) and the chart categories
// window (slot 14).
bool Graficos();
bool GrafCate();
// MngGraficos(), MngCatGraficos(): nAction 1 add, 2 modify the current row, 3 delete it. A delete
// answers whether the row was deleted.
bool MngGraficos(ModelActionKind nAction);
bool MngCatGraficos(ModelActionKind nAction);

struct ChartFields {
  std::string cCodigo;
  std::string cCategoria;
  std::string cDescripc;
  std::string cFuncion;
};
struct ChartCategoryFields {
  std::string cCodigo;
  std::string cDescripc;
};
// Saving a chart: add appends (refused: empty or existing code, kChartExistsText; empty category
// or one GrafCat does not hold), modify rewrites the current row keeping its code and category.
// False when nothing was written.
bool saveChart(const ChartFields& fields, bool lAdd);
// Saving a chart category: add appends (refused: empty or existing code, kChartCategoryExistsText),
// modify rewrites the current row's description.
bool saveChartCategory(const ChartCategoryFields& fields, bool lAdd);
// Deleting the current chart and the current category (asked; the category's charts are kept).
bool deleteChart();
bool deleteChartCategory();

bool chartExists(std::string_view cCodigo);
bool chartCategoryExists(std::string_view cCodigo);

}  // namespace dictionary
