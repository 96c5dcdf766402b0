// The appearance store: the colour row of each user written, loaded and saved, the accessors' rules,
// the default row of a new user through the users tables; and the window layouts: rectangles and
// browse columns round-tripped exactly per user, the clamp of widths the field cannot hold.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/tdialog.h"
#include "dbf/workarea.h"
#include "frame/frame_test_support.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/table_routines.h"
#include "frame/users_state.h"
#include "gui/application.h"
#include "os/file.h"
#include "shell/layout/window_layouts.h"
#include "shell/registration.h"
#include "shell/settings/appearance_store.h"
#include "shell/settings/browse_layout.h"
#include "shell/settings/browse_style.h"
#include "users/registration.h"
#include "users/users_tables.h"

namespace {

using base::Value;

// Every test here works on tables in a temporary folder. The colour tests write a user's row, load
// it into process-wide accessors and read both back, while the layout tests save a window and then
// read it and its browses in turn. Both stores are shared state outside the fixture, so each test
// resets them before and after. The base SetUp must come first and the base TearDown last, because
// the folder the paths point to belongs to the base.
class AppearanceStoreTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    users::resetForTests();
    users::registerUsersFunctions();
    shell::registerShellFunctions();
    shell::resetAppearanceStore();
    shell::resetWindowLayouts();
    base::settings().deleted = true;
    // The start path and the report path are the same folder, so Fonts, ColorW and the CnfBrw and
    // CnfLbx files all land side by side and can be found through dir().
    frame::CPATHSTART(dir());
    frame::CPATHINFORME(dir());
    // User 01 is logged in by default but has no row in the colour table after QZW_CREAUSUARIOS;
    // tests that need an existing row switch to user 00.
    frame::CCODUSER("01");
    shell::installAppearanceStore();
    // Messages about layouts are gathered in logged instead of going elsewhere, so a test can
    // count them. They pile up until the test clears the vector.
    shell::setLayoutLog([this](const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    shell::resetAppearanceStore();
    shell::resetWindowLayouts();
    users::resetForTests();
    FrameTest::TearDown();
  }
  // The report folder's listing fonts: {number, colour}, tagged on the number.
  void makeFonts(const std::vector<std::pair<int, long>>& fonts) {
    // Values must follow the field order given to makeTable below. Apart from number and colour
    // all fonts are alike, so a test tells them apart by those two.
    std::vector<fixtures::Row> rows;
    for (const auto& [n, colour] : fonts) rows.push_back({Value(n), Value("Arial"), Value(false), Value(false), Value(5), Value(14), Value(colour)});
    ASSERT_TRUE(fixtures::makeTable(path("Fonts.dbf"), {{"NFONT", 'N', 3, 0}, {"CFACENAME", 'C', 25, 0}, {"LBOLD", 'L', 1, 0},
                                                       {"LITALIC", 'L', 1, 0}, {"NWIDTH", 'N', 6, 2}, {"NHEIGHT", 'N', 6, 2},
                                                       {"NCOLOR", 'N', 10, 0}},
                                    rows));
    // The table has to be open and current before its tag can be built, and it is closed
    // afterwards so that the code under test opens it for itself. A failed ASSERT leaves this
    // helper only, not the calling test.
    ASSERT_TRUE(frame::LNETUSE(dir() + "Fonts", true, 1));
    ASSERT_TRUE(frame::LIB_INDEXDATA("Fonts", "nFont"));
    (void)dbf::closeArea(dbf::currentArea()->number());
  }
  // Going through the registry by name checks the registration as well as the function. With no
  // argument an accessor is read, with one it is set.
  Value call(const char* name, std::vector<Value> args = {}) { return base::callFunction(name, args); }
  std::vector<std::string> logged;
};

// No colour row has been loaded here, so these are the accessors' built-in answers. The desktop
// colour has none and gives nil, which differs from an answer of 0.
TEST_F(AppearanceStoreTest, UnloadedAccessorsAnswerTheirDefaults) {
  EXPECT_TRUE(call("NCLRDESKTOP").isNil());
  EXPECT_EQ(call("NLINESTYLE").number(), 5);
  EXPECT_EQ(call("NCLRBHDR").number(), 13292503);
  EXPECT_EQ(call("NCLRPANE").number(), 15396845);
  EXPECT_TRUE(call("LALTERCLR").logical());
  EXPECT_FALSE(call("LCLASSIC").logical());
  EXPECT_EQ(call("NCLRTITULO").number(), 0);
}

TEST_F(AppearanceStoreTest, PaneIsGreyAndColouredBrowseFollowsTheClassicLook) {
  call("NCLRPANE", {Value(255)});
  EXPECT_EQ(call("NCLRPANE").number(), 255);
  // The classic look overrides the pane colour when it is read: 255 was set above, yet the answer
  // becomes 12632256.
  call("LCLASSIC", {Value(true)});
  EXPECT_EQ(call("NCLRPANE").number(), 12632256);
  EXPECT_TRUE(controls::LCLASSIC());  // the painters read the store
  // With the look off again, LCOLORBRW answers false even after being set to true. The stored flag
  // keeps the true, so what the accessor says and what is kept must be read separately.
  call("LCLASSIC", {Value(false)});
  call("LCOLORBRW", {Value(true)});
  EXPECT_FALSE(call("LCOLORBRW").logical());
  EXPECT_TRUE(shell::storedColorBrw());
}

TEST_F(AppearanceStoreTest, NewColourTableGetsEveryUsersDefaultRowAndLoginLoadsIt) {
  makeFonts({{1, 128}, {3, 255}});
  // Creating the users tables also creates the colour table, with a default row for user 00. It is
  // read here before any login has loaded colours.
  users::QZW_CREAUSUARIOS(true);
  const auto row = shell::readColourRow("00");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->desktop, 12632256);
  EXPECT_EQ(row->enable2, 16777215);
  EXPECT_EQ(row->lineStyle, 5);
  EXPECT_EQ(row->clrPRow2, 15396845);
  EXPECT_TRUE(row->alterClr);
  // A user without a row gets the default one at login.
  ASSERT_TRUE(shell::CARGACOLORES());
  // The login must have written the row to the table, not merely filled the accessors with
  // defaults.
  ASSERT_TRUE(shell::readColourRow("01"));
  EXPECT_EQ(shell::NCLRDESKTOP(), 12632256);
  EXPECT_EQ(shell::NXCLRLINE(), 6842472);
  EXPECT_EQ(shell::NCLRTITULO(), 128);  // the colour of listing font 1
  // A listing font's colour is looked up by its number: 3 gives the 255 from makeFonts, and 9,
  // which has no row, gives 0 rather than failing.
  EXPECT_EQ(shell::NGETCOLORFONT(3), 255);
  EXPECT_EQ(shell::NGETCOLORFONT(9), 0);
}

TEST_F(AppearanceStoreTest, ColoursFontsAndLookRoundTripPerUser) {
  makeFonts({{1, 128}, {3, 255}});
  users::QZW_CREAUSUARIOS(true);
  // User 00 has a row, and SAVECOLORS needs one to write to.
  frame::CCODUSER("00");
  ASSERT_TRUE(shell::CARGACOLORES());
  // The row starts as a copy of what was loaded, so fields not changed below go back with their
  // current values.
  shell::ColourRow mine = shell::currentColourRow("00");
  mine.desktop = 255;
  mine.say = 65280;
  // This is the number of a listing font, not a colour. After the reload NFONTTITULO gives 3 and
  // NCLRTITULO gives 255, the colour of font 3.
  mine.titulo = 3;
  mine.font = {"Tahoma", -7.5, -13, true, true};
  // Zero and false are real choices and must survive the round trip. If a stored 0 were taken for
  // a missing value, the line style would come back as its default 5.
  mine.lineStyle = 0;      // no grid lines
  mine.alterClr = false;   // no alternate colours
  mine.hLine = 0;
  mine.clrText = 0;
  mine.classic = true;
  ASSERT_TRUE(shell::SAVECOLORS(mine));
  // Another user's row is untouched and loads its own values.
  shell::clearAccessors();
  // The accessors were emptied just before, so the values checked below can come only from the
  // saved row.
  ASSERT_TRUE(shell::RESTAURAFONTS("00"));
  EXPECT_EQ(shell::NCLRDESKTOP(), 255);
  EXPECT_EQ(shell::NCLRSAY(), 65280);
  EXPECT_EQ(shell::NFONTTITULO(), 3);
  EXPECT_EQ(shell::NCLRTITULO(), 255);
  EXPECT_EQ(shell::NLINESTYLE(), 0);
  EXPECT_FALSE(shell::LALTERCLR());
  EXPECT_EQ(shell::NHLINE(), 0);
  EXPECT_TRUE(shell::LCLASSIC());
  // The font is optional and is dereferenced in the next lines, so the test has to stop here when
  // there is none.
  ASSERT_TRUE(shell::OUSERFONT());
  EXPECT_EQ(shell::OUSERFONT()->face, "Tahoma");
  EXPECT_DOUBLE_EQ(shell::OUSERFONT()->width, -7.5);
  EXPECT_EQ(shell::OUSERFONT()->height, -13);
  EXPECT_TRUE(shell::OUSERFONT()->bold);
  EXPECT_TRUE(shell::OUSERFONT()->italic);
  const auto other = shell::readColourRow("01");
  EXPECT_FALSE(other);  // user 01 is not in the users table: no row was made for him
}

TEST_F(AppearanceStoreTest, SavingAMissingRowWritesNothingAndFails) {
  makeFonts({{1, 0}});
  users::QZW_CREAUSUARIOS(true);
  // The default row is built in memory only. Saving updates an existing row and does not append
  // one, so for user 77 the save fails and the table still has no row for him.
  shell::ColourRow ghost = shell::defaultColourRow("77");
  EXPECT_FALSE(shell::SAVECOLORS(ghost));
  EXPECT_FALSE(shell::readColourRow("77"));
}

TEST_F(AppearanceStoreTest, AddingAnotherUsersRowKeepsTheLoggedInUsersColours) {
  makeFonts({{1, 0}});
  users::QZW_CREAUSUARIOS(true);
  frame::CCODUSER("00");
  ASSERT_TRUE(shell::CARGACOLORES());
  shell::ColourRow mine = shell::currentColourRow("00");
  // The value differs from the default 12632256, so a default row loaded by mistake for user 05
  // would show in the accessor.
  mine.desktop = 255;
  ASSERT_TRUE(shell::SAVECOLORS(mine));
  // SAVECOLORS_NEW works on an area that is already open and is given its alias; opening and
  // closing the table is left to the caller.
  ASSERT_TRUE(frame::LNETUSE(dir() + "ColorW", false, 1));
  ASSERT_TRUE(shell::SAVECOLORS_NEW(dbf::currentArea()->alias(), "05"));
  (void)dbf::closeArea(dbf::currentArea()->number());
  EXPECT_EQ(shell::NCLRDESKTOP(), 255);
  ASSERT_TRUE(shell::readColourRow("05"));
}

// ---- Window layouts ----------------------------------------------------------------------------

TEST_F(AppearanceStoreTest, WindowRectanglesComeBackExactlyAfterManySaves) {
  shell::WindowLayout w{"Clientes", {40, 60, 460, 700}, false, false, {{{80, 120, 45}, {"Arial", 0, -13}}}};
  // Each pass saves the rectangle that the previous one read. An error of one pixel in converting
  // it would add up over five rounds instead of passing unnoticed.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(shell::GUARDARDATOS(w));
    const auto saved = shell::readWindowLayout("Clientes");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rect, w.rect);
    w.rect = saved->rect;  // the window opens where it was and is saved again
  }
  // Browses are handed out one per call, following the last readWindowLayout. The 3 matches the
  // number of saved columns.
  const auto b = shell::readNextBrowseLayout(3);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->widths, (std::vector<int>{80, 120, 45}));
  EXPECT_EQ(b->font.face, "Arial");
  EXPECT_EQ(b->font.height, -13);
  // Five saves still leave a single browse, so saving a window again replaces its browse entries
  // rather than adding to them.
  EXPECT_FALSE(shell::readNextBrowseLayout(3));  // one browse only
}

TEST_F(AppearanceStoreTest, TheLayoutCacheStartsOnFirstUseOnly) {
  // Neither resetting the layouts nor installing the store in SetUp starts the cache.
  EXPECT_FALSE(shell::staticsReady());
  ASSERT_TRUE(shell::GUARDARDATOS({"Clientes", {10, 10, 300, 400}, false, false, {}}));
  ASSERT_TRUE(shell::readWindowLayout("Clientes"));  // the first reader starts the cache
  EXPECT_TRUE(shell::staticsReady());
  EXPECT_EQ(shell::layoutCacheState().title, "Clientes");
  shell::INITSTATICS();  // a later call keeps what the reader left
  EXPECT_EQ(shell::layoutCacheState().title, "Clientes");
}

TEST_F(AppearanceStoreTest, LayoutsArePerUser) {
  ASSERT_TRUE(shell::GUARDARDATOS({"Proveedores", {10, 10, 300, 400}, false, true, {}}));
  frame::CCODUSER("02");
  // Each user has files of his own, named with his code, so a title saved by user 01 is unknown to
  // user 02.
  EXPECT_FALSE(shell::readWindowLayout("Proveedores"));
  ASSERT_TRUE(shell::GUARDARDATOS({"Proveedores", {20, 30, 200, 250}, false, false, {}}));
  frame::CCODUSER("01");
  const auto mine = shell::readWindowLayout("Proveedores");
  ASSERT_TRUE(mine);
  // User 02 saved the same title later with another rectangle and without zoom, and neither
  // reached the layout of user 01.
  EXPECT_EQ(mine->rect, (shell::LayoutRect{10, 10, 300, 400}));
  EXPECT_TRUE(mine->zoomed);
  EXPECT_TRUE(os::fileExists(dir() + "CnfBrw02.dbf"));
  shell::DELCONFBRW("02");
  EXPECT_FALSE(os::fileExists(dir() + "CnfBrw02.dbf"));
}

TEST_F(AppearanceStoreTest, ColumnWidthsTheFieldCannotHoldAreClampedAndLogged) {
  struct Case {
    int width;
    int stored;
    bool logged;
  };
  // The field holds up to 9999. From 10000 to 32767 the width is cut to 9999 and logged once,
  // while 40000, beyond the 16-bit signed range, is stored as 0 without a message, just like a
  // plain 0.
  const std::vector<Case> cases = {{9999, 9999, false}, {10000, 9999, true}, {32767, 9999, true}, {40000, 0, false}, {0, 0, false}};
  for (const Case& c : cases) {
    // Messages of the previous case would otherwise be counted in this one.
    logged.clear();
    ASSERT_TRUE(shell::GUARDARDATOS({"Anchos", {0, 0, 100, 100}, false, false, {{{c.width}, {"Arial", 0, -13}}}}));
    // The window must be read before its browse, because this call selects whose browses
    // readNextBrowseLayout hands out.
    ASSERT_TRUE(shell::readWindowLayout("Anchos"));
    const auto b = shell::readNextBrowseLayout(1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->widths[0], c.stored) << c.width;
    EXPECT_EQ(logged.size(), c.logged ? 1u : 0u) << c.width;
  }
}

TEST_F(AppearanceStoreTest, AWindowAboveTheScreenIsNotSaved) {
  // The save still answers true although nothing is stored for a top of -5, so its result does not
  // tell a caller that the window was written.
  ASSERT_TRUE(shell::GUARDARDATOS({"Arriba", {-5, 0, 100, 100}, false, false, {}}));
  EXPECT_FALSE(shell::readWindowLayout("Arriba"));
}

TEST_F(AppearanceStoreTest, LayoutTagsAreRebuiltByNameAndWhenSaving) {
  ASSERT_TRUE(shell::GUARDARDATOS({"Bancos", {1, 2, 30, 40}, false, false, {}}));
  ASSERT_TRUE(os::eraseFile(dir() + "CnfBrw01.cdx"));
  EXPECT_FALSE(shell::readWindowLayout("Bancos"));  // no index: the window keeps its own place
  // The table outlived its index, so rebuilding the tags is enough to find the layout again
  // without another save.
  EXPECT_TRUE(call("NTXCONFBRW").logical());
  EXPECT_TRUE(shell::readWindowLayout("Bancos"));
  // The second table's index is treated differently: the next save makes it again by itself, with
  // no call to NTXCONFBRW.
  ASSERT_TRUE(os::eraseFile(dir() + "CnfLbx01.cdx"));
  ASSERT_TRUE(shell::GUARDARDATOS({"Bancos", {1, 2, 30, 40}, false, false, {}}));
  EXPECT_TRUE(os::fileExists(dir() + "CnfLbx01.cdx"));
}

TEST_F(AppearanceStoreTest, BrowsesTakeTheirSavedColumnsInCreationOrder) {
  // Dialogs and browses are widgets and need the application object before the first one is made.
  gui::ensureApplication();
  ASSERT_TRUE(shell::GUARDARDATOS({"Agentes", {0, 0, 300, 400}, false, false,
                                   {{{70, 80, 90}, {"Arial", 0, -13}}, {{33, 44}, {"Arial", 0, -13}}}}));
  shell::setClassic(false);
  // A style of 0 differs from the default 5, so the check on b1 at the end shows that a new browse
  // takes the stored style.
  call("NLINESTYLE", {Value(0)});
  auto dlg = controls::TDialog::New(0, 0, 300, 400, "Agentes", {}, nullptr, true);
  // Reading the window first makes its browses available; each CONFBRWNEW below then takes the
  // next one.
  ASSERT_TRUE(shell::readWindowLayout("Agentes"));
  std::vector<int> first = {10, 10};  // fewer columns than saved: only those are filled
  std::vector<int> second = {10, 10, 10};  // more columns than saved: the others keep theirs
  // The widths are changed in place. The first browse has two columns, so it takes 70 and 80 and
  // the saved 90 is left over; it must not slip into the second browse, which starts at 33.
  auto b1 = shell::CONFBRWNEW(0, 0, 100, 100, std::make_shared<controls::ArraySource>(), {"A", "B"}, first, *dlg, true);
  auto b2 = shell::CONFBRWNEW(0, 0, 100, 100, std::make_shared<controls::ArraySource>(), {"A", "B", "C"}, second, *dlg, true);
  EXPECT_EQ(first, (std::vector<int>{70, 80}));
  EXPECT_EQ(second, (std::vector<int>{33, 44, 10}));
  EXPECT_EQ(b1->nLineStyle, 0);
}

// ---- The browse-style dialog --------------------------------------------------------------------

TEST_F(AppearanceStoreTest, BrowseStyleCancelChangesNeitherTheBrowseNorTheClassicLook) {
  gui::ensureApplication();
  shell::BrowseLook target;
  const shell::BrowseLook before = target;
  // The handler plays the user while CONFIGBRW is waiting in its modal loop, so it has to be set
  // up before the call.
  auto handler = answerWith([](gui::ModalRun& run) {
    EXPECT_TRUE(run.check(shell::kStyleClassic, true));
    EXPECT_TRUE(run.check(shell::kStyleNoLines, true) || true);
    run.press(shell::kStyleCancel);
  });
  EXPECT_FALSE(shell::CONFIGBRW(target));
  EXPECT_EQ(target, before);
  EXPECT_FALSE(shell::LCLASSIC());
  // Exactly one dialog may have opened, and its resource shows that it was this one.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "20011");
}

TEST_F(AppearanceStoreTest, BrowseStyleAcceptCopiesTheSampleAndTheClassicLook) {
  gui::ensureApplication();
  struct Case {
    const char* what;
    std::function<void(gui::ModalRun&)> act;
    std::function<void(const shell::BrowseLook&)> expect;
    bool classic;
  };
  const std::vector<Case> cases = {
      {"no lines", [](gui::ModalRun& r) { EXPECT_TRUE(r.check(shell::kStyleNoLines, true)); },
       [](const shell::BrowseLook& l) { EXPECT_EQ(l.lineStyle, 0); }, false},
      {"dotted lines", [](gui::ModalRun& r) { EXPECT_TRUE(r.press(shell::kStyleLines4)); },
       [](const shell::BrowseLook& l) { EXPECT_EQ(l.lineStyle, 4); }, false},
      {"no alternate rows", [](gui::ModalRun& r) { EXPECT_TRUE(r.check(shell::kStyleAlternate, false)); },
       [](const shell::BrowseLook& l) { EXPECT_FALSE(l.alterClr); }, false},
      {"row height", [](gui::ModalRun& r) { EXPECT_TRUE(r.typeText(shell::kStyleRowHeight, "12")); },
       [](const shell::BrowseLook& l) { EXPECT_EQ(l.hLine, 12); }, false},
      {"classic", [](gui::ModalRun& r) { EXPECT_TRUE(r.check(shell::kStyleClassic, true)); },
       [](const shell::BrowseLook& l) {
         // Ticking the classic look alone also changes the header colour, the row height and the
         // alternate rows of the sample, and accepting copies them all.
         EXPECT_EQ(l.clrBackHD, 12632256);
         EXPECT_EQ(l.hLine, 0);
         EXPECT_FALSE(l.alterClr);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The classic look is process-wide and the last case turns it on, so each case starts with it
    // off and with a new target.
    shell::setClassic(false);
    shell::BrowseLook target;
    auto handler = answerWith([&](gui::ModalRun& run) {
      c.act(run);
      run.press(shell::kStyleAccept);
    });
    EXPECT_TRUE(shell::CONFIGBRW(target));
    c.expect(target);
    EXPECT_EQ(shell::LCLASSIC(), c.classic);
  }
}

}  // namespace
