// The chart control's context menu: view flags, chart type, background image, copy.
#include "frame/config_paths.h"
#include "gui/application.h"
#include "gui/common_dialogs.h"
#include "gui/menu.h"
#include "os/file.h"
#include "os/winpath.h"
#include "output/chart_keys_p.h"
#include "output/chart_menu.h"
#include "output/tgraph.h"

namespace output {

namespace {
// Builds a chart's context menu from its current options and carries out what the user picks.
// PopMenu makes a new ChartMenu on each call, so marks and enabled entries match the options at
// that moment. The entries' actions hold the graph by reference and change its options when
// chosen, so the graph must outlive the menu. The handler below is shared by every chart and, when
// set, receives the menu in place of the popup.
ChartMenuHandler g_menuHandler;
}  // namespace

// The previous handler is returned so that a caller can put it back afterwards; an empty handler
// restores the popup.
ChartMenuHandler setChartMenuHandler(ChartMenuHandler handler) {
  ChartMenuHandler previous = std::move(g_menuHandler);
  g_menuHandler = std::move(handler);
  return previous;
}

ChartMenu::ChartMenu(TGraph& graph) : top(true), view(true), type(true), back(true) {
  ChartData& g = graph.data;
  const bool es = g.options.nLanguage == 2;
  const bool pie = g.options.nType == kChartPie;
  // The pointer to member lets one lambda serve all the flags. The flag is read and flipped when
  // the entry is chosen, not when the menu is built.
  auto toggle = [&graph](bool ChartOptions::*flag) {
    return [&graph, flag] {
      graph.data.options.*flag = !(graph.data.options.*flag);
      graph.Refresh();
    };
  };
  if (g.options.lSelView) {
    view.addItem(es ? "&3D" : "&3D", {}, true, g.options.l3D, toggle(&ChartOptions::l3D));
    view.addItem(es ? "&Títulos" : "&Titles", {}, true, g.options.lTitle, toggle(&ChartOptions::lTitle));
    if (!pie) {
      view.addItem(es ? "Valores en &Y" : "&X Values", {}, true, g.options.lxVal, toggle(&ChartOptions::lxVal));
      view.addItem(es ? "Etiquetas en &X" : "&Y Labels", {}, true, g.options.lyVal, toggle(&ChartOptions::lyVal));
    }
    view.addItem(es ? "&Leyendas" : "&Legends", {}, true, g.options.lLegends, toggle(&ChartOptions::lLegends));
    view.addItem(es ? "&Valores" : "&Values", {}, true, g.options.lViewVal, toggle(&ChartOptions::lViewVal));
    if (!pie) {
      view.addItem(es ? "&Líneas en X" : "X &Grid", {}, true, g.options.lxGrid, toggle(&ChartOptions::lxGrid));
      view.addItem(es ? "Lí&neas en Y" : "Y G&rid", {}, true, g.options.lyGrid, toggle(&ChartOptions::lyGrid));
    }
    if (g.options.nType == kChartBars)
      view.addItem(es ? "&Bordes" : "&Bar border", {}, true, g.options.lBorders, toggle(&ChartOptions::lBorders));
    top.addSubmenu(es ? "&Ver" : "&View", {}, true, view);
  }
  // With a single period a line has nothing to join, so lines and points are disabled while bars
  // and pie stay available.
  const bool onePeriod = g.nMax() <= 1;
  const char* typeNames[2][4] = {{"&Bar", "&Line", "&Point", "P&ie"}, {"&Barras", "&Líneas", "&Puntos", "T&arta"}};
  // t is stored as the chart type itself, so the order of typeNames must follow the kChart
  // constants.
  for (int t = 1; t <= 4; ++t) {
    const bool enabled = !(onePeriod && (t == kChartLines || t == kChartPoints));
    type.addItem(typeNames[es ? 1 : 0][t - 1], {}, enabled, g.options.nType == t, [&graph, t] {
      graph.data.options.nType = t;
      graph.Refresh();
    });
  }
  top.addSubmenu(es ? "Tipo de gráfico" : "Graph &Type", {}, true, type);
  if (g.options.lSelBack) {
    // A path whose file no longer exists counts as no image, so Select gets the mark instead of
    // Remove.
    const bool hasBack = !g.options.cBitmap.empty() && os::fileExists(g.options.cBitmap);
    back.addItem(es ? "&Seleccionar" : "&Select", {}, true, !hasBack, [&graph] {
      std::string start = frame::CGETCONFIGPATH(detail::kChartFolderKey);
      if (start.empty()) start = gui::kMyComputerFolder;
      const std::string file = gui::chooseOpenFile("", "Bitmaps|*.bmp", start);
      // An empty answer leaves both the image and the remembered folder as they were.
      if (file.empty()) return;
      frame::SETCONFIGPATH(detail::kChartFolderKey, os::folderOf(file));
      graph.data.options.cBitmap = file;
      graph.Refresh();
    });
    back.addItem(es ? "&Remover" : "&Remove", {}, true, hasBack, [&graph] {
      graph.data.options.cBitmap.clear();
      graph.Refresh();
    });
    top.addSubmenu(es ? "Imagen de &fondo" : "&Background", {}, true, back);
    top.addSeparator();
  }
  top.addItem(es ? "&Copiar" : "&Copy", {}, true, false, [&graph] { graph.Copy2ClipBoard(); });
  top.addSeparator();
  top.addItem("Mostrar/Ocultar series", {}, true, false, [&graph] { graph.ShowSeries(); });
  top.addItem("Editar valores", {}, true, false, [&graph] { graph.EditValues(); });
}

// The handler is tried before the display test, so it receives the menu even where no screen
// exists. The menu is a local object and is gone when this call returns.
void TGraph::PopMenu(int nRow, int nCol) {
  if (!data.options.lPopUp) return;
  ChartMenu menu(*this);
  if (g_menuHandler) {
    g_menuHandler(menu);
    return;
  }
  // Nobody can choose from a menu that no screen shows.
  if (!gui::hasDisplay()) return;
  menu.top.trackPopup(widget(), {nCol, nRow});
}

}  // namespace output
