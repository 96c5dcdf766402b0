// The pickers: the list of a table's rows behind a code field, the header-model picker and the
// choice among the reports of a master code.
#include <gtest/gtest.h>

#include "controls/browse/twbrowse.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "reports/definitions/pickers.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

// The rows are chosen so that each way of leaving one out has its own example: OCULT is hidden by
// PRODUCTOS holding ".F.", and DOCUM has another INFDOC than the rest.
class PickersTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("OCULT")},
                         {"DESCRIPC", Value("Oculta")},
                         {"INFDOC", Value("I")},
                         {"PRODUCTOS", Value(".F.")}},
                        {{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}},
                        {{"CATEGORIA", Value("DOCUM")}, {"DESCRIPC", Value("Documentos")}, {"INFDOC", Value("D")}}});
    // One subcategory for each of two categories, so a list filtered by VENTA can hold only S0001.
    addRows("SubCat", {{{"SUBCAT", Value("S0001")}, {"DESCRIPC", Value("Facturas")}, {"CATEGORIA", Value("VENTA")}},
                       {{"SUBCAT", Value("S0002")}, {"DESCRIPC", Value("Pedidos")}, {"CATEGORIA", Value("COMPR")}}});
    // Order by code and order by description differ: 001, 002, 010 against Apaisado, Carta, Modelo
    // uno. A search that used the wrong order would land on another record.
    addRows("CabeH", {{{"COD", Value("001")}, {"DESCRIP", Value("Modelo uno")}},
                      {{"COD", Value("002")}, {"DESCRIP", Value("Apaisado")}},
                      {{"COD", Value("010")}, {"DESCRIP", Value("Carta")}}});
    // The set is opened once the rows are in the tables; a test that needs more rows ends it, adds
    // them and opens it again.
    dict = openSet();
  }
  void TearDown() override {
    dict->End();
    ReportsTest::TearDown();
  }
  std::shared_ptr<dictionary::TDictQZ> dict;
};

// Of the four categories the filter "I" drops DOCUM and visibility drops OCULT, which leaves two.
// They come in key order, not record order: COMPR is record 3 and VENTA record 1.
TEST_F(PickersTest, RowsOfTheListFilteredAndVisible) {
  const std::string cat = alias(SetTable::Categor);
  (void)dbf::areaOf(cat)->setOrderNumber(3);
  const auto rows = reports::pickerRows(cat, "CATEGORIA", "INFDOC", Value("I"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].key, "COMPR");
  EXPECT_EQ(rows[0].description, "Compras");
  EXPECT_EQ(rows[1].key, "VENTA");
  // Without a filter, every visible row.
  EXPECT_EQ(reports::pickerRows(cat, "CATEGORIA").size(), 3u);
  // An empty selection gives one empty row.
  const auto none = reports::pickerRows(cat, "CATEGORIA", "INFDOC", Value("X"));
  // The result is never empty here, so a caller tells "nothing found" by the empty key and not by
  // the size.
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].key.empty());
}

TEST_F(PickersTest, TheListAnswersTheChosenKey) {
  const std::string cat = alias(SetTable::Categor);
  dbf::WorkArea* area = dbf::areaOf(cat);
  (void)area->setOrderNumber(3);
  // Record 4 is DOCUM, which the filtered list does not contain. Finding the area still on it,
  // with order 3, shows that the picker gives back the position and order it was called with.
  ASSERT_TRUE(area->goTo(4));
  auto answer = answerWith([](gui::ModalRun& run) {
    // Rows count from 1 in the order shown, COMPR then VENTA, so row 2 is VENTA.
    run.select(reports::kListBrowse, 2);
    run.press(reports::kListChoose);
  });
  const Value key = reports::TI_UDBLFINBIN(nullptr, "Categorías", cat, "CATEGORIA", "INFDOC", Value("I"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Seleccione Categorías");
  EXPECT_EQ(seen[0].resource, "20144");
  // The "?" would appear if the key came back nil, so that a lost choice fails here with a
  // readable value.
  EXPECT_EQ(key.textOr("?"), "VENTA");
  EXPECT_EQ(area->recNo(), 4u);
  EXPECT_EQ(area->orderNumber(), 3);
}

TEST_F(PickersTest, CancellingOrChoosingTheEmptyRowAnswersNothing) {
  const std::string cat = alias(SetTable::Categor);
  {
    auto answer = answerWith([](gui::ModalRun& run) { run.press(reports::kListCancel); });
    EXPECT_TRUE(reports::TI_UDBLFINBIN(nullptr, "Categorías", cat, "CATEGORIA", "INFDOC", Value("I")).isNil());
  }
  {
    auto answer = answerWith([](gui::ModalRun& run) { run.press(reports::kListChoose); });
    // No category has "Z", so the list holds just its empty row. Choosing it must answer nil, as
    // cancelling does, and not an empty text that a caller could store as a code.
    EXPECT_TRUE(reports::TI_UDBLFINBIN(nullptr, "Categorías", cat, "CATEGORIA", "INFDOC", Value("Z")).isNil());
  }
}

// The return value tells whether the key is left for the get: false for the picker key, with or
// without a list shown, and true for other keys. The code arrives through the get and its
// description through the say.
TEST_F(PickersTest, CodeFieldPickerPutsTheChoiceIntoTheGetAndTheSay) {
  auto dlg = controls::TDialog::New(0, 0, 10, 40, "Prueba");
  // The get edits this very string through SetGet, so the choice is checked on the variable and
  // not on the control.
  std::string code = "     ";
  auto get = controls::TGet::New(1, 1, controls::SetGet(code), *dlg, 60, 12);
  auto say = controls::TSay::New(3, 1, controls::TextSource(""), *dlg);
  const std::string sub = alias(SetTable::SubCat);
  // An empty category: the subcategory picker does nothing.
  EXPECT_FALSE(reports::TI_UFIND(reports::kPickerKey, get.get(), dlg.get(), "Subcategorías", sub, "SUBCAT",
                                 "CATEGORIA", Value("     "), say.get(), 2));
  EXPECT_TRUE(seen.empty());
  // Another key only focuses the get.
  EXPECT_TRUE(reports::TI_UFIND('a', get.get(), dlg.get(), "Subcategorías", sub, "SUBCAT", "CATEGORIA",
                                Value("VENTA"), say.get(), 2));
  EXPECT_TRUE(seen.empty());
  // No row is selected first, so the choice falls on the row the list opens on, S0001, the only
  // one of VENTA.
  auto answer = answerWith([](gui::ModalRun& run) { run.press(reports::kListChoose); });
  EXPECT_FALSE(reports::TI_UFIND(reports::kPickerKey, get.get(), dlg.get(), "Subcategorías", sub, "SUBCAT",
                                 "CATEGORIA", Value("VENTA"), say.get(), 2));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Seleccione Subcategorías");
  EXPECT_EQ(base::allTrim(code), "S0001");
  EXPECT_EQ(say->GetText(), "Facturas");
}

// Changing the order also clears the text and resizes it to what is searched: 100 blanks for
// descriptions, 3 for codes.
TEST_F(PickersTest, HeaderSearchOrderChange) {
  reports::HeaderSearch search;
  reports::CHGGET(search, 2);
  EXPECT_EQ(search.cText, std::string(100, ' '));
  EXPECT_EQ(search.cLabel, "Descripción");
  reports::CHGGET(search, 1);
  EXPECT_EQ(search.cText, "   ");
  EXPECT_EQ(search.cLabel, "Código");
}

// Each call gets the key and the text typed before it. "0" plus '1' makes "01", padded to "01 ",
// and seeks record 3, code 010. "01" plus '9' matches no code, so the key is refused and the
// record stays.
TEST_F(PickersTest, TypingSeeksOrRefusesTheKey) {
  const std::string cab = alias(SetTable::CabeH);
  dbf::WorkArea* area = dbf::areaOf(cab);
  ASSERT_TRUE(area->goTo(1));
  // A new search starts on codes; CHGGET is needed only to move to descriptions.
  reports::HeaderSearch search;
  EXPECT_TRUE(reports::LKEYPUSH('0', "", search, cab));
  EXPECT_TRUE(reports::LKEYPUSH('1', "0", search, cab));
  EXPECT_EQ(search.cText, "01 ");
  EXPECT_EQ(area->recNo(), 3u);
  EXPECT_FALSE(reports::LKEYPUSH('9', "01", search, cab));
  EXPECT_EQ(area->recNo(), 3u);
  reports::CHGGET(search, 2);
  EXPECT_TRUE(reports::LKEYPUSH('a', "", search, cab));
  // A lower-case 'a' finds "Apaisado", so the seek ignores case, while the text keeps the letter
  // as it was typed.
  EXPECT_EQ(area->recNo(), 2u);
  EXPECT_EQ(search.cText, base::padR("a", 100));
}

TEST_F(PickersTest, HeaderModelPickerChoosesOrKeepsTheCode) {
  auto dlg = controls::TDialog::New(0, 0, 10, 40, "Prueba");
  std::string code = "001";
  auto get = controls::TGet::New(1, 1, controls::SetGet(code), *dlg, 60, 12);
  auto say = controls::TSay::New(3, 1, controls::TextSource(""), *dlg);
  const std::string cab = alias(SetTable::CabeH);
  // Any key but the picker's is passed on with true. The single dialog counted further down
  // confirms that this call opened none.
  EXPECT_TRUE(reports::UFINDCABEZA('x', get.get(), say.get(), cab));
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      // Row 3 in code order is 010, whose description "Carta" must reach the say.
      run.select(reports::kHeaderBrowse, 3);
      run.press(reports::kHeaderChoose);
    });
    EXPECT_FALSE(reports::UFINDCABEZA(reports::kPickerKey, get.get(), say.get(), cab));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, " Localización de modelo de cabecera");
    EXPECT_EQ(seen[0].controls[reports::kHeaderSearchLabel], "Código");
  }
  EXPECT_EQ(code, "010");
  EXPECT_EQ(say->GetText(), "Carta");
  {
    auto answer = answerWith([](gui::ModalRun& run) {
      // Another row is selected before cancelling, so the code staying at 010 shows that moving
      // through the list changes nothing by itself.
      run.select(reports::kHeaderBrowse, 1);
      run.press(reports::kHeaderCancel);
    });
    EXPECT_FALSE(reports::UFINDCABEZA(reports::kPickerKey, get.get(), say.get(), cab));
  }
  EXPECT_EQ(code, "010");
}

TEST_F(PickersTest, HeaderPickerSearchesByDescription) {
  const std::string cab = alias(SetTable::CabeH);
  auto answer = answerWith([](gui::ModalRun& run) {
    // The order must change before the text is typed: no code starts with "CAR", but the
    // description "Carta" does, whatever its case, and it gives 010.
    run.press(reports::kHeaderByDescription);
    run.typeText(reports::kHeaderSearchGet, "CAR");
    run.press(reports::kHeaderChoose);
  });
  const auto code = reports::UFIND(cab);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, "010");
}

TEST_F(PickersTest, ReportsOfAMasterCode) {
  // The set opened by SetUp is ended before rows are added to Informes. The new one goes into the
  // same member, so TearDown ends it.
  dict->End();
  addRows("Informes", {{{"INFORME", Value("FAC1")}, {"DESCRIPC", Value("Factura")}, {"INFMASTER", Value("FAC1")}},
                       {{"INFORME", Value("FAC2")}, {"DESCRIPC", Value("Factura 2")}, {"INFMASTER", Value("FAC1")}},
                       {{"INFORME", Value("FAC3")},
                        {"DESCRIPC", Value("Oculta")},
                        {"INFMASTER", Value("FAC1")},
                        {"PRODUCTOS", Value(".F.")}},
                       {{"INFORME", Value("ALB1")}, {"DESCRIPC", Value("Albarán")}, {"INFMASTER", Value("ALB1")}}});
  dict = openSet();
  const std::string inf = alias(SetTable::Informes);
  // The number of visible reports decides the path: none answers nullopt, one is answered at once
  // without a dialog, and several open the list. The master code is matched whatever its case.
  EXPECT_FALSE(reports::TI_UFINDINFORME(inf, "NADA").has_value());
  EXPECT_EQ(reports::TI_UFINDINFORME(inf, "alb1").value_or("?"), "ALB1");
  EXPECT_TRUE(seen.empty());
  auto answer = answerWith([](gui::ModalRun& run) {
    // FAC3 is hidden, so the list for FAC1 holds FAC1 and FAC2, and row 2 is FAC2.
    run.select(reports::kListBrowse, 2);
    run.press(reports::kListChoose);
  });
  EXPECT_EQ(reports::TI_UFINDINFORME(inf, "FAC1").value_or("?"), "FAC2");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Seleccione informe");
}

}  // namespace

namespace {

using reports::testing::ReportsTest;

// The fixture opens no set of its own; the test fills SubCat first and must end the set itself.
class RefFilterTest : public ReportsTest {};

TEST_F(RefFilterTest, TheBrowseShowsTheRowsOfTheValue) {
  makeDictionary();
  addRows("SubCat", {{{"SUBCAT", Value("S0001")}, {"CATEGORIA", Value("VENTA")}},
                     {{"SUBCAT", Value("S0002")}, {"CATEGORIA", Value("COMPR")}},
                     {{"SUBCAT", Value("S0003")}, {"CATEGORIA", Value("VENTA")}},
                     {{"SUBCAT", Value("S0004")}, {"CATEGORIA", Value("O\"K'[]")}}});
  auto dict = openSet();
  const std::string sub = alias(SetTable::SubCat);
  auto dlg = controls::TDialog::New(0, 0, 10, 40, "Prueba");
  // The source is shared with the browse, so its row count shows the effect of a filter set
  // through the browse.
  auto source = std::make_shared<reports::RecordSource>(sub, std::vector<std::string>{"SUBCAT"});
  auto brw = controls::TWBrowse::New(0, 0, 200, 100, source, {"Sub"}, {}, *dlg, true);
  // VENTA is matched from lower case and has two rows, S0001 and S0003; the browse goes back to
  // its first row.
  EXPECT_TRUE(reports::TI_REFFILTER(brw.get(), sub, "CATEGORIA", "venta"));
  EXPECT_EQ(source->rowCount(), 2);
  EXPECT_EQ(brw->nAt(), 1);
  // A value holding every quote of the language sets no filter; nor does a name that is not a field.
  EXPECT_FALSE(reports::TI_REFFILTER(brw.get(), sub, "CATEGORIA", "o\"k'[]"));
  EXPECT_FALSE(reports::TI_REFFILTER(brw.get(), sub, "CATEGORIA) .OR. (.T.", "x"));
  // The two refusals must not spoil the browse for later use: a plain value filters again, here
  // down to S0002 alone.
  EXPECT_TRUE(reports::TI_REFFILTER(brw.get(), sub, "CATEGORIA", "compr"));
  EXPECT_EQ(source->rowCount(), 1);
  dict->End();
}

}  // namespace
