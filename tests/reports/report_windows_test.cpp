// The report tree and list windows and the entries that open them: the tree's content follows the
// user's access, its actions, the parts not built yet saying so, and the list window's buttons.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "controls/browse/twbrowse.h"
#include "dictionary/categories.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/tbrwdataqz.h"
#include "frame/users_state.h"
#include "gui/tree_view.h"
#include "reports/definitions/restore.h"
#include "reports/definitions/tinforme.h"
#include "reports/run/report_run.h"
#include "reports/trees/report_windows.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;

using Fields = std::vector<std::pair<std::string, Value>>;

// Fills a dictionary with two categories, a subcategory and three reports, and opens the tree, the
// list and the direct entries over it. Modal windows are answered by a handler installed
// beforehand, while the list window stays open and is reached through openReportList. Tests judge
// the outcome from the boxes in `seen`, the tree's items and the rows left in the tables.
class ReportWindowsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    // Stored as VENTA, COMPR while the tree shows Compras first, so the expected lists also check
    // that the tree sorts its nodes.
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}}});
    addRows("SubCat", {{{"SUBCAT", Value("S0001")}, {"DESCRIPC", Value("Facturas")}, {"CATEGORIA", Value("COMPR")}}});
    // No Columnas rows go with these reports, which is why a run ends in the message about missing
    // columns.
    addRows("Informes", {report("FAC", "VENTA", "", "Facturas emitidas", "012"),
                         report("ALB", "VENTA", "", "Albaranes", "011"),
                         report("CF1", "COMPR", "S0001", "Facturas recibidas", "012")});
    frame::CCODUSER("01");
  }
  // An empty `sub` puts the report directly under its category, as with FAC and ALB; CF1 goes one
  // level deeper, under Facturas. The code is used for both INFORME and INFMASTER.
  static Fields report(const char* code, const char* cat, const char* sub, const char* desc, const char* access) {
    return {{"INFORME", Value(code)},   {"CATEGORIA", Value(cat)}, {"SUBCAT", Value(sub)},
            {"DESCRIPC", Value(desc)},  {"INFMASTER", Value(code)}, {"ACCESO1", Value(access)},
            {"TABLAMAST", Value("CLIENTES")}};
  }
  // The cast gives null when the control is absent or of another kind, so tests assert on it
  // before relying on the tree.
  static gui::TreeViewWidget* treeOf(gui::ModalRun& run) {
    return dynamic_cast<gui::TreeViewWidget*>(run.control(reports::kTreeControl));
  }
  // Answers the tree dialog with `inTree` and every other box with its first button, keeping what
  // was seen.
  gui::ScopedModalHandler treeHandler(std::function<void(gui::ModalRun&)> inTree) {
    return answerWith([inTree](gui::ModalRun& run) {
      if (run.resourceName() == "20147") {
        inTree(run);
        // Presses the last button, counting from 1. It runs even when an ASSERT inside `inTree`
        // fails, since that only leaves `inTree`, so the window still closes and INFORMES returns.
        run.pressButton(run.buttons().size());
      } else {
        // Reached for boxes that an action in `inTree` opens while the tree is still running.
        run.pressButton(1);
      }
    });
  }
};

TEST_F(ReportWindowsTest, TheTreeShowsWhatTheUserMayReachWithItsReportsUnderTheirNodes) {
  // Answers false only for ALB, so "Albaranes" has to be missing from the tree while its category
  // Ventas stays.
  base::registerFunction("TENGOACCESOAINFORME", base::Effects::None, [](base::Args a) { return Value(a[0].text() != "ALB"); });
  std::vector<std::string> items;
  auto answer = treeHandler([&](gui::ModalRun& run) {
    ASSERT_NE(treeOf(run), nullptr);
    items = treeOf(run)->items();
    EXPECT_EQ(run.title(), "Informes");
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  // Depth first: Compras, its subcategory Facturas with CF1 in it, then Ventas with FAC, the one
  // report of its two that may be reached.
  EXPECT_EQ(items, (std::vector<std::string>{"Compras", "Facturas", "Facturas recibidas", "Ventas",
                                             "Facturas emitidas"}));
}

TEST_F(ReportWindowsTest, ReadAccessToTheMenuOptionLeavesOnlyRunAndExit) {
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("1"); });
  frame::CCODUSER("00");
  auto answer = treeHandler([&](gui::ModalRun& run) {
    for (int id : {reports::kTreeAdd, reports::kTreeModify, reports::kTreeDelete, reports::kTreeColumns,
                   reports::kTreeDuplicate, reports::kTreeHeaders})
      EXPECT_FALSE(run.control(id)->isControlEnabled()) << id;
    for (int id : {reports::kTreeRun, reports::kTreeRestore, reports::kTreeExit})
      EXPECT_TRUE(run.control(id)->isControlEnabled()) << id;
    // Node 3 is "Facturas recibidas", a report, so the refused key below had something it could
    // have deleted.
    ASSERT_TRUE(run.select(reports::kTreeControl, 3));
    EXPECT_TRUE(treeOf(run)->onKey('e'));  // taken, but refused: nothing is asked
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  // Only the tree was shown: neither a confirmation nor a refusal message came up.
  for (const auto& s : seen) EXPECT_EQ(s.resource, "20147");
  EXPECT_EQ(column("Informes", "INFORME").size(), 3u);
}

// Presses keys on a report node and on a category node, then sorts what was opened into message
// boxes and dialogs to check which target each key reached.
TEST_F(ReportWindowsTest, TheTreeKeysRunTheActionsAndThePartsNotBuiltSaySo) {
  auto answer = treeHandler([&](gui::ModalRun& run) {
    gui::TreeViewWidget* tree = treeOf(run);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(run.select(reports::kTreeControl, 3));  // "Facturas recibidas"
    EXPECT_TRUE(tree->onKey('j'));
    // A capital letter is taken as well as the small ones used elsewhere.
    EXPECT_TRUE(tree->onKey('C'));
    // False means the tree does not claim the key.
    EXPECT_FALSE(tree->onKey('x'));
    ASSERT_TRUE(run.select(reports::kTreeControl, 1));  // a category
    EXPECT_TRUE(tree->onKey('m'));
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  std::vector<std::string> texts;
  std::vector<std::string> dialogs;
  for (const auto& s : seen) {
    // The tree itself is in `seen` too and is left out of both lists.
    if (s.resource == "20147") continue;
    // A plain message box has no resource name; the others are dialogs, noted as resource and
    // title joined together.
    if (s.resource.empty()) texts.push_back(s.text);
    else dialogs.push_back(s.resource + s.title);
  }
  // The run is reached: these reports have no columns yet, and the run says so. The columns key
  // opens the report's column designer. A category node opens the category's own dialog.
  EXPECT_EQ(texts, (std::vector<std::string>{frame::testing::shown(
                       "Este informe no tiene definida ninguna columna.\n\rDebe añadir al menos una columna para "
                       "poder ejecutar el informe")}));
  // Comparing whole vectors also fixes the order, columns key first and category key second, and
  // shows that nothing else was opened.
  EXPECT_EQ(dialogs, (std::vector<std::string>{"20165 Informe : Facturas recibidas. Tabla maestra : ",
                                               "20161 Modificar categoría"}));
}

TEST_F(ReportWindowsTest, TheRestoreFromTheTreeLetsTheSetGoAndTakesItBack) {
  // The restore is reserved for this user; with the fixture's "01" the key would end in a refusal
  // before the factory tables are tried.
  frame::CCODUSER("00");
  std::vector<std::string> before, after;
  auto answer = treeHandler([&](gui::ModalRun& run) {
    before = treeOf(run)->items();
    EXPECT_TRUE(treeOf(run)->onKey('t'));  // no factory tables here: the restore cannot open them
    // Read after the failed restore, so equal lists show that the tree got its content back.
    after = treeOf(run)->items();
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  bool said = false;
  for (const auto& s : seen) said = said || s.text == reports::kFactoryOpenText;
  EXPECT_TRUE(said);
  // Keeps the next comparison from passing on two empty lists.
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(after, before);
}

// Deletes a report by key, confirms it in the nested box and reads the tree again before closing
// it.
TEST_F(ReportWindowsTest, DeletingFromTheTreeRebuildsIt) {
  std::vector<std::string> after;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20147") {
      // Counted depth first: 1 Compras, 2 Facturas, 3 Facturas recibidas, 4 Ventas, 5 Albaranes, 6
      // Facturas emitidas.
      ASSERT_TRUE(run.select(reports::kTreeControl, 6));  // "Facturas emitidas" (level 2 for "01")
      EXPECT_TRUE(treeOf(run)->onKey('e'));
      after = treeOf(run)->items();
      run.pressButton(run.buttons().size());
    } else if (run.control(552) != nullptr) {
      run.press(552);  // confirms the deletion
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  EXPECT_EQ(after, (std::vector<std::string>{"Compras", "Facturas", "Facturas recibidas", "Ventas", "Albaranes"}));
  // column() skips deleted records and keeps record order, so of FAC, ALB, CF1 the last two
  // remain.
  EXPECT_TRUE(column("Informes", "INFORME") == (std::vector<std::string>{"ALB", "CF1"}));
}

// With access "0" both entries return false after a single message, and no tree is shown.
TEST_F(ReportWindowsTest, AMenuOptionTheUserMayNotUseOpensNothing) {
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("0"); });
  auto answer = acceptAll();
  EXPECT_FALSE(reports::INFORMES(dir()));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No dispone de acceso a esta opción.");
  // Emptied so that the second entry's message is counted by itself.
  seen.clear();
  EXPECT_FALSE(reports::INFGRAFICOS(dir()));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No dispone de acceso a esta opción.");
}

// Calls the entries one after another and tells them apart by the boxes they leave in `seen`, in
// order.
TEST_F(ReportWindowsTest, EntriesReachTheirTargets) {
  auto answer = answerWith([](gui::ModalRun& run) {
    // Closes the charts tree; message boxes take their first button.
    if (run.resourceName() == "20147") run.press(411);
    else run.pressButton(1);
  });
  EXPECT_FALSE(reports::INFDIRECTO(dir(), "fac"));  // no initial function gives it its lines
  EXPECT_TRUE(reports::INFGRAFICOS(dir()));
  // Given a report code, INFORMES runs that report instead of showing the tree, so "Gráficos" is
  // the only tree title collected.
  EXPECT_FALSE(reports::INFORMES(dir(), "CF1"));
  std::vector<std::string> texts;
  std::vector<std::string> trees;
  for (const auto& s : seen) {
    if (s.resource == "20147") trees.push_back(s.title);
    else texts.push_back(s.text);
  }
  EXPECT_EQ(trees, (std::vector<std::string>{"Gráficos"}));
  // The order assigns each text to its call: the first comes from INFGRAFICOS, the second from the
  // run of CF1. The direct run of "fac" before them added none.
  EXPECT_EQ(texts, (std::vector<std::string>{"No existen categorías de gráficos",
                                             frame::testing::shown(reports::kNoColumnsText)}));
  seen.clear();
  EXPECT_FALSE(reports::INFDIRECTO(dir(), "NADA"));  // no such report: nothing to say
  EXPECT_TRUE(seen.empty());
}

// The list window is not modal: INFORMES returns with it open, and the test works on the object
// and closes it itself.
TEST_F(ReportWindowsTest, TheListWindowBrowsesTheReportsWithTheirButtons) {
  auto answer = acceptAll();
  // The false in third place asks for the list instead of the tree.
  EXPECT_TRUE(reports::INFORMES(dir(), {}, false));
  auto informe = reports::openReportList();
  ASSERT_NE(informe, nullptr);
  ASSERT_NE(informe->oBrw, nullptr);
  auto list = informe->oBrw;
  EXPECT_EQ(list->oBrw->nLen(), 3);
  EXPECT_EQ(list->aHeaders, (std::vector<std::string>{"Informe", "Categoría", "Tabla maestra", "Descripción"}));
  // ASSERT rather than EXPECT, because the buttons are indexed right below.
  ASSERT_EQ(list->aExtraButtons.size(), 3u);
  EXPECT_EQ(list->aExtraButtons[0].cPrompt, "Columnas");
  EXPECT_FALSE(list->lPrint);  // printing only from the dictionary
  list->aExtraButtons[1].bAction();  // runs the current report, which has no columns yet
  // One box in all: opening the list added none, so this is the message of the run.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, frame::testing::shown("Este informe no tiene definida ninguna columna.\n\rDebe añadir al "
                                                "menos una columna para poder ejecutar el informe"));
  list->oWnd->End();
  // The object outlives its window, and closing the window must clear this flag.
  EXPECT_FALSE(informe->lAbierto);
}

// Runs the dictionary window's actions by name over a set that is already open, checking the slots
// they mark as open and the state they leave behind.
TEST_F(ReportWindowsTest, TheDictionaryWindowsReportEntriesWorkOnItsOpenSet) {
  auto dict = openSet();
  // Held by reference, so the checks below see the flags as each action leaves them.
  auto& data = dictionary::dictionaryClassData();
  // The empty action means that a tree is closed as soon as it appears.
  auto answer = treeHandler([](gui::ModalRun&) {});

  // The report list: opened once, in debug mode, over the set the window has open.
  ASSERT_TRUE(dictionary::runWindowAction("Informes", *dict));
  auto informe = reports::openReportList();
  ASSERT_NE(informe, nullptr);
  EXPECT_TRUE(informe->lFromDict);
  EXPECT_TRUE(data.lDebug);
  EXPECT_TRUE(data.alOpen[6]);
  ASSERT_TRUE(informe->oBrw);
  // The opposite of the list opened through INFORMES, where printing is off.
  EXPECT_TRUE(informe->oBrw->lPrint);
  ASSERT_TRUE(dictionary::runWindowAction("Informes", *dict));
  EXPECT_EQ(reports::openReportList(), informe);  // shown again, not made twice

  // The trees of reports and of charts.
  seen.clear();
  // Both trees are modal and are closed by the handler, so the two actions run one after the other
  // and leave their titles in that order.
  ASSERT_TRUE(dictionary::runWindowAction("Arbol_Informes", *dict));
  ASSERT_TRUE(dictionary::runWindowAction("Arbol_Graficos", *dict));
  std::vector<std::string> trees;
  for (const auto& s : seen)
    if (s.resource == "20147") trees.push_back(s.title);
  EXPECT_EQ(trees, (std::vector<std::string>{"Informes", "Gráficos"}));

  // Categories and subcategories in their slots; the categories' order is put back.
  dbf::WorkArea* categor = dbf::areaOf(alias(dictionary::SetTable::Categor));
  ASSERT_NE(categor, nullptr);
  // Puts the area in order 0, record order, so that the check after both actions can tell whether
  // the order was restored.
  ASSERT_TRUE(categor->setOrderNumber(0));
  ASSERT_TRUE(dictionary::runWindowAction("Categorias", *dict));
  EXPECT_TRUE(data.alOpen[10]);
  ASSERT_TRUE(dictionary::runWindowAction("SubCat", *dict));
  EXPECT_TRUE(data.alOpen[14]);
  EXPECT_EQ(categor->orderNumber(), 0);
  // The windows go before the set: they browse its work areas, which dict->End() then closes.
  informe->oBrw->oWnd->End();
  dictionary::resetDictionaryWindows();
  dict->End();
}

}  // namespace
