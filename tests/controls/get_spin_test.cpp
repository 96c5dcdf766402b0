// The edit fields' spinner (date and number scrolling with bounds), the caret of a click, the file
// chooser of a field and the label that repaints under itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <QWidget>

#include "base/date.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/edits/get_rules.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls_test_support.h"
#include "gui/brush.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/sound.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"

namespace {

using namespace controls;
using base::makeDate;

// Holds one dialog as parent for the fields and counts beeps through the sound hook, which is how
// a refused step becomes visible to a test.
class GetSpinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    base::settings().dateFormat = "dd-mm-yy";
    dlg = TDialog::New(0, 0, 240, 120, "Fechas", {}, nullptr, true);
    // The hook captures this fixture, so the previous one is kept and put back in TearDown before
    // the fixture is destroyed.
    oldSound = gui::setSoundHook([this](unsigned) { ++beeps; });
  }
  void TearDown() override {
    gui::setSoundHook(oldSound);
    dlg->End();
    controls::test_support::resetKit();
  }
  std::shared_ptr<TDialog> dlg;
  std::function<void(unsigned)> oldSound;
  int beeps = 0;
};

// A field showing nothing but blanks and literals, or a lone 0, counts as empty, and the caret
// goes to its first place for typing: position 1 in "(   )", past the bracket, and 0 in the
// others. With real content the clicked position stands.
TEST(GetCaretRulesTest, AClickOnAnEmptyFieldPutsTheCaretAtItsStart) {
  struct Case {
    const char* shown;
    int clicked;
    int caret;
  } cases[] = {
      {"(   )", 4, 1}, {"  /  /  ", 5, 0}, {"  -  -  ", 6, 0}, {"         0", 8, 0}, {"        ", 3, 0},
      {"12-03-12", 4, 4}, {"(12) 345", 6, 6}, {"       10", 7, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(clickCaret(c.shown, c.clicked), c.caret) << c.shown;
}

// The second argument is the length of the shown date, so the year's selection runs from 6 to 8 or
// to 10 depending on two or four digits.
TEST(GetCaretRulesTest, AScrolledDatePartIsSelectedAgain) {
  EXPECT_EQ(datePartSelection('d', 8), (DatePartSelection{0, 2, 2}));
  EXPECT_EQ(datePartSelection('m', 8), (DatePartSelection{3, 5, 5}));
  EXPECT_EQ(datePartSelection('y', 8), (DatePartSelection{6, 8, 8}));
  EXPECT_EQ(datePartSelection('y', 10), (DatePartSelection{6, 10, 10}));
}

// Position 4 lies in the month of 31-01-12, so Inc gives 29-02-12, the day cut to February's
// length. Position 7 then moves the year to 28-02-13, and position 0 takes a day off.
TEST_F(GetSpinTest, TheMonthUnderTheCaretMovesAndStaysSelected) {
  // The field is bound to this variable, so each step is checked here as well as in the shown
  // text.
  base::Value date(makeDate(2012, 1, 31));
  auto get = TGet::New(0, 0, date, *dlg, 100, 20, {}, {}, true);
  int changes = 0;
  get->bChange = [&] { ++changes; };
  get->editor().setPos(4);
  get->Inc();
  EXPECT_EQ(date.date(), makeDate(2012, 2, 29));
  EXPECT_EQ(get->cText(), "29-02-12");
  EXPECT_EQ(changes, 1);
  auto* edit = static_cast<QLineEdit*>(get->widget());
  EXPECT_EQ(edit->selectionStart(), 3);
  EXPECT_EQ(edit->selectedText(), "02");
  get->editor().setPos(7);
  get->Inc();
  EXPECT_EQ(date.date(), makeDate(2013, 2, 28));
  get->editor().setPos(0);
  get->Dec();
  EXPECT_EQ(date.date(), makeDate(2013, 2, 27));
  EXPECT_EQ(beeps, 0);
}

// A step past a bound is dropped, not cut to the bound: from 15 March, Inc on the month would give
// 15 April, and the value stays at 15 March instead of going to the 31st.
TEST_F(GetSpinTest, PassingTheBoundsBeepsAndKeepsTheValue) {
  base::Value date(makeDate(2012, 3, 15));
  auto get = TGet::New(0, 0, date, *dlg, 100, 20, {}, {}, true);
  get->bMax = [] { return base::Value(makeDate(2012, 3, 31)); };
  get->bMin = [] { return base::Value(makeDate(2012, 3, 1)); };
  get->editor().setPos(3);
  get->Inc();  // 15 April is past the maximum
  EXPECT_EQ(date.date(), makeDate(2012, 3, 15));
  EXPECT_EQ(beeps, 1);
  get->Dec();  // 15 February is before the minimum
  EXPECT_EQ(date.date(), makeDate(2012, 3, 15));
  EXPECT_EQ(beeps, 2);
  // On the day part the same Inc gives 16 March, which is within the bounds, so the beep count
  // stays at 2.
  get->editor().setPos(0);
  get->Inc();
  EXPECT_EQ(date.date(), makeDate(2012, 3, 16));
  EXPECT_EQ(beeps, 2);
}

// In "999.99" position 5 steps by 0.1, taking 1.5 to 1.6, and position 1 steps by 1, taking 1.6 to
// 0.6.
TEST_F(GetSpinTest, ANumberMovesByTheDecimalUnderTheCaretOrByTheStep) {
  double amount = 1.5;
  auto get = TGet::New(0, 0, amount, *dlg, 100, 20, "999.99", {}, true);
  get->editor().setPos(5);  // the first decimal
  get->Inc();
  EXPECT_DOUBLE_EQ(amount, 1.6);
  // Rewriting the text after a step must not move the caret, or the next step would change another
  // digit.
  EXPECT_EQ(get->editor().pos(), 5);
  get->editor().setPos(1);
  get->Dec();
  EXPECT_DOUBLE_EQ(amount, 0.6);
  get->bMin = [] { return base::Value(0.0); };
  // 0.6 - 1 is below the minimum of 0, so this step beeps and leaves the amount alone.
  get->Dec();
  EXPECT_DOUBLE_EQ(amount, 0.6);
  EXPECT_EQ(beeps, 1);
}

TEST_F(GetSpinTest, TheArrowKeysSpinOnlyAFieldWithASpinner) {
  base::Value date(makeDate(2012, 3, 15));
  auto get = TGet::New(0, 0, date, *dlg, 100, 20, {}, {}, true);
  get->editor().setPos(0);
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  // The key goes straight to the widget's handler, so no focus or shown window is needed. With
  // lSpinner still unset the date must not move.
  static_cast<gui::EditWidget*>(get->widget())->onKey(&up);
  EXPECT_EQ(date.date(), makeDate(2012, 3, 15));
  get->lSpinner = true;
  static_cast<gui::EditWidget*>(get->widget())->onKey(&up);
  EXPECT_EQ(date.date(), makeDate(2012, 3, 16));
}

TEST_F(GetSpinTest, AChosenFileBecomesTheValue) {
  char pattern[] = "/tmp/zs_selfileXXXXXX";
  // mkdtemp writes the final name over the X's, which is why the pattern is a writable array.
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  ASSERT_TRUE(os::writeFileAtomically(root + "/Empresa.dbf", "x"));
  // The value has a fixed width of 60, and the chosen path must come back padded to it. That is
  // why the paths are trimmed before comparing.
  std::string file(60, ' ');
  auto get = TGet::New(0, 0, file, *dlg, 200, 20, {}, {}, true);
  std::string title;
  {
    // The handler has to be in place before SelFile, which opens the chooser and returns once it
    // is answered. The block ends its life before the next one is installed.
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      title = run.title();
      run.typeText(gui::kPathEdit, root + "/Empresa.dbf");
      run.pressButton(1);
    });
    EXPECT_TRUE(get->SelFile());
  }
  EXPECT_EQ(title, "Por favor, seleccione un fichero");
  EXPECT_EQ(base::trim(file), os::systemPath(root + "/Empresa.dbf"));
  EXPECT_EQ(file.size(), 60u);
  {
    // Button 2 cancels, so SelFile answers false and the path chosen earlier stays in the field.
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) { run.pressButton(2); });
    EXPECT_FALSE(get->SelFile("*.dbf", "Tabla"));
  }
  EXPECT_EQ(base::trim(file), os::systemPath(root + "/Empresa.dbf"));
  (void)os::removeTree(root);
}

// Draws a wide text, replaces it with a narrow one and counts pixels that differ from the dialog's
// colour where the wide text used to be.
TEST_F(GetSpinTest, ALabelsFormerTextLeavesNoTraceOnTheDialogsBackground) {
  dlg->SetColor(0, gui::rgb(40, 90, 160));
  auto say = TSay::New(10, 10, TextSource(std::string("WWWWWWWWWWWW")), *dlg, {}, {}, false, false, false, true);
  say->Move(10, 10, 150, 20);
  dlg->widget()->resize(240, 120);
  (void)dlg->widget()->grab();
  say->SetText("i");
  const QImage shot = dlg->widget()->grab().toImage();
  int foreign = 0;
  // The label starts at x = 10, so a lone "i" ends well before 40. From there on, inside the
  // label's 150 by 20 area, any other colour is left over from the W's.
  for (int x = 40; x < 150; ++x)
    for (int y = 12; y < 28; ++y)
      if (shot.pixelColor(x, y) != QColor(40, 90, 160)) ++foreign;
  EXPECT_EQ(foreign, 0);
}

}  // namespace
