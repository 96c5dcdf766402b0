// The listings tree's menu option is ticked while the tree is open, modal or left open, and unticked
// when it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/tcontrol.h"
#include "controls/kit/tdialog.h"
#include "controls/menus/tmenu.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "reports/definitions/restore.h"
#include "reports/trees/listings_tree.h"
#include "reports_test_support.h"
#include "users/menu_bar.h"
#include "users/registration.h"
#include "users/users_tables.h"

namespace {

using base::Value;

// A fixtures::Row carries no field names, so menuRecord must list its values in exactly this
// order.
const std::vector<dbf::FieldSpec> kMenuFields = {
    {"NAME", 'C', 30, 0},   {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"DISK", 'C', 20, 0},
    {"MSG", 'C', 60, 0},    {"MARK", 'L', 1, 0},  {"ACELERA1", 'N', 3, 0}, {"ACELERA2", 'N', 3, 0},
    {"ACTION", 'C', 60, 0}, {"INHABILITA", 'L', 1, 0}};

// Only the name, the text, the kind and the action vary. MARK is written false, so no option
// starts out ticked by its own record and a tick seen later comes from the tree.
fixtures::Row menuRecord(const char* name, const char* item, int kind, const char* action) {
  return {Value(name), Value(item), Value(kind), Value(""), Value(""), Value(false),
          Value(0),    Value(0),    Value(action), Value(false)};
}

// Each test starts with a menu of three records, of which only ArbolDeListados has an action, and
// a listings table with a single row, enough for the tree to have something to show.
class ListingsTreeTicksTest : public reports::testing::ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    users::resetForTests();
    users::registerUsersFunctions();
    frame::CPATHSTART(dir() + "\\");
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"), kMenuFields,
                                    {menuRecord("InformesSubmenu", "&Informes", 0, ""),
                                     menuRecord("ArbolDeListados", "&Listados", 1, "Listados_Menu_B()"),
                                     menuRecord("InformesFin", "", 3, "")}));
    frame::CCODUSER("00");
    ASSERT_TRUE(users::OMENUINIT());
    ASSERT_TRUE(dbf::createTable(path("Listados.dbf"),
                                 std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 10, 0}, {"NIVEL1", 'C', 30, 0},
                                                             {"NIVEL2", 'C', 30, 0}, {"TITULO", 'C', 60, 0},
                                                             {"VISIBLE", 'C', 100, 0}, {"FUNCION", 'C', 100, 0},
                                                             {"ACCESOS", 'C', 200, 0}}));
    addRows("Listados", {{{"CODIGO", Value("L1")}, {"NIVEL1", Value("Ventas")}, {"TITULO", Value("Ventas")}}});
    // The table is opened exclusively just to create its two tags, then closed, so that no area of
    // the setup still holds it when the tree is opened.
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("Listados.dbf"), options));
    // The key joins fixed widths, 30 + 30 + 10 = 70 characters, so the blank second level of L1
    // still takes its 30 and the code starts at position 61.
    ASSERT_TRUE(dbf::currentArea()->createTag("Niveles", "Nivel1 + Nivel2 + Codigo", ""));
    ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "Codigo", ""));
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
  // A modeless tree outlives the call that opened it, so it is forgotten first, before the menu
  // state and the base fixture it was opened over are reset.
  void TearDown() override {
    reports::forgetModelessListingsTree();
    users::resetForTests();
    ReportsTest::TearDown();
  }
  // A missing option also reads as unticked, so a false answer alone does not prove that the
  // option exists; the modal test checks for a positive access number first.
  static bool ticked() {
    auto item = users::AGETMENU(users::NACCESOMENU("ArbolDeListados"));
    return item && item->lChecked;
  }
};

TEST_F(ListingsTreeTicksTest, AModalTreeTicksItsOptionWhileOpen) {
  ASSERT_GT(users::NACCESOMENU("ArbolDeListados"), 0);
  EXPECT_FALSE(ticked());
  std::vector<bool> whileOpen;
  // The modal call returns only after the tree has closed, so the tick has to be sampled from
  // inside the dialog and kept for later. Comparing with exactly one true also shows that the tree
  // came up once; other dialogs are just answered with their first button.
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20147") {
      whileOpen.push_back(ticked());
      run.press(411);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::ARBOLDELISTADOS());
  EXPECT_EQ(whileOpen, (std::vector<bool>{true}));
  EXPECT_FALSE(ticked());
}

TEST_F(ListingsTreeTicksTest, AModelessTreeKeepsItsOptionTickedUntilItCloses) {
  auto answer = acceptAll();
  // With true the call returns while the tree is still open, so the tick can be checked directly,
  // and it is End that must remove it.
  EXPECT_TRUE(reports::ARBOLDELISTADOS(true));
  EXPECT_TRUE(ticked());
  controls::TDialog* tree = reports::TI_LGRAFICOFROMDICT();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->End(gui::IDCANCEL));
  EXPECT_FALSE(ticked());
}

}  // namespace
