// The check list box: ticks by click and space bar, moves with their ticks, entries added before the
// window exists, its painting (check boxes, focus highlight, empty list) and the list box messages
// behind LBXITEMRECT and the owner-draw record.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <cstdint>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/choices/tlbxcheck.h"
#include "controls/kit/looks.h"
#include "controls/menus/tmenu.h"
#include "controls_test_support.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/visual_theme.h"
#include "gui/window.h"

namespace {

using namespace controls;

class CheckListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    owner = TWindow::New(0, 0, 300, 400, "Grupos");
    owner->widget()->resize(400, 300);
    owner->Show();
    list = TLbxCheck::New(10, 10, 150, 150, owner.get(), 18);
    for (const auto& [text, tick] : std::initializer_list<std::pair<const char*, bool>>{
             {"uno", true}, {"dos", false}, {"tres", true}, {"cuatro", false}})
      list->AddItem(text, tick);
    list->bChange = [this] { ++changes; };
  }
  void TearDown() override {
    list.reset();
    owner.reset();
    controls::test_support::resetKit();
  }
  gui::Window& window() { return *static_cast<gui::Window*>(list->widget()); }
  void send(unsigned msg, int x, int y) { window().send(msg, 0, gui::makeLParam(x, y)); }
  std::vector<std::pair<std::string, bool>> info() const { return list->aSaveInfo(); }
  using Info = std::vector<std::pair<std::string, bool>>;

  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TLbxCheck> list;
  int changes = 0;
};

TEST_F(CheckListTest, NewPlacesTheListAndTheLastAddedEntryIsCurrent) {
  EXPECT_EQ(list->nLeft(), 10);
  EXPECT_EQ(list->nTop(), 10);
  EXPECT_EQ(list->nWidth(), 150);
  EXPECT_EQ(list->nHeight(), 150);
  EXPECT_EQ(list->Len(), 4);
  EXPECT_EQ(list->nAt(), 4);
  EXPECT_EQ(info(), (Info{{"uno", true}, {"dos", false}, {"tres", true}, {"cuatro", false}}));
  // The ticks live in the list's item data.
  EXPECT_EQ(window().send(LB_GETITEMDATA, 0), 1);
  EXPECT_EQ(window().send(LB_GETITEMDATA, 1), 0);
  EXPECT_EQ(window().send(LB_GETITEMDATA, 9), LB_ERR);
  EXPECT_EQ(window().send(LB_GETCOUNT), 4);
  EXPECT_EQ(window().send(LB_GETITEMHEIGHT), 18);
}

TEST_F(CheckListTest, ItemRectanglesFollowTheItemHeight) {
  struct Case {
    int height;
    int n;
    gui::Rect rect;
  } cases[] = {{18, 1, {1, 1, 19, 149}}, {18, 3, {37, 1, 55, 149}}, {30, 2, {31, 1, 61, 149}}};
  for (const Case& c : cases) {
    list->SetHeightItem(c.height);
    EXPECT_EQ(list->GetItemRect(c.n), c.rect) << c.height << " " << c.n;
    EXPECT_EQ(LBXITEMRECT(list->hWnd(), c.n), c.rect);
  }
  EXPECT_EQ(LBXITEMRECT(list->hWnd(), 9), (gui::Rect{0, 0, 0, 0}));
  EXPECT_EQ(LBXITEMRECT(0, 1), (gui::Rect{0, 0, 0, 0}));
}

TEST_F(CheckListTest, AClickOnTheBoxTicksAndOneOnTheTextOnlySelects) {
  struct Case {
    int x;
    int entry;
    bool tickAfter;
  } cases[] = {
      {8, 2, true},    // on the box of "dos": ticked
      {8, 2, false},   // again: unticked
      {60, 1, true},   // on the text of "uno": selected, tick unchanged
      {20, 3, false},  // the last pixel of the zone on "tres" (its left edge is 1): unticked
      {21, 3, false},  // just beyond it: unchanged
  };
  for (const Case& c : cases) {
    const int y = list->GetItemRect(c.entry).top + 5;
    send(gui::WM_LBUTTONDOWN, c.x, y);
    send(gui::WM_LBUTTONUP, c.x, y);
    EXPECT_EQ(list->nAt(), c.entry);
    EXPECT_EQ(list->lChecked(c.entry), c.tickAfter) << c.x << " " << c.entry;
  }
  // The person's side of the list: its texts and a choice.
  auto* c = dynamic_cast<gui::ControlWidget*>(list->widget());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->items(), (std::vector<std::string>{"uno", "dos", "tres", "cuatro"}));
  EXPECT_TRUE(c->select(4));
  EXPECT_EQ(c->selection(), 4);
}

TEST_F(CheckListTest, TheSpaceBarTicksTheCurrentEntryAndArrowsMove) {
  list->Select(2);
  window().send(gui::WM_KEYDOWN, gui::VK_SPACE);
  EXPECT_TRUE(list->lChecked());
  window().send(gui::WM_KEYDOWN, gui::VK_DOWN);
  EXPECT_EQ(list->nAt(), 3);
  window().send(gui::WM_KEYDOWN, gui::VK_SPACE);
  EXPECT_FALSE(list->lChecked(3));
  window().send(gui::WM_KEYDOWN, gui::VK_UP);
  window().send(gui::WM_KEYDOWN, gui::VK_UP);
  window().send(gui::WM_KEYDOWN, gui::VK_UP);
  EXPECT_EQ(list->nAt(), 1);
}

TEST_F(CheckListTest, SwapsMoveTheEntryWithItsTick) {
  list->Select(3);  // "tres", ticked
  changes = 0;
  list->SwapUp();
  EXPECT_EQ(info(), (Info{{"uno", true}, {"tres", true}, {"dos", false}, {"cuatro", false}}));
  EXPECT_EQ(list->nAt(), 2);
  list->SwapUp();
  EXPECT_EQ(list->nAt(), 1);
  list->SwapUp();  // the first stays
  EXPECT_EQ(info(), (Info{{"tres", true}, {"uno", true}, {"dos", false}, {"cuatro", false}}));
  EXPECT_EQ(changes, 2);
  list->Select(2);
  list->SwapDown();
  list->SwapDown();
  EXPECT_EQ(info(), (Info{{"tres", true}, {"dos", false}, {"cuatro", false}, {"uno", true}}));
  EXPECT_EQ(list->nAt(), 4);
  list->SwapDown();  // the last stays
  EXPECT_EQ(list->nAt(), 4);
  EXPECT_EQ(list->aItems, (std::vector<std::string>{"tres", "dos", "cuatro", "uno"}));
}

TEST_F(CheckListTest, EntriesAddedBeforeTheWindowKeepTheirTicks) {
  auto later = TLbxCheck::New(5, 200, 120, 100, nullptr);
  later->AddItem("Ventas", true);
  later->AddItem("Compras");
  later->InsertItem("Caja", 1, true);  // after the first
  later->SetCheck(2, false);
  EXPECT_EQ(later->widget(), nullptr);
  EXPECT_TRUE(later->lChecked(1));
  later->Create(*owner);
  ASSERT_NE(later->widget(), nullptr);
  EXPECT_EQ(later->nHItem, 22);
  EXPECT_EQ(later->aSaveInfo(), (Info{{"Ventas", true}, {"Caja", false}, {"Compras", false}}));
  EXPECT_EQ(later->nAt(), 1);
  later->InsertItem("Bancos  ", 3, true);
  EXPECT_EQ(later->nAt(), 4);
  EXPECT_EQ(later->aSaveInfo().back(), (std::pair<std::string, bool>{"Bancos", true}));
}

TEST_F(CheckListTest, PaintsTicksBoxesTextAndTheFocusHighlight) {
  gui::setThemesAvailable(false);
  list->Select(1);
  gui::Bitmap bmp = list->render();
  // Entry 1 ticked: the box at left + 5, 13 pixels, a flat frame, the tick inside.
  const gui::Rect r1 = list->GetItemRect(1), r2 = list->GetItemRect(2);
  const int boxTop1 = r1.top + r1.height() / 2 - 6, boxTop2 = r2.top + r2.height() / 2 - 6;
  const gui::Color shadow = gui::getSysColor(gui::COLOR_BTNSHADOW);
  EXPECT_EQ(bmp.pixel(r1.left + 5, boxTop1), shadow);
  EXPECT_EQ(bmp.pixel(r1.left + 17, boxTop1 + 12), shadow);
  auto ink = [&](int top) {
    int n = 0;
    for (int y = top + 1; y < top + 12; ++y)
      for (int x = r1.left + 6; x < r1.left + 17; ++x) n += bmp.pixel(x, y) == gui::getSysColor(gui::COLOR_WINDOWTEXT);
    return n;
  };
  EXPECT_EQ(ink(boxTop1), 21);  // seven columns of three
  EXPECT_EQ(ink(boxTop2), 0);   // "dos" is not ticked
  // Text starts 25 pixels in.
  int textInk = 0;
  for (int y = r1.top; y < r1.bottom; ++y)
    for (int x = r1.left + 19; x < r1.left + 25; ++x) textInk += bmp.pixel(x, y) != gui::Color{16777215};
  EXPECT_EQ(textInk, 0);
  // With the focus flag the entry is highlighted and its text drawn in the pane colour.
  gui::Bitmap one(150, 18, 0);
  {
    gui::DeviceContext dc(one);
    DrawItemStruct dis;
    dis.itemId = 1;
    dis.itemState = ODS_FOCUS | ODS_SELECTED;
    dis.hDC = &dc;
    dis.rcItem = gui::Rect{0, 0, 18, 150};
    list->DrawItem(dis);
  }
  EXPECT_EQ(one.pixel(100, 9), gui::getSysColor(gui::COLOR_HIGHLIGHT));
  EXPECT_EQ(one.pixel(100, 0), gui::Color{16777215});  // outlined in the pane colour
  const auto record = GETDRAWITEMSTRUCT(DrawItemStruct{ODT_LISTBOX, 7, 1, ODA_DRAWENTIRE, ODS_FOCUS, 42, nullptr,
                                                       gui::Rect{2, 3, 4, 5}, 1});
  EXPECT_EQ(record, (std::array<std::intptr_t, 12>{ODT_LISTBOX, 7, 1, ODA_DRAWENTIRE, ODS_FOCUS, 42, 0, 2, 3, 4, 5, 1}));
  gui::setThemesAvailable(true);
}

TEST_F(CheckListTest, AnEmptyListDrawsNoBoxAndNoText) {
  auto empty = TLbxCheck::New(0, 0, 100, 60, owner.get());
  gui::Bitmap bmp = empty->render();
  int marks = 0;
  for (int y = 1; y < 59; ++y)
    for (int x = 1; x < 99; ++x) marks += bmp.pixel(x, y) != gui::Color{16777215};
  EXPECT_EQ(marks, 0);
  EXPECT_EQ(empty->nAt(), 0);
  empty->SwapUp();
  empty->SwapDown();
  EXPECT_FALSE(empty->lChecked());
}

TEST_F(CheckListTest, FrameControlsDrawOnlyCheckBoxes) {
  gui::Bitmap bmp(13, 13, 0x123456);
  gui::DeviceContext dc(bmp);
  EXPECT_FALSE(DRAWFRAMECONTROL(dc, {0, 0, 13, 13}, 3, 0));
  EXPECT_EQ(bmp.pixel(6, 6), gui::Color{0x123456});
  EXPECT_TRUE(DRAWFRAMECONTROL(dc, {0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONCHECK));
  EXPECT_EQ(bmp.pixel(6, 6), gui::getSysColor(gui::COLOR_WINDOW));
  EXPECT_TRUE(DRAWFRAMECONTROL(dc, {0, 0, 13, 13}, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
  EXPECT_EQ(bmp.pixel(5, 7), gui::getSysColor(gui::COLOR_WINDOWTEXT));
}

TEST_F(CheckListTest, TheTestWindowHasItsEntriesAndMenu) {
  auto wnd = XMAIN();
  ASSERT_NE(wnd, nullptr);
  ASSERT_FALSE(wnd->aControls().empty());
  auto l = std::dynamic_pointer_cast<TLbxCheck>(wnd->aControls().front());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->nHItem, 18);
  EXPECT_EQ(l->aSaveInfo(), (Info{{"uno", true}, {"dos", false}, {"tres", true}, {"cuatro", false},
                                  {"cinco", true}, {"seis", false}, {"siete", true}}));
  ASSERT_TRUE(wnd->bLClicked);
  wnd->bLClicked(0, 0, 0);
  EXPECT_EQ(l->Len(), 8);
  EXPECT_FALSE(l->lChecked(8));
  wnd->bRClicked(0, 0, 0);
  EXPECT_EQ(l->Len(), 9);
  EXPECT_TRUE(l->lChecked(2));
  wnd->End();
}

}  // namespace

namespace {

TEST_F(CheckListTest, AScrollBarShowsOnlyWhileEntriesOutnumberTheRows) {
  // 150 pixels of 18-pixel rows: 8 rows.
  ASSERT_NE(list->vScrollBar(), nullptr);
  EXPECT_EQ(list->nVisibleRows(), 8);
  EXPECT_TRUE(list->vScrollBar()->isHidden());
  gui::Rect r = LBXITEMRECT(list->hWnd(), 1);
  EXPECT_EQ(r.right, 149);
  for (int i = 5; i <= 12; ++i) list->AddItem("entrada " + std::to_string(i));
  QScrollBar* bar = list->vScrollBar();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 12 - 8);
  EXPECT_EQ(bar->pageStep(), 8);
  const int barWidth = gui::getSystemMetrics(gui::SM_CXVSCROLL);
  EXPECT_EQ(bar->x(), 149 - barWidth);
  EXPECT_EQ(bar->width(), barWidth);
  // The entries end where the bar begins, in the rectangles and in the painting.
  r = LBXITEMRECT(list->hWnd(), list->nTopItem());
  EXPECT_EQ(r.right, 149 - barWidth);
  // The last one added is current and in view: the bar is at its end.
  EXPECT_EQ(list->nAt(), 12);
  EXPECT_EQ(list->nTopItem(), 5);
  EXPECT_EQ(bar->value(), 4);
  // Deleting entries until they fit hides the bar again and shows the list from its first entry.
  for (int i = 0; i < 4; ++i) list->Del();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(list->nTopItem(), 1);
}

TEST_F(CheckListTest, TheBarAndTheWheelScrollWithoutChangingTheCurrentEntry) {
  for (int i = 5; i <= 20; ++i) list->AddItem("entrada " + std::to_string(i));
  list->Select(1);
  changes = 0;
  EXPECT_EQ(list->nTopItem(), 1);
  QScrollBar* bar = list->vScrollBar();
  ASSERT_NE(bar, nullptr);
  bar->setSliderPosition(6);  // the thumb dragged there
  EXPECT_EQ(list->nTopItem(), 7);
  EXPECT_EQ(list->nAt(), 1);
  EXPECT_EQ(changes, 0);
  // A click lands on the entry under the mouse in the scrolled list.
  send(gui::WM_LBUTTONDOWN, 60, 1 + 18 * 2 + 5);
  EXPECT_EQ(list->nAt(), 9);
  // The wheel: three entries a notch, up (positive) and down, never past either end.
  struct Case {
    int delta;
    int wantTop;
  } cases[] = {{-120, 10}, {-240, 13}, {-120, 13}, {120, 10}, {360, 1}, {120, 1}};
  for (const Case& c : cases) {
    window().send(gui::WM_MOUSEWHEEL, static_cast<gui::WParam>(static_cast<std::uint16_t>(c.delta)) << 16, 0);
    EXPECT_EQ(list->nTopItem(), c.wantTop) << c.delta;
    EXPECT_EQ(bar->value(), c.wantTop - 1);
  }
  EXPECT_EQ(list->nAt(), 9);
  // Moving the current entry out of view brings the view to it.
  list->Select(20);
  EXPECT_EQ(list->nTopItem(), 13);
}

TEST_F(CheckListTest, GrowingTheWindowShowsMoreRowsAndMayHideTheBar) {
  for (int i = 5; i <= 10; ++i) list->AddItem("entrada " + std::to_string(i));
  ASSERT_FALSE(list->vScrollBar()->isHidden());
  list->Move(10, 10, 150, 200);
  EXPECT_EQ(list->nVisibleRows(), 11);
  EXPECT_TRUE(list->vScrollBar()->isHidden());
  EXPECT_EQ(list->nTopItem(), 1);
}

}  // namespace
