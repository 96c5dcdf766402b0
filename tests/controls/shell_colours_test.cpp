// The shell's colour set: its tints of the product's base, the plain colours without the product's
// tints, the synonyms, the near-middle mix, and how the main window, the black look and leaving it
// make and change the set.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/value.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/mdi/tmdi.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/reset.h"
#include "gui/visual_theme.h"

namespace {

using namespace controls;

constexpr gui::Color kWhite = 16777215;

class ShellColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::ensureApplication();
    resetLooks();
  }
  void TearDown() override {
    gui::setThemesAvailable(true);
    resetLooks();
  }
};

TEST_F(ShellColoursTest, NothingUntilTheMainWindowMakesTheSet) {
  EXPECT_EQ(OCOLOR(), nullptr);
  // The painters read the initial values meanwhile.
  EXPECT_EQ(shellColours().tPane1, COLORPORCIENTO(kWhite, 6915072, 52));
  auto frame = TMdiFrame::New(800, 600, "Zarn");
  ASSERT_NE(OCOLOR(), nullptr);
  EXPECT_EQ(OCOLOR()->GethWnd(), frame->hWnd());
  EXPECT_EQ(OCOLOR()->className(), "TCOLORS");
  frame->End();
}

TEST_F(ShellColoursTest, InitialMembers) {
  const auto c = TColors::New();
  EXPECT_TRUE(c->lPorProducto);
  EXPECT_EQ(c->nColorBase, 6915072u);
  EXPECT_TRUE(c->aColors.empty());
  EXPECT_EQ(c->GethWnd(), 0);  // the desktop's handle when no window is given
  struct Row {
    int TColors::*member;
    int value;
  } rows[] = {{&TColors::nPorTPane1, 52}, {&TColors::nPorTPane2, 93}, {&TColors::nPorAccP1, 14},
              {&TColors::nPorAccP2, 38},  {&TColors::nPorGroup, 19},  {&TColors::nPorSep, 100}};
  for (const Row& r : rows) EXPECT_EQ((*c).*r.member, r.value);
  c->SetStyle(3);
  EXPECT_EQ(c->nStyle, 3);
}

TEST_F(ShellColoursTest, TintsOfTheBaseAndTheirSynonyms) {
  const auto c = TColors::New();
  c->nColorBase = gui::rgb(200, 40, 10);
  struct Row {
    const char* name;
    gui::Color got;
    int percent;
  } rows[] = {{"nClrTPane1", c->nClrTPane1(), 52}, {"nClrTPane2", c->nClrTPane2(), 93},
              {"nClrAccP1", c->nClrAccP1(), 14},   {"nClrAccP2", c->nClrAccP2(), 38},
              {"nClrGroup", c->nClrGroup(), 19},   {"nClrSep", c->nClrSep(), 100}};
  for (const Row& r : rows) EXPECT_EQ(r.got, COLORPORCIENTO(kWhite, c->nColorBase, r.percent)) << r.name;
  EXPECT_EQ(c->nClrSep(), c->nColorBase);  // 100 % is the base itself
  EXPECT_EQ(c->nClrBorde(), c->nClrSep());
  EXPECT_EQ(c->nClrSplitter(), c->nClrGroup());
  EXPECT_EQ(c->nClrGrip1(), c->nClrTPane1());
  EXPECT_EQ(c->nClrGrip2(), c->nClrTPane2());
  // A changed percentage changes its colour.
  c->nPorGroup = 50;
  EXPECT_EQ(c->nClrSplitter(), COLORPORCIENTO(kWhite, c->nColorBase, 50));
}

TEST_F(ShellColoursTest, WithoutTheProductsTintsThePlainColours) {
  // Without visual themes, and with themes whose explorer bar has no such colours, the same.
  for (bool themes : {false, true}) {
    gui::setThemesAvailable(themes);
    EXPECT_EQ(TColors::lThemes(), themes);
    const auto c = TColors::New();
    c->lPorProducto = false;
    EXPECT_EQ(c->nClrTPane1(), 8421504u);
    EXPECT_EQ(c->nClrTPane2(), 8421504u);
    EXPECT_EQ(c->nClrAccP1(), kWhite);
    EXPECT_EQ(c->nClrAccP2(), 13292246u);
    EXPECT_EQ(c->nClrGroup(), 13818590u);
    EXPECT_EQ(c->nClrSep(), 0u);
  }
}

TEST_F(ShellColoursTest, ActivateColorReplacesTheSetAndThePaintersFollow) {
  const auto first = INITCOLOR();
  const auto black = ACTIVATECOLOR(kBlackLookColour);
  EXPECT_NE(first, black);
  EXPECT_EQ(OCOLOR(), black);
  EXPECT_EQ(shellColours().group, COLORPORCIENTO(kWhite, kBlackLookColour, 19));
  EXPECT_EQ(appearance().colorBase(), kBlackLookColour);
  // Leaving the black look changes the set in use rather than making another.
  appearance().activateColor(kProductColourBase);
  EXPECT_EQ(OCOLOR(), black);
  EXPECT_EQ(OCOLOR()->nColorBase, kProductColourBase);
  EXPECT_TRUE(appearance().byProduct());
}

TEST_F(ShellColoursTest, ByName) {
  registerControlsFunctions();
  EXPECT_TRUE(base::callFunction("OCOLOR", {}).isNil());
  const base::Value made = base::callFunction("INITCOLOR", {});
  ASSERT_TRUE(made.isObject());
  EXPECT_EQ(made.object()->className(), "TCOLORS");
  std::vector<base::Value> args{base::Value(3487029)};
  (void)base::callFunction("ACTIVATECOLOR", args);
  EXPECT_EQ(OCOLOR()->nColorBase, 3487029u);
}

// COLORMEDIO: m = 1 - 50/98 of the first colour and the rest of the second, channel by channel.
TEST(ColorMedio, NearMiddleMix) {
  struct Row {
    gui::Color c1, c2, expected;
  } rows[] = {
      {0, 0, 0},
      {kWhite, kWhite, gui::rgb(254, 254, 254)},  // 124.9 + 130.1 truncated each
      {0, kWhite, gui::rgb(130, 130, 130)},        // the second weighs slightly more than half
      {kWhite, 0, gui::rgb(124, 124, 124)},
      {gui::rgb(100, 0, 200), gui::rgb(200, 100, 0), gui::rgb(48 + 102, 51, 97)},
  };
  for (const Row& r : rows) EXPECT_EQ(COLORMEDIO(r.c1, r.c2), r.expected) << r.c1 << " " << r.c2;
}

}  // namespace
