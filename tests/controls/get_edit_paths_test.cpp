// Every way text reaches a one-line get goes through the get's own value: the clipboard keys, the
// Spanish context menu, text dropped on it and an input method's text, sent as real events to the
// field of a dialog being answered; what was typed or pasted is still the value after the field is
// left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <functional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls_test_support.h"
#include "gui/clipboard.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "gui/qt_text.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// The tests here put a one-line field into a real dialog, act on it with Qt events and then move
// the focus away. runDialog opens the dialog, and a modal handler focuses the field, runs the
// test's steps and leaves for a second field. Checks inside the steps see the value while the
// field is being edited; checks after runDialog see what is left once the focus has moved on and
// the dialog has closed. Text fields hold strings padded with blanks to a fixed length, so the
// expected texts include those blanks.
void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  (void)QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  (void)QCoreApplication::sendEvent(w, &release);
}

// A digit gets its own key code, so '7' is sent as Key_0 + 7. All other characters share Key_A,
// because the event's text is what says which character was typed.
void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) sendKey(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
}

// Holds the field under test while its dialog runs; each test supplies how to build the field and
// what to do with it.
class GetEditPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
  // A dialog with the get under test and a second field to leave it for, answered by `steps` with
  // the get's widget focused; the dialog's fields are left (the focus moves on) before it closes.
  void runDialog(const std::function<std::shared_ptr<TGet>(TDialog&)>& build,
                 const std::function<void(TGet&, QWidget*)>& steps) {
    auto dlg = TDialog::New(0, 0, 120, 300, "Importe", {}, nullptr, true);
    // Built before the second field, so the field under test is the first control in the dialog.
    get_ = build(*dlg);
    std::string other = "otro      ";
    auto next = TGet::New(40, 0, other, *dlg, 120, 22, {}, {}, true);
    gui::ScopedModalHandler handler([&](gui::ModalRun&) {
      QWidget* field = get_->widget();
      field->setFocus(Qt::TabFocusReason);
      // Lets pending focus events arrive before the steps act on the field.
      QCoreApplication::processEvents();
      // In the lambda a failed assertion only returns from the handler: the steps are skipped, and
      // runDialog carries on after Activate.
      ASSERT_EQ(QApplication::focusWidget(), field);
      steps(*get_, field);
      // The field is left for the next one (a closed pop-up menu may have taken the window's
      // activation with it offscreen: the dialog takes it back first, as a click on it would).
      field->window()->activateWindow();
      QCoreApplication::processEvents();
      // Leaving the field is the point of the whole run: if the widget's text and the get's value
      // had parted, this is where an old value could come back.
      next->widget()->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), next->widget());
    });
    (void)dlg->Activate();
    // The get is bound to a variable of the calling test, so the fixture gives it up before that
    // variable goes out of scope.
    get_.reset();
  }
  std::shared_ptr<TGet> get_;
};

TEST_F(GetEditPathsTest, PastingANumberWithTheClipboardKeysReadsEitherDecimalSeparator) {
  struct Row {
    const char* id;
    const char* clipboard;
    int key;
    Qt::KeyboardModifiers mods;
    double expected;
    const char* shown;
  };
  // The shown text fills the ten characters of the picture from the right: 1,234.56 has eight, so
  // two blanks come first, and 7.50 has four, so six do.
  const Row rows[] = {
      {"Ctrl+V, Spanish", "1.234,56", Qt::Key_V, Qt::ControlModifier, 1234.56, "  1,234.56"},
      {"Ctrl+V, English", "1,234.56", Qt::Key_V, Qt::ControlModifier, 1234.56, "  1,234.56"},
      {"Shift+Insert", "1.234,56", Qt::Key_Insert, Qt::ShiftModifier, 1234.56, "  1,234.56"},
      {"Ctrl+V, trailing blanks", "7,5   ", Qt::Key_V, Qt::ControlModifier, 7.5, "      7.50"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    double amount = 0;
    int changes = 0;
    // The clipboard is filled before the dialog opens, so the key event finds the text ready.
    ASSERT_TRUE(gui::setClipboardText(row.clipboard));
    runDialog(
        [&](TDialog& dlg) {
          auto get = TGet::New(0, 0, amount, dlg, 120, 22, "999,999.99", {}, true);
          get->bChange = [&] { ++changes; };
          return get;
        },
        [&](TGet& get, QWidget* field) {
          sendKey(field, row.key, row.mods);
          EXPECT_DOUBLE_EQ(amount, row.expected);
          EXPECT_EQ(get.cText(), row.shown);
        });
    EXPECT_DOUBLE_EQ(amount, row.expected);
    // Counted after the field has been left, so leaving it must not report a second change.
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(GetEditPathsTest, ANumberTypedAfterAPasteIsTheValueWhenTheFieldIsLeft) {
  // Starts at 12, not 0, so a paste that was added to the old digits would give another number.
  double amount = 12;
  ASSERT_TRUE(gui::setClipboardText("1.234,56"));
  runDialog([&](TDialog& dlg) { return TGet::New(0, 0, amount, dlg, 120, 22, "999,999.99", {}, true); },
            [&](TGet&, QWidget* field) {
              sendKey(field, Qt::Key_V, Qt::ControlModifier);  // a fresh number field takes it whole
              EXPECT_DOUBLE_EQ(amount, 1234.56);
            });
  EXPECT_DOUBLE_EQ(amount, 1234.56);
}

TEST_F(GetEditPathsTest, TheContextMenuIsTheSpanishOneAndItsPasteIsKept) {
  // Twenty blanks fix the length: the nine characters of the pasted text are followed by eleven
  // blanks.
  std::string name(20, ' ');
  ASSERT_TRUE(gui::setClipboardText("linea uno"));
  std::vector<QString> prompts;
  runDialog([&](TDialog& dlg) { return TGet::New(0, 0, name, dlg, 200, 22, {}, {}, true); },
            [&](TGet& get, QWidget* field) {
              QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), field->mapToGlobal(QPoint(10, 10)));
              (void)QCoreApplication::sendEvent(field, &click);
              // The event returns with the menu still open, so it can be fetched as the active
              // pop-up and driven by keys.
              auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
              ASSERT_NE(menu, nullptr);
              // A separator is noted as an empty string, which lets the list check its position
              // too.
              for (QAction* a : menu->actions()) prompts.push_back(a->isSeparator() ? QString() : a->text());
              sendKey(menu, Qt::Key_P, Qt::NoModifier, "p");  // "&Pegar"
              QCoreApplication::processEvents();
              // The menu must have closed by itself once its letter was struck.
              EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
              EXPECT_EQ(get.cText(), "linea uno           ");
            });
  EXPECT_EQ(prompts, (std::vector<QString>{"&Deshacer", "", "Cor&tar", "&Copiar", "&Pegar", "&Eliminar", "",
                                           "Seleccionar to&do"}));
  EXPECT_EQ(name, "linea uno           ");
}

TEST_F(GetEditPathsTest, CutAndDeleteFromTheMenuTakeOutOnlyTheSelection) {
  std::string name = "Ana Maria Lopez     ";
  runDialog([&](TDialog& dlg) { return TGet::New(0, 0, name, dlg, 200, 22, {}, {}, true); },
            [&](TGet& get, QWidget* field) {
              auto* edit = dynamic_cast<gui::EditWidget*>(field);
              // The start is 3 and the length 6, which takes in the blank before Maria. Without
              // that blank, two would be left between the names.
              edit->setSelection(3, 6);  // " Maria"
              sendKey(field, Qt::Key_X, Qt::ControlModifier);
              EXPECT_EQ(gui::clipboardText(), " Maria");
              // Six characters go and six blanks are added at the end, so the value keeps its
              // length of 20.
              EXPECT_EQ(get.cText(), "Ana Lopez           ");
              edit->setSelection(0, 4);  // "Ana "
              // Opening the menu must not drop the selection made just above, since &Eliminar
              // works on it.
              QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
              (void)QCoreApplication::sendEvent(field, &click);
              auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
              ASSERT_NE(menu, nullptr);
              sendKey(menu, Qt::Key_E, Qt::NoModifier, "e");  // "&Eliminar"
              QCoreApplication::processEvents();
              EXPECT_EQ(get.cText(), "Lopez               ");
            });
  EXPECT_EQ(name, "Lopez               ");
}

TEST_F(GetEditPathsTest, UndoGivesBackTheValueBeforeTheFirstChange) {
  std::string name = "Ana       ";
  runDialog([&](TDialog& dlg) { return TGet::New(0, 0, name, dlg, 200, 22, {}, {}, true); },
            [&](TGet& get, QWidget* field) {
              // A field that has just been entered has nothing to undo.
              EXPECT_FALSE(get.canUndo());
              typeText(field, "Eva");
              EXPECT_EQ(name, "Eva       ");
              EXPECT_TRUE(get.canUndo());
              // One undo takes back all three letters typed, not only the last one.
              sendKey(field, Qt::Key_Z, Qt::ControlModifier);
              EXPECT_EQ(get.cText(), "Ana       ");
            });
  EXPECT_EQ(name, "Ana       ");
}

TEST_F(GetEditPathsTest, TheLineEditsOwnCtrlKeysNeverChangeTheFieldBehindIt) {
  std::string name = "Ana Maria ";
  runDialog([&](TDialog& dlg) { return TGet::New(0, 0, name, dlg, 200, 22, {}, {}, true); },
            [&](TGet& get, QWidget* field) {
              // With the cursor at the end there is text before it, so a deletion towards the
              // start would show.
              sendKey(field, Qt::Key_End);
              // QLineEdit has deletions of its own on keys such as these. If one ran, the widget
              // would lose text that the get still holds.
              for (int key : {Qt::Key_Backspace, Qt::Key_K, Qt::Key_Delete, Qt::Key_U})
                sendKey(field, key, Qt::ControlModifier);
              // Compares the two sides directly, so a change to only one of them fails even before
              // the value itself is checked.
              EXPECT_EQ(gui::fromQString(dynamic_cast<QLineEdit*>(field)->text()), get.cText());
              EXPECT_EQ(get.cText(), "Ana Maria ");
            });
  EXPECT_EQ(name, "Ana Maria ");
}

TEST_F(GetEditPathsTest, DroppedTextAndAnInputMethodsTextAreTyped) {
  // The picture turns letters into capitals. Dropped and composed text must go through it just
  // like typed text, so pe becomes PE.
  std::string name(12, ' ');
  runDialog([&](TDialog& dlg) { return TGet::New(0, 0, name, dlg, 200, 22, "@!", {}, true); },
            [&](TGet& get, QWidget* field) {
              QMimeData data;
              data.setText("pe");
              // As a drag arrives: it enters the field, moves over it and is dropped.
              QDragEnterEvent enter(QPoint(2, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
              (void)QCoreApplication::sendEvent(field, &enter);
              QDragMoveEvent move(QPoint(2, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
              (void)QCoreApplication::sendEvent(field, &move);
              // Dropped close to the left edge, so the text lands at the start of the blank field.
              QDropEvent drop(QPointF(2, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
              (void)QCoreApplication::sendEvent(field, &drop);
              EXPECT_EQ(get.cText(), "PE          ");
              // End has to go behind the last letter, not behind the padding: the text that
              // follows joins PE directly.
              sendKey(field, Qt::Key_End);
              QInputMethodEvent ime(QString(), {});
              // An input method hands over finished text in one piece, without key events, so two
              // characters arrive together here.
              ime.setCommitString(gui::toQString("ña"));
              (void)QCoreApplication::sendEvent(field, &ime);
              EXPECT_EQ(get.cText(), "PEÑA        ");
            });
  // The value still has twelve characters, four letters and eight blanks, after the field has been
  // left.
  EXPECT_EQ(name, "PEÑA        ");
}

}  // namespace
