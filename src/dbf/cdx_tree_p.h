// Private to the index engine: the B-tree of one tag (TagTree) and the state of an open index file
// (IndexCore): page cache, free-page list, change counters, tag list.
//
// Invariants of a tag's tree (check() verifies them; the numbers are cited in the code):
//   (1) Every leaf is at the same depth; the root has the root bit, no other node has it.
//   (2) Interior entry i holds the greatest (key, record) of child i's subtree, so a search descends
//       into the first child whose entry is not below what it looks for.
//   (3) The (key, record) pairs of the leaves, read left to right, are strictly increasing: keys in
//       the tag's order (collation for character keys, bytes otherwise), records breaking ties.
//   (4) The nodes of one level are chained by their sibling pointers in that order, -1 at the ends.
//   (5) Interior nodes are never empty; only a root that is a leaf may hold no key.
//   (6) A unique tag holds each key once.
//   (7) A page belongs to one tree, to the free list, or to a header; never to two of them.
//
// Faults: a damaged page or a failed read or write throws Fault inside the engine; every public
// routine of cdx.h catches it and answers it as a CdxResult error. After a fault during a change,
// the unwritten changes are dropped (IndexCore::discardChanges) and the cached pages re-read.
#pragma once

#include <array>
#include <cassert>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbf/cdx.h"
#include "dbf/cdx_format_p.h"
#include "dbf/cdx_memory_p.h"
#include "dbf/cdx_store_p.h"
#include "os/scratch_file.h"

namespace dbf::cdx {

struct Fault {
  Failure error;
};

inline constexpr int kMaxDepth = 64;  // deeper than any real tree: a walk past it is a cycle

// What a search looks for: the first entry that is not below the probe (lower bound), or the first
// that is above it (upper). partial compares only the probe's length of leading bytes, by collation
// weights for character keys. withRecno adds the record number to the comparison.
struct Probe {
  std::string_view key;
  bool partial = false;
  bool upper = false;
  bool withRecno = false;
  std::uint32_t recno = 0;
};

struct PathLevel {
  std::uint32_t page;
  int index;  // child index in an interior node, key index in the leaf
};

// The nodes from the root to a leaf. Fixed room for kMaxDepth levels: searches run millions of
// times and must not allocate; every descent stops at kMaxDepth (checkLevel) before it would grow
// past it.
class Path {
 public:
  void push_back(PathLevel level) {
    assert(size_ < kMaxDepth);
    levels_[static_cast<std::size_t>(size_++)] = level;
  }
  void clear() { size_ = 0; }
  void resize(std::size_t size) { size_ = static_cast<int>(size); }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return static_cast<std::size_t>(size_); }
  PathLevel& back() { return levels_[static_cast<std::size_t>(size_ - 1)]; }
  const PathLevel& back() const { return levels_[static_cast<std::size_t>(size_ - 1)]; }
  PathLevel& operator[](std::size_t i) { return levels_[i]; }
  const PathLevel& operator[](std::size_t i) const { return levels_[i]; }
  const PathLevel* begin() const { return levels_.data(); }
  const PathLevel* end() const { return levels_.data() + size_; }

 private:
  std::array<PathLevel, kMaxDepth> levels_;
  int size_ = 0;
};

class IndexCore;

// Pairs in the order of a tag, one at a time: key points at keyLength bytes that hold until the next
// call.
class PairSource {
 public:
  virtual ~PairSource() = default;
  virtual bool next(const char*& key, std::uint32_t& recno) = 0;
  // At least as many pairs as next() will give; 0 when not known.
  virtual std::size_t countAtMost() const { return 0; }
};

// Pairs already in order in two arrays.
class ArrayPairs final : public PairSource {
 public:
  ArrayPairs(const char* keys, const std::uint32_t* recnos, std::size_t count, std::size_t keyLength)
      : keys_(keys), recnos_(recnos), count_(count), length_(keyLength) {}
  bool next(const char*& key, std::uint32_t& recno) override;
  std::size_t countAtMost() const override { return count_; }

 private:
  const char* keys_;
  const std::uint32_t* recnos_;
  std::size_t count_;
  std::size_t length_;
  std::size_t at_ = 0;
};

// An item of the sort of a build: 16 weight bytes of a key at the step's offset, and the pair's
// index in the run.
struct SortItem {
  std::uint64_t p0;   // weight bytes [offset, offset + 8) of the key, big-endian
  std::uint64_t p1;   // weight bytes [offset + 8, offset + 16)
  std::uint32_t idx;  // index of the pair in the run
};
using SortItems = std::vector<SortItem, LargeAllocator<SortItem>>;

// The pairs of a tag being built, given in any order and taken back in the tag's order: keys in
// collation order when collated (their bytes breaking ties), then record numbers; unique keeps the
// first record of each key, and an exact repeat of a pair is given once.
//
// Memory stays within a budget whatever the number of pairs: they are gathered into a run of at
// most budget bytes (keys, records and the sort's own items); when a run is full it is sorted and
// written to a scratch file (os/scratch_file.h) beside the index, or in the system's temporary
// folder for an index in memory. finish() sorts the last run; when there is only that one the pairs
// are read from memory, otherwise the runs are merged as they are read back, each through a buffer
// of its share of half the budget (at least 64 KB). A failure of the scratch file is a Fault
// (FailureKind::Io); add() and finish() write it, next() reads it.
class SortedPairs final : public PairSource {
 public:
  SortedPairs(bool collated, int keyLength, bool unique, std::size_t budget, std::string scratchBeside,
              std::string fileName);
  ~SortedPairs() override;
  SortedPairs(const SortedPairs&) = delete;
  SortedPairs& operator=(const SortedPairs&) = delete;

  // Room for the pairs expected (at most a run's).
  void reserve(std::size_t pairs);
  // A pair; key holds keyLength bytes.
  void add(const char* key, std::uint32_t recno);
  void finish();
  bool next(const char*& key, std::uint32_t& recno) override;
  std::size_t countAtMost() const override { return added_; }

  std::size_t added() const { return added_; }
  // Runs written to the scratch file (0: the pairs were sorted in memory).
  std::size_t runsWritten() const { return runs_.size(); }

 private:
  struct Run {
    std::uint64_t offset = 0;  // where its pairs start in the scratch file
    std::size_t count = 0;     // its pairs
    std::size_t read = 0;      // pairs read back so far
    std::string buffer;        // pairs read back: key bytes, then the record's 4 bytes
    std::size_t at = 0;        // the pair of the buffer that heads the run
    std::size_t held = 0;      // pairs in the buffer
  };
  // The pair that heads a run in the merge, with the sort weights of its key's bytes: those of a
  // collated key held in its run's slot of keyLength bytes (one head a run at a time), a key of
  // bytes its own. A comparison is then two byte compares, not a table look-up for every byte of
  // keys that share long beginnings.
  struct Head {
    const char* key = nullptr;
    const unsigned char* weights = nullptr;
    std::uint32_t recno = 0;
    std::uint32_t run = 0;
  };

  [[noreturn]] void scratchFault(const std::string& what) const;
  void sortRun();
  void spillRun();
  Head headOf(const char* key, std::uint32_t recno, std::uint32_t run);
  // The pairs of the run in memory in order, after sortRun.
  bool nextOfRun(const char*& key, std::uint32_t& recno);
  bool readHead(std::uint32_t run, Head& head);
  bool headLess(const Head& a, const Head& b) const;
  void pushHead();
  void siftTop();
  void advanceTop();
  bool nextInOrder(const char*& key, std::uint32_t& recno);

  bool collated_;
  int keyLength_;
  bool unique_;
  std::size_t pairBytes_;  // a pair in the scratch file: the key and 4 bytes of record number
  std::string scratchBeside_;
  std::string fileName_;
  std::size_t budget_;
  std::size_t runCapacity_ = 0;  // pairs of a run
  const std::array<unsigned char, 256>& weight_;  // sort weight of each byte (sortWeights)
  // The run being gathered (and, without a scratch file, all of them), reused from run to run.
  KeyBuffer keys_;
  RecnoBuffer recnos_;
  SortItems items_;
  std::size_t added_ = 0;
  bool finished_ = false;
  std::size_t taken_ = 0;  // items of the run in memory given so far
  // Runs on the scratch file and the heap of their heads.
  std::optional<os::ScratchFile> scratch_;
  std::uint64_t scratchEnd_ = 0;
  std::vector<Run> runs_;
  std::vector<Head> heads_;
  std::string headWeights_;  // the weights of the heads' keys (Head), a slot a run
  bool topTaken_ = false;  // the pair on top was given: its run moves on at the next call
  // The last pair given, for repeats.
  std::string last_;
  std::uint32_t lastRecno_ = 0;
  std::size_t given_ = 0;
};

// The decoded nodes of one tree, by page number: chunks of 128 slots made on demand, so a lookup
// is two indexed loads (a hash table of pointers cost a third of a seek's time in cache misses).
// A chunk is small because a tree is made with every open of its index and holds a few nodes
// before it goes: a chunk is cleared when made, and a chunk of 1024 slots cost more to clear than
// the open's look-ups.
// The nodes held are also listed one after the other, leaves apart from interior nodes: a trim
// goes through the leaves, not through the chunks, which span the whole file however few nodes
// are kept (a tag of millions of keys with a few thousand leaves kept spread over it had a trim
// look at every slot of the file), nor through the interior nodes, which stay.
// Nodes it forgets are kept as spares (with their buffers) for the next decodes, up to as many as
// it held and at most kMaxSpare: a walk decodes each leaf into memory already touched instead of
// allocating (and faulting in) fresh memory for every leaf it passes.
// The nodes themselves are made in blocks the table owns, each numbered once (Node::id), and their
// memory stays until the table goes: an interior node names the nodes of its children by number
// (ChildRef), and a descent finds a child's node from there, two loads in memory few enough to stay
// near the processor, instead of looking its page up in slots spread over the whole file. A node
// forgotten, its buffers freed past the spares, is made again in the same memory.
class NodeTable {
 public:
  NodeTable() = default;
  NodeTable(const NodeTable&) = delete;
  NodeTable& operator=(const NodeTable&) = delete;

  Node* find(std::uint32_t page) const {
    const std::size_t i = page / kPageSize;
    const std::size_t c = i >> kChunkBits;
    if (c >= chunks_.size() || !chunks_[c]) return nullptr;
    return chunks_[c]->slots[i & kChunkMask];
  }
  // Asks the processor for the nodes named by the children of an interior node of few entries
  // (long keys): the search of its keys then waits for them at the same time, and the child it
  // picks is at hand. Nodes of many entries have them asked for by no one: most would be wasted.
  // Leaves come and go from the cache: whether one is held is known from its slot, asked for with
  // the node it had.
  void prefetchChildren(const Node& parent, bool leaves) const {
    if (parent.children.size() > kPrefetchedChildren) return;
    for (const ChildRef& ref : parent.children) {
      if (leaves) {
        const std::size_t i = ref.page / kPageSize;
        const std::size_t c = i >> kChunkBits;
        if (c < chunks_.size() && chunks_[c])
          prefetchLine(reinterpret_cast<const char*>(&chunks_[c]->slots[i & kChunkMask]));
      }
      if (ref.node == 0) continue;
      const char* const at = reinterpret_cast<const char*>(numbered(ref.node));
      prefetchLine(at);                    // its page, flags, record numbers and children
      if (!leaves) prefetchLine(at + 64);  // its keys
    }
  }
  // The compiler drops a loop of nothing but __builtin_prefetch: the hint is given so that it stays.
  static void prefetchLine(const char* at) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*at));
#else
    __builtin_prefetch(at);
#endif
  }
  static constexpr std::size_t kPrefetchedChildren = 10;
  // The node held for child i of parent when the last descent through parent named it; null
  // otherwise (the child is then looked up by its page).
  Node* child(const Node& parent, int i) const {
    const ChildRef& ref = parent.children[static_cast<std::size_t>(i)];
    if (ref.node == 0) return nullptr;
    Node* const c = numbered(ref.node);
    return c->held && c->page == ref.page ? c : nullptr;
  }
  // node is taken (take()) and becomes the one held for its page.
  Node& put(Node* node);
  void erase(std::uint32_t page);
  void clear();
  std::size_t size() const { return held_[0].size() + held_[1].size(); }
  // The nodes held that were leaves when put.
  std::size_t leaves() const { return held_[1].size(); }
  // A node to decode into: a spare one when there is one. It stays the caller's until put, or given
  // back (giveBack).
  Node* take();
  void giveBack(Node* node) { keep(node); }
  // Forgets the nodes for which drop answers true: every node, or those put as leaves. A chunk
  // left empty goes too (a walk that forgets each leaf it leaves keeps its chunk for the next one).
  template <class Drop>
  void eraseIf(Drop&& drop) {
    eraseListed(held_[0], drop);
    eraseListed(held_[1], drop);
  }
  template <class Drop>
  void eraseLeavesIf(Drop&& drop) {
    eraseListed(held_[1], drop);
  }

 private:
  template <class Drop>
  void eraseListed(std::vector<Node*>& held, Drop& drop) {
    for (std::size_t at = 0; at < held.size();) {
      Node* const n = held[at];
      if (drop(*n))
        forget(n->page, true);  // the last node listed moves to at
      else
        ++at;
    }
  }
  void forget(std::uint32_t page, bool dropEmptyChunk);
  void unlist(Node& node);
  void keep(Node* node);
  Node* numbered(std::uint32_t id) const {
    return &blocks_[(id - 1) >> kBlockBits][(id - 1) & ((std::uint32_t{1} << kBlockBits) - 1)];
  }

  static constexpr int kChunkBits = 7;
  static constexpr std::size_t kChunkSlots = std::size_t{1} << kChunkBits;
  static constexpr std::size_t kChunkMask = kChunkSlots - 1;
  // The slots in use all lie in [low, high).
  struct Chunk {
    std::array<Node*, kChunkSlots> slots{};
    std::size_t used = 0;            // slots holding a node
    std::size_t low = kChunkSlots;   // no node below this slot
    std::size_t high = 0;            // nor at or above this one
  };
  std::vector<std::unique_ptr<Chunk>> chunks_;
  // The nodes in the slots, each at its heldAt of the list of its kind: interior nodes, leaves.
  std::array<std::vector<Node*>, 2> held_;
  static constexpr std::size_t kMaxSpare = 1024;  // a trim of a large cache still gives memory back
  static constexpr std::size_t kSpareImages = 8;  // spares that keep their page image
  std::size_t peak_ = 0;  // most nodes held at once: the spares never outnumber it
  std::vector<Node*> spare_;
  // Nodes forgotten past the spares, their buffers freed, to be made again before new ones.
  std::vector<Node*> unused_;
  static constexpr int kBlockBits = 6;
  std::vector<std::unique_ptr<Node[]>> blocks_;  // every node made, 64 to a block (10 KB)
  std::uint32_t made_ = 0;
};

class TagTree {
 public:
  TagTree(IndexCore& core, std::string name, std::uint32_t headerOffset, TagHeader header, bool directory);

  const std::string& name() const { return name_; }
  bool isDirectory() const { return directory_; }
  bool collated() const { return collated_; }
  char pad() const { return pad_; }
  int keyLength() const { return header_.keyLength; }
  KeyType keyType() const { return directory_ ? KeyType::Character : header_.keyType; }
  bool descending() const { return header_.descending; }
  bool unique() const { return (header_.options & kOptionUnique) != 0; }
  std::uint32_t headerOffset() const { return headerOffset_; }
  const TagHeader& header() const { return header_; }
  std::uint64_t version() const { return version_; }
  bool alive() const { return alive_; }
  // The same, for a cursor that looks at them at every step without calling in.
  const std::uint64_t& versionCounter() const { return version_; }
  const bool& aliveFlag() const { return alive_; }
  // A tree killed also moves on its version: a cursor that looks at the version alone at each step
  // (CdxCursor::walkStep) then steps no more through it.
  void kill() {
    alive_ = false;
    ++version_;
  }

  // The header as read from the file (refresh): drops the cache when the tag changed.
  void resetHeader(const TagHeader& header, bool dropCache);
  void setHeader(const TagHeader& header);
  bool headerChanged() const { return headerChanged_; }
  void markHeaderWritten() { headerChanged_ = false; }
  void bumpCounter() { ++header_.counter; }

  int compare(std::string_view a, std::string_view b) const { return compare_(a, b); }
  int compareTo(std::string_view key, std::uint32_t recno, const Probe& probe) const;
  bool matches(std::string_view key, const Probe& probe) const;  // key part only

  // The node at a page (read, decoded and cached on first use). Throws Fault. walking: read for a
  // walk along the leaves (IndexCore::readPage).
  Node& node(std::uint32_t page, bool walking = false);
  // The same for a search, which uses the keys at once: a node not cached yet is decoded whole.
  Node& keyedNode(std::uint32_t page);
  // The node at a page when it is decoded already; nullptr otherwise (reads nothing, never throws).
  const Node* cachedNode(std::uint32_t page) const { return cache_.find(page); }
  [[noreturn]] void damaged(std::uint32_t page, const std::string& why) const;

  // Searches; each answers false when there is no such entry (path left empty).
  bool seek(const Probe& probe, Path& path);
  bool first(Path& path);
  bool last(Path& path);
  // Steps along the leaves; false at the end (path unchanged).
  bool next(Path& path);
  bool prev(Path& path);
  const Node& leafOf(const Path& path) { return node(path.back().page); }
  // A walk left the leaf at page for good (see leaveLeaf).
  void leftLeaf(std::uint32_t page) { leaveLeaf(page); }

  // Maintenance (invariants kept). insert answers false for a pair already there or a key a unique
  // tag holds; remove answers false for a pair not there.
  bool insert(std::string_view key, std::uint32_t recno);
  bool remove(std::string_view key, std::uint32_t recno);

  // A new tree from sorted pairs (bulk build); the old pages must have been released. Its pages are
  // written as they are made, a batch at a time.
  void build(PairSource& pairs);
  void build(const char* keys, const std::uint32_t* recnos, std::size_t count);
  // Releases every page of the tree; a damaged tree gives back what could be reached. pages: the
  // tree's pages as pagesOfTree found them, freed without reading the tree again.
  void releaseAll(const std::vector<std::uint32_t>* pages = nullptr);
  // Every page of the tree, in the order releaseAll frees them; nullopt when the tree is damaged
  // (releaseAll then walks it again and frees what it reaches). Reads through the view of a large file.
  std::optional<std::vector<std::uint32_t>> pagesOfTree();

  // Cache control. dropCache forgets every node (dirty ones included) and bumps the version.
  void dropCache();
  // Forgets every clean leaf (all), or the clean nodes, interior ones too, not found in the cache
  // since the last such trim.
  void trimCache(bool all = true);
  std::size_t cachedNodes() const { return cache_.size(); }
  std::size_t cachedLeaves() const { return cache_.leaves(); }
  // Encodes the dirty nodes into page images and marks them clean.
  void collectDirty(PageBatch& pages);
  // The same in parts: the pages of the dirty nodes (a page may come twice), the image of one of
  // them (nothing for a page no longer dirty), and the list forgotten once every one is written.
  void listDirty(std::vector<std::pair<std::uint32_t, TagTree*>>& out);
  void encodeDirty(std::uint32_t page, PageBatch& pages);
  void dirtyWritten() { dirtyPages_.clear(); }
  bool hasDirtyNodes() const { return !dirtyPages_.empty(); }
  bool changed() const { return changed_; }
  void clearChanged() { changed_ = false; }

  // Positions of leaves for key numbers: built once per version with one walk of the leaves.
  struct LeafIndex {
    std::uint64_t version = ~0ULL;
    std::vector<std::uint32_t> pages;
    std::vector<std::uint64_t> before;  // keys in the leaves before leaf i
    std::unordered_map<std::uint32_t, std::size_t> at;
    std::uint64_t total = 0;
  };
  const LeafIndex& leafIndex();

  // Depth of the leaves (root = depth 0), -1 until a walk finds it.
  int height() const { return height_; }

 private:
  friend class TreeChecker;
  int firstNotBelow(const Node& n, const Probe& probe) const;
  void checkLevel(const Node& n, int depth);
  Node& newNode(bool leaf);
  // The tree's pages, root first, depth first (the order releaseAll frees them in); false, with the
  // pages reached, when a damaged node stops the walk.
  bool walkPages(std::vector<std::uint32_t>& pages);
  void markDirty(Node& n);
  void freeNode(Node& n);
  void touch();
  void leafInsert(Node& leaf, int i, std::string_view key, std::uint32_t recno);
  void leafErase(Node& leaf, int i);
  void setEntry(Node& parent, int i, Node& child, bool& changed);
  void insertEntry(Node& parent, int i, Node& child);
  void eraseEntry(Node& parent, int i);
  bool overflows(const Node& n) const;
  // atEnd: the entry that overflowed n is its last and n is the last node of its level (keys
  // arriving in order): n stays full and the new node takes that entry alone, as a build fills it.
  std::uint32_t split(Node& n, bool atEnd = false);
  bool shiftToSibling(Node& n, std::uint32_t parentPage, int at);
  void growRoot(Node& left, Node& right);
  void shrinkRoot();
  bool canMerge(const Node& a, const Node& b) const;
  void mergeInto(Node& a, Node& b);
  void unlink(Node& n);
  void leaveLeaf(std::uint32_t page);
  bool descendLeftmost(Path& path, std::uint32_t page);
  bool descendRightmost(Path& path, std::uint32_t page);
  // An insertion into a leaf not decoded, made in its kept page (IndexCore::keptPageToChange): Done,
  // or Present (the pair is there already), or No when the page is no leaf, is not kept, or the key
  // does not fit there or goes last (its parent's entry changes): the insertion then goes through
  // the node, which finds the leaf decoded already when this decoded it.
  enum class Spliced { No, Done, Present };
  Spliced spliceInsert(std::uint32_t page, int depth, std::string_view key, std::uint32_t recno, const Probe& probe);

  IndexCore& core_;
  std::string name_;
  std::uint32_t headerOffset_;
  TagHeader header_;
  bool directory_;
  bool collated_;
  char pad_;
  KeyCompare compare_;
  NodeTable cache_;
  std::shared_ptr<LeafImage> spareImage_;  // a page image no node holds, for the next leaf read
  Node* scratch_ = nullptr;                // the leaf spliceInsert decodes to search, reused
  std::vector<std::uint32_t> dirtyPages_;  // pages marked dirty since the last write
  std::uint64_t version_ = 1;
  int height_ = -1;
  bool alive_ = true;
  bool changed_ = false;        // changed since the last write of changes
  bool headerChanged_ = false;  // header to be written
  LeafIndex leafIndex_;
};

// What a tag build holds in memory at most for its pairs (SortedPairs): a tag of a million 49-byte
// keys sorts in six runs. With the program itself, the table's pages of the scan and the levels
// being written, a build of any size then stays within 24 MB of resident memory (the arrays are
// mapped in 2 MB pages, so they hold up to one more of those each than their bytes).
inline constexpr std::size_t kDefaultBuildBudget = std::size_t{14} << 20;

// Key bytes of an interior node a search asks the processor for before it compares (TagTree::firstNotBelow).
inline constexpr std::size_t kPrefetchedKeyBytes = 1024;
// Decoded leaves an index keeps (IndexCore::trimCaches), besides its interior nodes.
inline constexpr std::size_t kDefaultCacheNodes = 16384;
// Pages an index keeps as read besides its decoded nodes (IndexCore::keptPage): 78 MiB at most,
// taken a chunk of kKeptChunkPages (64 KB) at a time as pages are kept.
inline constexpr std::size_t kKeptPages = 160000;
inline constexpr std::size_t kKeptChunkPages = 128;
// Parked pages (IndexCore::parkPage) leave at least one kept page in kCleanKeptShare clean.
inline constexpr std::size_t kCleanKeptShare = 16;
// A write of parked pages (IndexCore::writeParkedPages) takes along up to kJoinGap pages between
// two of them, in writes of kMostJoined bytes at most; bytes it must read first are read for a span
// of kLeastJoinedRuns runs of parked pages or more.
inline constexpr std::uint32_t kJoinGap = 16;
inline constexpr std::uint32_t kMostJoined = 128 * 1024;
inline constexpr std::size_t kLeastJoinedRuns = 3;
// Dirty pages a write of changes encodes and writes at a time.
inline constexpr std::size_t kWriteBatchPages = 1024;

class IndexCore {
 public:
  IndexCore(std::unique_ptr<PageStore> store, std::string fileName, std::string winPath, os::ShareMode share,
            os::AccessMode access);

  // File state
  bool isOpen() const { return open_; }
  bool isReadOnly() const { return store_->isReadOnly(); }
  bool isShared() const { return share_ == os::ShareMode::Shared; }
  const std::string& fileName() const { return fileName_; }
  const std::string& winPath() const { return winPath_; }
  os::ShareMode share() const { return share_; }
  os::AccessMode access() const { return access_; }
  PageStore& store() { return *store_; }
  std::uint32_t pageLimit() const { return fileEnd_; }
  std::uint32_t counter() const { return compound_.counter; }
  std::uint32_t freeHead() const { return freeHead_; }

  // A new empty index (compound header and empty directory), or the tags of an existing one.
  void initializeEmpty();
  void load();

  // Pages. A page read goes through a read window: the aligned run of kWindowSize bytes around it
  // (or the whole file when it is small) is read at once, so the neighbouring pages a load or a
  // descent asks next cost no further call; windows that follow each other grow (a walk), and
  // reads that land all over a large file, whose windows serve nothing else, take their page alone.
  // The window is forgotten at every write of ours and whenever the header says another program
  // changed the file, as the decoded nodes are.
  static constexpr std::uint32_t kWindowSize = 4096;
  static constexpr std::uint32_t kLargestWindow = 65536;  // reads that follow each other grow up to this
  static constexpr std::uint32_t kWholeFileWindow = 32768;  // files up to this size are read whole
  void readBytes(std::uint32_t offset, char* out, std::size_t size, const std::string& what);
  // kPageSize bytes, named "page N" if they fail; walking: from a view of the file when it is large.
  // Answers true when the bytes came from a kept page marked checked (markChecked, parkPage): its
  // keys' order was checked when it was decoded whole, or this index wrote it, so a search need not
  // check it again.
  bool readPage(std::uint32_t page, char* out, bool walking);
  // While off, pages read are not kept: a pass over the whole file (checkIndex) reads each page
  // once, and keeping them filled the kept pages' bound for nothing.
  void setKeepingReads(bool keep) { keepsReads_ = keep; }
  void markChecked(std::uint32_t page);
  // Forgets what is kept of a page found damaged.
  void forgetPage(std::uint32_t page) { forgetKeptPages(page, kPageSize); }
  // A hint that the page at offset will be read soon (a walk's next leaf): its bytes are brought
  // towards the processor where a view of the file holds them. Reads nothing, never fails.
  void prefetchPage(std::uint32_t page) {
    if (page != kNoPage && fileEnd_ > kLargestWindow) store_->prefetchView(page, kPageSize);
  }
  void dropWindow() {
    oldPages_.clear();
    window_.clear();
    idleWindows_ = 0;
    dropKeptPages();
  }
  std::size_t windowReads() const { return windowReads_; }  // reads made to fill the window
  std::uint32_t allocatePage();
  std::uint32_t allocateHeader();  // two pages at the end of the file (creation order, convention 1)
  void releasePage(std::uint32_t page);
  void writePages(const PageBatch& pages);
  [[noreturn]] void ioFault(const std::string& what) const;
  [[noreturn]] void damagedHeader(const std::string& what) const;

  // Tags
  TagTree& directory() { return *directory_; }
  const std::vector<std::shared_ptr<TagTree>>& tags() const { return tags_; }
  std::shared_ptr<TagTree> tagByOrder(int order) const;
  std::shared_ptr<TagTree> tagByName(std::string_view name) const;  // case-insensitive
  // A tag (new, or replacing the one of that name) built from pairs gathered and finished.
  void createTag(const TagSpec& tagSpec, SortedPairs& pairs);
  // The tags of these names are to be built again one after the other, nothing else changing the
  // index meanwhile: the pages of their trees are found now, before the first build writes
  // anything (a small file is read at once for all of them, and a write drops what was read), and
  // each build frees them without reading its tree again. Only while the trees are as found here,
  // and the whole file's worth of nodes fits within the bound of decoded nodes.
  void holdOldPages(const std::vector<std::string>& names);
  // Whether a tag of that description orders its keys by collation.
  static bool collatedTag(const TagSpec& tagSpec);
  // Bytes a tag build keeps its pairs in before it sorts them in runs on a scratch file.
  std::size_t buildBudget() const { return buildBudget_; }
  void setBuildBudget(std::size_t bytes) { buildBudget_ = bytes; }
  void deleteTag(const std::string& upperName);

  // Changes
  void beginUpdate() { ++updateDepth_; }
  bool endUpdate() { return updateDepth_ > 0 && --updateDepth_ == 0; }
  bool inUpdate() const { return updateDepth_ > 0; }
  void flush();              // writes every pending change; throws Fault
  void prepareChange();      // shared: catches up with other programs before a change
  void afterChange();        // flushes unless an update is open
  void discardChanges();     // after a fault: forget what was not written, re-read
  // Writes image (a whole index built in memory, its tag headers at tagHeaders) over the file in
  // place and reads it again (cdx_core.cpp says how other holders come to drop what they cached).
  void overwrite(std::string image, const std::vector<std::uint32_t>& tagHeaders);
  bool refresh(bool force);  // re-reads the header; true when the file changed
  // Reads the header only (no lock, no size) and tells whether it differs from the one we know:
  // false means no other program finished a change since we last looked.
  bool headerMoved();
  // Forgets clean leaves once the cache passes its limit. With mayWrite (inside a routine that
  // changes the index, whose failure discards the group), an open update group first writes its
  // changes so far, so that its dirty nodes can go too: memory stays bounded however long it runs.
  void trimCaches(bool mayWrite = false);
  // Whether a trim may park dirty nodes now (trimCaches inside an update group that may write).
  bool isParking() const { return parking_; }
  // Keeps the image of a changed page among the kept pages, to be written by the next flush (or
  // sooner, when parked pages fill all but a sixteenth of the kept pages): a trim forgets a changed
  // node this way without a write of its own, and a page changed again and again is written once.
  void parkPage(std::uint32_t page, const char* image);
  void setCacheLimit(std::size_t nodes) { cacheLimit_ = trimAt_ = std::max<std::size_t>(nodes, 1); }
  std::size_t cachedNodes() const;
  // The decoded nodes fill their bound: a leaf decoded now would be forgotten before it is used
  // again, unless it is used at once.
  bool cacheAtLimit() const { return cachedNodes() >= cacheLimit_; }
  // The kept image of a page, to be changed where it lies (read and kept first when it is not yet):
  // nullptr when the page cannot be kept (a small file, no room). checked as readPage answers it.
  // The caller changes at most those bytes, then calls parkChanged, before anything else is read.
  char* keptPageToChange(std::uint32_t page, bool& checked);
  // The kept image of the page was changed: parked, as parkPage would park it.
  void parkChanged(std::uint32_t page);
  // The memory the kept pages hold now, and the most pages kept (kKeptPages unless set).
  std::size_t keptPageBytes() const { return keptChunks_.size() * kKeptChunkPages * kPageSize; }
  void setKeptPageLimit(std::size_t pages);
  void close();

 private:
  // fresh: straight from the file, past the window (what must show another program's changes).
  void readCompound(TagHeader& out, bool fresh);
  void reloadTags(bool dropAll, bool newDirectory = false);
  std::vector<std::pair<std::string, std::uint32_t>> readDirectoryEntries();
  bool hasPendingChanges() const;
  // A file larger than the pages it may keep (and than a window): the pages it misses are copied
  // from its view (readPage).
  bool viewsPages() const {
    return keptLimit_ > 0 && fileEnd_ > kLargestWindow && fileEnd_ / kPageSize > keptLimit_;
  }
  // Parked pages are written once they leave fewer than a sixteenth of the kept pages clean. Each
  // write of them rewrites the stretches of the file around them (writeParkedPages): pages changed
  // all over an index larger than the kept pages lie a few apart, and a write of twice as many
  // pages covers about the same stretches, so the longer they wait, the fewer bytes an update
  // moves in all. They are the pages changed lately, the ones the next changes look for, so
  // the reads do not grow either.
  bool parkedFull() const { return parkedPages_ >= keptLimit_ - keptLimit_ / kCleanKeptShare; }
  // Writes the parked pages (they stay kept, clean).
  void writeParkedPages();
  // Reads straight from the file, past the window: for what must show another program's changes.
  void readFresh(std::uint32_t offset, char* out, std::size_t size, const std::string& what);
  template <class What>
  void readBytesOf(std::uint32_t offset, char* out, std::size_t size, bool mayView, What what);
  // forget: the kept pages in the range go (they no longer show the file); false when the caller
  // wrote those very images (parked pages). The window takes what is written where it covers it.
  void write(std::uint64_t offset, std::string_view data, const std::string& what, bool forget = true);

  std::unique_ptr<PageStore> store_;
  std::string fileName_;
  std::string winPath_;
  os::ShareMode share_;
  os::AccessMode access_;
  bool open_ = true;
  TagHeader compound_;                          // the header at offset 0
  std::shared_ptr<TagTree> directory_;          // its tree: tag names -> header offsets
  std::vector<std::shared_ptr<TagTree>> tags_;  // creation order
  std::uint32_t fileEnd_ = 0;                   // end of the file including pages not yet written
  std::uint32_t freeHead_ = kNoPage;
  std::unordered_map<std::uint32_t, std::uint32_t> pendingFree_;  // freed, not yet written: next
  bool compoundChanged_ = false;
  int updateDepth_ = 0;
  // Decoded leaves an index keeps before it forgets those not in use: up to about 2 KB each for
  // 49-byte keys (a leaf's keys expanded, its record numbers, the node), so some 30 MB at the
  // bound however large the tables. Past it, an update group parks its changed leaves among the
  // kept pages (parkPage). The memory goes to the kept pages rather than here: a page kept is 512
  // bytes, a decoded leaf three or four times that, and a leaf of a tag that takes its keys at
  // random places is changed once in a long while. With both at their bounds, the leaves of the
  // four tags of a table of several million records, two of them taking keys at random places,
  // are mostly found in memory, and decoded from there when changed (a tag of a million 49-byte
  // keys has some 30000 to 43000 leaves). The interior nodes stay besides: a few for every hundred
  // leaves, some 40 MB of them for five million 49-byte keys.
  std::size_t cacheLimit_ = kDefaultCacheNodes;
  std::size_t trimAt_ = kDefaultCacheNodes;  // cached nodes that make trimCaches look for clean leaves
  std::size_t buildBudget_ = kDefaultBuildBudget;
  // Pages searches and changes read lately, as read (keptLimit_ at most, the oldest replaced first):
  // a leaf the decoded nodes no longer hold is decoded again from here instead of read again. Three
  // or four of these fit in the memory of one decoded leaf, so the four tags of a table of a million
  // records fit whole. Forgotten
  // with the window (another program changed the file, a failed change); a page we write is
  // forgotten as we write it.
  // The slots are taken in order, a chunk of them made (not cleared: a slot is written whole
  // before it is read) when the last one is full: an index is opened for every open of its table,
  // and most opens keep a few pages, never the bound's worth. Once the bound is reached the slots
  // go round, the oldest first. Forgotten pages leave their slots where they are: the chunks stay,
  // and the next pages kept fill the slots from the first again.
  // page -> slot of the pages kept, by page number: a look-up is one load (a hash table cost a
  // node made and freed for every page kept, and a cache miss for every look-up). Four bytes for
  // each page of the file up to the last one kept.
  class SlotOfPage {
   public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    bool empty() const { return count_ == 0; }
    std::uint32_t find(std::uint32_t page) const {
      const std::size_t i = page / kPageSize;
      return i < slots_.size() ? slots_[i] : kNone;
    }
    void set(std::uint32_t page, std::uint32_t slot) {
      const std::size_t i = page / kPageSize;
      if (i >= slots_.size()) slots_.resize(std::max(i + 1, slots_.size() * 2), kNone);
      if (slots_[i] == kNone) ++count_;
      slots_[i] = slot;
    }
    void erase(std::uint32_t page) {
      const std::size_t i = page / kPageSize;
      if (i < slots_.size() && slots_[i] != kNone) {
        slots_[i] = kNone;
        --count_;
      }
    }
    void clear() {
      slots_.clear();
      count_ = 0;
    }

   private:
    std::vector<std::uint32_t> slots_;
    std::size_t count_ = 0;
  };
  SlotOfPage keptSlot_;
  std::vector<std::unique_ptr<char[]>> keptChunks_;             // kKeptChunkPages slots each
  std::vector<std::uint32_t> slotPage_;                         // slot -> page, kNoPage when free
  // slot -> 1 when it holds a parked page (parkPage): newer than the file, written by the next
  // flush; the ring passes over it instead of reusing it.
  std::vector<std::uint8_t> slotDirty_;
  std::vector<std::uint8_t> slotChecked_;  // slot -> 1 when its page's order is known good
  std::size_t parkedPages_ = 0;  // slots holding a parked page
  bool parking_ = false;         // inside trimCaches, which may park dirty nodes
  std::size_t nextSlot_ = 0;
  std::size_t keptLimit_ = kKeptPages;
  bool keepsReads_ = true;  // setKeepingReads
  char* keptSlotBytes(std::size_t slot) const {
    return keptChunks_[slot / kKeptChunkPages].get() + slot % kKeptChunkPages * kPageSize;
  }
  const char* keptPage(std::uint32_t page) const;
  void keepPage(std::uint32_t page, const char* bytes);
  // The slot for a page not kept yet: the next in the ring that holds no parked page; npos when the
  // bound is 0 or every slot looked at holds one.
  std::size_t takeSlot();
  void forgetSlot(std::size_t slot);
  void forgetKeptPages(std::uint64_t offset, std::size_t size);
  void dropKeptPages();
  // Bytes read from the file, in room made without clearing it: a read fills it at once, and an
  // index is opened (and its first window read) for every open of its table.
  class ReadWindow {
   public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    void clear() { size_ = 0; }
    // size bytes: a smaller size keeps the first bytes held, a larger one leaves them unspecified.
    void resize(std::size_t size) {
      if (size > capacity_) {
        bytes_ = std::make_unique_for_overwrite<char[]>(size);
        capacity_ = size;
      }
      size_ = size;
    }
    // size bytes, the first ones held kept (a larger size: the bytes past them unspecified).
    void grow(std::size_t size) {
      if (size > capacity_) {
        auto bytes = std::make_unique_for_overwrite<char[]>(size);
        std::memcpy(bytes.get(), bytes_.get(), size_);
        bytes_ = std::move(bytes);
        capacity_ = size;
      }
      size_ = std::max(size_, size);
    }

   private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };
  ReadWindow window_;           // bytes of the file from windowStart_; empty: no window
  bool windowToEnd_ = false;    // the window ends where the file ends (as read, and as written since)
  // The pages of old trees found by holdOldPages, with the version each tree had then; dropped with
  // the window (another program changed the file, a failed change, a reload).
  struct OldPages {
    std::shared_ptr<TagTree> tree;
    std::uint64_t version;
    std::vector<std::uint32_t> pages;
  };
  std::vector<OldPages> oldPages_;
  std::uint32_t windowStart_ = 0;
  std::size_t windowReads_ = 0;
  // Windows in a row that served no read but the one that filled them (readBytesOf).
  static constexpr std::size_t kIdleWindows = 8;
  std::size_t idleWindows_ = 0;
  bool windowUsed_ = false;  // the window served a read since it was filled
};

// Walks the whole file and throws a Fault at the first broken invariant (cdx_check.cpp).
void checkIndex(IndexCore& core);

// Tag names as the directory keeps them: upper case, padded with blanks to 10 bytes.
std::string directoryKey(std::string_view upperName);

}  // namespace dbf::cdx
