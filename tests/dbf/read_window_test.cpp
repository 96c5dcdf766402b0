// The reads an index makes of its file for the pages its searches and changes ask: a window of
// several pages while the pages asked lie near each other, the page alone once they fall all over
// a large file, and windows again as soon as they come near each other.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbf/cdx_tree_p.h"

namespace dbf::cdx {
namespace {

// A file in memory that tells the size of every read made of it.
class CountingStore : public PageStore {
 public:
  CountingStore(std::string bytes, std::vector<std::size_t>& reads) : inner_(std::move(bytes)), reads_(reads) {}
  std::optional<std::size_t> read(std::uint64_t offset, char* data, std::size_t size) override {
    reads_.push_back(size);
    return inner_.read(offset, data, size);
  }
  bool write(std::uint64_t offset, std::string_view data) override { return inner_.write(offset, data); }
  std::optional<std::uint64_t> size() override { return inner_.size(); }
  bool sync() override { return true; }
  bool close() override { return true; }
  bool isReadOnly() const override { return false; }
  std::string hostPath() const override { return {}; }
  std::string failure() const override { return {}; }
  int failureCode() const override { return 0; }

 protected:
  MemoryStore inner_;
  std::vector<std::size_t>& reads_;
};

// An index of one tag of 40-byte keys that share few leading bytes: a file of some 500 pages.
std::string largeIndex() {
  IndexCore core(std::make_unique<MemoryStore>(), "ALTAS.CDX", "ALTAS.CDX", os::ShareMode::Exclusive,
                 os::AccessMode::ReadWrite);
  core.initializeEmpty();
  SortedPairs pairs(true, 40, false, 1 << 20, "", "ALTAS.CDX");
  for (std::uint32_t i = 1; i <= 6000; ++i) {
    const std::string code = std::to_string(100000 + i);
    std::string key = code + "-" + std::to_string(i * 7919 % 100003) + "-" + code + "-" + code;
    key.resize(40, ' ');
    pairs.add(key.data(), i);
  }
  pairs.finish();
  core.createTag(TagSpec{"CODIGO", "cCodigo", "", KeyType::Character, 40}, pairs);
  core.flush();
  return static_cast<MemoryStore&>(core.store()).bytes();
}

TEST(ReadWindowTest, PagesAskedAllOverAreReadAloneAndNeighboursInWindows) {
  const std::string image = largeIndex();
  const std::uint32_t pages = static_cast<std::uint32_t>(image.size() / kPageSize);
  ASSERT_GT(pages, 250u);  // past the largest window: the file is not read whole
  struct Case {
    const char* what;
    std::vector<std::uint32_t> asked;  // page numbers, in the order asked
    std::vector<std::size_t> reads;    // bytes of each read made of the file
  };
  const std::vector<Case> cases = {
      {"pages far apart: eight windows, then the pages alone",
       {10, 40, 70, 100, 130, 160, 190, 220, 20, 50, 80, 110},
       {4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 512, 512, 512, 512}},
      {"pages far apart, then the one after the last: windows again",
       {10, 40, 70, 100, 130, 160, 190, 220, 20, 50, 51, 80},
       {4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 512, 512, 8192, 4096}},
      {"neighbours: one window serves eight pages",
       {16, 17, 18, 19, 20, 21, 22, 23, 40, 41},
       {4096, 4096}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> reads;
    IndexCore core(std::make_unique<CountingStore>(image, reads), "ALTAS.CDX", "ALTAS.CDX",
                   os::ShareMode::Exclusive, os::AccessMode::ReadWrite);
    core.load();
    core.setKeptPageLimit(0);  // every page asked is read from the file or the window
    core.dropWindow();
    reads.clear();
    char page[kPageSize];
    for (const std::uint32_t asked : c.asked) core.readPage(asked * kPageSize, page, false);
    EXPECT_EQ(reads, c.reads) << c.what;
  }
}

// A file in memory with a view of it: tells the size of every read made of it, and serves copies
// from the view as a mapped file would.
class ViewedStore final : public CountingStore {
 public:
  using CountingStore::CountingStore;
  bool copyFromView(std::uint64_t offset, char* data, std::size_t size) override {
    if (offset + size > inner_.bytes().size()) return false;
    std::memcpy(data, inner_.bytes().data() + offset, size);
    return true;
  }
};

// An index of tags of 40-byte keys, each tag made after the one before, so their headers lie
// apart; count keys each.
std::string indexOfTags(int tags, std::uint32_t count) {
  IndexCore core(std::make_unique<MemoryStore>(), "TAGS.CDX", "TAGS.CDX", os::ShareMode::Exclusive,
                 os::AccessMode::ReadWrite);
  core.initializeEmpty();
  for (int t = 0; t < tags; ++t) {
    SortedPairs pairs(true, 40, false, 1 << 20, "", "TAGS.CDX");
    for (std::uint32_t i = 1; i <= count; ++i) {
      std::string key = std::to_string(i * 7919 % 100003 + static_cast<std::uint32_t>(t)) + "-" + std::to_string(i);
      key.resize(40, ' ');
      pairs.add(key.data(), i);
    }
    pairs.finish();
    core.createTag(TagSpec{"TAG" + std::to_string(t), "cCodigo", "", KeyType::Character, 40}, pairs);
  }
  core.flush();
  return static_cast<MemoryStore&>(core.store()).bytes();
}

// What loading an index reads: a file of up to 64 KB once, whole, its header with the rest; a larger
// one the window of its header alone, the directory and the tags' headers, which lie all over it,
// copied from its view.
TEST(ReadWindowTest, ALoadReadsASmallFileOnceAndTakesALargeOnesTagHeadersFromItsView) {
  struct Case {
    const char* what;
    int tags;
    std::uint32_t keys;
    bool small;
  };
  for (const Case& c : {Case{"small", 3, 150, true}, Case{"large", 4, 2000, false}}) {
    SCOPED_TRACE(c.what);
    const std::string image = indexOfTags(c.tags, c.keys);
    ASSERT_EQ(image.size() <= IndexCore::kLargestWindow, c.small) << image.size();
    std::vector<std::size_t> reads;
    IndexCore core(std::make_unique<ViewedStore>(image, reads), "TAGS.CDX", "TAGS.CDX", os::ShareMode::Exclusive,
                   os::AccessMode::ReadWrite);
    core.load();
    EXPECT_EQ(core.tags().size(), static_cast<std::size_t>(c.tags));
    EXPECT_EQ(reads, std::vector<std::size_t>{c.small ? image.size() : IndexCore::kWindowSize});
  }
}

}  // namespace
}  // namespace dbf::cdx
