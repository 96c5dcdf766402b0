// The report tree's Add on a category or subcategory node: the pop-up that asks what to add, and
// each choice carried out from the tree (a dictionary without reports gets its first report, a
// category its first subcategory, the tree a new category), the tree rebuilt after it.
#include <gtest/gtest.h>

#include <QWidget>

#include "base/registry.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "frame/users_state.h"
#include "gui/tree_view.h"
#include "reports/definitions/category_dialogs.h"
#include "reports/definitions/report_definitions.h"
#include "reports/definitions/tinforme.h"
#include "reports/trees/report_windows.h"
#include "reports_test_support.h"
#include "popup_probe.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;

// Seeds a dictionary with two categories, one subcategory and no report, then drives the modal
// tree through two hooks: a context menu runner that answers the pop-up and a modal handler that
// answers each dialog. Both must be in place before INFORMES is called, because it returns only
// after the tree is closed; the tests then check what the hooks stored in `popups`, `before`,
// `after` and `seen`.
class ReportTreeAddTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Creates the empty tables first, since addRows only opens files that already exist.
    makeDictionary();
    // Two categories, one subcategory, no report at all.
    addRows("Categor", {{{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
    // Its CATEGORIA hangs it under Compras, so the tree counts 1 Compras, 2 Facturas, 3 Ventas;
    // the node numbers in the tests rely on this.
    addRows("SubCat", {{{"SUBCAT", Value("S0001")}, {"DESCRIPC", Value("Facturas")}, {"CATEGORIA", Value("COMPR")}}});
    addRows("Tablas", {{{"TABLA", Value("CLIENTES")}, {"DESCRIPC", Value("Clientes")}, {"VISIBLE", Value("S")}}});
    frame::CCODUSER("01");
  }
  void TearDown() override {
    // The runner's lambda holds `this`, so it is removed before the fixture goes; otherwise a
    // later pop-up would call into a destroyed object.
    controls::setContextMenuRunner(nullptr);
    ReportsTest::TearDown();
  }

  // The pop-up's items as shown ("-" for a disabled one), and a click on the item with `choose`.
  void popupAnswers(const std::string& choose) {
    // `choose` is copied into the lambda because the menu opens long after popupAnswers has
    // returned.
    controls::setContextMenuRunner([this, choose](controls::TMenu& menu, controls::TWindow*, int, int) {
      std::vector<std::string> shown;
      for (const auto& item : menu.aItems) shown.push_back((item->lActive ? "" : "-") + item->cPrompt);
      popups.push_back(shown);
      // Compares the bare prompt, without the "-" mark. A text that matches no item clicks
      // nothing, which leaves the pop-up without a choice.
      for (const auto& item : menu.aItems)
        if (item->cPrompt == choose) (void)item->Click();
    });
  }
  // Answers the tree: selects the node at `index` (depth first, from 1), presses Add, keeps the
  // items before and after, closes.
  std::function<void(gui::ModalRun&)> treeAdding(int index, std::function<void(gui::ModalRun&)> other) {
    // `index` and `other` are captured by value since the handler runs after this method has
    // returned; `this` gives access to `before` and `after`.
    return [this, index, other](gui::ModalRun& run) {
      if (run.resourceName() == "20147") {
        auto* tree = dynamic_cast<gui::TreeViewWidget*>(run.control(reports::kTreeControl));
        // A failed ASSERT returns from this lambda only, not from the test body.
        ASSERT_NE(tree, nullptr);
        before = tree->items();
        ASSERT_TRUE(run.select(reports::kTreeControl, index));
        // The dialog that Add leads to is answered during this press, by a nested call of the
        // handler that ends in `other`.
        run.press(reports::kTreeAdd);
        // Read through the pointer taken before Add, so the rebuild has to refill the same widget
        // rather than replace it.
        after = tree->items();
        run.press(reports::kTreeExit);
        return;
      }
      other(run);
    };
  }

  std::vector<std::vector<std::string>> popups;
  std::vector<std::string> before, after;
};

// Opens the whole window once per node, picks "Salir" in the pop-up and compares the items
// offered; the disabled first item serves as a heading.
TEST_F(ReportTreeAddTest, ThePopUpOffersWhatANodeOfEachLevelMayReceive) {
  EXPECT_EQ(reports::treeAddMenuItems(3).size(), 0u);  // a report node adds a report directly
  struct Case {
    int node;
    std::vector<std::string> items;
  };
  const std::vector<Case> cases = {
      {1, {"-Seleccione...", "Añadir informe", "Añadir subcategoría", "Añadir categoría", "Salir"}},  // Compras
      {2, {"-Seleccione...", "Añadir informe", "Añadir subcategoría", "Salir"}},                      // Facturas
  };
  for (const Case& c : cases) {
    // Without this the second round would find two pop-ups and fail the size check.
    popups.clear();
    popupAnswers("Salir");
    auto answer = answerWith(treeAdding(c.node, [](gui::ModalRun& run) { run.pressButton(1); }));
    EXPECT_TRUE(reports::INFORMES(dir()));
    ASSERT_EQ(popups.size(), 1u) << c.node;
    EXPECT_EQ(popups[0], c.items) << c.node;
    EXPECT_EQ(after, before);  // "Salir" adds nothing
  }
  // `seen` is not cleared between rounds, so this covers both nodes.
  for (const auto& s : seen) EXPECT_EQ(s.resource, "20147");  // no dialog was opened
}

// A right click on the tree opens the menu of its buttons, which stays open after the click is
// handled; "(S)alir" chosen from it closes the window.
TEST_F(ReportTreeAddTest, TheTreesRightClickMenuStaysOpenAndItsItemsWork) {
  bool shown = false, chose = false;
  std::vector<std::string> offered;
  // No context menu runner is set in this test: a real QMenu has to appear, and it is found
  // through Qt.
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20147") {
      run.pressButton(1);
      return;
    }
    gui::ControlWidget* tree = run.control(reports::kTreeControl);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(run.select(reports::kTreeControl, 1));
    QWidget* area = tree->widget();
    // Qt delivers mouse events of a scroll area to its viewport child, so the click must go there;
    // if there is none, the tree's own widget is used.
    for (QWidget* child : area->findChildren<QWidget*>())
      if (child->objectName() == QLatin1String("qt_scrollarea_viewport")) area = child;
    popup_probe::clickThroughWindow(area, QPoint(20, 8), Qt::RightButton);
    // Looked up after the click has returned, so a menu that lived only as long as the click's
    // handler would give null here.
    QMenu* menu = popup_probe::shownPopup();
    shown = menu != nullptr;
    // The texts are gathered before an item is chosen, while the menu is still up.
    if (menu != nullptr)
      for (QAction* a : menu->actions()) offered.push_back(gui::fromQString(a->text()));
    chose = popup_probe::chooseFromPopup("(S)alir");
    // Closes the tree by its button if the menu could not, so that INFORMES still returns and the
    // failure is reported.
    if (!chose) run.press(reports::kTreeExit);
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(chose);
  EXPECT_FALSE(offered.empty());
  EXPECT_EQ(popup_probe::shownPopup(), nullptr);
}

// Chooses "Añadir informe" on node 3 and fills in the definition dialog; any other box gets its
// first button.
TEST_F(ReportTreeAddTest, AnEmptyDictionaryGetsItsFirstReportFromACategoryNode) {
  popupAnswers("Añadir informe");
  std::string title;
  auto answer = answerWith(treeAdding(3, [&](gui::ModalRun& run) {  // "Ventas"
    if (run.resourceName() != "20150") {
      run.pressButton(1);
      return;
    }
    title = run.title();
    // Typed in lower case on purpose: the column check below expects "PRIMERO", so the code is
    // stored in capitals.
    run.typeText(reports::kDefCode, "primero");
    run.typeText(reports::kDefCategory, "venta");
    run.typeText(reports::kDefDescription, "Primer informe");
    run.typeText(reports::kDefTable, "clientes");
    run.typeText(reports::kDefTitle, "Primero");
    run.press(400);
  }));
  EXPECT_TRUE(reports::INFORMES(dir()));
  EXPECT_EQ(title, " Constructor de informes");
  EXPECT_EQ(column("Informes", "INFORME"), (std::vector<std::string>{"PRIMERO"}));
  EXPECT_EQ(before, (std::vector<std::string>{"Compras", "Facturas", "Ventas"}));
  // The tree shows descriptions, not codes, and the new report comes right after Ventas, the
  // category typed in the dialog.
  EXPECT_EQ(after, (std::vector<std::string>{"Compras", "Facturas", "Ventas", "Primer informe"}));
}

// Only a code and a description are typed; the category has to come from the node selected in the
// tree.
TEST_F(ReportTreeAddTest, ACategoryGetsItsFirstSubcategoryStartingInIt) {
  popupAnswers("Añadir subcategoría");
  std::string title;
  auto answer = answerWith(treeAdding(3, [&](gui::ModalRun& run) {  // "Ventas", no subcategory yet
    if (run.resourceName() != "20168") {
      run.pressButton(1);
      return;
    }
    title = run.title();
    run.typeText(reports::kCategoryCode, "S0002");
    run.typeText(reports::kCategoryDescription, "Albaranes");
    run.press(400);
  }));
  EXPECT_TRUE(reports::INFORMES(dir()));
  EXPECT_EQ(title, " Añadir subcategoría");
  EXPECT_EQ(column("SubCat", "SUBCAT"), (std::vector<std::string>{"S0001", "S0002"}));
  // "VENTA" was never typed, so this shows that the dialog started in the selected category.
  EXPECT_EQ(column("SubCat", "CATEGORIA"), (std::vector<std::string>{"COMPR", "VENTA"}));
  EXPECT_EQ(after, (std::vector<std::string>{"Compras", "Facturas", "Ventas", "Albaranes"}));
}

TEST_F(ReportTreeAddTest, ACategoryNodeAddsANewCategory) {
  popupAnswers("Añadir categoría");
  auto answer = answerWith(treeAdding(1, [&](gui::ModalRun& run) {
    if (run.resourceName() != "20161") {
      run.pressButton(1);
      return;
    }
    run.typeText(reports::kCategoryCode, "ALMAC");
    run.typeText(reports::kCategoryDescription, "Almacén");
    run.press(400);
  }));
  EXPECT_TRUE(reports::INFORMES(dir()));
  // The category added last is listed first, so the rebuilt tree does not follow record order.
  EXPECT_EQ(after, (std::vector<std::string>{"Almacén", "Compras", "Facturas", "Ventas"}));
}

TEST_F(ReportTreeAddTest, ReadAccessShowsNoPopUp) {
  // Makes the menu access answer "1", whichever arguments it is given.
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("1"); });
  frame::CCODUSER("00");
  // The runner is set although no pop-up is expected: one that did open would be recorded and make
  // the empty check fail.
  popupAnswers("Añadir categoría");
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20147") {
      ASSERT_TRUE(run.select(reports::kTreeControl, 1));
      auto* tree = dynamic_cast<gui::TreeViewWidget*>(run.control(reports::kTreeControl));
      ASSERT_NE(tree, nullptr);
      // The key counts as handled even though the access level refuses the action.
      EXPECT_TRUE(tree->onKey('a'));  // taken, refused
    }
    // pressButton counts from 1, so the number of buttons names the last one.
    run.pressButton(run.buttons().size());
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  EXPECT_TRUE(popups.empty());
}

}  // namespace
