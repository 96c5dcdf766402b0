// The page cache of one open file (contract in pagecache.h).
#include "dbf/pagecache.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {

std::size_t chooseBlockSize(std::size_t pageSize, std::size_t blockSize) {
  if (blockSize == 0 || blockSize >= pageSize) return pageSize;
  blockSize = std::max(blockSize, (pageSize + 63) / 64);
  return pageSize % blockSize == 0 ? blockSize : pageSize;
}

}  // namespace

PageCache::PageCache(os::OpenFile* file, std::size_t pageSize, std::size_t maxPages, std::size_t blockSize)
    : file_(file),
      pageSize_(pageSize),
      maxPages_(std::max<std::size_t>(maxPages, 2)),
      blockSize_(chooseBlockSize(pageSize, blockSize)),
      blocks_(pageSize_ / blockSize_) {
  if (file_) {
    if (auto s = file_->size()) size_ = *s;
  }
  diskEnd_ = size_;
}

PageCache::PageCache(os::OpenFile* file, KnownSize fileSize, std::size_t pageSize, std::size_t maxPages)
    : PageCache(nullptr, pageSize, maxPages) {
  file_ = file;
  size_ = diskEnd_ = fileSize.bytes;
}

void PageCache::attach(os::OpenFile* file) {
  view_.reset();
  file_ = file;
  pages_.clear();
  lru_.clear();
  last_ = nullptr;
  readEnd_ = -1;
  size_ = 0;
  if (file_) {
    if (auto s = file_->size()) size_ = *s;
  }
  diskEnd_ = size_;
  dropView();  // made again by the first read that needs it
}

void PageCache::setReadsMapped(bool on) {
  readsMapped_ = on;
  dropView();  // the first read that needs a view makes it: a table opened only to look at its header maps nothing
}

void PageCache::setPageLimit(std::size_t pages) {
  maxPages_ = std::max<std::size_t>(pages, 2);
  while (pages_.size() > maxPages_) evictOne();
  // The spare buffers stay within the limit too: they are memory a scan would not reuse.
  if (spare_.size() > maxPages_) spare_.resize(maxPages_);
}

void PageCache::parkView() {
  if (view_ && file_) os::ReadMapping::park(*file_, std::move(*view_));
  dropView();
}

void PageCache::remap() {
  dropView();
  if (!readsMapped_ || !file_) return;
  const std::optional<std::int64_t> disk = file_->size();
  if (!disk) return;
  viewTried_ = *disk;
  // The view an earlier open of this descriptor left parked, when the file has kept its length.
  if (std::optional<os::ReadMapping> parked = os::ReadMapping::take(*file_, *disk)) {
    view_ = std::move(parked);
    return;
  }
  if (*disk < kSmallFile) {
    small_ = true;  // contract (9)
    return;
  }
  view_ = os::ReadMapping::map(*file_, *disk);  // none: reads go through the pages
}

bool PageCache::readMapped(std::int64_t offset, char* out, std::size_t size, bool* failed) {
  *failed = false;
  if (!os::ReadMapping::allowed()) return false;
  if (!pages_.empty()) {  // a walk that wrote nothing keeps no page: no look-up (nor division) per record
    const std::int64_t pageSize = static_cast<std::int64_t>(pageSize_);
    const std::int64_t firstPage = offset / pageSize;
    const std::int64_t lastPage = (offset + static_cast<std::int64_t>(size) - 1) / pageSize;
    if (last_ && last_->number >= firstPage && last_->number <= lastPage) return false;
    for (std::int64_t n = firstPage; n <= lastPage; ++n) {
      if (pages_.find(n) != pages_.end()) return false;  // a page may hold our unwritten bytes
    }
  }
  if (!view_ || !view_->covers(offset, size)) {
    // A small file's bytes it held when last asked are read from it, with no call to ask again.
    if (small_ && offset + static_cast<std::int64_t>(size) <= viewTried_) {
      if (++smallReads_ < kSmallReads) return false;
      // Read this often, the file pays for its view after all: mapped from here on.
      small_ = false;
      view_ = os::ReadMapping::map(*file_, viewTried_);
      if (!view_ || !view_->covers(offset, size)) return false;
    } else {
      // Past the view: the file may have grown since it was made (our appends, written back).
      const std::optional<std::int64_t> disk = file_->size();
      if (!disk || *disk <= viewTried_) return false;
      remap();
      if (!view_ || !view_->covers(offset, size)) return false;
    }
  }
  if (!view_->copy(offset, out, size)) {
    *failed = true;
    return fail();
  }
  readEnd_ = offset + static_cast<std::int64_t>(size);
  return true;
}

std::optional<std::size_t> PageCache::readFile(std::int64_t offset, char* out, std::size_t size) {
  const std::int64_t known = std::clamp<std::int64_t>(diskEnd_ - offset, 0, static_cast<std::int64_t>(size));
  return file_->readAt(offset, out, size, static_cast<std::size_t>(known));
}

bool PageCache::fail() {
  if (!firstFailure_) firstFailure_ = os::lastSystemError();
  return false;
}

bool PageCache::refreshSize() {
  const std::optional<std::int64_t> disk = file_->size();
  if (!disk) return fail();
  diskEnd_ = *disk;
  const std::int64_t newSize = hasPendingWrites() ? std::max(size_, *disk) : *disk;
  if (newSize != size_) {
    // Pages at or past the old end were filled with zeros where the file ended; another writer has
    // since written there, so clean ones are read again.
    const std::int64_t firstStale = size_ / static_cast<std::int64_t>(pageSize_);
    for (auto it = lru_.begin(); it != lru_.end();) {
      auto next = std::next(it);
      if (it->number >= firstStale && it->dirty.empty()) erase(it);
      it = next;
    }
  }
  size_ = newSize;
  return true;
}

bool PageCache::hasPendingWrites() const {
  for (const Page& p : lru_) {
    if (!p.dirty.empty()) return true;
  }
  return false;
}

void PageCache::erase(PageList::iterator it) {
  if (last_ == &*it) last_ = nullptr;
  if (it->data && spare_.size() < kSpareBuffers) spare_.push_back(std::move(it->data));
  pages_.erase(it->number);
  lru_.erase(it);
}

PageCache::Page* PageCache::page(std::int64_t number) {
  if (last_ && last_->number == number) return last_;  // last_ is at the front already
  auto it = pages_.find(number);
  if (it != pages_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    last_ = &lru_.front();
    return last_;
  }
  std::unique_ptr<char[]> buffer;
  if (pages_.size() >= maxPages_) buffer = evictOne();
  if (!buffer && !spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  if (!buffer) buffer.reset(new char[pageSize_]);

  // Nothing is read yet (contract (5)); a page wholly past the end of the file is zeros (contract (1)).
  Page fresh{number, std::move(buffer), {}, 0};
  if (number * static_cast<std::int64_t>(pageSize_) >= size_) {
    std::memset(fresh.data.get(), 0, pageSize_);
    fresh.valid = blocks_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << blocks_) - 1;
  }
  lru_.push_front(std::move(fresh));
  pages_.emplace(number, lru_.begin());
  last_ = &lru_.front();
  return last_;
}

// The last block of page number a read of n bytes at within fills: its own, or, for a scan, the
// rest of the page as far as the file goes (blocks past its end would only be read as zeros, a
// whole page of them for each small file read from its start).
std::size_t PageCache::lastBlockToFill(std::int64_t number, std::size_t within, std::size_t n, bool scan) const {
  const std::size_t own = (within + n - 1) / blockSize_;
  if (!scan) return own;
  const std::int64_t endInPage = size_ - number * static_cast<std::int64_t>(pageSize_);
  if (endInPage >= static_cast<std::int64_t>(pageSize_)) return blocks_ - 1;
  if (endInPage <= 0) return own;
  return std::max(own, (static_cast<std::size_t>(endInPage) - 1) / blockSize_);
}

bool PageCache::fill(Page& p, std::size_t first, std::size_t last) {
  const auto isValid = [&p](std::size_t b) { return (p.valid >> b & 1) != 0; };
  while (first <= last && isValid(first)) ++first;
  while (last > first && isValid(last)) --last;
  if (first > last) return true;

  const std::size_t from = first * blockSize_;
  const std::size_t length = (last + 1 - first) * blockSize_;
  const std::int64_t start = p.number * static_cast<std::int64_t>(pageSize_) + static_cast<std::int64_t>(from);
  bool untouched = p.dirty.empty();  // nothing of ours to keep in the span: read straight into the page
  for (std::size_t b = first; b <= last && untouched; ++b) untouched = !isValid(b);
  // Bytes past the end we know read as zeros (contract (1)): asked for, the file would answer a
  // short read and then, asked again for the rest, nothing, a call more at every end of a file.
  const std::size_t inFile =
      start < size_ ? static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(length), size_ - start)) : 0;
  if (untouched) {
    std::size_t got = 0;
    if (start < size_) {
      const std::optional<std::size_t> read = readFile(start, p.data.get() + from, inFile);
      if (!read) return fail();
      got = *read;
    }
    std::memset(p.data.get() + from + got, 0, length - got);
  } else {
    if (!scratch_) scratch_ = std::make_unique_for_overwrite<char[]>(pageSize_);
    std::size_t got = 0;
    if (start < size_) {
      const std::optional<std::size_t> read = readFile(start, scratch_.get(), inFile);
      if (!read) return fail();
      got = *read;
    }
    std::memset(scratch_.get() + got, 0, length - got);
    // The file's bytes go only where the page holds none yet: outside valid blocks and outside our writes.
    for (std::size_t b = first; b <= last; ++b) {
      if (isValid(b)) continue;
      std::size_t at = b * blockSize_;
      const std::size_t end = at + blockSize_;
      for (const auto& [dirtyFrom, dirtyTo] : p.dirty) {
        if (dirtyTo <= at) continue;
        if (dirtyFrom >= end) break;
        if (dirtyFrom > at) std::memcpy(p.data.get() + at, scratch_.get() + (at - from), dirtyFrom - at);
        at = std::max<std::size_t>(at, dirtyTo);
      }
      if (at < end) std::memcpy(p.data.get() + at, scratch_.get() + (at - from), end - at);
    }
  }
  for (std::size_t b = first; b <= last; ++b) p.valid |= std::uint64_t{1} << b;
  return true;
}

void PageCache::seed(std::string_view bytes) {
  if (!pages_.empty() || bytes.empty()) return;
  const std::size_t n = std::min(bytes.size(), pageSize_);
  Page* p = page(0);
  if (p == nullptr) return;
  std::memcpy(p->data.get(), bytes.data(), n);
  std::size_t known = n;
  if (static_cast<std::int64_t>(n) >= size_) {
    // The whole file: the rest of its last block holds what a read past the end gives, zeros (the
    // blocks after it are filled as any block is, should they be asked for).
    known = std::min(pageSize_, (n + blockSize_ - 1) / blockSize_ * blockSize_);
    std::memset(p->data.get() + n, 0, known - n);
  }
  for (std::size_t b = 0; (b + 1) * blockSize_ <= known; ++b) p->valid |= std::uint64_t{1} << b;
}

bool PageCache::read(std::int64_t offset, char* out, std::size_t size, std::size_t* got) {
  *got = 0;
  if (offset < 0 || offset >= size_) return true;
  std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), size_ - offset));
  bool failed = false;
  if (readsMapped_ && readMapped(offset, out, want, &failed)) {
    *got = want;
    return true;
  }
  if (failed) return false;
  const bool scan = offset == readEnd_;
  const std::int64_t pageSize = static_cast<std::int64_t>(pageSize_);
  // Contract (9): a small shared file not mapped reads every byte from the file, as a view would.
  const bool live = small_ && readsMapped_ && os::ReadMapping::allowed();
  bool through = readsThrough_ && (!scan || live);
  for (std::int64_t n = offset / pageSize; through && n <= (offset + static_cast<std::int64_t>(want) - 1) / pageSize; ++n)
    through = pages_.find(n) == pages_.end();
  if (through) {
    // No page holds any of it, so none of our writes: the file's bytes are the answer (contract (6)).
    const std::optional<std::size_t> read = readFile(offset, out, want);
    if (!read) return fail();
    std::memset(out + *read, 0, want - *read);  // past the file's end, as a page would read
    *got = want;
    readEnd_ = offset + static_cast<std::int64_t>(want);
    return true;
  }
  // Contract (12): a small file held alone is read a whole page at a time, whatever the order.
  const bool wholePages = soleWriter_ && !readsThrough_ && size_ < kSmallFile &&
                          static_cast<std::size_t>((size_ + pageSize - 1) / pageSize) <= maxPages_;
  while (want > 0) {
    const std::int64_t number = offset / pageSize;
    const std::size_t within = static_cast<std::size_t>(offset - number * pageSize);
    const std::size_t n = std::min(want, pageSize_ - within);
    Page* p = page(number);
    if (!p) return false;
    const std::size_t first = wholePages ? 0 : within / blockSize_;
    if (!fill(*p, first, lastBlockToFill(number, within, n, scan || wholePages))) return false;
    std::memcpy(out, p->data.get() + within, n);
    out += n;
    offset += static_cast<std::int64_t>(n);
    want -= n;
    *got += n;
  }
  readEnd_ = offset;
  return true;
}

namespace {

// Adds [from, to) to a sorted list of disjoint ranges, merging what touches it.
void addRange(std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges, std::uint32_t from,
              std::uint32_t to) {
  if (ranges.empty() || ranges.back().second < from) {
    ranges.emplace_back(from, to);  // appends and forward writes land here
    return;
  }
  if (ranges.back().first <= from) {
    ranges.back().second = std::max(ranges.back().second, to);
    return;
  }
  auto it = std::lower_bound(ranges.begin(), ranges.end(), from,
                             [](const auto& r, std::uint32_t v) { return r.second < v; });
  auto first = it;
  while (it != ranges.end() && it->first <= to) {
    from = std::min(from, it->first);
    to = std::max(to, it->second);
    ++it;
  }
  it = ranges.erase(first, it);
  ranges.insert(it, {from, to});
}

}  // namespace

bool PageCache::write(std::int64_t offset, std::string_view data) {
  if (offset < 0) return false;
  const std::int64_t pageSize = static_cast<std::int64_t>(pageSize_);
  const char* in = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const std::int64_t number = offset / pageSize;
    const std::size_t within = static_cast<std::size_t>(offset - number * pageSize);
    const std::size_t n = std::min(left, pageSize_ - within);
    Page* p = page(number);
    if (!p) return false;
    std::memcpy(p->data.get() + within, in, n);
    addRange(p->dirty, static_cast<std::uint32_t>(within), static_cast<std::uint32_t>(within + n));
    // Blocks the write covers whole hold what the file will hold: no read needs to fill them.
    for (std::size_t b = (within + blockSize_ - 1) / blockSize_; (b + 1) * blockSize_ <= within + n; ++b) {
      p->valid |= std::uint64_t{1} << b;
    }
    in += n;
    offset += static_cast<std::int64_t>(n);
    left -= n;
    size_ = std::max(size_, offset);
  }
  return true;
}

void PageCache::joinRanges(Page& p) const {
  // The system's page: writing bytes again inside one it writes anyway costs no more to the disk.
  constexpr std::uint32_t kSystemPage = 4096;
  auto& ranges = p.dirty;
  std::size_t kept = 0;
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    const std::uint32_t gapFrom = ranges[kept].second;
    const std::uint32_t gapTo = ranges[i].first;
    // The next range starts in the system page where the previous one ends, or in the one after:
    // no system page lies wholly between them.
    bool join = gapTo / kSystemPage <= (gapFrom - 1) / kSystemPage + 1;
    for (std::size_t b = gapFrom / blockSize_; join && b * blockSize_ < gapTo; ++b) {
      join = (p.valid >> b & 1) != 0;
    }
    if (join) {
      ranges[kept].second = ranges[i].second;
    } else {
      ranges[++kept] = ranges[i];
    }
  }
  ranges.resize(kept + 1);
}

bool PageCache::flushPage(Page& p) {
  const std::int64_t start = p.number * static_cast<std::int64_t>(pageSize_);
  if (soleWriter_ && p.dirty.size() > 1) joinRanges(p);
  while (!p.dirty.empty()) {
    const auto [from, to] = p.dirty.front();
    if (!file_->writeAt(start + from, std::string_view(p.data.get() + from, to - from))) return fail();
    diskEnd_ = std::max<std::int64_t>(diskEnd_, start + to);
    p.dirty.erase(p.dirty.begin());
  }
  return true;
}

PageCache::RunWrite PageCache::flushRun(Page& p) {
  if (pageSize_ > kRunBytes || kRunBytes % pageSize_ != 0) return RunWrite::NotARun;
  const std::int64_t perRun = static_cast<std::int64_t>(kRunBytes / pageSize_);
  const std::int64_t first = p.number / perRun * perRun;
  const auto whole = [this](const Page& q) {
    return q.dirty.size() == 1 && q.dirty.front().first == 0 && q.dirty.front().second == pageSize_;
  };
  // Most flushes (a shared table's record, a scattered change) stop at the first page looked at.
  std::vector<Page*> run;
  for (std::int64_t n = first; n < first + perRun; ++n) {
    const auto it = pages_.find(n);
    if (it == pages_.end() || !whole(*it->second)) return RunWrite::NotARun;
    run.push_back(&*it->second);
  }
  if (!runBuffer_) runBuffer_.reset(new char[kRunBytes]);
  for (std::size_t i = 0; i < run.size(); ++i) std::memcpy(runBuffer_.get() + i * pageSize_, run[i]->data.get(), pageSize_);
  if (!file_->writeAt(first * static_cast<std::int64_t>(pageSize_), std::string_view(runBuffer_.get(), kRunBytes))) {
    (void)fail();
    return RunWrite::Failed;  // every page of it stays pending, as a failed write of each would leave it
  }
  diskEnd_ = std::max<std::int64_t>(diskEnd_, first * static_cast<std::int64_t>(pageSize_) + static_cast<std::int64_t>(kRunBytes));
  for (Page* q : run) q->dirty.clear();
  return RunWrite::Written;
}

bool PageCache::flushPageOrRun(Page& p) {
  if (p.dirty.empty()) return true;  // written with the run of a page before it
  switch (flushRun(p)) {
    case RunWrite::Written:
      return true;
    case RunWrite::Failed:
      return false;
    case RunWrite::NotARun:
      break;
  }
  return flushPage(p);
}

std::unique_ptr<char[]> PageCache::evictOne() {
  if (lru_.empty()) return nullptr;
  auto victim = std::prev(lru_.end());
  if (!flushPageOrRun(*victim)) lost_ = true;  // contract (4): the bytes are gone, say so for good
  std::unique_ptr<char[]> buffer = std::move(victim->data);
  erase(victim);
  return buffer;
}

bool PageCache::flush() {
  std::vector<Page*> dirty;
  for (Page& p : lru_) {
    if (!p.dirty.empty()) dirty.push_back(&p);
  }
  std::sort(dirty.begin(), dirty.end(), [](const Page* a, const Page* b) { return a->number < b->number; });
  bool ok = true;
  for (Page* p : dirty) ok = flushPageOrRun(*p) && ok;
  return ok && !lost_;
}

bool PageCache::dropClean() {
  const bool ok = dropPages();
  if (!refreshSize()) return false;
  return ok;
}

bool PageCache::dropPages() {
  const bool ok = flush();
  for (auto it = lru_.begin(); it != lru_.end();) {
    auto next = std::next(it);
    if (it->dirty.empty()) erase(it);  // a write that failed stays pending for the next flush
    it = next;
  }
  last_ = nullptr;
  readEnd_ = -1;
  return ok;
}

bool PageCache::forget(std::int64_t offset, std::size_t size) {
  const bool ok = flush();
  if (size == 0) return ok;
  const std::int64_t page = static_cast<std::int64_t>(pageSize_);
  for (std::int64_t n = offset / page; n <= (offset + static_cast<std::int64_t>(size) - 1) / page; ++n) {
    auto it = pages_.find(n);
    if (it != pages_.end() && it->second->dirty.empty()) erase(it->second);
  }
  return ok;
}

bool PageCache::truncate(std::int64_t size) {
  if (!flush()) return false;
  dropView();  // no view may reach past the new end; the next read makes one
  if (!file_->truncate(size)) return fail();
  pages_.clear();
  lru_.clear();
  last_ = nullptr;
  readEnd_ = -1;
  size_ = size;
  diskEnd_ = size;
  return true;
}

}  // namespace dbf
