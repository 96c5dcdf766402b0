// The planning calendar's windows: the plan dialog stores painted days, refuses a title in use, and
// leaves no lock behind whether it stores, is cancelled or only views; the search dialog; the menu
// action creates missing tables.
#include <gtest/gtest.h>

#include <QIcon>
#include <QWidget>

#include <cstdlib>
#include <optional>

#include "base/registry.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/font_chooser.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/mdi/tmdi.h"
#include "dbf/workarea.h"
#include "frame/startup_settings.h"
#include "frame/views.h"
#include "gui/bitmap.h"
#include "gui/messages.h"
#include "gui/system_metrics.h"
#include "os/clock.h"
#include "os/file.h"
#include "services/planning.h"
#include "services/planning_pictures.h"
#include "services/planning_window.h"
#include "services_test_support.h"
#include "popup_probe.h"

namespace {

using services::PlanValues;

// Each test starts with two stored plans, "Plan 2024" for 2024 and "Plan" for 2025, and with the
// plans window open. One title is the beginning of the other, so a search that stopped at a
// partial match would pick the wrong plan.
class PlanningWindowTest : public services::testing::ServicesTest {
 protected:
  // The order matters: the path comes before the tables, the tables before the plans, and the
  // plans before the window, which then opens on a filled list. The alias is checked last because
  // the helpers below find the window's area through it.
  void SetUp() override {
    ServicesTest::SetUp();
    frame::NHANDLERS(2000);
    frame::CPATHSTART(dir());
    ASSERT_TRUE(services::CREAPLANNWIN());
    ASSERT_TRUE(addPlan("Plan 2024", "2024"));
    ASSERT_TRUE(addPlan("Plan", "2025"));
    ASSERT_TRUE(services::PLANNWIN());
    ASSERT_NE(services::planningWindow(), nullptr);
    ASSERT_FALSE(services::plansAlias().empty());
  }
  // The windows go before the base class tears down, since they still use the tables and settings
  // it looks after.
  void TearDown() override {
    services::resetPlanningWindows();
    ServicesTest::TearDown();
  }
  // Stores a plan through its own alias and closes that area again, so the window opened later
  // shares nothing with it. It returns a result instead of asserting, so that SetUp can stop at
  // the first plan that fails.
  static bool addPlan(const char* title, const char* year) {
    dbf::UseOptions o;
    o.alias = "SETUP";
    if (!dbf::useTable(services::plansTablePath(), o)) return false;
    PlanValues v;
    v.cTitulo = title;
    services::CREACAL(year, v);
    const bool stored = static_cast<bool>(services::ACTPLANN("SETUP", v, true, false));
    (void)dbf::closeArea(dbf::areaNumberOf("SETUP"));
    return stored;
  }
  // Makes the plan of that title current in the window's view.
  dbf::WorkArea* goToPlan(const char* title) {
    dbf::WorkArea* area = dbf::areaOf(services::plansAlias());
    EXPECT_NE(area, nullptr);
    // The EXPECT above records the failure but does not stop, so a null area has to be turned away
    // before it is used.
    if (!area) return nullptr;
    (void)area->setOrderNumber(1);
    EXPECT_TRUE(area->seek(base::Value(services::planTitleKey(title)), false)) << title;
    return area;
  }
  // Whether a second handle on the plans table can lock the plan of that title now.
  bool secondHandleCanLock(const char* title) {
    // Opening the second handle makes it the current area. The old one is selected again before
    // returning, because this runs while a dialog is open and the dialog's code may rely on the
    // current area.
    const int previous = dbf::currentAreaNumber();
    dbf::UseOptions o;
    o.alias = "SECOND";
    if (!dbf::useTable(services::plansTablePath(), o)) return false;
    dbf::WorkArea* other = dbf::currentArea();
    (void)other->setOrderNumber(1);
    // A plan that is not found also gives false, as rLock is then not tried. The lock is dropped
    // and the area closed at once, so the probe itself never stays in the way.
    bool locked = other->seek(base::Value(services::planTitleKey(title)), false) && other->rLock();
    (void)other->unlock();
    (void)dbf::closeArea(other->number());
    (void)dbf::selectArea(previous);
    return locked;
  }
  // The middle of a day's cell in the dialog.
  static std::pair<int, int> pointOf(const services::GridGeometry& g, int month, int day) {
    // Gives (row, column), the order LPINCHAR takes. Cell sizes come from the dialog's own
    // geometry, which is known once it is laid out. With rows 10 high from 20, March would give 20
    // + 20 + 5 = 45.
    return {g.nTop + (month - 1) * g.rowHeight() + g.rowHeight() / 2, g.nLeft + (day - 1) * g.colWidth() + g.colWidth() / 2};
  }
};

TEST_F(PlanningWindowTest, TheLockIsReleasedWhenTheDialogIsCancelledOrOnlyViews) {
  // Five ways out of the dialog: 550 accepts, 551 cancels, and close stands for the close box. The
  // zoom flag opens the plan for viewing, and viewing takes the lock too, so it has to give it
  // back as well.
  const struct {
    const char* name;
    bool zoom;
    std::function<void(gui::ModalRun&)> end;
  } cases[] = {
      {"cancel button", false, [](gui::ModalRun& run) { run.press(551); }},
      {"close box", false, [](gui::ModalRun& run) { run.close(); }},
      {"view, accept", true, [](gui::ModalRun& run) { run.press(550); }},
      {"view, close box", true, [](gui::ModalRun& run) { run.close(); }},
      {"store", false, [](gui::ModalRun& run) { run.press(550); }},
  };
  for (const auto& c : cases) {
    // INSPLANNING works on the plan that is current in the window's area, so it is sought again
    // for each case.
    ASSERT_NE(goToPlan("Plan"), nullptr);
    bool lockedMeanwhile = true;
    // Starts false and turns true when the plan dialog appears; without it, a case in which no
    // dialog opened could pass on the starting value of lockedMeanwhile.
    bool shown = false;
    auto guard = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20054") return run.close();
      shown = true;
      // Asked while the dialog is still open: if a second handle cannot lock the plan, the dialog
      // holds it.
      lockedMeanwhile = !secondHandleCanLock("Plan");
      c.end(run);
    });
    // The result is true for a cancelled dialog as well, so it does not tell whether anything was
    // stored.
    EXPECT_TRUE(services::INSPLANNING(false, c.zoom)) << c.name;
    EXPECT_TRUE(shown) << c.name;
    EXPECT_TRUE(lockedMeanwhile) << c.name;
    EXPECT_TRUE(secondHandleCanLock("Plan")) << c.name;
  }
}

TEST_F(PlanningWindowTest, APlanHeldByAnotherUserDoesNotOpen) {
  dbf::UseOptions o;
  o.alias = "OTHERUSER";
  ASSERT_TRUE(dbf::useTable(services::plansTablePath(), o));
  dbf::WorkArea* other = dbf::currentArea();
  (void)other->setOrderNumber(1);
  ASSERT_TRUE(other->seek(base::Value(services::planTitleKey("Plan")), false));
  // This handle keeps the lock until the test ends, so each of the dialog's attempts to take it
  // fails.
  ASSERT_TRUE(other->rLock());
  ASSERT_NE(goToPlan("Plan"), nullptr);
  os::ManualClock clock;  // the lock's retries advance it instead of waiting
  auto guard = answerWith([](gui::ModalRun& run) { run.close(); });
  // The call returns true although the plan was refused, so the proof lies in the boxes seen: no
  // 20054, and a last one titled "Acceso denegado".
  EXPECT_TRUE(services::INSPLANNING(false, false));
  for (const auto& s : seen) EXPECT_NE(s.resource, "20054");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().title, "Acceso denegado");
}

TEST_F(PlanningWindowTest, ANewPlanIsPaintedStoredAndReadBack) {
  auto guard = answerWith([&](gui::ModalRun& run) {
    // The comma with void() gives the return no value, so the lambda keeps its void return type
    // whatever pressButton returns. Boxes other than the plan dialog are answered with their first
    // button.
    if (run.resourceName() != "20054") return run.pressButton(1), void();
    // The state can be reached while the dialog is running, which is why these checks sit inside
    // the answer and not after INSPLANNING.
    services::PlanDialogState* st = services::planDialog();
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(st->lNew);
    // Control 103 is the title and 102 the year; the tests below use the same numbers.
    run.typeText(103, "Oficina");
    run.typeText(102, "2024");
    // A whole year typed fills the months at once.
    EXPECT_EQ(st->values.cAnio, "2024");
    EXPECT_EQ(st->values.key(1, 6), 'D');
    const services::GridGeometry& g = st->painter.geometry();
    // With a width or height of 0 the points from pointOf would fall together and the clicks would
    // prove nothing.
    ASSERT_GT(g.colWidth(), 0);
    ASSERT_GT(g.rowHeight(), 0);
    // A new dialog starts with concept A chosen, so the clicks below paint A without picking
    // anything from the list.
    EXPECT_EQ(st->painter.currentConcept().cClave, 'A');
    const auto [r, c] = pointOf(g, 2, 29);
    st->painter.LPINCHAR(r, c, gui::MK_LBUTTON);
    const auto [r1, c1] = pointOf(g, 3, 3);
    const auto [r2, c2] = pointOf(g, 1, 1);
    // The corners are again given from the later day to the earlier: 3 March, then 1 January. The
    // nine days between them are checked after the plan is read back.
    st->painter.LPINCHAR(r1, c1, gui::MK_LBUTTON | gui::MK_SHIFT);
    st->painter.LPINCHAR(r2, c2, gui::MK_LBUTTON | gui::MK_SHIFT);
    // 1 January 2024 in the picture: the national holiday's colour.
    const gui::Rect jan1 = g.cellRect({1, 1});
    // Painting must redraw the picture as well as change the values, so the pixel is read before
    // the dialog is accepted.
    EXPECT_EQ(st->picture.pixel(jan1.left, jan1.top), 128u);
    run.press(550);
  });
  ASSERT_TRUE(services::INSPLANNING(true, false));
  // The plan is looked up by title because the new record's place in the table is not assumed.
  dbf::WorkArea* area = goToPlan("Oficina");
  ASSERT_NE(area, nullptr);
  const PlanValues read = services::readPlan(*area);
  EXPECT_EQ(read.cAnio, "2024");
  EXPECT_EQ(read.key(2, 29), 'A');
  for (int m = 1; m <= 3; ++m)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(read.key(m, d), 'A') << d << "-" << m;
  EXPECT_EQ(read.key(1, 4), 'C');
  EXPECT_EQ(read.key(2, 30), ' ');
  EXPECT_TRUE(secondHandleCanLock("Oficina"));
}

TEST_F(PlanningWindowTest, TypingTheYearAgainResetsThePaintedDays) {
  auto guard = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20054") return run.pressButton(1), void();
    services::PlanDialogState* st = services::planDialog();
    ASSERT_NE(st, nullptr);
    run.typeText(103, "Sucursal");
    run.typeText(102, "2024");
    const auto [r, c] = pointOf(st->painter.geometry(), 1, 1);
    st->painter.LPINCHAR(r, c, gui::MK_LBUTTON);
    EXPECT_EQ(st->values.key(1, 1), 'A');
    // The text is the same as before, yet entering it counts as accepting the year, so the
    // calendar is filled afresh and the A painted on 1 January is lost. That Monday is stored as
    // C.
    run.typeText(102, "2024");
    run.press(550);
  });
  ASSERT_TRUE(services::INSPLANNING(true, false));
  dbf::WorkArea* area = goToPlan("Sucursal");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(services::readPlan(*area).key(1, 1), 'C');
}

TEST_F(PlanningWindowTest, ATitleInUseIsRefusedAndABeginningIsNot) {
  int dialogs = 0;
  // Captured by reference, so the second run types the new value through the same answer.
  std::string typed = "plan";
  auto guard = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20054") return run.pressButton(1), void();
    ++dialogs;
    run.typeText(103, typed);
    run.typeText(102, "2026");
    run.press(550);
    // When the title is refused the dialog stays open, and it has to be cancelled here or its
    // modal run would not end. When the title is stored, accepting has already closed it.
    if (run.isOpen()) run.press(551);
  });
  ASSERT_TRUE(services::INSPLANNING(true, false));
  ASSERT_FALSE(seen.empty());
  bool refused = false;
  // Other boxes may appear too, so the list is searched for the refusal by both title and text.
  for (const auto& s : seen) refused = refused || (s.title == "Valor no aceptado" && s.text == "Planning Duplicado");
  EXPECT_TRUE(refused);
  // Still the two plans of the set-up: the refused title added no record.
  EXPECT_EQ(dbf::areaOf(services::plansAlias())->lastRec(), 2u);
  // "Pla" only begins titles in use: it is stored.
  seen.clear();
  typed = "Pla";
  ASSERT_TRUE(services::INSPLANNING(true, false));
  for (const auto& s : seen) EXPECT_NE(s.text, "Planning Duplicado");
  EXPECT_EQ(dbf::areaOf(services::plansAlias())->lastRec(), 3u);
  // Two runs, two plan dialogs: the refusal kept the first one open and did not open another.
  EXPECT_EQ(dialogs, 2);
}

TEST_F(PlanningWindowTest, TheSearchDialogFindsByTitleOrYear) {
  auto guard = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() != "20052") return run.pressButton(1), void();
    // In this dialog 102 is a choice and not the year field of the plan dialog. Pressing it
    // switches the search to the year, so "2025" in control 104 is not sought as a title.
    run.press(102);
    run.typeText(104, "2025");
    run.press(550);
  });
  // The search starts from the other plan, so ending on "Plan" shows that the record pointer
  // really moved.
  ASSERT_NE(goToPlan("Plan 2024"), nullptr);
  EXPECT_TRUE(services::FINDPLAN());
  dbf::WorkArea* area = dbf::areaOf(services::plansAlias());
  EXPECT_EQ(base::trim(services::readPlan(*area).cTitulo), "Plan");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, " Localizar planning");
}

TEST_F(PlanningWindowTest, DeletingAsksFirstAndLeavesNoLock) {
  const struct {
    int button;  // 552 deletes, 553 keeps
    bool deleted;
  } cases[] = {{553, false}, {552, true}};
  // Keeping comes first, because the second case needs the plan to be there still.
  for (const auto& c : cases) {
    dbf::WorkArea* area = goToPlan("Plan");
    ASSERT_NE(area, nullptr);
    // The record number is noted beforehand, since the list may move off a deleted plan and its
    // title may no longer be found.
    const std::uint32_t recno = area->recNo();
    auto guard = answerWith([&](gui::ModalRun& run) { run.press(c.button); });
    EXPECT_EQ(services::LBORRAP(), c.deleted) << c.button;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().resource, "20013");
    ASSERT_TRUE(area->goTo(recno));
    EXPECT_EQ(area->deleted(), c.deleted) << c.button;
    // After a refusal the plan must be free again. The check is made just for this case, as the
    // probe looks the plan up by title.
    if (!c.deleted) {
      EXPECT_TRUE(secondHandleCanLock("Plan"));
    }
    seen.clear();
  }
}

TEST_F(PlanningWindowTest, TheFixedConceptsKeepTheirNames) {
  dbf::WorkArea* concepts = dbf::areaOf(services::conceptsAlias());
  ASSERT_NE(concepts, nullptr);
  // A and E are among the fixed concepts, whose days CREACAL and the colours rely on; H and R are
  // free for the user to name.
  const struct {
    const char* key;
    bool editable;
  } cases[] = {{"A", false}, {"E", false}, {"H", true}, {"R", true}};
  for (const auto& c : cases) {
    (void)concepts->setOrderNumber(1);
    ASSERT_TRUE(concepts->seek(base::Value(c.key), false)) << c.key;
    // LMODCONP renames the concept that is current in its table and returns whether it did so,
    // which is why each key is sought first.
    EXPECT_EQ(services::LMODCONP("Vacaciones"), c.editable) << c.key;
  }
  (void)concepts->seek(base::Value("H"), false);
  EXPECT_EQ(base::trim(concepts->fieldGet(1).text()), "Vacaciones");
  (void)concepts->seek(base::Value("A"), false);
  EXPECT_EQ(base::trim(concepts->fieldGet(1).text()), "Festivo nacional");
}

TEST_F(PlanningWindowTest, TheWindowsButtons) {
  const auto& buttons = services::planningButtons();
  ASSERT_EQ(buttons.size(), 7u);
  EXPECT_STREQ(buttons[0].cMessage, "(A)ñadir planning");
  EXPECT_STREQ(buttons[6].cToolTip, "Salir");
  EXPECT_TRUE(buttons[6].lGroup);
  EXPECT_EQ(services::planningWindow()->cCaption(), " Planning");
}

TEST(PlanningRegistrationTest, TheFrameworksCallsAreRegistered) {
  // The registry is shared by the process. Emptying it first shows that the names come from this
  // registration, and emptying it at the end leaves nothing for later tests.
  base::resetRegistry();
  services::registerServicesFunctions();
  for (const char* name : {"PLANNWIN", "CREAPLANNWIN", "AADCONCEP", "NTXAGENDA", "DFECHA", "CDEVLETRA"})
    EXPECT_TRUE(base::isFunction(name)) << name;
  // Callers by name pass plain values, numbers as doubles, in the order day, month, year, so this
  // checks the conversion as well as the name.
  base::Value args[] = {base::Value(29.0), base::Value(2.0), base::Value("2024")};
  EXPECT_EQ(base::callFunction("DFECHA", args).date(), base::makeDate(2024, 2, 29));
  base::resetRegistry();
}

}  // namespace

namespace {

class PlanningNoticeTest : public PlanningWindowTest {
 protected:
  void TearDown() override {
    // The observer refers to variables of the test's body, which are gone by now, so it is removed
    // before the windows are taken down and could call it again.
    services::setPlanningNoticeObserver(nullptr);
    PlanningWindowTest::TearDown();
  }
};

TEST_F(PlanningNoticeTest, TheLoadingNoticeShowsWhileTheGridIsDrawnAndThenGoes) {
  std::vector<std::string> shown;
  services::setPlanningNoticeObserver([&](controls::TDialog& notice) {
    auto text = notice.control(120);
    auto second = notice.control(130);
    shown.push_back((text ? text->GetText() : "<none>") + "|" + (second ? second->GetText() : "<none>"));
    EXPECT_TRUE(notice.IsVisible());
  });
  auto guard = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20054") return run.pressButton(1), void();
    // The count goes from 1 on opening to 2 once the whole year is typed; typing the title in
    // between draws nothing.
    EXPECT_EQ(shown.size(), 1u) << "drawn once as the dialog opens";
    run.typeText(103, "Almacén");
    run.typeText(102, "2024");
    EXPECT_EQ(shown.size(), 2u) << "and again for the new year";
    run.press(551);
  });
  ASSERT_TRUE(services::INSPLANNING(true, false));
  EXPECT_EQ(shown, (std::vector<std::string>{"Cargando planning...|", "Cargando planning...|"}));
}

}  // namespace

namespace {

int fontHeight(const controls::TWBrowse& browse) {
  // 0 stands for a browse without a font of its own. The height may be negative, as font
  // descriptions use the sign to say how it is measured, so the last check compares the size
  // without it.
  return browse.oFont() ? browse.oFont()->font().logFont().height : 0;
}

TEST_F(PlanningWindowTest, TheFontsButtonSetsTheBrowsesFontWhenConfirmed) {
  controls::TWBrowse* browse = services::planningBrowse();
  ASSERT_NE(browse, nullptr);
  // Calling an empty handler would throw, so its presence is settled before the key is sent.
  ASSERT_TRUE(browse->bKeyDown);
  const int before = fontHeight(*browse);
  std::vector<std::string> titles;
  {
    // Each answer has its own block, so the first guard is gone before the second takes over.
    auto guard = answerWith([&](gui::ModalRun& run) {
      titles.push_back(run.title());
      run.close();  // cancelled: nothing changes
    });
    browse->bKeyDown('F', 0);
  }
  EXPECT_EQ(titles.size(), 1u) << "the key F runs the Fuentes button";
  EXPECT_EQ(fontHeight(*browse), before);
  {
    auto guard = answerWith([&](gui::ModalRun& run) {
      // Types 31 as the size and confirms with the first button, where the earlier run closed the
      // box and left the height as it was.
      run.typeText(controls::kFontSize, "31");
      run.pressButton(1);
    });
    browse->bKeyDown('F', 0);
  }
  EXPECT_EQ(std::abs(fontHeight(*browse)), 31);
}

}  // namespace

namespace {

class PlanningMenuTickTest : public services::testing::ServicesTest {};

TEST_F(PlanningMenuTickTest, TheMenuOptionIsTickedWhileThePlansWindowIsOpen) {
  std::vector<std::string> ticks;
  base::registerFunction("SETMNUOPEN", base::Effects::None, [&](base::Args a) {
    // Joins the option's name and its state, so opening and closing read as "PlannWin+" and
    // "PlannWin-".
    ticks.push_back(a[0].textOr("") + (a[1].logicalOr(false) ? "+" : "-"));
    return base::Value(true);
  });
  frame::NHANDLERS(2000);
  frame::CPATHSTART(dir());
  // No tables were made beforehand, so opening the window here also depends on it creating the
  // missing ones.
  ASSERT_TRUE(services::PLANNWIN());
  EXPECT_EQ(ticks, std::vector<std::string>{"PlannWin+"});
  ASSERT_NE(services::planningWindow(), nullptr);
  EXPECT_TRUE(services::planningWindow()->End());
  EXPECT_EQ(ticks, (std::vector<std::string>{"PlannWin+", "PlannWin-"}));
  services::resetPlanningWindows();
}

}  // namespace

namespace {

// The concept list of the plan dialog shown now.
controls::TWBrowse* conceptList() {
  // Gives null when no plan dialog is running, or when control 107 is not a browse, so callers
  // assert the result before using it.
  services::PlanDialogState* st = services::planDialog();
  if (!st || !st->oDlg) return nullptr;
  return dynamic_cast<controls::TWBrowse*>(st->oDlg->control(107).get());
}

std::string conceptName(const char* key) {
  dbf::WorkArea* concepts = dbf::areaOf(services::conceptsAlias());
  if (!concepts) return "<no table>";
  // The table is shared with the window, so the record number is kept and restored after the seek.
  // The order is left at 1.
  const std::uint32_t recno = concepts->recNo();
  (void)concepts->setOrderNumber(1);
  std::string name = concepts->seek(base::Value(key), false) ? base::trim(concepts->fieldGet(1).text()) : "<none>";
  (void)concepts->goTo(recno);
  return name;
}

// One answer serves two nested dialogs: the double click inside the plan dialog opens the editor,
// and its run enters the same lambda before the first call has finished. The resource name tells
// them apart.
TEST_F(PlanningWindowTest, AConceptsNameIsEditedInPlaceOverItsCell) {
  // The concept list is in key order: A B C D E H ... so row 6 is "H" and row 1 "A".
  const struct {
    const char* what;
    long row;
    bool zoom;
    bool accept;
    bool editorShown;
    const char* stored;
  } cases[] = {
      {"free concept, accepted", 6, false, true, true, "Vacaciones"},
      {"free concept, abandoned", 7, false, false, true, ""},
      {"fixed concept", 1, false, true, false, "Festivo nacional"},
      {"viewing the plan", 8, true, true, false, ""},
  };
  for (const auto& c : cases) {
    ASSERT_NE(goToPlan("Plan"), nullptr);
    bool editorShown = false;
    std::string shownName;
    std::optional<gui::Rect> cell;
    auto guard = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == "20054") {
        controls::TWBrowse* list = conceptList();
        ASSERT_NE(list, nullptr);
        list->GoToRow(c.row);
        // The cell is measured while the list is alive, because it is checked after the dialog has
        // gone.
        cell = services::conceptNameCell(*list);
        ASSERT_TRUE(list->bLDblClick);
        list->bLDblClick(0, 0, 0);
        return run.close();
      }
      // The editor over the cell.
      editorShown = true;
      shownName = run.controlText(services::kConceptNameEdit);
      if (!c.accept) return run.close();
      EXPECT_TRUE(run.typeText(services::kConceptNameEdit, "Vacaciones"));
      EXPECT_TRUE(run.press(services::kConceptNameAccept));
    });
    ASSERT_TRUE(services::INSPLANNING(false, c.zoom)) << c.what;
    EXPECT_EQ(editorShown, c.editorShown) << c.what;
    if (c.editorShown) {
      // The name is edited at its full field width, so a free concept shows 20 characters, blanks
      // included, and not an empty text.
      EXPECT_EQ(shownName.size(), 20u) << c.what << ": the whole width of the name";
      ASSERT_TRUE(cell) << c.what;
      EXPECT_GT(cell->left, 0) << c.what << ": the name's column, right of the swatch";
    }
    const char* keys = "ABCDEHIJ";
    // Rows count from 1 and the string from 0, so row 6 reads keys[5], "H". The letters skip from
    // E to H just as the list does.
    EXPECT_EQ(conceptName(std::string(1, keys[c.row - 1]).c_str()), c.stored) << c.what;
  }
}

TEST_F(PlanningWindowTest, TheTitleAndYearShowInTheUsersEditColours) {
  base::registerFunction("NCLRENA2", base::Effects::None, [](base::Args) { return base::Value(65535.0); });
  base::registerFunction("NCLRDISA2", base::Effects::None, [](base::Args) { return base::Value(12632256.0); });
  for (const bool lNew : {true, false}) {
    ASSERT_NE(goToPlan("Plan"), nullptr);
    // The starting 0 matches neither expected colour, so the test fails if the plan dialog never
    // appears.
    gui::Color title = 0, year = 0;
    auto guard = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20054") return run.close();
      services::PlanDialogState* st = services::planDialog();
      ASSERT_NE(st, nullptr);
      title = st->oDlg->control(103)->nClrPane();
      year = st->oDlg->control(102)->nClrPane();
      run.press(551);
    });
    ASSERT_TRUE(services::INSPLANNING(lNew, false));
    // A new plan shows both fields in the colour of NCLRENA2; an existing one, opened for change,
    // shows them in that of NCLRDISA2.
    const gui::Color expected = lNew ? 65535u : 12632256u;
    EXPECT_EQ(title, expected) << lNew;
    EXPECT_EQ(year, expected) << lNew;
  }
}

TEST_F(PlanningWindowTest, TheBarsPicturesAreDrawnForEveryButton) {
  for (std::string_view name : services::planningPictureNames()) {
    const auto picture = gui::findResourceBitmap(name);
    ASSERT_TRUE(picture) << name;
    EXPECT_EQ(picture->width(), 16) << name;
    // The corner has to keep the pure magenta that marks the transparent ground; a drawing that
    // reached it would spoil the key.
    EXPECT_EQ(picture->pixel(0, 0), gui::rgb(255, 0, 255)) << name << ": the key the bar leaves out";
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) drawn += picture->pixel(x, y) != gui::rgb(255, 0, 255);
    // More than 20 of the 256 pixels must differ from the ground, enough to tell a drawing from a
    // blank square without fixing its shape.
    EXPECT_GT(drawn, 20) << name;
  }
  for (const auto& b : services::planningButtons()) EXPECT_TRUE(gui::findResourceBitmap(b.cBitmap)) << b.cBitmap;
  // The window shows its icon.
  ASSERT_NE(services::planningWindow()->widget(), nullptr);
  EXPECT_FALSE(services::planningWindow()->widget()->windowIcon().isNull());
  // The notice's picture too, on a clear ground.
  const auto sign = gui::findResourceBitmap("BMP_INFORMACION");
  ASSERT_TRUE(sign);
  EXPECT_TRUE(sign->hasAlpha());
}

// The shell keeps the window's layout; here its two routines are stand-ins that answer what a
// saved layout holds and record what the window saves.
TEST_F(PlanningWindowTest, TheWindowAsksForItsSavedLayoutAndSavesItWhenItCloses) {
  // The set-up has already opened a window without a saved layout. It is closed so that the next
  // PLANNWIN asks the routines registered below.
  services::resetPlanningWindows();
  std::vector<std::string> calls;
  base::registerFunction("LEERCONFBROWSE", base::Effects::None, [&](base::Args a) {
    // The layout is asked for twice: mode 1 for the window's place, mode 2 for the column widths
    // and the font. The answers are written into the caller's own arrays, not returned.
    const int mode = static_cast<int>(a[2].numberOr(0));
    calls.push_back(a[0].textOr("") + "#" + std::to_string(mode));
    if (mode == 1) {
      *a[1].array() = {base::Value(40), base::Value(50), base::Value(340), base::Value(450)};
    } else {
      (*a[1].array())[0] = base::Value(180);
      *a[3].array() = {base::Value("Tahoma"), base::Value(0), base::Value(-15), base::Value(true), base::Value(0),
                       base::Value(0),        base::Value(700), base::Value(false), base::Value(false), base::Value(false)};
    }
    return base::Value(true);
  });
  int saves = 0;
  base::registerFunction("CONFBROWSE", base::Effects::None, [&](base::Args a) {
    ++saves;
    EXPECT_EQ(a.size(), 2u);
    // The casts check what kind of object arrives, since the registry passes both as general
    // values.
    EXPECT_TRUE(a[0].isObject() && dynamic_cast<controls::TWindow*>(a[0].object().get()));
    EXPECT_TRUE(a[1].isObject() && dynamic_cast<controls::TWBrowse*>(a[1].object().get()));
    return base::Value(true);
  });
  // The window is a document window of a main frame, placed in its document area.
  auto frameWindow = controls::TMdiFrame::New(1024, 700, "Olvarin");
  (void)frameWindow->Activate();
  ASSERT_TRUE(services::PLANNWIN());
  // The order counts too: the window's place is asked for before the browse's columns and font.
  EXPECT_EQ(calls, (std::vector<std::string>{" Planning#1", " Planning#2"}));
  controls::TWindow* w = services::planningWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->nTop(), 40);
  EXPECT_EQ(w->nLeft(), 50);
  // The saved numbers are top, left, bottom and right, so the height is 340 - 40 = 300 and the
  // width 450 - 50 = 400.
  EXPECT_EQ(w->nHeight(), 300);
  EXPECT_EQ(w->nWidth(), 400);
  controls::TWBrowse* browse = services::planningBrowse();
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse->columnWidths(), (std::vector<int>{180, 60})) << "a column saved as 0 keeps its width";
  ASSERT_TRUE(browse->oFont());
  EXPECT_EQ(browse->oFont()->cFaceName, "Tahoma");
  // Opening must not save anything, or a window never touched would overwrite the layout; the
  // single save comes with End.
  EXPECT_EQ(saves, 0);
  EXPECT_TRUE(w->End());
  EXPECT_EQ(saves, 1);
  // The frame is destroyed first, while the state that resetMdi clears is still there for it.
  frameWindow.reset();
  controls::resetMdi();
  // The stand-ins above hold this test's locals.
  base::registerFunction("CONFBROWSE", base::Effects::None, [](base::Args) { return base::Value(false); });
}

}  // namespace

namespace {

// The plans' right-click menu stays open after the click is handled; "Localizar" chosen from it
// opens the search dialog.
TEST_F(PlanningWindowTest, TheRightClickMenuStaysOpenAndLocates) {
  controls::TWBrowse* browse = services::planningBrowse();
  ASSERT_NE(browse, nullptr);
  std::vector<std::string> opened;
  auto guard = answerWith([&](gui::ModalRun& run) {
    opened.push_back(run.resourceName());
    // The search dialog is cancelled with 551, since the test is about which dialog opens and not
    // about what it finds.
    if (run.resourceName() == "20052") run.press(551);
    else run.pressButton(1);
  });
  popup_probe::clickThroughWindow(browse->widget(), QPoint(30, browse->widget()->height() / 2), Qt::RightButton);
  // Checked after the click has been handled: a menu that closed together with the click would
  // give null here.
  ASSERT_NE(popup_probe::shownPopup(), nullptr);
  EXPECT_NE(popup_probe::popupItem(popup_probe::shownPopup(), "Salir"), nullptr);
  EXPECT_TRUE(popup_probe::chooseFromPopup("Localizar"));
  // Exactly one dialog, the search one, must have opened, and choosing the option has to close the
  // menu.
  EXPECT_EQ(opened, std::vector<std::string>{"20052"});
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
}

TEST_F(PlanningWindowTest, TheFocusedPlanShowsInTheSystemsHighlightColours) {
  controls::TWBrowse* browse = services::planningBrowse();
  ASSERT_NE(browse, nullptr);
  // The colours are asked of the system and not written as numbers, so the test holds under
  // whatever colour scheme it runs.
  EXPECT_EQ(browse->nClrBackFocus, gui::getSysColor(gui::COLOR_HIGHLIGHT));
  EXPECT_EQ(browse->nClrForeFocus, gui::getSysColor(gui::COLOR_HIGHLIGHTTEXT));
}

}  // namespace
