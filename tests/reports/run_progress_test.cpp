// The progress dialog of a report run: what its button reads while the engine prints, a press that
// stops the printing after the lines already made (the grand totals still print), and a press while
// the run reads that cancels it and leaves no result table.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>

#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "fixtures/tables.h"
#include "gui/bitmap.h"
#include "frame/users_state.h"
#include "output/printer.h"
#include "reports/print/report_engine.h"
#include "reports/print/run_progress.h"
#include "reports/print/run_progress_pictures.h"
#include "reports/print/text_file_device.h"
#include "reports/run/report_run.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;

// The two pictures the dialog shows, drawn by the kit: a green tick with clear corners, and a blue
// disc whose "i" is white.
TEST(RunProgressPictures, TheTickAndTheSignShowTheirColoursWhereTheyAreDrawn) {
  // Cleared first so that the pictures found below can only come from the registration, and again
  // at the end so that later tests do not find them.
  gui::clearResourceBitmaps();
  reports::registerRunProgressPictures();
  const std::optional<gui::Bitmap> tick = gui::findResourceBitmap("TI_DONE");
  const std::optional<gui::Bitmap> sign = gui::findResourceBitmap("BMP_INFORMACION");
  // Both optionals are dereferenced below, so a missing picture has to end the test here.
  ASSERT_TRUE(tick.has_value());
  ASSERT_TRUE(sign.has_value());
  EXPECT_EQ(tick->width(), 16);
  EXPECT_EQ(tick->alpha(0, 0), 0);
  EXPECT_EQ(tick->alpha(15, 15), 0);
  // At x 9 the stroke is at y = 12 - 3 * 8 / 7, about 8.6, so row 8 falls within its width.
  EXPECT_EQ(tick->pixel(9, 8), gui::rgb(20, 140, 40));  // on the long stroke, (6,12) to (13,4)
  EXPECT_GT(tick->alpha(9, 8), 0);
  EXPECT_EQ(sign->width(), 32);
  EXPECT_EQ(sign->alpha(0, 0), 0);
  EXPECT_EQ(sign->pixel(8, 16), gui::rgb(50, 110, 200));   // the disc
  EXPECT_EQ(sign->pixel(16, 9), gui::rgb(255, 255, 255));  // the dot
  EXPECT_EQ(sign->pixel(16, 20), gui::rgb(255, 255, 255)); // the stem
  // Blue here shows that the dot and the stem are two separate shapes.
  EXPECT_EQ(sign->pixel(16, 12), gui::rgb(50, 110, 200));  // between them
  gui::clearResourceBitmaps();
}

// Html goes with the screen, not with the text file, although both of them are files.
TEST(RunProgressButton, ReadsCancelForPrinterAndFileAndPreviewForTheScreen) {
  struct Row {
    reports::DeviceKind kind;
    const char* text;
  } rows[] = {{reports::DeviceKind::Printer, "&Cancelar"},
              {reports::DeviceKind::TextFile, "&Cancelar"},
              {reports::DeviceKind::Screen, "&Previsualizar"},
              {reports::DeviceKind::Html, "&Previsualizar"}};
  for (const Row& r : rows) EXPECT_EQ(reports::engineButtonText(r.kind), r.text);
}

class RunProgressTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    output::resetPrinterState();
    // Set after the reset, so that the reset cannot undo it.
    output::setNoSystemPrinters(true);
    ::setenv("TEMP", folder.path().c_str(), 1);
  }
  void TearDown() override {
    (void)dbf::closeAllAreas();
    output::resetPrinterState();
    ReportsTest::TearDown();
  }
};

// The amounts 10, 20 and 40 give a different sum after each line (10, 30, 70), so the total tells
// how many lines were counted.
TEST_F(RunProgressTest, ThePressWhilePrintingStopsAfterTheLinesMadeAndTheTotalsStillPrint) {
  ASSERT_TRUE(dbf::createTable(path("Result.dbf"),
                               std::vector<dbf::FieldSpec>{{"COLUM1", 'C', 5, 0}, {"COLUM2", 'N', 10, 2}}));
  addRows("Result", {{{"COLUM1", Value("C01")}, {"COLUM2", Value(10)}},
                     {{"COLUM1", Value("C02")}, {"COLUM2", Value(20)}},
                     {{"COLUM1", Value("C03")}, {"COLUM2", Value(40)}}});
  dbf::UseOptions o;
  o.alias = "RES";
  ASSERT_TRUE(dbf::useTable(path("Result.dbf"), o));
  // The report takes ownership of the device, which is why it is reached through r.device()
  // afterwards.
  reports::TQZReport r(std::make_unique<reports::TQZRFile>(path("Informe.txt")), "RES");
  r.settings.cGrandTotal = "TOTAL";
  for (int pos : {1, 2}) {
    auto c = std::make_unique<reports::TQZRCol>();
    c->aTitle = {[pos] { return std::string(pos == 1 ? "Cliente" : "Importe"); }};
    // pos is captured by value because the function is called long after this loop turn has ended.
    // The area is looked up by alias at each call, and a missing area or the end of the table
    // gives an empty value.
    c->aData = {[pos](const std::vector<Value>&) -> Value {
      dbf::WorkArea* a = dbf::areaOf("RES");
      return a == nullptr || a->eof() ? Value() : a->fieldGet(pos);
    }};
    c->aPicture = {pos == 2 ? "99999.99" : ""};
    c->cTotalPict = c->aPicture[0];
    c->nSize = 10;
    // Only the amount column is totalled, with the same picture as its lines.
    c->lTotal = pos == 2;
    c->cTipoCol = pos == 1 ? "C" : "N";
    r.AddColumn(std::move(c));
  }
  reports::TRunProgress progress;
  // Attached before Activate, as the button has to exist when the printing reaches its first line.
  progress.attach(r, r.device().kind());
  ASSERT_NE(progress.button(), nullptr);
  EXPECT_EQ(base::allTrim(progress.button()->GetText()), "&Cancelar");
  // The user presses the button while the first record is printed.
  int lines = 0;
  // Called during Activate, at the end of a line: C01 is already made when the press comes, and
  // C02 must not follow. The counter keeps it to a single press.
  r.hooks.bEndLine = [&] {
    if (++lines == 1) progress.button()->Click();
  };
  r.Activate();
  EXPECT_TRUE(progress.isCancelled());
  EXPECT_EQ(progress.pageText(), "1");
  progress.end();
  const std::string page = fixtures::readBytes(path("Informe.txt"));
  EXPECT_NE(page.find("C01"), std::string::npos);
  EXPECT_EQ(page.find("C02"), std::string::npos);
  EXPECT_EQ(page.find("C03"), std::string::npos);
  // The grand totals of what was printed.
  EXPECT_NE(page.find("TOTAL"), std::string::npos);
  EXPECT_NE(page.find("10.00"), std::string::npos);
  // 70.00 would be the sum of the whole table, so its absence shows that the total covers only the
  // lines printed.
  EXPECT_EQ(page.find("70.00"), std::string::npos);
}

// The press comes at the second of three records, so one is still unread when the run stops.
TEST_F(RunProgressTest, ThePressWhileReadingCancelsTheRunAndLeavesNoResultTable) {
  makeDictionary();
  frame::CCODUSER("01");
  ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"), std::vector<dbf::FieldSpec>{{"IMPORTE", 'N', 10, 2}}));
  addRows("Ventas", {{{"IMPORTE", Value(1)}}, {{"IMPORTE", Value(2)}}, {{"IMPORTE", Value(3)}}});
  // The dictionary rows hang together by name: the report's TABLAMAST and the column's CODEXPR
  // both say VENTAS, which this row ties to the file Ventas in the test's folder. CAMPOREL then
  // names the field read from it.
  addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(dir())}}});
  addRows("Informes", {{{"INFORME", Value("VEN")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("VEN")},
                        {"ACCESO1", Value("012")}}});
  addRows("Columnas", {{{"INFORME", Value("VEN")}, {"IDCOL", Value(1)}, {"TIPOCOL", Value(1)},
                        {"TITULO", Value("Importe")}, {"TIPO", Value("N")}, {"ANCHOMAX", Value(10)},
                        {"DECIMAL", Value(2)}, {"CAMPOREL", Value("IMPORTE")}, {"CODEXPR", Value("VENTAS")},
                        {"CAMPO", Value("Colum1")}, {"IMPRIMIR", Value(true)}}});
  auto quiet = acceptAll();
  auto dict = openSet();
  reports::TRunProgress progress;
  std::size_t read = 0;
  reports::RunOptions options;
  options.cTempPath = dictionary::dictionaryClassData().cTempPath;
  // The run calls this while it reads and goes by the value returned. The click comes before step,
  // so the same call already reports the press. progress and read are captured by reference and
  // have to outlive RunInforme.
  options.progress = [&](std::size_t nDone, std::size_t nTotal) {
    progress.markDone(reports::RunStepKind::Open);
    read = nDone;
    if (nDone == 2) progress.button()->Click();
    return progress.step(nDone, nTotal);
  };
  auto run = reports::RunInforme("VEN", options);
  EXPECT_EQ(run->status(), reports::RunStatusKind::Cancelled);
  // Still 2: no further progress call came after the one that held the press.
  EXPECT_EQ(read, 2u);
  EXPECT_TRUE(progress.isDone(reports::RunStepKind::Open));
  EXPECT_FALSE(progress.isDone(reports::RunStepKind::Read));
  // A step done shows its mark; the others show nothing yet.
  ASSERT_NE(progress.mark(reports::RunStepKind::Open), nullptr);
  EXPECT_FALSE(progress.mark(reports::RunStepKind::Open)->bitmap().isNull());
  // A pending step has its mark control too; it is the empty bitmap, not a null pointer, that
  // tells it apart from a step done.
  ASSERT_NE(progress.mark(reports::RunStepKind::Read), nullptr);
  EXPECT_TRUE(progress.mark(reports::RunStepKind::Read)->bitmap().isNull());
  // A cancelled run still returns an object that can be asked for its status and alias, but it has
  // no scratch table, and no work area is left open under the master alias.
  EXPECT_EQ(run->scratch(), nullptr);
  EXPECT_EQ(dbf::areaOf(run->masterAlias()), nullptr);
  dict->End();
}

}  // namespace
