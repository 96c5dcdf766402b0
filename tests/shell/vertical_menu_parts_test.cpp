// The vertical menu's smaller parts: menus attached one under the other through switching and
// collapsing, the keyboard's next and previous entry, clearing the entries' colours, the title's
// alignment and height, and the bold and underlined fonts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "base/registry.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "frame/frame_test_support.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "shell/navigation/outlook_load.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tvmenu.h"

namespace {

using shell::TVItem;
using shell::TVItemDef;
using shell::TVMenu;

// Exercises vertical menus made directly from definitions on a bare host window, without tables or
// users. A test makes a menu through the fixture, gives it a title or entries, then sends it mouse
// moves, clicks or key steps and checks its numbers, or renders it to a bitmap and checks single
// pixels. Positions reported by the menu count from 1, with 0 for none, while items() is indexed
// from 0. The shell state and the item ids are shared between menus, so SetUp resets both before
// the host is made.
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
  // A menu 180 pixels wide at that row and height, with the rest of its settings from def.
  std::shared_ptr<TVMenu> menu(int top, int height, shell::TVMenuDef def = {}) {
    // def is a copy, so these three lines override whatever position and size the caller set
    // without touching the caller's definition.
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
  // Placed only after the entries are in, since they settle the upper menu's height; the 10 is the
  // gap the chain must keep.
  auto middle = menu(upper->nHeight() + 10, 60);
  auto lower = menu(middle->nTop() + middle->nHeight() + 4, 60);
  // Attaching takes the gap from where the two menus stand at that moment: 10 here and 4 for the
  // next pair. Neither number is passed in.
  upper->SetAttach(*middle);
  middle->SetAttach(*lower);
  EXPECT_EQ(upper->attachGap(), 10);

  upper->Switch();  // closed to its title: the chain moves up with it
  const int closed = upper->nHeight();
  EXPECT_EQ(closed, upper->titleHeight() + 1);
  EXPECT_EQ(middle->nTop(), closed + 10);
  EXPECT_EQ(lower->nTop(), middle->nTop() + 60 + 4);
  upper->Switch();  // open again
  EXPECT_EQ(middle->nTop(), upper->nHeight() + 10);

  upper->Collapse();
  EXPECT_FALSE(upper->isOpened());
  EXPECT_EQ(upper->nHeight(), closed);
  EXPECT_EQ(middle->nTop(), closed + 10);
  upper->Collapse();  // already closed: nothing moves
  EXPECT_EQ(upper->nHeight(), closed);
}

TEST_F(VerticalMenuPartsTest, TheHoverGoesWhenTheMouseLeavesForAnotherWindow) {
  shell::TVMenuDef underlined;
  underlined.cHoverStyle = "UNDERLINE";  // the hovered entry is underlined
  auto m = menu(0, 100, underlined);
  m->SetItems({TVItem::New(entry("Uno")), TVItem::New(entry("Dos"))});
  const TVItem& dos = *m->items()[1];
  struct Case {
    const char* how;
    int row;
    int col;
  } away[] = {{"left of it", dos.nTop() + 2, -5},
              {"right of it", dos.nTop() + 2, m->nWidth() + 3},
              {"above it", -1, 60},
              {"below it", m->nHeight() + 10, 60}};
  for (const Case& c : away) {
    // Each round first hovers the second entry again, so the 0 after the move is the result of
    // leaving and not of the round before.
    m->MouseMove(dos.nTop() + 2, 60);
    ASSERT_EQ(m->overOption(), 2) << c.how;
    // The mouse held down and dragged off the menu: its moves still come here.
    m->MouseMove(c.row, c.col);
    EXPECT_EQ(m->overOption(), 0) << c.how;
  }
  // The mouse leave the window system sends when the mouse goes to another window.
  m->MouseMove(dos.nTop() + 2, 60);
  ASSERT_EQ(m->overOption(), 2);
  const gui::Bitmap hovered = m->render();
  m->HandleEvent(gui::WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(m->overOption(), 0);
  EXPECT_FALSE(m->isOverPin());
  const gui::Bitmap left = m->render();
  bool differs = false;
  // Compares just the rows of that entry over the menu's full width; one differing pixel is
  // enough.
  for (int y = dos.nTop(); y < dos.nTop() + dos.nHeight(); ++y)
    for (int x = 0; x < m->nWidth(); ++x) differs |= hovered.pixel(x, y) != left.pixel(x, y);
  EXPECT_TRUE(differs);  // the entry is painted without its hover
}

TEST_F(VerticalMenuPartsTest, NextAndPreviousPassByWhatCannotBeChosen) {
  auto m = menu(0, 300);
  TVItemDef heading = entry("Ventas");
  heading.lGroup = true;
  TVItemDef line = entry(" ");
  line.nFixHeight = 1;
  TVItemDef locked = entry("Cerrada");
  locked.bWhen = [](TVItem&) { return false; };
  // Positions are 1 heading, 2 Clientes, 3 line, 4 locked, 5 Facturas. From no choice the first
  // step passes 1 and stops at 2, the second passes 3 and 4 and stops at 5, and the third wraps
  // past the end and over the heading to 2.
  m->SetItems({TVItem::New(heading), TVItem::New(entry("Clientes")), TVItem::New(line), TVItem::New(locked),
               TVItem::New(entry("Facturas"))});
  const int expectedNext[] = {2, 5, 2};  // Clientes, Facturas, round to Clientes
  for (int at : expectedNext) {
    m->NextItem();
    EXPECT_EQ(m->option(), at);
  }
  // From 2 the step back passes the heading at 1 and wraps to the last entry, 5.
  m->PrevItem();
  EXPECT_EQ(m->option(), 5);
  EXPECT_TRUE(m->items()[3]->lDisable);  // its condition was asked on the way
}

TEST_F(VerticalMenuPartsTest, ClearingTheEntriesColoursBringsBackTheMenus) {
  auto m = menu(0, 200);
  TVItemDef red = entry("Rojo");
  red.nClrPane = 255;
  red.nClrText = 65280;
  m->SetItems({TVItem::New(red)});
  m->ResetColorsPane();
  // The first call leaves the text colour unset and the entry's pane colour still 255; it takes
  // the second call to unset the pane.
  EXPECT_EQ(m->items()[0]->nClrText, gui::kNoColor);
  EXPECT_EQ(m->items()[0]->nClrPane, 255u);
  m->ResetColorsTxt();
  EXPECT_EQ(m->items()[0]->nClrPane, gui::kNoColor);
}

TEST_F(VerticalMenuPartsTest, TheTitleTakesItsAlignmentAndHeight) {
  // Without a border, and with black text on a white band, a black pixel in the title's rows can
  // be taken for text.
  shell::TVMenuDef borderless;
  borderless.lBorder = false;
  auto m = menu(0, 60, borderless);
  shell::TVTitleDef title;
  title.cText = "Zarn";
  title.nClrPane = 0xFFFFFF;
  title.nClrText = 0x000000;
  m->SetTitle(title);
  // Renders afresh at each call, so it sees the current alignment. Columns are scanned from left
  // to right, so first keeps the earliest column with a black pixel and last the latest; both stay
  // -1 when there is none. The mask drops the bits above the 24 of the colour.
  auto inkColumns = [&] {
    const gui::Bitmap picture = m->render();
    int first = -1, last = -1;
    for (int x = 0; x < picture.width(); ++x)
      for (int y = 0; y < m->titleHeight(); ++y)
        if ((picture.pixel(x, y) & 0xFFFFFF) == 0) {
          if (first < 0) first = x;
          last = x;
        }
    return std::pair{first, last};
  };
  const auto left = inkColumns();
  // Needed before the next check, which a result of -1 would pass with no text painted at all.
  ASSERT_GE(left.first, 0);
  EXPECT_LT(left.first, 15);  // left-aligned after 5 pixels
  m->SetTitleAlign("CENTER");
  EXPECT_EQ(m->titleAlign(), 37u);
  const auto centred = inkColumns();
  EXPECT_NEAR((centred.first + centred.second) / 2, 90, 6);
  m->SetTitleAlign("RIGHT");
  EXPECT_GT(inkColumns().second, 160);

  m->SetHTitle(40);
  EXPECT_EQ(m->titleHeight(), 40);
  EXPECT_EQ(m->titleBandHeight(), 40);
}

TEST_F(VerticalMenuPartsTest, BoldAndUnderlinedFontsOfTheMenuFont) {
  auto m = menu(0, 60);
  EXPECT_EQ(m->GetBold().logFont().weight, 700);
  EXPECT_TRUE(m->GetUnderline().logFont().underline);
  // Kept in a variable because its address is passed on; with false the call returns the given
  // font without its underline.
  const gui::Font underlined = m->GetUnderline();
  EXPECT_FALSE(m->GetUnderline(&underlined, false).logFont().underline);
}

TEST_F(VerticalMenuPartsTest, TheFixedSampleOfTheCompanyGroup) {
  auto m = menu(0, 100);
  shell::ADDITEMS("Otra", m.get());
  EXPECT_EQ(m->nLenaItems(), 0);
  shell::ADDITEMS("Empresa", m.get());
  // Adds up to 28, the same total as the tally below: 2 headings, 3 lines, 3 spacers and 20
  // entries.
  ASSERT_EQ(m->nLenaItems(), 3 + 10 + 2 + 3 + 10);
  std::vector<std::string> heads;
  int lines = 0, spacers = 0, entries = 0;
  for (const auto& item : m->items()) {
    if (item->lGroup) heads.push_back(item->cCaption);
    else if (item->lFixHeight && item->nHeight() == 1) ++lines;
    else if (item->lFixHeight && item->nHeight() == 5) ++spacers;
    else {
      ++entries;
      EXPECT_EQ(item->cImage, "bmp\\sm2.bmp");
    }
  }
  EXPECT_EQ(heads, (std::vector<std::string>{"Tareas", "Buscar"}));
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(spacers, 3);
  EXPECT_EQ(entries, 20);
  // Three items stand before the first entry, so [Item1] is at index 3 and [Item10] nine further
  // on, at 12.
  EXPECT_EQ(m->items()[3]->cCaption, "[Item1]");
  // By name, on the shell's menu.
  shell::shellState().vmenu = m;
  m->SetItems({});
  shell::registerOutlookFunctions();
  // An array cannot have length 0, so one value is declared and a span of none of it passed as the
  // arguments.
  base::Value none[1];
  (void)base::callFunction("ADDITEMS", std::span<base::Value>(none, 0));
  EXPECT_EQ(m->nLenaItems(), 28);
  EXPECT_EQ(m->items()[12]->cCaption, "[Item10]");
}

TEST_F(VerticalMenuPartsTest, AnEntryWithAPopupShowsItAtItsTopRightAndDrawsItsArrow) {
  auto m = menu(0, 100);
  int shown = 0, row = -1, col = -1, ran = 0;
  // Records where the popup would appear instead of showing it. The lambda refers to local
  // variables, so the runner is removed right after the click, before they go out of scope.
  controls::setContextMenuRunner([&](controls::TMenu&, controls::TWindow*, int r, int c) {
    ++shown;
    row = r;
    col = c;
  });
  TVItemDef d = entry("Informes");
  d.oPopup = controls::TMenu::New(true);
  d.bAction = [&](TVItem&) { ++ran; };
  std::vector<std::shared_ptr<TVItem>> items{TVItem::New(entry("Clientes")), TVItem::New(d)};
  m->SetItems(items);
  TVItem& popup = *m->items()[1];
  EXPECT_EQ(popup.nWidth(), 180 - 2);
  m->LButtonDown(popup.nTop() + 2, 40);
  m->LButtonUp(popup.nTop() + 2, 40);
  controls::setContextMenuRunner(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ran, 0);  // the popup instead of the action
  EXPECT_EQ(row, popup.nTop());
  EXPECT_EQ(col, popup.nRight());
  // The arrow: 12 pixels from the right edge, in the text colour.
  const gui::Bitmap bmp = m->render();
  const int middle = popup.nTop() + popup.nHeight() / 2;
  // Pointing outwards: the widest column first, the tip 12 pixels from the edge.
  EXPECT_EQ(bmp.pixel(popup.nLeft() + popup.nWidth() - 12, middle), m->nClrText());
  // Two columns inwards the arrow already reaches two rows above the middle, whereas at the tip's
  // own column that row is bare pane; this pins its direction.
  EXPECT_EQ(bmp.pixel(popup.nLeft() + popup.nWidth() - 14, middle - 2), m->nClrText());
  EXPECT_EQ(bmp.pixel(popup.nLeft() + popup.nWidth() - 12, middle - 2), m->nClrPane());
  EXPECT_EQ(bmp.pixel(popup.nLeft() + popup.nWidth() - 6, middle), m->nClrPane());
  // On the left side the arrow is mirrored: tip 12 pixels from the left edge, wider towards 14.
  popup.lLPopup = true;
  const gui::Bitmap left = m->render();
  EXPECT_EQ(left.pixel(popup.nLeft() + 12, middle), m->nClrText());
  EXPECT_EQ(left.pixel(popup.nLeft() + 14, middle - 2), m->nClrText());
}

TEST_F(VerticalMenuPartsTest, TheBackgroundPictureRunsFromTheTitleDownWithTheWatermark) {
  auto plain = menu(0, 100);
  plain->MakeFondo();  // without a second background: none
  EXPECT_TRUE(plain->backgroundPicture().isNull());
  gui::registerResourceBitmap("VMMARCA", gui::Bitmap(10, 10, 0x00FF00));
  shell::TVMenuDef second;
  second.nClrPane2 = 0x0000FF;
  second.cWaterMark = "VMMARCA";
  auto m = menu(0, 100, second);
  shell::TVTitleDef title;  // its gradient runs downwards
  title.cText = "Zarn";
  title.lVGrad = true;
  m->SetTitle(title);
  std::vector<std::shared_ptr<TVItem>> items;
  for (int i = 0; i < 6; ++i) items.push_back(TVItem::New(entry("Entrada")));
  m->SetItems(items);
  m->MakeFondo();
  ASSERT_FALSE(m->backgroundPicture().isNull());
  const int h = m->backgroundPicture().height();
  EXPECT_EQ(m->backgroundPicture().pixel(5, m->titleHeight()), m->nClrPane());  // the gradient's start below the title
  EXPECT_NE(m->backgroundPicture().pixel(5, h - 2), m->nClrPane());     // towards the second colour below
  EXPECT_EQ(m->backgroundPicture().pixel(m->backgroundPicture().width() - 3, h - 3), 0x00FF00u);  // the watermark, bottom right
  // The entries paint their rows of it.
  const gui::Bitmap bmp = m->render();
  const TVItem& last = *m->items().back();
  // The same coordinates serve both bitmaps, because the background picture is laid out in the
  // menu's own coordinates.
  EXPECT_EQ(bmp.pixel(last.nLeft() + 2, last.nTop() + 1), m->backgroundPicture().pixel(last.nLeft() + 2, last.nTop() + 1));
  // A name that cannot be loaded also drops the watermark the menu had.
  EXPECT_FALSE(m->WaterMark("no-existe.bmp"));
  EXPECT_TRUE(m->waterMarkPicture().isNull());
  m->lRndSquare(true);
  EXPECT_TRUE(m->lRndSquare());
}

TEST_F(VerticalMenuPartsTest, FontHelpersOfTheKit) {
  const gui::Font base;
  EXPECT_EQ(shell::CREATEFONTBOLD(base).logFont().weight, 700);
  EXPECT_TRUE(shell::CREATEFONTUNDERLINE(base).logFont().underline);
  EXPECT_FALSE(shell::CREATEFONTBOLD(base).logFont().underline);
}

TEST_F(VerticalMenuPartsTest, TitleIconAndTheOpenCloseButtonsPictures) {
  auto m = menu(0, 200);
  shell::TVTitleDef t;
  t.cText = "Accesos";
  t.nHeight = 22;
  t.hIcon = gui::Bitmap(16, 16, 0x0000FF);  // an icon counts 32 x 32 whatever its size
  t.lOpenClose = true;
  t.hBmpUp = gui::Bitmap(12, 12, 0x00FF00);
  t.hBmpDown = gui::Bitmap(12, 12, 0xFF0000);
  m->SetTitle(t);
  EXPECT_TRUE(m->lTitle());
  EXPECT_EQ(m->titleImageWidth(), 32);
  // A height of 22 was asked for, but the icon's 32 prevails.
  EXPECT_EQ(m->titleHeight(), 32);
  EXPECT_EQ(m->buttonHeight(), 12);  // the pictures' height
  const gui::Rect btn = m->GetaBtn();
  gui::Bitmap open = m->render();
  EXPECT_EQ(open.pixel(btn.left + 5, btn.top + 5), 0x00FF00u);  // up while open
  EXPECT_EQ(open.pixel(20, 20), 0x0000FFu);                       // the icon, stretched to 32
  m->Switch();
  gui::Bitmap closed = m->render();
  EXPECT_EQ(closed.pixel(btn.left + 5, btn.top + 5), 0xFF0000u);  // down while closed
  t.cText.clear();
  t.hIcon = gui::Bitmap();
  // With neither text nor icon there is no title, and its height is 0 even though t.nHeight is
  // still 22.
  m->SetTitle(t);
  EXPECT_FALSE(m->lTitle());
  EXPECT_EQ(m->titleHeight(), 0);
}

TEST_F(VerticalMenuPartsTest, AnEntrysChildDialogShowsAtItsRowAndEndsWithTheMenu) {
  shell::TVMenuDef underlined;
  underlined.cHoverStyle = "UNDERLINE";
  auto m = menu(0, 300, underlined);
  std::vector<std::shared_ptr<TVItem>> items{TVItem::New(entry("Clientes")), TVItem::New(entry("Panel"))};
  m->SetItems(items);
  TVItem& panel = *m->items()[1];
  EXPECT_FALSE(panel.SetDialog("NO_EXISTE"));
  EXPECT_FALSE(panel.oDlgChild);
  ASSERT_TRUE(panel.SetDialog("ACERCADEEX"));
  (void)m->render();  // painting the entry shows its dialog, without waiting
  EXPECT_TRUE(panel.lDlgAct);
  EXPECT_TRUE(panel.oDlgChild->IsVisible());
  // The mouse going from the menu into the dialog leaves the menu: its hover goes.
  m->MouseMove(m->items()[0]->nTop() + 2, 60);
  ASSERT_EQ(m->overOption(), 1);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(panel.oDlgChild->widget(), &enter);
  EXPECT_EQ(m->overOption(), 0);
  // Set only now, so that Destroy has both a dialog and a popup to release. The local vector still
  // holds the entry, so panel stays valid afterwards.
  panel.oPopup = controls::TMenu::New(true);
  m->Destroy();
  EXPECT_FALSE(panel.oDlgChild);
  EXPECT_FALSE(panel.oPopup);
}

TEST_F(VerticalMenuPartsTest, PicturesAreLoadedOncePerNameAndShared) {
  gui::registerResourceBitmap("VMPIC", gui::Bitmap(20, 16, 0x00FF00));
  auto m = menu(0, 200);
  TVItemDef a = entry("Uno"), b = entry("Dos");
  a.cImage = "VMPIC";
  b.cImage = "VMPIC";
  std::vector<std::shared_ptr<TVItem>> items{TVItem::New(a), TVItem::New(b), TVItem::New(entry("Tres"))};
  m->SetItems(items);
  // Two entries name VMPIC but share one picture, so both hold index 0; -1 marks an entry without
  // a picture.
  EXPECT_EQ(m->pictureCount(), 1);
  EXPECT_EQ(m->items()[0]->nImage, 0);
  EXPECT_EQ(m->items()[1]->nImage, 0);
  EXPECT_EQ(m->imageMargin(), 20 + 6);
  EXPECT_GE(m->items()[0]->nHeight(), 16);
  EXPECT_TRUE(m->items()[2]->SetImage(*m->items()[0]));
  EXPECT_EQ(m->items()[2]->cImage, "VMPIC");
  // A failed load does not keep the picture taken from the first entry: the index falls back to
  // -1.
  EXPECT_FALSE(m->items()[2]->SetImage("NO_EXISTE"));
  EXPECT_EQ(m->items()[2]->nImage, -1);
}

}  // namespace
