// The tags of a list made together (WorkArea::createTags) are what createTag makes of them one after
// the other: the same index file byte for byte, the same order and record current after them, and
// the same failure, at the same tag, with the tags before it made.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/value.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "fresh_engine.h"

namespace tags_together_test {

using base::Value;

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A client table of `records` records: codes with a blank ("  1"), names that repeat, numbers
// from 0 to 9 and dates.
void makeClients(const std::string& path, int records) {
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= records; ++i) {
    std::string code = std::to_string(i);
    code.insert(0, code.size() < 6 ? 6 - code.size() : 0, ' ');
    rows.push_back({Value(code), Value("Cliente " + std::to_string(i % 37)), Value(i % 10),
                    Value(base::makeDate(2011, 1 + i % 12, 1 + i % 28))});
  }
  ASSERT_TRUE(fixtures::makeTable(
      path, {{"cCodigo", 'C', 6, 0}, {"cNombre", 'C', 20, 0}, {"nNum", 'N', 5, 0}, {"dFecha", 'D', 8, 0}}, rows));
}

struct Outcome {
  std::size_t made = 0;
  std::string failure;  // the table's lastFailure() when a tag was not made
  int order = 0;
  std::uint32_t recno = 0;
  std::string index;  // the .cdx after the close ("" when there is none)
  std::string table;
};

// Opens the table exclusively, makes the tags (together, or with createTag one after the other as
// far as they go) and closes it. before: tags the table's index has already, made one by one in an
// earlier use of the table.
Outcome makeTags(const std::string& path, const std::vector<dbf::TagRequest>& tags, bool together,
                 const std::vector<dbf::TagRequest>& before = {}) {
  Outcome out;
  dbf::UseOptions options;
  options.exclusive = true;
  if (!before.empty()) {
    EXPECT_TRUE(dbf::useTable(path, options));
    dbf::WorkArea* area = dbf::currentArea();
    if (area == nullptr) return out;
    for (const dbf::TagRequest& tag : before)
      EXPECT_TRUE(area->createTag(tag.name, tag.keyExpr, tag.forExpr, tag.unique, tag.descending)) << tag.name;
    EXPECT_TRUE(dbf::closeArea(area->number()));
  }
  EXPECT_TRUE(dbf::useTable(path, options));
  dbf::WorkArea* area = dbf::currentArea();
  if (area == nullptr) return out;
  if (together) {
    out.made = area->createTags(tags);
  } else {
    while (out.made < tags.size()) {
      const dbf::TagRequest& tag = tags[out.made];
      if (!area->createTag(tag.name, tag.keyExpr, tag.forExpr, tag.unique, tag.descending)) break;
      ++out.made;
    }
  }
  if (out.made < tags.size()) out.failure = area->table().lastFailure().message;
  out.order = area->orderNumber();
  out.recno = area->recNo();
  EXPECT_TRUE(area->commit());
  EXPECT_TRUE(dbf::closeArea(area->number()));
  const std::string index = path.substr(0, path.size() - 3) + "cdx";
  if (std::filesystem::exists(index)) out.index = bytesOf(index);
  out.table = bytesOf(path);
  return out;
}

class TagsTogetherTest : public dbftest::FreshEngineTest {};

TEST_F(TagsTogetherTest, TheTagsAreThoseCreateTagMakesOneAfterTheOther) {
  const std::vector<dbf::TagRequest> everyKind = {
      {"CODIGO", "cCodigo"},
      {"NOMBRE", "Upper(cNombre)+cCodigo"},
      {"NUM", "nNum", {}, true},
      {"FECHA", "dFecha", {}, false, true},
      {"VIVOS", "cCodigo", ".NOT. DELETED()"},
  };
  struct Case {
    const char* id;
    int records;
    std::vector<dbf::TagRequest> tags;
    std::size_t made;  // as createTag makes them
    std::vector<dbf::TagRequest> before = {};  // the tags of the index the table has already
  };
  const std::vector<dbf::TagRequest> lines = {
      {"CODIGO", "cCodigo"},
      {"FECHA", "cCodigo + DToS( dFecha )"},
      {"FECHAD", "cCodigo +  DToS( dFecha ) ", {}, false, true},
      {"NOMBRE", "Upper( cNombre )"},
  };
  const std::vector<Case> cases = {
      {"NoRecord", 0, everyKind, 5},
      {"OneRecord", 1, everyKind, 5},
      {"AFewRecords", 12, everyKind, 5},
      {"PagesOfKeys", 3000, everyKind, 5},
      // A key of the wrong type for a record past the first: the tags before it are made.
      {"AKeyFailsOnARecord", 12, {{"CODIGO", "cCodigo"}, {"MIXTO", "IIf(nNum > 5, cNombre, nNum)"}, {"NUM", "nNum"}}, 1},
      {"AKeyFailsOnTheBlankRecord", 12, {{"CODIGO", "cCodigo"}, {"MALO", "cNombre + nNum"}}, 1},
      {"AKeyThatDoesNotCompile", 12, {{"CODIGO", "cCodigo"}, {"MALO", "cNombre +"}}, 1},
      {"ANameGivenTwice", 12, {{"CODIGO", "cCodigo"}, {"NUM", "nNum"}, {"codigo", "cNombre"}}, 3},
      // A key empty on the blank record takes its length from the current record, which a tag made
      // before moved to the top of its order.
      {"AKeyToldFromTheCurrentRecord", 12, {{"CODIGO", "cCodigo", {}, false, true}, {"CORTO", "Trim(cCodigo)"}}, 2},
      {"TheFirstTagFails", 12, {{"MALO", "cNombre + nNum"}, {"CODIGO", "cCodigo"}}, 0},
      // Into the index the table has: its tags made again, others added; a key taken once for an
      // order and its descending twin.
      {"TheTagsOfTheIndexMadeAgain", 3000, lines, 4, lines},
      {"TagsAddedToTheIndex", 3000, lines, 4, {{"NUM", "nNum"}, {"FECHA", "dFecha"}}},
      {"AFewRecordsInTheIndex", 12, everyKind, 5, {{"VIVOS", "cCodigo"}, {"NUM", "nNum", {}, true}}},
      {"AKeyFailsInTheIndex", 12, {{"CODIGO", "cNombre"}, {"MIXTO", "IIf(nNum > 5, cNombre, nNum)"}, {"NUM", "nNum"}}, 1,
       lines},
  };
  for (const Case& c : cases) {
    fixtures::TempFolder first;
    fixtures::TempFolder second;
    const std::string together = first.file("Clientes.dbf");
    const std::string oneByOne = second.file("Clientes.dbf");
    makeClients(together, c.records);
    makeClients(oneByOne, c.records);
    const Outcome expected = makeTags(oneByOne, c.tags, false, c.before);
    const Outcome got = makeTags(together, c.tags, true, c.before);
    EXPECT_EQ(expected.made, c.made) << c.id;
    EXPECT_EQ(got.made, expected.made) << c.id;
    EXPECT_EQ(got.failure, expected.failure) << c.id;
    EXPECT_EQ(got.order, expected.order) << c.id;
    EXPECT_EQ(got.recno, expected.recno) << c.id;
    EXPECT_EQ(got.index.size(), expected.index.size()) << c.id;
    EXPECT_TRUE(got.index == expected.index) << c.id << ": the index files differ";
    EXPECT_TRUE(got.table == expected.table) << c.id << ": the tables differ";
  }
}

}  // namespace tags_together_test
