// The pictures of the report trees: drawn when the program carries none, by chosen pixels, and the
// report tree's image list shows them.
#include <gtest/gtest.h>

#include "gui/bitmap.h"
#include "gui/tree_view.h"
#include "reports/definitions/tinforme.h"
#include "reports/trees/report_windows.h"
#include "reports/trees/tree_pictures.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;

unsigned treePixel(const gui::Bitmap& picture, int x, int y) { return picture.image().pixel(x, y) & 0xFFFFFF; }

TEST(ReportTreePictures, ChosenPixelsShowFoldersAndTheReportSheet) {
  struct Case {
    const char* name;
    int x, y;
    unsigned colour;
  };
  const Case cases[] = {
      {reports::kTreeClosedPicture, 8, 8, 0xE1AF3C},   // the folder
      {reports::kTreeClosedPicture, 12, 1, 0xFFFFFF},  // the ground beside its tab
      {reports::kTreeOpenPicture, 8, 9, 0xFAD76E},     // the open flap
      {reports::kTreeReportPicture, 7, 5, 0x3366CC},   // a line of the sheet
      {reports::kTreeReportPicture, 7, 6, 0xFAFAFA},   // its paper, not the transparent white
      {reports::kTreeReportPicture, 1, 6, 0xFFFFFF},   // the ground
  };
  for (const Case& c : cases) {
    const gui::Bitmap picture = reports::reportTreePicture(c.name);
    ASSERT_EQ(picture.width(), 16) << c.name;
    ASSERT_EQ(picture.height(), 13) << c.name;
    EXPECT_EQ(treePixel(picture, c.x, c.y), c.colour) << c.name << " " << c.x << "," << c.y;
  }
  EXPECT_TRUE(reports::reportTreePicture("NADA").isNull());
}

class ReportTreePicturesTest : public ReportsTest {};

TEST_F(ReportTreePicturesTest, TheReportTreesNodesHaveTheirPictures) {
  makeDictionary();
  addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
  gui::clearResourceBitmaps();
  std::vector<gui::Bitmap> images;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20147") {
      auto* tree = dynamic_cast<gui::TreeViewWidget*>(run.control(reports::kTreeControl));
      ASSERT_NE(tree, nullptr);
      images = tree->imageList();
    }
    run.pressButton(run.buttons().size());
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  ASSERT_EQ(images.size(), 3u);
  for (const gui::Bitmap& image : images) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) drawn += image.image().pixelColor(x, y).alpha() != 0 ? 1 : 0;
    EXPECT_GE(drawn, 40);  // white is the transparent ground: what is left is the picture
  }
}

}  // namespace
