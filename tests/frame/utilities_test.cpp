// Working date, month names and arithmetic, tokens, splitting, compiled texts, the leap out of a
// protected block, hexadecimal, random numbers, occurrence search and short paths.
#include <gtest/gtest.h>

#include <cmath>

#include "base/error.h"
#include "base/registry.h"
#include "base/settings.h"
#include "controls/edits/tget.h"
#include "frame/startup_settings.h"
#include "frame/utilities.h"
#include "frame_test_support.h"
#include "gui/modal.h"
#include "os/clock.h"

namespace {

using base::Date;
using base::makeDate;
using base::Value;
using frame::TextToken;
using frame::testing::FrameTest;

// Checks the utility functions one by one, then drives the working-date dialog through a scripted
// user. Before a test runs, the state the utilities keep between calls is reset and the date
// format and epoch are fixed, because the expected random numbers and dates depend on them. The
// dialog tests install a handler first and call DGETDATE afterwards: the handler runs while the
// dialog is open, and the boxes shown are then read from `seen`.
class UtilitiesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    frame::resetUtilityState();
    base::settings().dateFormat = "dd-mm-yy";
    base::settings().epoch = 1920;
  }
};

// "Septiembre" already has ten letters and gets no blank; "Enero " shows that the other names are
// not padded to a common width. Months outside 1 to 12 give an empty text, not an error.
TEST_F(UtilitiesTest, MonthNamesCarryOneTrailingBlankExceptSeptember) {
  EXPECT_EQ(frame::CMES(1), "Enero ");
  EXPECT_EQ(frame::CMES(9), "Septiembre");
  EXPECT_EQ(frame::CMES(12), "Diciembre ");
  EXPECT_EQ(frame::CMES(0), "");
  EXPECT_EQ(frame::CMES(13), "");
}

// The day is kept if the target month has it, otherwise the month's end is taken. For February
// that end is the 28th in leap years too: 31 Jan 2012 gives 28 Feb, while 29 Jan 2012 keeps its
// day and gives 29 Feb. December plus 12 is the rollover's edge: month 24 must become December of
// the next year, not month 0 of the one after. With the epoch at 1920 a two-digit 24 would mean
// 1924, so the 2024 case proves the century survives. An empty date stays empty.
TEST_F(UtilitiesTest, AddsMonthsKeepingTheDayOrTheMonthsEnd) {
  struct Case {
    const char* id;
    Date from;
    int months;
    Date expected;
  } cases[] = {
      {"plain", makeDate(2010, 3, 15), 1, makeDate(2010, 4, 15)},
      {"zero", makeDate(2010, 3, 15), 0, makeDate(2010, 3, 15)},
      {"year over", makeDate(2010, 11, 5), 3, makeDate(2011, 2, 5)},
      {"exact year", makeDate(2010, 12, 5), 12, makeDate(2011, 12, 5)},
      {"31 Jan to Feb", makeDate(2011, 1, 31), 1, makeDate(2011, 2, 28)},
      {"31 Jan to Feb, leap year", makeDate(2012, 1, 31), 1, makeDate(2012, 2, 28)},
      {"29 Jan to Feb, leap year", makeDate(2012, 1, 29), 1, makeDate(2012, 2, 29)},
      {"31 Mar to Apr", makeDate(2011, 3, 31), 1, makeDate(2011, 4, 30)},
      {"years past the epoch's century stay", makeDate(2024, 5, 10), 1, makeDate(2024, 6, 10)},
      {"backwards", makeDate(2011, 3, 31), -1, makeDate(2011, 2, 28)},
      {"backwards over a year", makeDate(2011, 1, 10), -2, makeDate(2010, 11, 10)},
      {"empty", Date{}, 3, Date{}},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::DADDMONTHS(c.from, c.months), c.expected) << c.id;
}

// The flag is true for text enclosed by two # marks, and the marks themselves are dropped. An
// empty unmarked token stands before a marked one, so "ab#X#cd" gives four tokens and "#A##B#"
// gives four as well. A mark that is never closed leaves its text unmarked, as "open" in "a#open".
// Empty input gives no tokens.
TEST_F(UtilitiesTest, TokensSplitMarkedAndPlainParts) {
  struct Case {
    const char* input;
    std::vector<TextToken> expected;
  } cases[] = {
      {"ab#X#cd", {{"ab", false}, {"", false}, {"X", true}, {"cd", false}}},
      {"#X#", {{"", false}, {"X", true}}},
      {"plain", {{"plain", false}}},
      {"", {}},
      {"a#open", {{"a", false}, {"", false}, {"open", false}}},
      {"#A##B#", {{"", false}, {"A", true}, {"", false}, {"B", true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::GETTOKENS(c.input), c.expected) << c.input;
  // Called by name the function can receive a value of another type; a number gives an empty array
  // instead of an error.
  Value notText[] = {Value(3)};
  EXPECT_TRUE(base::callFunction("GETTOKENS", notText).array()->empty());
}

// N separators give N + 1 pieces, so "a," ends in an empty piece and an empty text gives one empty
// piece, unlike GETTOKENS, which gives none. The separator is a comma unless the caller passes
// another.
TEST_F(UtilitiesTest, SplitsKeepingEmptyPieces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(frame::ASTR2ARRAY("a,b,c"), (V{"a", "b", "c"}));
  EXPECT_EQ(frame::ASTR2ARRAY("a,,b"), (V{"a", "", "b"}));
  EXPECT_EQ(frame::ASTR2ARRAY("a,"), (V{"a", ""}));
  EXPECT_EQ(frame::ASTR2ARRAY(""), (V{""}));
  EXPECT_EQ(frame::ASTR2ARRAY("1;2", ";"), (V{"1", "2"}));
}

TEST_F(UtilitiesTest, CompilesTextsIntoBlocks) {
  base::BlockPtr block = frame::STRTOCB("1 + 2");
  ASSERT_TRUE(block);
  EXPECT_EQ(block->eval({}).number(), 3);
  // The error comes from the compilation itself, not from a later eval, so a caller has to guard
  // the STRTOCB call.
  EXPECT_THROW(frame::STRTOCB("1 +"), base::RuntimeError);
}

TEST_F(UtilitiesTest, NumbersAsTextWithoutBlanks) {
  EXPECT_EQ(frame::STRTRIM(42), "42");
  // A fraction comes out with two decimals, a whole number with none.
  EXPECT_EQ(frame::STRTRIM(-3.5), "-3.50");
}

// runProtected returns true when its body runs to the end and false when a break cut it short. The
// break is raised inside the inner block, so the inner call returns false, the outer body goes on
// and the outer call returns true.
TEST_F(UtilitiesTest, BreakLeavesOnlyTheInnermostProtectedBlock) {
  bool afterInner = false;
  bool afterBreak = false;
  const bool outer = frame::runProtected([&] {
    const bool inner = frame::runProtected([&] {
      base::callFunction("DOBREAK");
      afterBreak = true;
    });
    EXPECT_FALSE(inner);
    afterInner = true;
  });
  EXPECT_TRUE(outer);
  EXPECT_TRUE(afterInner);
  EXPECT_FALSE(afterBreak);
}

// The table is read in both directions, so a new row needs the upper-case form without leading
// zeros that DECTOHEX writes. 4294967296 is 2 to the 32nd and would not fit a 32-bit integer. NHEX
// also takes lower and mixed case: "aB" is 10 x 16 + 11 = 171. Negative numbers become "0", and
// HEXVAL gives an empty text for 16, which is no single digit.
TEST_F(UtilitiesTest, HexadecimalBothWays) {
  struct Case {
    double n;
    const char* hex;
  } cases[] = {{0, "0"}, {9, "9"}, {10, "A"}, {15, "F"}, {16, "10"}, {255, "FF"}, {256, "100"}, {65535, "FFFF"},
               {4294967296.0, "100000000"}};
  for (const Case& c : cases) {
    EXPECT_EQ(frame::DECTOHEX(c.n), c.hex) << c.n;
    EXPECT_EQ(frame::NHEX(c.hex), c.n) << c.hex;
  }
  EXPECT_EQ(frame::NHEX("ff"), 255);
  EXPECT_EQ(frame::NHEX("aB"), 171);
  EXPECT_EQ(frame::NHEX(""), 0);
  EXPECT_EQ(frame::DECTOHEX(-5), "0");
  EXPECT_EQ(frame::HEXVAL(11), "B");
  EXPECT_EQ(frame::HEXVAL(16), "");
}

TEST_F(UtilitiesTest, RandomNumbersFollowTheSeedAndTheClock) {
  os::ManualClock clock({2011, 5, 2, 10, 0, 0, 0});  // 36000 seconds since midnight
  // First call: seed 36000; 36000 x 36000 mod 101 = 1296000000 mod 101.
  const int first = frame::NRANDOM(100);
  // The divisor is the limit plus one, so 100 itself can come out. Here 36000 mod 101 is 44, and
  // 44 x 44 = 1936 leaves 17. This holds only if no earlier call has left a seed, hence the reset
  // in SetUp.
  EXPECT_EQ(first, static_cast<int>(std::fmod(36000.0 * 36000.0, 101)));
  clock.advance(1500);  // 36001.5 seconds
  // The seed for the next call is the last result plus the seconds of that call: 17 + 36000 =
  // 36017. Then 36017 x 36001.5 mod 101 is 48.5, which is cut to 48, not rounded.
  const double seed = first + 36000.0;
  EXPECT_EQ(frame::NRANDOM(100), static_cast<int>(std::fmod(seed * 36001.5, 101)));
  // Both ends of the range belong to it: NRANDOM(6) may give seven different values, 0 to 6.
  for (int i = 0; i < 50; ++i) {
    clock.advance(37);
    const int r = frame::NRANDOM(6);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 6);
  }
}

// Positions count from 1, and 0 means not found. Occurrences may overlap: the second "aa" in
// "aaaa" starts at 2, not at 3. An empty search text and an occurrence number of 0 also give 0.
TEST_F(UtilitiesTest, FindsTheNthOccurrence) {
  struct Case {
    const char* text;
    const char* sub;
    int n;
    int expected;
  } cases[] = {
      {"a\\b\\c", "\\", 1, 2}, {"a\\b\\c", "\\", 2, 4}, {"a\\b\\c", "\\", 3, 0},
      {"aaaa", "aa", 2, 2},    {"aaaa", "aa", 3, 3},    {"abc", "", 1, 0},     {"abc", "b", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::FINDCHAR(c.text, c.sub, c.n), c.expected) << c.text << " " << c.n;
}

TEST_F(UtilitiesTest, ShortPathKeepsTheLastComponent) {
  EXPECT_EQ(frame::LFN2SFNEX(""), "");
  EXPECT_EQ(frame::LFN2SFNEX("Fichero largo.dbf"), "Fichero largo.dbf");
  EXPECT_EQ(frame::LFN2SFNEX("C:\\Mis datos\\Fichero largo.dbf"), "C:\\Mis datos\\Fichero largo.dbf");
}

// The & that marks the menu's shortcut letter has to survive as well.
TEST_F(UtilitiesTest, TranslationIsTheTextItself) {
  EXPECT_EQ(frame::TRADUCE("Fichero"), "Fichero");
  EXPECT_EQ(frame::EVALTEXTOMENU("&Salir"), "&Salir");
}

// ---- The working-date dialog ------------------------------------------------------------------

// The edit field of the dialog: the one control whose text reads as a date.
int dateFieldOf(gui::ModalRun& run) {
  // The field is recognised by the shape dd-mm-yyyy: ten characters with a dash at index 2. That
  // works only while the dialog has four-digit years in force; with dd-mm-yy the text has eight
  // characters. The length is tested first, so index 2 is never read from a shorter text.
  for (int id : run.controlIds())
    if (run.controlText(id).size() == 10 && run.controlText(id)[2] == '-') return id;
  return 0;
}

// The dialog switches the date format to four-digit years while it is open and puts the caller's
// format back afterwards, so the format is sampled inside the handler and again after the call.
TEST_F(UtilitiesTest, AcceptedDateBecomesTheWorkingDate) {
  frame::DSETDATE(makeDate(2011, 4, 1));
  std::string shownDate;
  std::string formatDuringDialog;
  auto handler = answerWith([&](gui::ModalRun& run) {
    formatDuringDialog = base::settings().dateFormat;
    const int field = dateFieldOf(run);
    // A failed assertion here leaves the handler, not the test.
    ASSERT_NE(field, 0);
    shownDate = run.controlText(field);
    ASSERT_TRUE(run.typeText(field, "15-06-2011"));
    const std::vector<std::string> buttons = run.buttons();
    // Buttons are pressed by a position that counts from 1, while the list of captions counts from
    // 0.
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == "&Aceptar") run.pressButton(static_cast<int>(i) + 1);
  });
  const Value answer = frame::DGETDATE();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Cambio fecha de trabajo");
  EXPECT_EQ(shownDate, "01-04-2011");
  EXPECT_EQ(formatDuringDialog, "dd-mm-yyyy");
  EXPECT_EQ(base::settings().dateFormat, "dd-mm-yy");
  EXPECT_EQ(answer.date(), makeDate(2011, 6, 15));
  // Without an argument DSETDATE reads the working date, which shows that the dialog stored the
  // answer as well as returning it.
  EXPECT_EQ(frame::DSETDATE(), makeDate(2011, 6, 15));
}

// The new date is typed before closing, so the test proves that the typed text is discarded. The
// date format has to come back on this way out too.
TEST_F(UtilitiesTest, CancelledDialogKeepsTheWorkingDate) {
  frame::DSETDATE(makeDate(2011, 4, 1));
  auto handler = answerWith([](gui::ModalRun& run) {
    run.typeText(dateFieldOf(run), "15-06-2011");
    run.close();
  });
  EXPECT_EQ(frame::DGETDATE().date(), makeDate(2011, 4, 1));
  EXPECT_EQ(base::settings().dateFormat, "dd-mm-yy");
}

// The access function is replaced by one that answers "0", which refuses the option. DGETDATE then
// returns the logical false instead of a date, so callers must look at the type of the answer
// before using it as a date.
TEST_F(UtilitiesTest, NoAccessToTheOptionShowsNoDialog) {
  std::string asked;
  base::registerFunction("CACCESOMENU", base::Effects::None, [&](base::Args a) {
    asked = a[0].text();
    return Value("0");
  });
  auto handler = acceptAll();
  const Value answer = frame::DGETDATE();
  EXPECT_EQ(asked, "dGetDate");
  EXPECT_TRUE(answer.isLogical() && !answer.logical());
  EXPECT_TRUE(seen.empty());
}

TEST_F(UtilitiesTest, TheCalendarButtonAsksTheDatePicker) {
  frame::DSETDATE(makeDate(2011, 4, 1));
  std::string title;
  base::registerFunction("QZ_MSGDATE", base::Effects::None, [&](base::Args a) {
    title = a[1].text();
    return Value(makeDate(2011, 12, 24));
  });
  // The calendar button has no caption and is found by that. It is pressed in a loop of its own,
  // before Aceptar, so the picked date is in the field when the dialog closes, whatever the order
  // of the buttons.
  auto handler = answerWith([](gui::ModalRun& run) {
    const std::vector<std::string> buttons = run.buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i].empty()) run.pressButton(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == "&Aceptar") run.pressButton(static_cast<int>(i) + 1);
  });
  EXPECT_EQ(frame::DGETDATE().date(), makeDate(2011, 12, 24));
  EXPECT_EQ(title, "Seleccione fecha");
}

}  // namespace
