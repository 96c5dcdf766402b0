// The chart window as a document window of the main frame, with its bar of picture buttons.
#include <gtest/gtest.h>

#include <QWidget>

#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/mdi/tmdi.h"
#include "dbf/workarea.h"
#include "gui/bitmap.h"
#include "output/chart_window.h"
#include "output/tgraph.h"
#include "output_test_support.h"

namespace output {
namespace {

class ChartMdiTest : public testing::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    frame_ = controls::TMdiFrame::New(1024, 700, "Prueba");
    frame_->lDashBoard(false);
    splitter_ = controls::TWindow::New(0, 0, 600, 5, "", frame_.get());
  }
  void TearDown() override {
    resetChartWindowState();
    frame_->oSplit = nullptr;
    (void)frame_->End();
    frame_.reset();
    splitter_.reset();
    OutputTest::TearDown();
  }
  void openChartData(const std::vector<std::pair<double, double>>& rows) {
    const std::string table = CCREADBVAL();
    ASSERT_FALSE(table.empty());
    dbf::UseOptions options;
    options.alias = "GRAFTMP";
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(table, options));
    dbf::WorkArea* area = dbf::currentArea();
    for (const auto& [group, value] : rows) {
      ASSERT_TRUE(area->append());
      ASSERT_TRUE(area->fieldPut("NGRUPO", base::Value(group)));
      ASSERT_TRUE(area->fieldPut("NVALOR", base::Value(value)));
    }
    ASSERT_TRUE(area->commit());
    (void)area->goTop();
  }

  std::shared_ptr<controls::TMdiFrame> frame_;
  std::shared_ptr<controls::TWindow> splitter_;
};

TEST_F(ChartMdiTest, WithTheLeftPanelTheChartIsADocumentWindowWithItsBar) {
  frame_->oSplit = splitter_.get();
  openChartData({{1, 10}, {1, 20}, {2, 5}});
  bool closed = false;
  auto handler = acceptAll();
  EXPECT_TRUE(DIBUJAGRAFICO("GRAFTMP", [&closed] { closed = true; }, {"a", "b"}, {"Ventas", "Compras"}, "Título"));
  EXPECT_TRUE(seen.empty());  // no modal run: the window stays open beside the others
  EXPECT_FALSE(closed);
  const std::vector<controls::TMdiChild*> children = frame_->children();
  ASSERT_EQ(children.size(), 1u);
  controls::TMdiChild& child = *children[0];
  EXPECT_EQ(child.GetText(), " Gráficos");
  EXPECT_EQ(child.nHelpId(), 989000020);  // F1 opens the charts' help topic
  ASSERT_TRUE(OVBX());
  EXPECT_EQ(child.oClient, OVBX());
  EXPECT_EQ(OVBX()->data.aData.size(), 2u);

  // The bar: one picture button per entry of the table, in order, each with its picture.
  std::shared_ptr<controls::TBar> bar = chartBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(child.oBar, bar);
  ASSERT_EQ(bar->aBotones.size(), chartBarButtons().size());
  for (size_t i = 0; i < bar->aBotones.size(); ++i) {
    SCOPED_TRACE(i);
    const controls::TBtnBmp& b = *bar->aBotones[i];
    EXPECT_EQ(b.cResName1, chartBarButtons()[i].bitmap);
    EXPECT_EQ(b.cToolTip(), chartBarButtons()[i].tooltip);
    EXPECT_EQ(b.lGroup, chartBarButtons()[i].startsGroup);
    EXPECT_FALSE(b.picture().isNull());
  }
  // The chart stands below the bar.
  EXPECT_GE(OVBX()->nTop(), bar->nHeight());

  // Buttons act on the chart: "Tipo tarta 2D", then the second "Tipo lineal" (lines with depth).
  bar->aBotones[0]->Click();
  EXPECT_EQ(OVBX()->data.options.nType, kChartPie);
  EXPECT_FALSE(OVBX()->data.options.l3D);
  bar->aBotones[5]->Click();
  EXPECT_EQ(OVBX()->data.options.nType, kChartLines);
  EXPECT_TRUE(OVBX()->data.options.l3D);

  // "Cerrar ventana de gráficos" closes it and the caller hears of it.
  bar->aBotones.back()->Click();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(child.isEnded());
  EXPECT_TRUE(frame_->children().empty());
}

TEST_F(ChartMdiTest, WithoutDataNoDocumentWindowStaysOpen) {
  frame_->oSplit = splitter_.get();
  openChartData({});
  bool closed = false;
  auto handler = acceptAll();
  EXPECT_FALSE(DIBUJAGRAFICO("GRAFTMP", [&closed] { closed = true; }, {}, {}));
  EXPECT_TRUE(closed);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No hay datos para representar");
  EXPECT_TRUE(frame_->children().empty());
}

TEST_F(ChartMdiTest, WithoutTheLeftPanelTheChartIsAModalDialogWithTheSameBar) {
  openChartData({{1, 10}});
  bool closed = false;
  size_t buttons = 0;
  auto handler = answerWith([&buttons](gui::ModalRun& run) {
    if (chartBar()) buttons = chartBar()->aBotones.size();
    run.close();
  });
  EXPECT_TRUE(DIBUJAGRAFICO("GRAFTMP", [&closed] { closed = true; }, {}, {"Ventas"}));
  EXPECT_TRUE(closed);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Gráficos");
  EXPECT_EQ(buttons, chartBarButtons().size());
  EXPECT_TRUE(frame_->children().empty());
}

TEST_F(ChartMdiTest, TheBarPicturesAreDrawnOnAKeyColour) {
  registerChartBarPictures();
  for (const ChartBarButton& b : chartBarButtons()) {
    SCOPED_TRACE(b.bitmap);
    const std::optional<gui::Bitmap> picture = gui::findResourceBitmap(b.bitmap);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image().width(), 16);
    const QImage image = picture->image();
    // The key colour at the top-left corner, and something drawn besides it.
    EXPECT_EQ(gui::fromQColor(image.pixelColor(0, 0)), gui::rgb(255, 0, 255));
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) drawn += gui::fromQColor(image.pixelColor(x, y)) != gui::rgb(255, 0, 255);
    EXPECT_GT(drawn, 20);
  }
}

}  // namespace
}  // namespace output
