// The combo box with item bitmaps as the screen shows it: owner-drawn, each item as high as the
// tallest bitmap, the chosen item in the box and the items of the dropped list painted by DrawItem.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "base/registry.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/tdialog.h"
#include "controls_test_support.h"
#include "gui/control_widgets.h"
#include "gui/dialog_template.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;
using base::Value;

// The two bitmaps differ in height on purpose, 22 and 10 pixels, so a test can tell the tallest
// one's height from an item's own. Their plain red and blue bodies let a single pixel show which
// picture was painted.
class ComboDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::Bitmap red(16, 22, gui::rgb(255, 0, 0));
    red.image().setPixelColor(0, 0, QColor(255, 0, 255));
    gui::registerResourceBitmap("ROJO", red);
    gui::Bitmap blue(12, 10, gui::rgb(0, 0, 255));
    blue.image().setPixelColor(0, 0, QColor(255, 0, 255));
    gui::registerResourceBitmap("AZUL", blue);
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
  // Looks for an exact match and stops at the first hit. Both bounds are inclusive because
  // QRect::bottom() and right() name the last row and column inside the rectangle, so the area
  // must lie within the image.
  static bool holds(const QImage& image, QRect area, gui::Color colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (gui::fromQColor(image.pixelColor(x, y)) == colour) return true;
    return false;
  }
};

TEST_F(ComboDrawTest, ACombosItemsArePaintedByItsOwnerAllOfTheTallestBitmapsHeight) {
  auto dlg = TDialog::New(0, 0, 200, 100, "Estados", {}, nullptr, true);
  std::string choice = "Pendiente";
  // Bitmaps pair with items by position: "Activo" gets ROJO and "Pendiente", the initial choice,
  // gets AZUL.
  auto combo = TComboBox::New(1, 1, choice, {"Activo", "Pendiente"}, 150, 100, *dlg, {}, false,
                              {Value("ROJO"), Value("AZUL")});
  auto* box = dynamic_cast<gui::ComboBoxWidget*>(combo->controlWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(combo->lOwnerDraw);
  EXPECT_TRUE(box->controlStyle() & gui::CBS_OWNERDRAWFIXED);
  EXPECT_EQ(combo->FillMeasure(), 22);
  EXPECT_EQ(box->view()->sizeHintForRow(0), 22);
  // The second item's own bitmap is only 10 high, yet its row is 22 as well: the height is shared,
  // not worked out per item.
  EXPECT_EQ(box->view()->sizeHintForRow(1), 22);

  // The dropped list: item 1 with its red picture at the left, the text area on the highlight.
  QImage list(150, 22, QImage::Format_RGB32);
  list.fill(Qt::black);
  {
    // The inner scope ends the painter before the pixels of the image are read below.
    QPainter p(&list);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 150, 22);
    option.state = QStyle::State_Selected;
    box->view()->itemDelegate()->paint(&p, option, box->model()->index(0, 0));
  }
  // Column 5 falls inside the 16-pixel-wide picture, while column 140 is near the right end of the
  // row, well past picture and text.
  EXPECT_EQ(gui::fromQColor(list.pixelColor(5, 10)), gui::rgb(255, 0, 0));
  EXPECT_EQ(gui::fromQColor(list.pixelColor(140, 11)), gui::getSysColor(gui::COLOR_HIGHLIGHT));
  EXPECT_EQ(gui::fromQColor(list.pixelColor(25, 11)), gui::rgb(255, 255, 255));

  // The box shows the chosen item, "Pendiente", with its blue picture and not the red one.
  dlg->widget()->show();
  const QImage shown = box->grab().toImage();
  const QRect left(0, 0, 40, shown.height());
  EXPECT_TRUE(holds(shown, left, gui::rgb(0, 0, 255)));
  EXPECT_FALSE(holds(shown, left, gui::rgb(255, 0, 0)));
  // nOption counts from 1, so this picks "Activo", and the next grab must show the red picture in
  // the box.
  combo->nOption(1);
  const QImage after = box->grab().toImage();
  EXPECT_TRUE(holds(after, left, gui::rgb(255, 0, 0)));
  dlg->End();
}

TEST_F(ComboDrawTest, AResourceComboTakesItsBitmapsAndDestroyLetsTheStripGo) {
  // The call hands back an empty result when the templates were accepted. Number 300 is what
  // ReDefine binds to below.
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG ESTADOS 100 40\n  COMBOBOX 300 5 5 80 60\nEND\n", "test").empty());
  auto dlg = TDialog::Resource("ESTADOS");
  std::string choice = "Activo";
  auto combo = TComboBox::ReDefine(300, choice, {"Activo", "Pendiente"}, *dlg, {}, {}, {}, {Value("ROJO"), Value("AZUL")});
  EXPECT_TRUE(combo->lOwnerDraw);
  EXPECT_EQ(combo->aBitmaps, (std::vector<int>{1, 2}));
  EXPECT_FALSE(combo->itemBitmap(1).isNull());
  // Destroy clears the measures and the buffer, and itemBitmap can still be asked afterwards: it
  // answers with a null bitmap.
  combo->Destroy();
  EXPECT_EQ(combo->nBmpWidth, 0);
  EXPECT_EQ(combo->nBmpHeight, 0);
  EXPECT_TRUE(combo->hCbxBuff.isNull());
  EXPECT_TRUE(combo->itemBitmap(1).isNull());
  dlg->End();
}

TEST_F(ComboDrawTest, AComboWithoutBitmapsIsNotOwnerDrawn) {
  auto dlg = TDialog::New(0, 0, 200, 100, "Textos", {}, nullptr, true);
  std::string choice = "Uno";
  auto combo = TComboBox::New(1, 1, choice, {"Uno", "Dos"}, 150, 100, *dlg);
  auto* box = dynamic_cast<gui::ComboBoxWidget*>(combo->controlWidget());
  ASSERT_NE(box, nullptr);
  // The flag is checked on the control and on its widget, since both sides keep the owner-drawn
  // state.
  EXPECT_FALSE(combo->lOwnerDraw);
  EXPECT_FALSE(box->isOwnerDraw());
  dlg->End();
}

}  // namespace
