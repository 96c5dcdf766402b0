// The edit fields' clipboard: pasted numbers with either decimal separator, read-only refusals
// with the system's messages, the read-only colours and the multi-line context menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "base/settings.h"
#include "controls/edits/tget.h"
#include "controls/edits/tmultiget.h"
#include "controls/kit/tdialog.h"
#include "controls_test_support.h"
#include "gui/clipboard.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;

// The tests create edit fields in a dialog and call their clipboard methods directly, except one
// that sends real key events. Each field is bound to a local variable, so the results are checked
// in that variable as well as in the field's text. Refusals appear as modal boxes, which a handler
// installed beforehand records as title and text and then closes. The multi-line menu is read and
// triggered by item numbers that start at 1 and count the separators.
class GetClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
};

TEST_F(GetClipboardTest, APastedNumberIsReadWithEitherDecimalSeparator) {
  auto dlg = TDialog::New(0, 0, 200, 100, "Importe", {}, nullptr, true);
  // The separator that comes last is taken as the decimal one: both spellings give 1234.56, and
  // trailing blanks are ignored.
  for (const char* pasted : {"1.234,56", "1,234.56", "1.234,56   "}) {
    // Declared inside the loop, so each field starts from 0 and a value left by the previous round
    // can't pass for a successful paste.
    double amount = 0;
    auto get = TGet::New(0, 0, amount, *dlg, 100, 20, "999999.99", {}, true);
    int changes = 0;
    get->bChange = [&] { ++changes; };
    get->Paste(std::string(pasted));
    EXPECT_DOUBLE_EQ(amount, 1234.56) << pasted;
    // A paste counts as a single change, not one for each character.
    EXPECT_EQ(changes, 1);
    get->Paste(std::string());  // an empty text does nothing
    EXPECT_EQ(changes, 1);
  }
  dlg->End();
}

TEST_F(GetClipboardTest, ReadOnlyFieldsRefuseToCutWithTheSystemsMessages) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Notas", {}, nullptr, true);
  std::string code = "ABC";
  auto get = TGet::New(0, 0, code, *dlg, 100, 20, {}, {}, true);
  // The one-line field is made read-only after creation; the multi-line one below takes it as its
  // last argument.
  get->lReadOnly = true;
  std::string notes = "uno\r\ndos";
  auto memo = TMultiGet::New(30, 0, notes, *dlg, 150, 60, true, true);
  std::vector<std::string> boxes;
  // Each box has to be answered for the call that opened it to go on. The boxes are kept in order,
  // so the list also proves that each call showed exactly one.
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    boxes.push_back(run.title() + ": " + run.text());
    run.pressButton(1);
  });
  get->Cut();
  memo->Cut();
  memo->Del();
  // The titles differ on purpose between the two kinds of field: "No puede" for the one-line
  // field, "No se puede" for the multi-line one.
  EXPECT_EQ(boxes, (std::vector<std::string>{"No puede cortar: Este campo es de sólo lectura",
                                             "No se puede cortar: Este campo es de sólo lectura",
                                             "No se puede borrar: Este campo es de sólo lectura"}));
  EXPECT_EQ(code, "ABC");
  EXPECT_EQ(memo->cText(), "uno\r\ndos");
  dlg->End();
}

// The cut keys struck on a read-only one-line field, as real key events: each form of the cut shows
// the field's refusal and leaves the value; a copy shows nothing.
TEST_F(GetClipboardTest, CutKeysOnAReadOnlyFieldShowItsRefusal) {
  struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    std::vector<std::string> expected;
  };
  // The text column holds what a keyboard would send with the key: Ctrl+X carries control
  // character 0x18 and Ctrl+C carries 0x03, while Shift+Delete carries none.
  const std::vector<KeyCase> cases = {
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "\x18", {"No puede cortar: Este campo es de sólo lectura"}},
      {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "", {"No puede cortar: Este campo es de sólo lectura"}},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", {}},
  };
  for (const KeyCase& c : cases) {
    auto dlg = TDialog::New(0, 0, 200, 100, "Código", {}, nullptr, true);
    std::string code = "ABC";
    auto get = TGet::New(0, 0, code, *dlg, 100, 20, {}, {}, true);
    get->lReadOnly = true;
    get->Initiate();
    std::vector<std::string> boxes;
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      boxes.push_back(run.title() + ": " + run.text());
      run.pressButton(1);
    });
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
    (void)QApplication::sendEvent(get->widget(), &press);
    // An empty expected list makes the copy case fail if any box appears.
    EXPECT_EQ(boxes, c.expected) << c.name;
    EXPECT_EQ(code, "ABC") << c.name;
    EXPECT_EQ(get->cText(), "ABC") << c.name;
    dlg->End();
  }
}

TEST_F(GetClipboardTest, AReadOnlyFieldShowsGreyTextOnTheFaceUnlessColoured) {
  auto dlg = TDialog::New(0, 0, 200, 100, "Campos", {}, nullptr, true);
  std::string a = "A", b = "B";
  auto plain = TGet::New(0, 0, a, *dlg, 100, 20, {}, {}, true);
  auto coloured = TGet::New(30, 0, b, *dlg, 100, 20, {}, {}, true);
  // Both are read-only, so the only difference left is the colour set on the second one.
  plain->lReadOnly = coloured->lReadOnly = true;
  coloured->SetColor(gui::rgb(1, 2, 3), gui::rgb(4, 5, 6));
  plain->Initiate();
  coloured->Initiate();
  EXPECT_EQ(plain->nClrText(), gui::getSysColor(gui::COLOR_GRAYTEXT));
  EXPECT_EQ(plain->nClrPane(), gui::getSysColor(gui::COLOR_BTNFACE));
  // A colour set by the caller wins over the grey of a read-only field.
  EXPECT_EQ(coloured->nClrText(), gui::rgb(1, 2, 3));
  dlg->End();
}

TEST_F(GetClipboardTest, TheMultiLineContextMenuIsInSpanish) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Notas", {}, nullptr, true);
  std::string notes = "uno";
  auto memo = TMultiGet::New(0, 0, notes, *dlg, 150, 60, true, false);
  auto menu = memo->ContextMenu();
  std::vector<std::string> prompts;
  // Items count from 1, and a separator gives an empty prompt. That makes Cor&tar item 3, &Pegar
  // item 5 and Seleccionar to&do item 8.
  for (int i = 1; i <= menu->itemCount(); ++i) prompts.push_back(menu->itemPrompt(i));
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Deshacer", "", "Cor&tar", "&Copiar", "&Pegar", "&Eliminar", "",
                                               "Seleccionar to&do"}));
  EXPECT_FALSE(menu->isItemEnabled(3));  // nothing selected
  EXPECT_TRUE(menu->isItemEnabled(8));
  EXPECT_TRUE(menu->trigger(8));
  // A new menu is asked for after the selection, so that its enabled items reflect the new state.
  auto again = memo->ContextMenu();
  EXPECT_TRUE(again->isItemEnabled(3));  // all selected now
  dlg->End();
}

TEST_F(GetClipboardTest, AMemosCopiedLinesEndInCrLfAndPastedLinesComeBackAsLines) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Notas", {}, nullptr, true);
  std::string notes = "uno\r\ndos\r\ntres";
  auto memo = TMultiGet::New(0, 0, notes, *dlg, 150, 60, true, false);
  int changes = 0;
  memo->bChange = [&] { ++changes; };
  auto menu = memo->ContextMenu();
  ASSERT_TRUE(menu->trigger(8));  // Seleccionar todo
  memo->Copy();
  // Line ends must be CR LF on the clipboard, whatever the widget uses for its own lines.
  EXPECT_EQ(gui::clipboardText(), "uno\r\ndos\r\ntres");
  memo->Del();
  EXPECT_EQ(notes, "");
  // Only that a change was reported matters here, not how many.
  EXPECT_GT(changes, 0);
  ASSERT_TRUE(gui::setClipboardText("cuatro\r\ncinco"));
  auto again = memo->ContextMenu();
  ASSERT_TRUE(again->trigger(5));  // Pegar
  // The pasted text must reach the bound variable as well as the field, with its CR LF intact.
  EXPECT_EQ(notes, "cuatro\r\ncinco");
  EXPECT_EQ(memo->cText(), "cuatro\r\ncinco");
  dlg->End();
}

}  // namespace
