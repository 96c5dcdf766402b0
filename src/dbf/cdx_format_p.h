// Private to the index engine: the on-disk structures of a compound index file (.cdx) and their
// codecs. Nothing here touches a file; the page store and the trees call these on 512-byte buffers.
//
// The file follows the FoxPro compact compound index format ("Compound Index File Structure
// (.cdx)" and "Compact Index File Structure (.idx)" of the Visual FoxPro documentation), byte for
// byte, so that other readers of that format walk our files:
//
//   - The file is a sequence of 512-byte pages. Every pointer in it is a byte offset of a page.
//   - Offset 0 holds the compound header (two pages): a tag header whose tree is the tag directory,
//     a tree of tag names (10 bytes, blank padded, upper case) whose "record numbers" are the
//     offsets of the tags' own headers. The directory is ordered by the bytes of the names.
//   - Each tag has a tag header (two pages) and a B-tree of interior and leaf nodes.
//   - Multi-byte numbers are little-endian, except the record numbers and child pointers of interior
//     entries and the change counter at offset 8 of a header, which are big-endian.
//
// Conventions of this engine inside that format (other engines ignore them):
//   (1) Creation order: a tag header is always placed at the end of the file, never on a free page,
//       so the order of the tags (order n = the n-th tag created) is the order of their header
//       offsets. Re-creating a tag keeps its header page, so it keeps its order. Readers that list
//       tags by header offset (as the Clipper-compatible engines do) see the same order.
//   (2) Descending tags store their keys in ascending order like any other tag; the descending flag
//       of the header makes every traversal run backwards.
//   (3) One free-page list per file, its head in the compound header; tag headers hold -1 there.
//   (4) The key type and the collation are recorded in reserved bytes of every header written here
//       (offsets 24..29), since the format itself keeps only the key expression. The collation of
//       a character tag is ESWIN, or the byte order for a key that calls Descend() (dbf/key.h).
//   (5) Leaf entries use the bit widths of the node header: 3 bytes at least, and more while the
//       greatest record number of the node does not fit; duplicate and trailing counts take the bits
//       of the key length each. A key shares at most keyLength - max(its trailing count, the previous
//       key's trailing count) leading bytes with the previous key.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/cdx_memory_p.h"
#include "dbf/key.h"

namespace dbf::cdx {

inline constexpr std::uint32_t kPageSize = 512;
inline constexpr std::uint32_t kHeaderSize = 1024;  // a header takes two pages
inline constexpr std::uint32_t kNoPage = 0xFFFFFFFF;
inline constexpr int kLeafArea = 488;      // bytes of a leaf after its 24-byte header
inline constexpr int kInteriorArea = 500;  // bytes of an interior node after its 12-byte header
inline constexpr int kTagNameLength = 10;  // key length of the tag directory
inline constexpr int kExpressionPool = 512;

// Index options (offset 14 of a header).
inline constexpr std::uint8_t kOptionUnique = 0x01;
inline constexpr std::uint8_t kOptionFor = 0x08;
inline constexpr std::uint8_t kOptionCompact = 0x20;
inline constexpr std::uint8_t kOptionCompound = 0x40;
inline constexpr std::uint8_t kOptionStructure = 0x80;

// Node attributes (offset 0 of a node).
inline constexpr std::uint16_t kAttrRoot = 0x01;
inline constexpr std::uint16_t kAttrLeaf = 0x02;

inline constexpr char kOwnMark[4] = {'Z', 'S', 'X', '1'};
inline constexpr std::uint8_t kCollationBytes = 0;  // keys ordered by their bytes (KeyOrder::Bytes)
inline constexpr std::uint8_t kCollationEswin = 1;

// ---------------------------------------------------------------------------------------------
// Byte order helpers
// ---------------------------------------------------------------------------------------------

inline std::uint16_t getLe16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
inline std::uint32_t getLe32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}
inline std::uint32_t getBe32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 24;
}
inline void putLe16(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void putLe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = static_cast<char>(v & 0xFF);
}
inline void putBe32(char* p, std::uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) p[i] = static_cast<char>(v & 0xFF);
}

// ---------------------------------------------------------------------------------------------
// Tag header
// ---------------------------------------------------------------------------------------------

struct TagHeader {
  std::uint32_t root = kNoPage;      // offset of the root node
  std::uint32_t freeList = kNoPage;  // compound header: first free page; tag headers: -1
  std::uint32_t counter = 0;         // change counter (big-endian on disk)
  int keyLength = 0;                 // bytes of every key
  std::uint8_t options = 0;          // kOption* bits
  std::uint8_t signature = 1;        // always 1 in FoxPro files
  bool ownMark = false;              // written by this engine (convention 4)
  KeyType keyType = KeyType::Unknown;
  std::uint8_t collation = kCollationEswin;  // of character keys (convention 4)
  bool descending = false;
  std::string keyExpr;  // key expression text
  std::string forExpr;  // FOR condition text; empty = none
};

// Writes the 1024 bytes of a header. The expressions must fit the pool (expressionsFit).
void writeTagHeader(const TagHeader& header, char out[kHeaderSize]);
// Reads a header; false with the reason when it cannot be one (key length out of range, pool
// lengths past the pool, no compact bit).
[[nodiscard]] bool readTagHeader(const char in[kHeaderSize], TagHeader& out, std::string& why);
bool expressionsFit(std::string_view keyExpr, std::string_view forExpr);

// ---------------------------------------------------------------------------------------------
// Nodes
// ---------------------------------------------------------------------------------------------

class TagTree;
using KeyCompare = int (*)(std::string_view, std::string_view);

// The bytes of a leaf page as read from the file, kept by a leaf whose keys are expanded on first
// use, and shared with the cursors standing on it: a cursor that never asks for its key copies none,
// and still has the key it stood on after the node changed or went.
struct LeafImage {
  char bytes[kPageSize];
  int keyLength = 0;  // of the tag that read it
  char pad = ' ';
  // A leaf's record numbers as decoded (count of them; none for an interior node): a cursor steps
  // along them without looking the node up while the tree is as it was when it stood there.
  int count = 0;
  std::uint32_t recnos[kLeafArea];
};

struct Node;

// A child of an interior node: its page, and the number (Node::id) of the node decoded for it when
// a descent last found it (0: none). That node is the child's only while it is held for that page
// (NodeTable::child): the cache of a tree keeps the memory of every node it made until it goes, so
// the number of a node forgotten since still names a node, one that says it is not the child.
struct ChildRef {
  std::uint32_t page = kNoPage;
  std::uint32_t node = 0;
  ChildRef() = default;
  ChildRef(std::uint32_t childPage) : page(childPage) {}  // NOLINT: a page stands for its child
  operator std::uint32_t() const { return page; }         // NOLINT
};

// A node decoded: keys expanded to their full length (padded), record numbers, child offsets.
//
// A leaf a tree reads from the file is decoded in two parts: its entries (record numbers, and every
// count and offset checked against the page) at once, its keys and their order only when a key is
// first asked for (key(), keyData(), ensureKeys()): a walk in key order needs the record numbers of
// the leaves it passes, not their keys. Such a leaf keeps its page (image) until its keys are
// expanded (unless a cursor stands on it) or it is changed.
struct Node {
  // What a descent reads of every node it passes comes first, in the node's first 96 bytes: the
  // flags, the record numbers, the children and the keys.
  std::uint32_t page = kNoPage;   // offset of the node in the file
  bool leaf = true;               // leaf (exterior) or interior node
  bool root = false;              // root bit of the attributes
  bool dirty = false;             // changed since it was read or written
  // Found in the cache since the cache was last trimmed: a trim forgets the clean leaves that were
  // not, and only when that is not enough the others as well.
  mutable bool recent = false;
  // Leaves whose keys are not expanded yet: the page they come from, the order their keys must be
  // in (null: not checked) and the tree that names the page when they are not.
  mutable bool keysReady = true;
  // Held by the cache of its tree (NodeTable) for its page: a parent's number for it (ChildRef)
  // holds while this is set and page is still the child's.
  bool held = false;
  bool heldAsLeaf = false;
  char pad = ' ';                       // leaves: the byte keys are padded with (for the count)
  int keyLength = 0;
  std::vector<std::uint32_t> recnos;    // record number of each key
  std::vector<ChildRef> children;       // interior nodes: child offset of each key
  // count() keys of keyLength bytes, one after the other. Read through key() / keyData(), or after
  // ensureKeys(): a leaf read by a tree may not have them yet.
  mutable std::string keys;
  std::uint32_t left = kNoPage;   // left sibling on the same level
  std::uint32_t right = kNoPage;  // right sibling on the same level
  // Where the cache that holds it lists it (NodeTable): a trim passes the leaves held, not the file.
  std::uint32_t heldAt = 0;
  std::uint32_t id = 0;  // its number in the cache that made it (NodeTable), from 1
  // Leaves: key bytes the leaf stores after compression (convention 5); below 0 until first asked
  // (storedBytes()): a leaf decoded for a walk or a seek is never asked, and counting costs a pass
  // over every key.
  mutable int dataBytes = 0;
  int declaredFree = -1;                // leaves read from a page: the free-space field
  int actualFree = -1;                  // leaves read from a page: the free space its entries leave
  mutable std::shared_ptr<LeafImage> image;
  KeyCompare order = nullptr;
  const TagTree* owner = nullptr;

  // Names child's node as that of child i (NodeTable::child finds it).
  void setChildNode(int i, const Node& child) { children[static_cast<std::size_t>(i)].node = child.id; }

  int count() const { return static_cast<int>(recnos.size()); }
  // Expands the keys of a leaf read lazily; a leaf whose keys are out of order is damage (Fault).
  void ensureKeys() const {
    if (!keysReady) expandKeys();
  }
  const std::string& keyData() const {
    ensureKeys();
    return keys;
  }
  std::string_view key(int i) const {
    ensureKeys();
    return std::string_view(keys).substr(static_cast<std::size_t>(i) * keyLength, keyLength);
  }
  std::string_view lastKey() const { return key(count() - 1); }
  int storedBytes() const;  // dataBytes, counted on first use

 private:
  void expandKeys() const;
};

// Entries an interior node holds for a key length.
inline int maxInteriorKeys(int keyLength) { return kInteriorArea / (keyLength + 8); }
// Room in an interior node (keyLength set) for entries more than it holds: grown by doubling, as
// the buffers would grow, but never past one entry more than the node may hold (the most a change
// makes it hold before it splits it). Interior nodes stay in memory for good.
void makeInteriorRoom(Node& node, int more);
// Bits of the duplicate and of the trailing count: the bits of the key length.
int countBits(int keyLength);
// Bytes of one leaf entry for a node whose greatest record number is maxRecno.
int leafEntryBytes(int keyLength, std::uint32_t maxRecno);
// Eight bytes of a key, as they lie in memory.
inline std::uint64_t loadKeyWord(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Both counts run over every key a leaf encodes or sizes, and keys of tens of bytes share most of
// them with their neighbours: they go a word at a time, inline in the loops that call them.
// Trailing pad bytes of a key.
inline int trailCount(std::string_view key, char pad) {
  const int n = static_cast<int>(key.size());
  if (n == 0 || key[n - 1] != pad) return 0;
  const std::uint64_t pads = 0x0101010101010101ULL * static_cast<unsigned char>(pad);
  int t = 0;
  while (t + 8 <= n && loadKeyWord(key.data() + n - t - 8) == pads) t += 8;
  while (t < n && key[n - 1 - t] == pad) ++t;
  return t;
}
// Leading bytes a key shares with the previous one in the same leaf (convention 5).
inline int dupCount(std::string_view previous, int previousTrail, std::string_view key, int trail) {
  const int limit = static_cast<int>(key.size()) - std::max(previousTrail, trail);
  int d = 0;
  for (; d + 8 <= limit; d += 8) {
    const std::uint64_t x = loadKeyWord(previous.data() + d) ^ loadKeyWord(key.data() + d);
    if (x != 0) {
      // Bytes in memory order before the first that differs.
      if constexpr (std::endian::native == std::endian::little)
        return d + std::countr_zero(x) / 8;
      else
        return d + std::countl_zero(x) / 8;
    }
  }
  while (d < limit && previous[d] == key[d]) ++d;
  return d;
}
// Key bytes a leaf stores for the key at i (0 for the first key of the leaf: no duplicates).
int storedKeyBytes(const Node& leaf, int i, char pad);
// Recomputes leaf.dataBytes (and keeps pad as the leaf's padding).
void computeDataBytes(Node& leaf, char pad);
// Bytes a leaf takes in its 488-byte area: entries plus stored key bytes.
int leafBytesUsed(const Node& leaf);
std::uint32_t maxRecno(const Node& node);

// Decodes a page. pageLimit is the end of the file: pointers at or past it are damage. False with
// the reason (without file, tag or page: the caller names them) when the page is not a valid node.
// The keys of a valid node are in strictly increasing (key, record) order under compare (not
// checked when compare is null).
[[nodiscard]] bool decodeNode(const char page[kPageSize], std::uint32_t pageOffset, int keyLength, char pad,
                              KeyCompare compare, std::uint32_t pageLimit, Node& out, std::string& why);
// The same, the keys of a leaf and the order of an interior node's keys left for their first use
// (Node::ensureKeys, which then checks their order under compare and reports damage through owner).
// A leaf decoded from out.image's bytes keeps them; one decoded from other bytes is decoded whole.
[[nodiscard]] bool decodeNodeLazily(const char page[kPageSize], std::uint32_t pageOffset, int keyLength, char pad,
                                    KeyCompare compare, const TagTree* owner, std::uint32_t pageLimit, Node& out,
                                    std::string& why);
// A leaf page a walk passes, decoded into out (whose bytes page may be) without a node: its record
// numbers and count, with the checks of decodeNodeLazily on its attributes, sibling pointers (left,
// right) and entries. False with the reason when the page is not a sound leaf, out.count then 0.
[[nodiscard]] bool decodeWalkLeaf(const char page[kPageSize], std::uint32_t pageOffset, int keyLength, char pad,
                                  std::uint32_t pageLimit, LeafImage& out, std::uint32_t& left,
                                  std::uint32_t& right, std::string& why);
// Key i of a leaf page decoded without fault (its counts and offsets are known to be in bounds).
void leafKeyAt(const LeafImage& image, int keyLength, char pad, int i, std::string& out);
// A leaf whose keys, expanded at first use, are out of order: damage of the tree that read it.
[[noreturn]] void leafKeysDamaged(const TagTree* owner, std::uint32_t page, const std::string& why);
// Adds key (keyLength bytes) and recno at i (below decoded.count(): the key after it is there) to
// the leaf page decoded into decoded (keys expanded), in the page's bytes themselves, which become
// those encodeLeafPage writes for the keys with that one added. False, the page untouched, when it
// does not fit, or the page is not laid out as encodeLeafPage would lay out the keys after the
// change (another width of entry, another program's layout or compression): it is then changed
// through its node.
[[nodiscard]] bool spliceLeafKey(char page[kPageSize], const Node& decoded, char pad, int i, std::string_view key,
                                 std::uint32_t recno);
// Encodes a node; a leaf must fit (leafBytesUsed <= kLeafArea), an interior node must hold at most
// maxInteriorKeys entries.
void encodeNode(const Node& node, char pad, char out[kPageSize]);
// Encodes a leaf from count keys of keyLength bytes (one after the other) and their records.
void encodeLeafPage(const char* keys, const std::uint32_t* recnos, int count, int keyLength, char pad,
                    bool root, std::uint32_t left, std::uint32_t right, char out[kPageSize]);

// Page images waiting to be written: their offsets, and one buffer holding 512 bytes for each.
class PageBatch {
 public:
  // A zeroed image for the page at offset; the pointer holds until the next add.
  char* add(std::uint32_t offset) {
    offsets_.push_back(offset);
    images_.resize(images_.size() + kPageSize, '\0');
    return images_.data() + images_.size() - kPageSize;
  }
  void reserve(std::size_t pages) {
    offsets_.reserve(pages);
    images_.reserve(pages * kPageSize);
  }
  // Forgets the images, keeping the memory for the next ones.
  void clear() {
    offsets_.clear();
    images_.clear();
  }
  std::size_t size() const { return offsets_.size(); }
  bool empty() const { return offsets_.empty(); }
  std::uint32_t offset(std::size_t i) const { return offsets_[i]; }
  const char* image(std::size_t i) const { return images_.data() + i * kPageSize; }

 private:
  std::vector<std::uint32_t> offsets_;
  KeyBuffer images_;  // large for a bulk build: huge pages
};

// Comparisons used by the trees: collation for character keys, bytes for the rest and for the tag
// directory.
int compareCollated(std::string_view a, std::string_view b);
int compareBytes(std::string_view a, std::string_view b);

// A page offset that can hold a node: a multiple of 512 past the compound header, before limit.
inline bool isNodeOffset(std::uint32_t offset, std::uint32_t limit) {
  return offset != kNoPage && offset % kPageSize == 0 && offset >= kHeaderSize &&
         static_cast<std::uint64_t>(offset) + kPageSize <= limit;
}

}  // namespace dbf::cdx
