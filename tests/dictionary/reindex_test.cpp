// The rebuild of the dictionary's indexes: when it runs, what each table ends with, the say and the
// meter, and a table that another holder keeps open.
#include <gtest/gtest.h>

#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "dbf/table.h"
#include "dictionary/reindex.h"
#include "dictionary_test_support.h"
#include "os/file.h"

namespace {

using base::Value;
using dictionary::DICTREINDEX;
using dictionary::dictionaryTables;
using dictionary::testing::DictionaryTest;
using frame::testing::shown;

// Creates no tables in SetUp, because the tests start from different states: without tables, with
// empty ones, or with a complete dictionary.
class ReindexTest : public DictionaryTest {
 protected:
  // The tags of a closed table as its index holds them.
  std::vector<dbf::WorkArea::OrderInfo> tagsOf(const std::string& table) {
    // Stays empty when the table cannot be opened, so a caller that compares the number of tags
    // fails instead of reading a stale area.
    std::vector<dbf::WorkArea::OrderInfo> out;
    dbf::UseOptions options;
    options.alias = "PEEK";
    if (!dbf::useTable(path(table + ".dbf"), options)) return out;
    // Copied out before the area is closed, so the result does not depend on it.
    out = dbf::currentArea()->orders();
    (void)dbf::closeCurrentArea();
    return out;
  }
};

TEST(DictionaryFolder, FoldersAreTrimmedAndEndInOneSeparator) {
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"..\\INF", "..\\INF\\"},
      {"..\\INF\\", "..\\INF\\"},
      {"  ..\\INF  ", "..\\INF\\"},
      {"/srv/inf/", "/srv/inf/"},
      {"", ""},
      {"   ", ""},
  };
  // Blanks around the folder go and one separator is added unless it already ends in one, forward
  // slashes included. A blank folder stays empty rather than becoming a lone separator, which
  // would mean the root.
  for (const auto& c : cases) EXPECT_EQ(dictionary::dictionaryFolder(c.given), c.expected) << c.given;
  EXPECT_EQ(dictionary::dictionaryIndexFile("..\\INF\\", "Fonts"), "..\\INF\\Fonts.CDX");
}

TEST_F(ReindexTest, AForcedRebuildGivesEveryIndexedTableItsTagsAndMtrDirecNone) {
  makeEmptyTables();
  auto answer = acceptAll();
  EXPECT_TRUE(DICTREINDEX(dir(), true));
  EXPECT_TRUE(seen.empty());
  for (const auto& t : dictionaryTables()) {
    // Checked in both directions: an indexed table must have its index file, and one that is not
    // indexed must have none.
    EXPECT_EQ(os::fileExists(dictionary::dictionaryIndexFile(dir(), t.name)), t.indexed) << t.name;
    if (!t.indexed) continue;
    const auto tags = tagsOf(t.name);
    // Fatal on a mismatch, because the loop below uses the same position in both lists.
    ASSERT_EQ(tags.size(), t.tags.size()) << t.name;
    for (std::size_t i = 0; i < tags.size(); ++i) {
      EXPECT_EQ(tags[i].name, base::upper(t.tags[i].name)) << t.name;
      EXPECT_EQ(base::upper(tags[i].key), base::upper(t.tags[i].key)) << t.name;
      // The tags leave deleted rows out through their condition.
      EXPECT_EQ(base::upper(tags[i].forExpr), ".NOT. DELETED()") << t.name;
      EXPECT_FALSE(tags[i].unique) << t.name;
    }
  }
}

TEST_F(ReindexTest, WithEveryIndexPresentAnUnforcedRebuildDoesNothing) {
  makeDictionary();
  // The true after the last field marks the row as deleted.
  addRows("Tablas", {{Value("CLIENTES"), {}, {}, {}, {}, {}, {}, {}, Value(true)}});
  auto answer = acceptAll();
  EXPECT_TRUE(DICTREINDEX(dir()));
  EXPECT_TRUE(seen.empty());
  // Nothing packed: the deleted row is still in the file.
  auto t = dbf::Table::open(path("Tablas.dbf"));
  ASSERT_TRUE(t);
  // The count includes deleted rows, so 1 shows that no packing took place.
  EXPECT_EQ(t->recordCount(), 1u);
}

TEST_F(ReindexTest, OneMissingIndexRebuildsEveryIndexAndPacksEveryTable) {
  makeDictionary();
  addRows("Tablas", {{Value("CLIENTES")}, {Value("BORRADA"), {}, {}, {}, {}, {}, {}, {}, Value(true)}});
  addRows("Campos", {{Value("CLIENTES"), Value(1), Value("CODIGO"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                      Value(true)}});
  // Just the index of Fonts is missing, yet Tablas and Campos, whose indexes are present, are
  // packed below.
  ASSERT_TRUE(os::eraseFile(path("Fonts.CDX")));
  auto answer = acceptAll();
  // The folder without its final separator gives the same paths.
  EXPECT_TRUE(DICTREINDEX(folder.path()));
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(os::fileExists(path("Fonts.CDX")));
  // Field values come back padded to the width of the field, hence the two spaces.
  EXPECT_EQ(column("Tablas", "TABLA"), std::vector<std::string>{"CLIENTES  "});
  auto t = dbf::Table::open(path("Tablas.dbf"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->recordCount(), 1u);
  auto c = dbf::Table::open(path("Campos.dbf"));
  ASSERT_TRUE(c);
  // The single row of Campos was deleted, so packing leaves the table without records.
  EXPECT_EQ(c->recordCount(), 0u);
  EXPECT_EQ(tagsOf("Fonts").size(), 2u);
}

TEST_F(ReindexTest, ATableAnotherHolderHasOpenStopsTheRebuildAndKeepsItsIndex) {
  makeDictionary();
  const std::string relacionIndex = fixtures::readBytes(path("Relacion.CDX"));
  // This missing index is what makes the unforced call below start a rebuild at all.
  ASSERT_TRUE(os::eraseFile(path("SubCat.CDX")));
  // Even a shared opening is enough to stop the rebuild, which needs the file exclusively.
  auto holder = dbf::Table::open(path("Relacion.dbf"));  // shared, another descriptor
  ASSERT_TRUE(holder);
  auto answer = acceptAll();
  EXPECT_FALSE(DICTREINDEX(dir()));
  ASSERT_EQ(seen.size(), 2u);
  // The open routine says why, then the rebuild says it stopped.
  EXPECT_EQ(seen[0].title, "Acceso denegado");
  EXPECT_EQ(seen[0].text, shown("Es necesario tener acceso exclusivo al fichero Relacion.dbf. Revise los procesos abiertos"));
  EXPECT_EQ(seen[1].title, " Atención");
  EXPECT_EQ(seen[1].text, shown("Se ha producido algún error durante la generación de índices. Compruebe que ningún "
                                "usuario está ejecutando el Generador de informes."));
  EXPECT_EQ(seen[1].text,
            "Se ha producido algún error durante la generación de índices. Compruebe que ningún usuario está "
            "ejecutando el Generador de informes.");
  // The held table keeps its index whole; the tables after it were not reached.
  EXPECT_EQ(fixtures::readBytes(path("Relacion.CDX")), relacionIndex);
  // Still missing, which shows that the rebuild stopped at Relacion instead of skipping it and
  // going on.
  EXPECT_FALSE(os::fileExists(path("SubCat.CDX")));
  (void)holder->close();
  holder.reset();
  seen.clear();
  // Once it is free, the next entry finishes the work.
  EXPECT_TRUE(DICTREINDEX(dir()));
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(os::fileExists(path("SubCat.CDX")));
}

TEST_F(ReindexTest, OneTableShowsItsTagsInTheSayAndMovesTheMeterOneStep) {
  makeEmptyTables();
  auto dlg = controls::TDialog::Resource("20151");
  auto say = controls::TSay::ReDefine(91, std::string(), *dlg);
  auto meter = controls::TMeter::ReDefine(100, {}, 22, *dlg);
  // The first table of the list is Tablas, the one with four tags that the call below rebuilds.
  const auto& tablas = dictionaryTables()[0];
  EXPECT_TRUE(dictionary::TI_INDEXDATA("Tablas", dir(), tablas.tags, meter.get(), say.get()));
  // The say keeps the number of the last tag, 4, while the meter goes up by one for the whole
  // table, not for each tag.
  EXPECT_EQ(say->GetText(), "Tablas Indice nº 4");
  EXPECT_EQ(meter->nActual, 1);
  EXPECT_EQ(tagsOf("Tablas").size(), 4u);
  // The work area selected before is selected again.
  EXPECT_EQ(dbf::currentArea(), nullptr);
}

TEST_F(ReindexTest, AMissingTableFailsWithTheOpenRoutinesMessage) {
  auto answer = acceptAll();
  // No tables were made in this test. The meter and the say are left out, so the routine has to
  // work without them.
  EXPECT_FALSE(dictionary::TI_INDEXDATA("Tablas", dir(), dictionaryTables()[0].tags));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_NE(seen[0].text.find("Tablas.dbf."), std::string::npos);
}

TEST_F(ReindexTest, ADamagedIndexIsReplaced) {
  makeDictionary();
  fixtures::writeBytes(path("Indices.CDX"), std::string(1024, '\x55'));
  auto answer = acceptAll();
  // Forced, because the damaged file still exists and an unforced rebuild goes by missing index
  // files.
  EXPECT_TRUE(DICTREINDEX(dir(), true));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(tagsOf("Indices").size(), 3u);
}

TEST_F(ReindexTest, ByNameTheRoutineTakesTheFolderAndTheForceFlag) {
  makeDictionary();
  ASSERT_TRUE(os::eraseFile(path("Tablas.CDX")));
  auto answer = acceptAll();
  base::Value args[] = {Value(dir()), Value(false)};
  // Called by name, the routine returns nil instead of the success flag, so the result has to be
  // read from the index file that reappears.
  EXPECT_TRUE(base::callFunction("DICTREINDEX", args).isNil());
  EXPECT_TRUE(os::fileExists(path("Tablas.CDX")));
}

}  // namespace
