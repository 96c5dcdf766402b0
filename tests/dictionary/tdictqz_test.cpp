// The dictionary object: its folders, the open set and its end, and the debug-mode conversion of
// the tables' structures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "dbf/table.h"
#include "dictionary/tdictqz.h"
#include "dictionary_test_support.h"
#include "frame/views.h"
#include "os/file.h"
#include "os/syscall.h"

namespace {

using base::Value;
using dictionary::SetTable;
using dictionary::TDictQZ;
using dictionary::dictionaryClassData;
using dictionary::testing::DictionaryTest;
using frame::testing::shown;

using TDictQZTest = DictionaryTest;

// The folder is passed without a trailing separator and New adds the backslash itself. The
// prepared dictionary already has its indexes, so nothing is reported, and lAbierto stays false
// because New opens no set; that is left to Activate.
TEST_F(TDictQZTest, NewSetsTheSharedFoldersAndMakesThem) {
  makeDictionary();
  auto answer = acceptAll();
  auto dict = TDictQZ::New(folder.path());
  EXPECT_EQ(dictionaryClassData().cPath, folder.path() + "\\");
  EXPECT_EQ(dictionaryClassData().cTempPath, folder.path() + "\\TEMP\\");
  EXPECT_TRUE(os::folderExists(path("TEMP")));
  EXPECT_EQ(dict->cTitle, "Diccionario");
  EXPECT_FALSE(dict->lAbierto);
  EXPECT_TRUE(seen.empty());
}

TEST_F(TDictQZTest, ANewReportFolderIsMadeAndAnEmptyOneIsTheCurrentFolder) {
  makeDictionary();
  auto answer = acceptAll();
  (void)TDictQZ::New(path("INF"));
  EXPECT_TRUE(os::folderExists(path("INF\\TEMP")));
  // The missing indexes of the new folder were asked for (its tables are not there: the rebuild says so).
  ASSERT_FALSE(seen.empty());
  // Drops the messages of the first New, so that the last check speaks only for the empty-folder
  // case.
  seen.clear();

  // An empty folder is taken relative to the process's current folder, so the test first moves
  // into the one that holds a complete dictionary. Elsewhere New would miss the indexes and report
  // it, and the last check would fail.
  ASSERT_EQ(::chdir(folder.path().c_str()), 0);
  (void)TDictQZ::New("");
  EXPECT_EQ(dictionaryClassData().cPath, ".\\");
  EXPECT_EQ(dictionaryClassData().cTempPath, ".\\TEMP\\");
  EXPECT_TRUE(seen.empty());
}

TEST_F(TDictQZTest, NewRebuildsMissingIndexesAndKeepsTheSelectedArea) {
  makeDictionary();
  ASSERT_TRUE(fixtures::makeTable(path("Otra.dbf"), {{"CODIGO", 'C', 2, 0}}));
  ASSERT_TRUE(dbf::useTable(path("Otra.dbf")));
  // The selected area is state shared by the whole program. Opening Otra.dbf has selected its
  // area, and the rebuild must hand that selection back after working on CabeD.
  const int area = dbf::currentAreaNumber();
  // Only the index goes; the table stays, which is what lets the rebuild succeed.
  ASSERT_TRUE(os::eraseFile(path("CabeD.CDX")));
  auto answer = acceptAll();
  (void)TDictQZ::New(dir());
  EXPECT_TRUE(os::fileExists(path("CabeD.CDX")));
  EXPECT_EQ(dbf::currentAreaNumber(), area);
}

TEST_F(TDictQZTest, ActivateOpensTheTwentyTwoTablesAsOneViewAndEndClosesIt) {
  makeDictionary();
  auto answer = acceptAll();
  auto dict = TDictQZ::New(dir());
  // This flag sits in the class data shared by the dictionary objects, not in dict, so it must be
  // set before Activate reads it.
  dictionaryClassData().lShowWindow = false;
  const int area = dbf::currentAreaNumber();
  ASSERT_TRUE(dict->Activate());
  EXPECT_TRUE(dict->lAbierto);
  EXPECT_NE(dict->nEntorno, 0);
  EXPECT_EQ(dbf::currentAreaNumber(), area);
  const auto& aliases = dictionaryClassData().aDbfs;
  // An ASSERT, because the next line indexes the list. The aliases are the table names followed by
  // 1, for example Tablas and Tablas1.
  ASSERT_EQ(aliases.size(), 22u);
  EXPECT_EQ(aliases[0], "Tablas1");
  EXPECT_EQ(TDictQZ::alias(SetTable::RelTab), "RelTab1");
  EXPECT_EQ(TDictQZ::alias(SetTable::SubCat), "SubCat1");
  for (const std::string& alias : aliases) {
    dbf::WorkArea* a = dbf::areaOf(alias);
    // areaOf answers null for an alias that is not open, so this must stop the test before the
    // area is used.
    ASSERT_NE(a, nullptr) << alias;
    EXPECT_EQ(a->orderNumber(), 1) << alias;
    EXPECT_FALSE(a->table().isExclusive()) << alias;
  }
  // This alias follows the same pattern but must have no area: the set ends at its 22 tables.
  EXPECT_EQ(dbf::areaOf("MtrDirec1"), nullptr);
  dict->End();
  EXPECT_FALSE(dict->lAbierto);
  EXPECT_EQ(dict->nEntorno, 0);
  EXPECT_EQ(dbf::areaOf("Tablas1"), nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST_F(TDictQZTest, InformesAndRelTabOpenExclusivelyWhenAsked) {
  makeDictionary();
  auto answer = acceptAll();
  auto dict = TDictQZ::New(dir());
  // Both exclusive flags are on. They reach only RelTab and Informes; Tablas, checked below, still
  // opens shared.
  ASSERT_TRUE(dict->Activate("ID", true, true));
  EXPECT_TRUE(dbf::areaOf(TDictQZ::alias(SetTable::RelTab))->table().isExclusive());
  EXPECT_TRUE(dbf::areaOf(TDictQZ::alias(SetTable::Informes))->table().isExclusive());
  EXPECT_FALSE(dbf::areaOf(TDictQZ::alias(SetTable::Tablas))->table().isExclusive());
  dict->End();
}

TEST_F(TDictQZTest, AnExclusiveOpenThatFailsSaysSoAndOpensTheSetShared) {
  makeDictionary();
  auto answer = acceptAll();
  auto dict = TDictQZ::New(dir());
  ASSERT_TRUE(dict->Activate());
  // This second handle is a shared one. It blocks the exclusive opening of RelTab but still lets
  // through the shared opening that Activate falls back to.
  auto holder = dbf::Table::open(path("RelTab.dbf"));
  ASSERT_TRUE(holder);
  // Two messages come in order: first the failed opening of the file, then the notice that
  // exclusive mode was not obtained.
  EXPECT_FALSE(dict->Activate("ID", true));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Acceso denegado");
  EXPECT_EQ(seen[0].text, shown("Error en la apertura de ficheros.\n\rRevise los procesos abiertos"));
  EXPECT_EQ(seen[1].title, "Atención");
  EXPECT_EQ(seen[1].text, "Imposible abrir fichero en modo exclusivo");
  EXPECT_FALSE(dict->lAbierto);
  // A false answer from Activate does not mean that nothing is open. lAbierto is false, yet
  // nEntorno still names a view whose tables are open shared, so the caller must still call End to
  // close them.
  EXPECT_NE(dict->nEntorno, 0);
  dbf::WorkArea* relTab = dbf::areaOf(TDictQZ::alias(SetTable::RelTab));
  ASSERT_NE(relTab, nullptr);
  EXPECT_FALSE(relTab->table().isExclusive());
  dict->End();
  EXPECT_EQ(dbf::areaOf("Tablas1"), nullptr);
}

// ---- CheckStruct ---------------------------------------------------------------------------------

TEST_F(TDictQZTest, DebugModeCreatesAMissingDictionaryAndItsIndexes) {
  auto answer = acceptAll();
  // No dictionary was prepared here, so New in debug mode has to make the tables before it can
  // build their indexes.
  auto dict = TDictQZ::New(dir(), true);
  EXPECT_TRUE(dictionaryClassData().lDebug);
  for (const auto& t : dictionary::dictionaryTables()) {
    EXPECT_TRUE(os::fileExists(path(t.name + ".dbf"))) << t.name;
    // Compared with the table's own flag, so an index made for a table that should have none fails
    // as well as a missing one.
    EXPECT_EQ(os::fileExists(path(t.name + ".CDX")), t.indexed) << t.name;
  }
  EXPECT_TRUE(seen.empty());
  // Everything matches now.
  EXPECT_FALSE(dict->CheckStruct());
  // CheckStruct uses chkfile.dbf as its work table while it rewrites; whatever the outcome, it
  // must not be left in the folder.
  EXPECT_FALSE(os::fileExists(path("chkfile.dbf")));
}

TEST_F(TDictQZTest, ATableWithAnExtraFieldIsRewrittenKeepingTheOthersByName) {
  makeDictionary();
  // The old Tablas: TABLA narrower, an extra field, no PRODUCTOS, and a deleted row.
  ASSERT_TRUE(os::eraseFile(path("Tablas.dbf")));
  ASSERT_TRUE(os::eraseFile(path("Tablas.CDX")));
  // Values follow the field order. The sixth value of the BORRADA row, one past the five fields,
  // is what marks that row as deleted.
  ASSERT_TRUE(fixtures::makeTable(
      path("Tablas.dbf"),
      {{"TABLA", 'C', 8, 0}, {"EXTRA", 'C', 5, 0}, {"FICHERO", 'C', 50, 0}, {"EXACTA", 'L', 1, 0}, {"VISIBLE", 'N', 1, 0}},
      {{Value("CLIENTES"), Value("xx"), Value("Clientes"), Value(true), Value(1)},
       {Value("BORRADA"), Value("yy"), Value("Borrada"), Value(false), Value(2), Value(true)},
       {Value("ARTICULO"), Value("zz"), Value("Articulo"), Value(false), Value(3)}}));
  auto answer = acceptAll();
  auto dict = TDictQZ::New(dir());
  // Outside debug mode its missing index cannot be built over the old fields.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, shown("Se ha producido algún error durante la generación de índices. Compruebe que ningún "
                                "usuario está ejecutando el Generador de informes."));
  // Clears the index message so that the final check covers CheckStruct alone.
  seen.clear();
  // True means that at least one table was converted. The answer is false both when everything
  // already matches and when the conversion could not be done.
  EXPECT_TRUE(dict->CheckStruct());
  auto t = dbf::Table::open(path("Tablas.dbf"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->structure(), dictionary::dictionaryTables()[0].fields);
  // Three rows went in and the deleted BORRADA is not copied, so two remain, in their old order.
  EXPECT_EQ(t->recordCount(), 2u);
  (void)t->close();
  // Values are carried over by field name and padded to the new width: CLIENTES filled the old 8
  // characters and now has two blanks after it, making 10.
  EXPECT_EQ(column("Tablas", "TABLA"), (std::vector<std::string>{"CLIENTES  ", "ARTICULO  "}));
  EXPECT_EQ(column("Tablas", "FICHERO")[0], base::padR("Clientes", 50));
  EXPECT_EQ(column("Tablas", "EXACTA"), (std::vector<std::string>{"T", "F"}));
  // A field of another type stays blank; fields the old table lacked are blank.
  EXPECT_EQ(column("Tablas", "VISIBLE"), (std::vector<std::string>{" ", " "}));
  EXPECT_EQ(column("Tablas", "PRODUCTOS")[1], std::string(100, ' '));
  EXPECT_FALSE(os::fileExists(path("chkfile.dbf")));
  // The old index went with the old structure; the rebuild of debug mode makes it again.
  EXPECT_FALSE(os::fileExists(path("Tablas.CDX")));
  EXPECT_TRUE(seen.empty());
}

TEST_F(TDictQZTest, InDebugModeAConvertedTableGetsItsIndexBack) {
  makeDictionary();
  ASSERT_TRUE(os::eraseFile(path("GrafCat.dbf")));
  ASSERT_TRUE(os::eraseFile(path("GrafCat.CDX")));
  ASSERT_TRUE(fixtures::makeTable(path("GrafCat.dbf"), {{"CODIGO", 'C', 10, 0}}, {{Value("VENTAS")}}));
  auto answer = acceptAll();
  (void)TDictQZ::New(dir(), true);
  // This depends on the order inside New: the structure is converted before the indexes are
  // rebuilt, since the conversion leaves the table without an index.
  EXPECT_TRUE(os::fileExists(path("GrafCat.CDX")));
  EXPECT_EQ(column("GrafCat", "CODIGO"), std::vector<std::string>{"VENTAS    "});
  EXPECT_TRUE(seen.empty());
}

TEST_F(TDictQZTest, ATableHeldElsewhereIsLeftAsItIs) {
  makeDictionary();
  auto answer = acceptAll();
  // New runs while the dictionary is still complete, so it reports nothing. The outdated GrafCat
  // is put in place only afterwards, and CheckStruct is the first to meet it.
  auto dict = TDictQZ::New(dir());
  ASSERT_TRUE(os::eraseFile(path("GrafCat.dbf")));
  ASSERT_TRUE(os::eraseFile(path("GrafCat.CDX")));
  ASSERT_TRUE(fixtures::makeTable(path("GrafCat.dbf"), {{"CODIGO", 'C', 10, 0}}, {{Value("VENTAS")}}));
  const std::string before = fixtures::readBytes(path("GrafCat.dbf"));
  // An open handle, even a shared one, is enough to stop the conversion, which needs the table to
  // itself. The table is then skipped with one message and its bytes stay the same.
  auto holder = dbf::Table::open(path("GrafCat.dbf"));
  ASSERT_TRUE(holder);
  EXPECT_FALSE(dict->CheckStruct());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Acceso denegado");
  EXPECT_EQ(fixtures::readBytes(path("GrafCat.dbf")), before);
  EXPECT_FALSE(os::fileExists(path("chkfile.dbf")));
}

TEST_F(TDictQZTest, ARewriteThatCannotReplaceTheTableLeavesTheOldOneWhole) {
  makeDictionary();
  auto answer = acceptAll();
  auto dict = TDictQZ::New(dir());
  ASSERT_TRUE(os::eraseFile(path("GrafCat.dbf")));
  ASSERT_TRUE(os::eraseFile(path("GrafCat.CDX")));
  ASSERT_TRUE(fixtures::makeTable(path("GrafCat.dbf"), {{"CODIGO", 'C', 10, 0}}, {{Value("VENTAS")}}));
  const std::string before = fixtures::readBytes(path("GrafCat.dbf"));
  // The work table is a new name (given by a link, not a rename); putting it over the table (the
  // first rename) fails.
  os::failNthCall(os::SyscallKind::Rename, 1, EIO);
  // The new table is already written when the rename fails, so this covers the last step: the
  // answer is false, the old bytes remain, the work table is removed and, unlike with a held
  // table, no message appears.
  EXPECT_FALSE(dict->CheckStruct());
  // The armed failure outlives the call, so it is cleared before the files are examined. An ASSERT
  // placed above this line could return early and leave it armed for later tests.
  os::resetSyscalls();
  EXPECT_EQ(fixtures::readBytes(path("GrafCat.dbf")), before);
  EXPECT_FALSE(os::fileExists(path("chkfile.dbf")));
  EXPECT_TRUE(seen.empty());
}

}  // namespace
