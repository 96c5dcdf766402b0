// The chart control's data and output, and the chart window over a chart-data table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/registry.h"
#include "base/text.h"
#include "controls/browse/tqzbrowse.h"
#include "controls/kit/twindow.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "gui/bitmap.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "os/file.h"
#include "os/path.h"
#include "os/syscall.h"
#include "os/winpath.h"
#include "output/chart_geometry.h"
#include "output/chart_menu.h"
#include "output/chart_window.h"
#include "output/tgraph.h"
#include "output/twbrowsegraph.h"
#include "output_test_support.h"

namespace output {
namespace {

// Exercises the chart from its data to its output: rows become series, series fill a control, and
// the control is shown, edited, saved as a picture, recorded as a metafile or printed. Tests of
// the chart window fill a table, call DIBUJAGRAFICO and look at the chart from a handler that runs
// while the dialog is up; tests of the control build one directly through graphInWindow. The
// current chart, the log and the font and colour choosers are state outside the fixture, so the
// teardown resets them between tests. Log lines go to logged, and dialogs met on the way are found
// in seen.
class ChartWindowTest : public testing::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    char cwd[4096];
    // Kept so that a test can prove later that making the table did not change the current folder.
    if (::getcwd(cwd, sizeof cwd)) startFolder_ = cwd;
    setChartLog([this](const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    resetChartWindowState();
    // The log callback captures this fixture, so it is replaced by an empty one before the fixture
    // goes away.
    setChartLog({});
    setChartFontChooser({});
    setChartColourChooser({});
    OutputTest::TearDown();
  }

  // A chart-data table with these rows, open under the alias GRAFTMP.
  void openChartData(const std::vector<std::pair<double, double>>& rows) {
    // CCREADBVAL creates the table and returns its path, empty on failure; the table still has to
    // be opened, which is done here under the alias the chart is asked to read.
    const std::string table = CCREADBVAL();
    ASSERT_FALSE(table.empty());
    dbf::UseOptions options;
    options.alias = "GRAFTMP";
    options.exclusive = true;  // filled alone, without a lock per row
    ASSERT_TRUE(dbf::useTable(table, options));
    dbf::WorkArea* area = dbf::currentArea();
    int order = 0;
    for (const auto& [group, value] : rows) {
      ASSERT_TRUE(area->append());
      ASSERT_TRUE(area->fieldPut("NGRUPO", base::Value(group)));
      // The order number wraps to stay within 0 to 99: row 99 stores 99, row 100 stores 0 and row
      // 101 stores 1. Tests with thousands of rows therefore have repeated numbers here.
      ASSERT_TRUE(area->fieldPut("NORDEN", base::Value(static_cast<double>(++order % 100))));
      ASSERT_TRUE(area->fieldPut("NVALOR", base::Value(value)));
    }
    ASSERT_TRUE(area->commit());
    // Order 0 is the plain record order, so the rows are read as they were appended, whatever
    // NORDEN holds.
    ASSERT_TRUE(area->setOrderNumber(0));
    (void)area->goTop();
  }

  // A chart control in a window of its own.
  std::shared_ptr<TGraph> graphInWindow(int width = 400, int height = 300) {
    // The window takes its bottom before its right, so height comes first here, while the chart
    // takes width and then height. The window is kept in a member so that it outlives this call; a
    // second call replaces it.
    window_ = controls::TWindow::New(0, 0, height, width, "Prueba");
    return TGraph::New(0, 0, *window_, width, height);
  }

  std::vector<std::string> logged;
  std::string startFolder_;

 private:
  std::shared_ptr<controls::TWindow> window_;
};

// ---- The data load ----------------------------------------------------------------------------

TEST_F(ChartWindowTest, SeriesStartWhereverTheGroupChanges) {
  // A series ends when the group differs from the row before, not when a new group number appears:
  // in the first case group 1 comes back after group 2 and opens a third series with the single
  // value 30. Names are handed out by position and trimmed of blanks on both sides, and a series
  // beyond the last name is called by one blank.
  struct Case {
    const char* id;
    std::vector<ChartRow> rows;
    std::vector<std::string> names;
    std::vector<std::string> seriesNames;
    std::vector<std::vector<double>> values;
  } cases[] = {
      {"groups 1, 1, 2, 2, 1 make three series",
       {{1, 10}, {1, 11}, {2, 20}, {2, 21}, {1, 30}},
       {"Uno ", " Dos", "Tres"},
       {"Uno", "Dos", "Tres"},
       {{10, 11}, {20, 21}, {30}}},
      {"four series, two names",
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
       {"A", "B"},
       {"A", "B", " ", " "},
       {{1}, {2}, {3}, {4}}},
      {"no rows", {}, {"A"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const ChartLoad load = seriesFromRows(c.rows, c.names);
    ASSERT_EQ(load.series.size(), c.seriesNames.size());
    for (size_t i = 0; i < load.series.size(); ++i) {
      EXPECT_EQ(load.series[i].name, c.seriesNames[i]);
      EXPECT_EQ(load.series[i].values, c.values[i]);
      // Colours are numbered from 1 while the vector counts from 0, hence the added one.
      EXPECT_EQ(load.series[i].colour, seriesColour(static_cast<int>(i) + 1));
    }
    EXPECT_EQ(load.rowsLeftOut, 0);
    EXPECT_EQ(leftOutNote(load), "");
  }
}

TEST_F(ChartWindowTest, TheFortyFifthSeriesTakesTheFirstColourAgain) {
  std::vector<ChartRow> rows;
  // Every row has a group of its own, so 45 rows give 45 series. With 44 colours in the palette,
  // series 45 wraps round to colour 1.
  for (int i = 1; i <= 45; ++i) rows.push_back({static_cast<double>(i), 1});
  const ChartLoad load = seriesFromRows(rows, {});
  ASSERT_EQ(load.series.size(), 45u);
  EXPECT_EQ(load.series[44].colour, 16751001u);
}

TEST_F(ChartWindowTest, RowsPastTheLimitAreCountedAndReported) {
  // One group throughout, so the limit is met inside a single series: 3002 of the 5000 rows are
  // kept and 5000 - 3002 = 1998 are left out. The count of rows read stops at the limit as well.
  std::vector<ChartRow> rows(5000, ChartRow{1, 7});
  const ChartLoad load = seriesFromRows(rows, {"Ventas"});
  ASSERT_EQ(load.series.size(), 1u);
  EXPECT_EQ(load.series[0].values.size(), 3002u);
  EXPECT_EQ(load.rowsRead, 3002);
  EXPECT_EQ(load.rowsLeftOut, 1998);
  EXPECT_EQ(leftOutNote(load), "Solo se representan los primeros 3002 valores; quedan fuera 1998.");
}

TEST_F(ChartWindowTest, TheChartDataTableLivesInThePrivateFolderAndKeepsWholeValues) {
  const std::string table = CCREADBVAL();
  ASSERT_FALSE(table.empty());
  // The folder taken from a path ends in a separator, so one is added to chartFolder() before
  // comparing.
  EXPECT_EQ(os::folderOf(table), os::withFinalSeparator(chartFolder()));
  EXPECT_NE(chartFolder().find(folder.path()), std::string::npos);  // inside TEMP
  EXPECT_TRUE(os::fileExists(dbf::companionPath(table, "cdx")));
  // The current folder is left as it was and gets no table.
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd), startFolder_);
  EXPECT_FALSE(os::fileExists("GrafTmp.dbf"));
  // nValor stays N12,0: a value with decimals is stored rounded half away from zero.
  dbf::UseOptions options;
  options.alias = "GRAFTMP";
  ASSERT_TRUE(dbf::useTable(table, options));
  dbf::WorkArea* area = dbf::currentArea();
  // Field 3 is NVALOR: the loop below writes it by name and reads it back by this number.
  EXPECT_EQ(area->fieldLen(3), 12);
  EXPECT_EQ(area->fieldDec(3), 0);
  // The halves show the direction of the rounding: 2.5 goes up to 3 and -2.5 goes down to -3, both
  // away from zero, while 2.4 drops to 2.
  const std::pair<double, double> cases[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {1234567.5, 1234568}};
  for (const auto& [stored, read] : cases) {
    ASSERT_TRUE(area->append());
    ASSERT_TRUE(area->fieldPut("NVALOR", base::Value(stored)));
    EXPECT_DOUBLE_EQ(area->fieldGet(3).numberOr(0), read) << stored;
  }
}

TEST_F(ChartWindowTest, LoadingTheAliasBuildsTheSeriesOfTheCurrentChart) {
  openChartData({{1, 100}, {1, 250}, {1, 30}, {2, 5}, {2, 6}, {2, 7}});
  std::shared_ptr<TGraph> g;
  // The chart is fetched while its window is up. The shared pointer keeps it alive after
  // DIBUJAGRAFICO returns, so its data can be examined then.
  auto handler = answerWith([&g](gui::ModalRun&) { g = OVBX(); });
  ASSERT_TRUE(DIBUJAGRAFICO("GRAFTMP", {}, {"Ene", "Feb", "Mar"}, {"Ventas", "Compras"}));
  ASSERT_TRUE(g);
  EXPECT_EQ(chartAlias(), "GRAFTMP");
  ASSERT_EQ(g->data.aSeries.size(), 2u);
  EXPECT_EQ(g->data.aSeries[1].name, "Compras");
  EXPECT_EQ(g->data.aData[0], (std::vector<double>{100, 250, 30}));
  EXPECT_EQ(g->data.aYVals, (std::vector<std::string>{"Ene", "Feb", "Mar"}));
  // Loading again into the same chart adds the series once more from the first row.
  g->Reset();
  // The reset emptied the chart, so two series means that the whole table was read again, not
  // continued from where the first load ended. Just one name is passed this time, which leaves the
  // second series with the blank name.
  ASSERT_TRUE(CARGARDATOSVBX({"Ene", "Feb", "Mar"}, {"Ventas"}));
  ASSERT_EQ(g->data.aSeries.size(), 2u);
  EXPECT_EQ(g->data.aSeries[1].name, " ");
  EXPECT_EQ(NSETS(), 1);
  EXPECT_EQ(CDATA(), "");
  // Six rows are well under the limit, so no note about values left out is logged.
  EXPECT_TRUE(logged.empty());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Gráficos");
}

TEST_F(ChartWindowTest, AnEmptyAliasSaysSoAndOpensNoWindow) {
  openChartData({});
  bool closed = false;
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  // With no rows the result is false and the closing callback runs all the same, so a caller can
  // do its clean-up there in either case. The one dialog seen is the message.
  EXPECT_FALSE(DIBUJAGRAFICO("GRAFTMP", [&closed] { closed = true; }, {}, {}, "Ventas"));
  EXPECT_TRUE(closed);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "ATENCION");
  EXPECT_EQ(seen[0].text, "No hay datos para representar");
}

TEST_F(ChartWindowTest, TheWindowShowsTheChartAndTellsOfValuesLeftOut) {
  std::vector<std::pair<double, double>> rows;
  // A single group of 3010 rows is 8 more than the 3002 that are kept, which is the 8 in the
  // window title and in the log line.
  for (int i = 0; i < 3010; ++i) rows.push_back({1, static_cast<double>(i % 50)});
  openChartData(rows);
  bool closed = false;
  std::shared_ptr<TGraph> shown;
  auto handler = answerWith([&shown](gui::ModalRun&) { shown = OVBX(); });
  // The last three arguments are the chart title, then the text that ends up in cTitY, then the
  // one for cTitX; the checks below pin down that order.
  EXPECT_TRUE(DIBUJAGRAFICO("GRAFTMP", [&closed] { closed = true; }, {}, {"Ventas"}, "Ventas", "Meses", "Euros"));
  EXPECT_TRUE(closed);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Gráficos - Solo se representan los primeros 3002 valores; quedan fuera 8.");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->data.aData[0].size(), 3002u);
  EXPECT_EQ(shown->data.options.cTitle, "Ventas");
  EXPECT_EQ(shown->data.options.cTitY, "Meses");
  EXPECT_EQ(shown->data.options.cTitX, "Euros");
  // The window's chart: bars with depth, outlined, with its menu and no title shadows.
  EXPECT_EQ(shown->data.options.nType, kChartBars);
  EXPECT_TRUE(shown->data.options.l3D);
  EXPECT_TRUE(shown->data.options.lBorders);
  EXPECT_TRUE(shown->data.options.lPopUp);
  EXPECT_FALSE(shown->data.options.aSTitle[0]);
  // The same note goes to the log once, with the alias in front instead of the window's caption.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "GRAFTMP: Solo se representan los primeros 3002 valores; quedan fuera 8.");
}

TEST_F(ChartWindowTest, ChartKindsByCode) {
  struct Case {
    int code, type;
    bool depth;
  } cases[] = {{1, kChartPie, false},   {2, kChartPie, true},     {3, kChartBars, false},
               {4, kChartBars, true},   {6, kChartLines, false},  {8, kChartAreas, false},
               {9, kChartFrame, false}, {10, kChartFrame2, false}, {11, kChartRadial, false}};
  auto g = graphInWindow();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case starts from a type that no code in the table selects and from the opposite depth,
    // so a call that left either of them alone would fail.
    g->data.options.nType = kChartPoints;
    g->data.options.l3D = !c.depth;
    TIPOGRAFICO(c.code, *g);
    EXPECT_EQ(g->data.options.nType, c.type);
    EXPECT_EQ(g->data.options.l3D, c.depth);
  }
  g->data.options.nType = kChartAreas;
  // Code 5 is absent from the table above, and the type set just before must survive the call.
  TIPOGRAFICO(5, *g);  // any other code only repaints
  EXPECT_EQ(g->data.options.nType, kChartAreas);
  ASSERT_EQ(chartBarButtons().size(), 15u);
  EXPECT_EQ(std::string(chartBarButtons()[5].tooltip), "Tipo lineal");
  EXPECT_TRUE(chartBarButtons()[5].depthAfter);
  EXPECT_TRUE(chartBarButtons()[8].startsGroup);
}

TEST_F(ChartWindowTest, TheStyleDialogStartsFromTheChartAndSetsTypeAndDepth) {
  auto g = graphInWindow();
  // A radial chart has no entry among the eight styles, so the dialog falls back to item 1.
  // Accepting without touching anything then turns the chart into a flat pie, as the checks after
  // the dialog show.
  g->data.options.nType = kChartRadial;
  EXPECT_EQ(chartStyleItem(*g), 1);
  {
    auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
    TIPOSDEGRAFICOS(*g);
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Barras 2D y 3D");
  EXPECT_EQ(g->data.options.nType, kChartPie);
  EXPECT_FALSE(g->data.options.l3D);
  // Items go in pairs, the odd one flat and the even one with depth: 5 is flat lines and 6 is
  // lines with depth. Reading the item back after applying it must give the same number, so the
  // two functions have to be changed together.
  const int items[][3] = {{1, kChartPie, 0},   {2, kChartPie, 1},   {3, kChartBars, 0},  {4, kChartBars, 1},
                          {5, kChartLines, 0}, {6, kChartLines, 1}, {7, kChartAreas, 0}, {8, kChartAreas, 1}};
  for (const auto& item : items) {
    applyChartStyleItem(*g, item[0]);
    EXPECT_EQ(g->data.options.nType, item[1]);
    EXPECT_EQ(g->data.options.l3D, item[2] == 1);
    EXPECT_EQ(chartStyleItem(*g), item[0]);
  }
}

TEST_F(ChartWindowTest, TheTextsDialogWritesItsFlagsOnlyWhenAccepted) {
  auto g = graphInWindow();
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    // Both flags are switched on again for each pass, and the dialog clears them in both. They
    // stay on after cancelling and go off after accepting, which is what comparing with !accept
    // expresses.
    g->data.options.lTitle = g->data.options.lLegends = true;
    seen.clear();
    auto handler = answerWith([accept](gui::ModalRun& run) {
      for (int id : run.controlIds())
        if (run.controlText(id) == "Títulos" || run.controlText(id) == "Leyendas") run.check(id, false);
      run.pressButton(accept ? 1 : 2);
    });
    TEXTOSGRAFICO(*g);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Textos en el gráfico");
    EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"&Aceptar", "&Cancelar", "A&yuda"}));
    EXPECT_EQ(g->data.options.lTitle, !accept);
    EXPECT_EQ(g->data.options.lLegends, !accept);
  }
}

TEST_F(ChartWindowTest, ChangingAFontInTheAttributesDialogTakesEffectAtOnce) {
  auto g = graphInWindow();
  // The chooser stands in for the font dialog: it receives the current font, changes the face and
  // the height and returns the rest untouched. Returning a value means that a font was chosen.
  setChartFontChooser([](const gui::LogFont& start) {
    gui::LogFont f = start;
    f.face = "Times New Roman";
    f.height = -16;
    return std::optional<gui::LogFont>(f);
  });
  auto handler = answerWith([](gui::ModalRun& run) {
    // The "..." button of the second row, "Textos eje X" (the period labels, font 3).
    int found = 0;
    // The counter goes up just for controls with the text "...", because the second condition is
    // not evaluated for the others; the press happens at the second such button.
    for (int id : run.controlIds())
      if (run.controlText(id) == "..." && ++found == 2) run.press(id);
    run.pressButton(run.buttons().size() - 1);  // any button keeps the change
  });
  PROPGRAF(*g);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, "Atributos del gráfico");
  // Fonts are numbered from 1 and stored from 0, so font 3 is element 2. Element 0 is checked too,
  // to show that the change stayed in its own row.
  EXPECT_EQ(g->data.options.aFont[2].face, "Times New Roman");
  EXPECT_EQ(g->data.options.aFont[2].height, -16);
  EXPECT_EQ(g->data.options.aFont[0].face, "Arial");
  // The description gives points, not the stored height: 16 * 72 / 96 = 12.
  EXPECT_EQ(fontDescription(g->data.options.aFont[2]), "Times New Roman, 12");
  EXPECT_EQ(fontDescription(g->data.options.aFont[0]), "Arial, 11");
}

TEST_F(ChartWindowTest, TheImageIsSavedInTheFormatOfItsExtension) {
  auto g = graphInWindow(200, 150);
  g->AddSerie({1, 2, 3}, "Ventas", 255);
  const gui::Bitmap bitmap(g->image());
  // The extension is compared without regard to case, and an unknown one such as .xyz falls back
  // to BMP instead of failing. The export command is stricter and refuses such names before it
  // saves.
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"uno.JPG", "jpeg"}, {"dos.png", "png"}, {"tres.bmp", "bmp"}, {"cuatro.xyz", "bmp"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SAVEBMPTOFILE(bitmap, path(c.name)));
    QImage read;
    ASSERT_TRUE(read.load(QString::fromStdString(path(c.name))));
    EXPECT_EQ(read.size(), QSize(200, 150));
    // The reader reports the format it recognises in the file. For cuatro.xyz that cannot come
    // from the name, so the bytes themselves have to be BMP.
    QImageReader probe(QString::fromStdString(path(c.name)));
    EXPECT_EQ(probe.format().toStdString(), c.format);
  }
  // TIFF, which the dialog offers too, read back through the image library: a little-endian TIFF
  // header, the chart's size and its pixels.
  ASSERT_TRUE(SAVEBMPTOFILE(bitmap, path("seis.TIF")));
  // The length is given because the fourth byte is zero, where a plain C string would end after
  // three characters.
  EXPECT_EQ(fixtures::readBytes(path("seis.TIF")).substr(0, 4), std::string("II*\0", 4));
  const std::optional<gui::Bitmap> tif = gui::loadBitmapFile(path("seis.TIF"));
  ASSERT_TRUE(tif.has_value());
  EXPECT_EQ(tif->image().size(), QSize(200, 150));
  // The mask drops the top byte, the alpha, so just the colours are compared. The points are the
  // first pixel, one in the middle and the last one of a 200 by 150 image.
  for (const QPoint at : {QPoint(0, 0), QPoint(100, 75), QPoint(199, 149)})
    EXPECT_EQ(tif->image().pixel(at) & 0xFFFFFF, bitmap.image().pixel(at) & 0xFFFFFF) << at.x() << "," << at.y();
}

// Saving over a file that is there replaces it whole, whatever the case of the name given (path
// components are matched as every file routine matches them); a save that fails leaves the old
// file as it was and nothing beside it.
TEST_F(ChartWindowTest, SavingThePictureReplacesTheFileOrLeavesTheFolderAsItWas) {
  auto g = graphInWindow(200, 150);
  g->AddSerie({1, 2, 3}, "Ventas", 255);
  const gui::Bitmap bitmap(g->image());
  enum class Fault { None, Unwritable, DiskFull };
  // Each case names what is in the folder, what is saved and what must be there afterwards. In
  // FolderInOtherCase the picture is saved as GRAF/X.TIF over Graf/x.tif: both names on disk stay
  // as they were and the content changes from "viejo" to a TIFF. A new file such as nuevo.PNG
  // keeps the case it was given.
  struct Case {
    const char* label;
    const char* existing;  // a file there before the save ("" none), inside the case's folder
    const char* saved;     // the name the picture is saved as
    Fault fault;
    bool saves;
    std::vector<std::string> after;  // every entry of the case's folder afterwards
    const char* header;    // the first bytes of the file named last in `after`
  } cases[] = {
      {"SameName", "x.tif", "x.tif", Fault::None, true, {"x.tif"}, "II*"},
      {"OtherCase", "x.tif", "x.TIF", Fault::None, true, {"x.tif"}, "II*"},
      {"FolderInOtherCase", "Graf/x.tif", "GRAF/X.TIF", Fault::None, true, {"Graf", "Graf/x.tif"}, "II*"},
      {"NewName", "", "nuevo.PNG", Fault::None, true, {"nuevo.PNG"}, "\x89PNG"},
      {"MissingFolder", "", "nohay/x.tif", Fault::None, false, {}, ""},
      {"UnwritableFolder", "x.tif", "x.tif", Fault::Unwritable, false, {"x.tif"}, "viejo"},
      {"DiskFullOverOtherCase", "x.tif", "x.TIF", Fault::DiskFull, false, {"x.tif"}, "viejo"},
  };
  namespace fs = std::filesystem;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path root = fs::path(path(c.label));
    // A folder for each case, so that a file left over from one cannot show up in the listing of
    // the next.
    ASSERT_TRUE(fs::create_directory(root));
    if (*c.existing) {
      fs::create_directories((root / c.existing).parent_path());
      fixtures::writeBytes((root / c.existing).string(), "viejo");
    }
    if (c.fault == Fault::Unwritable) {
      ::chmod(root.c_str(), 0555);
      // Root writes in a folder of mode 0555 all the same: the refusal comes from the call itself.
      os::failNthCall(os::SyscallKind::Open, 1, EACCES, 1000);
    }
    // The file can be opened and the failure comes from the first write, so the old content
    // survives only if the new picture is not written straight over it.
    if (c.fault == Fault::DiskFull) os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 1000);
    const bool saved = SAVEBMPTOFILE(bitmap, (root / c.saved).string());
    // The injected failures are lifted and the folder made writable before anything is checked,
    // since the listing and the reading below, and the later removal of the folder, need working
    // calls.
    os::resetSyscalls();
    ::chmod(root.c_str(), 0755);
    EXPECT_EQ(saved, c.saves);
    std::vector<std::string> entries;
    // The whole tree is listed, with names relative to the case's folder, so a temporary file left
    // behind would appear as an extra entry. The iterator promises no order, hence the sort.
    for (const auto& entry : fs::recursive_directory_iterator(root))
      entries.push_back(fs::relative(entry.path(), root).string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, c.after);
    // With nothing in the folder there is no last entry to read, and back() on an empty vector is
    // undefined.
    if (c.after.empty()) continue;
    const std::string bytes = fixtures::readBytes((root / c.after.back()).string());
    EXPECT_EQ(bytes.substr(0, std::string(c.header).size()), c.header);
  }
}

TEST_F(ChartWindowTest, ExportRefusesAnUnknownExtensionAndWritesNothing) {
  auto g = graphInWindow(200, 150);
  g->AddSerie({1, 2, 3}, "Ventas", 255);
  // The handler answers two dialogs in turn: the file selector, where it types a name with an
  // unsupported extension, and then the message that refuses it.
  auto handler = answerWith([this](gui::ModalRun& run) {
    if (run.title() == "Selecciona fichero") {
      run.typeText(gui::kPathEdit, path("grafico.gif"));
      run.pressButton(1);
    } else {
      run.pressButton(1);
    }
  });
  FICHEROEX(*g);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Atención");
  EXPECT_EQ(seen[1].text, "Formato no soportado");
  EXPECT_FALSE(os::fileExists(path("grafico.gif")));
}

// ---- The control ------------------------------------------------------------------------------

TEST_F(ChartWindowTest, SelectingASeriesOrAPeriodKeepsTheFullCopies) {
  auto g = graphInWindow();
  // AddSerie returns the number of the series just added, counted from 1; that number is what
  // SelSerie takes.
  EXPECT_EQ(g->AddSerie({1, 2, 3}, "A", 255), 1);
  EXPECT_EQ(g->AddSerie({4, 5}, "B", 65280), 2);
  EXPECT_TRUE(g->SetYVals({"x", "y", "z"}).empty());
  // This is a count of values, not the largest one: the longer series has 3 values, although the
  // highest value is 5.
  EXPECT_EQ(g->nMax(), 3);
  // Selecting narrows the working data to one series; calling it without a number brings back the
  // complete set from the full copies.
  g->SelSerie(2);
  ASSERT_EQ(g->data.aSeries.size(), 1u);
  EXPECT_EQ(g->data.aSeries[0].name, "B");
  g->SelSerie();
  EXPECT_EQ(g->data.aSeries.size(), 2u);
  // Period 2 leaves one value per series, the second of each: 2 from {1, 2, 3} and 5 from {4, 5}.
  // The labels are cut to match, leaving "y".
  g->SelPeriod(2);
  EXPECT_EQ(g->data.aData, (std::vector<std::vector<double>>{{2}, {5}}));
  EXPECT_EQ(g->data.aYVals, (std::vector<std::string>{"y"}));
  // Selecting all the series also undoes the period selection, since it restores whole series of
  // values.
  g->SelSerie();
  EXPECT_EQ(g->data.aData[0], (std::vector<double>{1, 2, 3}));
  // A reset empties the full copies along with the working data; otherwise the next selection
  // would bring the old series back.
  EXPECT_EQ(g->Reset(), 0);
  EXPECT_TRUE(g->data.aSeries.empty());
  EXPECT_TRUE(g->aDTemp.empty());
}

TEST_F(ChartWindowTest, SeriesOrderAndValuesEditedThroughTheControl) {
  auto g = graphInWindow();
  g->AddSerie({1, 2}, "A ", 255);
  g->AddSerie({3, 4}, "B", 65280);
  g->AddSerie({5, 6}, "C", 16711680);
  // Series are matched by name with the trailing blank ignored, so "A" finds the one added as "A
  // ", which keeps its blank. The flags follow the new order, not the old one: the second, false,
  // hides A.
  g->applySeriesOrder({"C", "A", "B"}, {true, false, true});
  ASSERT_EQ(g->data.aSeries.size(), 3u);
  EXPECT_EQ(g->data.aSeries[0].name, "C");
  EXPECT_EQ(g->data.aData[0], (std::vector<double>{5, 6}));
  EXPECT_FALSE(g->data.aSeries[1].shown);
  g->SelSerie();  // the full copies follow the new order
  EXPECT_EQ(g->data.aSeries[0].name, "C");
  // After reordering, series 2 is A, so its second value goes from 2 to 40 and B keeps {3, 4}.
  g->setValue(2, 2, 40);
  EXPECT_EQ(g->data.aData[1], (std::vector<double>{1, 40}));
  // An editing row is the series name followed by its values, so two values make three cells.
  const std::vector<base::Value> row = g->GetDataEdit(2);
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[0].textOr(""), "A ");
  EXPECT_EQ(row[2].numberOr(0), 40);
}

TEST_F(ChartWindowTest, TheMetafileGoesToAPrivateFolderNotTheCurrentOne) {
  auto g = graphInWindow(200, 150);
  g->AddSerie({1, 2, 3}, "Ventas", 255);
  const std::string file = g->Metafile();
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(os::fileExists(file));
  EXPECT_NE(file.find(folder.path()), std::string::npos);
  // A relative name, so this looks in the current folder, where the metafile must not turn up.
  EXPECT_FALSE(os::fileExists("temp.emf"));
  const std::optional<PageData> page = readPageFile(file);
  ASSERT_TRUE(page);
  // The recorded page has the size of the control in pixels, not that of a sheet of paper.
  EXPECT_EQ(QSize(page->pixels.width, page->pixels.height), QSize(200, 150));
  EXPECT_FALSE(linesOf(dumpPage(*page), "text").empty());
}

TEST_F(ChartWindowTest, APrintedChartIsRecordedOnThePage) {
  setVirtualPrinterDevice(smallDevice());
  auto g = graphInWindow(400, 300);
  g->AddSerie({100, 250, 30}, "Ventas", 255);
  g->SetYVals({"Ene", "Feb", "Mar"});
  g->data.options.cTitle = "Ventas del año";
  std::unique_ptr<TPrinter> prn = TPrinter::New("Gráfico", false, true);
  prn->StartPage();
  // The arguments are top, left, height and width: the chart covers rows 50 to 349 and columns 60
  // to 459, the very range the pixel count below goes through.
  g->Print(*prn, 50, 60, 300, 400);
  prn->EndPage();
  ASSERT_EQ(prn->pageFiles().size(), 1u);
  const std::string dump = dumpOf(prn->pageFiles()[0]);
  const std::vector<std::string> texts = linesOf(dump, "text");
  auto has = [&](const std::string& what) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(has("\"Ventas del a"));  // the dump writes UTF-8
  EXPECT_TRUE(has("\"Feb\""));
  EXPECT_TRUE(has("250.00"));
  EXPECT_FALSE(g->lPrinting);
  // Replayed, the bar of 250 is red somewhere inside the rectangle printed on.
  const std::optional<PageData> page = readPageFile(prn->pageFiles()[0]);
  ASSERT_TRUE(page);
  QImage image(QSize(page->pixels.width, page->pixels.height), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives in a block of its own so that it has finished with the image before the
    // pixels are read.
    QPainter p(&image);
    playPage(p, *page);
  }
  int red = 0;
  for (int y = 50; y < 350; ++y)
    for (int x = 60; x < 460; ++x) red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
  EXPECT_GT(red, 100);
  // A point above and to the left of the rectangle; if the chart painted its background over the
  // whole page, this could differ from the white fill.
  EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 255, 255));  // nothing outside it
  prn->End();
}

TEST_F(ChartWindowTest, TheContextMenuTogglesFlagsAndChangesTheKind) {
  auto g = graphInWindow();
  g->AddSerie({1, 2}, "A", 255);
  g->data.options.lPopUp = true;
  std::vector<std::string> viewItems;
  // Setting a handler returns the one before it. It is put back after the menu closes because this
  // one refers to a local vector.
  ChartMenuHandler previous = setChartMenuHandler([&viewItems](ChartMenu& menu) {
    for (int i = 1; i <= menu.view.itemCount(); ++i) viewItems.push_back(menu.view.itemPrompt(i));
    EXPECT_TRUE(menu.view.isItemChecked(1));  // "&3D" is on
    // Items count from 1. Triggering a checked item switches its flag off, so l3D ends up false,
    // while triggering a type replaces the kind of chart.
    menu.view.trigger(1);
    menu.type.trigger(4);  // "T&arta"
  });
  g->PopMenu(10, 10);
  setChartMenuHandler(previous);
  EXPECT_EQ(viewItems, (std::vector<std::string>{"&3D", "&Títulos", "Valores en &Y", "Etiquetas en &X", "&Leyendas",
                                                 "&Valores", "&Líneas en X", "Lí&neas en Y", "&Bordes"}));
  EXPECT_FALSE(g->data.options.l3D);
  EXPECT_EQ(g->data.options.nType, kChartPie);
}


TEST_F(ChartWindowTest, TheSeriesDialogMovesAndHidesSeries) {
  auto g = graphInWindow();
  g->AddSerie({1}, "Ventas", 255);
  g->AddSerie({2}, "Compras", 65280);
  auto handler = answerWith([](gui::ModalRun& run) {
    for (int id : run.controlIds()) {
      // Clearing the box does two things: it hides the series and makes it the selected one. The
      // move up that follows depends on this, as it acts on the selected series.
      if (run.controlText(id) == "Compras") run.check(id, false);  // hides it and selects it
    }
    for (int id : run.controlIds())
      if (run.controlText(id) == "&Subir") run.press(id);
    for (int id : run.controlIds())
      if (run.controlText(id) == "Aceptar") run.press(id);
  });
  g->ShowSeries();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Opciones del panel de exploración");
  ASSERT_EQ(g->data.aSeries.size(), 2u);
  EXPECT_EQ(g->data.aSeries[0].name, "Compras");
  EXPECT_FALSE(g->data.aSeries[0].shown);
  // The values travel with their series, so {2} is now first; moving the names alone would attach
  // the wrong numbers to them.
  EXPECT_EQ(g->data.aData[0], (std::vector<double>{2}));
  EXPECT_TRUE(g->data.aSeries[1].shown);
}

TEST_F(ChartWindowTest, CopyingToTheClipboardSaysSo) {
  auto g = graphInWindow(100, 80);
  g->AddSerie({1}, "A", 255);
  auto handler = acceptAll();
  g->Copy2ClipBoard();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Información");
  EXPECT_EQ(seen[0].text, "La imagen ha sido enviada al portapapeles.");
}

TEST_F(ChartWindowTest, InTheDirectToFileModeTheChartIsBuiltInAHiddenWindow) {
  // The mode is read by calling a registered function, so registering one that returns true
  // switches it on here.
  base::registerFunction("LSETDIRECTOAFICHERO", base::Effects::None, [](base::Args) { return base::Value(true); });
  openChartData({{1, 10}, {1, 20}});
  bool closed = false;
  auto handler = acceptAll();
  EXPECT_TRUE(DIBUJAGRAFICO("GRAFTMP", [&closed] { closed = true; }, {"a", "b"}, {"Ventas"}));
  EXPECT_TRUE(closed);
  // No dialog is run in this mode. The callback is still called, and the window and its chart can
  // be reached after the return through OGETDSHGRAPH and OVBX.
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(OGETDSHGRAPH());
  ASSERT_TRUE(OVBX());
  EXPECT_EQ(OVBX()->data.aData[0], (std::vector<double>{10, 20}));
  EXPECT_EQ(OVBX()->data.options.nClrPane, 16777215u);
}

TEST_F(ChartWindowTest, APieOfOneOneAndTwoIsLabelledTwentyFiveTwentyFiveAndFifty) {
  // With one value per series, each series is a slice. The total is 1 + 1 + 2 = 4, so the shares
  // are 1/4, 1/4 and 2/4.
  auto g = graphInWindow(400, 300);
  g->AddSerie({1}, "A", 255);
  g->AddSerie({1}, "B", 65280);
  g->AddSerie({2}, "C", 16711680);
  g->data.options.nType = kChartPie;
  const std::string file = g->Metafile();
  ASSERT_FALSE(file.empty());
  std::vector<std::string> percentages;
  // Lines with a percent sign are the slice labels; cutting at the opening quote drops what the
  // dump writes before the text, so positions do not matter.
  for (const std::string& line : linesOf(dumpOf(file), "text"))
    if (line.find('%') != std::string::npos) percentages.push_back(line.substr(line.find('"')));
  EXPECT_EQ(percentages, (std::vector<std::string>{"\" 25%\"", "\" 25%\"", "\" 50%\""}));
}

TEST_F(ChartWindowTest, TheScaleOfOneHundredTwoHundredFiftyAndThirtyStepsBySixtyTwoAndAHalf) {
  auto g = graphInWindow(400, 300);
  g->AddSerie({100, 250, 30}, "A", 255);
  const std::string file = g->Metafile();
  std::vector<std::string> labels;
  for (const std::string& line : linesOf(dumpOf(file), "text"))
    if (line.find(".") != std::string::npos) labels.push_back(line.substr(line.find('"')));
  // The scale begins at zero, not at the lowest value of 30, and reaches the highest in four
  // steps: 250 / 4 = 62.5, which makes five labels. They are padded on the left to ten characters.
  EXPECT_EQ(labels, (std::vector<std::string>{"\"      0.00\"", "\"     62.50\"", "\"    125.00\"", "\"    187.50\"",
                                              "\"    250.00\""}));
}

TEST_F(ChartWindowTest, PrintingTheChartRunsAJobOfItsOwn) {
  setVirtualPrinterDevice(smallDevice());
  auto g = graphInWindow(400, 300);
  g->AddSerie({100, 250, 30}, "A", 255);
  g->Imprimir();
  EXPECT_FALSE(g->lPrinting);
  EXPECT_TRUE(g->data.options.lPintaBorde);  // the border is back for the screen
}

TEST_F(ChartWindowTest, EditedValuesGoStraightIntoTheSeries) {
  auto g = graphInWindow();
  g->AddSerie({1, 2}, "Ventas", 255);
  g->AddSerie({3, 4}, "Compras", 65280);
  g->SetYVals({"Ene", "Feb"});
  std::vector<std::string> opened;  // what each cell editor showed
  std::vector<std::string> headers;
  // One handler serves both the grid's dialog and the cell editors opened from it: pressing the
  // grid runs the editor, which enters this function again under another title and falls through
  // to the last three lines.
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.title() == "Opciones del panel de exploración") {
      for (int id : run.controlIds()) {
        if (run.control(id)->kind() != gui::ControlKind::Browse) continue;
        // The control is needed as a window because the keys that move the current cell are sent
        // to it as messages.
        auto* grid = dynamic_cast<gui::Window*>(run.control(id)->widget());
        ASSERT_TRUE(grid);
        EXPECT_EQ(run.control(id)->items(), (std::vector<std::string>{"Ventas\t        1.00\t        2.00",
                                                                      "Compras\t        3.00\t        4.00"}));
        // From row 2 the first press edits "Ene". Right and Return edit "Feb", and two steps left
        // reach the name column, where the press must open no editor; otherwise opened would have
        // a third entry.
        run.select(id, 2);
        run.press(id);  // the current cell: "Ene" of "Compras"
        grid->send(gui::WM_KEYDOWN, gui::VK_RIGHT);
        grid->send(gui::WM_KEYDOWN, gui::VK_RETURN);  // "Feb"
        grid->send(gui::WM_KEYDOWN, gui::VK_LEFT);
        grid->send(gui::WM_KEYDOWN, gui::VK_LEFT);
        run.press(id);  // the name column is not edited
        // Checked while the dialog is still open: the new values are in the grid without waiting
        // for it to be accepted.
        EXPECT_EQ(run.control(id)->items()[1], "Compras\t       30.00\t       40.50");
      }
      run.pressButton(1);
      return;
    }
    opened.push_back(base::allTrim(run.controlText(controls::TQZBrowse::kCellGet)));
    // The size tells which cell is being edited, as its old text has just been added: 1 for "Ene",
    // 2 for "Feb".
    run.typeText(controls::TQZBrowse::kCellGet, opened.size() == 1 ? "30" : "40.5");
    run.press(controls::TQZBrowse::kCellAccept);
  });
  g->EditValues();
  EXPECT_EQ(opened, (std::vector<std::string>{"3.00", "4.00"}));
  EXPECT_EQ(g->data.aData[1], (std::vector<double>{30, 40.5}));
  EXPECT_EQ(g->data.aData[0], (std::vector<double>{1, 2}));
  g->SelSerie();  // the full copies have the new values too
  EXPECT_EQ(g->data.aData[1], (std::vector<double>{30, 40.5}));
}

// The values grid's headings are the period labels, each column wide enough to show its label whole.
TEST_F(ChartWindowTest, TheValuesGridShowsItsHeadingsWhole) {
  auto g = graphInWindow();
  g->AddSerie({1, 2, 3}, "Ventas", 255);
  g->SetYVals({"Enero", "Febrero", "Septiembre"});
  auto owner = controls::TWindow::New(0, 0, 300, 420, "Valores");
  auto grid = TWBrowseGraph::New(10, 10, 396, 210, *g, *owner);
  // Three periods make four columns, because the series name takes column 0. The loop therefore
  // starts at 1 and pairs column c with label c - 1.
  ASSERT_EQ(grid->aColSizes.size(), 4u);
  const std::vector<std::string> headings = {"Enero", "Febrero", "Septiembre"};
  for (size_t c = 1; c < 4; ++c) {
    SCOPED_TRACE(headings[c - 1]);
    EXPECT_EQ(grid->aHeaders[c], headings[c - 1]);
    // Two lower bounds hold together: the width of the label in the grid's own font plus 8 pixels,
    // and 60 pixels, so a short label does not give a narrow column.
    EXPECT_GE(grid->aColSizes[c], grid->browseFont().textWidth(headings[c - 1]) + 8);
    EXPECT_GE(grid->aColSizes[c], 60);
  }
}

// The routines kept for the applications: " Textos" leads to " Fuentes" for the item chosen, whose
// help button asks for help; " Atributos" shows its group. The chart is not touched.
TEST_F(ChartWindowTest, TheTextsAndAttributesRoutinesKeptForTheApplicationsShowTheirDialogs) {
  int helps = 0;
  // The help function is replaced by one that counts calls, which lets the test see the help
  // button work without showing any help.
  base::registerFunction("HELPTOPIC", base::Effects::None, [&helps](base::Args) {
    ++helps;
    return base::Value();
  });
  std::vector<std::string> titles;
  std::vector<std::string> texts;
  auto handler = answerWith([&](gui::ModalRun& run) {
    titles.push_back(run.title());
    for (int id : run.controlIds()) texts.push_back(run.controlText(id));
    // Returns whether a control with that caption was found and pressed, so a missing button fails
    // the check instead of passing unnoticed.
    const auto pressCaption = [&run](const char* caption) {
      for (int id : run.controlIds())
        if (run.controlText(id) == caption) return run.press(id);
      return false;
    };
    if (run.title() == " Textos") {
      EXPECT_TRUE(pressCaption("&Continuar"));
    } else if (run.title() == " Fuentes") {
      EXPECT_TRUE(pressCaption("A&yuda"));
    }
  });
  std::vector<base::Value> none;
  (void)base::callFunction("TEXTOS", none);
  (void)base::callFunction("ATRIBUTOSEX", none);
  // The counting function refers to the local helps, so one that captures nothing takes its place
  // before the test ends.
  base::registerFunction("HELPTOPIC", base::Effects::None, [](base::Args) { return base::Value(); });
  EXPECT_EQ(titles, (std::vector<std::string>{" Textos", " Fuentes", " Atributos"}));
  EXPECT_EQ(helps, 1);
  for (const char* text : {"Fuentes", "Titulos", "Etiquetas", "Leyendas", " Aplicar A ", " Familia ", " Estilo ",
                           " Opciones "})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
}

// PALETA paints the 44 colours of the palette of the mode asked side by side, 10 pixels apart, 100
// pixels from the top of the window "Prueba de paleta".
TEST_F(ChartWindowTest, ThePaletteWindowShowsTheFortyFourColoursSideBySide) {
  for (int mode : {1, 2}) {
    // The mode is the second argument; the first is passed empty. The window comes back as an
    // object inside the value, and is cast to its class before use.
    std::vector<base::Value> args = {base::Value(), base::Value(mode)};
    const base::Value shown = base::callFunction("PALETA", args);
    ASSERT_TRUE(shown.isObject());
    auto window = std::dynamic_pointer_cast<controls::TWindow>(shown.object());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetText(), "Prueba de paleta");
    const QImage image = window->widget()->grab().toImage();
    const std::vector<gui::Color> palette = aGetPaleta(44, mode);
    ASSERT_EQ(palette.size(), 44u);
    for (int i = 0; i < 44; ++i) {
      SCOPED_TRACE(i);
      // Cell i starts at x = 10 + 10 * i, so the last one, 43, is sampled at 440. Row 101 lies
      // just inside the cells, whose top is at 100.
      EXPECT_EQ(gui::fromQColor(image.pixelColor(10 + 10 * i, 101)), palette[static_cast<size_t>(i)]);
    }
    // Above the cells the window's own ground.
    EXPECT_NE(gui::fromQColor(image.pixelColor(10, 90)), palette[0]);
    // Each mode opens a window of its own, so this one is closed before the next pass.
    window->End();
  }
  // The modes differ: the second steps the saturation instead of the hue.
  EXPECT_NE(aGetPaleta(44, 1), aGetPaleta(44, 2));
}

}  // namespace
}  // namespace output
