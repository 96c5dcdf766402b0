// The definition dialog of a report: adding through page 1, refusals, and the modify check.
#include <gtest/gtest.h>

#include "frame/users_state.h"
#include "reports/definitions/tinforme.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

// These tests drive the definition dialog of a report through MngInformes, with false to add and
// true to modify the current record. SetUp fills the dictionary with one report, FAC, and with
// categories, tables and header models chosen so that some entries are valid and others must be
// refused. It then opens the set as user 01. Each test scripts the dialog by typing into its
// fields and pressing its buttons, and afterwards checks the messages in seen or the stored rows.
class DefinitionDialogTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
    // S0009 exists but under COMPR, so it is a real code that does not fit a report of VENTA.
    addRows("SubCat", {{{"SUBCAT", Value("S0001")}, {"DESCRIPC", Value("Facturas")}, {"CATEGORIA", Value("VENTA")}},
                       {{"SUBCAT", Value("S0009")}, {"DESCRIPC", Value("Otra")}, {"CATEGORIA", Value("COMPR")}}});
    // OCULTA is in the dictionary but not visible, so the dialog must treat it as a table that
    // does not exist.
    addRows("Tablas", {{{"TABLA", Value("CLIENTES")}, {"DESCRIPC", Value("Clientes")}, {"VISIBLE", Value("S")}},
                       {{"TABLA", Value("OCULTA")}, {"DESCRIPC", Value("Oculta")}, {"VISIBLE", Value("N")}}});
    addRows("CabeH", {{{"COD", Value("001")}, {"DESCRIP", Value("Normal")}, {"ACTIVO", Value(false)}},
                      {{"COD", Value("002")}, {"DESCRIP", Value("Activa")}, {"ACTIVO", Value(true)}}});
    // With 011 user 01 is refused when modifying this report, while user 00 is let through.
    addRows("Informes", {{{"INFORME", Value("FAC")},
                          {"CATEGORIA", Value("VENTA")},
                          {"DESCRIPC", Value("Facturas")},
                          {"TABLAMAST", Value("CLIENTES")},
                          {"INFMASTER", Value("FAC")},
                          {"ACCESO1", Value("011")}}});
    frame::CCODUSER("01");
    auto quiet = acceptAll();
    inf = reports::TInforme::New(dir());
    EXPECT_TRUE(inf->OpenSet());
    // The tests look at seen[0], so messages from opening the set must not be left in it.
    seen.clear();
  }
  void TearDown() override {
    // Some tests have already ended the set to read the tables, so this may be the second call to
    // End.
    inf->End();
    ReportsTest::TearDown();
  }
  std::shared_ptr<reports::TInforme> inf;
};

TEST_F(DefinitionDialogTest, AddingAReportThroughTheFirstPage) {
  auto answer = answerWith([](gui::ModalRun& run) {
    // The definition dialog is recognised by its resource; other boxes that come up get their
    // first button.
    if (run.resourceName() != "20150") {
      run.pressButton(1);
      return;
    }
    // Code, category and table are typed in lower case on purpose: the row is stored as NUEVO and
    // CLIENTES.
    run.typeText(reports::kDefCode, "nuevo");
    run.typeText(reports::kDefCategory, "venta");
    run.typeText(reports::kDefSubCat, "S0001");
    run.typeText(reports::kDefDescription, "Nuevo informe");
    run.typeText(reports::kDefTable, "clientes");
    run.typeText(reports::kDefTitle, "Título");
    run.press(400);
  });
  EXPECT_TRUE(inf->MngInformes(false));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, " Constructor de informes");
  EXPECT_TRUE(inf->lReload);
  // The set is ended before the stored rows are read back.
  inf->End();
  EXPECT_EQ(column("Informes", "INFORME"), (std::vector<std::string>{"FAC", "NUEVO"}));
  EXPECT_EQ(column("Informes", "SUBCAT").back(), "S0001");
  EXPECT_EQ(column("Informes", "TABLAMAST").back(), "CLIENTES");
  EXPECT_EQ(column("Informes", "CABECERA").back(), "002");  // the active header model
  // Margin, lines and breakdown were not typed, so these are the defaults of a new report.
  EXPECT_EQ(column("Informes", "MARGEN").back(), "1");
  EXPECT_EQ(column("Informes", "LINEASR").back(), "1");
  EXPECT_EQ(column("Informes", "DESGLOSE").back(), "T");
  EXPECT_EQ(column("Informes", "FNT_TIT").back(), "1");  // the default font, added as number 1
  EXPECT_EQ(column("Fonts", "NFONT"), (std::vector<std::string>{"1"}));
  // The user who adds a report gets 012 on it, the code of user 01 followed by 2; the 011 of FAC
  // is not enough for the same user to modify it.
  EXPECT_EQ(column("Informes", "ACCESO1").back(), "012");
}

TEST_F(DefinitionDialogTest, ATableNotOfferedIsRefused) {
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() != "20150") {
      run.pressButton(1);
      return;
    }
    run.typeText(reports::kDefCode, "NUEVO");
    run.typeText(reports::kDefCategory, "VENTA");
    run.typeText(reports::kDefDescription, "Nuevo");
    run.typeText(reports::kDefTable, "OCULTA");
    run.typeText(reports::kDefTitle, "x");
    // The accept is refused because of the table and the dialog stays open, so the cancel on the
    // next line is what closes it and makes MngInformes return false.
    run.press(400);
    run.press(401);
  });
  EXPECT_FALSE(inf->MngInformes(false));
  bool said = false;
  // The list is searched as a whole because seen also holds the dialog itself, and the position of
  // the message does not matter.
  for (const auto& s : seen) said = said || s.text == "Tabla no existe";
  EXPECT_TRUE(said);
  inf->End();
  EXPECT_EQ(column("Informes", "INFORME").size(), 1u);
}

TEST_F(DefinitionDialogTest, ASubcategoryOfAnotherCategoryIsRefused) {
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() != "20150") {
      run.pressButton(1);
      return;
    }
    run.typeText(reports::kDefCode, "NUEVO");
    run.typeText(reports::kDefCategory, "VENTA");
    run.typeText(reports::kDefSubCat, "S0009");
    run.typeText(reports::kDefDescription, "Nuevo");
    // Accept is not pressed here at all: the refusal comes while the fields are being filled in,
    // and the dialog is then cancelled.
    run.press(401);
  });
  EXPECT_FALSE(inf->MngInformes(false));
  bool said = false;
  for (const auto& s : seen)
    said = said || s.text == "La subcategoria seleccionada no pertenece a la categoria de este informe";
  EXPECT_TRUE(said);
}

TEST_F(DefinitionDialogTest, ModifyingNeedsFullAccess) {
  dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes));
  // Modifying works on the current record, so the table is placed on FAC first.
  ASSERT_TRUE(a->goTop());
  auto answer = acceptAll();
  EXPECT_FALSE(inf->MngInformes(true));
  // A single entry, the message, shows that the definition dialog was not opened.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No dispone de acceso para modificar este informe.");
  EXPECT_EQ(seen[0].title, " Acceso denegado");
}

TEST_F(DefinitionDialogTest, ModifyingShowsTheReportAndSavesChanges) {
  // The same report that was refused to user 01 can be modified by user 00.
  frame::CCODUSER("00");
  dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes));
  ASSERT_TRUE(a->goTop());
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() != "20150") {
      run.pressButton(1);
      return;
    }
    run.typeText(reports::kDefTitle, "Otro título");
    run.typeText(reports::kDefDescription, "Facturas");
    run.press(400);
  });
  EXPECT_TRUE(inf->MngInformes(true));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, " Informe: Facturas");
  // Beside the codes the dialog shows their descriptions, looked up in the categories and the
  // tables.
  EXPECT_EQ(seen[0].controls[reports::kDefCategoryText], "Ventas");
  EXPECT_EQ(seen[0].controls[reports::kDefTableText], "Clientes");
  inf->End();
  // There is still a single row, so the change went into FAC and no second report was added.
  EXPECT_EQ(column("Informes", "TITULO"), (std::vector<std::string>{"Otro título"}));
}

}  // namespace
