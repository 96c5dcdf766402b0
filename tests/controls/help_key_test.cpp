// F1 in the window kit: a control, its dialog and the dialog's owner are asked for a help topic in
// that order, the first one that has a help id gives it, and without any the kit's current topic is
// asked for; F1 on an open menu asks for the highlighted item's topic.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

#include <optional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/menus/tmenu.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/menu.h"
#include "gui/modal.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// The ids 101 and 102 are the ones the test binds its fields to with ReDefine.
const char* kHelpKeyTemplates =
    "DIALOG AYUDAF1 200 80\n"
    "  TITLE \"Ficha\"\n"
    "  EDIT      101  70   5  60 12\n"
    "  EDIT      102  70  20  60 12\n"
    "  BUTTON      2 120  60  50 14 \"Cancelar\"\n"
    "END\n";

void pressF1(QWidget* widget) {
  // A failed assertion returns from this helper alone, and the calling test carries on.
  ASSERT_TRUE(widget);
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  (void)QCoreApplication::sendEvent(widget, &f1);
}

// Replaces the HELPTOPIC function with one that records what it was asked, so a test sees the
// topic without any help being opened.
class HelpKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    ASSERT_TRUE(gui::registerDialogTemplates(kHelpKeyTemplates, "test").empty());
    base::registerFunction("HELPTOPIC", base::Effects::None, [this](base::Args args) {
      // A call without arguments is stored as nullopt, which keeps "no topic given" apart from any
      // number.
      topics.push_back(args.empty() ? std::nullopt : std::optional<double>(args[0].numberOr(-1)));
      return base::Value();
    });
  }
  void TearDown() override {
    // The recorder captures this fixture, so a function that does nothing takes its place before
    // the fixture goes away.
    base::registerFunction("HELPTOPIC", base::Effects::None, [](base::Args) { return base::Value(); });
    controls::test_support::resetKit();
  }
  std::vector<std::optional<double>> topics;  // nullopt: asked without a topic
};

// An id of 0 means none and passes the question on: with 0 on the field and 999000022 on the
// dialog, the dialog's topic is asked for even though the owner has one too.
TEST_F(HelpKeyTest, TheFieldBeingEditedThenItsDialogThenTheOwnerGiveTheTopic) {
  struct Case {
    const char* what;
    int fieldId, dialogId, ownerId;
    std::optional<double> asked;
  } cases[] = {
      {"the field's own", 999000011, 999000022, 999000033, 999000011},
      {"the dialog's", 0, 999000022, 999000033, 999000022},
      {"the owner's", 0, 0, 999000033, 999000033},
      {"none: the kit's current topic", 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // The list belongs to the fixture and outlives a row, so it is emptied for the size check
    // below to count this row's F1 alone.
    topics.clear();
    auto owner = TWindow::New(0, 0, 300, 400, "Principal");
    owner->nHelpId(c.ownerId);
    std::string first(10, ' '), second(10, ' ');
    auto dlg = TDialog::Resource("AYUDAF1", owner.get());
    dlg->nHelpId(c.dialogId);
    auto field = TGet::ReDefine(101, SetGet(first), *dlg);
    field->nHelpId(c.fieldId);
    (void)TGet::ReDefine(102, SetGet(second), *dlg);
    // Activate runs the dialog modally, so the key press has to come from a handler installed
    // beforehand, and run.close() lets Activate return.
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      pressF1(run.control(101)->widget());
      run.close();
    });
    (void)dlg->Activate();
    // Checks that F1 asked exactly once, and guards the topics[0] below.
    ASSERT_EQ(topics.size(), 1u) << c.what;
    EXPECT_EQ(topics[0], c.asked) << c.what;
  }
}

// The same key is sent twice. Without bKeyDown it asks for the window's topic, and once bKeyDown
// is set the clause receives it and no second topic is recorded.
TEST_F(HelpKeyTest, AWindowWithItsOwnKeyHandlerGetsF1ThereInstead) {
  auto window = TWindow::New(0, 0, 300, 400, "Principal");
  window->nHelpId(999000044);
  pressF1(window->widget());
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0], std::optional<double>(999000044));
  int keys = 0;
  // The comparison is made first, so this adds 1 for F1 and 0 for another key.
  window->bKeyDown = [&keys](int nKey, unsigned) { keys += nKey == gui::VK_F1; };
  pressF1(window->widget());
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(topics.size(), 1u);
}

TEST_F(HelpKeyTest, F1OnAnOpenMenuAsksForTheHighlightedItemsTopic) {
  MenuItemDef numbered;
  numbered.cPrompt = "&Clientes";
  numbered.nHelpId = 999000055;
  MenuItemDef plain;
  plain.cPrompt = "&Bancos";
  // Menu building is nested and depends on call order: the second MENUBEGIN opens the drop-down of
  // the item just added, and the first MENUEND closes that one and returns it, before the last
  // closes the bar.
  auto bar = MENUBEGIN();
  (void)MENUADDITEM([] {
    MenuItemDef d;
    d.cPrompt = "&Ficheros";
    return d;
  }());
  MENUBEGIN();
  (void)MENUADDITEM(numbered);
  (void)MENUADDITEM();
  (void)MENUADDITEM(plain);
  auto drop = MENUEND();
  (void)MENUEND();
  auto* popup = qobject_cast<QMenu*>(drop->menu().widget());
  ASSERT_TRUE(popup);
  // Counted from 1: the first item has a help id and the third has none. The second is the entry
  // added without a definition.
  for (int n : {1, 3}) {
    popup->setActiveAction(popup->actions().at(n - 1));
    pressF1(popup);
  }
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0], std::optional<double>(999000055));
  // An item without a help id still asks, but without a topic.
  EXPECT_EQ(topics[1], std::nullopt);
  // Without a highlighted item F1 asks nothing.
  popup->setActiveAction(nullptr);
  pressF1(popup);
  EXPECT_EQ(topics.size(), 2u);
  (void)bar;
}

}  // namespace
