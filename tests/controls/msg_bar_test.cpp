// The message bar of a window: its place along the foot, and the message of a bar button shown
// there while real mouse events put the mouse over the button, the previous text back when it leaves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/kit/tmsgbar.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/button_atlas.h"
#include "gui/reset.h"

namespace {

using namespace controls;

class MsgBarTest : public ::testing::Test {
 protected:
  // The shared state is cleared before the frame is made, because the frame takes its look when it
  // is created.
  void SetUp() override {
    gui::resetForTests();
    base::resetSettings();
    base::resetRegistry();
    resetLooks();
    resetMdi();
    resetMenus();
    DELBMPBTN();
    frame = TMdiFrame::New(900, 600, "Olvarin");  // the classic look
    frame->Activate();
  }
  // The fixture lets go of the frame before the window and look state is reset.
  void TearDown() override {
    frame.reset();
    resetMdi();
    resetLooks();
    base::resetRegistry();
  }
  // Only the message differs between the buttons, and an empty one means there is nothing to show.
  // The action does nothing, as no test presses a button.
  static std::shared_ptr<TBtnBmp> button(TBar& bar, const char* message) {
    BtnBmpDef def;
    def.cResName1 = "NUEVO";
    def.cMsg = message;
    def.cToolTip = "Añadir";
    def.bAction = [] {};
    return TBtnBmp::NewBar(def, bar);
  }
  // The mouse moving over the button (no button held), and leaving it.
  static void hover(TBtnBmp& b) {
    QWidget* w = b.widget();
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and the caller may check the result on its next line.
    QCoreApplication::sendEvent(w, &move);
  }
  // Leave carries no position, so a plain QEvent of that type is enough.
  static void leave(TBtnBmp& b) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(b.widget(), &e);
  }
  // Shared by the tests as the owner of bars and message bars; made new for each test.
  std::shared_ptr<TMdiFrame> frame;
};

TEST_F(MsgBarTest, TheBarLiesAlongTheFootOfItsWindowAndFollowsItsSize) {
  auto child = TMdiChild::New(10, 10, 300, 500, "Clientes");
  child->Activate();
  auto bar = TMsgBar::New(*child, "Generador de informes");
  EXPECT_EQ(child->oMsgBar(), bar);
  const QWidget* client = child->widget();
  EXPECT_EQ(bar->nLeft(), 0);
  EXPECT_EQ(bar->nWidth(), client->width());
  EXPECT_EQ(bar->nHeight(), 22);
  // Top plus height equal to the client height means that the bar touches the bottom edge with no
  // gap. The client area is the measure, not the outer window.
  EXPECT_EQ(bar->nTop() + bar->nHeight(), client->height());
  // Nothing tells the bar about the new size; it has to follow from the window's own resizing.
  child->Move(0, 0, 600, 400);
  EXPECT_EQ(bar->nWidth(), client->width());
  EXPECT_EQ(bar->nTop() + bar->nHeight(), client->height());
  EXPECT_EQ(bar->shownText(), "Generador de informes");
}

TEST_F(MsgBarTest, AButtonsMessageShowsWhileTheMouseIsOverItAndThePreviousTextComesBack) {
  auto msgBar = TMsgBar::New(*frame, "Generador de informes");
  auto bar = TBar::New(*frame, 25, 27, true);
  auto add = button(*bar, "Añadir un cliente");
  auto change = button(*bar, "Modificar el cliente");
  auto silent = button(*bar, "");

  // The strings of a row are, in order, what stands on the bar before, during and after the visit
  // of the mouse.
  struct Row {
    const char* id;
    const char* before;  // the message set on the bar before the mouse comes ("" the prompt)
    std::shared_ptr<TBtnBmp> over;
    const char* during;
    const char* after;
  };
  const Row rows[] = {
      {"over a button, the prompt showing", "", add, "Añadir un cliente", "Generador de informes"},
      {"over a button, a message showing", "Listo", change, "Modificar el cliente", "Listo"},
      {"a button without a message", "", silent, "Generador de informes", "Generador de informes"},
  };
  for (const Row& r : rows) {
    // An empty message brings the prompt back. The third row depends on this, since the second
    // leaves "Listo" on the bar.
    msgBar->SetMsg(r.before);
    hover(*r.over);
    EXPECT_EQ(msgBar->shownText(), r.during) << r.id;
    // The hover flag is set for the silent button too: it follows the mouse, not the message.
    EXPECT_TRUE(r.over->lMOver) << r.id;
    // If a second move saved the shown text again, the button's own message would become the
    // previous text, and leaving would bring back "Añadir un cliente" in place of the prompt.
    hover(*r.over);  // moving on the same button changes nothing
    EXPECT_EQ(msgBar->shownText(), r.during) << r.id;
    leave(*r.over);
    EXPECT_EQ(msgBar->shownText(), r.after) << r.id;
    EXPECT_FALSE(r.over->lMOver) << r.id;
  }
}

// The first leave must restore the prompt before the second button saves what it finds. Otherwise
// the second leave would bring back the first button's message.
TEST_F(MsgBarTest, FromOneButtonToTheNextThePromptComesBackAtTheEnd) {
  auto msgBar = TMsgBar::New(*frame, "Generador de informes");
  auto bar = TBar::New(*frame, 25, 27, true);
  auto add = button(*bar, "Añadir un cliente");
  auto change = button(*bar, "Modificar el cliente");
  hover(*add);
  leave(*add);
  hover(*change);
  EXPECT_EQ(msgBar->shownText(), "Modificar el cliente");
  leave(*change);
  EXPECT_EQ(msgBar->shownText(), "Generador de informes");
}

// The document window has no message bar of its own, so the message of its button goes to the bar
// of the frame, and the frame's prompt is what returns.
TEST_F(MsgBarTest, ADocumentWindowsButtonsSpeakOnTheMainWindowsBar) {
  auto msgBar = TMsgBar::New(*frame, "Olvarin 2011");
  auto child = TMdiChild::New(10, 10, 300, 500, "Clientes");
  child->Activate();
  auto bar = TBar::New(*child, 25, 27, true);
  auto add = button(*bar, "Añadir un cliente");
  hover(*add);
  EXPECT_EQ(msgBar->shownText(), "Añadir un cliente");
  leave(*add);
  EXPECT_EQ(msgBar->shownText(), "Olvarin 2011");
}

TEST_F(MsgBarTest, WithoutAMessageBarNothingIsShownAnywhere) {
  auto bar = TBar::New(*frame, 25, 27, true);
  auto add = button(*bar, "Añadir un cliente");
  // SetMsg returns the bar that took the message, and null when the window has none.
  EXPECT_EQ(frame->SetMsg("Hola"), nullptr);
  hover(*add);
  // The hover still works without a bar to write on: entering and leaving change the flag as
  // usual.
  EXPECT_TRUE(add->lMOver);
  leave(*add);
  EXPECT_FALSE(add->lMOver);
}

}  // namespace
