// The classic look's "Ventana" menu: its items move the main frame's windows, and "Cerrar todas"
// ends the listing windows of the program's window list before the document windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/looks.h"
#include "controls/mdi/mdi_classic.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "gui/window.h"
#include "users/menu_bar.h"
#include "users/users_tables.h"
#include "users/window_menu.h"
#include "users_test_support.h"

namespace {

using base::Value;
using users::testing::UsersTest;

// Drives the window menu through a bar built as for a signed-in user, then reads the results back
// from the windows themselves. The fixture prepares a menu table, a user record and a frame with
// three children, and builds the bar last, on top of them. The tests click items by prompt and
// check geometry, the active window or which windows have ended. They share the frame, the
// children and the bar, and each test starts from a fresh set.
const std::vector<dbf::FieldSpec> kWindowMenuFields = {
    {"NAME", 'C', 30, 0},    {"ITEM", 'C', 40, 0},     {"TIPOMENU", 'N', 1, 0}, {"DISK", 'C', 20, 0},
    {"MSG", 'C', 60, 0},     {"MARK", 'L', 1, 0},      {"ACELERA1", 'N', 3, 0}, {"ACELERA2", 'N', 3, 0},
    {"ACTION", 'C', 60, 0},  {"INHABILITA", 'L', 1, 0}};

// Values follow the order of kWindowMenuFields, so a field added or moved there must change here
// too. The message derives from the item with its ampersand kept: "&Usuarios" gives "Mensaje de
// &Usuarios".
fixtures::Row windowMenuRow(const char* name, const char* item, int kind, const char* action) {
  return {Value(name), Value(item), Value(kind), Value(""), Value(std::string("Mensaje de ") + item), Value(false),
          Value(0),    Value(0),    Value(action), Value(false)};
}

// A listing window of the program's window list.
struct ListingWindow : controls::TWindow {
  ListingWindow() { attach(new gui::Window(nullptr), true); }
  // Besides the attached window, this name is what sets the type apart from the plain TWindow that
  // must stay open.
  std::string className() const override { return "TWINOWN"; }
};

class WindowMenuTest : public UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    users::QZW_CREAUSUARIOS(true);
    // None of the prompts clicked in the tests is in these rows, so finding them shows that
    // building the bar adds them.
    ASSERT_TRUE(fixtures::makeTable(path("MenuV.dbf"), kWindowMenuFields,
                                    {windowMenuRow("SistemaSubmenu1", "&Sistema", 0, ""),
                                     windowMenuRow("Usuarios", "&Usuarios", 1, "Usuarios()"), windowMenuRow("SistemaFin", "", 3, ""),
                                     windowMenuRow("Fin", "", 4, "")}));
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->append());
    ASSERT_TRUE(a->fieldPut("cCodigo", Value("05")));
    ASSERT_TRUE(a->fieldPut("cNombre", Value("ANA")));
    ASSERT_TRUE(a->fieldPut("Accesos1", Value(std::string(255, '2'))));
    ASSERT_TRUE(a->fieldPut("Grupo", Value("001")));
    (void)dbf::closeCurrentArea();
    // Same code and name as the record just written, so the current user has a row in the table.
    frame::CCODUSER("05");
    frame::setCurrentUserName("ANA");
    controls::resetLooks();
    controls::resetMdi();
    // No LLOOK07: the classic look.
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin");
    frame->Activate();
    for (const char* title : {"Clientes", "Proveedores", "Artículos"}) {
      kids.push_back(controls::TMdiChild::New(10, 10, 200, 300, title));
      kids.back()->Activate();
    }
    bar = users::OMENUINIT(true, false, "MenuV");
    ASSERT_TRUE(bar);
  }
  void TearDown() override {
    // Releases in the reverse order of SetUp, before the shared state is reset.
    bar.reset();
    kids.clear();
    frame.reset();
    controls::resetMdi();
    controls::resetLooks();
    users::resetMenuBar();
    UsersTest::TearDown();
  }
  // False both when the prompt is missing and when the click itself reports failure.
  bool click(const char* prompt) {
    auto item = bar->FindPrompt(prompt);
    return item && item->Click();
  }
  std::shared_ptr<controls::TMdiFrame> frame;
  std::vector<std::shared_ptr<controls::TMdiChild>> kids;
  std::shared_ptr<controls::TMenu> bar;
};

TEST_F(WindowMenuTest, TheItemsMoveTheFramesWindows) {
  const int w = frame->oWndClient->nWidth();
  const int h = frame->oWndClient->nHeight();
  ASSERT_TRUE(click("Mosaico vertical"));
  // Three children share the width, so the second starts one third across; integer division makes
  // a width of 1000 give 333.
  EXPECT_EQ(kids[1]->nLeft(), w / 3);
  EXPECT_EQ(kids[1]->nHeight(), h);
  ASSERT_TRUE(click("Mosaico horizontal"));
  EXPECT_EQ(kids[1]->nTop(), h / 3);
  EXPECT_EQ(kids[1]->nWidth(), w);
  ASSERT_TRUE(click("Cascada"));
  EXPECT_EQ(kids[2]->nTop() - kids[1]->nTop(), controls::kMdiCascadeStep);
  EXPECT_EQ(frame->oWndActive, kids[2].get());
  ASSERT_TRUE(click("Siguiente ventana"));
  // The cascade left the last child active, so the next one wraps round to the first.
  EXPECT_EQ(frame->oWndActive, kids[0].get());
  ASSERT_TRUE(click("Minimizar todas"));
  for (auto& kid : kids) EXPECT_TRUE(kid->IsIconic());
  // Moved away first, so that the check below can only pass if arranging puts the icon back on the
  // bottom edge.
  kids[0]->oIcon->Move(0, 0);
  ASSERT_TRUE(click("Ordenar iconos"));
  EXPECT_EQ(kids[0]->oIcon->nTop(), h - controls::kMdiIconHeight);
}

TEST_F(WindowMenuTest, CloseAllEndsTheListingsAndTheDocumentWindows) {
  auto listing = std::make_shared<ListingWindow>();
  auto other = std::make_shared<controls::TWindow>();
  // The list mixes a listing window, a plain window and a text, so closing must pick by element.
  // The lambda captures by reference and relies on both locals still being alive when it is
  // called.
  base::registerFunction("WL_AWLIST", base::Effects::None, [&](base::Args) {
    return Value::makeArray({Value(base::ObjectPtr(listing)), Value(base::ObjectPtr(other)), Value("texto")});
  });
  ASSERT_TRUE(click("Cerrar todas"));
  EXPECT_TRUE(listing->isEnded());
  EXPECT_FALSE(other->isEnded());  // not a listing window
  EXPECT_TRUE(frame->children().empty());
}

TEST_F(WindowMenuTest, CloseAllNeedsTheOptionOnTheBar) {
  users::resetMenuBar();  // no bar built: the option is unknown
  EXPECT_FALSE(users::WLCLOSEALLLISTINGWINDOWS());
  // The refusal must come before any child is closed: all three are still there.
  EXPECT_EQ(frame->children().size(), 3u);
}

}  // namespace
