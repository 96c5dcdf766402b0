// The chart module's printing routines: units, the print position dialog, the previewed job.
#include <gtest/gtest.h>

#include <QLocale>

#include "base/registry.h"
#include "base/text.h"
#include "controls/kit/twindow.h"
#include "gui/control_widgets.h"
#include "os/file.h"
#include "output/chart_print.h"
#include "output/chart_window.h"
#include "output/printer.h"
#include "output/tgraph.h"
#include "output_test_support.h"

namespace output {
namespace {

// Checks centimetre and pixel conversion, the print position dialog, the previewed print job and
// the decimal separator, using one chart of three values in a window. The setup installs a small
// virtual printer and a preview handler; a printed job passes through that handler, which leaves
// its pages as text in dumps and its title in document for the test to compare. The teardown
// removes the handler first, since it writes into this object, then lets go of the chart before
// the window that holds it.
class ChartPrintTest : public testing::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    setVirtualPrinterDevice(smallDevice());
    setPreviewHandler([this](TPrinter& prn) {
      for (const std::string& file : prn.pageFiles()) dumps.push_back(dumpOf(file));
      document = prn.cDocument;
    });
    window_ = controls::TWindow::New(0, 0, 300, 400, "Prueba");
    graph = TGraph::New(0, 0, *window_, 400, 300);
    graph->AddSerie({100, 250, 30}, "Ventas", 255);
  }
  void TearDown() override {
    setPreviewHandler({});
    graph.reset();
    window_.reset();
    resetChartWindowState();
    OutputTest::TearDown();
  }
  std::vector<std::string> dumps;
  std::string document;
  std::shared_ptr<TGraph> graph;

 private:
  std::shared_ptr<controls::TWindow> window_;
};

TEST_F(ChartPrintTest, PixelsAndCentimetres) {
  // An inch is 2.54 cm, so the dpi cancels out when pixels equal dpi: 96 at 96 and 600 at 600 both
  // give 2.54, and 300 at 600 is half an inch, 1.27.
  struct Case {
    double pixels;
    int dpi;
    double cm;
  } cases[] = {{96, 96, 2.54}, {600, 600, 2.54}, {0, 96, 0}, {300, 600, 1.27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_DOUBLE_EQ(NWPIX2CM(c.pixels, c.dpi), c.cm);
    EXPECT_DOUBLE_EQ(NHPIX2CM(c.pixels, c.dpi), c.cm);
    EXPECT_EQ(NWCM2PIX(c.cm, c.dpi), static_cast<int>(c.pixels));
    EXPECT_EQ(NHCM2PIX(c.cm, c.dpi), static_cast<int>(c.pixels));
  }
  EXPECT_EQ(NWPIX2CM(100, 0), 0);  // no resolution, no size
}

TEST_F(ChartPrintTest, ThePrintDialogAsksThePositionAndWritesTheChartsPageOnlyWhenAccepted) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    seen.clear();
    std::vector<std::string> fields;
    auto handler = answerWith([accept, &fields](gui::ModalRun& run) {
      // The defaults are read before anything is typed, so fields holds what the dialog proposed.
      for (int id : run.controlIds())
        if (run.control(id)->kind() == gui::ControlKind::Edit) fields.push_back(base::allTrim(run.controlText(id)));
      for (int id : run.controlIds())
        if (run.control(id)->kind() == gui::ControlKind::Edit) {
          // Typing stops after the first edit, so the other three keep their defaults; that is why
          // nWidth comes back as 14.5.
          run.typeText(id, "1.5");  // "Superior"
          break;
        }
      run.pressButton(accept ? 1 : 2);  // "&Acepta", "&Cancela"
    });
    const std::optional<ChartPrintCoords> coords = GETPRTCOORS(*graph);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Imprimir");
    EXPECT_EQ(fields, (std::vector<std::string>{"2.50", "3.50", "6.50", "14.50"}));
    ASSERT_EQ(coords.has_value(), accept);
    EXPECT_EQ(os::fileExists(graph->cMetaFile()), accept);
    if (accept) {
      EXPECT_DOUBLE_EQ(coords->nTop, 1.5);
      EXPECT_DOUBLE_EQ(coords->nWidth, 14.5);
    }
  }
}

TEST_F(ChartPrintTest, TheChartIsPrintedAtItsPositionAsWideAsThePaperLessTwoCentimetres) {
  // At 100 dpi 2.54 cm is 100 pixels, which puts the top left corner at (100, 100).
  ASSERT_TRUE(TGPRINT2(*graph, 2.54, 2.54));
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(document, "TGraph print");
  // 800 x 600 pixels at 100 dpi: 20.32 cm of paper, so the chart is 18.32 cm (721 pixels) wide and
  // three quarters of that high, from (100, 100).
  EXPECT_NE(dumps[0].find("250.00\""), std::string::npos);
  EXPECT_FALSE(graph->lPrinting);
}

// GETDECIMALSEPARATOR: the locale's separator followed by the zero that ended it, two characters.
TEST_F(ChartPrintTest, TheDecimalSeparatorComesWithItsTerminatingZero) {
  const QString separator = QLocale::system().decimalPoint();
  std::string expected(1, separator.isEmpty() ? '.' : separator.at(0).toLatin1());
  // The zero is added as a single character because appending "\0" as a C string would add
  // nothing.
  expected += '\0';
  EXPECT_EQ(base::callFunction("GETDECIMALSEPARATOR", {}).text(), expected);
}

}  // namespace
}  // namespace output
