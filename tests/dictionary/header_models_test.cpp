// Header models and their items, report categories and subcategories, the charts tree and the fonts
// of a print job.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/registry.h"
#include "dictionary/categories.h"
#include "dictionary/header_models.h"
#include "dictionary/popup_menu.h"
#include "dictionary/tdictqz.h"
#include "dictionary_test_support.h"
#include "frame/delrecord.h"
#include "os/syscall.h"

namespace {

using base::Value;
using dictionary::SetTable;
using dictionary::TDictQZ;
using dictionary::testing::DictionaryTest;

// Fixture with a dictionary activated over two header models. Model 001 is active, has two items
// and heads no report; 002 is inactive, has one item and is the CABECERA of both reports. The
// deletion tests rest on that split: 001 may go, 002 may not.
class HeaderModelsTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary();
    // CabeH: COD, DESCRIP, POSICION, ACTIVO, PFINAL.
    addRows("CabeH", {{Value("001"), Value("Estándar"), Value(35.0), Value(true), Value(10.0)},
                      {Value("002"), Value("Sin logo"), Value(30.0), Value(false), Value(10.0)}});
    // CabeD: COD, DATO, TEXTO, LINEA, COLUMNA.
    addRows("CabeD", {{Value("001"), Value(1.0), Value("Listado"), Value(5.0), Value(10.0)},
                      {Value("001"), Value(6.0), Value(""), Value(5.0), Value(150.0)},
                      {Value("002"), Value(5.0), Value(""), Value(5.0), Value(10.0)}});
    // Fonts: NFONT, CFACENAME, LBOLD, LITALIC, NWIDTH, NHEIGHT, NCOLOR.
    addRows("Fonts", {{Value(1.0), Value("Tahoma"), Value(true), Value(false), Value(0.0), Value(-16.0), Value(255.0)}});
    // Informes: INFORME, CATEGORIA, TABLAMAST, DESCRIPC, CABECERA.
    addRows("Informes", {{Value("FAC"), Value("VENTA"), Value("CLIENTES"), Value("Facturas"), Value("002")},
                         {Value("ALB"), Value("VENTA"), Value("CLIENTES"), Value("Albaranes"), Value("002")}});
    auto quiet = acceptAll();
    dict = TDictQZ::New(dir());
    // Set on the class data rather than on the dictionary object, and before Activate, so the
    // activation below already finds it.
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict->Activate());
    // Messages recorded while activating are dropped, so a test can count its own from zero.
    seen.clear();
  }
  void TearDown() override {
    // Several tests end the dictionary themselves before they look at the tables, so here End can
    // be the second call on the same object.
    dict->End();
    DictionaryTest::TearDown();
  }
  static std::string alias(SetTable t) { return TDictQZ::alias(t); }
  // Puts the CabeH area on the record of a code, searching through its first order.
  // deleteHeaderModel takes no argument and works on the record found here, so the seek has to
  // come first. A failed assertion leaves this helper but not the test that called it.
  void seekModel(const char* code) {
    dbf::WorkArea* area = dbf::areaOf(alias(SetTable::CabeH));
    ASSERT_TRUE(area->setOrderNumber(1));
    ASSERT_TRUE(area->seek(Value(code), false));
  }
  std::shared_ptr<TDictQZ> dict;
};

TEST_F(HeaderModelsTest, KindNamesAndTheModelsItems) {
  EXPECT_EQ(dictionary::kindName(0, ""), "");
  EXPECT_EQ(dictionary::kindName(1, ""), "Texto");
  EXPECT_EQ(dictionary::kindName(10, ""), "Nombre de usuario");
  EXPECT_EQ(dictionary::kindName(11, "X"), "");  // no program names application values
  const auto items = dictionary::readHeaderItems("001");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].cTexto, "Listado");
  EXPECT_EQ(items[1].nDato, 6);
  EXPECT_EQ(items[1].nColumna, 150.0);
}

// At most one model stays active. ACTIVO starts as T, F for 001 and 002; adding 003 as active
// leaves F, F, T, so the save also rewrites a record it was not given.
TEST_F(HeaderModelsTest, SavingAnActiveModelMakesTheOthersInactive) {
  dictionary::HeaderModel m{"003", "Nueva", 40, true, 12};
  EXPECT_TRUE(dictionary::saveHeaderModel(m, {}, dictionary::ModelActionKind::Add));
  // Ended before the columns are read, so the checks see what the dictionary leaves behind once it
  // has closed.
  dict->End();
  EXPECT_EQ(column("CabeH", "COD"), (std::vector<std::string>{"001", "002", "003"}));
  EXPECT_EQ(column("CabeH", "ACTIVO"), (std::vector<std::string>{"F", "F", "T"}));
}

TEST_F(HeaderModelsTest, CopyingAModelGivesTheCopyEveryItemAndTheSourceKeepsItsOwn) {
  auto items = dictionary::readHeaderItems("001");
  dictionary::HeaderModel m{"004", "Copia", 35, false, 10};
  // For a copy the code that matters is the new one: 001 is taken and refused, 004 is free. A code
  // made of spaces counts as empty. A missing problem becomes "" through value_or, so a wrong
  // acceptance shows up as a text mismatch.
  EXPECT_EQ(dictionary::modelCodeProblem("001", dictionary::ModelActionKind::Copy).value_or(""),
            dictionary::kModelCodeExistsText);
  EXPECT_EQ(dictionary::modelCodeProblem("   ", dictionary::ModelActionKind::Add).value_or(""),
            dictionary::kModelCodeEmptyText);
  EXPECT_FALSE(dictionary::modelCodeProblem("004", dictionary::ModelActionKind::Copy).has_value());
  // The items were read from 001 but are stored under the code of the model passed, 004. Both
  // codes then have two items, which shows that the copy does not move them.
  EXPECT_TRUE(dictionary::saveHeaderModel(m, items, dictionary::ModelActionKind::Copy));
  EXPECT_EQ(dictionary::readHeaderItems("004").size(), 2u);
  EXPECT_EQ(dictionary::readHeaderItems("001").size(), 2u);
  // Modifying replaces the items by the edited ones.
  items.pop_back();
  m.cDescrip = "Copia cambiada";
  // Two items are stored and one is passed. One remaining means the old ones were removed first;
  // appending would have given three.
  EXPECT_TRUE(dictionary::saveHeaderModel(m, items, dictionary::ModelActionKind::Modify));
  EXPECT_EQ(dictionary::readHeaderItems("004").size(), 1u);
  EXPECT_EQ(dictionary::readHeaderModel("004")->cDescrip, "Copia cambiada");
}

// A disk that refuses every write: no save nor deletion of a model is called done, and a line that
// cannot be deleted does not keep the deletion going round on it. (Each case on a fresh fixture: a
// refused write leaves the index in need of a repair.)
bool withWritesRefused(const std::function<bool()>& run) {
  // The failures begin with the first pwrite, and ENOSPC is the error of a full disk.
  os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
  const bool answer = run();
  // Writing works again before the caller checks the answer and before TearDown ends the
  // dictionary.
  os::resetSyscalls();
  return answer;
}

TEST_F(HeaderModelsTest, ANewModelTheDiskRefusesIsNotCalledSaved) {
  // The item list is empty, so the false answer has to come from writing the model record itself.
  EXPECT_FALSE(withWritesRefused(
      [] { return dictionary::saveHeaderModel({"003", "Nueva", 40, false, 12}, {}, dictionary::ModelActionKind::Add); }));
}

TEST_F(HeaderModelsTest, AModifiedModelTheDiskRefusesIsNotCalledSaved) {
  // Read before the writes are refused, so the items passed to the save are complete and the
  // failure lies in the saving alone.
  const auto items = dictionary::readHeaderItems("001");
  EXPECT_FALSE(withWritesRefused([&] {
    return dictionary::saveHeaderModel({"001", "Cambiada", 35, false, 10}, items, dictionary::ModelActionKind::Modify);
  }));
}

TEST_F(HeaderModelsTest, AModelDeletionTheDiskRefusesIsNotCalledDone) {
  seekModel("001");
  // Button 552 lets the deletion go ahead, as the test of an unused model shows. Without it a
  // false answer could mean a declined deletion instead of a refused write.
  auto answer = answerWith([](gui::ModalRun& run) { run.press(552); });
  // The call has to return at all: a deletion loop that waited for a line to disappear would hang
  // the test here.
  EXPECT_FALSE(withWritesRefused([] { return dictionary::deleteHeaderModel(); }));
}

TEST_F(HeaderModelsTest, AModelThatReportsUseIsNotDeletedAndTheyAreListed) {
  // Both reports of the fixture have 002 as their CABECERA, so one message has to name the two of
  // them.
  seekModel("002");
  auto answer = acceptAll();
  EXPECT_FALSE(dictionary::deleteHeaderModel());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  // The codes are searched for one by one, which leaves the wording and the order of the list
  // open.
  EXPECT_NE(seen[0].text.find("ALB"), std::string::npos);
  EXPECT_NE(seen[0].text.find("FAC"), std::string::npos);
  dict->End();
  EXPECT_EQ(column("CabeH", "COD"), (std::vector<std::string>{"001", "002"}));
  EXPECT_EQ(column("CabeD", "COD"), (std::vector<std::string>{"001", "001", "002"}));
}

TEST_F(HeaderModelsTest, AnUnusedModelGoesWithItsItems) {
  seekModel("001");
  auto answer = answerWith([](gui::ModalRun& run) { run.press(552); });
  EXPECT_TRUE(dictionary::deleteHeaderModel());
  dict->End();
  EXPECT_EQ(column("CabeH", "COD"), (std::vector<std::string>{"002"}));
  // The two items of 001 are gone and the single item of 002 is still there, so the deletion is
  // limited to the model's own code.
  EXPECT_EQ(column("CabeD", "COD"), (std::vector<std::string>{"002"}));
}

TEST_F(HeaderModelsTest, BuildFontsFallsBackToArialForAMissingNumber) {
  std::vector<gui::Font> fonts;
  std::vector<gui::Color> colours;
  std::vector<int> numbers;
  // The numbers 1, 7, 1, 7 give two fonts: a repeated number is built once, in the order of first
  // appearance. The three outputs run in parallel, so the place of a number in numbers is also the
  // place of its font and its colour.
  EXPECT_TRUE(dictionary::BuildFonts({1, 7, 1, 7}, fonts, colours, numbers));
  EXPECT_EQ(numbers, (std::vector<int>{1, 7}));
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].logFont().face, "Tahoma");
  EXPECT_TRUE(fonts[0].logFont().bold);
  EXPECT_EQ(fonts[0].logFont().height, -12);  // -16 pixels at 96 dpi are 12 points
  EXPECT_EQ(colours[0], 255u);
  // Number 7 has no row in Fonts. It still gets an entry, a plain Arial of height -10 in colour 0,
  // so the positions stay aligned with numbers.
  EXPECT_EQ(fonts[1].logFont().face, "Arial");
  EXPECT_EQ(fonts[1].logFont().height, -10);
  EXPECT_FALSE(fonts[1].logFont().bold);
  EXPECT_EQ(colours[1], 0u);
  // On a device of 600 dpi the height is scaled by 600 / 72.
  EXPECT_TRUE(dictionary::BuildFonts({1}, fonts, colours, numbers, 600));
  // The vectors still held two entries from the call above; a size of one shows that they are
  // replaced, not added to.
  EXPECT_EQ(fonts.size(), 1u);
  // Here -16 * 600 / 72 is about -133.3, and fontCharacterSize turns that cell height into the
  // character height expected.
  EXPECT_EQ(fonts[0].logFont().height, -static_cast<int>(dictionary::fontCharacterSize(-16.0 * 600 / 72)));
}

// Height gives nLinea2 and width gives nColumna2, each divided by three, rounded to one decimal
// and capped at 999. So 2 gives 0.667 and then 0.7, 5 gives 1.7, and 4000 would give 1333.3 but
// stays at 999.
TEST(HeaderImageSize, ThePictureGivesAThirdOfItsPixels) {
  struct Case {
    int height, width;
    double nLinea2, nColumna2;
  } cases[] = {{300, 150, 100, 50}, {100, 10, 33.3, 3.3}, {2, 5, 0.7, 1.7}, {4000, 3000, 999, 999}};
  for (const Case& c : cases) {
    const auto size = dictionary::imageItemSize(c.height, c.width);
    EXPECT_DOUBLE_EQ(size.nLinea2, c.nLinea2) << c.height;
    EXPECT_DOUBLE_EQ(size.nColumna2, c.nColumna2) << c.width;
  }
  // A picture that cannot be found gives no size at all, rather than a size of zero.
  EXPECT_FALSE(dictionary::imageFileItemSize("no-such-file.bmp").has_value());
}

// Adds categories that differ in what hangs from them: VENTA has the two reports and no
// subcategory, COMPR has the subcategory MENSU and no report, DOCUM has neither and carries D in
// INFDOC.
class CategoriesTest : public HeaderModelsTest {
 protected:
  void SetUp() override {
    HeaderModelsTest::SetUp();
    // The base fixture leaves the dictionary active. It is ended while the rows are added and then
    // activated again, so it opens tables that already hold them.
    dict->End();
    // Categor: CATEGORIA, DESCRIPC, INFDOC. SubCat: SUBCAT, DESCRIPC, CATEGORIA.
    addRows("Categor", {{Value("VENTA"), Value("Ventas"), Value("I")},
                        {Value("COMPR"), Value("Compras"), Value("I")},
                        {Value("DOCUM"), Value("Documentos"), Value("D")}});
    addRows("SubCat", {{Value("MENSU"), Value("Mensuales"), Value("COMPR")}});
    auto quiet = acceptAll();
    ASSERT_TRUE(dict->Activate());
    seen.clear();
  }
  void seekCategory(const char* code) { ASSERT_TRUE(dictionary::seekCategory(code)); }
};

TEST_F(CategoriesTest, CategoryCodesAreExactlyFiveCharactersAndUnique) {
  struct Case {
    const char* code;
    const char* problem;  // "" accepted
  } cases[] = {{"VENT", dictionary::kCodeLengthText},   {"VENTAS", dictionary::kCodeLengthText},
               {"", dictionary::kCodeLengthText},       {"AB CD", dictionary::kCodeLengthText},
               {"VENTA", dictionary::kCategoryExistsText}, {"venta", dictionary::kCategoryExistsText},
               {"NUEVA", ""},                          {"DOCUM", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(dictionary::categoryCodeProblem(c.code).value_or(""), c.problem) << c.code;
  // A subcategory code used in another category is accepted; one of its own category is not.
  EXPECT_FALSE(dictionary::subcategoryCodeProblem("MENSU", "VENTA").has_value());
  EXPECT_EQ(dictionary::subcategoryCodeProblem("MENSU", "COMPR").value_or(""), "Subcategoría ya existe");
  EXPECT_EQ(dictionary::subcategoryCodeProblem("MES", "VENTA").value_or(""),
            "El código debe tener exactamente 5 caracteres, sin espacios.");
}

TEST_F(CategoriesTest, SavingRefusesABadCodeAndWritesAGoodOne) {
  auto answer = acceptAll();
  EXPECT_FALSE(dictionary::saveCategory({"NUEV", "Corta", "I"}, true));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "El código debe tener exactamente 5 caracteres, sin espacios.");
  // The code is stored in capitals, as NUEVA, and the D given for INFDOC ends as I, which the
  // columns below confirm.
  EXPECT_TRUE(dictionary::saveCategory({"nueva", "Nueva", "D"}, true));
  EXPECT_TRUE(dictionary::saveSubcategory({"MENSU", "Mensuales de ventas", "VENTA"}, true));
  // The code ANUAL is well formed; what refuses it is that no category NOHAY exists. The SubCat
  // column below has no row for it.
  EXPECT_FALSE(dictionary::saveSubcategory({"ANUAL", "Sin categoría", "NOHAY"}, true));
  dict->End();
  EXPECT_EQ(column("Categor", "CATEGORIA"), (std::vector<std::string>{"VENTA", "COMPR", "DOCUM", "NUEVA"}));
  EXPECT_EQ(column("Categor", "INFDOC"), (std::vector<std::string>{"I", "I", "D", "I"}));
  EXPECT_EQ(column("SubCat", "CATEGORIA"), (std::vector<std::string>{"COMPR", "VENTA"}));
}

TEST_F(CategoriesTest, DeletesThatWouldOrphanAreRefused) {
  // One handler answers two kinds of dialog: resource 20013 gets button 552, and the others get
  // their first button.
  auto answer = answerWith([](gui::ModalRun& run) {
    if (run.resourceName() == "20013") run.press(552);
    else run.pressButton(1);
  });
  seekCategory("VENTA");
  EXPECT_FALSE(dictionary::deleteCategory());
  seekCategory("COMPR");
  EXPECT_FALSE(dictionary::deleteCategory());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "Es imposible borrar la categoría por tener informes asociados");
  EXPECT_EQ(seen[1].text, "Es imposible borrar la categoría por tener subcategorías asociadas");
  // The category comes first here, while subcategoryCodeProblem takes the subcategory code first.
  // Both are strings, so swapping them would still compile.
  ASSERT_TRUE(dictionary::seekSubcategory("COMPR", "MENSU"));
  EXPECT_TRUE(dictionary::deleteSubcategory());
  // deleteCategory works on the current record, so COMPR is sought again. With MENSU gone nothing
  // hangs from it, and the deletion refused above now succeeds.
  seekCategory("COMPR");
  EXPECT_TRUE(dictionary::deleteCategory());
  dict->End();
  EXPECT_EQ(column("Categor", "CATEGORIA"), (std::vector<std::string>{"VENTA", "DOCUM"}));
  EXPECT_TRUE(column("SubCat", "SUBCAT").empty());
}

TEST_F(CategoriesTest, TheChartsTreeHoldsTheAdmittedCategoriesAndCharts) {
  dict->End();
  addRows("GrafCat", {{Value("VEN"), Value("Ventas")}, {Value("OCU"), Value("Oculta")}});
  addRows("Graficos", {{Value("G1"), Value("VEN"), Value("Ventas por mes")},
                       {Value("G2"), Value("VEN"), Value("Secreto")},
                       {Value("G3"), Value("OCU"), Value("Nada")}});
  // The two access functions are looked up by name and get the key of a category or chart. The
  // first turns down OCU, the second G2.
  base::registerFunction("TENGOACCESOACATEGORIAGRAFICO", base::Effects::None, [](base::Args a) { return Value(a[0].text() != "OCU"); });
  base::registerFunction("TENGOACCESOAGRAFICO", base::Effects::None, [](base::Args a) { return Value(a[0].text() != "G2"); });
  auto quiet = acceptAll();
  ASSERT_TRUE(dict->Activate());
  const auto nodes = dictionary::buildChartTree();
  // Two nodes remain out of two categories and three charts. G2 is refused by itself; G3 is
  // admitted by its own function but goes with its category OCU.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].cText, "Ventas");
  EXPECT_FALSE(nodes[0].lChart);
  EXPECT_EQ(nodes[1].cKey, "G1");
  // The parent is the position of the category's node in the vector, so 0 stands for Ventas.
  EXPECT_EQ(nodes[1].nParent, 0);
}

TEST_F(CategoriesTest, NoChartCategoriesIsSaid) {
  auto answer = acceptAll();
  // This fixture adds no row to GrafCat, so the tree is empty, and the user gets one message about
  // it.
  EXPECT_TRUE(dictionary::buildChartTree().empty());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No existen categorías de gráficos");
}

}  // namespace

namespace {

TEST(PopUpMenu, ItemsTakeTheButtonsTextsWithTheHotKeyMarked) {
  struct Case {
    const char* text;
    bool push;
    const char* prompt;
  } cases[] = {{"Añadir", false, "&Añadir"},         {"Modificar", false, "&Modificar"},
               {"Eliminar", false, "&Eliminar"},     {"Zoom", false, "&Zoom"},
               {"Probar cabecera", false, "&Probar cabecera"}, {"Sin tecla", false, "Sin tecla"},
               {"&Salir", true, "&Salir"},           {"Ver &todo", true, "Ver todo"}};
  const std::string keys = "AMEZPXS";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    dictionary::PopUpButton b;
    b.cText = cases[i].text;
    b.lPushButton = cases[i].push;
    EXPECT_EQ(dictionary::popUpPrompt(b, i, keys), cases[i].prompt) << cases[i].text;
  }
  // Keys are letters of the text in any case: "Copia" with "p" marks the first "p".
  dictionary::PopUpButton copy;
  copy.cText = "Copia";
  EXPECT_EQ(dictionary::popUpPrompt(copy, 0, "p"), "Co&pia");
}

TEST(PopUpMenu, AGroupStartsWithASeparatorAndEnablingFollowsTheButton) {
  int ran = 0;
  std::vector<dictionary::PopUpButton> buttons = {
      {"Añadir", false, false, [&ran] { ++ran; }, {}},
      {"Modificar", false, false, {}, [] { return false; }},
      {"Imprimir", false, true, {}, {}},
  };
  const auto items = dictionary::popUpItems(buttons, "AMI");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].cPrompt, "&Añadir");
  // The condition of Modificar answers false, which disables the item but keeps it in the menu.
  EXPECT_FALSE(items[1].lEnabled);
  EXPECT_TRUE(items[2].lSeparator);
  EXPECT_EQ(items[3].cPrompt, "&Imprimir");
  items[0].bAction();
  EXPECT_EQ(ran, 1);
}

}  // namespace
