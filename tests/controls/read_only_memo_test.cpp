// The read-only multi-line edit: the keys it swallows, Esc passed on inside a modal dialog only, keys
// that reach it leaving the text as it was, and its popup with copy and select-all alone enabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "base/settings.h"
#include "controls/edits/tmultigetex.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/clipboard.h"
#include "gui/reset.h"

namespace {

using namespace controls;

class ReadOnlyMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
  // Sends the press alone, without a release. The text argument matters: it is what an edit would
  // insert, so a typing key needs it, while Delete can go without. The event is handled before
  // this returns.
  static void press(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
  }
};

// KeyDown is static and decides from the key and its modifiers alone, so no memo is needed. True
// means swallowed: Shift+Insert would paste and is stopped, while Insert alone, Ctrl+C and the
// arrow pass.
TEST_F(ReadOnlyMemoTest, TheKeysThatWouldChangeTheTextAreSwallowed) {
  struct Case {
    int key;
    bool shift, ctrl, swallowed;
  };
  const Case cases[] = {
      {TMultiGetEx::kInsert, true, false, true},   {TMultiGetEx::kInsert, false, false, false},
      {'V', false, true, true},                    {'X', false, true, true},
      {'C', false, true, false},                   {'V', false, false, false},
      {TMultiGetEx::kDelete, false, false, true},  {37, false, false, false},  // the left arrow
  };
  for (const Case& c : cases)
    EXPECT_EQ(TMultiGetEx::KeyDown(c.key, c.shift, c.ctrl), c.swallowed) << c.key << c.shift << c.ctrl;
}

// KeyChar answers true for a swallowed key. Esc gives false only while the owner is a dialog with
// lModal set; in the same dialog without it, or in a plain window, it is swallowed like a letter.
TEST_F(ReadOnlyMemoTest, EscIsPassedOnOnlyInsideAModalDialog) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Condiciones", {}, nullptr, true);
  std::string text = "uno";
  auto memo = TMultiGetEx::New(0, 0, text, *dlg, 150, 60, true);
  EXPECT_FALSE(memo->KeyChar(TMultiGetEx::kEscape));
  EXPECT_TRUE(memo->KeyChar('a'));
  EXPECT_TRUE(memo->KeyChar(8));  // backspace
  // Only the flag changes here, which shows that it is read at each key and not kept from the
  // creation of the memo.
  dlg->lModal = false;
  EXPECT_TRUE(memo->KeyChar(TMultiGetEx::kEscape));
  dlg->End();
  auto wnd = TWindow::New(0, 0, 200, 140, "Ventana");
  auto other = TMultiGetEx::New(0, 0, text, *wnd, 150, 60, true);
  EXPECT_TRUE(other->KeyChar(TMultiGetEx::kEscape));
  wnd->End();
}

// The events go to the Qt widget itself, past the KeyDown and KeyChar checks made by hand above,
// so this covers what a user would really see.
TEST_F(ReadOnlyMemoTest, TypingDeletingAndPastingLeaveTheTextAsItWas) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Condiciones", {}, nullptr, true);
  std::string text = "uno\r\ndos";
  auto memo = TMultiGetEx::New(0, 0, text, *dlg, 150, 60, true);
  EXPECT_TRUE(memo->lReadOnly);
  auto* edit = dynamic_cast<QPlainTextEdit*>(memo->widget());
  // The widget comes as a plain QWidget; without this stop, a different class would make the next
  // lines use a null pointer.
  ASSERT_NE(edit, nullptr);
  (void)gui::setClipboardText("pegado");
  // With everything selected, a single key let through would replace or delete the whole text, so
  // no change can go unnoticed.
  edit->selectAll();
  press(edit, Qt::Key_X, {}, QStringLiteral("x"));
  press(edit, Qt::Key_Delete);
  press(edit, Qt::Key_Backspace, {}, QStringLiteral("\b"));
  press(edit, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  press(edit, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
  press(edit, Qt::Key_Insert, Qt::ShiftModifier);
  press(edit, Qt::Key_Return, {}, QStringLiteral("\r"));
  // The line break comes back as CR LF, although QPlainTextEdit itself keeps lines apart with a
  // bare line feed. The bound variable is checked as well as the control.
  EXPECT_EQ(memo->cText(), "uno\r\ndos");
  EXPECT_EQ(text, "uno\r\ndos");
  // A cut that copied before being refused would have put the memo's text here.
  EXPECT_EQ(gui::clipboardText(), "pegado");
  dlg->End();
}

TEST_F(ReadOnlyMemoTest, ThePopupOffersOnlyCopyWhileTextIsSelectedAndSelectAll) {
  auto dlg = TDialog::New(0, 0, 200, 140, "Condiciones", {}, nullptr, true);
  std::string text = "condiciones";
  auto memo = TMultiGetEx::New(0, 0, text, *dlg, 150, 60, true);
  auto menu = memo->PopupMenu();
  std::vector<std::string> prompts;
  std::vector<int> enabled;
  // Menu positions start at 1 and separators count. They show as empty prompts, and are left out
  // of the enabled list since they offer nothing.
  for (int i = 1; i <= menu->itemCount(); ++i) {
    prompts.push_back(menu->itemPrompt(i));
    if (menu->isItemEnabled(i) && !prompts.back().empty()) enabled.push_back(i);
  }
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Deshacer", "", "Cor&tar", "&Copiar", "&Pegar", "&Eliminar", "",
                                               "Seleccionar to&do"}));
  // With the separators at 2 and 7, select-all is item 8 and copy is item 4.
  EXPECT_EQ(enabled, (std::vector<int>{8}));  // nothing selected yet
  EXPECT_TRUE(menu->trigger(8));
  // The menu is asked for again after the selection, and now copy is enabled too. Cut, paste and
  // delete stay disabled even with text selected.
  auto again = memo->PopupMenu();
  std::vector<int> enabledAgain;
  for (int i = 1; i <= again->itemCount(); ++i)
    if (again->isItemEnabled(i) && !again->itemPrompt(i).empty()) enabledAgain.push_back(i);
  EXPECT_EQ(enabledAgain, (std::vector<int>{4, 8}));
  // Copy takes the selection made through the first menu, so the clipboard receives the whole text
  // and the memo keeps it.
  EXPECT_TRUE(again->trigger(4));
  EXPECT_EQ(gui::clipboardText(), "condiciones");
  EXPECT_EQ(memo->cText(), "condiciones");
  dlg->End();
}

}  // namespace
