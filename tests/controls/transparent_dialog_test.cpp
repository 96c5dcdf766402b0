// The transparent dialog and label: what lies behind them shows through, the dialog's extra
// start-up runs after its own and before it shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/transparent_dialog.h"
#include "controls_test_support.h"
#include "gui/dialog_template.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// Checks a see-through dialog and label by the pixels that end up on their owner, and the dialog's
// extra start-up by what it records while running. The fixture registers a template and shows an
// owner filled with one colour; each test makes the dialog on that owner and calls Start. Colours
// here keep red in the lowest byte, so 0x2020C0 is mostly red and 0xC02020 mostly blue.
constexpr gui::Color kBehind = 0x2020C0;  // red-ish, the owner's background
constexpr gui::Color kBlue = 0xC02020;

class TransparentDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    ASSERT_TRUE(gui::registerDialogTemplates("DIALOG TRANSPA 120 60\n"
                                             "  LABEL -1 5 5 100 10 \"Saldo\"\n"
                                             "  LABEL 101 5 20 100 10 \"1.250,00\"\n"
                                             "  LABEL 102 5 35 100 10 \"Opaco\"\n"
                                             "END\n",
                                             "test")
                    .empty());
    owner = TWindow::New(0, 0, 300, 400, "Fondo");
    owner->widget()->resize(400, 300);
    owner->SetColor(0, kBehind);
    owner->Show();
  }
  void TearDown() override {
    // The dialog goes first, while the owner it was made on still exists.
    dlg.reset();
    owner.reset();
    controls::test_support::resetKit();
  }
  // Grabs the owner rather than the widget, so the pixel shows the owner, dialog and label painted
  // together. The widget must lie inside the owner, since its centre is mapped to the owner's
  // coordinates.
  gui::Color pixelAt(QWidget* w) {
    const QImage image = owner->widget()->grab().toImage();
    const QPoint p = w->mapTo(owner->widget(), QPoint(w->width() / 2, w->height() / 2));  // right of the text
    return gui::fromQColor(image.pixelColor(p));
  }
  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TDialogTransp> dlg;
};

TEST_F(TransparentDialogTest, TheExtraStartUpRunsAfterTheDialogsOwnAndBeforeItShows) {
  dlg = TDialogTransp::Child("TRANSPA", *owner, owner->widget());
  EXPECT_EQ(dlg->className(), "TDIALOGTRANSP");
  EXPECT_FALSE(dlg->IsVisible());
  struct Case {
    bool answer;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    // Starts as true, so the false expected below can only come from the call itself.
    bool visibleInside = true;
    int calls = 0;
    // The clause refers to variables of this pass, so it is replaced in the next one and cleared
    // after the loop.
    dlg->bInitEx = [&](TDialogTransp& d) {
      ++calls;
      visibleInside = d.IsVisible();
      d.Move(10, 20);
      return c.answer;
    };
    // The first pass leaves the dialog shown; without this the second could not tell when it
    // appears.
    dlg->Hide();
    // Start passes on the clause's answer, but false does not keep the dialog hidden: it is
    // visible in both cases.
    EXPECT_EQ(dlg->Start(), c.answer);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(visibleInside);
    EXPECT_TRUE(dlg->IsVisible());
    EXPECT_EQ(dlg->nTop(), 10);
    EXPECT_EQ(dlg->nLeft(), 20);
  }
  // No extra start-up: it simply shows.
  dlg->bInitEx = nullptr;
  dlg->Hide();
  EXPECT_TRUE(dlg->Start());
  EXPECT_TRUE(dlg->IsVisible());
}

TEST_F(TransparentDialogTest, TheOwnersBackgroundShowsThroughTheDialogAndItsTransparentLabel) {
  dlg = TDialogTransp::Child("TRANSPA", *owner, owner->widget());
  auto transparent = TSayTransp::ReDefine(101, *dlg);
  // The ordinary label is the counter-check: it must turn blue, or the transparent one's unchanged
  // pixel could merely mean that SetColor had no effect.
  auto opaque = TSay::ReDefine(102, *dlg);
  ASSERT_TRUE(dlg->Start());
  EXPECT_EQ(transparent->GetText(), "1.250,00");
  EXPECT_EQ(transparent->className(), "TSAYTRANSP");
  // The dialog erases nothing.
  EXPECT_EQ(pixelAt(dlg->widget()), kBehind);
  // Both labels given a blue pane: the ordinary one paints it, the transparent one leaves the
  // background alone.
  transparent->SetColor(0, kBlue);
  opaque->SetColor(0, kBlue);
  EXPECT_EQ(pixelAt(opaque->widget()), kBlue);
  EXPECT_EQ(pixelAt(transparent->widget()), kBehind);
}

}  // namespace
