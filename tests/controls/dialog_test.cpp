// A resource dialog built from its template, its controls bound by number, driven through the
// modal seam as a person would: typing into gets, checking, choosing, pressing buttons.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "base/error.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tcombobox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/kit/ttimer.h"
#include "controls/labels/tmeter.h"
#include "controls/pictures/tbitmap.h"
#include "controls/tabs/tfolder.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;

// In each control line the first number is the one that ReDefine and the modal handler use to find
// the control. Buttons 1 and 2 end a dialog with IDOK and IDCANCEL even when no code is bound to
// them. PAGINA1 and PAGINA2 are not opened on their own: they become the pages of the folder in
// CARPETA.
const char* kTemplates =
    "DIALOG CLIENTE 220 120\n"
    "  TITLE \"Ficha de cliente\"\n"
    "  LABEL     100   5   5  60 10 \"Código:\"\n"
    "  EDIT      101  70   5  60 12\n"
    "  EDIT      102  70  20  60 12\n"
    "  CHECKBOX  103   5  35  80 10 \"Con descuento\"\n"
    "  COMBOBOX  104  70  50  80 60\n"
    "  RADIO     105   5  65  50 10 \"Contado\" GROUP\n"
    "  RADIO     106  60  65  50 10 \"Recibo\"\n"
    "  METER     107   5  80 200 10\n"
    "  MULTIEDIT 108 140   5  70 40\n"
    "  DEFBUTTON   1  60 100  50 14 \"&Aceptar\"\n"
    "  BUTTON      2 120 100  50 14 \"Cancelar\"\n"
    "END\n"
    "DIALOG LISTA 200 120\n"
    "  BROWSE    110   5   5 190 90\n"
    "  BUTTON      1  75 100  50 14 \"Aceptar\"\n"
    "END\n"
    "DIALOG CARPETA 200 140\n"
    "  FOLDER    120   5   5 190 110\n"
    "  BUTTON      1  75 120  50 14 \"Aceptar\"\n"
    "END\n"
    "DIALOG PAGINA1 180 80\n"
    "  EDIT      201  10  10  80 12\n"
    "END\n"
    "DIALOG PAGINA2 180 80\n"
    "  CHECKBOX  202  10  10  80 10 \"Activo\"\n"
    "END\n";

// Each test starts from a reset kit with the templates registered afterwards. A template that
// fails to register stops the test in SetUp, before its body runs.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    ASSERT_TRUE(gui::registerDialogTemplates(kTemplates, "test").empty());
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
};

TEST_F(DialogTest, ACustomerCardIsFilledAndAccepted) {
  // The bound variables are declared before the dialog, so they outlive the controls and clauses
  // that refer to them. The five blanks also set the width of the field: typing "ab1" gives "AB1
  // ", raised to capitals by the "@!" picture.
  std::string code = "     ";
  double amount = 0;
  bool discount = false;
  std::string payment = "Contado";
  int way = 1;
  std::string notes;
  auto dlg = TDialog::Resource("CLIENTE");
  // This dialog has no parent window, so the second branch is taken and the label reads "Cliente:"
  // instead of the template's "Código:".
  TSay::ReDefine(100, dlg->oWnd() ? TextSource() : TextSource("Cliente:"), *dlg);
  auto oCode = TGet::ReDefine(101, code, *dlg, "@!", [&] { return !base::isBlank(code); });
  auto oAmount = TGet::ReDefine(102, amount, *dlg, "@E 999,999.99");
  // The clause reads the variable of the check box, so checking 103 enables the amount while the
  // dialog is running.
  oAmount->bWhen = [&] { return discount; };
  TCheckBox::ReDefine(103, discount, *dlg);
  TComboBox::ReDefine(104, payment, {"Contado", "Recibo", "Pagaré"}, *dlg);
  TRadMenu::ReDefine(way, *dlg, {105, 106});
  TMultiGet::ReDefine(108, notes, *dlg);
  TButton::ReDefine(1, [&] { dlg->End(gui::IDOK); }, *dlg);
  TButton::ReDefine(2, [&] { dlg->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);

  // The handler plays the person while Activate runs, so it has to be in place before that call.
  // It must also finish by closing the dialog through a button, as the result is compared with
  // IDOK.
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_EQ(run.title(), "Ficha de cliente");
    EXPECT_EQ(run.resourceName(), "CLIENTE");
    EXPECT_EQ(run.controlText(100), "Cliente:");
    EXPECT_EQ(run.controlText(104), "Contado");
    EXPECT_FALSE(run.control(102)->isControlEnabled());  // its when clause: no discount yet
    EXPECT_TRUE(run.typeText(101, "ab1"));
    EXPECT_TRUE(run.check(103, true));
    EXPECT_TRUE(run.control(102)->isControlEnabled());
    // With "@E" the point groups thousands and the comma marks decimals, both when typing and when
    // showing. The picture is ten characters wide, so 1234.5 appears as "1.234,50" with two blanks
    // in front.
    EXPECT_TRUE(run.typeText(102, "1.234,5"));
    // Selections count from 1, so 3 is "Pagaré". Pressing radio 106, the second number in the list
    // given to TRadMenu, likewise sets the variable to 2.
    EXPECT_TRUE(run.select(104, 3));
    EXPECT_TRUE(run.press(106));
    EXPECT_TRUE(run.typeText(108, "uno\r\ndos"));
    EXPECT_EQ(run.controlText(101), "AB1  ");
    EXPECT_EQ(run.controlText(102), "  1.234,50");
    EXPECT_TRUE(run.pressButton(1));
  });
  EXPECT_EQ(dlg->Activate(), gui::IDOK);
  EXPECT_EQ(code, "AB1  ");
  EXPECT_DOUBLE_EQ(amount, 1234.5);
  EXPECT_TRUE(discount);
  EXPECT_EQ(payment, "Pagaré");
  EXPECT_EQ(way, 2);
  EXPECT_EQ(notes, "uno\r\ndos");
}

// The valid clause runs when the button tries to take the focus, not while typing. That gives two
// calls in all: one refusal for the blank field and one pass for "X".
TEST_F(DialogTest, AFailedValidKeepsTheDialogOpenUntilTheFieldIsRight) {
  std::string code = "     ";
  auto dlg = TDialog::Resource("CLIENTE");
  int valids = 0;
  TGet::ReDefine(101, code, *dlg, "", [&] {
    ++valids;
    return !base::isBlank(code);
  });
  TButton::ReDefine(1, [&] { dlg->End(gui::IDOK); }, *dlg);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_TRUE(run.typeText(101, ""));
    EXPECT_FALSE(run.pressButton(1));  // the get refuses to let the focus go
    EXPECT_TRUE(run.isOpen());
    EXPECT_TRUE(run.typeText(101, "X"));
    EXPECT_TRUE(run.pressButton(1));
  });
  EXPECT_EQ(dlg->Activate(), gui::IDOK);
  EXPECT_EQ(code, "X    ");
  EXPECT_EQ(valids, 2);
}

TEST_F(DialogTest, ACancelButtonSkipsTheValidOfTheField) {
  std::string code = "     ";
  auto dlg = TDialog::Resource("CLIENTE");
  TGet::ReDefine(101, code, *dlg, "", [&] { return !base::isBlank(code); });
  // The last argument marks the button as a cancel button. With it the blank field, whose valid
  // clause would fail, does not hold the focus back.
  TButton::ReDefine(2, [&] { dlg->End(gui::IDCANCEL); }, *dlg, {}, {}, {}, true);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    run.typeText(101, "");
    EXPECT_TRUE(run.pressButton(2));
  });
  EXPECT_EQ(dlg->Activate(), gui::IDCANCEL);
}

TEST_F(DialogTest, UnboundStockButtonsEndWithTheirId) {
  auto dlg = TDialog::Resource("CLIENTE");
  gui::ScopedModalHandler handler([](gui::ModalRun& run) { run.press(2); });
  EXPECT_EQ(dlg->Activate(), gui::IDCANCEL);
  // The newer handler takes over while the first one is still in scope. The same dialog object can
  // be activated again after it has ended, and gives a fresh result.
  gui::ScopedModalHandler ok([](gui::ModalRun& run) { run.press(1); });
  EXPECT_EQ(dlg->Activate(), gui::IDOK);
}

TEST_F(DialogTest, TheDialogsValidClauseCanRefuseToEnd) {
  auto dlg = TDialog::Resource("CLIENTE");
  bool mayEnd = false;
  // The clause is asked at each attempt to end, so changing mayEnd between two presses is enough
  // to let the second one through.
  dlg->bValid = [&] { return mayEnd; };
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    run.pressButton(1);
    EXPECT_TRUE(run.isOpen());
    mayEnd = true;
    run.pressButton(1);
  });
  EXPECT_EQ(dlg->Activate(), gui::IDOK);
}

TEST_F(DialogTest, InitAndStartRunInTheirOrder) {
  auto dlg = TDialog::Resource("CLIENTE");
  std::vector<std::string> order;
  dlg->bInit = [&] { order.push_back("init"); };
  dlg->bStart = [&] { order.push_back("start"); };
  // The handler comes last: by the time it drives a dialog, both the init and the start clauses
  // have already run.
  gui::ScopedModalHandler handler([&](gui::ModalRun&) { order.push_back("handler"); });
  dlg->Activate();
  EXPECT_EQ(order, (std::vector<std::string>{"init", "start", "handler"}));
}

TEST_F(DialogTest, RedefiningANumberTheResourceLacksIsARuntimeError) {
  auto dlg = TDialog::Resource("CLIENTE");
  std::string x;
  // Three different mistakes raise the same error type: a number that the template lacks, a number
  // that belongs to another kind of control, and an unknown template name.
  EXPECT_THROW(TGet::ReDefine(999, x, *dlg), base::RuntimeError);
  EXPECT_THROW(TGet::ReDefine(103, x, *dlg), base::RuntimeError);  // a check box, not an edit
  EXPECT_THROW(TDialog::Resource("NO_EXISTE"), base::RuntimeError);
}

TEST_F(DialogTest, SayAndMeterShowWhatTheCodeSets) {
  auto dlg = TDialog::Resource("CLIENTE");
  // An empty text source leaves the text of the template in place, hence "Código:".
  auto say = TSay::ReDefine(100, TextSource(), *dlg);
  EXPECT_EQ(say->GetText(), "Código:");
  // Without a picture a fractional number is shown with two decimals and no thousands separator.
  // The value is set again after cPicture is assigned, so that the new picture is applied to it.
  say->SetValue(base::Value(1234.5));
  EXPECT_EQ(say->GetText(), "1234.50");
  say->cPicture = "@E 9,999.99";
  say->SetValue(base::Value(1234.5));
  EXPECT_EQ(say->GetText(), "1.234,50");
  // The total is 4, so a position of 1 is 25%, which the meter appends to its text.
  auto meter = TMeter::ReDefine(107, {}, 4, *dlg);
  meter->SetText("ACTUALIZANDO EMPRESAS");
  meter->Set(1);
  EXPECT_EQ(static_cast<gui::MeterWidget*>(meter->widget())->text(), "ACTUALIZANDO EMPRESAS 25%");
}

TEST_F(DialogTest, ABrowseOverAnArrayMovesItsCurrentRow) {
  auto dlg = TDialog::Resource("LISTA");
  auto source = ArraySource::fromValue(base::Value::makeArray({
      base::Value::makeArray({base::Value("01"), base::Value("Primera")}),
      base::Value::makeArray({base::Value("02"), base::Value("Segunda")}),
      base::Value::makeArray({base::Value("03"), base::Value(3.5)}),
  }));
  auto browse = TWBrowse::ReDefine(110, source, {"Cod.", "Nombre"}, {30, 185}, *dlg);
  int changes = 0;
  browse->bChange = [&] { ++changes; };
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    // Each row comes back as one string with its cells joined by tabs, and the number 3.5 is shown
    // as "3.50".
    EXPECT_EQ(run.control(110)->items(),
              (std::vector<std::string>{"01\tPrimera", "02\tSegunda", "03\t3.50"}));
    EXPECT_TRUE(run.select(110, 3));
    EXPECT_EQ(run.control(110)->selection(), 3);
    run.pressButton(1);
  });
  dlg->Activate();
  // The row chosen in the handler is still current after the dialog has ended, and the browse can
  // go on moving without it.
  EXPECT_EQ(browse->nAt(), 3);
  EXPECT_EQ(changes, 1);
  browse->GoUp();
  EXPECT_EQ(browse->nAt(), 2);
  browse->GoBottom();
  browse->GoDown();  // stays on the last row
  EXPECT_EQ(browse->nAt(), 3);
  // Only real moves count: the selection in the handler, GoUp from 3 to 2 and GoBottom back to 3.
  // GoDown on the last row leaves the row as it is and does not run bChange.
  EXPECT_EQ(changes, 3);
  // cellText takes a column counted from 1 and reads it from the current row, here row 3.
  EXPECT_EQ(source->cellText(2), "3.50");
}

TEST_F(DialogTest, ABrowsePaintsTheCurrentRowHighlighted) {
  auto dlg = TDialog::Resource("LISTA");
  auto source = std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"a"}, {"b"}, {"c"}});
  auto browse = TWBrowse::ReDefine(110, source, {"Letra"}, {60}, *dlg);
  // A list box of a resource scrolls its rows; its columns only when its style asks for it.
  ASSERT_TRUE(browse->vScrollBar());
  EXPECT_FALSE(browse->vScrollBar()->isHidden());
  EXPECT_EQ(browse->hScrollBar(), nullptr);
  browse->GoToRow(2);
  QImage image = browse->widget()->grab().toImage();
  // Skips the edge, the header and the first row, then goes half a row further, which lands in the
  // middle of row 2. Subtracting one row height below gives the middle of row 1.
  const int y = 2 + browse->nHeaderHeight() + browse->nRowHeight() + browse->nRowHeight() / 2;  // inside the edge
  // Without the focus the current row is on the browse's unfocused grey; the first row is of kind
  // "1" after the browse took its size: white.
  EXPECT_EQ(gui::fromQColor(image.pixelColor(40, y)), browse->nClrBackFocusNoFocused);
  EXPECT_EQ(gui::fromQColor(image.pixelColor(40, y - browse->nRowHeight())), browse->nClrPRow1);
  // Guards the two checks above: if both colours were the same, they would pass without any
  // highlight.
  EXPECT_NE(browse->nClrBackFocusNoFocused, browse->nClrPRow1);
}

TEST_F(DialogTest, FolderPagesAreDialogsWhoseControlsBindByNumber) {
  auto dlg = TDialog::Resource("CARPETA");
  auto folder = TFolder::ReDefine(120, {"&General", "&Otros"}, {"PAGINA1", "PAGINA2"}, *dlg);
  // Must be fatal, because the pages are indexed just below.
  ASSERT_EQ(folder->aDialogs.size(), 2u);
  std::string name = "          ";
  bool active = false;
  // Page controls bind to their page's dialog and not to the outer one. The handler still reaches
  // them by number through the outer dialog's run.
  TGet::ReDefine(201, name, *folder->aDialogs[0]);
  TCheckBox::ReDefine(202, active, *folder->aDialogs[1]);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_EQ(run.control(120)->items(), (std::vector<std::string>{"&General", "&Otros"}));
    EXPECT_TRUE(run.typeText(201, "Nombre"));
    // Brings the second page to the front before its check box is used; the folder's option then
    // stays at 2 after the dialog ends.
    EXPECT_TRUE(run.select(120, 2));
    EXPECT_TRUE(run.check(202, true));
    run.pressButton(1);
  });
  EXPECT_EQ(dlg->Activate(), gui::IDOK);
  EXPECT_EQ(name, "Nombre    ");
  EXPECT_TRUE(active);
  EXPECT_EQ(folder->nOption(), 2);
}

TEST_F(DialogTest, ADialogBuiltInCode) {
  std::string city = "        ";
  auto dlg = TDialog::New(0, 0, 150, 300, "Población", {}, nullptr, true);
  auto say = TSay::New(10, 10, "Población:", *dlg, {}, {}, false, false, false, true);
  TGet::New(10, 100, city, *dlg, 120, 20, "@!", {}, true);
  TButton::New(80, 110, "&Aceptar", *dlg, [&] { dlg->End(gui::IDOK); }, 80, 24, {}, true, true);
  // The first four arguments of New are top, left, bottom and right, so 300 gives the width and
  // 150 the height. They measure the whole window: the widget is smaller by the frame on both
  // sides and, in height, by the caption too.
  EXPECT_EQ(dlg->widget()->width(), 300 - 2 * gui::kDialogFrame);
  EXPECT_EQ(dlg->widget()->height(), 150 - gui::kCaptionHeight - 2 * gui::kDialogFrame);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_EQ(run.title(), "Población");
    EXPECT_EQ(run.buttons(), std::vector<std::string>{"&Aceptar"});
    // The get was made in code without a number of its own choosing, so it is found by its kind.
    for (int id : run.controlIds())
      if (run.control(id)->kind() == gui::ControlKind::Edit) run.typeText(id, "sevilla");
    run.pressButton(1);
  });
  EXPECT_EQ(dlg->Activate(), gui::IDOK);
  // The variable keeps its width of eight: seven letters and one blank.
  EXPECT_EQ(city, "SEVILLA ");
  EXPECT_EQ(say->GetText(), "Población:");
}

TEST_F(DialogTest, ANonModalDialogReturnsAtOnce) {
  auto dlg = TDialog::Resource("CLIENTE");
  // A false first argument makes the dialog non-modal: Activate returns 0 without waiting for an
  // answer. The result is therefore read from nResult once End has closed the dialog.
  EXPECT_EQ(dlg->Activate(false, true), 0);
  EXPECT_TRUE(dlg->IsVisible());
  EXPECT_TRUE(dlg->End(gui::IDOK));
  EXPECT_FALSE(dlg->IsVisible());
  EXPECT_EQ(dlg->nResult, gui::IDOK);
}

TEST_F(DialogTest, ATimerRunsItsActionUntilDeactivated) {
  int ticks = 0;
  // Declared before it is assigned because the action captures it by reference and ends the timer
  // from inside its own third tick.
  std::shared_ptr<TTimer> timer;
  timer = TTimer::New(1, [&] {
    if (++ticks == 3) timer->End();
  });
  timer->Activate();
  EXPECT_TRUE(timer->lActive());
  // Timers need the event loop, so events are run until the third tick has come; the limit makes a
  // timer that never fires fail the test instead of hanging it.
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return ticks >= 3; }, 2000));
  EXPECT_FALSE(timer->lActive());
  timer->Activate();  // an ended timer stays ended
  EXPECT_FALSE(timer->lActive());
}

TEST_F(DialogTest, BlocksServeAsClauses) {
  // Answers false on the first call and true from the second on, which shows that the condition
  // evaluates the block each time and does not keep its first answer.
  struct Counter : base::Block {
    int calls = 0;
    base::Value eval(std::span<base::Value>) override {
      ++calls;
      return base::Value(calls > 1);
    }
  };
  auto block = std::make_shared<Counter>();
  Condition c = toCondition(block);
  EXPECT_FALSE(c());
  EXPECT_TRUE(c());
  base::Value var("x");
  // One block serves both directions: called with an argument it stores it, called without one it
  // only reads. The pointer does not own its target, so the variable must outlive the block.
  struct SetGetBlock : base::Block {
    base::Value* target;
    explicit SetGetBlock(base::Value* t) : target(t) {}
    base::Value eval(std::span<base::Value> args) override {
      if (!args.empty()) *target = args[0];
      return *target;
    }
  };
  SetGet sg = SetGet::fromBlock(std::make_shared<SetGetBlock>(&var));
  sg.set(base::Value("nuevo"));
  EXPECT_EQ(var.text(), "nuevo");
  EXPECT_EQ(sg.get().text(), "nuevo");
}

// This test has no fixture, so it resets the global settings itself, first to start from the
// defaults and last so that its date format does not reach other tests.
TEST(TextOfValue, EveryKind) {
  base::resetSettings();
  base::settings().dateFormat = "dd-mm-yy";
  EXPECT_EQ(textOfValue(base::Value()), "");
  EXPECT_EQ(textOfValue(base::Value("hola")), "hola");
  EXPECT_EQ(textOfValue(base::Value(42)), "42");
  // Whole numbers show no decimals, while fractions are shown with two.
  EXPECT_EQ(textOfValue(base::Value(1.5)), "1.50");
  EXPECT_EQ(textOfValue(base::Value(true)), ".T.");
  EXPECT_EQ(textOfValue(base::Value(base::makeDate(2011, 3, 9))), "09-03-11");
  // Even an array without elements gives the placeholder text and not an empty string.
  EXPECT_EQ(textOfValue(base::Value::makeArray()), "{ ... }");
  base::resetSettings();
}

}  // namespace

namespace {

using namespace controls;

// Needs no templates: the dialogs of these tests are laid out in code.
class CodeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { controls::test_support::resetKit(); }
  void TearDown() override { controls::test_support::resetKit(); }
};

TEST_F(CodeDialogTest, AListBoxChoosesAnItemIntoItsVariable) {
  std::string chosen = "Dos     ";  // a padded field names the item "Dos"
  auto dlg = TDialog::New(0, 0, 200, 200, "Lista", {}, nullptr, true);
  auto list = TListBox::New(5, 5, chosen, {"Uno", "Dos", "Tres"}, 100, 80, *dlg, {}, true);
  // Trailing blanks are ignored when the initial value is matched, so "Dos     " finds item 2.
  // After a selection the variable holds the item's own text, "Tres", without padding.
  EXPECT_EQ(list->nAt(), 2);
  int doubleClicks = 0;
  list->bLDblClicked = [&] { ++doubleClicks; };
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    // Controls made in code get their number automatically, so it is taken from the object.
    EXPECT_TRUE(run.select(list->nId, 3));
    run.close();
  });
  dlg->Activate();
  EXPECT_EQ(chosen, "Tres");
  EXPECT_EQ(list->GetText(), "Tres");
  // Positions count from 1 here too, so this removes "Tres", the item that is currently chosen.
  list->Del(3);
  EXPECT_EQ(list->aItems.size(), 2u);
}

TEST_F(CodeDialogTest, ABitmapShowsAResourcePictureAndAnswersClicks) {
  gui::registerResourceBitmap("LOGO", gui::Bitmap(8, 8, gui::rgb(200, 0, 0)));
  auto dlg = TDialog::New(0, 0, 100, 100, "Logo", {}, nullptr, true);
  auto bmp = TBitmap::New(0, 0, 20, 20, "LOGO", {}, *dlg);
  int clicks = 0;
  bmp->bLClicked = [&](int, int, unsigned) { ++clicks; };
  QImage image = bmp->widget()->grab().toImage();
  EXPECT_EQ(gui::fromQColor(image.pixelColor(4, 4)), gui::rgb(200, 0, 0));
  // A failed load returns false and also drops the previous picture, so the old logo is not left
  // showing. The control still answers the click below without a picture.
  EXPECT_FALSE(bmp->LoadBitmap("NO_EXISTE"));
  EXPECT_TRUE(bmp->bitmap().isNull());
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_TRUE(run.press(bmp->nId));
    run.close();
  });
  dlg->Activate();
  EXPECT_EQ(clicks, 1);
}

TEST_F(CodeDialogTest, ControlsMadeInCodeAreNumberedFromOneHundred) {
  auto dlg = TDialog::New(0, 0, 100, 200, "", {}, nullptr, true);
  auto a = TSay::New(0, 0, "a", *dlg, {}, {}, false, false, false, true);
  auto b = TSay::New(20, 0, "b", *dlg, {}, {}, false, false, false, true);
  EXPECT_EQ(a->nId, 100);
  EXPECT_EQ(b->nId, 101);
  // The lookup by number returns the very object that New handed out, not another wrapper for the
  // same window.
  EXPECT_EQ(dlg->control(101), b);
}

}  // namespace
