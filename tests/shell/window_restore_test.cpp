// Windows, dialogs and browses opening as the user left them; the accounting windows' places; the
// MDI client's sides; a user's colour row deleted; and the loose value helpers.
#include <gtest/gtest.h>

#include <QWidget>

#include "base/date.h"
#include "base/registry.h"
#include "controls/browse/twbrowseex.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "controls/mdi/tmdi.h"
#include "dbf/workarea.h"
#include "frame/frame_test_support.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/application.h"
#include "gui/dialog_template.h"
#include "gui/system_metrics.h"
#include "shell/layout/value_helpers.h"
#include "shell/layout/window_layout_save.h"
#include "shell/layout/window_layouts.h"
#include "shell/layout/window_restore.h"
#include "shell/registration.h"
#include "shell/settings/appearance_store.h"
#include "shell/settings/browse_layout.h"
#include "users/registration.h"
#include "users/users_tables.h"

namespace {

using base::Value;

// Shared ground for the tests that touch tables, colours or windows: every test starts with fresh
// stores, user "01" and its own directory. The value helper and bar geometry tests at either end
// call pure functions and use plain TEST instead.
class WindowRestoreTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Widgets can't be created before the application object exists, so this precedes anything
    // that builds a window.
    gui::ensureApplication();
    users::resetForTests();
    users::registerUsersFunctions();
    // Registration is what lets call() find the shell functions by name; the tests compare that
    // route with the direct C++ one.
    shell::registerShellFunctions();
    shell::resetAppearanceStore();
    shell::resetWindowLayouts();
    base::settings().deleted = true;
    // Both paths point at the test's own directory, so the tables a test opens or writes stay out
    // of other tests.
    frame::CPATHSTART(dir());
    frame::CPATHINFORME(dir());
    // The colour row used in BrowsesTakeTheUsersLookAndTheClassicBackground is built for this same
    // user code.
    frame::CCODUSER("01");
    shell::installAppearanceStore();
    // An empty sink keeps layout messages out of the test output.
    shell::setLayoutLog([](const std::string&) {});
  }
  void TearDown() override {
    // The frame goes first, while the MDI state and looks it was built on still stand; the base
    // fixture, set up first, is torn down last.
    frameWindow.reset();
    controls::resetMdi();
    controls::resetLooks();
    shell::resetAppearanceStore();
    shell::resetWindowLayouts();
    users::resetForTests();
    FrameTest::TearDown();
  }
  // The classic look's main frame, where document windows keep the places they are given.
  void openClassicFrame() {
    // The classic flag is set before the frame is built, so the frame and everything opened in it
    // see the same look.
    shell::setClassic(true);
    frameWindow = controls::TMdiFrame::New(1024, 700, "Olvarin");
    (void)frameWindow->Activate(false, true);
  }
  // Goes through the registry with loosely typed values, as a caller by name would, so argument
  // conversion and the handling of missing arguments are exercised too.
  Value call(const char* name, std::vector<Value> args = {}) { return base::callFunction(name, args); }
  std::shared_ptr<controls::TMdiFrame> frameWindow;
};

// ---- The loose value helpers ---------------------------------------------------------------------

TEST(ValueHelpers, CompareReadsTextsAndNumbersLoosely) {
  const base::Date day = base::makeDate(2026, 12, 15);
  struct Case {
    const char* what;
    Value a, b;
    bool equal;
  };
  // Text is trimmed and compared without case, but a shorter text is no match for a longer one
  // ("Madri" against "Madrid"). Text meets a number by value, so 12.5 equals "12.50". A number or
  // a date never equals a logical here, and nil equals nil but not false.
  const std::vector<Case> cases = {
      {"text trimmed, any case", Value("  Madrid "), Value("MADRID"), true},
      {"text against a different text", Value("Madrid"), Value("Madri"), false},
      {"text against its number", Value(" 12 "), Value(12), true},
      {"number against its text", Value(12), Value("12"), true},
      {"number against its text as Str() shows it", Value(12.5), Value("12.50"), true},
      {"text against a logical", Value(".t."), Value(true), true},
      {"numbers", Value(3), Value(3.0), true},
      {"different numbers", Value(3), Value(4), false},
      {"number against a logical", Value(3), Value(true), false},
      {"logicals", Value(true), Value(true), true},
      {"different logicals", Value(true), Value(false), false},
      {"dates", Value(day), Value(day), true},
      {"date against a logical", Value(day), Value(true), false},
      {"nil against nil", Value(), Value(), true},
      {"logical against nil", Value(false), Value(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::LCOMPARE(c.a, c.b), c.equal) << c.what;
}

// Unlike LCOMPARE, these two don't convert: a value of another type gives 0 or false. So "7" gives
// 0 though LCOMPARE would match it with 7, and "T" or 1 gives false.
TEST(ValueHelpers, NumbersAndLogicalsOutOfAnything) {
  EXPECT_EQ(shell::NVALTON(Value(7.5)), 7.5);
  EXPECT_EQ(shell::NVALTON(Value("7")), 0);
  EXPECT_EQ(shell::NVALTON(Value()), 0);
  EXPECT_TRUE(shell::LVALTOL(Value(true)));
  EXPECT_FALSE(shell::LVALTOL(Value("T")));
  EXPECT_FALSE(shell::LVALTOL(Value(1)));
}

TEST_F(WindowRestoreTest, ValueHelpersAnswerByName) {
  EXPECT_TRUE(call("LCOMPARE", {Value("abc "), Value("ABC")}).logical());
  EXPECT_EQ(call("NVALTON", {Value("x")}).number(), 0);
  // With no argument at all the answer is still false, not an error.
  EXPECT_FALSE(call("LVALTOL", {}).logical());
}

// ---- The accounting windows' places --------------------------------------------------------------

TEST_F(WindowRestoreTest, AccountingWindowsKeepTheirPlaceApart) {
  struct Case {
    const char* what;
    const char* title;
    bool iconic, zoomed;
    int entries, chart;  // what NCOORASIEN and NCOORPGC answer after reading it
  };
  // The two functions don't share their codes. For the entries window 1 means a place to use and 2
  // means minimised or maximised; the chart answers 0 when maximised, the same as for a window
  // that isn't the chart.
  const std::vector<Case> cases = {
      {"entries at a place", "Gestión de asientos", false, false, 1, 0},
      {"entries minimised", "Gestión de asientos", true, false, 2, 0},
      {"entries maximised", "Gestión de asientos", false, true, 2, 0},
      {"chart at a place", "PLAN GENERAL CONTABLE", false, false, 0, 1},
      {"chart maximised", "PLAN GENERAL CONTABLE", false, true, 0, 0},
      {"another window", "Clientes", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(shell::GUARDARDATOS({c.title, {10, 20, 210, 320}, c.iconic, c.zoomed, {}}));
    // A window read before leaves nothing behind.
    ASSERT_TRUE(shell::GUARDARDATOS({"Gestión de asientos", {1, 1, 50, 50}, false, false, {}}));
    // Reading the entries window first leaves its place in the shared state. The chart and
    // "Clientes" rows then expect 0 from NCOORASIEN, which holds only if the next read clears it.
    ASSERT_TRUE(shell::readWindowLayout("Gestión de asientos"));
    // Saved a second time because the entries rows use the title just overwritten with {1, 1, 50,
    // 50}; without this they would read that place back.
    ASSERT_TRUE(shell::GUARDARDATOS({c.title, {10, 20, 210, 320}, c.iconic, c.zoomed, {}}));

    const Value rect = Value::makeArray();
    EXPECT_TRUE(call("LEERCONFBROWSE", {Value(c.title), rect, Value(1)}).logical());
    shell::AccountingPlace place;
    EXPECT_EQ(shell::NCOORASIEN(place), c.entries);
    EXPECT_EQ(shell::NCOORPGC(place), c.chart);
    if (c.entries == 1 || c.chart == 1) {
      // The saved rectangle is top, left, bottom, right, while the place is top, left, width,
      // height: 320 - 20 = 300 wide and 210 - 10 = 200 high.
      EXPECT_EQ(place, (shell::AccountingPlace{10, 20, 300, 200}));
      EXPECT_TRUE(rect.array()->empty());  // their code places them, not the caller's rectangle
    }
  }
}

TEST_F(WindowRestoreTest, AccountingPlaceByNameFillsTheArray) {
  ASSERT_TRUE(shell::GUARDARDATOS({"PLAN GENERAL CONTABLE", {5, 6, 105, 206}, false, false, {}}));
  ASSERT_TRUE(shell::readWindowLayout("PLAN GENERAL CONTABLE"));
  const Value place = Value::makeArray();
  EXPECT_EQ(call("NCOORPGC", {place}).number(), 1);
  ASSERT_EQ(place.array()->size(), 4u);
  // Positions 2 and 3 are width and height, worked out from the saved corners: 206 - 6 = 200 and
  // 105 - 5 = 100.
  EXPECT_EQ((*place.array())[2].number(), 200);
  EXPECT_EQ((*place.array())[3].number(), 100);
  // Only the chart was read, so the entries window has no place to give.
  EXPECT_EQ(call("NCOORASIEN", {Value::makeArray()}).number(), 0);
}

// ---- A user's colour row -------------------------------------------------------------------------

TEST_F(WindowRestoreTest, DeletingAUsersColoursLeavesTheOthers) {
  users::QZW_CREAUSUARIOS(true);
  ASSERT_TRUE(frame::LNETUSE(dir() + "ColorW", false, 1));
  // The table just opened is the current area; its alias tells the save and delete calls which
  // table to work on.
  const std::string alias = dbf::currentArea()->alias();
  ASSERT_TRUE(shell::SAVECOLORS_NEW(alias, "05"));
  ASSERT_TRUE(shell::SAVECOLORS_NEW(alias, "06"));
  // The result says whether a row was found and deleted, so repeating the call for the same user
  // gives false.
  EXPECT_TRUE(shell::DELCOLORES("05", alias));
  EXPECT_FALSE(shell::DELCOLORES("05", alias));  // gone already
  (void)dbf::closeArea(dbf::currentArea()->number());
  // The area is closed by now, so these reads show what reached the table rather than what an open
  // area still held.
  EXPECT_FALSE(shell::readColourRow("05"));
  EXPECT_TRUE(shell::readColourRow("06"));
  EXPECT_TRUE(call("DELCOLORES", {Value("06")}).logical());  // the table opened for the call
  EXPECT_FALSE(shell::readColourRow("06"));
  EXPECT_FALSE(shell::DELCOLORES("99"));
}

// ---- The MDI client's sides ----------------------------------------------------------------------

TEST_F(WindowRestoreTest, SidesOfTheMdiClient) {
  // With no main frame open there is no client to measure, and the sides answer 0 instead of
  // failing.
  EXPECT_EQ(shell::NMDIBOTTOM(), 0);
  EXPECT_EQ(shell::NMDIRIGHT(), 0);
  openClassicFrame();
  const QWidget* client = frameWindow->oWndClient->widget();
  ASSERT_TRUE(client);
  // The sides are in the client's own coordinates, so top and left are 0 and bottom and right
  // equal its height and width.
  EXPECT_EQ(shell::NMDITOP(), 0);
  EXPECT_EQ(shell::NMDILEFT(), 0);
  EXPECT_EQ(shell::NMDIBOTTOM(), client->height());
  EXPECT_EQ(shell::NMDIRIGHT(), client->width());
  // Guards the comparisons above, which would also hold for a client of no size.
  EXPECT_GT(shell::NMDIRIGHT(), 0);
  EXPECT_EQ(call("NMDIBOTTOM").number(), client->height());
}

// ---- Document windows ----------------------------------------------------------------------------

TEST_F(WindowRestoreTest, ADocumentWindowOpensWhereItWasClosed) {
  openClassicFrame();
  // Corners go in as top, left, bottom, right, so the width is 440 - 40 = 400.
  auto first = shell::CONFMDICHILDNEW(30, 40, 330, 440, "Bancos");
  EXPECT_EQ(first->nTop(), 30);  // nothing saved: the given place
  EXPECT_EQ(first->nWidth(), 400);
  (void)shell::CONFACTIVMDICHILD(*first, "", false, true);
  // Move takes top, left, width, height, unlike the corners given when the window was created.
  first->Move(50, 60, 300, 200);
  // Saves the window's present place under its title, with no browses; it must run before End,
  // while the window still has a place to save.
  ASSERT_TRUE(shell::CONFBROWSE(*first, {}));
  (void)first->End();

  // The same title finds the saved layout. The rectangle passed here shares no value with the
  // saved place, so each check below can pass only if the saved one won.
  auto again = shell::CONFMDICHILDNEW(0, 0, 100, 100, "Bancos");
  EXPECT_EQ(again->nTop(), 50);
  EXPECT_EQ(again->nLeft(), 60);
  EXPECT_EQ(again->nWidth(), 300);
  EXPECT_EQ(again->nHeight(), 200);
  (void)again->End();
}

TEST_F(WindowRestoreTest, AWindowSavedMinimisedOpensMinimisedAtTheGivenPlace) {
  openClassicFrame();
  // Saved as minimised, with a rectangle that differs from the one given below.
  ASSERT_TRUE(shell::GUARDARDATOS({"Agentes", {100, 100, 300, 400}, true, false, {}}));
  auto child = shell::CONFMDICHILDNEW(20, 30, 220, 330, "Agentes");
  // The place saved with a minimised window is not used: the top is the given 20, not the saved
  // 100.
  EXPECT_EQ(child->nTop(), 20);
  (void)shell::CONFACTIVMDICHILD(*child, "", false, true);
  // The minimised state is checked after CONFACTIVMDICHILD, the call that shows the window;
  // creating the child only settles its place.
  EXPECT_TRUE(child->IsIconic());
  // A window of another title is activated as asked.
  auto other = shell::CONFMDICHILDNEW(20, 30, 220, 330, "Cajas");
  (void)shell::CONFACTIVMDICHILD(*other, "", false, true);
  EXPECT_FALSE(other->IsIconic());
}

TEST_F(WindowRestoreTest, AnAccountingWindowSavedMaximisedFillsTheClient) {
  openClassicFrame();
  ASSERT_TRUE(shell::GUARDARDATOS({"Gestión de asientos", {100, 100, 300, 400}, false, true, {}}));
  auto child = shell::CONFMDICHILDNEW(20, 30, 220, 330, "Gestión de asientos");
  (void)shell::CONFACTIVMDICHILD(*child, "", false, true);
  // Maximised here means sized to the client: the window starts at 0, 0 and takes the client's
  // width and height, in place of both the saved and the given rectangle.
  EXPECT_EQ(child->nTop(), 0);
  EXPECT_EQ(child->nLeft(), 0);
  EXPECT_EQ(child->nWidth(), shell::NMDIRIGHT());
  EXPECT_EQ(child->nHeight(), shell::NMDIBOTTOM());
}

// ---- Dialogs and their browses -------------------------------------------------------------------

TEST_F(WindowRestoreTest, ADialogsBrowsesTakeTheirSavedColumnsFontAndColour) {
  // Registration returns its problems, so an empty result means the template was accepted. Control
  // 110 is the one CONFBRWREDEFINE takes over below.
  ASSERT_TRUE(gui::registerDialogTemplates("DIALOG LISTA 200 120\n"
                                           "  BROWSE    110   5   5 190 90\n"
                                           "  BUTTON      1  75 100  50 14 \"Aceptar\"\n"
                                           "END\n",
                                           "test")
                  .empty());
  shell::LayoutFont font{"Tahoma", 0, -15};
  font.bold = true;
  font.weight = 700;
  font.colour = 255;
  // Saved browses carry no control number; they are matched by the order in which the dialog's
  // browses are created. The first has widths 70 and 80 and the bold Tahoma with its colour, the
  // second a width of 33 and a font with no colour.
  ASSERT_TRUE(shell::GUARDARDATOS({"Lista", {0, 0, 300, 400}, false, false, {{{70, 80}, font}, {{33}, {"Arial", 0, -13}}}}));
  // Set before any browse is built, since a browse takes its line style when it is created.
  call("NLINESTYLE", {Value(4)});

  // The title "Lista" ties the dialog to the layout saved above; "LISTA" names the template.
  auto dlg = shell::CONFDLGNEW(10, 20, 300, 400, "Lista", "LISTA", nullptr, true);
  std::vector<int> first = {10, 10, 10};
  auto b1 = shell::CONFBRWREDEFINE(110, std::make_shared<controls::ArraySource>(), {"A", "B", "C"}, first, *dlg,
                                   controls::TFont::New("Arial", 0, -12), 65280);
  // The caller's widths are overwritten in place, as far as the saved ones go: three columns
  // against two saved widths leave the third at 10.
  EXPECT_EQ(first, (std::vector<int>{70, 80, 10}));
  ASSERT_TRUE(b1->oFont());
  EXPECT_EQ(b1->oFont()->cFaceName, "Tahoma");
  EXPECT_TRUE(b1->oFont()->lBold);
  EXPECT_EQ(b1->nxClrText, 255u);  // the saved colour, not the one given
  EXPECT_EQ(b1->nLineStyle, 4);
  // Outside the classic look the pane has the system's window colour; the classic case is checked
  // in the next test.
  EXPECT_EQ(b1->nClrPane(), gui::getSysColor(gui::COLOR_WINDOW));

  // The second browse, built in code, is the extended one; it keeps the colour it was given when
  // its row has none.
  std::vector<int> second = {10};
  auto b2 = shell::CONFBRWNEW(0, 0, 100, 100, std::make_shared<controls::ArraySource>(), {"A"}, second, *dlg, true, {},
                              65280, true);
  EXPECT_EQ(second, (std::vector<int>{33}));
  // The cast succeeds only if the object really is the extended class, since the function returns
  // the base type.
  EXPECT_NE(std::dynamic_pointer_cast<controls::TWBrowseEx>(b2), nullptr);
  EXPECT_EQ(b2->nxClrText, 65280u);
  // A third browse has no saved row: it keeps what it was given.
  std::vector<int> third = {25};
  auto b3 = shell::CONFBRWNEW(0, 0, 100, 100, std::make_shared<controls::ArraySource>(), {"A"}, third, *dlg, true,
                              controls::TFont::New("Courier New", 0, -12));
  EXPECT_EQ(third, (std::vector<int>{25}));
  ASSERT_TRUE(b3->oFont());
  EXPECT_EQ(b3->oFont()->cFaceName, "Courier New");
}

TEST_F(WindowRestoreTest, BrowsesTakeTheUsersLookAndTheClassicBackground) {
  shell::ColourRow row = shell::defaultColourRow("01");
  row.lineStyle = 0;
  row.alterClr = false;
  row.hLine = 9;
  row.clrBackHD = 255;
  // The loaded row supplies the look of the browses built after it, so it has to come before them.
  shell::loadColourRow(row);
  // Nothing is saved under this title, so what the browses show comes from the colour row and the
  // classic flag alone.
  auto dlg = controls::TDialog::New(0, 0, 300, 400, "Sin guardar", {}, nullptr, true);
  std::vector<int> widths = {40};
  auto browse = shell::CONFBRWNEW(0, 0, 100, 100, std::make_shared<controls::ArraySource>(), {"A"}, widths, *dlg, true);
  EXPECT_EQ(browse->nLineStyle, 0);
  EXPECT_FALSE(browse->lAlterClr);
  EXPECT_EQ(browse->nHLine, 9);
  EXPECT_EQ(browse->nClrBackHead, 255u);
  // The flag is read as each browse is built, so switching it here affects the next one.
  shell::setClassic(true);
  auto grey = shell::CONFBRWNEW(0, 0, 100, 100, std::make_shared<controls::ArraySource>(), {"A"}, widths, *dlg, true);
  EXPECT_EQ(grey->nClrPane(), gui::getSysColor(gui::COLOR_BTNFACE));
  EXPECT_FALSE(grey->lAlterClr);
  // The classic look wins over the user's row, which still says 9.
  EXPECT_EQ(grey->nHLine, 0);
}

}  // namespace

namespace {

TEST(BrowseBesideBar, EachModeLeavesTheBarAndTheMargins) {
  // Rectangles are top, left, bottom, right, so this client is 400 high and 600 wide.
  const gui::Rect client{0, 0, 400, 600};
  const shell::BrowseMargins m{3, 4, 5, 6};  // top, left, right, bottom
  struct Case {
    const char* what;
    int mode;
    gui::Rect expected;
  };
  // The bar's side gives up the bar's size plus its margin. With a left bar the left edge is 4 +
  // 30 - 1 = 33; with a bottom bar the bottom edge is 400 - (6 + 29 + 2) = 363. Modes 2 to 5 also
  // start one pixel further up, and modes 3 to 5 one pixel further left; with no bar the margins
  // apply exactly.
  const std::vector<Case> cases = {
      {"top bar", 1, {3 + 29, 4, 400 - 6, 600 - 5}},
      {"left bar", 2, {3 - 1, 4 + 30 - 1, 400 - 6, 600 - 5}},
      {"right bar", 3, {3 - 1, 4 - 1, 400 - 6, 600 - (5 + 30 + 1)}},
      {"bottom bar", 4, {3 - 1, 4 - 1, 400 - (6 + 29 + 2), 600 - 5}},
      {"floating bar", 5, {3 - 1, 4 - 1, 400 - 6, 600 - 5}},
      {"no bar", 0, {3, 4, 400 - 6, 600 - 5}},
  };
  // The bar measures 30 across and 29 down; the two differ so that swapping them would fail the
  // rows with a docked bar.
  for (const Case& c : cases) EXPECT_EQ(shell::browseRectBesideBar(client, c.mode, 30, 29, m), c.expected) << c.what;
}

}  // namespace
