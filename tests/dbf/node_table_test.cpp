// The decoded nodes of a tag's tree by page: found, replaced, erased and trimmed across chunks, and
// dropped whole; and the stored bytes each leaf keeps count of through the changes of its tree.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbf/cdx_tree_p.h"

namespace dbf::cdx {
namespace {

Node* nodeForTable(NodeTable& table, std::uint32_t page, bool leaf) {
  Node* node = table.take();
  node->page = page;
  node->leaf = leaf;
  return node;
}

TEST(NodeTableTest, NodesAreFoundByPageAcrossChunksUntilErasedTrimmedOrDropped) {
  struct Row {
    std::uint32_t page;
    bool leaf;
  };
  // Pages in one chunk, at both ends of it and past it, far away, and before one already there.
  const std::vector<Row> rows = {{1 * kPageSize, true},    {127 * kPageSize, false}, {128 * kPageSize, true},
                                 {129 * kPageSize, false}, {5000 * kPageSize, true}, {3 * kPageSize, true},
                                 {2048 * kPageSize, false}};
  NodeTable table;
  for (const Row& row : rows) table.put(nodeForTable(table, row.page, row.leaf));
  EXPECT_EQ(table.size(), rows.size());
  for (const Row& row : rows) {
    const Node* found = table.find(row.page);
    ASSERT_NE(found, nullptr) << row.page;
    EXPECT_EQ(found->page, row.page);
  }
  for (const std::uint32_t page : {0u, 2 * kPageSize, 130 * kPageSize, 4999 * kPageSize, 90000 * kPageSize}) {
    EXPECT_EQ(table.find(page), nullptr) << page;
  }

  // A node put at a page held already takes its place.
  Node& replaced = table.put(nodeForTable(table, 127 * kPageSize, true));
  EXPECT_EQ(table.find(127 * kPageSize), &replaced);
  EXPECT_EQ(table.size(), rows.size());

  table.erase(129 * kPageSize);
  table.erase(129 * kPageSize);
  table.erase(7 * kPageSize);  // never there
  EXPECT_EQ(table.find(129 * kPageSize), nullptr);
  EXPECT_EQ(table.size(), rows.size() - 1);

  // A trim forgets what it is asked to, in every chunk, and keeps the rest findable.
  table.eraseIf([](const Node& n) { return n.leaf; });
  EXPECT_EQ(table.size(), 1u);
  EXPECT_NE(table.find(2048 * kPageSize), nullptr);
  for (const std::uint32_t page : {1 * kPageSize, 3 * kPageSize, 127 * kPageSize, 128 * kPageSize, 5000 * kPageSize}) {
    EXPECT_EQ(table.find(page), nullptr) << page;
  }

  // Chunks emptied by the trim take nodes again.
  table.put(nodeForTable(table, 128 * kPageSize, true));
  table.put(nodeForTable(table, 1 * kPageSize, false));
  EXPECT_EQ(table.size(), 3u);
  EXPECT_NE(table.find(128 * kPageSize), nullptr);
  EXPECT_NE(table.find(1 * kPageSize), nullptr);

  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(2048 * kPageSize), nullptr);
  table.put(nodeForTable(table, 2048 * kPageSize, true));
  EXPECT_EQ(table.size(), 1u);
}

// An interior node names the nodes of its children for the next descent; a child forgotten since
// (erased, trimmed, replaced, the table dropped) is no longer found through its parent, even when
// its memory holds another page's node by then, and one made again for the page is found once named.
TEST(NodeTableTest, AParentFindsOnlyTheNodeHeldForItsChildsPage) {
  NodeTable table;
  Node parent;  // outside the table: it outlives the table's nodes when the table is dropped
  parent.leaf = false;
  const std::vector<std::uint32_t> pages = {3 * kPageSize, 700 * kPageSize, 5 * kPageSize};
  for (const std::uint32_t page : pages) parent.children.emplace_back(page);
  std::vector<Node*> kids;
  for (const std::uint32_t page : pages) kids.push_back(&table.put(nodeForTable(table, page, true)));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.child(parent, i), nullptr) << "not named yet " << i;
  for (int i = 0; i < 3; ++i) parent.setChildNode(i, *kids[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.child(parent, i), kids[static_cast<std::size_t>(i)]) << i;

  struct Row {
    const char* change;
    int child;  // the child whose node the change forgets
  };
  const std::vector<Row> rows = {{"erased", 0}, {"trimmed", 1}, {"replaced", 2}};
  for (const Row& row : rows) {
    const std::uint32_t page = pages[static_cast<std::size_t>(row.child)];
    if (std::string(row.change) == "erased") {
      table.erase(page);
    } else if (std::string(row.change) == "trimmed") {
      table.eraseLeavesIf([&](const Node& n) { return n.page == page; });
    } else {
      Node& again = table.put(nodeForTable(table, page, true));
      EXPECT_EQ(table.child(parent, row.child), nullptr) << row.change;
      parent.setChildNode(row.child, again);
      EXPECT_EQ(table.child(parent, row.child), &again) << row.change;
      table.erase(page);
    }
    EXPECT_EQ(table.child(parent, row.child), nullptr) << row.change;
    // The memory the forgotten node had now holds the node of another page.
    Node& other = table.put(nodeForTable(table, (900 + row.child) * kPageSize, true));
    EXPECT_EQ(table.child(parent, row.child), nullptr) << row.change;
    EXPECT_EQ(table.find(page), nullptr) << row.change;
    table.erase(other.page);
  }

  Node& made = table.put(nodeForTable(table, pages[0], true));
  parent.setChildNode(0, made);
  EXPECT_EQ(table.child(parent, 0), &made);
  table.clear();
  EXPECT_EQ(table.child(parent, 0), nullptr);
}

// A tree of long keys (few entries to an interior node, so several levels) changed while its nodes
// are forgotten under the parents that named them: leaves trimmed, the whole cache dropped, nodes
// freed by removals and made again in their memory. Every pair is still found, the gone ones not,
// and the index checks.
TEST(NodeTableTest, DescentsFindTheirChildrenThroughTrimsDropsAndRemovals) {
  IndexCore core(std::make_unique<MemoryStore>(), "NOMBRES.CDX", "NOMBRES.CDX", os::ShareMode::Exclusive,
                 os::AccessMode::ReadWrite);
  core.initializeEmpty();
  SortedPairs none(true, 49, false, 1 << 20, "", "NOMBRES.CDX");
  core.createTag(TagSpec{"NOMBRE", "Upper(cNombre) + Str(nNum, 9)", "", KeyType::Character, 49}, none);
  TagTree& tree = *core.tags().front();
  const auto keyOf = [](std::uint32_t n) {
    std::string key = "CLIENTE " + std::to_string(n * 7919 % 100003);
    key.resize(40, ' ');
    const std::string number = std::to_string(n);
    return key + std::string(9 - number.size(), ' ') + number;
  };
  struct Step {
    const char* what;
    std::uint32_t from, to;  // pairs added
    std::uint32_t removeEvery;
  };
  const std::vector<Step> steps = {{"grown", 1, 3000, 0},          {"leaves trimmed", 3001, 4000, 0},
                                   {"cache dropped", 4001, 5000, 0}, {"removed", 5001, 5500, 3},
                                   {"trimmed again", 5501, 6500, 5}};
  std::vector<bool> present(6501, false);
  try {
    for (const Step& step : steps) {
      if (std::string(step.what) == "leaves trimmed" || std::string(step.what) == "trimmed again") tree.trimCache();
      if (std::string(step.what) == "cache dropped") {
        core.flush();  // a drop forgets changed nodes too
        tree.dropCache();
      }
      for (std::uint32_t n = step.from; n <= step.to; ++n) {
        ASSERT_TRUE(tree.insert(keyOf(n), n)) << step.what << " " << n;
        present[n] = true;
        if (step.removeEvery != 0 && n % step.removeEvery == 0) {
          const std::uint32_t gone = n / 2;
          if (present[gone]) {
            ASSERT_TRUE(tree.remove(keyOf(gone), gone)) << step.what << " " << gone;
            present[gone] = false;
          }
        }
        if (n % 97 == 0) tree.trimCache();
      }
      EXPECT_GE(tree.height(), 4) << step.what;
      for (std::uint32_t n = 1; n <= step.to; ++n) {
        Path path;
        const std::string key = keyOf(n);
        const Probe probe{key, false, false, true, n};
        const bool found = tree.seek(probe, path) && tree.leafOf(path).recnos[path.back().index] == n &&
                           tree.leafOf(path).key(path.back().index) == key;
        ASSERT_EQ(found, static_cast<bool>(present[n])) << step.what << " " << n;
      }
    }
    core.flush();
    checkIndex(core);
  } catch (const Fault& fault) {
    ADD_FAILURE() << fault.error.message;
  }
}

// A trim of the leaves passes the leaves alone, whatever it asks of each: the interior nodes stay,
// and the count of leaves follows what is put, replaced and forgotten.
TEST(NodeTableTest, ATrimOfTheLeavesLeavesTheInteriorNodes) {
  NodeTable table;
  for (std::uint32_t i = 1; i <= 300; ++i) table.put(nodeForTable(table, i * 7 * kPageSize, i % 3 != 0));
  EXPECT_EQ(table.size(), 300u);
  EXPECT_EQ(table.leaves(), 200u);
  table.put(nodeForTable(table, 3 * 7 * kPageSize, true));  // an interior node replaced by a leaf
  table.erase(1 * 7 * kPageSize);                    // a leaf forgotten
  EXPECT_EQ(table.size(), 299u);
  EXPECT_EQ(table.leaves(), 200u);
  int asked = 0;
  table.eraseLeavesIf([&](const Node&) {
    ++asked;
    return true;
  });
  EXPECT_EQ(asked, 200);
  EXPECT_EQ(table.size(), 99u);
  EXPECT_EQ(table.leaves(), 0u);
  for (std::uint32_t i = 1; i <= 300; ++i) {
    const Node* n = table.find(i * 7 * kPageSize);
    EXPECT_EQ(n != nullptr, i % 3 == 0 && i != 3) << i;
  }
}

// A leaf keeps the count of its stored key bytes as keys come, go, move to a sibling and split off
// (the count decides when it is full; one below the truth would have the encoder write past the
// leaf's area). Codes counted up ("1", "2" ... "10" ...), which shift keys to their neighbours and
// split at their ends, and names at random places, which split in the middle, some removed again:
// every leaf's count is the one a count of its keys gives.
TEST(NodeTableTest, ALeafKeepsItsStoredBytesThroughShiftsAndSplits) {
  IndexCore core(std::make_unique<MemoryStore>(), "CUENTA.CDX", "CUENTA.CDX", os::ShareMode::Exclusive,
                 os::AccessMode::ReadWrite);
  core.initializeEmpty();
  SortedPairs none(true, 12, false, 1 << 20, "", "CUENTA.CDX");
  core.createTag(TagSpec{"CODIGO", "cCodigo", "", KeyType::Character, 12}, none);
  TagTree& tree = *core.tags().front();
  const auto padded = [](std::string key) {
    key.resize(12, ' ');
    return key;
  };
  std::mt19937 rng(7);
  std::vector<std::string> added;
  for (std::uint32_t i = 1; i <= 6000; ++i) {
    ASSERT_TRUE(tree.insert(padded(std::to_string(i)), i)) << i;
    const std::string name = padded("N" + std::to_string(rng() % 100000));
    ASSERT_TRUE(tree.insert(name, 10000 + i)) << i;
    added.push_back(name);
  }
  for (std::uint32_t i = 1; i <= 6000; i += 3) ASSERT_TRUE(tree.remove(added[i - 1], 10000 + i)) << i;
  Path path;
  ASSERT_TRUE(tree.first(path));
  int leaves = 0;
  int counted = 0;
  for (std::uint32_t page = path.back().page; page != kNoPage;) {
    const Node& leaf = tree.node(page);
    ASSERT_TRUE(leaf.leaf);
    ++leaves;
    if (leaf.dataBytes >= 0) {
      Node again = leaf;
      computeDataBytes(again, ' ');
      EXPECT_EQ(leaf.dataBytes, again.dataBytes) << "leaf at " << page;
      ++counted;
    }
    page = leaf.right;
  }
  EXPECT_GT(leaves, 50);
  EXPECT_GT(counted, leaves / 2);
  try {
    core.flush();
    checkIndex(core);
  } catch (const Fault& fault) {
    ADD_FAILURE() << fault.error.message;
  }
}

}  // namespace
}  // namespace dbf::cdx
