// Listing headers from a header model generated in the test's dictionary, printed in a text listing
// and compared byte for byte; the header data list; the columnar line in every kind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "base/date.h"
#include "base/registry.h"
#include "base/text.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/tdictqz.h"
#include "frame/startup_settings.h"
#include "frame/views.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/qt_text.h"
#include "listings/listing_headers.h"
#include "listings_test_support.h"
#include "os/file.h"
#include "os/path.h"

namespace listings {
namespace {

using base::Value;
using testing::ListingsTest;

// Fixture for the tests that need the dictionary's tables. On its own it gives an open CLIENTES, a
// fixed date and company, and no header tables. makeModels() adds the tables, the two models and
// an activated dictionary, in that order, so a test that skips it sees the case without headers.
class HeadersTest : public ListingsTest {
 protected:
  void SetUp() override {
    ListingsTest::SetUp();
    dictionary::resetForTests();
    dictionary::registerDictionaryFunctions();
    frame::NHANDLERS(2000);
    // The company name reaches the listing through this registered function, so the first line of
    // the expected text is this string.
    base::registerFunction("CNOMEMPRESA", base::Effects::None, [](base::Args) { return Value("Empresa de Prueba, S.L."); });
    base::registerFunction("CCODEMPRESA", base::Effects::None, [](base::Args) { return Value("EMP01"); });
    // A header item prints the date, so it is fixed here; otherwise the byte comparison would
    // depend on the day the test runs.
    frame::DSETDATE(base::makeDate(2026, 3, 14));
    openClients();
  }
  void TearDown() override {
    // dict stays null in tests that do not call openSet(). When set, it is ended before the
    // dictionary's state is reset beneath it.
    if (dict) dict->End();
    dictionary::resetForTests();
    ListingsTest::TearDown();
  }
  // Creates an empty table for each structure the dictionary declares, then indexes them all. An
  // ASSERT that fails in this or another helper returns from that helper alone; the calling test
  // goes on.
  void makeDictionary() {
    for (const dictionary::DictionaryTable& t : dictionary::dictionaryTables())
      ASSERT_TRUE(dbf::createTable(path(t.name + ".dbf"), t.fields));
    // Held in a named local so that it lives until the reindexing below has finished.
    auto quiet = acceptAll();
    ASSERT_TRUE(dictionary::DICTREINDEX(dir(), true));
  }
  // Appends rows to one table of the dictionary, each row a list of field and value pairs. The
  // table is opened exclusively and closed again, so it must run before openSet() activates the
  // dictionary over the same files.
  void addRows(const std::string& table, const std::vector<std::vector<std::pair<std::string, Value>>>& rows) {
    // Opening the table changes the current area, so the caller's area is remembered here and
    // selected again at the end.
    const int previous = dbf::currentAreaNumber();
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path(table + ".dbf"), options));
    dbf::WorkArea* area = dbf::currentArea();
    for (const auto& row : rows) {
      ASSERT_TRUE(area->append());
      for (const auto& [name, value] : row) ASSERT_TRUE(area->fieldPut(name, value)) << table << " " << name;
    }
    ASSERT_TRUE(dbf::closeArea(area->number()));
    (void)dbf::selectArea(previous);
  }
  void openSet() {
    auto quiet = acceptAll();
    dict = dictionary::TDictQZ::New(dir());
    // Set between New and Activate, so that Activate already runs with the window turned off.
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict->Activate());
    // The listings read their rows and fields from the current area, so CLIENTES must be selected
    // again after the dictionary has been activated.
    ASSERT_TRUE(dbf::selectArea(dbf::areaOf("CLIENTES")->number()));
    seen.clear();
  }
  // Model "LET" (active, 30 mm) with items in line order, one inactive and a line that text skips;
  // model "VAC" with no active item.
  void makeModels() {
    makeDictionary();
    addRows("CabeH", {{{"COD", Value("LET")}, {"DESCRIP", Value("Membrete")}, {"POSICION", Value(30.0)},
                       {"ACTIVO", Value(true)}},
                      {{"COD", Value("VAC")}, {"DESCRIP", Value("Vacío")}, {"POSICION", Value(20.0)},
                       {"ACTIVO", Value(false)}}});
    // Builds one CabeD row. COD ties the item to its model in CabeH, and DATO is the kind that
    // decides what is printed: the item's own text or a value found elsewhere.
    auto item = [](const char* model, int kind, const char* text, double line, double column, bool active = true) {
      return std::vector<std::pair<std::string, Value>>{{"COD", Value(model)},      {"DATO", Value(kind)},
                                                        {"TEXTO", Value(text)},     {"LINEA", Value(line)},
                                                        {"COLUMNA", Value(column)}, {"ACTIVO", Value(active)}};
    };
    // In a text listing, kind 5 gives the company, 7 the date, 1 its own trimmed text, 8 the title
    // passed to IMPCAB, 9 a line with one space here, and 11 the value of the header datum
    // numbered in TEXTO, here 3. Kind 2 gives no line. Company and date share LINEA 5 yet come out
    // as two lines.
    addRows("CabeD", {item("LET", 5, "", 5, 10), item("LET", 7, "", 5, 150), item("LET", 1, "  Listado mensual  ", 10, 10),
                      item("LET", 2, "", 12, 10), item("LET", 8, "", 15, 10), item("LET", 9, "", 16, 10),
                      item("LET", 11, "3", 18, 10), item("LET", 1, "No sale", 19, 10, false),
                      item("VAC", 1, "Oculto", 5, 10, false)});
    openSet();
  }
  std::shared_ptr<dictionary::TDictQZ> dict;
};

// Runs a whole listing to a text file through the dialogs. The callback prints the header on each
// new page and a column line for each record, and the resulting file is compared as bytes.
TEST_F(HeadersTest, TheModelPrintsItsTextsAsTheFirstLinesOfATextListing) {
  makeModels();
  // Datum 3 is what the item of kind 11 with text "3" refers to; its value "Norte" is printed and
  // its description is not.
  SETDATOCABECERA(3, std::string("Delegación"), std::string("Norte"));
  const std::string target = path("clientes.txt");
  // One handler answers both dialogs in turn: the destination question, where 414 chooses the
  // file, and then the file dialog, recognised by its title, which takes the path.
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") {
      run.press(414);
    } else if (run.title() == " Fichero de listado") {
      run.typeText(gui::kPathEdit, target);
      run.press(1);
    }
  });
  std::optional<double> height;
  ListingRequest r;
  r.title = "CLIENTES";
  // Leaves out record 0003, which is why the expected text goes from 0002 to 0004.
  r.accept = [] { return field("CODIGO").text() != "0003"; };
  r.groupKey = [] { return field("GRUPO"); };
  // Groups do not start a new page, so the header appears once. The blank lines between the rows
  // come from the listing itself, as the callback writes none.
  r.pageBreakOnGroup = false;
  r.callback = [&](int event, int& line, int& page) {
    if (event == kEventNewPage) {
      int first = 0;
      // IMPCAB puts in first the line where the rows may begin. It has to be copied to line, a
      // reference into the listing, or the listing would not learn how much room the header took.
      height = IMPCAB(first, page, "Clientes por grupo", "");
      line = first;
    } else if (event == kEventDetail) {
      ColumnLine values;
      // Widths 4, 12 and 10 with one space between columns give rows of 28 characters. "Dolores;
      // Día" fills its 12 exactly, and record 0005's name stops at its twelfth character, the e of
      // "Que".
      values.widths = {4, 12, 10};
      values.aligns = {"L", "L", "R"};
      values.values = {field("CODIGO"), field("NOMBRE"), field("IMPORTE")};
      LINEALISTADO(values);
    }
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  // No model was chosen by the test, so LET was proposed by the destination question and stayed as
  // the active one.
  EXPECT_EQ(CACTIVO(), "LET");
  ASSERT_TRUE(height.has_value());
  // The height is the model's POSICION, not a figure worked out from the lines printed.
  EXPECT_DOUBLE_EQ(*height, 30);
  // Lines end in CR LF, except the last, which has no line end. The date goes through dToC so that
  // the comparison follows the date format in force.
  const std::string expected =
      "Empresa de Prueba, S.L.\r\n" + base::dToC(base::makeDate(2026, 3, 14)) +
      "\r\n"
      "Listado mensual\r\n"
      "Clientes por grupo\r\n"
      " \r\n"
      "Norte\r\n"
      "0001 Ana López         12.50\r\n"
      "0002 Bernardo             -3\r\n"
      "\r\n"
      "0004 Dolores; Día    1234.56\r\n"
      "\r\n"
      "0005 Eugenio \"Que      70000";
  EXPECT_EQ(fixtures::readBytes(target), expected);
}

// Same model sent to a web page, where items keep their millimetre positions instead of becoming
// lines. The checks search the HTML for each item and then read its position and font.
TEST_F(HeadersTest, OnAWebPageTheModelIsDrawnInMillimetresAboveTheListing) {
  makeModels();
  // 415 chooses the web page, and a second dialog then asks for a folder and a name. Together they
  // make the path Web\Cab, under which the first page is P0000001.htm.
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20070") run.press(415);
    if (run.resourceName() != "20180") return;
    run.typeText(100, path("Web"));
    run.typeText(101, "Cab");
    run.press(400);
  });
  ListingRequest r;
  r.title = "CLIENTES";
  r.callback = [&](int event, int& line, int& page) {
    if (event == kEventNewPage) {
      int first = 0;
      // Inside the lambda a failed ASSERT leaves only the callback, before line is set; the
      // listing itself carries on.
      ASSERT_TRUE(IMPCAB(first, page, "Clientes <web>", "").has_value());
      line = first;
    } else if (event == kEventDetail) {
      SAYLISTADO(-1, 0, field("CODIGO"));
    }
  };
  EXPECT_EQ(SELLISTAR(r), ListingOutcome::Listed);
  const std::string page = path("Web\\Cab\\P0000001.htm");
  ASSERT_TRUE(os::fileExists(page));
  // The page's path is written with backslashes, so it is converted to the host's form before the
  // file is read directly.
  const std::string html = fixtures::readBytes(os::hostPath(page));
  // The model's texts in their own font at their millimetres, escaped; the inactive item left out.
  for (const char* text : {">Empresa&nbsp;de&nbsp;Prueba,&nbsp;S.L.<", ">Listado&nbsp;mensual<", ">Clientes&nbsp;&lt;web&gt;<"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
  EXPECT_EQ(html.find("No&nbsp;sale"), std::string::npos);
  const std::size_t title = html.find(">Listado&nbsp;mensual<");
  ASSERT_NE(title, std::string::npos);
  // Searching backwards from the text finds the opening tag of that same item, so the position
  // checked cannot belong to a neighbour.
  const std::size_t item = html.rfind("<P CLASS='", title);
  const std::string entry = html.substr(item, title - item);
  // The item's LINEA of 10 is used directly as millimetres from the top.
  EXPECT_NE(entry.find("top:10.000000mm"), std::string::npos) << entry;
  // Its font is a class of its own, after the grid's six.
  const std::string cls = entry.substr(10, entry.find('\'', 10) - 10);
  // The tag's opening up to the quote is ten characters long, so the class name starts at position
  // 10 and ends at the next quote.
  EXPECT_NE(cls, "FNT_1");
  const std::size_t style = html.find(" ." + cls + " { ");
  ASSERT_NE(style, std::string::npos) << cls;
  EXPECT_NE(html.substr(style, html.find('}', style) - style).find("font-family:Arial;"), std::string::npos)
      << html.substr(style, 80);
  // The model's rule between two corners is a box.
  EXPECT_NE(html.find("top:0.000000mm;left:0.000000mm;height:12.000000mm;width:10.000000mm;"), std::string::npos);
  // The listing starts below the model's 30 millimetres: 7 lines of 4.23 mm after the grid's margin.
  const std::size_t code = html.find(">0001<");
  ASSERT_NE(code, std::string::npos);
  const std::size_t codeItem = html.rfind("<P CLASS='", code);
  EXPECT_NE(html.substr(codeItem, code - codeItem).find("top:39.633333mm"), std::string::npos)
      << html.substr(codeItem, code - codeItem);
}

// Separates the two ways of printing no header: a model that exists but has nothing active keeps
// its own height, while an unknown code gets the default one.
TEST_F(HeadersTest, AModelWithoutActiveItemsPrintsNothingAndStillGivesItsHeight) {
  makeModels();
  NDESTINOLISTADO(kDestFile);
  CACTIVO("VAC");
  // A value IMPCAB would not produce, so the check for 1 below proves that first was written.
  int first = -5;
  const std::optional<double> height = IMPCAB(first);
  ASSERT_TRUE(height.has_value());
  EXPECT_DOUBLE_EQ(*height, 20);
  EXPECT_EQ(first, 1);
  // Without a model on a printer the listing starts at line 10 and the height is the default.
  NDESTINOLISTADO(kDestPrinter);
  CACTIVO("ZZZ");
  EXPECT_DOUBLE_EQ(*IMPCAB(first), kDefaultHeaderHeight);
  EXPECT_EQ(first, 10);
}

// makeModels() is not called, so there are no header tables. IMPCAB then returns no height and
// leaves first alone, so a caller can tell this from a model with nothing to print.
TEST_F(HeadersTest, WithoutTheHeaderTablesNothingIsPrinted) {
  int first = 7;
  EXPECT_FALSE(IMPCAB(first).has_value());
  EXPECT_EQ(first, 7);
}

TEST_F(HeadersTest, TheFirstActiveModelIsTakenWhenNoneIsChosenButNotForADirectFile) {
  makeModels();
  NDESTINOLISTADO(kDestFile);
  int first = 0;
  ASSERT_TRUE(IMPCAB(first).has_value());
  EXPECT_EQ(CACTIVO(), "LET");
  LSETDIRECTOAFICHERO(true);
  ASSERT_TRUE(IMPCAB(first).has_value());
  EXPECT_EQ(CACTIVO(), "");
  EXPECT_EQ(first, 1);
}

TEST(HeaderTables, StructuresForTheDictionarysChecks) {
  // {name, type, length, decimals} of a field, by position, and the tags.
  auto field = [](const base::Value& s, std::size_t i) {
    // The structure is a pair: element 0 holds the fields and element 1 the tags, both counted
    // from 0. A field is rendered as name, type, length and decimals, so "Posicion N5,1" is a
    // number of length 5 with 1 decimal.
    const base::Array& f = *s.array()->at(0).array()->at(i).array();
    return f[0].text() + " " + f[1].text() + std::to_string(static_cast<int>(f[2].number())) + "," +
           std::to_string(static_cast<int>(f[3].number()));
  };
  auto tag = [](const base::Value& s, std::size_t i) {
    const base::Array& t = *s.array()->at(1).array()->at(i).array();
    return t[0].text() + ": " + t[1].text();
  };
  // This test has no fixture to register anything, and callFunction finds its target by name, so
  // the functions are registered first.
  registerListingHeaderFunctions();
  const base::Value h = base::callFunction("ASTRUCABEH");
  ASSERT_EQ(h.array()->at(0).array()->size(), 4u);
  EXPECT_EQ(field(h, 2), "Posicion N5,1");
  EXPECT_EQ(tag(h, 1), "CabeH2: Upper( Descrip )");
  const base::Value d = base::callFunction("ASTRUCABED");
  ASSERT_EQ(d.array()->at(0).array()->size(), 17u);
  EXPECT_EQ(field(d, 2), "Texto C350,0");
  EXPECT_EQ(field(d, 10), "TipoLetra C1,0");
  EXPECT_EQ(field(d, 15), "ColorText N10,0");
  EXPECT_EQ(field(d, 16), "ColorPane N10,0");
  ASSERT_EQ(d.array()->at(1).array()->size(), 1u);
  EXPECT_EQ(tag(d, 0), "CabeD1: Cod");
}

// Entries are identified by number and kept in the order they were added, not sorted: 7 comes
// before 2. The list outlives a single test, so it is reset at both ends.
TEST(HeaderData, EntriesAreAddedAndSetByParts) {
  resetListingHeaders();
  SETDATOCABECERA(7, std::string("Almacén"));
  // An absent part leaves what is there, or stays empty in a new entry. So 2 has a value without
  // description, and the next call gives 7 its value and keeps "Almacén".
  SETDATOCABECERA(2, std::nullopt, std::string("Sur"));
  SETDATOCABECERA(7, std::nullopt, std::string("Central"));
  EXPECT_EQ(CVALORDATOCAB(7), "Central");
  EXPECT_EQ(CDESCDATOCAB(7), "Almacén");
  EXPECT_EQ(CDESCDATOCAB(2), "");
  EXPECT_EQ(CVALORDATOCAB(9), "");
  EXPECT_EQ(ADESCDATO(), (std::vector<std::string>{"Almacén", ""}));
  // Takes a position counted from 1 and gives the number of the entry there as text; a position
  // past the end gives an empty string.
  EXPECT_EQ(CORDENDATOCAB(1), "7");
  EXPECT_EQ(CORDENDATOCAB(2), "2");
  EXPECT_EQ(CORDENDATOCAB(3), "");
  // By name: the list as {number, description, value} entries, and set from one.
  registerListingHeaderFunctions();
  const Value byName = base::callFunction("ADATOSCABECERA");
  ASSERT_EQ(byName.array()->size(), 2u);
  EXPECT_EQ(byName.array()->at(0).array()->at(2).text(), "Central");
  // Passing a list replaces the whole of it rather than merging: 4 appears and 7 is gone.
  std::vector<Value> set = {Value::makeArray({Value::makeArray({Value(4), Value("Zona"), Value("Norte")})})};
  (void)base::callFunction("ADATOSCABECERA", set);
  EXPECT_EQ(CVALORDATOCAB(4), "Norte");
  EXPECT_EQ(CVALORDATOCAB(7), "");
  // The typed form behaves alike: an empty list clears everything, and a saved copy puts it back.
  const std::vector<HeaderDatum> copy = {{7, "Almacén", "Central"}, {2, "", "Sur"}};
  ADATOSCABECERA({});
  EXPECT_EQ(CVALORDATOCAB(7), "");
  ADATOSCABECERA(copy);
  EXPECT_EQ(CVALORDATOCAB(7), "Central");
  resetListingHeaders();
}

// At 2 mm a character, 20 mm hold 10, so the first word, with 21 letters, cannot fit on one line.
// The checks bound the number of lines and compare the letters instead of fixing each cut.
TEST(HeaderWrapping, PrnTextCutsAWordWiderThanTheWidthWhereItFits) {
  auto widthMM = [](std::string_view text) { return 2.0 * static_cast<double>(text.size()); };
  const std::string text = "Supercalifragilistico es largo";
  const std::vector<std::string> lines = PRNTEXT(text, 20, widthMM);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_LT(lines.size(), 8u) << "not one character a line";
  std::string letters, original;
  // Spaces are left out on both sides, since one at a line break may disappear; the letters must
  // all survive in order.
  for (const std::string& l : lines) {
    EXPECT_LE(widthMM(l), 20) << l;
    for (char c : l)
      if (c != ' ') letters += c;
  }
  for (char c : text)
    if (c != ' ') original += c;
  EXPECT_EQ(letters, original) << "nothing lost";
  // A width of 0 means no limit, so the text comes back as a single line.
  EXPECT_EQ(PRNTEXT(text, 0, widthMM), std::vector<std::string>{text});
}

// wrapHeaderItems turns an item with a maximum width into one item per line. Each case gives an
// item and the lines expected from it.
TEST(HeaderWrapping, ATextWiderThanItsWidthIsWrappedInMillimetres) {
  // Every character 2 mm wide: a width of 20 mm holds 10 characters.
  auto widthMM = [](const dictionary::HeaderItem&, std::string_view text) { return 2.0 * text.size(); };
  auto item = [](int kind, const char* text, double longMax) {
    dictionary::HeaderItem i;
    i.nDato = kind;
    i.cTexto = text;
    i.nLinea = 10;
    i.nColumna = 15;
    i.nLongMax = longMax;
    i.nInterlinea = 4.5;
    return i;
  };
  // The item of kind 5 has no text of its own; its words come from here, so the value must be
  // resolved before it is wrapped.
  HeaderTexts texts;
  texts.companyName = "Empresa de Prueba";
  struct Case {
    const char* id;
    dictionary::HeaderItem item;
    std::vector<std::string> lines;
  };
  // "Empresa de" is 10 characters, exactly 20 mm, so a line may fill the width completely. "Un
  // texto bastante" would need 34 mm, so "bastante" moves down whole.
  const Case cases[] = {
      {"fits: kept as it is", item(1, "  Corto  ", 20), {"Corto"}},
      {"no width: never wrapped", item(1, "Un texto bastante largo", 0), {"Un texto bastante largo"}},
      {"words kept whole", item(1, "Un texto bastante largo", 20), {"Un texto", "bastante", "largo"}},
      {"a value of the company", item(5, "", 20), {"Empresa de", "Prueba"}},
      {"a word wider than the width is cut where it fits", item(1, "Supercalifragilístico", 20),
       {"Supercalif", "ragilístic", "o"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::vector<dictionary::HeaderItem> out = wrapHeaderItems({c.item}, texts, widthMM);
    ASSERT_EQ(out.size(), c.lines.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      // An item with a width comes out as plain text of kind 1 with its width cleared, so it would
      // not be wrapped again. Each line goes 4.5 mm below the last: "Un texto" at 10, "bastante"
      // at 14.5, "largo" at 19. Without a width the item keeps its original text.
      if (c.item.nLongMax > 0) {
        EXPECT_EQ(out[i].nDato, 1);
        EXPECT_EQ(out[i].cTexto, c.lines[i]);
        EXPECT_DOUBLE_EQ(out[i].nLinea, 10 + 4.5 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(out[i].nLongMax, 0);
      } else {
        EXPECT_EQ(out[i].cTexto, c.item.cTexto);
      }
      EXPECT_DOUBLE_EQ(out[i].nColumna, 15);
    }
  }
  // Lines, boxes and images pass untouched.
  dictionary::HeaderItem line = item(2, "", 20);
  EXPECT_EQ(wrapHeaderItems({line}, texts, widthMM).size(), 1u);
  EXPECT_EQ(wrapHeaderItems({line}, texts, widthMM)[0].nDato, 2);
}

// Each case changes one or two settings of a common three-column line and compares the exact text,
// spaces included.
TEST(ColumnLines, KindsWidthsAlignmentsAndFitting) {
  struct Case {
    const char* id;
    ColumnLine line;
    std::string expected;
  };
  // Columns of 6, 10 and 8 with one space between them make 26 characters. The centred "Nombre"
  // gets two spaces on each side and "Importe" one in front, which gives the gaps of 3 and 4 in
  // the titles case.
  auto make = [](ColumnLineKind kind) {
    ColumnLine c;
    c.kind = kind;
    c.titles = {"Código", "Nombre", "Importe"};
    c.widths = {6, 10, 8};
    c.aligns = {"L", "C", "R"};
    c.values = {Value("A1"), Value(true), Value(12.5)};
    return c;
  };
  ColumnLine rules = make(ColumnLineKind::Rules);
  rules.rules = {true, false, true};
  ColumnLine zero = make(ColumnLineKind::Titles);
  // A zero width drops the column together with its separator: "Código", one space, and then "
  // Importe" in its 8.
  zero.widths = {6, 0, 8};
  ColumnLine indented = make(ColumnLineKind::Values);
  // The indent is taken from inside the column's width: "A1" with 2 before it still fills 6, so
  // the columns after it do not move.
  indented.indents = {2, 0, 0};
  indented.separation = 2;
  ColumnLine stretched = make(ColumnLineKind::Titles);
  stretched.totalWidth = 20;
  // Columns count from 1 here, so 2 is "Nombre". A total of 20 less 6, 8 and two separators leaves
  // it 4 characters, "Nomb".
  stretched.stretchColumn = 2;
  ColumnLine centred = make(ColumnLineKind::Values);
  centred.values = {Value("X"), Value(false), Value(-1.25)};
  // The line takes 26 of 30 characters; half of the 4 left over goes in front, hence the two
  // leading spaces.
  centred.totalWidth = 30;
  centred.centre = true;
  // Still asks to be centred, as it is a copy, but fitting the total to the columns leaves no
  // spare room to share.
  ColumnLine fitted = centred;
  fitted.totalWidth = 0;
  fitted.fitToWidth = true;
  ColumnLine cut = make(ColumnLineKind::Values);
  // A text can lose its end and still be read, but a cut number would be a wrong one, so nine
  // digits in a width of 8 become asterisks.
  cut.values = {Value("ABCDEFGHIJ"), Value("x"), Value(123456789.0)};
  ColumnLine tight = make(ColumnLineKind::Values);
  tight.values = {Value(123456.0), Value("x"), Value(1.5)};
  // An indent of 3 would leave 3 places for six digits; the indent is given up so that the number
  // appears whole.
  tight.indents = {3, 0, 0};
  const Case cases[] = {
      {"titles", make(ColumnLineKind::Titles), "Código   Nombre    Importe"},
      {"rules where flagged", rules, "------            --------"},
      {"values: logicals SI/NO, numbers right", make(ColumnLineKind::Values), "A1         SI        12.50"},
      {"a zero width takes no room", zero, "Código  Importe"},
      {"indent and separation", indented, "  A1        SI         12.50"},
      {"stretch column narrowed to fit", stretched, "Código Nomb  Importe"},
      {"centred on the total width", centred, "  X          NO        -1.25"},
      {"fit to width: nothing to centre", fitted, "X          NO        -1.25"},
      {"texts cut to the width, a number too wide shown as asterisks", cut, "ABCDEF     x      ********"},
      {"a number's indent gives way to its digits", tight, "123456     x          1.50"},
  };
  for (const Case& c : cases) EXPECT_EQ(columnLineText(c.line), c.expected) << c.id;
}

// The destination question's header model: what it proposes, its description, the code it refuses,
// the magnifier's search and the help topic.
TEST_F(HeadersTest, TheDestinationQuestionProposesDescribesAndChecksTheHeaderModel) {
  makeModels();
  struct Case {
    const char* given;
    const char* shown;
    const char* description;
  };
  // An empty code and an unknown one are both replaced by LET, the active model. VAC is kept
  // although it is not active: a code given by the caller only has to exist.
  const Case cases[] = {{"", "LET", "Membrete"}, {"VAC", "VAC", "Vacío"}, {"ZZZ", "LET", "Membrete"}};
  for (const Case& c : cases) {
    // Declared inside the loop, so a dialog that did not open would leave them empty and fail, not
    // pass on the previous case's values.
    std::string shown;
    std::string description;
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() != "20070") return;
      shown = run.controlText(100);
      description = run.controlText(90);
      run.press(400);
    });
    int destination = 0;
    int margin = 0;
    int copies = 1;
    std::string model = c.given;
    EXPECT_EQ(SELDESTINO(kAllDestinations, destination, false, model, margin, copies), 1);
    EXPECT_EQ(destination, -1);
    EXPECT_EQ(shown, c.shown) << c.given;
    EXPECT_EQ(description, c.description) << c.given;
  }
}

// A wrong code must keep the dialog open with a message, and a right one typed afterwards must go
// through in the same dialog.
TEST_F(HeadersTest, AHeaderCodeThatNamesNoModelIsRefusedUntilOneThatDoes) {
  makeModels();
  std::vector<std::string> messages;
  std::string description;
  auto handler = answerWith([&](gui::ModalRun& run) {
    // The message box opens while press(414) is still running, so this same handler is entered
    // again for it. Any dialog other than the destination question is recorded and answered.
    if (run.resourceName() != "20070") {
      messages.push_back(run.text());
      run.pressButton(1);
      return;
    }
    run.typeText(100, "xyz");
    EXPECT_EQ(run.controlText(90), "");
    run.press(414);
    EXPECT_TRUE(run.isOpen());
    // Typed in lower case and returned as "VAC". The description follows the typed text before any
    // button is pressed, just as it became empty for "xyz".
    run.typeText(100, "vac");
    description = run.controlText(90);
    run.press(414);
  });
  int destination = 0;
  int margin = 0;
  int copies = 1;
  std::string model;
  EXPECT_EQ(SELDESTINO(kAllDestinations, destination, false, model, margin, copies), 1);
  EXPECT_EQ(messages, std::vector<std::string>{" Cabecera no existe"});
  EXPECT_EQ(description, "Vacío");
  EXPECT_EQ(destination, kDestFile);
  EXPECT_EQ(model, "VAC");
}

// Covers the magnifier's picture and tip, the search it opens, and the topic sent for help. The
// model chosen in the search must come back to the caller.
TEST_F(HeadersTest, TheMagnifierSearchesTheModelsAndAsksTheHelpTopic) {
  makeModels();
  std::vector<base::Value> topics;
  // Stands in for the help system and records the topic asked for, so that no help is opened.
  base::registerFunction("HELPTOPIC", base::Effects::None, [&](base::Args a) {
    topics.push_back(a.empty() ? Value() : a[0]);
    return Value();
  });
  bool pictured = false;
  std::string tip;
  std::string description;
  auto handler = answerWith([&](gui::ModalRun& run) {
    // The search opens from inside press(600) below, so the handler is entered again here;
    // choosing the second row gives VAC.
    if (run.resourceName() == "20008") {
      run.select(200, 2);
      run.press(400);
      return;
    }
    if (run.resourceName() != "20070") return;
    // If the control is missing or of another type the cast gives null, and the test fails on its
    // checks without using the pointer.
    auto* lupa = dynamic_cast<gui::BitmapWidget*>(run.control(600));
    pictured = lupa != nullptr && !lupa->bitmap().isNull();
    if (lupa) tip = gui::fromQString(lupa->widget()->toolTip());
    run.press(401);
    run.press(600);
    description = run.controlText(90);
    run.press(400);
  });
  int destination = 0;
  int margin = 0;
  int copies = 1;
  std::string model = "LET";
  // The search moves through CabeH, so its record is noted first; it must be the same afterwards,
  // even though another model was chosen.
  const std::uint32_t recno = dbf::areaOf(dictionary::TDictQZ::alias(dictionary::SetTable::CabeH))->recNo();
  EXPECT_EQ(SELDESTINO(kAllDestinations, destination, false, model, margin, copies), 1);
  EXPECT_TRUE(pictured);
  EXPECT_EQ(tip, "Búsqueda de modelo de cabecera");
  EXPECT_EQ(model, "VAC");
  EXPECT_EQ(description, "Vacío");
  EXPECT_EQ(dbf::areaOf(dictionary::TDictQZ::alias(dictionary::SetTable::CabeH))->recNo(), recno);
  // Checked with ASSERT because the next line reads the first element.
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0].number(), 999000009);
}

}  // namespace
}  // namespace listings
