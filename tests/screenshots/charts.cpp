// Pictures of the chart control (one chart of each kind), the chart window and its dialogs.
#include <QImage>
#include <QWidget>

#include <string>

#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "output/chart_painter.h"
#include "output/chart_print.h"
#include "output/chart_window.h"
#include "output/colour_chooser.h"
#include "output/tgraph.h"
#include "shots.h"

namespace {

// Loads the sample chart: three series of six values, one for each of the six months named. It
// resets the chart first, so that a second call replaces the series instead of adding three more.
// The kind of chart, the depth and the shown values are left for the caller to set afterwards.
void fill(output::TGraph& g) {
  g.Reset();
  g.AddSerie({1200, 1850, 1430, 2100, 1760, 2480}, "Ventas", 16751001);
  g.AddSerie({900, 1100, 1380, 1250, 1500, 1620}, "Compras", 6697881);
  g.AddSerie({300, 750, 50, 850, 260, 860}, "Margen", 8421631);
  g.SetYVals({"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio"});
  g.data.options.cTitle = "Ventas y compras del semestre";
  g.data.options.cSubTit = "Ejercicio 2012";
  g.data.options.cTitX = "Euros";
  g.data.options.cTitY = "Meses";
}

}  // namespace

ZS_SCREENSHOTS(charts) {
  // The window and the chart take the same two measures in opposite order: 420, 640 here and 640,
  // 420 for the chart.
  auto window = controls::TWindow::New(0, 0, 420, 640, "Gráfico");
  auto g = output::TGraph::New(0, 0, *window, 640, 420);
  // Each entry pairs a kind of chart with its depth setting and the name of its picture, so a new
  // kind needs just one more entry.
  struct Kind {
    int type;
    bool depth;
    const char* name;
  } kinds[] = {{output::kChartBars, true, "chart_1_bars_3d"},     {output::kChartLines, false, "chart_2_lines"},
               {output::kChartPoints, false, "chart_3_points"},   {output::kChartPie, true, "chart_4_pie_3d"},
               {output::kChartBarsPoints, false, "chart_5_bars_points"}, {output::kChartAreas, false, "chart_6_areas"},
               {output::kChartFrame, true, "chart_7_frame"},       {output::kChartFrame2, false, "chart_8_frame"},
               {output::kChartRadial, false, "chart_9_radial"}};
  for (const Kind& k : kinds) {
    // Filling again for each kind starts every picture from the same data, whatever the previous
    // pass left in the chart.
    fill(*g);
    g->data.options.nType = k.type;
    g->data.options.l3D = k.depth;
    // Values are written on the chart for bars alone; the other kinds in the table get false.
    g->data.options.lViewVal = k.type == output::kChartBars;
    g->image().save(QString::fromStdString((shots::folder() / (std::string(k.name) + ".png")).string()));
  }
  // A flat pie of one series over the periods, and the chart with nothing to show.
  fill(*g);
  g->data.options.nType = output::kChartPie;
  g->data.options.l3D = false;
  g->data.options.lViewVal = true;
  g->image().save(QString::fromStdString((shots::folder() / "chart_4_pie_flat.png").string()));
  // With the series gone the image is still asked for, which pictures how the control draws an
  // empty chart.
  g->Reset();
  g->image().save(QString::fromStdString((shots::folder() / "chart_no_data.png").string()));

  // The dialogs of the chart window over a chart of bars.
  fill(*g);
  {
    // Each dialog has a handler in a block of its own, so it is gone before the next dialog sets
    // up another picture name.
    gui::ScopedModalHandler h(shots::saveAs("chart_style_dialog", [](gui::ModalRun& run) { run.close(); }));
    output::TIPOSDEGRAFICOS(*g);
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("chart_texts_dialog", [](gui::ModalRun& run) { run.close(); }));
    output::TEXTOSGRAFICO(*g);
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("chart_attributes_dialog", [](gui::ModalRun& run) { run.close(); }));
    output::PROPGRAF(*g);
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("chart_colours_dialog", [](gui::ModalRun& run) { run.close(); }));
    output::COLORESLEYENDAS(*g);
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("chart_series_dialog", [](gui::ModalRun& run) { run.close(); }));
    g->ShowSeries();
  }

  // The chart window over a chart-data table.
  dbf::startEngine();
  // The result is the path of a new chart-data table; an empty one means there is none, and the
  // chart window is then skipped.
  const std::string table = output::CCREADBVAL();
  dbf::UseOptions options;
  // The chart window is told which table to draw by this alias, so it must match the name passed
  // to DIBUJAGRAFICO.
  options.alias = "GRAFTMP";
  options.exclusive = true;
  if (!table.empty() && dbf::useTable(table, options)) {
    dbf::WorkArea* area = dbf::currentArea();
    const double values[2][6] = {{1200, 1850, 1430, 2100, 1760, 2480}, {900, 1100, 1380, 1250, 1500, 1620}};
    // Writes 2 x 6 = 12 records, one for each value, with group and order counted from 1. For s =
    // 1 and p = 2 the record has NGRUPO 2, NORDEN 3 and NVALOR 1380.
    for (int s = 0; s < 2; ++s)
      for (int p = 0; p < 6; ++p) {
        if (!area->append()) break;
        (void)area->fieldPut("NGRUPO", base::Value(static_cast<double>(s + 1)));
        (void)area->fieldPut("NORDEN", base::Value(static_cast<double>(p + 1)));
        (void)area->fieldPut("NVALOR", base::Value(values[s][p]));
      }
    (void)area->commit();
    (void)area->goTop();
    gui::ScopedModalHandler h(shots::saveAs("chart_window", [](gui::ModalRun& run) { run.close(); }));
    output::DIBUJAGRAFICO("GRAFTMP", {}, {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio"},
                          {"Ventas", "Compras"}, "Ventas y compras", "Meses", "Euros");
    (void)dbf::closeAllAreas();
  }
  // The chart window keeps state between calls, so it is reset here before the one in the main
  // frame is opened.
  output::resetChartWindowState();

  // The colour dialog, the grid of values and the print position dialog.
  {
    gui::ScopedModalHandler h(shots::saveAs("chart_colour_chooser", [](gui::ModalRun& run) {
      run.select(output::kColourGrid, 20);
      run.close();
    }));
    (void)output::chooseColour(gui::rgb(0, 128, 128));
  }
  // The dialogs above worked on this same chart, so the sample data is loaded afresh.
  fill(*g);
  {
    gui::ScopedModalHandler h(shots::saveAs("chart_values_dialog", [](gui::ModalRun& run) { run.close(); }));
    g->EditValues();
  }
  {
    gui::ScopedModalHandler h(shots::saveAs("chart_print_coords_dialog", [](gui::ModalRun& run) { run.close(); }));
    (void)output::GETPRTCOORS(*g);
  }

  // The chart window as a document window of the main frame, with its bar.
  auto frame = controls::TMdiFrame::New(900, 560, "Olvarin 2011 - Zarn");
  frame->lDashBoard(false);
  auto splitter = controls::TWindow::New(0, 0, 500, 5, "", frame.get());
  // The frame holds a plain pointer, while this function keeps the splitter alive through its own
  // handle.
  frame->oSplit = splitter.get();
  (void)frame->Activate(false, true);
  dbf::startEngine();
  const std::string data = output::CCREADBVAL();
  options.alias = "GRAFTMP";
  options.exclusive = true;
  if (!data.empty() && dbf::useTable(data, options)) {
    dbf::WorkArea* area = dbf::currentArea();
    const double values[3][6] = {{1200, 1850, 1430, 2100, 1760, 2480},
                                 {900, 1100, 1380, 1250, 1500, 1620},
                                 {300, 750, 50, 850, 260, 860}};
    // This time there are 3 x 6 = 18 records, appended series by series in month order.
    for (int s = 0; s < 3; ++s)
      for (int p = 0; p < 6; ++p) {
        if (!area->append()) break;
        (void)area->fieldPut("NGRUPO", base::Value(static_cast<double>(s + 1)));
        (void)area->fieldPut("NVALOR", base::Value(values[s][p]));
      }
    (void)area->commit();
    (void)area->goTop();
    output::DIBUJAGRAFICO("GRAFTMP", {}, {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio"},
                          {"Ventas", "Compras", "Margen"}, "Ventas y compras", "Meses", "Euros");
    // No modal handler is set here: within the frame the chart is a document window, so
    // DIBUJAGRAFICO returns while it is still open and OVBX gives the chart, or null if there is
    // none. It is refreshed before the whole frame is pictured.
    if (auto chart = output::OVBX()) {
      chart->Refresh();
      if (QWidget* w = frame->widget()) shots::saveWindow(*w, "chart_mdi_window");
    }
    (void)dbf::closeAllAreas();
  }
  output::resetChartWindowState();
  // The splitter is declared after the frame and so is destroyed before it; clearing the pointer
  // first keeps the frame from holding on to a window that is gone.
  frame->oSplit = nullptr;
  (void)frame->End();
}
