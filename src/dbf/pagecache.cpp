// The page cache of one open file (contract in pagecache.h).
#include "dbf/pagecache.h"

#include <algorithm>
#include <cstring>

namespace dbf {

PageCache::PageCache(os::OpenFile* file, std::size_t pageSize, std::size_t maxPages)
    : file_(file), pageSize_(pageSize), maxPages_(std::max<std::size_t>(maxPages, 2)) {
  if (file_) {
    if (auto s = file_->size()) size_ = *s;
  }
}

void PageCache::attach(os::OpenFile* file) {
  file_ = file;
  pages_.clear();
  lru_.clear();
  last_ = nullptr;
  size_ = 0;
  if (file_) {
    if (auto s = file_->size()) size_ = *s;
  }
}

bool PageCache::fail() {
  if (!firstFailure_) firstFailure_ = os::lastSystemError();
  return false;
}

bool PageCache::refreshSize() {
  const std::optional<std::int64_t> disk = file_->size();
  if (!disk) return fail();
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
  pages_.erase(it->number);
  lru_.erase(it);
}

PageCache::Page* PageCache::page(std::int64_t number, bool forWrite, bool wholePage) {
  if (last_ && last_->number == number) return last_;  // last_ is at the front already
  auto it = pages_.find(number);
  if (it != pages_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    last_ = &lru_.front();
    return last_;
  }
  std::unique_ptr<char[]> buffer;
  if (pages_.size() >= maxPages_) buffer = evictOne();
  if (!buffer) buffer.reset(new char[pageSize_]);

  const std::int64_t start = number * static_cast<std::int64_t>(pageSize_);
  // A page wholly past the end of the file, or wholly overwritten, needs no read (contract (1)).
  if (!(forWrite && wholePage) && start < size_) {
    const std::optional<std::size_t> got = file_->readAt(start, buffer.get(), pageSize_);
    if (!got) {
      fail();
      return nullptr;
    }
    std::memset(buffer.get() + *got, 0, pageSize_ - *got);
  } else {
    std::memset(buffer.get(), 0, pageSize_);
  }
  lru_.push_front(Page{number, std::move(buffer), {}});
  pages_.emplace(number, lru_.begin());
  last_ = &lru_.front();
  return last_;
}

bool PageCache::read(std::int64_t offset, char* out, std::size_t size, std::size_t* got) {
  *got = 0;
  if (offset < 0 || offset >= size_) return true;
  std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), size_ - offset));
  const std::int64_t pageSize = static_cast<std::int64_t>(pageSize_);
  while (want > 0) {
    const std::int64_t number = offset / pageSize;
    const std::size_t within = static_cast<std::size_t>(offset - number * pageSize);
    const std::size_t n = std::min(want, pageSize_ - within);
    Page* p = page(number, false, false);
    if (!p) return false;
    std::memcpy(out, p->data.get() + within, n);
    out += n;
    offset += static_cast<std::int64_t>(n);
    want -= n;
    *got += n;
  }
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
    Page* p = page(number, true, within == 0 && n == pageSize_);
    if (!p) return false;
    std::memcpy(p->data.get() + within, in, n);
    addRange(p->dirty, static_cast<std::uint32_t>(within), static_cast<std::uint32_t>(within + n));
    in += n;
    offset += static_cast<std::int64_t>(n);
    left -= n;
    size_ = std::max(size_, offset);
  }
  return true;
}

bool PageCache::flushPage(Page& p) {
  const std::int64_t start = p.number * static_cast<std::int64_t>(pageSize_);
  while (!p.dirty.empty()) {
    const auto [from, to] = p.dirty.front();
    if (!file_->writeAt(start + from, std::string_view(p.data.get() + from, to - from))) return fail();
    p.dirty.erase(p.dirty.begin());
  }
  return true;
}

std::unique_ptr<char[]> PageCache::evictOne() {
  if (lru_.empty()) return nullptr;
  auto victim = std::prev(lru_.end());
  if (!flushPage(*victim)) lost_ = true;  // contract (4): the bytes are gone, say so for good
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
  for (Page* p : dirty) ok = flushPage(*p) && ok;
  return ok && !lost_;
}

bool PageCache::dropClean() {
  const bool ok = flush();
  for (auto it = lru_.begin(); it != lru_.end();) {
    auto next = std::next(it);
    if (it->dirty.empty()) erase(it);  // a write that failed stays pending for the next flush
    it = next;
  }
  last_ = nullptr;
  if (!refreshSize()) return false;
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
  if (!file_->truncate(size)) return fail();
  pages_.clear();
  lru_.clear();
  last_ = nullptr;
  size_ = size;
  return true;
}

}  // namespace dbf
