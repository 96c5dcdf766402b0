// Tests of the compound index file format: the worked examples of cdx_format.cpp byte for byte, a
// table of corruptions of a valid small file and how each is detected, the directory-only reading
// of another engine's file, and a walk of our file by an independent reader (Perl's XBase::Index,
// skipped when it is not installed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "dbf/cdx.h"
#include "dbf/cdx_format_p.h"
#include "os/process.h"

namespace dbf {
namespace {

using namespace cdx;
using Pairs = std::vector<std::pair<std::string, std::uint32_t>>;

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

CdxIndex indexWith(const TagSpec& tagSpec, Pairs pairs) {
  auto index = CdxIndex::createInMemory();
  EXPECT_TRUE(index.ok());
  VectorKeyStream stream(std::move(pairs));
  const auto done = index->createTag(tagSpec, stream);
  EXPECT_TRUE(done.ok()) << done.error().message;
  return std::move(*index);
}

TagSpec nombre(int length) {
  return TagSpec{"NOMBRE", "Upper(cNombre)", ".NOT. DELETED()", KeyType::Character, length};
}

// ---------------------------------------------------------------------------------------------
// Worked examples
// ---------------------------------------------------------------------------------------------

TEST(CdxFormatTest, LeafWorkedExampleEncodesAndDecodes) {
  Node leaf;
  leaf.page = 0x600;
  leaf.leaf = true;
  leaf.keyLength = 10;
  leaf.keys = std::string("ALFA      ALMA      ");
  leaf.recnos = {1, 2};
  computeDataBytes(leaf, ' ');
  EXPECT_EQ(leaf.dataBytes, 6);
  char page[kPageSize];
  encodeNode(leaf, ' ', page);
  EXPECT_EQ(std::string(page, 24),
            bytes({0x02, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0xDC, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03}));
  EXPECT_EQ(std::string(page + 24, 6), bytes({0x01, 0x00, 0x60, 0x02, 0x00, 0x62}));
  EXPECT_EQ(std::string(page + 506, 6), "MAALFA");
  EXPECT_EQ(std::string(page + 30, 476), std::string(476, '\0'));
  Node back;
  std::string why;
  ASSERT_TRUE(decodeNode(page, 0x600, 10, ' ', compareCollated, 0x10000, back, why)) << why;
  EXPECT_EQ(back.keys, leaf.keys);
  EXPECT_EQ(back.recnos, leaf.recnos);
  EXPECT_EQ(back.declaredFree, 476);
  EXPECT_EQ(back.actualFree, 476);
}

TEST(CdxFormatTest, InteriorWorkedExampleEncodesAndDecodes) {
  Node n;
  n.page = 0x800;
  n.leaf = false;
  n.root = true;
  n.keyLength = 10;
  n.keys = "ALMA      ";
  n.recnos = {2};
  n.children = {0x600};
  char page[kPageSize];
  encodeNode(n, ' ', page);
  EXPECT_EQ(std::string(page, 12),
            bytes({0x01, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::string(page + 12, 18), "ALMA      " + bytes({0, 0, 0, 2, 0, 0, 6, 0}));
  Node back;
  std::string why;
  ASSERT_TRUE(decodeNode(page, 0x800, 10, ' ', compareCollated, 0x10000, back, why)) << why;
  EXPECT_FALSE(back.leaf);
  EXPECT_TRUE(back.root);
  ASSERT_EQ(back.children.size(), 1u);
  EXPECT_EQ(back.children[0].page, 0x600u);
}

// The order check of a leaf, with keys that share leading bytes with the key before them: the
// bytes after the shared ones decide, accents tie-break by byte, equal keys go by record number.
struct LeafOrderRow {
  const char* id;
  std::string keys;  // three keys of 10 bytes
  std::vector<std::uint32_t> recnos;
  bool ordered;
};

TEST(CdxFormatTest, LeafOrderIsCheckedAfterTheSharedBytes) {
  const LeafOrderRow rows[] = {
      {"in order", "GARCIA  01GARCIA  02GARCIA  10", {5, 1, 3}, true},
      {"last key back after a long shared run", "GARCIA  01GARCIA  02GARCIA  00", {1, 2, 3}, false},
      {"middle key back after the shared run", "GARCIA  05GARCIA  02GARCIA  10", {1, 2, 3}, false},
      {"accented letter before its plain one", "GARC\xCD" "A   1GARCIA   1GARCIB   1", {1, 2, 3}, false},
      {"plain letter before its accented one", "GARCIA   1GARC\xCD" "A   1GARCIB   1", {1, 2, 3}, true},
      {"equal keys by record", "GARCIA  01GARCIA  01GARCIA  01", {1, 2, 3}, true},
      {"equal keys with records back", "GARCIA  01GARCIA  01GARCIA  01", {1, 3, 2}, false},
      {"equal keys with one record twice", "GARCIA  01GARCIA  01GARCIA  01", {1, 2, 2}, false},
      {"shorter name after a longer one", "GARCIAS 01GARCIA  01GARCIB  01", {1, 2, 3}, false},
  };
  for (const LeafOrderRow& row : rows) {
    SCOPED_TRACE(row.id);
    ASSERT_EQ(row.keys.size(), 30u);
    char page[kPageSize];
    encodeLeafPage(row.keys.data(), row.recnos.data(), 3, 10, ' ', true, kNoPage, kNoPage, page);
    Node back;
    std::string why;
    EXPECT_EQ(decodeNode(page, 0x600, 10, ' ', compareCollated, 0x10000, back, why), row.ordered) << why;
    if (row.ordered) {
      EXPECT_EQ(back.keys, row.keys);
    } else {
      EXPECT_NE(why.find("out of order"), std::string::npos) << why;
    }
  }
}

struct EntryBytesRow {
  int keyLength;
  std::uint32_t maxRecno;
  int bytes;
};

TEST(CdxFormatTest, LeafEntriesGrowWithTheGreatestRecord) {
  const EntryBytesRow rows[] = {
      {10, 1, 3},           {10, 0xFFFF, 3},  {10, 0x10000, 4}, {10, 0xFFFFFF, 4}, {10, 0x1000000, 5},
      {49, 0xFFF, 3},       {49, 0x1000, 4},  {49, 1000000, 4}, {240, 255, 3},     {240, 256, 4},
      {240, 0xFFFFFFFF, 6}, {1, 0x3FFFFF, 3}, {1, 0x400000, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.keyLength) + "/" + std::to_string(row.maxRecno));
    EXPECT_EQ(leafEntryBytes(row.keyLength, row.maxRecno), row.bytes);
  }
  // A leaf whose records need 5 bytes round-trips.
  Node leaf;
  leaf.keyLength = 10;
  leaf.keys = "A         B         ";
  leaf.recnos = {7, 0x7000000};
  computeDataBytes(leaf, ' ');
  char page[kPageSize];
  encodeNode(leaf, ' ', page);
  EXPECT_EQ(page[23], 5);
  Node back;
  std::string why;
  ASSERT_TRUE(decodeNode(page, 0x600, 10, ' ', compareCollated, 0x10000, back, why)) << why;
  EXPECT_EQ(back.recnos, leaf.recnos);
}

// A leaf of 10-byte keys with the counts given for each key, as another program may store them:
// entries of 3 bytes (16 bits of record, 4 of duplicate and 4 of trailing count).
std::string leafStoring(const std::string& keys, const std::vector<std::uint32_t>& recnos,
                        const std::vector<int>& dups, const std::vector<int>& trails) {
  std::string page(kPageSize, '\0');
  const int count = static_cast<int>(recnos.size());
  page.replace(0, 24, bytes({0x03, 0x00, count, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                             0x00, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03}));
  int keyEnd = kPageSize;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t v = recnos[i] | static_cast<std::uint32_t>(dups[i]) << 16 |
                            static_cast<std::uint32_t>(trails[i]) << 20;
    for (int b = 0; b < 3; ++b) page[24 + 3 * i + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    const int stored = 10 - dups[i] - trails[i];
    keyEnd -= stored;
    page.replace(keyEnd, stored, keys.substr(10 * i + dups[i], stored));
  }
  putLe16(page.data() + 12, static_cast<std::uint32_t>(keyEnd - 24 - 3 * count));
  return page;
}

// A leaf read whole knows at once the key bytes it would take as this engine stores them, when its
// page stores them so; a page that shares fewer bytes, keeps pad bytes or shares past the pad of
// the key before leaves them to be counted from the keys, and the count is the same.
TEST(CdxFormatTest, ALeafReadKnowsItsStoredBytesWhenThePageStoresThemAsWeDo) {
  struct Row {
    const char* id;
    std::string keys;
    std::vector<int> dups;
    std::vector<int> trails;
    int known;   // dataBytes right after the decode
    int stored;  // storedBytes()
  };
  const Row rows[] = {
      {"as this engine stores them", "ALFA      ALMA      ", {0, 2}, {6, 6}, 6, 6},
      {"sharing fewer bytes", "ALFA      ALMA      ", {0, 1}, {6, 6}, -1, 6},
      {"keeping pad bytes", "ALFA      ALMA      ", {0, 2}, {6, 4}, -1, 6},
      {"sharing past the pad of the key before", "AB        AB       X", {0, 9}, {8, 0}, -1, 10},
      {"sharing up to the pad of the key before", "AB        AB       X", {0, 2}, {8, 0}, 10, 10},
      {"a key all pad", "          A         ", {0, 0}, {10, 9}, 1, 1},
      {"long shared runs", "GARCIA  01GARCIA  02GARCIA  10", {0, 9, 8}, {0, 0, 0}, 13, 13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    std::vector<std::uint32_t> recnos;
    for (std::size_t i = 0; i < row.dups.size(); ++i) recnos.push_back(static_cast<std::uint32_t>(i + 1));
    const std::string page = leafStoring(row.keys, recnos, row.dups, row.trails);
    Node back;
    std::string why;
    ASSERT_TRUE(decodeNode(page.data(), 0x600, 10, ' ', compareCollated, 0x10000, back, why)) << why;
    EXPECT_EQ(back.keys, row.keys);
    EXPECT_EQ(back.dataBytes, row.known);
    EXPECT_EQ(back.storedBytes(), row.stored);
    // The same leaf read for a walk, its keys expanded when first asked for.
    Node lazy;
    lazy.image = std::make_shared<LeafImage>();
    std::memcpy(lazy.image->bytes, page.data(), kPageSize);
    ASSERT_TRUE(decodeNodeLazily(lazy.image->bytes, 0x600, 10, ' ', compareCollated, nullptr, 0x10000, lazy, why))
        << why;
    EXPECT_EQ(lazy.keyData(), row.keys);
    EXPECT_EQ(lazy.dataBytes, row.known);
    EXPECT_EQ(lazy.storedBytes(), row.stored);
  }
}

// A key added to a leaf in its page gives the bytes an encoding of the keys with it gives, wherever
// it goes (first, between keys sharing more or fewer bytes with it than with each other, a key all
// pad, keys of zeros); a key that does not fit, that goes last, that widens the entries, or a page
// laid out otherwise is refused and the page left as it was.
TEST(CdxFormatTest, AKeyAddedInItsPageGivesThePageAnEncodingGives) {
  struct Row {
    const char* id;
    int keyLength;
    char pad;
    std::vector<std::string> keys;  // in order, padded to the key length
    std::vector<std::uint32_t> recnos;
    int at;
    std::string key;
    std::uint32_t recno;
    bool spliced;
  };
  const auto repeated = [](int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("K" + std::to_string(1000 + i * 7) + std::string(5, 'Q'));
    return keys;
  };
  // As many of those keys as a leaf holds.
  const int full = [&] {
    for (int count = 1;; ++count) {
      Node leaf;
      leaf.keyLength = 10;
      for (const std::string& k : repeated(count + 1)) leaf.keys += k;
      for (int i = 0; i <= count; ++i) leaf.recnos.push_back(static_cast<std::uint32_t>(i + 1));
      computeDataBytes(leaf, ' ');
      if (leafBytesUsed(leaf) > kLeafArea) return count;
    }
  }();
  const auto counted = [](int count) {
    std::vector<std::uint32_t> recnos;
    for (int i = 0; i < count; ++i) recnos.push_back(static_cast<std::uint32_t>(i + 1));
    return recnos;
  };
  const Row rows[] = {
      {"between", 10, ' ', {"ALFA      ", "ALMA      ", "BETA      "}, {1, 2, 3}, 1, "ALGO      ", 9, true},
      {"first", 10, ' ', {"ALFA      ", "ALMA      ", "BETA      "}, {1, 2, 3}, 0, "AAA       ", 9, true},
      {"the next shares more with it", 10, ' ', {"AB        ", "ABCDEF    "}, {4, 5}, 1, "ABCD      ", 6, true},
      {"the next shares less with it", 10, ' ', {"ABCDEF    ", "ABCDEZ    "}, {4, 5}, 1, "ABCDEG    ", 6, true},
      {"a key all pad", 10, ' ', {"ALFA      ", "BETA      "}, {2, 3}, 0, "          ", 1, true},
      {"an equal key, another record", 10, ' ', {"ALFA      ", "ALFA      "}, {2, 8}, 1, "ALFA      ", 5, true},
      {"keys of zeros", 8, '\0', {std::string("\x40\x10\0\0\0\0\0\0", 8), std::string("\x40\x20\0\0\0\0\0\0", 8)},
       {1, 2}, 1, std::string("\x40\x18\0\0\0\0\0\0", 8), 3, true},
      {"a full leaf", 10, ' ', repeated(full), counted(full), 0, "AAAAAAAAAA", 99, false},
      {"last", 10, ' ', {"ALFA      ", "ALMA      "}, {1, 2}, 2, "BETA      ", 9, false},
      {"a record wider than the entries", 10, ' ', {"ALFA      ", "BETA      "}, {1, 2}, 1, "ALMA      ", 0x10000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    std::string keys;
    for (const std::string& k : row.keys) keys += k;
    char page[kPageSize];
    encodeLeafPage(keys.data(), row.recnos.data(), static_cast<int>(row.recnos.size()), row.keyLength, row.pad,
                   false, 0x400, kNoPage, page);
    Node decoded;
    std::string why;
    const KeyCompare compare = row.pad == ' ' ? compareCollated : compareBytes;
    ASSERT_TRUE(decodeNode(page, 0x600, row.keyLength, row.pad, compare, 0x10000, decoded, why)) << why;
    char changed[kPageSize];
    std::memcpy(changed, page, kPageSize);
    ASSERT_EQ(spliceLeafKey(changed, decoded, row.pad, row.at, row.key, row.recno), row.spliced);
    if (!row.spliced) {
      EXPECT_EQ(std::memcmp(changed, page, kPageSize), 0);
      continue;
    }
    std::string expectKeys = keys;
    expectKeys.insert(static_cast<std::size_t>(row.at) * row.keyLength, row.key);
    std::vector<std::uint32_t> expectRecnos = row.recnos;
    expectRecnos.insert(expectRecnos.begin() + row.at, row.recno);
    char expected[kPageSize];
    encodeLeafPage(expectKeys.data(), expectRecnos.data(), static_cast<int>(expectRecnos.size()), row.keyLength,
                   row.pad, false, 0x400, kNoPage, expected);
    EXPECT_EQ(std::string(changed, kPageSize), std::string(expected, kPageSize));
  }
  // A page that shares fewer bytes than this engine would is encoded anew through its node.
  const std::string foreign = leafStoring("ALFA      BETA      ", {1, 2}, {0, 0}, {6, 6});
  char page[kPageSize];
  std::memcpy(page, foreign.data(), kPageSize);
  Node decoded;
  std::string why;
  ASSERT_TRUE(decodeNode(page, 0x600, 10, ' ', compareCollated, 0x10000, decoded, why)) << why;
  EXPECT_TRUE(spliceLeafKey(page, decoded, ' ', 1, "ALMA      ", 3));  // it shares none: stored as we do
  const std::string fewer = leafStoring("ALFA      ALMA      ", {1, 2}, {0, 1}, {6, 6});
  std::memcpy(page, fewer.data(), kPageSize);
  ASSERT_TRUE(decodeNode(page, 0x600, 10, ' ', compareCollated, 0x10000, decoded, why)) << why;
  EXPECT_FALSE(spliceLeafKey(page, decoded, ' ', 1, "ALGO      ", 3));
  EXPECT_EQ(std::string(page, kPageSize), fewer);
}

TEST(CdxFormatTest, HeadersOfANewFileMatchTheWorkedExamples) {
  CdxIndex index = indexWith(nombre(40), {{"ALFA", 1}});
  const std::string image = index.image();
  ASSERT_EQ(image.size(), 3072u);  // compound header, directory leaf, tag header, one leaf
  // Compound header: directory at 0x400, no free page, two changes written, names of 10 bytes.
  EXPECT_EQ(image.substr(0, 16), bytes({0x00, 0x04, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                                        0x02, 0x0A, 0x00, 0xE0, 0x01}));
  // Directory leaf: "NOMBRE" at header offset 0x600, trailing 4 blanks left off.
  EXPECT_EQ(image.substr(1024, 24),
            bytes({0x03, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0xDF, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03}));
  EXPECT_EQ(image.substr(1048, 3), bytes({0x00, 0x06, 0x40}));
  EXPECT_EQ(image.substr(1024 + 506, 6), "NOMBRE");
  // Tag header (the worked example of cdx_format.cpp).
  const std::string header = image.substr(1536, 1024);
  EXPECT_EQ(header.substr(0, 16), bytes({0x00, 0x0A, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                                         0x01, 0x28, 0x00, 0x68, 0x01}));
  EXPECT_EQ(header.substr(24, 6), "ZSX1C" + bytes({1}));
  EXPECT_EQ(header.substr(502, 10), bytes({0x00, 0x00, 0x0F, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0F, 0x00}));
  EXPECT_EQ(header.substr(512, 31), std::string("Upper(cNombre)") + '\0' + ".NOT. DELETED()" + '\0');
  TagHeader read;
  std::string why;
  ASSERT_TRUE(readTagHeader(header.data(), read, why)) << why;
  EXPECT_EQ(read.keyExpr, "Upper(cNombre)");
  EXPECT_EQ(read.forExpr, ".NOT. DELETED()");
  EXPECT_EQ(read.keyType, KeyType::Character);
  EXPECT_EQ(read.collation, kCollationEswin);
}

// The collation byte of a tag header: ESWIN for character keys, bytes for a key that calls Descend().
// A header of ours that claims the collation for such a key holds keys of an earlier form of
// Descend(): its type is not trusted, so the table asks for the tag to be built again.
TEST(CdxFormatTest, TheHeaderRecordsWhetherATagIsOrderedByBytes) {
  struct Row {
    const char* keyExpr;
    std::uint8_t collation;
    KeyType readAs;
  } rows[] = {
      {"cRef + Descend(DToS( dFecStock ) )", kCollationBytes, KeyType::Character},
      {"cRef + Descend(DToS( dFecStock ) )", kCollationEswin, KeyType::Unknown},
      {"Upper(cNombre)", kCollationEswin, KeyType::Character},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keyExpr);
    TagHeader h;
    h.keyLength = 18;
    h.options = kOptionCompact | kOptionCompound;
    h.ownMark = true;
    h.keyType = KeyType::Character;
    h.collation = r.collation;
    h.keyExpr = r.keyExpr;
    std::string image(kHeaderSize, '\0');
    writeTagHeader(h, image.data());
    EXPECT_EQ(image.substr(24, 6), std::string("ZSX1C") + static_cast<char>(r.collation));
    TagHeader read;
    std::string why;
    ASSERT_TRUE(readTagHeader(image.data(), read, why)) << why;
    EXPECT_EQ(read.keyType, r.readAs);
    EXPECT_EQ(read.collation, r.collation);
  }

  // Created by the engine, the tag takes the order from its key and its tree is in byte order.
  auto index = CdxIndex::createInMemory();
  TagSpec fechas{"FECHAS", "cRef + Descend(DToS( dFecha ) )", "", KeyType::Character, 9, false, false};
  VectorKeyStream keys({{"A\xCE\xD0\xCF\xD0\xD0\xCF\xCF\xCB", 1},    // A 20100115
                        {"A\xCE\xD0\xCF\xCE\xD0\xCA\xCD\xD0", 2},    // A 20120630
                        {"A\xCE\xD0\xCF\xCF\xD0\xCD\xD0\xCF", 3}});  // A 20110301
  ASSERT_TRUE(index->createTag(fechas, keys).ok());
  const std::string image = index->image();
  EXPECT_EQ(image.substr(1536 + 24, 6), "ZSX1C" + bytes({0}));
  auto cursor = index->cursor(1);
  ASSERT_TRUE(cursor.ok());
  std::vector<std::uint32_t> order;
  for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) order.push_back(cursor->recno());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 3, 1}));
  EXPECT_TRUE(cursor->seek("A\xCE\xD0\xCF\xCF\xD0\xCD\xD0\xCF").found);
  EXPECT_EQ(cursor->recno(), 3u);
  EXPECT_TRUE(index->check().ok());
}

// ---------------------------------------------------------------------------------------------
// Corruptions of a valid small file
// ---------------------------------------------------------------------------------------------

// Where a corruption goes: a structure of the fixture, found from the file itself.
enum class Base { Compound, Directory, TagHeader, Root, FirstLeaf };

struct Corruption {
  const char* id;
  Base base;
  std::size_t delta;
  std::string newBytes;
  bool atOpen;           // detected when the file is opened (else by check and the cursors)
  const char* expected;  // part of the message
};

// 600 keys of 10 bytes: three leaves under an interior root. Key i belongs to record firstRecno + i
// - 1 (records from 100000 on take entries of 4 bytes instead of 3).
std::string fixture(std::uint32_t firstRecno = 1) {
  Pairs pairs;
  for (int i = 1; i <= 600; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "KEY%04d", i);
    pairs.emplace_back(key, firstRecno + static_cast<std::uint32_t>(i) - 1);
  }
  return indexWith(TagSpec{"NOMBRE", "cNombre", "", KeyType::Character, 10}, pairs).image();
}

std::size_t offsetOf(const std::string& image, Base base) {
  const std::uint32_t root = getLe32(image.data() + 1536);
  switch (base) {
    case Base::Compound:
      return 0;
    case Base::Directory:
      return 1024;
    case Base::TagHeader:
      return 1536;
    case Base::Root:
      return root;
    case Base::FirstLeaf:
      return getBe32(image.data() + root + 12 + 10 + 4);
  }
  return 0;
}

TEST(CdxFormatTest, CorruptionsAreDetectedWithoutCrashing) {
  const std::string valid = fixture();
  {
    auto index = CdxIndex::openImage(valid);
    ASSERT_TRUE(index.ok());
    ASSERT_TRUE(index->check().ok());
    ASSERT_EQ(getLe16(valid.data() + offsetOf(valid, Base::Root)), kAttrRoot);  // an interior root
  }
  const Corruption rows[] = {
      {"tag names of 5 bytes", Base::Compound, 12, bytes({5}), true, "tag names of 5 bytes"},
      {"directory root past the end", Base::Compound, 0, bytes({0, 0, 0x10, 0}), true,
       "directory root outside"},
      {"free list head past the end", Base::Compound, 4, bytes({0, 0, 0x10, 0}), true, "free-page list head"},
      {"not a compound index", Base::Compound, 14, bytes({0x20}), true, "not a compound index"},
      {"directory leaf with 255 keys", Base::Directory, 2, bytes({0xFF}), true,
       "255 keys in a leaf of at most 162"},
      {"tag header offset unaligned", Base::Directory, 24, bytes({0x01}), true,
       "header offset outside the file"},
      {"tag key length 0", Base::TagHeader, 12, bytes({0, 0}), true, "key length 0 out of range"},
      {"tag options without the compact bit", Base::TagHeader, 14, bytes({0x40}), true,
       "without the compact bit"},
      {"tag expressions past the pool", Base::TagHeader, 510, bytes({0xFF, 0x7F}), true,
       "past the expression pool"},
      {"tag root past the end", Base::TagHeader, 0, bytes({0, 0, 0x10, 0}), false, "page outside the file"},
      {"root without the root bit", Base::Root, 0, bytes({0}), false, "root without the root bit"},
      {"interior node with 64 keys", Base::Root, 2, bytes({64}), false, "64 keys in an interior node of 27"},
      {"interior node without keys", Base::Root, 2, bytes({0}), false, "interior node without keys"},
      {"child past the end", Base::Root, 12 + 10 + 4, bytes({0, 0x10, 0, 0}), false,
       "is not a page of the file"},
      {"child pointing at its parent", Base::Root, 12 + 18 + 10 + 4, std::string(), false,
       "is not a page of the file"},
      {"two entries for one child", Base::Root, 12 + 18 + 10 + 4, std::string(), false, "two parents"},
      {"interior key not its child's last", Base::Root, 12, bytes({'A'}), false,
       "differs from its parent's entry"},
      {"leaf attributes 7", Base::FirstLeaf, 0, bytes({7}), false, "node attributes 0x7"},
      {"leaf masks disagree with bits", Base::FirstLeaf, 18, bytes({0x1F}), false, "masks do not match"},
      {"leaf free space wrong", Base::FirstLeaf, 12, bytes({0, 0}), false, "free space 0, the keys leave"},
      {"leaf right pointer cut", Base::FirstLeaf, 8, bytes({0xFF, 0xFF, 0xFF, 0xFF}), false,
       "sibling pointers"},
      {"leaf key counts too large", Base::FirstLeaf, 24 + 3 + 2, bytes({0xFF}), false,
       "duplicate 15 + trailing 15"},
      {"leaf keys out of order", Base::FirstLeaf, 511, bytes({'9'}), false, "out of order"},
      {"leaf record number 0", Base::FirstLeaf, 24, bytes({0, 0}), false, "record number 0"},
  };
  for (const Corruption& row : rows) {
    SCOPED_TRACE(row.id);
    std::string image = valid;
    const std::size_t at = offsetOf(valid, row.base) + row.delta;
    std::string newBytes = row.newBytes;
    if (newBytes.empty()) {  // child pointers: aim the second entry at the root itself, or at the first child
      const std::uint32_t root = static_cast<std::uint32_t>(offsetOf(valid, Base::Root));
      const std::uint32_t target = std::string(row.id) == "child pointing at its parent"
                                       ? root
                                       : static_cast<std::uint32_t>(offsetOf(valid, Base::FirstLeaf));
      newBytes.resize(4);
      putBe32(newBytes.data(), target);
    }
    image.replace(at, newBytes.size(), newBytes);
    auto index = CdxIndex::openImage(image);
    if (row.atOpen) {
      ASSERT_FALSE(index.ok());
      EXPECT_EQ(index.error().kind, FailureKind::Damaged);
      EXPECT_NE(index.error().message.find(row.expected), std::string::npos) << index.error().message;
      EXPECT_EQ(index.error().message.rfind("(memory): ", 0), 0u) << index.error().message;
      continue;
    }
    ASSERT_TRUE(index.ok()) << index.error().message;
    const auto checked = index->check();
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().kind, FailureKind::Damaged);
    EXPECT_NE(checked.error().message.find(row.expected), std::string::npos) << checked.error().message;
    EXPECT_NE(checked.error().message.find("(memory): tag NOMBRE, page "), std::string::npos)
        << checked.error().message;
    // Walks, seeks and changes end (damaged or not) and never run away.
    auto cursor = index->cursor(1);
    ASSERT_TRUE(cursor.ok());
    int steps = 0;
    for (auto s = cursor->first(); s == CursorState::Positioned && steps < 10000; s = cursor->next()) ++steps;
    EXPECT_LT(steps, 10000);
    for (auto s = cursor->last(); s == CursorState::Positioned && steps < 20000; s = cursor->prev()) ++steps;
    EXPECT_LT(steps, 20000);
    (void)cursor->seek("KEY0300");
    (void)cursor->keyCount();
    (void)index->insertKey(1, "KEY0300A", 9999);
    (void)index->deleteKey(1, "KEY0300", 300);
  }
}

// A walk crosses into the next leaf by its short way (the leaf read and only its entries decoded):
// a damaged leaf it reaches that way ends the walk as damaged, with the reason, in either direction,
// and no pair of it is ever stood on.
TEST(CdxFormatTest, ADamagedLeafAWalkCrossesIntoEndsItAsDamaged) {
  // Each row damages the leaf at `leaf` (entries of `width` bytes).
  struct Row {
    const char* id;
    void (*damage)(std::string& image, std::size_t leaf, int width);
    const char* expected;
  };
  const Row rows[] = {
      {"attributes 7", [](std::string& im, std::size_t leaf, int) { im[leaf] = 7; }, "node attributes 0x7"},
      {"an interior node at the leaf level", [](std::string& im, std::size_t leaf, int) { im[leaf] = 0; },
       "keys in an interior node"},
      {"masks disagree with bits", [](std::string& im, std::size_t leaf, int) { im[leaf + 18] = 0x1F; },
       "masks do not match"},
      {"right pointer cut", [](std::string& im, std::size_t leaf, int) { im.replace(leaf + 8, 4, bytes({0xFF, 0xFF, 0xFF, 0x7F})); },
       "sibling pointers"},
      // The top two bytes of the second entry: both byte counts all ones.
      {"key counts too large", [](std::string& im, std::size_t leaf, int width) { im.replace(leaf + 24 + 2 * width - 2, 2, bytes({0xFF, 0xFF})); },
       "duplicate 15 + trailing 15"},
      // The record number of the third entry (where four entries at a time begin) cleared.
      {"record number 0",
       [](std::string& im, std::size_t leaf, int width) {
         const std::size_t entry = leaf + 24 + 2 * static_cast<std::size_t>(width);
         const int bits = static_cast<unsigned char>(im[leaf + 20]);
         for (int bit = 0; bit < bits; ++bit) im[entry + bit / 8] = static_cast<char>(im[entry + bit / 8] & ~(1 << (bit % 8)));
       },
       "record number 0"},
      {"no keys", [](std::string& im, std::size_t leaf, int) { im.replace(leaf + 2, 2, bytes({0, 0})); }, "empty leaf"},
  };
  for (const std::uint32_t firstRecno : {1u, 100000u}) {
    SCOPED_TRACE(firstRecno);
    const std::string valid = fixture(firstRecno);
    const std::size_t root = offsetOf(valid, Base::Root);
    const std::size_t second = getBe32(valid.data() + root + 12 + 18 + 10 + 4);
    EXPECT_EQ(static_cast<unsigned char>(valid[second + 23]), firstRecno == 1 ? 3 : 4);  // bytes an entry takes
    // Keys KEY0001.. go to records firstRecno.. in order: the first leaf holds the first firstCount
    // of them, the second the next secondCount.
    const std::uint32_t firstCount = getLe16(valid.data() + offsetOf(valid, Base::FirstLeaf) + 2);
    const std::uint32_t secondCount = getLe16(valid.data() + second + 2);
    ASSERT_LT(firstCount + secondCount, 600u);  // a third leaf
    for (const Row& row : rows) {
      SCOPED_TRACE(row.id);
      std::string image = valid;
      row.damage(image, second, static_cast<unsigned char>(valid[second + 23]));
      auto index = CdxIndex::openImage(image);
      ASSERT_TRUE(index.ok()) << index.error().message;
      for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        auto cursor = index->cursor(1);
        ASSERT_TRUE(cursor.ok());
        std::set<std::uint32_t> met;
        CursorState s = forward ? cursor->first() : cursor->last();
        while (s == CursorState::Positioned && met.size() < 1000) {
          met.insert(cursor->recno());
          if (forward ? cursor->nextInLeaf() || cursor->nextAcrossLeaf() : cursor->prevInLeaf() || cursor->prevAcrossLeaf())
            continue;
          s = forward ? cursor->next() : cursor->prev();
        }
        EXPECT_EQ(cursor->state(), CursorState::Damaged);
        EXPECT_NE(cursor->error().message.find(row.expected), std::string::npos) << cursor->error().message;
        // Only pairs of the sound first or last leaf were stood on.
        ASSERT_FALSE(met.empty());
        for (const std::uint32_t r : met) {
          const std::uint32_t n = r - firstRecno + 1;
          EXPECT_TRUE(forward ? n <= firstCount : n > firstCount + secondCount) << r;
        }
      }
    }
  }
}

// A walk needs only the record numbers of the leaves it passes: their keys are expanded, and their
// order checked, when a key is used (a seek, a change, a check). Keys out of order in a leaf are
// damage there, each time they are used, never a wrong answer.
TEST(CdxFormatTest, KeysOutOfOrderAreDamageWhereTheKeysAreUsed) {
  struct Row {
    const char* id;
    Base base;
    std::size_t at;
    char byte;
  };
  const Row rows[] = {
      {"leaf", Base::FirstLeaf, 511, '9'},     // the first key becomes KEY0009
      {"interior node", Base::Root, 12, 'Z'},  // the first entry becomes ZEY...
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const std::string valid = fixture();
    std::string image = valid;
    image[offsetOf(valid, row.base) + row.at] = row.byte;
    auto index = CdxIndex::openImage(image);
    ASSERT_TRUE(index.ok()) << index.error().message;
    auto cursor = index->cursor(1);
    ASSERT_TRUE(cursor.ok());
    std::uint32_t expected = 1;
    for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next())
      EXPECT_EQ(cursor->recno(), expected++);
    EXPECT_EQ(expected, 601u);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      const SeekResult at = cursor->seek("KEY0003");
      EXPECT_EQ(at.state, CursorState::Damaged);
      EXPECT_NE(cursor->error().message.find("out of order"), std::string::npos) << cursor->error().message;
      EXPECT_NE(cursor->error().message.find("(memory): tag NOMBRE, page "), std::string::npos)
          << cursor->error().message;
    }
    const auto inserted = index->insertKey(1, "KEY0002A", 9999);
    ASSERT_FALSE(inserted.ok());
    EXPECT_EQ(inserted.error().kind, FailureKind::Damaged);
    const auto checked = index->check();
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.error().message.find("out of order"), std::string::npos) << checked.error().message;
  }
  // The leaves after a damaged one are sound: a seek there finds its key.
  std::string image = fixture();
  image[offsetOf(image, Base::FirstLeaf) + 511] = '9';
  auto sound = CdxIndex::openImage(image);
  ASSERT_TRUE(sound.ok());
  auto other = sound->cursor(1);
  EXPECT_TRUE(other->seek("KEY0590").found);
  EXPECT_EQ(other->recno(), 590u);
}

// ---------------------------------------------------------------------------------------------
// Foreign indexes
// ---------------------------------------------------------------------------------------------

// A file as another engine would write it: no marks of ours, and a tag whose tree is in byte order
// ("B" before "a"), which our collation puts the other way round.
std::string foreignFile() {
  auto index = CdxIndex::createInMemory();
  TagSpec byBytes{"NOMBRE", "Upper(cNombre)", ".NOT. DELETED()", KeyType::Numeric, 8, true, false};
  VectorKeyStream keys({{"B       ", 1}, {"a       ", 2}});
  EXPECT_TRUE(index->createTag(byBytes, keys).ok());
  TagSpec second{"FECHA", "DToS(dFecha)", "", KeyType::Character, 8, false, true};
  VectorKeyStream none({});
  EXPECT_TRUE(index->createTag(second, none).ok());
  std::string image = index->image();
  for (std::size_t header : {std::size_t{0}, std::size_t{1536}, std::size_t{3072}}) {
    EXPECT_EQ(image.substr(header + 24, 4), "ZSX1");
    image.replace(header + 24, 6, std::string(6, '\0'));
  }
  return image;
}

TEST(CdxFormatTest, ForeignIndexesAreReadOnlyForTheirDirectory) {
  const std::string image = foreignFile();
  const auto tags = CdxIndex::readTagDirectoryImage(image);
  ASSERT_TRUE(tags.ok()) << tags.error().message;
  ASSERT_EQ(tags->size(), 2u);
  EXPECT_EQ((*tags)[0].name, "NOMBRE");
  EXPECT_EQ((*tags)[0].order, 1);
  EXPECT_EQ((*tags)[0].keyExpr, "Upper(cNombre)");
  EXPECT_EQ((*tags)[0].forExpr, ".NOT. DELETED()");
  EXPECT_TRUE((*tags)[0].unique);
  EXPECT_EQ((*tags)[0].keyType, KeyType::Unknown);
  EXPECT_EQ((*tags)[1].name, "FECHA");
  EXPECT_TRUE((*tags)[1].descending);
  EXPECT_EQ((*tags)[1].keyLength, 8);

  // Opened as an index, its trees are refused rather than walked under the wrong order.
  auto index = CdxIndex::openImage(image);
  ASSERT_TRUE(index.ok());
  EXPECT_EQ(index->cursor(1).error().kind, FailureKind::UnknownKeyType);
  EXPECT_EQ(index->insertKey(1, "C", 3).error().kind, FailureKind::UnknownKeyType);
  EXPECT_EQ(index->check().error().kind, FailureKind::UnknownKeyType);

  // Claimed as a character tag of ours, the byte order shows as damage.
  std::string claimed = image;
  claimed.replace(1536 + 24, 6, "ZSX1C" + bytes({1}));
  claimed.replace(3072 + 24, 6, "ZSX1C" + bytes({1}));
  claimed.replace(24, 6, "ZSX1C" + bytes({1}));
  auto mine = CdxIndex::openImage(claimed);
  ASSERT_TRUE(mine.ok()) << mine.error().message;
  const auto checked = mine->check();
  ASSERT_FALSE(checked.ok());
  EXPECT_NE(checked.error().message.find("out of order"), std::string::npos) << checked.error().message;
}

// ---------------------------------------------------------------------------------------------
// An independent reader walks our file
// ---------------------------------------------------------------------------------------------

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/cdx_format_XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool runPerl(const std::vector<std::string>& args) {
  const auto run = os::startProgram("perl", args, true);
  return run && run->exitCode && *run->exitCode == 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CdxFormatTest, PerlXBaseIndexWalksOurTagsInKeyOrder) {
  if (!runPerl({"-MXBase::Index", "-e", "1"}))
    GTEST_SKIP() << "perl with XBase::Index (libdbd-xbase-perl) not installed";
  TempFolder temp;
  const std::string path = temp / "CLIENTES.CDX";
  Pairs names;
  const char* words[] = {"PÉREZ", "NÚÑEZ", "NUNEZ", "ÁLVAREZ", "ALONSO", "ÑANDÚ", "OLIVA", "GARCÍA"};
  for (std::uint32_t i = 1; i <= 4000; ++i)
    names.emplace_back(std::string(words[i % 8]) + " " + std::to_string(i * 7 % 1000), i);
  Pairs numbers;
  const double values[] = {3000, -1, 0, 1.5, -3000.25, 2};
  for (std::uint32_t i = 0; i < 6; ++i) numbers.emplace_back(encodeNumberKey(values[i]), i + 1);
  std::string expectNames;
  {
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok());
    VectorKeyStream a(names);
    ASSERT_TRUE(index->createTag(TagSpec{"NOMBRE", "Upper(cNombre)", "", KeyType::Character, 30}, a).ok());
    VectorKeyStream b(numbers);
    ASSERT_TRUE(index->createTag(TagSpec{"IMPORTE", "nImporte", "", KeyType::Numeric, 8}, b).ok());
    auto cursor = index->cursor(1);
    for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) {
      std::string key(cursor->key());
      while (!key.empty() && key.back() == ' ') key.pop_back();
      expectNames += key + "\t" + std::to_string(cursor->recno()) + "\n";
    }
    ASSERT_TRUE(index->close().ok());
  }
  const std::string script =
      "use XBase::Index; my ($f, $t, $k, $o) = @ARGV;"
      "my $i = XBase::Index->new($f, tag => $t, type => $k) or die XBase::Index->errstr;"
      "open(my $out, '>:raw', $o) or die; $i->prepare_select;"
      "while (my ($key, $val) = $i->fetch) { print $out \"$key\\t$val\\n\"; } close $out;";
  ASSERT_TRUE(runPerl({"-e", script, path, "NOMBRE", "C", temp / "names.txt"}));
  EXPECT_EQ(readFile(temp / "names.txt"), expectNames);
  ASSERT_TRUE(runPerl({"-e", script, path, "IMPORTE", "N", temp / "numbers.txt"}));
  EXPECT_EQ(readFile(temp / "numbers.txt"), "-3000.25\t5\n-1\t2\n0\t3\n1.5\t4\n2\t6\n3000\t1\n");
}

}  // namespace
}  // namespace dbf
