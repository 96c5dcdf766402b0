// Another engine's index read in the foreign mode: each tag is built in memory the first time
// something reads through it, and whatever reads through it finds what a build of every tag at the
// open would have given; before a change every tag is built, so upkeep keeps them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/cdx.h"
#include "dbf/openerror.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "fresh_engine.h"

namespace {

using base::Value;

// Clears our engine's mark from every header of an index file (the name at 24, the key type and
// the collation after it): the file is then as the products' own engine writes it.
void clearOwnMarks(const std::string& cdxPath) {
  std::string image = fixtures::readBytes(cdxPath);
  for (std::size_t at = 0; at + 1024 <= image.size(); at += 512)
    if (image.compare(at + 24, 4, "ZSX1") == 0) image.replace(at + 24, 6, std::string(6, '\0'));
  fixtures::writeBytes(cdxPath, image);
}

// What reading through every tag finds: per tag its walk, its key count and the seeks of probes.
struct SeenThroughTag {
  std::string tag;
  std::vector<std::uint32_t> walk;
  double keys = 0;
  std::vector<std::uint32_t> seeks;
};

struct TagProbe {
  const char* tag;
  std::vector<Value> probes;
};

const std::vector<TagProbe>& tagProbes() {
  static const std::vector<TagProbe> probes = {
      {"CODIGO", {Value(" 2"), Value("10"), Value("99")}},
      {"NOMBRE", {Value("GARCIA"), Value("LOPEZ"), Value("ZZ")}},
      {"IMPORTE", {Value(250.5), Value(0.0), Value(12.0)}},
      {"GRANDES", {Value("GARCIA"), Value("PEREZ")}},
      {"UNICO", {Value(" 2"), Value("10")}},
  };
  return probes;
}

std::vector<SeenThroughTag> readThroughTags(dbf::WorkArea& a) {
  std::vector<SeenThroughTag> out;
  for (const TagProbe& p : tagProbes()) {
    SeenThroughTag seen;
    seen.tag = p.tag;
    EXPECT_TRUE(a.setOrderName(p.tag)) << p.tag;
    for (bool on = a.goTop(); on && !a.eof(); on = a.skip()) seen.walk.push_back(a.recNo());
    seen.keys = a.keyCount();
    for (const Value& probe : p.probes) seen.seeks.push_back(a.seek(probe, false) ? a.recNo() : 0);
    out.push_back(std::move(seen));
  }
  EXPECT_TRUE(a.setOrderNumber(0));
  return out;
}

void expectSameReads(const std::vector<SeenThroughTag>& got, const std::vector<SeenThroughTag>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].walk, want[i].walk) << got[i].tag;
    EXPECT_EQ(got[i].keys, want[i].keys) << got[i].tag;
    EXPECT_EQ(got[i].seeks, want[i].seeks) << got[i].tag;
  }
}

class ForeignTagsTest : public dbftest::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    makeIndexedTable(folder);
  }

  // The table with its five tags, in a folder.
  void makeIndexedTable(const fixtures::TempFolder& in) {
    ASSERT_TRUE(fixtures::makeTable(in.file("Clientes.dbf"), {{"cCodigo", 'C', 2, 0}, {"cNombre", 'C', 20, 0}, {"nImporte", 'N', 10, 2}},
                                    {{Value("10"), Value("Perez"), Value(12.0)},
                                     {Value(" 2"), Value("garcia"), Value(250.5)},
                                     {Value(" 2"), Value("Lopez"), Value(0.0)},
                                     {Value("3 "), Value("Garcia"), Value(99.99)},
                                     {Value("10"), Value("Alonso"), Value(-4.25), Value(true)}}));
    ASSERT_TRUE(dbf::useTable(in.file("Clientes.dbf"), {"", true}));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->createTag("CODIGO", "cCodigo"));
    ASSERT_TRUE(a->createTag("NOMBRE", "Upper(cNombre)"));
    ASSERT_TRUE(a->createTag("IMPORTE", "nImporte", {}, false, true));
    ASSERT_TRUE(a->createTag("GRANDES", "Upper(cNombre)", "nImporte > 50"));
    ASSERT_TRUE(a->createTag("UNICO", "cCodigo", {}, true));
    ASSERT_TRUE(dbf::closeAllAreas());
  }

  std::string cdx() const { return folder.file("Clientes.cdx"); }
  dbf::WorkArea* use(dbf::UseOptions options, const fixtures::TempFolder* in = nullptr) {
    if (!dbf::useTable((in ? *in : folder).file("Clientes.dbf"), options)) {
      ADD_FAILURE() << dbf::lastOpenError().message;
      return nullptr;
    }
    return dbf::currentArea();
  }
  static dbf::UseOptions foreignReading() {
    dbf::UseOptions options{"", true, true};
    options.foreignIndex = true;
    return options;
  }
  static int tagsBuilt(dbf::WorkArea& a) { return a.table().index().cdx().tagCount(); }

  // Appends a record and changes another one, a key of each walk moving.
  static void changeRecords(dbf::WorkArea& a) {
    ASSERT_TRUE(a.goTo(3));
    ASSERT_TRUE(a.fieldPut("cNombre", Value("Zamora")));
    ASSERT_TRUE(a.fieldPut("nImporte", Value(75.0)));
    ASSERT_TRUE(a.append());
    ASSERT_TRUE(a.fieldPut("cCodigo", Value(" 2")));
    ASSERT_TRUE(a.fieldPut("cNombre", Value("Lopez")));
    ASSERT_TRUE(a.fieldPut("nImporte", Value(500.0)));
  }

  fixtures::TempFolder folder;
};

TEST_F(ForeignTagsTest, ATagIsBuiltWhenFirstReadThroughAndFindsWhatTheWholeBuildFinds) {
  dbf::WorkArea* a = use({"", true, true});
  ASSERT_TRUE(a);
  const std::vector<SeenThroughTag> own = readThroughTags(*a);
  ASSERT_TRUE(dbf::closeAllAreas());
  clearOwnMarks(cdx());

  a = use(foreignReading());
  ASSERT_TRUE(a);
  ASSERT_EQ(a->orderCount(), 5);
  EXPECT_EQ(a->orders()[3].forExpr, "nImporte > 50");
  // Read in natural order, with an order set and not used: nothing built.
  for (bool on = a->goTop(); on && !a->eof(); on = a->skip()) (void)a->recNo();
  EXPECT_EQ(tagsBuilt(*a), 0);
  ASSERT_TRUE(a->setOrderName("importe"));
  EXPECT_EQ(tagsBuilt(*a), 0);
  // A seek builds its tag alone.
  EXPECT_TRUE(a->seek(Value(250.5), false));
  EXPECT_EQ(a->recNo(), 2u);
  EXPECT_EQ(tagsBuilt(*a), 1);
  expectSameReads(readThroughTags(*a), own);
  EXPECT_EQ(tagsBuilt(*a), 5);
  EXPECT_TRUE(a->table().problems().empty());
}

TEST_F(ForeignTagsTest, ChangesKeepEveryTagAsAWholeBuildWouldHaveKeptIt) {
  fixtures::TempFolder ownFolder;
  makeIndexedTable(ownFolder);
  dbf::WorkArea* a = use({"", true}, &ownFolder);
  ASSERT_TRUE(a);
  changeRecords(*a);
  ASSERT_TRUE(a->commit());
  const std::vector<SeenThroughTag> own = readThroughTags(*a);
  ASSERT_TRUE(dbf::closeAllAreas());

  // The same changes from the same records, over the same index written by another engine.
  clearOwnMarks(cdx());
  const std::string foreignImage = fixtures::readBytes(cdx());
  dbf::UseOptions writing{"", true};
  writing.foreignIndex = true;
  a = use(writing);
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->setOrderName("UNICO"));
  EXPECT_TRUE(a->seek(Value("10"), false));
  EXPECT_EQ(tagsBuilt(*a), 1);  // UNICO, built first, is the first tag in memory
  changeRecords(*a);
  // The appended record is stored by the seek: a tag built on the way holds its keys once.
  ASSERT_TRUE(a->setOrderName("NOMBRE"));
  EXPECT_TRUE(a->seek(Value("LOPEZ"), false));
  EXPECT_EQ(tagsBuilt(*a), 5);
  expectSameReads(readThroughTags(*a), own);
  ASSERT_TRUE(dbf::closeAllAreas());
  EXPECT_EQ(fixtures::readBytes(cdx()), foreignImage);
}

TEST_F(ForeignTagsTest, AnAppendedRecordNotYetStoredIsLeftToItsStore) {
  clearOwnMarks(cdx());
  dbf::UseOptions writing{"", true};
  writing.foreignIndex = true;
  dbf::WorkArea* a = use(writing);
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->append());
  // Every tag is read through, and so built, while the new record is still blank.
  dbf::TableIndex& index = a->table().index();
  for (int order = 1; order <= index.tagCount(); ++order) ASSERT_TRUE(index.cursor(order).ok());
  ASSERT_TRUE(a->fieldPut("cCodigo", Value("77")));
  ASSERT_TRUE(a->commit());
  ASSERT_TRUE(a->setOrderName("CODIGO"));
  std::vector<std::uint32_t> walk;
  for (bool on = a->goTop(); on && !a->eof(); on = a->skip()) walk.push_back(a->recNo());
  EXPECT_EQ(walk, (std::vector<std::uint32_t>{2, 3, 1, 5, 4, 6}));
  EXPECT_EQ(a->keyCount(), 6);
  EXPECT_TRUE(index.check());
}

TEST_F(ForeignTagsTest, ATagWhoseKeysCannotBeBuiltClosesTheIndexWhenFirstRead) {
  // Another engine's index with a key that is a text on the blank record and a number on records
  // over 100, written when no record was.
  fixtures::TempFolder other;
  ASSERT_TRUE(fixtures::makeTable(other.file("Clientes.dbf"),
                                  {{"cCodigo", 'C', 2, 0}, {"cNombre", 'C', 20, 0}, {"nImporte", 'N', 10, 2}},
                                  {{Value("10"), Value("Perez"), Value(12.0)}}));
  dbf::WorkArea* a = use({"", true}, &other);
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->createTag("NOMBRE", "Upper(cNombre)"));
  ASSERT_TRUE(a->createTag("MIXTA", "IIf(nImporte > 100, nImporte, cNombre)"));
  ASSERT_TRUE(dbf::closeAllAreas());
  fixtures::writeBytes(cdx(), fixtures::readBytes(other.file("Clientes.cdx")));
  clearOwnMarks(cdx());

  a = use(foreignReading());
  ASSERT_TRUE(a);
  ASSERT_EQ(a->orderCount(), 2);
  ASSERT_TRUE(a->setOrderName("NOMBRE"));
  EXPECT_TRUE(a->seek(Value("LOPEZ"), false));
  EXPECT_EQ(a->recNo(), 3u);
  ASSERT_TRUE(a->setOrderName("MIXTA"));
  EXPECT_FALSE(a->seek(Value("Lopez"), false));
  EXPECT_EQ(a->orderCount(), 0);
  ASSERT_FALSE(a->table().problems().empty());
  EXPECT_NE(a->table().problems().back().find("Clientes.cdx"), std::string::npos) << a->table().problems().back();
  EXPECT_NE(a->table().problems().back().find("MIXTA"), std::string::npos) << a->table().problems().back();
}

}  // namespace
