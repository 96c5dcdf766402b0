// The planning calendar's rules: the plans and concepts tables, the dates of a plan's year, painting
// days and rectangles, storing and finding plans, the plan's lock, and the agenda's indexes.
#include <gtest/gtest.h>

#include "base/date.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/dbfheader.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/startup_settings.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "os/clock.h"
#include "os/file.h"
#include "services/planning.h"
#include "services/planning_paint.h"
#include "services_test_support.h"

namespace {

using services::PlanCell;
using services::PlanValues;
using services::testing::ServicesTest;

// ---------------------------------------------------------------------------------------------
// Dates of a plan's year
// ---------------------------------------------------------------------------------------------

TEST(PlanningDatesTest, DaysAreComputedFromTheirNumbers) {
  // An expected year of 0 marks a row whose result must be an empty date. 29 February exists in
  // 2000, which divides by 400, but not in 1900, which divides by 100 alone. A year text of
  // blanks, of "0" or with a letter inside gives no date, while a leading space in " 2024" is
  // accepted.
  const struct {
    int day, month;
    const char* year;
    int expectedYear, expectedMonth, expectedDay;  // 0: no date
  } cases[] = {
      {29, 2, "2024", 2024, 2, 29}, {29, 2, "2023", 0, 0, 0},      {29, 2, "2000", 2000, 2, 29},
      {29, 2, "1900", 0, 0, 0},     {28, 2, "2023", 2023, 2, 28},  {30, 2, "2024", 0, 0, 0},
      {31, 12, "2023", 2023, 12, 31}, {31, 12, "2024", 2024, 12, 31}, {1, 1, "2024", 2024, 1, 1},
      {31, 4, "2024", 0, 0, 0},     {31, 6, "2024", 0, 0, 0},      {0, 1, "2024", 0, 0, 0},
      {1, 13, "2024", 0, 0, 0},     {1, 1, "    ", 0, 0, 0},       {1, 1, "20a4", 0, 0, 0},
      {1, 1, " 2024", 2024, 1, 1},  {1, 1, "0", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const base::Date d = services::DFECHA(c.day, c.month, c.year);
    // The zero rows leave the loop here, so makeDate is never asked to build a date from 0, 0, 0.
    if (c.expectedYear == 0) {
      EXPECT_TRUE(d.isEmpty()) << c.day << "-" << c.month << "-" << c.year;
      continue;
    }
    EXPECT_EQ(d, base::makeDate(c.expectedYear, c.expectedMonth, c.expectedDay)) << c.day << "-" << c.month << "-" << c.year;
  }
}

// The settings are shared by the whole process, so this test sets unfavourable values first and
// restores them at the end. The days 29, 13 and 31 are too big for a month, so a date built
// through text and read back as month first could not come out right.
TEST(PlanningDatesTest, DatesDoNotDependOnTheDateSettings) {
  // A date text read back under another format or without the century named another day.
  base::settings().dateFormat = "mm/dd/yy";
  base::settings().century = false;
  // With an epoch of 1900 a two-digit 24 would be read as 1924, so a lost century would show in
  // the comparison with 2024.
  base::settings().epoch = 1900;
  EXPECT_EQ(services::DFECHA(29, 2, "2024"), base::makeDate(2024, 2, 29));
  EXPECT_EQ(services::DFECHA(13, 1, "2030"), base::makeDate(2030, 1, 13));
  EXPECT_EQ(services::DFECHA(31, 12, "2023"), base::makeDate(2023, 12, 31));
  // The checks above are EXPECT and not ASSERT, so a failing one still reaches this line and the
  // changed settings don't leak into later tests.
  base::resetSettings();
}

// 1 January 2024 is a Monday, so the first seven rows walk one whole week from L to D, with X for
// Wednesday. An impossible date gives an empty text, not a letter.
TEST(PlanningDatesTest, WeekdayLetters) {
  const struct {
    int day, month;
    const char* year;
    const char* letter;
  } cases[] = {
      {1, 1, "2024", "L"},  {2, 1, "2024", "M"}, {3, 1, "2024", "X"},  {4, 1, "2024", "J"}, {5, 1, "2024", "V"},
      {6, 1, "2024", "S"},  {7, 1, "2024", "D"}, {29, 2, "2024", "J"}, {31, 12, "2023", "D"},
      {30, 2, "2024", ""},  {29, 2, "2023", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(services::CDEVLETRA(c.day, c.month, c.year), c.letter) << c.day << "-" << c.month << "-" << c.year;
}

// CREACAL writes C from Monday to Friday, D on Saturday and E on Sunday. Mind the argument order:
// key and setKey take the month first, while DFECHA and CDEVLETRA take the day first, so key(1, 6)
// is Saturday 6 January.
TEST(PlanningDatesTest, ANewYearFillsWorkingDaysSaturdaysAndSundays) {
  PlanValues plan;
  services::CREACAL("2024", plan);
  EXPECT_EQ(plan.cAnio, "2024");
  EXPECT_EQ(plan.key(1, 1), 'C');
  EXPECT_EQ(plan.key(1, 6), 'D');
  EXPECT_EQ(plan.key(1, 7), 'E');
  EXPECT_EQ(plan.key(2, 29), 'C');
  // CREACAL passes over days the year lacks, so the blanks found here are what a new PlanValues
  // already held.
  EXPECT_EQ(plan.key(2, 30), ' ');
  EXPECT_EQ(plan.key(2, 31), ' ');
  EXPECT_EQ(plan.key(4, 31), ' ');
  EXPECT_EQ(plan.key(12, 31), 'C');
  // 2023 has no 29 February: the day keeps what it held.
  PlanValues other;
  // The mark is set before the fill, so a day that was skipped can be told from one that was
  // written with a blank.
  other.setKey(2, 29, 'A');
  services::CREACAL("2023", other);
  EXPECT_EQ(other.key(2, 29), 'A');
  EXPECT_EQ(other.key(12, 31), 'E');
}

TEST(PlanningDatesTest, AcceptingTheYearAgainResetsPaintedDays) {
  PlanValues plan;
  services::CREACAL("2024", plan);
  // A Monday and a Saturday are painted, so the second CREACAL has to work out each day again:
  // back to C for the first and to D for the other. Painted days do not survive it, even for the
  // same year.
  plan.setKey(1, 1, 'A');
  plan.setKey(1, 6, 'B');
  services::CREACAL("2024", plan);
  EXPECT_EQ(plan.key(1, 1), 'C');
  EXPECT_EQ(plan.key(1, 6), 'D');
}

// ---------------------------------------------------------------------------------------------
// Painting days
// ---------------------------------------------------------------------------------------------

// A grid of 31 x 12 cells of 10 x 10 pixels at (20, 30) of the dialog.
constexpr services::GridGeometry kGrid{20, 30, 310, 120};
// The point at the middle of a cell, as (row, column) of the dialog.
int rowOf(int month) { return kGrid.nTop + (month - 1) * 10 + 5; }
// The left edge is 30 and columns are 10 wide, so day 1 gives 35 and day 31 gives 335, both inside
// the grid, which ends at 340.
int colOf(int day) { return kGrid.nLeft + (day - 1) * 10 + 5; }
constexpr unsigned kClick = gui::MK_LBUTTON;
// The Shift flag changes what a click means to LPINCHAR: without it one day is painted, with it
// the click marks a corner of a rectangle.
constexpr unsigned kShiftClick = gui::MK_LBUTTON | gui::MK_SHIFT;

// The painter works on the plan it is given, so tests read the results straight from plan. Members
// are built in the order they are declared, so plan has to stay above painter. The timer callback
// captures this, so a fixture must not be copied or moved.
struct PainterFixture {
  PlanValues plan;
  services::PlanPainter painter{plan, kGrid};
  // Records each request to start (true) or stop (false) the blink timer; no real timer runs, and
  // tests call PARPADEA themselves for each beat.
  std::vector<bool> timer;
  PainterFixture() {
    services::CREACAL("2024", plan);
    // The key A is what gets stored in the plan, and 128 is the colour shown for it.
    painter.setConcept({'A', "Festivo nacional", 128});
    painter.onBlinkTimer = [this](bool on) { timer.push_back(on); };
  }
};

// The grid covers rows 20 to 140 and columns 30 to 340. A point on one of these four edges belongs
// to no cell, so (20, 35) gives nothing, while (21, 31), one pixel inside the corner, is already 1
// January.
TEST(PlanningPaintTest, TheCellUnderThePointer) {
  const struct {
    int row, col;
    int month, day;  // 0: no cell
  } cases[] = {
      {rowOf(1), colOf(1), 1, 1},   {rowOf(12), colOf(31), 12, 31}, {rowOf(3), colOf(15), 3, 15},
      {20, colOf(1), 0, 0},         {rowOf(1), 30, 0, 0},            {140, colOf(1), 0, 0},
      {rowOf(1), 340, 0, 0},        {10, 10, 0, 0},                  {21, 31, 1, 1},
  };
  for (const auto& c : cases) {
    const std::optional<PlanCell> cell = kGrid.cellAt(c.row, c.col);
    if (c.month == 0) {
      EXPECT_FALSE(cell) << c.row << "," << c.col;
      continue;
    }
    // An ASSERT, because reading the value of an empty optional below would be undefined
    // behaviour.
    ASSERT_TRUE(cell) << c.row << "," << c.col;
    EXPECT_EQ(*cell, (PlanCell{c.month, c.day})) << c.row << "," << c.col;
  }
}

TEST(PlanningPaintTest, AClickPaintsAndStoresOneDay) {
  PainterFixture f;
  f.painter.LPINCHAR(rowOf(1), colOf(1), kClick);
  EXPECT_EQ(f.plan.key(1, 1), 'A');
  EXPECT_EQ(f.plan.key(1, 2), 'C');
  EXPECT_FALSE(f.painter.isBlinking());
}

TEST(PlanningPaintTest, ClicksOutsideTheGridOrOnImpossibleDaysChangeNothing) {
  PainterFixture f;
  // A copy of the whole calendar, so a change to any day would be noticed, not just one to the
  // days clicked.
  const PlanValues before = f.plan;
  f.painter.LPINCHAR(rowOf(2), colOf(30), kClick);
  f.painter.LPINCHAR(rowOf(4), colOf(31), kClick);
  f.painter.LPINCHAR(5, 5, kClick);
  // A first Shift click on 30 February must not start a rectangle either; that is why the timer
  // list is expected to be empty and not to hold a start and a stop.
  f.painter.LPINCHAR(rowOf(2), colOf(30), kShiftClick);
  EXPECT_EQ(f.plan.aMeses, before.aMeses);
  EXPECT_FALSE(f.painter.isBlinking());
  EXPECT_TRUE(f.timer.empty());
}

TEST(PlanningPaintTest, AConceptWithoutKeyPaintsNothing) {
  PainterFixture f;
  // A blank key stands for no concept chosen. Painting with it would otherwise erase the day.
  f.painter.setConcept({' ', "", 0});
  const PlanValues before = f.plan;
  f.painter.LPINCHAR(rowOf(1), colOf(1), kClick);
  EXPECT_EQ(f.plan.aMeses, before.aMeses);
}

TEST(PlanningPaintTest, TwoShiftClicksPaintTheRectangleOfMonthsAndDays) {
  PainterFixture f;
  // 3 March first: shown, blinking, not stored.
  f.painter.LPINCHAR(rowOf(3), colOf(3), kShiftClick);
  EXPECT_TRUE(f.painter.isBlinking());
  EXPECT_EQ(f.painter.blinkingCell(), (PlanCell{3, 3}));
  EXPECT_EQ(f.plan.key(3, 3), 'E');  // 3 March 2024 is a Sunday
  // The first corner asks for the timer to start, and the second click below asks for it to stop,
  // so requests come in pairs.
  EXPECT_EQ(f.timer, std::vector<bool>{true});
  // Then 1 January: the three months by three days.
  f.painter.LPINCHAR(rowOf(1), colOf(1), kShiftClick);
  EXPECT_FALSE(f.painter.isBlinking());
  EXPECT_EQ(f.timer, (std::vector<bool>{true, false}));
  // The corners were given backwards, (3, 3) and then (1, 1), so the painter has to put months and
  // days in order before filling. All nine cells from 1 January to 3 March must hold A.
  for (int m = 1; m <= 3; ++m)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(f.plan.key(m, d), 'A') << d << "-" << m;
  // One cell past the rectangle on each side: 4 January and 1 April 2024 are a Thursday and a
  // Monday, so both keep the C of the yearly fill.
  EXPECT_EQ(f.plan.key(1, 4), 'C');
  EXPECT_EQ(f.plan.key(4, 1), 'C');
}

// The corners 28 January and 31 March span three months by four days, twelve cells. February 2024
// has just the 28th and 29th of them, so ten days are painted and the two missing ones stay blank.
TEST(PlanningPaintTest, ARectangleSkipsTheDaysTheYearDoesNotHave) {
  PainterFixture f;
  f.painter.LPINCHAR(rowOf(1), colOf(28), kShiftClick);
  f.painter.LPINCHAR(rowOf(3), colOf(31), kShiftClick);
  EXPECT_EQ(f.plan.key(2, 29), 'A');
  EXPECT_EQ(f.plan.key(2, 30), ' ');
  EXPECT_EQ(f.plan.key(2, 31), ' ');
  EXPECT_EQ(f.plan.key(3, 31), 'A');
}

TEST(PlanningPaintTest, AnotherClickWhileBlinkingRestoresTheCell) {
  PainterFixture f;
  // Collects the cells the painter asks to redraw. The callback is set before the first click, so
  // nothing is missed.
  std::vector<PlanCell> repainted;
  f.painter.onCellChanged = [&](PlanCell c) { repainted.push_back(c); };
  f.painter.LPINCHAR(rowOf(5), colOf(10), kShiftClick);
  // The blink starts on the concept's own colour, 128. Each PARPADEA swaps to the other colour, so
  // the first call gives white and the second brings 128 back.
  f.painter.PARPADEA();
  EXPECT_EQ(f.painter.blinkColour(), 0xFFFFFFu);
  f.painter.PARPADEA();
  EXPECT_EQ(f.painter.blinkColour(), 128u);
  f.painter.LPINCHAR(rowOf(1), colOf(1), kClick);
  EXPECT_FALSE(f.painter.isBlinking());
  // The pending corner was never stored, so 10 May 2024, a Friday, still holds its C.
  EXPECT_EQ(f.plan.key(5, 10), 'C');
  EXPECT_EQ(f.plan.key(1, 1), 'C');  // the click only ended the blink
  EXPECT_EQ(f.timer, (std::vector<bool>{true, false}));
  ASSERT_FALSE(repainted.empty());
  // The last cell redrawn must be the one that was blinking; otherwise it would stay on screen in
  // the concept's colour although the plan holds another key.
  EXPECT_EQ(repainted.back(), (PlanCell{5, 10}));
}

TEST(PlanningPaintTest, AWhiteConceptBlinksWithBlack) {
  PainterFixture f;
  // 16777215 is 0xFFFFFF, white. Swapping it with the usual white would show no blink at all, so
  // black is taken as the second colour.
  f.painter.setConcept({'P', "", 16777215});
  f.painter.LPINCHAR(rowOf(5), colOf(10), kShiftClick);
  EXPECT_EQ(f.painter.blinkColour(), 16777215u);
  f.painter.PARPADEA();
  EXPECT_EQ(f.painter.blinkColour(), 0u);
}

TEST(PlanningPaintTest, ThePictureShowsEachDayInItsConceptsColourWithItsLetter) {
  PlanValues plan;
  services::CREACAL("2024", plan);
  plan.setKey(1, 2, 'A');
  const auto& concepts = services::defaultConcepts();
  const gui::Bitmap picture = services::planGridPicture(kGrid, plan, concepts);
  // 31 columns of 10 pixels make 310 and 12 rows make 120; one more pixel each way holds the
  // closing line at the right and bottom.
  EXPECT_EQ(picture.width(), 311);
  EXPECT_EQ(picture.height(), 121);
  // Lines at the edges and between cells; the background past the days of February.
  EXPECT_EQ(picture.pixel(0, 5), 0u);
  EXPECT_EQ(picture.pixel(5, 0), 0u);
  EXPECT_EQ(picture.pixel(10, 5), 0u);
  EXPECT_EQ(picture.pixel(5, 10), 0u);
  EXPECT_EQ(picture.pixel(29 * 10 + 1, 10 + 1), services::kPlanGridBackground);  // 30 February
  // 1 January 2024, a Monday: a working day, colour 8421504, with a letter drawn on it.
  const gui::Rect jan1 = kGrid.cellRect({1, 1});
  // Rectangles from cellRect count from the picture's corner, not from the dialog's, so they can
  // be used directly as pixel positions.
  EXPECT_EQ(picture.pixel(jan1.left, jan1.top), 8421504u);
  // The exact shape of a letter depends on the font, so the test counts pixels that differ from
  // the ground colour and asks for more than none.
  int letterPixels = 0;
  for (int y = jan1.top; y < jan1.bottom; ++y)
    for (int x = jan1.left; x < jan1.right; ++x) letterPixels += picture.pixel(x, y) != 8421504u;
  EXPECT_GT(letterPixels, 0);
  // 2 January painted as a national holiday.
  const gui::Rect jan2 = kGrid.cellRect({1, 2});
  EXPECT_EQ(picture.pixel(jan2.left, jan2.top), 128u);
  // A blinking cell shows the colour it is given.
  const gui::Bitmap blinking = services::planGridPicture(kGrid, plan, concepts, PlanCell{1, 1}, 0xFFFFFF);
  EXPECT_EQ(blinking.pixel(jan1.left, jan1.top), 0xFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

class PlanningTablesTest : public ServicesTest {
 protected:
  // The start path has to be set before a table path is asked for, so the base set-up, which
  // provides the directory, runs first.
  void SetUp() override {
    ServicesTest::SetUp();
    frame::CPATHSTART(dir());
  }
  // Opens the plans table shared under an alias, order 1.
  dbf::WorkArea* openPlans(const char* alias = "PLANS") {
    // Separate aliases let one test hold the same table twice, as two users would. An area pointer
    // is good while its area stays open, so tests call this again after closeAllAreas.
    dbf::UseOptions o;
    o.alias = alias;
    if (!dbf::useTable(services::plansTablePath(), o)) return nullptr;
    dbf::WorkArea* area = dbf::currentArea();
    (void)area->setOrderNumber(1);
    return area;
  }
  // Needs the PLANS area open. A failing ASSERT in here ends just this helper, and the test that
  // called it goes on.
  void addPlan(const char* title, const char* year) {
    PlanValues v;
    v.cTitulo = title;
    services::CREACAL(year, v);
    // The last two arguments are new and view: true, false appends a record; false, false rewrites
    // the current one; false, true writes nothing.
    ASSERT_TRUE(services::ACTPLANN("PLANS", v, true, false));
  }
};

TEST_F(PlanningTablesTest, MissingTablesAreCreatedWithTheirTagsAndConcepts) {
  ASSERT_TRUE(services::CREAPLANNWIN());
  ASSERT_TRUE(dbf::useTable(services::conceptsTablePath()));
  dbf::WorkArea* concepts = dbf::currentArea();
  EXPECT_EQ(concepts->orderNumberOf("PlanWCon"), 1);
  const std::vector<services::PlanConcept> read = services::readConcepts("CONCPLAN");
  // The count is an ASSERT, since the loop below uses the same index for the concepts read and for
  // the default ones.
  ASSERT_EQ(read.size(), 16u);
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].cClave, services::defaultConcepts()[i].cClave);
    EXPECT_EQ(read[i].cConcep, services::defaultConcepts()[i].cConcep);
    EXPECT_EQ(read[i].nColor, services::defaultConcepts()[i].nColor);
  }
  dbf::WorkArea* plans = openPlans();
  ASSERT_NE(plans, nullptr);
  const auto orders = plans->orders();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].name, "PLANWTIT");
  // The index holds titles in capitals, which is why searches go through planTitleKey and find a
  // title however its letters are typed.
  EXPECT_EQ(orders[0].key, "Upper( cTitulo )");
  EXPECT_EQ(orders[1].name, "PLANWANI");
  EXPECT_EQ(plans->fieldLen(plans->fieldPos("cTitulo")), 35);
  // One character for each day of the longest month; shorter months leave the end blank.
  EXPECT_EQ(plans->fieldLen(plans->fieldPos("Mes12")), 31);
}

TEST_F(PlanningTablesTest, ExistingTablesAreKeptAndAMissingIndexRebuilt) {
  ASSERT_TRUE(services::CREAPLANNWIN());
  ASSERT_NE(openPlans(), nullptr);
  addPlan("Calendario", "2024");
  // The areas are closed first so the index file can be erased and later built anew.
  dbf::closeAllAreas();
  ASSERT_TRUE(os::eraseFile(services::plansTablePath() + ".cdx"));
  ASSERT_TRUE(services::CREAPLANNWIN());
  dbf::WorkArea* plans = openPlans();
  ASSERT_NE(plans, nullptr);
  EXPECT_EQ(plans->lastRec(), 1u);
  EXPECT_EQ(plans->orderCount(), 2);
  // Finding "calendario" shows that the rebuilt index holds the old record and is not merely
  // present in the file.
  EXPECT_TRUE(plans->seek(base::Value(services::planTitleKey("calendario")), false));
  ASSERT_TRUE(dbf::useTable(services::conceptsTablePath()));
  EXPECT_EQ(dbf::currentArea()->lastRec(), 16u);  // not appended twice
}

TEST_F(PlanningTablesTest, APaintedPlanIsStoredAndReadBack) {
  ASSERT_TRUE(services::CREAPLANNWIN());
  dbf::WorkArea* plans = openPlans();
  ASSERT_NE(plans, nullptr);
  PlanValues plan;
  plan.cTitulo = "Festivos de la oficina";
  services::CREACAL("2024", plan);
  services::PlanPainter painter(plan, kGrid);
  painter.setConcept({'B', "Festivo local", 65535});
  painter.LPINCHAR(rowOf(8), colOf(15), kClick);
  painter.setConcept({'A', "Festivo nacional", 128});
  // Both corners lie in December, so the rectangle is one row of three days, the 24th to the 26th;
  // the 27th, a Friday, has to stay C.
  painter.LPINCHAR(rowOf(12), colOf(24), kShiftClick);
  painter.LPINCHAR(rowOf(12), colOf(26), kShiftClick);
  ASSERT_TRUE(services::ACTPLANN("PLANS", plan, true, false));
  // Closing and opening again makes the checks read what was stored, through an area that knows
  // nothing of the earlier one.
  dbf::closeAllAreas();

  plans = openPlans();
  ASSERT_NE(plans, nullptr);
  ASSERT_TRUE(plans->seek(base::Value(services::planTitleKey("FESTIVOS DE LA OFICINA")), false));
  const PlanValues read = services::readPlan(*plans);
  EXPECT_EQ(read.cAnio, "2024");
  EXPECT_EQ(read.key(8, 15), 'B');
  EXPECT_EQ(read.key(12, 24), 'A');
  EXPECT_EQ(read.key(12, 25), 'A');
  EXPECT_EQ(read.key(12, 26), 'A');
  EXPECT_EQ(read.key(12, 27), 'C');
  EXPECT_EQ(read.aMeses, plan.aMeses);
  // A change rewrites the same record; a view writes nothing.
  PlanValues changed = read;
  changed.setKey(1, 1, 'A');
  // A change goes to the current record, so the area must still stand where the seek above left
  // it.
  ASSERT_TRUE(services::ACTPLANN("PLANS", changed, false, false));
  PlanValues viewed = changed;
  viewed.setKey(1, 2, 'A');
  ASSERT_TRUE(services::ACTPLANN("PLANS", viewed, false, true));
  EXPECT_EQ(plans->lastRec(), 1u);
  EXPECT_EQ(services::readPlan(*plans).key(1, 1), 'A');
  EXPECT_EQ(services::readPlan(*plans).key(1, 2), 'C');
}

// A plans table that refuses a month (an old one without December): a new plan leaves no record
// behind however often it is stored, a changed plan keeps its old values, and both say why.
TEST_F(PlanningTablesTest, APlanTheTableRefusesLeavesNothingHalfMade) {
  std::vector<dbf::FieldSpec> fields = {{"cTitulo", 'C', 35, 0}, {"cAnio", 'C', 4, 0}};
  // The loop stops at Mes11, so storing a plan fails at its last month, after other values could
  // already have been written.
  for (int m = 1; m <= 11; ++m) fields.push_back({"Mes" + std::to_string(m), 'C', 31, 0});
  ASSERT_TRUE(dbf::createTable(services::plansTablePath() + ".dbf", fields));
  dbf::WorkArea* plans = openPlans();
  ASSERT_NE(plans, nullptr);
  ASSERT_TRUE(plans->append());
  ASSERT_TRUE(plans->fieldPut("cTitulo", base::Value("Antiguo")));
  ASSERT_TRUE(plans->fieldPut("cAnio", base::Value("2023")));
  ASSERT_TRUE(plans->commit());
  ASSERT_TRUE(plans->unlock());
  PlanValues plan;
  plan.cTitulo = "Nuevo";
  services::CREACAL("2024", plan);
  // Lists the plans not marked deleted, as title/year, so a record that was appended and then
  // withdrawn does not count. It moves the record pointer, which is why the test goes back to
  // record 1 before trying a change.
  auto live = [plans] {
    std::vector<std::string> titles;
    for (bool more = plans->goTop(); more && !plans->eof(); more = plans->skip(1))
      if (!plans->deleted()) titles.push_back(base::trim(services::readPlan(*plans).cTitulo) + "/" + services::readPlan(*plans).cAnio);
    return titles;
  };
  for (int press = 1; press <= 2; ++press) {
    const services::PlanStore store = services::ACTPLANN("PLANS", plan, true, false);
    EXPECT_FALSE(store.stored) << press;
    EXPECT_EQ(store.cMessage, "No se ha podido guardar el planning; queda como estaba.");
    EXPECT_EQ(live(), (std::vector<std::string>{"Antiguo/2023"})) << press;
  }
  ASSERT_TRUE(plans->goTo(1));
  const services::PlanStore changed = services::ACTPLANN("PLANS", plan, false, false);
  EXPECT_FALSE(changed.stored);
  EXPECT_EQ(changed.cMessage, "No se ha podido guardar el planning; queda como estaba.");
  EXPECT_EQ(live(), (std::vector<std::string>{"Antiguo/2023"}));
}

TEST_F(PlanningTablesTest, ATitleIsSoughtWholeNotByItsBeginning) {
  ASSERT_TRUE(services::CREAPLANNWIN());
  ASSERT_NE(openPlans(), nullptr);
  addPlan("Plan 2024", "2024");
  addPlan("Plan", "2025");
  addPlan("Oficina central", "2024");
  // Presses the first button of each box shown while the guard lives, and the boxes are collected
  // in seen. Without an answer a modal box would hold the test up.
  auto guard = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  // "Plan" is taken; "Plan 2" and "Oficina" only begin titles that are taken: they are free.
  EXPECT_TRUE(services::LEXISTEP(services::planTitleKey("plan"), "Planning Duplicado"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Valor no aceptado");
  EXPECT_EQ(seen[0].text, "Planning Duplicado");
  EXPECT_FALSE(services::LEXISTEP(services::planTitleKey("Plan 2"), "Planning Duplicado"));
  EXPECT_FALSE(services::LEXISTEP(services::planTitleKey("Oficina"), "Planning Duplicado"));
  EXPECT_EQ(seen.size(), 1u);

  // The search finds the plan of the whole title, and a plan by its title's beginning.
  dbf::WorkArea* plans = dbf::areaOf("PLANS");
  // "plan  " matches a whole title once case and trailing blanks are set aside, so the 2025 plan
  // is found and not "Plan 2024". "Plan 20" below is no whole title, so the search falls back to a
  // beginning.
  ASSERT_TRUE(services::SEEPLAN("PLANS", 1, "plan  "));
  EXPECT_EQ(services::readPlan(*plans).cAnio, "2025");
  ASSERT_TRUE(services::SEEPLAN("PLANS", 1, "Plan 20"));
  EXPECT_EQ(services::readPlan(*plans).cAnio, "2024");
  ASSERT_TRUE(services::SEEPLAN("PLANS", 1, "ofi"));
  EXPECT_EQ(base::trim(services::readPlan(*plans).cTitulo), "Oficina central");
  EXPECT_EQ(plans->orderNumber(), 1);
  // Order 2 searches by year. Order 1 has to be back afterwards, so the list keeps its title
  // order.
  ASSERT_TRUE(services::SEEPLAN("PLANS", 2, "2025"));
  EXPECT_EQ(base::trim(services::readPlan(*plans).cTitulo), "Plan");
  EXPECT_EQ(plans->orderNumber(), 1);
}

TEST_F(PlanningTablesTest, ASearchWithoutResultSaysSoAndStays) {
  ASSERT_TRUE(services::CREAPLANNWIN());
  ASSERT_NE(openPlans(), nullptr);
  addPlan("Plan", "2024");
  addPlan("Zona norte", "2025");
  dbf::WorkArea* plans = dbf::areaOf("PLANS");
  ASSERT_TRUE(plans->goTop());
  // A search that fails has moved through the index, so the record number is kept here to check
  // that the user's place is restored.
  const std::uint32_t before = plans->recNo();
  auto guard = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  EXPECT_FALSE(services::SEEPLAN("PLANS", 1, "Nada"));
  EXPECT_FALSE(services::SEEPLAN("PLANS", 2, "1999"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Información");
  EXPECT_EQ(seen[0].text, "Registro no localizado");
  EXPECT_EQ(plans->recNo(), before);
}

TEST_F(PlanningTablesTest, APlansLockIsReleasedWhenItsHolderGoes) {
  ASSERT_TRUE(services::CREAPLANNWIN());
  ASSERT_NE(openPlans(), nullptr);
  addPlan("Plan", "2024");
  dbf::WorkArea* other = openPlans("OTHER");
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->goTop());
  dbf::WorkArea* plans = dbf::areaOf("PLANS");
  ASSERT_TRUE(plans->goTop());
  {
    // The lock lives as long as this block; its destructor releases the record at the closing
    // brace with no explicit call, which the other handle's rLock then confirms.
    services::PlanLock lock;
    ASSERT_TRUE(lock.acquire("PLANS"));
    EXPECT_TRUE(lock.isHeld());
    EXPECT_FALSE(other->rLock());  // a second handle cannot have it meanwhile
  }
  EXPECT_TRUE(other->rLock());
  (void)other->unlock();
  // Held by the second handle: the first cannot take it, and says so.
  ASSERT_TRUE(other->rLock());
  os::ManualClock clock;  // the retries advance it instead of waiting
  auto guard = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  services::PlanLock lock;
  EXPECT_FALSE(lock.acquire("PLANS"));
  EXPECT_FALSE(lock.isHeld());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().text, frame::testing::shown("El registro que se intenta procesar está bloqueado"));
}

// ---------------------------------------------------------------------------------------------
// The agenda's indexes
// ---------------------------------------------------------------------------------------------

class AgendaIndexTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    frame::CPATHSTART(dir());
    // Hides deleted records, so the third row of the agenda below, which carries a deletion mark,
    // is out of sight before the rebuild.
    base::settings().deleted = true;
    using base::Value;
    ASSERT_TRUE(fixtures::makeTable(path("Agenda.dbf"), {{"cApellidos", 'C', 40, 0}, {"cClave", 'C', 10, 0},
                                                         {"cCodPostal", 'C', 5, 0}},
                                    {{Value("Zapata"), Value("Z1"), Value("28001")},
                                     {Value("alonso"), Value("A1"), Value("08002")},
                                     {Value("Borrado"), Value("B1"), Value("41003"), Value(true)}}));
    // The codes are stored as 2 and then 1, so finding code 1 in a test needs a working index and
    // not just the first record.
    for (const char* t : {"FmtAge1.dbf", "FmtAge2.dbf", "FmtAge3.dbf"})
      ASSERT_TRUE(fixtures::makeTable(path(t), {{"nCodFmt", 'N', 3, 0}, {"cNombre", 'C', 30, 0}},
                                      {{Value(2.0), Value("Dos")}, {Value(1.0), Value("Uno")}}));
  }
};

TEST_F(AgendaIndexTest, TagsAreRebuiltUnderTheNamesTheFilesUse) {
  ASSERT_TRUE(services::NTXAGENDA());
  ASSERT_TRUE(dbf::useTable(path("Agenda")));
  dbf::WorkArea* agenda = dbf::currentArea();
  // Three records went in, one marked deleted; the rebuild removes that one for good.
  EXPECT_EQ(agenda->lastRec(), 2u);  // packed
  const auto orders = agenda->orders();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[2].name, "AGEPOS");
  EXPECT_EQ(orders[2].key, "cCodPostal ");
  ASSERT_TRUE(agenda->setOrderName("AgePos"));
  EXPECT_TRUE(agenda->seek(base::Value("08002"), false));
  ASSERT_TRUE(agenda->setOrderName("Agenda"));
  // The surname is stored as "alonso", so finding it in capitals shows that this index ignores
  // case.
  EXPECT_TRUE(agenda->seek(base::Value("ALONSO"), false));
  ASSERT_TRUE(agenda->setOrderName("AgeCla"));
  EXPECT_TRUE(agenda->seek(base::Value("Z1"), false));

  // The tag of FmtAge2 is named FmtAge3, unlike its table. Code that selects an order by name
  // depends on that spelling, so it has to be kept.
  const struct {
    const char* table;
    const char* tag;
  } cases[] = {{"FmtAge1", "FmtAge1"}, {"FmtAge2", "FmtAge3"}, {"FmtAge3", "FmtAge3"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(dbf::useTable(path(c.table))) << c.table;
    dbf::WorkArea* area = dbf::currentArea();
    EXPECT_EQ(area->orderCount(), 1) << c.table;
    EXPECT_TRUE(area->setOrderName(c.tag)) << c.table;
    EXPECT_TRUE(area->seek(base::Value(1.0), false)) << c.table;
    EXPECT_EQ(base::trim(area->fieldGet(2).text()), "Uno") << c.table;
  }
}

TEST_F(AgendaIndexTest, ATableInUseKeepsItsIndexAndTheOthersAreRebuilt) {
  ASSERT_TRUE(services::NTXAGENDA());
  // Leaving the table open here denies the rebuild the sole use it needs, while the clock below
  // lets its retries pass without real waiting.
  ASSERT_TRUE(dbf::useTable(path("FmtAge2")));  // another user has it open
  const std::string before = fixtures::readBytes(path("FmtAge2.cdx"));
  os::ManualClock clock;
  auto guard = acceptAll();
  // One table that can't be rebuilt makes the result false, yet the rest are still done, as
  // FmtAge3 shows at the end.
  EXPECT_FALSE(services::NTXAGENDA());
  EXPECT_EQ(fixtures::readBytes(path("FmtAge2.cdx")), before);
  ASSERT_TRUE(dbf::useTable(path("FmtAge3")));
  EXPECT_TRUE(dbf::currentArea()->setOrderName("FmtAge3"));
}

TEST_F(AgendaIndexTest, AMissingTableIsPassedOver) {
  ASSERT_TRUE(os::eraseFile(path("FmtAge1.dbf")));
  // A missing table is not a failure: the result stays true, no index file is made for it, and the
  // tables after it are still indexed.
  EXPECT_TRUE(services::NTXAGENDA());
  EXPECT_FALSE(os::fileExists(path("FmtAge1.cdx")));
  ASSERT_TRUE(dbf::useTable(path("FmtAge2")));
  EXPECT_TRUE(dbf::currentArea()->setOrderName("FmtAge3"));
}

}  // namespace
