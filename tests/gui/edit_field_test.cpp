// The edit controls as the kit's edit classes drive them: the keys a one-line field tells its class
// (with the clipboard command the desktop binds to them) and what happens to a key the class takes,
// leaves to the edit or passes on; a multi-line field's watched keys and characters; the context
// menu's point; selections in and out with CR LF lines; and the focus moving to the next field.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/edit_field.h"
#include "gui/messages.h"
#include "gui/reset.h"
#include "gui/window.h"

namespace {

class EditFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::resetForTests();
    gui::ensureApplication();
    window = new gui::Window();
    window->resize(300, 200);
  }
  void TearDown() override {
    delete window;
    gui::resetForTests();
  }
  gui::EditField make(bool multiLine, int top = 10) {
    return gui::EditField(gui::EditField::create(window, gui::Rect{top, 10, top + 24, 210}, -1, 0, multiLine));
  }
  // A key pressed in a field: answers whether the event was accepted by whoever took it.
  static bool pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    return down.isAccepted();
  }
  gui::Window* window = nullptr;
};

TEST_F(EditFieldTest, AOneLineFieldTellsEachKeyWithTheCommandTheDesktopBindsToIt) {
  gui::EditField edit = make(false);
  std::vector<gui::EditKey> seen;
  edit.onKeyDown([&](const gui::EditKey& key) {
    seen.push_back(key);
    return gui::EditKeyAnswer::Taken;
  });
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers mods;
    QString text;
    int vk;
    bool shift, control;
    std::string typed;
    gui::EditCommandKind command;
  };
  using K = gui::EditCommandKind;
  const Case cases[] = {
      {Qt::Key_V, Qt::ControlModifier, "\x16", 'V', false, true, "\x16", K::Paste},
      {Qt::Key_Insert, Qt::ShiftModifier, "", gui::VK_INSERT, true, false, "", K::Paste},
      {Qt::Key_X, Qt::ControlModifier, "\x18", 'X', false, true, "\x18", K::Cut},
      {Qt::Key_Delete, Qt::ShiftModifier, "", gui::VK_DELETE, true, false, "", K::Cut},
      {Qt::Key_C, Qt::ControlModifier, "\x03", 'C', false, true, "\x03", K::Copy},
      {Qt::Key_Insert, Qt::ControlModifier, "", gui::VK_INSERT, false, true, "", K::Copy},
      {Qt::Key_Z, Qt::ControlModifier, "\x1a", 'Z', false, true, "\x1a", K::Undo},
      {Qt::Key_A, Qt::ControlModifier, "\x01", 'A', false, true, "\x01", K::SelectAll},
      {Qt::Key_Y, Qt::ControlModifier, "\x19", 'Y', false, true, "\x19", K::None},
      {Qt::Key_A, {}, "a", 'A', false, false, "a", K::None},
      {Qt::Key_Ntilde, Qt::ShiftModifier, QString(QChar(0xD1)), 0, true, false, "\xD1", K::None},
      {Qt::Key_Left, {}, "", gui::VK_LEFT, false, false, "", K::None},
      {Qt::Key_Up, {}, "", gui::VK_UP, false, false, "", K::None},
      {Qt::Key_Backspace, {}, "\b", gui::VK_BACK, false, false, "\b", K::None},
  };
  for (const Case& c : cases) {
    seen.clear();
    pressKey(edit.widget(), c.qtKey, c.mods, c.text);
    ASSERT_EQ(seen.size(), 1u) << c.qtKey;
    EXPECT_EQ(seen[0].vk, c.vk) << c.qtKey;
    EXPECT_EQ(seen[0].shift, c.shift) << c.qtKey;
    EXPECT_EQ(seen[0].control, c.control) << c.qtKey;
    EXPECT_EQ(seen[0].text, c.typed) << c.qtKey;
    EXPECT_EQ(seen[0].command, c.command) << c.qtKey;
  }
  EXPECT_EQ(edit.text(), "");  // every key was taken: the edit saw none
}

TEST_F(EditFieldTest, AKeyLeftToTheEditIsTypedAndAKeyPassedOnReachesTheWindow) {
  gui::EditField edit = make(false);
  std::vector<int> windowKeys;
  window->setHandler([&](const gui::Message& m) -> std::optional<gui::LResult> {
    if (m.id == gui::WM_KEYDOWN) windowKeys.push_back(static_cast<int>(m.wParam));
    return std::nullopt;
  });
  edit.onKeyDown([](const gui::EditKey& key) {
    if (key.text == "b") return gui::EditKeyAnswer::Taken;
    if (key.control) return gui::EditKeyAnswer::PassedOn;
    return gui::EditKeyAnswer::Default;
  });
  EXPECT_TRUE(pressKey(edit.widget(), Qt::Key_A, {}, "a"));
  EXPECT_TRUE(pressKey(edit.widget(), Qt::Key_B, {}, "b"));
  EXPECT_EQ(edit.text(), "a");
  EXPECT_TRUE(windowKeys.empty());
  // Ctrl+K would delete to the end of the line in the edit: passed on, the line stays and the
  // window holding the field gets the key.
  edit.setCaret(0);
  pressKey(edit.widget(), Qt::Key_K, Qt::ControlModifier, "\x0b");
  EXPECT_EQ(edit.text(), "a");
  ASSERT_EQ(windowKeys.size(), 1u);
  EXPECT_EQ(windowKeys[0], 'K');
}

TEST_F(EditFieldTest, AMultiLineFieldsWatchedKeysAreSwallowedOrTypedAsTheWatcherSays) {
  gui::EditField edit = make(true);
  edit.setText("uno\r\ndos");
  std::vector<int> downs, chars;
  edit.watchKeys(
      [&](const gui::EditKey& key) {
        downs.push_back(key.vk);
        return key.vk == gui::VK_INSERT && key.shift;
      },
      [&](int ch) {
        chars.push_back(ch);
        return ch != 'z';
      });
  auto* plain = dynamic_cast<QPlainTextEdit*>(edit.widget());
  ASSERT_NE(plain, nullptr);
  plain->moveCursor(QTextCursor::End);
  pressKey(edit.widget(), Qt::Key_X, {}, "x");       // swallowed as a character
  pressKey(edit.widget(), Qt::Key_Z, {}, "z");       // typed
  pressKey(edit.widget(), Qt::Key_Escape, {}, "\x1b");
  pressKey(edit.widget(), Qt::Key_Left);             // no character: the edit moves the caret
  pressKey(edit.widget(), Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(edit.text(), "uno\r\ndosz");
  EXPECT_EQ(chars, (std::vector<int>{'x', 'z', gui::VK_ESCAPE}));
  // Each key is asked twice: as the shortcut the window might take, then as the key itself.
  EXPECT_EQ(downs, (std::vector<int>{'X', 'X', 'Z', 'Z', gui::VK_ESCAPE, gui::VK_ESCAPE, gui::VK_LEFT, gui::VK_LEFT,
                                     gui::VK_INSERT, gui::VK_INSERT}));
  // A shortcut the window would take is asked first as a key, never as a character.
  downs.clear();
  chars.clear();
  QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Insert, Qt::ShiftModifier);
  QApplication::sendEvent(edit.widget(), &shortcut);
  EXPECT_EQ(downs, (std::vector<int>{gui::VK_INSERT}));
  EXPECT_TRUE(chars.empty());
  // Set again, the hooks replace the former ones.
  int calls = 0;
  edit.watchKeys({}, [&](int) { return ++calls, true; });
  pressKey(edit.widget(), Qt::Key_Q, {}, "q");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(downs.size(), 1u);
}

TEST_F(EditFieldTest, ARightClickTellsItsPointAndShowsNoMenuOfTheEdit) {
  for (bool multiLine : {false, true}) {
    gui::EditField edit = make(multiLine);
    std::vector<std::pair<int, int>> points;
    edit.onContextMenu([&](int, int) { points.emplace_back(-1, -1); });
    edit.onContextMenu([&](int x, int y) { points.emplace_back(x, y); });  // replaces the first
    // A multi-line edit takes the click in its viewport, where the text is (and tells the point there).
    QWidget* target = multiLine ? dynamic_cast<QPlainTextEdit*>(edit.widget())->viewport() : edit.widget();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 7), target->mapToGlobal(QPoint(5, 7)));
    QApplication::sendEvent(target, &event);
    ASSERT_EQ(points.size(), 1u) << multiLine;
    EXPECT_EQ(points[0], std::make_pair(5, 7)) << multiLine;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

TEST_F(EditFieldTest, AMultiLineSelectionGoesOutAndComesInWithCrLfLines) {
  gui::EditField edit = make(true);
  edit.setText("uno\r\ndos\r\ntres");
  edit.setSelection(1, 6);
  EXPECT_TRUE(edit.hasSelection());
  EXPECT_EQ(edit.selection(), std::make_pair(1, 6));
  EXPECT_EQ(edit.selectedText(), "no\r\ndo");
  edit.replaceSelection("NO\r\nDO");
  EXPECT_EQ(edit.text(), "uNO\r\nDOs\r\ntres");
  edit.setSelection(0, 3);
  edit.replaceSelection("");
  EXPECT_EQ(edit.text(), "\r\nDOs\r\ntres");
  EXPECT_TRUE(edit.canUndo());
  EXPECT_FALSE(edit.hasSelection());
}

TEST_F(EditFieldTest, AOneLineSelectionIsSetAndReadAsEmSetSelAndEmGetSel) {
  gui::EditField edit = make(false);
  edit.setText("Cliente");
  EXPECT_EQ(edit.selection(), std::make_pair(0, 0));
  edit.setSelection(2, 5);
  EXPECT_EQ(edit.selection(), std::make_pair(2, 5));
  EXPECT_EQ(edit.selectedText(), "ien");
  EXPECT_EQ(edit.caret(), 5);
  edit.replaceSelection("ENT");
  EXPECT_EQ(edit.text(), "ClENTte");
}

TEST_F(EditFieldTest, AFieldOverAnotherWindowIsEmptyAndDoesNothing) {
  gui::EditField none(static_cast<QWidget*>(window));
  EXPECT_FALSE(none);
  none.setText("x");
  none.onKeyDown([](const gui::EditKey&) { return gui::EditKeyAnswer::Taken; });
  none.onContextMenu([](int, int) {});
  none.watchKeys({}, {});
  EXPECT_EQ(none.text(), "");
  EXPECT_EQ(none.widget(), nullptr);
  EXPECT_FALSE(none.acceptsFocus());
  EXPECT_EQ(gui::EditField(static_cast<QWidget*>(nullptr)).widget(), nullptr);
}

TEST_F(EditFieldTest, TheFocusMovesOnToTheNextFieldThatTakesItWithTab) {
  gui::EditField first = make(false, 10);
  gui::EditField hidden = make(false, 40);
  gui::EditField disabled = make(false, 70);
  gui::EditField last = make(false, 100);
  hidden.widget()->hide();
  disabled.widget()->setEnabled(false);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(gui::runPendingEventsUntil([&] { return QApplication::activeWindow() == window; }, 2000));
  first.takeFocusByClick();
  ASSERT_TRUE(first.hasFocus());
  gui::focusNextTabItem(*first.widget());
  EXPECT_TRUE(last.hasFocus());
  // A field alone in its window keeps the focus.
  delete first.widget();
  delete hidden.widget();
  delete disabled.widget();
  gui::focusNextTabItem(*last.widget());
  EXPECT_TRUE(last.hasFocus());
}

}  // namespace
