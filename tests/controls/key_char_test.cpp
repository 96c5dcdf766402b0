// Character keys in the window kit: a window's bKeyChar sees what is typed in it, a control's own
// clauses see a key first, and a key a control leaves goes on to the window that holds it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <string>
#include <vector>

#include "base/settings.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/tqzbrowse.h"
#include "controls/browse/twbrowse.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/modal.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// Button 101 is the control the test types on.
const char* kTemplates =
    "DIALOG TECLAS 200 80\n"
    "  TITLE \"Teclas\"\n"
    "  BUTTON    101  10  10  50 14 \"Uno\"\n"
    "  BUTTON      2 120  60  50 14 \"Cancelar\"\n"
    "END\n";

// A key as a person types it: Qt key and the character it gives.
void typeKey(QWidget* widget, int key, const QString& text) {
  // A failure here leaves this helper only, so the caller's own checks still run.
  ASSERT_TRUE(widget);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  (void)QCoreApplication::sendEvent(widget, &press);
}

// The dialog template is registered again for each test, after the kit has been reset.
class KeyCharTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    ASSERT_TRUE(gui::registerDialogTemplates(kTemplates, "test").empty());
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
};

// The clause gets the character, not the key code: Key_A sent with the text "a" arrives as a
// lower-case a.
TEST_F(KeyCharTest, AWindowsClauseSeesTheCharactersTypedInIt) {
  auto window = TWindow::New(0, 0, 300, 400, "Principal");
  std::string seen;
  window->bKeyChar = [&seen](int nKey) {
    seen += static_cast<char>(nKey);
    // Answering true marks the character as taken.
    return true;
  };
  typeKey(window->widget(), Qt::Key_A, "a");
  typeKey(window->widget(), Qt::Key_5, "5");
  EXPECT_EQ(seen, "a5");
}

// The button has no use for the letter m, so the character travels up to the dialog that holds it
// and reaches the dialog's bKeyChar.
TEST_F(KeyCharTest, ALetterTypedOnAControlGoesOnToItsDialog) {
  auto dlg = TDialog::Resource("TECLAS", nullptr);
  (void)TButton::ReDefine(101, [] {}, *dlg);
  std::string seen;
  dlg->bKeyChar = [&seen](int nKey) {
    seen += static_cast<char>(nKey);
    return true;
  };
  // The letter is typed from inside the modal run, while the dialog and its button exist, and
  // closing the run lets Activate return.
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    typeKey(run.control(101)->widget(), Qt::Key_M, "m");
    run.close();
  });
  (void)dlg->Activate();
  EXPECT_EQ(seen, "m");
}

// The order is bKeyCharEx, then the browse's bKeyChar, then the window's, and an answer of true
// ends the chain. In the second row bKeyCharEx answers false and bKeyChar true, so x is seen by
// both of them and the window gets nothing.
TEST_F(KeyCharTest, TheBrowseAsksItsOwnClausesFirstAndPassesWhatTheyLeave) {
  struct Case {
    const char* what;
    bool exConsumes;    // bKeyCharEx answers true
    bool ownConsumes;   // the browse's bKeyChar answers true
    std::string ex, own, owner;  // who saw the key
  } cases[] = {
      {"bKeyCharEx takes it", true, false, "x", "", ""},
      {"the browse's clause takes it", false, true, "x", "x", ""},
      {"nobody in the browse: the window holding it", false, false, "x", "x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Window, browse and the three strings are new for each row, so a character seen in one row
    // cannot count in the next.
    auto wnd = TWindow::New(0, 0, 300, 400, "Principal");
    auto source = std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"a"}, {"b"}});
    auto browse = TWBrowse::New(0, 0, 200, 150, source, {"L"}, {100}, *wnd, true);
    std::string ex, own, owner;
    // The clauses record the key before answering, so a string shows who was asked and not just
    // who took it.
    browse->bKeyCharEx = [&](int nKey, unsigned) {
      ex += static_cast<char>(nKey);
      return c.exConsumes;
    };
    browse->bKeyChar = [&](int nKey) {
      own += static_cast<char>(nKey);
      return c.ownConsumes;
    };
    wnd->bKeyChar = [&](int nKey) {
      owner += static_cast<char>(nKey);
      return true;
    };
    typeKey(browse->widget(), Qt::Key_X, "x");
    EXPECT_EQ(ex, c.ex);
    EXPECT_EQ(own, c.own);
    EXPECT_EQ(owner, c.owner);
  }
}

// Characters are handed in as WM_CHAR messages without going through Qt, and a result with a value
// means the browse handled the message.
TEST_F(KeyCharTest, TheColumnBrowsePassesEveryCharacterButEnterToItsClause) {
  auto wnd = TWindow::New(0, 0, 300, 400, "Principal");
  auto browse = TQZBrowse::New(0, 0, 200, 150, 0, {TCColumn("Código", "CODIGO")}, *wnd);
  std::vector<int> seen;
  browse->bKeyChar = [&seen](int nKey) {
    seen.push_back(nKey);
    return true;
  };
  EXPECT_TRUE(browse->HandleEvent(gui::WM_CHAR, 'a', 0).has_value());
  // Enter counts as handled too, yet it must not reach bKeyChar, which is why the list below holds
  // just the a and the plus sign.
  EXPECT_TRUE(browse->HandleEvent(gui::WM_CHAR, '\r', 0).has_value());
  EXPECT_TRUE(browse->HandleEvent(gui::WM_CHAR, '+', 0).has_value());
  EXPECT_EQ(seen, (std::vector<int>{'a', '+'}));
}

}  // namespace
