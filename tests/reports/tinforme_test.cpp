// The report generator object: the duplicate and relate dialogs and the modify check.
#include <gtest/gtest.h>

#include "frame/users_state.h"
#include "reports/definitions/tinforme.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

// Drives TInforme through its dialogs with scripted answers and then checks both the messages
// shown and the rows left in the tables. SetUp writes two categories, three reports and one column
// row, opens the object and empties the list of seen dialogs. A test positions Informes with go,
// installs an answer handler, calls the method and reads seen. Tests that look at stored rows call
// End first and read the columns afterwards. TearDown calls End again, so End has to tolerate a
// second call.
class TInformeTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}}});
    addRows("Informes", {{{"INFORME", Value("FAC")},
                          {"CATEGORIA", Value("VENTA")},
                          {"DESCRIPC", Value("Facturas")},
                          {"INFMASTER", Value("FAC")},
                          {"MAESTRO", Value(true)},
                          {"ACCESO1", Value("012")}},
                         {{"INFORME", Value("FAC2")},
                          {"CATEGORIA", Value("VENTA")},
                          {"DESCRIPC", Value("Facturas 2")},
                          {"INFMASTER", Value("FAC")},
                          {"ACCESO1", Value("012")}},
                         {{"INFORME", Value("ALB")},
                          {"CATEGORIA", Value("VENTA")},
                          {"DESCRIPC", Value("Albaranes")},
                          {"INFMASTER", Value("ALB")},
                          {"ACCESO1", Value("011")}}});
    addRows("Columnas", {{{"INFORME", Value("FAC")}, {"IDCOL", Value(1)}}});
    frame::CCODUSER("01");
    // Answers whatever OpenSet may ask. The clear of seen further down drops those dialogs, so
    // each test counts from zero.
    auto quiet = acceptAll();
    inf = reports::TInforme::New(dir());
    EXPECT_TRUE(inf->OpenSet());
    seen.clear();
  }
  void TearDown() override {
    // The object ends before the base fixture takes down what it was opened on.
    inf->End();
    ReportsTest::TearDown();
  }
  // Leaves the record pointer on the report with this code, which matters for calls such as
  // CanModify and RelInforme that take no code. A failed ASSERT here returns only from go, so the
  // test itself would carry on.
  void go(const char* code) {
    dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes));
    (void)a->setOrderNumber(1);
    ASSERT_TRUE(a->seek(Value(code), false));
  }
  std::shared_ptr<reports::TInforme> inf;
};

// For user "01", ACCESO1 "011" on ALB is refused, while "012" on FAC lets CanModify through.
TEST_F(TInformeTest, AccessChecksOfModifyAndDuplicate) {
  go("ALB");
  auto answer = acceptAll();
  EXPECT_FALSE(inf->CanModify());
  EXPECT_FALSE(inf->DuplicateInforme("ALB"));
  // One message per refused call, so the duplicate dialog itself never opened.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "No dispone de acceso para modificar este informe.");
  EXPECT_EQ(seen[1].text, "No dispone de acceso para duplicar este informe.");
  EXPECT_EQ(seen[1].title, " Acceso denegado");
  go("FAC");
  EXPECT_TRUE(inf->CanModify());
}

TEST_F(TInformeTest, DuplicateFromTheTree) {
  go("FAC");
  auto answer = answerWith([](gui::ModalRun& run) {
    // The handler also gets the other dialogs raised along the way. They are answered with their
    // first button, and only 20145 is filled in.
    if (run.resourceName() != "20145") {
      run.pressButton(1);
      return;
    }
    run.typeText(reports::kDupNewCode, "copia");
    run.typeText(reports::kDupCategory, "COMPR");
    run.typeText(reports::kDupDescription, "Copia de facturas");
    run.typeText(reports::kDupTitle, "Título");
    run.press(400);
  });
  EXPECT_TRUE(inf->DuplicateInforme("FAC"));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, " Duplicar informe");
  EXPECT_EQ(seen[0].controls[reports::kDupSourceText], "Facturas");
  inf->End();
  // The code typed as "copia" is stored in capitals, and the new report is the last row, hence
  // back().
  EXPECT_EQ(column("Informes", "INFORME").back(), "COPIA");
  EXPECT_EQ(column("Informes", "CATEGORIA").back(), "COMPR");
  EXPECT_EQ(column("Informes", "MAESTRO").back(), "F");  // a copy made by a user is never a master
  // The single column row of FAC is copied under the new code and the original stays.
  EXPECT_EQ(column("Columnas", "INFORME"), (std::vector<std::string>{"FAC", "COPIA"}));
}

TEST_F(TInformeTest, DuplicateRefusesAnExistingCode) {
  go("FAC");
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() != "20145") {
      run.pressButton(1);
      return;
    }
    run.typeText(reports::kDupNewCode, "FAC2");
    run.typeText(reports::kDupCategory, "VENTA");
    run.press(400);
    // The accept on 400 is refused because FAC2 exists, so the dialog is still open and 401 has to
    // leave it. That makes the call return false.
    run.press(401);
  });
  EXPECT_FALSE(inf->DuplicateInforme("FAC"));
  bool said = false;
  // Searches all the dialogs, so the test does not depend on where the message falls in the order.
  for (const auto& s : seen) said = said || s.text == "Nombre de informe duplicado";
  EXPECT_TRUE(said);
  inf->End();
  // Still the three reports from SetUp: the refused copy left no row behind.
  EXPECT_EQ(column("Informes", "INFORME").size(), 3u);
}

TEST_F(TInformeTest, RelateNeedsAMaster) {
  go("ALB");
  auto answer = acceptAll();
  EXPECT_FALSE(inf->RelInforme());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Debe seleccionar un informe maestro para relacionar.");
  EXPECT_EQ(seen[0].title, " Atención");
}

TEST_F(TInformeTest, RelateMovesReportsBetweenTheLists) {
  // FAC2 is not a master itself, but its INFMASTER is FAC, so the dialog can open on the group of
  // FAC.
  go("FAC2");
  auto answer = answerWith([](gui::ModalRun& run) {
    // Free: ALB. Related: FAC, FAC2 (in code order).
    run.select(reports::kRelFree, 1);
    run.press(reports::kRelAdd);     // ALB joins
    // Rows count from 1. After ALB joins, rows 1 and 2 of the related list are still FAC and FAC2.
    run.select(reports::kRelRelated, 1);
    run.press(reports::kRelRemove);  // the master itself cannot leave
    run.select(reports::kRelRelated, 2);
    run.press(reports::kRelRemove);  // FAC2 leaves
    run.press(400);
  });
  EXPECT_TRUE(inf->RelInforme());
  // Only the relate dialog was seen, so the refusal to remove the master gives no message.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].controls[reports::kRelDescription], "Facturas 2");
  inf->End();
  // In row order FAC, FAC2, ALB: FAC keeps itself, FAC2 becomes its own master on leaving, and ALB
  // changes from ALB to FAC.
  EXPECT_EQ(column("Informes", "INFMASTER"), (std::vector<std::string>{"FAC", "FAC2", "FAC"}));
}

}  // namespace

namespace {

using base::Value;
using reports::testing::ReportsTest;

// Has no set-up of its own, so the test builds its rows, opens the object and calls End itself.
class DoInformeTest : public ReportsTest {};

TEST_F(DoInformeTest, TreeActionsOnAReportNode) {
  makeDictionary();
  addRows("Informes", {{{"INFORME", Value("FAC")}, {"DESCRIPC", Value("Facturas")}, {"ACCESO1", Value("012")}},
                       {{"INFORME", Value("ALB")}, {"DESCRIPC", Value("Albaranes")}, {"ACCESO1", Value("012")}}});
  frame::CCODUSER("01");
  auto quiet = acceptAll();
  auto inf = reports::TInforme::New(dir());
  ASSERT_TRUE(inf->OpenSet());
  // Index 0 is a category node and index 1 the node of report ALB; the calls below pick a node by
  // this index.
  const std::vector<reports::TreeNode> nodes = {{"Ventas", "VENTA", 1, -1}, {"Albaranes", "ALB", 3, 0}};
  seen.clear();
  // Nothing without a selection, on a category node, or without level "2" on the menu option.
  EXPECT_FALSE(inf->DoInforme(reports::TreeActionKind::Delete, nodes, -1));
  EXPECT_FALSE(inf->DoInforme(reports::TreeActionKind::Delete, nodes, 0));
  EXPECT_FALSE(inf->DoInforme(reports::TreeActionKind::Delete, nodes, 1, '1'));
  // The three refusals are silent: no dialog was opened for them.
  EXPECT_TRUE(seen.empty());
  {
    // Pressing 552 confirms the deletion. The handler lasts only for this block.
    auto answer = answerWith([](gui::ModalRun& run) { run.press(552); });
    EXPECT_TRUE(inf->DoInforme(reports::TreeActionKind::Delete, nodes, 1));
  }
  inf->End();
  EXPECT_EQ(column("Informes", "INFORME"), (std::vector<std::string>{"FAC"}));
}

}  // namespace
