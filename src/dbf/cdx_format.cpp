// Codecs of the compound index structures: tag headers, leaf (exterior) nodes, interior nodes.
//
// Sections: tag header; leaf node; interior node; node decoding and encoding.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/collate.h"
#include "dbf/cdx_format_p.h"

namespace dbf::cdx {

int compareCollated(std::string_view a, std::string_view b) { return base::collateCompare(a, b); }
int compareBytes(std::string_view a, std::string_view b) { return compareKeys(KeyType::Numeric, a, b); }

// =============================================================================================
// Tag header (1024 bytes; the compound header at offset 0 has the same layout)
//
//   OFFSET SIZE MEANING
//      0     4  offset of the root node of the tree
//      4     4  compound header: offset of the first free page (-1 none); tag headers: -1
//      8     4  change counter, BIG-endian (compound: any change of the file; tag: of that tag)
//     12     2  key length (10 for the tag directory)
//     14     1  options: 0x01 unique, 0x08 FOR clause, 0x20 compact, 0x40 compound,
//                0x80 structure (the directory's own header: 0xE0)
//     15     1  signature, 1
//     16     8  0 (used by other engines)
//     24     4  "ZSX1": written by this engine (0 in other engines' files)
//     28     1  key type letter 'C' 'N' 'D' 'L' (this engine only)
//     29     1  collation of character keys: 1 = ESWIN, 0 = bytes (a key that calls Descend())
//               (this engine only)
//     30   472  0
//    502     2  0 ascending, 1 descending
//    504     2  position in the pool of the FOR expression (key expression length + 1)
//    506     2  length of the FOR expression with its terminating NUL
//    508     2  position in the pool of the key expression (0)
//    510     2  length of the key expression with its terminating NUL
//    512   512  expression pool: key expression, NUL, FOR expression, NUL
//
// Worked example, the header of tag NOMBRE, key "Upper(cNombre)" (14 bytes), length 40 (0x28),
// FOR ".NOT. DELETED()" (15 bytes), root at 0xA00, written once (counter 1):
//   @0   00 0A 00 00  FF FF FF FF  00 00 00 01  28 00  68  01      options 0x68 = 0x40|0x20|0x08
//   @24  5A 53 58 31 43 01                                         "ZSX1", 'C', ESWIN
//   @502 00 00  0F 00  10 00  00 00  0F 00
//   @512 "Upper(cNombre)" 00 ".NOT. DELETED()" 00
// and the compound header of the same file: the directory at 0x400, no free page, counter 2,
// names of 10 bytes, options 0xE0:
//   @0   00 04 00 00  FF FF FF FF  00 00 00 02  0A 00  E0  01
// =============================================================================================

bool expressionsFit(std::string_view keyExpr, std::string_view forExpr) {
  return keyExpr.size() + 1 + forExpr.size() + 1 <= kExpressionPool;
}

void writeTagHeader(const TagHeader& h, char out[kHeaderSize]) {
  assert(expressionsFit(h.keyExpr, h.forExpr));
  std::memset(out, 0, kHeaderSize);
  putLe32(out + 0, h.root);
  putLe32(out + 4, h.freeList);
  putBe32(out + 8, h.counter);
  putLe16(out + 12, static_cast<std::uint32_t>(h.keyLength));
  out[14] = static_cast<char>(h.options);
  out[15] = static_cast<char>(h.signature);
  std::memcpy(out + 24, kOwnMark, 4);
  out[28] = static_cast<char>(h.keyType);
  out[29] = static_cast<char>(h.collation);
  putLe16(out + 502, h.descending ? 1 : 0);
  const auto keyLen = static_cast<std::uint32_t>(h.keyExpr.size());
  const auto forLen = static_cast<std::uint32_t>(h.forExpr.size());
  putLe16(out + 504, keyLen + 1);
  putLe16(out + 506, forLen + 1);
  putLe16(out + 508, 0);
  putLe16(out + 510, keyLen + 1);
  std::memcpy(out + 512, h.keyExpr.data(), keyLen);
  std::memcpy(out + 512 + keyLen + 1, h.forExpr.data(), forLen);
}

namespace {

// A text of the pool: from pos, at most len bytes, up to the first NUL.
std::string poolText(const char* pool, std::uint32_t pos, std::uint32_t len) {
  std::string_view text(pool + pos, len);
  const std::size_t nul = text.find('\0');
  return std::string(nul == std::string_view::npos ? text : text.substr(0, nul));
}

}  // namespace

bool readTagHeader(const char in[kHeaderSize], TagHeader& h, std::string& why) {
  h.root = getLe32(in + 0);
  h.freeList = getLe32(in + 4);
  h.counter = getBe32(in + 8);
  h.keyLength = getLe16(in + 12);
  h.options = static_cast<std::uint8_t>(in[14]);
  h.signature = static_cast<std::uint8_t>(in[15]);
  h.ownMark = std::memcmp(in + 24, kOwnMark, 4) == 0;
  h.keyType = KeyType::Unknown;
  if (h.ownMark) {
    const char t = in[28];
    if (t == 'C' || t == 'N' || t == 'D' || t == 'L') h.keyType = static_cast<KeyType>(t);
  }
  h.descending = getLe16(in + 502) != 0;
  if (h.keyLength < 1 || h.keyLength > kMaxKeyLength) {
    why = "key length " + std::to_string(h.keyLength) + " out of range 1.." + std::to_string(kMaxKeyLength);
    return false;
  }
  if ((h.options & kOptionCompact) == 0) {
    why = "index options " + std::to_string(h.options) + " without the compact bit (32)";
    return false;
  }
  if (h.ownMark && fixedKeyLength(h.keyType) != 0 && fixedKeyLength(h.keyType) != h.keyLength) {
    why = std::string("key length ") + std::to_string(h.keyLength) + " for a " +
          static_cast<char>(h.keyType) + " tag";
    return false;
  }
  const std::uint32_t forPos = getLe16(in + 504);
  const std::uint32_t forLen = getLe16(in + 506);
  const std::uint32_t keyPos = getLe16(in + 508);
  const std::uint32_t keyLen = getLe16(in + 510);
  if (keyPos + keyLen > kExpressionPool || forPos + forLen > kExpressionPool) {
    why = "expression lengths past the expression pool";
    return false;
  }
  h.keyExpr = poolText(in + 512, keyPos, keyLen);
  h.forExpr = (h.options & kOptionFor) || forLen > 1 ? poolText(in + 512, forPos, forLen) : "";
  h.collation = h.ownMark ? static_cast<std::uint8_t>(in[29]) : kCollationBytes;
  // A collated tag of a key that calls Descend() holds keys of an earlier form of Descend() (each
  // byte mapped to a mirrored weight) that no engine computes now: its type is not trusted, so the
  // table asks for the tag to be built again.
  if (h.ownMark && h.keyType == KeyType::Character && h.collation == kCollationEswin && callsDescend(h.keyExpr))
    h.keyType = KeyType::Unknown;
  return true;
}

// =============================================================================================
// Leaf (exterior) node, 512 bytes
//
//   OFFSET SIZE MEANING
//      0     2  attributes: 2 leaf, 3 leaf that is the root
//      2     2  number of keys
//      4     4  offset of the left sibling, -1 none
//      8     4  offset of the right sibling, -1 none
//     12     2  free bytes of the key area (488 - entries - stored key bytes)
//     14     4  record number mask
//     18     1  duplicate count mask
//     19     1  trailing count mask
//     20     1  bits of the record number (R)
//     21     1  bits of the duplicate count (D)
//     22     1  bits of the trailing count (T)
//     23     1  bytes of one entry (E)
//     24   488  entries from the front, stored key bytes from the back
//
// Entry i, at 24 + i*E, is an E-byte little-endian number: bits 0..R-1 the record number, the next
// D bits the duplicate count (leading bytes taken from the previous key), the next T bits the
// trailing count (pad bytes left off the end). Key i stores keyLength - dup - trail bytes, placed
// right before those of key i-1, key 0's ending at the end of the page.
//
// Worked example, key length 10 (D = T = 4, E = 3, R = 16), "ALFA" record 1 then "ALMA" record 2:
//   @0  02 00  02 00  FF FF FF FF  FF FF FF FF  DC 01  FF FF 00 00  0F  0F  10 04 04 03
//   @24 01 00 60      record 1, dup 0, trail 6  (0x600001)
//   @27 02 00 62      record 2, dup 2, trail 6  (0x620002)
//   @506 "MA"  @508 "ALFA"                      free = 488 - 6 - 2 - 4 = 476 (0x01DC)
//
// Interior node, 512 bytes
//
//   OFFSET SIZE MEANING
//      0     2  attributes: 0 interior, 1 interior that is the root
//      2     2  number of keys
//      4     4  offset of the left sibling, -1 none
//      8     4  offset of the right sibling, -1 none
//     12   500  entries of keyLength + 8 bytes: the key (full length, padded), its record number
//               (4 bytes BIG-endian), the child's offset (4 bytes BIG-endian)
//
// Entry i holds the greatest key of child i's subtree (invariant 2 of cdx_tree_p.h).
// Worked example, key length 10, one entry "ALMA" record 2 child 0x600:
//   @0 01 00  01 00  FF FF FF FF  FF FF FF FF  @12 "ALMA      " 00 00 00 02 00 00 06 00
// =============================================================================================

int countBits(int keyLength) {
  int bits = 0;
  for (int n = keyLength; n; n >>= 1) ++bits;
  return bits;
}

int leafEntryBytes(int keyLength, std::uint32_t maxRecno) {
  const int bits = countBits(keyLength);
  int bytes = 3;
  while (bytes * 8 - 2 * bits < 32 && (static_cast<std::uint64_t>(maxRecno) >> (bytes * 8 - 2 * bits)) != 0)
    ++bytes;
  return bytes;
}

int storedKeyBytes(const Node& leaf, int i, char pad) {
  const std::string_view key = leaf.key(i);
  const int trail = trailCount(key, pad);
  if (i == 0) return leaf.keyLength - trail;
  const std::string_view previous = leaf.key(i - 1);
  return leaf.keyLength - trail - dupCount(previous, trailCount(previous, pad), key, trail);
}

namespace {

int countStoredBytes(const Node& leaf, char pad) {
  int total = 0;
  int previousTrail = 0;
  for (int i = 0; i < leaf.count(); ++i) {
    const std::string_view key = leaf.key(i);
    const int trail = trailCount(key, pad);
    const int dup = i == 0 ? 0 : dupCount(leaf.key(i - 1), previousTrail, key, trail);
    total += leaf.keyLength - trail - dup;
    previousTrail = trail;
  }
  return total;
}

}  // namespace

void computeDataBytes(Node& leaf, char pad) {
  leaf.pad = pad;
  leaf.dataBytes = countStoredBytes(leaf, pad);
}

int Node::storedBytes() const {
  if (dataBytes < 0) dataBytes = countStoredBytes(*this, pad);
  return dataBytes;
}

std::uint32_t maxRecno(const Node& node) {
  std::uint32_t m = 0;
  for (std::uint32_t r : node.recnos) m = std::max(m, r);
  return m;
}

int leafBytesUsed(const Node& leaf) {
  return leaf.count() * leafEntryBytes(leaf.keyLength, maxRecno(leaf)) + leaf.storedBytes();
}

// =============================================================================================
// Node decoding and encoding
// =============================================================================================

namespace {

bool validLink(std::uint32_t offset, std::uint32_t limit) {
  return offset == kNoPage || isNodeOffset(offset, limit);
}

std::string hex(std::uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), digits[v & 0xF]);
    v >>= 4;
  } while (v);
  return "0x" + s;
}

bool validSiblings(std::uint32_t left, std::uint32_t right, std::uint32_t pageOffset, std::uint32_t pageLimit,
                   std::string& why) {
  if (validLink(left, pageLimit) && validLink(right, pageLimit) && left != pageOffset && right != pageOffset)
    return true;
  why = "sibling pointers " + hex(left) + "/" + hex(right) + " are not pages of the file";
  return false;
}

// The few bytes of a key part, a word at a time: the compiler's inline copy of a length it cannot
// see starts slowly, and a leaf copies two parts of every key it holds. The spans never overlap.
// The tail is one more word (or half word) ending where the span ends, over bytes already copied.
template <class Word>
void copyWord(char* to, const char* from) {
  Word word;
  std::memcpy(&word, from, sizeof word);
  std::memcpy(to, &word, sizeof word);
}

void copyKeyBytes(char* to, const char* from, int size) {
  if (size >= 8) {
    for (int at = 0; at + 8 <= size; at += 8) copyWord<std::uint64_t>(to + at, from + at);
    copyWord<std::uint64_t>(to + size - 8, from + size - 8);
  } else if (size >= 4) {
    copyWord<std::uint32_t>(to, from);
    copyWord<std::uint32_t>(to + size - 4, from + size - 4);
  } else {
    for (int at = 0; at < size; ++at) to[at] = from[at];
  }
}

// Eight bytes as a little-endian number (one load where the processor is little-endian).
std::uint64_t readLittle64(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  } else {
    std::uint64_t v = 0;
    for (int b = 7; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(p[b]);
    return v;
  }
}

// The layout of a leaf's entries, from its header: each entry is one little-endian number of
// entryBytes bytes holding the record number, then the duplicate count, then the trailing count.
struct LeafLayout {
  int count = 0;
  std::uint32_t recnoMask = 0;
  int recnoBits = 0;
  int dupBits = 0;
  std::uint64_t dupMask = 0;
  std::uint64_t trailMask = 0;
  int entryBytes = 1;
  std::uint64_t entryMask = 0;
  int wideEntries = 0;  // entries that have 8 bytes of the page from their start

  explicit LeafLayout(const char* page)
      : count(getLe16(page + 2)),
        recnoMask(getLe32(page + 14)),
        recnoBits(static_cast<unsigned char>(page[20])),
        dupBits(static_cast<unsigned char>(page[21])),
        dupMask(static_cast<unsigned char>(page[18])),
        trailMask(static_cast<unsigned char>(page[19])),
        entryBytes(static_cast<unsigned char>(page[23])) {
    if (entryBytes >= 1 && entryBytes <= 8) {
      entryMask = entryBytes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (entryBytes * 8)) - 1;
      // (kPageSize - 24 - 8) / entryBytes + 1 for each width, without a division per leaf.
      static constexpr int kWide[9] = {0, 481, 241, 161, 121, 97, 81, 69, 61};
      static_assert(kPageSize == 512, "the table above is for 512-byte pages");
      wideEntries = std::min(count, kWide[entryBytes]);
    }
  }
  // Entry i, read with one 8-byte load where the page has 8 bytes from it (all but the last few
  // entries of a full area), the bytes past it masked off.
  std::uint64_t entry(const char* area, int i) const {
    if (i < wideEntries) return readLittle64(area + i * entryBytes) & entryMask;
    std::uint64_t v = 0;
    for (int b = entryBytes - 1; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(area[i * entryBytes + b]);
    return v;
  }
  int dup(std::uint64_t v, int i) const {
    return i == 0 ? 0 : static_cast<int>((v >> recnoBits) & dupMask);  // the first key has nothing to share
  }
  int trail(std::uint64_t v) const { return static_cast<int>((v >> (recnoBits + dupBits)) & trailMask); }
};

// The entries of a leaf: record numbers, and every count and offset checked against the page, so
// that its keys can later be expanded without a check (expandLeafKeys).
// The layout of a leaf's entries (bit counts, masks, how many fit), checked before any entry is read.
bool checkLeafLayout(const char* page, const LeafLayout& layout, std::string& why) {
  const int count = layout.count;
  const int recnoBits = layout.recnoBits;
  const int dupBits = layout.dupBits;
  const int trailBits = static_cast<unsigned char>(page[22]);
  const int entryBytes = layout.entryBytes;
  if (entryBytes < 1 || entryBytes > 8 || recnoBits > 32 || dupBits > 8 || trailBits > 8 ||
      recnoBits + dupBits + trailBits > entryBytes * 8) {
    why = "leaf entry layout out of range (" + std::to_string(entryBytes) + " bytes, bits " +
          std::to_string(recnoBits) + "/" + std::to_string(dupBits) + "/" + std::to_string(trailBits) + ")";
    return false;
  }
  const std::uint64_t expectRecnoMask = recnoBits == 32 ? 0xFFFFFFFFULL : (1ULL << recnoBits) - 1;
  if (layout.recnoMask != expectRecnoMask || layout.dupMask != (1u << dupBits) - 1 ||
      layout.trailMask != (1u << trailBits) - 1) {
    why = "leaf masks do not match their bit counts";
    return false;
  }
  if (count * entryBytes > kLeafArea) {
    why = std::to_string(count) + " keys in a leaf of at most " + std::to_string(kLeafArea / entryBytes);
    return false;
  }
  return true;
}

// The entries of a leaf gone through one by one, each count and offset checked in turn: for a leaf
// decodeLeafRecnos found wrong, to say which key is wrong and how. False with the reason.
bool explainLeafEntries(const char* page, const LeafLayout& layout, int keyLength, std::string& why) {
  const int count = layout.count;
  const char* area = page + 24;
  int keyEnd = kLeafArea;  // stored key bytes go backwards from here
  const int entriesEnd = count * layout.entryBytes;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t v = layout.entry(area, i);
    const auto recno = static_cast<std::uint32_t>(v & layout.recnoMask);
    const int dup = layout.dup(v, i);
    const int trail = layout.trail(v);
    if (dup + trail > keyLength) {
      why = "key " + std::to_string(i) + ": duplicate " + std::to_string(dup) + " + trailing " +
            std::to_string(trail) + " bytes in a key of " + std::to_string(keyLength);
      return false;
    }
    keyEnd -= keyLength - dup - trail;
    if (keyEnd < entriesEnd) {
      why = "key " + std::to_string(i) + " overlaps the entries of the leaf";
      return false;
    }
    if (recno == 0) {
      why = "key " + std::to_string(i) + " has record number 0";
      return false;
    }
  }
  why = "leaf entries inconsistent";
  return false;
}

// The record numbers of a leaf whose layout checkLeafLayout accepted, into recnos (layout.count of
// them), every entry's byte counts checked against the key length and the area; actualFree gets
// the bytes the area has left. Each leaf a walk passes comes through here: the entries are read
// without a branch each, only the smallest record number and the largest byte count of a key kept,
// and the byte counts summed (as no entry then stores a negative count, the stored keys overlap
// the entries exactly when their sum does); a leaf found wrong is gone through again to say why.
bool decodeLeafRecnos(const char* page, const LeafLayout& layout, int keyLength, std::uint32_t* recnos,
                      int& actualFree, std::string& why) {
  const int count = layout.count;
  if (count == 0) {
    actualFree = kLeafArea;
    return true;
  }
  const int entryBytes = layout.entryBytes;
  const char* area = page + 24;
  const std::uint64_t recnoMask = layout.recnoMask;
  const std::uint64_t dupMask = layout.dupMask;
  const std::uint64_t trailMask = layout.trailMask;
  const int dupShift = layout.recnoBits;
  const int trailShift = layout.recnoBits + layout.dupBits;
  // Entry 0 shares nothing with a key before it.
  const std::uint64_t first = layout.entry(area, 0);
  std::uint32_t lowest = static_cast<std::uint32_t>(first & recnoMask);
  int widest = static_cast<int>((first >> trailShift) & trailMask);
  int dropped = widest;  // bytes of the keys not stored (taken from the key before, or trailing)
  recnos[0] = lowest;
  int i = 1;
#if defined(__SSE2__)
  // Entries of 4 bytes (the usual width up to a million records): four at a time.
  if (entryBytes == 4) {
    const __m128i none = _mm_setzero_si128();
    const __m128i recnoBits = _mm_set1_epi32(static_cast<int>(recnoMask));
    const __m128i dupBits = _mm_set1_epi32(static_cast<int>(dupMask));
    const __m128i trailBits = _mm_set1_epi32(static_cast<int>(trailMask));
    const __m128i dupAt = _mm_cvtsi32_si128(dupShift);
    const __m128i trailAt = _mm_cvtsi32_si128(trailShift);
    const __m128i longest = _mm_set1_epi32(keyLength);
    __m128i zero = none;
    __m128i over = none;
    __m128i sum = none;
    for (; i + 4 <= count; i += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(area + 4 * i));
      const __m128i recno = _mm_and_si128(v, recnoBits);
      const __m128i notStored = _mm_add_epi32(_mm_and_si128(_mm_srl_epi32(v, dupAt), dupBits),
                                              _mm_and_si128(_mm_srl_epi32(v, trailAt), trailBits));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(recnos + i), recno);
      zero = _mm_or_si128(zero, _mm_cmpeq_epi32(recno, none));
      over = _mm_or_si128(over, _mm_cmpgt_epi32(notStored, longest));
      sum = _mm_add_epi32(sum, notStored);
    }
    if (_mm_movemask_epi8(zero) != 0) lowest = 0;
    if (_mm_movemask_epi8(over) != 0) widest = keyLength + 1;
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sum);
    dropped += lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }
#endif
  // Entries with 8 bytes of the area from their start: one load each, the bytes past the entry
  // left in (the fields, checked to fit the entry, never reach them).
  const int wide = layout.wideEntries;
  for (const char* at = area + i * entryBytes; i < wide; ++i, at += entryBytes) {
    const std::uint64_t v = readLittle64(at);
    const auto recno = static_cast<std::uint32_t>(v & recnoMask);
    const int notStored = static_cast<int>(((v >> dupShift) & dupMask) + ((v >> trailShift) & trailMask));
    recnos[i] = recno;
    lowest = std::min(lowest, recno);
    widest = std::max(widest, notStored);
    dropped += notStored;
  }
  for (; i < count; ++i) {
    const std::uint64_t v = layout.entry(area, i);
    const auto recno = static_cast<std::uint32_t>(v & recnoMask);
    const int notStored = layout.dup(v, i) + layout.trail(v);
    recnos[i] = recno;
    lowest = std::min(lowest, recno);
    widest = std::max(widest, notStored);
    dropped += notStored;
  }
  const int stored = count * keyLength - dropped;
  const int entriesEnd = count * entryBytes;
  if (lowest == 0 || widest > keyLength || stored > kLeafArea - entriesEnd)
    return explainLeafEntries(page, layout, keyLength, why);
  actualFree = kLeafArea - entriesEnd - stored;
  return true;
}

bool decodeLeafEntries(const char* page, Node& out, std::string& why) {
  const LeafLayout layout(page);
  if (!checkLeafLayout(page, layout, why)) return false;
  out.recnos.resize(layout.count);
  out.declaredFree = getLe16(page + 12);
  return decodeLeafRecnos(page, layout, out.keyLength, out.recnos.data(), out.actualFree, why);
}

// Expands the keys of keys 0..last of a leaf whose entries decodeLeafEntries accepted, into keys
// (last + 1 keys of keyLength bytes). shared[i], when given, receives how many leading bytes key i
// took from key i - 1 (0 for the first key).
// Answers the key bytes those keys take as encodeLeafPage would store them (Node::dataBytes) when
// the page stores each of them that way, -1 when it does not (a page of another program that
// shares fewer bytes or keeps pad bytes): each key is looked at where its counts end, one or two
// bytes, instead of a pass over the keys when a change first needs the count.
int expandLeafKeys(const char* page, int keyLength, char pad, int last, std::string& keys, std::uint8_t* shared) {
  const LeafLayout layout(page);
  // Room for one key more: a leaf is decoded whole mostly to have a key added to it.
  keys.reserve(static_cast<std::size_t>(last + 2) * keyLength);
  keys.assign(static_cast<std::size_t>(last + 1) * keyLength, pad);
  const char* area = page + 24;
  int keyEnd = kLeafArea;
  char* const out = keys.data();
  bool asEncoded = true;
  int previousTrail = 0;
  for (int i = 0; i <= last; ++i) {
    const std::uint64_t v = layout.entry(area, i);
    const int dup = layout.dup(v, i);
    const int trail = layout.trail(v);
    const int stored = keyLength - dup - trail;
    if (shared) shared[i] = static_cast<std::uint8_t>(dup);
    keyEnd -= stored;
    char* dst = out + static_cast<std::size_t>(i) * keyLength;
    copyKeyBytes(dst, dst - keyLength, dup);
    copyKeyBytes(dst + dup, area + keyEnd, stored);
    // The encoder leaves off every trailing pad byte, and shares all it may with the key before.
    if (trail < keyLength && dst[keyLength - trail - 1] == pad) asEncoded = false;
    if (i > 0) {
      const int limit = keyLength - std::max(previousTrail, trail);
      if (dup > limit || (dup < limit && dst[dup] == dst[dup - keyLength])) asEncoded = false;
    }
    previousTrail = trail;
  }
  return asEncoded ? kLeafArea - keyEnd : -1;
}

template <class Buffer>
void fitRoom(Buffer& buffer, std::size_t room) {
  if (buffer.capacity() == room) return;
  Buffer fitted;
  fitted.reserve(room);
  fitted.assign(buffer.begin(), buffer.end());
  buffer.swap(fitted);
}

}  // namespace

void makeInteriorRoom(Node& node, int more) {
  const std::size_t count = node.children.size();
  const std::size_t wanted = count + static_cast<std::size_t>(more);
  if (node.children.capacity() >= wanted && node.recnos.capacity() >= wanted &&
      node.keys.capacity() >= wanted * static_cast<std::size_t>(node.keyLength))
    return;
  const auto most = static_cast<std::size_t>(maxInteriorKeys(node.keyLength)) + 1;
  const std::size_t entries = std::max(wanted, std::min(most, std::max<std::size_t>(count * 2, 4)));
  fitRoom(node.keys, entries * static_cast<std::size_t>(node.keyLength));
  fitRoom(node.recnos, entries);
  fitRoom(node.children, entries);
}

namespace {

bool decodeInterior(const char* page, Node& out, std::uint32_t limit, std::string& why) {
  const int keyLength = out.keyLength;
  const int count = getLe16(page + 2);
  const int maxKeys = maxInteriorKeys(keyLength);
  if (count > maxKeys) {
    why = std::to_string(count) + " keys in an interior node of " + std::to_string(maxKeys);
    return false;
  }
  if (count == 0) {
    why = "interior node without keys";
    return false;
  }
  // Room for what it holds: a node decoded in a spare leaf would keep that leaf's larger buffers.
  const auto most = static_cast<std::size_t>(maxInteriorKeys(keyLength)) + 1;
  if (out.children.capacity() > most || out.recnos.capacity() > most ||
      out.keys.capacity() > most * static_cast<std::size_t>(keyLength)) {
    fitRoom(out.keys, static_cast<std::size_t>(count) * keyLength);
    fitRoom(out.recnos, static_cast<std::size_t>(count));
    fitRoom(out.children, static_cast<std::size_t>(count));
  }
  out.keys.resize(static_cast<std::size_t>(count) * keyLength);
  out.recnos.resize(count);
  out.children.resize(count);
  const int entry = keyLength + 8;
  for (int i = 0; i < count; ++i) {
    const char* p = page + 12 + i * entry;
    std::memcpy(out.keys.data() + static_cast<std::size_t>(i) * keyLength, p, keyLength);
    out.recnos[i] = getBe32(p + keyLength);
    const std::uint32_t child = getBe32(p + keyLength + 4);
    if (!isNodeOffset(child, limit) || child == out.page) {
      why = "child pointer " + hex(child) + " of key " + std::to_string(i) + " is not a page of the file";
      return false;
    }
    out.children[i] = child;
  }
  return true;
}

// The keys of a decoded node in strictly increasing (key, record) order under compare (nothing
// checked without one). A leaf's key starts with the bytes it shares with the key before it
// (shared), so the order of the two is that of the bytes after them: only those are compared.
bool checkOrder(const Node& n, KeyCompare compare, const std::uint8_t* shared, std::string& why) {
  for (int i = 1; compare && i < n.count(); ++i) {
    const std::size_t skip = shared ? shared[static_cast<std::size_t>(i)] : 0;
    const std::string_view before(n.keys.data() + static_cast<std::size_t>(i - 1) * n.keyLength, n.keyLength);
    const std::string_view key(n.keys.data() + static_cast<std::size_t>(i) * n.keyLength, n.keyLength);
    const int c = compare(before.substr(skip), key.substr(skip));
    if (c > 0 || (c == 0 && n.recnos[i - 1] >= n.recnos[i])) {
      why = "keys " + std::to_string(i - 1) + " and " + std::to_string(i) + " out of order";
      return false;
    }
  }
  return true;
}

bool decodePage(const char* page, std::uint32_t pageOffset, int keyLength, char pad, KeyCompare compare,
                std::uint32_t pageLimit, bool lazy, Node& out, std::string& why) {
  // Every field set again, the buffers kept: a spare node decodes without allocating.
  out.leaf = true;
  out.root = false;
  out.left = out.right = kNoPage;
  out.keys.clear();
  out.recnos.clear();
  out.children.clear();
  out.dataBytes = 0;
  out.declaredFree = out.actualFree = -1;
  out.dirty = false;
  out.keysReady = true;
  out.page = pageOffset;
  out.keyLength = keyLength;
  const std::uint16_t attr = getLe16(page);
  if (attr > 3) {
    why = "node attributes " + hex(attr);
    return false;
  }
  out.leaf = (attr & kAttrLeaf) != 0;
  out.root = (attr & kAttrRoot) != 0;
  out.left = getLe32(page + 4);
  out.right = getLe32(page + 8);
  if (!validSiblings(out.left, out.right, pageOffset, pageLimit, why)) return false;
  if (!(out.leaf ? decodeLeafEntries(page, out, why) : decodeInterior(page, out, pageLimit, why))) return false;
  if (out.leaf) {
    out.pad = pad;
    out.dataBytes = -1;  // counted when a change needs it
    if (lazy) {
      out.keysReady = false;
      return true;
    }
    std::array<std::uint8_t, kLeafArea> shared{};
    if (out.count() > 0)
      out.dataBytes = expandLeafKeys(page, keyLength, pad, out.count() - 1, out.keys, shared.data());
    else
      out.dataBytes = 0;
    return checkOrder(out, compare, shared.data(), why);
  }
  // An interior node's keys are copied as they are; a walk goes by its children alone, so their
  // order is checked when a key is first used.
  if (lazy) {
    out.keysReady = false;
    return true;
  }
  return checkOrder(out, compare, nullptr, why);
}

}  // namespace

bool decodeNode(const char page[kPageSize], std::uint32_t pageOffset, int keyLength, char pad,
                KeyCompare compare, std::uint32_t pageLimit, Node& out, std::string& why) {
  out.image.reset();
  return decodePage(page, pageOffset, keyLength, pad, compare, pageLimit, false, out, why);
}

bool decodeNodeLazily(const char page[kPageSize], std::uint32_t pageOffset, int keyLength, char pad,
                      KeyCompare compare, const TagTree* owner, std::uint32_t pageLimit, Node& out, std::string& why) {
  out.order = compare;
  out.owner = owner;
  const bool ownPage = out.image && page == out.image->bytes;
  if (out.image) out.image->count = 0;
  if (!decodePage(page, pageOffset, keyLength, pad, compare, pageLimit, true, out, why)) return false;
  if (!out.leaf) return true;
  if (!ownPage) {  // a leaf keeps its keys in its page: without one of its own, they are expanded now
    out.image.reset();
    std::array<std::uint8_t, kLeafArea> shared{};
    out.dataBytes =
        out.count() > 0 ? expandLeafKeys(page, keyLength, pad, out.count() - 1, out.keys, shared.data()) : 0;
    out.keysReady = true;
    return checkOrder(out, compare, shared.data(), why);
  }
  LeafImage& image = *out.image;
  image.count = out.count();
  // A leaf with no keys has no record numbers, and an empty vector's data() may be null, which
  // memcpy must not be given even for no bytes.
  if (!out.recnos.empty())
    std::memcpy(image.recnos, out.recnos.data(), out.recnos.size() * sizeof(std::uint32_t));
  return true;
}

bool decodeWalkLeaf(const char page[kPageSize], std::uint32_t pageOffset, int keyLength, char pad,
                    std::uint32_t pageLimit, LeafImage& out, std::uint32_t& left, std::uint32_t& right,
                    std::string& why) {
  out.count = 0;
  const std::uint16_t attr = getLe16(page);
  if (attr > 3 || (attr & kAttrLeaf) == 0) {
    why = "not a leaf (node attributes " + hex(attr) + ")";
    return false;
  }
  left = getLe32(page + 4);
  right = getLe32(page + 8);
  if (!validSiblings(left, right, pageOffset, pageLimit, why)) return false;
  const LeafLayout layout(page);
  int actualFree = 0;
  if (!checkLeafLayout(page, layout, why) ||
      !decodeLeafRecnos(page, layout, keyLength, out.recnos, actualFree, why))
    return false;
  out.keyLength = keyLength;
  out.pad = pad;
  out.count = layout.count;
  return true;
}

void Node::expandKeys() const {
  std::string why;
  if (!leaf) {
    if (!checkOrder(*this, order, nullptr, why)) leafKeysDamaged(owner, page, why);
    keysReady = true;
    return;
  }
  std::array<std::uint8_t, kLeafArea> shared{};
  if (count() > 0) {
    const int asEncoded = expandLeafKeys(image->bytes, keyLength, pad, count() - 1, keys, shared.data());
    if (dataBytes < 0) dataBytes = asEncoded;
  }
  // Keys out of order stay unexpanded: every later use of them meets the damage again.
  if (!checkOrder(*this, order, shared.data(), why)) leafKeysDamaged(owner, page, why);
  keysReady = true;
  // The keys are here now: the page goes, unless a cursor stands on it (a leaf kept for its keys
  // would otherwise hold them twice).
  if (image.use_count() == 1) image.reset();
}

void leafKeyAt(const LeafImage& image, int keyLength, char pad, int i, std::string& out) {
  expandLeafKeys(image.bytes, keyLength, pad, i, out, nullptr);
  out.erase(0, static_cast<std::size_t>(i) * keyLength);
}

void encodeLeafPage(const char* keys, const std::uint32_t* recnos, int count, int keyLength, char pad,
                    bool root, std::uint32_t left, std::uint32_t right, char out[kPageSize]) {
  std::memset(out, 0, kPageSize);
  putLe16(out, kAttrLeaf | (root ? kAttrRoot : 0));
  putLe16(out + 2, static_cast<std::uint32_t>(count));
  putLe32(out + 4, left);
  putLe32(out + 8, right);
  std::uint32_t top = 0;
  for (int i = 0; i < count; ++i) top = std::max(top, recnos[i]);
  const int bits = countBits(keyLength);
  const int entryBytes = leafEntryBytes(keyLength, top);
  const int recnoBits = entryBytes * 8 - 2 * bits;
  const std::uint64_t recnoMask = recnoBits >= 32 ? 0xFFFFFFFFULL : (1ULL << recnoBits) - 1;
  putLe32(out + 14, static_cast<std::uint32_t>(recnoMask));
  out[18] = static_cast<char>((1 << bits) - 1);
  out[19] = static_cast<char>((1 << bits) - 1);
  out[20] = static_cast<char>(recnoBits);
  out[21] = static_cast<char>(bits);
  out[22] = static_cast<char>(bits);
  out[23] = static_cast<char>(entryBytes);
  char* area = out + 24;
  int keyEnd = kLeafArea;
  int previousTrail = 0;
  const std::size_t length = static_cast<std::size_t>(keyLength);
  for (int i = 0; i < count; ++i) {
    const std::string_view key(keys + i * length, length);
    const int trail = trailCount(key, pad);
    const int dup =
        i == 0 ? 0 : dupCount(std::string_view(keys + (i - 1) * length, length), previousTrail, key, trail);
    const int stored = keyLength - dup - trail;
    keyEnd -= stored;
    assert(keyEnd >= (i + 1) * entryBytes);
    std::memcpy(area + keyEnd, key.data() + dup, stored);
    const std::uint64_t v = recnos[i] | static_cast<std::uint64_t>(dup) << recnoBits |
                            static_cast<std::uint64_t>(trail) << (recnoBits + bits);
    for (int b = 0; b < entryBytes; ++b) area[i * entryBytes + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    previousTrail = trail;
  }
  putLe16(out + 12, static_cast<std::uint32_t>(keyEnd - count * entryBytes));
}

// The page changes only where the key goes: its entry is added, the entries after it move by one,
// the key after it is stored again against it (it may share more or fewer bytes with it than with
// the key before), and the stored bytes of the keys after that move by the difference. Every other
// byte stays, so the page equals a new encoding of its keys only when it equalled one before:
// layout, counts, compression and the zeros between entries and keys are checked (or set) first.
bool spliceLeafKey(char page[kPageSize], const Node& decoded, char pad, int i, std::string_view key,
                   std::uint32_t recno) {
  const int count = decoded.count();
  const int keyLength = decoded.keyLength;
  if (i < 0 || i >= count || decoded.dataBytes < 0 || static_cast<int>(key.size()) != keyLength) return false;
  const LeafLayout layout(page);
  if (layout.count != count) return false;
  const std::uint32_t top = std::max(maxRecno(decoded), recno);
  const int bits = countBits(keyLength);
  const int entryBytes = leafEntryBytes(keyLength, top);
  const int recnoBits = entryBytes * 8 - 2 * bits;
  const std::uint64_t recnoMask = recnoBits >= 32 ? 0xFFFFFFFFULL : (1ULL << recnoBits) - 1;
  const auto byteAt = [&](int at) { return static_cast<unsigned char>(page[at]); };
  if (layout.entryBytes != entryBytes || getLe32(page + 14) != static_cast<std::uint32_t>(recnoMask) ||
      byteAt(18) != (1u << bits) - 1 || byteAt(19) != (1u << bits) - 1 || byteAt(20) != static_cast<unsigned>(recnoBits) ||
      byteAt(21) != static_cast<unsigned>(bits) || byteAt(22) != static_cast<unsigned>(bits) || byteAt(1) != 0)
    return false;
  char* const area = page + 24;
  // The first key shares nothing; its entry says so as the encoder writes it.
  if (((layout.entry(area, 0) >> recnoBits) & layout.dupMask) != 0) return false;
  const int used = count * entryBytes + decoded.dataBytes;
  // Where the stored bytes of key i end (they go down from the end of the area, key 0 first).
  int keyEnd = kLeafArea;
  for (int j = 0; j < i; ++j) {
    const std::uint64_t v = layout.entry(area, j);
    keyEnd -= keyLength - layout.dup(v, j) - layout.trail(v);
  }
  const std::uint64_t oldEntry = layout.entry(area, i);
  const int nextTrail = layout.trail(oldEntry);
  const int nextStoredBefore = keyLength - layout.dup(oldEntry, i) - nextTrail;
  const std::string_view next = decoded.key(i);
  const int trail = trailCount(key, pad);
  int dup = 0;
  if (i > 0) {
    const std::string_view previous = decoded.key(i - 1);
    dup = dupCount(previous, trailCount(previous, pad), key, trail);
  }
  const int stored = keyLength - dup - trail;
  const int nextDup = dupCount(key, trail, next, nextTrail);
  const int nextStored = keyLength - nextDup - nextTrail;
  const int grown = stored + nextStored - nextStoredBefore;  // more key bytes stored
  if (used + entryBytes + grown > kLeafArea) return false;
  // The stored bytes of the keys after the two, moved; then the two written from their expanded
  // forms (decoded holds them apart from the page).
  const int dataEnd = kLeafArea - decoded.dataBytes;
  const int restEnd = keyEnd - nextStoredBefore;
  std::memmove(area + dataEnd - grown, area + dataEnd, static_cast<std::size_t>(restEnd - dataEnd));
  std::memcpy(area + keyEnd - stored, key.data() + dup, static_cast<std::size_t>(stored));
  std::memcpy(area + keyEnd - stored - nextStored, next.data() + nextDup, static_cast<std::size_t>(nextStored));
  // The entries from i on move by one; the new one and the next one's are written.
  std::memmove(area + (i + 1) * entryBytes, area + i * entryBytes, static_cast<std::size_t>((count - i) * entryBytes));
  const auto putEntry = [&](int at, std::uint64_t v) {
    for (int b = 0; b < entryBytes; ++b) area[at * entryBytes + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
  };
  putEntry(i, recno | static_cast<std::uint64_t>(dup) << recnoBits |
                  static_cast<std::uint64_t>(trail) << (recnoBits + bits));
  putEntry(i + 1, (oldEntry & recnoMask) | static_cast<std::uint64_t>(nextDup) << recnoBits |
                      static_cast<std::uint64_t>(nextTrail) << (recnoBits + bits));
  const int entriesEnd = (count + 1) * entryBytes;
  const int newDataEnd = dataEnd - grown;
  std::memset(area + entriesEnd, 0, static_cast<std::size_t>(newDataEnd - entriesEnd));
  putLe16(page + 2, static_cast<std::uint32_t>(count + 1));
  putLe16(page + 12, static_cast<std::uint32_t>(newDataEnd - entriesEnd));
  return true;
}

void encodeNode(const Node& node, char pad, char out[kPageSize]) {
  if (node.leaf) {
    encodeLeafPage(node.keyData().data(), node.recnos.data(), node.count(), node.keyLength, pad, node.root,
                   node.left, node.right, out);
    return;
  }
  assert(node.count() <= maxInteriorKeys(node.keyLength));
  std::memset(out, 0, kPageSize);
  putLe16(out, node.root ? kAttrRoot : 0);
  putLe16(out + 2, static_cast<std::uint32_t>(node.count()));
  putLe32(out + 4, node.left);
  putLe32(out + 8, node.right);
  const int keyLength = node.keyLength;
  const int entry = keyLength + 8;
  for (int i = 0; i < node.count(); ++i) {
    char* p = out + 12 + i * entry;
    std::memcpy(p, node.keyData().data() + static_cast<std::size_t>(i) * keyLength, keyLength);
    putBe32(p + keyLength, node.recnos[i]);
    putBe32(p + keyLength + 4, node.children[i]);
  }
}

}  // namespace dbf::cdx
