// The vertical menu's smaller parts: menus attached one under the other through switching and
// collapsing, the keyboard's next and previous entry, clearing the entries' colours, the title's
// alignment and height, and the bold and underlined fonts.
#include <gtest/gtest.h>

#include "controls/twindow.h"
#include "frame/frame_test_support.h"
#include "gui/device_context.h"
#include "shell/shell_state.h"
#include "shell/tvmenu.h"

namespace {

using shell::TVItem;
using shell::TVItemDef;
using shell::TVMenu;

class VerticalMenuPartsTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    shell::resetShellState();
    TVItem::resetIds();
    host = controls::TWindow::New(0, 0, 600, 400, "Pruebas");
  }
  void TearDown() override {
    host.reset();
    shell::resetShellState();
    FrameTest::TearDown();
  }
  std::shared_ptr<TVMenu> menu(int top, int height) {
    shell::TVMenuDef def;
    def.nTop = top;
    def.nWidth = 180;
    def.nHeight = height;
    return TVMenu::New(def, *host);
  }
  static TVItemDef entry(const char* caption) {
    TVItemDef d;
    d.cCaption = caption;
    return d;
  }
  std::shared_ptr<controls::TWindow> host;
};

TEST_F(VerticalMenuPartsTest, AnAttachedMenuFollowsTheOneAboveThroughSwitchAndCollapse) {
  auto upper = menu(0, 100);
  shell::TVTitleDef title;
  title.cText = "Tareas";
  title.lOpenClose = true;
  upper->SetTitle(title);
  upper->SetItems({TVItem::New(entry("Uno")), TVItem::New(entry("Dos")), TVItem::New(entry("Tres"))});
  auto middle = menu(upper->nHeight() + 10, 60);
  auto lower = menu(middle->nTop() + middle->nHeight() + 4, 60);
  upper->SetAttach(*middle);
  middle->SetAttach(*lower);
  EXPECT_EQ(upper->nDifH, 10);

  upper->Switch();  // closed to its title: the chain moves up with it
  const int closed = upper->nHeight();
  EXPECT_EQ(closed, upper->nHTitle + 1);
  EXPECT_EQ(middle->nTop(), closed + 10);
  EXPECT_EQ(lower->nTop(), middle->nTop() + 60 + 4);
  upper->Switch();  // open again
  EXPECT_EQ(middle->nTop(), upper->nHeight() + 10);

  upper->Collapse();
  EXPECT_FALSE(upper->lOpened);
  EXPECT_EQ(upper->nHeight(), closed);
  EXPECT_EQ(middle->nTop(), closed + 10);
  upper->Collapse();  // already closed: nothing moves
  EXPECT_EQ(upper->nHeight(), closed);
}

TEST_F(VerticalMenuPartsTest, NextAndPreviousPassByWhatCannotBeChosen) {
  auto m = menu(0, 300);
  TVItemDef heading = entry("Ventas");
  heading.lGroup = true;
  TVItemDef line = entry(" ");
  line.nFixHeight = 1;
  TVItemDef locked = entry("Cerrada");
  locked.bWhen = [](TVItem&) { return false; };
  m->SetItems({TVItem::New(heading), TVItem::New(entry("Clientes")), TVItem::New(line), TVItem::New(locked),
               TVItem::New(entry("Facturas"))});
  const int expectedNext[] = {2, 5, 2};  // Clientes, Facturas, round to Clientes
  for (int at : expectedNext) {
    m->NextItem();
    EXPECT_EQ(m->nOption, at);
  }
  m->PrevItem();
  EXPECT_EQ(m->nOption, 5);
  EXPECT_TRUE(m->aItems[3]->lDisable);  // its condition was asked on the way
}

TEST_F(VerticalMenuPartsTest, ClearingTheEntriesColoursBringsBackTheMenus) {
  auto m = menu(0, 200);
  TVItemDef red = entry("Rojo");
  red.nClrPane = 255;
  red.nClrText = 65280;
  m->SetItems({TVItem::New(red)});
  m->ResetColorsPane();
  EXPECT_EQ(m->aItems[0]->nClrText, gui::kNoColor);
  EXPECT_EQ(m->aItems[0]->nClrPane, 255u);
  m->ResetColorsTxt();
  EXPECT_EQ(m->aItems[0]->nClrPane, gui::kNoColor);
}

TEST_F(VerticalMenuPartsTest, TheTitleTakesItsAlignmentAndHeight) {
  auto m = menu(0, 60);
  shell::TVTitleDef title;
  title.cText = "Zarn";
  title.nClrPane = 0xFFFFFF;
  title.nClrText = 0x000000;
  m->lBorder = false;
  m->SetTitle(title);
  auto inkColumns = [&] {
    const gui::Bitmap picture = m->render();
    int first = -1, last = -1;
    for (int x = 0; x < picture.width(); ++x)
      for (int y = 0; y < m->nHTitle; ++y)
        if ((picture.pixel(x, y) & 0xFFFFFF) == 0) {
          if (first < 0) first = x;
          last = x;
        }
    return std::pair{first, last};
  };
  const auto left = inkColumns();
  ASSERT_GE(left.first, 0);
  EXPECT_LT(left.first, 15);  // left-aligned after 5 pixels
  m->SetTitleAlign("CENTER");
  EXPECT_EQ(m->nTAlign, 37u);
  const auto centred = inkColumns();
  EXPECT_NEAR((centred.first + centred.second) / 2, 90, 6);
  m->SetTitleAlign("RIGHT");
  EXPECT_GT(inkColumns().second, 160);

  m->SetHTitle(40);
  EXPECT_EQ(m->nHTitle, 40);
  EXPECT_EQ(m->nHTitleAux, 40);
}

TEST_F(VerticalMenuPartsTest, BoldAndUnderlinedFontsOfTheMenuFont) {
  auto m = menu(0, 60);
  EXPECT_EQ(m->GetBold().logFont().weight, 700);
  EXPECT_TRUE(m->GetUnderline().logFont().underline);
  const gui::Font underlined = m->GetUnderline();
  EXPECT_FALSE(m->GetUnderline(&underlined, false).logFont().underline);
}

}  // namespace
