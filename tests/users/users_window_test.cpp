// The users window as a document window of the main frame: it stays open after USUARIOS returns,
// one at a time, its controls follow its size, every way of closing it gives the tables back and
// unmarks the option, and F1 on it or on its dialogs asks the help service.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <functional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "users/cipher.h"
#include "users/menu_bar.h"
#include "users/password_rules.h"
#include "users/users_tables.h"
#include "users/users_window.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

// Drives the users window through its real menu, controls and key events, then checks the effects
// around it. The fixture builds the tables, a small menu and user 00's session; USUARIOS opens the
// window and openUsersWindow hands it back. From there the tests close, resize or question it and
// look at the work areas, the ticked option and the frame's list of children. Functions registered
// as HELPTOPIC, CONFBROWSE and LEERCONFBROWSE record how the window calls the services outside it.
// Tests that need a main frame must call makeFrame before opening the window.
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  ASSERT_TRUE(widget);
  // The event can live on the stack because sendEvent delivers it before returning and does not
  // take ownership.
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  (void)QCoreApplication::sendEvent(widget, &press);
}

class UsersWindowTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value("07")));
    ASSERT_TRUE(a->fieldPut("cNombre", Value("CLERK")));
    // The password is padded before it is encrypted, the same order the upgrade test uses for a
    // stored password.
    ASSERT_TRUE(a->fieldPut("cClave", Value(users::CENCRIPTA200(users::padPassword("clave0707")))));
    ASSERT_TRUE(a->fieldPut("Accesos1", Value(std::string(255, '2'))));
    ASSERT_TRUE(a->fieldPut("ESTADO", Value("1")));
    (void)dbf::closeCurrentArea();
    // The smallest menu that serves the tests: its one option runs Usuarios(), and optionTicked
    // looks that option up by name.
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"),
                                    {{"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"ACTION", 'C', 60, 0}},
                                    {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value("")},
                                     {Value("Usuarios"), Value("&Usuarios"), Value(1), Value("Usuarios()")},
                                     {Value("SistemaFin"), Value(""), Value(3), Value("")}}));
    base::registerFunction("OWND", base::Effects::None, [](base::Args) { return Value(); });
    // Notes the topic of each help request, with nil standing for a call without arguments. The
    // tests can thus tell no topic from a wrong one.
    base::registerFunction("HELPTOPIC", base::Effects::None, [this](base::Args args) {
      helpCalls.push_back(args.empty() ? Value() : args[0]);
      return Value();
    });
    frame::CCODUSER("00");
    // The access map must be forgotten after the user code is set and before the menu is built, or
    // the menu could be made from a map read earlier.
    users::forgetUserMap();
    menu = users::OMENUINIT();
    ASSERT_TRUE(menu);
  }
  void TearDown() override {
    // The users window goes first because its document window points to the frame. The frame and
    // the MDI state follow, and the base fixture comes last.
    users::resetUsersWindow();
    frameWindow.reset();
    controls::resetMdi();
    UsersTest::TearDown();
  }
  void makeFrame() {
    // Kept out of SetUp because the F1 test opens the window without a main frame.
    frameWindow = controls::TMdiFrame::New(1024, 700, "Olvarin");
    (void)frameWindow->Activate();
  }
  // Opens the window the way the menu does.
  std::shared_ptr<users::UsersWindow> openByMenu() {
    // Not fatal, because an ASSERT cannot leave a function that returns a value. Callers check the
    // pointer, which is null when no window is open.
    EXPECT_TRUE(users::USUARIOS());
    return users::openUsersWindow();
  }
  bool optionTicked() {
    // The item is looked up again on each call, and a missing one counts as not ticked.
    auto item = users::AGETMENU(users::NACCESOMENU("Usuarios"));
    return item && item->lChecked;
  }
  // Area number 0 means that no work area is open under the alias.
  bool usersTableOpen(const users::UsersWindow& w) { return dbf::areaNumberOf(w.tables().users) != 0; }

  std::shared_ptr<controls::TMenu> menu;
  std::shared_ptr<controls::TMdiFrame> frameWindow;
  std::vector<Value> helpCalls;
};

TEST_F(UsersWindowTest, TheMenuOpensADocumentWindowOfTheMainFrameThatStaysOpen) {
  makeFrame();
  auto window = openByMenu();
  ASSERT_TRUE(window);
  controls::TMdiChild& child = window->window();
  EXPECT_EQ(child.cCaption(), "Usuarios");
  const std::vector<controls::TMdiChild*> children = frameWindow->children();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0], &child);
  EXPECT_EQ(child.frame(), frameWindow.get());
  // The resource's controls sit on a pane inside the document window.
  ASSERT_TRUE(window->dialog().widget());
  EXPECT_EQ(window->dialog().widget()->parentWidget(), child.widget());
  EXPECT_TRUE(window->dialog().widget()->isVisible());
  EXPECT_TRUE(optionTicked());
  EXPECT_TRUE(usersTableOpen(*window));
  // Where the frame does not lay its windows out, the window takes the resource's size: its client
  // area the pane's, the classic frame around it.
  EXPECT_EQ(child.widget()->width(), window->dialog().widget()->width());
  EXPECT_EQ(child.widget()->height(), window->dialog().widget()->height());
  // The outer size is the pane plus the frame around it: a pane of 600 by 400 would give a window
  // of 608 by 427.
  EXPECT_EQ(child.nWidth(), window->dialog().widget()->width() + 8);
  EXPECT_EQ(child.nHeight(), window->dialog().widget()->height() + 27);
}

TEST_F(UsersWindowTest, AskingForTheWindowAgainBringsTheOpenOneForward) {
  makeFrame();
  auto first = openByMenu();
  ASSERT_TRUE(first);
  std::vector<std::string> boxes;
  // Closes any box that appears and keeps its text, so an unexpected message fails the check below
  // instead of leaving the test waiting in a modal loop.
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    boxes.push_back(run.text());
    run.close();
  });
  auto second = openByMenu();
  EXPECT_EQ(second, first);
  EXPECT_EQ(frameWindow->children().size(), 1u);
  EXPECT_TRUE(boxes.empty());  // no refusal and no second view
  EXPECT_TRUE(usersTableOpen(*first));
}

TEST_F(UsersWindowTest, EveryWayOfClosingGivesTheTablesBackAndUnmarksTheOption) {
  struct Case {
    const char* how;
    std::function<void(users::UsersWindow&)> close;
  } cases[] = {
      {"Salir", [](users::UsersWindow& w) {
         auto exit = std::dynamic_pointer_cast<controls::TButton>(w.dialog().control(users::kBtnExit));
         // A failed ASSERT leaves only this lambda. The case then goes on with the window still
         // open and fails the checks on closing as well.
         ASSERT_TRUE(exit);
         exit->Click();
       }},
      {"Ctrl+F4", [](users::UsersWindow& w) { (void)w.window().KeyDown(115, true); }},
      {"the window's end", [](users::UsersWindow& w) { (void)w.window().End(); }},
      {"Esc on the pane", [](users::UsersWindow& w) { pressKey(w.dialog().widget(), Qt::Key_Escape); }},
  };
  makeFrame();
  // The cases share one frame, so each also shows that the one before it left room for a new
  // window.
  for (const Case& c : cases) {
    auto window = openByMenu();
    ASSERT_TRUE(window) << c.how;
    // The alias is copied before closing, as the check afterwards needs the name the table was
    // open under.
    const std::string alias = window->tables().users;
    c.close(*window);
    // The local pointer keeps the object alive, so its state can still be asked for after the
    // application has let it go.
    EXPECT_TRUE(window->isClosed()) << c.how;
    EXPECT_TRUE(window->window().isEnded()) << c.how;
    EXPECT_TRUE(window->dialog().isEnded()) << c.how;
    EXPECT_EQ(dbf::areaNumberOf(alias), 0) << c.how;
    EXPECT_FALSE(optionTicked()) << c.how;
    EXPECT_FALSE(users::openUsersWindow()) << c.how;
    EXPECT_TRUE(frameWindow->children().empty()) << c.how;
  }
  // And it opens again afterwards.
  auto again = openByMenu();
  ASSERT_TRUE(again);
  EXPECT_TRUE(usersTableOpen(*again));
}

TEST_F(UsersWindowTest, ClosingHandsTheWindowAndItsBrowseToTheLayoutSaverOnce) {
  // The saver belongs to the shell; here a stand-in registered under its name records its calls.
  struct Call {
    // One record per call. viewOpen is worked out during the call, since by the time the test
    // looks the tables are closed in any case.
    base::ObjectPtr window;
    base::Value browses;
    bool viewOpen = false;
  };
  std::vector<Call> calls;
  std::string alias;
  // The alias is captured by reference because it is known only once a window is open, after this
  // registration.
  base::registerFunction("CONFBROWSE", base::Effects::None, [&calls, &alias](base::Args a) {
    calls.push_back({a.size() > 0 && a[0].isObject() ? a[0].object() : nullptr, a.size() > 1 ? a[1] : Value(),
                     dbf::areaNumberOf(alias) != 0});
    return Value(true);
  });
  const std::vector<std::pair<const char*, std::function<void(users::UsersWindow&)>>> ways = {
      {"Salir", [](users::UsersWindow& w) {
         if (auto exit = std::dynamic_pointer_cast<controls::TButton>(w.dialog().control(users::kBtnExit))) exit->Click();
       }},
      {"Ctrl+F4", [](users::UsersWindow& w) { (void)w.window().KeyDown(115, true); }},
      {"Esc on the pane", [](users::UsersWindow& w) { pressKey(w.dialog().widget(), Qt::Key_Escape); }},
  };
  makeFrame();
  for (const auto& [how, close] : ways) {
    calls.clear();
    auto window = openByMenu();
    ASSERT_TRUE(window) << how;
    // Must be set before closing, or the saver would look up an old alias and report the view as
    // closed.
    alias = window->tables().users;
    close(*window);
    // Exactly one call, as closing passes through several objects and a second save could come
    // from any of them.
    ASSERT_EQ(calls.size(), 1u) << how;
    // Addresses are compared, so the saver must get the very window and browse and not equal
    // copies.
    EXPECT_EQ(calls[0].window.get(), &window->window()) << how;
    ASSERT_TRUE(calls[0].browses.isObject()) << how;
    EXPECT_EQ(calls[0].browses.object().get(), &window->browse()) << how;
    EXPECT_TRUE(calls[0].viewOpen) << how;  // saved before the tables are given back
    EXPECT_TRUE(window->isClosed()) << how;
  }
}

TEST_F(UsersWindowTest, TheWindowOpensWhereTheLayoutReaderSaysWithItsColumnsAndFont) {
  // A stand-in for the shell's reader: mode 1 the window's rectangle, mode 2 the browse.
  std::vector<int> modes;
  base::registerFunction("LEERCONFBROWSE", base::Effects::None, [&modes](base::Args a) {
    // The third argument selects the request. The answers are written into the arrays passed in,
    // not returned, so the window must read them back from there.
    const int mode = static_cast<int>(a[2].numberOr(0));
    modes.push_back(mode);
    if (mode == 1) {
      EXPECT_EQ(a[0].textOr(""), "Usuarios");
      *a[1].array() = {Value(30), Value(40), Value(430), Value(640)};
    } else {
      *a[1].array() = {Value(0), Value(25), Value(55), Value(150), Value(210)};
      *a[3].array() = {Value("Tahoma"), Value(0), Value(-15), Value(true), Value(0), Value(0), Value(700),
                       Value(false),    Value(false), Value(false)};
    }
    return Value(true);
  });
  makeFrame();
  auto window = openByMenu();
  ASSERT_TRUE(window);
  // The rectangle is asked for first and the browse second, once each.
  EXPECT_EQ(modes, (std::vector<int>{1, 2}));
  controls::TMdiChild& child = window->window();
  EXPECT_EQ(child.nTop(), 30);
  EXPECT_EQ(child.nLeft(), 40);
  // The rectangle is top, left, bottom and right, so the width is 640 - 40 = 600 and the height
  // 430 - 30 = 400.
  EXPECT_EQ(child.nWidth(), 600);
  EXPECT_EQ(child.nHeight(), 400);
  // A column saved as 0 keeps the width the window gives it.
  EXPECT_EQ(window->browse().aColSizes, (std::vector<int>{20, 25, 55, 150, 210}));
  ASSERT_TRUE(window->browse().oFont());
  EXPECT_EQ(window->browse().oFont()->cFaceName, "Tahoma");
  EXPECT_TRUE(window->browse().oFont()->lBold);
}

TEST_F(UsersWindowTest, WithoutALayoutSaverTheWindowClosesAllTheSame) {
  // States the precondition: a saver left registered by another test would make this one prove
  // nothing.
  ASSERT_FALSE(base::isFunction("CONFBROWSE"));
  makeFrame();
  auto window = openByMenu();
  ASSERT_TRUE(window);
  const std::string alias = window->tables().users;
  std::vector<std::string> boxes;
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    boxes.push_back(run.text());
    run.close();
  });
  (void)window->window().End();
  EXPECT_TRUE(window->isClosed());
  EXPECT_EQ(dbf::areaNumberOf(alias), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(UsersWindowTest, TheBrowseAndTheTabsFollowTheWindowsSize) {
  makeFrame();
  auto window = openByMenu();
  ASSERT_TRUE(window);
  controls::TWBrowse& browse = window->browse();
  // Taken before any move, these are the sizes the resource gave, and they later serve as the
  // lower limit.
  const int width = browse.nWidth(), height = browse.nHeight();
  auto tabs = window->dialog().control(users::kUsersTabs);
  ASSERT_TRUE(tabs);
  const int tabsWidth = tabs->nWidth();
  // The browse takes the whole growth in both directions, 200 across and 100 down. For the tabs
  // only the width is checked.
  window->window().Move(0, 0, window->window().nWidth() + 200, window->window().nHeight() + 100);
  EXPECT_EQ(browse.nWidth(), width + 200);
  EXPECT_EQ(browse.nHeight(), height + 100);
  EXPECT_EQ(tabs->nWidth(), tabsWidth + 200);
  // Never smaller than the resource made them.
  window->window().Move(0, 0, 50, 40);
  // At 50 by 40 the window is far smaller than its controls, which return to their first size and
  // go no lower.
  EXPECT_EQ(browse.nWidth(), width);
  EXPECT_EQ(browse.nHeight(), height);
}

TEST_F(UsersWindowTest, F1OnTheWindowAndOnItsDialogsAsksTheHelpService) {
  auto window = openByMenu();
  ASSERT_TRUE(window);
  pressKey(window->browse().widget(), Qt::Key_F1);
  ASSERT_EQ(helpCalls.size(), 1u);
  EXPECT_TRUE(helpCalls[0].isNil());  // no topic of its own: the kit's current one

  // In the user dialog, on the name being edited.
  helpCalls.clear();
  // Shows that the handler really met the user dialog. Without it, a dialog that never opened
  // would skip the checks inside unnoticed. The name hides the fixture's own member inside this
  // test.
  bool seen = false;
  {
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      // Other modal windows are passed over, so the control numbers below are used only on the
      // dialog they belong to.
      if (run.resourceName() != users::kUserDialog) return;
      seen = true;
      ASSERT_TRUE(run.control(110));
      pressKey(run.control(110)->widget(), Qt::Key_F1);
      // The press has to end the dialog, because change() runs it modally and returns only
      // afterwards.
      EXPECT_TRUE(run.press(551));
    });
    window->change();
  }
  EXPECT_TRUE(seen);
  ASSERT_EQ(helpCalls.size(), 1u);
  EXPECT_TRUE(helpCalls[0].isNil());
  // The window's own help topic, when it has one, is the one asked for.
  helpCalls.clear();
  // Set on the document window alone. The browse's F1 must then pass on this number where it
  // passed nil before.
  window->window().nHelpId(999000100);
  pressKey(window->browse().widget(), Qt::Key_F1);
  ASSERT_EQ(helpCalls.size(), 1u);
  EXPECT_EQ(helpCalls[0].numberOr(0), 999000100);
  // The dialogs it opens have none: F1 and their help button ask for the window's.
  helpCalls.clear();
  {
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      if (run.resourceName() != users::kUserDialog) return;
      pressKey(run.control(110)->widget(), Qt::Key_F1);
      // The help button has to be pressed before 551 ends the dialog. F1 and this button make one
      // request each, hence the two calls expected below.
      EXPECT_TRUE(run.press(540));
      EXPECT_TRUE(run.press(551));
    });
    window->change();
  }
  ASSERT_EQ(helpCalls.size(), 2u);
  EXPECT_EQ(helpCalls[0].numberOr(0), 999000100);
  EXPECT_EQ(helpCalls[1].numberOr(0), 999000100);
}

}  // namespace
