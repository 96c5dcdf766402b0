// The B-tree of one tag: node cache, searches, steps along the leaves, insertion with splits and
// deletion with merges. The invariants (n) are those of cdx_tree_p.h.
//
// Sections: construction and cache; comparisons and searches; stepping; insertion; deletion;
// whole-tree release.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "base/collate.h"
#include "dbf/cdx_tree_p.h"

namespace dbf::cdx {

// =============================================================================================
// Construction and cache
// =============================================================================================

Node& NodeTable::put(Node* node) {
  const std::size_t i = node->page / kPageSize;
  const std::size_t c = i >> kChunkBits;
  if (c >= chunks_.size()) chunks_.resize(c + 1);
  if (!chunks_[c]) chunks_[c] = std::make_unique<Chunk>();
  Chunk& chunk = *chunks_[c];
  const std::size_t at = i & kChunkMask;
  Node*& slot = chunk.slots[at];
  if (slot) {
    unlist(*slot);
    keep(std::exchange(slot, nullptr));
  } else {
    ++chunk.used;
    chunk.low = std::min(chunk.low, at);
    chunk.high = std::max(chunk.high, at + 1);
  }
  std::vector<Node*>& held = held_[node->leaf ? 1 : 0];
  node->heldAsLeaf = node->leaf;
  node->held = true;
  node->heldAt = static_cast<std::uint32_t>(held.size());
  held.push_back(node);
  peak_ = std::max(peak_, size());
  node->recent = false;
  slot = node;
  return *slot;
}

void NodeTable::erase(std::uint32_t page) { forget(page, false); }

void NodeTable::forget(std::uint32_t page, bool dropEmptyChunk) {
  const std::size_t i = page / kPageSize;
  const std::size_t c = i >> kChunkBits;
  if (c >= chunks_.size() || !chunks_[c]) return;
  Chunk& chunk = *chunks_[c];
  Node*& slot = chunk.slots[i & kChunkMask];
  if (!slot) return;
  unlist(*slot);
  keep(std::exchange(slot, nullptr));
  if (--chunk.used == 0) {
    if (dropEmptyChunk) {
      chunks_[c].reset();
    } else {
      chunk.low = kChunkSlots;
      chunk.high = 0;
    }
  }
}

namespace {

// A node no longer used gives back the memory of its buffers.
void freeBuffers(Node& node) {
  std::string().swap(node.keys);
  std::vector<std::uint32_t>().swap(node.recnos);
  std::vector<ChildRef>().swap(node.children);
  node.image.reset();
}

}  // namespace

void NodeTable::clear() {
  chunks_.clear();
  for (std::vector<Node*>& held : held_) {
    for (Node* n : held) {
      n->held = false;
      freeBuffers(*n);
      unused_.push_back(n);
    }
    held.clear();
  }
  for (Node* n : spare_) {
    freeBuffers(*n);
    unused_.push_back(n);
  }
  spare_.clear();
}

// The last node of its list takes its place.
void NodeTable::unlist(Node& node) {
  node.held = false;
  std::vector<Node*>& held = held_[node.heldAsLeaf ? 1 : 0];
  Node* const last = held.back();
  last->heldAt = node.heldAt;
  held[last->heldAt] = last;
  held.pop_back();
}

void NodeTable::keep(Node* node) {
  if (spare_.size() >= std::min(peak_, kMaxSpare)) {
    freeBuffers(*node);
    unused_.push_back(node);
    return;
  }
  // A walk takes back the few it left last; many spares (a trim) keep no page image each.
  if (spare_.size() >= kSpareImages) node->image.reset();
  spare_.push_back(node);
}

Node* NodeTable::take() {
  std::vector<Node*>& from = !spare_.empty() ? spare_ : unused_;
  if (!from.empty()) {
    Node* const node = from.back();
    from.pop_back();
    return node;
  }
  constexpr std::uint32_t kBlockNodes = std::uint32_t{1} << kBlockBits;
  if (made_ % kBlockNodes == 0) blocks_.push_back(std::make_unique<Node[]>(kBlockNodes));
  ++made_;
  Node* const node = numbered(made_);
  node->id = made_;
  return node;
}

TagTree::TagTree(IndexCore& core, std::string name, std::uint32_t headerOffset, TagHeader header,
                 bool directory)
    : core_(core),
      name_(std::move(name)),
      headerOffset_(headerOffset),
      header_(std::move(header)),
      directory_(directory),
      collated_(!directory && header_.keyType == KeyType::Character && header_.collation == kCollationEswin),
      pad_(directory || header_.keyType == KeyType::Character || header_.keyType == KeyType::Unknown ? ' '
                                                                                                     : '\0'),
      compare_(collated_ ? compareCollated : compareBytes) {}

void TagTree::setHeader(const TagHeader& header) {
  header_ = header;
  collated_ = !directory_ && header_.keyType == KeyType::Character && header_.collation == kCollationEswin;
  pad_ =
      directory_ || header_.keyType == KeyType::Character || header_.keyType == KeyType::Unknown ? ' ' : '\0';
  compare_ = collated_ ? compareCollated : compareBytes;
  headerChanged_ = true;
  changed_ = true;
}

void TagTree::resetHeader(const TagHeader& header, bool drop) {
  const std::uint32_t counter = header_.counter;
  const std::uint32_t root = header_.root;
  setHeader(header);
  headerChanged_ = false;
  changed_ = false;
  if (drop || counter != header.counter || root != header.root) dropCache();
}

void TagTree::damaged(std::uint32_t page, const std::string& why) const {
  if (page != kNoPage) core_.forgetPage(page);  // read again, and found damaged again, next time
  std::string where = directory_ ? std::string("tag directory") : "tag " + name_;
  if (page != kNoPage) where += ", page " + std::to_string(page / kPageSize);
  throw Fault{Failure{FailureKind::Damaged, core_.fileName() + ": " + where + ": " + why, 0}};
}

// A search compares keys at every level it passes: the nodes it reads are decoded whole, as they
// always were, with no page image kept (a tag searched all over would otherwise hold one for each
// leaf it keeps).
Node& TagTree::keyedNode(std::uint32_t page) {
  if (Node* cached = cache_.find(page)) {
    cached->recent = true;
    return *cached;
  }
  if (!isNodeOffset(page, core_.pageLimit())) damaged(page, "pointer to a page outside the file");
  Node* const n = cache_.take();
  if (n->image && !spareImage_ && n->image.use_count() == 1) spareImage_ = std::move(n->image);
  n->image.reset();
  char bytes[kPageSize];
  // A kept page checked already (its order, when a search first decoded it whole; or written by
  // this index) is not checked again.
  const bool checked = core_.readPage(page, bytes, false);
  std::string why;
  const KeyCompare order = directory_ ? nullptr : compare_;
  if (!decodeNode(bytes, page, header_.keyLength, pad_, checked ? nullptr : order, core_.pageLimit(), *n, why)) {
    cache_.giveBack(n);
    damaged(page, why);
  }
  if (!checked && order) core_.markChecked(page);
  n->owner = this;
  n->order = order;
  return cache_.put(n);
}

Node& TagTree::node(std::uint32_t page, bool walking) {
  if (Node* cached = cache_.find(page)) {
    cached->recent = true;
    return *cached;
  }
  if (!isNodeOffset(page, core_.pageLimit())) damaged(page, "pointer to a page outside the file");
  Node* const n = cache_.take();
  // A leaf keeps its page (image) for its keys and for the cursors standing on it: the page is read
  // into the node's image, unless it has none or a cursor still holds that one (it keeps the key it
  // stands on there). An interior node needs none: a node that has no image yet is read aside, and
  // given one only when it is a leaf.
  char aside[kPageSize];
  if (!n->image || n->image.use_count() > 1) n->image = std::move(spareImage_);
  const bool own = n->image && n->image.use_count() == 1;
  if (!own) n->image.reset();
  char* const bytes = own ? n->image->bytes : aside;
  core_.readPage(page, bytes, walking);
  if (!own && (getLe16(bytes) & kAttrLeaf) != 0) {
    n->image = std::make_shared<LeafImage>();
    std::memcpy(n->image->bytes, bytes, kPageSize);
  }
  std::string why;
  // The directory's order is checked by check() only: a foreign directory sorted another way must
  // still list its tags.
  const KeyCompare order = directory_ ? nullptr : compare_;
  const char* from = bytes;
  if (n->image) {
    n->image->keyLength = header_.keyLength;
    n->image->pad = pad_;
    from = n->image->bytes;
  }
  if (!decodeNodeLazily(from, page, header_.keyLength, pad_, order, this, core_.pageLimit(), *n, why)) {
    cache_.giveBack(n);
    damaged(page, why);
  }
  // An interior node stays cached while a walk passes many leaves: the image it was read into goes
  // to the next leaf read instead (the first walk reads every interior node of the tag).
  if (!n->leaf) {
    if (!spareImage_) spareImage_ = std::move(n->image);
    n->image.reset();
  }
  return cache_.put(n);
}

void leafKeysDamaged(const TagTree* owner, std::uint32_t page, const std::string& why) {
  if (owner) owner->damaged(page, why);
  throw Fault{Failure{FailureKind::Damaged, "page " + std::to_string(page / kPageSize) + ": " + why, 0}};
}

Node& TagTree::newNode(bool leaf) {
  const std::uint32_t page = core_.allocatePage();
  // Made in a node forgotten when there is one, as it would be fresh.
  Node* const n = cache_.take();
  n->root = n->dirty = n->recent = false;
  n->keysReady = true;
  n->keys.clear();
  n->recnos.clear();
  n->children.clear();
  if (!leaf) {  // an interior node stays: it takes room for its entries, not a leaf's buffers
    std::string().swap(n->keys);
    std::vector<std::uint32_t>().swap(n->recnos);
  }
  n->left = n->right = kNoPage;
  n->dataBytes = 0;
  n->declaredFree = n->actualFree = -1;
  n->image.reset();
  n->order = nullptr;
  n->owner = nullptr;
  n->page = page;
  n->leaf = leaf;
  n->keyLength = header_.keyLength;
  n->pad = pad_;
  Node& ref = cache_.put(n);
  markDirty(ref);
  return ref;
}

void TagTree::freeNode(Node& n) {
  const std::uint32_t page = n.page;
  core_.releasePage(page);
  cache_.erase(page);  // n is gone
}

void TagTree::touch() {
  ++version_;
  changed_ = true;
}

void TagTree::dropCache() {
  core_.dropWindow();
  cache_.clear();
  dirtyPages_.clear();
  ++version_;
  height_ = -1;
}

void TagTree::trimCache(bool all) {
  // A dirty node goes as a clean one would when the index may park it (IndexCore::parkPage): its
  // image waits among the kept pages for the next write. The directory's nodes are written after
  // the tags' headers (cdx_core.cpp), so they are never parked.
  const bool parks = !directory_ && core_.isParking();
  bool parked = false;
  cache_.eraseLeavesIf([&](const Node& n) {
    // Interior nodes stay: every search and change passes them, and a tag of millions of keys has
    // tens of thousands, each read again and decoded by the next descent through it if forgotten.
    bool drop = false;
    if (n.leaf) {
      drop = all || !n.recent;
      n.recent = false;  // kept once more; gone at the next trim unless found again by then
    }
    if (!drop || !n.dirty) return drop;
    if (!parks) return false;
    char image[kPageSize];
    encodeNode(n, pad_, image);
    core_.parkPage(n.page, image);
    parked = true;
    return true;
  });
  // The pages of the nodes parked are no longer listed as dirty (the list would otherwise grow with
  // every page a long update group changes).
  if (parked)
    std::erase_if(dirtyPages_, [this](std::uint32_t page) {
      const Node* n = cache_.find(page);
      return n == nullptr || !n->dirty;
    });
}

// A node is changed only with its keys expanded; its page no longer shows it.
void TagTree::markDirty(Node& n) {
  n.ensureKeys();
  n.image.reset();
  if (n.dirty) return;
  n.dirty = true;
  dirtyPages_.push_back(n.page);
}

void TagTree::listDirty(std::vector<std::pair<std::uint32_t, TagTree*>>& out) {
  for (std::uint32_t page : dirtyPages_) out.emplace_back(page, this);
}

void TagTree::encodeDirty(std::uint32_t page, PageBatch& pages) {
  Node* n = cache_.find(page);
  if (!n || !n->dirty) return;  // freed since, or listed twice
  encodeNode(*n, pad_, pages.add(page));
  n->dirty = false;
}

void TagTree::collectDirty(PageBatch& pages) {
  for (std::uint32_t page : dirtyPages_) encodeDirty(page, pages);
  dirtyPages_.clear();
}

// =============================================================================================
// Comparisons and searches
// =============================================================================================

int TagTree::compareTo(std::string_view key, std::uint32_t recno, const Probe& probe) const {
  int c;
  if (probe.partial) {
    const std::string_view prefix = key.substr(0, probe.key.size());
    c = collated_ ? base::collateCompareWeights(prefix, probe.key) : compareBytes(prefix, probe.key);
  } else {
    c = compare_(key, probe.key);
  }
  if (c == 0 && probe.withRecno) c = recno < probe.recno ? -1 : (recno > probe.recno ? 1 : 0);
  return c;
}

bool TagTree::matches(std::string_view key, const Probe& probe) const {
  Probe keyOnly = probe;
  keyOnly.withRecno = false;
  return compareTo(key, 0, keyOnly) == 0;
}

int TagTree::firstNotBelow(const Node& n, const Probe& probe) const {
  int lo = 0;
  int hi = n.count();
  // An interior node of a large tag is seldom in the processor's cache, and a search of its few
  // entries would wait for each line of keys, then for the record numbers, then for the children,
  // one after the other: they are asked for at once (a few hundred bytes; long keys give few entries).
  if (!n.leaf && n.keysReady) {
    const char* const keys = n.keys.data();
    const std::size_t bytes = std::min<std::size_t>(n.keys.size(), kPrefetchedKeyBytes);
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(keys + at);
    __builtin_prefetch(n.recnos.data());
    __builtin_prefetch(n.children.data());
  }
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = compareTo(n.key(mid), n.recnos[mid], probe);
    const bool below = probe.upper ? c <= 0 : c < 0;
    if (below)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void TagTree::checkLevel(const Node& n, int depth) {
  if (depth >= kMaxDepth)
    damaged(n.page, "tree deeper than " + std::to_string(kMaxDepth) + " levels (a cycle)");
  if (height_ < 0) {
    if (n.leaf) height_ = depth + 1;
    return;
  }
  if (n.leaf != (depth == height_ - 1))  // (1)
    damaged(n.page, n.leaf ? "leaf above the leaf level" : "interior node at the leaf level");
}

bool TagTree::seek(const Probe& probe, Path& path) {
  path.clear();
  std::uint32_t page = header_.root;
  Node* parent = nullptr;
  for (int depth = 0;; ++depth) {
    Node* const known = parent ? cache_.child(*parent, path.back().index) : nullptr;
    if (known) known->recent = true;  // as keyedNode marks it
    Node& n = known ? *known : keyedNode(page);
    if (parent && !known) parent->setChildNode(path.back().index, n);
    checkLevel(n, depth);
    const int i = firstNotBelow(n, probe);
    if (i == n.count()) {
      if (!n.leaf) {
        path.clear();
        return false;
      }
      if (depth > 0) damaged(page, "its parent's key is above every key of the page");  // (2)
      path.clear();
      return false;
    }
    path.push_back({page, i});
    if (n.leaf) return true;
    page = n.children[i];
    parent = &n;
  }
}

bool TagTree::descendLeftmost(Path& path, std::uint32_t page) {
  for (;;) {
    Node& n = node(page, true);
    checkLevel(n, static_cast<int>(path.size()));
    if (n.count() == 0) {
      if (!path.empty()) damaged(page, "empty leaf below the root");  // (5)
      return false;
    }
    path.push_back({page, 0});
    if (n.leaf) return true;
    page = n.children[0];
  }
}

bool TagTree::descendRightmost(Path& path, std::uint32_t page) {
  for (;;) {
    Node& n = node(page, true);
    checkLevel(n, static_cast<int>(path.size()));
    if (n.count() == 0) {
      if (!path.empty()) damaged(page, "empty leaf below the root");  // (5)
      return false;
    }
    path.push_back({page, n.count() - 1});
    if (n.leaf) return true;
    page = n.children[n.count() - 1];
  }
}

bool TagTree::first(Path& path) {
  path.clear();
  if (!descendLeftmost(path, header_.root)) {
    path.clear();
    return false;
  }
  return true;
}

bool TagTree::last(Path& path) {
  path.clear();
  if (!descendRightmost(path, header_.root)) {
    path.clear();
    return false;
  }
  return true;
}

// =============================================================================================
// Stepping along the leaves (through the path, not the sibling pointers: a step never leaves the
// tree it came down, whatever the pointers of a damaged page say)
// =============================================================================================

// A walk rarely comes back to the leaf it just left: a clean one is forgotten, so the next leaf is
// decoded into its buffers and a walk of a large tag neither grows the cache nor allocates per leaf.
void TagTree::leaveLeaf(std::uint32_t page) {
  const Node* left = cache_.find(page);
  if (left && left->leaf && !left->dirty) cache_.erase(page);
}

bool TagTree::next(Path& path) {
  if (path.empty()) return false;
  if (path.back().index + 1 < node(path.back().page).count()) {
    ++path.back().index;
    return true;
  }
  for (int level = static_cast<int>(path.size()) - 2; level >= 0; --level) {
    Node& n = node(path[level].page);
    if (path[level].index + 1 < n.count()) {
      Path moved = path;
      moved.resize(static_cast<std::size_t>(level) + 1);
      ++moved.back().index;
      if (!descendLeftmost(moved, n.children[moved.back().index])) return false;
      leaveLeaf(path.back().page);
      path = moved;
      return true;
    }
  }
  return false;
}

bool TagTree::prev(Path& path) {
  if (path.empty()) return false;
  if (path.back().index > 0) {
    --path.back().index;
    return true;
  }
  for (int level = static_cast<int>(path.size()) - 2; level >= 0; --level) {
    if (path[level].index > 0) {
      Node& n = node(path[level].page);
      Path moved = path;
      moved.resize(static_cast<std::size_t>(level) + 1);
      --moved.back().index;
      if (!descendRightmost(moved, n.children[moved.back().index])) return false;
      leaveLeaf(path.back().page);
      path = moved;
      return true;
    }
  }
  return false;
}

const TagTree::LeafIndex& TagTree::leafIndex() {
  if (leafIndex_.version == version_) return leafIndex_;
  LeafIndex index;
  Path path;
  const std::size_t pageBound = core_.pageLimit() / kPageSize;
  if (first(path)) {
    for (;;) {
      const std::uint32_t page = path.back().page;
      const Node& leaf = node(page);
      if (!index.at.emplace(page, index.pages.size()).second || index.pages.size() > pageBound)
        damaged(page, "leaf reached twice in one walk");  // (7)
      index.pages.push_back(page);
      index.before.push_back(index.total);
      index.total += static_cast<std::uint64_t>(leaf.count());
      path.back().index = leaf.count() - 1;
      if (!next(path)) break;
    }
  }
  index.version = version_;
  leafIndex_ = std::move(index);
  return leafIndex_;
}

// =============================================================================================
// Insertion
// =============================================================================================

void TagTree::leafInsert(Node& leaf, int i, std::string_view key, std::uint32_t recno) {
  leaf.ensureKeys();
  const int total = leaf.storedBytes();
  const int before = i < leaf.count() ? storedKeyBytes(leaf, i, pad_) : 0;
  leaf.keys.insert(static_cast<std::size_t>(i) * leaf.keyLength, key.data(), key.size());
  leaf.recnos.insert(leaf.recnos.begin() + i, recno);
  int after = storedKeyBytes(leaf, i, pad_);
  if (i + 1 < leaf.count()) after += storedKeyBytes(leaf, i + 1, pad_);
  leaf.dataBytes = total + after - before;
  markDirty(leaf);
}

void TagTree::leafErase(Node& leaf, int i) {
  leaf.ensureKeys();
  const int total = leaf.storedBytes();
  int before = storedKeyBytes(leaf, i, pad_);
  if (i + 1 < leaf.count()) before += storedKeyBytes(leaf, i + 1, pad_);
  leaf.keys.erase(static_cast<std::size_t>(i) * leaf.keyLength, leaf.keyLength);
  leaf.recnos.erase(leaf.recnos.begin() + i);
  const int after = i < leaf.count() ? storedKeyBytes(leaf, i, pad_) : 0;
  leaf.dataBytes = total + after - before;
  markDirty(leaf);
}

void TagTree::setEntry(Node& parent, int i, Node& child, bool& changed) {
  changed = false;
  parent.ensureKeys();
  const std::string_view last = child.lastKey();
  char* slot = parent.keys.data() + static_cast<std::size_t>(i) * parent.keyLength;
  if (std::memcmp(slot, last.data(), last.size()) != 0 || parent.recnos[i] != child.recnos.back() ||
      parent.children[i] != child.page) {
    std::memcpy(slot, last.data(), last.size());
    parent.recnos[i] = child.recnos.back();
    parent.children[i] = ChildRef(child.page);
    parent.setChildNode(i, child);
    markDirty(parent);
    changed = true;
  }
}

void TagTree::insertEntry(Node& parent, int i, Node& child) {
  parent.ensureKeys();
  makeInteriorRoom(parent, 1);
  const std::string_view last = child.lastKey();
  parent.keys.insert(static_cast<std::size_t>(i) * parent.keyLength, last.data(), last.size());
  parent.recnos.insert(parent.recnos.begin() + i, child.recnos.back());
  parent.children.insert(parent.children.begin() + i, ChildRef(child.page));
  parent.setChildNode(i, child);
  markDirty(parent);
}

void TagTree::eraseEntry(Node& parent, int i) {
  parent.ensureKeys();
  parent.keys.erase(static_cast<std::size_t>(i) * parent.keyLength, parent.keyLength);
  parent.recnos.erase(parent.recnos.begin() + i);
  parent.children.erase(parent.children.begin() + i);
  markDirty(parent);
}

bool TagTree::overflows(const Node& n) const {
  return n.leaf ? leafBytesUsed(n) > kLeafArea : n.count() > maxInteriorKeys(n.keyLength);
}

// Splits an overfull node: n keeps the left part, a new right sibling takes the rest. A leaf is cut
// where the larger of the two halves is smallest, counting the compression each half gets. An
// entry added past the end of the last node of a level (atEnd) goes alone into the new node: n
// held everything else before it, so it still does. Keys that arrive in order (the appends of a
// table whose key grows with its records) then fill their nodes as a build does, where halves
// would leave every node half empty, twice the pages for the tree and for the memory that caches it.
std::uint32_t TagTree::split(Node& n, bool atEnd) {
  n.ensureKeys();
  const int count = n.count();
  int cut = count / 2;
  // A leaf's stored bytes on each side of the cut, from the counts the cut is chosen by.
  int leftBytes = 0;
  int rightBytes = 0;
  if (atEnd && n.right == kNoPage && count >= 2) {
    cut = count - 1;
    if (n.leaf) {
      leftBytes = n.storedBytes() - storedKeyBytes(n, cut, pad_);
      rightBytes = n.keyLength - trailCount(n.key(cut), pad_);
    }
  } else if (n.leaf) {
    const int keyLength = n.keyLength;
    std::vector<int> stored(count), alone(count);
    std::vector<std::uint32_t> prefixMax(count + 1, 0), suffixMax(count + 1, 0);
    for (int i = 0; i < count; ++i) {
      stored[i] = storedKeyBytes(n, i, pad_);
      alone[i] = keyLength - trailCount(n.key(i), pad_);
      prefixMax[i + 1] = std::max(prefixMax[i], n.recnos[i]);
    }
    for (int i = count - 1; i >= 0; --i) suffixMax[i] = std::max(suffixMax[i + 1], n.recnos[i]);
    std::vector<int> prefixStored(count + 1, 0);
    for (int i = 0; i < count; ++i) prefixStored[i + 1] = prefixStored[i] + stored[i];
    int best = -1;
    int bestSize = 0;
    for (int s = 1; s < count; ++s) {
      const int left = prefixStored[s] + s * leafEntryBytes(keyLength, prefixMax[s]);
      const int right = alone[s] + (prefixStored[count] - prefixStored[s + 1]) +
                        (count - s) * leafEntryBytes(keyLength, suffixMax[s]);
      if (left > kLeafArea || right > kLeafArea) continue;
      const int size = std::max(left, right);
      if (best < 0 || size < bestSize) {
        best = s;
        bestSize = size;
      }
    }
    if (best < 0) damaged(n.page, "leaf cannot be split");  // cannot happen: two keys always fit
    cut = best;
    leftBytes = prefixStored[cut];
    rightBytes = alone[cut] + prefixStored[count] - prefixStored[cut + 1];
  }
  Node& right = newNode(n.leaf);
  const std::size_t keyBytes = static_cast<std::size_t>(cut) * n.keyLength;
  right.keys.assign(n.keys, keyBytes);
  right.recnos.assign(n.recnos.begin() + cut, n.recnos.end());
  n.keys.resize(keyBytes);
  n.recnos.resize(cut);
  if (!n.leaf) {
    right.children.assign(n.children.begin() + cut, n.children.end());
    n.children.resize(cut);
  } else {
    n.pad = right.pad = pad_;
    n.dataBytes = leftBytes;
    right.dataBytes = rightBytes;
  }
  // (4) the new node goes right after n on its level
  right.left = n.page;
  right.right = n.right;
  if (n.right != kNoPage) {
    Node& after = node(n.right);
    after.left = right.page;
    markDirty(after);
  }
  n.right = right.page;
  markDirty(n);
  return right.page;
}

// Moves keys of an overfull leaf n (child at of parent) to the sibling before it (its first keys)
// or after it (its last keys) under the same parent, a key at a time while n overflows and the
// sibling does not; true when n fits then. A split leaves two half-full leaves, and a leaf that
// no key reaches any more (the keys before an insertion point that moves on, as the records of a
// date or codes counted up do; or by chance) stays half empty for good: handed keys by the full
// leaf next to it, it fills. The entries of the parent are set for every node whose greatest key
// changed (2) but n's, which the caller sets. Every key moved leaves both leaves sound, so a shift
// that falls short leaves them as they are and n is split after all.
bool TagTree::shiftToSibling(Node& n, std::uint32_t parentPage, int at) {
  Node& parent = node(parentPage);
  // The stored bytes of both leaves change only at the keys next to the one moved, as in leafErase
  // and leafInsert: a count of all their keys at every key moved made a shift cost as much as the
  // rest of the change.
  const auto moveOne = [&](Node& from, Node& to, bool toLeft) {
    const int i = toLeft ? 0 : from.count() - 1;
    const std::string key(from.key(i));
    const std::uint32_t recno = from.recnos[i];
    int fromBytes = from.storedBytes() - storedKeyBytes(from, i, pad_);
    if (i + 1 < from.count()) fromBytes -= storedKeyBytes(from, i + 1, pad_);
    from.keys.erase(static_cast<std::size_t>(i) * from.keyLength, from.keyLength);
    from.recnos.erase(from.recnos.begin() + i);
    if (i < from.count()) fromBytes += storedKeyBytes(from, i, pad_);
    from.dataBytes = fromBytes;
    const int j = toLeft ? to.count() : 0;
    int toBytes = to.storedBytes();
    if (j < to.count()) toBytes -= storedKeyBytes(to, j, pad_);
    if (toLeft) {
      to.keys.append(key);
      to.recnos.push_back(recno);
    } else {
      to.keys.insert(0, key);
      to.recnos.insert(to.recnos.begin(), recno);
    }
    toBytes += storedKeyBytes(to, j, pad_);
    if (j + 1 < to.count()) toBytes += storedKeyBytes(to, j + 1, pad_);
    to.dataBytes = toBytes;
  };
  for (const bool toLeft : {true, false}) {
    const int sibling = toLeft ? at - 1 : at + 1;
    // A sibling not in the cache is left alone: reading it (and writing it back) for a few keys
    // cost more than the split it spares, when the leaves are scattered over a large file.
    if (sibling < 0 || sibling >= parent.count() || cachedNode(parent.children[sibling]) == nullptr) continue;
    Node& other = node(parent.children[sibling]);
    other.ensureKeys();
    n.ensureKeys();
    // Only a sibling with room for a quarter of a leaf is worth a read and a write; the two then
    // share their keys evenly, so that the next keys added do not make another shift at once.
    if (kLeafArea - leafBytesUsed(other) < kLeafArea / 4) continue;
    int moved = 0;
    while (n.count() > 1 && (overflows(n) || leafBytesUsed(n) > leafBytesUsed(other) + kLeafArea / 16)) {
      moveOne(n, other, toLeft);
      if (overflows(other)) {
        moveOne(other, n, !toLeft);  // back: the sibling is full
        break;
      }
      ++moved;
    }
    if (moved == 0) continue;
    markDirty(other);
    markDirty(n);
    if (toLeft) {
      bool changed = false;
      setEntry(parent, sibling, other, changed);  // (2) its greatest key is one of n's now
    }
    if (!overflows(n)) return true;
  }
  return false;
}

void TagTree::growRoot(Node& left, Node& right) {
  Node& root = newNode(false);
  root.root = true;
  left.root = false;
  right.root = false;
  markDirty(left);
  markDirty(right);
  insertEntry(root, 0, left);
  insertEntry(root, 1, right);
  header_.root = root.page;
  headerChanged_ = true;
  if (height_ > 0) ++height_;
}

// A leaf a change reaches when the decoded nodes are at their bound (keys taken all over a large
// tag) would be decoded, changed, forgotten by the next trim and encoded to be parked, to be read
// and decoded again the next time a key lands there. Changed in its kept page instead, it is
// decoded once into the same node (to search it, and to check it as keyedNode would), and the key
// spliced into the page: no node is made, kept or encoded for it.
TagTree::Spliced TagTree::spliceInsert(std::uint32_t page, int depth, std::string_view key, std::uint32_t recno,
                                       const Probe& probe) {
  if (!isNodeOffset(page, core_.pageLimit())) return Spliced::No;  // keyedNode says how it is wrong
  bool checked = false;
  char* const bytes = core_.keptPageToChange(page, checked);
  if (bytes == nullptr || (getLe16(bytes) & kAttrLeaf) == 0) return Spliced::No;
  if (!scratch_) scratch_ = cache_.take();
  Node& n = *scratch_;
  if (n.image && !spareImage_ && n.image.use_count() == 1) spareImage_ = std::move(n.image);
  std::string why;
  const KeyCompare order = directory_ ? nullptr : compare_;
  if (!decodeNode(bytes, page, header_.keyLength, pad_, checked ? nullptr : order, core_.pageLimit(), n, why))
    damaged(page, why);
  if (!checked && order) core_.markChecked(page);
  n.owner = this;
  n.order = order;
  checkLevel(n, depth);
  const int i = firstNotBelow(n, probe);
  if (i < n.count() && n.recnos[i] == recno && compare_(n.key(i), key) == 0) return Spliced::Present;
  if (spliceLeafKey(bytes, n, pad_, i, key, recno)) {
    core_.parkChanged(page);
    touch();
    return Spliced::Done;
  }
  cache_.put(std::exchange(scratch_, nullptr));  // decoded already for the change through it
  return Spliced::No;
}

bool TagTree::insert(std::string_view key, std::uint32_t recno) {
  if (unique()) {  // (6)
    Path found;
    Probe probe{key};
    if (seek(probe, found) && compare_(node(found.back().page).key(found.back().index), key) == 0)
      return false;
  }
  const Probe probe{key, false, false, true, recno};
  Path path;
  std::uint32_t page = header_.root;
  const bool splices = !directory_ && core_.cacheAtLimit();
  Node* parent = nullptr;
  for (int depth = 0;; ++depth) {
    Node* const known = parent ? cache_.child(*parent, path.back().index) : nullptr;
    Node* const cached = known ? known : cache_.find(page);
    if (splices && cached == nullptr) {
      const Spliced spliced = spliceInsert(page, depth, key, recno, probe);
      if (spliced != Spliced::No) return spliced == Spliced::Done;
    }
    if (cached) cached->recent = true;  // as keyedNode marks it, without a second look-up
    Node& n = cached ? *cached : keyedNode(page);
    if (parent && !known) parent->setChildNode(path.back().index, n);
    checkLevel(n, depth);
    if (!n.leaf) cache_.prefetchChildren(n, depth + 2 == height_);
    int i = firstNotBelow(n, probe);
    if (n.leaf) {
      if (i < n.count() && n.recnos[i] == recno && compare_(n.key(i), key) == 0) return false;
      path.push_back({page, i});
      break;
    }
    if (i == n.count()) i = n.count() - 1;  // above every key: into the last child
    path.push_back({page, i});
    page = n.children[i];
    parent = &n;
  }
  // Whether the entry added at each level is the last of its node (an append in key order).
  bool atEnd = path.back().index == node(path.back().page).count();
  leafInsert(node(path.back().page), path.back().index, key, recno);
  touch();
  for (int level = static_cast<int>(path.size()) - 1; level >= 0; --level) {
    Node& n = node(path[level].page);
    std::uint32_t rightPage = kNoPage;
    if (overflows(n)) {
      // A full leaf first hands keys to a neighbour under the same parent that has room (keys
      // added in order at the end of the level excepted: they fill their leaves already). Not in a
      // shared index: a program killed between the writes of the two leaves could leave a sound
      // tree without a key of a record it was not changing, which the mark of its change does not
      // name (an exclusive index is built again whole after such a crash).
      const bool appending = atEnd && n.right == kNoPage;
      if (!(n.leaf && level > 0 && !appending && !core_.isShared() &&
            shiftToSibling(n, path[level - 1].page, path[level - 1].index)))
        rightPage = split(n, atEnd);
    }
    if (level == 0) {
      if (rightPage != kNoPage) growRoot(n, node(rightPage));
      break;
    }
    Node& parent = node(path[level - 1].page);
    const int at = path[level - 1].index;
    bool changed = false;
    setEntry(parent, at, n, changed);  // (2)
    if (rightPage != kNoPage) {
      atEnd = atEnd && at + 1 == parent.count();
      insertEntry(parent, at + 1, node(rightPage));
    } else if (!changed) {
      break;
    }
  }
  return true;
}

// =============================================================================================
// Deletion
// =============================================================================================

void TagTree::unlink(Node& n) {
  if (n.left != kNoPage) {
    Node& l = node(n.left);
    l.right = n.right;
    markDirty(l);
  }
  if (n.right != kNoPage) {
    Node& r = node(n.right);
    r.left = n.left;
    markDirty(r);
  }
}

bool TagTree::canMerge(const Node& a, const Node& b) const {
  if (a.right != b.page || b.left != a.page)
    damaged(b.page, "sibling pointers disagree with the parent");  // (4)
  if (!a.leaf) return a.count() + b.count() <= maxInteriorKeys(a.keyLength);
  const int firstAlone = a.keyLength - trailCount(b.key(0), pad_);
  const std::string_view last = a.lastKey();
  const int lastTrail = trailCount(last, pad_);
  const int firstTrail = trailCount(b.key(0), pad_);
  const int joined = a.keyLength - firstTrail - dupCount(last, lastTrail, b.key(0), firstTrail);
  const int data = a.storedBytes() + b.storedBytes() - firstAlone + joined;
  const int entries =
      (a.count() + b.count()) * leafEntryBytes(a.keyLength, std::max(maxRecno(a), maxRecno(b)));
  return data + entries <= kLeafArea;
}

void TagTree::mergeInto(Node& a, Node& b) {
  a.ensureKeys();
  if (!a.leaf) makeInteriorRoom(a, b.count());
  a.keys += b.keyData();
  a.recnos.insert(a.recnos.end(), b.recnos.begin(), b.recnos.end());
  a.children.insert(a.children.end(), b.children.begin(), b.children.end());
  if (a.leaf) computeDataBytes(a, pad_);
  markDirty(a);
}

void TagTree::shrinkRoot() {
  for (int guard = 0; guard < kMaxDepth; ++guard) {
    Node& root = node(header_.root);
    if (root.leaf) return;
    if (root.count() == 0) {  // (5) everything went: the root becomes an empty leaf
      root.leaf = true;
      root.keys.clear();
      root.recnos.clear();
      root.children.clear();
      root.dataBytes = 0;
      markDirty(root);
      height_ = 1;
      return;
    }
    if (root.count() > 1) return;
    const std::uint32_t child = root.children[0];
    freeNode(root);
    Node& c = node(child);
    c.root = true;
    c.left = c.right = kNoPage;
    markDirty(c);
    header_.root = child;
    headerChanged_ = true;
    if (height_ > 0) --height_;
  }
}

bool TagTree::remove(std::string_view key, std::uint32_t recno) {
  const Probe probe{key, false, false, true, recno};
  Path path;
  if (!seek(probe, path)) return false;
  {
    Node& leaf = node(path.back().page);
    const int i = path.back().index;
    if (leaf.recnos[i] != recno || compare_(leaf.key(i), key) != 0) return false;
    leafErase(leaf, i);
  }
  touch();
  for (int level = static_cast<int>(path.size()) - 1; level >= 1; --level) {
    Node& n = node(path[level].page);
    Node& parent = node(path[level - 1].page);
    const int at = path[level - 1].index;
    bool changed = false;
    if (n.count() == 0) {
      unlink(n);
      freeNode(n);
      eraseEntry(parent, at);
      continue;
    }
    const bool underfull =
        n.leaf ? leafBytesUsed(n) * 2 < kLeafArea : n.count() * 2 < maxInteriorKeys(n.keyLength);
    if (underfull && at > 0) {
      Node& left = node(parent.children[at - 1]);
      if (canMerge(left, n)) {
        mergeInto(left, n);
        unlink(n);
        freeNode(n);
        eraseEntry(parent, at);
        setEntry(parent, at - 1, left, changed);
        continue;
      }
    }
    if (underfull && at + 1 < parent.count()) {
      Node& right = node(parent.children[at + 1]);
      if (canMerge(n, right)) {
        mergeInto(n, right);
        unlink(right);
        freeNode(right);
        eraseEntry(parent, at + 1);
      }
    }
    setEntry(parent, at, n, changed);  // (2)
  }
  shrinkRoot();
  return true;
}

// =============================================================================================
// Whole-tree release
// =============================================================================================

bool TagTree::walkPages(std::vector<std::uint32_t>& pages) {
  std::unordered_set<std::uint32_t> seen;
  const std::size_t bound = core_.pageLimit() / kPageSize;
  try {
    std::vector<std::pair<std::uint32_t, int>> stack{{header_.root, 0}};
    while (!stack.empty() && pages.size() <= bound) {
      const auto [page, depth] = stack.back();
      stack.pop_back();
      if (depth >= kMaxDepth || !seen.insert(page).second) continue;
      // Each node is passed once: a large file's pages are copied from its view, not kept.
      const Node& n = node(page, true);
      pages.push_back(page);
      if (!n.leaf)
        for (std::uint32_t child : n.children) stack.emplace_back(child, depth + 1);
    }
  } catch (const Fault&) {
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint32_t>> TagTree::pagesOfTree() {
  std::vector<std::uint32_t> pages;
  if (!walkPages(pages)) return std::nullopt;
  return pages;
}

void TagTree::releaseAll(const std::vector<std::uint32_t>* known) {
  std::vector<std::uint32_t> pages;
  if (known)
    pages = *known;
  else
    (void)walkPages(pages);  // a damaged tree gives back the pages reached; the rest stay lost until a rebuild
  cache_.clear();
  dirtyPages_.clear();
  for (std::uint32_t page : pages) core_.releasePage(page);
  ++version_;
  height_ = -1;
  changed_ = true;
}

}  // namespace dbf::cdx
