// The sort orders pairs as collateCompare orders their keys (the collation weights of the whole
// key first, its bytes to break ties), then by record number. It is a most-significant-first sort
// in steps of 16 bytes: every item carries 16 weight bytes of its key as two integers, the items are
// sorted by them, and each run of items that tie is refined with the next 16 bytes, so a key is
// read once per step rather than once per comparison. Runs that tie on every weight are finished
// by their bytes and record numbers. The first step runs in chunks on several threads and is
// merged; the refinement is shared out among threads at run boundaries.
#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

#include "base/collate.h"
#include "dbf/cdx_tree_p.h"

namespace dbf::cdx {

namespace {

struct SortItem {
  std::uint64_t p0;   // weight bytes [offset, offset + 8) of the key, big-endian
  std::uint64_t p1;   // weight bytes [offset + 8, offset + 16)
  std::uint32_t idx;  // index of the pair in the input
};

bool itemLess(const SortItem& a, const SortItem& b) { return a.p0 != b.p0 ? a.p0 < b.p0 : a.p1 < b.p1; }
bool itemTies(const SortItem& a, const SortItem& b) { return a.p0 == b.p0 && a.p1 == b.p1; }

unsigned workerCount(std::size_t items) {
  if (items < 200000) return 1;
  return std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

class PairSorter {
 public:
  PairSorter(bool collated, int keyLength, const KeyBuffer& keys, const RecnoBuffer& recnos)
      : collated_(collated), keyLength_(keyLength), keys_(keys), recnos_(recnos) {
    for (int c = 0; c < 256; ++c)
      weight_[c] = collated ? static_cast<unsigned char>(base::collateWeight(static_cast<unsigned char>(c)))
                            : static_cast<unsigned char>(c);
  }

  // Loads the 16 weight bytes of the item's key from offset (0 past the end of the key).
  void load(SortItem& it, int offset) const {
    const unsigned char* key =
        reinterpret_cast<const unsigned char*>(keys_.data()) + static_cast<std::size_t>(it.idx) * keyLength_;
    std::uint64_t p[2] = {0, 0};
    for (int half = 0; half < 2; ++half)
      for (int k = 0; k < 8; ++k) {
        const int pos = offset + half * 8 + k;
        p[half] = (p[half] << 8) | (pos < keyLength_ ? weight_[key[pos]] : 0);
      }
    it.p0 = p[0];
    it.p1 = p[1];
  }

  // Items tying on every weight: by the key's bytes, then the record number.
  bool finalLess(const SortItem& a, const SortItem& b) const {
    if (collated_) {
      const int c = std::memcmp(keys_.data() + static_cast<std::size_t>(a.idx) * keyLength_,
                                keys_.data() + static_cast<std::size_t>(b.idx) * keyLength_, keyLength_);
      if (c != 0) return c < 0;
    }
    return recnos_[a.idx] < recnos_[b.idx];
  }

  // Sorts items that tie on the weight bytes before offset.
  void refine(SortItem* begin, SortItem* end, int offset) const {
    if (end - begin < 2) return;
    if (offset >= keyLength_) {
      std::sort(begin, end, [this](const SortItem& a, const SortItem& b) { return finalLess(a, b); });
      return;
    }
    for (SortItem* it = begin; it != end; ++it) load(*it, offset);
    std::sort(begin, end, itemLess);
    refineRuns(begin, end, offset + 16);
  }

  // Refines each run of ties of a range sorted at the previous step.
  void refineRuns(SortItem* begin, SortItem* end, int offset) const {
    for (SortItem* run = begin; run != end;) {
      SortItem* stop = run + 1;
      while (stop != end && itemTies(*stop, *run)) ++stop;
      refine(run, stop, offset);
      run = stop;
    }
  }

 private:
  bool collated_;
  int keyLength_;
  const KeyBuffer& keys_;
  const RecnoBuffer& recnos_;
  std::array<unsigned char, 256> weight_{};
};

using SortItems = std::vector<SortItem, LargeAllocator<SortItem>>;

void sortItems(SortItems& items, const PairSorter& sorter) {
  const std::size_t n = items.size();
  const unsigned threads = workerCount(n);
  // First step: all items by their first 16 weight bytes.
  std::vector<std::size_t> bounds;
  for (unsigned t = 0; t <= threads; ++t) bounds.push_back(n * t / threads);
  const auto inParallel = [&](auto&& work) {
    if (threads == 1) return work(0u);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work, t);
    for (auto& w : workers) w.join();
  };
  inParallel(
      [&](unsigned t) { std::sort(items.begin() + bounds[t], items.begin() + bounds[t + 1], itemLess); });
  if (threads > 1) {
    SortItems scratch(n);
    std::vector<std::size_t> runs = bounds;
    while (runs.size() > 2) {
      std::vector<std::size_t> merged{0};
      std::vector<std::thread> workers;
      for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
        const std::size_t lo = runs[r];
        const std::size_t mid = runs[r + 1];
        const std::size_t hi = r + 2 < runs.size() ? runs[r + 2] : mid;
        workers.emplace_back([&, lo, mid, hi] {
          std::merge(items.begin() + lo, items.begin() + mid, items.begin() + mid, items.begin() + hi,
                     scratch.begin() + lo, itemLess);
        });
        merged.push_back(hi);
      }
      for (auto& w : workers) w.join();
      items.swap(scratch);
      runs = std::move(merged);
    }
  }
  // Then the ties, each thread taking a share that starts and ends at run boundaries.
  for (unsigned t = 1; t < threads; ++t) {
    std::size_t& b = bounds[t];
    while (b > 0 && b < n && itemTies(items[b - 1], items[b])) ++b;
  }
  for (unsigned t = 1; t <= threads; ++t) bounds[t] = std::max(bounds[t], bounds[t - 1]);
  inParallel(
      [&](unsigned t) { sorter.refineRuns(items.data() + bounds[t], items.data() + bounds[t + 1], 16); });
}

}  // namespace

void sortPairs(bool collated, int keyLength, KeyBuffer& keys, RecnoBuffer& recnos, bool unique) {
  const std::size_t n = recnos.size();
  SortItems items(n);
  {
    const PairSorter sorter(collated, keyLength, keys, recnos);
    for (std::size_t i = 0; i < n; ++i) {
      items[i].idx = static_cast<std::uint32_t>(i);
      sorter.load(items[i], 0);
    }
    sortItems(items, sorter);
  }
  KeyBuffer sortedKeys;
  sortedKeys.resize(keys.size());
  RecnoBuffer sortedRecnos;
  sortedRecnos.reserve(n);
  const std::size_t length = static_cast<std::size_t>(keyLength);
  char* out = sortedKeys.data();
  std::size_t kept = 0;
  for (const SortItem& it : items) {
    const char* key = keys.data() + it.idx * length;
    const std::uint32_t recno = recnos[it.idx];
    if (kept > 0 && std::memcmp(out - length, key, length) == 0 && (unique || sortedRecnos.back() == recno))
      continue;  // unique: the first record of the key stays; otherwise only exact repeats go
    std::memcpy(out, key, length);
    out += length;
    sortedRecnos.push_back(recno);
    ++kept;
  }
  sortedKeys.resize(kept * length);
  keys.swap(sortedKeys);
  recnos.swap(sortedRecnos);
}

// =============================================================================================
// Writing the levels
// =============================================================================================

void TagTree::build(const char* keys, const std::uint32_t* recnos, std::size_t count) {
  const int keyLength = header_.keyLength;
  const std::size_t length = static_cast<std::size_t>(keyLength);

  // Leaves: as many pairs as fit, in order (convention 5 of cdx_format_p.h decides the bytes).
  struct Span {
    std::size_t begin;
    std::size_t end;
  };
  std::vector<Span> spans;
  {
    std::size_t begin = 0;
    int data = 0;
    std::uint32_t top = 0;
    int previousTrail = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string_view key(keys + i * length, length);
      const int trail = trailCount(key, pad_);
      const std::uint32_t recno = recnos[i];
      if (i > begin) {
        const int dup =
            dupCount(std::string_view(keys + (i - 1) * length, length), previousTrail, key, trail);
        const int stored = keyLength - dup - trail;
        const std::uint32_t newTop = std::max(top, recno);
        const int used = static_cast<int>(i - begin + 1) * leafEntryBytes(keyLength, newTop) + data + stored;
        if (used <= kLeafArea) {
          data += stored;
          top = newTop;
          previousTrail = trail;
          continue;
        }
        spans.push_back({begin, i});
        begin = i;
      }
      data = keyLength - trail;
      top = recno;
      previousTrail = trail;
    }
    spans.push_back({begin, count});  // an empty tag has one empty leaf
  }

  PageBatch images;
  images.reserve(spans.size() + spans.size() / 4 + 2);
  std::vector<std::uint32_t> leafPages(spans.size());
  for (auto& page : leafPages) page = core_.allocatePage();

  struct Entry {
    const char* key;
    std::uint32_t recno;
    std::uint32_t page;
  };
  std::vector<Entry> level;
  level.reserve(spans.size());
  for (std::size_t j = 0; j < spans.size(); ++j) {
    const Span s = spans[j];
    encodeLeafPage(keys + s.begin * length, recnos + s.begin, static_cast<int>(s.end - s.begin), keyLength,
                   pad_, spans.size() == 1, j > 0 ? leafPages[j - 1] : kNoPage,
                   j + 1 < spans.size() ? leafPages[j + 1] : kNoPage, images.add(leafPages[j]));
    if (s.end > s.begin) level.push_back({keys + (s.end - 1) * length, recnos[s.end - 1], leafPages[j]});
  }

  int levels = 1;
  std::uint32_t root = leafPages.front();
  const std::size_t maxKeys = static_cast<std::size_t>(maxInteriorKeys(keyLength));
  while (level.size() > 1) {
    const std::size_t m = level.size();
    const std::size_t nodes = (m + maxKeys - 1) / maxKeys;
    std::vector<std::uint32_t> pages(nodes);
    for (auto& page : pages) page = core_.allocatePage();
    std::vector<Entry> upper;
    for (std::size_t j = 0; j < nodes; ++j) {
      const std::size_t from = m * j / nodes;
      const std::size_t to = m * (j + 1) / nodes;
      Node n;
      n.page = pages[j];
      n.leaf = false;
      n.root = nodes == 1;
      n.keyLength = keyLength;
      n.left = j > 0 ? pages[j - 1] : kNoPage;
      n.right = j + 1 < nodes ? pages[j + 1] : kNoPage;
      for (std::size_t e = from; e < to; ++e) {
        n.keys.append(level[e].key, length);
        n.recnos.push_back(level[e].recno);
        n.children.push_back(level[e].page);
      }
      encodeNode(n, pad_, images.add(n.page));
      upper.push_back({level[to - 1].key, level[to - 1].recno, n.page});
    }
    level = std::move(upper);
    root = level.front().page;
    ++levels;
  }

  core_.writePages(images);
  cache_.clear();
  dirtyPages_.clear();
  header_.root = root;
  headerChanged_ = true;
  height_ = levels;
  touch();
}

}  // namespace dbf::cdx
