// Windows faces mapped to the installed ones, LOGFONT heights and dialog base units.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "gui/font.h"
#include "gui/system_metrics.h"

namespace {

struct FaceCase {
  const char* windowsFace;
  int em;
  const char* family;
};

class FaceTable : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceTable, MapsToTheInstalledFace) {
  const FaceCase& c = GetParam();
  gui::Font f(gui::LogFont{c.windowsFace, -c.em});
  EXPECT_EQ(gui::hostFaceName(c.windowsFace, c.em).toStdString(), c.family);
  EXPECT_EQ(QFontInfo(f.qfont()).family().toStdString(), c.family);
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceTable,
                         ::testing::Values(FaceCase{"Arial", 13, "Liberation Sans"},
                                           FaceCase{"Courier New", 13, "Liberation Mono"},
                                           FaceCase{"Times New Roman", 13, "Liberation Serif"},
                                           FaceCase{"Tahoma", 11, "Tahoma"},
                                           FaceCase{"Ms Sans Serif", 11, "MS Sans Serif"},
                                           FaceCase{"MS Shell Dlg", 11, "MS Sans Serif"},
                                           FaceCase{"MS Sans Serif", 20, "Liberation Sans"},
                                           FaceCase{"MS Shell Dlg 2", 11, "Tahoma"}));

TEST(Font, NegativeHeightIsTheCharacterHeightAndPositiveTheCell) {
  gui::Font em(gui::LogFont{"Arial", -20});
  EXPECT_EQ(em.qfont().pixelSize(), 20);
  EXPECT_GT(em.height(), 20);  // the cell holds the internal leading as well
  gui::Font cell(gui::LogFont{"Arial", 20});
  EXPECT_NEAR(cell.height(), 20, 1);
  EXPECT_EQ(cell.metrics().internalLeading, cell.height() - cell.qfont().pixelSize());
}

TEST(Font, TextWidthsAddUpWithoutKerning) {
  gui::Font f(gui::LogFont{"Arial", -13});
  EXPECT_EQ(f.textWidth(""), 0);
  EXPECT_EQ(f.textWidth("AVAV"), 2 * f.textWidth("AV"));
}

TEST(Font, DialogUnitsFollowTheBaseUnitsOfTheFont) {
  gui::Font f(gui::LogFont{"MS Shell Dlg", gui::pointsToFontHeight(8)});
  gui::Size base = f.dialogBaseUnits();
  EXPECT_EQ(base.height, f.height());
  gui::Rect px = gui::dialogUnitsToPixels(gui::Rect{8, 4, 16, 12}, f);
  EXPECT_EQ(px, (gui::Rect{base.height, base.width, 2 * base.height, 3 * base.width}));
}

TEST(Font, BoldAndEscapementAreKept) {
  gui::Font f(gui::LogFont{"Arial", -12, 0, true, false, true, false, 900});
  EXPECT_TRUE(f.qfont().bold());
  EXPECT_TRUE(f.qfont().underline());
  EXPECT_EQ(f.logFont().escapement, 900);
}

TEST(SystemMetrics, ClassicTable) {
  EXPECT_EQ(gui::getSysColor(gui::COLOR_BTNFACE), gui::rgb(212, 208, 200));
  EXPECT_EQ(gui::getSysColor(gui::COLOR_WINDOW), 16777215u);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CXSCREEN), 1024);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CYCAPTION), 19);
  EXPECT_EQ(gui::pointsToFontHeight(8), -11);
  EXPECT_EQ(gui::mulDiv(7, 3, 2), 11);   // 10.5 rounds away from zero
  EXPECT_EQ(gui::mulDiv(-7, 3, 2), -11);
  EXPECT_EQ(gui::mulDiv(1, 1, 0), -1);
}

}  // namespace
