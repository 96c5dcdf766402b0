// Shapes of the printer object on a recorded page, checked on the replayed image, and the dump tool.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdio>

#include "os/path.h"
#include "output_test_support.h"

namespace output {
namespace {

using testing::OutputTest;

QImage renderShapes(const PageData& page) {
  QImage image(QSize(page.pixels.width, page.pixels.height), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  playPage(p, page);
  return image;
}

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

TEST_F(OutputTest, PieTakesItsRadialPointsRowFirstAndArcColumnFirst) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Formas", false, true);
  const gui::Pen red{gui::PenStyle::Solid, 1, gui::rgb(255, 0, 0)};
  prn->StartPage();
  prn->hDCOut()->selectBrush(gui::Brush::solid(gui::rgb(255, 0, 0)));
  // The quarter from the right (row 100, column 200) counter-clockwise to the top (row 0, column 100).
  prn->Pie(0, 0, 200, 200, 100, 200, 0, 100, &red);
  // The same quarter as a chord: radial points column first.
  prn->Chord(0, 300, 200, 500, 500, 100, 400, 0, &red);
  prn->Ellipse(300, 0, 400, 100, &red);
  prn->EndPage();
  const QImage image = renderShapes(*readPageFile(prn->pageFiles()[0]));
  EXPECT_EQ(image.pixelColor(140, 60), kRed);    // inside the pie's quarter
  EXPECT_EQ(image.pixelColor(60, 60), kWhite);   // the quarter to its left stays empty
  EXPECT_EQ(image.pixelColor(140, 140), kWhite); // and the one below
  EXPECT_EQ(image.pixelColor(470, 30), kRed);    // the chord's segment
  EXPECT_EQ(image.pixelColor(360, 60), kWhite);
  EXPECT_EQ(image.pixelColor(50, 350), kRed);    // the ellipse is filled with the brush
  prn->End();
}

TEST_F(OutputTest, RoundBoxFillsWithItsColourAndLineJoinsItsEnds) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Formas", false, true);
  prn->StartPage();
  prn->RoundBox(100, 50, 300, 150, 20, 20, nullptr, gui::rgb(255, 0, 0));
  prn->Line(400, 10, 400, 200);
  prn->EndPage();
  const QImage image = renderShapes(*readPageFile(prn->pageFiles()[0]));
  EXPECT_EQ(image.pixelColor(200, 100), kRed);
  EXPECT_EQ(image.pixelColor(200, 50), QColor(0, 0, 0));  // the black outline of one pixel
  EXPECT_EQ(image.pixelColor(101, 51), kWhite);          // the rounded corner
  EXPECT_EQ(image.pixelColor(100, 400), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(100, 401), kWhite);
  prn->End();
}

TEST_F(OutputTest, TheDumpToolPrintsWhatTheLayerDumps) {
  setVirtualPrinterDevice(smallDevice());
  std::unique_ptr<TPrinter> prn = TPrinter::New("Volcado", false, true);
  prn->StartPage();
  prn->Say(10, 10, "Hola");
  prn->Box(50, 50, 100, 100);
  prn->EndPage();
  const std::string file = os::hostPath(prn->pageFiles()[0]);
  const auto run = [](const std::string& arg, int& status) {
    std::string out;
    FILE* pipe = ::popen((std::string(ZS_BIN_DIR) + "/pagedump '" + arg + "' 2>/dev/null").c_str(), "r");
    char buffer[4096];
    size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    status = pipe ? ::pclose(pipe) : -1;
    return out;
  };
  int status = -1;
  EXPECT_EQ(run(file, status), dumpOf(prn->pageFiles()[0]));
  EXPECT_EQ(status, 0);
  run(os::hostPath(folder.file("falta.emf")), status);
  EXPECT_NE(status, 0);
  prn->End();
}

}  // namespace
}  // namespace output
