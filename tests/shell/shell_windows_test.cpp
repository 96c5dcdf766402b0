// The shell's small window routines on a main frame of the 2007 look: choosing and closing a
// document window by its tab's text, the folded left panel shown as a popup and docked back, the
// tracking position of a scroll bar, and style bits taken off a window and put back.
#include <gtest/gtest.h>

#include <QScrollBar>

#include <memory>
#include <vector>

#include "base/registry.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "frame/frame_test_support.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "shell/layout/shell_layout.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/shell_windows.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "shell/shell_left.h"

namespace {

using controls::TMdiChild;

class ShellWindowsTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    controls::resetLooks();
    controls::resetMdi();
    shell::resetShellState();
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
    frame->Activate();
  }
  void TearDown() override {
    kids.clear();
    shell::resetShellState();
    frame.reset();
    controls::resetMdi();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  TMdiChild* open(const char* title, bool agrees = true) {
    auto c = TMdiChild::New(0, 0, 300, 400, title, frame.get());
    c->Activate();
    c->bValid = [agrees] { return agrees; };
    kids.push_back(c);
    return c.get();
  }
  std::shared_ptr<controls::TMdiFrame> frame;
  std::vector<std::shared_ptr<TMdiChild>> kids;
};

TEST_F(ShellWindowsTest, SelectWndBringsTheFirstWindowOfThatTitle) {
  TMdiChild* first = open("Clientes");
  open("Clientes ");  // the same title once trimmed
  open("Proveedores");
  EXPECT_EQ(shell::SELECTWND("  Clientes "), first);
  EXPECT_EQ(frame->oWndActive, first);
  EXPECT_EQ(shell::SELECTWND("Facturas"), nullptr);  // no window of that title: nothing
  EXPECT_EQ(frame->oWndActive, first);
}

TEST_F(ShellWindowsTest, CierraWndEndsTheWindowAndTakesItsTabUnlessItRefuses) {
  open("Clientes");
  open("Proveedores", false);
  ASSERT_EQ(frame->oTabs->itemCount(), 2);
  EXPECT_TRUE(shell::CIERRAWND("Clientes "));
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Proveedores"}));
  EXPECT_FALSE(shell::CIERRAWND("Proveedores"));  // it refuses: window and tab stay
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Proveedores"}));
  EXPECT_EQ(frame->children().size(), 1u);
  EXPECT_FALSE(shell::CIERRAWND("Facturas"));
}

TEST_F(ShellWindowsTest, ByName) {
  shell::registerShellLayoutFunctions();
  open("Clientes");
  open("Proveedores");
  std::vector<base::Value> clientes{base::Value("Clientes")};
  EXPECT_TRUE(base::callFunction("SELECTWND", clientes).logical());
  EXPECT_EQ(frame->oWndActive->cCaption(), "Clientes");
  // ELIMINAPROMPT takes the tab off and leaves its window open.
  EXPECT_TRUE(base::callFunction("ELIMINAPROMPT", clientes).logical());
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Proveedores"}));
  EXPECT_EQ(frame->children().size(), 2u);
  EXPECT_FALSE(base::callFunction("ELIMINAPROMPT", clientes).logical());
  std::vector<base::Value> proveedores{base::Value("Proveedores")};
  EXPECT_TRUE(base::callFunction("CIERRAWND", proveedores).logical());
  EXPECT_EQ(frame->children().size(), 1u);
}

TEST_F(ShellWindowsTest, SetPanelLeftIsWhatTheShellReaches) {
  auto host = controls::TWindow::New(0, 0, 400, 400, "Pruebas");
  auto panel = shell::TPanelC::New(0, 0, 200, 190, *host);
  shell::SETPANELLEFT(panel);
  EXPECT_EQ(shell::OPANELLEFT(), panel.get());
  EXPECT_EQ(shell::OLEFTTITLE(), nullptr);  // a panel without a title
  shell::SETPANELLEFT(nullptr);
  EXPECT_EQ(shell::OPANELLEFT(), nullptr);
}

TEST_F(ShellWindowsTest, TheFoldedPanelShowsAsAPopupAndDocksBack) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  shell::foldLeftPanel();
  ASSERT_TRUE(panel->lClosed);
  shell::TVMenu* title = shell::OLEFTTITLE();
  (void)panel->render();
  panel->LButtonUp(300, 10);  // on the strip, beside its pin
  ASSERT_TRUE(panel->oTool);
  controls::TWindow& popup = *panel->oTool;
  // Borderless, owned by the main window, at the splitter's right, title and menu high.
  EXPECT_EQ(gui::windowStyle(popup.hWnd()) & (12582912u | 262144u), 0u);
  EXPECT_EQ(popup.widget()->parentWidget(), frame->widget());
  EXPECT_EQ(popup.nWidth(), shell::kPanelWidth);
  EXPECT_EQ(popup.nHeight(), title->nHeight() + shell::OVMENU()->nHeight());
  EXPECT_EQ(title->widget()->parentWidget(), popup.widget());
  EXPECT_TRUE(title->IsVisible());
  EXPECT_TRUE(panel->oClient->IsVisible());
  EXPECT_FALSE(title->hasPinButton());
  EXPECT_TRUE(shell::OVMENU()->isFloating());
  EXPECT_EQ(title->nWidth(), shell::kPanelWidth);
  EXPECT_EQ(panel->oClient->nTop(), title->nHeight());

  // Esc docks it back: the panel stays folded, its title and inner panel hidden inside it.
  popup.HandleEvent(gui::WM_KEYDOWN, 27, 0);
  EXPECT_FALSE(panel->oTool);
  EXPECT_TRUE(panel->lClosed);
  EXPECT_EQ(title->widget()->parentWidget(), panel->widget());
  EXPECT_FALSE(title->IsVisible());
  EXPECT_FALSE(panel->oClient->IsVisible());
  EXPECT_TRUE(title->hasPinButton());
  EXPECT_FALSE(shell::OVMENU()->isFloating());

  // Shown again, losing the focus docks it too; then the strip's pin pins the panel as before.
  panel->ShowInPopup();
  ASSERT_TRUE(panel->oTool);
  panel->oTool->HandleEvent(gui::WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(panel->oTool);
  panel->LButtonUp(panel->aBtn.top + 2, panel->aBtn.left + 2);
  EXPECT_FALSE(panel->lClosed);
  EXPECT_TRUE(title->IsVisible());
  EXPECT_EQ(shell::OSPLIT()->nLeft(), shell::kSplitterColumn);
}

TEST_F(ShellWindowsTest, FoldingOrDockingTakesTheMenusHoverAway) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  shell::TVMenu* menu = shell::OVMENU();
  std::vector<std::shared_ptr<shell::TVItem>> items;
  for (const char* caption : {"Clientes", "Facturas"}) {
    shell::TVItemDef def;
    def.cCaption = caption;
    items.push_back(shell::TVItem::New(def));
  }
  menu->SetItems(items);
  const int row = menu->items()[1]->nTop() + 2;
  menu->MouseMove(row, 60);
  ASSERT_EQ(menu->overOption(), 2);
  shell::foldLeftPanel();  // the title's pin, clicked: the menu goes from under the mouse
  EXPECT_EQ(menu->overOption(), 0);
  EXPECT_FALSE(shell::OLEFTTITLE()->isOverPin());

  panel->ShowInPopup();
  ASSERT_TRUE(panel->oTool);
  menu->MouseMove(row, 60);
  ASSERT_EQ(menu->overOption(), 2);
  panel->oTool->HandleEvent(gui::WM_KEYDOWN, 27, 0);  // docked back, hidden in the panel
  EXPECT_EQ(menu->overOption(), 0);
}

TEST_F(ShellWindowsTest, ATabScrollerIsNeverThePanelsFoot) {
  auto host = controls::TWindow::New(0, 0, 400, 400, "Pruebas");
  auto panel = shell::TPanelC::New(0, 0, 200, 190, *host);
  std::string choice = "Uno";
  auto combo = controls::TComboBox::New(1, 1, choice, {"Uno", "Dos"}, 100, 100, *host);
  combo->Cargo = base::Value("tab");
  panel->_oBottom(combo);
  EXPECT_EQ(panel->oBottom(), nullptr);
  combo->Cargo = base::Value();
  panel->oBottom(combo);
  EXPECT_EQ(panel->oBottom(), combo.get());
}

TEST_F(ShellWindowsTest, TrackingPositionOfAScrollBar) {
  auto host = controls::TWindow::New(0, 0, 400, 400, "Pruebas");
  auto panel = shell::TPanelC::New(0, 0, 200, 190, *host, 16777215, true);
  auto menu = shell::TVMenu::New([] {
    shell::TVMenuDef def;
    def.nWidth = 190;
    def.nHeight = 500;
    return def;
  }(), *panel);
  panel->updateScrollRange();
  panel->nScrollTrack = 3;
  EXPECT_EQ(shell::GETSCROLLINFOPOS(panel.get(), shell::SB_VERT), 3);
  EXPECT_EQ(shell::GETSCROLLINFOPOS(panel.get(), shell::SB_HORZ), 0);
  // A drag without a given position goes where the box is being dragged.
  panel->VScroll(shell::SB_THUMBTRACK);
  EXPECT_EQ(panel->nScrollPos, 3);
  EXPECT_EQ(menu->nTop(), -90);
  // Any other window: its scroll bar of that direction; none, or no window, 0.
  auto* bar = new QScrollBar(Qt::Vertical, host->widget());
  bar->setRange(0, 50);
  bar->setSliderPosition(17);
  EXPECT_EQ(shell::GETSCROLLINFOPOS(host.get(), shell::SB_VERT), 17);
  EXPECT_EQ(shell::GETSCROLLINFOPOS(host.get(), shell::SB_HORZ), 0);
  EXPECT_EQ(shell::GETSCROLLINFOPOS(nullptr, shell::SB_VERT), 0);
}

TEST_F(ShellWindowsTest, StyleBitsOffAndOnKeepThePlace) {
  auto w = controls::TWindow::New(50, 60, 300, 400, "Pruebas", nullptr, true);
  w->Activate(false, true);
  const int h = w->hWnd();
  const std::uint32_t before = gui::windowStyle(h);
  const int top = w->nTop(), left = w->nLeft(), width = w->nWidth(), height = w->nHeight();
  struct Row {
    bool off;
    std::uint32_t bits;
    std::uint32_t expected;
  } rows[] = {{true, 12582912u, before & ~12582912u},
              {true, 262144u, before & ~(12582912u | 262144u)},
              {false, 12582912u, (before & ~262144u) | 12582912u},
              {false, 262144u, before | 12582912u | 262144u}};
  for (const Row& r : rows) {
    EXPECT_TRUE(r.off ? shell::QUITARESTILO(h, r.bits) : shell::SUMARESTILO(h, r.bits));
    EXPECT_EQ(gui::windowStyle(h), r.expected) << r.bits;
    EXPECT_EQ(w->nTop(), top);
    EXPECT_EQ(w->nLeft(), left);
    EXPECT_EQ(w->nWidth(), width);
    EXPECT_EQ(w->nHeight(), height);
  }
  EXPECT_FALSE(shell::QUITARESTILO(0, 262144u));
  EXPECT_FALSE(shell::SUMARESTILO(-5, 262144u));
  w->End();
}

}  // namespace
