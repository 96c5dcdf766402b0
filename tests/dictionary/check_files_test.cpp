// The checks of the dictionary against the files: the comparison's log lines, the check of every
// table in its dialog, and the rebuild of the chained relations.
#include <gtest/gtest.h>

#include <unistd.h>

#include "dbf/table.h"
#include "dictionary/tdictqz.h"
#include "dictionary_test_support.h"
#include "frame/folders.h"
#include "os/file.h"

namespace {

using base::Value;
using dictionary::FieldDescription;
using dictionary::TagDescription;
using dictionary::TDictQZ;
using dictionary::compareStructures;
using dictionary::testing::DictionaryTest;

// ---- The comparison, as a table of cases ----------------------------------------------------------

struct CompareCase {
  const char* id;
  std::vector<FieldDescription> file;
  std::vector<FieldDescription> dictionary;
  std::vector<TagDescription> fileTags;
  std::vector<TagDescription> dictionaryTags;
  // The expected lines in their exact order; an empty list means that the two sides agree.
  std::vector<std::string> lines;
};

// compareStructures takes the file's side before the dictionary's, for the fields and then for the
// tags. Swapping a pair would turn the arrows round, since the lines read Fichero -> Diccionario.
TEST(CompareStructures, LinesPerDifference) {
  const FieldDescription codigo{"CODIGO", "C", 6, 0};
  const FieldDescription codigoDict{"CODIGO         ", "C", 6, 0};
  const TagDescription tag{"CODIGO", "CODIGO"};
  const TagDescription tagDict{"Codigo         ", "codigo"};
  // A differing count gives one line and no field by field lines, yet the tags are still compared
  // after it. In the width case the numbers stand right-aligned in ten places, so 12 has eight
  // blanks before it. The Nombre line keeps the dictionary's trailing blanks, while the Tag and
  // Clave lines are trimmed: "Upper(CREF)  " is shown as Upper(CREF).
  const CompareCase cases[] = {
      {"names and keys agree trimmed and in any case", {codigo}, {codigoDict}, {tag}, {tagDict}, {}},
      {"field count", {codigo}, {codigoDict, codigoDict}, {tag}, {tagDict}, {"   Nº de campos no coincide"}},
      {"tag count after a field count",
       {codigo},
       {},
       {tag},
       {},
       {"   Nº de campos no coincide", "   Nº de indices no coincide"}},
      {"width and decimals",
       {{"NPRECIO", "N", 12, 2}},
       {{"NPRECIO        ", "N", 14, 3}},
       {},
       {},
       {"   Campo no coindice NPRECIO", "      Fichero -> Diccionario", "      Nombre : NPRECIO -> NPRECIO        ",
        "      Tipo : N -> N", "      Longitud :         12 ->         14", "      Decimal :          2 ->          3"}},
      {"hours are not a file type",
       {{"NMINUTOS", "N", 5, 0}},
       {{"NMINUTOS", "H", 5, 0}},
       {},
       {},
       {"   Campo no coindice NMINUTOS", "      Fichero -> Diccionario", "      Nombre : NMINUTOS -> NMINUTOS",
        "      Tipo : N -> H", "      Longitud :          5 ->          5", "      Decimal :          0 ->          0"}},
      {"a tag's key",
       {},
       {},
       {{"REF", "CREF"}},
       {{"Ref            ", "Upper(CREF)  "}},
       {"   Indice no coindice Ref            ", "      Fichero -> Diccionario", "      Tag : REF -> Ref",
        "      Clave : CREF -> Upper(CREF)"}},
  };
  for (const CompareCase& c : cases)
    EXPECT_EQ(compareStructures(c.file, c.dictionary, c.fileTags, c.dictionaryTags), c.lines) << c.id;
}

// ---- The dialog -------------------------------------------------------------------------------------

class CheckFilesTest : public DictionaryTest {
 protected:
  // The base's SetUp runs first, then the dictionary is made. chdir changes the working directory
  // of the whole process, so that a file named without a folder, as Chequeo.log is in the closing
  // message, lands where path() looks for it.
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary();
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    ASSERT_TRUE(os::makeFolders(path("DBF01")));
    // The closing slash matters: the log is expected to show this folder followed directly by the
    // table's file name, as in DBF01/Falta.
    frame::CPATHDBF(path("DBF01") + "/");
  }
  // Runs CheckFiles(nMode) and keeps the dialog's log.
  std::string runCheck(TDictQZ& dict, int nMode) {
    std::string log;
    bool closeEnabled = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      // A window other than the results dialog, such as the message that the check has ended, is
      // answered with button 1.
      if (run.resourceName() != "20110") {
        run.pressButton(1);
        return;
      }
      // Read before 400 is pressed, while the dialog and its controls are still there.
      log = run.controlText(100);
      closeEnabled = run.press(400);
    });
    dict.CheckFiles(nMode);
    // Stays false both when the press is refused and when dialog 20110 did not open, so an empty
    // log cannot pass for a dialog that was not shown. ASSERT cannot be used here because it needs
    // a void function.
    EXPECT_TRUE(closeEnabled);
    return log;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  }
};

// The four tables cover different outcomes: ARTICULO differs in a field and a tag, CLIENTES
// agrees, FALTA has no file and OTRA differs in its number of fields.
TEST_F(CheckFilesTest, EveryTableIsComparedWithItsFile) {
  ASSERT_TRUE(fixtures::makeTable(path("DBF01/Clientes.dbf"), {{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 40, 0}}));
  ASSERT_TRUE(fixtures::makeTable(path("DBF01/Articulo.dbf"), {{"CREF", 'C', 10, 0}, {"NPRECIO", 'N', 12, 2}}));
  {
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("DBF01/Clientes.dbf"), options));
    ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "CODIGO"));
    ASSERT_TRUE(dbf::closeCurrentArea());
    ASSERT_TRUE(dbf::useTable(path("DBF01/Articulo.dbf"), options));
    ASSERT_TRUE(dbf::currentArea()->createTag("Ref", "CREF"));
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
  // OTRA lies outside the folder set in SetUp. Its row in Tablas names this folder, and the check
  // must use it: otherwise the log would say that the file cannot be opened instead of reporting a
  // field count.
  ASSERT_TRUE(os::makeFolders(path("OTRA")));
  ASSERT_TRUE(fixtures::makeTable(path("OTRA/Otra.dbf"), {{"CODIGO", 'C', 2, 0}}));
  addRows("Tablas", {{Value("CLIENTES"), {}, Value("Clientes")},
                     {Value("ARTICULO"), {}, Value("Articulo")},
                     {Value("OTRA"), Value(path("OTRA") + "/"), Value("Otra"), {}, Value(true)},
                     {Value("FALTA"), {}, Value("Falta")}});
  // The two ARTICULO rows go in with order 2 before order 1. The check has to follow the order
  // number, as pairing them by row would set NPRECIO against CREF and report two fields instead of
  // one.
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("CODIGO"), Value("C"), Value(6), Value(0)},
                     {Value("CLIENTES"), Value(2), Value("NOMBRE"), Value("C"), Value(40), Value(0)},
                     {Value("ARTICULO"), Value(2), Value("NPRECIO"), Value("N"), Value(12), Value(2)},
                     {Value("ARTICULO"), Value(1), Value("CREF"), Value("C"), Value(13), Value(0)},
                     {Value("OTRA"), Value(1), Value("CODIGO"), Value("C"), Value(2), Value(0)},
                     {Value("OTRA"), Value(2), Value("NOMBRE"), Value("C"), Value(2), Value(0)}});
  // The key codigo agrees with the file's CODIGO, as case is ignored, but Upper(CREF) is another
  // expression than CREF and is reported.
  addRows("Indices", {{Value("CLIENTES"), Value(1), Value("Codigo"), Value("codigo")},
                      {Value("ARTICULO"), Value(1), Value("Ref"), Value("Upper(CREF)")}});
  auto dict = TDictQZ::New(dir());
  dictionary::dictionaryClassData().lShowWindow = false;
  ASSERT_TRUE(dict->Activate());
  // Activation may have shown windows of its own; the counts below are for CheckFiles alone.
  seen.clear();

  const std::string log = runCheck(*dict, 1);
  // The tables come in order of name, not in the order their rows were added, and the names keep
  // their padding to ten characters. A difference in one table does not stop the check of the
  // next.
  const std::string expected = joined({
      "Comprobando tabla : ARTICULO  ",
      "   Campo no coindice CREF",
      "      Fichero -> Diccionario",
      "      Nombre : CREF -> CREF           ",
      "      Tipo : C -> C",
      "      Longitud :         10 ->         13",
      "      Decimal :          0 ->          0",
      "   Indice no coindice Ref            ",
      "      Fichero -> Diccionario",
      "      Tag : REF -> Ref",
      "      Clave : CREF -> Upper(CREF)",
      "Comprobación NO OK",
      "Comprobando tabla : CLIENTES  ",
      "Comprobación OK",
      // A file that cannot be opened does not agree with the dictionary.
      "Comprobando tabla : FALTA     ",
      "   Imposible abrir fichero " + path("DBF01") + "/Falta",
      "Comprobación NO OK",
      "Comprobando tabla : OTRA      ",
      "   Nº de campos no coincide",
      "Comprobación NO OK",
  });
  EXPECT_EQ(log, expected);
  EXPECT_EQ(fixtures::readBytes(path("Chequeo.log")), expected);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, "Comprobación finalizada. Vea resultados en el fichero Chequeo.log");
  EXPECT_EQ(seen[1].resource, "20110");
  EXPECT_EQ(seen[1].title, " Comprobación ... ");
  // The checked files were closed again and the set is as it was.
  EXPECT_EQ(dbf::areaOf("Clientes1"), nullptr);
  EXPECT_TRUE(dict->lAbierto);
  dict->End();
}

// ---- The rebuild of RelTab --------------------------------------------------------------------------

TEST_F(CheckFilesTest, RelTabIsRebuiltFromTheRelationsUntilAPassAddsNothing) {
  // Relations: CLIENTES -> FPAGO (1), FACTURAS -> CLIENTES (2), FACTURAS -> SERIES direct (3).
  addRows("Relacion", {{Value("FACTURAS"), Value("CCODCLI"), Value("CLIENTES"), Value("Codigo"), {}, Value(2), {},
                        Value("LFAC()")},
                       {Value("CLIENTES"), Value("CFPAGO"), Value("FPAGO"), Value("Codigo"), {}, Value(1), {},
                        Value("LCLI()")},
                       {Value("FACTURAS"), Value("CSERIE"), Value("SERIES"), {}, {}, Value(3), Value(true)}});
  // A stale row that the rebuild drops.
  addRows("RelTab", {{Value("VIEJA"), Value("OTRA"), Value(9), Value(0)}});
  // The relations were added as 2, 1, 3, while the log below runs 1, 2, 3: the rebuild goes by
  // relation number.
  auto answer = acceptAll();
  (void)dictionary::DICTREINDEX(dir(), true);
  auto dict = TDictQZ::New(dir());
  dictionary::dictionaryClassData().lShowWindow = false;
  ASSERT_TRUE(dict->Activate());
  seen.clear();

  const std::string log = runCheck(*dict, 2);
  // Two passes: the second finds nothing new.
  const std::string pass = joined({"   Relación nº :     1", "   Relación nº :     2", "   Relación nº :     3"});
  EXPECT_EQ(log, pass + pass);
  EXPECT_EQ(fixtures::readBytes(path("Chequeo.log")), pass + pass);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "Comprobación finalizada. Vea resultados en el fichero Chequeo.log");

  dbf::WorkArea* relTab = dbf::areaOf(TDictQZ::alias(dictionary::SetTable::RelTab));
  ASSERT_NE(relTab, nullptr);
  EXPECT_TRUE(relTab->table().isExclusive());
  // The rebuild leaves RelTab open exclusively, so its area is looked at before End and its file
  // is read only afterwards.
  dict->End();
  EXPECT_EQ(column("RelTab", "TABORIGEN"),
            (std::vector<std::string>{"CLIENTES  ", "FACTURAS  ", "FACTURAS  ", "FACTURAS  "}));
  EXPECT_EQ(column("RelTab", "TABDESTINO"),
            (std::vector<std::string>{"FPAGO     ", "CLIENTES  ", "FPAGO     ", "SERIES    "}));
  // Relation 2 leads from FACTURAS to CLIENTES and relation 1 from there to FPAGO, which makes the
  // third row, FACTURAS to FPAGO: IDREL 2 is the first step and IDDIRECTA 1 the relation it goes
  // on with. A row for a single relation has 0.
  EXPECT_EQ(column("RelTab", "IDREL"), (std::vector<std::string>{"1", "2", "2", "3"}));
  EXPECT_EQ(column("RelTab", "IDDIRECTA"), (std::vector<std::string>{"0", "0", "1", "0"}));
  const auto products = column("RelTab", "PRODUCTOS");
  ASSERT_EQ(products.size(), 4u);
  // Made when relation 2 was saved: the row it goes on with comes first.
  EXPECT_EQ(base::trim(products[2]), "LCLI() .and. LFAC()");
  EXPECT_EQ(base::trim(products[3]), "");
}

TEST_F(CheckFilesTest, WithoutRelTabExclusivelyNothingIsRebuilt) {
  addRows("RelTab", {{Value("VIEJA"), Value("OTRA"), Value(9), Value(0)}});
  addRows("Relacion", {{Value("CLIENTES"), Value("CFPAGO"), Value("FPAGO"), {}, {}, Value(1)}});
  auto answer = acceptAll();
  (void)dictionary::DICTREINDEX(dir(), true);
  auto dict = TDictQZ::New(dir());
  ASSERT_TRUE(dict->Activate());
  // A second handle on the file keeps the dictionary from getting RelTab exclusively.
  auto holder = dbf::Table::open(path("RelTab.dbf"));
  ASSERT_TRUE(holder);
  seen.clear();
  const std::string log = runCheck(*dict, 2);
  EXPECT_EQ(log, "");
  EXPECT_FALSE(os::fileExists(path("Chequeo.log")));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].text, "Imposible abrir fichero en modo exclusivo");
  (void)holder->close();
  holder.reset();
  dict->End();
  // Old rows are dropped only once the rebuild has the table to itself, so this one is still there
  // and relation 1 has added none.
  EXPECT_EQ(column("RelTab", "TABORIGEN"), std::vector<std::string>{"VIEJA     "});
}

}  // namespace
