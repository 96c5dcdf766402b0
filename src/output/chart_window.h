// The chart window: the chart control over the rows of a chart-data table, with a bar that switches
// the chart's kind and opens the dialogs of its style, texts, fonts and series colours, prints it,
// saves it as an image or copies it to the clipboard.
//
// Chart-data table (GrafTmp):
//   FIELD   TYPE WIDTH DEC  MEANING
//   nGrupo  N    2     0    series number
//   nOrden  N    2     0    period number within the series
//   nValor  N    12    0    value (whole numbers: a value with decimals is rounded half away from
//                           zero by the numeric field store, 2.5 -> 3, -2.5 -> -3)
// Index GrafTmp: "nGrupo * 3000 + nOrden". The window reads NGRUPO and NVALOR in the order the alias
// presents the rows; a new series starts wherever NGRUPO changes from one row to the next.
//
// One chart window at a time: the data alias, the current chart (OVBX) and the hidden window of the
// direct-to-file mode are module state (resetChartWindowState for tests). Files of the module (the
// chart-data table, "testing.txt") live in a folder private to the process, never in the current
// folder, which is left as it was.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "gui/bitmap.h"
#include "gui/font.h"
#include "output/tgraph.h"

namespace controls {
class TBar;
class TWindow;
class TDialog;
}  // namespace controls

namespace output {

// At most this many values are charted; rows past them are counted and reported, never dropped
// silently.
inline constexpr int kMaxChartValues = 3002;

// ---- The data load, apart from any window ----

struct ChartRow {
  double nGrupo = 0;
  double nValor = 0;
};
struct LoadedSeries {
  std::string name;
  gui::Color colour = 0;
  std::vector<double> values;
};
struct ChartLoad {
  std::vector<LoadedSeries> series;
  long rowsRead = 0;     // rows charted (at most kMaxChartValues)
  long rowsLeftOut = 0;  // rows past the limit
};
// The series of the rows in order: a new series wherever nGrupo changes; series i takes colour i of
// the 44-colour table and the name aSeriesNames[i] trimmed, or " " when there are fewer names.
ChartLoad seriesFromRows(const std::vector<ChartRow>& rows, const std::vector<std::string>& aSeriesNames);
// The note shown in the window and written to the log when rows were left out; "" when none were.
std::string leftOutNote(const ChartLoad& load);

// Where the module's notes go: by default standard error as "[graficos] <text>"; tests capture them.
void setChartLog(std::function<void(const std::string&)> log);
void chartLog(const std::string& line);

// ---- Module state ----

// The folder private to this process where the module's files go ("" when it cannot be made).
std::string chartFolder();
const std::string& chartAlias();
// OVBX([oGraph]): stores oGraph when given and answers the current chart. OVBXNIL() forgets it.
std::shared_ptr<TGraph> OVBX(std::shared_ptr<TGraph> oGraph = nullptr);
void OVBXNIL();
// The hidden window of the direct-to-file mode.
std::shared_ptr<controls::TWindow> OGETDSHGRAPH();
double NSETS();
std::string CDATA();
base::Value SGCTIT0(std::optional<base::Value> value = std::nullopt);
// The note of the last load ("" when every row was charted).
const std::string& lastLeftOutNote();
void resetChartWindowState();

// ---- The window ----

// DIBUJAGRAFICO(cAlias, bOnClose, aPeriodLabels, aSeriesNames, cTitle, cTitY, cTitX): answers false
// when there was no data, true otherwise.
bool DIBUJAGRAFICO(std::string_view cAlias, std::function<void()> bOnClose, std::vector<std::string> aPeriodLabels,
                   std::vector<std::string> aSeriesNames, std::string_view cTitle = {}, std::string_view cTitY = {},
                   std::string_view cTitX = {});
bool ONINITGRAPH(controls::TWindow& oWnd, const std::vector<std::string>& aPeriodLabels,
                 const std::vector<std::string>& aSeriesNames, std::string_view cTitle, std::string_view cTitY,
                 std::string_view cTitX);
bool DATOSVBX(const std::vector<std::string>& aPeriodLabels, const std::vector<std::string>& aSeriesNames,
              std::string_view cTitle, std::string_view cTitY, std::string_view cTitX);
bool CARGARDATOSVBX(const std::vector<std::string>& aPeriodLabels, const std::vector<std::string>& aSeriesNames);
// CCREADBVAL(): creates the chart-data table and its index in the module's private folder and answers
// the table's path ("" with the open-error code left when it cannot be created).
std::string CCREADBVAL();
void FINGRAFICO(const std::function<void()>& bOnClose);

// The buttons of the chart window's bar, in order.
struct ChartBarButton {
  const char* bitmap;
  const char* message;
  const char* tooltip;
  int action;          // TIPOGRAFICO code; 100 + n for the other actions (below)
  bool depthAfter;     // depth on after the type
  bool startsGroup;
};
enum : int { kBarStyle = 101, kBarTexts, kBarAttributes, kBarPrint, kBarFile, kBarClipboard, kBarClose };
const std::vector<ChartBarButton>& chartBarButtons();
// The bar's pictures, registered as resource bitmaps of those names unless the resources have them.
void registerChartBarPictures();
// The bar of the window set up last (empty in the direct-to-file mode), for tests and the shell.
std::shared_ptr<controls::TBar> chartBar();

// TIPOGRAFICO(nCode, oGraph): 1 pie, 2 pie with depth, 3 bars, 4 bars with depth, 6 lines, 8 areas,
// 9 type 7, 10 type 8, 11 radial (all flat unless said); any other code only repaints.
void TIPOGRAFICO(int nCode, TGraph& oGraph);

// ---- Dialogs ----

// The item of the chart-style dialog that matches the chart (1..8), and what accepting item n does.
int chartStyleItem(const TGraph& oGraph);
void applyChartStyleItem(TGraph& oGraph, int nItem);
void TIPOSDEGRAFICOS(TGraph& oGraph);
void TEXTOSGRAFICO(TGraph& oGraph);
void PROPGRAF(TGraph& oGraph);
void COLORESLEYENDAS(TGraph& oGraph);
void FICHEROEX(TGraph& oGraph);
// Kept for the applications, with no effect on the chart: TEXTOS (= TEXTOSEX) asks " Textos" for one
// of "Fuentes", "Titulos", "Etiquetas", "Leyendas" and "&Continuar" opens " Fuentes" (TEXTOSEX2)
// for it; ATRIBUTOSEX shows " Atributos". Only their help buttons and "&Continuar" act.
void TEXTOS();
void TEXTOSEX();
void TEXTOSEX2(int nItem);
void ATRIBUTOSEX();
// PALETA(chart, mode): the window "Prueba de paleta" showing the 44 colours of aGetPaleta(44, mode)
// as small cells side by side, kPaletteCellStep pixels apart, kPaletteCellTop pixels from the top.
// Opening it again replaces the one open.
inline constexpr int kPaletteCellTop = 100;
inline constexpr int kPaletteCellLeft = 10;
inline constexpr int kPaletteCellStep = 10;
std::shared_ptr<controls::TWindow> PALETA(const TGraph* oGraph, int nMode = 1);
// A font as its row of the attributes dialog shows it: face + ", " + its size rounded.
std::string fontDescription(const gui::LogFont& font);

// The font chooser the attributes dialog opens; by default the routine "CHOOSEFONTH" of the function
// registry. nullopt when cancelled.
using ChartFontChooser = std::function<std::optional<gui::LogFont>(const gui::LogFont&)>;
void setChartFontChooser(ChartFontChooser chooser);
// The colour dialog of the series colours; by default the routine "CHOOSECOLOR" of the registry.
using ChartColourChooser = std::function<std::optional<gui::Color>(gui::Color)>;
void setChartColourChooser(ChartColourChooser chooser);

// SAVEBMPTOFILE(bitmap, cFile): the image in the format of the file's extension in any case (".bmp",
// ".jpg", ".png", ".tif"; any other BMP), replacing the file whole: an existing file whose name differs
// only in case is the one replaced, and a failed save (missing or unwritable folder, a full disk)
// leaves the old file as it was and no temporary beside it.
bool SAVEBMPTOFILE(const gui::Bitmap& bitmap, std::string_view cFile);

// ---- Printer forms ----

// GETSIZEFORM(cPrinter, cForm) -> {width, height} in thousandths of a millimetre; {0, 0} on failure.
std::pair<long, long> GETSIZEFORM(std::string_view cPrinter, std::string_view cForm);
// GETFORM(cPrinter) -> the form of its default settings; "" on failure.
std::string GETFORM(std::string_view cPrinter);

}  // namespace output
