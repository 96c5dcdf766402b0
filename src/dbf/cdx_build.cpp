// The sort orders pairs as collateCompare orders their keys (the collation weights of the whole
// key first, its bytes to break ties), then by record number. It is a most-significant-first sort
// in steps of 16 bytes: every item carries 16 weight bytes of its key as two integers, the items are
// sorted by them, and each run of items that tie is refined with the next 16 bytes, so a key is
// read once per step rather than once per comparison. Runs that tie on every weight are finished
// by their bytes and record numbers. A large run is shared out by its first 16 weight bytes into
// ranges, each sorted on a thread of its own.
//
// A build holds at most its budget of pairs (SortedPairs, cdx_tree_p.h): more are sorted in runs
// written to a scratch file and merged as they are read back, comparing the same weights. The
// levels are written as the merge gives the pairs: the leaves a batch at a time, the entries of the
// level above (one per leaf, a few hundredths of the keys) kept for the interior levels, in memory
// up to a share of the budget and on a scratch file past it (LevelEntries).
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "base/collate.h"
#include "dbf/cdx_tree_p.h"
#include "os/error.h"
#include "os/ordered_runner.h"
#include "os/processors.h"

namespace dbf::cdx {

namespace {

// A function object rather than a function: the sort then inlines the comparison instead of calling
// it through a pointer for every pair it compares.
constexpr auto itemLess = [](const SortItem& a, const SortItem& b) { return a.p0 != b.p0 ? a.p0 < b.p0 : a.p1 < b.p1; };
bool itemTies(const SortItem& a, const SortItem& b) { return a.p0 == b.p0 && a.p1 == b.p1; }

// The sort weight of each byte: the collation's (a fixed table) or the byte itself. Made once; a
// conversion sorts the keys of thousands of small tags.
const std::array<unsigned char, 256>& sortWeights(bool collated) {
  static const auto tables = [] {
    std::array<std::array<unsigned char, 256>, 2> t{};
    for (int c = 0; c < 256; ++c) {
      t[0][static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
      t[1][static_cast<std::size_t>(c)] = static_cast<unsigned char>(base::collateWeight(static_cast<unsigned char>(c)));
    }
    return t;
  }();
  return tables[collated ? 1 : 0];
}

// A process that may start no helper threads (a forked worker: see os/ordered_runner.h) sorts on its
// own thread.
unsigned workerCount(std::size_t items) {
  if (items < 100000 || !os::OrderedRunner::helperThreadsAllowed()) return 1;
  return std::min(8u, os::usableProcessors());
}

class PairSorter {
 public:
  PairSorter(bool collated, int keyLength, const KeyBuffer& keys, const RecnoBuffer& recnos)
      : collated_(collated), keyLength_(keyLength), keys_(keys), recnos_(recnos), weight_(sortWeights(collated)) {}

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

  // Whether pair b comes before pair a, both loaded at offset 0: the whole order, weights past the
  // first 16 bytes read only when those tie.
  bool pairLess(const SortItem& b, const SortItem& a) const {
    if (!itemTies(a, b)) return itemLess(b, a);
    const auto* x = reinterpret_cast<const unsigned char*>(keys_.data()) + static_cast<std::size_t>(a.idx) * keyLength_;
    const auto* y = reinterpret_cast<const unsigned char*>(keys_.data()) + static_cast<std::size_t>(b.idx) * keyLength_;
    for (int i = 16; i < keyLength_; ++i)
      if (weight_[x[i]] != weight_[y[i]]) return weight_[y[i]] < weight_[x[i]];
    return finalLess(b, a);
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
  const std::array<unsigned char, 256>& weight_;
};

// Sorts the items. Many are first shared out by their first 16 weight bytes into one range of the
// array a thread, each range holding keys below the next one's (split points drawn from a sample of
// the items; items of equal weights go to the same range, so the ties the refinement looks at never
// cross a range), then each range is sorted on its thread. The items are moved within the array
// (each to its range, as a count of each range's items says where the ranges start): a sort in
// chunks merged into a second array would hold every item twice.
void sortItems(SortItems& items, const PairSorter& sorter) {
  const std::size_t n = items.size();
  // Pairs given in their order already (the keys of a number that grows with the records) need no
  // sort: the first pair out of order, early in most runs, sends them to it.
  std::size_t inOrder = 1;
  while (inOrder < n && !sorter.pairLess(items[inOrder], items[inOrder - 1])) ++inOrder;
  if (inOrder >= n) return;
  const unsigned threads = workerCount(n);
  const auto sortRange = [&](SortItem* begin, SortItem* end) {
    std::sort(begin, end, itemLess);     // by the first 16 weight bytes
    sorter.refineRuns(begin, end, 16);  // then the ties
  };
  if (threads == 1) return sortRange(items.data(), items.data() + n);

  // Split points: evenly spaced items of a sorted sample, each once.
  constexpr std::size_t kSamplesPerRange = 64;
  std::vector<SortItem> sample;
  const std::size_t samples = kSamplesPerRange * threads;
  for (std::size_t i = 0; i < samples; ++i) sample.push_back(items[i * n / samples]);
  std::sort(sample.begin(), sample.end(), itemLess);
  std::vector<SortItem> splits;
  for (unsigned t = 1; t < threads; ++t) {
    const SortItem& at = sample[t * samples / threads];
    if (splits.empty() || itemLess(splits.back(), at)) splits.push_back(at);
  }
  const std::size_t ranges = splits.size() + 1;
  // An item's range: the number of split points at or below it.
  const auto rangeOf = [&splits](const SortItem& it) {
    return static_cast<std::size_t>(
        std::upper_bound(splits.begin(), splits.end(), it, itemLess) - splits.begin());
  };
  std::vector<std::size_t> next(ranges + 1, 0);
  for (std::size_t i = 0; i < n; ++i) ++next[rangeOf(items[i]) + 1];
  for (std::size_t r = 1; r <= ranges; ++r) next[r] += next[r - 1];
  const std::vector<std::size_t> bounds = next;
  // Each item not in its range is swapped into it, and the item it displaces goes on to its own.
  for (std::size_t r = 0; r < ranges; ++r) {
    while (next[r] < bounds[r + 1]) {
      SortItem moving = items[next[r]];
      std::size_t to = rangeOf(moving);
      while (to != r) {
        std::swap(moving, items[next[to]++]);
        to = rangeOf(moving);
      }
      items[next[r]++] = moving;
    }
  }
  std::vector<std::thread> workers;
  for (std::size_t r = 0; r < ranges; ++r)
    workers.emplace_back(sortRange, items.data() + bounds[r], items.data() + bounds[r + 1]);
  for (auto& w : workers) w.join();
}

// Bytes a run of the merge reads at once, whatever the number of runs.
constexpr std::size_t kLeastRunRead = 64 * 1024;

}  // namespace

// =============================================================================================
// Sorted pairs: one run in memory, or runs on a scratch file merged as they are read back
// =============================================================================================

SortedPairs::SortedPairs(bool collated, int keyLength, bool unique, std::size_t budget, std::string scratchBeside,
                         std::string fileName)
    : collated_(collated),
      keyLength_(keyLength),
      unique_(unique),
      pairBytes_(static_cast<std::size_t>(keyLength) + 4),
      scratchBeside_(std::move(scratchBeside)),
      fileName_(std::move(fileName)),
      budget_(budget),
      weight_(sortWeights(collated)) {
  // Room for the pairs of a run: the key, its record and its sort item.
  runCapacity_ = std::max<std::size_t>(1024, budget / (pairBytes_ + sizeof(SortItem)));
}

SortedPairs::~SortedPairs() = default;

void SortedPairs::reserve(std::size_t pairs) {
  const std::size_t n = std::min(pairs, runCapacity_);
  keys_.reserve(n * static_cast<std::size_t>(keyLength_));
  recnos_.reserve(n);
}

void SortedPairs::add(const char* key, std::uint32_t recno) {
  if (recnos_.size() >= runCapacity_) spillRun();
  keys_.append(key, static_cast<std::size_t>(keyLength_));
  recnos_.push_back(recno);
  ++added_;
}

void SortedPairs::scratchFault(const std::string& what) const {
  const os::SystemError& error = os::lastSystemError();
  throw Fault{Failure{FailureKind::Io, fileName_ + ": " + what + ": " + error.message(),
                      error.code != 0 ? error.code : 29}};
}

void SortedPairs::sortRun() {
  const std::size_t n = recnos_.size();
  items_.resize(n);
  const PairSorter sorter(collated_, keyLength_, keys_, recnos_);
  for (std::size_t i = 0; i < n; ++i) {
    items_[i].idx = static_cast<std::uint32_t>(i);
    sorter.load(items_[i], 0);
  }
  sortItems(items_, sorter);
  taken_ = 0;
}

SortedPairs::Head SortedPairs::headOf(const char* key, std::uint32_t recno, std::uint32_t run) {
  Head head;
  head.key = key;
  head.recno = recno;
  head.run = run;
  const auto* bytes = reinterpret_cast<const unsigned char*>(key);
  if (!collated_) {
    head.weights = bytes;
    return head;
  }
  const std::size_t length = static_cast<std::size_t>(keyLength_);
  auto* slot = reinterpret_cast<unsigned char*>(headWeights_.data()) + static_cast<std::size_t>(run) * length;
  for (std::size_t i = 0; i < length; ++i) slot[i] = weight_[bytes[i]];
  head.weights = slot;
  return head;
}

bool SortedPairs::nextOfRun(const char*& key, std::uint32_t& recno) {
  if (taken_ >= items_.size()) return false;
  const SortItem& it = items_[taken_++];
  key = keys_.data() + static_cast<std::size_t>(it.idx) * static_cast<std::size_t>(keyLength_);
  recno = recnos_[it.idx];
  return true;
}

void SortedPairs::spillRun() {
  if (recnos_.empty()) return;
  if (!scratch_) {
    scratch_ = os::ScratchFile::createBeside(scratchBeside_);
    if (!scratch_) scratchFault("cannot create the temporary file of the build");
  }
  sortRun();
  Run run;
  run.offset = scratchEnd_;
  run.count = recnos_.size();
  const std::size_t length = static_cast<std::size_t>(keyLength_);
  std::string out;
  out.reserve(std::max(kLeastRunRead, pairBytes_) * 16);
  const auto write = [&] {
    if (!scratch_->writeAt(static_cast<std::int64_t>(scratchEnd_), out))
      scratchFault("cannot write the temporary file of the build");
    scratchEnd_ += out.size();
    out.clear();
  };
  const char* key = nullptr;
  std::uint32_t recno = 0;
  while (nextOfRun(key, recno)) {
    out.append(key, length);
    char bytes[4];
    std::memcpy(bytes, &recno, 4);
    out.append(bytes, 4);
    if (out.size() + pairBytes_ > out.capacity()) write();
  }
  if (!out.empty()) write();
  runs_.push_back(std::move(run));
  keys_.clear();  // the buffers stay for the next run
  recnos_.clear();
}

void SortedPairs::finish() {
  if (finished_) return;
  finished_ = true;
  if (runs_.empty()) {
    sortRun();  // everything fits in one run: it is read from memory
    return;
  }
  spillRun();
  // The memory of the runs goes before the merge takes its own.
  KeyBuffer().swap(keys_);  // a move assignment of an empty string would keep the buffer
  recnos_ = RecnoBuffer();
  items_ = SortItems();
  const std::size_t share = std::max(kLeastRunRead, budget_ / 2 / runs_.size());
  const std::size_t perRead = std::max<std::size_t>(1, share / pairBytes_);
  heads_.reserve(runs_.size());
  headWeights_.resize(runs_.size() * static_cast<std::size_t>(keyLength_));
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    runs_[r].buffer.resize(std::min(perRead, runs_[r].count) * pairBytes_);
    Head head;
    if (readHead(static_cast<std::uint32_t>(r), head)) {
      heads_.push_back(head);
      pushHead();
    }
  }
}

// Reads more of a run when its buffer is spent and sets its next pair into head; false when the
// run is spent.
bool SortedPairs::readHead(std::uint32_t r, Head& head) {
  Run& run = runs_[r];
  if (run.at == run.held) {
    if (run.read == run.count) return false;
    const std::size_t take = std::min(run.buffer.size() / pairBytes_, run.count - run.read);
    if (!scratch_->readAt(static_cast<std::int64_t>(run.offset + run.read * pairBytes_), run.buffer.data(),
                          take * pairBytes_))
      scratchFault("cannot read the temporary file of the build");
    run.read += take;
    run.at = 0;
    run.held = take;
  }
  const char* pair = run.buffer.data() + run.at * pairBytes_;
  ++run.at;
  std::uint32_t recno = 0;
  std::memcpy(&recno, pair + keyLength_, 4);
  head = headOf(pair, recno, r);
  return true;
}

bool SortedPairs::headLess(const Head& a, const Head& b) const {
  const std::size_t length = static_cast<std::size_t>(keyLength_);
  if (const int c = std::memcmp(a.weights, b.weights, length); c != 0) return c < 0;
  if (collated_) {
    if (const int c = std::memcmp(a.key, b.key, length); c != 0) return c < 0;
  }
  return a.recno < b.recno;
}

// heads_ is a heap with the least pair on top; the last element was just added.
void SortedPairs::pushHead() {
  std::size_t i = heads_.size() - 1;
  while (i > 0) {
    const std::size_t parent = (i - 1) / 2;
    if (!headLess(heads_[i], heads_[parent])) break;
    std::swap(heads_[i], heads_[parent]);
    i = parent;
  }
}

// The top of the heap has changed (the next pair of its run, or the last element): moves it down.
void SortedPairs::siftTop() {
  const std::size_t n = heads_.size();
  std::size_t i = 0;
  for (;;) {
    const std::size_t l = 2 * i + 1;
    if (l >= n) break;
    std::size_t least = l;
    if (l + 1 < n && headLess(heads_[l + 1], heads_[l])) least = l + 1;
    if (!headLess(heads_[least], heads_[i])) break;
    std::swap(heads_[i], heads_[least]);
    i = least;
  }
}

// The run that gave the last pair moves on to its next one, which takes the top's place: one pass
// down the heap for each pair.
void SortedPairs::advanceTop() {
  if (!readHead(heads_.front().run, heads_.front())) {
    heads_.front() = heads_.back();
    heads_.pop_back();
  }
  if (!heads_.empty()) siftTop();
}

bool SortedPairs::nextInOrder(const char*& key, std::uint32_t& recno) {
  if (runs_.empty()) return nextOfRun(key, recno);
  if (topTaken_) advanceTop();
  topTaken_ = false;
  if (heads_.empty()) return false;
  key = heads_.front().key;
  recno = heads_.front().recno;
  topTaken_ = true;
  return true;
}

bool SortedPairs::next(const char*& key, std::uint32_t& recno) {
  const std::size_t length = static_cast<std::size_t>(keyLength_);
  while (nextInOrder(key, recno)) {
    // Unique: the first record of a key stays; otherwise only exact repeats go.
    if (given_ > 0 && std::memcmp(last_.data(), key, length) == 0 && (unique_ || lastRecno_ == recno)) continue;
    last_.assign(key, length);
    lastRecno_ = recno;
    ++given_;
    return true;
  }
  return false;
}

// =============================================================================================
// Writing the levels
// =============================================================================================

bool ArrayPairs::next(const char*& key, std::uint32_t& recno) {
  if (at_ >= count_) return false;
  key = keys_ + at_ * length_;
  recno = recnos_[at_];
  ++at_;
  return true;
}

namespace {

// Page images written as the levels are made, a batch at a time: the build holds a few pages
// whatever the size of the tag. The batch takes room for the pages the tag can need, up to a
// batch: a conversion builds thousands of tags of a page or two, and a batch's worth of room for
// each was most of what such a build cost (fresh memory faulted in, given back at once).
// The room of a build's batch is kept for the next build of the thread (an update makes dozens of
// tags per table, one after the other); a build begun while another holds it takes its own.
class PageWriter {
 public:
  // pagesAtMost: the pages the tag can take (0 when not known: the room grows as pages come).
  PageWriter(IndexCore& core, std::size_t pagesAtMost)
      : core_(core), kept_(!keptInUse_), batch_(kept_ ? keptBatch_ : ownBatch_) {
    keptInUse_ = true;
    batch_.clear();
    batch_.reserve(std::min(kBatchPages, pagesAtMost));
  }
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;
  ~PageWriter() {
    batch_.clear();
    if (kept_) keptInUse_ = false;
  }
  char* add(std::uint32_t page) {
    if (batch_.size() == kBatchPages) flush();
    return batch_.add(page);
  }
  void flush() {
    core_.writePages(batch_);
    batch_.clear();
  }

 private:
  static constexpr std::size_t kBatchPages = 256;
  static thread_local PageBatch keptBatch_;
  static thread_local bool keptInUse_;
  IndexCore& core_;
  bool kept_;
  PageBatch ownBatch_;
  PageBatch& batch_;
};

thread_local PageBatch PageWriter::keptBatch_;
thread_local bool PageWriter::keptInUse_ = false;

// The entries of one level of the tree: the greatest (key, record) of each node and its page, each
// as the key's bytes, then the record's and the page's 4 bytes. Given in order and read back in
// order, once. Up to `held` bytes of them stay in memory; past that they go to a scratch file beside
// the index (os/scratch_file.h) and are read back through a buffer: the leaves of a tag of millions
// of keys give an entry each, megabytes that would grow with the table.
class LevelEntries {
 public:
  LevelEntries(std::size_t keyLength, std::size_t held, IndexCore& core)
      : length_(keyLength), entryBytes_(keyLength + 8), held_(std::max(held, kLeastHeld * entryBytes_)), core_(core) {}
  LevelEntries(const LevelEntries&) = delete;
  LevelEntries& operator=(const LevelEntries&) = delete;

  std::size_t size() const { return count_; }
  // Room for entries (the memory is not touched until they come), at most what is held.
  void reserve(std::size_t entries) { bytes_.reserve(std::min(entries * entryBytes_, held_)); }
  void add(const char* key, std::uint32_t recno, std::uint32_t page) {
    if (bytes_.size() + entryBytes_ > held_) spill();
    bytes_.append(key, length_);
    char numbers[8];
    std::memcpy(numbers, &recno, 4);
    std::memcpy(numbers + 4, &page, 4);
    bytes_.append(numbers, 8);
    ++count_;
  }
  // The next entry, in the order given: its key (valid until the next call), record and page.
  const char* next(std::uint32_t& recno, std::uint32_t& page) {
    if (!reading_) {
      reading_ = true;
      if (scratch_ && !bytes_.empty()) spill();  // the last entries join the others on the file
    }
    if (scratch_ && at_ == bytes_.size()) readMore();
    const char* entry = bytes_.data() + at_;
    std::memcpy(&recno, entry + length_, 4);
    std::memcpy(&page, entry + length_ + 4, 4);
    at_ += entryBytes_;
    ++taken_;
    return entry;
  }

 private:
  void spill() {
    if (!scratch_) {
      scratch_ = os::ScratchFile::createBeside(core_.store().hostPath());
      if (!scratch_) fault("cannot create the temporary file of the build");
    }
    if (!scratch_->writeAt(static_cast<std::int64_t>(written_), bytes_))
      fault("cannot write the temporary file of the build");
    written_ += bytes_.size();
    bytes_.clear();
  }
  void readMore() {
    const std::size_t left = (count_ - taken_) * entryBytes_;
    const std::size_t take = std::min(left, std::max(held_ / entryBytes_, std::size_t{1}) * entryBytes_);
    bytes_.resize(take);
    if (!scratch_->readAt(static_cast<std::int64_t>(read_), bytes_.data(), take))
      fault("cannot read the temporary file of the build");
    read_ += take;
    at_ = 0;
  }
  [[noreturn]] void fault(const std::string& what) const {
    const os::SystemError& error = os::lastSystemError();
    throw Fault{Failure{FailureKind::Io, core_.fileName() + ": " + what + ": " + error.message(),
                        error.code != 0 ? error.code : 29}};
  }

  static constexpr std::size_t kLeastHeld = 16;  // entries: fewer would be a write for each few of them
  std::size_t length_;
  std::size_t entryBytes_;
  std::size_t held_;
  IndexCore& core_;
  std::string bytes_;  // entries held: those not yet written, or those read back
  std::size_t count_ = 0;
  std::size_t taken_ = 0;
  std::size_t at_ = 0;  // the next entry's place in bytes_
  bool reading_ = false;
  std::optional<os::ScratchFile> scratch_;
  std::uint64_t written_ = 0;
  std::uint64_t read_ = 0;
};

// Bytes of level entries a build holds in memory: a share of its budget.
std::size_t levelBytesHeld(std::size_t budget) { return budget / 16; }

}  // namespace

void TagTree::build(const char* keys, const std::uint32_t* recnos, std::size_t count) {
  ArrayPairs pairs(keys, recnos, count, static_cast<std::size_t>(header_.keyLength));
  build(pairs);
}

void TagTree::build(PairSource& pairs) {
  const int keyLength = header_.keyLength;
  const std::size_t length = static_cast<std::size_t>(keyLength);
  // Every leaf but the last holds at least as many keys as fit with none of their bytes shared.
  const std::size_t most = pairs.countAtMost();
  const int leastPerLeaf = std::max(1, kLeafArea / (leafEntryBytes(keyLength, 0xFFFFFFFFu) + keyLength));
  const std::size_t leavesAtMost = most / static_cast<std::size_t>(leastPerLeaf) + 2;
  // The interior levels hold fewer nodes than the leaves, whatever their fill.
  PageWriter writer(core_, most != 0 ? 2 * leavesAtMost : 0);

  // Leaves: as many pairs as fit, in order (convention 5 of cdx_format_p.h decides the bytes). A
  // leaf is written once the next one has its page (its right sibling), the last one at the end.
  std::string leafKeys;
  std::vector<std::uint32_t> leafRecnos;
  const std::size_t held = levelBytesHeld(core_.buildBudget());
  auto level = std::make_unique<LevelEntries>(length, held, core_);
  std::uint32_t previousPage = kNoPage;
  std::uint32_t page = core_.allocatePage();
  std::size_t leaves = 0;
  // Room for an entry per leaf there can be (every leaf but the last holds at least as many keys as
  // fit with none of their bytes shared), up to what the level holds in memory: grown by doubling
  // instead, the entries would for a moment be held twice over.
  if (most != 0) level->reserve(leavesAtMost);
  const auto writeLeaf = [&](std::uint32_t right) {
    const int n = static_cast<int>(leafRecnos.size());
    encodeLeafPage(leafKeys.data(), leafRecnos.data(), n, keyLength, pad_, leaves == 0 && right == kNoPage,
                   previousPage, right, writer.add(page));
    if (n > 0) level->add(leafKeys.data() + (leafRecnos.size() - 1) * length, leafRecnos.back(), page);
    ++leaves;
  };
  int data = 0;
  std::uint32_t top = 0;
  int previousTrail = 0;
  const char* key = nullptr;
  std::uint32_t recno = 0;
  while (pairs.next(key, recno)) {
    const std::string_view keyView(key, length);
    const int trail = trailCount(keyView, pad_);
    if (!leafRecnos.empty()) {
      const int dup =
          dupCount(std::string_view(leafKeys).substr(leafKeys.size() - length), previousTrail, keyView, trail);
      const int stored = keyLength - dup - trail;
      const std::uint32_t newTop = std::max(top, recno);
      const int used =
          static_cast<int>(leafRecnos.size() + 1) * leafEntryBytes(keyLength, newTop) + data + stored;
      if (used <= kLeafArea) {
        leafKeys.append(key, length);
        leafRecnos.push_back(recno);
        data += stored;
        top = newTop;
        previousTrail = trail;
        continue;
      }
      const std::uint32_t next = core_.allocatePage();
      writeLeaf(next);
      previousPage = page;
      page = next;
      leafKeys.clear();
      leafRecnos.clear();
    }
    leafKeys.append(key, length);
    leafRecnos.push_back(recno);
    data = keyLength - trail;
    top = recno;
    previousTrail = trail;
  }
  writeLeaf(kNoPage);  // an empty tag has one empty leaf

  int levels = 1;
  std::uint32_t root = page;
  const std::size_t maxKeys = static_cast<std::size_t>(maxInteriorKeys(keyLength));
  while (level->size() > 1) {
    const std::size_t m = level->size();
    const std::size_t nodes = (m + maxKeys - 1) / maxKeys;
    std::vector<std::uint32_t> pages(nodes);
    for (auto& p : pages) p = core_.allocatePage();
    auto upper = std::make_unique<LevelEntries>(length, held, core_);
    upper->reserve(nodes);
    for (std::size_t j = 0; j < nodes; ++j) {
      const std::size_t from = m * j / nodes;
      const std::size_t to = m * (j + 1) / nodes;
      Node n;
      n.leaf = false;
      n.keyLength = keyLength;
      n.page = pages[j];
      n.root = nodes == 1;
      n.left = j > 0 ? pages[j - 1] : kNoPage;
      n.right = j + 1 < nodes ? pages[j + 1] : kNoPage;
      n.keys.reserve((to - from) * length);
      for (std::size_t e = from; e < to; ++e) {
        std::uint32_t entryRecno = 0;
        std::uint32_t child = 0;
        const char* entryKey = level->next(entryRecno, child);
        n.keys.append(entryKey, length);
        n.recnos.push_back(entryRecno);
        n.children.push_back(child);
      }
      encodeNode(n, pad_, writer.add(n.page));
      upper->add(n.keys.data() + (to - from - 1) * length, n.recnos.back(), n.page);
    }
    level = std::move(upper);
    root = pages.front();
    ++levels;
  }

  writer.flush();
  cache_.clear();
  dirtyPages_.clear();
  header_.root = root;
  headerChanged_ = true;
  height_ = levels;
  touch();
}

}  // namespace dbf::cdx
