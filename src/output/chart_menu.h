// The chart control's context menu, built fresh for each right click from the chart's flags.
#pragma once

#include <functional>

#include "gui/menu.h"

namespace output {

class TGraph;

// The menu and its sub-menus ("&Ver", "Tipo de gráfico", "Imagen de &fondo"); items act on the chart.
struct ChartMenu {
  explicit ChartMenu(TGraph& graph);
  gui::Menu top;
  gui::Menu view;
  gui::Menu type;
  gui::Menu back;
};

// Tests (and unattended runs) take the menu instead of a person: the handler chooses items with
// gui::Menu::trigger. Answers the handler it replaces.
using ChartMenuHandler = std::function<void(ChartMenu&)>;
ChartMenuHandler setChartMenuHandler(ChartMenuHandler handler);

}  // namespace output
