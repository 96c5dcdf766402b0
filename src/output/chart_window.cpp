// The chart window: module state, the data load, the window and its bar, the chart kinds.
#include "output/chart_window.h"

#include <cstdio>
#include <span>

#include "base/number.h"
#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/system_routines.h"
#include "gui/window_rects.h"
#include "os/file.h"
#include "os/private_folder.h"
#include "os/winpath.h"
#include "output/chart_geometry.h"
#include "output/printer.h"

namespace output {

// ================================================================================ module state

namespace {

// Loads a chart's numbers from a table, builds the chart with its button bar, and shows it in a
// document window, in a dialog or on a hidden window. One static record, reached through state(),
// carries the current chart, the bar, the table's alias and the private folder between the
// routines. DIBUJAGRAFICO stores the alias and picks the window, ONINITGRAPH builds bar and chart,
// and DATOSVBX then reads the rows into that chart. The chart has to be made current before the
// load, because the load finds it through OVBX. The bar's buttons likewise act on the chart that
// is current when they are pressed.
struct ChartWindowState {
  std::string alias;
  std::shared_ptr<TGraph> current;
  std::shared_ptr<controls::TWindow> hidden;
  std::shared_ptr<controls::TWindow> window;  // the MDI child while it is open
  std::shared_ptr<controls::TBar> bar;
  std::string folder;
  base::Value sgctit0;
  std::string leftOutNote;
  double nSets = 1;
  std::string cData;
  std::function<void(const std::string&)> log;
};

ChartWindowState& state() {
  // Built on first use. References to it stay valid across resetChartWindowState, which assigns
  // over the record.
  static ChartWindowState s;
  return s;
}

// Cuts spaces at both ends but no tabs or line ends; a text of spaces alone becomes "".
std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

bool directToFile() {
  const std::optional<base::Value> flag = base::tryCallFunction("LSETDIRECTOAFICHERO", {});
  // Without the hook, charts go to a window.
  return flag && flag->logicalOr(false);
}

}  // namespace

void setChartLog(std::function<void(const std::string&)> log) { state().log = std::move(log); }

void chartLog(const std::string& line) {
  if (state().log) state().log(line);
  else std::fprintf(stderr, "[graficos] %s\n", line.c_str());
}

std::string chartFolder() {
  ChartWindowState& s = state();
  // The folder is made on first need, and again if it was deleted in the meantime. After a failure
  // the name stays empty, so the caller gets "" and the next call tries again.
  if (s.folder.empty() || !os::folderExists(s.folder)) {
    if (auto folder = os::makePrivateFolder(printFolder(), "zsgraf")) s.folder = *folder;
    else s.folder.clear();
  }
  return s.folder;
}

const std::string& chartAlias() { return state().alias; }

std::shared_ptr<TGraph> OVBX(std::shared_ptr<TGraph> oGraph) {
  // A null chart only reads; OVBXNIL is the way to let the chart go.
  if (oGraph) state().current = std::move(oGraph);
  return state().current;
}

void OVBXNIL() { state().current.reset(); }

std::shared_ptr<controls::TWindow> OGETDSHGRAPH() { return state().hidden; }
double NSETS() { return state().nSets; }
std::string CDATA() { return state().cData; }

base::Value SGCTIT0(std::optional<base::Value> value) {
  if (value) state().sgctit0 = *value;
  return state().sgctit0;
}

const std::string& lastLeftOutNote() { return state().leftOutNote; }

void resetChartWindowState() {
  ChartWindowState& s = state();
  // The local pointer keeps the window alive while it ends. Its bValid is emptied first, so the
  // closing code set in DIBUJAGRAFICO does not run the caller's block during a reset.
  if (std::shared_ptr<controls::TWindow> open = s.window; open && !open->isEnded()) {
    open->bValid = {};
    (void)open->End();
  }
  // The folder must be removed while its path is still known; the next line forgets it.
  if (!s.folder.empty()) (void)os::removeTree(s.folder);
  // Everything returns to its default, the log handler included, so setChartLog has to be called
  // again if lines should not go to stderr.
  s = ChartWindowState{};
}

// ================================================================================ the data load

ChartLoad seriesFromRows(const std::vector<ChartRow>& rows, const std::vector<std::string>& aSeriesNames) {
  ChartLoad load;
  double group = 0;
  for (const ChartRow& row : rows) {
    // Rows past the limit are counted for the note but not kept, and they start no new series.
    if (load.rowsRead >= kMaxChartValues) {
      ++load.rowsLeftOut;
      continue;
    }
    // A row is compared only with the group before it, so rows must come sorted by group: groups
    // 1, 1, 2, 1 give three series, not two. The test for an empty list lets the first row open a
    // series even when its group is 0.
    if (load.series.empty() || row.nGrupo != group) {
      const size_t i = load.series.size();
      LoadedSeries s;
      // Colours are numbered from 1, while i counts from 0.
      s.colour = seriesColour(static_cast<int>(i) + 1);
      // A series beyond the given names is called by a single space.
      s.name = i < aSeriesNames.size() ? trimmed(aSeriesNames[i]) : std::string(" ");
      load.series.push_back(std::move(s));
      group = row.nGrupo;
    }
    load.series.back().values.push_back(row.nValor);
    ++load.rowsRead;
  }
  return load;
}

std::string leftOutNote(const ChartLoad& load) {
  if (load.rowsLeftOut == 0) return {};
  return "Solo se representan los primeros " + std::to_string(kMaxChartValues) + " valores; quedan fuera " +
         std::to_string(load.rowsLeftOut) + ".";
}

bool CARGARDATOSVBX(const std::vector<std::string>& aPeriodLabels, const std::vector<std::string>& aSeriesNames) {
  ChartWindowState& s = state();
  // The last load's results are cleared before anything can fail, so an old note never stays with
  // a new chart.
  s.nSets = 1;
  s.cData.clear();
  s.leftOutNote.clear();
  dbf::WorkArea* area = s.alias.empty() ? nullptr : dbf::areaOf(s.alias);
  std::vector<ChartRow> rows;
  if (area && area->goTop()) {
    const int grupo = area->fieldPos("NGRUPO"), valor = area->fieldPos("NVALOR");
    while (!area->eof()) {
      // A value that is not a number is stored as 0 instead of being skipped, so later values keep
      // their place among the periods.
      rows.push_back({area->fieldGet(grupo).numberOr(0), area->fieldGet(valor).numberOr(0)});
      // A failed move ends the reading, so the loop cannot stay on one row.
      if (!area->skip(1)) break;
    }
  }
  if (rows.empty()) {
    // When drawing to a file no message box appears, and the answer false is the only sign.
    if (!directToFile())
      frame::MsgStop(base::Value(std::string(kNoChartData)), base::Value(std::string("ATENCION")));
    return false;
  }
  const ChartLoad load = seriesFromRows(rows, aSeriesNames);
  s.leftOutNote = leftOutNote(load);
  if (!s.leftOutNote.empty()) chartLog(s.alias + ": " + s.leftOutNote);
  if (std::shared_ptr<TGraph> graph = OVBX()) {
    for (const LoadedSeries& one : load.series) graph->AddSerie(one.values, one.name, one.colour, true);
    graph->SetYVals(aPeriodLabels);
  }
  return true;
}

bool DATOSVBX(const std::vector<std::string>& aPeriodLabels, const std::vector<std::string>& aSeriesNames,
              std::string_view cTitle, std::string_view cTitY, std::string_view cTitX) {
  // After a failed load the titles stay as they were and nothing is repainted.
  if (!CARGARDATOSVBX(aPeriodLabels, aSeriesNames)) return false;
  if (std::shared_ptr<TGraph> graph = OVBX()) {
    graph->data.options.cTitle = std::string(cTitle);
    graph->data.options.cTitY = std::string(cTitY);
    graph->data.options.cTitX = std::string(cTitX);
    graph->SetYVals(aPeriodLabels);
    graph->Refresh();
  }
  return true;
}

std::string CCREADBVAL() {
  // Answers the new table's path, or "" when the folder, the table or its index tag could not be
  // made. The table is left closed.
  const std::string folder = chartFolder();
  if (folder.empty()) return {};
  const std::string path = os::joinPath(folder, "GrafTmp");
  // nValor keeps its stored width of 12 with no decimals: the applications' tables expect it.
  const dbf::FieldSpec fields[] = {{"NGRUPO", 'N', 2, 0}, {"NORDEN", 'N', 2, 0}, {"NVALOR", 'N', 12, 0}};
  if (!dbf::createTable(path, std::span<const dbf::FieldSpec>(fields))) return {};
  // Opening the table changes the selected work area, so the caller's is noted here and selected
  // again at the end, whether or not the opening worked.
  const int keep = dbf::currentAreaNumber();
  dbf::UseOptions options;
  options.exclusive = true;
  options.alias = "GRAFTMPNEW";
  bool ok = dbf::useTable(path, options);
  if (ok) {
    // Sorts by group, then by order within the group: group 2, order 5 has key 6005. An order has
    // two digits at most, so group 1 ends at 3099, well below the 6000 where group 2 begins.
    ok = dbf::currentArea()->createTag("GrafTmp", "nGrupo * 3000 + nOrden");
    dbf::closeCurrentArea();
  }
  (void)dbf::selectArea(keep);
  return ok ? path : std::string();
}

void FINGRAFICO(const std::function<void()>& bOnClose) {
  if (bOnClose) bOnClose();
}

// ================================================================================ chart kinds

void TIPOGRAFICO(int nCode, TGraph& g) {
  // Maps a kind code, as the bar's buttons carry it, to a chart type and whether it has depth:
  // code 4 is bars with depth, code 3 flat bars. A code outside the table changes no setting, but
  // the chart is still repainted.
  struct Kind {
    int code, type;
    bool depth;
  };
  static const Kind kinds[] = {{1, kChartPie, false},    {2, kChartPie, true},      {3, kChartBars, false},
                               {4, kChartBars, true},    {6, kChartLines, false},   {8, kChartAreas, false},
                               {9, kChartFrame, false},  {10, kChartFrame2, false}, {11, kChartRadial, false}};
  for (const Kind& k : kinds) {
    if (k.code != nCode) continue;
    g.data.options.nType = k.type;
    g.data.options.l3D = k.depth;
  }
  g.Refresh();
}

const std::vector<ChartBarButton>& chartBarButtons() {
  // The list must be static, since each button's action keeps a reference to its entry here for as
  // long as the bar lives.
  static const std::vector<ChartBarButton> buttons = {
      {"GrTart2D", "Tipo tarta 2D", "Tipo tarta 2D", 1, false, false},
      {"GrTart3D", "Tipo tarta 3D", "Tipo tarta 3D", 2, false, false},
      {"GrBarr2D", "Tipo barras 2D", "Tipo barras 2D", 3, false, false},
      {"GrBarr3D", "Tipo barras 3D", "Tipo barras 3D", 4, false, false},
      {"GrLineas", "Tipo lineal ", "Tipo lineal", 6, false, false},
      {"GrLineas", "Tipo lineal ", "Tipo lineal", 6, true, false},
      {"GrArea", "Tipo área", "Tipo área", 8, false, false},
      {"GrArea", "Tipo área", "Tipo área", 8, true, false},
      {"GrEstilo", "Estilo del gráfico", "Estilo del gráfico", kBarStyle, false, true},
      {"GrTextos", "Textos del gráfico", "Textos del gráfico", kBarTexts, false, false},
      {"GrAtrib", "Atributos del gráfico", "Atributos del gráfico", kBarAttributes, false, false},
      {"GrImprim", "Imprimir gráfico", "Imprimir gráfico", kBarPrint, false, true},
      {"GrFicher", "Guardar imagen en fichero", "Guardar imagen en fichero", kBarFile, false, false},
      {"Portapap", "Guardar imagen en el portapapeles", "Guardar imagen en el portapapeles", kBarClipboard, false,
       false},
      {"PBmpEnd1", "Cerrar ventana de gráficos", "Cerrar ventana de gráficos", kBarClose, false, true},
  };
  return buttons;
}

// ================================================================================ the window

std::shared_ptr<controls::TBar> chartBar() { return state().bar; }

namespace {

constexpr int kBarHeight = 28;

void runBarAction(const ChartBarButton& b, controls::TWindow& oWnd) {
  std::shared_ptr<TGraph> g = OVBX();
  // Closing is handled before the test for a chart, so the window can be closed even when no chart
  // is current.
  if (b.action == kBarClose) {
    oWnd.End();
    return;
  }
  if (!g) return;
  switch (b.action) {
    case kBarStyle: TIPOSDEGRAFICOS(*g); break;
    case kBarTexts: TEXTOSGRAFICO(*g); break;
    case kBarAttributes: PROPGRAF(*g); break;
    case kBarPrint: g->Imprimir(); break;
    case kBarFile: FICHEROEX(*g); break;
    case kBarClipboard: g->Copy2ClipBoard(); break;
    default:
      TIPOGRAFICO(b.action, *g);
      // TIPOGRAFICO has only flat entries for lines and areas and clears l3D with them, so depth
      // has to be set after it and the chart painted again.
      if (b.depthAfter) {
        g->data.options.l3D = true;
        g->Refresh();
      }
      break;
  }
}

// The bar's buttons, for the hand cursor.
std::vector<std::shared_ptr<controls::TControl>> barButtons() {
  // Without a bar the list is empty, so callers need not test for one.
  std::vector<std::shared_ptr<controls::TControl>> buttons;
  if (const std::shared_ptr<controls::TBar>& bar = state().bar)
    for (const auto& control : bar->aOrgControls) buttons.push_back(control);
  return buttons;
}

void placeChart(controls::TWindow& oWnd, TGraph& g, int top) {
  // Until the window really exists there is no size to fit the chart to.
  if (!oWnd.widget()) return;
  // The chart takes the full width below the bar. Its height is kept at 1 or more: a window 20
  // high under a bar of 28 would otherwise give -8.
  g.Move(top, 0, oWnd.nWidth(), std::max(1, oWnd.nHeight() - top));
}

// The main window's splitter of the left panel: the chart window is then one of its document windows.
controls::TMdiFrame* frameWithSplitter() {
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  // Null sends DIBUJAGRAFICO to its dialog instead.
  return frame && frame->oSplit && !frame->isEnded() ? frame : nullptr;
}

}  // namespace

bool ONINITGRAPH(controls::TWindow& oWnd, const std::vector<std::string>& aPeriodLabels,
                 const std::vector<std::string>& aSeriesNames, std::string_view cTitle, std::string_view cTitY,
                 std::string_view cTitX) {
  const bool direct = directToFile();
  ChartWindowState& s = state();
  std::shared_ptr<TGraph> g;
  if (!direct) {
    registerChartBarPictures();
    auto bar = controls::TBar::New(oWnd, 25, 27, true);
    bar->bRClicked = [](int, int, unsigned) {};  // the bar has no menu of its own
    for (const ChartBarButton& b : chartBarButtons()) {
      controls::BtnBmpDef def;
      def.cResName1 = b.bitmap;
      def.cMsg = b.message;
      def.cToolTip = b.tooltip;
      def.lGroup = b.startsGroup;
      def.bAction = [&b, raw = &oWnd] { runBarAction(b, *raw); };
      (void)controls::NEWBAR2010(def, *bar);
    }
    s.bar = bar;
    frame::OCURSORHAND(barButtons());
    auto* child = dynamic_cast<controls::TMdiChild*>(&oWnd);
    // Uses the bar's real height once it exceeds 28, so that the chart does not start underneath
    // it.
    const int top = std::max(kBarHeight, bar->nHeight());
    const bool shown = oWnd.widget() != nullptr;
    // Before the window exists, 400 by 300 stands in for its size; with a bar of 28 the chart
    // starts out 272 high.
    const int width = shown ? oWnd.nWidth() : 400, height = shown ? oWnd.nHeight() : 300;
    g = TGraph::New(top, 0, oWnd, width, std::max(1, height - top));
    if (child) child->oClient = g;  // it fills the area below the bar
    oWnd.bResized = [raw = &oWnd, chart = g.get(), top](int, int) { placeChart(*raw, *chart, top); };
    placeChart(oWnd, *g, top);
  } else {
    // Forgets the bar of an earlier window, so barButtons does not return its buttons.
    s.bar.reset();
    g = TGraph::New(0, 0, oWnd, 100, 100);
    // A chart drawn for a file gets a white pane and no painted border.
    g->data.options.nClrPane = gui::kWhite;
    g->data.options.lPintaBorde = false;
  }
  // This must come before DATOSVBX, which adds the series and titles to the current chart.
  OVBX(g);
  // The settings from here on are in place before DATOSVBX refreshes the chart, so its repaint
  // already uses them.
  for (bool& shadow : g->data.options.aSTitle) shadow = false;
  g->data.options.lPopUp = true;
  g->data.options.lBorders = true;
  g->data.options.l3D = true;
  if (!DATOSVBX(aPeriodLabels, aSeriesNames, cTitle, cTitY, cTitX)) {
    // Undoes the hand cursor set above. The window itself is left for the caller to close.
    if (!direct) frame::OCURSORHAND(barButtons(), true);
    return false;
  }
  const std::string& note = lastLeftOutNote();
  // The window's title tells the user when values were left out.
  if (!note.empty()) oWnd.SetText(oWnd.GetText() + " - " + note);
  return true;
}

bool DIBUJAGRAFICO(std::string_view cAlias, std::function<void()> bOnClose, std::vector<std::string> aPeriodLabels,
                   std::vector<std::string> aSeriesNames, std::string_view cTitle, std::string_view cTitY,
                   std::string_view cTitX) {
  // The charts list stays disabled while its chart is up; enabling it again is the caller's.
  if (std::optional<base::Value> list = base::tryCallFunction("TI_LGRAFICOFROMDICT", {});
      list && list->isObject())
    if (auto* dlg = dynamic_cast<controls::TWindow*>(list->object().get())) dlg->Disable();
  ChartWindowState& s = state();
  // The load reads this alias, so it is stored before any window is built.
  s.alias = std::string(cAlias);

  if (directToFile()) {
    // The state keeps the hidden window after this call, and OGETDSHGRAPH hands it out.
    s.hidden = controls::TWindow::New(0, 0, 1000, 1000, "", nullptr, true);
    // With no table to read, a bare chart becomes current, without series or titles.
    if (cAlias.empty()) {
      OVBX(TGraph::New(0, 0, *s.hidden, 1000, 1000));
    } else {
      (void)ONINITGRAPH(*s.hidden, aPeriodLabels, aSeriesNames, cTitle, cTitY, cTitX);
    }
    // Nothing stays open here, so the closing block runs at once. The answer is true even when the
    // load found no rows.
    FINGRAFICO(bOnClose);
    return true;
  }

  // A "testing.txt" among the module's own files (never the current folder) leaves the window
  // sizeable; otherwise it keeps its size.
  const bool sizeable = os::fileExists(os::joinPath(chartFolder(), "testing.txt"));

  if (controls::TMdiFrame* frame = frameWithSplitter()) {
    auto child = controls::TMdiChild::New(0, 0, 450, 700, " Gráficos", frame);
    child->nHelpId(989000020);
    if (!ONINITGRAPH(*child, aPeriodLabels, aSeriesNames, cTitle, cTitY, cTitX)) {
      // The caller's block runs here because the closing code that would run it is set only after
      // a successful load.
      FINGRAFICO(bOnClose);
      if (frame->oDashBoard) {
        frame->ReSize();
        frame->oDashBoard->Refresh();
      }
      child->bValid = {};
      (void)child->End();
      // The bar belonged to the child that has just been ended.
      s.bar.reset();
      return false;
    }
    if (!sizeable && child->widget()) gui::fixWindowSize(*child->widget());
    // Closing takes the hand cursor from the bar's buttons and tells the caller, once.
    child->bValid = [bOnClose, done = std::make_shared<bool>(false)] {
      if (!*done) {
        *done = true;
        frame::OCURSORHAND(barButtons(), true);
        // Cleared before the caller's block runs, so that if the block opens another chart, that
        // chart's window stays recorded.
        state().window.reset();
        FINGRAFICO(bOnClose);
      }
      return true;
    };
    // Recorded so that resetChartWindowState can close the window later.
    s.window = child;
    (void)child->Activate();
    // The bar is the child's once it shows: the child lays out only a document bar of the 2007 look.
    child->oBar = s.bar;
    if (s.bar && s.bar->lSuperior) s.bar->ResizeLFF2();
    // Set again now that the child is active and its bar laid out.
    frame::OCURSORHAND(barButtons());
    return true;
  }

  auto dlg = controls::TDialog::New(5, 10, 30, 70, " Gráficos", {}, nullptr, false, gui::kNoColor, 16774127);
  dlg->nHelpId(989000020);
  dlg->lResize16 = false;
  if (!sizeable && dlg->widget()) gui::fixWindowSize(*dlg->widget());
  if (!ONINITGRAPH(*dlg, aPeriodLabels, aSeriesNames, cTitle, cTitY, cTitX)) {
    FINGRAFICO(bOnClose);
    return false;
  }
  // Returns only when the dialog has closed, so the closing steps simply follow it and no bValid
  // is needed.
  dlg->Activate(true);
  frame::OCURSORHAND(barButtons(), true);
  FINGRAFICO(bOnClose);
  return true;
}

}  // namespace output
