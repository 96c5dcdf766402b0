// Tests of the compound index engine's behaviour: tags of every type and flag, seeks under the
// collation, descending and unique tags, maintenance against a model, re-creation, reopening,
// free-page reuse, sharing through change counters, rebuilds.
#include "dbf/cdx.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "os/syscall.h"

namespace dbf {
namespace {

using Pairs = std::vector<std::pair<std::string, std::uint32_t>>;

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/cdx_test_XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TagSpec charTag(const char* name, int length, bool unique = false, bool descending = false) {
  TagSpec tagSpec;
  tagSpec.name = name;
  tagSpec.keyExpr = std::string("Upper(") + name + ")";
  tagSpec.keyType = KeyType::Character;
  tagSpec.keyLength = length;
  tagSpec.unique = unique;
  tagSpec.descending = descending;
  return tagSpec;
}

CdxIndex memoryIndex() {
  auto index = CdxIndex::createInMemory();
  EXPECT_TRUE(index.ok());
  return std::move(*index);
}

void addTag(CdxIndex& index, const TagSpec& tagSpec, Pairs pairs) {
  VectorKeyStream stream(std::move(pairs));
  const auto done = index.createTag(tagSpec, stream);
  ASSERT_TRUE(done.ok()) << done.error().message;
}

// The tag's pairs in its order, keys trimmed of trailing blanks.
Pairs walk(CdxIndex& index, int order) {
  Pairs out;
  auto cursor = index.cursor(order);
  EXPECT_TRUE(cursor.ok());
  for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) {
    std::string key(cursor->key());
    while (!key.empty() && key.back() == ' ') key.pop_back();
    out.emplace_back(key, cursor->recno());
  }
  EXPECT_NE(cursor->state(), CursorState::Damaged) << cursor->error().message;
  return out;
}

Pairs walkBackwards(CdxIndex& index, int order) {
  Pairs out;
  auto cursor = index.cursor(order);
  for (auto s = cursor->last(); s == CursorState::Positioned; s = cursor->prev()) {
    std::string key(cursor->key());
    while (!key.empty() && key.back() == ' ') key.pop_back();
    out.insert(out.begin(), {key, cursor->recno()});
  }
  return out;
}

void expectValid(CdxIndex& index) {
  const auto checked = index.check();
  EXPECT_TRUE(checked.ok()) << checked.error().message;
}

// ---------------------------------------------------------------------------------------------
// Tags of each key type and flag
// ---------------------------------------------------------------------------------------------

TEST(CdxTest, TagsOfEveryTypeAreListedInCreationOrderAfterReopening) {
  TempFolder temp;
  const std::string path = temp / "CLIENTES.CDX";
  {
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok()) << index.error().message;
    TagSpec name = charTag("NOMBRE", 20);
    name.forExpr = ".NOT. DELETED()";
    addTag(*index, name, {{"PÉREZ", 1}, {"GARCÍA", 2}});
    TagSpec amount{"IMPORTE", "nImporte", "", KeyType::Numeric, 0, false, true};
    addTag(*index, amount, {{encodeNumberKey(5), 1}, {encodeNumberKey(-5), 2}});
    TagSpec date{"FECHA", "dFecha", "", KeyType::Date, 8, false, false};
    addTag(*index, date, {{encodeDateKey(base::makeDate(2011, 1, 2)), 1}});
    TagSpec flag{"ACTIVO", "lActivo", "", KeyType::Logical, 0, true, false};
    addTag(*index, flag, {{"T", 1}, {"T", 2}, {"F", 3}});
    // Tag names sort ACTIVO, FECHA, IMPORTE, NOMBRE in the directory; the order is creation's.
    ASSERT_TRUE(index->close().ok());
  }
  auto index = CdxIndex::open(path, os::ShareMode::Shared, os::AccessMode::ReadOnly);
  ASSERT_TRUE(index.ok()) << index.error().message;
  const auto tags = index->tags();
  ASSERT_EQ(tags.size(), 4u);
  struct Expected {
    const char* name;
    const char* keyExpr;
    const char* forExpr;
    KeyType type;
    int length;
    bool unique;
    bool descending;
  };
  const Expected expected[] = {
      {"NOMBRE", "Upper(NOMBRE)", ".NOT. DELETED()", KeyType::Character, 20, false, false},
      {"IMPORTE", "nImporte", "", KeyType::Numeric, 8, false, true},
      {"FECHA", "dFecha", "", KeyType::Date, 8, false, false},
      {"ACTIVO", "lActivo", "", KeyType::Logical, 1, true, false},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(tags[i].order, i + 1);
    EXPECT_EQ(tags[i].name, expected[i].name);
    EXPECT_EQ(tags[i].keyExpr, expected[i].keyExpr);
    EXPECT_EQ(tags[i].forExpr, expected[i].forExpr);
    EXPECT_EQ(tags[i].keyType, expected[i].type);
    EXPECT_EQ(tags[i].keyLength, expected[i].length);
    EXPECT_EQ(tags[i].unique, expected[i].unique);
    EXPECT_EQ(tags[i].descending, expected[i].descending);
  }
  EXPECT_EQ(index->orderOf("importe"), 2);
  EXPECT_EQ(index->orderOf("NADA"), 0);
  EXPECT_EQ(walk(*index, 1), (Pairs{{"GARCÍA", 2}, {"PÉREZ", 1}}));
  EXPECT_EQ(walk(*index, 2), (Pairs{{encodeNumberKey(5), 1}, {encodeNumberKey(-5), 2}}));  // descending
  EXPECT_EQ(walk(*index, 4), (Pairs{{"F", 3}, {"T", 1}}));                                 // unique
  expectValid(*index);
}

TEST(CdxTest, TagsWithBadNamesOrLengthsAndKeysOfTheWrongSizeOrTagAreRefused) {
  CdxIndex index = memoryIndex();
  struct Row {
    const char* id;
    TagSpec tagSpec;
  };
  const Row rows[] = {
      {"empty name", TagSpec{"", "x", "", KeyType::Character, 5}},
      {"name too long", TagSpec{"ABCDEFGHIJK", "x", "", KeyType::Character, 5}},
      {"name with a blank", TagSpec{"AB CD", "x", "", KeyType::Character, 5}},
      {"name starting with a digit", TagSpec{"1AB", "x", "", KeyType::Character, 5}},
      {"character length 0", TagSpec{"A", "x", "", KeyType::Character, 0}},
      {"character length 241", TagSpec{"A", "x", "", KeyType::Character, 241}},
      {"numeric length 4", TagSpec{"A", "x", "", KeyType::Numeric, 4}},
      {"expressions too long",
       TagSpec{"A", std::string(400, 'x'), std::string(200, 'y'), KeyType::Character, 5}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    VectorKeyStream none({});
    const auto done = index.createTag(row.tagSpec, none);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error().kind, FailureKind::InvalidArgument);
  }
  TagSpec number{"N", "n", "", KeyType::Numeric, 8};
  VectorKeyStream shortKey({{"abc", 1}});
  EXPECT_EQ(index.createTag(number, shortKey).error().kind, FailureKind::InvalidArgument);
  addTag(index, number, {});
  EXPECT_EQ(index.insertKey(1, "abc", 1).error().kind, FailureKind::InvalidArgument);
  EXPECT_EQ(index.insertKey(1, encodeNumberKey(1), 0).error().kind, FailureKind::InvalidArgument);
  EXPECT_EQ(index.insertKey(2, encodeNumberKey(1), 1).error().kind, FailureKind::NoSuchTag);
  EXPECT_EQ(index.deleteTag("NADA").error().kind, FailureKind::NoSuchTag);
  expectValid(index);
}

// ---------------------------------------------------------------------------------------------
// Seeks under the collation
// ---------------------------------------------------------------------------------------------

Pairs surnames() {
  return {{"ALONSO", 1}, {"ÁLVAREZ", 2}, {"ALVAREZ", 3}, {"ALVAREZ", 4}, {"AZUL", 5},
          {"NUNEZ", 6},  {"NUÑEZ", 7},   {"NUÑEZ", 8},   {"NUOZ", 9},    {"ÑANDÚ", 10},
          {"OLIVA", 11}, {"núñez", 12},  {"ZAPATA", 13}};
}

struct SeekRow {
  const char* id;
  std::string key;
  SeekOptions options;
  CursorState state;
  bool found;
  std::uint32_t recno;  // where the cursor stands, 0 at Eof
};

void runSeeks(CdxIndex& index, int order, const std::vector<SeekRow>& rows) {
  auto cursor = index.cursor(order);
  ASSERT_TRUE(cursor.ok());
  for (const SeekRow& row : rows) {
    SCOPED_TRACE(row.id);
    const SeekResult r = cursor->seek(row.key, row.options);
    EXPECT_EQ(r.state, row.state);
    EXPECT_EQ(r.found, row.found);
    EXPECT_EQ(cursor->recno(), row.recno);
  }
}

TEST(CdxTest, SeeksOnAccentedTextFollowTheCollation) {
  CdxIndex index = memoryIndex();
  addTag(index, charTag("APELLIDO", 10), surnames());
  // Á weighs as A, the bytes break the tie (A before Á); Ñ is a letter of its own between N and O;
  // lower case follows the capital of the same letter (N < n < Ñ).
  EXPECT_EQ(walk(index, 1), (Pairs{{"ALONSO", 1},
                                   {"ALVAREZ", 3},
                                   {"ALVAREZ", 4},
                                   {"ÁLVAREZ", 2},
                                   {"AZUL", 5},
                                   {"NUNEZ", 6},
                                   {"NUÑEZ", 7},
                                   {"NUÑEZ", 8},
                                   {"NUOZ", 9},
                                   {"núñez", 12},
                                   {"ÑANDÚ", 10},
                                   {"OLIVA", 11},
                                   {"ZAPATA", 13}}));
  const SeekOptions soft{true, false};
  const SeekOptions last{false, true};
  const std::string pad(4, ' ');
  runSeeks(index, 1,
           {
               {"exact full key", "ALVAREZ" + std::string(3, ' '), {}, CursorState::Positioned, true, 3},
               {"exact full key, accented", "ÁLVAREZ   ", {}, CursorState::Positioned, true, 2},
               {"exact, last of the equal keys", "ALVAREZ   ", last, CursorState::Positioned, true, 4},
               {"partial matches accents alike", "ALV", {}, CursorState::Positioned, true, 3},
               {"partial, last match takes the accented one", "ALV", last, CursorState::Positioned, true, 2},
               {"partial with an accent matches the plain one", "ÁLV", {}, CursorState::Positioned, true, 3},
               {"partial Ñ does not match N", "NUÑ", {}, CursorState::Positioned, true, 7},
               {"partial Ñ, last", "NUÑ", last, CursorState::Positioned, true, 8},
               {"partial N does not match Ñ", "NUN", last, CursorState::Positioned, true, 6},
               {"case matters", "nu", {}, CursorState::Positioned, true, 12},
               {"not found", "ALU", {}, CursorState::Eof, false, 0},
               {"soft: the next greater key", "ALU", soft, CursorState::Positioned, false, 3},
               {"soft: Ñ after every N word", "NUZ", soft, CursorState::Positioned, false, 12},
               {"soft past the end", "ZZ", soft, CursorState::Eof, false, 0},
               {"soft before the start", "A", soft, CursorState::Positioned, true, 1},
               {"full key not there", "ALVAREZA  ", soft, CursorState::Positioned, false, 5},
           });
}

TEST(CdxTest, DescendingTagsReverseTraversalAndSeeks) {
  CdxIndex index = memoryIndex();
  addTag(index, charTag("APELLIDO", 10, false, true), surnames());
  const Pairs forward = walk(index, 1);
  ASSERT_EQ(forward.size(), 13u);
  EXPECT_EQ(forward.front(), (std::pair<std::string, std::uint32_t>{"ZAPATA", 13}));
  EXPECT_EQ(forward[1], (std::pair<std::string, std::uint32_t>{"OLIVA", 11}));
  EXPECT_EQ(walkBackwards(index, 1), forward);
  const SeekOptions soft{true, false};
  const SeekOptions last{false, true};
  runSeeks(
      index, 1,
      {
          {"first of equal keys is the greatest record", "NUÑEZ     ", {}, CursorState::Positioned, true, 8},
          {"last of equal keys", "NUÑEZ     ", last, CursorState::Positioned, true, 7},
          {"partial, first in descending order", "ALV", {}, CursorState::Positioned, true, 2},
          {"partial, last in descending order", "ALV", last, CursorState::Positioned, true, 3},
          {"soft: the next key in descending order", "ALU", soft, CursorState::Positioned, false, 1},
          {"partial A: the greatest A word first", "A", soft, CursorState::Positioned, true, 5},
          {"soft past the greatest goes to the first", "ZZ", soft, CursorState::Positioned, false, 13},
          {"soft below the smallest", "0", soft, CursorState::Eof, false, 0},
      });
  auto cursor = index.cursor(1);
  ASSERT_EQ(cursor->first(), CursorState::Positioned);
  EXPECT_EQ(*cursor->keyNo(), 1u);
  EXPECT_EQ(cursor->recno(), 13u);
  EXPECT_EQ(cursor->prev(), CursorState::Bof);
  EXPECT_EQ(cursor->next(), CursorState::Positioned);
  EXPECT_EQ(cursor->recno(), 13u);
  ASSERT_EQ(cursor->last(), CursorState::Positioned);
  EXPECT_EQ(cursor->recno(), 1u);
  EXPECT_EQ(*cursor->keyNo(), 13u);
  EXPECT_EQ(cursor->next(), CursorState::Eof);
  EXPECT_EQ(cursor->prev(), CursorState::Positioned);
  EXPECT_EQ(cursor->recno(), 1u);
}

TEST(CdxTest, NumericTagsOrderNegativesFirst) {
  CdxIndex index = memoryIndex();
  TagSpec tagSpec{"N", "nGrupo * 3000 + nOrden", "", KeyType::Numeric, 8};
  Pairs pairs;
  const double values[] = {3000, -1, 0, 1.5, -3000.25, 1e10, 2};
  for (std::uint32_t i = 0; i < 7; ++i) pairs.emplace_back(encodeNumberKey(values[i]), i + 1);
  addTag(index, tagSpec, pairs);
  std::vector<double> seen;
  for (const auto& [key, recno] : walk(index, 1)) seen.push_back(decodeNumberKey(key));
  EXPECT_EQ(seen, (std::vector<double>{-3000.25, -1, 0, 1.5, 2, 3000, 1e10}));
  auto cursor = index.cursor(1);
  const auto r = cursor->seek(encodeNumberKey(1.6), {true, false});
  EXPECT_FALSE(r.found);
  EXPECT_EQ(cursor->recno(), 7u);
}

// The record a walk will reach some steps on, asked while it walks: inside the leaf it stands on,
// and with nextLeaf in the leaf after it, in either direction of the tag; 0 past the last pair,
// and never a move of the cursor.
TEST(CdxTest, RecordsAheadAreThoseTheWalkReaches) {
  for (const bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    CdxIndex index = memoryIndex();
    Pairs pairs;
    for (std::uint32_t i = 1; i <= 600; ++i) pairs.emplace_back("CLAVE " + std::to_string(i * 7919 % 1000), i);
    addTag(index, charTag("NOMBRE", 20, false, descending), pairs);
    std::vector<std::uint32_t> order;
    auto cursor = index.cursor(1);
    for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) order.push_back(cursor->recno());
    ASSERT_EQ(order.size(), 600u);
    std::size_t inLeaf = 0;
    std::size_t acrossLeaves = 0;
    ASSERT_EQ(cursor->first(), CursorState::Positioned);
    for (std::size_t at = 0; at < order.size(); ++at, (void)cursor->next()) {
      for (const int steps : {1, 5, 20}) {
        const std::size_t target = at + static_cast<std::size_t>(steps);
        const std::uint32_t expected = target < order.size() ? order[target] : 0;
        const std::uint32_t here = cursor->recnoAhead(steps);
        const std::uint32_t beyond = cursor->recnoAhead(steps, true);
        if (here != 0) {
          EXPECT_EQ(here, expected) << at << " + " << steps;
          ++inLeaf;
        }
        if (beyond != 0) {
          EXPECT_EQ(beyond, expected) << at << " + " << steps << " across leaves";
          if (here == 0) ++acrossLeaves;
        } else {
          EXPECT_EQ(here, 0u);
        }
        if (steps == 1 && target < order.size()) {
          EXPECT_EQ(beyond, expected) << "the next pair is always known";
        }
        if (steps == 1 && at >= 1) {
          EXPECT_EQ(cursor->recnoAhead(-1, true), order[at - 1]) << "and the one before";
        }
      }
      ASSERT_EQ(cursor->recno(), order[at]) << "asking moved the cursor";
    }
    EXPECT_GT(inLeaf, 0u);
    EXPECT_GT(acrossLeaves, 0u) << "the tag spans several leaves";
    EXPECT_EQ(cursor->recnoAhead(1, true), 0u) << "at Eof";
    // The same asked by a walk that goes by the short ways (the leaf after it read ahead for the
    // asking, then stepped into), both ways.
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "short ways forward" : "short ways backward");
      std::vector<std::uint32_t> way = order;
      if (!forward) std::reverse(way.begin(), way.end());
      const int sign = forward ? 1 : -1;
      std::size_t at = 0;
      for (auto s = forward ? cursor->first() : cursor->last(); s == CursorState::Positioned; ++at) {
        ASSERT_LT(at, way.size());
        ASSERT_EQ(cursor->recno(), way[at]);
        for (const int steps : {3, 9}) {
          const std::size_t target = at + static_cast<std::size_t>(steps);
          const std::uint32_t ahead = cursor->recnoAhead(sign * steps, true);
          if (ahead != 0 || (steps == 3 && target < way.size())) {  // three on is always in this leaf or the next
            EXPECT_EQ(ahead, target < way.size() ? way[target] : 0u) << at << " + " << steps;
          }
        }
        if (forward ? cursor->nextInLeaf() || cursor->nextAcrossLeaf() : cursor->prevInLeaf() || cursor->prevAcrossLeaf())
          continue;
        s = forward ? cursor->next() : cursor->prev();
      }
      EXPECT_EQ(at, way.size());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Unique tags
// ---------------------------------------------------------------------------------------------

TEST(CdxTest, UniqueTagsKeepTheFirstRecordOfEachKey) {
  CdxIndex index = memoryIndex();
  addTag(index, charTag("CODIGO", 4, true), {{"B", 7}, {"A", 5}, {"B", 2}, {"A", 9}, {"Á", 3}});
  EXPECT_EQ(walk(index, 1), (Pairs{{"A", 5}, {"Á", 3}, {"B", 2}}));
  EXPECT_FALSE(*index.insertKey(1, "B", 1));  // the key is there for record 2
  EXPECT_TRUE(*index.insertKey(1, "C", 1));
  EXPECT_TRUE(*index.deleteKey(1, "B", 2));
  EXPECT_TRUE(*index.insertKey(1, "B", 1));
  EXPECT_EQ(walk(index, 1), (Pairs{{"A", 5}, {"Á", 3}, {"B", 1}, {"C", 1}}));
  expectValid(index);
}

// ---------------------------------------------------------------------------------------------
// Maintenance against a model
// ---------------------------------------------------------------------------------------------

struct ModelRow {
  const char* id;
  KeyType type;
  int length;
  bool unique;
  bool descending;
  std::uint32_t firstRecno = 1;  // records from here on (leaf entries widen past 0xFFFF, 0xFFFFFF)
};

std::string randomKey(std::mt19937& rng, KeyType type, int length) {
  if (type == KeyType::Numeric)
    return encodeNumberKey(static_cast<double>(static_cast<int>(rng() % 2000) - 1000));
  static const char letters[] = "AÁBCDEÉNÑOaábñ ";
  std::string key;
  const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::min(length, 12)));
  for (int i = 0; i < n; ++i) key.push_back(letters[rng() % (sizeof letters - 1)]);
  key.resize(static_cast<std::size_t>(length), ' ');
  return key;
}

TEST(CdxTest, InsertsAndDeletesKeepTheOrderOfAModel) {
  const ModelRow rows[] = {
      {"short text keys, many per leaf", KeyType::Character, 6, false, false},
      {"numbers", KeyType::Numeric, 8, false, false},
      {"long keys, deep tree", KeyType::Character, 120, false, false},
      {"longest keys, two per interior node", KeyType::Character, 240, false, true},
      {"unique", KeyType::Character, 8, true, false},
      {"records crossing 24 bits", KeyType::Character, 10, false, false, 0xFFFFFF - 3000},
  };
  for (const ModelRow& row : rows) {
    SCOPED_TRACE(row.id);
    CdxIndex index = memoryIndex();
    TagSpec tagSpec{"T", "k", "", row.type, row.length, row.unique, row.descending};
    VectorKeyStream none({});
    ASSERT_TRUE(index.createTag(tagSpec, none).ok());
    std::mt19937 rng(42);
    std::map<std::string, std::set<std::uint32_t>> model;  // bytes, then records
    std::vector<std::pair<std::string, std::uint32_t>> present;
    index.beginUpdate();
    for (int step = 0; step < 6000; ++step) {
      const bool remove = !present.empty() && (rng() % 3 == 0 || step > 4500);
      if (remove) {
        const std::size_t at = rng() % present.size();
        const auto [key, recno] = present[at];
        present.erase(present.begin() + static_cast<std::ptrdiff_t>(at));
        const auto done = index.deleteKey(1, key, recno);
        ASSERT_TRUE(done.ok()) << done.error().message;
        ASSERT_TRUE(*done);
        model[key].erase(recno);
        if (model[key].empty()) model.erase(key);
      } else {
        const std::string key = randomKey(rng, row.type, row.length);
        const std::uint32_t recno = row.firstRecno + static_cast<std::uint32_t>(step);
        const bool expectAdded = !row.unique || !model.count(key);
        const auto done = index.insertKey(1, key, recno);
        ASSERT_TRUE(done.ok()) << done.error().message;
        ASSERT_EQ(*done, expectAdded);
        if (expectAdded) {
          model[key].insert(recno);
          present.emplace_back(key, recno);
        }
      }
      if (step % 1500 == 1499) {
        ASSERT_TRUE(index.endUpdate().ok());
        expectValid(index);
        index.beginUpdate();
      }
    }
    ASSERT_TRUE(index.endUpdate().ok());
    // The model in the tag's order: keys by compareKeys, records ascending.
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    for (const auto& [key, recnos] : model)
      for (std::uint32_t r : recnos) expected.emplace_back(key, r);
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
      const int c = compareKeys(row.type, a.first, b.first);
      return c != 0 ? c < 0 : a.second < b.second;
    });
    if (row.descending) std::reverse(expected.begin(), expected.end());
    Pairs seen;
    auto cursor = index.cursor(1);
    for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next())
      seen.emplace_back(std::string(cursor->key()), cursor->recno());
    EXPECT_EQ(seen.size(), expected.size());
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(*cursor->keyCount(), expected.size());
    expectValid(index);
  }
}

TEST(CdxTest, DeletingEveryKeyLeavesAnEmptyTagAndFreePages) {
  CdxIndex index = memoryIndex();
  Pairs pairs;
  for (std::uint32_t i = 1; i <= 3000; ++i) pairs.emplace_back("K" + std::to_string(i * 7919 % 100000), i);
  addTag(index, charTag("K", 30), pairs);
  std::size_t sizes[2] = {0, 0};
  for (std::size_t& size : sizes) {
    for (const auto& [key, recno] : pairs) ASSERT_TRUE(*index.deleteKey(1, key, recno));
    EXPECT_TRUE(walk(index, 1).empty());
    expectValid(index);
    for (const auto& [key, recno] : pairs) ASSERT_TRUE(*index.insertKey(1, key, recno));
    expectValid(index);
    size = index.image().size();
  }
  // The second round found every page it needed on the free list.
  EXPECT_EQ(sizes[1], sizes[0]);
}

TEST(CdxTest, CursorsFollowChangesUnderThem) {
  CdxIndex index = memoryIndex();
  addTag(index, charTag("K", 4), {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}});
  auto cursor = index.cursor(1);
  ASSERT_TRUE(cursor->seek("B").found);
  ASSERT_TRUE(*index.deleteKey(1, "B", 2));  // the current key goes: next lands on what followed
  EXPECT_EQ(cursor->next(), CursorState::Positioned);
  EXPECT_EQ(cursor->recno(), 3u);
  ASSERT_TRUE(*index.insertKey(1, "BB", 9));
  EXPECT_EQ(cursor->prev(), CursorState::Positioned);
  EXPECT_EQ(cursor->recno(), 9u);
  ASSERT_TRUE(*index.deleteKey(1, "BB", 9));
  EXPECT_EQ(cursor->prev(), CursorState::Positioned);
  EXPECT_EQ(cursor->recno(), 1u);
}

// A cursor that stepped along a leaf read from the file holds the leaf's page, not a copy of its
// key: the key it stands on is still there after the leaf changed under it, and the next step goes
// on from there, in both directions and for descending tags.
TEST(CdxTest, CursorsKeepTheKeyTheyStandOnWhileTheLeafChanges) {
  for (const bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    Pairs pairs;
    for (std::uint32_t i = 1; i <= 300; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "K%04u", i * 10);
      pairs.emplace_back(key, i);
    }
    CdxIndex made = memoryIndex();
    addTag(made, charTag("K", 12, false, descending), pairs);
    auto index = CdxIndex::openImage(made.image());  // every leaf read from its page
    ASSERT_TRUE(index.ok()) << index.error().message;
    auto cursor = index->cursor(1);
    ASSERT_EQ(cursor->first(), CursorState::Positioned);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(cursor->next(), CursorState::Positioned);
    const std::uint32_t at = cursor->recno();  // 151 ascending, 150 descending
    ASSERT_EQ(at, descending ? 150u : 151u);
    char key[16];
    // Its own pair goes, with both neighbours; a key goes in just before it.
    for (const std::uint32_t gone : {at, at - 1, at + 1}) {
      std::snprintf(key, sizeof key, "K%04u", gone * 10);
      ASSERT_TRUE(*index->deleteKey(1, key, gone));
    }
    std::snprintf(key, sizeof key, "K%04u", at * 10 - 1);
    ASSERT_TRUE(*index->insertKey(1, key, 9000));
    std::snprintf(key, sizeof key, "K%04u", at * 10);
    EXPECT_EQ(std::string(cursor->key()), std::string(key) + "       ");
    EXPECT_EQ(cursor->next(), CursorState::Positioned);
    EXPECT_EQ(cursor->recno(), descending ? 9000u : at + 2);
    EXPECT_EQ(cursor->prev(), CursorState::Positioned);
    EXPECT_EQ(cursor->recno(), descending ? at + 2 : 9000u);
    EXPECT_TRUE(index->check().ok());
  }
}

// A walk steps inside a leaf and into the next leaf by the short ways (across a parent's edge too,
// where it climbs to the node that has a next child), and takes the general step only at the tag's
// end: the pairs and keys it meets are those of the general step alone, in either direction of the
// tag, and it ends where that ends.
TEST(CdxTest, ShortStepsOfAWalkMeetThePairsOfTheGeneralStep) {
  for (const bool descending : {false, true}) {
    SCOPED_TRACE(descending ? "descending" : "ascending");
    Pairs pairs;
    for (std::uint32_t i = 1; i <= 20000; ++i) pairs.emplace_back("CLAVE " + std::to_string(i * 7919 % 20011), i);
    CdxIndex made = memoryIndex();
    addTag(made, charTag("NOMBRE", 20, false, descending), pairs);
    auto index = CdxIndex::openImage(made.image());
    ASSERT_TRUE(index.ok());
    std::vector<std::uint32_t> general;
    std::vector<std::string> generalKeys;
    auto cursor = index->cursor(1);
    for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) {
      general.push_back(cursor->recno());
      generalKeys.emplace_back(cursor->key());
    }
    ASSERT_EQ(general.size(), pairs.size());
    std::vector<std::uint32_t> walked;
    std::vector<std::string> walkedKeys;
    int across = 0;
    int longWay = 0;
    for (auto s = cursor->first(); s == CursorState::Positioned;) {
      walked.push_back(cursor->recno());
      if (walked.size() % 3 == 0) walkedKeys.emplace_back(cursor->key());
      if (cursor->nextInLeaf()) continue;
      if (cursor->nextAcrossLeaf()) {
        ++across;
        EXPECT_EQ(std::string(cursor->key()).substr(0, 6), "CLAVE ");
        continue;
      }
      ++longWay;
      s = cursor->next();
    }
    EXPECT_EQ(cursor->state(), CursorState::Eof);
    EXPECT_TRUE(walked == general);
    for (std::size_t k = 0; k < walkedKeys.size(); ++k) ASSERT_EQ(walkedKeys[k], generalKeys[3 * k + 2]) << k;
    EXPECT_GT(across, 10);
    EXPECT_EQ(longWay, 1);  // the end alone
    // At the end and off the tag, the short ways do not move.
    EXPECT_FALSE(cursor->nextInLeaf());
    EXPECT_FALSE(cursor->nextAcrossLeaf());
    EXPECT_FALSE(cursor->prevInLeaf());
    EXPECT_FALSE(cursor->prevAcrossLeaf());
    // Backwards the same way, from the last pair.
    std::vector<std::uint32_t> back;
    across = 0;
    longWay = 0;
    for (auto s = cursor->last(); s == CursorState::Positioned;) {
      back.push_back(cursor->recno());
      if (back.size() % 5 == 0) {
        ASSERT_EQ(std::string(cursor->key()), generalKeys[general.size() - back.size()]);
      }
      if (cursor->prevInLeaf()) continue;
      if (cursor->prevAcrossLeaf()) {
        ++across;
        continue;
      }
      ++longWay;
      s = cursor->prev();
    }
    EXPECT_EQ(cursor->state(), CursorState::Bof);
    std::reverse(back.begin(), back.end());
    EXPECT_TRUE(back == general);
    EXPECT_GT(across, 10);
    EXPECT_EQ(longWay, 1);
  }
}

// A cursor standing inside a leaf steps no further through it once its tag is deleted or its
// index closed: the walk's inline step declines, and the general step says why.
TEST(CdxTest, ACursorStepsNoMoreOnceItsTagOrIndexIsGone) {
  for (const bool closeIndex : {false, true}) {
    SCOPED_TRACE(closeIndex ? "index closed" : "tag deleted");
    CdxIndex index = memoryIndex();
    Pairs pairs;
    for (std::uint32_t i = 1; i <= 3000; ++i) pairs.emplace_back("KEY" + std::to_string(100000 + i), i);
    addTag(index, charTag("A", 20), pairs);
    auto cursor = index.cursor(1);
    ASSERT_EQ(cursor->first(), CursorState::Positioned);
    ASSERT_NE(cursor->walkStep(1, true), 0u);  // inside the first leaf
    const std::uint32_t at = cursor->recno();
    if (closeIndex) {
      ASSERT_TRUE(index.close().ok());
    } else {
      ASSERT_TRUE(index.deleteTag("A").ok());
    }
    EXPECT_EQ(cursor->walkStep(at, true), 0u);
    EXPECT_EQ(cursor->walkStep(at, false), 0u);
    EXPECT_FALSE(cursor->nextInLeaf());
    EXPECT_FALSE(cursor->nextAcrossLeaf());
    EXPECT_EQ(cursor->next(), CursorState::Damaged);
    EXPECT_EQ(cursor->error().kind, FailureKind::Closed);
  }
}

TEST(CdxTest, KeyNumbersCountAndPositionForScrollBars) {
  CdxIndex index = memoryIndex();
  Pairs pairs;
  for (std::uint32_t i = 1; i <= 5000; ++i) pairs.emplace_back(std::to_string(100000 + i), i);
  addTag(index, charTag("K", 40), pairs);
  auto cursor = index.cursor(1);
  EXPECT_EQ(*cursor->keyCount(), 5000u);
  for (std::uint64_t n : {1u, 2u, 37u, 2500u, 4999u, 5000u}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(cursor->gotoKeyNo(n), CursorState::Positioned);
    EXPECT_EQ(cursor->recno(), n);
    EXPECT_EQ(*cursor->keyNo(), n);
  }
  EXPECT_EQ(cursor->gotoKeyNo(5001), CursorState::Eof);
  EXPECT_EQ(cursor->gotoKeyNo(0), CursorState::Eof);
  ASSERT_EQ(cursor->gotoEntry("100042", 42), CursorState::Positioned);
  EXPECT_EQ(cursor->gotoEntry("100042", 43), CursorState::Eof);
}

// ---------------------------------------------------------------------------------------------
// Re-creating, deleting, reopening, free pages
// ---------------------------------------------------------------------------------------------

TEST(CdxTest, RecreatingATagReplacesItAndKeepsItsOrder) {
  TempFolder temp;
  const std::string path = temp / "T.CDX";
  auto index = CdxIndex::create(path);
  ASSERT_TRUE(index.ok());
  Pairs many;
  for (std::uint32_t i = 1; i <= 2000; ++i) many.emplace_back("X" + std::to_string(i), i);
  addTag(*index, charTag("PRIMERO", 20), many);
  addTag(*index, charTag("SEGUNDO", 20), {{"S", 1}});
  const auto sizeAfterFirst = std::filesystem::file_size(path);
  TagSpec again = charTag("Primero", 20);
  again.keyExpr = "cOtro";
  for (int round = 0; round < 3; ++round) addTag(*index, again, many);
  const auto tags = index->tags();
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].name, "PRIMERO");
  EXPECT_EQ(tags[0].keyExpr, "cOtro");
  EXPECT_EQ(tags[1].name, "SEGUNDO");
  EXPECT_EQ(walk(*index, 1).size(), 2000u);
  EXPECT_EQ(std::filesystem::file_size(path), sizeAfterFirst);  // the old tree's pages were reused
  expectValid(*index);
}

TEST(CdxTest, DeletedTagsGiveTheirPagesToLaterTags) {
  CdxIndex index = memoryIndex();
  Pairs many;
  for (std::uint32_t i = 1; i <= 3000; ++i) many.emplace_back("KEY" + std::to_string(i), i);
  addTag(index, charTag("A", 20), many);
  addTag(index, charTag("B", 20), {{"B", 1}});
  const std::size_t before = index.image().size();
  ASSERT_TRUE(index.deleteTag("a").ok());
  EXPECT_EQ(index.tagCount(), 1);
  EXPECT_EQ(index.tags()[0].name, "B");
  addTag(index, charTag("C", 20), many);
  EXPECT_EQ(index.image().size(), before + 1024);  // only the new header: the tree took free pages
  EXPECT_EQ(index.tags()[1].name, "C");
  EXPECT_EQ(index.tags()[1].order, 2);
  expectValid(index);
}

TEST(CdxTest, ChangesSurviveCloseAndReopen) {
  TempFolder temp;
  const std::string path = temp / "R.CDX";
  {
    auto index = CdxIndex::create(path);
    addTag(*index, charTag("K", 12), {{"UNO", 1}, {"DOS", 2}});
    ASSERT_TRUE(*index->insertKey(1, "TRES", 3));
    index->beginUpdate();
    ASSERT_TRUE(*index->deleteKey(1, "UNO", 1));
    ASSERT_TRUE(*index->insertKey(1, "CUATRO", 4));
    // Destroying the index writes what the open update holds.
  }
  auto index = CdxIndex::open(path, os::ShareMode::Exclusive);
  ASSERT_TRUE(index.ok()) << index.error().message;
  EXPECT_EQ(walk(*index, 1), (Pairs{{"CUATRO", 4}, {"DOS", 2}, {"TRES", 3}}));
  expectValid(*index);
}

TEST(CdxTest, BigBuildsSortOnSeveralThreadsAndStayValid) {
  CdxIndex index = memoryIndex();
  Pairs pairs;
  std::mt19937 rng(7);
  for (std::uint32_t i = 1; i <= 250000; ++i) {
    std::string key = std::to_string(rng() % 50000);
    pairs.emplace_back(key, i);
  }
  Pairs sorted = pairs;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    const int c = compareKeys(KeyType::Character, a.first + std::string(10 - a.first.size(), ' '),
                              b.first + std::string(10 - b.first.size(), ' '));
    return c != 0 ? c < 0 : a.second < b.second;
  });
  addTag(index, charTag("K", 10), pairs);
  EXPECT_TRUE(walk(index, 1) == sorted);
  expectValid(index);
}

// ---------------------------------------------------------------------------------------------
// Sharing
// ---------------------------------------------------------------------------------------------

TEST(CdxTest, ReadersSeeOtherWritersAfterRefresh) {
  TempFolder temp;
  const std::string path = temp / "S.CDX";
  {
    auto index = CdxIndex::create(path);
    addTag(*index, charTag("K", 8), {{"A", 1}});
    ASSERT_TRUE(index->close().ok());
  }
  auto writer = CdxIndex::open(path, os::ShareMode::Shared);
  auto reader = CdxIndex::open(path, os::ShareMode::Shared);
  ASSERT_TRUE(writer.ok() && reader.ok());
  EXPECT_EQ(walk(*reader, 1).size(), 1u);  // cached now
  EXPECT_FALSE(*reader->refresh());
  const std::uint32_t before = writer->changeCounter();
  ASSERT_TRUE(*writer->insertKey(1, "B", 2));
  EXPECT_EQ(writer->changeCounter(), before + 1);
  EXPECT_EQ(walk(*reader, 1).size(), 1u);  // no lock boundary yet: the cache answers
  EXPECT_TRUE(*reader->refresh());
  EXPECT_EQ(walk(*reader, 1), (Pairs{{"A", 1}, {"B", 2}}));
  EXPECT_EQ(reader->changeCounter(), writer->changeCounter());
  // A tag created by the writer appears to the reader after refresh.
  addTag(*writer, charTag("OTRA", 8), {{"Z", 5}});
  EXPECT_EQ(reader->tagCount(), 1);
  EXPECT_TRUE(*reader->refresh());
  EXPECT_EQ(reader->tagCount(), 2);
  ASSERT_TRUE(reader->invalidate().ok());
  EXPECT_EQ(walk(*reader, 2), (Pairs{{"Z", 5}}));
}

// Pages are read in runs (or the whole small file at once) and kept between reads: what another
// writer changed must still be seen after a refresh, however small the reader's node cache is and
// whether the file is read whole or in runs.
TEST(CdxTest, ReadersPagesReadInRunsNeverHideAnotherWritersChange) {
  struct Row {
    const char* what;
    std::uint32_t keys;  // before the writer's change: a few make a small file, many a large one
  };
  // The largest is copied from a view of the file; the pages the writer adds lie past that view.
  for (const Row row : {Row{"small file", 3}, Row{"large file", 6000}, Row{"file read through a view", 60000}}) {
    SCOPED_TRACE(row.what);
    TempFolder temp;
    const std::string path = temp / "R.CDX";
    Pairs first;
    for (std::uint32_t i = 1; i <= row.keys; ++i) first.emplace_back("A" + std::to_string(100000 + i), i);
    {
      auto index = CdxIndex::create(path);
      addTag(*index, charTag("K", 10), first);
      ASSERT_TRUE(index->close().ok());
    }
    auto writer = CdxIndex::open(path, os::ShareMode::Shared);
    auto reader = CdxIndex::open(path, os::ShareMode::Shared);
    ASSERT_TRUE(writer.ok() && reader.ok());
    reader->setCacheLimit(1);  // nodes forgotten at once: every page comes back through the reads kept
    EXPECT_EQ(walk(*reader, 1).size(), first.size());
    Pairs all = first;
    for (std::uint32_t i = 1; i <= 200; ++i) {
      ASSERT_TRUE(*writer->insertKey(1, "A" + std::to_string(100000 + row.keys + i), row.keys + i));
      all.emplace_back("A" + std::to_string(100000 + row.keys + i), row.keys + i);
    }
    ASSERT_TRUE(*reader->refresh());
    EXPECT_TRUE(walk(*reader, 1) == all);
    // And the reader's own change is read back by the writer, and by itself.
    ASSERT_TRUE(*reader->insertKey(1, "B", row.keys + 1000));
    all.emplace_back("B", row.keys + 1000);
    EXPECT_TRUE(walk(*reader, 1) == all);
    ASSERT_TRUE(*writer->refresh());
    EXPECT_TRUE(walk(*writer, 1) == all);
    expectValid(*reader);
  }
}

TEST(CdxTest, SharedWritersTakingTurnsKeepTheIndexWhole) {
  TempFolder temp;
  const std::string path = temp / "W.CDX";
  {
    auto index = CdxIndex::create(path);
    addTag(*index, charTag("K", 8), {});
    ASSERT_TRUE(index->close().ok());
  }
  CdxIndex writers[2] = {std::move(*CdxIndex::open(path, os::ShareMode::Shared)),
                         std::move(*CdxIndex::open(path, os::ShareMode::Shared))};
  // Each change catches up with the other writer's, even without a refresh: pages allocated by one
  // are never handed out again by the other.
  for (std::uint32_t i = 1; i <= 3000; ++i) {
    const auto done = writers[i % 2].insertKey(1, "K" + std::to_string(i * 7 % 3001), i);
    ASSERT_TRUE(done.ok() && *done) << i;
  }
  ASSERT_TRUE(writers[0].invalidate().ok());
  EXPECT_EQ(walk(writers[0], 1).size(), 3000u);
  expectValid(writers[0]);
}

// A long update group of a file index writes its changes back once the cache passes its limit, so
// the nodes held stay bounded; the index is whole and complete at the group's end either way.
TEST(CdxTest, ALongUpdateKeepsTheCacheBoundedByWritingBack) {
  struct Row {
    std::size_t limit;
    bool bounded;
  };
  for (const Row row : {Row{64, true}, Row{1u << 20, false}}) {
    SCOPED_TRACE(row.limit);
    TempFolder temp;
    const std::string path = temp / "B.CDX";
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok());
    addTag(*index, charTag("K", 20), {});
    index->setCacheLimit(row.limit);
    std::mt19937 rng(7);
    std::size_t most = 0;
    index->beginUpdate();
    for (std::uint32_t i = 1; i <= 20000; ++i) {
      const auto done = index->insertKey(1, "KEY" + std::to_string(rng() % 1000000) + "-" + std::to_string(i), i);
      ASSERT_TRUE(done.ok() && *done) << i;
      most = std::max(most, index->cachedNodes());
    }
    ASSERT_TRUE(index->endUpdate().ok());
    if (row.bounded)
      EXPECT_LE(most, 3 * row.limit);
    else
      EXPECT_GT(most, 3u * 64);  // the tag has far more nodes than the bounded run held
    EXPECT_EQ(walk(*index, 1).size(), 20000u);
    expectValid(*index);
    ASSERT_TRUE(index->close().ok());
    auto again = CdxIndex::open(path, os::ShareMode::Exclusive);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(walk(*again, 1).size(), 20000u);
    expectValid(*again);
  }
}

TEST(CdxTest, FailedWritesAreReportedAndLeaveAUsableIndex) {
  TempFolder temp;
  const std::string path = temp / "F.CDX";
  auto index = CdxIndex::create(path);
  Pairs pairs;
  for (std::uint32_t i = 1; i <= 2000; ++i) pairs.emplace_back("KEY" + std::to_string(i), i);
  addTag(*index, charTag("K", 20), pairs);
  // The group writes its pages (one run here: the last leaf, the root after it and the new pages
  // at the end are neighbours), then the tag's header, then the compound header.
  for (int nth = 1; nth <= 3; ++nth) {
    SCOPED_TRACE(nth);
    os::failNthCall(os::SyscallKind::Pwrite, nth, ENOSPC);
    index->beginUpdate();
    for (std::uint32_t i = 0; i < 200; ++i) (void)index->insertKey(1, "NEW" + std::to_string(nth * 1000 + i), 5000 + i);
    const auto written = index->endUpdate();
    os::resetSyscalls();
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, FailureKind::Io);
    EXPECT_EQ(written.error().osCode, 112);
    EXPECT_NE(written.error().message.find("F.CDX"), std::string::npos) << written.error().message;
    // What the failed write left is either the old index or damage that check() names; the index
    // object goes on answering.
    const auto checked = index->check();
    if (!checked.ok()) {
      EXPECT_EQ(checked.error().kind, FailureKind::Damaged);
    }
    VectorKeyStream again(pairs);
    std::vector<TagBuild> builds = {{charTag("K", 20), &again}};
    ASSERT_TRUE(index->rebuild(builds).ok());
    EXPECT_EQ(walk(*index, 1).size(), 2000u);
  }
}

// ---------------------------------------------------------------------------------------------
// Whole-file rebuilds
// ---------------------------------------------------------------------------------------------

TEST(CdxTest, RebuildReplacesEveryTagAndAFailedOneKeepsTheOldIndex) {
  TempFolder temp;
  const std::string path = temp / "B.CDX";
  auto index = CdxIndex::create(path);
  addTag(*index, charTag("VIEJA", 8), {{"OLD", 1}});
  VectorKeyStream first({{"UNO", 1}, {"DOS", 2}});
  VectorKeyStream second({{encodeNumberKey(2), 1}, {encodeNumberKey(1), 2}});
  std::vector<TagBuild> builds = {{charTag("NOMBRE", 10), &first},
                                  {TagSpec{"NUM", "n", "", KeyType::Numeric, 8}, &second}};
  ASSERT_TRUE(index->rebuild(builds).ok());
  ASSERT_EQ(index->tagCount(), 2);
  EXPECT_EQ(index->tags()[0].name, "NOMBRE");
  EXPECT_EQ(walk(*index, 1), (Pairs{{"DOS", 2}, {"UNO", 1}}));
  expectValid(*index);

  // The rename of the temporary file fails: the index stays as it was, and open.
  VectorKeyStream third({{"X", 1}});
  std::vector<TagBuild> other = {{charTag("OTRA", 4), &third}};
  os::failNthCall(os::SyscallKind::Rename, 1, EIO);
  const auto failed = index->rebuild(other);
  os::resetSyscalls();
  EXPECT_FALSE(failed.ok());
  ASSERT_TRUE(index->isOpen());
  EXPECT_EQ(index->tagCount(), 2);
  EXPECT_EQ(index->tags()[0].name, "NOMBRE");
  expectValid(*index);
  ASSERT_TRUE(index->close().ok());

  // A build of a file that is not open (a damaged index is rebuilt this way).
  VectorKeyStream fourth({{"Y", 3}});
  std::vector<TagBuild> fresh = {{charTag("NUEVA", 4), &fourth}};
  ASSERT_TRUE(CdxIndex::buildFile(path, fresh).ok());
  auto reopened = CdxIndex::open(path, os::ShareMode::Exclusive);
  ASSERT_TRUE(reopened.ok());
  EXPECT_EQ(walk(*reopened, 1), (Pairs{{"Y", 3}}));
}

TEST(CdxTest, ReadOnlyIndexesRefuseChanges) {
  CdxIndex built = memoryIndex();
  addTag(built, charTag("K", 4), {{"A", 1}});
  auto index = CdxIndex::openImage(built.image(), true);
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index->insertKey(1, "B", 2).error().kind, FailureKind::ReadOnly);
  EXPECT_EQ(walk(*index, 1), (Pairs{{"A", 1}}));
}

}  // namespace
}  // namespace dbf
