// The planning calendar's windows: the plan dialog stores painted days, refuses a title in use, and
// leaves no lock behind whether it stores, is cancelled or only views; the search dialog; the menu
// action creates missing tables.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/registry.h"
#include "controls/font_chooser.h"
#include "controls/tdialog.h"
#include "controls/tfont.h"
#include "controls/twbrowse.h"
#include "dbf/workarea.h"
#include "frame/startup_settings.h"
#include "frame/views.h"
#include "gui/messages.h"
#include "os/clock.h"
#include "os/file.h"
#include "services/planning.h"
#include "services/planning_window.h"
#include "services_test_support.h"

namespace {

using services::PlanValues;

class PlanningWindowTest : public services::testing::ServicesTest {
 protected:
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
  void TearDown() override {
    services::resetPlanningWindows();
    ServicesTest::TearDown();
  }
  static bool addPlan(const char* title, const char* year) {
    dbf::UseOptions o;
    o.alias = "SETUP";
    if (!dbf::useTable(services::plansTablePath(), o)) return false;
    PlanValues v;
    v.cTitulo = title;
    services::CREACAL(year, v);
    const bool stored = services::ACTPLANN("SETUP", v, true, false);
    (void)dbf::closeArea(dbf::areaNumberOf("SETUP"));
    return stored;
  }
  // Makes the plan of that title current in the window's view.
  dbf::WorkArea* goToPlan(const char* title) {
    dbf::WorkArea* area = dbf::areaOf(services::plansAlias());
    EXPECT_NE(area, nullptr);
    if (!area) return nullptr;
    (void)area->setOrderNumber(1);
    EXPECT_TRUE(area->seek(base::Value(services::planTitleKey(title)), false)) << title;
    return area;
  }
  // Whether a second handle on the plans table can lock the plan of that title now.
  bool secondHandleCanLock(const char* title) {
    const int previous = dbf::currentAreaNumber();
    dbf::UseOptions o;
    o.alias = "SECOND";
    if (!dbf::useTable(services::plansTablePath(), o)) return false;
    dbf::WorkArea* other = dbf::currentArea();
    (void)other->setOrderNumber(1);
    bool locked = other->seek(base::Value(services::planTitleKey(title)), false) && other->rLock();
    (void)other->unlock();
    (void)dbf::closeArea(other->number());
    (void)dbf::selectArea(previous);
    return locked;
  }
  // The middle of a day's cell in the dialog.
  static std::pair<int, int> pointOf(const services::GridGeometry& g, int month, int day) {
    return {g.nTop + (month - 1) * g.rowHeight() + g.rowHeight() / 2, g.nLeft + (day - 1) * g.colWidth() + g.colWidth() / 2};
  }
};

TEST_F(PlanningWindowTest, TheLockIsReleasedWhenTheDialogIsCancelledOrOnlyViews) {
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
    ASSERT_NE(goToPlan("Plan"), nullptr);
    bool lockedMeanwhile = true;
    bool shown = false;
    auto guard = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20054") return run.close();
      shown = true;
      lockedMeanwhile = !secondHandleCanLock("Plan");
      c.end(run);
    });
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
  ASSERT_TRUE(other->rLock());
  ASSERT_NE(goToPlan("Plan"), nullptr);
  os::ManualClock clock;  // the lock's retries advance it instead of waiting
  auto guard = answerWith([](gui::ModalRun& run) { run.close(); });
  EXPECT_TRUE(services::INSPLANNING(false, false));
  for (const auto& s : seen) EXPECT_NE(s.resource, "20054");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().title, "Acceso denegado");
}

TEST_F(PlanningWindowTest, ANewPlanIsPaintedStoredAndReadBack) {
  auto guard = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20054") return run.pressButton(1), void();
    services::PlanDialogState* st = services::planDialog();
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(st->lNew);
    run.typeText(103, "Oficina");
    run.typeText(102, "2024");
    // A whole year typed fills the months at once.
    EXPECT_EQ(st->values.cAnio, "2024");
    EXPECT_EQ(st->values.key(1, 6), 'D');
    const services::GridGeometry& g = st->painter.geometry();
    ASSERT_GT(g.colWidth(), 0);
    ASSERT_GT(g.rowHeight(), 0);
    EXPECT_EQ(st->painter.currentConcept().cClave, 'A');
    const auto [r, c] = pointOf(g, 2, 29);
    st->painter.LPINCHAR(r, c, gui::MK_LBUTTON);
    const auto [r1, c1] = pointOf(g, 3, 3);
    const auto [r2, c2] = pointOf(g, 1, 1);
    st->painter.LPINCHAR(r1, c1, gui::MK_LBUTTON | gui::MK_SHIFT);
    st->painter.LPINCHAR(r2, c2, gui::MK_LBUTTON | gui::MK_SHIFT);
    // 1 January 2024 in the picture: the national holiday's colour.
    const gui::Rect jan1 = g.cellRect({1, 1});
    EXPECT_EQ(st->picture.pixel(jan1.left, jan1.top), 128u);
    run.press(550);
  });
  ASSERT_TRUE(services::INSPLANNING(true, false));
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
  std::string typed = "plan";
  auto guard = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20054") return run.pressButton(1), void();
    ++dialogs;
    run.typeText(103, typed);
    run.typeText(102, "2026");
    run.press(550);
    if (run.isOpen()) run.press(551);
  });
  ASSERT_TRUE(services::INSPLANNING(true, false));
  ASSERT_FALSE(seen.empty());
  bool refused = false;
  for (const auto& s : seen) refused = refused || (s.title == "Valor no aceptado" && s.text == "Planning Duplicado");
  EXPECT_TRUE(refused);
  EXPECT_EQ(dbf::areaOf(services::plansAlias())->lastRec(), 2u);
  // "Pla" only begins titles in use: it is stored.
  seen.clear();
  typed = "Pla";
  ASSERT_TRUE(services::INSPLANNING(true, false));
  for (const auto& s : seen) EXPECT_NE(s.text, "Planning Duplicado");
  EXPECT_EQ(dbf::areaOf(services::plansAlias())->lastRec(), 3u);
  EXPECT_EQ(dialogs, 2);
}

TEST_F(PlanningWindowTest, TheSearchDialogFindsByTitleOrYear) {
  auto guard = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() != "20052") return run.pressButton(1), void();
    run.press(102);
    run.typeText(104, "2025");
    run.press(550);
  });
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
  for (const auto& c : cases) {
    dbf::WorkArea* area = goToPlan("Plan");
    ASSERT_NE(area, nullptr);
    const std::uint32_t recno = area->recNo();
    auto guard = answerWith([&](gui::ModalRun& run) { run.press(c.button); });
    EXPECT_EQ(services::LBORRAP(), c.deleted) << c.button;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().resource, "20013");
    ASSERT_TRUE(area->goTo(recno));
    EXPECT_EQ(area->deleted(), c.deleted) << c.button;
    if (!c.deleted) {
      EXPECT_TRUE(secondHandleCanLock("Plan"));
    }
    seen.clear();
  }
}

TEST_F(PlanningWindowTest, TheFixedConceptsKeepTheirNames) {
  dbf::WorkArea* concepts = dbf::areaOf(services::conceptsAlias());
  ASSERT_NE(concepts, nullptr);
  const struct {
    const char* key;
    bool editable;
  } cases[] = {{"A", false}, {"E", false}, {"H", true}, {"R", true}};
  for (const auto& c : cases) {
    (void)concepts->setOrderNumber(1);
    ASSERT_TRUE(concepts->seek(base::Value(c.key), false)) << c.key;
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
  EXPECT_EQ(services::planningWindow()->cCaption, " Planning");
}

TEST(PlanningRegistrationTest, TheFrameworksCallsAreRegistered) {
  base::resetRegistry();
  services::registerServicesFunctions();
  for (const char* name : {"PLANNWIN", "CREAPLANNWIN", "AADCONCEP", "NTXAGENDA", "DFECHA", "CDEVLETRA"})
    EXPECT_TRUE(base::isFunction(name)) << name;
  base::Value args[] = {base::Value(29.0), base::Value(2.0), base::Value("2024")};
  EXPECT_EQ(base::callFunction("DFECHA", args).date(), base::makeDate(2024, 2, 29));
  base::resetRegistry();
}

}  // namespace

namespace {

class PlanningNoticeTest : public PlanningWindowTest {
 protected:
  void TearDown() override {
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
  return browse.oFont ? browse.oFont->font().logFont().height : 0;
}

TEST_F(PlanningWindowTest, TheFontsButtonSetsTheBrowsesFontWhenConfirmed) {
  controls::TWBrowse* browse = services::planningBrowse();
  ASSERT_NE(browse, nullptr);
  ASSERT_TRUE(browse->bKeyDown);
  const int before = fontHeight(*browse);
  std::vector<std::string> titles;
  {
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
  base::registerFunction("SETMNUOPEN", [&](base::Args a) {
    ticks.push_back(a[0].textOr("") + (a[1].logicalOr(false) ? "+" : "-"));
    return base::Value(true);
  });
  frame::NHANDLERS(2000);
  frame::CPATHSTART(dir());
  ASSERT_TRUE(services::PLANNWIN());
  EXPECT_EQ(ticks, std::vector<std::string>{"PlannWin+"});
  ASSERT_NE(services::planningWindow(), nullptr);
  EXPECT_TRUE(services::planningWindow()->End());
  EXPECT_EQ(ticks, (std::vector<std::string>{"PlannWin+", "PlannWin-"}));
  services::resetPlanningWindows();
}

}  // namespace
