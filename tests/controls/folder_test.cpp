// Folders drawn flat and by the visual theme, rendered into images: tabs as wide as their prompts,
// the current one taller, a disabled page greyed and not choosable, a hidden tab gone and back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QMouseEvent>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/tabs/tfolder.h"
#include "controls_test_support.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/visual_theme.h"

namespace {

using namespace controls;

// Each test body here runs twice, once with the visual theme available and once flat, on a fresh
// dialog holding a three-page folder. The fixture builds both and gives ways to paint the folder
// into an image, to press the mouse on it and to reach its widget. The tests render before reading
// the tab rectangles in aCoors, then compare those with text widths, pixels and the page now
// chosen. Pages are numbered from 1 in calls such as SetOption, while aCoors, aPrompts and
// aDialogs are indexed from 0.
const char* kTemplates =
    "DIALOG HOJA 180 80\n"
    "  EDIT      201  10  10  80 12\n"
    "END\n";

// The bool parameter goes to setThemesAvailable, so an expectation in a test body has to hold for
// both drawings.
class FolderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    // A failed assertion here ends SetUp and keeps the test body from running, so no test works
    // with a null folder; TearDown still runs and resets the null pointers harmlessly.
    ASSERT_TRUE(gui::registerDialogTemplates(kTemplates, "test").empty());
    // Set before the dialog and folder exist, so both are created under the drawing being tested.
    gui::setThemesAvailable(GetParam());
    dlg = TDialog::New(0, 0, 260, 400, "Carpeta", {}, nullptr, true);
    // An unusual pane colour, so the test of the strip beside the tabs can tell the dialog's
    // background from a default grey.
    dlg->nClrPane(gui::rgb(200, 220, 240));
    folder = TFolder::New(5, 5, {"General", "Documentos largos", "Otros"}, {"HOJA", "HOJA", "HOJA"}, *dlg, 1, 360,
                          200, true);
  }
  void TearDown() override {
    // The folder goes before the dialog it was created in, and the kit is reset only when the
    // fixture has let go of both.
    folder.reset();
    dlg.reset();
    controls::test_support::resetKit();
  }
  QImage render() {
    QImage image(folder->widget()->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels. Magenta marks what the widget leaves unpainted, and its
    // grey value of 127 is too light to count as black text in the disabled page test.
    image.fill(Qt::magenta);
    folder->widget()->render(&image);
    return image;
  }
  // Measured with the folder's own font, so the expected widths hold whichever font the machine
  // supplies.
  int promptWidth(const std::string& prompt) const { return folder->oFont()->font().textWidth(prompt); }
  // Only a press is sent, with no release, so the tests need the folder to change page on the
  // press itself.
  void click(int x, int y) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(folder->widget(), &press);
  }
  gui::FolderWidget* widget() const { return dynamic_cast<gui::FolderWidget*>(folder->widget()); }

  std::shared_ptr<TDialog> dlg;
  std::shared_ptr<TFolder> folder;
};

TEST_P(FolderTest, TabsAreAsWideAsTheirPromptsAndTheCurrentOneStandsHigher) {
  (void)render();
  ASSERT_EQ(folder->aCoors.size(), 3u);
  const std::vector<std::string> prompts{"General", "Documentos largos", "Otros"};
  int x = 0;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const gui::Rect r = folder->aCoors[i];
    EXPECT_EQ(r.left, x);
    // Each tab is 13 pixels wider than its prompt, and x carries the right edge on, so a gap or an
    // overlap between neighbours fails the next check of left.
    EXPECT_EQ(r.width(), promptWidth(prompts[i]) + 13);
    x = r.right;
  }
  // The current tab starts higher than the others.
  EXPECT_LT(folder->aCoors[0].top, folder->aCoors[1].top);
  EXPECT_EQ(folder->aCoors[1].top, folder->aCoors[2].top);
  EXPECT_EQ(folder->FD_Height, 22);
}

TEST_P(FolderTest, TheStripRightOfTheTabsShowsTheOwnersBackground) {
  const QImage image = render();
  // Ten pixels in from the right edge and 5 down lies in the tab strip but beyond the third tab.
  EXPECT_EQ(gui::fromQColor(image.pixelColor(image.width() - 10, 5)), gui::rgb(200, 220, 240));
}

TEST_P(FolderTest, ClickingATabChoosesItByItsDrawnRectangle) {
  (void)render();
  const gui::Rect third = folder->aCoors[2];
  // The middle of the drawn tab, at a height of 12 in a strip of 22, stays clear of the edges and
  // of the lower top of tabs that are not current.
  click((third.left + third.right) / 2, 12);
  EXPECT_EQ(folder->nOption(), 3);
  EXPECT_TRUE(folder->aDialogs[2]->IsVisible());
  EXPECT_FALSE(folder->aDialogs[0]->IsVisible());
  click(folder->widget()->width() - 5, 12);  // right of the tabs: nothing
  EXPECT_EQ(folder->nOption(), 3);
}

TEST_P(FolderTest, ADisabledPageIsGreyedAndCannotBeChosen) {
  std::vector<std::pair<int, int>> changes;
  // Records the new and the previous option, in that order, for each change reported.
  folder->bOptionChanged = [&](int now, int before) { changes.emplace_back(now, before); };
  folder->SetEnable(2, false);
  const QImage image = render();
  folder->SetOption(2);
  EXPECT_EQ(folder->nOption(), 1);
  EXPECT_FALSE(widget()->select(2));  // a person cannot choose it either
  const gui::Rect second = folder->aCoors[1];
  click((second.left + second.right) / 2, 12);
  EXPECT_EQ(folder->nOption(), 1);
  folder->SetOption(3);
  EXPECT_EQ(folder->nOption(), 3);
  // The refused choice of page 2 must report nothing. The one entry goes straight from 1 to 3.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{3, 1}}));
  // The disabled prompt has no text in the enabled colour; the third tab's has.
  auto hasBlackText = [&](const gui::Rect& r) {
    // The inset of 4 pixels, and 2 at the bottom, keeps the tab's border lines out of the search,
    // so that only the prompt can supply dark pixels.
    for (int y = r.top + 4; y < r.bottom - 2; ++y)
      for (int x = r.left + 4; x < r.right - 4; ++x)
        if (qGray(image.pixel(x, y)) < 40) return true;
    return false;
  };
  EXPECT_FALSE(hasBlackText(second));
  // The image was taken while page 1 was current, so this looks at an enabled tab that is not the
  // chosen one.
  EXPECT_TRUE(hasBlackText(folder->aCoors[2]));
}

TEST_P(FolderTest, AHiddenTabLeavesItsNeighboursAdjacentAndComesBackByName) {
  // The name is matched without regard to case, and the answer is the tab's position counted from
  // 1.
  EXPECT_EQ(folder->HideTabName("DOCUMENTOS LARGOS"), 2);
  (void)render();
  // A hidden tab keeps its place in aCoors with an empty rectangle, so the indices of later tabs
  // don't shift.
  EXPECT_EQ(folder->aCoors[1], gui::Rect{});
  EXPECT_EQ(folder->aCoors[2].left, folder->aCoors[0].right);
  // Two pixels past the first tab lies the third one. It still answers as 3, since the hidden tab
  // goes on counting.
  EXPECT_EQ(widget()->tabAt(folder->aCoors[0].right + 2, 12), 3);
  EXPECT_FALSE(widget()->select(2));
  // 0 means not found: a hidden tab can't be looked up by its prompt.
  EXPECT_EQ(folder->GetPosDialog("Documentos largos"), 0);
  EXPECT_EQ(folder->ShowTabName("documentos largos"), 2);
  (void)render();
  EXPECT_EQ(folder->aCoors[1].left, folder->aCoors[0].right);
  EXPECT_EQ(folder->aCoors[2].left, folder->aCoors[1].right);
  // The prompt comes back as it was first written, not in the lower case used to ask for it.
  EXPECT_EQ(folder->aPrompts[1], "Documentos largos");
}

// Hiding a hidden tab again, or showing a shown one, must not lose its prompt.
TEST_P(FolderTest, HidingTwiceKeepsThePromptToShowAgain) {
  folder->HideTab(3);
  folder->HideTab(3);
  folder->ShowTab(1);
  // Hiding blanks the prompt in place. If the second HideTab stored that blank as the prompt to
  // bring back, the next ShowTab would restore an empty tab.
  EXPECT_EQ(folder->aPrompts, (std::vector<std::string>{"General", "Documentos largos", ""}));
  folder->ShowTab(3);
  EXPECT_EQ(folder->aPrompts, (std::vector<std::string>{"General", "Documentos largos", "Otros"}));
  // With three tabs, 0 and 4 lie just outside the valid range and must neither add nor remove an
  // entry.
  folder->HideTab(0);
  folder->HideTab(4);
  EXPECT_EQ(folder->aPrompts.size(), 3u);
}

TEST_P(FolderTest, DeletingPages) {
  folder->SetOption(2);
  // DelItem removes the current page, here the second, which leaves General and Otros.
  folder->DelItem();
  EXPECT_EQ(folder->aPrompts, (std::vector<std::string>{"General", "Otros"}));
  EXPECT_EQ(folder->aDialogs.size(), 2u);
  folder->DelItem();
  folder->DelItem();
  // Deleting the last page leaves a placeholder page, so prompts and pages both stay at one entry
  // and AddItem appends after it.
  EXPECT_EQ(folder->aPrompts, (std::vector<std::string>{"No Defined"}));
  EXPECT_EQ(folder->aDialogs.size(), 1u);
  folder->AddItem("Nueva");
  EXPECT_EQ(folder->aPrompts, (std::vector<std::string>{"No Defined", "Nueva"}));
  folder->SetOption(2);
  EXPECT_EQ(folder->nOption(), 2);
}

TEST_P(FolderTest, PromptsUseTheApplicationFont) {
  // Both names are registered before the new folder is created, because its font is expected to
  // come from them; the fixture's folder was made earlier, without them.
  base::registerFunction("CFONTNAME", base::Effects::None, [](base::Args) { return base::Value("Tahoma"); });
  base::registerFunction("NFONTHSIZE", base::Effects::None, [](base::Args) { return base::Value(-13); });
  auto other = TFolder::New(5, 5, {"Uno"}, {"HOJA"}, *dlg, 1, 200, 100, true);
  EXPECT_EQ(other->oFont()->font().logFont().face, "Tahoma");
  EXPECT_EQ(other->oFont()->font().logFont().height, -13);
  EXPECT_FALSE(other->oFont()->font().logFont().bold);
  // The folder holds a second font, which is bold where the first is not.
  EXPECT_TRUE(other->oFont2->font().logFont().bold);
}

TEST_P(FolderTest, TheTabSizeFollowsTheWidthAndThePrompts) {
  // A folder made in code spreads its tabs over the whole width: 360 / 3.
  EXPECT_TRUE(folder->lAllWidth);
  EXPECT_EQ(folder->nTabSize, 120);
  dlg->widget()->show();  // a window on screen is told of its new size at once
  folder->Move(5, 5, 300, 200);
  EXPECT_EQ(folder->nTabSize, 100);
  folder->AddItem("Cuarta");
  // Adding a page shares the width out again at once: 300 / 4.
  EXPECT_EQ(folder->nTabSize, 75);
  // Sized by the prompts: the widest + 40, at most the share of the width.
  folder->lAllWidth = false;
  // The test changes the flag and then calls ReSize, so the size is worked out under the new rule.
  folder->ReSize();
  EXPECT_EQ(folder->nTabSize, std::min(promptWidth("Documentos largos") + 40, 75));
  // Widths against prompts: at 300 with three tabs the share is 100. A widest prompt of 50 gives
  // 50 + 40 = 90, which fits; one of 80 gives 120 and is cut to 100. A single tab takes all 301,
  // and no prompts at all give 0 instead of a division by zero.
  struct Case {
    int width;
    std::vector<int> prompts;
    bool allWidth;
    int want;
  } cases[] = {
      {300, {30, 50, 20}, true, 100}, {300, {30, 50, 20}, false, 90}, {300, {30, 80, 20}, false, 100},
      {301, {10}, true, 301},         {100, {}, true, 0},             {100, {}, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tabSizeOf(c.width, c.prompts, c.allWidth), c.want) << c.width;
}

TEST_P(FolderTest, TakingTheFocusEvaluatesTheCurrentPagesWhenClauses) {
  // A when clause on the first and on the second page.
  int askedFirst = 0, askedSecond = 0;
  // Builds a control whose when clause counts its calls in the caller's variable and answers true.
  auto probe = [](int& asked) {
    auto c = std::make_shared<TControl>();
    c->bWhen = [&asked] {
      ++asked;
      return true;
    };
    return c;
  };
  folder->aDialogs[0]->AddControl(probe(askedFirst));
  folder->aDialogs[1]->AddControl(probe(askedSecond));
  // The event is sent straight to the widget, so the test doesn't depend on a shown or active
  // window.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(folder->widget(), &in);
  EXPECT_EQ(askedFirst, 1);
  EXPECT_EQ(askedSecond, 0);
}

INSTANTIATE_TEST_SUITE_P(Drawings, FolderTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Names the two runs, so a failure reads for example
                           // Drawings/FolderTest.DeletingPages/Flat.
                           return std::string(info.param ? "Themed" : "Flat");
                         });

}  // namespace
