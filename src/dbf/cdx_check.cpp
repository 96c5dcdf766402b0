// check(): walks the whole file as it is on disk and verifies the invariants of cdx_tree_p.h,
// level by level for each tree, then the free-page list. The first problem found is thrown as a
// Fault naming the file, the tag and the page.
//
// Every walk is bounded: a page may be claimed once (by a header, a tree or the free list), so no
// walk visits more pages than the file has, whatever its pointers say.
#include <unordered_map>

#include "dbf/cdx_tree_p.h"

namespace dbf::cdx {

namespace {

constexpr std::size_t kCheckedLeavesKept = 256;

class Claims {
 public:
  explicit Claims(IndexCore& core) : core_(core) {}

  // Records that page belongs to owner; a page claimed twice is damage (7).
  void claim(std::uint32_t page, const std::string& owner, const TagTree* tree) {
    auto [it, fresh] = owners_.emplace(page, owner);
    if (fresh) return;
    const std::string why = "page also used by " + it->second;
    if (tree) tree->damaged(page, why);
    core_.damagedHeader(owner + ", page " + std::to_string(page / kPageSize) + ": " + why);
  }

 private:
  IndexCore& core_;
  std::unordered_map<std::uint32_t, std::string> owners_;
};

void checkTree(TagTree& tree, Claims& claims) {
  const std::string owner = tree.isDirectory() ? "the tag directory" : "tag " + tree.name();
  tree.dropCache();  // read what is on disk, not what we remember
  struct Expected {
    std::string key;
    std::uint32_t recno;
  };
  std::unordered_map<std::uint32_t, Expected> expected;  // child page -> its parent's entry
  std::vector<std::uint32_t> level{tree.header().root};
  std::string previousKey;
  std::uint32_t previousRecno = 0;
  bool anyKey = false;
  std::size_t trimmedTo = 0;  // nodes kept after the last trim
  for (int depth = 0; !level.empty(); ++depth) {
    if (depth >= kMaxDepth)
      tree.damaged(level.front(), "tree deeper than " + std::to_string(kMaxDepth) + " levels");
    std::vector<std::uint32_t> below;
    bool levelIsLeaf = false;
    for (std::size_t j = 0; j < level.size(); ++j) {
      const std::uint32_t page = level[j];
      claims.claim(page, owner, &tree);
      const Node& n = tree.keyedNode(page);
      if (j == 0) levelIsLeaf = n.leaf;
      if (n.leaf != levelIsLeaf) tree.damaged(page, "leaves and interior nodes on one level");  // (1)
      if (n.root != (depth == 0))
        tree.damaged(page, depth == 0 ? "root without the root bit" : "root bit below the root");
      const std::uint32_t left = j > 0 ? level[j - 1] : kNoPage;
      const std::uint32_t right = j + 1 < level.size() ? level[j + 1] : kNoPage;
      if (n.left != left || n.right != right)  // (4)
        tree.damaged(page, "sibling pointers out of the level's order");
      if (n.count() == 0 && depth > 0) tree.damaged(page, "empty node below the root");  // (5)
      if (depth > 0) {
        const Expected& e = expected.at(page);
        if (n.count() > 0 && (n.recnos.back() != e.recno || tree.compare(n.lastKey(), e.key) != 0))
          tree.damaged(page, "last key differs from its parent's entry");  // (2)
      }
      if (n.leaf) {
        if (n.declaredFree != n.actualFree)
          tree.damaged(page, "free space " + std::to_string(n.declaredFree) + ", the keys leave " +
                                 std::to_string(n.actualFree));
        for (int i = 0; i < n.count(); ++i) {  // (3) and (6)
          const std::string_view key = n.key(i);
          if (anyKey) {
            const int c = tree.compare(previousKey, key);
            if (c > 0 || (c == 0 && previousRecno >= n.recnos[i]))
              tree.damaged(page, "key " + std::to_string(i) + " out of order");
            if (c == 0 && tree.unique())
              tree.damaged(page, "key " + std::to_string(i) + " repeated in a unique tag");
          }
          previousKey.assign(key);
          previousRecno = n.recnos[i];
          anyKey = true;
        }
      } else {
        for (int i = 0; i < n.count(); ++i) {
          if (!expected.emplace(n.children[i], Expected{std::string(n.key(i)), n.recnos[i]}).second)
            tree.damaged(page, "child " + std::to_string(i) + " has two parents");
          below.push_back(n.children[i]);
        }
      }
      // A leaf checked is not looked at again: the walk of a large tag holds a few at a time. The
      // interior nodes stay (a trim keeps them), so the next trim waits for that many more leaves:
      // a trim goes over every node kept, and one per leaf made the check quadratic.
      if (levelIsLeaf && tree.cachedNodes() >= trimmedTo + kCheckedLeavesKept) {
        tree.trimCache();
        trimmedTo = tree.cachedNodes();
      }
    }
    if (levelIsLeaf && !below.empty()) tree.damaged(level.front(), "leaf with children");
    level = std::move(below);
  }
  tree.trimCache();
}

}  // namespace

void checkIndex(IndexCore& core) {
  // Every page is read once: none is kept (a check of a large index held as many pages as searches
  // keep, besides the memory of the index's users).
  core.setKeepingReads(false);
  struct Keeping {
    IndexCore& core;
    ~Keeping() { core.setKeepingReads(true); }
  } keeping{core};
  Claims claims(core);
  claims.claim(0, "the compound header", nullptr);
  claims.claim(kPageSize, "the compound header", nullptr);
  for (const auto& tag : core.tags()) {
    if (tag->keyType() == KeyType::Unknown)
      throw Fault{
          Failure{FailureKind::UnknownKeyType,
                   core.fileName() + ": tag " + tag->name() + ": written by another engine; rebuild it", 0}};
    claims.claim(tag->headerOffset(), "the header of tag " + tag->name(), nullptr);
    claims.claim(tag->headerOffset() + kPageSize, "the header of tag " + tag->name(), nullptr);
  }
  checkTree(core.directory(), claims);
  for (const auto& tag : core.tags()) checkTree(*tag, claims);

  // The free-page list: pages of the file, none used by anything else, no cycle.
  std::uint32_t page = core.freeHead();
  const std::size_t bound = core.pageLimit() / kPageSize;
  for (std::size_t steps = 0; page != kNoPage; ++steps) {
    if (steps > bound || !isNodeOffset(page, core.pageLimit()))
      core.damagedHeader("free-page list: page " + std::to_string(page / kPageSize) +
                         " is not a page of the file");
    claims.claim(page, "the free-page list", nullptr);
    char buffer[4];
    core.readBytes(page, buffer, 4, "free page " + std::to_string(page / kPageSize));
    page = getLe32(buffer);
    if (page == 0) page = kNoPage;
  }
}

}  // namespace dbf::cdx
