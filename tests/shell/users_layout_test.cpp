// The users window keeps its layout through the shell: closing it writes the window's rectangle
// and its browse's columns and font for the user, and the window opens again with them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/tfont.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "shell/layout/window_layout_save.h"
#include "shell/layout/window_layouts.h"
#include "shell/registration.h"
#include "shell/settings/appearance_store.h"
#include "users/cipher.h"
#include "users/menu_bar.h"
#include "users/password_rules.h"
#include "users/users_tables.h"
#include "users/users_test_support.h"
#include "users/users_window.h"

namespace {

using base::Value;

// Opens the users window on tables made for each test, moves it, changes its browse's font and
// ends its MDI child, then reads back what the shell stored. The window is found again by its
// title, Usuarios, together with the current user code, so SetUp chooses user 00 before any window
// exists. The window part of a layout is read first and the browse part after it. The last test
// skips the closing and calls the saver directly by its registered name.
class UsersLayoutTest : public users::testing::UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    shell::registerShellFunctions();
    shell::resetWindowLayouts();
    users::QZW_CREAUSUARIOS(true);
    // A bar with a single option is enough: the record of type 1 carries the action Usuarios(),
    // between a heading of type 0 and a closing record of type 3.
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"),
                                    {{"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"ACTION", 'C', 60, 0}},
                                    {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value("")},
                                     {Value("Usuarios"), Value("&Usuarios"), Value(1), Value("Usuarios()")},
                                     {Value("SistemaFin"), Value(""), Value(3), Value("")}}));
    base::registerFunction("OWND", base::Effects::None, [](base::Args) { return Value(); });
    frame::CCODUSER("00");
    // The remembered user map is dropped after the code changes and before the menu is built, so
    // the menu cannot start from a map left by an earlier test.
    users::forgetUserMap();
    menu = users::OMENUINIT();
    // A failed assertion here skips the test body but not TearDown, which must therefore cope with
    // a frame window that was never made.
    ASSERT_TRUE(menu);
    frameWindow = controls::TMdiFrame::New(1024, 700, "Olvarin");
    (void)frameWindow->Activate();
  }
  void TearDown() override {
    users::resetUsersWindow();
    frameWindow.reset();
    controls::resetMdi();
    shell::resetWindowLayouts();
    UsersTest::TearDown();
  }
  std::shared_ptr<controls::TMenu> menu;
  std::shared_ptr<controls::TMdiFrame> frameWindow;
};

TEST_F(UsersLayoutTest, ClosingTheUsersWindowSavesItsPlaceAndItsBrowseForTheUser) {
  ASSERT_TRUE(users::USUARIOS());
  auto window = users::openUsersWindow();
  ASSERT_TRUE(window);
  controls::TMdiChild& child = window->window();
  controls::TWBrowse& browse = window->browse();
  child.Move(30, 40, child.nWidth() + 60, child.nHeight() + 20);
  browse.SetFont(controls::TFont::New("Tahoma", 0, -15, false, true));
  // Captured while the window is open; the stored layout is later compared with this snapshot, not
  // with fixed numbers.
  const shell::WindowLayout before = shell::layoutOfWindow(child, {&browse});
  EXPECT_EQ(before.title, "Usuarios");
  EXPECT_EQ(before.rect.bottom - before.rect.top, child.nHeight());
  EXPECT_EQ(before.rect.right - before.rect.left, child.nWidth());
  ASSERT_EQ(before.browses.size(), 1u);

  (void)child.End();
  ASSERT_TRUE(window->isClosed());

  const auto saved = shell::readWindowLayout("Usuarios");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->rect, before.rect);
  EXPECT_EQ(saved->browses, 1);
  // The caller supplies the number of columns expected, here the count captured before closing.
  const auto columns = shell::readNextBrowseLayout(before.browses[0].widths.size());
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->widths, before.browses[0].widths);
  EXPECT_EQ(columns->font.face, "Tahoma");
  EXPECT_EQ(columns->font.height, -15);
  EXPECT_TRUE(columns->font.bold);
  // Another user has no layout of the window.
  frame::CCODUSER("07");
  EXPECT_FALSE(shell::readWindowLayout("Usuarios"));
}

TEST_F(UsersLayoutTest, TheUsersWindowOpensAgainWhereItWasClosed) {
  ASSERT_TRUE(users::USUARIOS());
  auto first = users::openUsersWindow();
  ASSERT_TRUE(first);
  controls::TMdiChild& child = first->window();
  child.Move(25, 35, child.nWidth() + 40, child.nHeight() + 30);
  first->browse().SetFont(controls::TFont::New("Tahoma", 0, -15, false, true));
  // Copied out before End, because child is only a reference into the window being closed.
  const int top = child.nTop(), left = child.nLeft(), width = child.nWidth(), height = child.nHeight();
  const std::vector<int> widths = first->browse().columnWidths();
  (void)child.End();
  ASSERT_TRUE(first->isClosed());

  ASSERT_TRUE(users::USUARIOS());
  auto again = users::openUsersWindow();
  ASSERT_TRUE(again);
  // A different object shows that the figures below were restored from storage; first is still
  // held, so its address cannot have been reused.
  ASSERT_NE(again, first);
  EXPECT_EQ(again->window().nTop(), top);
  EXPECT_EQ(again->window().nLeft(), left);
  EXPECT_EQ(again->window().nWidth(), width);
  EXPECT_EQ(again->window().nHeight(), height);
  EXPECT_EQ(again->browse().columnWidths(), widths);
  ASSERT_TRUE(again->browse().oFont());
  EXPECT_EQ(again->browse().oFont()->cFaceName, "Tahoma");
}

TEST_F(UsersLayoutTest, TheSaverByNameTakesOneBrowseOrAnArrayAndRefusesAnythingElse) {
  ASSERT_TRUE(users::USUARIOS());
  auto window = users::openUsersWindow();
  ASSERT_TRUE(window);
  const base::ObjectPtr child = window->window().shared_from_this();
  const base::ObjectPtr browse = window->browse().shared_from_this();
  struct Case {
    const char* what;
    std::vector<Value> args;
    bool saved;
    int browses;
  };
  // No browse given still stores one, while the same browse twice in an array counts as two; a
  // title in place of the window object stores nothing.
  const std::vector<Case> cases = {
      {"window and browse", {Value(child), Value(browse)}, true, 1},
      {"window and array", {Value(child), Value::makeArray({Value(browse), Value(browse)})}, true, 2},
      {"window alone", {Value(child)}, true, 1},
      {"no window", {Value("Usuarios")}, false, 0},
      {"nothing", {}, false, 0},
  };
  for (const Case& c : cases) {
    // Clears user 00's layouts before each case, or a refused call would find the record of the
    // case before it.
    shell::DELCONFBRW("00");
    std::vector<Value> args = c.args;
    EXPECT_EQ(base::callFunction("CONFBROWSE", args).logical(), c.saved) << c.what;
    const auto saved = shell::readWindowLayout("Usuarios");
    EXPECT_EQ(saved.has_value(), c.saved) << c.what;
    if (saved) {
      EXPECT_EQ(saved->browses, c.browses) << c.what;
    }
  }
}

}  // namespace
